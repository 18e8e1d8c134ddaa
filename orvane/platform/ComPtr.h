// ATL::CComPtr: an owning pointer to a reference-counted object with AddRef and Release.
#pragma once

#include <utility>

namespace ATL
{

/// Holds one reference to an object with `AddRef` and `Release`: taken on construction from a
/// pointer and on copy, given back on destruction and reassignment. `operator&` gives the
/// address of the held pointer for functions that hand out a new reference through `T**`; it
/// releases what was held first.
/// Not thread-safe: one thread at a time per pointer object.
template <typename T>
class CComPtr
{
public:
    CComPtr() noexcept = default;
    CComPtr(T* pointer) noexcept : m_pointer(pointer)
    {
        if (m_pointer != nullptr)
            m_pointer->AddRef();
    }
    CComPtr(const CComPtr& other) noexcept : CComPtr(other.m_pointer) {}
    CComPtr(CComPtr&& other) noexcept : m_pointer(std::exchange(other.m_pointer, nullptr)) {}
    ~CComPtr() { Release(); }

    CComPtr& operator=(CComPtr other) noexcept
    {
        std::swap(m_pointer, other.m_pointer);
        return *this;
    }

    /// Gives back the reference held, if any, and holds none.
    void Release() noexcept
    {
        if (T* held = std::exchange(m_pointer, nullptr))
            held->Release();
    }
    /// Takes over a reference the caller owns, without a further AddRef.
    void Attach(T* pointer) noexcept
    {
        Release();
        m_pointer = pointer;
    }
    /// Hands the reference to the caller and holds none.
    T* Detach() noexcept { return std::exchange(m_pointer, nullptr); }

    T** operator&() noexcept
    {
        Release();
        return &m_pointer;
    }
    T* operator->() const noexcept { return m_pointer; }
    T& operator*() const noexcept { return *m_pointer; }
    operator T*() const noexcept { return m_pointer; }
    T* p() const noexcept { return m_pointer; }

private:
    T* m_pointer = nullptr;
};

} // namespace ATL
