// COrvnLogicClauseParserConditional: name markers, words and the states of the clause grammar.
#include "orvane/logic/OrvnLogicClauseParserConditional.h"

#include "orvane/logic/LogicParameter.h"
#include "orvane/logic/OrvnLogicArithmeticOperation.h"
#include "orvane/logic/OrvnLogicClauseConditional.h"
#include "orvane/logic/OrvnLogicOperation.h"
#include "orvane/logic/OrvnLogicParameter.h"
#include "orvane/logic/OrvnLogicValue.h"

#include <boost/make_shared.hpp>
#include <boost/optional.hpp>

#include <algorithm>
#include <charconv>
#include <limits>
#include <memory>
#include <string_view>
#include <system_error>
#include <typeinfo>
#include <utility>

namespace Orvane::Utility::Logic
{
namespace
{

// Constant-initialised, so parsers used by other units' static initialisers already see it.
constexpr std::string_view s_nameMarker = "#####";
const char* const s_wordDelimiters = " \t\r\n";

// A stretch of the clause text. Joined in order, the segments give the text with the names found
// so far replaced.
struct Segment
{
    std::string text;
    // A marker already written: no later name is looked for inside it.
    bool marker;
};

// The index is the name's position in m_names, so index 2 gives "#####2#####", which DecodeToken
// turns back into the name.
std::string Marker(std::size_t index)
{
    std::string marker(s_nameMarker);
    marker += std::to_string(index);
    marker += s_nameMarker;
    return marker;
}

// Signs are words of their own, so "-3" is refused here, as are "1e5" and "1.5.2". "1.50", "5."
// and a lone "." pass.
bool IsNumberWord(const std::string& word)
{
    if (word.empty())
    {
        return false;
    }
    int points = 0;
    for (const char ch : word)
    {
        if (ch == '.')
        {
            ++points;
        }
        else if (ch < '0' || ch > '9')
        {
            return false;
        }
    }
    return points <= 1;
}

// The value of a word of digits with at most one point, whatever the locale says the decimal
// point is. A point alone is 0; beyond the range of a double the value is infinite (a word with a
// non-zero digit before its point) or 0, as the C library's conversion gives.
double NumberOfWord(const std::string& word)
{
    double value = 0.0;
    const std::from_chars_result result =
        std::from_chars(word.data(), word.data() + word.size(), value);
    // Of the words IsNumberWord lets through, only a lone point has no digits to convert.
    if (result.ec == std::errc::invalid_argument)
    {
        return 0.0;
    }
    // This code covers numbers too large and too small alike and leaves value untouched, so the
    // digits before the point decide: a 1 with 400 zeros becomes infinity, while "0." followed by
    // 400 zeros and a 1 becomes 0.
    if (result.ec == std::errc::result_out_of_range)
    {
        const std::string integerPart = word.substr(0, word.find('.'));
        return integerPart.find_first_not_of('0') == std::string::npos
                   ? 0.0
                   : std::numeric_limits<double>::infinity();
    }
    return value;
}

// What the last word was, and so what may follow: at Start a sign or an operand, AfterSign only an
// operand, AfterOperand a sign or the comparison.
enum class State
{
    Start,
    AfterSign,
    AfterOperand,
};

} // namespace

COrvnLogicClauseParserConditional::COrvnLogicClauseParserConditional(
    const COrvnLogicDataProvider& provider, const std::set<std::string>& names)
    : m_dataProvider(provider), m_names(names.begin(), names.end())
{
    // With "Speed" and "Speed Max" both known, replacing the shorter first would break up the
    // longer one. The order must not change afterwards, because markers hold positions in this
    // vector.
    std::stable_sort(m_names.begin(), m_names.end(),
                     [](const std::string& left, const std::string& right)
                     { return left.size() > right.size(); });
}

// The names arrive already sorted, so they are not sorted again.
COrvnLogicClauseParserConditional::COrvnLogicClauseParserConditional(
    const COrvnLogicClauseParserConditional& other)
    : COrvnLogicClauseParser(other), m_dataProvider(other.m_dataProvider), m_names(other.m_names)
{
}

COrvnLogicClauseParserConditional::~COrvnLogicClauseParserConditional() = default;

// Makes one pass over the segments per name, cutting each plain segment at the name's occurrences.
// Names with blanks thus become single words before the text is split: with "Max Speed" at index
// 0, "Max Speed > 3" becomes "##### 0 #####" without the blanks, then " > 3".
CString COrvnLogicClauseParserConditional::PreprocessConditional(const CString& text) const
{
    std::vector<Segment> segments{{text.ToStdString(), false}};
    for (std::size_t index = 0; index < m_names.size(); ++index)
    {
        const std::string& name = m_names[index];
        // An empty name would be found everywhere; a lone sign must stay a sign.
        if (name.empty() || name == "+" || name == "-")
        {
            continue;
        }
        const bool found =
            std::any_of(segments.begin(), segments.end(),
                        [&name](const Segment& segment) {
                            return !segment.marker && segment.text.find(name) != std::string::npos;
                        });
        if (!found)
        {
            continue;
        }
        std::vector<Segment> next;
        for (Segment& segment : segments)
        {
            // Markers contain digits and number signs, so a known name such as "1" would otherwise
            // match inside one and destroy it.
            if (segment.marker)
            {
                next.push_back(std::move(segment));
                continue;
            }
            std::size_t start = 0;
            std::size_t position = segment.text.find(name);
            while (position != std::string::npos)
            {
                if (position > start)
                {
                    next.push_back({segment.text.substr(start, position - start), false});
                }
                // No blanks are put around the marker. A name that is only part of a longer word,
                // as "Speed" in "Speed2", leaves a word that DecodeToken rejects, and the clause
                // fails.
                next.push_back({Marker(index), true});
                start = position + name.size();
                position = segment.text.find(name, start);
            }
            if (start < segment.text.size())
            {
                next.push_back({segment.text.substr(start), false});
            }
        }
        segments = std::move(next);
    }

    std::string result;
    for (const Segment& segment : segments)
    {
        result += segment.text;
    }
    return CString(std::move(result));
}

CString COrvnLogicClauseParserConditional::DecodeToken(const CString& token) const
{
    const std::string& word = token.ToStdString();
    const std::size_t length = s_nameMarker.size();
    // A marker needs at least one character between its two ends, hence more than twice the
    // length.
    if (word.size() <= 2 * length || word.compare(0, length, s_nameMarker) != 0 ||
        word.compare(word.size() - length, length, s_nameMarker) != 0)
    {
        return CString();
    }
    const char* const first = word.data() + length;
    const char* const last = word.data() + word.size() - length;
    int index = -1;
    const std::from_chars_result result = std::from_chars(first, last, index);
    // The digits must fill the whole middle. Two markers run together, for indexes 0 and 1, stop
    // the conversion after the 0 and are refused.
    if (result.ec != std::errc() || result.ptr != last || index < 0 ||
        static_cast<std::size_t>(index) >= m_names.size())
    {
        return CString();
    }
    return CString(m_names[static_cast<std::size_t>(index)]);
}

// Replaces the names, then walks the words through the states, adding operands to the left side
// until the comparison and to the right side after it. In "a - 2 < b", a gets plus, 2 gets minus,
// and b gets plus on the right.
boost::shared_ptr<COrvnLogicTerm>
COrvnLogicClauseParserConditional::ParseLogicClause(const CString& text, CString& error) const
{
    const auto fail = [&text, &error]()
    {
        error = CString("Error: ") + text;
        return boost::shared_ptr<COrvnLogicTerm>();
    };

    // A marker the user wrote would be read as a known name.
    if (text.ToStdString().find(s_nameMarker) != std::string::npos)
    {
        return fail();
    }

    const auto clause = boost::make_shared<COrvnLogicClauseConditional>();
    const CString processed = PreprocessConditional(text);

    State state = State::Start;
    // No sign pending is a plus.
    COrvnLogicArithmeticOperation::Operation pendingSign = COrvnLogicArithmeticOperation::Plus;
    bool left = true;
    boost::optional<COrvnLogicOperation::_operationId> comparison;

    // Appends the operand a word stands for to the current side; false when the word is neither
    // a name the provider knows nor a number.
    const auto pushOperand = [&](const CString& word)
    {
        // Each operand gets a sign object of its own, built from the sign pending at the time of
        // the call.
        const auto sign = boost::make_shared<COrvnLogicArithmeticOperation>(
            pendingSign);
        const CString name = DecodeToken(word);
        if (!name.IsEmpty())
        {
            COrvnLogicParameter* handedParameter = nullptr;
            COrvnLogicValue* handedValue = nullptr;
            bool ordered = false;
            // Only the parameter is used. The value made from "0" is released on return, and the
            // ordered flag is not consulted.
            if (m_dataProvider.GetParameterAndValue(name.ToStdString(), "0", handedParameter,
                                                    handedValue, ordered))
            {
                std::unique_ptr<COrvnLogicParameter> parameter(handedParameter);
                const std::unique_ptr<COrvnLogicValue> value(handedValue);
                auto* statistic = dynamic_cast<CLogicParameter<double>*>(parameter.get());
                if (statistic == nullptr)
                {
                    throw std::bad_cast();
                }
                statistic->SetPrefixOperation(sign);
                // The clause owns it from here, even when appending fails.
                parameter.release();
                clause->PushOperand(statistic, left);
                return true;
            }
        }
        // A marker whose name the provider refuses also ends here and fails, since it contains
        // number signs.
        if (!IsNumberWord(word.ToStdString()))
        {
            return false;
        }
        auto constant = std::make_unique<COrvnLogicValue>();
        constant->SetValue(std::make_unique<double>(NumberOfWord(word.ToStdString())).release());
        constant->SetPrefixOperation(sign);
        clause->PushOperand(constant.release(), left);
        return true;
    };

    int position = 0;
    for (CString word = processed.Tokenize(s_wordDelimiters, position); position != -1;
         word = processed.Tokenize(s_wordDelimiters, position))
    {
        const bool isSign = word == "-" || word == "+";
        // Covers both a leading sign and one joining two operands. A sign straight after another
        // falls through to pushOperand, which refuses it, so "a + - b" is an error.
        if (state != State::AfterSign && isSign)
        {
            pendingSign = word == "-" ? COrvnLogicArithmeticOperation::Minus
                                      : COrvnLogicArithmeticOperation::Plus;
            state = State::AfterSign;
            continue;
        }
        if (state == State::AfterOperand)
        {
            boost::optional<COrvnLogicOperation::_operationId> read;
            if (word == "<")
            {
                read = COrvnLogicOperation::Less;
            }
            else if (word == ">")
            {
                read = COrvnLogicOperation::Greater;
            }
            else if (word == "=")
            {
                read = COrvnLogicOperation::Equal;
            }
            // Once the right side has begun, left is false, so a second comparison as in "a < b <
            // c" is refused.
            if (!read || !left)
            {
                return fail();
            }
            comparison = read;
            left = false;
            // The right side starts afresh and may open with its own sign.
            state = State::Start;
            continue;
        }
        // At the start of a side or after a sign: an operand (a second sign is none).
        if (!pushOperand(word))
        {
            return fail();
        }
        // Without this reset, the minus in "- a < b" would carry over to b.
        pendingSign = COrvnLogicArithmeticOperation::Plus;
        state = State::AfterOperand;
    }

    // Refuses text without a comparison, such as "a + b", and text that stops after a sign or a
    // comparison, such as "a <". Empty text fails here too.
    if (!comparison || state != State::AfterOperand)
    {
        return fail();
    }
    clause->SetOperation(boost::make_shared<COrvnLogicOperation>(*comparison));
    return clause;
}

} // namespace Orvane::Utility::Logic
