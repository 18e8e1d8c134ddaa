// Fuzz target: arbitrary text read as a logic condition with one of three clause parsers (the
// first byte chooses): a local one that takes digits, the entity-filter parser and the
// conditional parser, each over a small data provider.
#include "orvane/logic/LogicFilterSpeedInfoEx.h"
#include "orvane/logic/LogicFilterTypeInfoEx.h"
#include "orvane/logic/LogicParameter.h"
#include "orvane/logic/OrvnLogicClause.h"
#include "orvane/logic/OrvnLogicClauseParser.h"
#include "orvane/logic/OrvnLogicClauseParserConditional.h"
#include "orvane/logic/OrvnLogicClauseParserEntityFilter.h"
#include "orvane/logic/OrvnLogicDataProvider.h"
#include "orvane/logic/OrvnLogicDummyTerm.h"
#include "orvane/logic/OrvnLogicManager.h"
#include "orvane/logic/OrvnLogicValue.h"
#include "orvane/platform/CString.h"

#include <boost/make_shared.hpp>

#include <charconv>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <typeinfo>

namespace
{

using namespace Orvane::Utility::Logic;

// A clause that only keeps its text, so that the manager's parsing, rendering and copying can be
// run without a data provider.
class DigitsClause : public COrvnLogicClause
{
public:
    explicit DigitsClause(const std::string& text) : m_text(text) {}

    // Appends and leaves what is already there: "12" added to "x" gives "x[12]".
    void GetString(std::string& text) const override { text += "[" + m_text + "]"; }
    // The caller owns the copy. It has the same dynamic type as the original, which the typeid
    // comparison at the end of the target relies on.
    DigitsClause* Clone() const override { return new DigitsClause(*this); }
    // The argument is ignored. Clauses made by DigitsParser are never empty, so they evaluate to
    // true.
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
        // The first search refuses any other character, the second refuses empty and all-blank
        // texts. " 12 " passes with its blanks kept; "1a" and "  " do not.
        if (clause.find_first_not_of("0123456789 ") != std::string::npos ||
            clause.find_first_of("0123456789") == std::string::npos)
        {
            // The target checks for this seven-character prefix and that what follows is no longer
            // than the input, so a longer message here would abort the run.
            error = "Error: ";
            error += text;
            return {};
        }
        return boost::make_shared<DigitsClause>(clause);
    }
};

// Speed (ordered, a number) and Type (unordered, a text), as a host's entity filters offer them.
class EntityFilterProvider : public COrvnLogicDataProvider
{
public:
    // On success the caller receives two raw pointers released from their owners. On failure none
    // of the three outputs has been touched.
    bool GetParameterAndValue(const std::string& name, const std::string& valueText,
                              COrvnLogicParameter*& parameter, COrvnLogicValue*& value,
                              bool& ordered) const override
    {
        // Held by a smart pointer until both objects exist, so the early returns free it.
        auto made = std::make_unique<COrvnLogicValue>();
        std::unique_ptr<COrvnLogicParameter> kind;
        if (name == "Speed")
        {
            double number = 0.0;
            const auto result =
                std::from_chars(valueText.data(), valueText.data() + valueText.size(), number);
            // The number must use up the whole text: "12x" stops at the x and is refused, as are
            // an empty text, a leading blank and a value out of range such as "1e999".
            if (result.ec != std::errc() || result.ptr != valueText.data() + valueText.size())
            {
                return false;
            }
            made->SetValue(new double(number));
            kind = std::make_unique<CLogicFilterSpeedInfoEx>();
            ordered = true;
        }
        else if (name == "Type")
        {
            made->SetValue(new CString(valueText));
            kind = std::make_unique<CLogicFilterTypeInfoEx>();
            ordered = false;
        }
        else
        {
            return false;
        }
        parameter = kind.release();
        value = made.release();
        return true;
    }
};

// Named statistics bound to values of its own, as the data registry of expressions offers them.
class StatisticsProvider : public COrvnLogicDataProvider
{
public:
    // The names include blanks, colons and a lone digit, so a parser has to cope with names that
    // look like several words or like a number.
    StatisticsProvider()
        : m_values{{"a", 1.0}, {"b", 2.0}, {"Flow A::Count Inside", 3.0}, {"x y", -4.5}, {"1", 5.0}}
    {
    }

    // Built from the same map that the lookup searches, so each name given to the conditional
    // parser can be found.
    std::set<std::string> Names() const
    {
        std::set<std::string> names;
        for (const auto& entry : m_values)
        {
            names.insert(entry.first);
        }
        return names;
    }

    // The value text is ignored and the value is a fixed 0.0; only an unknown name fails, and it
    // leaves the outputs untouched.
    bool GetParameterAndValue(const std::string& name, const std::string&,
                              COrvnLogicParameter*& parameter, COrvnLogicValue*& value,
                              bool& ordered) const override
    {
        const auto found = m_values.find(name);
        if (found == m_values.end())
        {
            return false;
        }
        auto made = std::make_unique<COrvnLogicValue>();
        made->SetValue(new double(0.0));
        parameter = new CLogicParameter<double>(name, found->second, 0x600000);
        value = made.release();
        ordered = true;
        return true;
    }

private:
    // Mutable so that the const lookup can hand the parameter a non-const double. The map is not
    // changed after construction, so its entries keep their addresses.
    mutable std::map<std::string, double> m_values;
};

// The statics are built once, on the first call, and the returned reference stays good until exit.
// Each provider is declared before the parser that takes it, so it is built first and destroyed
// last.
const COrvnLogicClauseParser& ChooseParser(std::uint8_t choice)
{
    static const DigitsParser digits;
    static const EntityFilterProvider entityFilterProvider;
    static const COrvnLogicClauseParserEntityFilter entityFilters(entityFilterProvider);
    static const StatisticsProvider statisticsProvider;
    static const COrvnLogicClauseParserConditional conditional(statisticsProvider,
                                                               statisticsProvider.Names());
    // Choice 7 leaves remainder 1 and selects the entity-filter parser.
    switch (choice % 3)
    {
    case 0:
        return digits;
    case 1:
        return entityFilters;
    default:
        return conditional;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
    {
        return 0;
    }
    const COrvnLogicClauseParser& parser = ChooseParser(data[0]);
    // The choosing byte is not part of the condition. From here size is the length of the text
    // alone, which the check on the error length depends on.
    ++data;
    --size;
    const CString text(std::string(reinterpret_cast<const char*>(data), size));
    TermVector terms;
    // A marker: if it is still there after parsing, nothing was written to the error text.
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
    // Success needs at least one term, which also makes the call to back() below valid, and an
    // untouched marker.
    if (terms.empty() || error != CString("before"))
    {
        std::abort();
    }
    const COrvnLogicTerm& last = *terms.back();
    // The list must end in a dummy term of exactly this class; a derived one would fail, since
    // typeid compares dynamic types.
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
    // The sizes are compared before the loop below, which indexes both lists by the size of the
    // first.
    if (copy.size() != terms.size() || copied != rendered)
    {
        std::abort();
    }
    for (std::size_t i = 0; i < terms.size(); ++i)
    {
        const COrvnLogicTerm& original = *terms[i];
        const COrvnLogicTerm& clone = *copy[i];
        // Equal renderings would not reveal a copy that shares its terms with the original, so
        // each pair must be two objects of the same dynamic type.
        if (&clone == &original || typeid(clone) != typeid(original))
        {
            std::abort();
        }
    }
    return 0;
}
