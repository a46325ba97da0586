#pragma once
// The command window ("RCommand"), the text streams view ("TextVw") and the statistics view
// ("StatsVw"): form views over the logic of CommandWindow, TextPane and Statistics.
#include "views/CommandWindow.h"
#include "views/FormView.h"
#include "views/Statistics.h"
#include "views/TextPane.h"
#include "views/ViewRequests.h"

#include <array>
#include <memory>

class CViewRecvCmd : public CFormView {
public:
    static constexpr int kIdReply = 1018;
    static constexpr int kIdCommand = 1014;
    static constexpr int kIdHelpList = 1013;
    static constexpr int kIdHelp = 1016;
    static constexpr int kIdSend = 1015;
    static constexpr int kIdShowBeacon = 1054;

    CViewRecvCmd();
    ~CViewRecvCmd() override;

    void OnInitialUpdate() override;
    void DoDataExchange(CDataExchange& dx) override;

    void OnSend();
    void OnHelpSelChange();
    void OnHelpDblClk();

    bool HandlesEditCommand(UINT id) const override { return CEditCommandRouter::IsEditCommand(id); }
    void OnEditCopy() override;
    void OnEditCut() override;
    void OnEditPaste() override;
    void OnUpdateEditCopy(CCmdUI& ui) override;
    void OnUpdateEditCut(CCmdUI& ui) override;
    void OnUpdateEditPaste(CCmdUI& ui) override;

    // The reply box or the command box, whichever of them last had the focus.
    int CommandFocus() const { return m_focus; }
    const CCommandWindow& Logic() const { return m_logic; }
    // Where sends go; the running main frame's unless a test sets its own.
    void SetSender(SCommandSender sender) { m_sender = std::move(sender); }

protected:
    void OnDataObjectUpdate(WPARAM wParam, LPARAM lParam) override;
    void OnControlFocus(int id) override;
    void OnDestroy() override;

private:
    void ShowReplyText(const std::string& text);

    CCommandWindow m_logic;
    CViewRequests m_requests;
    SCommandSender m_sender;
    int m_focus = kIdCommand;
};

class CViewText : public CFormView {
public:
    static constexpr int kIdRtcm = 1021;
    static constexpr int kIdNmea = 1019;
    static constexpr int kIdReplies = 1020;
    static constexpr int kLineBufferSize = 4096;

    CViewText();
    ~CViewText() override;

    void OnInitialUpdate() override;
    // Adds a line to a pane (its id) as CTextPaneModel does, and shows it there.
    void AppendLine(int pane, std::string_view line);
    const CTextPaneModel& PaneModel(int pane) const;

    bool HandlesEditCommand(UINT id) const override { return id == res::ID_EDIT_COPY || id == res::ID_EDIT_CUT; }
    void OnEditCopy() override;
    void OnEditCut() override;
    void OnUpdateEditCopy(CCmdUI& ui) override;
    void OnUpdateEditCut(CCmdUI& ui) override { DisableCommandUI(ui); }

    int FocusPane() const { return m_focus; }

protected:
    void OnDataObjectUpdate(WPARAM wParam, LPARAM lParam) override;
    void OnControlFocus(int id) override;
    void OnDestroy() override;

private:
    CTextPaneModel& Model(int pane);

    // Beacon replies, command replies, NMEA, RTCM: the decoders read, in listening order.
    struct SSource {
        CHistoryLines lines;
        int pane;
    };
    std::array<SSource, 4> m_sources;
    CTextPaneModel m_replies, m_nmea, m_rtcm;
    CViewRequests m_requests;
    int m_focus = kIdNmea;
};

class CViewStatistics : public CFormView {
public:
    CViewStatistics();
    ~CViewStatistics() override;

    void OnInitialUpdate() override;
    void DoDataExchange(CDataExchange& dx) override;
    void Refresh() { m_stats.Refresh(); }

    const SStatistics& Stats() const { return m_stats; }
    const CViewRequests& Requests() const { return m_requests; }

protected:
    void OnDataObjectUpdate(WPARAM wParam, LPARAM lParam) override;
    void OnTimer() override { m_requests.OnTimer(); }
    void OnDestroy() override;

private:
    SStatistics m_stats;
    CViewRequests m_requests;
};

// The three views' classes for their kinds.
void RegisterTextViews();
