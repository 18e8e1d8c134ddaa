// CLogicParameter<T>: evaluation, quality check and command handling of a named statistic.
#include "orvane/logic/LogicParameter.h"

#include "orvane/core/NotificationChannelErrorLevels.h"
#include "orvane/core/NotificationChannelManager.h"
#include "orvane/core/NotificationChannelMessageQARef.h"
#include "orvane/core/NotificationChannelMessageReport.h"
#include "orvane/core/StandardException.h"
#include "orvane/logic/OrvnLogicCommandReferrals.h"
#include "orvane/logic/OrvnLogicCommandUpdateAnaName.h"
#include "orvane/logic/OrvnLogicValue.h"
#include "orvane/logic/internal/NoCase.h"
#include "orvane/logic/internal/ValueAlternative.h"
#include "orvane/platform/CString.h"

#include <boost/any.hpp>

namespace Orvane::Utility::Logic
{
namespace
{

// Implements a condition parameter that points to a variable owned elsewhere and carries a name of
// the form "analysis::statistic". Comparisons and arithmetic read the variable through BoundValue
// at the time of the call, so they see its current value. DoQA splits the name and checks its
// parts against the analysis statuses, while HandleCommand renames those parts or answers whether
// they refer to a given object. The name helpers below are shared by both, so a change to the
// splitting rules affects checks, renames and reference searches together.
static_assert(sizeof(std::int32_t) == 4 && sizeof(std::uint32_t) == 4,
              "long and unsigned long of the conditions are 32-bit");

// The type as the method names of the reports and exceptions spell it.
template <class T>
struct TypeText;
template <>
struct TypeText<std::int32_t>
{
    static constexpr const char* name = "long";
};
template <>
struct TypeText<std::uint32_t>
{
    static constexpr const char* name = "unsigned long";
};
template <>
struct TypeText<double>
{
    static constexpr const char* name = "double";
};

// For double and "DoQA" this gives "Orvane::Utility::Logic::CLogicParameter<double>::DoQA".
// TypeText has no general definition, so a T without a specialisation fails to compile.
template <class T>
std::string MethodName(const char* method)
{
    return std::string("Orvane::Utility::Logic::CLogicParameter<") + TypeText<T>::name +
           ">::" + method;
}

const char* const s_separator = "::";
// Must stay equal to the length of s_separator, because it is used to step over the separator in
// names.
const std::size_t s_separatorLength = 2;
const char* const s_areaEnding = "::Area";
const char* const s_sourceFile = "logic\\logicparameter";

bool EndsWithNoCase(const std::string& text, const std::string& ending)
{
    // The size test comes first: with a text shorter than the ending the unsigned subtraction
    // would wrap and substr would throw.
    return text.size() >= ending.size() &&
           Internal::EqualLowered(text.substr(text.size() - ending.size()), ending);
}

std::string AnalysisPart(const std::string& name)
{
    // Splits at the first "::", so "Flow::Lobby::Area" gives "Flow". Without a separator find
    // returns npos and the whole name is the analysis.
    return name.substr(0, name.find(s_separator));
}

bool HasStatisticPart(const std::string& name)
{
    // Tells "Flow" from "Flow::", for which StatisticPart returns the same empty string.
    return name.find(s_separator) != std::string::npos;
}

// Empty when the name has no "::".
std::string StatisticPart(const std::string& name)
{
    const std::size_t separator = name.find(s_separator);
    return separator == std::string::npos ? std::string()
                                          : name.substr(separator + s_separatorLength);
}

// Whether the statistic part names `statistic` as a whole, in any letter case: itself, or an
// environment statistic that is `statistic` followed by "::Area".
bool StatisticMatches(const std::string& part, const std::string& statistic)
{
    if (Internal::EqualLowered(part, statistic))
    {
        return true;
    }
    const std::string ending(s_areaEnding);
    // Only one ending is removed: "Lobby::Area" has 11 characters, the ending 6, and the remaining
    // "Lobby" matches "lobby".
    return EndsWithNoCase(part, ending) &&
           Internal::EqualLowered(part.substr(0, part.size() - ending.size()), statistic);
}

struct StandardStatistic
{
    const char* name;
    std::uint32_t bit;
};

// DoQA tests these bits against m_standardStatistics of the analysis status, so each name must
// stay paired with its bit.
const StandardStatistic s_standardStatistics[] = {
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

const StandardStatistic* FindStandardStatistic(const std::string& statistic)
{
    for (const StandardStatistic& standard : s_standardStatistics)
    {
        // Exact and case-sensitive, so "count inside" is not found here and DoQA goes on to its
        // descriptor lookups.
        if (statistic == standard.name)
        {
            return &standard;
        }
    }
    return nullptr;
}

} // namespace

// Only the address of `value` is stored; the variable must outlive this parameter and every copy
// of it.
template <class T>
CLogicParameter<T>::CLogicParameter(const std::string& name, T& value, int dataIdentifier)
    : m_value(&value), m_dataIdentifier(dataIdentifier), m_name(name)
{
}

template <class T>
CLogicParameter<T>::CLogicParameter() : m_value(nullptr), m_dataIdentifier(0)
{
}

// The copy points to the same variable, so both objects show its later changes.
template <class T>
CLogicParameter<T>::CLogicParameter(const CLogicParameter& other) = default;

template <class T>
CLogicParameter<T>& CLogicParameter<T>::operator=(const CLogicParameter& other) = default;

template <class T>
CLogicParameter<T>::~CLogicParameter() = default;

template <class T>
const T& CLogicParameter<T>::BoundValue(const char* method) const
{
    // A default-constructed parameter ends up here on its first read; the exception carries the
    // name of the calling method.
    if (m_value == nullptr)
    {
        throw Orvane::Exception::StandardException(
            MethodName<T>(method), "the parameter '" + m_name + "' is not bound to a variable", 2,
            false);
    }
    return *m_value;
}

template <class T>
bool CLogicParameter<T>::operator==(const COrvnLogicParameter& other) const
{
    // True only for the same T; neither the names nor the bound variables are compared.
    return dynamic_cast<const CLogicParameter<T>*>(&other) != nullptr;
}

template <class T>
bool CLogicParameter<T>::operator==(const COrvnLogicValue* value) const
{
    // Fetched before the value is examined, so an unbound parameter throws whatever `value` holds.
    const T& bound = BoundValue("operator==");
    const T* alternative = ValueAlternative<T>(value);
    // No conversion takes place: a value without an alternative of type T makes all three
    // comparisons false. Doubles are compared exactly, without a tolerance.
    return alternative != nullptr && bound == *alternative;
}

template <class T>
bool CLogicParameter<T>::operator<(const COrvnLogicValue* value) const
{
    const T& bound = BoundValue("operator<");
    const T* alternative = ValueAlternative<T>(value);
    return alternative != nullptr && bound < *alternative;
}

template <class T>
bool CLogicParameter<T>::operator>(const COrvnLogicValue* value) const
{
    const T& bound = BoundValue("operator>");
    const T* alternative = ValueAlternative<T>(value);
    return alternative != nullptr && bound > *alternative;
}

// Does nothing, because the value comes from the bound variable and not from an entity's record.
template <class T>
void CLogicParameter<T>::SetEntity(boost::shared_ptr<CStatCountDataBase> /*record*/)
{
}

template <class T>
COrvnLogicParameter* CLogicParameter<T>::Clone() const
{
    // Unlike the Clone of the entity filters, this keeps the name, the identifier and the binding
    // to the variable.
    return new CLogicParameter<T>(*this);
}

template <class T>
void CLogicParameter<T>::GetString(std::string& text) const
{
    text += m_name;
}

template <class T>
int CLogicParameter<T>::GetDataIdentifier() const
{
    return m_dataIdentifier;
}

template <class T>
int CLogicParameter<T>::QA(
    boost::shared_ptr<COrvnLogicValue> value,
    boost::shared_ptr<Notification::CNotificationChannelMessageQARef> reference,
    std::vector<CLogicParameterAnalysisStatus>& statuses) const
{
    return COrvnLogicParameter::QA(value, reference, statuses);
}

template <class T>
double CLogicParameter<T>::GetArithmeticValue() const
{
    return static_cast<double>(BoundValue("GetArithmeticValue"));
}

template <class T>
CArithmeticOperand* CLogicParameter<T>::MakeClone() const
{
    return new CLogicParameter<T>(*this);
}

template <class T>
const T& CLogicParameter<T>::GetValue() const
{
    // A reference to the bound variable itself, valid only while that variable lives.
    return BoundValue("GetValue");
}

template <class T>
int CLogicParameter<T>::DoQA(
    boost::shared_ptr<Notification::CNotificationChannelMessageQARef> reference,
    std::vector<CLogicParameterAnalysisStatus>& statuses) const
{
    using namespace Orvane::Utility::Notification;

    const std::string objectName = reference ? reference->GetObjectName() : std::string();
    // The line is a parameter so that each message reports the place of its own check, not a line
    // inside this lambda.
    const auto report = [&reference](const CString& text, std::uint32_t line)
    {
        if (reference)
        {
            reference->SetAction(CNotificationChannelMessageQARef::ActionNone);
        }
        CNotificationChannelManager::ProcessMessage(
            std::string(), text.ToStdString(), NotificationChannelErrorLevels::Error,
            MessageFormatText, boost::any(reference), line, s_sourceFile, MethodName<T>("DoQA"));
    };

    const std::string analysis = AnalysisPart(m_name);
    const CLogicParameterAnalysisStatus* status = nullptr;
    // The first status whose name matches in any letter case wins; later duplicates are ignored.
    // The pointer stays valid because the vector is not changed here.
    for (const CLogicParameterAnalysisStatus& candidate : statuses)
    {
        if (Internal::EqualLowered(candidate.m_analysisName, analysis))
        {
            status = &candidate;
            break;
        }
    }

    CString text;
    if (status == nullptr)
    {
        text.Format("%s has a condition that uses missing analysis %s", objectName.c_str(),
                    analysis.c_str());
        report(text, __LINE__);
        return 0;
    }
    if (!status->m_enabled)
    {
        text.Format("%s has a condition that uses disabled Analysis %s", objectName.c_str(),
                    status->m_analysisName.c_str());
        report(text, __LINE__);
        return 0;
    }

    const std::string statistic = StatisticPart(m_name);
    // A name of an analysis alone names no statistic the analysis could compute.
    if (!HasStatisticPart(m_name))
    {
        // The statistic is empty in this branch, so for the name "Flow" the message ends in
        // "Flow::".
        text.Format("%s has a condition that uses disabled statistic %s::%s", objectName.c_str(),
                    status->m_analysisName.c_str(), statistic.c_str());
        report(text, __LINE__);
        return 0;
    }

    // A standard name is decided by its bit alone; the descriptor lists are not consulted for it.
    if (const StandardStatistic* standard = FindStandardStatistic(statistic))
    {
        if ((status->m_standardStatistics & standard->bit) == 0)
        {
            text.Format("%s has a condition that uses disabled statistic %s::%s",
                        objectName.c_str(), status->m_analysisName.c_str(), statistic.c_str());
            report(text, __LINE__);
        }
        return 0;
    }

    const std::string ending(s_areaEnding);
    if (EndsWithNoCase(statistic, ending))
    {
        // The statistic ends in the ending, so its last occurrence is the ending itself.
        const std::string environment = statistic.substr(0, statistic.size() - ending.size());
        bool found = false;
        for (const auto& descriptor : status->m_environmentStatistics)
        {
            // Null descriptors are skipped, and the environment name is compared without regard to
            // letter case.
            if (descriptor && Internal::EqualLowered(descriptor->GetName(), environment))
            {
                found = true;
                break;
            }
        }
        if (!found)
        {
            text.Format("%s has a condition that uses disabled environment statistic %s::%s",
                        objectName.c_str(), status->m_analysisName.c_str(), statistic.c_str());
            report(text, __LINE__);
        }
        // Leaves even when nothing was found, so a statistic ending in "::Area" is not looked up
        // in m_statistics.
        return 0;
    }

    for (const auto& descriptor : status->m_statistics)
    {
        // Case-sensitive, unlike the environment lookup: "queue" does not match a descriptor named
        // "Queue".
        if (descriptor && descriptor->GetName() == statistic)
        {
            return 0;
        }
    }
    text.Format("%s has a condition that uses disabled statistic %s::%s", objectName.c_str(),
                status->m_analysisName.c_str(), statistic.c_str());
    report(text, __LINE__);
    return 0;
}

template <class T>
void CLogicParameter<T>::HandleCommand(COrvnLogicCommand& command)
{
    if (const auto* update = dynamic_cast<const COrvnLogicCommandUpdateAnaName*>(&command))
    {
        const std::string& oldName = update->GetOldName().ToStdString();
        const std::string& newName = update->GetNewName().ToStdString();
        switch (update->GetUpdateMode())
        {
        case COrvnLogicCommandUpdateAnaName::UpdateAnalysis:
            // Case-sensitive, and the old name must be followed by "::": "Flow" is no part of
            // "Flowrate::...".
            if (m_name.compare(0, oldName.size() + s_separatorLength, oldName + s_separator) == 0)
            {
                // Only the leading analysis name is exchanged: with "Flow" renamed to "Exit",
                // "Flow::Ingress" becomes "Exit::Ingress".
                m_name.replace(0, oldName.size(), newName);
            }
            break;
        case COrvnLogicCommandUpdateAnaName::UpdateStatistic:
        {
            // Needed before the offset is computed: without a separator, npos plus 2 would wrap to
            // 1 and the rename would work on the wrong part.
            if (!HasStatisticPart(m_name))
            {
                break;
            }
            const std::size_t start = m_name.find(s_separator) + s_separatorLength;
            const std::string statistic = m_name.substr(start);
            // The whole statistic is tried first, then the form with "::Area". For
            // "Flow::Lobby::Area" and a rename of "lobby" to "Hall", start is 6, five characters
            // are replaced and the name becomes "Flow::Hall::Area".
            if (Internal::EqualLowered(statistic, oldName))
            {
                m_name.replace(start, std::string::npos, newName);
            }
            else if (StatisticMatches(statistic, oldName))
            {
                // An environment statistic keeps its ending as written.
                m_name.replace(start, oldName.size(), newName);
            }
            break;
        }
        default:
            break;
        }
        return;
    }

    if (auto* referrals = dynamic_cast<COrvnLogicCommandReferrals*>(&command))
    {
        // A reference already found must be kept; the calls below also store false and would
        // otherwise erase it.
        if (referrals->IsReferring())
        {
            return;
        }
        const std::string& object = referrals->GetObjectName().ToStdString();
        switch (referrals->GetReferenceMode())
        {
        case COrvnLogicCommandReferrals::ReferenceAnalysis:
            referrals->SetReferring(Internal::EqualLowered(AnalysisPart(m_name), object));
            break;
        case COrvnLogicCommandReferrals::ReferenceStatistic:
            // The first test keeps a name without a statistic from matching an empty object name.
            referrals->SetReferring(HasStatisticPart(m_name) &&
                                    StatisticMatches(StatisticPart(m_name), object));
            break;
        default:
            break;
        }
    }
}

// The member templates are defined in this source file, so other sources can link only against the
// types instantiated here. A further type also needs its own TypeText.
template class CLogicParameter<std::int32_t>;
template class CLogicParameter<std::uint32_t>;
template class CLogicParameter<double>;

} // namespace Orvane::Utility::Logic
