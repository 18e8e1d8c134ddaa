// EntityFilterGrammar: the entity-filter grammar in static regular expressions with actions.
#include "orvane/entity_filters/EntityFilterGrammar.h"

#include "orvane/entity_filters/internal/EntityFilterRules.h"
#include "orvane/entity_filters/internal/StackGuard.h"

#include <boost/proto/deep_copy.hpp>
#include <boost/xpressive/regex_actions.hpp>

#include <utility>

namespace Orvane::Utility::EntityFilter
{

namespace
{

namespace xp = boost::xpressive;
using xp::_;
using xp::_b;
using xp::_d;
using xp::_s;
using xp::a1;
using xp::a2;
using xp::a3;
using xp::alpha;
using xp::as_xpr;
using xp::icase;
using xp::keep;
using xp::sregex;

const xp::function<reset_filter_impl>::type reset_filter_ = {{}};
const xp::function<boolean_constant_filter_impl>::type boolean_constant_filter_ = {{}};
const xp::function<not_impl>::type not_ = {{}};
const xp::function<and_impl>::type and_ = {{}};
const xp::function<or_impl>::type or_ = {{}};

// A custom assertion that stops a match going deeper once the thread's stack runs short: without
// it a deeply nested or very long text would overflow the stack. It records why it failed, so the
// driver can raise the stack error instead of reporting a syntax error.
struct StackRoom
{
    bool operator()(const xp::ssub_match&) const
    {
        if (Internal::StackHasRoom(Internal::GrammarStackReserve()))
            return true;
        Internal::StackExhaustedFlag() = true;
        return false;
    }
};

// The leaf rule: TRUE, FALSE or one (possibly bracketed) clause. Blanks, numbers and names are
// atomic: nothing that follows them can start with what they would give back, so the language is
// that of the plain pieces, while a text that fails is never split up again in other ways.
sregex MakeLeaf(const KeywordTable& numericAttributes, EntityFilterTerm& term)
{
    // The pieces below are inlined into the clause rules rather than compiled as rules of their
    // own: each nested rule costs a frame on the stack for the rest of the match.
    const auto sp = boost::proto::deep_copy(keep(*_s));
    const auto prefix = boost::proto::deep_copy(
        keep(icase("Entity"))[xp::ref(term.subject) = xp::as<std::string>(_)] >> sp >> ':');
    const auto comparison = boost::proto::deep_copy(
        (keep(as_xpr('=')) | keep(as_xpr('<')) |
         keep(as_xpr('>')))[xp::ref(term.comparison) = xp::as<std::string>(_)]);
    const auto quoted = boost::proto::deep_copy(
        keep('"' >> *~(xp::set = '"', '\\') >> *('\\' >> _ >> *~(xp::set = '"', '\\')) >> '"'));
    const auto number = boost::proto::deep_copy(keep(+_d >> !as_xpr('.') >> *_d));
    const auto name = boost::proto::deep_copy(keep(+(alpha | '_')));
    const auto qualifier = boost::proto::deep_copy(
        keep(icase("Cumulative") | icase("Average") | icase("Instantaneous")));
    const auto qualifierSuffix = boost::proto::deep_copy(
        ':' >> sp >> qualifier[xp::ref(term.qualifier) = xp::as<std::string>(_)]);
    const auto value =
        boost::proto::deep_copy(quoted[xp::ref(term.value) = xp::as<std::string>(_)] |
                                name[xp::ref(term.value) = xp::as<std::string>(_)] |
                                number[xp::ref(term.value) = xp::as<std::string>(_)]);
    const auto quotedValue =
        boost::proto::deep_copy(quoted[xp::ref(term.value) = xp::as<std::string>(_)]);
    // A symbol table stays in a compiled rule: its matcher points into the table, which a copied
    // expression would hold by value.
    const sregex activityValue =
        icase(a3 = ActivityValueKeywords())[xp::ref(term.value) = a3] |
        ('"' >> sp >> icase(a3 = ActivityValueKeywords())[xp::ref(term.value) = a3] >> sp >> '"');
    const auto start = boost::proto::deep_copy(!prefix >> sp);

    const sregex target =
        start >> icase(a1 = TargetAttributeKeywords())[xp::ref(term.attribute) = a1] >> sp >>
        comparison >> sp >> icase(a2 = TargetObjectTypeKeywords())[xp::ref(term.objectType) = a2] >>
        sp >> ':' >> sp >> quotedValue;
    const sregex type = start >>
                        icase(a1 = TypeAttributeKeywords())[xp::ref(term.attribute) = a1] >> sp >>
                        comparison >> sp >> quotedValue;
    const sregex finalDestination =
        start >> icase(a1 = FinalDestinationAttributeKeywords())[xp::ref(term.attribute) = a1] >>
        sp >> comparison >> sp >>
        icase(a2 = FinalDestinationObjectTypeKeywords())[xp::ref(term.objectType) = a2] >> sp >>
        ':' >> sp >> quotedValue;
    const sregex origin =
        start >> icase(a1 = OriginAttributeKeywords())[xp::ref(term.attribute) = a1] >> sp >>
        comparison >> sp >> icase(a2 = OriginObjectTypeKeywords())[xp::ref(term.objectType) = a2] >>
        sp >> ':' >> sp >> quotedValue;
    const sregex activity = start >>
                            icase(a1 = ActivityAttributeKeywords())[xp::ref(term.attribute) = a1] >>
                            sp >> comparison >> sp >> activityValue;
    const sregex numeric = start >> icase(a1 = numericAttributes)[xp::ref(term.attribute) = a1] >>
                           sp >> comparison >> sp >> value >> sp >> !qualifierSuffix;

    // The clause rules stay compiled (they hold symbol tables); the alternation over them is
    // inlined, sharing the compiled rules.
    const auto clause =
        boost::proto::deep_copy(target | type | finalDestination | origin | activity | numeric);
    const auto bracketed = boost::proto::deep_copy(clause | ('[' >> sp >> clause >> sp >> ']'));
    return (icase("TRUE") |
            icase("FALSE"))[boolean_constant_filter_(xp::ref(term), xp::as<std::string>(_))] |
           (xp::nil[reset_filter_(xp::ref(term))] >> bracketed);
}

} // namespace

EntityFilterRules::EntityFilterRules(KeywordTable numeric, EntityFilterNodeStack& stack,
                                     EntityFilterTerm& term)
    : numericAttributes(std::move(numeric))
{
    // The pieces below are inlined into the clause rules rather than compiled as rules of their
    // own: each nested rule costs a frame on the stack for the rest of the match.
    const auto sp = boost::proto::deep_copy(keep(*_s));
    andOperator = keep((_b >> icase("AND") >> _b) | "&&" | '&');
    orOperator = keep((_b >> icase("OR") >> _b) | "||" | '|');
    notOperator = keep((_b >> icase("NOT") >> _b) | '!');
    // The rest of a match runs deeper on the stack than what it matched so far, the closing
    // brackets included, so the guard stands after each closing bracket as well as before each
    // primary.
    const sregex guard = xp::nil[xp::check(StackRoom())];
    parenthesis = keep('(' >> sp) >> xp::by_ref(top) >> keep(sp >> ')') >> guard;
    const sregex leaf = MakeLeaf(numericAttributes, term);
    primary = guard >> (leaf[xp::push_back(xp::ref(stack), xp::ref(term))] | parenthesis);
    notLevel = primary | (keep(notOperator >> sp) >> primary)[not_(xp::ref(stack))];
    andLevel = notLevel >> *((keep(sp >> andOperator >> sp) >> notLevel)[and_(xp::ref(stack))]);
    orLevel = andLevel >> *((keep(sp >> orOperator >> sp) >> andLevel)[or_(xp::ref(stack))]);
    top = orLevel;
}

EntityFilterGrammar::EntityFilterGrammar(
    boost::shared_ptr<Orvane::Simulator::IEntityAttributeDefinition> definition)
    : m_rules(std::make_unique<EntityFilterRules>(NumericAttributeKeywords(std::move(definition)),
                                                  m_stack, m_term))
{
}

EntityFilterGrammar::~EntityFilterGrammar() = default;

} // namespace Orvane::Utility::EntityFilter
