// A module that registers a custom function of x when it is loaded, as a host module would.
#include "orvane/math/Function1D.h"

namespace
{

double Square(double x)
{
    return x * x;
}

const bool g_registered =
    (Orvane::Math::CustomFunctionRegistry::get_mutable_instance()["Function1D_ModuleSquare"] =
         &Square,
     true);

} // namespace

/// The registry as this module sees it.
extern "C" __attribute__((visibility("default"))) const void* OrvaneTestCustomFunctionRegistry()
{
    return &Orvane::Math::CustomFunctionRegistry::get_const_instance();
}
