// Built-in self-tests of CDistributionKey.
#include "orvane/math/DistributionKey.h"

#include <gtest/gtest.h>

// Checks how a comma-separated string fills the fields of a key and how the key is written back.
// Eight fields set the table name as well, and seven leave it empty.
TEST(CDistributionKey_Tests, FromKeyString)
{
    CDistributionKey longForm;
    EXPECT_TRUE(longForm.FromKeyString("loc,venue,type,sex,group,burden,func,table"));
    EXPECT_EQ(longForm.GetLocation(), "loc");
    EXPECT_EQ(longForm.GetVenue(), "venue");
    EXPECT_EQ(longForm.GetType(), "type");
    EXPECT_EQ(longForm.GetGender(), "sex");
    EXPECT_EQ(longForm.GetCardinality(), "group");
    EXPECT_EQ(longForm.GetBurden(), "burden");
    EXPECT_EQ(longForm.GetFunction(), "func");
    EXPECT_EQ(longForm.GetTableName(), "table");
    EXPECT_EQ(longForm.ToString(), "loc,venue,type,sex,group,burden,func,table");

    // The table name ends up empty here, not at the default a fresh key carries, and GetKeyString
    // adds no trailing comma.
    CDistributionKey shortForm;
    EXPECT_TRUE(shortForm.FromKeyString("loc,venue,type,sex,group,burden,func"));
    EXPECT_EQ(shortForm.GetLocation(), "loc");
    EXPECT_EQ(shortForm.GetFunction(), "func");
    EXPECT_EQ(shortForm.GetTableName(), "");
    EXPECT_EQ(shortForm.GetKeyString(), "loc,venue,type,sex,group,burden,func");

    // When FromKeyString returns false the key keeps its defaults, so ToString writes seven blank
    // fields before profiles.
    CDistributionKey unchanged;
    EXPECT_FALSE(unchanged.FromKeyString(""));
    EXPECT_EQ(unchanged.GetLocation(), "");
    EXPECT_EQ(unchanged.GetTableName(), "profiles");
    EXPECT_EQ(unchanged.ToString(), ",,,,,,,profiles");
    EXPECT_EQ(unchanged.GetKeyString(), "");
}
