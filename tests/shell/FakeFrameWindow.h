#pragma once
// A main-frame window without a display: keeps what the frame showed and answers its boxes and the
// Open Receiver dialog as the test says.
#include "platform/MessageBox.h"
#include "shell/FrameWindow.h"

#include <deque>
#include <functional>
#include <map>
#include <string>
#include <vector>

class CFakeFrameWindow : public IFrameWindow {
public:
    struct SBox {
        std::string text;
        std::string caption;
        UINT type;
    };

    void SetPaneText(UINT paneId, const std::string& text) override
    {
        panes[paneId] = text;
        paneWrites.push_back({paneId, text});
    }
    void SetStatus2Text(int pane, const std::string& text) override { status2[pane] = text; }
    int MessageBox(const std::string& text, const std::string& caption, UINT type) override
    {
        boxes.push_back({text, caption, type});
        if (whileBoxOpen) {
            const SBox box = boxes.back(); // a nested box may move the list
            whileBoxOpen(box);
        }
        if (!boxAnswers.empty()) {
            const int answer = boxAnswers.front();
            boxAnswers.pop_front();
            return answer;
        }
        return (type & MB_TYPEMASK) == MB_YESNOCANCEL ? IDCANCEL : IDOK;
    }
    void MessageBeep(UINT type) override { beeps.push_back(type); }
    void SetTitleSuffix(const std::string& suffix) override { titleSuffix = suffix; }
    int RunOpenReceiverDialog() override
    {
        ++dialogRuns;
        if (onDialog)
            return onDialog();
        return IDCANCEL;
    }
    void SetFrameIcon(BOOL alternate) override { icons.push_back(alternate); }

    std::string Pane(UINT id) const
    {
        const auto it = panes.find(id);
        return it == panes.end() ? std::string() : it->second;
    }
    void Forget()
    {
        paneWrites.clear();
        boxes.clear();
        beeps.clear();
        dialogRuns = 0;
    }

    std::map<UINT, std::string> panes;
    std::vector<std::pair<UINT, std::string>> paneWrites;
    std::map<int, std::string> status2;
    std::vector<SBox> boxes;
    std::deque<int> boxAnswers; // then IDCANCEL for yes/no/cancel boxes, IDOK for others
    // Runs while a box is open, as the user takes time to read it: a test pumps messages here the way
    // a real box's own event loop does.
    std::function<void(const SBox&)> whileBoxOpen;
    std::vector<UINT> beeps;
    std::string titleSuffix;
    int dialogRuns = 0;
    std::function<int()> onDialog; // the dialog's result; null cancels
    std::vector<BOOL> icons;
};
