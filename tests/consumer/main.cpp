// Uses the installed library: throws and catches its exception across the library boundary and
// reads a vocabulary constant.
#include "orvane/core/ModelVocabulary.h"
#include "orvane/core/NotificationChannelManager.h"
#include "orvane/core/PropertyMap.h"
#include "orvane/core/StandardException.h"

#include <cstdio>
#include <string>

int main()
{
    // Each check that does not hold adds one. The checks are independent, so a run reports the
    // total, and the exit code is 0 only when it is zero.
    int failures = 0;
    try
    {
        // GetValue of a pair never set raises from inside the library.
        Orvane::Utility::CPropertyMap map;
        map.GetValue<int, std::string>(1);
        // Reached only when the call returns without throwing, which counts as a failure.
        ++failures;
    }
    catch (const std::exception& e)
    {
        // rfind from position 0 can match only at the start, so this is a prefix test; the key
        // text that follows is not compared.
        if (std::string(e.what()).rfind("No property map found for key: ", 0) != 0)
        {
            ++failures;
        }
    }
    try
    {
        // Caught below through its base class, which needs both sides to agree on the type. The 2
        // must come back from GetLevel.
        throw Orvane::Exception::FileException("data.csv", "consumer", 2);
    }
    catch (const Orvane::Exception::StandardException& e)
    {
        if (std::string(e.what()) !=
                "FileException, error opening file: data.csv from/in consumer" ||
            e.GetLevel() != 2)
        {
            ++failures;
        }
    }
    try
    {
        throw Orvane::Exception::StandardException("Consumer::main", "boom", 1, true);
    }
    catch (const std::exception& e)
    {
        // The text is reached through std::exception, so what() has to dispatch to the library's
        // override.
        if (std::string(e.what()) != "Exception in Consumer::main\n\rMessage: boom")
        {
            ++failures;
        }
    }
    try
    {
        // Level 4 of the message entry raises from inside the library.
        using Orvane::Utility::Notification::CNotificationChannelManager;
        using Orvane::Utility::Notification::NotificationChannelErrorLevels;
        CNotificationChannelManager::ProcessMessage(
            "Consumer", "raised inside", NotificationChannelErrorLevels::ThrowFlagged,
            Orvane::Utility::Notification::MessageFormatText, boost::any(), 1, "main.cpp", "main");
        ++failures;
    }
    catch (const Orvane::Exception::StandardException& e)
    {
        // Besides the text, the flag must survive the throw out of the library.
        if (std::string(e.what()) != "Exception in Consumer\n\rMessage: raised inside" ||
            !e.GetFlag())
        {
            ++failures;
        }
    }
    if (Orvane::Utility::ModelVocabulary::OBJECT_POPULATED_ZONE_KEY != "PopulatedZone")
    {
        ++failures;
    }
    std::printf("consumer: %d failures\n", failures);
    return failures == 0 ? 0 : 1;
}
