// OutputDebugStringA over a replaceable sink.
#include "orvane/platform/DebugOutput.h"

#include "orvane/platform/internal/ReplaceableSink.h"

#include <cstdio>

namespace
{

void WriteToStandardError(const std::string& text)
{
    std::fwrite(text.data(), 1, text.size(), stderr);
}

Orvane::Platform::ReplaceableSink<DebugOutputSink>& Sink()
{
    // Never destroyed: tracing may run in a static destructor.
    static auto* sink =
        new Orvane::Platform::ReplaceableSink<DebugOutputSink>(WriteToStandardError);
    return *sink;
}

} // namespace

DebugOutputSink SetDebugOutputSink(DebugOutputSink sink)
{
    return Sink().Set(std::move(sink));
}

void OutputDebugStringA(const char* text) noexcept
{
    if (text == nullptr)
        return;
    try
    {
        Sink().Get()(std::string(text));
    }
    catch (...)
    {
        // Debugger output never fails its caller.
    }
}
