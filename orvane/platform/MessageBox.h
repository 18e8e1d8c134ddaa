// AfxMessageBox: the framework's message box, shown through a replaceable sink.
#pragma once

#include "orvane/Export.h"
#include "orvane/platform/WindowsTypes.h"

#include <functional>
#include <string>

/// Button and icon flags of a message box (the Windows values).
constexpr UINT MB_OK = 0x00000000u;
constexpr UINT MB_OKCANCEL = 0x00000001u;
constexpr UINT MB_YESNO = 0x00000004u;
constexpr UINT MB_ICONERROR = 0x00000010u;
constexpr UINT MB_ICONQUESTION = 0x00000020u;
constexpr UINT MB_ICONWARNING = 0x00000030u;
constexpr UINT MB_ICONINFORMATION = 0x00000040u;
/// The answer "OK" of a message box.
constexpr int IDOK = 1;

/// Receives each message box: its text, its flags (`MB_...`) and its help id; returns the
/// button the user chose (`IDOK`, ...).
using MessageBoxSink = std::function<int(const std::string& text, UINT type, UINT helpId)>;

/// Makes `sink` receive every later message box and returns the sink it replaces; an empty sink
/// restores the default, which writes the text and a line feed to standard error and answers
/// `IDOK` (Linux has no framework window to show it in). Throws nothing.
/// Thread-safe.
ORVANE_API MessageBoxSink SetMessageBoxSink(MessageBoxSink sink);

/// Shows `text` (a null pointer shows the empty text) with the flags `type` through the current
/// sink and returns its answer. What the sink throws passes through.
/// Thread-safe; a sink called from several threads at once must be thread-safe itself.
ORVANE_API int AfxMessageBox(const char* text, UINT type = MB_OK, UINT helpId = 0);
