// COrvnLogicClauseEntityFilter: rendering, copying, evaluation, checks and commands of the clause.
#include "orvane/logic/OrvnLogicClauseEntityFilter.h"

#include "orvane/core/NotificationChannelMessageQARef.h"
#include "orvane/host/IEntity.h"
#include "orvane/host/StatCountDataBase.h"
#include "orvane/logic/OrvnLogicCommandReferrals.h"
#include "orvane/logic/OrvnLogicCommandUpdateAnaName.h"
#include "orvane/logic/OrvnLogicEntityFilterDataRepository.h"
#include "orvane/logic/OrvnLogicOperation.h"
#include "orvane/logic/OrvnLogicParameter.h"
#include "orvane/logic/OrvnLogicValue.h"
#include "orvane/logic/internal/NoCase.h"

#include <boost/any.hpp>

#include <memory>
#include <utility>

namespace Orvane::Utility::Logic
{

namespace
{

// Compares one parameter with one value by one operation, where any of the three may be missing
// and is tested before use. Evaluation first passes the repository's current providers to the
// parameter, then the host's entity, and finally lets the parameter's own comparison operators
// decide; the quality check refreshes the providers in the same way. Renames, reference queries
// and source queries share one text match on the value, so they agree on which clauses a name
// concerns. Copies are deep, and a missing part stays missing in the copy.
template <class T>
boost::shared_ptr<T> CopyOf(const boost::shared_ptr<T>& source)
{
    return source ? boost::shared_ptr<T>(source->Clone()) : boost::shared_ptr<T>();
}

} // namespace

COrvnLogicClauseEntityFilter::COrvnLogicClauseEntityFilter() = default;

// Takes ownership of all three arguments, so each must be a heap object that nothing else deletes.
// A null argument leaves that part of the clause empty.
COrvnLogicClauseEntityFilter::COrvnLogicClauseEntityFilter(COrvnLogicParameter* parameter,
                                                           COrvnLogicOperation* operation,
                                                           COrvnLogicValue* value)
{
    // Owned before anything can throw; a shared pointer that fails to take one leaves it with
    // its unique owner, so none of the three leaks when an allocation fails.
    std::unique_ptr<COrvnLogicParameter> ownedParameter(parameter);
    std::unique_ptr<COrvnLogicOperation> ownedOperation(operation);
    std::unique_ptr<COrvnLogicValue> ownedValue(value);
    m_parameter = boost::shared_ptr<COrvnLogicParameter>(std::move(ownedParameter));
    m_operation = boost::shared_ptr<COrvnLogicOperation>(std::move(ownedOperation));
    m_value = boost::shared_ptr<COrvnLogicValue>(std::move(ownedValue));
}

// The parameter and the operation are copied through Clone, the value through MakeClone. If a
// later copy throws, the parts already copied are freed with their members.
COrvnLogicClauseEntityFilter::COrvnLogicClauseEntityFilter(
    const COrvnLogicClauseEntityFilter& other)
    : COrvnLogicClause(other), m_parameter(CopyOf(other.m_parameter)),
      m_operation(CopyOf(other.m_operation)),
      m_value(other.m_value ? boost::shared_ptr<COrvnLogicValue>(other.m_value->MakeClone())
                            : boost::shared_ptr<COrvnLogicValue>())
{
}

COrvnLogicClauseEntityFilter&
COrvnLogicClauseEntityFilter::operator=(const COrvnLogicClauseEntityFilter& other)
{
    // The copy is made before anything changes, so a failing copy leaves this clause intact and
    // self-assignment needs no test. The old parts are freed when the local copy goes out of
    // scope.
    COrvnLogicClauseEntityFilter copy(other);
    m_parameter.swap(copy.m_parameter);
    m_operation.swap(copy.m_operation);
    m_value.swap(copy.m_value);
    return *this;
}

COrvnLogicClauseEntityFilter::~COrvnLogicClauseEntityFilter() = default;

void COrvnLogicClauseEntityFilter::GetString(std::string& text) const
{
    text += '[';
    if (m_parameter)
    {
        m_parameter->GetString(text);
    }
    if (m_operation)
    {
        m_operation->GetString(text);
    }
    if (m_value)
    {
        m_value->GetString(text);
    }
    text += ']';
}

COrvnLogicClauseEntityFilter* COrvnLogicClauseEntityFilter::Clone() const
{
    return new COrvnLogicClauseEntityFilter(*this);
}

// Can be const although it changes the parameter, because the constness of the clause does not
// extend to what its shared pointers refer to. It runs before each evaluation and quality check,
// so a provider registered in between is picked up.
void COrvnLogicClauseEntityFilter::RefreshProviders() const
{
    if (!m_parameter)
    {
        return;
    }
    const COrvnLogicEntityFilterDataRepository* repository =
        COrvnLogicEntityFilterDataRepository::GetInstance();
    // An expired registration gives the parameter an empty provider, never a dangling one.
    m_parameter->SetEntityTargetDataProvider(repository->GetTargetDataProvider().lock());
    m_parameter->SetEntityTypeDataProvider(repository->GetTypeDataProvider().lock());
    m_parameter->SetEntityAttributeProvider(repository->GetAttributeProvider());
}

bool COrvnLogicClauseEntityFilter::Evaluate(boost::any& entity) const
{
    RefreshProviders();
    // The entity must hold exactly a boost::shared_ptr<IEntity>; other contents, even a shared
    // pointer to a derived type, throw boost::bad_any_cast. The cast comes before the test for
    // missing parts, so this holds for an incomplete clause too.
    const boost::shared_ptr<Orvane::Simulator::IEntity>& host =
        boost::any_cast<const boost::shared_ptr<Orvane::Simulator::IEntity>&>(entity);
    if (!m_parameter || !m_operation)
    {
        return false;
    }
    // An entity of another kind, or a null one, becomes an empty pointer here, and the parameter
    // receives that instead of keeping the previous record.
    m_parameter->SetEntity(boost::dynamic_pointer_cast<CStatCountDataBase>(host));
    // May be null. The comparison is still made, and the parameter decides the answer; a
    // CLogicParameter that is bound answers false.
    const COrvnLogicValue* value = m_value.get();
    switch (m_operation->GetOperationId())
    {
    case COrvnLogicOperation::Less:
        return *m_parameter < value;
    case COrvnLogicOperation::Greater:
        return *m_parameter > value;
    case COrvnLogicOperation::Equal:
        return *m_parameter == value;
    default:
        // An unknown identifier makes the clause false, unlike in COrvnLogicClauseConditional,
        // where it means equality.
        return false;
    }
}

int COrvnLogicClauseEntityFilter::QA(
    boost::shared_ptr<Notification::CNotificationChannelMessageQARef> reference,
    std::vector<CLogicParameterAnalysisStatus>& statuses) const
{
    RefreshProviders();
    if (!m_parameter)
    {
        return 0;
    }
    // The value is passed on even when it is null, and the parameter's result becomes the clause's
    // result.
    return m_parameter->QA(m_value, std::move(reference), statuses);
}

bool COrvnLogicClauseEntityFilter::IsValueText(const std::string& name) const
{
    // Numbers take no part: a rename of an object called "5.00" must not turn [Speed > 5.00]
    // into a text comparison, nor a delete of it remove the clause.
    CString* text = nullptr;
    if (m_value)
    {
        // The pointer's type selects the text form of the value; it stays null when there is no
        // text to give, which the test below relies on.
        m_value->GetValue(text);
    }
    if (text == nullptr)
    {
        return false;
    }
    // Quotes are removed from a copy, so the stored text keeps its own. A value held as "Wake"
    // with its quotes can thus match the plain name Wake; the name itself is compared as given.
    CString unquoted(*text);
    unquoted.Remove('"');
    return Internal::EqualLowered(unquoted.ToStdString(), name);
}

void COrvnLogicClauseEntityFilter::HandleCommand(COrvnLogicCommand& command)
{
    if (const auto* rename = dynamic_cast<const COrvnLogicCommandUpdateAnaName*>(&command))
    {
        if (IsValueText(rename->GetOldName().ToStdString()))
        {
            // The value cannot be null here, since a match requires text read from it. The new
            // name replaces the whole text, and no quotes are added.
            m_value->SetValue(new CString(rename->GetNewName()));
        }
    }
    else if (auto* referrals = dynamic_cast<COrvnLogicCommandReferrals*>(&command))
    {
        if (IsValueText(referrals->GetObjectName().ToStdString()))
        {
            // The flag is only ever set, not cleared, so a match found earlier by another clause
            // survives one that does not match.
            referrals->SetReferring(true);
        }
    }
}

// The name is looked for in the value, not in the parameter, so a clause whose parameter alone
// carries the name answers false.
bool COrvnLogicClauseEntityFilter::IsUsingNamedParameterSource(const std::string& name)
{
    return IsValueText(name);
}

bool COrvnLogicClauseEntityFilter::operator==(const COrvnLogicClauseEntityFilter& other) const
{
    // Parts missing on both sides count as equal, a part missing on one side as different. The
    // parameter's own equality applies, and for CLogicParameter that compares only the type T, not
    // the name.
    const bool sameParameter = m_parameter && other.m_parameter
                                   ? *m_parameter == *other.m_parameter
                                   : !m_parameter && !other.m_parameter;
    // Operations are compared by identifier, so two separate objects with the same identifier are
    // equal.
    const bool sameOperation =
        m_operation && other.m_operation
            ? m_operation->GetOperationId() == other.m_operation->GetOperationId()
            : !m_operation && !other.m_operation;
    const bool sameValue =
        m_value && other.m_value ? *m_value == *other.m_value : !m_value && !other.m_value;
    return sameParameter && sameOperation && sameValue;
}

} // namespace Orvane::Utility::Logic
