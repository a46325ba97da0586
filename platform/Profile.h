#pragma once
// The private profile: an INI file of sections and keys, looked up without regard to case. Every
// write rewrites the file atomically (temporary file and rename), so a crash never leaves half a file;
// a symbolic link is followed to the file it names, and the file keeps its permission bits. Anything
// but a regular file, or a file that cannot be opened, reads as empty (with a line on the debug output);
// anything but a regular file is never written through.
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

class CProfile {
public:
    explicit CProfile(std::string path);

    const std::string& Path() const { return m_path; }
    void SetPath(std::string path);

    // "Settings not read (<reason>): <path>; defaults used." when the last read of the file failed
    // (the debug output has had it once for the path), else empty: an absent file is a first start.
    std::string ReadFailure() const;

    // Absent key: def. A present value that is not a number reads as 0 (as the platform did).
    int GetInt(std::string_view section, std::string_view key, int def) const;
    std::string GetString(std::string_view section, std::string_view key, std::string_view def) const;
    // Absent or unreadable: def. Always '.' as the decimal point.
    double GetDouble(std::string_view section, std::string_view key, double def) const;
    std::optional<std::string> Find(std::string_view section, std::string_view key) const;
    // The keys of a section in file order.
    std::vector<std::string> GetKeys(std::string_view section) const;

    // False when the file could not be written. Writing the value already stored writes nothing.
    bool WriteInt(std::string_view section, std::string_view key, int value);
    bool WriteString(std::string_view section, std::string_view key, std::string_view value);
    bool WriteDouble(std::string_view section, std::string_view key, double value, int decimals);
    bool DeleteKey(std::string_view section, std::string_view key);

    // Between BeginBatch and EndBatch writes are collected and EndBatch rewrites the file once (and
    // not at all when nothing changed). Batches nest.
    void BeginBatch();
    bool EndBatch();

    // Told the first write that fails, with a line for the user; later failures are not told again
    // (until SetPath). Runs on the writing thread with the profile locked. Without a hook the line
    // goes to the debug output.
    using SaveFailureHook = std::function<void(const std::string& text)>;
    void SetSaveFailureHook(SaveFailureHook hook);

private:
    using Lines = std::vector<std::string>;
    Lines Current() const;
    Lines Read() const; // m_lock held
    bool Save(const Lines& lines) const;
    bool Rewrite(const Lines& lines, std::string& target, std::string& why) const;
    template <typename Edit>
    bool Modify(Edit edit);

    std::string m_path;
    mutable std::recursive_mutex m_lock;
    int m_batchDepth = 0;
    Lines m_batchLines;
    bool m_batchDirty = false;
    mutable std::string m_readFailureReported; // the path last said to be unreadable
    mutable std::string m_readFailure;         // the last read's failure, for the user
    SaveFailureHook m_saveFailureHook;
    mutable bool m_saveFailureTold = false;
};

// Collects the writes of one scope into one rewrite of the file.
class CProfileBatch {
public:
    explicit CProfileBatch(CProfile& profile) : m_profile(profile) { m_profile.BeginBatch(); }
    ~CProfileBatch() { m_profile.EndBatch(); }
    CProfileBatch(const CProfileBatch&) = delete;
    CProfileBatch& operator=(const CProfileBatch&) = delete;

private:
    CProfile& m_profile;
};

// $XDG_CONFIG_HOME/pelmora/pelmora.ini, or ~/.config/pelmora/pelmora.ini.
std::string DefaultProfilePath();

} // namespace platform

// The program's profile; its path is DefaultProfilePath() until SetPath changes it (tests do).
platform::CProfile& theProfile();
