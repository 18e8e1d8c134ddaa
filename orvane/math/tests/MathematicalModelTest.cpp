// Tests of CMathematicalModel's factory: one object, unknown names, a model made by name, and a
// process that registers a creator and exits cleanly.
#include "orvane/math/MathematicalModel.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "Process.h"

namespace
{

using Orvane::Math::CMathematicalModel;

// Drives the factory with a model whose output is its slope times x, so a result shows that the
// settings text went through the creator and Initialize. The tests share one process-wide factory,
// so their names carry a test prefix and the creator registered here is unregistered by the same
// test. Exit behaviour is checked in a child process, because a test cannot observe the exit of
// the process it runs in.
class LinearModel : public CMathematicalModel
{
public:
    explicit LinearModel(const std::string& settings) { Initialize(settings); }
    std::string GetName() const override { return "Linear"; }
    void Initialize(const std::string& settings) override { m_slope = std::stod(settings); }
    double Evaluate(double x) const override { return m_slope * x; }
    void Reset() override { m_slope = 0.0; }

private:
    double m_slope = 0.0;
};

CMathematicalModel* CreateLinear(std::string settings)
{
    // The caller owns the raw pointer. Text that std::stod cannot parse throws out of the
    // constructor, and new then frees the storage.
    return new LinearModel(settings);
}

TEST(MathematicalModel, FactoryIsOneObject)
{
    EXPECT_EQ(&CMathematicalModel::GetFactory(), &CMathematicalModel::GetFactory());
}

TEST(MathematicalModel, UnknownNameRaisesTheDefaultFactoryError)
{
    try
    {
        CMathematicalModel::GetFactory().CreateObject("MathematicalModel_NoSuchModel", "1");
        FAIL() << "no exception";
    }
    catch (const Loki::DefaultFactoryError<std::string, CMathematicalModel>::Exception& e)
    {
        EXPECT_STREQ(e.what(), "Unknown Type");
    }
}

TEST(MathematicalModel, RegisteredModelIsMadeByName)
{
    auto& factory = CMathematicalModel::GetFactory();
    ASSERT_TRUE(factory.Register("MathematicalModel_Linear", &CreateLinear));
    // A name that is already taken is refused, even with the same creator.
    EXPECT_FALSE(factory.Register("MathematicalModel_Linear", &CreateLinear));
    const std::unique_ptr<CMathematicalModel> model(
        factory.CreateObject("MathematicalModel_Linear", "2.5"));
    ASSERT_NE(model, nullptr);
    EXPECT_EQ(model->GetName(), "Linear");
    // 2.5 * 4.0 is exactly 10 in binary floating point, so an exact comparison holds.
    EXPECT_EQ(model->Evaluate(4.0), 10.0);
    model->Reset();
    EXPECT_EQ(model->Evaluate(4.0), 0.0);
    EXPECT_TRUE(factory.Unregister("MathematicalModel_Linear"));
    EXPECT_THROW(factory.CreateObject("MathematicalModel_Linear", "1"), std::exception);
}

TEST(MathematicalModel, ProcessWithARegisteredCreatorExitsCleanly)
{
    const Orvane::Test::ProcessResult result =
        Orvane::Test::RunProcess({std::string(ORVANE_HELPER_DIR) + "/MathematicalModelHelper"});
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(result.out, "made Helper 6\n");
}

} // namespace
