// AfxMessageBox over a replaceable sink.
#include "orvane/platform/MessageBox.h"

#include <cstdio>
#include <mutex>
#include <utility>

namespace
{

int WriteToStandardError(const std::string& text, UINT /*type*/, UINT /*helpId*/)
{
    std::fprintf(stderr, "%s\n", text.c_str());
    return IDOK;
}

std::mutex& SinkMutex()
{
    // Never destroyed: a message box may be shown from a static destructor.
    static auto* mutex = new std::mutex;
    return *mutex;
}

MessageBoxSink& Sink()
{
    static auto* sink = new MessageBoxSink(WriteToStandardError);
    return *sink;
}

} // namespace

MessageBoxSink SetMessageBoxSink(MessageBoxSink sink)
{
    if (!sink)
        sink = WriteToStandardError;
    std::lock_guard<std::mutex> lock(SinkMutex());
    return std::exchange(Sink(), std::move(sink));
}

int AfxMessageBox(const char* text, UINT type, UINT helpId)
{
    MessageBoxSink sink;
    {
        // The sink is called outside the lock, so it may itself show a message box.
        std::lock_guard<std::mutex> lock(SinkMutex());
        sink = Sink();
    }
    return sink(text != nullptr ? std::string(text) : std::string(), type, helpId);
}
