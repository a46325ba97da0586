#pragma once
// The navigation-solution boxes: position, velocity, DOP, navigation flags and time, side by side.
// They read messages 1, 2 and 99 in place in the decoders' buffers; the position box can show the
// North, East and Up errors against the user location instead of the coordinates.
#include "elements/CellFamily.h"

#include <functional>
#include <string>

class CDrawGPSBase : public CDrawBoxCell, public TCellFamily<CDrawGPSBase> {
public:
    static constexpr int kBoxes = 5;

    CDrawGPSBase();
    ~CDrawGPSBase() override;

    void Serialize(CArchive& ar) override;
    void SetPosition(int box);

    static CBoxLayout& Layout();

    // The position box shows North, East and Up errors; for the run, not saved.
    static BOOL theGpsPosErrorMode;
};

class CDrawGPSPos final : public CDrawGPSBase {
public:
    CDrawGPSPos();
    BOOL Update() override;

    // Switches the error mode, asking for the user location when none is loaded: `runLocationDialog`
    // runs the User Location dialog and returns IDOK or IDCANCEL. The box (may be null) takes the new
    // labels and is invalidated in `view` (may be null).
    static void ToggleErrorMode(CDrawGPSPos* box, IDrawWindow* view, const std::function<int()>& runLocationDialog);

private:
    void SetModeLabels();
};

class CDrawGPSVel final : public CDrawGPSBase {
public:
    CDrawGPSVel();
    BOOL Update() override;
};

class CDrawGPSDOP final : public CDrawGPSBase {
public:
    CDrawGPSDOP();
    BOOL Update() override;
};

class CDrawGPSFlag final : public CDrawGPSBase {
public:
    CDrawGPSFlag();
    BOOL Update() override;
};

class CDrawGPSTime final : public CDrawGPSBase {
public:
    CDrawGPSTime();
    BOOL Update() override;

    // The date and time parts of a date-time text ("06/28/14  12:34:56").
    static void SplitDateTime(const std::string& text, std::string& date, std::string& time);
};
