// AfxMessageBox over a replaceable sink.
#include "orvane/platform/MessageBox.h"

#include "orvane/platform/internal/ReplaceableSink.h"

#include <cstdio>

namespace
{

int WriteToStandardError(const std::string& text, UINT /*type*/, UINT /*helpId*/)
{
    std::fprintf(stderr, "%s\n", text.c_str());
    return IDOK;
}

Orvane::Platform::ReplaceableSink<MessageBoxSink>& Sink()
{
    // Never destroyed: a message box may be shown from a static destructor.
    static auto* sink = new Orvane::Platform::ReplaceableSink<MessageBoxSink>(WriteToStandardError);
    return *sink;
}

} // namespace

MessageBoxSink SetMessageBoxSink(MessageBoxSink sink)
{
    return Sink().Set(std::move(sink));
}

int AfxMessageBox(const char* text, UINT type, UINT helpId)
{
    return Sink().Get()(text != nullptr ? std::string(text) : std::string(), type, helpId);
}
