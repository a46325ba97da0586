#pragma once
// The ionosphere view's logic without Qt: its update counter and SBAS switch, and the logic of its
// three dialogs (scale, coverage zone, custom borders). The Qt dialogs in views/IonoView.h show it.
#include "decode/IonoCoverage.h"

#include <functional>
#include <string>

// The map's full scale in 1/16 m as the scale dialog shows it in metres, and back.
double IonoScaleMetres(int fullScale);
int IonoFullScaleOf(double metres);
// "Iono Correctors (squares touch at %.1lfm)".
std::string IonoTitleText(int fullScale);

// The recompute count and the SBAS processing the view may have switched on.
class CIonoViewState {
public:
    // What the view needs of the main frame's SBAS processing.
    struct SWaasSwitch {
        std::function<BOOL()> isOn;
        std::function<void(BOOL on)> set;
        // Menu toggles by the user so far.
        std::function<int()> userToggles;
    };

    // A message 80 found the counter idle: the count starts.
    void OnDataObjectUpdate();
    // TRUE on the fourth call after the count started: the map is recomputed then.
    BOOL OnTimer();
    // Switches processing on when it is off; the view then owns it until the user toggles it.
    void OnOpen(const SWaasSwitch& waas);
    // Switches processing off only when this view switched it on and the user has not toggled since.
    void OnClose(const SWaasSwitch& waas);

    int UpdateCounter() const { return m_updateCounter; }
    BOOL SwitchedOn() const { return m_waasSwitched; }

private:
    int m_updateCounter = 0;
    BOOL m_waasSwitched = FALSE;
    int m_togglesAtOpen = 0;
};

// Dialog 153: the delay in metres at which the squares touch.
class CIonoScaleDlg {
public:
    static constexpr int kIdValue = 1062;

    double m_value = 0.0;
    // The edit's text for m_value.
    std::string FormatValue() const;
    // A number from 4 to 32 into m_value; otherwise false and the text to show.
    bool SaveAndValidate(const std::string& text, std::string& error);
};

// Dialog 151: the two corners of a custom rectangle as magnitudes and hemispheres.
class CDlgIonoCustom {
public:
    static constexpr int kIdTop = 1057;
    static constexpr int kIdBottom = 1058;
    static constexpr int kIdLeft = 1059;
    static constexpr int kIdRight = 1060;
    // The first radio of each group; the second is one more.
    static constexpr int kIdLeftEast = 1061;
    static constexpr int kIdRightEast = 1063;
    static constexpr int kIdBottomNorth = 1067;
    static constexpr int kIdTopNorth = 1065;

    explicit CDlgIonoCustom(const SIonoCoverageRect& start);
    void GetBorders(SIonoCoverageRect* out) const;

    struct SExchangeError {
        int control = 0;
        std::string text;
    };
    // The four edits' texts in the order top, bottom, left, right, each a number in its range; the
    // radios are taken as they are. On a refusal the members read before it have been taken.
    bool SaveAndValidate(const std::string& top, const std::string& bottom, const std::string& left,
                         const std::string& right, SExchangeError& error);
    // The borders snapped leave no width or no height: the text to refuse them with, else empty.
    std::string CheckArea() const;

    double m_top = 0.0;
    double m_bottom = 0.0;
    double m_left = 0.0;
    double m_right = 0.0;
    int m_leftWest = 0;
    int m_rightWest = 0;
    int m_bottomSouth = 0;
    int m_topSouth = 0;
};

// Dialog 155: the zone, Extend Map, and a custom rectangle.
class DlgIonoCoverage {
public:
    static constexpr int kIdFirstZone = 1064; // 1064-1068, Custom last
    static constexpr int kIdDefineCustom = 1069;
    static constexpr int kIdExtendMap = 1070;

    DlgIonoCoverage();

    BOOL IsDefineCustomEnabled() const { return m_zone == kIonoCustomZone ? TRUE : FALSE; }
    // A zone radio clicked, `zone` the group's new index.
    void OnZone(int zone);
    // Define Custom: `run` shows the custom dialog and returns IDOK or IDCANCEL. TRUE when the
    // controls must be loaded from the members (the rectangle is one of the zones).
    BOOL OnDefineCustom(const std::function<int(CDlgIonoCustom& dialog)>& run);
    // OK with the controls' state in the members: the coverage and Extend Map taken and written.
    void OnOK();

    int m_zone = 0;
    BOOL m_extendMap = FALSE;
    SIonoCoverageRect m_custom{};
    BOOL m_customDefined = FALSE;
};
