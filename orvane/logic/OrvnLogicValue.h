// COrvnLogicValue: the constant of a logic clause, with up to five alternatives at once.
#pragma once

#include "orvane/Export.h"
#include "orvane/logic/ArithmeticOperand.h"
#include "orvane/platform/CString.h"

#include <cstdint>
#include <memory>

namespace boost::serialization
{
class access;
} // namespace boost::serialization

namespace Orvane::Utility::Logic
{

/// A constant that may hold a signed 32-bit, an unsigned 32-bit, an unsigned 64-bit number, a
/// double and a text at the same time, each optional, so that one value can be compared with
/// parameters of different kinds.
///
/// Text form: the first present of text (in double quotes), signed, unsigned, 64-bit, double
/// (two decimals); arithmetic value: the first present of double, signed, unsigned, 64-bit,
/// else 0. Both are independent of the process's locale.
/// Thread-compatible.
class ORVANE_API COrvnLogicValue : public CArithmeticOperand
{
public:
    /// No alternative present; the prefix operation is plus.
    COrvnLogicValue();
    /// Shares the prefix operation; copies every alternative present.
    COrvnLogicValue(const COrvnLogicValue& other);
    /// Shares the prefix operation; the alternatives become copies of those of `other`.
    /// Safe for self-assignment.
    COrvnLogicValue& operator=(const COrvnLogicValue& other);
    ~COrvnLogicValue() override;

    /// Take ownership of a newly allocated object as the alternative of its type, releasing the
    /// one held before; null makes the alternative absent; the pointer already held changes
    /// nothing.
    void SetValue(std::int32_t* value);
    void SetValue(std::uint32_t* value);
    void SetValue(double* value);
    void SetValue(CString* value);
    void SetValue(std::uint64_t* value);

    /// Set `value` to the held alternative of its type, or to null when it is absent; the value
    /// keeps ownership.
    void GetValue(std::int32_t*& value) const;
    void GetValue(std::uint32_t*& value) const;
    void GetValue(double*& value) const;
    void GetValue(CString*& value) const;
    void GetValue(std::uint64_t*& value) const;

    /// Equal when every alternative is absent in both or present in both with equal contents
    /// (doubles by IEEE equality, texts case-sensitively); the prefix operations are not compared.
    bool operator==(const COrvnLogicValue& other) const;

    double GetArithmeticValue() const override;
    void GetString(std::string& text) const override;
    /// A new value assigned from this one, owned by the caller.
    COrvnLogicValue* MakeClone() const override;
    /// Checks nothing; returns 0.
    int DoQA(boost::shared_ptr<Notification::CNotificationChannelMessageQARef> reference,
             std::vector<CLogicParameterAnalysisStatus>& statuses) const override;

private:
    friend class boost::serialization::access;
    // Saved form of logic conditions; defined with the archive registrations.
    template <class Archive>
    void serialize(Archive& archive, unsigned int version);

    std::unique_ptr<std::int32_t> m_long;
    std::unique_ptr<std::uint32_t> m_unsignedLong;
    std::unique_ptr<std::uint64_t> m_unsigned64;
    std::unique_ptr<double> m_double;
    std::unique_ptr<CString> m_text;
};

} // namespace Orvane::Utility::Logic
