#pragma once
// The text a scrolling text pane holds, as bytes with CR LF line ends: lines are appended at the
// end, and a pane past 20000 characters drops its first 5000 (whatever lines they cut) before the
// next line. The Qt pane mirrors each step (ViewText).
#include <cstddef>
#include <string>
#include <string_view>

class CTextPaneModel {
public:
    static constexpr std::size_t kMaxLine = 4096;   // characters kept of one line
    static constexpr std::size_t kTrimAbove = 20000; // a pane holding more is trimmed
    static constexpr std::size_t kTrimCount = 5000;  // by this many leading characters

    struct SAppend {
        bool appended = false;    // false: an empty line, ignored
        std::size_t trimmed = 0;  // leading characters removed first
        std::size_t trimmedShown = 0; // what they took of the displayed text (PaneDisplayLength)
        std::string_view added;   // then this was appended (the line, cut, and CR LF)
    };
    // The step's result views the model's text; it holds until the next change.
    SAppend AppendLine(std::string_view line);

    const std::string& Text() const { return m_text; }
    void Clear() { m_text.clear(); }

private:
    std::string m_text;
};

// The pane's text as the screen shows it: CR LF, and a CR or LF alone, end a line ("\n").
std::string PaneDisplayText(std::string_view text);
// How many characters of the displayed text the first `count` characters of `text` take (a CR LF
// that the count cuts in two is left to the part after it).
std::size_t PaneDisplayLength(std::string_view text, std::size_t count);
