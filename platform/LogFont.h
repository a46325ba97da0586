#pragma once
// A font request as GDI takes it: a face name, a height in pixels (positive: the cell height,
// negative: the character height, 0: the surface's default), a weight. The drawing surfaces pick
// the font from it; the face mapping (Arial and the system face to Liberation Sans, Times New Roman
// to Liberation Serif) lives in one place, FontFaceFor.
#include "platform/Types.h"

#include <cstdint>
#include <string_view>

constexpr int LF_FACESIZE = 32;

constexpr std::int32_t FW_DONTCARE = 0;
constexpr std::int32_t FW_NORMAL = 400;
constexpr std::int32_t FW_BOLD = 700;

constexpr BYTE ANSI_CHARSET = 0;
constexpr BYTE PROOF_QUALITY = 2;
constexpr BYTE VARIABLE_PITCH = 2;

struct LOGFONT {
    std::int32_t lfHeight = 0;
    std::int32_t lfWidth = 0;
    std::int32_t lfEscapement = 0; // tenths of a degree
    std::int32_t lfOrientation = 0;
    std::int32_t lfWeight = FW_DONTCARE;
    BYTE lfItalic = 0;
    BYTE lfUnderline = 0;
    BYTE lfStrikeOut = 0;
    BYTE lfCharSet = ANSI_CHARSET;
    BYTE lfOutPrecision = 0;
    BYTE lfClipPrecision = 0;
    BYTE lfQuality = 0;
    BYTE lfPitchAndFamily = 0;
    char lfFaceName[LF_FACESIZE] = {}; // NUL-terminated; empty: the system face
};

bool operator==(const LOGFONT& a, const LOGFONT& b);

// The face name up to its NUL (never beyond the array).
std::string_view FaceName(const LOGFONT& font);
// Copies `face`, cut to fit with its NUL.
void SetFaceName(LOGFONT& font, std::string_view face);

// The font a surface starts with: the system face at the cell font's size.
LOGFONT DefaultLogFont();

// Clears `out` and fills it for Arial: height, escapement in degrees, weight 700 when bold, else 400.
void MakeArialLogFont(LOGFONT* out, int height, int escapement, BOOL bold);
// The same into one static record, refilled on every call (user-interface thread only).
LOGFONT* MakeLogFont(int height, int escapement, BOOL bold);

namespace platform {

// The installed faces every requested face maps to (fonts-liberation2).
enum class EFontFace { Sans, Serif };
// Face names compare without case, as GDI does; an unknown face gets the sans face.
EFontFace FontFaceFor(std::string_view faceName);
// The font file of a face and weight (bold from 600 up).
const char* FontFileFor(EFontFace face, bool bold);
// The character height in pixels of the default font (height 0).
constexpr int kDefaultCharHeight = 14;

} // namespace platform
