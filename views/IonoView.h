#pragma once
// The ionosphere view (152): the map of vertical delays that the program's own SBAS decoder
// computes, under a title that states the scale, with its scale and coverage dialogs.
#include "views/CellView.h"
#include "views/IonoLogic.h"

#include <QDialog>

#include <functional>
#include <string>

class QCheckBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

class CViewIono : public CCellScrollView {
public:
    static constexpr UINT kIdMapScale = 32805;
    static constexpr UINT kIdCoverageZone = 32806;

    // The room the frame may take: the MDI area's viewport by default (tests set their own).
    using AreaSource = std::function<QSize(const QWidget* view)>;
    static AreaSource SetAreaSource(AreaSource source);
    // The main frame's SBAS processing by default (tests set their own).
    static CIonoViewState::SWaasSwitch SetWaasSwitch(CIonoViewState::SWaasSwitch waas);
    // The two dialogs run modally; tests answer them.
    using ScaleRunner = std::function<int(CIonoScaleDlg& dialog)>;
    using CoverageRunner = std::function<int(QWidget* parent)>;
    static void SetDialogRunners(ScaleRunner scale, CoverageRunner coverage);

    explicit CViewIono(QWidget* parent = nullptr);
    ~CViewIono() override;

    // Scroll size, listener, the frame fitted when the map fits (else the default share of the MDI
    // area), then SBAS processing on.
    void OnInitialUpdate() override;
    LRESULT OnWindowMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
    BOOL OnCommand(UINT id) override;
    BOOL OnUpdateCommand(CCmdUI& ui) override;

    SIZE GetTotalSize() override;
    // Title, cells, axes.
    void DrawCells(CDrawDevice& dc, const RECT& clip) override;
    static void DrawTitle(IDrawSurface& dc);
    static void DrawAxes(IDrawSurface& dc);

    void OnMapScale();
    void OnCoverageZone();
    const CIonoViewState& State() const { return m_state; }

protected:
    void OnDataObjectUpdate(LPARAM decoder) override;
    void OnDestroy() override;
    void DestroyCells() override;
    void ResizeParentToFit() override;

private:
    CIonoViewState m_state;
};

// "Iono Map Scale" (153).
class CIonoScaleDialog : public QDialog {
public:
    using BoxHook = std::function<void(const std::string& text)>;
    explicit CIonoScaleDialog(CIonoScaleDlg& logic, QWidget* parent = nullptr);
    void SetMessageBoxHook(BoxHook hook) { m_box = std::move(hook); }
    // Stays open on a refused value.
    void accept() override;

private:
    CIonoScaleDlg& m_logic;
    QLineEdit* m_edit;
    BoxHook m_box;
};

// "Configure Iono Map Borders" (151).
class CIonoCustomDialog : public QDialog {
public:
    using BoxHook = std::function<void(const std::string& text)>;
    explicit CIonoCustomDialog(CDlgIonoCustom& logic, QWidget* parent = nullptr);
    void SetMessageBoxHook(BoxHook hook) { m_box = std::move(hook); }
    // Stays open on a refused value, or on corners that leave the map no area.
    void accept() override;

private:
    CDlgIonoCustom& m_logic;
    QLineEdit* m_edits[4]; // top, bottom, left, right
    QRadioButton* m_second[4]; // West / South of top, bottom, left, right
    BoxHook m_box;
};

// "Iono Map Coverage" (155).
class CIonoCoverageDialog : public QDialog {
public:
    // Runs the custom dialog on the logic; returns IDOK or IDCANCEL.
    using CustomRunner = std::function<int(CDlgIonoCustom& dialog, QWidget* parent)>;
    explicit CIonoCoverageDialog(QWidget* parent = nullptr);
    static CustomRunner SetCustomRunner(CustomRunner run);

    DlgIonoCoverage& Logic() { return m_logic; }
    void OnZone(int zone);
    void OnDefineCustom();
    void accept() override;

private:
    void LoadControls();

    DlgIonoCoverage m_logic;
    QRadioButton* m_zones[5];
    QPushButton* m_defineCustom;
    QCheckBox* m_extendMap;
};

void RegisterIonoViews();
