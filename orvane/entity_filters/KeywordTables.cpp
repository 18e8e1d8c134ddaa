// The keyword tables of the entity-filter language and the conversions of activity codes.
#include "orvane/entity_filters/KeywordTables.h"

#include "orvane/core/CaseInsensitiveLess.h"
#include "orvane/core/ModelVocabulary.h"

#include <boost/algorithm/string/trim.hpp>

#include <initializer_list>
#include <stdexcept>

namespace Orvane::Utility::EntityFilter
{

namespace
{

namespace V = Orvane::Utility::ModelVocabulary;

// Builds the word lists that entity filters are recognised with and converts activity codes and
// object references to and from text. The fixed lists come from shared vocabulary strings through
// one helper, are built on first call and are then handed out by reference for the life of the
// program. The numeric list also depends on the host's attribute definition, so it is built anew
// and returned by value. Activity words and codes meet in two functions that must agree on one
// layout: the activity in the low six bits, the direction in the top two.
KeywordTable MakeTable(std::initializer_list<const std::string*> words)
{
    KeywordTable table;
    // The list holds pointers, so a word is copied only when it enters the table; a word listed
    // twice, or two constants with equal text, leaves one entry.
    for (const std::string* word : words)
        table.emplace(*word, *word);
    return table;
}

} // namespace

const KeywordTable& TargetAttributeKeywords()
{
    // Initialising a function-local static is thread-safe, so concurrent first callers get one
    // finished table and the returned reference stays valid.
    static const KeywordTable table =
        MakeTable({&V::ATTRIBUTE_TARGET_KEY, &V::ATTRIBUTE_LAST_VISITED_TARGET_KEY});
    return table;
}

const KeywordTable& TypeAttributeKeywords()
{
    static const KeywordTable table = MakeTable({&V::ATTRIBUTE_ENTITY_TYPE_KEY});
    return table;
}

const KeywordTable& FinalDestinationAttributeKeywords()
{
    static const KeywordTable table = MakeTable({&V::ATTRIBUTE_FINAL_DESTINATION_KEY});
    return table;
}

const KeywordTable& OriginAttributeKeywords()
{
    static const KeywordTable table = MakeTable({&V::ATTRIBUTE_ORIGIN_KEY});
    return table;
}

const KeywordTable& ActivityAttributeKeywords()
{
    static const KeywordTable table = MakeTable({&V::ATTRIBUTE_ACTIVITY_KEY});
    return table;
}

const KeywordTable& OriginObjectTypeKeywords()
{
    static const KeywordTable table =
        MakeTable({&V::OBJECT_POPULATED_ZONE_KEY, &V::OBJECT_ENTRANCE_KEY,
                   &V::OBJECT_EVACUATION_ZONE_KEY, &V::OBJECT_SERVICE_AS_ORIGIN_KEY});
    return table;
}

const KeywordTable& TargetObjectTypeKeywords()
{
    // Shares the evacuation zone with the origin table, and contains all the types that
    // final-destination clauses accept; the tables are independent, so a new type must be added to
    // each one that should take it.
    static const KeywordTable table = MakeTable(
        {&V::OBJECT_EXIT_KEY, &V::OBJECT_DELAY_POINT_KEY, &V::OBJECT_QUEUE_KEY,
         &V::OBJECT_QUEUE_GROUP_KEY, &V::OBJECT_FOCAL_NODE_KEY, &V::OBJECT_EVACUATION_ZONE_KEY,
         &V::OBJECT_WAITING_ZONE_KEY, &V::OBJECT_LEVEL_EXIT_KEY, &V::OBJECT_STAIR_TOP_KEY,
         &V::OBJECT_STAIR_BOTTOM_KEY, &V::OBJECT_STAIRS_KEY, &V::OBJECT_ESCALATOR_KEY,
         &V::OBJECT_DIRECTION_MODIFIER_KEY, &V::OBJECT_GROUP_KEY,
         &V::OBJECT_MESOSCOPIC_TRANSIT_ZONE_KEY, &V::OBJECT_GATE_SIDE_KEY,
         &V::OBJECT_SERVICE_AS_FINAL_DESTINATION_KEY});
    return table;
}

const KeywordTable& FinalDestinationObjectTypeKeywords()
{
    static const KeywordTable table =
        MakeTable({&V::OBJECT_EXIT_KEY, &V::OBJECT_WAITING_ZONE_KEY, &V::OBJECT_GROUP_KEY,
                   &V::OBJECT_SERVICE_AS_FINAL_DESTINATION_KEY});
    return table;
}

const KeywordTable& ActivityValueKeywords()
{
    // Each of these words also has an entry in ActivityCodeFromText; a word added only here would
    // be accepted as a keyword but convert to code 0.
    static const KeywordTable table = MakeTable(
        {&V::ACTIVITY_WALKING_KEY, &V::ACTIVITY_WAITING_KEY, &V::ACTIVITY_QUEUING_KEY,
         &V::ACTIVITY_ON_STAIRS_KEY, &V::ACTIVITY_ON_ESCALATOR_KEY, &V::ACTIVITY_ON_STAIRS,
         &V::ACTIVITY_ON_ESCALATOR, &V::ACTIVITY_DELAYED_KEY, &V::ACTIVITY_ON_ESCALATOR_UP_KEY,
         &V::ACTIVITY_ON_ESCALATOR_DOWN_KEY, &V::ACTIVITY_ON_ESCALATOR_UP,
         &V::ACTIVITY_ON_ESCALATOR_DOWN, &V::ACTIVITY_ON_STAIRS_UP_KEY,
         &V::ACTIVITY_ON_STAIRS_DOWN_KEY, &V::ACTIVITY_ON_STAIRS_UP, &V::ACTIVITY_ON_STAIRS_DOWN});
    return table;
}

KeywordTable NumericAttributeKeywords(
    boost::shared_ptr<Orvane::Simulator::IEntityAttributeDefinition> definition)
{
    // Checked first because the loop below dereferences the pointer.
    if (!definition)
        throw std::invalid_argument("NumericAttributeKeywords: no attribute definition");
    KeywordTable table = MakeTable({&V::ATTRIBUTE_DISCOMFORT_KEY, &V::ATTRIBUTE_DISSATISFACTION_KEY,
                                    &V::ATTRIBUTE_ENTITY_DENSITY_KEY, &V::ATTRIBUTE_FRUSTRATION_KEY,
                                    &V::ATTRIBUTE_ENTITY_ID_KEY, &V::ATTRIBUTE_INCONVENIENCE_KEY,
                                    &V::ATTRIBUTE_JOURNEY_TIME_KEY, &V::ATTRIBUTE_TIME_IN_MODEL_KEY,
                                    &V::ATTRIBUTE_MODEL_ENTRY_TIME_KEY, &V::ATTRIBUTE_SPEED_KEY,
                                    &V::ATTRIBUTE_TOTAL_DISTANCE_KEY, &V::ATTRIBUTE_GENDER_KEY,
                                    &V::ATTRIBUTE_WIDTH_KEY, &V::ATTRIBUTE_LUGGAGE_WIDTH_KEY});
    for (const auto& attribute : definition->GetAttributes())
    {
        // Null entries are passed over, and the flag is tested as a bit, so other flags set beside
        // it do not matter.
        if (!attribute || (attribute->GetFlags() &
                           Orvane::Simulator::IEntityAttribute::NumericFilterAttributeFlag) == 0)
            continue;
        if (attribute->IsSuppressed())
            continue;
        const std::string& name = attribute->GetName();
        // The grammar's symbol matcher takes a NUL for the end of a key, and an empty key would
        // match nothing: neither could be written in a filter.
        if (name.empty() || name.find('\0') != std::string::npos)
            continue;
        // emplace never overwrites, so a host attribute named like a fixed word, or like an
        // earlier attribute, leaves the table as it was. The comparison is case-sensitive, so
        // names differing only in case are separate entries.
        table.emplace(name, name);
    }
    return table;
}

unsigned char ActivityCodeFromText(const std::string& text)
{
    // Direction is added to the base code: 0x01 with 0x40 gives 0x41 for stairs up, and 0x02 with
    // 0x80 gives 0x82 for escalator down. Key and display forms of an activity carry the same
    // code, so it does not matter which is kept when the two are equal but for case.
    const std::map<std::string, unsigned char, CaseInsensitiveLess> codes = {
        {V::ACTIVITY_ON_STAIRS_KEY, 0x01},         {V::ACTIVITY_ON_STAIRS, 0x01},
        {V::ACTIVITY_ON_ESCALATOR_KEY, 0x02},      {V::ACTIVITY_ON_ESCALATOR, 0x02},
        {V::ACTIVITY_WALKING_KEY, 0x03},           {V::ACTIVITY_WAITING_KEY, 0x04},
        {V::ACTIVITY_QUEUING_KEY, 0x05},           {V::ACTIVITY_DELAYED_KEY, 0x06},
        {V::ACTIVITY_ON_STAIRS_UP_KEY, 0x41},      {V::ACTIVITY_ON_STAIRS_UP, 0x41},
        {V::ACTIVITY_ON_STAIRS_DOWN_KEY, 0x81},    {V::ACTIVITY_ON_STAIRS_DOWN, 0x81},
        {V::ACTIVITY_ON_ESCALATOR_UP_KEY, 0x42},   {V::ACTIVITY_ON_ESCALATOR_UP, 0x42},
        {V::ACTIVITY_ON_ESCALATOR_DOWN_KEY, 0x82}, {V::ACTIVITY_ON_ESCALATOR_DOWN, 0x82},
    };
    const auto found = codes.find(boost::algorithm::trim_copy(text));
    // No entry uses 0, so callers can tell an unknown word from every real activity.
    return found == codes.end() ? 0 : found->second;
}

std::string ActivityCodeToText(unsigned char code)
{
    std::string text = "[none]";
    // Masks off the direction bits: 0x81 leaves 1, the stairs, and the second switch then sees
    // 0x80 and appends the down word.
    switch (code & 0x3F)
    {
    case 1:
        text = V::ACTIVITY_ON_STAIRS;
        break;
    case 2:
        text = V::ACTIVITY_ON_ESCALATOR;
        break;
    case 3:
        text = V::ACTIVITY_WALKING;
        break;
    case 4:
        text = V::ACTIVITY_WAITING;
        break;
    case 5:
        text = V::ACTIVITY_QUEUING;
        break;
    case 6:
        text = V::ACTIVITY_DELAYED;
        break;
    default:
        break;
    }
    // With both bits set (0xC0) or neither, no direction is added. The direction does not depend
    // on the activity being known, so 0x40 alone yields "[none]" followed by the up word.
    switch (code & 0xC0)
    {
    case 0x40:
        text += " " + V::DIRECTION_UP;
        break;
    case 0x80:
        text += " " + V::DIRECTION_DOWN;
        break;
    default:
        break;
    }
    return text;
}

std::string ObjectReferenceToText(const std::string& objectType, const std::string& name)
{
    // Without a type the name is returned bare, with neither colon nor quotes; type A and name B
    // give A:"B".
    if (objectType.empty())
        return name;
    return objectType + ":\"" + name + "\"";
}

} // namespace Orvane::Utility::EntityFilter
