// Tests of the keyword tables and the activity-code conversions.
#include "orvane/entity_filters/KeywordTables.h"

#include <boost/make_shared.hpp>
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "EntityFilterHostFakes.h"

namespace
{

using namespace Orvane::Utility::EntityFilter;
using Orvane::Test::FakeAttributeDefinition;
using Orvane::Test::MakeNumericAttribute;

// Returns the keys in the table's own order and checks on the way that each key maps to itself.
// The fixed tables and the numeric table are both read through it, so the lists below pin
// contents, spelling and order together.
std::vector<std::string> Keys(const KeywordTable& table)
{
    std::vector<std::string> keys;
    for (const auto& [key, value] : table)
    {
        EXPECT_EQ(key, value);
        keys.push_back(key);
    }
    return keys;
}

// The lists are exact: a keyword added to, removed from or respelled in a table has to be changed
// here as well.
TEST(KeywordTables, FixedTablesHoldTheKeyForms)
{
    using Keys_ = std::vector<std::string>;
    EXPECT_EQ(Keys(TargetAttributeKeywords()), (Keys_{"LastVisitedTarget", "Target"}));
    EXPECT_EQ(Keys(TypeAttributeKeywords()), (Keys_{"Type"}));
    EXPECT_EQ(Keys(FinalDestinationAttributeKeywords()), (Keys_{"FinalDestination"}));
    EXPECT_EQ(Keys(OriginAttributeKeywords()), (Keys_{"Origin"}));
    EXPECT_EQ(Keys(ActivityAttributeKeywords()), (Keys_{"Activity"}));
    EXPECT_EQ(Keys(OriginObjectTypeKeywords()),
              (Keys_{"Entrance", "EvacuationZone", "PopulatedZone", "ServiceAsOrigin"}));
    EXPECT_EQ(Keys(FinalDestinationObjectTypeKeywords()),
              (Keys_{"Exit", "Group", "ServiceAsFinalDestination", "WaitingZone"}));
    EXPECT_EQ(Keys(TargetObjectTypeKeywords()),
              (Keys_{"DelayPoint", "DirectionModifier", "Escalator", "EvacuationZone", "Exit",
                     "FocalNode", "GateSide", "Group", "LevelExit", "MesoscopicTransitZone",
                     "Queue", "QueueGroup", "ServiceAsFinalDestination", "StairBottom", "StairTop",
                     "Stairs", "WaitingZone"}));
    // The stairs and escalator words appear both spaced and joined, and the spaced forms come
    // first because a blank sorts before letters. Other activities have one spelling.
    EXPECT_EQ(
        Keys(ActivityValueKeywords()),
        (Keys_{"Delayed", "On Escalator", "On Escalator Down", "On Escalator Up", "On Stairs",
               "On Stairs Down", "On Stairs Up", "OnEscalator", "OnEscalatorDown", "OnEscalatorUp",
               "OnStairs", "OnStairsDown", "OnStairsUp", "Queuing", "Waiting", "Walking"}));
}

TEST(KeywordTables, FixedTablesAreBuiltOnceAcrossThreads)
{
    // One slot per thread, sized in advance, so the threads write to separate elements and the
    // vector never reallocates under them.
    std::vector<const KeywordTable*> seen(8, nullptr);
    std::vector<std::thread> threads;
    for (std::size_t i = 0; i < seen.size(); ++i)
        threads.emplace_back([&seen, i] { seen[i] = &TargetObjectTypeKeywords(); });
    // The joins make the writes visible to the loop below, and a std::thread must not be destroyed
    // while it is still joinable.
    for (auto& thread : threads)
        thread.join();
    // Equal addresses show that all callers got the same table. A slot that was never written
    // would still be null and fail.
    for (const KeywordTable* table : seen)
        EXPECT_EQ(table, &TargetObjectTypeKeywords());
}

TEST(KeywordTables, NumericTableAddsOnlyOfferedUnsuppressedNewNames)
{
    auto definition = boost::make_shared<FakeAttributeDefinition>();
    // Bit 0x40000 decides whether a name is offered: 0x3FFFF has all the bits below it but not
    // that one, while 0xFFFFFFFF includes it. The explicit length 4 keeps the NUL inside the name;
    // without it the string would end at "Nu" and be an ordinary name.
    definition->attributes = {
        MakeNumericAttribute("Stress", 1),                // offered
        MakeNumericAttribute("Hidden", 2, 0x40000, true), // suppressed
        MakeNumericAttribute("NotOffered", 3, 0x3FFFF),   // flag missing
        MakeNumericAttribute("Speed", 4),                 // a fixed name already
        MakeNumericAttribute("", 5),                      // cannot be written
        MakeNumericAttribute(std::string("Nu\0l", 4), 6), // cannot be matched
        MakeNumericAttribute("Age", 7, 0xFFFFFFFF),       // other flags too
    };
    const KeywordTable table = NumericAttributeKeywords(definition);
    // Fourteen fixed names plus Age and Stress. Speed appears once although the definition offers
    // it too.
    EXPECT_EQ(Keys(table),
              (std::vector<std::string>{"Age", "Density", "Discomfort", "Dissatisfaction",
                                        "EntityId", "Frustration", "Gender", "Inconvenience",
                                        "JourneyTime", "LuggageWidth", "ModelEntryTime", "Speed",
                                        "Stress", "TimeInModel", "TotalDistance", "Width"}));
    // The attribute list is fetched once for the whole table, not once per name.
    EXPECT_EQ(definition->getAttributesCalls, 1);
    EXPECT_THROW(NumericAttributeKeywords(nullptr), std::invalid_argument);
}

// The low bits hold the activity, 0x40 adds Up and 0x80 adds Down: On Stairs is 0x01, so On Stairs
// Up is 0x41 and On Stairs Down is 0x81. Case and outer blanks or tabs are ignored, but inner
// blanks count, so "On  Stairs" with two blanks is unknown. Unknown and empty texts give 0.
TEST(KeywordTables, ActivityCodeFromText)
{
    struct Case
    {
        const char* text;
        unsigned char code;
    };
    const Case cases[] = {
        {"OnStairs", 0x01},
        {"On Stairs", 0x01},
        {"OnEscalator", 0x02},
        {"On Escalator", 0x02},
        {"Walking", 0x03},
        {"Waiting", 0x04},
        {"Queuing", 0x05},
        {"Delayed", 0x06},
        {"OnStairsUp", 0x41},
        {"On Stairs Up", 0x41},
        {"OnStairsDown", 0x81},
        {"On Stairs Down", 0x81},
        {"OnEscalatorUp", 0x42},
        {"On Escalator Up", 0x42},
        {"OnEscalatorDown", 0x82},
        {"On Escalator Down", 0x82},
        {"  on escalator down \t", 0x82},
        {"WALKING", 0x03},
        {"Running", 0},
        {"", 0},
        {"On  Stairs", 0},
        {"   ", 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ActivityCodeFromText(c.text), c.code);
    }
}

// The reverse direction accepts any byte. An unknown activity prints as [none] but keeps its
// direction, so 0x40 gives "[none] Up". With both direction bits set, as in 0xC1, no direction is
// printed.
TEST(KeywordTables, ActivityCodeToText)
{
    struct Case
    {
        unsigned char code;
        const char* text;
    };
    const Case cases[] = {
        {0x41, "On Stairs Up"}, {0x83, "Walking Down"}, {0x00, "[none]"},
        {0x40, "[none] Up"},    {0xC1, "On Stairs"},    {0x02, "On Escalator"},
        {0x04, "Waiting"},      {0x05, "Queuing"},      {0x86, "Delayed Down"},
        {0x07, "[none]"},       {0x3F, "[none]"},       {0x82, "On Escalator Down"},
    };
    for (const Case& c : cases)
    {
        // Cast to int so that the trace shows a number and not an unprintable character.
        SCOPED_TRACE(static_cast<int>(c.code));
        EXPECT_EQ(ActivityCodeToText(c.code), c.text);
    }
}

// Compares codes and not texts, because the joined spellings do not come back: OnStairsUp gives
// 0x41, which prints as "On Stairs Up", which gives 0x41 again.
TEST(KeywordTables, EveryActivityWordRoundTripsThroughItsCode)
{
    for (const auto& [word, value] : ActivityValueKeywords())
    {
        SCOPED_TRACE(word);
        const unsigned char code = ActivityCodeFromText(word);
        // Zero means an unknown word. Without this check a keyword missing from the conversion
        // could go to "[none]" and back to 0 and seem to round-trip.
        ASSERT_NE(code, 0);
        EXPECT_EQ(ActivityCodeFromText(ActivityCodeToText(code)), code);
    }
}

TEST(KeywordTables, ObjectReferenceToText)
{
    // With a type the name is quoted, in the form that the grammar reads for object clauses.
    // Without a type the bare name is returned, with neither colon nor quotes.
    EXPECT_EQ(ObjectReferenceToText("PopulatedZone", "Zone 1"), "PopulatedZone:\"Zone 1\"");
    EXPECT_EQ(ObjectReferenceToText("", "Zone 1"), "Zone 1");
    EXPECT_EQ(ObjectReferenceToText("Exit", "a\"b"), "Exit:\"a\"b\"");
}

} // namespace
