#pragma once
// Reads the lines a text decoder stored since the last read, from its 64-line history. A reader
// that fell more than 64 lines behind (a fast playback fills the history between two
// notifications) still gets the lines the history holds, oldest first; the lost ones are counted
// and told on the debug output.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

class CDataObjectRoot;

class CHistoryLines {
public:
    // `bufferSize`: a line is cut to bufferSize - 1 characters. `name` tags the debug output.
    CHistoryLines(const CDataObjectRoot& decoder, int bufferSize, std::string name);

    // Only lines stored from now on are read.
    void Start();
    // Hands `take` each new line, oldest first, its line end included.
    void ReadNew(const std::function<void(std::string_view line)>& take);

    const CDataObjectRoot& Decoder() const { return *m_decoder; }
    std::uint64_t Lost() const { return m_lost; }

private:
    const CDataObjectRoot* m_decoder;
    std::vector<char> m_buffer;
    std::string m_name;
    std::uint64_t m_seen = 0;
    std::uint64_t m_lost = 0;
};
