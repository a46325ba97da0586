#pragma once
// The history of the solution's North, East and Up errors against the user location: a ring of
// points, one every few seconds, kept from start-up whether or not its view is open. The plot
// settings ("PlotSettings") size the ring and the range; the graph dialog's logic sets them.
#include "platform/Types.h"

#include <cstdint>
#include <memory>
#include <string>

// Each value is the error in metres times the store's scale times 10.
struct SNEUPoint {
    int north = 0;
    int east = 0;
    int up = 0;
};

class CNEUSaver {
public:
    CNEUSaver() = default;
    virtual ~CNEUSaver();
    CNEUSaver(const CNEUSaver&) = delete;
    CNEUSaver& operator=(const CNEUSaver&) = delete;

    // Plot geometry and a new ring that keeps the stored points; TRUE when the ring exists.
    virtual BOOL Configure(int scale, int minutes, int maxTenths);
    // The latest message 1: TRUE when it stored a point.
    BOOL OnNavData();
    // One point from the latest message 1, stored and announced.
    BOOL AddSample();
    void ResetReadIndex();
    // The next unread point in display units.
    BOOL ReadNext(SNEUPoint* out);
    SNEUPoint* ConvertPoint(const SNEUPoint* stored, SNEUPoint* out) const;
    // The reader has fallen a whole ring behind (or nearly): what it has not read is partly gone,
    // and it should start again from ResetReadIndex.
    BOOL ReaderLapped() const { return m_unread >= std::int64_t(m_capacity) - 1 ? TRUE : FALSE; }

    // The view told of each new point (0: none).
    void SetView(HWND view) { m_view = view; }
    HWND GetView() const { return m_view; }

    bool HasRing() const { return m_points != nullptr; }
    int Capacity() const { return m_capacity; }
    std::int64_t SecondsPerPoint() const { return m_secondsPerPoint; }
    double MinimumSpacing() const { return m_minimumSpacing; }
    int Scale() const { return m_scale; }
    BOOL MetersX10() const { return m_metersX10; }
    int Range() const { return m_range; }
    int WriteIndex() const { return m_writeIndex; }
    int ReadIndex() const { return m_readIndex; }
    BOOL Wrapped() const { return m_wrapped; }
    double LastTime() const { return m_lastTime; }
    double North() const { return m_north; }
    double East() const { return m_east; }
    double Up() const { return m_up; }

private:
    void Store(const SNEUPoint& p);

    std::unique_ptr<SNEUPoint[]> m_points;
    int m_writeIndex = 0;
    int m_readIndex = 0;
    BOOL m_wrapped = FALSE;
    double m_lastTime = 0.0;
    double m_north = 0.0;
    double m_east = 0.0;
    double m_up = 0.0;
    int m_capacity = 1000;
    HWND m_view = 0;
    int m_scale = 16;
    BOOL m_metersX10 = FALSE;
    int m_range = 5;
    std::int64_t m_secondsPerPoint = 1;
    double m_minimumSpacing = 0.9;
    // Points written that the reader has not taken yet (at most the capacity).
    std::int64_t m_unread = 0;
};

extern CNEUSaver theNEUSaver;

// Minutes along the X axis and the Y range in tenths of a metre.
extern int theNEUPlotMinutes;
extern int theNEUPlotMaxTenths;

// "PlotSettings" into the two globals.
void LoadPlotSettings();

// The plot's axes as the view sets them up from the store.
struct SNEUPlotAxes {
    int pointsPerTick = 1;
    std::string legend; // "%d Sec/Tick"
    int yTick = 0;
    std::string unitLabel;   // "Meters x 10" or "Meters x 1"
    std::string titleSuffix; // " (m x 10)" or " (m)"
};
SNEUPlotAxes NEUPlotAxes(const CNEUSaver& saver);

// The texts of the current-error and DOP fields: north, east, up from the store, then P-DOP, H-DOP
// and V-DOP from the latest message 2.
struct SNEUCurrentTexts {
    std::string values[6];
};
SNEUCurrentTexts NEUCurrentTexts(const CNEUSaver& saver);
// "%.4lf", or the G form for a magnitude above 1e20 (no 300-digit field).
std::string NEUValueText(double value);

// The "Configure NEU Graph" dialog's logic (template 149).
class CDlgCnfigNEUGraph {
public:
    static constexpr int kIdMinutes = 1051;
    static constexpr int kIdMeters = 1052;

    CDlgCnfigNEUGraph();

    // The edits' texts for the members.
    std::string MetersText() const;
    std::string MinutesText() const;
    // Reads the edits back, metres first; a refused text names its control and the message to show,
    // and the members keep what they had.
    struct SExchangeError {
        int control = 0;
        std::string text;
    };
    bool SaveAndValidate(const std::string& meters, const std::string& minutes, SExchangeError& error);
    // After the whole dialog was accepted: the globals and the profile take the members.
    void Apply() const;

    double m_meters;
    double m_minutes;
};
