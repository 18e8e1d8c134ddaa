// Tests of entity-filter clauses: the parser's tokens and error texts, ownership of what the data
// provider hands over, rendering, evaluation and checks through the data repository, commands,
// copies and equality.
#include "orvane/core/NotificationChannelMessageQARef.h"
#include "orvane/logic/LogicFilterDiscomfortInfoEx.h"
#include "orvane/logic/LogicFilterOriginInfoEx.h"
#include "orvane/logic/LogicFilterSpeedInfoEx.h"
#include "orvane/logic/LogicFilterTypeInfoEx.h"
#include "orvane/logic/OrvnLogicClauseEntityFilter.h"
#include "orvane/logic/OrvnLogicClauseParserEntityFilter.h"
#include "orvane/logic/OrvnLogicCommandDeleteAnaName.h"
#include "orvane/logic/OrvnLogicCommandReferrals.h"
#include "orvane/logic/OrvnLogicCommandUpdateAnaName.h"
#include "orvane/logic/OrvnLogicDataProvider.h"
#include "orvane/logic/OrvnLogicEntityFilterDataRepository.h"
#include "orvane/logic/OrvnLogicValue.h"

#include <boost/any.hpp>
#include <boost/make_shared.hpp>
#include <boost/shared_ptr.hpp>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "CapturedErrors.h"
#include "HostFakes.h"

namespace
{

using namespace Orvane::Utility::Logic;
using Orvane::Test::CapturedErrors;
using Orvane::Test::MockEntity;
using Orvane::Test::MockEntityAttributeProvider;
using Orvane::Test::MockEntityRecord;
using Orvane::Test::MockEntityType;
using Orvane::Test::MockEntityTypeDataProvider;
using Orvane::Test::MockSpatialObjectsDataProvider;
using Orvane::Test::MockStatisticSource;
using Orvane::Utility::Notification::CNotificationChannelMessageQARef;
using ::testing::_;
using ::testing::DoAll;
using ::testing::NiceMock;
using ::testing::Return;
using ::testing::ReturnRefOfCopy;
using ::testing::SetArgReferee;

using Repository = COrvnLogicEntityFilterDataRepository;
using Clause = COrvnLogicClauseEntityFilter;
using TermPtr = boost::shared_ptr<COrvnLogicTerm>;
using EntityPtr = boost::shared_ptr<Orvane::Simulator::IEntity>;

// Live objects of the counted kinds, so a test sees what a rejected clause released.
int s_liveParameters = 0;
// The tests compare both counters with absolute numbers, so a counted clause that outlived its
// test would upset the tests that run after it.
int s_liveValues = 0;

// Derives from the speed filter so that the clause can use it like a real parameter. It overrides
// only the copying and release behaviour, which is why a clause built from "Counted" still renders
// as "Speed".
class CountedParameter : public CLogicFilterSpeedInfoEx
{
public:
    CountedParameter() { ++s_liveParameters; }
    // The copy constructor has to count as well, because the destructor counts down for copies
    // too; without this the total would drop below the true number. Assignment creates no object
    // and leaves the count alone.
    CountedParameter(const CountedParameter& other) : CLogicFilterSpeedInfoEx(other)
    {
        ++s_liveParameters;
    }
    CountedParameter& operator=(const CountedParameter&) = default;
    ~CountedParameter() override { --s_liveParameters; }
    // Returns a newly constructed object instead of a copy of this one, which raises the live
    // count by one. The caller owns the result.
    COrvnLogicParameter* Clone() const override { return new CountedParameter(); }
};

// Copying is deleted, so the count rises only through the default constructor and falls only
// through the destructor.
class CountedValue : public COrvnLogicValue
{
public:
    CountedValue() { ++s_liveValues; }
    CountedValue(const CountedValue&) = delete;
    CountedValue& operator=(const CountedValue&) = delete;
    ~CountedValue() override { --s_liveValues; }
};

// The match is exact, letter case included: "North" gives 12 and "South" 13, while any other text,
// such as "north", gives 0.
std::uint32_t ObjectId(const std::string& name)
{
    return name == "North" ? 12 : name == "South" ? 13 : 0;
}

// The host's side of the parser, written by hand:
//   Speed, Discomfort -> their filters and the double of the text, ordered;
//   Type -> the type filter and the text, unordered;
//   Origin -> the origin filter, the text and the object id of that name, unordered;
//   Counted -> counted objects, unordered; NoParameter -> true with only a (counted) value;
//   Throws -> an exception after building (and releasing) counted objects;
//   anything else is unknown.
class TestProvider : public COrvnLogicDataProvider
{
public:
    // Both objects stay in local unique_ptrs until the answer is certain, so a false return or an
    // exception releases them and leaves the output arguments as the caller had them. On true the
    // caller takes over two raw pointers, of which the parameter may be null. The flag for
    // ordering is only ever raised here, so for unordered names it keeps the value the caller
    // passed in.
    bool GetParameterAndValue(const std::string& name, const std::string& valueText,
                              COrvnLogicParameter*& parameter, COrvnLogicValue*& value,
                              bool& ordered) const override
    {
        // Recorded before the name is examined, so unknown and throwing names leave an entry too.
        // An empty list therefore means that the clause was turned down on its tokens alone.
        asked.emplace_back(name, valueText);
        std::unique_ptr<COrvnLogicParameter> newParameter;
        // Made up front for the plain names; the counted branches replace it, and for an unknown
        // name it is dropped on return.
        std::unique_ptr<COrvnLogicValue> newValue = std::make_unique<COrvnLogicValue>();
        if (name == "Speed" || name == "Discomfort")
        {
            if (name == "Speed")
                newParameter = std::make_unique<CLogicFilterSpeedInfoEx>();
            else
                newParameter = std::make_unique<CLogicFilterDiscomfortInfoEx>();
            // Because strtod does the conversion, "1.5" and "1.50" produce the same number, and a
            // text that does not start with a number produces 0.
            newValue->SetValue(new double(std::strtod(valueText.c_str(), nullptr)));
            ordered = true;
        }
        else if (name == "Type")
        {
            newParameter = std::make_unique<CLogicFilterTypeInfoEx>();
            newValue->SetValue(new CString(valueText));
        }
        else if (name == "Origin")
        {
            newParameter = std::make_unique<CLogicFilterOriginInfoEx>();
            newValue->SetValue(new CString(valueText));
            // The id is kept beside the text and does not replace it: the clause still renders as
            // "North" although the number 12 was set last, and evaluation can compare the id.
            newValue->SetValue(new std::uint32_t(ObjectId(valueText)));
        }
        else if (name == "Counted" || name == "Throws")
        {
            newParameter = std::make_unique<CountedParameter>();
            newValue = std::make_unique<CountedValue>();
            newValue->SetValue(new double(std::strtod(valueText.c_str(), nullptr)));
            // Thrown only after both counted objects exist, so unwinding has something to release
            // and the counters can show whether it did.
            if (name == "Throws")
                throw std::runtime_error("provider failed");
        }
        else if (name == "NoParameter")
        {
            // The parameter stays null while the function still returns true. The caller then has
            // to reject the clause and also release the value it was given.
            newValue = std::make_unique<CountedValue>();
        }
        else
        {
            return false;
        }
        // From here on the two pointers belong to the caller. Neither release can throw, so there
        // is no point at which only one of them has changed hands.
        parameter = newParameter.release();
        value = newValue.release();
        return true;
    }

    // Name and value text as the parser passed them, in call order. It is mutable because the
    // provider's interface is const.
    mutable std::vector<std::pair<std::string, std::string>> asked;
};

// Shortcut for tests that need a valid clause. The provider and the parser are gone when it
// returns, so the term must stand without them. A failed parse is reported with a non-fatal check
// and yields an empty pointer, which many callers dereference at once, so pass only texts that the
// parser accepts.
TermPtr Parse(const std::string& text)
{
    const TestProvider provider;
    const COrvnLogicClauseParserEntityFilter parser(provider);
    CString error;
    TermPtr term = parser.ParseLogicClause(CString(text), error);
    EXPECT_TRUE(term) << "\"" << text << "\" gave " << error.ToStdString();
    return term;
}

// A term of another kind makes the reference cast throw std::bad_cast, which fails the test. The
// reference is valid only as long as some pointer still owns the term.
Clause& AsClause(const TermPtr& term)
{
    return dynamic_cast<Clause&>(*term);
}

// GetString appends to its argument, so the text has to start out empty to hold this term alone.
std::string Text(const COrvnLogicTerm& term)
{
    std::string text;
    term.GetString(text);
    return text;
}

// Parser ---------------------------------------------------------------------------------------

struct AcceptedCase
{
    const char* name;
    std::string clause;
    std::string parameterName;
    // What the provider should receive, after the parser has removed enclosing quotes and joined
    // the words.
    std::string valueText;
    // The text the finished clause gives back: in brackets, numbers with two decimals, texts in
    // quotes whether or not they were quoted in the input.
    std::string rendering;
};

TEST(LogicClauseParserEntityFilter, AcceptsClausesAndHandsNameAndValueToTheProvider)
{
    // Only the blank separates tokens, and runs of blanks count as one, even inside quotes: "Fast
    // Walker" with three blanks arrives as "Fast Walker". A quote standing alone as a token still
    // opens a text, so the blank after it is kept and the provider sees " Walker" with its leading
    // blank. A quote in the middle of a word is an ordinary character.
    const std::vector<AcceptedCase> cases = {
        {"less, ordered", "Speed < 5", "Speed", "5", "[Speed < 5.00]"},
        {"greater", "Speed > 1.5", "Speed", "1.5", "[Speed > 1.50]"},
        {"equal", "Speed = 2", "Speed", "2", "[Speed = 2.00]"},
        {"leading blank", " Speed < 5", "Speed", "5", "[Speed < 5.00]"},
        {"runs of blanks", "Speed  >   1.5", "Speed", "1.5", "[Speed > 1.50]"},
        {"quoted word", "Type = \"Walker\"", "Type", "Walker", "[Type = \"Walker\"]"},
        {"unquoted word", "Type = Walker", "Type", "Walker", "[Type = \"Walker\"]"},
        {"quoted words", "Type = \"Fast Walker\"", "Type", "Fast Walker",
         "[Type = \"Fast Walker\"]"},
        {"quoted words, single blanks kept", "Type = \"Fast   Walker\"", "Type", "Fast Walker",
         "[Type = \"Fast Walker\"]"},
        {"empty quotes", "Type = \"\"", "Type", "", "[Type = \"\"]"},
        {"quote alone opens a text", "Type = \" Walker\"", "Type", " Walker",
         "[Type = \" Walker\"]"},
        {"quote inside a word", "Type = Wal\"ker", "Type", "Wal\"ker", "[Type = \"Wal\"ker\"]"},
        {"tab is part of a token", "Type = Fast\tWalker", "Type", "Fast\tWalker",
         "[Type = \"Fast\tWalker\"]"},
        {"origin", "Origin = \"North\"", "Origin", "North", "[Origin = \"North\"]"},
    };
    for (const AcceptedCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        const TestProvider provider;
        const COrvnLogicClauseParserEntityFilter parser(provider);
        // Filled beforehand to show that a successful parse does not write to the error text.
        CString error("untouched");
        const TermPtr term = parser.ParseLogicClause(CString(c.clause), error);
        ASSERT_TRUE(term) << error.ToStdString();
        ASSERT_NE(dynamic_cast<Clause*>(term.get()), nullptr);
        // Each case has its own provider, so exactly one entry means one question per clause. The
        // check is fatal because the next lines index that entry.
        ASSERT_EQ(provider.asked.size(), 1u);
        EXPECT_EQ(provider.asked[0].first, c.parameterName);
        EXPECT_EQ(provider.asked[0].second, c.valueText);
        EXPECT_EQ(Text(*term), c.rendering);
        EXPECT_EQ(error.ToStdString(), "untouched");
    }
}

struct RejectedCase
{
    const char* name;
    std::string clause;
    // Separates the two stages of rejection: false where the tokens alone are wrong, true where
    // the provider was asked first and the clause failed afterwards.
    bool providerAsked;
};

TEST(LogicClauseParserEntityFilter, RejectsWithTheClauseTextAndRaisesNothing)
{
    // The comparison sign is judged only after the provider has answered, which is why "Speed <=
    // 5" and "Speed ! 5" count as asked although no name or value could make them valid. Trailing
    // blanks are rejected while leading ones are accepted. The row with percent signs requires the
    // clause to reach the error text literally, so it must not be used as a format string.
    const std::vector<RejectedCase> cases = {
        {"empty", "", false},
        {"blank only", " ", false},
        {"name alone", "Speed", false},
        {"name and blank", "Speed ", false},
        {"no value", "Speed =", false},
        {"no value, trailing blank", "Speed = ", false},
        {"trailing blank", "Speed < 5 ", false},
        {"further token", "Speed = 5 6", false},
        {"unquoted words", "Type = Fast Walker", false},
        {"no blanks", "Type=Walker", false},
        {"tabs are no separators", "Speed\t=\t5", false},
        {"line feed is no separator", "Speed =\n5", false},
        {"unclosed quote", "Type = \"Walker", false},
        {"unclosed quote over words", "Type = \"Fast Walker", false},
        {"unclosed quote, trailing blank", "Type = \"Walker ", false},
        {"quote not at the end", "Type = \"Walker\"x", false},
        {"lone quote", "Type = \"", false},
        {"lone quote, trailing blank", "Type = \" ", false},
        {"closed quote, trailing blank", "Type = \"Walker\" ", false},
        {"closed quote, further token", "Type = \"Fast Walker\" now", false},
        {"unknown name", "Height = 5", true},
        {"names are exact", "speed = 5", true},
        {"less, unordered", "Type < Walker", true},
        {"greater, unordered", "Type > Walker", true},
        {"less or equal", "Speed <= 5", true},
        {"double equal", "Speed == 5", true},
        {"not a comparison", "Speed ! 5", true},
        {"format characters", "%s%n%d = 5", true},
        {"provider gives no parameter", "NoParameter = 5", true},
    };
    for (const RejectedCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        const TestProvider provider;
        const COrvnLogicClauseParserEntityFilter parser(provider);
        CString error;
        // Declared outside the macro because the assignment inside ASSERT_NO_THROW has its own
        // scope.
        TermPtr term;
        ASSERT_NO_THROW(term = parser.ParseLogicClause(CString(c.clause), error));
        EXPECT_FALSE(term);
        // The clause is expected back character for character, with its blanks, tabs and line
        // feeds, not rebuilt from the tokens.
        EXPECT_EQ(error.ToStdString(), "Error: " + c.clause);
        EXPECT_EQ(provider.asked.size(), c.providerAsked ? 1u : 0u);
        // Among these rows only "NoParameter" builds a counted value, so this is the check that a
        // value delivered without a parameter gets released.
        EXPECT_EQ(s_liveValues, 0);
    }
}

// "Counted" is unordered, so the less-than sign is refused only after the provider has handed over
// both objects. At that point the parser is their sole owner and has to release them.
TEST(LogicClauseParserEntityFilter, ReleasesWhatTheProviderBuiltForARejectedClause)
{
    const TestProvider provider;
    const COrvnLogicClauseParserEntityFilter parser(provider);
    CString error;
    EXPECT_FALSE(parser.ParseLogicClause(CString("Counted < 5"), error));
    EXPECT_EQ(error.ToStdString(), "Error: Counted < 5");
    EXPECT_EQ(s_liveParameters, 0);
    EXPECT_EQ(s_liveValues, 0);

    // The same name with an equals sign is accepted, and one live object of each kind shows that
    // the clause now keeps the provider's objects alive.
    TermPtr accepted = parser.ParseLogicClause(CString("Counted = 5"), error);
    ASSERT_TRUE(accepted);
    EXPECT_EQ(s_liveParameters, 1);
    EXPECT_EQ(s_liveValues, 1);
    // This was the last pointer to the clause, so its destructor must bring both counters back to
    // zero before they are read.
    accepted.reset();
    EXPECT_EQ(s_liveParameters, 0);
    EXPECT_EQ(s_liveValues, 0);
}

// The parser neither catches the exception nor turns it into an error text, so callers must be
// ready for whatever their provider throws.
TEST(LogicClauseParserEntityFilter, ProviderExceptionPassesThroughAndLeaksNothing)
{
    const TestProvider provider;
    const COrvnLogicClauseParserEntityFilter parser(provider);
    CString error("untouched");
    EXPECT_THROW(parser.ParseLogicClause(CString("Throws = 1"), error), std::runtime_error);
    EXPECT_EQ(error.ToStdString(), "untouched");
    EXPECT_EQ(s_liveParameters, 0);
    EXPECT_EQ(s_liveValues, 0);
}

TEST(LogicClauseParserEntityFilter, CopySharesTheProvider)
{
    const TestProvider provider;
    const COrvnLogicClauseParserEntityFilter parser(provider);
    // The copy asks the same provider object, as the single entry in its list shows. The provider
    // therefore has to outlive every copy of the parser.
    const COrvnLogicClauseParserEntityFilter copy(parser);
    CString error;
    EXPECT_TRUE(copy.ParseLogicClause(CString("Speed = 1"), error));
    EXPECT_EQ(provider.asked.size(), 1u);
}

// Clause as a term ------------------------------------------------------------------------------

TEST(LogicClauseEntityFilter, IsAnOperandThatAppendsItsText)
{
    const TermPtr term = Parse("Speed > 1.5");
    EXPECT_EQ(term->GetInputPriority(), 9);
    EXPECT_EQ(term->GetStackPriority(), 9);
    EXPECT_TRUE(term->IsPartOfOutput());
    EXPECT_EQ(term->GetOperation(), COrvnLogicOperationTypes::Operand);
    // The clause does use a parameter called Speed, but that does not count as using a named
    // metric.
    EXPECT_FALSE(term->IsUsingNamedMetric("Speed"));
    std::string text = "before ";
    term->GetString(text);
    EXPECT_EQ(text, "before [Speed > 1.50]");
}

// Repository -----------------------------------------------------------------------------------

TEST(LogicEntityFilterDataRepository, InitialisedOnlyWhileAllThreeProvidersAreThere)
{
    EXPECT_EQ(Repository::GetInstance(), Repository::GetInstance());
    // Works on a copy to keep the process-wide instance empty. This relies on earlier tests having
    // cleared whatever they registered there.
    Repository repository(*Repository::GetInstance());
    EXPECT_FALSE(repository.IsInitialised());

    auto target = boost::make_shared<MockSpatialObjectsDataProvider>();
    auto types = boost::make_shared<MockEntityTypeDataProvider>();
    MockEntityAttributeProvider attributes;
    // Captures by reference, so a later call registers whatever the local pointers hold at that
    // time. The part below that replaces the type provider depends on this.
    const auto registerAll = [&]
    {
        repository.RegisterEntityTargetDataProvider(target);
        repository.RegisterEntityTypeDataProvider(types);
        repository.SetEntityAttributeProvider(&attributes);
    };

    registerAll();
    EXPECT_TRUE(repository.IsInitialised());
    // The getters return weak pointers, and locking them must give back the very objects that were
    // registered.
    EXPECT_EQ(repository.GetTargetDataProvider().lock(), target);
    EXPECT_EQ(repository.GetTypeDataProvider().lock(), types);
    EXPECT_EQ(repository.GetAttributeProvider(), &attributes);
    // Registration on a copy leaves the process-wide instance alone.
    EXPECT_FALSE(Repository::GetInstance()->IsInitialised());

    repository.UnInitialise();
    EXPECT_FALSE(repository.IsInitialised());
    // The local pointers still own both objects here, so expired means that the repository let go
    // of them, not that they were destroyed.
    EXPECT_TRUE(repository.GetTargetDataProvider().expired());
    EXPECT_TRUE(repository.GetTypeDataProvider().expired());
    EXPECT_EQ(repository.GetAttributeProvider(), nullptr);

    registerAll();
    // The attribute provider is held as a plain pointer that cannot tell when its object is gone,
    // so whoever registered it has to set it back to null.
    repository.SetEntityAttributeProvider(nullptr);
    EXPECT_FALSE(repository.IsInitialised());

    registerAll();
    // Drops the only owner. If the repository held a shared pointer, the provider would live on
    // and the repository would still report itself initialised.
    types.reset();
    EXPECT_FALSE(repository.IsInitialised());

    types = boost::make_shared<MockEntityTypeDataProvider>();
    registerAll();
    // The copy watches the same objects as its source, so releasing the target provider once ends
    // the initialised state of both.
    Repository copy(repository);
    target.reset();
    EXPECT_FALSE(repository.IsInitialised());
    EXPECT_FALSE(copy.IsInitialised());
    EXPECT_TRUE(repository.GetTargetDataProvider().expired());
}

// Evaluation and checks through the process-wide repository --------------------------------------

class LogicClauseEntityFilterRepository : public ::testing::Test
{
protected:
    // The assertion comes first so that registrations left behind by another test show up here and
    // do not get silently overwritten.
    void SetUp() override
    {
        ASSERT_FALSE(Repository::GetInstance()->IsInitialised());
        Repository::GetInstance()->RegisterEntityTargetDataProvider(target);
        Repository::GetInstance()->RegisterEntityTypeDataProvider(types);
        Repository::GetInstance()->SetEntityAttributeProvider(&attributes);
    }
    // Runs before the fixture's members are destroyed, so the process-wide instance does not keep
    // a plain pointer to a dead attribute provider.
    void TearDown() override { Repository::GetInstance()->UnInitialise(); }

    // Answers only the read with arguments 4 and 0, writing the speed through the first argument
    // and returning true. Reads with other arguments get the mock's default, false, and leave the
    // output untouched.
    static boost::shared_ptr<NiceMock<MockEntityRecord>> RecordWithSpeed(double speed)
    {
        auto record = boost::make_shared<NiceMock<MockEntityRecord>>();
        ON_CALL(*record, GetValueDouble(_, 4, 0))
            .WillByDefault(DoAll(SetArgReferee<0>(speed), Return(true)));
        return record;
    }

    static boost::shared_ptr<NiceMock<MockEntityRecord>> RecordOfType(const std::string& name)
    {
        auto type = boost::make_shared<NiceMock<MockEntityType>>();
        // The getter returns a reference, so the action stores its own copy of the name; a
        // reference to the parameter could dangle once the caller's string is gone.
        ON_CALL(*type, GetName()).WillByDefault(ReturnRefOfCopy(name));
        auto record = boost::make_shared<NiceMock<MockEntityRecord>>();
        ON_CALL(*record, GetEntityType()).WillByDefault(Return(type));
        return record;
    }

    // Taking the entity as EntityPtr converts a record pointer at the call, so the any holds
    // exactly the interface pointer. Putting a record pointer straight into an any would make the
    // cast in the clause fail.
    static bool Evaluate(const TermPtr& term, const EntityPtr& entity)
    {
        boost::any argument(entity);
        return term->Evaluate(argument);
    }

    // The fixture owns the providers and the repository only watches them, so resetting one of
    // these members is how a test simulates an expired provider.
    boost::shared_ptr<NiceMock<MockSpatialObjectsDataProvider>> target =
        boost::make_shared<NiceMock<MockSpatialObjectsDataProvider>>();
    boost::shared_ptr<NiceMock<MockEntityTypeDataProvider>> types =
        boost::make_shared<NiceMock<MockEntityTypeDataProvider>>();
    NiceMock<MockEntityAttributeProvider> attributes;
};

TEST_F(LogicClauseEntityFilterRepository, ComparesTheEntitysDatumWithTheValue)
{
    struct Case
    {
        const char* clause;
        double speed;
        bool expected;
    };
    // The speeds on the limit show that greater and less are strict. The numbers have exact binary
    // forms, so rounding does not affect the equality rows.
    const Case cases[] = {
        {"Speed > 1.5", 2.0, true},  {"Speed > 1.5", 1.5, false}, {"Speed < 1.5", 1.0, true},
        {"Speed < 1.5", 1.5, false}, {"Speed = 1.5", 1.5, true},  {"Speed = 1.5", 1.25, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.clause) + " with " + std::to_string(c.speed));
        EXPECT_EQ(Evaluate(Parse(c.clause), RecordWithSpeed(c.speed)), c.expected);
    }
    const TermPtr walker = Parse("Type = \"Walker\"");
    EXPECT_TRUE(Evaluate(walker, RecordOfType("Walker")));
    // Evaluation respects letter case, unlike the name matching used by the commands further down.
    EXPECT_FALSE(Evaluate(walker, RecordOfType("walker")));
}

// The record supplies 77, which the target provider translates to id 12 and name "North". The
// clause for "North" carries 12 and matches, while the one for "South" carries 13 and does not.
// The mock accepts any number of lookups, so only the outcome is fixed here.
TEST_F(LogicClauseEntityFilterRepository, HandsTheRegisteredTargetProviderToTheParameter)
{
    auto record = boost::make_shared<NiceMock<MockEntityRecord>>();
    ON_CALL(*record, GetValueUInt64(_, 0x300000, 0))
        .WillByDefault(DoAll(SetArgReferee<0>(std::uint64_t{77}), Return(true)));
    EXPECT_CALL(*target, GetSpatialObjectID(77u)).WillRepeatedly(Return(12u));
    EXPECT_CALL(*target, GetSpatialObjectName(77u)).WillRepeatedly(Return("North"));
    EXPECT_TRUE(Evaluate(Parse("Origin = \"North\""), record));
    EXPECT_FALSE(Evaluate(Parse("Origin = \"South\""), record));
}

TEST_F(LogicClauseEntityFilterRepository, ExpiredProvidersGiveEmptyReadsNotACrash)
{
    auto record = boost::make_shared<NiceMock<MockEntityRecord>>();
    ON_CALL(*record, GetValueUInt64(_, 0x300000, 0))
        .WillByDefault(DoAll(SetArgReferee<0>(std::uint64_t{77}), Return(true)));
    target.reset();
    types.reset();
    Repository::GetInstance()->SetEntityAttributeProvider(nullptr);
    EXPECT_FALSE(Repository::GetInstance()->IsInitialised());

    // The record still supplies 77, but no provider is left to translate it, so the clause does
    // not match.
    EXPECT_FALSE(Evaluate(Parse("Origin = \"North\""), record));

    CapturedErrors captured;
    std::vector<CLogicParameterAnalysisStatus> statuses;
    auto reference = boost::make_shared<CNotificationChannelMessageQARef>(
        boost::any(0), "Filter", CNotificationChannelMessageQARef::ActionNone);
    // A missing provider must not be reported as an invalid filter: both checks stay silent
    // because there is nothing to check against.
    EXPECT_EQ(Parse("Type = \"Walker\"")->QA(reference, statuses), 0);
    EXPECT_EQ(Parse("Discomfort > 1")->QA(reference, statuses), 0);
    EXPECT_TRUE(captured.Messages().empty());
}

TEST_F(LogicClauseEntityFilterRepository, EntityOfTheWrongTypeOrNotARecord)
{
    const TermPtr slow = Parse("Speed < 1.5");
    boost::any number(5);
    EXPECT_THROW(slow->Evaluate(number), boost::bad_any_cast);
    // Only a pointer to the entity interface itself is accepted.
    boost::any record(RecordWithSpeed(1.0));
    // The any holds a pointer to the mock record type. Although that converts to the interface
    // pointer, an any_cast requires the exact stored type and throws.
    EXPECT_THROW(slow->Evaluate(record), boost::bad_any_cast);

    // An entity without a record reads as speed 0; an empty pointer likewise.
    auto entity = boost::make_shared<NiceMock<MockEntity>>();
    // Reading 0 satisfies "less than 1.5" and fails "greater than 1.5", so a clause with a
    // less-than sign can match entities that have no data at all.
    EXPECT_TRUE(Evaluate(slow, entity));
    EXPECT_FALSE(Evaluate(Parse("Speed > 1.5"), entity));
    EXPECT_TRUE(Evaluate(slow, EntityPtr()));
}

TEST_F(LogicClauseEntityFilterRepository, QualityCheckUsesTheRegisteredProviders)
{
    EXPECT_CALL(*types, IsEntityType("Walker")).WillOnce(Return(true));
    EXPECT_CALL(*types, IsEntityType("Flyer")).WillOnce(Return(false));
    auto source = boost::make_shared<NiceMock<MockStatisticSource>>();
    EXPECT_CALL(attributes, GetStatisticSource()).WillOnce(Return(source));
    // An empty descriptor stands for a statistic that the source does not know, which is what
    // produces the second message below.
    EXPECT_CALL(*source, FindStatistic(7))
        .WillOnce(Return(boost::shared_ptr<const Orvane::Simulator::IStatisticDescriptor>()));

    CapturedErrors captured;
    std::vector<CLogicParameterAnalysisStatus> statuses;
    // Starts with an action forced in by a cast, so the last expectation tests what the checks
    // leave in the reference and not its initial state.
    auto reference = boost::make_shared<CNotificationChannelMessageQARef>(
        boost::any(0), "Filter A", static_cast<CNotificationChannelMessageQARef::Action>(5));
    EXPECT_EQ(Parse("Type = \"Walker\"")->QA(reference, statuses), 0);
    EXPECT_TRUE(captured.Messages().empty());
    // The return value is 0 here too, although this check raises a message. Problems have to be
    // read from the messages, not from the result.
    EXPECT_EQ(Parse("Type = \"Flyer\"")->QA(reference, statuses), 0);
    EXPECT_EQ(Parse("Discomfort > 1")->QA(reference, statuses), 0);

    const std::vector<CapturedErrors::Message> messages = captured.Messages();
    // Fatal, because the next lines index the list. The valid type adds nothing, so the first
    // message belongs to "Flyer" and the second to "Discomfort".
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[0].GetText(), "Filter A has a filter that uses invalid entity Type");
    EXPECT_EQ(messages[1].GetText(),
              "Filter A has a filter that uses Discomfort, which is not available");
    EXPECT_EQ(reference->GetAction(), CNotificationChannelMessageQARef::ActionNone);
}

// Commands ---------------------------------------------------------------------------------------

struct NameCase
{
    const char* name;
    std::string clause;
    // Serves as the name to look for in the usage and reference tests and as the old name in the
    // rename test.
    std::string objectName;
    bool matches;
    // The rendering after a rename to "Runner". Where the name does not match, it is the clause's
    // unchanged text.
    std::string renamed;
};

// One table for usage, rename and reference query, so the three are held to the same idea of a
// match. It is built on the first call and shared by reference.
const std::vector<NameCase>& NameCases()
{
    // A match needs the whole text, without regard to letter case. Quotes are dropped from the
    // clause's text but not from the name searched for: the value Wal"ker matches Walker, whereas
    // "Walker" with its quotes matches nothing. A value that holds only a number has no text to
    // match, neither as "5" nor as "5.00".
    static const std::vector<NameCase> cases = {
        {"same text", "Type = \"Walker\"", "Walker", true, "[Type = \"Runner\"]"},
        {"other letter case", "Type = \"Walker\"", "wALKER", true, "[Type = \"Runner\"]"},
        {"prefix only", "Type = \"Walker\"", "Walk", false, "[Type = \"Walker\"]"},
        {"longer name", "Type = \"Walker\"", "Walkers", false, "[Type = \"Walker\"]"},
        {"quotes are not compared", "Type = Wal\"ker", "Walker", true, "[Type = \"Runner\"]"},
        {"quoted name", "Type = \"Walker\"", "\"Walker\"", false, "[Type = \"Walker\"]"},
        {"text beside a number", "Origin = \"north\"", "North", true, "[Origin = \"Runner\"]"},
        {"number only, as rendered", "Speed > 5", "5.00", false, "[Speed > 5.00]"},
        {"number only, as written", "Speed > 5", "5", false, "[Speed > 5.00]"},
    };
    return cases;
}

TEST(LogicClauseEntityFilter, UsesANamedParameterSourceOnlyThroughItsText)
{
    for (const NameCase& c : NameCases())
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Parse(c.clause)->IsUsingNamedParameterSource(c.objectName), c.matches);
    }
}

TEST(LogicClauseEntityFilter, RenameReplacesAMatchingTextInEitherMode)
{
    const CString newName("Runner");
    // Both modes run through the same table because the clause is expected to ignore the
    // difference between them.
    for (const auto mode : {COrvnLogicCommandUpdateAnaName::UpdateAnalysis,
                            COrvnLogicCommandUpdateAnaName::UpdateStatistic})
    {
        for (const NameCase& c : NameCases())
        {
            SCOPED_TRACE(std::string(c.name) + ", mode " + std::to_string(mode));
            // Parsed anew for each row, since a rename changes the clause and would spoil the next
            // comparison.
            const TermPtr term = Parse(c.clause);
            const CString oldName(c.objectName);
            COrvnLogicCommandUpdateAnaName rename(oldName, newName, mode);
            term->HandleCommand(rename);
            EXPECT_EQ(Text(*term), c.renamed);
        }
    }
}

TEST(LogicClauseEntityFilter, ReferenceQueryIsSetByAnyMatchAndNeverCleared)
{
    for (const NameCase& c : NameCases())
    {
        SCOPED_TRACE(c.name);
        const CString objectName(c.objectName);
        // A new query for each row is essential: once raised, the flag stays up, and a reused
        // query would hide rows that do not match.
        COrvnLogicCommandReferrals query(objectName,
                                         COrvnLogicCommandReferrals::ReferenceStatistic);
        const TermPtr term = Parse(c.clause);
        term->HandleCommand(query);
        EXPECT_EQ(query.IsReferring(), c.matches);
        // Compared with a fresh parse of the same text to show that asking leaves the clause
        // unmodified.
        EXPECT_EQ(Text(*term), Text(*Parse(c.clause)));
    }

    const CString walker("WALKER");
    // One query visits three clauses in turn. Only the first matches, so the flag must survive two
    // that do not; this lets a caller pass a single query through a whole set of terms.
    COrvnLogicCommandReferrals query(walker, COrvnLogicCommandReferrals::ReferenceAnalysis);
    Parse("Type = \"Walker\"")->HandleCommand(query);
    Parse("Type = \"Runner\"")->HandleCommand(query);
    Parse("Speed > 5")->HandleCommand(query);
    EXPECT_TRUE(query.IsReferring());
}

TEST(LogicClauseEntityFilter, OtherCommandsChangeNothing)
{
    const TermPtr term = Parse("Type = \"Walker\"");
    const CString walker("Walker");
    // The name matches the clause's text on purpose, so the unchanged rendering shows that the
    // clause ignores the delete command itself.
    COrvnLogicCommandDeleteAnaName remove(walker,
                                          COrvnLogicCommandDeleteAnaName::DeleteParameterSource);
    term->HandleCommand(remove);
    COrvnLogicCommand plain;
    term->HandleCommand(plain);
    EXPECT_EQ(Text(*term), "[Type = \"Walker\"]");
}

// Copies and equality ---------------------------------------------------------------------------

TEST(LogicClauseEntityFilter, CopiesShareNothingWithTheirSource)
{
    const TermPtr original = Parse("Type = \"Walker\"");
    // Clone returns a raw pointer that the caller owns, hence the unique_ptr.
    const std::unique_ptr<COrvnLogicTerm> clone(original->Clone());
    ASSERT_NE(dynamic_cast<Clause*>(clone.get()), nullptr);
    EXPECT_TRUE(AsClause(original) == dynamic_cast<Clause&>(*clone));

    const TermPtr assigned = Parse("Speed > 1");
    // The two clauses differ in parameter, comparison and value, so the new rendering proves that
    // assignment replaces all three.
    AsClause(assigned) = AsClause(original);
    EXPECT_EQ(Text(*assigned), "[Type = \"Walker\"]");

    const CString oldName("Walker");
    const CString newName("Runner");
    COrvnLogicCommandUpdateAnaName rename(oldName, newName,
                                          COrvnLogicCommandUpdateAnaName::UpdateAnalysis);
    // Only the original is renamed. If the clone or the assigned clause shared its value, "Runner"
    // would show up there as well.
    original->HandleCommand(rename);
    EXPECT_EQ(Text(*original), "[Type = \"Runner\"]");
    EXPECT_EQ(Text(*clone), "[Type = \"Walker\"]");
    EXPECT_EQ(Text(*assigned), "[Type = \"Walker\"]");

    // The parameter is a clone of its own, which outlives the source.
    TermPtr counted = Parse("Counted = 5");
    const std::unique_ptr<COrvnLogicTerm> countedClone(counted->Clone());
    // The second live object comes from the parameter's own Clone, so copying a clause keeps the
    // parameter's actual type.
    EXPECT_EQ(s_liveParameters, 2);
    counted.reset();
    EXPECT_EQ(s_liveParameters, 1);
    // Rendered after the source is gone, so both parameter and value have to belong to the clone.
    // The name reads "Speed" because the counted parameter inherits it.
    EXPECT_EQ(Text(*countedClone), "[Speed = 5.00]");

    Clause& self = AsClause(original);
    // Assigning a clause to itself must keep its contents; releasing the old parameter before
    // cloning it would read a destroyed object.
    self = self;
    EXPECT_EQ(Text(*original), "[Type = \"Runner\"]");
}

TEST(LogicClauseEntityFilter, EqualityComparesParameterKindComparisonAndValue)
{
    struct Case
    {
        const char* left;
        const char* right;
        bool equal;
    };
    // Values are compared as stored, not as typed: "1.5" and "1.50" are the same number, and
    // quoted and unquoted Walker are the same text. Letter case matters here, and Speed and
    // Discomfort differ even with the same number.
    const Case cases[] = {
        {"Speed > 1.5", "Speed > 1.5", true},
        {"Speed > 1.5", " Speed  >  1.50", true},
        {"Speed > 1.5", "Speed < 1.5", false},
        {"Speed > 1.5", "Speed > 2", false},
        {"Speed = 1.5", "Discomfort = 1.5", false},
        {"Type = \"Walker\"", "Type = Walker", true},
        {"Type = \"Walker\"", "Type = \"walker\"", false},
        {"Origin = \"North\"", "Origin = \"South\"", false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.left) + " vs " + c.right);
        // The temporary terms live until the end of the full expression, so the references from
        // AsClause remain valid during the comparison. Both directions are tested because equality
        // has to be symmetric.
        EXPECT_EQ(AsClause(Parse(c.left)) == AsClause(Parse(c.right)), c.equal);
        EXPECT_EQ(AsClause(Parse(c.right)) == AsClause(Parse(c.left)), c.equal);
    }
}

} // namespace
