// Fuzz target: arbitrary text read as a logic condition, with a clause parser that takes digits.
#include "orvane/logic/OrvnLogicClause.h"
#include "orvane/logic/OrvnLogicClauseParser.h"
#include "orvane/logic/OrvnLogicDummyTerm.h"
#include "orvane/logic/OrvnLogicManager.h"
#include "orvane/platform/CString.h"

#include <boost/make_shared.hpp>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <typeinfo>

namespace
{

using namespace Orvane::Utility::Logic;

class DigitsClause : public COrvnLogicClause
{
public:
    explicit DigitsClause(const std::string& text) : m_text(text) {}

    void GetString(std::string& text) const override { text += "[" + m_text + "]"; }
    DigitsClause* Clone() const override { return new DigitsClause(*this); }
    bool Evaluate(boost::any&) const override { return !m_text.empty(); }
    int QA(boost::shared_ptr<Orvane::Utility::Notification::CNotificationChannelMessageQARef>,
           std::vector<CLogicParameterAnalysisStatus>&) const override
    {
        return 0;
    }

private:
    std::string m_text;
};

// Accepts clause texts of digits and blanks with at least one digit.
class DigitsParser : public COrvnLogicClauseParser
{
public:
    boost::shared_ptr<COrvnLogicTerm> ParseLogicClause(const CString& text,
                                                       CString& error) const override
    {
        const std::string& clause = text.ToStdString();
        if (clause.find_first_not_of("0123456789 ") != std::string::npos ||
            clause.find_first_of("0123456789") == std::string::npos)
        {
            error = "Error: ";
            error += text;
            return {};
        }
        return boost::make_shared<DigitsClause>(clause);
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const CString text(std::string(reinterpret_cast<const char*>(data), size));
    const DigitsParser parser;
    TermVector terms;
    CString error("before");
    const bool accepted = COrvnLogicManager::String2Filter(parser, terms, text, error);
    if (!accepted)
    {
        // A failure leaves no term and an error text that quotes a part of the input.
        if (!terms.empty() || error.Left(7) != CString("Error: ") ||
            error.GetLength() - 7 > static_cast<int>(size))
        {
            std::abort();
        }
        return 0;
    }
    if (terms.empty() || error != CString("before"))
    {
        std::abort();
    }
    const COrvnLogicTerm& last = *terms.back();
    if (typeid(last) != typeid(COrvnLogicDummyTerm))
    {
        std::abort();
    }
    const COrvnLogicManager& manager = *COrvnLogicManager::GetInstance();
    std::string rendered;
    manager.Filter2String(terms, rendered);
    TermVector copy;
    manager.CloneFilter(terms, copy);
    std::string copied;
    manager.Filter2String(copy, copied);
    if (copy.size() != terms.size() || copied != rendered)
    {
        std::abort();
    }
    for (std::size_t i = 0; i < terms.size(); ++i)
    {
        const COrvnLogicTerm& original = *terms[i];
        const COrvnLogicTerm& clone = *copy[i];
        if (&clone == &original || typeid(clone) != typeid(original))
        {
            std::abort();
        }
    }
    return 0;
}
