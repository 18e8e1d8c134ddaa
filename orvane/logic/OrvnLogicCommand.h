// COrvnLogicCommand: the base of the commands that rename, delete or look up names in conditions.
#pragma once

#include "orvane/Export.h"

namespace Orvane::Utility::Logic
{

/// A command handed with a term list to the logic manager; commands are told apart by their
/// dynamic type. The commands hold the names they were built from by reference, so a command
/// must not outlive those strings.
/// Thread-compatible.
class ORVANE_API COrvnLogicCommand
{
public:
    COrvnLogicCommand() = default;
    COrvnLogicCommand(const COrvnLogicCommand&) = default;
    COrvnLogicCommand& operator=(const COrvnLogicCommand&) = default;
    virtual ~COrvnLogicCommand();
};

} // namespace Orvane::Utility::Logic
