// A static initialiser in a translation unit of its own reads the vocabulary at load.
#include "orvane/core/ModelVocabulary.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
// Dynamic initialisation of this object runs before main, in an order unrelated to any other
// translation unit: the constants it reads must already hold their texts.
const std::string g_readAtLoad = Orvane::Utility::ModelVocabulary::OBJECT_POPULATED_ZONE + "|" +
                                 Orvane::Utility::ModelVocabulary::ACTIVITY_ON_ESCALATOR_DOWN_KEY;

TEST(ModelVocabulary, ReadableFromAnotherStaticInitialiser)
{
    EXPECT_EQ(g_readAtLoad, "Populated Zone|OnEscalatorDown");
}
} // namespace
