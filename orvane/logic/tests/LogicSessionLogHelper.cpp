// Opens the session log at the given path, checks a condition whose type clause names a type the
// host does not know through the logic manager, closes the log and prints the finding count.
#include "orvane/core/NotificationChannelManager.h"
#include "orvane/core/NotificationChannelMessageQARef.h"
#include "orvane/core/SessionLogger.h"
#include "orvane/host/IEntityTypeDataProvider.h"
#include "orvane/logic/LogicFilterTypeInfoEx.h"
#include "orvane/logic/OrvnLogicClauseParserEntityFilter.h"
#include "orvane/logic/OrvnLogicDataProvider.h"
#include "orvane/logic/OrvnLogicEntityFilterDataRepository.h"
#include "orvane/logic/OrvnLogicManager.h"
#include "orvane/logic/OrvnLogicValue.h"
#include "orvane/platform/CString.h"

#include <boost/make_shared.hpp>

#include <cstdio>
#include <string>
#include <vector>

namespace
{

using namespace Orvane::Utility::Logic;

// Knows the entity type "Walker" only.
class HostTypes : public Orvane::Model::IEntityTypeDataProvider
{
public:
    // The comparison is exact and case-sensitive, so a clause on "Walker" names a known type while
    // "Flyer" in the condition below does not.
    bool IsEntityType(const std::string& name) const override { return name == "Walker"; }
};

// Hands out the type filter for the name "Type".
class HostData : public COrvnLogicDataProvider
{
public:
    // The three reference parameters are filled only when the answer is true; on false they keep
    // what the caller put there.
    bool GetParameterAndValue(const std::string& name, const std::string& valueText,
                              COrvnLogicParameter*& parameter, COrvnLogicValue*& value,
                              bool& ordered) const override
    {
        if (name != "Type")
            return false;
        // Both objects are created with new for each call and handed out through the reference
        // parameters, so this class keeps no pointer to them and has nothing to release.
        parameter = new CLogicFilterTypeInfoEx();
        value = new COrvnLogicValue();
        // The clause's text goes in as the text alternative, even if it looks like a number.
        value->SetValue(new CString(valueText));
        ordered = false;
        return true;
    }
};

} // namespace

int main(int argc, char** argv)
{
    using Orvane::Utility::Notification::CNotificationChannelManager;
    using Orvane::Utility::Notification::CNotificationChannelMessageQARef;
    if (argc != 2)
    {
        std::fputs("usage: LogicSessionLogHelper <log path>\n", stderr);
        return 2;
    }
    auto& logger = Orvane::Utility::Logging::CSessionLogger::GetInstance();
    // The log is opened before the quality check, so it is already in place when findings are
    // posted. Exit code 3 stands for a log that could not be opened.
    if (!logger.ResetNotificationChannelLogger(argv[1], true))
        return 3;

    const auto types = boost::make_shared<HostTypes>();
    COrvnLogicEntityFilterDataRepository::GetInstance()->RegisterEntityTypeDataProvider(types);
    // Declared before the parser built on it, so it is destroyed after the parser.
    const HostData data;
    const COrvnLogicClauseParserEntityFilter parser(data);
    TermVector terms;
    CString error;
    // Exit code 4 means the condition did not parse; the parser's error text then goes to stderr
    // and no result line is printed.
    if (!COrvnLogicManager::String2Filter(
            parser, terms, CString("[Type = \"Walker\"] AND NOT [Type = \"Flyer\"]"), error))
    {
        std::fprintf(stderr, "%s\n", error.ToStdString().c_str());
        return 4;
    }
    auto reference = boost::make_shared<CNotificationChannelMessageQARef>(
        boost::any(0), "Exit Filter", CNotificationChannelMessageQARef::ActionNone);
    std::vector<CLogicParameterAnalysisStatus> statuses;
    // The manager's count is read before and after the check, so errors counted earlier are left
    // out: 3 before and 4 after gives 1 finding.
    const std::uint32_t before = CNotificationChannelManager::GetInstance().GetErrorCount();
    const int result = COrvnLogicManager::GetInstance()->QA(terms, reference, statuses);
    const std::uint32_t findings =
        CNotificationChannelManager::GetInstance().GetErrorCount() - before;
    logger.CloseNotificationChannelLogging();
    COrvnLogicEntityFilterDataRepository::GetInstance()->UnInitialise();
    // The line holds the result of QA first and the rise in the error count second. The exit code
    // stays 0 even with findings, so a caller has to read this line.
    std::printf("%d %u\n", result, findings);
    return 0;
}
