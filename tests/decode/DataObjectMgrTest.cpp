/*
 * Exercises the global decoder manager theDataObjectMgr through the DecodersTest fixture: its slot
 * table of decoders and on/off commands, how fed bytes are claimed by decoders, sending through an
 * installed function, the timing rules that decide whether a message counts as active, adoption of
 * typed commands, and resets. The fixture's SetUp restores every decoder with ResetDecodersToStart
 * and installs a send function that records each text in `sent` and each flag in `shownBox`,
 * answering with `sendResult`. Time moves only when a test calls clock.Advance or clock.Set, so
 * the millisecond windows below land on exact values.
 */
#include "decode/BinaryDecoders.h"
#include "decode/GpsTime.h"
#include "decode/TextDecoders.h"
#include "tests/decode/DecodersFixture.h"

#include <gtest/gtest.h>

#include <iterator>

namespace {

using namespace streambuilder;

// Adds nothing to DecodersTest; it only gives the manager tests their own suite name.
class ManagerTest : public DecodersTest {};

// Checks the whole slot table row by row: which decoder each slot holds and the exact on- and
// off-command strings; the two reply slots carry empty commands.
TEST_F(ManagerTest, TableHoldsTheSlotsTheCallersName)
{
    struct Case {
        int slot;
        const CDataObjectRoot* decoder;
        const char* on;
        const char* off;
    };
    // Every slot: a wrong command switches some other message, or none.
    const Case cases[] = {
        {0, &theDataObjectNMEA, "$JASC,GPGGA,1\r", "$JASC,GPGGA,0\r"},
        {1, &theDataObjectRTCM, "$JASC,RTCM,1\r", "$JASC,RTCM,0\r"},
        {2, &theDataObjectReply, "", ""},
        {3, &theDataObjectBinaryMsg1, "$JBIN,1,1\r", "$JBIN,1,0\r"},
        {4, &theDataObjectBinaryMsg2, "$JBIN,2,1\r", "$JBIN,2,0\r"},
        {5, &theDataObjectBinaryMsg99, "$JBIN,99,1\r", "$JBIN,99,0\r"},
        {6, &theDataObjectBinaryMsg98, "$JBIN,98,1\r", "$JBIN,98,0\r"},
        {7, &theDataObjectBinaryMsg97, "$JBIN,97,1\r", "$JBIN,97,0\r"},
        {8, &theDataObjectBinaryMsg96, "$JBIN,96,1\r", "$JBIN,96,0\r"},
        {9, &theDataObjectBinaryMsg95, "$JBIN,95,1\r", "$JBIN,95,0\r"},
        {10, &theDataObjectBinaryMsg94, "$JBIN,94,1\r", "$JBIN,94,0\r"},
        // Message 93 comes with message 95 and shares its switch.
        {11, &theDataObjectBinaryMsg93, "$JBIN,95,1\r", "$JBIN,95,0\r"},
        {12, &theDataObjectBinaryMsg80, "$JBIN,80,1\r", "$JBIN,80,0\r"},
        {13, &theDataObjectBinaryMsg91, "$JBIN,91,1\r", "$JBIN,91,0\r"},
        {14, &theDataObjectBinaryMsg10, "$JPLOT,SCAT,GPSL1CA,3,0\r", "$JPLOT,SCAT,GPSL1CA,0\r"},
        {15, &theDataObjectBinaryMsg11, "$JRXAIF,SCAT,COUNTS,AIF_A\r", "$JRXAIF,SCAT,COUNTS,OFF\r"},
        {16, &theDataObjectBinaryMsg12, "$JPLOT,STRIP,GPSL1CA,1,0,0\r", "$JPLOT,STRIP,GPSL1CA,0\r"},
        {17, &theDataObjectBinaryMsg100, "$JBIN,100,1\r", "$JBIN,100,0\r"},
        {18, &theDataObjectBinaryMsg71, "$JBIN,71,1\r", "$JBIN,71,0\r"},
        {19, &theDataObjectBinaryMsg76, "$JBIN,76,1\r", "$JBIN,76,0\r"},
        {20, &theDataObjectBinaryMsg89, "$JBIN,89,1\r", "$JBIN,89,0\r"},
        {21, &theDataObjectBinaryMsg61, "$JBIN,61,1\r", "$JBIN,61,0\r"},
        {22, &theDataObjectBinaryMsg65, "$JBIN,65,1\r", "$JBIN,65,0\r"},
        {23, &theDataObjectBinaryMsg66, "$JBIN,66,1\r", "$JBIN,66,0\r"},
        {24, &theDataObjectBinaryMsg69, "$JBIN,69,1\r", "$JBIN,69,0\r"},
        {25, &theDataObjectBinaryMsg59, "$JBIN,59,1\r", "$JBIN,59,0\r"},
        {26, &theDataObjectBinaryMsg49, "$JBIN,49,1\r", "$JBIN,49,0\r"},
        {27, &theDataObjectBinaryMsg34, "$JBIN,34,1\r", "$JBIN,34,0\r"},
        {28, &theDataObjectBinaryMsg35, "$JBIN,35,1\r", "$JBIN,35,0\r"},
        {29, &theDataObjectBinaryMsg39, "$JBIN,39,1\r", "$JBIN,39,0\r"},
        {30, &theDataObjectBinaryMsg36, "$JBIN,36,1\r", "$JBIN,36,0\r"},
        {31, &theDataObjectBinaryMsg101, "$JBIN,101,1\r", "$JBIN,101,0\r"},
        {32, &theDataObjectBinaryMsg102, "$JBIN,102,1\r", "$JBIN,102,0\r"},
        {33, &theDataObjectDebug, "$JASC,X,1\r", "$JASC,X,0\r"},
        {34, &theDataObjectDiag1, "$JASC,D1,1\r", "$JASC,D1,0\r"},
        {35, &theDataObjBeaconRply, "", ""},
    };
    // ASSERT rather than EXPECT, so a table of another size stops the test before the loop
    // compares rows that do not line up.
    ASSERT_EQ(theDataObjectMgr.GetCount(), int(std::size(cases)));
    EXPECT_EQ(theDataObjectMgr.GetLongestHeader(), 8);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.slot);
        EXPECT_EQ(theDataObjectMgr.GetDecoder(c.slot), c.decoder);
        EXPECT_EQ(theDataObjectMgr.GetOnCommand(c.slot), c.on);
        EXPECT_EQ(theDataObjectMgr.GetOffCommand(c.slot), c.off);
    }
    // The NMEA decoder is paired with the beacon-reply decoder, which sits in slot 35.
    EXPECT_EQ(theDataObjectNMEA.GetPartner(), &theDataObjBeaconRply);
    // Messages 103 and 104 and the general text decoder are built but never fed.
    EXPECT_EQ(theDataObjectMgr.FindSlot(&theDataObjectBinaryMsg103), -1);
    EXPECT_EQ(theDataObjectMgr.FindSlot(&theDataObjectBinaryMsg104), -1);
    EXPECT_EQ(theDataObjectMgr.FindSlot(&theDataObjectGenMsg), -1);
}

// Every binary decoder in the table claims frames of exactly its own kind.
TEST_F(ManagerTest, EachBinarySlotStoresItsOwnKind)
{
    // For each fed kind the matching slot is found by message id; dynamic_cast yields null for the
    // text decoders, so only binary slots are compared, and if two slots shared an id the last one
    // would be used.
    for (int k = 0; k < kFedKindCount; ++k) {
        const SBinaryKind kind = kBinaryKinds[k];
        SCOPED_TRACE(kind.id);
        CDataObjectRoot* decoder = nullptr;
        for (int slot = 0; slot < theDataObjectMgr.GetCount(); ++slot) {
            auto* binary = dynamic_cast<CDataObjectBinaryRoot*>(theDataObjectMgr.GetDecoder(slot));
            if (binary && binary->MessageId() == kind.id)
                decoder = binary;
        }
        ASSERT_NE(decoder, nullptr);
        // A payload of 0x11 bytes framed for this kind must raise only this decoder's stored count
        // by one; the skipped count is checked after every kind, so any stray byte in any earlier
        // frame would also fail here.
        const Bytes frame = CPayload(kind.id).Fill(0x11).Frame();
        const auto before = decoder->StoredCount();
        Feed(frame);
        EXPECT_EQ(decoder->StoredCount(), before + 1);
        EXPECT_EQ(theDataObjectMgr.GetSkippedBytes(), 0u);
    }
}

// Covers -1, the first index past the 36 slots, and indexes far beyond; every query answers false,
// null or empty.
TEST_F(ManagerTest, SlotOutsideTheTableTouchesNothing)
{
    for (int slot : {-1, 36, 39, 40, 1000}) {
        SCOPED_TRACE(slot);
        EXPECT_FALSE(theDataObjectMgr.IsMessageActive(slot, FALSE));
        EXPECT_FALSE(theDataObjectMgr.IsMessageActive(slot, TRUE));
        theDataObjectMgr.EnsureMessage(slot, TRUE, TRUE);
        theDataObjectMgr.EnsureMessage(slot, TRUE, FALSE);
        theDataObjectMgr.SendOn(slot, TRUE, TRUE);
        theDataObjectMgr.SendOff(slot, TRUE);
        EXPECT_EQ(theDataObjectMgr.GetDecoder(slot), nullptr);
        EXPECT_EQ(theDataObjectMgr.GetOnCommand(slot), "");
    }
    // Nothing reached the send function, so neither EnsureMessage nor SendOn/SendOff acted on an
    // out-of-range slot.
    EXPECT_TRUE(sent.empty());
}

// ---- Sending ---------------------------------------------------------------------------------------

TEST_F(ManagerTest, SendsThroughTheInstalledFunctionOnly)
{
    // With no send function installed, SendOn cannot send, and the slot does not become active on
    // the strength of a user order.
    theDataObjectMgr.SetSendFunction(nullptr);
    theDataObjectMgr.SendOn(5, TRUE, TRUE);
    // Without a way to send, nothing goes out and the user's order is not recorded as given.
    EXPECT_FALSE(theDataObjectMgr.IsMessageActive(5, FALSE));

    // SetUp runs again to restore the decoders and reinstall the recording send function; it does
    // not clear `sent`, which is still empty here.
    SetUp();
    theDataObjectMgr.SendOn(5, TRUE, TRUE);
    theDataObjectMgr.SendOn(5, FALSE, FALSE); // on FALSE is an off-command
    theDataObjectMgr.SendOn(2, TRUE, TRUE);   // the reply slot has no command
    // Slot 5 holds message 99, so the two calls give its on- and then its off-command, and the
    // call on slot 2 adds nothing.
    EXPECT_EQ(sent, (std::vector<std::string>{"$JBIN,99,1\r", "$JBIN,99,0\r"}));
    // One recorded flag per sent command, matching the flags passed to the two SendOn calls on
    // slot 5.
    EXPECT_EQ(shownBox, (std::vector<BOOL>{TRUE, FALSE}));
}

TEST_F(ManagerTest, FailedSendStampsNoOrder)
{
    // The recording function now reports failure: the command is still handed over once, but the
    // order is not recorded, so the slot stays inactive.
    sendResult = FALSE;
    theDataObjectMgr.SendOn(5, TRUE, TRUE);
    EXPECT_EQ(sent.size(), 1u);
    EXPECT_FALSE(theDataObjectMgr.IsMessageActive(5, FALSE));
}

// ---- Message-active rules and EnsureMessage on a timeline ------------------------------------------

TEST_F(ManagerTest, UserOnOrderCountsForSixSecondsThenArrivalsRule)
{
    // Each row advances the clock, optionally feeds a message-99 frame, then asks both questions:
    // with FALSE the user's order counts, with TRUE only arrivals do. The order given at t holds
    // through t + 5999 and lapses at t + 6000; the frame fed at t + 7000 keeps the slot active
    // until t + 12999, that is 6000 ms after the arrival.
    const Bytes frame99 = CPayload(99).Frame();
    theDataObjectMgr.SendOn(5, TRUE, TRUE);
    const struct {
        DWORD advance;
        bool feed;
        BOOL active;
        BOOL arriving;
    } timeline[] = {
        {0, false, TRUE, FALSE},     // t: switched on, nothing arrived
        {5999, false, TRUE, FALSE},  // t + 5999
        {1, false, FALSE, FALSE},    // t + 6000: the order has lapsed
        {1000, true, TRUE, TRUE},    // t + 7000: a frame arrives
        {5999, false, TRUE, TRUE},   // t + 12999
        {1, false, FALSE, FALSE},    // t + 13000
    };
    for (const auto& step : timeline) {
        clock.Advance(step.advance);
        if (step.feed)
            Feed(frame99);
        SCOPED_TRACE(clock.Now());
        EXPECT_EQ(theDataObjectMgr.IsMessageActive(5, FALSE), step.active);
        EXPECT_EQ(theDataObjectMgr.IsMessageActive(5, TRUE), step.arriving);
    }
}

// The off order is given 1000 ms after the on order; frames then arrive every 1000 ms. For 6000 ms
// the order-aware answer is FALSE while the arrivals-only answer is TRUE; the frame fed once the
// loop ends, 6000 ms after the off order, makes arrivals decide again.
TEST_F(ManagerTest, UserOffOrderWinsOverArrivalsForSixSeconds)
{
    const Bytes frame99 = CPayload(99).Frame();
    theDataObjectMgr.SendOn(5, TRUE, TRUE);
    clock.Advance(1000);
    theDataObjectMgr.SendOff(5, TRUE);
    for (DWORD t = 0; t < 6000; t += 1000) {
        Feed(frame99);
        EXPECT_FALSE(theDataObjectMgr.IsMessageActive(5, FALSE)) << t;
        EXPECT_TRUE(theDataObjectMgr.IsMessageActive(5, TRUE)) << t;
        clock.Advance(1000);
    }
    Feed(frame99);
    EXPECT_TRUE(theDataObjectMgr.IsMessageActive(5, FALSE));
}

TEST_F(ManagerTest, AutomaticOrdersNeverOverrideArrivals)
{
    // A third argument of FALSE marks the request as automatic: the command goes out but records
    // no order, and with nothing arrived the slot stays inactive.
    theDataObjectMgr.SendOn(5, TRUE, FALSE);
    EXPECT_EQ(sent.size(), 1u);
    EXPECT_FALSE(theDataObjectMgr.IsMessageActive(5, FALSE));
}

// Slot 17 holds message 100, which never arrives here, so each considered request has something to
// change. The first request at time t is sent, the one at t + 3000 is dropped, and the one at t +
// 5000 is sent, giving two. Slot 25 is not held back by slot 17's timer, and the user request on
// slot 17 at the same instant is sent regardless, giving four.
TEST_F(ManagerTest, AutomaticRequestsAreConsideredOncePerFiveSeconds)
{
    theDataObjectMgr.EnsureMessage(17, TRUE, FALSE);
    clock.Advance(3000);
    theDataObjectMgr.EnsureMessage(17, TRUE, FALSE); // 3 s later: not considered
    EXPECT_EQ(sent, (std::vector<std::string>{"$JBIN,100,1\r"}));
    clock.Advance(2000);
    theDataObjectMgr.EnsureMessage(17, TRUE, FALSE); // 5 s after the first
    EXPECT_EQ(sent.size(), 2u);
    // Each slot has its own limit, and the user's orders have none.
    theDataObjectMgr.EnsureMessage(25, TRUE, FALSE);
    theDataObjectMgr.EnsureMessage(17, TRUE, TRUE);
    EXPECT_EQ(sent.size(), 4u);
}

// The clock may start anywhere, 0 included: the first automatic request is always considered.
TEST_F(ManagerTest, FirstAutomaticRequestWorksWhateverTheClockReads)
{
    // Start values include 0 and one near the top of the DWORD range; SetUp does not empty `sent`,
    // so it is cleared by hand before each start.
    for (DWORD start : {0u, 1u, 4999u, 0xFFFFF000u}) {
        SetUp();
        sent.clear();
        clock.Set(start);
        theDataObjectMgr.EnsureMessage(3, TRUE, FALSE);
        EXPECT_EQ(sent.size(), 1u) << start;
    }
}

// Slot 3 holds message 1. Asking for off when nothing has arrived, or for on once a frame has
// arrived, sends nothing; asking for off while frames still count as arriving sends the
// off-command once.
TEST_F(ManagerTest, EnsureMessageSendsOnlyToChangeTheState)
{
    const Bytes frame1 = CPayload(1).Frame();
    theDataObjectMgr.EnsureMessage(3, FALSE, TRUE); // off and already off
    EXPECT_TRUE(sent.empty());
    Feed(frame1);
    theDataObjectMgr.EnsureMessage(3, TRUE, TRUE); // on and already arriving
    EXPECT_TRUE(sent.empty());
    theDataObjectMgr.EnsureMessage(3, FALSE, TRUE);
    EXPECT_EQ(sent, (std::vector<std::string>{"$JBIN,1,0\r"}));
    // The user's off-order now holds, so asking again sends nothing more.
    theDataObjectMgr.EnsureMessage(3, FALSE, TRUE);
    EXPECT_EQ(sent.size(), 1u);
}

// ---- AdoptUserCommand ------------------------------------------------------------------------------

TEST_F(ManagerTest, AdoptUserCommandTakesRatesOnly)
{
    // Each row gives typed text and the on-command the slot should hold afterwards. Leading spaces
    // and a trailing CR LF are dropped and lower case becomes upper case; only a rate that reads
    // as a positive integer replaces the default, while a zero, a negative, a word, an empty rate,
    // an extra field or a prefix no slot carries leaves the default. A digit string too long for
    // an integer is kept as typed.
    struct Case {
        const char* typed;
        int slot;
        const char* on; // the slot's on-command afterwards
    };
    const Case cases[] = {
        {"$jbin,99,5", 5, "$JBIN,99,5\r"},
        {"  $jbin,99,5\r\n", 5, "$JBIN,99,5\r"},
        {"$JBIN,99,0", 5, "$JBIN,99,1\r"},
        {"$JBIN,99,ON", 5, "$JBIN,99,1\r"},
        {"$JBIN,99,0.5", 5, "$JBIN,99,1\r"}, // an integer read: 0
        {"$JBIN,99,-2", 5, "$JBIN,99,1\r"},
        {"$JBIN,99,", 5, "$JBIN,99,1\r"},
        {"$JBIN,99,99999999999999999999999", 5, "$JBIN,99,99999999999999999999999\r"},
        {"$JASC,GPGGA,1,OTHER", 0, "$JASC,GPGGA,1\r"},
        {"$JASC,GPGGA,5,PORTA", 0, "$JASC,GPGGA,1\r"},
        {"$JASC,GPGGA,5", 0, "$JASC,GPGGA,5\r"},
        {"$JBIN,9,5", 5, "$JBIN,99,1\r"}, // no slot is named $JBIN,9
        {",5", 5, "$JBIN,99,1\r"},
        {"", 5, "$JBIN,99,1\r"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        // Each row starts from the defaults, so an adoption from an earlier row cannot make a
        // later row pass.
        ResetDecodersToStart();
        theDataObjectMgr.AdoptUserCommand(c.typed);
        EXPECT_EQ(theDataObjectMgr.GetOnCommand(c.slot), c.on);
    }
}

// Message 93 shares message 95's switch, so the adopted rate shows on slots 9 and 11 alike, the
// off-command keeps its 0, and an automatic request on slot 11 sends the adopted text.
TEST_F(ManagerTest, AdoptedCommandServesEveryLaterRequest)
{
    theDataObjectMgr.AdoptUserCommand("$JBIN,95,2");
    EXPECT_EQ(theDataObjectMgr.GetOnCommand(9), "$JBIN,95,2\r");
    EXPECT_EQ(theDataObjectMgr.GetOnCommand(11), "$JBIN,95,2\r");
    EXPECT_EQ(theDataObjectMgr.GetOffCommand(9), "$JBIN,95,0\r");
    theDataObjectMgr.EnsureMessage(11, TRUE, FALSE);
    EXPECT_EQ(sent, (std::vector<std::string>{"$JBIN,95,2\r"}));
    // A null command leaves the earlier adoption in place.
    theDataObjectMgr.AdoptUserCommand(nullptr);
    EXPECT_EQ(theDataObjectMgr.GetOnCommand(9), "$JBIN,95,2\r");
}

// ---- Resets and age counters -----------------------------------------------------------------------

TEST_F(ManagerTest, ResetStreamDropsTheHalfMessageAndTheCounts)
{
    // No decoder claims the zero bytes; one byte is skipped at a time until fewer than 8 remain,
    // so 20 - 13 = 7 wait. The first 30 bytes of a message-1 frame then leave its decoder
    // mid-frame.
    const Bytes frame = CPayload(1).Fill(7).Frame();
    Feed(Bytes(20, 0x00)); // 13 skipped, 7 wait
    Feed(Bytes(frame.begin(), frame.begin() + 30));
    ASSERT_EQ(theDataObjectMgr.GetActiveDecoder(), &theDataObjectBinaryMsg1);
    // ResetStream clears the active decoder, the skipped count and the FIFO together.
    theDataObjectMgr.ResetStream();
    EXPECT_EQ(theDataObjectMgr.GetActiveDecoder(), nullptr);
    EXPECT_EQ(theDataObjectMgr.GetSkippedBytes(), 0u);
    EXPECT_EQ(theDataObjectMgr.GetFifo().Count(), 0);
    // The rest of the old frame is noise now; the next whole frame is stored.
    Feed(Bytes(frame.begin() + 30, frame.end()));
    Feed(frame);
    EXPECT_EQ(theDataObjectBinaryMsg1.StoredCount(), 1u);
    // The frame.size() - 30 leftover bytes are all counted as skipped, and the whole frame behind
    // them is still stored once.
    EXPECT_EQ(theDataObjectMgr.GetSkippedBytes(), frame.size() - 30);
}

// Bytes that waited in the FIFO at the reset are gone, not handed out again before the new ones.
TEST_F(ManagerTest, ResetStreamWithBytesWaitingStartsAfreshWithTheNextChunk)
{
    // Five bytes are fewer than 8, so they wait in the FIFO without being skipped.
    const Bytes frame = CPayload(1).Fill(7).Frame();
    Feed(Bytes(5, 0xAA));
    ASSERT_EQ(theDataObjectMgr.GetFifo().Count(), 5);
    theDataObjectMgr.ResetStream();
    Feed(frame);
    // Zero skipped bytes show that the five waiting bytes were dropped at the reset rather than
    // scanned ahead of the new frame, and the frame completes within one Feed.
    EXPECT_EQ(theDataObjectBinaryMsg1.StoredCount(), 1u);
    EXPECT_EQ(theDataObjectMgr.GetSkippedBytes(), 0u);
    EXPECT_EQ(theDataObjectMgr.GetActiveDecoder(), nullptr);
}

// Every slot's decoder gets the recording window, then ResetAll runs; each decoder must have
// posted exactly one update, except slot 33, the debug decoder, which posts none.
TEST_F(ManagerTest, ResetAllTellsEveryListenerButTheDebugDecoders)
{
    for (int slot = 0; slot < theDataObjectMgr.GetCount(); ++slot)
        Listen(*theDataObjectMgr.GetDecoder(slot));
    theDataObjectMgr.ResetAll();
    for (int slot = 0; slot < theDataObjectMgr.GetCount(); ++slot) {
        SCOPED_TRACE(slot);
        EXPECT_EQ(Notified(*theDataObjectMgr.GetDecoder(slot)), slot == 33 ? 0 : 1);
    }
}

// theMsgAgeA and theMsgAgeB grow by one when theMsgAgeTick is pending and the tick is then
// cleared, so two frames in one Feed add 1, not 2. Message 100 resets only A, message 69 resets
// both.
TEST_F(ManagerTest, AgeTickCountsOncePerTickAndFreshKindsClearTheirCounters)
{
    theMsgAgeA = 4;
    theMsgAgeB = 4;
    theMsgAgeTick = 1;
    Feed(Cat({CPayload(1).Frame(), CPayload(2).Frame()}));
    EXPECT_EQ(theMsgAgeA, 5u);
    EXPECT_EQ(theMsgAgeB, 5u);
    EXPECT_EQ(theMsgAgeTick, 0);
    Feed(CPayload(100).Frame()); // keeps A fresh only
    EXPECT_EQ(theMsgAgeA, 0u);
    EXPECT_EQ(theMsgAgeB, 5u);
    Feed(CPayload(69).Frame()); // keeps both fresh
    EXPECT_EQ(theMsgAgeA, 0u);
    EXPECT_EQ(theMsgAgeB, 0u);
    // The tick is counted after the claim, so a message stored by its claim leaves 1.
    theMsgAgeTick = 1;
    Feed(CPayload(69).Frame());
    EXPECT_EQ(theMsgAgeA, 1u);
    EXPECT_EQ(theMsgAgeB, 1u);
}

// The adopted rate, the altered message-99 frame that leaves theGpsUtcOffset at -14, a zero-filled
// message-98 frame and five waiting bytes give ResetDecodersToStart something to undo in every
// area checked below.
TEST_F(ManagerTest, ResetToStartRestoresEverything)
{
    theDataObjectMgr.AdoptUserCommand("$JBIN,99,5");
    Feed(Cat({CPayload(99).U8(1, 0xF2).Frame(), CPayload(98).Fill(0).Frame(), Bytes(5, 0)}));
    theMsgAgeA = 3;
    ASSERT_EQ(theGpsUtcOffset, -14);
    ResetDecodersToStart();
    EXPECT_EQ(theDataObjectMgr.GetOnCommand(5), "$JBIN,99,1\r");
    EXPECT_EQ(theDataObjectMgr.GetFifo().Count(), 0);
    EXPECT_EQ(theGpsUtcOffset, 0);
    EXPECT_EQ(theMsgAgeA, 0u);
    EXPECT_EQ(theDataObjectBinaryMsg99.StoredCount(), 0u);
    // 0x7FFFFFFF is what GetMsSinceLast answers when nothing has been stored, as the "never
    // completed yet" check in the decoder tests also shows.
    EXPECT_EQ(theDataObjectBinaryMsg99.GetMsSinceLast(), 0x7FFFFFFFu);
    EXPECT_EQ(theDataObjectBinaryMsg98.GetSvEntry(0)[3], 0xFF);
    // The reset keeps the same 36-slot table.
    EXPECT_EQ(theDataObjectMgr.GetCount(), 36);
}

} // namespace
