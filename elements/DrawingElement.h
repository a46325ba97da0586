#pragma once
// Drawing cells: small retained objects that own a rectangle in the view's logical units, format
// their own text from the decoders' latest messages, say whether it changed, and draw it. The
// device wraps a drawing surface; the window is the view the cells invalidate.
#include "platform/DrawSurface.h"

#include <cstddef>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

// The mapping mode of the devices on no view and of the views' scroll sizes: 9 at program start,
// MM_TEXT once the application's start-up has set it, before any view exists. The surfaces draw in
// pixels whatever it holds.
extern int theMapMode;

// What the cells need of the view that shows them. Logical units are the canvas's pixels.
class IDrawWindow {
public:
    virtual ~IDrawWindow() = default;
    // A surface with the cell font, for measuring; null when there is none.
    virtual std::unique_ptr<IDrawSurface> GetDC() = 0;
    virtual void InvalidateRect(const RECT& rc, BOOL erase) = 0;
    virtual void SetScrollSizes(int mapMode, SIZE total) = 0;
};

// Where a device on no window (the layout measurement) gets its surface: the cell font on the
// screen. Null until the application (or a test) installs one.
using ScreenSurfaceFactory = std::function<std::unique_ptr<IDrawSurface>()>;
ScreenSurfaceFactory SetScreenSurfaceFactory(ScreenSurfaceFactory factory);

class CDrawDevice {
public:
    // Attaches to a surface that stays its caller's (a paint); `window` is the view being painted.
    explicit CDrawDevice(IDrawSurface& dc, IDrawWindow* window = nullptr);
    // The window's surface, or the screen's for no window.
    CDrawDevice(IDrawWindow* window, BOOL noPrepare);
    ~CDrawDevice();
    CDrawDevice(const CDrawDevice&) = delete;
    CDrawDevice& operator=(const CDrawDevice&) = delete;

    // Null when no surface could be had.
    IDrawSurface* Surface() const { return m_dc; }
    IDrawWindow* GetWindow() const { return m_window; }
    RECT GetClipBox() const;
    // Takes the global map mode. A view's surface needs no preparing of its own: its canvas is the
    // whole drawing, so no scroll offset applies.
    void PrepareDC() { m_mapMode = theMapMode; }
    int GetMapMode() const { return m_mapMode; }
    void InvalidateLP(const RECT& rc, BOOL erase);
    void SetScrollSizes(SIZE total);
    // Text at the cursor, then the cursor one text line down; returns the cursor.
    POINT PrintLine(std::string_view text);

private:
    IDrawSurface* m_dc = nullptr;
    std::unique_ptr<IDrawSurface> m_owned;
    IDrawWindow* m_window = nullptr;
    POINT m_cursor;
    int m_mapMode = 0;
};

class CArchiveException : public std::runtime_error {
public:
    CArchiveException() : std::runtime_error("archive: end of file") {}
};

// The byte form cells are stored in: little-endian integers, strings with a length prefix.
class CArchive {
public:
    CArchive() : m_storing(true) {}
    explicit CArchive(std::vector<BYTE> bytes) : m_storing(false), m_bytes(std::move(bytes)) {}

    bool IsStoring() const { return m_storing; }
    const std::vector<BYTE>& Bytes() const { return m_bytes; }

    void Write(const void* p, std::size_t n);
    // Fewer than n bytes left throws CArchiveException.
    void Read(void* p, std::size_t n);
    void WriteWord(WORD w);
    WORD ReadWord();
    // A cell's index or row as one word: its low 16 bits stored, read back as 0-65535.
    void SerializeWord(int& value);
    void WriteString(const std::string& s);
    std::string ReadString();

private:
    bool m_storing;
    std::vector<BYTE> m_bytes;
    std::size_t m_pos = 0;
};

class CDrawingElement {
public:
    CDrawingElement() = default;
    virtual ~CDrawingElement() = default;
    CDrawingElement(const CDrawingElement&) = delete;
    CDrawingElement& operator=(const CDrawingElement&) = delete;

    virtual void Serialize(CArchive& ar);
    virtual void Draw(CDrawDevice& dc) { (void)dc; }
    virtual void DumpTo(CDrawDevice& dc) { dc.PrintLine("Stroke="); }
    virtual void Invalidate(IDrawWindow* view);
    virtual BOOL Intersects(RECT r) const { return IntersectRect(nullptr, m_rect, r); }

    const RECT& GetRect() const { return m_rect; }
    const std::string& GetName() const { return m_name; }
    void SetName(std::string name) { m_name = std::move(name); }

protected:
    RECT m_rect{0, 0, 10, 8};
    std::string m_name;
};
