// Tests of CDistributionKey: key strings, constructors, comparisons and friendly names.
#include "orvane/math/DistributionKey.h"

#include <gtest/gtest.h>

#include <string>

namespace
{

// Starts from a default key, so the source stays SourceDefault, but the default table name is
// replaced: a text of seven fields leaves it empty. An empty text would leave the default key as
// it is.
CDistributionKey Key(const std::string& keyString)
{
    CDistributionKey key;
    key.FromKeyString(keyString);
    return key;
}

TEST(DistributionKey, FromKeyStringFillsTheFieldsInOrder)
{
    // The expected fields are listed in the order of the key text, with the table name last.
    struct Case
    {
        const char* name;
        const char* text;
        const char* fields[8];
    };
    const Case cases[] = {
        {"long form",
         "loc,venue,type,sex,group,burden,func,table",
         {"loc", "venue", "type", "sex", "group", "burden", "func", "table"}},
        {"short form empties the table",
         "loc,venue,type,sex,group,burden,func",
         {"loc", "venue", "type", "sex", "group", "burden", "func", ""}},
        {"fewer pieces empty the rest", "loc,venue", {"loc", "venue", "", "", "", "", "", ""}},
        {"adjacent commas give empty pieces",
         "loc,,type,,,burden,,t",
         {"loc", "", "type", "", "", "burden", "", "t"}},
        {"pieces after the eighth are ignored",
         "a,b,c,d,e,f,g,h,i,j",
         {"a", "b", "c", "d", "e", "f", "g", "h"}},
        {"a trailing comma", "a,b,c,d,e,f,g,", {"a", "b", "c", "d", "e", "f", "g", ""}},
        {"a lone comma", ",", {"", "", "", "", "", "", "", ""}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        CDistributionKey key;
        // The source is set beforehand and checked at the end because parsing must not touch it,
        // unlike the constructor that takes a text.
        key.SetSource(CDistributionKey::SourceDefault);
        EXPECT_TRUE(key.FromKeyString(c.text));
        // The getters are called in the order of the comma-separated pieces, so a swapped field
        // shows up as a mismatch at its index.
        const std::string got[8] = {key.GetLocation(), key.GetVenue(),       key.GetType(),
                                    key.GetGender(),   key.GetCardinality(), key.GetBurden(),
                                    key.GetFunction(), key.GetTableName()};
        for (int i = 0; i < 8; ++i)
            EXPECT_EQ(got[i], c.fields[i]) << "field " << i;
        EXPECT_EQ(key.GetSource(), CDistributionKey::SourceDefault);
    }
}

// An empty text is refused with false and leaves all eight fields alone, whereas a lone comma
// counts as text and empties them.
TEST(DistributionKey, EmptyTextChangesNothing)
{
    CDistributionKey key("loc,venue,type,sex,group,burden,func,table");
    EXPECT_FALSE(key.FromKeyString(""));
    EXPECT_EQ(key.ToString(), "loc,venue,type,sex,group,burden,func,table");
}

TEST(DistributionKey, ConstructorsSetDefaultsAndSource)
{
    // The long form has all eight fields, so a default key prints seven commas and its table name.
    // The short key string is empty because none of its first six fields is set.
    const CDistributionKey byDefault;
    EXPECT_EQ(byDefault.ToString(), ",,,,,,,profiles");
    EXPECT_EQ(byDefault.GetKeyString(), "");
    EXPECT_EQ(byDefault.GetSource(), CDistributionKey::SourceDefault);

    // Braces are needed here: with parentheses the line would declare a function. The empty text
    // leaves the default table name in place, but the source still becomes SourceText.
    const CDistributionKey fromEmptyText{std::string()};
    EXPECT_EQ(fromEmptyText.ToString(), ",,,,,,,profiles");
    EXPECT_EQ(fromEmptyText.GetSource(), CDistributionKey::SourceText);

    // Seven pieces count as a complete text with an empty table name, so the default "profiles" is
    // lost.
    const CDistributionKey fromShortText("a,b,c,m,s,n,f");
    EXPECT_EQ(fromShortText.GetTableName(), "");
    EXPECT_EQ(fromShortText.GetSource(), CDistributionKey::SourceText);

    // Passed as a separate argument, an empty table name falls back to "profiles", unlike the
    // missing eighth piece of a text.
    const CDistributionKey fromFields("a", "b", "c", "m", "s", "n", "f", "");
    EXPECT_EQ(fromFields.ToString(), "a,b,c,m,s,n,f,profiles");
    EXPECT_EQ(fromFields.GetSource(), CDistributionKey::SourceText);
    const CDistributionKey withTable("a", "b", "c", "m", "s", "n", "f", "mine");
    EXPECT_EQ(withTable.GetTableName(), "mine");

    CDistributionKey copy(fromFields);
    EXPECT_EQ(copy.ToString(), fromFields.ToString());
    EXPECT_EQ(copy.GetSource(), CDistributionKey::SourceText);
    // Assignment takes over the source together with the texts, here turning SourceText back into
    // SourceDefault.
    copy = byDefault;
    EXPECT_EQ(copy.ToString(), ",,,,,,,profiles");
    EXPECT_EQ(copy.GetSource(), CDistributionKey::SourceDefault);
}

// The table name is emptied as well and does not return to "profiles", so a cleared key is not the
// same as a default one.
TEST(DistributionKey, ClearEmptiesEveryTextButKeepsTheSource)
{
    CDistributionKey key("a,b,c,d,e,f,g,h");
    key.Clear();
    EXPECT_EQ(key.ToString(), ",,,,,,,");
    EXPECT_EQ(key.GetSource(), CDistributionKey::SourceText);
}

TEST(DistributionKey, SettersAndNullTexts)
{
    CDistributionKey key;
    // Each field gets its own letter, so a setter that writes to the wrong field would change the
    // printed order.
    key.SetLocation("l");
    key.SetVenue("v");
    key.SetType("t");
    key.SetGender("g");
    key.SetCardinality("c");
    key.SetBurden("b");
    key.SetFunction("f");
    key.SetTableName("tab");
    key.SetSource(CDistributionKey::SourceText);
    EXPECT_EQ(key.ToString(), "l,v,t,g,c,b,f,tab");
    EXPECT_EQ(key.GetSource(), CDistributionKey::SourceText);

    // For these four setters a null pointer means an empty text. The fields set before them keep
    // their values, and the seven commas remain.
    key.SetCardinality(nullptr);
    key.SetBurden(nullptr);
    key.SetFunction(nullptr);
    key.SetTableName(nullptr);
    EXPECT_EQ(key.ToString(), "l,v,t,g,,,,");
}

// The function enters the short key string only when at least one of the first six fields is
// filled. Two keys that differ in nothing but their function therefore compare equal.
TEST(DistributionKey, KeyStringIgnoresFunctionWhenTheFirstSixFieldsAreEmpty)
{
    CDistributionKey first;
    first.SetFunction("acceleration");
    CDistributionKey second;
    second.SetFunction("clearance-r0");
    EXPECT_EQ(first.GetKeyString(), "");
    EXPECT_TRUE(first == second);
    EXPECT_FALSE(first != second);

    // A single filled field is enough to bring back the whole short form, with empty pieces for
    // the others and without the table name.
    CDistributionKey onlyBurden;
    onlyBurden.SetBurden("n");
    onlyBurden.SetFunction("f");
    EXPECT_EQ(onlyBurden.GetKeyString(), ",,,,,n,f");
}

TEST(DistributionKey, ComparisonsFollowTheShortKeyString)
{
    struct Case
    {
        const char* name;
        const char* left;
        const char* right;
        int order; // sign of left against right
    };
    // Keys are ordered as whole strings and not field by field. That is why "a," sorts before
    // "ab": the comma has a lower code than any letter. In the last row the left key has only a
    // function, so its key string is empty and precedes all others.
    const Case cases[] = {
        {"table name is not compared", "a,b,c,d,e,f,g,t1", "a,b,c,d,e,f,g,t2", 0},
        {"equal fields", "a,b,c,d,e,f,g", "a,b,c,d,e,f,g", 0},
        {"first field decides", "a,b,c,d,e,f,g", "b,a,a,a,a,a,a", -1},
        {"function is compared", "a,b,c,d,e,f,h", "a,b,c,d,e,f,g", 1},
        {"byte-wise: capitals sort first", "Z,b,c,d,e,f,g", "a,b,c,d,e,f,g", -1},
        {"the comma sorts before letters", "a,b,c,d,e,f,g", "ab,b,c,d,e,f,g", -1},
        {"an empty key sorts first", ",,,,,,f", "a,,,,,,", -1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const CDistributionKey left = Key(c.left);
        CDistributionKey right = Key(c.right);
        right.SetSource(CDistributionKey::SourceDefault);
        // All six operators are derived from the one expected sign, so they cannot contradict each
        // other unnoticed.
        EXPECT_EQ(left == right, c.order == 0);
        EXPECT_EQ(left != right, c.order != 0);
        EXPECT_EQ(left < right, c.order < 0);
        EXPECT_EQ(left > right, c.order > 0);
        EXPECT_EQ(left <= right, c.order <= 0);
        EXPECT_EQ(left >= right, c.order >= 0);
        // The same pair with its sides exchanged must give the mirrored answer.
        EXPECT_EQ(right<left, c.order> 0);
        EXPECT_EQ(right > left, c.order < 0);
    }
}

// A derived key whose key string is its location alone: the comparisons go through the
// overridden operation.
class LocationOnlyKey : public CDistributionKey
{
public:
    using CDistributionKey::CDistributionKey;
    // Only the location counts, so keys that differ in the other fields become equal.
    std::string GetKeyString() const override { return GetLocation(); }
};

TEST(DistributionKey, ComparisonsUseTheOverriddenKeyString)
{
    const LocationOnlyKey left("a,x,x,x,x,x,x");
    const LocationOnlyKey right("a,y,y,y,y,y,y");
    EXPECT_TRUE(left == right);
    // The same texts in plain keys are unequal, which shows that the equality above comes from the
    // override.
    EXPECT_FALSE(CDistributionKey("a,x,x,x,x,x,x") == CDistributionKey("a,y,y,y,y,y,y"));
}

// A code is recognised only if it equals the whole field, including case: "M", "mm" and "s " match
// nothing. Unknown and empty codes read as "All".
TEST(DistributionKey, FriendlyCodesMatchWholeFields)
{
    struct Case
    {
        const char* code;
        const char* sex;
        const char* cardinality;
        const char* burden;
    };
    const Case cases[] = {
        {"m", "Male", "All", "All"},
        {"f", "Female", "All", "All"},
        {"s", "All", "Singles", "All"},
        {"c", "All", "Couples", "All"},
        {"g", "All", "Groups", "All"},
        {"cg", "All", "Groups", "All"},
        {"c-g", "All", "Groups", "All"},
        {"n", "All", "All", "None"},
        {"hb", "All", "All", "Handbags"},
        {"bp", "All", "All", "Backpacks"},
        {"ml", "All", "All", "Muliple Bags"},
        {"sc", "All", "All", "Suitcases"},
        {"M", "All", "All", "All"},
        {"ML", "All", "All", "All"},
        {"", "All", "All", "All"},
        {"mm", "All", "All", "All"},
        {"s ", "All", "All", "All"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string("code '") + c.code + "'");
        CDistributionKey key;
        // The same code goes into all three fields, so each row also checks that the other two do
        // not recognise it: "m" is a sex but neither a cardinality nor a burden.
        key.SetGender(c.code);
        key.SetCardinality(c.code);
        key.SetBurden(c.code);
        EXPECT_EQ(key.GetFriendlySex(), c.sex);
        EXPECT_EQ(key.GetFriendlyCardinality(), c.cardinality);
        EXPECT_EQ(key.GetFriendlyBurden(), c.burden);
    }
}

TEST(DistributionKey, FriendlyNamesCapitaliseWords)
{
    struct Case
    {
        const char* field;
        const char* friendly;
    };
    // Only the first character of a word changes, so "aBC" becomes "ABC", and a run of spaces
    // shrinks to one. Digits stay as they are. The brace directly follows z in ASCII, so "{x" and
    // "zed" together pin the upper end of the range of letters that are converted.
    const Case cases[] = {
        {"", ""},
        {"hall", "Hall"},
        {"main hall", "Main Hall"},
        {"main   hall", "Main Hall"},
        {"Hall", "Hall"},
        {"1st floor", "1st Floor"},
        {"_x", "_x"},
        {"{x", "{x"},
        {"aBC", "ABC"},
        {"zed", "Zed"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string("field '") + c.field + "'");
        CDistributionKey key;
        // The four fields share one conversion rule, so each is given the same text and must
        // return the same result.
        key.SetLocation(c.field);
        key.SetVenue(c.field);
        key.SetType(c.field);
        key.SetFunction(c.field);
        EXPECT_EQ(key.GetFriendlyLocation(), c.friendly);
        EXPECT_EQ(key.GetFriendlyVenue(), c.friendly);
        EXPECT_EQ(key.GetFriendlyType(), c.friendly);
        EXPECT_EQ(key.GetFriendlyFunction(), c.friendly);
    }
}

// Keys are compared by their text, so changing one of these constants would stop it from matching
// keys that carry the old spelling. Hyphens and underscores are both in use and are not
// interchangeable.
TEST(DistributionKey, VocabularyTexts)
{
    EXPECT_EQ(DistributionKeyVocabulary::DEFAULT_PROFILE, "default_profile");
    EXPECT_EQ(DistributionKeyVocabulary::CLEARANCE_R0, "clearance-r0");
    EXPECT_EQ(DistributionKeyVocabulary::ACCELERATION, "acceleration");
    EXPECT_EQ(DistributionKeyVocabulary::CLEARANCE_NOISE, "clearance-noise");
    EXPECT_EQ(DistributionKeyVocabulary::PERSONALSPACE_MODIFIER, "personalspace_modifier");
}

// ToString writes all eight fields and the text constructor reads them back in the same order.
// Spaces and hyphens survive, but a comma inside a field would be taken as a separator, so none of
// the fields here contains one.
TEST(DistributionKey, LongFormRoundTrips)
{
    const CDistributionKey key("station", "platform 2", "commuter", "f", "c-g", "bp",
                               "acceleration", "profiles");
    const CDistributionKey back(key.ToString());
    EXPECT_EQ(back.ToString(), key.ToString());
    EXPECT_EQ(back.GetVenue(), "platform 2");
}

} // namespace
