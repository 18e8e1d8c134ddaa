// CMathematicalModel's destructor and the process's factory of models.
#include "orvane/math/MathematicalModel.h"

namespace Orvane::Math
{

CMathematicalModel::~CMathematicalModel() = default;

CMathematicalModel::Factory& CMathematicalModel::GetFactory()
{
    // Never destroyed: Loki's functors live in a small-object allocator that is scheduled for
    // destruction at exit after this factory was made, so destroying the factory at exit would
    // free its creators into a dead allocator (and those creators were allocated by the module
    // that registered them, not by the library).
    static Factory* const factory = new Factory;
    return *factory;
}

} // namespace Orvane::Math
