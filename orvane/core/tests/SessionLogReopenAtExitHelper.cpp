// Opens the process's session log again from an exit routine that runs after the first logger
// was destroyed, and posts 1,000 lines to it. Usage: SessionLogReopenAtExitHelper <log path>
#include "orvane/core/NotificationChannelManager.h"
#include "orvane/core/SessionLogger.h"

#include <boost/any.hpp>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace
{
const char* g_path = nullptr;

void ReopenAndPost()
{
    using namespace Orvane::Utility::Notification;
    auto& logger = Orvane::Utility::Logging::CSessionLogger::GetInstance();
    if (!logger.ResetNotificationChannelLogger(g_path, true))
        std::_Exit(4);
    for (int i = 0; i < 1000; ++i)
        CNotificationChannelManager::ProcessMessage(
            std::string(), "late " + std::to_string(i), NotificationChannelErrorLevels::Info,
            MessageFormatText, boost::any(0), __LINE__, __FILE__, "ReopenAndPost");
}
} // namespace

int main(int argc, char** argv)
{
    if (argc != 2)
    {
        std::fputs("usage: SessionLogReopenAtExitHelper <log path>\n", stderr);
        return 2;
    }
    g_path = argv[1];
    // Exit routines run in reverse order: the first logger goes, then ReopenAndPost runs, and
    // the notification manager (made first) outlives both.
    Orvane::Utility::Notification::CNotificationChannelManager::GetInstance();
    if (std::atexit(&ReopenAndPost) != 0)
        return 3;
    Orvane::Utility::Logging::CSessionLogger::GetInstance();
    return 0;
}
