// Uses the notification manager after its destruction at exit and prints what happens.
// Modes: "dead-reference" (post, then post twice from an exit hook), "level0" (level 0 creates
// the manager), "level4" (a throwing level does not create it).
// g++ 12 reports the empty group of an ungrouped slot, compared inside the signal library's
// connect, as maybe uninitialized once the sanitizers change the inlining.
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"

#include "orvane/core/NotificationChannelManager.h"
#include "orvane/core/StandardException.h"

#include <boost/signals2/connection.hpp>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <string>

namespace
{
using namespace Orvane::Utility::Notification;
using Manager = CNotificationChannelManager;

void Say(const std::string& line)
{
    std::printf("%s\n", line.c_str());
    std::fflush(stdout);
}

void OldHandler(const CNotificationChannelMessageInfo& message)
{
    Say("old handler: " + message.GetText());
}

void NewHandler(const CNotificationChannelMessageInfo& message)
{
    Say("new handler: " + message.GetText());
}

void PostInfo(const std::string& text)
{
    try
    {
        Manager::ProcessMessage("", text, NotificationChannelErrorLevels::Info, MessageFormatText,
                                boost::any(0), 1, "helper.cpp", "PostInfo");
        Say("posted: " + text);
    }
    catch (const std::logic_error& e)
    {
        Say(std::string("logic_error: ") + e.what());
    }
}

void ConnectInfo(void (*handler)(const CNotificationChannelMessageInfo&))
{
    Manager::GetInstance()
        .GetChannel<CNotificationChannelMessageInfo>(Manager::ChannelInfo)
        ->connect(handler);
}

// Registered before the manager exists, so it runs after the manager's own exit hook.
void AfterExit()
{
    Say("exit hook");
    PostInfo("first after exit");
    PostInfo("second after exit");
    Manager& manager = Manager::GetInstance();
    Say("info count: " + std::to_string(manager.GetInfoCount()));
    ConnectInfo(&NewHandler);
    PostInfo("third after exit");
    Say("info count: " + std::to_string(manager.GetInfoCount()));
}
} // namespace

int main(int argc, char** argv)
{
    if (argc != 2)
    {
        return 2;
    }
    std::atexit(&AfterExit);
    if (std::strcmp(argv[1], "dead-reference") == 0)
    {
        ConnectInfo(&OldHandler);
        PostInfo("before exit");
    }
    else if (std::strcmp(argv[1], "level0") == 0)
    {
        Manager::ProcessMessage("", "nothing", static_cast<NotificationChannelErrorLevels>(0),
                                MessageFormatText, boost::any(0), 1, "helper.cpp", "main");
    }
    else if (std::strcmp(argv[1], "level4") == 0)
    {
        try
        {
            Manager::ProcessMessage("", "thrown", NotificationChannelErrorLevels::ThrowFlagged,
                                    MessageFormatText, boost::any(0), 1, "helper.cpp", "main");
        }
        catch (const Orvane::Exception::StandardException& e)
        {
            Say(std::string("caught: ") + e.what());
        }
    }
    else
    {
        return 2;
    }
    Say("main returns");
    return 0;
}
