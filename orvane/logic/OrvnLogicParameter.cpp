// COrvnLogicParameter: the providers and the base behaviour of every parameter.
#include "orvane/logic/OrvnLogicParameter.h"

#include "orvane/core/NotificationChannelMessageQARef.h"
#include "orvane/logic/OrvnLogicValue.h"

namespace Orvane::Utility::Logic
{

// Stores the host's providers for derived parameters and supplies neutral answers for the
// operations a parameter may leave out. The two shared providers start out empty by themselves;
// the raw pointer needs the explicit null.
COrvnLogicParameter::COrvnLogicParameter() : m_entityAttributeProvider(nullptr) {}

COrvnLogicParameter::~COrvnLogicParameter() = default;

bool COrvnLogicParameter::operator==(const COrvnLogicParameter&) const
{
    // False even when a parameter is compared with itself, so a kind that must be recognised as
    // equal has to override this.
    return false;
}

void COrvnLogicParameter::SetEntity(boost::shared_ptr<CStatCountDataBase>) {}

COrvnLogicParameter* COrvnLogicParameter::Clone() const
{
    // A derived class that does not override this yields null, which callers must expect.
    return nullptr;
}

void COrvnLogicParameter::GetString(std::string&) const {}

int COrvnLogicParameter::GetDataIdentifier() const
{
    return 0;
}

int COrvnLogicParameter::QA(boost::shared_ptr<COrvnLogicValue>,
                            boost::shared_ptr<Notification::CNotificationChannelMessageQARef>,
                            std::vector<CLogicParameterAnalysisStatus>&) const
{
    return 0;
}

void COrvnLogicParameter::SetEntityTargetDataProvider(
    boost::shared_ptr<Orvane::Model::ISpatialObjectsDataProvider> provider)
{
    // Moving the by-value argument avoids a second reference count change; the provider held
    // before is released.
    m_targetDataProvider = std::move(provider);
}

void COrvnLogicParameter::SetEntityTypeDataProvider(
    boost::shared_ptr<Orvane::Model::IEntityTypeDataProvider> provider)
{
    m_entityTypeDataProvider = std::move(provider);
}

void COrvnLogicParameter::SetEntityAttributeProvider(
    const Orvane::Simulator::IEntityAttributeProvider* provider)
{
    m_entityAttributeProvider = provider;
}

} // namespace Orvane::Utility::Logic
