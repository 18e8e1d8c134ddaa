// StackGuard: how much of the calling thread's stack is left, for matches that recurse.
#pragma once

#include <cstddef>

namespace Orvane::Utility::EntityFilter::Internal
{

/// True while more than `reserve` bytes (at most an eighth of the stack) of the calling thread's
/// stack remain below the caller. The thread's stack bounds are read once per thread.
/// Thread-safe.
bool StackHasRoom(std::size_t reserve);

/// The reserve that the grammar's matches keep free: what the recursive copy and destruction of
/// a tree and the unwinding after a match need, with room for the host's own frames.
std::size_t GrammarStackReserve();

/// Set when a match of this thread stopped because the stack ran short; cleared by the driver.
bool& StackExhaustedFlag();

} // namespace Orvane::Utility::EntityFilter::Internal
