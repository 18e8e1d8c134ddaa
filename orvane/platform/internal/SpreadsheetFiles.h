// A temporary file beside a save target that replaces the target only when the save succeeded.
#pragma once

#include <string>

namespace Orvane::Platform::SpreadsheetFiles
{

/// Creates an empty, uniquely named file in the target's folder; the destructor removes it
/// unless `Commit` renamed it over the target.
class CTemporaryTarget
{
public:
    explicit CTemporaryTarget(std::string target);
    ~CTemporaryTarget();
    CTemporaryTarget(const CTemporaryTarget&) = delete;
    CTemporaryTarget& operator=(const CTemporaryTarget&) = delete;

    /// False when the temporary file could not be made; `Error` says why.
    bool IsValid() const { return !m_path.empty(); }
    const std::string& Path() const { return m_path; }
    const std::string& Error() const { return m_error; }
    /// Renames the temporary file over the target; false (and `Error`) when that fails.
    bool Commit();

private:
    std::string m_target;
    std::string m_path;
    std::string m_error;
};

} // namespace Orvane::Platform::SpreadsheetFiles
