// Registers a model creator in the library's factory, makes a model and leaves the creator
// registered while the process exits.
#include "orvane/math/MathematicalModel.h"

#include <cstdio>
#include <memory>
#include <string>

namespace
{

class HelperModel : public Orvane::Math::CMathematicalModel
{
public:
    std::string GetName() const override { return "Helper"; }
    void Initialize(const std::string& settings) override { m_factor = std::stod(settings); }
    double Evaluate(double x) const override { return m_factor * x; }
    void Reset() override { m_factor = 0.0; }

private:
    double m_factor = 0.0;
};

Orvane::Math::CMathematicalModel* Create(std::string settings)
{
    auto* model = new HelperModel;
    model->Initialize(settings);
    return model;
}

} // namespace

int main()
{
    auto& factory = Orvane::Math::CMathematicalModel::GetFactory();
    if (!factory.Register("Helper", &Create))
        return 2;
    const std::unique_ptr<Orvane::Math::CMathematicalModel> model(
        factory.CreateObject("Helper", "3"));
    std::printf("made %s %g\n", model->GetName().c_str(), model->Evaluate(2.0));
    return 0;
}
