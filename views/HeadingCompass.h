#pragma once
// The heading view's logic and drawing, without Qt: the NMEA history read from where the view
// opened, a true heading (HEHDT/GPHDT) preferred to the course over ground (GPVTG) for the 20 GPVTG
// lines after it, the countdown that asks for the two sentences while none arrives, the compass
// with its needle, and the text of the heading.
#include "platform/DrawSurface.h"

#include <functional>
#include <string>
#include <string_view>

class CHeadingCompass {
public:
    static constexpr int kDiameter = 300;
    static constexpr int kTextHeight = 30; // the text rectangle's height until it is measured
    static constexpr int kVtgHold = 20;
    static constexpr int kTimerTurns = 5;
    // The drawing is the circle with a 30-pixel margin.
    static constexpr SIZE kTotalSize{kDiameter + 60, kDiameter + 60};

    // Sends one command to the receiver, without the no-port box; FALSE when not sent.
    using Sender = std::function<BOOL(std::string_view command)>;

    CHeadingCompass();

    // The heading of a sentence's first field: a finite leading decimal number reduced into
    // [0, 360), else 0.0.
    static double ParseHeading(std::string_view field);
    // The needle for `heading` (degrees, 0 up, clockwise); returns its bounds inflated by 2.
    RECT ComputeNeedle(double heading);

    // The NMEA decoder's history is read from here on.
    void StartReading(int historyNext) { m_historyIndex = historyNext; }
    // Reads the NMEA lines that arrived since the last call; TRUE when the heading was set, and then
    // the text rectangle and the needle region (which only grows) need painting again.
    BOOL ReadNewLines();
    // One line as the reading judges it; TRUE when it set the heading.
    BOOL TakeLine(std::string_view line);

    // One WM_TIMER call: the two on-commands when the countdown ran out (with Auto Configure on and
    // a main window to send through).
    void OnTimer(BOOL mainWindowExists, const Sender& send);
    // The two off-commands when this view sent the on-commands (Auto Configure on, main window there).
    void OnDestroy(BOOL mainWindowExists, const Sender& send);

    // The compass, the needle and the text; `clip` is the area being painted.
    void Draw(IDrawSurface& dc, const RECT& clip);
    // "HEADING=<heading with one decimal>" and the degree sign, byte 0xB0.
    std::string HeadingText() const;

    double Heading() const { return m_heading; }
    int Countdown() const { return m_countdown; }
    BOOL SwitchedOn() const { return m_switchedOn; }
    int Hold() const { return m_hold; }
    const RECT& NeedleRegion() const { return m_needleRegion; }
    const RECT& TextRect() const { return m_textRect; }
    const RECT& Circle() const { return m_circle; }
    const POINT* Needle() const { return m_needle; }
    const POINT* Ticks() const { return m_ticks; }

private:
    POINT PointAt(double degrees, int length) const;
    void SendPair(const Sender& send, bool on);

    int m_countdown = 3;
    int m_historyIndex = 0;
    BOOL m_switchedOn = FALSE;
    int m_hold = 0;
    RECT m_needleRegion;
    RECT m_circle{30, 30, 30 + kDiameter, 30 + kDiameter};
    RECT m_textRect{5, 5, 125, 35};
    POINT m_needle[5];
    POINT m_ticks[8];
    double m_heading = 0.0;
    int m_cx = 0;
    int m_cy = 0;
    int m_rx = 0;
};
