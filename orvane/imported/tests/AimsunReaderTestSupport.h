// Helpers of the result-reader tests: documents around a dynamic part, readers and frames read
// with the standard-output trace captured, and stopwatches standing at a given time.
#pragma once

#include "orvane/core/StopWatch.h"
#include "orvane/imported/AimsunResultFileReader.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>

#include "tests/support/TempDir.h"

namespace Orvane::Test
{

/// A result document with start time `startTime` and `frames` as its "DYNAMIC" content.
inline std::string AimsunDocument(const std::string& frames,
                                  const std::string& startTime = "00:00:00")
{
    return "<?xml version=\"1.0\"?>\n<AIMSUN_ANIMATION>\n<STATIC><SOURCE><SIMULATION><START_TIME>" +
           startTime + "</START_TIME></SIMULATION></SOURCE></STATIC>\n<DYNAMIC>\n" + frames +
           "\n</DYNAMIC>\n</AIMSUN_ANIMATION>\n";
}

/// Runs `read` with standard output captured (the element search traces what it passes) and
/// gives the captured text back through `trace`, also when `read` throws.
template <class Read>
auto Quietly(Read read, std::string* trace = nullptr)
{
    testing::internal::CaptureStdout();
    try
    {
        auto result = read();
        const std::string text = testing::internal::GetCapturedStdout();
        if (trace != nullptr)
            *trace = text;
        return result;
    }
    catch (...)
    {
        testing::internal::GetCapturedStdout();
        throw;
    }
}

/// A reader over `xml`, written as result.xml into `dir`.
inline CAimsunResultFileReader AimsunReader(const TempDir& dir, const std::string& xml,
                                            const std::string& installDir = "",
                                            bool requireInstallDir = false,
                                            unsigned int mode = CAimsunResultFileReader::c_all)
{
    const std::string path = dir.File("result.xml");
    WriteFile(path, xml);
    return Quietly([&]
                   { return CAimsunResultFileReader(path, installDir, requireInstallDir, mode); });
}

/// A running stopwatch at `seconds` (a multiple of 0.5).
inline Orvane::Utility::CStopWatch StopWatchAt(double seconds)
{
    Orvane::Utility::CStopWatch stopwatch(500, 1);
    const double whole = std::floor(seconds);
    stopwatch.SetStartTime(static_cast<std::uint32_t>(whole));
    stopwatch.MoveToTimeStepIndex(static_cast<std::uint32_t>((seconds - whole) * 2.0));
    return stopwatch;
}

/// GetResultFrame at `seconds`, its trace captured.
inline boost::shared_ptr<CAimsunResultFrame> FrameAt(CAimsunResultFileReader& reader,
                                                     double seconds)
{
    const Orvane::Utility::CStopWatch stopwatch = StopWatchAt(seconds);
    return Quietly([&] { return reader.GetResultFrame(stopwatch); });
}

} // namespace Orvane::Test
