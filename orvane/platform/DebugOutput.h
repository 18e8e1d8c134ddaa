// OutputDebugStringA: the debugger's output channel, delivered to a replaceable sink.
#pragma once

#include "orvane/Export.h"

#include <functional>
#include <string>

/// Receives each text given to `OutputDebugStringA`, exactly as given (no line end is added).
using DebugOutputSink = std::function<void(const std::string& text)>;

/// Makes `sink` receive every later debug output and returns the sink it replaces; an empty sink
/// restores the default, which writes each text unchanged to standard error (where a developer
/// running the host sees it, as a debugger would show it). Throws nothing.
/// Thread-safe.
ORVANE_API DebugOutputSink SetDebugOutputSink(DebugOutputSink sink);

/// Sends `text` (a null pointer sends nothing) to the current sink. Throws nothing: what a sink
/// throws is swallowed, as debugger output never fails its caller.
/// Thread-safe; a sink called from several threads at once must be thread-safe itself.
ORVANE_API void OutputDebugStringA(const char* text) noexcept;
