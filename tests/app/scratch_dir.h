#pragma once

#include <QString>

#include <cstdlib>
#include <filesystem>
#include <string>

// A fresh, empty directory under the system's temporary directory, removed with its content.
class ScratchDir
{
public:
    ScratchDir()
    {
        std::string pattern
            = (std::filesystem::temp_directory_path() / "talveron-app-XXXXXX").string();
        if (::mkdtemp(pattern.data()))
            m_path = pattern;
    }
    ~ScratchDir()
    {
        std::error_code ec;
        if (!m_path.empty())
            std::filesystem::remove_all(m_path, ec);
    }
    ScratchDir(const ScratchDir &) = delete;
    ScratchDir &operator=(const ScratchDir &) = delete;

    bool valid() const { return !m_path.empty(); }
    const std::string &path() const { return m_path; }
    std::string file(const std::string &name) const { return m_path + "/" + name; }

private:
    std::string m_path;
};
