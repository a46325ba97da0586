#pragma once
// The ionosphere map: one cell per square of 2 by 2 degrees of the coverage rectangle, drawn as a
// blue square centred in its cell whose side grows with the vertical delay at the cell's centre.
// Squares above the full scale reach beyond their cell, so a cell invalidates and is clip-tested
// by what it draws, not by its own rectangle alone.
#include "elements/CellFamily.h"

class CDrawIono : public CDrawingElement {
public:
    static constexpr int kMapLeft = 55;
    static constexpr int kMapTop = 55;
    static constexpr int kStep = 2;
    static constexpr SPen kPen{PS_SOLID, 1, RGB(0, 0, 255)};
    static constexpr SBrush kBrush{false, RGB(0, 0, 255)};

    // Delay in metres at (longitude, latitude); kWaasNoDelay for none.
    using DelaySource = double (*)(double longitude, double latitude);

    // Entered in the family's list.
    CDrawIono(double latitude, double longitude, const RECT* cell);
    ~CDrawIono() override;

    void Draw(CDrawDevice& dc) override;
    // The pixels drawn before the last change and now.
    void Invalidate(IDrawWindow* view) override;
    BOOL Intersects(RECT r) const override;

    // The delay at the centre in 1/16 m, 0 for none or 32 m and more; TRUE when it changed.
    BOOL Update();

    int GetDelay() const { return m_delay; }
    double GetLongitude() const { return m_longitude; }
    double GetLatitude() const { return m_latitude; }
    // The cell rectangle joined with what a delay draws at the full scale.
    RECT DrawnBounds(int delay) const;

    // A grid over whole degrees; a rectangle without a whole step across or down gives no cells
    // and a map of 0 x 0.
    static void BuildGrid(int west, int north, int east, int south);
    static void UpdateAll(IDrawWindow* view);
    static void DrawAll(CDrawDevice& dc, const RECT& clip);
    static void DestroyAll();
    static TCellList<CDrawIono>& List();

    static int GetFullScale();
    // Values below 1 are ignored.
    static void SetFullScale(int scale);
    static void GetMapRect(RECT* out);
    static SIZE GetTotalSize();
    static BOOL NextLatitudeLine(BOOL first, POINT* at, int* latitude);
    static BOOL NextLongitudeLine(BOOL first, POINT* at, int* longitude);

    static int GetColumns();
    static int GetRows();
    static int GetCellSize();
    static int GetWest();
    static int GetNorth();

    // The grid model by default; tests and benchmarks put their own.
    static DelaySource SetDelaySource(DelaySource source);
    // The family's statics as at program start (tests).
    static void ResetFamily();

private:
    int m_delay = 0;
    double m_longitude = 0.0;
    double m_latitude = 0.0;
    // What the delay before the last change drew.
    RECT m_oldBounds{};
};
