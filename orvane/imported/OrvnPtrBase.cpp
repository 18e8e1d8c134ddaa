// COrvnPtrBase: the intrusive reference count.
#include "orvane/imported/OrvnPtrBase.h"

// Holds the out-of-line destructor and the two functions boost::intrusive_ptr calls to count
// references.
COrvnPtrBase::~COrvnPtrBase() = default;

void intrusive_ptr_add_ref(COrvnPtrBase* object)
{
    ++object->m_refCount;
}

void intrusive_ptr_release(COrvnPtrBase* object)
{
    // Testing for 0 first keeps the unsigned count from wrapping below zero.
    if (object->m_refCount == 0 || --object->m_refCount == 0)
        delete object;
}
