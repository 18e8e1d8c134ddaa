// StackWalker over the unwinder of the C++ runtime.
#include "orvane/diagnostics/StackWalker.h"

#include <unwind.h>

namespace
{

struct CaptureState
{
    void** frames;
    std::uint32_t maximum;
    std::uint32_t count;
    bool skippedOwnFrame;
};

_Unwind_Reason_Code StoreFrame(_Unwind_Context* context, void* argument)
{
    auto* state = static_cast<CaptureState*>(argument);
    // The first frame reported is GetStackFramePtrs itself.
    if (!state->skippedOwnFrame)
    {
        state->skippedOwnFrame = true;
        return _URC_NO_REASON;
    }
    const _Unwind_Ptr address = _Unwind_GetIP(context);
    if (address == 0)
        return _URC_END_OF_STACK;
    state->frames[state->count++] = reinterpret_cast<void*>(address);
    return state->count < state->maximum ? _URC_NO_REASON : _URC_END_OF_STACK;
}

} // namespace

// Kept out of line and out of tail position, so that the frame it skips is its own and the first
// address stored lies in its caller.
__attribute__((noinline)) std::uint32_t
StackWalker::GetStackFramePtrs(void** frames, std::uint32_t maximum) noexcept
{
    if (maximum == 0 || frames == nullptr)
        return 0;
    CaptureState state{frames, maximum, 0, false};
    _Unwind_Backtrace(StoreFrame, &state);
    // Keeps the call above from becoming a tail call.
    asm volatile("" ::: "memory");
    return state.count;
}
