// Opens a session log under a file-size limit and posts more lines than fit; the worker's first
// failed write is reported on stderr and on the error channel; the helper prints how many error
// messages carried that report. Usage: SessionLogFileLimitHelper <log path> <limit bytes>
#include "orvane/core/NotificationChannelManager.h"
#include "orvane/core/SessionLogger.h"

#include <boost/any.hpp>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/resource.h>

int main(int argc, char** argv)
{
    using namespace Orvane::Utility::Notification;
    if (argc != 3)
    {
        std::fputs("usage: SessionLogFileLimitHelper <log path> <limit bytes>\n", stderr);
        return 2;
    }
    // Past the limit a write fails with EFBIG instead of ending the process.
    std::signal(SIGXFSZ, SIG_IGN);
    const rlimit limit{std::strtoul(argv[2], nullptr, 10), RLIM_INFINITY};
    if (setrlimit(RLIMIT_FSIZE, &limit) != 0)
        return 3;
    int reports = 0;
    auto connection =
        CNotificationChannelManager::GetInstance()
            .GetChannel<CNotificationChannelMessageError>(CNotificationChannelManager::ChannelError)
            ->connect(
                [&reports](const CNotificationChannelMessageError& message)
                {
                    if (message.GetText() ==
                        "Session log: writing a line failed; later lines are skipped")
                        ++reports;
                });
    Orvane::Utility::Logging::CSessionLogger logger;
    if (!logger.ResetNotificationChannelLogger(argv[1], true))
        return 4;
    for (int i = 0; i < 200; ++i)
        CNotificationChannelManager::ProcessMessage(
            std::string(), "line " + std::to_string(i), NotificationChannelErrorLevels::Info,
            MessageFormatText, boost::any(0), __LINE__, __FILE__, "main");
    logger.CloseNotificationChannelLogging();
    connection.disconnect();
    std::printf("error channel reports: %d\n", reports);
    return 0;
}
