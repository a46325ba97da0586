// The views in the main window through the view-kind table: every kind with a view class opens from
// its command and from "OpenWindows"; a channel view closed and reopened in one event-loop turn keeps
// the new view's cells; quitting with a view open sends its off-command through the port still open.
#include "decode/DecoderGlobals.h"
#include "elements/DrawChan.h"
#include "platform/MessageBox.h"
#include "platform/qt/QtPump.h"
#include "resources/Resources.h"
#include "shell/DocumentsViews.h"
#include "shell/MainFrame.h"
#include "shell/MainWindow.h"
#include "shell/MainWindowChild.h"
#include "shell/MsgTraceView.h"
#include "tests/shell/AppTestSupport.h"
#include "tests/support/PseudoTerminal.h"
#include "tests/support/QtTestApp.h"
#include "tests/views/ProgramApp.h"
#include "views/ChannelViews.h"
#include "views/ProgramViews.h"
#include "views/SolutionViews.h"
#include "views/NEUErrorView.h"
#include "views/IonoView.h"
#include "views/ViewMonitor.h"
#include "views/DebugViews.h"
#include "views/TextViews.h"
#include "views/TableViews.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>

#include <set>
#include <string>
#include <vector>

namespace {

// The program's views; no location here: the N/E/U view's location dialog is answered at once.
void RegisterAllViews()
{
    RegisterProgramViews();
    CViewNEUerrors::SetLocationDialogRunner([](QWidget*) { return IDCANCEL; });
}

class ViewLifeTest : public ::testing::Test, protected testsupport::CProgramApp {
protected:
    static void SetUpTestSuite() { testsupport::EnsureQtApp<QApplication>("views_tests"); }
    void SetUp() override
    {
        ResetDecodersToStart();
        CDrawChanBase::Layout().ResetLayout();
        RegisterAllViews();
        theProfile().WriteInt("OpenWindows", "AutoOpen", 1);
    }
    void TearDown() override
    {
        if (app) {
            app->DestroyMainWindow();
            app.reset();
        }
        ResetDecodersToStart();
    }

    CChildFrame* Active() const { return dynamic_cast<CChildFrame*>(window->MdiArea()->activeSubWindow()); }
    void CloseAll()
    {
        for (QMdiSubWindow* sub : window->MdiArea()->subWindowList())
            sub->close();
        ASSERT_TRUE(testsupport::SpinUntil([&] { return window->MdiArea()->subWindowList().isEmpty(); }, 60000,
                                           testsupport::EDeferredDeletes::kRun));
    }
};

TEST_F(ViewLifeTest, EveryViewOpensFromItsCommandAndFromOpenWindows)
{
    std::vector<const SViewKind*> built;
    for (const SViewKind* k = theViewKindTable; k->key; ++k)
        if (FindViewFactory(k->id)) {
            built.push_back(k);
            theProfile().WriteInt("OpenWindows", k->key, 1);
        }
    ASSERT_FALSE(built.empty());

    // The command window's command asks for an open port.
    testsupport::CPseudoTerminal receiver;
    ASSERT_TRUE(receiver.Open(5, true));
    ASSERT_TRUE(Start({"-COM:5"}));
    EXPECT_EQ(size_t(window->MdiArea()->subWindowList().size()), built.size());
    for (const SViewKind* k : built)
        EXPECT_TRUE(app->IsViewOpen(k->id)) << k->key << " from \"OpenWindows\"";
    CloseAll();

    for (const SViewKind* k = theViewKindTable; k->key; ++k) {
        const bool hasView = FindViewFactory(k->id) != nullptr;
        QAction* action = window->Action(k->command);
        ASSERT_NE(action, nullptr) << k->key << ": every row's command is an action";
        if (k->command == res::ID_VIEW_IONO)
            window->Frame().SetProcessWaas(TRUE); // its command asks for SBAS processing
        window->UpdateCommandUI();
        if (hasView)
            EXPECT_TRUE(action->isEnabled()) << k->key;
        else
            EXPECT_FALSE(action->isEnabled()) << k->key << ": no view class, no command";
        EXPECT_TRUE(window->ExecuteCommand(k->command)) << k->key;
        EXPECT_EQ(bool(app->IsViewOpen(k->id)), hasView) << k->key << " from its command";
        if (hasView) {
            ASSERT_NE(Active(), nullptr) << k->key;
            EXPECT_EQ(Active()->Template().GetResourceId(), k->id);
            EXPECT_EQ(Active()->windowTitle().toStdString(), k->description);
        }
    }
    // The two commands without a row open nothing and stay disabled.
    const qsizetype open = window->MdiArea()->subWindowList().size();
    for (const SViewCommand& c : theRowlessViewCommands) {
        window->UpdateCommandUI();
        EXPECT_FALSE(window->Action(c.command)->isEnabled()) << c.command;
        window->ExecuteCommand(c.command);
        EXPECT_EQ(window->MdiArea()->subWindowList().size(), open);
    }
}

TEST_F(ViewLifeTest, ChannelViewReopenedInOneTurnKeepsItsNewCells)
{
    ASSERT_TRUE(Start());
    ASSERT_TRUE(window->ExecuteCommand(res::ID_VIEW_CHANNEL));
    CChildFrame* first = Active();
    ASSERT_NE(first, nullptr);
    QPointer<QWidget> oldView(first->View());

    // Closed and opened again before the old widget's deferred deletion runs.
    first->close();
    EXPECT_EQ(CDrawChanBase::List().GetSize(), 0) << "the closing view took its cells with it";
    ASSERT_TRUE(window->ExecuteCommand(res::ID_VIEW_CHANNEL));
    CChildFrame* second = Active();
    ASSERT_NE(second, nullptr);
    ASSERT_NE(second, first);
    auto* view = dynamic_cast<CViewChannel*>(second->View());
    ASSERT_NE(view, nullptr);
    ASSERT_FALSE(oldView.isNull()) << "the old view is still waiting for its deletion";

    std::set<const void*> cells;
    for (int i = 0; i < CDrawChanBase::List().GetSize(); ++i)
        cells.insert(CDrawChanBase::List().GetAt(i));
    EXPECT_EQ(cells.size(), size_t(16 * 13));

    ASSERT_TRUE(testsupport::SpinUntil([&] { return oldView.isNull(); }, 60000, testsupport::EDeferredDeletes::kRun));
    std::set<const void*> after;
    for (int i = 0; i < CDrawChanBase::List().GetSize(); ++i)
        after.insert(CDrawChanBase::List().GetAt(i));
    EXPECT_EQ(after, cells) << "the old view's deletion touched the new view's cells";

    // The new view paints its table: the header texts are ink on white.
    const QImage image = view->Canvas()->grab().toImage();
    int ink = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            ink += image.pixel(x, y) != qRgb(255, 255, 255);
    EXPECT_GT(ink, 100);
}

TEST_F(ViewLifeTest, QuittingWithAViewOpenSendsItsOffCommandThroughThePort)
{
    testsupport::CPseudoTerminal receiver;
    ASSERT_TRUE(receiver.Open(5, true));
    theProfile().WriteInt("OpenWindows", "AlmanVw", 1);
    ASSERT_TRUE(Start({"-COM:5"}));
    ASSERT_TRUE(boxes.empty()) << boxes.front();
    ASSERT_TRUE(app->IsViewOpen(kViewAlmanacId));

    // The program quits as the user closes it: the window closes, then the main window is destroyed.
    window->close();
    EXPECT_EQ(theProfile().GetInt("OpenWindows", "AlmanVw", -1), 1) << "saved while the view was still open";
    app->DestroyMainWindow();
    EXPECT_EQ(receiver.Read(11), "$JBIN,98,0\r");
}

} // namespace
