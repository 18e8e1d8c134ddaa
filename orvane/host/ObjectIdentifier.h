// ObjectIdentifier: the identifier of an object of the host's model.
#pragma once

#include <cstdint>

namespace Orvane::Model
{

/// Identifies one object of the host's model; unsigned 64-bit.
using ObjectIdentifier = std::uint64_t;

} // namespace Orvane::Model
