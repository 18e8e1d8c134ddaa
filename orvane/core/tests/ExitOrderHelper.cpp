// Uses the process-wide services in a chosen order and returns from main, so that their
// destruction at exit meets each other in that order. Usage:
//   ExitOrderHelper <log path or -> <timer: alive|none> <managers: first|last>
// "-" leaves the session log closed; a path opens it (bound) and leaves it open. "alive" keeps a
// scoped timer running into the exit. "first" makes the managers before the other services,
// "last" after them. Exits 0 unless something crashes or hangs.
#include "orvane/core/ApplicationProperties.h"
#include "orvane/core/NotificationChannelManager.h"
#include "orvane/core/ParameterValueManager.h"
#include "orvane/core/ProcessMemoryUsageQuery.h"
#include "orvane/core/ScopedTimer.h"
#include "orvane/core/SessionLogger.h"
#include "orvane/core/UnitConversion.h"

#include <boost/any.hpp>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

namespace
{
using namespace Orvane::Utility;
using Notification::CNotificationChannelManager;

void Post(const char* text)
{
    CNotificationChannelManager::ProcessMessage(
        std::string(), text, Notification::NotificationChannelErrorLevels::Info,
        Notification::MessageFormatText, boost::any(0), 1, "ExitOrderHelper.cpp", "Post");
}

void UseManagers()
{
    CNotificationChannelManager::GetInstance();
    CParameterValueManager::GetInstance();
    Post("managers in use");
}

void UseServices(const char* logPath)
{
    CApplicationProperties::GetInstance().GetApplicationPath();
    CProcessMemoryUsageQuery::GetInstance();
    CUnitConversion::SetUnitSystem(UnitSystemType(UnitSystemType::Imperial));
    {
        CScopedTimer timer("ExitOrderHelper::UseServices");
    }
    if (std::strcmp(logPath, "-") != 0 &&
        !Logging::CSessionLogger::GetInstance().ResetNotificationChannelLogger(logPath, true))
        std::fputs("the session log could not be opened\n", stderr);
}

// Destroyed among the statics at exit, still timing.
std::unique_ptr<CScopedTimer> g_aliveTimer;
} // namespace

int main(int argc, char** argv)
{
    if (argc != 4)
    {
        std::fputs("usage: ExitOrderHelper <log path or -> <alive|none> <first|last>\n", stderr);
        return 2;
    }
    const bool managersFirst = std::strcmp(argv[3], "first") == 0;
    if (managersFirst)
        UseManagers();
    UseServices(argv[1]);
    if (!managersFirst)
        UseManagers();
    if (std::strcmp(argv[2], "alive") == 0)
        g_aliveTimer = std::make_unique<CScopedTimer>("ExitOrderHelper::main");
    Post("main returns");
    return 0;
}
