// Raising the reader-failure exception with the code of the failed pull-reader call.
#pragma once

#include "orvane/imported/AimsunResultFileReaderUtility.h"

#include <boost/throw_exception.hpp>

namespace Orvane::Imported::Internal
{

/// Throws AimsunResultFileReaderUtility::XmlLiteFailureException carrying `code` and the
/// throw location.
[[noreturn]] inline void ThrowXmlLiteFailure(HRESULT code)
{
    BOOST_THROW_EXCEPTION(AimsunResultFileReaderUtility::XmlLiteFailureException()
                          << AimsunResultFileReaderUtility::xmlLite_api_error_code(code));
}

/// ThrowXmlLiteFailure for a failure code; success codes pass.
inline void CheckXmlLite(HRESULT code)
{
    if (FAILED(code))
        ThrowXmlLiteFailure(code);
}

} // namespace Orvane::Imported::Internal
