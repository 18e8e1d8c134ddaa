// CDataRegistry: named numeric values that follow the host's statistics, for boolean expressions.
#pragma once

#include "orvane/Export.h"
#include "orvane/host/ISubject.h"
#include "orvane/logic/Observer.h"
#include "orvane/logic/OrvnLogicDataProvider.h"

#include <map>
#include <set>
#include <string>

namespace Orvane::Utility::Logic
{

/// A table of named doubles. As an observer it stores the value of every statistic subject the
/// host hands to `Update`; as a data provider it turns a known name into a
/// CLogicParameter<double> (data identifier 0x600000) bound to the table's value, so that a
/// compiled expression reads the current value at every evaluation.
///
/// A parameter it made refers to a value inside the table: the registry must outlive it. The
/// values stay where they are for the registry's life (`Clear` and copy assignment reset them
/// rather than remove them), so a parameter never dangles while the registry lives.
/// Not thread-safe: `Update` and `Clear` write the values that evaluations read, without locks.
class ORVANE_API CDataRegistry : public Delegation::CObserver, public COrvnLogicDataProvider
{
public:
    /// No names, no values.
    CDataRegistry();
    /// Copies the names and the values; parameters made by `other` stay bound to `other`.
    CDataRegistry(const CDataRegistry& other);
    /// Takes the names and values of `other`. Values of names `other` lacks are kept, reset to
    /// 0.0 and forgotten as names, so parameters made by this registry stay bound (as after
    /// `Clear`). Safe for self-assignment. Throws std::bad_alloc.
    CDataRegistry& operator=(const CDataRegistry& other);
    ~CDataRegistry() override;

    /// When `subject` is a Delegation::CAnalysisStatisticSubject, sets the value of its name to
    /// its value; a name seen for the first time becomes a known name. Any other subject, and
    /// null, change nothing. Throws std::bad_alloc.
    void Update(Delegation::ISubject* subject) override;
    /// The empty string.
    std::string GetObserverName() const override;

    /// For a known name (exact comparison) and a value text that reads as a double: `parameter`
    /// becomes a new CLogicParameter<double> of that name bound to its value (data identifier
    /// 0x600000), `value` a new value holding the double, `ordered` true, and the answer is true.
    /// An unknown name answers false and sets nothing; a value text that is not a number answers
    /// false, sets `ordered` to true and leaves the other two alone. Throws std::bad_alloc.
    bool GetParameterAndValue(const std::string& name, const std::string& valueText,
                              COrvnLogicParameter*& parameter, COrvnLogicValue*& value,
                              bool& ordered) const override;

    /// The known names, byte-wise ordered.
    const std::set<std::string>& GetKeywords() const;
    /// Forgets every name and resets every value to 0.0; the values themselves stay, so that
    /// parameters still bound to them read 0.0 instead of freed memory.
    void Clear();

private:
    // The value of `name`, created at 0.0 (and the name made known) when it is not known.
    double& GetValue(const std::string& name) const;

    // Always a subset of the values' names; smaller only after Clear or an assignment.
    mutable std::set<std::string> m_keywords;
    // Nodes never move and are removed only at destruction: parameters refer to the doubles.
    mutable std::map<std::string, double> m_values;
};

} // namespace Orvane::Utility::Logic
