// The type-keyed property map: typed maps per (key, value) pair, shared by copies.
#include "orvane/core/PropertyMap.h"

#include <boost/container/flat_set.hpp>
#include <boost/shared_ptr.hpp>
#include <gtest/gtest.h>

#include <string>

namespace
{
using Orvane::Utility::BadPropertyMap;
using Orvane::Utility::CPropertyMap;

// The message ends with the implementation's name of the key type, so the test builds it from
// typeid instead of spelling it out.
const std::string kPrefix = "No property map found for key: ";

// Looking up a pair that was never set throws, and it must not create the pair's map on the way.
TEST(PropertyMap, FreshMapRaisesForAnyPair)
{
    CPropertyMap map;
    try
    {
        map.GetValue<int, std::string>(1);
        FAIL() << "no exception";
    }
    catch (const BadPropertyMap& e)
    {
        const std::string text = e.what();
        EXPECT_EQ(text, kPrefix + typeid(int).name());
    }
    // The inner parentheses keep the macro from splitting its argument at the comma between the
    // template arguments.
    EXPECT_THROW((map.GetValue<std::string, boost::shared_ptr<int>>("k")), BadPropertyMap);
    // The failed lookups created nothing.
    EXPECT_FALSE((map.FindMap<int, std::string>()));
}

TEST(PropertyMap, BadPropertyMapIsAStdExceptionThatCopies)
{
    BadPropertyMap original("text");
    BadPropertyMap copy(original);
    const std::exception& asBase = copy;
    EXPECT_STREQ(asBase.what(), "text");
}

TEST(PropertyMap, SetReplacesTheValue)
{
    CPropertyMap map;
    map.SetValue<int, std::string>(1, "A");
    map.SetValue<int, std::string>(1, "B");
    EXPECT_EQ((map.GetValue<int, std::string>(1)), "B");
}

TEST(PropertyMap, PairsWithOneKeyTypeAreIndependent)
{
    CPropertyMap map;
    map.SetValue<int, std::string>(1, "text");
    // The map is chosen by key and value type together, so the int to string entry does not help a
    // lookup of int to double.
    EXPECT_THROW((map.GetValue<int, double>(1)), BadPropertyMap);
    map.SetValue<int, double>(1, 2.5);
    EXPECT_EQ((map.GetValue<int, std::string>(1)), "text");
    EXPECT_EQ((map.GetValue<int, double>(1)), 2.5);
}

// A pair that is known behaves differently from one that is not: a missing key does not throw but
// is inserted with a default value, as operator[] of a map does. Here the read of key 2 raises the
// size from 1 to 2.
TEST(PropertyMap, MissingKeyOfAKnownPairYieldsADefaultAndStays)
{
    CPropertyMap map;
    map.SetValue<int, boost::shared_ptr<int>>(1, boost::shared_ptr<int>(new int(5)));
    EXPECT_FALSE((map.GetValue<int, boost::shared_ptr<int>>(2)));
    auto adaptor = map.FindMap<int, boost::shared_ptr<int>>();
    ASSERT_TRUE(adaptor);
    EXPECT_EQ(adaptor->Map().size(), 2u);
    EXPECT_EQ(adaptor->Map().count(2), 1u);
}

TEST(PropertyMap, AdaptorEraseAndCollectCheckTheirArgumentTypes)
{
    CPropertyMap map;
    map.SetValue<int, std::string>(1, "one");
    map.SetValue<int, std::string>(2, "two");
    auto adaptor = map.FindMap<int, std::string>();
    ASSERT_TRUE(adaptor);
    // The base class knows neither key nor value type, so keys are passed in boost::any and must
    // hold exactly the map's key type; there is no conversion.
    Orvane::Utility::MapAdaptorBase& base = *adaptor;

    base.EraseKey(boost::any(std::string("1"))); // another type: nothing erased
    base.EraseKey(boost::any(1L));               // long is not int either
    EXPECT_EQ(adaptor->Map().size(), 2u);
    base.EraseKey(boost::any(1));
    EXPECT_EQ(adaptor->Map().count(1), 0u);

    boost::container::flat_set<int> keys{2, 7};
    base.CollectKeys(boost::any(&keys));
    // The keys are added to what the set already holds: 7 is not in the map and stays, and 2 is
    // not doubled.
    EXPECT_EQ(keys, (boost::container::flat_set<int>{2, 7}));
    map.SetValue<int, std::string>(3, "three");
    base.CollectKeys(boost::any(&keys));
    EXPECT_EQ(keys, (boost::container::flat_set<int>{2, 3, 7}));

    // A null set of the right type and a set of another key type are both left alone, without an
    // exception.
    base.CollectKeys(boost::any(static_cast<boost::container::flat_set<int>*>(nullptr)));
    boost::container::flat_set<long> wrong;
    base.CollectKeys(boost::any(&wrong));
    EXPECT_TRUE(wrong.empty());

    EXPECT_EQ(base.GetTypeKey(),
              std::string(typeid(int).name()) + ":" + typeid(std::string).name());
}

// The copy is made while the map is still empty, yet each side sees what the other sets later,
// even for a new pair of types. Copying therefore does not give an independent map.
TEST(PropertyMap, CopiesShareOneIndex)
{
    CPropertyMap first;
    CPropertyMap second(first);
    first.SetValue<int, int>(1, 10);
    EXPECT_EQ((second.GetValue<int, int>(1)), 10);
    second.SetValue<std::string, int>("x", 3);
    EXPECT_EQ((first.GetValue<std::string, int>("x")), 3);
    CPropertyMap third;
    third = second;
    EXPECT_EQ((third.GetValue<int, int>(1)), 10);
}

} // namespace
