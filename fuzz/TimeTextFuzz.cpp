// Fuzz target: times read from arbitrary text, by the stopwatch's time structure and by the time
// format in every form, then written out again.
#include "orvane/core/StopWatch.h"
#include "orvane/core/TimeFormat.h"

#include <boost/lexical_cast.hpp>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <stdexcept>
#include <string>

// The same text goes through two independent parsers: first the stopwatch's time structure, then
// CTimeFormat. A refusal by the first is caught and does not end the run, so the second half sees
// the text either way. That half has no handler, so an exception from it escapes as a finding.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    try
    {
        const Orvane::Utility::CStopWatch::CTimeStruct time(text);
        for (int style = 0; style < 16; ++style)
            (void)Orvane::Utility::CStopWatch::FormatTimeStruct(
                time, static_cast<Orvane::Utility::CStopWatch::TimeStyle>(style), 1);
        (void)time.GetTimeSecond();
    }
    catch (const boost::bad_lexical_cast&)
    {
        // Not a time: refused with the documented exception.
    }
    catch (const std::invalid_argument&)
    {
    }
    // Built from c_str(), this copy ends at the first zero byte, while the time structure above
    // received the full length.
    const CString in(text.c_str());
    const CTimeFormat::eTimeFormat identified = CTimeFormat::IdentifyFormat(in);
    CString message;
    CTimeFormat::FormatErrorString(message, identified);
    // Each format is tried, not just the identified one, so text is also read under formats it
    // does not match.
    for (int format = 1; format <= 7; ++format)
    {
        const std::int32_t seconds =
            CTimeFormat::ConvertToSeconds(in, static_cast<CTimeFormat::eTimeFormat>(format), 0);
        CString out;
        CTimeFormat::ConvertSecondsToString(seconds, out,
                                            static_cast<CTimeFormat::eTimeFormat>(format));
        // Dividing by 7.0 yields mostly fractional seconds, for example 100 becomes about 14.29,
        // which the whole-number call above cannot supply.
        CTimeFormat::ConvertSecondsToString(static_cast<double>(seconds) / 7.0, out,
                                            static_cast<CTimeFormat::eTimeFormat>(format));
        CTimeFormat::ConvertFrom(in, out, static_cast<CTimeFormat::eTimeFormat>(format),
                                 CTimeFormat::eColonHMS);
    }
    return 0;
}
