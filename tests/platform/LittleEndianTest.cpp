/*
 * Checks the le:: readers and writers, which treat byte arrays as little-endian at any offset,
 * aligned or not.
 */
#include "platform/LittleEndian.h"

#include <gtest/gtest.h>

TEST(LittleEndian, ReadsFieldsAtAnyOffset)
{
    // Offset 1 makes every multi-byte field unaligned.
    const BYTE b[] = {0xAA, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0xFF, 0xFE};
    EXPECT_EQ(le::U8(b, 9), 0xFF);
    EXPECT_EQ(le::S8(b, 9), -1);
    EXPECT_EQ(le::U16(b, 1), 0x0201);
    EXPECT_EQ(le::S16(b, 9), std::int16_t(0xFEFF));
    EXPECT_EQ(le::U32(b, 1), 0x04030201u);
    // Bytes 7 to 10 are 07 08 FF FE, read with the lowest byte first.
    EXPECT_EQ(le::S32(b, 7), std::int32_t(0xFEFF0807u));
    EXPECT_EQ(le::U64(b, 1), 0x0807060504030201ull);
}

TEST(LittleEndian, FloatsRoundTripThroughTheirBytes)
{
    BYTE b[16] = {};
    le::PutF32(b, 1, -1.5f);
    // The sign and exponent of the float land in byte 4, the last of the four written at offset 1.
    EXPECT_EQ(b[4], 0xBF); // sign and exponent in the last byte
    EXPECT_EQ(le::F32(b, 1), -1.5f);
    le::PutF64(b, 5, 12345.678);
    EXPECT_EQ(le::F64(b, 5), 12345.678);
    le::PutS16(b, 0, -2);
    EXPECT_EQ(b[0], 0xFE);
    EXPECT_EQ(b[1], 0xFF);
}
