/*
 * Implements the drawing device, the byte archive and the base cell. A device either borrows a
 * caller's surface or owns one, taken from its window or, with no window, from the installed
 * screen factory. It forwards invalidation and scroll sizes to the window when there is one. The
 * archive appends to a byte vector when storing and reads from a moving position when loading,
 * throwing CArchiveException on a short read.
 */
#include "elements/DrawingElement.h"

#include "platform/LittleEndian.h"

#include <cstring>
#include <utility>

int theMapMode = 9;

namespace {

ScreenSurfaceFactory& ScreenFactory()
{
    static ScreenSurfaceFactory factory;
    return factory;
}

} // namespace

ScreenSurfaceFactory SetScreenSurfaceFactory(ScreenSurfaceFactory factory)
{
    // Returns the previous factory so a test can restore it.
    return std::exchange(ScreenFactory(), std::move(factory));
}

// ---- device ----------------------------------------------------------------------------------------

CDrawDevice::CDrawDevice(IDrawSurface& dc, IDrawWindow* window) : m_dc(&dc), m_window(window), m_mapMode(theMapMode)
{
}

CDrawDevice::CDrawDevice(IDrawWindow* window, BOOL noPrepare) : m_window(window)
{
    // With neither a window nor an installed factory the device has no surface, and Surface()
    // returns null.
    if (window)
        m_owned = window->GetDC();
    else if (ScreenFactory())
        m_owned = ScreenFactory()();
    m_dc = m_owned.get();
    if (!noPrepare)
        PrepareDC();
}

CDrawDevice::~CDrawDevice() = default;

RECT CDrawDevice::GetClipBox() const { return m_dc ? m_dc->GetClipBox() : RECT{}; }

void CDrawDevice::InvalidateLP(const RECT& rc, BOOL erase)
{
    if (m_window)
        m_window->InvalidateRect(rc, erase);
}

void CDrawDevice::SetScrollSizes(SIZE total)
{
    if (m_window)
        m_window->SetScrollSizes(theMapMode, total);
}

POINT CDrawDevice::PrintLine(std::string_view text)
{
    if (!m_dc)
        return m_cursor;
    m_dc->SetTextAlign(TA_LEFT | TA_TOP);
    m_dc->TextOut(m_cursor.x, m_cursor.y, text);
    // An empty line is measured as "X" so that it still advances the cursor by one text height.
    m_cursor.y += m_dc->GetTextExtent(text.empty() ? std::string_view("X") : text).cy;
    return m_cursor;
}

// ---- archive ---------------------------------------------------------------------------------------

void CArchive::Write(const void* p, std::size_t n)
{
    const auto* b = static_cast<const BYTE*>(p);
    m_bytes.insert(m_bytes.end(), b, b + n);
}

void CArchive::Read(void* p, std::size_t n)
{
    // Compared as size minus position, which cannot wrap because m_pos never passes the end.
    if (m_bytes.size() - m_pos < n)
        throw CArchiveException();
    std::memcpy(p, m_bytes.data() + m_pos, n);
    m_pos += n;
}

void CArchive::WriteWord(WORD w)
{
    const BYTE b[2] = {BYTE(w & 0xFF), BYTE(w >> 8)};
    Write(b, 2);
}

void CArchive::SerializeWord(int& value)
{
    if (m_storing)
        WriteWord(WORD(value & 0xFFFF));
    else
        value = ReadWord();
}

WORD CArchive::ReadWord()
{
    BYTE b[2];
    Read(b, 2);
    return WORD(b[0] | (b[1] << 8));
}

// Lengths below 255 take one byte, then 0xFF and a word below 0xFFFF, then 0xFF 0xFFFF and a dword.
void CArchive::WriteString(const std::string& s)
{
    const std::size_t n = s.size();
    // Example: a length of 300 is written as 0xFF, then 0x2C 0x01, then the 300 bytes. A length of
    // exactly 0xFFFF takes the dword form, because the word 0xFFFF is the marker for it.
    if (n < 0xFF) {
        const BYTE b = BYTE(n);
        Write(&b, 1);
    } else if (n < 0xFFFF) {
        const BYTE b = 0xFF;
        Write(&b, 1);
        WriteWord(WORD(n));
    } else {
        const BYTE b = 0xFF;
        Write(&b, 1);
        WriteWord(0xFFFF);
        const DWORD d = DWORD(n);
        const BYTE le[4] = {BYTE(d), BYTE(d >> 8), BYTE(d >> 16), BYTE(d >> 24)};
        Write(le, 4);
    }
    Write(s.data(), n);
}

std::string CArchive::ReadString()
{
    BYTE b = 0;
    Read(&b, 1);
    std::size_t n = b;
    // Mirrors WriteString: 0xFF means a word follows, and a word of 0xFFFF means a dword follows.
    if (b == 0xFF) {
        n = ReadWord();
        if (n == 0xFFFF) {
            BYTE le[4];
            Read(le, 4);
            n = DWORD(le[0]) | (DWORD(le[1]) << 8) | (DWORD(le[2]) << 16) | (DWORD(le[3]) << 24);
        }
    }
    // A stored length beyond what is left is a short archive, not an allocation to try.
    if (m_bytes.size() - m_pos < n)
        throw CArchiveException();
    std::string s(reinterpret_cast<const char*>(m_bytes.data() + m_pos), n);
    m_pos += n;
    return s;
}

// ---- element ---------------------------------------------------------------------------------------

void CDrawingElement::Serialize(CArchive& ar)
{
    BYTE b[16];
    if (ar.IsStoring()) {
        // Stores four little-endian 32-bit coordinates in left, top, right, bottom order, then the
        // name. Loading reads the same 16 bytes back in the same order.
        const std::int32_t v[4] = {m_rect.left, m_rect.top, m_rect.right, m_rect.bottom};
        for (int i = 0; i < 4; ++i)
            le::PutU32(b, std::size_t(4 * i), DWORD(v[i]));
        ar.Write(b, 16);
        ar.WriteString(m_name);
    } else {
        ar.Read(b, 16);
        m_rect = {le::S32(b, 0), le::S32(b, 4), le::S32(b, 8), le::S32(b, 12)};
        m_name = ar.ReadString();
    }
}

void CDrawingElement::Invalidate(IDrawWindow* view)
{
    // Logical units are the canvas's pixels, so no device is needed to convert the rectangle.
    if (view)
        view->InvalidateRect(m_rect, TRUE);
}
