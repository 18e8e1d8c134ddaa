// CDataRegistry: named numeric values that follow the host's statistics, for boolean expressions.
#include "orvane/logic/DataRegistry.h"

#include "orvane/logic/LogicParameter.h"
#include "orvane/logic/OrvnLogicValue.h"

#include <boost/lexical_cast.hpp>

#include <memory>

namespace Orvane::Utility::Logic
{

namespace
{
constexpr int kRegistryDataIdentifier = 0x600000;
} // namespace

CDataRegistry::CDataRegistry() = default;

// Both bases are named because a hand-written copy constructor would otherwise default-construct
// them.
CDataRegistry::CDataRegistry(const CDataRegistry& other)
    : Delegation::CObserver(other), COrvnLogicDataProvider(other), m_keywords(other.m_keywords),
      m_values(other.m_values)
{
}

CDataRegistry& CDataRegistry::operator=(const CDataRegistry& other)
{
    if (this == &other)
        return *this;
    // Built aside first, so that a failed allocation leaves this registry as it was.
    std::set<std::string> keywords(other.m_keywords);
    // Holds the entries whose names this table lacks, with their nodes already allocated.
    std::map<std::string, double> added;
    for (const auto& entry : other.m_values)
        if (m_values.find(entry.first) == m_values.end())
            added.insert(entry);
    // Nothing allocates from here on: the sets swap, doubles are overwritten in place and merge
    // relinks existing nodes. With {a:1, b:2} here and {b:5, c:7} in other, both fully known, the
    // result is a 0, b 5, c 7, and the names b and c.
    m_keywords.swap(keywords);
    for (auto& entry : m_values)
    {
        const auto source = other.m_values.find(entry.first);
        entry.second = source == other.m_values.end() ? 0.0 : source->second;
    }
    m_values.merge(added);
    return *this;
}

CDataRegistry::~CDataRegistry() = default;

void CDataRegistry::Update(Delegation::ISubject* subject)
{
    // The cast gives null for a null subject as well as for another kind of subject, so one test
    // covers both.
    const auto* statistic = dynamic_cast<const Delegation::CAnalysisStatisticSubject*>(subject);
    if (statistic != nullptr)
        GetValue(statistic->GetName()) = statistic->GetValue();
}

std::string CDataRegistry::GetObserverName() const
{
    return std::string();
}

bool CDataRegistry::GetParameterAndValue(const std::string& name, const std::string& valueText,
                                         COrvnLogicParameter*& parameter, COrvnLogicValue*& value,
                                         bool& ordered) const
{
    // Checked first, so that GetValue below finds an existing entry and an unknown name in an
    // expression does not create one.
    if (m_keywords.find(name) == m_keywords.end())
        return false;
    double number = 0.0;
    try
    {
        number = boost::lexical_cast<double>(valueText);
    }
    catch (const boost::bad_lexical_cast&)
    {
        ordered = true;
        return false;
    }
    // Both objects stay owned here until the second one exists; if building it throws, nothing
    // leaks and the outputs are unchanged.
    auto newValue = std::make_unique<COrvnLogicValue>();
    newValue->SetValue(new double(number));
    auto newParameter =
        std::make_unique<CLogicParameter<double>>(name, GetValue(name), kRegistryDataIdentifier);
    value = newValue.release();
    parameter = newParameter.release();
    ordered = true;
    return true;
}

const std::set<std::string>& CDataRegistry::GetKeywords() const
{
    return m_keywords;
}

void CDataRegistry::Clear()
{
    m_keywords.clear();
    for (auto& entry : m_values)
        entry.second = 0.0;
}

// Const because GetParameterAndValue calls it, although it may add an entry; the two containers
// are mutable for that.
double& CDataRegistry::GetValue(const std::string& name) const
{
    // The names are a subset of the table's keys, so equal sizes mean that every key is known and
    // the second lookup can be skipped. After Clear on three values the sizes are 0 and 3, and the
    // name asked for is inserted again.
    const auto found = m_values.find(name);
    if (found != m_values.end())
    {
        // A value kept through Clear or an assignment belongs to a forgotten name: make it
        // known again, as a new one would be.
        if (m_keywords.size() != m_values.size())
            m_keywords.insert(name);
        return found->second;
    }
    const auto inserted = m_values.emplace(name, 0.0).first;
    try
    {
        m_keywords.insert(name);
    }
    catch (...)
    {
        // Removes the new entry so that no value stays behind without its name. Erasing is allowed
        // here because no reference to it has been handed out yet.
        m_values.erase(inserted);
        throw;
    }
    return inserted->second;
}

} // namespace Orvane::Utility::Logic
