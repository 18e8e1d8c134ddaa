// Tests of CLogicParameter<T>: comparisons, binding, quality check findings and command handling.
#include "orvane/logic/LogicParameter.h"

#include "orvane/core/NotificationChannelMessageQARef.h"
#include "orvane/core/NotificationChannelMessageReport.h"
#include "orvane/core/StandardException.h"
#include "orvane/logic/OrvnLogicCommandDeleteAnaName.h"
#include "orvane/logic/OrvnLogicCommandReferrals.h"
#include "orvane/logic/OrvnLogicCommandUpdateAnaName.h"
#include "orvane/logic/OrvnLogicValue.h"

#include <boost/any.hpp>
#include <boost/make_shared.hpp>
#include <boost/serialization/access.hpp>
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "tests/support/CapturedErrors.h"

namespace
{

using Orvane::Test::CapturedErrors;
using Orvane::Utility::Logic::CLogicParameter;
using Orvane::Utility::Logic::CLogicParameterAnalysisStatus;
using Orvane::Utility::Logic::COrvnLogicCommandDeleteAnaName;
using Orvane::Utility::Logic::COrvnLogicCommandReferrals;
using Orvane::Utility::Logic::COrvnLogicCommandUpdateAnaName;
using Orvane::Utility::Logic::COrvnLogicParameter;
using Orvane::Utility::Logic::COrvnLogicValue;
using Orvane::Utility::Notification::CNotificationChannelMessageQARef;
using QARefPtr = boost::shared_ptr<CNotificationChannelMessageQARef>;

// Keeps the name in a member because GetName hands out a const reference. Returning a reference to
// a temporary would leave Describe and the check under test reading a dead string.
class FakeStatistic : public Orvane::Simulator::IStatisticDescriptor
{
public:
    explicit FakeStatistic(std::string name) : m_name(std::move(name)) {}
    const std::string& GetName() const override { return m_name; }

private:
    std::string m_name;
};

// Its GetName returns by value, as this interface declares it, so it cannot share a base or an
// implementation with FakeStatistic. The two fakes fill separate lists of a record, which lets a
// test put the same word in one list and not in the other.
class FakeEnvironmentStatistic : public Orvane::Simulator::IEnvironmentStatisticDescriptor
{
public:
    explicit FakeEnvironmentStatistic(std::string name) : m_name(std::move(name)) {}
    std::string GetName() const override { return m_name; }

private:
    std::string m_name;
};

// Builds one analysis record. The standard argument is a bit mask with one bit per built-in
// statistic, so Status("flow a", true, 0x1) has Count Inside on and nothing else. Leaving out the
// later arguments gives an empty mask and empty lists.
CLogicParameterAnalysisStatus Status(const std::string& name, bool enabled,
                                     std::uint32_t standard = 0,
                                     const std::vector<std::string>& statistics = {},
                                     const std::vector<std::string>& environment = {})
{
    CLogicParameterAnalysisStatus status;
    status.m_analysisName = name;
    status.m_enabled = enabled;
    status.m_standardStatistics = standard;
    for (const std::string& statistic : statistics)
    {
        status.m_statistics.push_back(boost::make_shared<FakeStatistic>(statistic));
    }
    for (const std::string& statistic : environment)
    {
        status.m_environmentStatistics.push_back(
            boost::make_shared<FakeEnvironmentStatistic>(statistic));
    }
    return status;
}

// A reference whose action is not 0, so that a finding visibly resets it.
QARefPtr Reference()
{
    // Every expected finding starts with the text "Gate 3" given here. The action 7 is read back
    // after a check: it is still 7 when nothing was found and 0 after a finding.
    return boost::make_shared<CNotificationChannelMessageQARef>(
        boost::any(std::string("condition")), "Gate 3",
        static_cast<CNotificationChannelMessageQARef::Action>(7));
}

// What the statuses looked like, to prove the check only reads them.
std::string Describe(const std::vector<CLogicParameterAnalysisStatus>& statuses)
{
    // Flattens each record to name, on or off, mask, statistics and environment statistics. An
    // enabled "Flow A" with mask 0 and the environment statistics "Heat" and "sMOKE" becomes "Flow
    // A|on|0||Heat,sMOKE,;". The bars keep the two lists apart, so a name moved from one to the
    // other would show.
    std::string text;
    for (const auto& status : statuses)
    {
        text += status.m_analysisName + "|" + (status.m_enabled ? "on" : "off") + "|" +
                std::to_string(status.m_standardStatistics) + "|";
        for (const auto& statistic : status.m_statistics)
        {
            text += statistic->GetName() + ",";
        }
        text += "|";
        for (const auto& statistic : status.m_environmentStatistics)
        {
            text += statistic->GetName() + ",";
        }
        text += ";";
    }
    return text;
}

// The pointer type given to SetValue picks the alternative that is filled. A value made here can
// be read as a signed 32-bit number only, and parameters of the other types find nothing in it to
// compare with.
COrvnLogicValue LongValue(std::int32_t number)
{
    COrvnLogicValue value;
    value.SetValue(new std::int32_t(number));
    return value;
}

COrvnLogicValue ULongValue(std::uint32_t number)
{
    COrvnLogicValue value;
    value.SetValue(new std::uint32_t(number));
    return value;
}

// Fills only the floating-point alternative. Passing a pointer to an integer here would pick
// another overload, and every comparison with a double parameter would then be false.
COrvnLogicValue DoubleValue(double number)
{
    COrvnLogicValue value;
    value.SetValue(new double(number));
    return value;
}

// A parameter as the loader of saved conditions makes it: through the default constructor.
template <class T>
struct Unbound
{
    // Takes raw storage first and constructs in place afterwards, the same two steps Boost uses
    // when it loads an object through a pointer. The object does not exist until the constructor
    // body has run.
    Unbound()
        : parameter(static_cast<CLogicParameter<T>*>(::operator new(sizeof(CLogicParameter<T>))))
    {
        // Goes through boost::serialization::access so that a default constructor reserved for the
        // serialization library can be reached too. No variable is handed over, which leaves the
        // parameter unbound.
        boost::serialization::access::construct(parameter);
    }
    // access::destroy is a delete expression: it runs the destructor and also frees the storage
    // taken by operator new. A separate operator delete here would free the same memory twice.
    ~Unbound() { boost::serialization::access::destroy(parameter); }
    // Copying is forbidden because the holder owns a raw pointer, and two holders would both
    // destroy the same parameter.
    Unbound(const Unbound&) = delete;
    Unbound& operator=(const Unbound&) = delete;

    CLogicParameter<T>* parameter;
};

// One row of the quality check table. The expected text is the complete message, compared
// character by character, so the spelling of analysis and statistic in it is part of the rule
// being tested.
struct QACase
{
    const char* name;
    std::string parameterName;
    std::vector<CLogicParameterAnalysisStatus> statuses;
    // Empty: no finding.
    std::string expected;
};

std::vector<QACase> QACases()
{
    // The name splits at its first "::" into analysis and statistic. The analysis is matched whole
    // and in any case; a missing one is reported in the parameter's spelling, a found one in the
    // record's. A statistic ending in "::area" in any case is looked up among the environment
    // statistics: "Flow A::Smoke::Area::area" loses its last part and searches for "Smoke::Area".
    // Otherwise a standard name is decided by its bit, so mask 0xFFFFFFFE leaves just Count Inside
    // off, and other names need an exact entry in the statistics list.
    return {
        {"standard statistic enabled", "Flow A::Count Inside", {Status("flow a", true, 0x1)}, ""},
        {"standard statistic disabled, record spelling in message",
         "Flow A::Count Inside",
         {Status("flow a", true, 0xFFFFFFFE)},
         "Gate 3 has a condition that uses disabled statistic flow a::Count Inside"},
        {"missing analysis",
         "Flow A::Count Inside",
         {Status("Flow B", true, 0x1)},
         "Gate 3 has a condition that uses missing analysis Flow A"},
        {"no records at all",
         "Flow A::Count Inside",
         {},
         "Gate 3 has a condition that uses missing analysis Flow A"},
        {"analysis must match whole, not as a prefix",
         "Flow::Count Inside",
         {Status("Flow A", true, 0x1)},
         "Gate 3 has a condition that uses missing analysis Flow"},
        {"disabled analysis, whatever the statistic",
         "flow a::Anything",
         {Status("Flow A", false, 0xFFFFFFFF, {"Anything"})},
         "Gate 3 has a condition that uses disabled Analysis Flow A"},
        {"lower-case standard name is looked up in the statistics list and found",
         "Flow A::count inside",
         {Status("Flow A", true, 0, {"count inside"})},
         ""},
        {"lower-case standard name is no standard statistic",
         "Flow A::count inside",
         {Status("Flow A", true, 0xFFFFFFFF, {"Count Inside"})},
         "Gate 3 has a condition that uses disabled statistic Flow A::count inside"},
        {"other statistic found exactly",
         "Flow A::Occupancy",
         {Status("Flow A", true, 0, {"Queue", "Occupancy"})},
         ""},
        {"other statistic compared case-sensitively",
         "Flow A::occupancy",
         {Status("Flow A", true, 0, {"Occupancy"})},
         "Gate 3 has a condition that uses disabled statistic Flow A::occupancy"},
        {"environment statistic found without regard to case",
         "Flow A::Smoke::AREA",
         {Status("Flow A", true, 0, {}, {"Heat", "sMOKE"})},
         ""},
        {"environment statistic missing names the statistic with its ending",
         "Flow A::Smoke::AREA",
         {Status("Flow A", true, 0, {"Smoke::AREA", "Smoke"}, {"Heat"})},
         "Gate 3 has a condition that uses disabled environment statistic Flow A::Smoke::AREA"},
        {"environment statistic keeps inner parts",
         "Flow A::Smoke::Area::area",
         {Status("Flow A", true, 0, {}, {"Smoke::Area"})},
         ""},
        {"first of two case-different records decides (disabled first)",
         "Flow A::Count Inside",
         {Status("FLOW A", false, 0x1), Status("Flow A", true, 0x1)},
         "Gate 3 has a condition that uses disabled Analysis FLOW A"},
        {"first of two case-different records decides (enabled first)",
         "Flow A::Count Inside",
         {Status("flow A", true, 0x1), Status("Flow A", false, 0x1)},
         ""},
        {"analysis name alone names no statistic",
         "Flow A",
         {Status("flow a", true, 0xFFFFFFFF, {""})},
         "Gate 3 has a condition that uses disabled statistic flow a::"},
        {"analysis name alone, missing analysis",
         "Flow A",
         {},
         "Gate 3 has a condition that uses missing analysis Flow A"},
        {"user text with format markers is not a format",
         "%s%n::Count Inside",
         {},
         "Gate 3 has a condition that uses missing analysis %s%n"},
    };
}

// Runs the whole table for one value type. The rules depend on names and records alone, so each
// type must give the same findings and only the method text, passed in by the caller, differs.
template <class T>
void CheckQA(const std::string& method)
{
    for (const QACase& qaCase : QACases())
    {
        SCOPED_TRACE(qaCase.name);
        // The variable is there because the constructor needs something to bind. Its value plays
        // no part in a quality check.
        T bound = 0;
        const CLogicParameter<T> parameter(qaCase.parameterName, bound, 5);
        std::vector<CLogicParameterAnalysisStatus> statuses = qaCase.statuses;
        const std::string before = Describe(statuses);
        const QARefPtr reference = Reference();

        // The capture has to exist before DoQA runs, since findings are reported as messages and
        // not returned. Making a new one in each pass keeps the message count separate for each
        // case.
        const CapturedErrors errors;
        // The result is 0 with and without a finding, so callers cannot learn from it whether
        // something was wrong.
        EXPECT_EQ(0, parameter.DoQA(reference, statuses));
        const auto messages = errors.Messages();

        EXPECT_EQ(before, Describe(statuses));
        if (qaCase.expected.empty())
        {
            EXPECT_TRUE(messages.empty());
            EXPECT_EQ(7u, reference->GetAction());
            // The checks below describe a finding. Here the message list should be empty, and
            // calling front() on it would be undefined.
            continue;
        }
        // This has to be an ASSERT because front() needs an element. A failure leaves CheckQA at
        // once, so the remaining rows of the table are not run either.
        ASSERT_EQ(1u, messages.size());
        const auto& message = messages.front();
        EXPECT_EQ(qaCase.expected, message.GetText());
        EXPECT_EQ(Orvane::Utility::Notification::MessageFormatText, message.GetFormat());
        EXPECT_EQ(0u, static_cast<std::uint32_t>(reference->GetAction()));
        // The pointer form of any_cast gives null instead of throwing when the stored type
        // differs. The source must hold exactly this shared pointer type; a shared pointer to a
        // base class would not match.
        const QARefPtr* source = boost::any_cast<QARefPtr>(&message.GetSource());
        ASSERT_NE(nullptr, source);
        // Compares addresses: the message has to carry the caller's own reference object, not an
        // equal copy, because the reset action is read from that same object.
        EXPECT_EQ(reference.get(), source->get());
        EXPECT_EQ("logic\\logicparameter", message.GetFile());
        EXPECT_EQ(method, message.GetMethod());
        // The exact line would change with each edit of the checked source, so it is enough that
        // some line was recorded.
        EXPECT_GT(message.GetLine(), 0u);
    }
}

TEST(LogicParameterQA, DoubleFindings)
{
    CheckQA<double>("Orvane::Utility::Logic::CLogicParameter<double>::DoQA");
}

// The expected method text says "long" although the template argument is std::int32_t. The name in
// messages is fixed text and does not follow the platform's own spelling of the type.
TEST(LogicParameterQA, LongFindings)
{
    CheckQA<std::int32_t>("Orvane::Utility::Logic::CLogicParameter<long>::DoQA");
}

TEST(LogicParameterQA, UnsignedLongFindings)
{
    CheckQA<std::uint32_t>("Orvane::Utility::Logic::CLogicParameter<unsigned long>::DoQA");
}

// Checks each standard name twice, with its own bit alone and with all bits but its own. For
// "Ingress" these are the masks 0x8, which gives no finding, and 0xFFFFFFF7, which gives one.
// "Entity Count" and "Entity Count / Flow Rate" have different bits, so a lookup by prefix would
// fail here.
TEST(LogicParameterQA, StandardStatisticBits)
{
    const struct
    {
        const char* statistic;
        std::uint32_t bit;
    } standards[] = {
        {"Count Inside", 0x1},
        {"Ingress", 0x8},
        {"Egress", 0x10},
        {"Entity Count / Flow Rate", 0x100},
        {"Normalised Flow Rate", 0x200},
        {"Space Density", 0x2000},
        {"Generalised Journey Time (GJT)", 0x4000},
        {"Entity Count", 0x8000},
        {"Count Remaining", 0x40000},
    };
    for (const auto& standard : standards)
    {
        SCOPED_TRACE(standard.statistic);
        double bound = 0;
        const CLogicParameter<double> parameter(std::string("A::") + standard.statistic, bound, 1);
        // The statistics list holds the name too: a standard statistic is decided by its bit.
        std::vector<CLogicParameterAnalysisStatus> only{
            Status("A", true, standard.bit, {standard.statistic})};
        // The complement is taken on a 32-bit unsigned value, so 0x1 turns into 0xFFFFFFFE.
        std::vector<CLogicParameterAnalysisStatus> allBut{
            Status("A", true, ~standard.bit, {standard.statistic})};

        const CapturedErrors errors;
        parameter.DoQA(Reference(), only);
        // Both calls share one capture. Having nothing recorded at this point is what ties the
        // single message counted below to the second call.
        EXPECT_TRUE(errors.Messages().empty());
        parameter.DoQA(Reference(), allBut);
        const auto messages = errors.Messages();
        ASSERT_EQ(1u, messages.size());
        EXPECT_EQ(std::string("Gate 3 has a condition that uses disabled statistic A::") +
                      standard.statistic,
                  messages.front().GetText());
    }
}

TEST(LogicParameterQA, HighBytesInNamesAreFoldedSafely)
{
    // The bytes 0xC4 and 0xFF are negative where char is signed, and the C case functions are
    // undefined for such values unless they are converted to unsigned char first. Both names hold
    // the same high bytes and differ just in the case of "rea", so they must match. The character
    // after each escape is no hexadecimal digit, which ends the escape where intended.
    double bound = 0;
    const CLogicParameter<double> parameter("\xC4rea \xFF::Count Inside", bound, 1);
    std::vector<CLogicParameterAnalysisStatus> statuses{Status("\xC4REA \xFF", true, 0x1)};
    const CapturedErrors errors;
    parameter.DoQA(Reference(), statuses);
    EXPECT_TRUE(errors.Messages().empty());
}

// The analysis is missing on purpose: DoQA would report it, as the table above shows, whereas QA
// with a value has to return 0, report nothing and leave the action at 7.
TEST(LogicParameterQA, ParameterQAChecksNothing)
{
    double bound = 0;
    const CLogicParameter<double> parameter("Missing::Count Inside", bound, 1);
    std::vector<CLogicParameterAnalysisStatus> statuses;
    const QARefPtr reference = Reference();
    const CapturedErrors errors;
    EXPECT_EQ(
        0, parameter.QA(boost::make_shared<COrvnLogicValue>(DoubleValue(1)), reference, statuses));
    EXPECT_TRUE(errors.Messages().empty());
    EXPECT_EQ(7u, reference->GetAction());
}

// One row serves both kinds of command. A reference query does not use the second name, so those
// rows leave it empty.
struct CommandCase
{
    const char* name;
    std::string parameterName;
    // "update" or "refer"
    std::string kind;
    // Cast to the mode type of the command in question. In both kinds 0 addresses the analysis and
    // 1 the statistic, while 2 must have no effect.
    std::uint32_t mode;
    std::string first;
    std::string second;
    // The name after an update, or "true"/"false" for a reference query.
    std::string expected;
};

TEST(LogicParameterCommands, Table)
{
    // Renaming an analysis is case-sensitive and needs the "::" after it, so a bare "Flow A" stays
    // as it is. Asking for an analysis ignores case and accepts the bare name. Statistics match in
    // any case but always whole, and an environment statistic matches with or without its ending:
    // renaming "smoke" to "Heat" turns "Flow A::Smoke::AREA" into "Flow A::Heat::AREA", with the
    // ending's spelling kept.
    const CommandCase cases[] = {
        {"rename analysis", "Flow A::Count Inside", "update", 0, "Flow A", "Flow B",
         "Flow B::Count Inside"},
        {"rename analysis is case-sensitive", "Flow A::Count Inside", "update", 0, "flow a",
         "Flow B", "Flow A::Count Inside"},
        {"rename analysis only at the start", "X::Flow A::Y", "update", 0, "Flow A", "Flow B",
         "X::Flow A::Y"},
        {"rename analysis is no prefix match", "Flowrate::Entity Count", "update", 0, "Flow", "X",
         "Flowrate::Entity Count"},
        {"rename analysis keeps the statistic", "Flow::Entity Count", "update", 0, "Flow", "Stream",
         "Stream::Entity Count"},
        {"rename analysis needs the separator", "Flow A", "update", 0, "Flow A", "Flow B",
         "Flow A"},
        {"rename statistic in any case", "Flow A::Count Inside", "update", 1, "count inside",
         "Count Outside", "Flow A::Count Outside"},
        {"rename statistic is no prefix match", "Flow A::Count Inside", "update", 1, "Count",
         "Total", "Flow A::Count Inside"},
        {"rename statistic does not touch the analysis", "Count::Queue", "update", 1, "Count",
         "Total", "Count::Queue"},
        {"rename environment statistic keeps its ending", "Flow A::Smoke::AREA", "update", 1,
         "smoke", "Heat", "Flow A::Heat::AREA"},
        {"rename environment statistic by its full name", "Flow A::Smoke::Area", "update", 1,
         "Smoke::Area", "Heat::Area", "Flow A::Heat::Area"},
        {"rename statistic without a statistic part", "Count Inside", "update", 1, "Count Inside",
         "X", "Count Inside"},
        {"update mode 2 changes nothing", "Flow A::Count Inside", "update", 2, "Flow A", "Flow B",
         "Flow A::Count Inside"},
        {"refer analysis in any case", "Flow A::Count Inside", "refer", 0, "FLOW A", "", "true"},
        {"refer analysis is no prefix match", "Flowrate::Count Inside", "refer", 0, "Flow", "",
         "false"},
        {"refer analysis of a name without statistic", "Flow A", "refer", 0, "flow a", "", "true"},
        {"refer statistic in any case", "Flow A::Count Inside", "refer", 1, "count inside", "",
         "true"},
        {"refer statistic is no prefix match", "Flow A::Count Inside", "refer", 1, "count", "",
         "false"},
        {"refer statistic does not look at the analysis", "Count::Queue", "refer", 1, "Count", "",
         "false"},
        {"refer environment statistic", "Flow A::Smoke::Area", "refer", 1, "SMOKE", "", "true"},
        {"refer mode 2 does not answer", "Flow A::Count Inside", "refer", 2, "Flow A", "", "false"},
    };
    for (const CommandCase& commandCase : cases)
    {
        SCOPED_TRACE(commandCase.name);
        double bound = 0;
        // Each row needs a new parameter because an update rewrites the name held in it.
        CLogicParameter<double> parameter(commandCase.parameterName, bound, 1);
        // The names are locals declared ahead of the command, so they outlive it even if it refers
        // to them instead of copying.
        const CString first(commandCase.first);
        const CString second(commandCase.second);
        // Any kind other than "update" runs as a reference query, so a mistyped kind in the table
        // would end up in the else branch.
        if (commandCase.kind == "update")
        {
            COrvnLogicCommandUpdateAnaName command(
                first, second,
                static_cast<COrvnLogicCommandUpdateAnaName::UpdateMode>(commandCase.mode));
            parameter.HandleCommand(command);
            EXPECT_EQ(commandCase.expected, parameter.GetName());
        }
        else
        {
            COrvnLogicCommandReferrals command(
                first, static_cast<COrvnLogicCommandReferrals::ReferenceMode>(commandCase.mode));
            parameter.HandleCommand(command);
            EXPECT_EQ(commandCase.expected == "true", command.IsReferring());
            // A query must only read: the name stays exactly as constructed, whatever the answer.
            EXPECT_EQ(commandCase.parameterName, parameter.GetName());
        }
    }
}

TEST(LogicParameterCommands, ReferringQueryIsLeftAlone)
{
    double bound = 0;
    CLogicParameter<double> parameter("Other::Queue", bound, 1);
    const CString name("Flow A");
    COrvnLogicCommandReferrals command(name, COrvnLogicCommandReferrals::ReferenceAnalysis);
    // Stands for a hit found earlier by another parameter. This one does not match, and a handler
    // that wrote its own false answer into the command would wipe out that hit.
    command.SetReferring(true);
    parameter.HandleCommand(command);
    EXPECT_TRUE(command.IsReferring());
}

// The analysis name matches in full and in the same case, so it is not a failed match that keeps
// the parameter unchanged.
TEST(LogicParameterCommands, DeletionChangesNothing)
{
    double bound = 0;
    CLogicParameter<double> parameter("Flow A::Count Inside", bound, 1);
    const CString name("Flow A");
    COrvnLogicCommandDeleteAnaName command(name, COrvnLogicCommandDeleteAnaName::DeleteMode(0));
    parameter.HandleCommand(command);
    EXPECT_EQ("Flow A::Count Inside", parameter.GetName());
}

// The parameter reads its variable at each comparison and keeps no copy. The same object is
// therefore less than, equal to and greater than 1 as the variable goes from -1 to 1 to 2, with no
// call that tells it about the change.
TEST(LogicParameterCompare, LongFollowsItsVariable)
{
    std::int32_t bound = -1;
    const CLogicParameter<std::int32_t> parameter("A::B", bound, 1);
    const COrvnLogicValue one = LongValue(1);
    EXPECT_TRUE(parameter < &one);
    EXPECT_FALSE(parameter > &one);
    EXPECT_FALSE(parameter == &one);
    EXPECT_EQ(-1.0, parameter.GetArithmeticValue());
    bound = 1;
    EXPECT_TRUE(parameter == &one);
    EXPECT_FALSE(parameter < &one);
    bound = 2;
    EXPECT_TRUE(parameter > &one);
    EXPECT_EQ(2.0, parameter.GetArithmeticValue());
    // Equal addresses show that GetValue returns a reference to the bound variable itself.
    EXPECT_EQ(&bound, &parameter.GetValue());
}

// 4294967295 has the same bits as -1 in a signed 32-bit number. If the comparison or the
// conversion to double went through a signed type, it would come out below 1.
TEST(LogicParameterCompare, UnsignedLongIsUnsigned)
{
    std::uint32_t bound = 4294967295u;
    const CLogicParameter<std::uint32_t> parameter("A::B", bound, 1);
    const COrvnLogicValue one = ULongValue(1);
    EXPECT_TRUE(parameter > &one);
    EXPECT_FALSE(parameter < &one);
    EXPECT_EQ(4294967295.0, parameter.GetArithmeticValue());
    bound = 1;
    EXPECT_TRUE(parameter == &one);
}

// NaN is unordered, so all three comparisons have to be false whether it is in the variable or in
// the value. This rules out deriving one operator by negating the others.
TEST(LogicParameterCompare, DoubleWithNaN)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    double bound = nan;
    const CLogicParameter<double> parameter("A::B", bound, 1);
    const COrvnLogicValue one = DoubleValue(1);
    const COrvnLogicValue valueNaN = DoubleValue(nan);
    EXPECT_FALSE(parameter == &one);
    EXPECT_FALSE(parameter < &one);
    EXPECT_FALSE(parameter > &one);
    bound = 1;
    EXPECT_FALSE(parameter == &valueNaN);
    EXPECT_FALSE(parameter < &valueNaN);
    EXPECT_FALSE(parameter > &valueNaN);
    EXPECT_TRUE(parameter == &one);
    bound = 0.5;
    EXPECT_TRUE(parameter < &one);
}

// No conversion takes place between alternatives. The numbers are all 1, so a parameter that fell
// back to another alternative would wrongly report equality.
TEST(LogicParameterCompare, ValueLackingTheAlternativeIsFalse)
{
    std::int32_t longBound = 1;
    std::uint32_t ulongBound = 1;
    double doubleBound = 1;
    const CLogicParameter<std::int32_t> longParameter("A::B", longBound, 1);
    const CLogicParameter<std::uint32_t> ulongParameter("A::B", ulongBound, 1);
    const CLogicParameter<double> doubleParameter("A::B", doubleBound, 1);
    // Each value holds 1, but only in the alternatives the parameter does not read.
    COrvnLogicValue forLong = ULongValue(1);
    forLong.SetValue(new double(1));
    COrvnLogicValue forULong = LongValue(1);
    forULong.SetValue(new double(1));
    COrvnLogicValue forDouble = LongValue(1);
    forDouble.SetValue(new std::uint32_t(1));
    const COrvnLogicValue* none = nullptr;
    // The casts are needed because a braced list of different pointer types has no common type to
    // deduce. Going through the base also exercises the virtual calls.
    for (const COrvnLogicParameter* parameter :
         {static_cast<const COrvnLogicParameter*>(&longParameter),
          static_cast<const COrvnLogicParameter*>(&ulongParameter),
          static_cast<const COrvnLogicParameter*>(&doubleParameter)})
    {
        // A null value is an ordinary input and answers false for each operator, in line with a
        // value that lacks the alternative.
        EXPECT_FALSE(*parameter == none);
        EXPECT_FALSE(*parameter < none);
        EXPECT_FALSE(*parameter > none);
    }
    EXPECT_FALSE(longParameter == &forLong);
    EXPECT_FALSE(longParameter < &forLong);
    EXPECT_FALSE(longParameter > &forLong);
    EXPECT_FALSE(ulongParameter == &forULong);
    EXPECT_FALSE(ulongParameter < &forULong);
    EXPECT_FALSE(ulongParameter > &forULong);
    EXPECT_FALSE(doubleParameter == &forDouble);
    EXPECT_FALSE(doubleParameter < &forDouble);
    EXPECT_FALSE(doubleParameter > &forDouble);
}

// Equality between parameters asks for the same value type and nothing more. The first pair
// differs in name, variable and identifier and is still equal; the long and unsigned long
// parameters agree in name, identifier and number and are not. The casts to the base pick this
// overload.
TEST(LogicParameterEquality, SameTypeOnly)
{
    double d1 = 1;
    double d2 = 2;
    std::int32_t l = 1;
    std::uint32_t u = 1;
    const CLogicParameter<double> first("A::X", d1, 1);
    const CLogicParameter<double> second("B::Y", d2, 2);
    const CLogicParameter<std::int32_t> asLong("A::X", l, 1);
    const CLogicParameter<std::uint32_t> asULong("A::X", u, 1);
    EXPECT_TRUE(first == static_cast<const COrvnLogicParameter&>(second));
    EXPECT_FALSE(first == static_cast<const COrvnLogicParameter&>(asLong));
    EXPECT_FALSE(asLong == static_cast<const COrvnLogicParameter&>(asULong));
    EXPECT_TRUE(asULong == static_cast<const COrvnLogicParameter&>(asULong));
}

TEST(LogicParameterCopies, CloneBindsTheSameVariableAndSharesThePrefix)
{
    double bound = 3;
    const CLogicParameter<double> parameter("A::X", bound, 42);
    // Clone and MakeClone return raw pointers that the caller must delete, hence the unique_ptr
    // around each.
    const std::unique_ptr<COrvnLogicParameter> clone(parameter.Clone());
    const std::unique_ptr<Orvane::Utility::Logic::CArithmeticOperand> operand(
        parameter.MakeClone());
    ASSERT_NE(nullptr, dynamic_cast<CLogicParameter<double>*>(clone.get()));
    ASSERT_NE(nullptr, dynamic_cast<CLogicParameter<double>*>(operand.get()));
    EXPECT_EQ(42, clone->GetDataIdentifier());
    // Changed after cloning on purpose: a clone that had copied the number would still answer 3.
    bound = 9;
    EXPECT_EQ(9.0, operand->GetArithmeticValue());
    EXPECT_EQ(&bound, &dynamic_cast<CLogicParameter<double>&>(*clone).GetValue());
    EXPECT_EQ(parameter.GetPrefixOperation(), operand->GetPrefixOperation());
    // Without this check, the equality above would also hold for two null pointers and would prove
    // no sharing.
    ASSERT_NE(nullptr, parameter.GetPrefixOperation());
}

// GetString appends to the text it is given. The opening "[" survives the first call, and a second
// call through the base class adds the name once more.
TEST(LogicParameterText, GetStringAppendsTheName)
{
    double bound = 0;
    const CLogicParameter<double> parameter("Flow A::Count Inside", bound, 1);
    std::string text = "[";
    parameter.GetString(text);
    EXPECT_EQ("[Flow A::Count Inside", text);
    const Orvane::Utility::Logic::CArithmeticOperand& operand = parameter;
    operand.GetString(text);
    EXPECT_EQ("[Flow A::Count InsideFlow A::Count Inside", text);
}

template <class T>
void CheckUnbound(const std::string& typeName)
{
    SCOPED_TRACE(typeName);
    const Unbound<T> unbound;
    const CLogicParameter<T>& parameter = *unbound.parameter;
    // A double is used for all three types. The long and unsigned long parameters would find no
    // alternative to compare and answer false, so the expected exception also shows that the
    // binding is checked before the value is looked at.
    const COrvnLogicValue value = DoubleValue(1);
    const std::string prefix = "Orvane::Utility::Logic::CLogicParameter<" + typeName + ">::";
    // Takes the evaluation as a callable so that it runs inside the try block. An exception of
    // another type is not caught here and fails the test by escaping.
    const auto expectRaise = [&prefix](const auto& evaluate, const std::string& method)
    {
        try
        {
            evaluate();
            // Reached only if the evaluation returned normally. The failure is not fatal, so the
            // remaining operators are still tried.
            ADD_FAILURE() << "no exception from " << method;
        }
        catch (const Orvane::Exception::StandardException& exception)
        {
            EXPECT_EQ(prefix + method, exception.GetLocation());
            EXPECT_EQ("the parameter '' is not bound to a variable", exception.GetMessage());
        }
    };
    expectRaise([&] { return parameter == &value; }, "operator==");
    expectRaise([&] { return parameter < &value; }, "operator<");
    expectRaise([&] { return parameter > &value; }, "operator>");
    expectRaise([&] { return parameter.GetArithmeticValue(); }, "GetArithmeticValue");
    expectRaise([&] { return parameter.GetValue(); }, "GetValue");

    // Printing, quality checks and commands still work.
    std::string text = "x";
    parameter.GetString(text);
    EXPECT_EQ("x", text);
    EXPECT_EQ(0, parameter.GetDataIdentifier());
    std::vector<CLogicParameterAnalysisStatus> statuses;
    const CapturedErrors errors;
    EXPECT_EQ(0, parameter.DoQA(Reference(), statuses));
    ASSERT_EQ(1u, errors.Messages().size());
    EXPECT_EQ("Gate 3 has a condition that uses missing analysis ",
              errors.Messages().front().GetText());
    const CString name("");
    COrvnLogicCommandReferrals command(name, COrvnLogicCommandReferrals::ReferenceAnalysis);
    unbound.parameter->HandleCommand(command);
    EXPECT_TRUE(command.IsReferring());
    // Cloning an unbound parameter is allowed and must not raise. The copy is unbound as well, so
    // the exception comes when it is first compared.
    const std::unique_ptr<COrvnLogicParameter> clone(parameter.Clone());
    EXPECT_THROW(static_cast<void>(*clone == &value), Orvane::Exception::StandardException);
}

TEST(LogicParameterBinding, UnboundRaisesWhenEvaluated)
{
    CheckUnbound<double>("double");
    CheckUnbound<std::int32_t>("long");
    CheckUnbound<std::uint32_t>("unsigned long");
}

} // namespace
