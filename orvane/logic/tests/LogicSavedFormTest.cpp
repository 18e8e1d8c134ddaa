// Tests of the saved form of logic conditions: round trips, archives of older class versions,
// the older key of the frustration filter and malformed archives.
#include "orvane/core/StandardException.h"
#include "orvane/logic/ArithmeticOperand.h"
#include "orvane/logic/LogicFilterActivityInfoEx.h"
#include "orvane/logic/LogicFilterDensityInfoEx.h"
#include "orvane/logic/LogicFilterDiscomfortInfoEx.h"
#include "orvane/logic/LogicFilterDissatisfactionInfoEx.h"
#include "orvane/logic/LogicFilterDistanceInfoEx.h"
#include "orvane/logic/LogicFilterEntityIdInfoEx.h"
#include "orvane/logic/LogicFilterFrustrationInfoEx.h"
#include "orvane/logic/LogicFilterInconvenienceInfoEx.h"
#include "orvane/logic/LogicFilterOriginInfoEx.h"
#include "orvane/logic/LogicFilterSpeedInfoEx.h"
#include "orvane/logic/LogicFilterTargetInfoEx.h"
#include "orvane/logic/LogicFilterTimeInfoEx.h"
#include "orvane/logic/LogicFilterTypeInfoEx.h"
#include "orvane/logic/LogicParameter.h"
#include "orvane/logic/OrvnLogicArithmeticOperation.h"
#include "orvane/logic/OrvnLogicBracket.h"
#include "orvane/logic/OrvnLogicClauseConditional.h"
#include "orvane/logic/OrvnLogicClauseEntityFilter.h"
#include "orvane/logic/OrvnLogicConstant.h"
#include "orvane/logic/OrvnLogicDummyTerm.h"
#include "orvane/logic/OrvnLogicManager.h"
#include "orvane/logic/OrvnLogicOperation.h"
#include "orvane/logic/OrvnLogicOperator.h"
#include "orvane/logic/OrvnLogicParameterLong.h"
#include "orvane/logic/OrvnLogicParameterUInt64.h"
#include "orvane/logic/OrvnLogicValue.h"

#include <boost/archive/archive_exception.hpp>
#include <boost/archive/text_iarchive.hpp>
#include <boost/archive/text_oarchive.hpp>
#include <boost/make_shared.hpp>
#include <boost/serialization/shared_ptr.hpp>
#include <boost/shared_ptr.hpp>
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <limits>
#include <sstream>
#include <string>
#include <typeinfo>
#include <vector>

namespace
{

using namespace Orvane::Utility::Logic;
using Types = COrvnLogicOperationTypes;

// Writes the terms as a text archive. The inner block matters: the archive's destructor writes the
// final line break, so the stream may be read only after the archive is gone.
std::string Save(const TermVector& terms)
{
    std::ostringstream stream;
    {
        boost::archive::text_oarchive archive(stream);
        COrvnLogicManager::Serialize(archive, terms);
    }
    return stream.str();
}

// Counterpart of Save, using the overload for input archives. Nothing is caught here, so the tests
// for malformed input see the exception just as the loader raised it.
TermVector Load(const std::string& text)
{
    std::istringstream stream(text);
    boost::archive::text_iarchive archive(stream);
    TermVector terms;
    COrvnLogicManager::Serialize(archive, terms);
    return terms;
}

std::string Text(const TermVector& terms)
{
    std::string text;
    COrvnLogicManager::GetInstance()->Filter2String(terms, text);
    return text;
}

// A missing file is reported without stopping the test, and the caller then gets an empty text. A
// failed load right after such a message is a consequence, not a second problem.
std::string ReadFixture(const std::string& name)
{
    std::ifstream file(std::string(ORVANE_TEST_DATA_DIR) + "/" + name);
    EXPECT_TRUE(file) << name;
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

// Returns a raw pointer because the clause constructors and PushOperand take one. The tests hand
// it on and never delete it themselves.
COrvnLogicValue* DoubleValue(double number)
{
    auto* value = new COrvnLogicValue();
    value->SetValue(new double(number));
    return value;
}

boost::shared_ptr<COrvnLogicTerm> EntityClause(COrvnLogicParameter* parameter,
                                               COrvnLogicOperation::_operationId id,
                                               COrvnLogicValue* value)
{
    return boost::make_shared<COrvnLogicClauseEntityFilter>(parameter, new COrvnLogicOperation(id),
                                                            value);
}

// Changes the given value and returns the same pointer, so that it fits inside a PushOperand call.
// Without the minus the value passes through untouched.
COrvnLogicValue* SignedValue(COrvnLogicValue* value, bool minus)
{
    if (minus)
    {
        value->SetPrefixOperation(boost::make_shared<COrvnLogicArithmeticOperation>(
            COrvnLogicArithmeticOperation::Minus));
    }
    return value;
}

// The term index of the clause holding the first bare parameter kind in the list below.
constexpr std::size_t kFirstBareKindTerm = 6 + 2 * 14;

// One term of every kind, every analysis filter, the Dummy, every parameter kind and every
// statistic parameter, values with every alternative and both signs.
TermVector EveryKind(double& bound, std::int32_t& boundLong, std::uint32_t& boundULong)
{
    // The statistic parameters built here refer to the caller's three variables, which therefore
    // have to outlive the returned terms.
    TermVector terms;
    auto add = [&terms](boost::shared_ptr<COrvnLogicTerm> term) { terms.push_back(term); };
    // Makes a new operator at each call. Adding one shared object several times would save it once
    // and then as references, which is a different case with a test of its own.
    auto andOperator = [] { return boost::make_shared<COrvnLogicOperator>(Types::And); };
    add(boost::make_shared<COrvnLogicConstant>(true));
    add(andOperator());
    add(boost::make_shared<COrvnLogicOperator>(Types::Not));
    add(boost::make_shared<COrvnLogicBracket>(true));
    add(boost::make_shared<COrvnLogicConstant>(false));
    add(boost::make_shared<COrvnLogicOperator>(Types::Or));

    // One value with all five alternatives filled at awkward points: a negative number, the
    // largest 32-bit and 64-bit unsigned numbers, 0.1, which has no exact binary form and needs
    // enough digits to come back the same, and a text with blanks and quotation marks.
    auto* every = new COrvnLogicValue();
    every->SetValue(new std::int32_t(-5));
    every->SetValue(new std::uint32_t(4294967295U));
    every->SetValue(new std::uint64_t(18446744073709551615ULL));
    every->SetValue(new double(0.1));
    every->SetValue(new CString("North \"gate\" 2"));
    const std::vector<COrvnLogicParameter*> parameters = {
        new CLogicFilterActivityInfoEx(),
        new CLogicFilterDensityInfoEx(),
        new CLogicFilterDiscomfortInfoEx(),
        new CLogicFilterDissatisfactionInfoEx(),
        new CLogicFilterDistanceInfoEx(),
        new CLogicFilterEntityIdInfoEx(),
        new CLogicFilterFrustrationInfoEx(),
        new CLogicFilterFrustrationInfoExDummy(),
        new CLogicFilterInconvenienceInfoEx(),
        new CLogicFilterOriginInfoEx(),
        new CLogicFilterSpeedInfoEx(),
        new CLogicFilterTargetInfoEx(),
        new CLogicFilterTimeInfoEx(),
        new CLogicFilterTypeInfoEx(),
        new COrvnLogicParameterString(),
        new COrvnLogicParameterLong(),
        new COrvnLogicParameterULong(),
        new COrvnLogicParameterUInt64(),
        new COrvnLogicParameterDouble(),
        new CLogicParameter<double>("Flow A::Count", bound, 7),
    };
    const COrvnLogicOperation::_operationId ids[] = {
        COrvnLogicOperation::Less, COrvnLogicOperation::Greater, COrvnLogicOperation::Equal,
        COrvnLogicOperation::None};
    // Six terms come first and each clause but the first has an And before it, so clause i stands
    // at term 6 + 2 * i. The first bare parameter kind is entry 14 and lands at term 34. Adding or
    // moving an entry above it means changing kFirstBareKindTerm.
    for (std::size_t index = 0; index < parameters.size(); ++index)
    {
        if (index > 0)
        {
            add(andOperator());
        }
        // Each clause gets a number of its own, 2.5 for index 1 and 3.5 for index 2, so that
        // values swapped between clauses would be noticed. The four comparisons repeat in a cycle
        // through the index modulo 4.
        COrvnLogicValue* value = index == 0 ? every : DoubleValue(1.5 + static_cast<double>(index));
        add(EntityClause(parameters[index], ids[index % 4], value));
    }
    add(boost::make_shared<COrvnLogicBracket>(false));
    add(andOperator());

    auto conditional = boost::make_shared<COrvnLogicClauseConditional>();
    auto* signedLong = new CLogicParameter<std::int32_t>("Zone B::Entity Count", boundLong, 3);
    signedLong->SetPrefixOperation(
        boost::make_shared<COrvnLogicArithmeticOperation>(COrvnLogicArithmeticOperation::Minus));
    // The flag picks the side of the comparison: true is the left, false the right. Three operands
    // on one side and two on the other make a loss or a mix-up of sides visible.
    conditional->PushOperand(new CLogicParameter<double>("Flow A::Count", bound, 7), true);
    conditional->PushOperand(signedLong, true);
    conditional->PushOperand(SignedValue(DoubleValue(2.25), true), true);
    conditional->PushOperand(new CLogicParameter<std::uint32_t>("Gate::Flow", boundULong, 9),
                             false);
    // A negative number without a sign operation, next to 2.25 with one above. The archive has to
    // keep the two ways of being negative apart.
    conditional->PushOperand(SignedValue(DoubleValue(-1e-300), false), false);
    conditional->SetOperation(
        boost::make_shared<COrvnLogicOperation>(COrvnLogicOperation::Greater));
    add(conditional);
    add(boost::make_shared<COrvnLogicDummyTerm>());
    return terms;
}

TEST(LogicSavedForm, EveryKindComesBackWithItsClassesFieldsAndText)
{
    double bound = 1.0;
    std::int32_t boundLong = 2;
    std::uint32_t boundULong = 3;
    const TermVector original = EveryKind(bound, boundLong, boundULong);
    const std::string saved = Save(original);
    // The variables are not part of the archive, so the statistic parameters in this list are
    // unbound and would raise if evaluated. The checks below use just their class, text and saved
    // form.
    const TermVector loaded = Load(saved);

    // Has to be fatal, as the loop reads both lists with the same index.
    ASSERT_EQ(loaded.size(), original.size());
    for (std::size_t index = 0; index < original.size(); ++index)
    {
        SCOPED_TRACE(index);
        // Must come before typeid, which throws std::bad_typeid when it is given a dereferenced
        // null pointer.
        ASSERT_TRUE(loaded[index]);
        EXPECT_EQ(typeid(*loaded[index]), typeid(*original[index]));
        // The bare parameter kinds never compare equal, not even to themselves; the archive
        // written again below covers them.
        const bool bareKind = index >= kFirstBareKindTerm && index < kFirstBareKindTerm + 2 * 5;
        if (auto* clause = dynamic_cast<COrvnLogicClauseEntityFilter*>(original[index].get());
            clause != nullptr && !bareKind)
        {
            // Parameter (by class), comparison and every alternative of the value.
            EXPECT_TRUE(*clause ==
                        dynamic_cast<const COrvnLogicClauseEntityFilter&>(*loaded[index]));
        }
        if (auto* constant = dynamic_cast<COrvnLogicConstant*>(original[index].get()))
        {
            // The cast to a reference throws std::bad_cast if the loaded class is a different one,
            // because the typeid check above does not stop the loop.
            EXPECT_TRUE(*constant == dynamic_cast<const COrvnLogicConstant&>(*loaded[index]));
        }
        EXPECT_EQ(loaded[index]->GetOperation(), original[index]->GetOperation());
    }
    EXPECT_EQ(Text(loaded), Text(original));
    // Every class key, version, sign and number again: the classes inside the clauses survived.
    EXPECT_EQ(Save(loaded), saved);
}

// A host's own archive reaching the terms through pointers of its own.
TEST(LogicSavedForm, TermsSaveThemselvesInAHostsArchive)
{
    // The pointers are declared with the base class, so the archive has to record which derived
    // class each one holds and create it again on loading.
    const boost::shared_ptr<COrvnLogicTerm> term =
        EntityClause(new CLogicFilterTypeInfoEx(), COrvnLogicOperation::Equal, DoubleValue(4.0));
    const boost::shared_ptr<COrvnLogicTerm> marker = boost::make_shared<COrvnLogicDummyTerm>();
    std::ostringstream out;
    {
        boost::archive::text_oarchive archive(out);
        // A plain number in front of the terms and a second term behind them show that each object
        // reads exactly what it wrote. One token too many or too few would shift everything after
        // it.
        const int before = 41;
        archive << before << term << marker;
    }
    std::istringstream in(out.str());
    boost::archive::text_iarchive archive(in);
    int before = 0;
    boost::shared_ptr<COrvnLogicTerm> loaded;
    boost::shared_ptr<COrvnLogicTerm> loadedMarker;
    archive >> before >> loaded >> loadedMarker;
    EXPECT_EQ(before, 41);
    ASSERT_TRUE(loaded);
    ASSERT_TRUE(loadedMarker);
    EXPECT_EQ(Text({loaded, loadedMarker}), Text({term, marker}));
    EXPECT_EQ(typeid(*loadedMarker), typeid(COrvnLogicDummyTerm));
}

// The same object is listed twice. The archive holds it once and then refers back to it, so both
// loaded pointers have to be the same address, not two equal constants.
TEST(LogicSavedForm, SharedTermsStayShared)
{
    auto constant = boost::make_shared<COrvnLogicConstant>(true);
    const TermVector loaded = Load(Save({constant, constant}));
    ASSERT_EQ(loaded.size(), 2U);
    EXPECT_EQ(loaded[0], loaded[1]);
}

TEST(LogicSavedForm, LoadingReplacesTheList)
{
    const std::string saved = Save({boost::make_shared<COrvnLogicDummyTerm>()});
    std::istringstream stream(saved);
    boost::archive::text_iarchive archive(stream);
    // Starts with two terms while the archive holds one. If loading appended, the size would be 3;
    // if it merely overwrote the front, a stale constant would remain.
    TermVector terms = {boost::make_shared<COrvnLogicConstant>(true),
                        boost::make_shared<COrvnLogicConstant>(false)};
    COrvnLogicManager::Serialize(archive, terms);
    ASSERT_EQ(terms.size(), 1U);
    EXPECT_EQ(typeid(*terms[0]), typeid(COrvnLogicDummyTerm));
}

// The archive of a small list, checked token by token against the layout: class information
// once per class, keys only for pointers whose declared class is abstract, object ids for
// tracked objects, the origin filter's two kind bases with ids of their own and one meeting of
// their shared untracked base.
TEST(LogicSavedForm, WritesTheLayoutTokenByToken)
{
    // The number in the variable does not appear in the expected text below. A statistic parameter
    // saves its identifier and its name, here 7 and "Flow A::Count".
    double bound = 1.0;
    TermVector terms;
    terms.push_back(boost::make_shared<COrvnLogicConstant>(true));
    terms.push_back(boost::make_shared<COrvnLogicOperator>(Types::And));
    terms.push_back(
        EntityClause(new CLogicFilterOriginInfoEx(), COrvnLogicOperation::Equal, DoubleValue(2.5)));
    auto conditional = boost::make_shared<COrvnLogicClauseConditional>();
    conditional->PushOperand(new CLogicParameter<double>("Flow A::Count", bound, 7), true);
    conditional->PushOperand(DoubleValue(3.0), false);
    conditional->SetOperation(boost::make_shared<COrvnLogicOperation>(COrvnLogicOperation::Less));
    terms.push_back(conditional);
    terms.push_back(boost::make_shared<COrvnLogicDummyTerm>());

    // The 18 after the signature is the archive library's version, so a newer library can change
    // this text without any change to the classes. Strings are preceded by their length: 13 for
    // "Flow A::Count". The stored class names differ in places from those in the code, such as
    // COdbTimeAnalysisFilterOriginInfoEx for the origin filter. They are the keys by which
    // existing archives are read, so renaming a class must not alter them.
    const std::string expected =
        "22 serialization::archive 18 0 0 5 1 0 1 2 18 COrvnLogicConstant 1 1\n"
        "0 0 1 1 4 18 COrvnLogicOperator 1 1\n"
        "1 0 5 28 COrvnLogicClauseEntityFilter 1 1\n"
        "2 0 1 0 1 8 34 COdbTimeAnalysisFilterOriginInfoEx 1 2\n"
        "3 1 1\n"
        "4 0 1 1 1\n"
        "5 0 1 13 1 1\n"
        "6 2 0 1 15 1 3\n"
        "7 0 0 1 2.50000000000000000e+00 0 0 0 2 0 1 18 1 1\n"
        "8 0 19 27 COrvnLogicClauseConditional 1 2\n"
        "9 13\n"
        "10 0 0 0 1 1 0 1 22 52 Orvn::ObjectDatabase::Logic::CLogicParameter<double> 1 2\n"
        "11 7 13 Flow A::Count 18\n"
        "12 0 1 1 15\n"
        "13 0 0 1 3.00000000000000000e+00 0 0 18\n"
        "14 0 23 19 COrvnLogicDummyTerm 1 1\n"
        "15\n";
    EXPECT_EQ(Save(terms), expected);
}

// The text is what Filter2String gives for the whole loaded list, including the line break at its
// end.
struct FixtureCase
{
    const char* name;
    const char* file;
    const char* text;
};

// Archives of older class versions in the layout of library version 17, written by hand.
TEST(LogicSavedForm, OlderVersionsLoad)
{
    const FixtureCase cases[] = {
        // Conditional clause 1 (one parameter, comparison, value), statistic parameter 1 (no
        // operand base), value 2 (no 64-bit entry), operand 1 (no sign).
        {"conditional v1", "logic-conditional-v1-boost170.txt", "[Flow A::Count > 4.50]\n"},
        // Value 1: no 64-bit entry and no operand base; the statistic parameter's sign is read.
        {"value v1", "logic-value-v1-boost170.txt", "[- Speed Sum < 2.50]\n"},
        {"value v2", "logic-value-v2-boost170.txt", "[Speed > 1.50]\n"},
    };
    for (const auto& test : cases)
    {
        SCOPED_TRACE(test.name);
        TermVector terms;
        // The assignment sits inside the macro so that a throwing load stops the test with a
        // message instead of leaving an empty list for the checks below.
        ASSERT_NO_THROW(terms = Load(ReadFixture(test.file)));
        ASSERT_EQ(terms.size(), 2U);
        EXPECT_EQ(typeid(*terms[1]), typeid(COrvnLogicDummyTerm));
        EXPECT_EQ(Text(terms), test.text);
    }
}

// The analysis filters read the same content whatever version is stored, higher ones included.
TEST(LogicSavedForm, FiltersIgnoreTheirStoredVersion)
{
    struct VersionCase
    {
        const char* name;
        const char* from;
        const char* to;
    };
    // The patterns are the end of the stored class name, the tracking flag and the version. Only
    // the last number changes, so "SpeedInfoEx 1 1" turns into "SpeedInfoEx 1 9" and the name's
    // length prefix stays right.
    const VersionCase cases[] = {
        {"speed 9", "SpeedInfoEx 1 1\n", "SpeedInfoEx 1 9\n"},
        {"speed 0", "SpeedInfoEx 1 1\n", "SpeedInfoEx 1 0\n"},
    };
    for (const auto& test : cases)
    {
        SCOPED_TRACE(test.name);
        std::string text = ReadFixture("logic-value-v2-boost170.txt");
        // Replacing the first match is enough because the archive writes a class's information
        // once, where the class first occurs.
        const auto at = text.find(test.from);
        // Guards the replace below, which throws std::out_of_range when given npos as its
        // position.
        ASSERT_NE(at, std::string::npos);
        text.replace(at, std::string(test.from).size(), test.to);
        TermVector terms;
        ASSERT_NO_THROW(terms = Load(text));
        EXPECT_EQ(Text(terms), "[Speed > 1.50]\n");
    }
    // An origin filter stored with another version than 2 reads both kind bases all the same.
    std::string origin = Save(
        {EntityClause(new CLogicFilterOriginInfoEx(), COrvnLogicOperation::Equal, DoubleValue(2.5)),
         boost::make_shared<COrvnLogicDummyTerm>()});
    const std::string key = "34 COdbTimeAnalysisFilterOriginInfoEx 1 2\n";
    ASSERT_NE(origin.find(key), std::string::npos);
    // Lowers the version from 2 to 0 and leaves the content behind it alone. A loader that read
    // fewer parts for version 0 would lose its place in the archive.
    origin.replace(origin.find(key), key.size(), "34 COdbTimeAnalysisFilterOriginInfoEx 1 0\n");
    TermVector terms;
    ASSERT_NO_THROW(terms = Load(origin));
    EXPECT_EQ(Text(terms), "[Origin = 2.50]\n");
}

TEST(LogicSavedForm, ConditionalOfVersionOneHasOneOperandOnEachSide)
{
    const TermVector terms = Load(ReadFixture("logic-conditional-v1-boost170.txt"));
    ASSERT_EQ(terms.size(), 2U);
    auto* loaded = dynamic_cast<COrvnLogicClauseConditional*>(terms[0].get());
    ASSERT_NE(loaded, nullptr);
    // Equal to a clause built with one operand per side: the same text and the same archive.
    double bound = 0.0;
    auto built = boost::make_shared<COrvnLogicClauseConditional>();
    built->PushOperand(new CLogicParameter<double>("Flow A::Count", bound, 7), true);
    built->PushOperand(DoubleValue(4.5), false);
    built->SetOperation(boost::make_shared<COrvnLogicOperation>(COrvnLogicOperation::Greater));
    // Both lists are written in the current layout, so an old clause is upgraded by loading and
    // saving it. One parameter is unbound and the other bound, which makes no difference because
    // the variable is not saved.
    EXPECT_EQ(Save({terms[0]}), Save({built}));
}

TEST(LogicSavedForm, DummyLoadsResavesUnderItsOldKeyAndItsCloneUnderTheNewOne)
{
    const TermVector terms = Load(ReadFixture("logic-frustration-dummy-boost170.txt"));
    ASSERT_EQ(terms.size(), 2U);
    auto* clause = dynamic_cast<COrvnLogicClauseEntityFilter*>(terms[0].get());
    ASSERT_NE(clause, nullptr);
    // A clause with the ordinary frustration filter. The loaded one holds the class kept for the
    // old key, and the two still have to be equal and print the same text.
    COrvnLogicClauseEntityFilter plain(new CLogicFilterFrustrationInfoEx(),
                                       new COrvnLogicOperation(COrvnLogicOperation::Equal),
                                       DoubleValue(0.0));
    EXPECT_TRUE(*clause == plain);
    EXPECT_EQ(Text(terms), "[Frustration = 0.00]\n");

    // Each key includes its length, tracking flag and version. The class name within the new key
    // has no COdb prefix, so neither search can find the other key by accident.
    const std::string oldKey = "39 COdbTimeAnalysisFilterFrustrationInfoEx 1 0\n";
    const std::string newKey = "53 Orvane::Utility::Logic::CLogicFilterFrustrationInfoEx 1 1\n";
    const std::string again = Save(terms);
    EXPECT_NE(again.find(oldKey), std::string::npos) << again;
    EXPECT_EQ(again.find(newKey), std::string::npos) << again;
    // The whole body is the hand-written one, only the library version differs.
    std::string fixture = ReadFixture("logic-frustration-dummy-boost170.txt");
    // The first " 17 " is the library version in the header. Search text and replacement are both
    // four characters long, so nothing else moves.
    fixture.replace(fixture.find(" 17 "), 4, " 18 ");
    EXPECT_EQ(again, fixture);

    TermVector copy;
    // Cloning is the step that moves a filter to the new key: the copy is an ordinary frustration
    // filter, while the loaded original goes on saving under the old one.
    COrvnLogicManager::GetInstance()->CloneFilter(terms, copy);
    const std::string cloned = Save(copy);
    EXPECT_EQ(cloned.find(oldKey), std::string::npos) << cloned;
    EXPECT_NE(cloned.find(newKey), std::string::npos) << cloned;
    // And the newer key loads as a plain frustration filter.
    const TermVector reloaded = Load(cloned);
    // Saving the reloaded copy has to give the identical text, which shows that the new key is
    // stable and does not fall back to the old one.
    EXPECT_EQ(Save(reloaded), cloned);
}

TEST(LogicSavedForm, ANumberThatIsNotFiniteIsRefusedAtTheSave)
{
    // A text archive would write these as words that the stream cannot read back as numbers.
    // Refusing them while saving prevents an archive that can never be loaded.
    const double numbers[] = {std::numeric_limits<double>::quiet_NaN(),
                              std::numeric_limits<double>::infinity(),
                              -std::numeric_limits<double>::infinity()};
    for (const double number : numbers)
    {
        SCOPED_TRACE(number);
        const TermVector terms = {EntityClause(new CLogicFilterSpeedInfoEx(),
                                               COrvnLogicOperation::Less, DoubleValue(number)),
                                  boost::make_shared<COrvnLogicDummyTerm>()};
        try
        {
            Save(terms);
            // Reached only when the save succeeded. The failure is not fatal, so the other numbers
            // are still tried.
            ADD_FAILURE() << "saved";
        }
        catch (const Orvane::Exception::StandardException& error)
        {
            // The whole text is compared, including the line break written as "\n\r" in that
            // order.
            EXPECT_STREQ(error.what(),
                         "Exception in COrvnLogicValue::serialize\n\rMessage: A logic value "
                         "holding a number that is not finite cannot be saved");
        }
    }
}

// Accepts exactly one kind of failure. An allocation error, a bad cast or the program's own
// exception would pass through and fail the test, so a caller of the loader can rely on catching
// this single type.
void ExpectArchiveException(const std::string& text)
{
    try
    {
        Load(text);
        ADD_FAILURE() << "loaded: " << text;
    }
    catch (const boost::archive::archive_exception&)
    {
    }
}

TEST(LogicSavedForm, MalformedArchivesRaiseTheArchiveException)
{
    // A valid signature and library version. Cases that start with it get past the header check
    // and fail in the content behind it, unlike the first three, which never reach the content.
    const std::string header = "22 serialization::archive 18 ";
    // In several rows just one token is wrong: a name length of 200 that runs past the end, a
    // class id of -1, which Boost writes for a null pointer, or an unknown class id 99. The huge
    // counts go up to the largest 64-bit number and must end in the archive exception, not in an
    // attempt to allocate that many entries.
    const std::string cases[] = {
        "",
        "garbage",
        "22 serialization::archive",
        header,
        header + "x y z",
        header + "0 0 1 1 0 1 2 12 NoSuchClass1 1 1\n0\n",
        header + "0 0 1 1 0 1 2 200 COrvnLogicConstant 1 1\n0 0 1 1\n",
        header + "0 0 1 1 -1\n",
        header + "0 0 1 1 0 1 99\n",
        // A count far beyond the archive's content.
        header + "0 0 4000000000 1 0 1 2 18 COrvnLogicConstant 1 1\n0 0 1 1\n",
        header + "0 0 4000000000 1\n",
        header + "0 0 18446744073709551615 1\n",
        // The abstract classes are never the class of a saved object.
        header + "0 0 1 1 0 1 2 14 COrvnLogicTerm 1 1\n0\n",
        header + "0 0 1 1 0 1 2 16 COrvnLogicClause 1 1\n0 0 1\n",
        header + "0 0 1 1 0 1 2 18 CArithmeticOperand 1 1\n0\n",
        header + "0 0 1 1 0 1 2 19 COrvnLogicParameter 1 1\n0\n",
        // A class id that names a class without a pointer loader.
        header + "0 0 1 1 0 1 0\n",
        // The comparison of a clause given as a reference to the clause itself.
        header + "0 0 2 1 0 1 2 28 COrvnLogicClauseEntityFilter 1 1\n"
                 "0 0 1 0 1 0 1 6 33 COdbTimeAnalysisFilterSpeedInfoEx 1 1\n1 1 1\n"
                 "2 0 1 0 1 10 1 1\n0 0 1 12 1 2\n"
                 "3 0 0 1 1.5 0 0 1 14 19 COrvnLogicDummyTerm 1 1\n4\n",
        // An entity-filter clause whose parameter is missing.
        header + "0 0 1 1 0 1 2 28 COrvnLogicClauseEntityFilter 1 1\n0 0 1 0 1 0 1 -1\n",
    };
    for (const auto& text : cases)
    {
        SCOPED_TRACE(text);
        ExpectArchiveException(text);
    }
}

// Cuts each stored archive at every length, so the end of the input falls inside names, between
// tokens and in the middle of numbers. None of these may load quietly or raise another type of
// exception.
TEST(LogicSavedForm, EveryTruncationRaisesTheArchiveException)
{
    const char* files[] = {"logic-conditional-v1-boost170.txt", "logic-value-v1-boost170.txt",
                           "logic-value-v2-boost170.txt", "logic-frustration-dummy-boost170.txt"};
    for (const char* file : files)
    {
        std::string text = ReadFixture(file);
        // Trailing blanks and line breaks are removed first, because an archive that lacks only
        // those is still complete and would load.
        while (!text.empty() && (text.back() == '\n' || text.back() == ' '))
        {
            text.pop_back();
        }
        // Runs from the empty text to the one that lacks just its last character. The full length
        // is left out since the whole archive is valid.
        for (std::size_t length = 0; length < text.size(); ++length)
        {
            // Names the file and the cut position in a failure message, without which a single
            // failing length among so many could not be found again.
            SCOPED_TRACE(std::string(file) + " cut at " + std::to_string(length));
            ExpectArchiveException(text.substr(0, length));
        }
    }
}

} // namespace
