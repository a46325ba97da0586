// The ionosphere view and its dialogs: the recompute count and the SBAS switch as logic, the
// dialogs' logic and Qt controls, and the map painted offscreen, repaint by repaint.
#include "decode/BinaryDecoders.h"
#include "decode/DecoderGlobals.h"
#include "elements/DrawIono.h"
#include "platform/MessageBox.h"
#include "platform/Messages.h"
#include "platform/Profile.h"
#include "platform/RecordingSurface.h"
#include "platform/qt/QtPump.h"
#include "tests/support/QtTestApp.h"
#include "tests/support/TempDir.h"
#include "views/IonoView.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QImage>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>

#include <map>
#include <string>
#include <vector>

namespace {

// ---- the view's state ------------------------------------------------------------------------------

TEST(IonoViewState, TheMapIsRecomputedOnTheFourthTimerCallAfterTheFirstMessage)
{
    // The test counts timer calls after the first data update.
    CIonoViewState state;
    std::string calls;
    for (int i = 0; i < 3; ++i)
        calls += state.OnTimer() ? 'U' : '.'; // idle: nothing
    state.OnDataObjectUpdate();
    for (int i = 0; i < 6; ++i) {
        state.OnDataObjectUpdate(); // later messages do not restart the count
        calls += state.OnTimer() ? 'U' : '.';
    }
    // Updates arrive before every call, yet the map is recomputed only on the fourth call after
    // the first one. The two calls after that stay idle.
    EXPECT_EQ(calls, "......U..");
}

// Whether closing switches off what opening found, and what the user did in between.
TEST(IonoViewState, ClosingSwitchesOffOnlyProcessingTheViewSwitchedOnItself)
{
    struct Case {
        const char* name;
        BOOL onAtOpen;
        // userToggles counts changes made through the menu; the test applies them to the flag
        // directly and never through set.
        int userToggles; // menu toggles while the view is open
        BOOL onAfterClose;
        // sets is a string of digits, '1' for on and '0' for off, one for each call the view made
        // to set.
        std::string sets; // what the view asked of the frame
    };
    const Case cases[] = {
        {"off at open", FALSE, 0, FALSE, "10"},
        {"on at open", TRUE, 0, TRUE, ""},
        {"user switched it off", FALSE, 1, FALSE, "1"},
        {"user switched it off and on", FALSE, 2, TRUE, "1"},
    };
    for (const Case& c : cases) {
        BOOL on = c.onAtOpen;
        int toggles = 0;
        std::string sets;
        CIonoViewState::SWaasSwitch waas;
        // The switch is three callbacks over the local flag: isOn reads the flag, set records a
        // digit and changes the flag, and userToggles reports the count.
        waas.isOn = [&] { return on; };
        waas.set = [&](BOOL v) {
            sets += v ? '1' : '0';
            on = v;
        };
        waas.userToggles = [&] { return toggles; };
        CIonoViewState state;
        state.OnOpen(waas);
        // User toggles flip the flag without calling set, so they add nothing to sets.
        for (int i = 0; i < c.userToggles; ++i) {
            ++toggles;
            on = !on;
        }
        state.OnClose(waas);
        EXPECT_EQ(on, c.onAfterClose) << c.name;
        EXPECT_EQ(sets, c.sets) << c.name;
    }
}

TEST(IonoScale, TheDialogShowsMetresAndStoresSixteenths)
{
    // The scale is stored in sixteenths of a metre: 128 / 16 = 8.0 and 88 / 16 = 5.5. The title
    // always shows one decimal.
    EXPECT_EQ(IonoScaleMetres(128), 8.0);
    EXPECT_EQ(IonoScaleMetres(88), 5.5);
    EXPECT_EQ(IonoFullScaleOf(5.5), 88);
    EXPECT_EQ(IonoFullScaleOf(4.0), 64);
    EXPECT_EQ(IonoFullScaleOf(32.0), 512);
    EXPECT_EQ(IonoTitleText(88), "Iono Correctors (squares touch at 5.5m)");
    EXPECT_EQ(IonoTitleText(64), "Iono Correctors (squares touch at 4.0m)");

    CIonoScaleDlg dialog;
    dialog.m_value = 8.0;
    // The dialog's edit shows 8, without the ".0" that the title carries.
    EXPECT_EQ(dialog.FormatValue(), "8");
    std::string error;
    for (const char* bad : {"3.9", "32.5", "x", ""})
        EXPECT_FALSE(dialog.SaveAndValidate(bad, error)) << bad;
    EXPECT_EQ(dialog.m_value, 8.0);
    // Surrounding spaces are accepted.
    EXPECT_TRUE(dialog.SaveAndValidate(" 5.5 ", error));
    EXPECT_EQ(dialog.m_value, 5.5);
}

// ---- the dialogs -----------------------------------------------------------------------------------

class IonoDialogTest : public ::testing::Test {
protected:
    // One QApplication serves the whole suite, because the dialogs are real Qt widgets.
    static void SetUpTestSuite() { testsupport::EnsureQtApp<QApplication>("views_iono_tests"); }
    void SetUp() override
    {
        // A temporary profile takes the IonoMapCoverage writes; TearDown restores the previous
        // one.
        ASSERT_TRUE(profile.Make("pelmora-ionoview"));
        // The coverage, Extend Map and the loaded flag are globals. They are reset on both sides
        // of each test because the dialogs write them.
        theIonoCoverage = theIonoZoneTable[0];
        theIonoExtendMap = 1;
        ResetIonoCoverageLoaded();
    }
    void TearDown() override
    {
        CIonoCoverageDialog::SetCustomRunner(nullptr);
        theIonoCoverage = theIonoZoneTable[0];
        theIonoExtendMap = 1;
        ResetIonoCoverageLoaded();
        profile.Restore();
    }
    // Corners fills the dialog logic with magnitudes and hemisphere flags, the form the edits and
    // radio buttons hold.
    static CDlgIonoCustom Corners(double topLat, bool topSouth, double leftLon, bool leftWest, double bottomLat,
                                  bool bottomSouth, double rightLon, bool rightWest)
    {
        CDlgIonoCustom c(SIonoCoverageRect{});
        c.m_top = topLat;
        c.m_topSouth = topSouth;
        c.m_left = leftLon;
        c.m_leftWest = leftWest;
        c.m_bottom = bottomLat;
        c.m_bottomSouth = bottomSouth;
        c.m_right = rightLon;
        c.m_rightWest = rightWest;
        return c;
    }
    // Runs Define Custom on the Qt dialog with these corners.
    static void DefineCustom(CIonoCoverageDialog& dialog, const CDlgIonoCustom& corners)
    {
        // The runner stands in for the modal custom dialog. It copies the given corners and
        // answers OK, so OnDefineCustom goes on as after a real OK.
        CIonoCoverageDialog::SetCustomRunner([corners](CDlgIonoCustom& c, QWidget*) {
            c = corners;
            return IDOK;
        });
        dialog.OnDefineCustom();
    }
    testsupport::CTempProfile profile;
};

TEST_F(IonoDialogTest, CustomCornersBecomeASnappedRectangle)
{
    struct Case {
        CDlgIonoCustom corners;
        SIonoCoverageRect borders, snapped;
        int zone;
    };
    const Case cases[] = {
        {Corners(35.5, false, 125.2, true, 24.9, false, 66.1, true), {-125, 35, -66, 24}, {-130, 40, -60, 20}, 4},
        {Corners(80, false, 180, true, 0, false, 40, true), {-180, 80, -40, 0}, {-180, 80, -40, 0}, 0},
        // The upper-left corner south-east of the lower-right one: the edges are swapped.
        {Corners(24.9, false, 66.1, true, 35.5, false, 125.2, true), {-66, 24, -125, 35}, {-130, 40, -60, 20}, 4},
        {Corners(10, true, 5, false, 40, true, 15, false), {5, -10, 15, -40}, {0, -10, 20, -40}, 4},
    };
    for (const Case& c : cases) {
        SIonoCoverageRect rc;
        c.corners.GetBorders(&rc);
        EXPECT_EQ(rc, c.borders);
        SnapIonoCoverage(&rc);
        EXPECT_EQ(rc, c.snapped);
        EXPECT_EQ(FindIonoZone(&rc), c.zone);
    }
    // And back: magnitudes and hemispheres of a rectangle.
    const CDlgIonoCustom back(SIonoCoverageRect{-130, 40, 60, -20});
    EXPECT_EQ(back.m_left, 130.0);
    EXPECT_EQ(back.m_leftWest, 1);
    EXPECT_EQ(back.m_rightWest, 0);
    EXPECT_EQ(back.m_top, 40.0);
    EXPECT_EQ(back.m_topSouth, 0);
    EXPECT_EQ(back.m_bottom, 20.0);
    EXPECT_EQ(back.m_bottomSouth, 1);
}

TEST_F(IonoDialogTest, CustomEditsAreCheckedInOrderAndAZeroAreaIsRefused)
{
    CDlgIonoCustom logic(theIonoZoneTable[0]);
    CDlgIonoCustom::SExchangeError error;
    // The arguments are top, bottom, left and right. Bottom 91 is refused before the unreadable
    // left value is reached, and the top already read stays stored.
    EXPECT_FALSE(logic.SaveAndValidate("45", "91", "x", "10", error));
    EXPECT_EQ(error.control, CDlgIonoCustom::kIdBottom);
    EXPECT_EQ(logic.m_top, 45.0) << "read before the refusal";
    // Left 181 is beyond 180 degrees.
    EXPECT_FALSE(logic.SaveAndValidate("45", "5", "181", "10", error));
    EXPECT_EQ(error.control, CDlgIonoCustom::kIdLeft);

    // Both longitudes on the same multiple of 10 degrees: no width after snapping; the dialog stays open.
    CIonoCustomDialog dialog(logic);
    std::vector<std::string> boxes;
    dialog.SetMessageBoxHook([&](const std::string& t) { boxes.push_back(t); });
    // The edits are top, bottom, left and right. Both longitudes are 100 West and snap to the same
    // -100, so the rectangle has no width.
    const char* texts[4][2] = {{"id1057", "45"}, {"id1058", "25"}, {"id1059", "100"}, {"id1060", "100"}};
    for (auto& t : texts)
        dialog.findChild<QLineEdit*>(t[0])->setText(t[1]);
    dialog.findChild<QRadioButton*>("id1062")->setChecked(true); // left West
    dialog.findChild<QRadioButton*>("id1064")->setChecked(true); // right West
    dialog.open();
    // accept is refused: a message box goes through the hook, the dialog stays visible and its
    // result stays 0.
    dialog.accept();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_TRUE(dialog.isVisible()) << "refused, still open";
    EXPECT_EQ(dialog.result(), 0);

    // Right 66.1 West gives -66, which is a different multiple of 10 after snapping, so the second
    // accept succeeds without a box.
    dialog.findChild<QLineEdit*>("id1060")->setText("66.1");
    dialog.accept();
    EXPECT_EQ(boxes.size(), 1u);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    SIonoCoverageRect rc;
    logic.GetBorders(&rc);
    // The stored borders are truncated but not snapped.
    EXPECT_EQ(rc, (SIonoCoverageRect{-100, 45, -66, 25}));
}

TEST_F(IonoDialogTest, TheZeroAreaRefusalStatesTheRuleTheCheckApplies)
{
    // Whole degrees snap outward to multiples of 10, so only two edges on one and the same multiple
    // leave nothing between them; two edges inside one 10-degree band still give a band.
    const std::string refusal = "Neither the two latitudes nor the two longitudes may be the same multiple of 10 "
                                "degrees; fractions of a degree are dropped.";
    struct Case {
        const char* what;
        CDlgIonoCustom corners;
        bool refused;
    };
    const Case cases[] = {
        {"105 W / 101 W", Corners(45, false, 105, true, 25, false, 101, true), false},
        {"105.7 W / 105.3 W", Corners(45, false, 105.7, true, 25, false, 105.3, true), false},
        {"100.9 W / 100.2 W", Corners(45, false, 100.9, true, 25, false, 100.2, true), true},
        {"100 W / 100 E", Corners(45, false, 100, true, 25, false, 100, false), false},
        {"20.5 N / 20.1 N", Corners(20.5, false, 105, true, 20.1, false, 60, true), true},
        {"25 N / 21 N", Corners(25, false, 105, true, 21, false, 60, true), false},
        {"0 N / 0.9 S", Corners(0, false, 105, true, 0.9, true, 60, true), true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.corners.CheckArea(), c.refused ? refusal : std::string()) << c.what;
}

TEST_F(IonoDialogTest, CustomCornersOnAZoneSelectItsRadio)
{
    // The stored rectangle of -130..-60 by 20..40 opens the dialog with Custom selected and Define
    // Custom enabled.
    theProfile().WriteInt("IonoMapCoverage", "left", -130);
    theProfile().WriteInt("IonoMapCoverage", "top", 40);
    theProfile().WriteInt("IonoMapCoverage", "right", -60);
    theProfile().WriteInt("IonoMapCoverage", "bottom", 20);
    CIonoCoverageDialog dialog;
    auto* custom = dialog.findChild<QRadioButton*>("id1068");
    auto* zone0 = dialog.findChild<QRadioButton*>("id1064");
    auto* define = dialog.findChild<QPushButton*>("id1069");
    ASSERT_TRUE(custom && zone0 && define);
    EXPECT_TRUE(custom->isChecked());
    EXPECT_TRUE(define->isEnabled());

    // Corners equal to zone 0 select that zone's radio and disable Define Custom.
    DefineCustom(dialog, Corners(80, false, 180, true, 0, false, 40, true));
    EXPECT_EQ(dialog.Logic().m_zone, 0);
    EXPECT_TRUE(zone0->isChecked());
    EXPECT_FALSE(define->isEnabled());

    // A zone clicked: Define Custom starts from it.
    dialog.findChild<QRadioButton*>("id1066")->click();
    EXPECT_EQ(dialog.Logic().m_custom, theIonoZoneTable[2]);
    custom->click();
    EXPECT_TRUE(define->isEnabled());
}

TEST_F(IonoDialogTest, OkStoresTheZoneOrTheDefinedCustomRectangle)
{
    // A key that was never written reads 999, which tells an untouched profile apart from a
    // written rectangle.
    auto stored = [] {
        platform::CProfile& p = theProfile();
        return SIonoCoverageRect{p.GetInt("IonoMapCoverage", "left", 999), p.GetInt("IonoMapCoverage", "top", 999),
                                 p.GetInt("IonoMapCoverage", "right", 999),
                                 p.GetInt("IonoMapCoverage", "bottom", 999)};
    };
    {
        // Custom chosen without defining it: only Extend Map is written.
        CIonoCoverageDialog dialog;
        dialog.findChild<QRadioButton*>("id1068")->click();
        dialog.findChild<QCheckBox*>("id1070")->setChecked(false);
        dialog.accept();
        // Custom without a defined rectangle leaves the coverage and the rectangle keys untouched,
        // and writes only Extend Map as 0.
        EXPECT_EQ(theIonoCoverage, theIonoZoneTable[0]);
        EXPECT_EQ(stored(), (SIonoCoverageRect{999, 999, 999, 999}));
        EXPECT_EQ(theIonoExtendMap, 0);
        EXPECT_EQ(theProfile().GetInt("IonoMapCoverage", "ExtendMap", 7), 0);
    }
    {
        CIonoCoverageDialog dialog;
        // The checkbox starts unchecked because the block before wrote ExtendMap 0 to the same
        // profile.
        EXPECT_FALSE(dialog.findChild<QCheckBox*>("id1070")->isChecked());
        DefineCustom(dialog, Corners(35.5, false, 125.2, true, 24.9, false, 66.1, true));
        dialog.accept();
        // On OK the defined corners are snapped before they are stored, both in the global and in
        // the profile.
        EXPECT_EQ(theIonoCoverage, (SIonoCoverageRect{-130, 40, -60, 20}));
        EXPECT_EQ(stored(), theIonoCoverage);
    }
    {
        CIonoCoverageDialog dialog;
        dialog.findChild<QRadioButton*>("id1065")->click();
        dialog.accept();
        EXPECT_EQ(theIonoCoverage, theIonoZoneTable[1]);
        EXPECT_EQ(stored(), theIonoZoneTable[1]);
    }
}

// ---- the view --------------------------------------------------------------------------------------

constexpr QRgb kWhite = qRgb(255, 255, 255);
constexpr QRgb kBlueRgb = qRgb(0, 0, 255);

// Delays is a function-local static shared by Lookup and SetDelay, keyed by a cell's longitude and
// latitude.
std::map<std::pair<double, double>, double>& Delays()
{
    static std::map<std::pair<double, double>, double> delays;
    return delays;
}
double Lookup(double longitude, double latitude)
{
    const auto it = Delays().find({longitude, latitude});
    // Cells with no entry report kWaasNoDelay.
    return it == Delays().end() ? kWaasNoDelay : it->second;
}

// Notes what the cells invalidate, so a test can repaint just that, as the window system would.
class CTestIonoView : public CViewIono {
public:
    // Every rectangle is recorded before the base class invalidates it, so Repaint can redraw
    // exactly those rectangles.
    void InvalidateRect(const RECT& rc, BOOL erase) override
    {
        invalidated.push_back(rc);
        CViewIono::InvalidateRect(rc, erase);
    }
    std::vector<RECT> invalidated;
};

class IonoViewTest : public IonoDialogTest {
protected:
    void SetUp() override
    {
        // The dialog fixture's temporary profile is set up first, because Open writes the coverage
        // into it.
        IonoDialogTest::SetUp();
        ResetDecodersToStart();
        CDrawIono::ResetFamily();
        // The previous delay source is kept so that TearDown can restore it after Lookup has stood
        // in for it.
        m_oldSource = CDrawIono::SetDelaySource(Lookup);
        Delays().clear();
        CIonoViewState::SWaasSwitch waas;
        waas.isOn = [this] { return waasOn; };
        waas.set = [this](BOOL on) { waasOn = on; };
        // No user toggles, so closing switches off what opening switched on.
        waas.userToggles = [] { return 0; };
        CViewIono::SetWaasSwitch(waas);
    }
    void TearDown() override
    {
        CViewIono::SetWaasSwitch({});
        CViewIono::SetAreaSource(nullptr);
        CViewIono::SetDialogRunners(nullptr, nullptr);
        CDrawIono::ResetFamily();
        CDrawIono::SetDelaySource(m_oldSource);
        IonoDialogTest::TearDown();
    }
    static void Process()
    {
        // Several short event passes let showing, resizing and layout complete before the test
        // measures anything.
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    // The view in an MDI area, on a 10 x 10 grid of 69-pixel cells.
    CTestIonoView* Open(QMdiArea& mdi)
    {
        // A coverage of 20 degrees on each side is written before the view reads it in
        // OnInitialUpdate.
        theProfile().WriteInt("IonoMapCoverage", "left", -100);
        theProfile().WriteInt("IonoMapCoverage", "top", 40);
        theProfile().WriteInt("IonoMapCoverage", "right", -80);
        theProfile().WriteInt("IonoMapCoverage", "bottom", 20);
        mdi.resize(1200, 1000);
        auto* view = new CTestIonoView;
        QMdiSubWindow* sub = mdi.addSubWindow(view);
        view->OnInitialUpdate();
        mdi.show();
        sub->show();
        Process();
        return view;
    }
    static QImage Render(QWidget* canvas)
    {
        QImage image(canvas->size(), QImage::Format_RGB32);
        // The image is filled red first, so any pixel the canvas leaves unpainted is neither white
        // nor blue.
        image.fill(Qt::red);
        canvas->render(&image);
        return image;
    }
    // What the window system repaints after the cells' invalidations.
    static void Repaint(CTestIonoView* view, QImage& image)
    {
        for (const RECT& r : view->invalidated) {
            // RECT right and bottom are exclusive, so their differences give the width and the
            // height.
            const QRect rect(r.left, r.top, r.right - r.left, r.bottom - r.top);
            view->Canvas()->render(&image, rect.topLeft(), QRegion(rect));
        }
        view->invalidated.clear();
    }
    static void SetDelay(int cell, double metres)
    {
        const CDrawIono* c = CDrawIono::List().GetAt(cell);
        Delays()[{c->GetLongitude(), c->GetLatitude()}] = metres;
    }
    static int BlueOutside(const QImage& image, const RECT& keep)
    {
        int n = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (image.pixel(x, y) == kBlueRgb && !(x >= keep.left && x < keep.right && y >= keep.top && y < keep.bottom))
                    ++n;
        return n;
    }

    BOOL waasOn = FALSE;
    CDrawIono::DelaySource m_oldSource = nullptr;
    platform::CQtMessagePump pump;
};

TEST_F(IonoViewTest, OpensOnItsCoverageSwitchesSbasOnAndOffAgain)
{
    QMdiArea mdi;
    CTestIonoView* view = Open(mdi);
    EXPECT_EQ(CDrawIono::GetColumns(), 10);
    EXPECT_EQ(CDrawIono::GetCellSize(), 69);
    const SIZE total = CDrawIono::GetTotalSize();
    EXPECT_EQ(view->Canvas()->size(), QSize(total.cx, total.cy));
    // Opening switched SBAS processing on through the fake switch, and the state records that the
    // view did it.
    EXPECT_TRUE(waasOn);
    EXPECT_TRUE(view->State().SwitchedOn());
    view->DestroyWindow();
    // Destroying switches processing off and empties the cell list.
    EXPECT_FALSE(waasOn);
    EXPECT_EQ(CDrawIono::List().GetSize(), 0);
}

TEST_F(IonoViewTest, TheFrameIsFittedWhenTheMapFitsTheRoomElseTakesTheDefaultShare)
{
    for (bool fits : {true, false}) {
        // The area source reports the room available. When the map fits, the frame grows wider
        // than the map. Otherwise it takes three quarters of the MDI viewport instead of its
        // earlier 300 x 200.
        CViewIono::SetAreaSource([fits](const QWidget*) { return fits ? QSize(2000, 2000) : QSize(500, 500); });
        QMdiArea mdi;
        mdi.resize(1200, 1000);
        auto* view = new CViewIono;
        QMdiSubWindow* sub = mdi.addSubWindow(view);
        sub->resize(300, 200);
        mdi.show();
        sub->show();
        view->OnInitialUpdate();
        Process();
        EXPECT_EQ(sub->width() > CDrawIono::GetTotalSize().cx, fits) << sub->width();
        if (!fits) {
            EXPECT_EQ(sub->size(), mdi.viewport()->size() * 3 / 4) << "not the frame's size before";
        }
        view->DestroyWindow();
    }

    // The MDI area itself as the room: a frame as it comes from the area, before any size of its own.
    CViewIono::SetAreaSource(nullptr);
    QMdiArea mdi;
    mdi.resize(600, 400);
    mdi.show();
    auto* view = new CViewIono;
    QMdiSubWindow* sub = mdi.addSubWindow(view);
    sub->show();
    view->OnInitialUpdate();
    Process();
    ASSERT_GT(CDrawIono::GetTotalSize().cx, mdi.viewport()->width());
    EXPECT_EQ(sub->size(), mdi.viewport()->size() * 3 / 4);
    EXPECT_GT(view->horizontalScrollBar()->maximum(), 0) << "the map scrolls";
    view->DestroyWindow();
}

TEST_F(IonoViewTest, TheMapFollowsMessage80OnTheFourthTimerCall)
{
    QMdiArea mdi;
    CTestIonoView* view = Open(mdi);
    SetDelay(0, 4.0);
    // The update message carries the data object as an LPARAM, cast through CDataObjectRoot*.
    const LPARAM msg80 = reinterpret_cast<LPARAM>(static_cast<CDataObjectRoot*>(&theDataObjectBinaryMsg80));
    view->OnWindowMessage(WM_DATAOBJECT_UPDATE, 0, msg80);
    for (int i = 0; i < 3; ++i)
        view->OnWindowMessage(WM_TIMER, 0, 0);
    EXPECT_EQ(CDrawIono::List().GetAt(0)->GetDelay(), 0);
    view->OnWindowMessage(WM_TIMER, 0, 0);
    // After the fourth timer call, 4.0 m is stored as 4 x 16 = 64 sixteenths.
    EXPECT_EQ(CDrawIono::List().GetAt(0)->GetDelay(), 64);
}

TEST_F(IonoViewTest, PaintsTitleAndMapOnWhite)
{
    QMdiArea mdi;
    CTestIonoView* view = Open(mdi);
    // A full scale of 64 is 4.0 m, which gives the title "squares touch at 4.0m".
    CDrawIono::SetFullScale(64);
    const QImage image = Render(view->Canvas());
    EXPECT_EQ(image.pixel(2, 2), kWhite);
    EXPECT_EQ(image.pixel(image.width() - 3, image.height() - 3), kWhite);
    // No delays are set, so the middle of the map stays white.
    EXPECT_EQ(image.pixel(200, 200), kWhite) << "an empty map";
    // The title: ink between y 8 and 30, centred at half the total width.
    int left = image.width(), right = -1;
    for (int y = 8; y < 32; ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) != kWhite) {
                left = std::min(left, x);
                right = std::max(right, x);
            }
    ASSERT_GT(right, left);
    // The ink's centre lies within 2 pixels of half the total width, and its width is more than
    // 250 pixels.
    EXPECT_NEAR((left + right + 1) / 2.0, CDrawIono::GetTotalSize().cx / 2.0, 2.0);
    EXPECT_GT(right - left, 250) << "Iono Correctors (squares touch at 4.0m)";
}

TEST_F(IonoViewTest, AShrinkingSquareLeavesNoBlueBehind)
{
    QMdiArea mdi;
    CTestIonoView* view = Open(mdi);
    // Cell 44 is in row 4, column 4 of the 10-column grid.
    const int centre = 4 * 10 + 4;
    SetDelay(centre, 20.0);
    CDrawIono::UpdateAll(view);
    QImage image = Render(view->Canvas());
    view->invalidated.clear();
    const RECT cell = CDrawIono::List().GetAt(centre)->GetRect();
    ASSERT_GT(BlueOutside(image, cell), 1000) << "20 m reaches well beyond the cell";

    SetDelay(centre, 1.0);
    CDrawIono::UpdateAll(view);
    Repaint(view, image);
    // After shrinking to 1 m, only the invalidated rectangles are repainted. No blue may remain
    // outside the bounds drawn for 16 sixteenths, which is 1.0 m.
    EXPECT_EQ(BlueOutside(image, CDrawIono::List().GetAt(centre)->DrawnBounds(16)), 0);
}

TEST_F(IonoViewTest, ANeighboursRepaintLeavesABigSquareWhole)
{
    QMdiArea mdi;
    CTestIonoView* view = Open(mdi);
    const int centre = 4 * 10 + 4;
    SetDelay(centre, 12.0);
    CDrawIono::UpdateAll(view);
    QImage image = Render(view->Canvas());
    view->invalidated.clear();
    // The big square's drawn bounds use its stored delay in sixteenths, 12 x 16 = 192.
    const RECT big = CDrawIono::List().GetAt(centre)->DrawnBounds(CDrawIono::List().GetAt(centre)->GetDelay());

    SetDelay(centre + 1, 1.0);
    CDrawIono::UpdateAll(view);
    // Changing the neighbour invalidates a single rectangle. Every pixel that rectangle shares
    // with the big square must still be blue after the repaint.
    ASSERT_EQ(view->invalidated.size(), 1u);
    const RECT repainted = view->invalidated[0];
    Repaint(view, image);
    RECT overlap;
    ASSERT_TRUE(IntersectRect(&overlap, big, repainted));
    int notBlue = 0;
    for (int y = overlap.top; y < overlap.bottom; ++y)
        for (int x = overlap.left; x < overlap.right; ++x)
            notBlue += image.pixel(x, y) != kBlueRgb;
    EXPECT_EQ(notBlue, 0);
}

TEST_F(IonoViewTest, ScaleAndCoverageCommandsRedrawTheMap)
{
    QMdiArea mdi;
    CTestIonoView* view = Open(mdi);
    double shown = 0;
    // The runners stand in for both modal dialogs. The scale runner records the value shown and
    // answers 5.5, which is stored as 88.
    CViewIono::SetDialogRunners(
        [&](CIonoScaleDlg& d) {
            shown = d.m_value;
            d.m_value = 5.5;
            return IDOK;
        },
        [](QWidget*) {
            theIonoCoverage = theIonoZoneTable[1];
            return IDOK;
        });
    EXPECT_TRUE(view->OnCommand(CViewIono::kIdMapScale));
    // The scale dialog opens showing 8.0.
    EXPECT_EQ(shown, 8.0);
    EXPECT_EQ(CDrawIono::GetFullScale(), 88);
    EXPECT_TRUE(view->OnCommand(CViewIono::kIdCoverageZone));
    // Zone 1 starts at -60 and has 60 x 40 cells, and the canvas is resized to the new total.
    EXPECT_EQ(CDrawIono::GetWest(), -60);
    EXPECT_EQ(CDrawIono::List().GetSize(), 60 * 40);
    const SIZE total = CDrawIono::GetTotalSize();
    EXPECT_EQ(view->Canvas()->size(), QSize(total.cx, total.cy));
}

TEST(IonoViewAxes, LabelsCarryTheLatin1DegreeSign)
{
    CDrawIono::ResetFamily();
    CDrawIono::BuildGrid(-180, 80, -40, 0);
    platform::CRecordingSurface surface;
    CViewIono::DrawAxes(surface);
    std::vector<std::string> texts;
    for (const auto& op : surface.Ops())
        if (op.op == platform::CRecordingSurface::EOp::Text)
            texts.push_back(op.text);
    // For -180..-40 by 0..80 at every 10 degrees there are 9 latitude labels (80 to 0) and 15
    // longitude labels (-180 to -40).
    ASSERT_EQ(texts.size(), 9u + 15u);
    // The degree sign is the single Latin-1 byte 0xB0.
    EXPECT_EQ(texts.front(), "80\xB0");
    EXPECT_EQ(texts.back(), "-40\xB0");
    // The grid is reset again so it cannot leak into other tests.
    CDrawIono::ResetFamily();
}

} // namespace
