// A temporary folder of one test, removed with everything in it when the test ends.
#pragma once

#include <string>

namespace Orvane::Test
{

/// Creates a fresh folder below the system's temporary folder; the destructor removes it.
class TempDir
{
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    /// The folder, without a trailing separator.
    const std::string& Path() const { return m_path; }
    /// The folder joined with a relative name.
    std::string File(const std::string& name) const { return m_path + "/" + name; }

private:
    std::string m_path;
};

/// Reads a whole file as bytes; throws std::runtime_error when it cannot be opened.
std::string ReadFile(const std::string& path);
/// Writes bytes to a file, replacing it; throws std::runtime_error on failure.
void WriteFile(const std::string& path, const std::string& bytes);

} // namespace Orvane::Test
