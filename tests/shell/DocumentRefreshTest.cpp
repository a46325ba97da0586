// The timer's refresh walk: every open document of a named template gets its first view refreshed.
#include "shell/DocumentRefresh.h"

#include "platform/TestPump.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

// Counts only WM_TIMER messages with timer id 1, the ones the refresh walk sends.
class CCountingView : public CViewBase {
public:
    LRESULT OnWindowMessage(UINT message, WPARAM wParam, LPARAM) override
    {
        if (message == WM_TIMER && wParam == 1)
            ++timers;
        return 0;
    }
    int timers = 0;
};

// Makes one counting view for every frame it is asked to create and attaches the document, so
// views keeps the order in which the documents were opened.
class CHost : public IChildFrameHost {
public:
    bool CanCreateView(const CDocTemplate&) const override { return true; }
    bool CreateChildFrame(CDocTemplate&, CDocument& document, bool) override
    {
        views.push_back(std::make_unique<CCountingView>());
        views.back()->AttachDocument(&document);
        return true;
    }
    void ActivateFrame(CViewBase&) override {}
    void ReportCreateFailure() override {}

    std::vector<std::unique_ptr<CCountingView>> views;
};

} // namespace

// Two named templates and one unnamed one each open a document. Over three ticks each view of a
// named template gets one timer per tick, 3 in all, while the view from the unnamed template gets
// none.
TEST(DocumentRefreshTest, EveryOpenViewGetsOneTimerPerSecond)
{
    platform::CTestPump pump;
    CHost host;
    CTemplateList list;
    list.SetHost(&host);
    CDocTemplateRegistry registry(list);
    registry.AddTemplate(129, [] { return std::make_unique<CPelmoraDoc>(); }, "CHANVW");
    // A template without a name takes no part.
    list.Add(std::make_unique<CDocTemplate>(130, [] { return std::make_unique<CBaseDoc>(); }));
    registry.AddTemplate(137, [] { return std::make_unique<CBaseDoc>(); }, "GPSVW");
    ASSERT_NE(registry.OpenOrActivate("CHANVW", "View of Channels"), nullptr);
    ASSERT_NE(registry.OpenOrActivate("GPSVW", "View of GPS Solution"), nullptr);
    // Templates()[1] is the unnamed template, added straight to the list; the registry can't open
    // it because it has no name.
    ASSERT_NE(list.Templates()[1]->OpenDocumentFile(true), nullptr);
    ASSERT_EQ(host.views.size(), 3u);

    for (unsigned tick = 0; tick < 3; ++tick) {
        RefreshDocuments(registry, tick);
        // The refresh only posts the timers; draining the pump delivers them before the next tick.
        pump.DrainAll();
    }
    EXPECT_EQ(host.views[0]->timers, 3);
    EXPECT_EQ(host.views[1]->timers, 3);
    EXPECT_EQ(host.views[2]->timers, 0);
    list.CloseAllDocuments();
}
