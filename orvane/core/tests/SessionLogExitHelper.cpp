// Opens the process's session log, posts 1,000 lines and returns from main without closing it.
#include "orvane/core/NotificationChannelManager.h"
#include "orvane/core/SessionLogger.h"

#include <boost/any.hpp>

#include <cstdio>
#include <string>

// Turns each failure into its own exit status, 2 for a wrong argument count and 3 for a log that
// does not open, so status 0 tells ProcessExitDrainsAnOpenLog that the posts were made and lines
// still queued are left to the exit.
int main(int argc, char** argv)
{
    using namespace Orvane::Utility::Notification;
    if (argc != 2)
    {
        std::fputs("usage: SessionLogExitHelper <log path>\n", stderr);
        return 2;
    }
    auto& logger = Orvane::Utility::Logging::CSessionLogger::GetInstance();
    if (!logger.ResetNotificationChannelLogger(argv[1], true))
        return 3;
    for (int i = 0; i < 1000; ++i)
        CNotificationChannelManager::ProcessMessage(
            std::string(), "line " + std::to_string(i), NotificationChannelErrorLevels::Info,
            MessageFormatText, boost::any(0), __LINE__, __FILE__, "main");
    return 0;
}
