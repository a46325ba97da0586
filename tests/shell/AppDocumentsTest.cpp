// Documents and view templates: one window per view kind, names without case, the saved and restored
// set of open views, and the view commands' states.
#include "AppTestSupport.h"

#include "platform/TestPump.h"

#include <stdexcept>

using apptest::CScopedProfile;
using apptest::SFakeApp;
using Log = std::vector<std::string>;

namespace {

// Each test starts its own application against the scoped profile; tests that need several
// applications reset m_app before the next Started.
class AppDocumentsTest : public ::testing::Test {
protected:
    // Started with AutoOpen=1 and no flags, so nothing opens by itself.
    SFakeApp& Started(std::function<void(apptest::CFakeAppFrame&)> setUp = {}, SAppSeams seams = {})
    {
        // Written before the application is built because start-up reads it; with no view flags
        // set, start-up opens nothing.
        theProfile().WriteInt("OpenWindows", "AutoOpen", 1);
        m_app = std::make_unique<SFakeApp>(seams, setUp);
        EXPECT_TRUE(m_app->Start());
        // Cleared so the test's checks see only the calls it made itself.
        m_app->log.clear();
        return *m_app;
    }

    CScopedProfile profile;
    std::unique_ptr<SFakeApp> m_app;
};

TEST_F(AppDocumentsTest, SecondChoiceActivatesTheOneWindow)
{
    SFakeApp& f = Started();
    EXPECT_TRUE(f.app->OnCommand(32781)); // "View &GPS Solution"
    // The second choice of the same command finds the existing document and only activates its
    // view.
    EXPECT_TRUE(f.app->OnCommand(32781));
    EXPECT_EQ(f.log, (Log{"Open 137", "Activate 137"}));
    EXPECT_EQ(f.frame->ViewCount(), 1u);
    CDocument* doc = f.frame->ViewOf(137)->GetDocument();
    EXPECT_EQ(doc->GetTitle(), "View of GPS Solution");
    // The GPS solution kind uses the plain CBaseDoc, not CPelmoraDoc.
    EXPECT_EQ(dynamic_cast<CPelmoraDoc*>(doc), nullptr); // a CBaseDoc
    EXPECT_TRUE(f.app->IsViewOpen(137));
}

TEST_F(AppDocumentsTest, NamesCompareWithoutCase)
{
    SFakeApp& f = Started();
    f.app->OpenView(137);
    CDocTemplateRegistry registry(f.app->GetTemplates());
    CBaseDoc* doc = registry.FindDocument("gpsvw", "view of gps solution");
    ASSERT_NE(doc, nullptr);
    // Key and title match whatever their case, so OpenOrActivate returns the document already open
    // instead of adding a view.
    EXPECT_EQ(registry.OpenOrActivate("GPSVW", "VIEW OF GPS SOLUTION"), doc);
    EXPECT_EQ(f.frame->ViewCount(), 1u);
    // A null name is an error that throws, for documents and templates alike.
    EXPECT_THROW(doc->IsNamed(nullptr), std::invalid_argument);
    EXPECT_THROW(registry.FindTemplate("GPSVw")->IsNamed(nullptr), std::invalid_argument);
}

TEST_F(AppDocumentsTest, RegistryWalksOnlyTheNamedTemplatesInTableOrder)
{
    SFakeApp& f = Started();
    CDocTemplateRegistry registry(f.app->GetTemplates());
    std::vector<std::string> keys;
    size_t pos = registry.GetFirstTemplatePosition();
    // A position of 0 ends the walk; the if skips positions that yield no named template. That is
    // how 18 keys come from the 19 templates that start-up creates.
    while (pos != 0)
        if (CMultiDocTempSpecial* t = registry.GetNextTemplate(pos))
            keys.push_back(t->GetName());
    ASSERT_EQ(keys.size(), 18u);
    for (size_t i = 0; i < keys.size(); ++i)
        EXPECT_EQ(keys[i], theViewKindTable[i].key);
    // The trace template cannot be found by name.
    EXPECT_EQ(registry.FindTemplate("Trace"), nullptr);
}

TEST_F(AppDocumentsTest, ChannelAndScatterKindsUsePelmoraDoc)
{
    SFakeApp& f = Started();
    for (int id : {129, 160, 161, 166, 167, 178, 164, 134, 158}) {
        f.app->OpenView(id);
        const bool pelmora = dynamic_cast<CPelmoraDoc*>(f.frame->ViewOf(id)->GetDocument()) != nullptr;
        // Kinds 134 and 158 get a plain document; the other seven get a CPelmoraDoc.
        EXPECT_EQ(pelmora, id != 134 && id != 158) << id;
    }
}

TEST_F(AppDocumentsTest, WithoutAutoOpenStartUpOpensChannelThenSolution)
{
    // Without AutoOpen the MonVw flag (kind 146) is ignored and the two default views open, 129
    // first.
    theProfile().WriteInt("OpenWindows", "MonVw", 1);
    SFakeApp f;
    ASSERT_TRUE(f.Start());
    const Log opened(f.log.end() - 2, f.log.end());
    EXPECT_EQ(opened, (Log{"Open 129", "Open 137"}));
    EXPECT_FALSE(f.app->IsViewOpen(146));
}

TEST_F(AppDocumentsTest, AutoOpenRestoresFlaggedViewsInTableOrder)
{
    theProfile().WriteInt("OpenWindows", "AutoOpen", 1);
    theProfile().WriteInt("OpenWindows", "MonVw", 1);
    theProfile().WriteInt("OpenWindows", "GPSVw", 1);
    theProfile().WriteInt("OpenWindows", "AlmanVw", 0);
    SFakeApp f;
    ASSERT_TRUE(f.Start());
    const Log opened(f.log.end() - 2, f.log.end());
    // With AutoOpen the flagged views open in table order, 137 before 146, whatever order the
    // flags were written in; AlmanVw at 0 opens nothing.
    EXPECT_EQ(opened, (Log{"Open 137", "Open 146"}));
    EXPECT_EQ(f.frame->ViewCount(), 2u);
}

TEST_F(AppDocumentsTest, ClosingWithOnlyTheAlmanacWritesItAloneAsOpen)
{
    SFakeApp& f = Started();
    f.app->OpenView(137);
    f.app->OpenView(138);
    f.frame->CloseView(f.frame->ViewOf(137));
    EXPECT_FALSE(f.app->IsViewOpen(137));
    f.app->SaveOpenWindows();
    for (const SViewKind* k = theViewKindTable; k->key; ++k)
        EXPECT_EQ(theProfile().GetInt("OpenWindows", k->key, -1), k->id == 138 ? 1 : 0) << k->key;
    EXPECT_EQ(theProfile().Find("OpenWindows", "AutoOpen"), "1"); // read, never written
}

TEST_F(AppDocumentsTest, AifScatterAndDetectAreAlwaysDisabledAndOpenNothing)
{
    SFakeApp& f = Started();
    for (UINT id : {32814u, 32815u}) {
        CCmdUI ui(id);
        // The update is handled and disables the command; the command itself is handled too, but
        // it logs nothing and opens no view.
        EXPECT_TRUE(f.app->OnUpdateCommand(ui));
        EXPECT_FALSE(ui.m_enabled) << id;
        EXPECT_TRUE(f.app->OnCommand(id));
    }
    EXPECT_TRUE(f.log.empty());
    EXPECT_EQ(f.frame->ViewCount(), 0u);
}

TEST_F(AppDocumentsTest, KindWithoutItsViewIsDisabledAndOpensNothing)
{
    SFakeApp& f = Started([](apptest::CFakeAppFrame& frame) {
        // Only kind 137 has a view, so the other command is disabled and OpenView(129) quietly
        // does nothing.
        frame.allViews = false;
        frame.views = {137};
    });
    CCmdUI gps(32781), channel(32771);
    f.app->OnUpdateCommand(gps);
    f.app->OnUpdateCommand(channel);
    EXPECT_TRUE(gps.m_enabled);
    EXPECT_FALSE(channel.m_enabled);
    f.app->OpenView(129);
    EXPECT_FALSE(f.app->IsViewOpen(129));
    EXPECT_TRUE(f.log.empty());
}

// One row of the update rules: the port state, the three seam answers, and the enable state
// expected for the command.
struct SUpdateCase {
    UINT command;
    BOOL portOpen;
    bool chartLoaded;
    bool waasOn;
    bool receiverIono;
    bool enabled;
};

TEST_F(AppDocumentsTest, ViewCommandUpdateRules)
{
    const SUpdateCase cases[] = {
        {32779, FALSE, true, true, true, false}, // command page needs an open port
        {32779, TRUE, false, false, false, true},
        {32804, TRUE, true, false, false, false}, // iono needs SBAS processing or the receiver's iono
        {32804, FALSE, false, true, false, true},
        {32804, FALSE, false, false, true, true},
        {32810, TRUE, false, true, true, false},  // scatter needs the charting library
        {32810, FALSE, true, false, false, true},
        {32807, FALSE, false, false, false, true}, // heading: always
        {32808, FALSE, false, false, false, true}, // empty handler: stays enabled
        {32781, FALSE, false, false, false, true},
    };
    for (const SUpdateCase& c : cases) {
        SCOPED_TRACE(c.command);
        SAppSeams seams;
        seams.isChartDllLoaded = [&] { return c.chartLoaded; };
        seams.isWaasProcessingOn = [&] { return c.waasOn; };
        seams.hasReceiverIono = [&] { return c.receiverIono; };
        SFakeApp& f = Started({}, seams);
        f.frame->portOpen = c.portOpen;
        CCmdUI ui(c.command);
        EXPECT_TRUE(f.app->OnUpdateCommand(ui));
        EXPECT_EQ(ui.m_enabled, c.enabled);
        // Destroys this case's application before the next case starts a new one with other seams.
        m_app.reset();
    }
}

TEST_F(AppDocumentsTest, DataFlowAndAboutAreDisabledUntilTheirDialogsExist)
{
    SFakeApp& f = Started();
    const std::initializer_list<CCmdTarget*> chain = {f.app.get()};
    CCmdUI flow(32778), about(57664);
    RouteCommandUI(chain, flow);
    RouteCommandUI(chain, about);
    EXPECT_FALSE(flow.m_enabled);
    EXPECT_FALSE(about.m_enabled);
    // With default seams neither command is handled by the app, so routing reports false.
    EXPECT_FALSE(RouteCommand(chain, 32778));

    int runs = 0;
    SAppSeams seams;
    seams.runDataFlow = [&] { ++runs; };
    // Destroys the first application before starting a second one that has a data-flow seam and an
    // open port.
    m_app.reset();
    SFakeApp& g = Started([](apptest::CFakeAppFrame& frame) { frame.portOpen = TRUE; }, seams);
    CCmdUI flow2(32778);
    RouteCommandUI({g.app.get()}, flow2);
    EXPECT_TRUE(flow2.m_enabled);
    EXPECT_TRUE(RouteCommand({g.app.get()}, 32778));
    EXPECT_EQ(runs, 1);
}

TEST_F(AppDocumentsTest, RefreshPostsTimerToTheFirstViewOnly)
{
    platform::CTestPump pump;
    SFakeApp& f = Started();
    f.app->OpenView(137);
    CBaseDoc* doc = CDocTemplateRegistry(f.app->GetTemplates()).FindDocument("GPSVw", "View of GPS Solution");
    ASSERT_NE(doc, nullptr);
    EXPECT_EQ(doc->GetRefreshDivisor(), 1);
    doc->RefreshFirstView();
    // Take removes the posted messages. The single message is the view's timer 1, sent only to the
    // first view.
    const std::vector<MSG> posted = pump.Take();
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_EQ(posted[0].hwnd, f.frame->ViewOf(137)->GetSafeHwnd());
    EXPECT_EQ(posted[0].message, WM_TIMER);
    EXPECT_EQ(posted[0].wParam, 1u);

    f.frame->CloseView(f.frame->ViewOf(137));
    // Closing the view posts nothing more.
    EXPECT_EQ(pump.Pending(), 0u);
}

TEST_F(AppDocumentsTest, FailedDocumentCreationShowsTheLibraryBox)
{
    SFakeApp& f = Started();
    CDocTemplateRegistry registry(f.app->GetTemplates());
    // A factory that returns no document makes creation fail: OpenOrActivate returns null, the
    // library box is logged, and the template keeps no document.
    CMultiDocTempSpecial* t = registry.AddTemplate(137, [] { return std::unique_ptr<CDocument>(); }, "Broken");
    EXPECT_EQ(registry.OpenOrActivate("Broken", "x"), nullptr);
    EXPECT_EQ(f.log, (Log{"CreateFailure"}));
    EXPECT_TRUE(t->GetDocuments().empty());
}

} // namespace
