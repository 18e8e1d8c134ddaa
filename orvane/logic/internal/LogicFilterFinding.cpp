// The finding report and the statistic lookup shared by the analysis-filter parameters.
#include "orvane/logic/internal/LogicFilterFinding.h"

#include "orvane/core/NotificationChannelManager.h"
#include "orvane/core/NotificationChannelMessageQARef.h"
#include "orvane/platform/CString.h"

#include <boost/any.hpp>

#include <string>

namespace Orvane::Utility::Logic::Internal
{

void ReportFilterFinding(
    const boost::shared_ptr<Notification::CNotificationChannelMessageQARef>& reference,
    const char* format, std::uint32_t line, const char* file, const char* method)
{
    using namespace Orvane::Utility::Notification;
    std::string objectName;
    if (reference)
    {
        reference->SetAction(CNotificationChannelMessageQARef::ActionNone);
        objectName = reference->GetObjectName();
    }
    // The object name is the user's text: it is only ever an argument of the format.
    CString text;
    text.Format(format, objectName.c_str());
    CNotificationChannelManager::ProcessMessage(
        std::string(), text.ToStdString(), NotificationChannelErrorLevels::Error, MessageFormatText,
        boost::any(reference), line, file, method);
}

bool IsStatisticUnavailable(const Orvane::Simulator::IEntityAttributeProvider* provider,
                            int dataIdentifier)
{
    if (provider == nullptr)
    {
        return false;
    }
    const boost::shared_ptr<Orvane::Simulator::IStatisticSource> source =
        provider->GetStatisticSource();
    return source && !source->FindStatistic(dataIdentifier);
}

} // namespace Orvane::Utility::Logic::Internal
