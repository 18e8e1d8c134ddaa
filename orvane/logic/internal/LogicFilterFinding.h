// The finding report and the statistic lookup shared by the analysis-filter parameters.
#pragma once

#include "orvane/host/IEntityAttributeProvider.h"

#include <boost/shared_ptr.hpp>

#include <cstdint>

namespace Orvane::Utility::Notification
{
class CNotificationChannelMessageQARef;
} // namespace Orvane::Utility::Notification

namespace Orvane::Utility::Logic::Internal
{

/// Reports one finding of an analysis-filter check: sets the reference's action to 0, renders
/// `format` (one "%s") with the reference's object name as its argument and posts the text as an
/// error report (empty context, format 0) whose source holds a copy of `reference`. A null
/// reference still posts, with an empty object name. Throws what a handler of the error channel
/// throws. Not thread-safe (it writes the reference).
void ReportFilterFinding(
    const boost::shared_ptr<Notification::CNotificationChannelMessageQARef>& reference,
    const char* format, std::uint32_t line, const char* file, const char* method);

/// Whether the host says the statistic `dataIdentifier` is not available: true only when the
/// provider yields a statistic source and that source finds no such statistic. Without a provider
/// or a source nothing can be judged, so the answer is false.
bool IsStatisticUnavailable(const Orvane::Simulator::IEntityAttributeProvider* provider,
                            int dataIdentifier);

} // namespace Orvane::Utility::Logic::Internal
