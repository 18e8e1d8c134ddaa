// The answers of an object that is no mock.
#include "orvane/mocking/Mockable.h"

namespace Orvane::Test
{

Mockable::~Mockable() = default;

bool Mockable::IsMocked() const
{
    return false;
}

boost::shared_ptr<void> Mockable::FindMocker(const std::string&) const
{
    return {};
}

} // namespace Orvane::Test
