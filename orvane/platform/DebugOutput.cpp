// OutputDebugStringA over a replaceable sink.
#include "orvane/platform/DebugOutput.h"

#include <cstdio>
#include <mutex>
#include <utility>

namespace
{

void WriteToStandardError(const std::string& text)
{
    std::fwrite(text.data(), 1, text.size(), stderr);
}

std::mutex& SinkMutex()
{
    // Never destroyed: tracing may run in a static destructor.
    static auto* mutex = new std::mutex;
    return *mutex;
}

DebugOutputSink& Sink()
{
    static auto* sink = new DebugOutputSink(WriteToStandardError);
    return *sink;
}

} // namespace

DebugOutputSink SetDebugOutputSink(DebugOutputSink sink)
{
    if (!sink)
        sink = WriteToStandardError;
    std::lock_guard<std::mutex> lock(SinkMutex());
    return std::exchange(Sink(), std::move(sink));
}

void OutputDebugStringA(const char* text) noexcept
{
    if (text == nullptr)
        return;
    try
    {
        DebugOutputSink sink;
        {
            std::lock_guard<std::mutex> lock(SinkMutex());
            sink = Sink();
        }
        sink(std::string(text));
    }
    catch (...)
    {
        // Debugger output never fails its caller.
    }
}
