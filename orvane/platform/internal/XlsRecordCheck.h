// The structural check of a binary workbook's record stream before any other parser sees it.
#pragma once

#include <cstddef>
#include <string>

namespace Orvane::Platform::XlsRecordCheck
{

/// What the check found.
enum class EOutcome
{
    eValid,     ///< every record checked; `length` bytes are the workbook
    eEncrypted, ///< the globals announce encryption (their records cannot be checked)
    eInvalid,   ///< `reason` says which record failed
};

struct SResult
{
    EOutcome outcome = EOutcome::eInvalid;
    std::string reason;
    /// The bytes up to the end of the last substream; only zero bytes may follow them.
    std::size_t length = 0;
};

/// Walks the records of a BIFF5 or BIFF8 stream and checks the layout of every record that a
/// reader of values and sheet names interprets: record lengths inside the stream, BOF/EOF
/// nesting, sheet offsets and names, the shared strings across their CONTINUE records, code
/// pages, formats, cell formats, dimensions and every cell record against its sheet's
/// dimensions.
SResult Check(const std::string& stream);

} // namespace Orvane::Platform::XlsRecordCheck
