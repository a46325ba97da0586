/*
 * Builds, names and compares LOGFONT records and maps face names onto installed font files.
 * FaceName and SetFaceName bound each access to the fixed face-name array by its size.
 */
#include "platform/LogFont.h"

#include "platform/TextCase.h"

#include <cstring>

bool operator==(const LOGFONT& a, const LOGFONT& b)
{
    // Face names compare up to their NUL, so bytes after it never make two fonts differ.
    return a.lfHeight == b.lfHeight && a.lfWidth == b.lfWidth && a.lfEscapement == b.lfEscapement &&
           a.lfOrientation == b.lfOrientation && a.lfWeight == b.lfWeight && a.lfItalic == b.lfItalic &&
           a.lfUnderline == b.lfUnderline && a.lfStrikeOut == b.lfStrikeOut && a.lfCharSet == b.lfCharSet &&
           a.lfOutPrecision == b.lfOutPrecision && a.lfClipPrecision == b.lfClipPrecision &&
           a.lfQuality == b.lfQuality && a.lfPitchAndFamily == b.lfPitchAndFamily && FaceName(a) == FaceName(b);
}

std::string_view FaceName(const LOGFONT& font)
{
    const void* end = std::memchr(font.lfFaceName, '\0', sizeof font.lfFaceName);
    // An array with no NUL yields all 32 characters.
    const std::size_t n = end ? std::size_t(static_cast<const char*>(end) - font.lfFaceName) : sizeof font.lfFaceName;
    return {font.lfFaceName, n};
}

void SetFaceName(LOGFONT& font, std::string_view face)
{
    // One byte is kept for the NUL: a 40-character name is cut to 31.
    const std::size_t n = face.size() < sizeof font.lfFaceName ? face.size() : sizeof font.lfFaceName - 1;
    // Zeroing first also clears what a longer earlier name left behind.
    std::memset(font.lfFaceName, 0, sizeof font.lfFaceName);
    std::memcpy(font.lfFaceName, face.data(), n);
}

LOGFONT DefaultLogFont()
{
    LOGFONT font;
    font.lfHeight = -platform::kDefaultCharHeight;
    font.lfWeight = FW_NORMAL;
    return font;
}

void MakeArialLogFont(LOGFONT* out, int height, int escapement, BOOL bold)
{
    if (!out)
        return;
    *out = LOGFONT{};
    out->lfHeight = height;
    // Degrees become tenths of a degree: 90 gives 900.
    out->lfEscapement = escapement * 10;
    out->lfWeight = bold ? FW_BOLD : FW_NORMAL;
    out->lfCharSet = ANSI_CHARSET;
    out->lfQuality = PROOF_QUALITY;
    out->lfPitchAndFamily = VARIABLE_PITCH;
    SetFaceName(*out, "Arial");
}

LOGFONT* MakeLogFont(int height, int escapement, BOOL bold)
{
    // Each call overwrites this record, so a pointer from an earlier call sees the newest font.
    static LOGFONT font;
    MakeArialLogFont(&font, height, escapement, bold);
    return &font;
}

namespace platform {

EFontFace FontFaceFor(std::string_view faceName)
{
    // Only Times New Roman, in any case, maps to serif; every other name, the empty system face
    // included, gets sans.
    return EqualNoCase(faceName, "Times New Roman") ? EFontFace::Serif : EFontFace::Sans;
}

const char* FontFileFor(EFontFace face, bool bold)
{
    if (face == EFontFace::Serif)
        return bold ? "/usr/share/fonts/truetype/liberation2/LiberationSerif-Bold.ttf"
                    : "/usr/share/fonts/truetype/liberation2/LiberationSerif-Regular.ttf";
    return bold ? "/usr/share/fonts/truetype/liberation2/LiberationSans-Bold.ttf"
                : "/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf";
}

} // namespace platform
