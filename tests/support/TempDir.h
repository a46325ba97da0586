#pragma once
// A folder of a test's own under /tmp, removed with all it holds when the test ends; and the
// program's profile pointed at a file in such a folder for as long as the test runs.
#include "platform/Profile.h"

#include <cstdlib>
#include <string>

namespace testsupport {

class CTempDir {
public:
    CTempDir() = default;
    CTempDir(const CTempDir&) = delete;
    CTempDir& operator=(const CTempDir&) = delete;
    ~CTempDir() { Remove(); }

    // Makes "/tmp/<prefix>-XXXXXX"; false when it cannot.
    bool Make(const std::string& prefix)
    {
        Remove();
        std::string name = "/tmp/" + prefix + "-XXXXXX";
        if (!mkdtemp(name.data()))
            return false;
        m_path = name;
        return true;
    }
    void Remove()
    {
        if (!m_path.empty())
            std::system(("rm -rf '" + m_path + "'").c_str());
        m_path.clear();
    }
    const std::string& Path() const { return m_path; }

private:
    std::string m_path;
};

// theProfile() at "pelmora.ini" in a folder of the test's own, and back where it was afterwards.
class CTempProfile {
public:
    ~CTempProfile() { Restore(); }

    bool Make(const std::string& prefix)
    {
        Restore();
        if (!m_dir.Make(prefix))
            return false;
        m_saved = theProfile().Path();
        m_active = true;
        theProfile().SetPath(File());
        return true;
    }
    // For fixtures whose own clean-up must come after: the profile back, the folder gone.
    void Restore()
    {
        if (m_active)
            theProfile().SetPath(m_saved);
        m_active = false;
        m_dir.Remove();
    }
    const std::string& Dir() const { return m_dir.Path(); }
    std::string File() const { return m_dir.Path() + "/pelmora.ini"; }

private:
    CTempDir m_dir;
    std::string m_saved;
    bool m_active = false;
};

} // namespace testsupport
