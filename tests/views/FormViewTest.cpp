// The form-view base on the offscreen platform: a small example form found by its controls' ids,
// its measured size, checked reads that refuse a text and keep the old value, and the Edit commands
// that reach it from the main window's toolbar and accelerators.
#include "AppTestSupport.h"

#include "platform/DataExchange.h"
#include "platform/qt/QtPump.h"
#include "resources/Resources.h"
#include "shell/DocumentsViews.h"
#include "shell/MainWindow.h"
#include "shell/MainWindowChild.h"
#include "views/FormView.h"
#include "tests/support/QtTestApp.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTest>

#include <climits>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// Control ids of the example template; the form looks up controls by these numbers, and the
// findChild check shows that a control's object name is "id" followed by its number.
constexpr int kIdHeight = 1027;
constexpr int kIdInterval = 1030;
constexpr int kIdReplies = 1018;
constexpr int kIdCommand = 1014;
constexpr int kIdShow = 1054;
constexpr int kIdChart = 1040;
constexpr int kIdSpareCpu = 1020;

// Labels with id 0 cannot be found by id, the group with id -1 holds the reply pane that follows
// it, and the frame's last two numbers, 320 and 120, become the least size of a widget that
// replaces it.
constexpr SFormControl kExampleControls[] = {
    {EFormControl::Label, 0, "Height (m)", 0, 0},
    {EFormControl::Edit, kIdHeight, "", 0, 1},
    {EFormControl::Label, 0, "Interval", 1, 0},
    {EFormControl::Edit, kIdInterval, "", 1, 1},
    {EFormControl::Group, -1, "Reply:", 2, 0, 1, 2},
    {EFormControl::Pane, kIdReplies, "", 0, 0, 1, 1, -1, 0, 60},
    {EFormControl::ComboBox, kIdCommand, "", 3, 0, 1, 2},
    {EFormControl::CheckBox, kIdShow, "Show Beacon Reply", 4, 0, 1, 2},
    {EFormControl::Frame, kIdChart, nullptr, 5, 0, 1, 2, 0, 320, 120},
    {EFormControl::ReadOnlyEdit, kIdSpareCpu, "", 6, 0, 1, 2},
};
constexpr SDialogTemplate kExampleTemplate{9001, kExampleControls};

// A form with a checked number, a checked integer and a check box, and the command window's Edit
// rules: Copy from the control that had the focus, Paste always into the command box, Cut only there.
class CExampleForm : public CFormView {
public:
    // The command box is named as the focus control from construction, before any widget has real
    // focus.
    CExampleForm() : CFormView(kExampleTemplate) { SetFocusControl(kIdCommand); }

    void DoDataExchange(CDataExchange& dx) override
    {
        // The order of these reads matters: a refused height stops the exchange before the
        // interval and the check box are read, and a refused interval leaves the height already
        // taken. Height must lie within ±100000 inclusive; the interval is a checked integer with
        // no range.
        dx.Text(kIdHeight, m_height, -100000.0, 100000.0);
        dx.Text(kIdInterval, m_interval);
        dx.Check(kIdShow, m_show);
    }

    // This form takes every Edit command id, so all of them are routed to it while it is the
    // active view.
    bool HandlesEditCommand(UINT) const override { return true; }
    void OnEditCopy() override { CopyControl(FocusControl()); }
    void OnEditCut() override
    {
        // Cut removes text only from the editable command box; with any other control focused it
        // copies instead and leaves that control unchanged.
        if (FocusControl() == kIdCommand)
            CutControl(kIdCommand);
        else
            CopyControl(FocusControl());
    }
    // Paste always targets the command box whichever control has focus, and FocusControl stays
    // where it was.
    void OnEditPaste() override { PasteControl(kIdCommand); }
    // Copy is enabled only while the focused control has a selection; Cut also requires that
    // control to be the command box.
    void OnUpdateEditCopy(CCmdUI& ui) override { ui.Enable(ControlHasSelection(FocusControl())); }
    void OnUpdateEditCut(CCmdUI& ui) override
    {
        ui.Enable(FocusControl() == kIdCommand && ControlHasSelection(kIdCommand));
    }
    void OnUpdateEditPaste(CCmdUI& ui) override { ui.Enable(ClipboardHasText()); }
    // Counts refreshes: Start waits for exactly one call after RefreshFirstView.
    void OnTimer() override { ++m_timerCalls; }

    int m_timerCalls = 0;
    // OnInitialUpdate writes these starting values to the controls as "12.5", "5" and a checked
    // box.
    double m_height = 12.5;
    int m_interval = 5;
    BOOL m_show = TRUE;
};

// Only ends a hung test: waits are for events, however busy the machine.
constexpr int kLimitMs = 60000;

class FormViewTest : public ::testing::Test {
protected:
    // A single QApplication serves the whole suite; widgets need it before any form is built.
    static void SetUpTestSuite() { testsupport::EnsureQtApp<QApplication>("views_forms_tests"); }
};

TEST_F(FormViewTest, ControlsAreFoundByTheirIds)
{
    CExampleForm form;
    EXPECT_NE(form.Control<QLineEdit>(kIdHeight), nullptr);
    EXPECT_NE(form.Control<QLineEdit>(kIdInterval), nullptr);
    ASSERT_NE(form.Control<QPlainTextEdit>(kIdReplies), nullptr);
    EXPECT_TRUE(form.Control<QPlainTextEdit>(kIdReplies)->isReadOnly());
    EXPECT_NE(qobject_cast<QGroupBox*>(form.Control(kIdReplies)->parentWidget()), nullptr);
    ASSERT_NE(form.Control<QComboBox>(kIdCommand), nullptr);
    EXPECT_TRUE(form.Control<QComboBox>(kIdCommand)->isEditable());
    EXPECT_NE(form.Control<QCheckBox>(kIdShow), nullptr);
    // Labels carry id 0 and are not registered, so id 0 gives null just as an unused id does.
    EXPECT_EQ(form.Control(0), nullptr);
    EXPECT_EQ(form.Control(4242), nullptr);
    EXPECT_EQ(form.findChild<QWidget*>("id1054"), form.Control(kIdShow));

    // A view's own widget takes a frame's place, id and least size.
    auto* chart = new QWidget;
    form.ReplaceControl(kIdChart, chart);
    EXPECT_EQ(form.Control(kIdChart), chart);
    // ReplaceControl passes the frame's 320 x 120 on to the new widget as its minimum size.
    EXPECT_GE(chart->minimumWidth(), 320);
    EXPECT_GE(chart->minimumHeight(), 120);
}

TEST_F(FormViewTest, TheViewIsAsLargeAsItsLaidOutForm)
{
    CExampleForm form;
    form.OnInitialUpdate();
    // Both measurements are taken after OnInitialUpdate, and MeasureDialogTemplate must match the
    // size hint of the laid-out form inside the view.
    const SIZE measured = MeasureDialogTemplate(kExampleTemplate, &form);
    const QSize own = form.Form()->sizeHint(); // the form the view shows, laid out
    EXPECT_EQ(measured.cx, own.width());
    EXPECT_EQ(measured.cy, own.height());
    // The fixed frame is the widest and the tallest part: it and the rows above it fit.
    EXPECT_GT(measured.cx, 320);
    EXPECT_GT(measured.cy, 120 + 60);

    // The scroll view's own hint adds its frame on every side to the form's size.
    const int frame = 2 * form.frameWidth();
    EXPECT_EQ(form.sizeHint(), QSize(measured.cx + frame, measured.cy + frame));
    form.resize(form.sizeHint());
    form.show();
    // Showing takes effect through events, so the test spins until the view is visible and then
    // lets pending layout work run before it checks the scroll bars.
    ASSERT_TRUE(testsupport::SpinUntil([&] { return form.isVisible(); }, kLimitMs));
    QCoreApplication::processEvents();
    EXPECT_FALSE(form.horizontalScrollBar()->isVisible());
    EXPECT_FALSE(form.verticalScrollBar()->isVisible());
    // Smaller than the form, the view scrolls instead of squeezing it.
    form.resize(form.sizeHint() / 2);
    // At half size the view must show a scroll bar, while the form keeps its measured height.
    EXPECT_TRUE(testsupport::SpinUntil([&] { return form.verticalScrollBar()->isVisible(); }, kLimitMs));
    EXPECT_EQ(form.Form()->height(), measured.cy);
}

// Every widget of the form (controls, their parts, the group boxes' contents) with its place in the
// form, in the form's own order.
std::vector<std::string> Geometries(const QWidget& form)
{
    std::vector<std::string> all;
    // findChildren returns descendants in the form's child order, so lists taken before and after
    // a resize line up entry by entry as long as no widget is added or removed.
    for (const QWidget* w : form.findChildren<QWidget*>()) {
        // Widgets without a name fall back to their class name, so every entry still identifies
        // its widget.
        const QString name = w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className())
                                                       : w->objectName();
        // Positions are mapped into the form's coordinates, so a shifted group box also shows as a
        // shift of every widget inside it.
        const QPoint at = w->mapTo(&form, QPoint(0, 0));
        all.push_back(QStringLiteral("%1 at %2,%3 size %4x%5")
                          .arg(name)
                          .arg(at.x())
                          .arg(at.y())
                          .arg(w->width())
                          .arg(w->height())
                          .toStdString());
    }
    return all;
}

TEST_F(FormViewTest, ALargerViewLeavesEveryControlWhereTheTemplatePutIt)
{
    CExampleForm form;
    form.ReplaceControl(kIdChart, new QWidget); // a view's own widget in the frame's place
    form.OnInitialUpdate();
    form.resize(form.sizeHint());
    form.show();
    ASSERT_TRUE(testsupport::SpinUntil([&] { return form.isVisible(); }, kLimitMs));
    QCoreApplication::processEvents();
    const QSize laidOut = form.Form()->size();
    const auto expected = Geometries(*form.Form());
    // More than ten entries are required, so a nearly empty list cannot make the comparison below
    // pass trivially.
    ASSERT_GT(expected.size(), 10u);

    const QSize base = form.sizeHint();
    struct SCase {
        const char* name;
        QSize size;
    } cases[] = {
        {"wider and taller", base * 3},
        {"wider", QSize(base.width() * 2, base.height())},
        {"taller", QSize(base.width(), base.height() * 2)},
        {"back to its own size", base},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        form.resize(c.size);
        // The viewport is the view minus its frame on both sides; waiting for that size confirms
        // the resize has been applied before the layout is checked.
        const QSize viewport = c.size - QSize(2 * form.frameWidth(), 2 * form.frameWidth());
        ASSERT_TRUE(testsupport::SpinUntil([&] { return form.viewport()->size() == viewport; }, kLimitMs));
        // Pending LayoutRequest events are flushed so that any relayout triggered by the resize
        // has finished before the geometries are taken.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        QCoreApplication::processEvents();
        // In every case the form keeps the size it was first laid out at, including after
        // returning to the base size.
        EXPECT_TRUE(form.Form()->size() == laidOut);
        EXPECT_EQ(form.Form()->pos(), QPoint(0, 0)) << "the extra space stays to the right and below";
        const auto now = Geometries(*form.Form());
        ASSERT_EQ(now.size(), expected.size());
        for (std::size_t k = 0; k < now.size(); ++k)
            EXPECT_EQ(now[k], expected[k]);
        EXPECT_FALSE(form.horizontalScrollBar()->isVisible());
        EXPECT_FALSE(form.verticalScrollBar()->isVisible());
    }
}

TEST_F(FormViewTest, ARefusedTextKeepsTheOldValueAndShowsWhy)
{
    CExampleForm form;
    std::vector<std::string> boxes;
    // The hook replaces the message box, so each refusal is recorded as text instead of opening a
    // blocking dialog.
    form.SetMessageBoxHook([&](const std::string& text) { boxes.push_back(text); });
    form.OnInitialUpdate();
    EXPECT_EQ(form.Control<QLineEdit>(kIdHeight)->text(), "12.5");
    EXPECT_EQ(form.Control<QLineEdit>(kIdInterval)->text(), "5");
    EXPECT_TRUE(form.Control<QCheckBox>(kIdShow)->isChecked());

    struct {
        const char* height;
        const char* interval;
        const char* box;
    } const refused[] = {
        {"abc", "7", "Please enter a number."},
        {"", "7", "Please enter a number."},
        {"12abc", "7", "Please enter a number."},
        {"nan", "7", "Please enter a number."},
        {"100000.5", "7", "Please enter a number between -100000 and 100000."},
        {"-3", "7.5", "Please enter an integer."},
        {"-3", "99999999999", "Please enter an integer."},
    };
    for (const auto& r : refused) {
        // Members are reset each round and the box is unchecked, so any read of m_show would show
        // up as FALSE.
        form.m_height = 12.5;
        form.m_interval = 5;
        form.m_show = TRUE;
        boxes.clear();
        form.Control<QLineEdit>(kIdHeight)->setText(r.height);
        form.Control<QLineEdit>(kIdInterval)->setText(r.interval);
        form.Control<QCheckBox>(kIdShow)->setChecked(false);
        // UpdateData(TRUE) reads controls into members and returns false at the first refused
        // text, with exactly one message.
        EXPECT_FALSE(form.UpdateData(TRUE)) << r.height << " " << r.interval;
        EXPECT_EQ(boxes, std::vector<std::string>{r.box}) << r.height << " " << r.interval;
        // The refused member keeps its value, and nothing after it is read.
        EXPECT_EQ(form.m_interval, 5);
        EXPECT_EQ(form.m_show, TRUE);
        // A member read before the refused one has been taken, as the exchange goes in order.
        const bool heightRead = std::string(r.box).find("integer") != std::string::npos;
        EXPECT_EQ(form.m_height, heightRead ? -3.0 : 12.5);
    }

    boxes.clear();
    // Surrounding spaces and a leading + are accepted, and -100000 passes because the range bounds
    // are inclusive; m_show becomes FALSE because the box is still unchecked from the loop.
    form.Control<QLineEdit>(kIdHeight)->setText(" -100000 ");
    form.Control<QLineEdit>(kIdInterval)->setText("+42");
    EXPECT_TRUE(form.UpdateData(TRUE));
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(form.m_height, -100000.0);
    EXPECT_EQ(form.m_interval, 42);
    EXPECT_EQ(form.m_show, FALSE);
}

TEST_F(FormViewTest, AWrittenValueShowsItsStartInANarrowField)
{
    // A read-out wider than its field must not hide its sign: the field shows the text's start.
    CExampleForm form;
    form.m_height = -1.98306807165406;
    form.OnInitialUpdate();
    QLineEdit* edit = form.Control<QLineEdit>(kIdHeight);
    edit->setFixedWidth(40);
    // The text keeps every digit, and the cursor at 0 keeps the minus sign in view inside a
    // 40-pixel field.
    EXPECT_EQ(edit->text(), "-1.98306807165406");
    EXPECT_EQ(edit->cursorPosition(), 0);
    form.m_height = -2.25;
    // After the cursor is moved, writing again with UpdateData(FALSE) must return it to the start.
    edit->setCursorPosition(3);
    form.UpdateData(FALSE);
    EXPECT_EQ(edit->cursorPosition(), 0);
}

TEST_F(FormViewTest, TheCheckedReadsTakeOnlyWholeNumbers)
{
    struct {
        const char* text;
        bool number;
        double value;
        bool integer;
        int intValue;
    } const cases[] = {
        {" 12 ", true, 12.0, true, 12},
        {"1e3", true, 1000.0, false, 0},
        {".5", true, 0.5, false, 0},
        {"-2147483648", true, -2147483648.0, true, INT_MIN},
        {"2147483648", true, 2147483648.0, false, 0},
        {"+-5", false, 0, false, 0},
        {"-", false, 0, false, 0},
        {"0x10", false, 0, false, 0},
        {"inf", false, 0, false, 0},
        {"1e400", false, 0, false, 0},
        {"5 5", false, 0, false, 0},
    };
    // ReadNumber accepts surrounding spaces, an exponent and a leading point, but refuses hex,
    // inf, the overflowing 1e400 and inner spaces; ReadInteger accepts only plain whole numbers
    // within int range, so 1e3 and 2147483648 fail while -2147483648 passes.
    for (const auto& c : cases) {
        std::string error;
        double d = -1;
        int i = -1;
        EXPECT_EQ(ddx::ReadNumber(c.text, d, error), c.number) << c.text;
        if (c.number) {
            EXPECT_EQ(d, c.value) << c.text;
        }
        EXPECT_EQ(ddx::ReadInteger(c.text, i, error), c.integer) << c.text;
        if (c.integer) {
            EXPECT_EQ(i, c.intValue) << c.text;
        }
    }
    std::string error;
    // Both bounds are inclusive: 90 passes, 90.000001 fails, and the message names both bounds.
    EXPECT_TRUE(ddx::CheckRange(90.0, -90.0, 90.0, error));
    EXPECT_FALSE(ddx::CheckRange(90.000001, -90.0, 90.0, error));
    EXPECT_EQ(error, "Please enter a number between -90 and 90.");
}

// ---- the Edit commands from the main window -----------------------------------------------------

constexpr int kCommandPageId = 134;

// Builds the whole application with its main window, with the command page's view factory creating
// a CExampleForm that the fixture keeps in form.
class FormEditRoutingTest : public FormViewTest {
protected:
    void SetUp() override
    {
        // The factory is registered before Start, so opening the command page builds the example
        // form and records its pointer.
        RegisterViewFactory(kCommandPageId, [this](CDocument&) -> QWidget* {
            form = new CExampleForm;
            return form;
        });
    }
    void TearDown() override
    {
        // The application is destroyed first, and then the factory registration is removed so the
        // next test registers it afresh.
        app.reset();
        UnregisterViewFactory(kCommandPageId);
    }

    void Start()
    {
        // The window factory records the new main window in window before handing over ownership
        // of its unique_ptr.
        app = std::make_unique<CPelmoraApp>(DefaultAppSeams(), [this](CPelmoraApp& a) {
            auto w = std::make_unique<CMainWindow>(a);
            window = w.get();
            return w;
        });
        const char* args[] = {"pelmora"};
        ASSERT_TRUE(app->InitInstance(1, args));
        // Opening the command page runs the registered factory, which sets form.
        ASSERT_TRUE(window->ExecuteCommand(res::ID_VIEW_COMMAND));
        ASSERT_NE(form, nullptr);
        // Joined to its document, the form gets the frame's refreshes.
        ASSERT_NE(form->GetDocument(), nullptr);
        EXPECT_EQ(form->GetDocument()->GetFirstView(), form);
        // The refresh must reach the form as exactly one OnTimer call, which shows that the form
        // is the view its document refreshes.
        static_cast<CBaseDoc*>(form->GetDocument())->RefreshFirstView();
        EXPECT_TRUE(testsupport::SpinUntil([&] { return form->m_timerCalls == 1; }, kLimitMs));
        window->activateWindow();
        // Keyboard shortcuts and focus changes need an active main window, so the test waits until
        // Qt reports it active.
        ASSERT_TRUE(QTest::qWaitForWindowActive(window, kLimitMs));
        // Known texts in the reply pane and the command box give the clipboard checks something to
        // compare against.
        form->Control<QPlainTextEdit>(kIdReplies)->setPlainText("$>JI,311,1");
        form->Control<QComboBox>(kIdCommand)->setEditText("$JASC,GPGGA,1");
    }

    void Focus(int id)
    {
        QWidget* w = form->Control(id);
        w->setFocus();
        // setFocus can take effect later, so the wait ends only when the widget reports that it
        // has focus.
        ASSERT_TRUE(testsupport::SpinUntil([&] { return w->hasFocus(); }, kLimitMs));
    }
    bool Enabled(UINT id)
    {
        // UpdateCommandUI runs the update handlers first, so the action's state reflects the
        // current focus and selection.
        window->UpdateCommandUI();
        return window->Action(id)->isEnabled();
    }
    QString CommandText() const { return form->Control<QComboBox>(kIdCommand)->currentText(); }

    // Members are destroyed in reverse order of declaration, so app, if still set, goes before
    // timers, pump and profile.
    apptest::CScopedProfile profile;
    platform::CQtMessagePump pump;
    platform::CQtTimers timers;
    std::unique_ptr<CPelmoraApp> app;
    CMainWindow* window = nullptr;
    CExampleForm* form = nullptr;
};

TEST_F(FormEditRoutingTest, CopyFollowsTheFocus)
{
    Start();
    QClipboard* clipboard = QApplication::clipboard();

    Focus(kIdReplies);
    EXPECT_EQ(form->FocusControl(), kIdReplies);
    EXPECT_FALSE(Enabled(res::ID_EDIT_COPY)); // nothing selected
    form->Control<QPlainTextEdit>(kIdReplies)->selectAll();
    EXPECT_TRUE(Enabled(res::ID_EDIT_COPY));
    EXPECT_FALSE(Enabled(res::ID_EDIT_CUT)); // the reply pane is read-only
    window->Action(res::ID_EDIT_COPY)->trigger(); // the toolbar's button
    EXPECT_EQ(clipboard->text(), "$>JI,311,1");

    Focus(kIdCommand);
    EXPECT_EQ(form->FocusControl(), kIdCommand);
    form->Control<QComboBox>(kIdCommand)->lineEdit()->selectAll();
    EXPECT_TRUE(Enabled(res::ID_EDIT_CUT));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_C, Qt::ControlModifier); // the accelerator
    EXPECT_EQ(clipboard->text(), "$JASC,GPGGA,1");

    Focus(kIdReplies);
    clipboard->clear();
    form->Control<QPlainTextEdit>(kIdReplies)->selectAll();
    // Ctrl+Insert also copies the pane's selection.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Insert, Qt::ControlModifier);
    EXPECT_EQ(clipboard->text(), "$>JI,311,1");
    // Cut with the read-only pane focused copies and leaves the pane as it is.
    clipboard->clear();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_X, Qt::ControlModifier);
    EXPECT_EQ(clipboard->text(), "$>JI,311,1");
    EXPECT_EQ(form->Control<QPlainTextEdit>(kIdReplies)->toPlainText(), "$>JI,311,1");
}

TEST_F(FormEditRoutingTest, PasteReachesTheEditBoxFromAReadOnlyPane)
{
    Start();
    QClipboard* clipboard = QApplication::clipboard();
    form->Control<QLineEdit>(kIdSpareCpu)->setText("99.9999");
    for (int readOnly : {kIdReplies, kIdSpareCpu}) {
        form->Control<QComboBox>(kIdCommand)->setEditText("");
        clipboard->clear();
        Focus(readOnly);
        // With an empty clipboard Paste is disabled; putting text on the clipboard enables it.
        EXPECT_FALSE(Enabled(res::ID_EDIT_PASTE));
        clipboard->setText("$JI");
        EXPECT_TRUE(Enabled(res::ID_EDIT_PASTE));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_V, Qt::ControlModifier);
        EXPECT_EQ(CommandText(), "$JI") << readOnly;
        // Ctrl+V, Shift+Insert and the toolbar action each append once to the command box, while
        // focus stays on the read-only control.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Insert, Qt::ShiftModifier);
        EXPECT_EQ(CommandText(), "$JI$JI") << readOnly;
        window->Action(res::ID_EDIT_PASTE)->trigger();
        EXPECT_EQ(CommandText(), "$JI$JI$JI") << readOnly;
        EXPECT_EQ(form->FocusControl(), readOnly);
    }
    // The read-only controls keep their text after all the pastes.
    EXPECT_EQ(form->Control<QPlainTextEdit>(kIdReplies)->toPlainText(), "$>JI,311,1");
    EXPECT_EQ(form->Control<QLineEdit>(kIdSpareCpu)->text(), "99.9999");

    // In the edit box itself, Paste is the box's own.
    Focus(kIdCommand);
    form->Control<QComboBox>(kIdCommand)->setEditText("");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_V, Qt::ControlModifier);
    // A single "$JI" shows the paste was not applied a second time by the form's handler.
    EXPECT_EQ(CommandText(), "$JI");
}

// A form that takes Copy only, as the receiver test view does.
class CCopyOnlyForm : public CFormView {
public:
    CCopyOnlyForm() : CFormView(kExampleTemplate) {}
    // Only Copy is taken, so Cut and Paste stay disabled while this view is active.
    bool HandlesEditCommand(UINT id) const override { return id == res::ID_EDIT_COPY; }
    // Copy depends on a selection in the reply pane, whichever control has focus.
    void OnUpdateEditCopy(CCmdUI& ui) override { ui.Enable(ControlHasSelection(kIdReplies)); }
};

TEST_F(FormEditRoutingTest, CommandsAViewDoesNotTakeStayDisabled)
{
    constexpr int kMonitorId = 146;
    CCopyOnlyForm* copyOnly = nullptr;
    RegisterViewFactory(kMonitorId, [&](CDocument&) -> QWidget* { return copyOnly = new CCopyOnlyForm; });
    Start();
    QApplication::clipboard()->setText("$JI");
    EXPECT_TRUE(Enabled(res::ID_EDIT_PASTE)); // the example form takes Paste

    // Opening the monitor page makes the copy-only form the active view, so command states now
    // come from it.
    ASSERT_TRUE(window->ExecuteCommand(res::ID_VIEW_MONITOR));
    ASSERT_NE(copyOnly, nullptr);
    copyOnly->Control<QPlainTextEdit>(kIdReplies)->setPlainText("Preparing For Test");
    EXPECT_FALSE(Enabled(res::ID_EDIT_COPY));
    copyOnly->Control<QPlainTextEdit>(kIdReplies)->selectAll();
    EXPECT_TRUE(Enabled(res::ID_EDIT_COPY));
    EXPECT_FALSE(Enabled(res::ID_EDIT_CUT));
    EXPECT_FALSE(Enabled(res::ID_EDIT_PASTE));
    // Running Paste directly fails too, not only its button.
    EXPECT_FALSE(window->ExecuteCommand(res::ID_EDIT_PASTE));
    // Removed here, because TearDown unregisters only the command page's factory.
    UnregisterViewFactory(kMonitorId);
}

TEST_F(FormEditRoutingTest, Screenshot)
{
    Start();
    form->Control<QLineEdit>(kIdHeight)->setText("1234.5");
    window->resize(800, 600);
    QCoreApplication::processEvents();
    // The grab must produce a non-empty image; it is saved only when PELMORA_SCREENSHOT names a
    // path.
    const QPixmap shot = window->grab();
    EXPECT_FALSE(shot.isNull());
    if (const char* path = std::getenv("PELMORA_SCREENSHOT")) {
        EXPECT_TRUE(shot.save(QString::fromLocal8Bit(path)));
    }
}

} // namespace
