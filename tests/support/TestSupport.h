/*
 * Paths built from a TempDir go to WriteFile and ReadFile, while the folder functions return
 * locations fixed by macros at compile time. Both file functions work in binary, so CR LF endings
 * come back exactly as written.
 */
#pragma once
// Small helpers shared by the test programs: a temporary folder that
// removes itself, whole-file reads and writes, and the well-known folders.

#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <random>
#include <string>
#ifndef _WIN32
#include <unistd.h>
#endif

namespace tabscribe::test {

inline std::filesystem::path SourceDir()
{
    return TABSCRIBE_SOURCE_DIR;
}
inline std::filesystem::path BinDir()
{
    return TABSCRIBE_BIN_DIR;
}
inline std::filesystem::path SharedDir()
{
    return TABSCRIBE_SHARED_DIR;
}
inline std::filesystem::path SamplesDir()
{
    return SharedDir() / "samples";
}

class TempDir {
public:
    TempDir()
    {
#ifdef _WIN32
        // No mkdtemp: a random name, created only when it is new.
        std::random_device random;
        // create_directory returns false when the name already exists, so a taken name costs one
        // attempt and path_ stays empty for the next.
        for (int attempt = 0; attempt < 100 && path_.empty(); ++attempt) {
            const auto candidate = std::filesystem::temp_directory_path()
                / ("tabscribe-test-" + std::to_string(random()) + std::to_string(random()));
            if (std::filesystem::create_directory(candidate))
                path_ = candidate;
        }
        if (path_.empty())
            throw std::runtime_error("cannot create a temporary folder");
#else
        std::string pattern = (std::filesystem::temp_directory_path() / "tabscribe-test-XXXXXX").string();
        // mkdtemp overwrites the six X characters in place, so it needs this writable string,
        // which then holds the real folder name.
        if (!mkdtemp(pattern.data()))
            throw std::runtime_error("cannot create a temporary folder");
        path_ = pattern;
#endif
    }
    ~TempDir()
    {
        std::error_code ignored;
        // A test may have taken away the owner's rights on the folder, which would block deletion.
        // The error_code overloads keep the destructor from throwing.
        std::filesystem::permissions(path_, std::filesystem::perms::owner_all, std::filesystem::perm_options::add,
                                     ignored);
        std::filesystem::remove_all(path_, ignored);
    }
    // A copy would delete the same folder a second time, while the other object still uses it.
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::filesystem::path& Path() const { return path_; }
    std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

private:
    std::filesystem::path path_;
};

inline std::string ReadFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw std::runtime_error("cannot read " + path.string());
    std::ostringstream text;
    // An empty file inserts nothing and sets failbit on text, yet str() still returns an empty
    // string.
    text << in.rdbuf();
    return text.str();
}

inline void WriteFile(const std::filesystem::path& path, const std::string& content)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << content;
    if (!out)
        throw std::runtime_error("cannot write " + path.string());
}

} // namespace tabscribe::test
