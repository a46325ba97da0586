/*
 * Keeps a pane's text as CR LF lines and converts it to the screen's newline form. AppendLine
 * reports each trim and append so that the widget can repeat the same steps.
 */
#include "views/TextPane.h"

#include <algorithm>

CTextPaneModel::SAppend CTextPaneModel::AppendLine(std::string_view line)
{
    SAppend step;
    if (line.empty())
        return step;
    // "ab\r\n" gives end 1 and the line "ab"; a line of only "\r\n" gives npos, and a bare CR LF
    // is still appended.
    const std::size_t end = line.find_last_not_of("\r\n");
    line = end == std::string_view::npos ? std::string_view() : line.substr(0, std::min(end + 1, kMaxLine));
    if (m_text.size() > kTrimAbove) {
        // Measured before the erase, because it reads the characters that are about to go.
        step.trimmedShown = PaneDisplayLength(m_text, kTrimCount);
        m_text.erase(0, kTrimCount);
        step.trimmed = kTrimCount;
    }
    const std::size_t at = m_text.size();
    m_text.append(line);
    m_text.append("\r\n");
    step.appended = true;
    step.added = std::string_view(m_text).substr(at);
    return step;
}

std::string PaneDisplayText(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r') {
            out.push_back('\n');
            if (i + 1 < text.size() && text[i + 1] == '\n')
                ++i;
        } else {
            out.push_back(text[i]);
        }
    }
    return out;
}

std::size_t PaneDisplayLength(std::string_view text, std::size_t count)
{
    count = std::min(count, text.size());
    std::size_t n = count;
    // Each CR LF pair inside the count shows as one newline: "a\r\nb" with count 4 gives 3.
    for (std::size_t i = 0; i + 1 < count; ++i)
        if (text[i] == '\r' && text[i + 1] == '\n')
            --n;
    // A CR whose LF lies past the count shows as the LF's line end.
    if (count > 0 && count < text.size() && text[count - 1] == '\r' && text[count] == '\n')
        --n;
    return n;
}
