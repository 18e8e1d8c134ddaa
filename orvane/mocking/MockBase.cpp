// The one registry of mockers.
#include "orvane/mocking/MockBase.h"

namespace Orvane::Test
{

// Finds a mocker by binary search in a map sorted by key; the returned copy keeps the mocker alive
// if its entry is replaced.
boost::container::flat_map<std::string, boost::shared_ptr<MockBase::Mocker>> MockBase::s_mockers;

boost::shared_ptr<MockBase::Mocker> MockBase::GetMocker(const std::string& key)
{
    const auto found = s_mockers.lower_bound(key);
    if (found != s_mockers.end() && !(key < found->first))
        return found->second;
    return {};
}

} // namespace Orvane::Test
