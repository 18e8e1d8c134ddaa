// COrvnPtrBase: the base of objects counted by boost::intrusive_ptr.
#pragma once

#include "orvane/Export.h"

#include <cstdint>

/// Makes a class reference-counted by `boost::intrusive_ptr`: the count starts at 0, taking a
/// reference adds 1, and dropping the last one (or dropping one while the count is 0) deletes the
/// object through its virtual destructor. The count is not atomic.
/// Not thread-safe: every reference to one object is taken and dropped on one thread at a time.
class ORVANE_API COrvnPtrBase
{
public:
    COrvnPtrBase() = default;
    /// A copy starts with its own count of 0.
    COrvnPtrBase(const COrvnPtrBase&) : m_refCount(0) {}
    /// The count is not assigned: it belongs to the object, not to its value.
    COrvnPtrBase& operator=(const COrvnPtrBase&) { return *this; }
    virtual ~COrvnPtrBase();

    /// The number of references taken and not yet dropped.
    std::uint32_t GetRefCount() const { return m_refCount; }

private:
    friend ORVANE_API void intrusive_ptr_add_ref(COrvnPtrBase* object);
    friend ORVANE_API void intrusive_ptr_release(COrvnPtrBase* object);

    std::uint32_t m_refCount = 0;
};

/// Takes a reference to `object` (adds 1 to its count).
/// Not thread-safe, as the count.
ORVANE_API void intrusive_ptr_add_ref(COrvnPtrBase* object);
/// Drops a reference; deletes the object when the count was 0 or becomes 0.
/// Not thread-safe, as the count.
ORVANE_API void intrusive_ptr_release(COrvnPtrBase* object);
