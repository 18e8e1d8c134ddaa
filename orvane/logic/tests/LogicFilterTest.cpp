// Tests of the analysis-filter parameters: identifiers, names, the host reads of SetEntity, clones,
// parameter equality, the Origin comparisons and the findings of the checks on the error channel.
#include "orvane/core/NotificationChannelMessageQARef.h"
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
#include "orvane/logic/OrvnLogicValue.h"

#include <boost/any.hpp>
#include <boost/make_shared.hpp>
#include <boost/shared_ptr.hpp>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <typeinfo>
#include <vector>

#include "CapturedErrors.h"
#include "HostFakes.h"

namespace
{

using namespace Orvane::Utility::Logic;
using Orvane::Test::CapturedErrors;
using Orvane::Test::MockEntityAttributeProvider;
using Orvane::Test::MockEntityRecord;
using Orvane::Test::MockEntityType;
using Orvane::Test::MockEntityTypeDataProvider;
using Orvane::Test::MockSpatialObjectsDataProvider;
using Orvane::Test::MockStatCountDataBase;
using Orvane::Test::MockStatisticDescriptor;
using Orvane::Test::MockStatisticSource;
using Orvane::Utility::Notification::CNotificationChannelMessageQARef;
using ::testing::_;
using ::testing::DoAll;
using ::testing::InSequence;
using ::testing::NiceMock;
using ::testing::Return;
using ::testing::ReturnRefOfCopy;
using ::testing::SetArgReferee;
using ::testing::StrictMock;

using ValuePtr = boost::shared_ptr<COrvnLogicValue>;
using ReferencePtr = boost::shared_ptr<CNotificationChannelMessageQARef>;

// The parts a value is to hold. An empty optional leaves that part out altogether, which is not
// the same as zero or empty text: ULongValue(0) has a number, MakeValue({}) has nothing.
struct ValueParts
{
    std::optional<std::uint32_t> unsignedLong;
    std::optional<std::string> text;
    std::optional<double> number;
};

ValuePtr MakeValue(const ValueParts& parts)
{
    // The result is never null, even with no parts given; the tests pass nullptr separately where
    // they mean a missing value. The type of each pointer selects the SetValue overload, so the
    // exact types uint32_t, CString and double matter here.
    auto value = boost::make_shared<COrvnLogicValue>();
    if (parts.unsignedLong)
        value->SetValue(new std::uint32_t(*parts.unsignedLong));
    if (parts.text)
        value->SetValue(new CString(*parts.text));
    if (parts.number)
        value->SetValue(new double(*parts.number));
    return value;
}

ValuePtr ULongValue(std::uint32_t number)
{
    return MakeValue({number, std::nullopt, std::nullopt});
}

ValuePtr TextValue(const std::string& text)
{
    return MakeValue({std::nullopt, text, std::nullopt});
}

// Holds both an id and a name, the pair that Origin and Target read and are compared with.
// ULongValue(12) or TextValue("Gate A") alone makes only half of such an object.
ValuePtr ObjectValue(std::uint32_t id, const std::string& name)
{
    return MakeValue({id, name, std::nullopt});
}

ValuePtr DoubleValue(double number)
{
    return MakeValue({std::nullopt, std::nullopt, number});
}

// An action other than 0, so a test sees the check set it.
ReferencePtr MakeReference(const std::string& objectName)
{
    return boost::make_shared<CNotificationChannelMessageQARef>(
        boost::any(std::string("host object")), objectName,
        static_cast<CNotificationChannelMessageQARef::Action>(7));
}

// What SetEntity reads, and so which host calls it makes.
enum class Read
{
    Double,
    ULong,
    // Comes from GetEntityID, which takes no identifier, so the filter's identifier plays no part
    // in the read.
    EntityId,
    // A 64-bit key from the record, which the target data provider then turns into an id and a
    // name.
    OriginKey,
    // The same two steps as for Origin, but the record delivers a 32-bit key that is widened
    // before the provider is asked.
    TargetKey,
    // The name of the record's entity type. No identifier is passed here either.
    EntityType,
};

// One row of the table that drives the tests over all filters: how to build the filter and what it
// must report, read and clone to.
struct FilterCase
{
    const char* name;
    // Builds a fresh filter on each call, so that a datum or provider set by one test cannot reach
    // the next.
    std::function<std::unique_ptr<COrvnLogicParameter>()> make;
    int dataIdentifier;
    // What GetString appends. It can differ from the row's name, as with "TravelledDistance" for
    // Distance and "JourneyTime" for Time.
    const char* text;
    Read read;
    // The class Clone must return, which differs from the class built by make for FrustrationDummy
    // only. Holding a reference is enough, since type_info objects last until the program ends.
    const std::type_info& cloneType;
};

// Wraps make_unique so that the different filter classes share one signature returning the base
// type, as the make members of the tables need.
template <class T>
std::unique_ptr<COrvnLogicParameter> Make()
{
    return std::make_unique<T>();
}

const std::vector<FilterCase>& AllFilters()
{
    // Built once, on first use, and then only read by the tests. A filter added here is picked up
    // by the identifier, clone and reset tests without further code.
    static const std::vector<FilterCase> cases = {
        {"Activity", Make<CLogicFilterActivityInfoEx>, 0x100000, "Activity", Read::ULong,
         typeid(CLogicFilterActivityInfoEx)},
        {"Density", Make<CLogicFilterDensityInfoEx>, 2, "Density", Read::Double,
         typeid(CLogicFilterDensityInfoEx)},
        {"Discomfort", Make<CLogicFilterDiscomfortInfoEx>, 7, "Discomfort", Read::Double,
         typeid(CLogicFilterDiscomfortInfoEx)},
        {"Dissatisfaction", Make<CLogicFilterDissatisfactionInfoEx>, 8, "Dissatisfaction",
         Read::Double, typeid(CLogicFilterDissatisfactionInfoEx)},
        {"Distance", Make<CLogicFilterDistanceInfoEx>, 0x500000, "TravelledDistance", Read::Double,
         typeid(CLogicFilterDistanceInfoEx)},
        {"EntityId", Make<CLogicFilterEntityIdInfoEx>, -1, "EntityID", Read::EntityId,
         typeid(CLogicFilterEntityIdInfoEx)},
        {"Frustration", Make<CLogicFilterFrustrationInfoEx>, 6, "Frustration", Read::Double,
         typeid(CLogicFilterFrustrationInfoEx)},
        {"Inconvenience", Make<CLogicFilterInconvenienceInfoEx>, 5, "Inconvenience", Read::Double,
         typeid(CLogicFilterInconvenienceInfoEx)},
        {"Origin", Make<CLogicFilterOriginInfoEx>, 0x300000, "Origin", Read::OriginKey,
         typeid(CLogicFilterOriginInfoEx)},
        {"Speed", Make<CLogicFilterSpeedInfoEx>, 4, "Speed", Read::Double,
         typeid(CLogicFilterSpeedInfoEx)},
        {"Target", Make<CLogicFilterTargetInfoEx>, 0x200000, "Target", Read::TargetKey,
         typeid(CLogicFilterTargetInfoEx)},
        {"Time", Make<CLogicFilterTimeInfoEx>, 0x800000, "JourneyTime", Read::Double,
         typeid(CLogicFilterTimeInfoEx)},
        {"Type", Make<CLogicFilterTypeInfoEx>, 0x400000, "Type", Read::EntityType,
         typeid(CLogicFilterTypeInfoEx)},
        // The dummy adds nothing, so its clone is a plain Frustration filter.
        {"FrustrationDummy", Make<CLogicFilterFrustrationInfoExDummy>, 6, "Frustration",
         Read::Double, typeid(CLogicFilterFrustrationInfoEx)},
    };
    return cases;
}

// The value each read below yields, and the default a parameter holds when it reads nothing.
ValuePtr ReadValue(Read read)
{
    // These values must agree with what ExpectRead and the fakes in the tests return: 2.5, 3, 77,
    // 12 with "Gate A", and "Walker". Change one side and the comparisons after a read fail.
    switch (read)
    {
    case Read::Double:
        return DoubleValue(2.5);
    case Read::ULong:
        return ULongValue(3);
    case Read::EntityId:
        return ULongValue(77);
    case Read::OriginKey:
    case Read::TargetKey:
        return ObjectValue(12, "Gate A");
    case Read::EntityType:
        return TextValue("Walker");
    }
    // Reached only by a value that is none of the enumerators. With no default label in the
    // switch, a compiler can warn when a new enumerator is left out.
    return nullptr;
}

// Each default differs from the ReadValue of the same kind, for example 0 against 2.5, so the
// tests can tell a filter that has read from one that has not or was reset.
ValuePtr DefaultValue(Read read)
{
    switch (read)
    {
    case Read::Double:
        return DoubleValue(0);
    case Read::ULong:
    case Read::EntityId:
        return ULongValue(0);
    case Read::OriginKey:
    case Read::TargetKey:
        return ObjectValue(0, "");
    case Read::EntityType:
        return TextValue("");
    }
    return nullptr;
}

// Needs more than 32 bits: its low half is 5, the same as kTargetKey. If Origin cut the key down
// to 32 bits, the provider would be asked for 5 and the expectation for 0x100000005 would not
// match.
const std::uint64_t kOriginKey = 0x100000005ull;
const std::uint32_t kTargetKey = 5;

// Expects exactly the one host read of `filter` with (identifier, 0), and for Origin and Target
// the two calls on the target data provider for the key; any other call on the strict fakes
// fails the test.
void ExpectRead(const FilterCase& filter, StrictMock<MockEntityRecord>& record,
                StrictMock<MockSpatialObjectsDataProvider>& provider)
{
    switch (filter.read)
    {
    // The first argument is the output, so it is matched by anything and filled by SetArgReferee.
    // WillOnce allows exactly one call; a second read would fail as well.
    case Read::Double:
        EXPECT_CALL(record, GetValueDouble(_, filter.dataIdentifier, 0))
            .WillOnce(DoAll(SetArgReferee<0>(2.5), Return(true)));
        break;
    case Read::ULong:
        EXPECT_CALL(record, GetValueULong(_, filter.dataIdentifier, 0))
            .WillOnce(DoAll(SetArgReferee<0>(3u), Return(true)));
        break;
    case Read::EntityId:
        EXPECT_CALL(record, GetEntityID()).WillOnce(Return(77u));
        break;
    case Read::OriginKey:
        EXPECT_CALL(record, GetValueUInt64(_, filter.dataIdentifier, 0))
            .WillOnce(DoAll(SetArgReferee<0>(kOriginKey), Return(true)));
        // The order of the two provider calls is left open here; OriginAsksForTheIdBeforeTheName
        // and TargetWidensItsKeyWithoutSign fix it.
        EXPECT_CALL(provider, GetSpatialObjectID(kOriginKey)).WillOnce(Return(12u));
        EXPECT_CALL(provider, GetSpatialObjectName(kOriginKey)).WillOnce(Return("Gate A"));
        break;
    case Read::TargetKey:
        EXPECT_CALL(record, GetValueULong(_, filter.dataIdentifier, 0))
            .WillOnce(DoAll(SetArgReferee<0>(kTargetKey), Return(true)));
        // The provider is asked with a 64-bit key, so the expected value is written in that width.
        EXPECT_CALL(provider, GetSpatialObjectID(std::uint64_t{kTargetKey})).WillOnce(Return(12u));
        EXPECT_CALL(provider, GetSpatialObjectName(std::uint64_t{kTargetKey}))
            .WillOnce(Return("Gate A"));
        break;
    case Read::EntityType:
    {
        // The local pointer ends with this block, but Return keeps a copy of it, so the type lives
        // as long as the expectation on the record. ReturnRefOfCopy likewise keeps its own string,
        // to which the returned reference can refer.
        auto type = boost::make_shared<StrictMock<MockEntityType>>();
        EXPECT_CALL(*type, GetName()).WillOnce(ReturnRefOfCopy(std::string("Walker")));
        EXPECT_CALL(record, GetEntityType()).WillOnce(Return(type));
        break;
    }
    }
}

TEST(LogicFilter, IdentifierNameAndTheOneHostReadOfEveryFilter)
{
    for (const FilterCase& filter : AllFilters())
    {
        SCOPED_TRACE(filter.name);
        const std::unique_ptr<COrvnLogicParameter> parameter = filter.make();
        EXPECT_EQ(parameter->GetDataIdentifier(), filter.dataIdentifier);

        // The leading bracket shows that GetString appends: for Density the result must be
        // "[Density", while a method that replaced the text would leave "Density".
        std::string text = "[";
        parameter->GetString(text);
        EXPECT_EQ(text, std::string("[") + filter.text);

        // The value pointer is a temporary that lives until the end of the full expression, so the
        // raw pointer from get() stays valid during the comparison.
        EXPECT_TRUE(*parameter == DefaultValue(filter.read).get());
        auto record = boost::make_shared<StrictMock<MockEntityRecord>>();
        auto provider = boost::make_shared<StrictMock<MockSpatialObjectsDataProvider>>();
        // Expectations have to be in place before SetEntity makes the calls.
        ExpectRead(filter, *record, *provider);
        // The provider goes in before the record, because Origin and Target look up their key
        // during SetEntity itself.
        parameter->SetEntityTargetDataProvider(provider);
        parameter->SetEntity(record);
        EXPECT_TRUE(*parameter == ReadValue(filter.read).get());
        // Rules out a comparison that simply returns true: the same filter must no longer match
        // its default.
        EXPECT_FALSE(*parameter == DefaultValue(filter.read).get());
        ::testing::Mock::VerifyAndClearExpectations(record.get());
        ::testing::Mock::VerifyAndClearExpectations(provider.get());
    }
}

TEST(LogicFilter, CloneIsADefaultObjectOfTheSameClassWithoutProviders)
{
    for (const FilterCase& filter : AllFilters())
    {
        SCOPED_TRACE(filter.name);
        const std::unique_ptr<COrvnLogicParameter> parameter = filter.make();
        auto record = boost::make_shared<NiceMock<MockEntityRecord>>();
        auto provider = boost::make_shared<NiceMock<MockSpatialObjectsDataProvider>>();
        // The stubs answer any identifier, since the exact reads are checked elsewhere. Their
        // purpose is to load the filter with something other than its default, so that a clone
        // that copied the datum would show.
        ON_CALL(*record, GetValueDouble(_, _, _))
            .WillByDefault(DoAll(SetArgReferee<0>(2.5), Return(true)));
        ON_CALL(*record, GetValueULong(_, _, _))
            .WillByDefault(DoAll(SetArgReferee<0>(3u), Return(true)));
        ON_CALL(*record, GetEntityID()).WillByDefault(Return(77u));
        auto type = boost::make_shared<NiceMock<MockEntityType>>();
        ON_CALL(*type, GetName()).WillByDefault(ReturnRefOfCopy(std::string("Walker")));
        ON_CALL(*record, GetEntityType()).WillByDefault(Return(type));
        ON_CALL(*provider, GetSpatialObjectID(_)).WillByDefault(Return(12u));
        ON_CALL(*provider, GetSpatialObjectName(_)).WillByDefault(Return("Gate A"));
        parameter->SetEntityTargetDataProvider(provider);
        parameter->SetEntity(record);

        // Clone returns a raw pointer that the caller owns; the unique_ptr takes it over at once
        // and deletes it through the base class.
        const std::unique_ptr<COrvnLogicParameter> clone(parameter->Clone());
        ASSERT_NE(clone, nullptr);
        // Dereferencing the pointer makes typeid report the dynamic class, not
        // COrvnLogicParameter.
        EXPECT_EQ(typeid(*clone), filter.cloneType);
        EXPECT_TRUE(*clone == DefaultValue(filter.read).get());
        // The two hold different data at this point, the clone its default and the original what
        // it read, and must still be equal. Comparing two parameters looks at the class, while
        // comparing one with a value looks at the datum.
        EXPECT_TRUE(*clone == *parameter);
        EXPECT_TRUE(*parameter == *clone);
    }
}

TEST(LogicFilter, ClonedTargetHasNoTargetDataProvider)
{
    CLogicFilterTargetInfoEx target;
    auto provider = boost::make_shared<StrictMock<MockSpatialObjectsDataProvider>>();
    target.SetEntityTargetDataProvider(provider);
    // The clone is taken after the provider was set, so a Clone that copied the providers along
    // would be caught below.
    const std::unique_ptr<COrvnLogicParameter> clone(target.Clone());

    // The strict provider fails the test if the clone reaches it.
    auto record = boost::make_shared<NiceMock<MockEntityRecord>>();
    // The record does offer a key, 5. The id 0 and empty name expected at the end therefore come
    // from the absent provider, not from an absent key.
    ON_CALL(*record, GetValueULong(_, _, _))
        .WillByDefault(DoAll(SetArgReferee<0>(kTargetKey), Return(true)));
    clone->SetEntity(record);
    EXPECT_TRUE(*clone == ObjectValue(0, "").get());
}

TEST(LogicFilter, OriginAsksForTheIdBeforeTheName)
{
    CLogicFilterOriginInfoEx origin;
    auto record = boost::make_shared<StrictMock<MockEntityRecord>>();
    auto provider = boost::make_shared<StrictMock<MockSpatialObjectsDataProvider>>();
    {
        // Expectations created while this object lives form one sequence, even across the two
        // fakes. The braces end the collecting, but the order still applies when the calls are
        // made later.
        InSequence order;
        EXPECT_CALL(*record, GetValueUInt64(_, 0x300000, 0))
            .WillOnce(DoAll(SetArgReferee<0>(kOriginKey), Return(true)));
        EXPECT_CALL(*provider, GetSpatialObjectID(kOriginKey)).WillOnce(Return(12u));
        EXPECT_CALL(*provider, GetSpatialObjectName(kOriginKey)).WillOnce(Return("Gate A"));
    }
    origin.SetEntityTargetDataProvider(provider);
    origin.SetEntity(record);
    EXPECT_TRUE(origin == ObjectValue(12, "Gate A").get());
}

TEST(LogicFilter, TargetWidensItsKeyWithoutSign)
{
    CLogicFilterTargetInfoEx target;
    auto record = boost::make_shared<StrictMock<MockEntityRecord>>();
    auto provider = boost::make_shared<StrictMock<MockSpatialObjectsDataProvider>>();
    // The key 0xFFFFFFFF must arrive as 4294967295. Widened through a signed 32-bit type it would
    // become 0xFFFFFFFFFFFFFFFF, and the strict provider would reject the call.
    const std::uint64_t widened = 0xFFFFFFFFull;
    {
        InSequence order;
        EXPECT_CALL(*record, GetValueULong(_, 0x200000, 0))
            .WillOnce(DoAll(SetArgReferee<0>(0xFFFFFFFFu), Return(true)));
        EXPECT_CALL(*provider, GetSpatialObjectID(widened)).WillOnce(Return(4u));
        EXPECT_CALL(*provider, GetSpatialObjectName(widened)).WillOnce(Return("Exit"));
    }
    target.SetEntityTargetDataProvider(provider);
    target.SetEntity(record);
    EXPECT_TRUE(target == ObjectValue(4, "Exit").get());
}

// The filters are left at their defaults on purpose. Speed and Density both hold 0, Origin and
// Target both hold id 0 with an empty name, so a comparison of data would call these pairs equal;
// only the class tells them apart.
TEST(LogicFilter, ParameterEqualityIsAClassTest)
{
    CLogicFilterSpeedInfoEx speed;
    CLogicFilterDensityInfoEx density;
    CLogicFilterFrustrationInfoEx frustration;
    CLogicFilterFrustrationInfoExDummy dummy;
    CLogicFilterDiscomfortInfoEx discomfort;
    CLogicFilterActivityInfoEx activity;
    CLogicFilterEntityIdInfoEx entityId;
    CLogicFilterOriginInfoEx origin;
    CLogicFilterTargetInfoEx target;
    CLogicFilterTypeInfoEx type;

    struct Case
    {
        const char* name;
        // References keep the dynamic class, which the comparison depends on.
        const COrvnLogicParameter& left;
        const COrvnLogicParameter& right;
        bool equal;
    };
    // Pairs such as Dummy and Frustration appear in both orders, because an equality that depended
    // on the left operand's class alone could give different answers.
    const Case cases[] = {
        {"Speed, Density", speed, density, false},
        {"Density, Speed", density, speed, false},
        {"Dummy, Frustration", dummy, frustration, true},
        {"Frustration, Dummy", frustration, dummy, true},
        {"Frustration, Discomfort", frustration, discomfort, false},
        {"Activity, EntityId", activity, entityId, false},
        {"Origin, Target", origin, target, false},
        {"Target, Origin", target, origin, false},
        {"Type, Origin", type, origin, false},
        {"Speed, Speed", speed, speed, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.left == c.right, c.equal);
    }
}

// Origin 12 "Gate A" after a read through the fakes.
CLogicFilterOriginInfoEx OriginAt12()
{
    // The filter is returned by value while the record and the local provider pointer go out of
    // scope. The datum survives, and so does the provider, as
    // CopiesKeepTheValueAndShareTheProviders relies on.
    CLogicFilterOriginInfoEx origin;
    auto record = boost::make_shared<NiceMock<MockEntityRecord>>();
    auto provider = boost::make_shared<NiceMock<MockSpatialObjectsDataProvider>>();
    // Both answers are given for whatever key is asked, so the record needs no stub for the key.
    ON_CALL(*provider, GetSpatialObjectID(_)).WillByDefault(Return(12u));
    ON_CALL(*provider, GetSpatialObjectName(_)).WillByDefault(Return("Gate A"));
    origin.SetEntityTargetDataProvider(provider);
    origin.SetEntity(record);
    return origin;
}

TEST(LogicFilter, OriginEqualsOnlyItsExactIdAndName)
{
    const CLogicFilterOriginInfoEx origin = OriginAt12();
    struct Case
    {
        const char* name;
        ValuePtr value;
        bool equal;
    };
    // Both parts have to be present and identical, including the case of the letters. A value with
    // only the matching id or only the matching name is unequal, as are an empty value and a null
    // pointer.
    const Case cases[] = {
        {"same id and name", ObjectValue(12, "Gate A"), true},
        {"name differs in case", ObjectValue(12, "gate a"), false},
        {"id 13", ObjectValue(13, "Gate A"), false},
        {"id only", ULongValue(12), false},
        {"name only", TextValue("Gate A"), false},
        {"no alternative", MakeValue({}), false},
        {"null", nullptr, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(origin == c.value.get(), c.equal);
        // Origin has no order: both comparisons are false in every row, even for id 13 against 12.
        // Being unequal therefore does not imply being smaller or greater.
        EXPECT_FALSE(origin < c.value.get());
        EXPECT_FALSE(origin > c.value.get());
    }
}

TEST(LogicFilter, KindsCompareTheirDatumOnTheLeft)
{
    auto record = boost::make_shared<NiceMock<MockEntityRecord>>();
    ON_CALL(*record, GetValueDouble(_, _, _))
        .WillByDefault(DoAll(SetArgReferee<0>(2.5), Return(true)));
    CLogicFilterSpeedInfoEx speed;
    speed.SetEntity(record);
    EXPECT_TRUE(speed < DoubleValue(3).get());
    EXPECT_TRUE(speed > DoubleValue(2).get());
    // In numbers 2.5 < 3 would hold, but the value has only an unsigned part and no double. No
    // conversion takes place, and the comparison is false.
    EXPECT_FALSE(speed < ULongValue(3).get());
}

// One check with its findings captured from the error channel.
struct Finding
{
    std::vector<CapturedErrors::Message> messages;
    // Starts at a number that QA is not expected to return, so the 0 checked in RunQA must come
    // from the call.
    int result = -1;
};

Finding RunQA(const COrvnLogicParameter& parameter, const ValuePtr& value,
              const ReferencePtr& reference)
{
    // One status with every plain field filled in. The checks after the call then show whether QA
    // changed, added or removed anything in the list it was handed.
    std::vector<CLogicParameterAnalysisStatus> statuses(1);
    statuses[0].m_analysisName = "Flow";
    statuses[0].m_enabled = true;
    statuses[0].m_standardStatistics = 0x8u;
    Finding finding;
    {
        // The capture is limited to this block around the call. The messages are stored in the
        // finding before the block ends, so they can be examined after capturing has stopped.
        CapturedErrors captured;
        finding.result = parameter.QA(value, reference, statuses);
        finding.messages = captured.Messages();
    }
    EXPECT_EQ(statuses.size(), 1u);
    EXPECT_EQ(statuses[0].m_analysisName, "Flow");
    EXPECT_TRUE(statuses[0].m_enabled);
    EXPECT_EQ(statuses[0].m_standardStatistics, 0x8u);
    EXPECT_TRUE(statuses[0].m_statistics.empty());
    EXPECT_TRUE(statuses[0].m_environmentStatistics.empty());
    // The result is 0 whether or not something was found. Findings travel only over the error
    // channel, and the return value says nothing about them.
    EXPECT_EQ(finding.result, 0);
    return finding;
}

// Exactly one finding with the class's text, file and method, the reference in the source and
// the reference's action set to 0.
void ExpectOneFinding(const Finding& finding, const ReferencePtr& reference,
                      const std::string& text, const std::string& file, const std::string& method)
{
    // Guards the access to the first element. An ASSERT leaves only this helper, so the calling
    // loop goes on with its next case.
    ASSERT_EQ(finding.messages.size(), 1u);
    const CapturedErrors::Message& message = finding.messages[0];
    EXPECT_EQ(message.GetText(), text);
    EXPECT_EQ(message.GetFormat(), Orvane::Utility::Notification::MessageFormatText);
    EXPECT_EQ(message.GetFile(), file);
    EXPECT_EQ(message.GetMethod(), method);
    // Only a nonzero line is asked for, so moving code in the filter's source does not break the
    // tests.
    EXPECT_GT(message.GetLine(), 0u);
    // The pointer form of any_cast gives null unless the source holds exactly a ReferencePtr; a
    // raw pointer or the bare object would not do.
    const ReferencePtr* source = boost::any_cast<ReferencePtr>(&message.GetSource());
    ASSERT_NE(source, nullptr);
    // It must be the caller's own reference object, not an equal copy.
    EXPECT_EQ(source->get(), reference.get());
    EXPECT_EQ(reference->GetAction(), CNotificationChannelMessageQARef::ActionNone);
}

void ExpectNoFinding(const Finding& finding, const ReferencePtr& reference)
{
    EXPECT_TRUE(finding.messages.empty());
    // The 7 set by MakeReference is still there, so a check without a finding leaves the reference
    // alone.
    EXPECT_EQ(static_cast<std::uint32_t>(reference->GetAction()), 7u);
}

TEST(LogicFilterQA, ActivityOutsideOneToFiveIsAFinding)
{
    struct Case
    {
        const char* name;
        ValuePtr value;
        bool finding;
    };
    // The rows sit on both sides of each limit: 0 and 6 are findings, 1 and 5 are not. The largest
    // unsigned number would be -1 if taken as signed. A value without an unsigned part and a null
    // value count as invalid too.
    const Case cases[] = {
        {"0", ULongValue(0), true},
        {"1", ULongValue(1), false},
        {"5", ULongValue(5), false},
        {"6", ULongValue(6), true},
        {"4294967295", ULongValue(0xFFFFFFFFu), true},
        {"double only", DoubleValue(3), true},
        {"null value", nullptr, true},
    };
    // The filter's own activity stays 0, yet value 1 gives no finding: QA judges the value it is
    // passed, not the datum read from an entity.
    const CLogicFilterActivityInfoEx activity;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Made anew for each case, because a finding sets the action to 0 and a reused reference
        // would no longer start at 7.
        const ReferencePtr reference = MakeReference("Analysis 1");
        const Finding finding = RunQA(activity, c.value, reference);
        if (c.finding)
            ExpectOneFinding(finding, reference, "Analysis 1 has a filter with invalid Activity",
                             "logic\\logicfilteractivityinfoex",
                             "Orvane::Utility::Logic::CLogicFilterActivityInfoEx::QA");
        else
            ExpectNoFinding(finding, reference);
    }
}

TEST(LogicFilterQA, ObjectNameIsTextNotAFormat)
{
    const CLogicFilterActivityInfoEx activity;
    // The percent signs would be taken for conversions if the finished text went through a
    // printf-style call; they must come out unchanged.
    const ReferencePtr reference = MakeReference("100% %s %d done");
    const Finding finding = RunQA(activity, ULongValue(0), reference);
    ExpectOneFinding(finding, reference, "100% %s %d done has a filter with invalid Activity",
                     "logic\\logicfilteractivityinfoex",
                     "Orvane::Utility::Logic::CLogicFilterActivityInfoEx::QA");
}

TEST(LogicFilterQA, NullReferenceStillReportsWithAnEmptyObjectName)
{
    const CLogicFilterActivityInfoEx activity;
    std::vector<CLogicParameterAnalysisStatus> statuses;
    CapturedErrors captured;
    // RunQA and ExpectOneFinding are bypassed: the latter reads the action through the reference,
    // which is null here. The empty status list also shows that the check does not need an entry
    // in it.
    EXPECT_EQ(activity.QA(ULongValue(9), ReferencePtr(), statuses), 0);
    const std::vector<CapturedErrors::Message> messages = captured.Messages();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].GetText(), " has a filter with invalid Activity");
    // Two different nulls are told apart: the source must hold a ReferencePtr, so the cast
    // succeeds, and that pointer must itself be empty.
    const ReferencePtr* source = boost::any_cast<ReferencePtr>(&messages[0].GetSource());
    ASSERT_NE(source, nullptr);
    EXPECT_EQ(source->get(), nullptr);
}

struct StatisticCase
{
    const char* name;
    std::function<std::unique_ptr<COrvnLogicParameter>()> make;
    int dataIdentifier;
    // The whole expected text, including the object name "Room 2", so the tests using these rows
    // must build their reference with that name.
    const char* message;
    const char* file;
    const char* method;
};

const std::vector<StatisticCase>& StatisticFilters()
{
    // The dummy's row expects the file and method of the Frustration filter, because it uses that
    // class's check without one of its own.
    static const std::vector<StatisticCase> cases = {
        {"Discomfort", Make<CLogicFilterDiscomfortInfoEx>, 7,
         "Room 2 has a filter that uses Discomfort, which is not available",
         "logic\\logicfilterdiscomfortinfoex",
         "Orvane::Utility::Logic::CLogicFilterDiscomfortInfoEx::QA"},
        {"Dissatisfaction", Make<CLogicFilterDissatisfactionInfoEx>, 8,
         "Room 2 has a filter that uses Dissatisfaction, which is not available",
         "logic\\logicfilterdissatisfactioninfoex",
         "Orvane::Utility::Logic::CLogicFilterDissatisfactionInfoEx::QA"},
        {"Frustration", Make<CLogicFilterFrustrationInfoEx>, 6,
         "Room 2 has a filter that uses Frustration, which is not available",
         "logic\\logicfilterfrustrationinfoex",
         "Orvane::Utility::Logic::CLogicFilterFrustrationInfoEx::QA"},
        {"FrustrationDummy", Make<CLogicFilterFrustrationInfoExDummy>, 6,
         "Room 2 has a filter that uses Frustration, which is not available",
         "logic\\logicfilterfrustrationinfoex",
         "Orvane::Utility::Logic::CLogicFilterFrustrationInfoEx::QA"},
        {"Inconvenience", Make<CLogicFilterInconvenienceInfoEx>, 5,
         "Room 2 has a filter that uses Inconvenience, which is not available",
         "logic\\logicfilterinconvenienceinfoex",
         "Orvane::Utility::Logic::CLogicFilterInconvenienceInfoEx::QA"},
    };
    return cases;
}

TEST(LogicFilterQA, MissingStatisticIsAFinding)
{
    for (const StatisticCase& c : StatisticFilters())
    {
        SCOPED_TRACE(c.name);
        const std::unique_ptr<COrvnLogicParameter> parameter = c.make();
        // Handed over below by plain address, so it has to stay alive until RunQA has finished.
        StrictMock<MockEntityAttributeProvider> attributes;
        auto source = boost::make_shared<StrictMock<MockStatisticSource>>();
        // The strict fakes allow one request for the source and one lookup with the filter's own
        // identifier; asking for another statistic fails the test.
        EXPECT_CALL(attributes, GetStatisticSource()).WillOnce(Return(source));
        // An empty descriptor is how the source says that it does not have the statistic.
        EXPECT_CALL(*source, FindStatistic(c.dataIdentifier))
            .WillOnce(Return(boost::shared_ptr<const Orvane::Simulator::IStatisticDescriptor>()));
        parameter->SetEntityAttributeProvider(&attributes);
        const ReferencePtr reference = MakeReference("Room 2");
        ExpectOneFinding(RunQA(*parameter, DoubleValue(1), reference), reference, c.message, c.file,
                         c.method);
    }
}

TEST(LogicFilterQA, AvailableStatisticOrNoSourceIsNoFinding)
{
    for (const StatisticCase& c : StatisticFilters())
    {
        SCOPED_TRACE(c.name);
        // The three blocks below share one filter. The attribute fakes are local to their blocks,
        // so each block must set its own provider, or null, before it runs the check.
        const std::unique_ptr<COrvnLogicParameter> parameter = c.make();
        {
            SCOPED_TRACE("available");
            StrictMock<MockEntityAttributeProvider> attributes;
            auto source = boost::make_shared<StrictMock<MockStatisticSource>>();
            auto descriptor = boost::make_shared<NiceMock<MockStatisticDescriptor>>();
            EXPECT_CALL(attributes, GetStatisticSource()).WillOnce(Return(source));
            // Any descriptor that is not null counts as available; nothing is asked about its
            // content.
            EXPECT_CALL(*source, FindStatistic(c.dataIdentifier)).WillOnce(Return(descriptor));
            parameter->SetEntityAttributeProvider(&attributes);
            const ReferencePtr reference = MakeReference("Room 2");
            ExpectNoFinding(RunQA(*parameter, DoubleValue(1), reference), reference);
        }
        {
            SCOPED_TRACE("no source");
            StrictMock<MockEntityAttributeProvider> attributes;
            // With no source, availability cannot be determined, and the check stays silent. Only
            // a source that lacks the statistic leads to a finding, as in
            // MissingStatisticIsAFinding.
            EXPECT_CALL(attributes, GetStatisticSource())
                .WillOnce(Return(boost::shared_ptr<Orvane::Simulator::IStatisticSource>()));
            parameter->SetEntityAttributeProvider(&attributes);
            const ReferencePtr reference = MakeReference("Room 2");
            ExpectNoFinding(RunQA(*parameter, DoubleValue(1), reference), reference);
        }
        {
            SCOPED_TRACE("no attribute provider");
            parameter->SetEntityAttributeProvider(nullptr);
            const ReferencePtr reference = MakeReference("Room 2");
            ExpectNoFinding(RunQA(*parameter, DoubleValue(1), reference), reference);
        }
    }
}

TEST(LogicFilterQA, FiltersWithoutACheckReportNothing)
{
    const CLogicFilterDensityInfoEx density;
    const CLogicFilterDistanceInfoEx distance;
    const CLogicFilterEntityIdInfoEx entityId;
    const CLogicFilterSpeedInfoEx speed;
    const CLogicFilterTimeInfoEx time;
    const COrvnLogicParameter* parameters[] = {&density, &distance, &entityId, &speed, &time};
    for (const COrvnLogicParameter* parameter : parameters)
    {
        std::string name;
        parameter->GetString(name);
        SCOPED_TRACE(name);
        const ReferencePtr reference = MakeReference("Room 2");
        // A null value is passed on purpose: Activity, Origin, Target and Type report it, these
        // five must not.
        ExpectNoFinding(RunQA(*parameter, nullptr, reference), reference);
    }
}

// A check case: the provider is asked only when the value names a whole object.
struct CheckCase
{
    const char* name;
    ValuePtr value;
    bool provider;
    // Whether the provider must be asked. When false while a provider is set, the strict fake
    // turns any question into a failure.
    bool asked;
    // The provider's answer, which has meaning only in rows where it is asked.
    bool known;
    bool finding;
};

template <class Filter>
void CheckSpatialFilter(const char* message, const char* file, const char* method)
{
    // The value is judged before the provider. An incomplete or null value is a finding even with
    // no provider, and the provider is not consulted about it. A whole object with no provider to
    // confirm it is not a finding.
    const CheckCase cases[] = {
        {"known object", ObjectValue(12, "Gate A"), true, true, true, false},
        {"unknown object", ObjectValue(12, "Gate A"), true, true, false, true},
        {"no provider", ObjectValue(12, "Gate A"), false, false, false, false},
        {"name missing", ULongValue(12), true, false, false, true},
        {"id missing", TextValue("Gate A"), true, false, false, true},
        {"null value", nullptr, true, false, false, true},
        {"null value, no provider", nullptr, false, false, false, true},
    };
    for (const CheckCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        Filter filter;
        if (c.provider)
        {
            // The local pointer is gone before RunQA, so the filter has to keep the provider
            // alive. The fake checks that its expected call was made when it is destroyed, at the
            // latest when the filter goes at the end of the iteration.
            auto provider = boost::make_shared<StrictMock<MockSpatialObjectsDataProvider>>();
            // Id and name are asked together in one question, not looked up one after the other.
            if (c.asked)
                EXPECT_CALL(*provider, IsSpatialObject(12u, std::string("Gate A")))
                    .WillOnce(Return(c.known));
            filter.SetEntityTargetDataProvider(provider);
        }
        const ReferencePtr reference = MakeReference("Zone 4");
        const Finding finding = RunQA(filter, c.value, reference);
        if (c.finding)
            ExpectOneFinding(finding, reference, message, file, method);
        else
            ExpectNoFinding(finding, reference);
    }
}

TEST(LogicFilterQA, OriginMustNameAKnownObject)
{
    CheckSpatialFilter<CLogicFilterOriginInfoEx>(
        "Zone 4 has a filter that uses invalid Origin", "logic\\logicfilterorigininfoex",
        "Orvane::Utility::Logic::CLogicFilterOriginInfoEx::QA");
}

TEST(LogicFilterQA, TargetMustNameAKnownObject)
{
    CheckSpatialFilter<CLogicFilterTargetInfoEx>(
        "Zone 4 has a filter that uses invalid Target", "logic\\logicfiltertargetinfoex",
        "Orvane::Utility::Logic::CLogicFilterTargetInfoEx::QA");
}

TEST(LogicFilterQA, TypeMustNameAKnownEntityType)
{
    // Follows the order used for Origin and Target, except that the text alone makes a whole value
    // here. ULongValue(3) has no text and is a finding without the provider being asked.
    const CheckCase cases[] = {
        {"known type", TextValue("Walker"), true, true, true, false},
        {"unknown type", TextValue("Walker"), true, true, false, true},
        {"no provider", TextValue("Walker"), false, false, false, false},
        {"text missing", ULongValue(3), true, false, false, true},
        {"null value", nullptr, false, false, false, true},
    };
    for (const CheckCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        CLogicFilterTypeInfoEx type;
        if (c.provider)
        {
            auto provider = boost::make_shared<StrictMock<MockEntityTypeDataProvider>>();
            if (c.asked)
                EXPECT_CALL(*provider, IsEntityType(std::string("Walker")))
                    .WillOnce(Return(c.known));
            type.SetEntityTypeDataProvider(provider);
        }
        const ReferencePtr reference = MakeReference("Zone 4");
        const Finding finding = RunQA(type, c.value, reference);
        if (c.finding)
            ExpectOneFinding(finding, reference,
                             "Zone 4 has a filter that uses invalid entity Type",
                             "logic\\logicfiltertypeinfoex",
                             "Orvane::Utility::Logic::CLogicFilterTypeInfoEx::QA");
        else
            ExpectNoFinding(finding, reference);
    }
}

// Reads a real datum into the filter, so a later reset shows.
void ReadThroughFakes(COrvnLogicParameter& parameter)
{
    // Answers every kind of read the filters make, so one helper can load any of them. The results
    // match ReadValue.
    auto record = boost::make_shared<NiceMock<MockEntityRecord>>();
    auto provider = boost::make_shared<NiceMock<MockSpatialObjectsDataProvider>>();
    ON_CALL(*record, GetValueDouble(_, _, _))
        .WillByDefault(DoAll(SetArgReferee<0>(2.5), Return(true)));
    ON_CALL(*record, GetValueULong(_, _, _))
        .WillByDefault(DoAll(SetArgReferee<0>(3u), Return(true)));
    ON_CALL(*record, GetEntityID()).WillByDefault(Return(77u));
    auto type = boost::make_shared<NiceMock<MockEntityType>>();
    ON_CALL(*type, GetName()).WillByDefault(ReturnRefOfCopy(std::string("Walker")));
    ON_CALL(*record, GetEntityType()).WillByDefault(Return(type));
    ON_CALL(*provider, GetSpatialObjectID(_)).WillByDefault(Return(12u));
    ON_CALL(*provider, GetSpatialObjectName(_)).WillByDefault(Return("Gate A"));
    parameter.SetEntityTargetDataProvider(provider);
    parameter.SetEntity(record);
}

TEST(LogicFilter, NoRecordResetsEveryFilterToItsDefault)
{
    for (const FilterCase& filter : AllFilters())
    {
        SCOPED_TRACE(filter.name);
        const std::unique_ptr<COrvnLogicParameter> parameter = filter.make();
        ReadThroughFakes(*parameter);
        // Confirms that the filter was loaded; without it, a filter that never read anything would
        // pass the reset check below.
        ASSERT_TRUE(*parameter == ReadValue(filter.read).get());
        // A null record is a legal argument and means that there is no entity: the old datum must
        // not remain.
        parameter->SetEntity(boost::shared_ptr<CStatCountDataBase>());
        EXPECT_TRUE(*parameter == DefaultValue(filter.read).get());
    }
}

TEST(LogicFilter, TypeOfARecordThatIsNoEntityOrHasNoTypeIsEmpty)
{
    CLogicFilterTypeInfoEx type;
    ReadThroughFakes(type);
    ASSERT_TRUE(type == TextValue("Walker").get());
    // A plain record is no entity: the strict fake also proves nothing is read from it.
    type.SetEntity(boost::make_shared<StrictMock<MockStatCountDataBase>>());
    EXPECT_TRUE(type == TextValue("").get());

    // Loaded again, so that the empty text at the end comes from the record without a type and not
    // from the reset just before.
    ReadThroughFakes(type);
    auto untyped = boost::make_shared<StrictMock<MockEntityRecord>>();
    // The record is an entity and is asked for its type once, but answers with a null pointer,
    // which must give empty text as well.
    EXPECT_CALL(*untyped, GetEntityType())
        .WillOnce(Return(boost::shared_ptr<Orvane::Simulator::IEntityType>()));
    type.SetEntity(untyped);
    EXPECT_TRUE(type == TextValue("").get());
}

TEST(LogicFilter, OriginAndTargetWithoutProviderResetToIdZeroAndEmptyName)
{
    const std::function<std::unique_ptr<COrvnLogicParameter>()> makers[] = {
        Make<CLogicFilterOriginInfoEx>, Make<CLogicFilterTargetInfoEx>};
    for (const auto& make : makers)
    {
        const std::unique_ptr<COrvnLogicParameter> parameter = make();
        std::string name;
        parameter->GetString(name);
        SCOPED_TRACE(name);
        ReadThroughFakes(*parameter);
        // The datum is 12 with "Gate A" before the provider is taken away, so the final comparison
        // shows that SetEntity clears the old object instead of keeping it when the key cannot be
        // resolved.
        ASSERT_TRUE(*parameter == ObjectValue(12, "Gate A").get());
        // What an expired registration leaves the owner to set.
        parameter->SetEntityTargetDataProvider(
            boost::shared_ptr<Orvane::Model::ISpatialObjectsDataProvider>());
        auto record = boost::make_shared<NiceMock<MockEntityRecord>>();
        parameter->SetEntity(record);
        EXPECT_TRUE(*parameter == ObjectValue(0, "").get());
    }
}

// Copying differs from Clone, which gives a default object without providers: a copy takes over
// both the datum and the providers.
TEST(LogicFilter, CopiesKeepTheValueAndShareTheProviders)
{
    CLogicFilterOriginInfoEx origin = OriginAt12();
    CLogicFilterOriginInfoEx copy(origin);
    EXPECT_TRUE(copy == ObjectValue(12, "Gate A").get());

    // The copy reads through the provider it shares with the original.
    auto record = boost::make_shared<NiceMock<MockEntityRecord>>();
    // The record offers no stubbed key, so 12 and "Gate A" can come only from the provider.
    // OriginAt12 has long returned, so the provider exists only because the filters hold it;
    // without one the datum would fall back to id 0 and an empty name.
    copy.SetEntity(record);
    EXPECT_TRUE(copy == ObjectValue(12, "Gate A").get());

    // Default-constructed first, so the datum it shows afterwards must have come through the
    // assignment.
    CLogicFilterOriginInfoEx assigned;
    assigned = origin;
    EXPECT_TRUE(assigned == ObjectValue(12, "Gate A").get());
}

} // namespace
