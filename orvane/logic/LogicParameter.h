// CLogicParameter<T>: a named statistic of an analysis, bound to a variable its creator updates.
#pragma once

#include "orvane/Export.h"
#include "orvane/logic/ArithmeticOperand.h"
#include "orvane/logic/LogicParameterAnalysisStatus.h"
#include "orvane/logic/OrvnLogicCommand.h"
#include "orvane/logic/OrvnLogicParameter.h"

#include <boost/shared_ptr.hpp>

#include <cstdint>
#include <string>
#include <vector>

namespace boost::serialization
{
class access;
} // namespace boost::serialization

namespace Orvane::Utility::Logic
{

/// A statistic of an analysis, named "<analysis>::<statistic>" (an environment statistic ends
/// in "::Area"), as a parameter of a clause and as an operand of an arithmetic clause at once.
/// It reads the variable it is bound to at every comparison and arithmetic value; it never owns
/// or writes it, so the variable must outlive the parameter. Defined for T = std::int32_t,
/// std::uint32_t and double.
///
/// A parameter made by the loader of saved conditions is bound to nothing: evaluating it
/// (comparisons, `GetArithmeticValue`, `GetValue`) throws
/// Orvane::Exception::StandardException (location the method, e.g.
/// "Orvane::Utility::Logic::CLogicParameter<double>::GetArithmeticValue", message
/// "the parameter '<name>' is not bound to a variable", level 2); printing, quality checks and
/// commands still work.
/// Not thread-safe: the bound variable is read without synchronisation, so its owner changes it
/// only between evaluations.
template <class T>
class ORVANE_API CLogicParameter : public COrvnLogicParameter, public CArithmeticOperand
{
public:
    /// Binds `value` (not owned), keeps the name and the data identifier; providers empty, the
    /// prefix operation a new plus.
    CLogicParameter(const std::string& name, T& value, int dataIdentifier);
    /// Shares the providers and the prefix operation, binds the same variable, copies the
    /// identifier and the name.
    CLogicParameter(const CLogicParameter& other);
    CLogicParameter& operator=(const CLogicParameter& other);
    ~CLogicParameter() override;

    /// True exactly when `other` is a CLogicParameter of the same T; names, identifiers and
    /// bound variables are not compared.
    bool operator==(const COrvnLogicParameter& other) const override;
    /// The bound variable against the value's alternative of type T (signed for std::int32_t,
    /// unsigned for std::uint32_t, IEEE for double, so any NaN answers false); false when the
    /// value is null or lacks the alternative.
    /// \throws Orvane::Exception::StandardException when the parameter is bound to nothing.
    bool operator==(const COrvnLogicValue* value) const override;
    bool operator<(const COrvnLogicValue* value) const override;
    bool operator>(const COrvnLogicValue* value) const override;

    /// Nothing: the statistic comes through the bound variable.
    void SetEntity(boost::shared_ptr<CStatCountDataBase> record) override;
    /// A new copy owned by the caller.
    COrvnLogicParameter* Clone() const override;
    /// Appends the name (for both bases).
    void GetString(std::string& text) const override;
    int GetDataIdentifier() const override;
    /// Checks nothing; returns 0.
    int QA(boost::shared_ptr<COrvnLogicValue> value,
           boost::shared_ptr<Notification::CNotificationChannelMessageQARef> reference,
           std::vector<CLogicParameterAnalysisStatus>& statuses) const override;

    /// Renames the analysis or statistic part of the name (COrvnLogicCommandUpdateAnaName) or
    /// answers a reference query (COrvnLogicCommandReferrals); parts match whole, never by
    /// prefix. Mode 0 concerns the analysis part (renamed only when the name begins with the
    /// old name and "::", case-sensitively; referred to when it equals the query's name in any
    /// letter case), mode 1 the statistic part after the first "::" (matched in any letter
    /// case, either whole or without an ending "::Area", which a rename keeps). A query that
    /// already refers is left alone; other modes and other commands change nothing.
    virtual void HandleCommand(COrvnLogicCommand& command);

    /// The bound variable converted to double (signed or unsigned as T is).
    /// \throws Orvane::Exception::StandardException when the parameter is bound to nothing.
    double GetArithmeticValue() const override;
    /// A new copy owned by the caller.
    CArithmeticOperand* MakeClone() const override;
    /// Checks the name against the host's analyses: a missing or disabled analysis, or a
    /// statistic the analysis does not compute, is reported as an error report (level 2, format
    /// 0, the reference's shared pointer as the source) after the reference's action is set to
    /// 0. Posts at most one report; `statuses` is only read. Returns 0.
    /// Throws only what a handler of the error channel throws.
    int DoQA(boost::shared_ptr<Notification::CNotificationChannelMessageQARef> reference,
             std::vector<CLogicParameterAnalysisStatus>& statuses) const override;

    /// The bound variable.
    /// \throws Orvane::Exception::StandardException when the parameter is bound to nothing.
    const T& GetValue() const;
    const std::string& GetName() const { return m_name; }

private:
    friend class boost::serialization::access;
    // Saved form of logic conditions; defined with the archive registrations.
    template <class Archive>
    void serialize(Archive& archive, unsigned int version);

    // For the loader of saved conditions: bound to nothing, empty name, identifier 0 until the
    // loader fills it.
    CLogicParameter();

    const T& BoundValue(const char* method) const;

    const T* m_value;
    int m_dataIdentifier;
    std::string m_name;
};

extern template class ORVANE_API CLogicParameter<std::int32_t>;
extern template class ORVANE_API CLogicParameter<std::uint32_t>;
extern template class ORVANE_API CLogicParameter<double>;

} // namespace Orvane::Utility::Logic
