#pragma once

#include <cstdint>
#include <type_traits>
#include <utility>

// How the last holder of a CMCountedPtr gets rid of the object. Objects are
// deleted unless a type provides its own way (cached resources hand
// themselves back to their cache) by specialising this template.
template <typename T>
struct CMCountedPtrDestroyer
{
    static void Destroy(T* object) { delete object; }
};

// Shared ownership of one object: the object pointer plus a separately
// allocated reference count. The count is a plain integer: one object's
// pointers are copied and released on one thread at a time.
template <typename T>
class CMCountedPtr
{
public:
    CMCountedPtr() = default;

    // Adopts a newly created object with a count of 1; null stays empty.
    explicit CMCountedPtr(T* object) { Adopt(object); }

    CMCountedPtr(const CMCountedPtr& other) : m_object(other.m_object), m_count(other.m_count)
    {
        if (m_count)
            ++*m_count;
    }

    // Shares an object held through a pointer to a derived type.
    template <typename U, typename = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    CMCountedPtr(const CMCountedPtr<U>& other) : m_object(other.m_object), m_count(other.m_count)
    {
        if (m_count)
            ++*m_count;
    }

    CMCountedPtr(CMCountedPtr&& other) noexcept
        : m_object(std::exchange(other.m_object, nullptr)), m_count(std::exchange(other.m_count, nullptr))
    {
    }

    ~CMCountedPtr() { Release(); }

    CMCountedPtr& operator=(const CMCountedPtr& other)
    {
        Assign(other);
        return *this;
    }

    CMCountedPtr& operator=(CMCountedPtr&& other) noexcept
    {
        if (this != &other)
        {
            Release();
            m_object = std::exchange(other.m_object, nullptr);
            m_count = std::exchange(other.m_count, nullptr);
        }
        return *this;
    }

    // Shares the other pointer's object; nothing happens when both already
    // hold the same object.
    void Assign(const CMCountedPtr& other)
    {
        if (m_object == other.m_object && m_count == other.m_count)
            return;
        // Take the new reference before letting go of the old one, so an
        // object reachable only through the old one survives a self-share.
        if (other.m_count)
            ++*other.m_count;
        Release();
        m_object = other.m_object;
        m_count = other.m_count;
    }

    // Drops this holder's reference; the last one destroys the object and
    // frees the count.
    void Release()
    {
        if (m_count)
        {
            if (--*m_count == 0)
            {
                T* object = m_object;
                delete m_count;
                m_count = nullptr;
                m_object = nullptr;
                if (object)
                    CMCountedPtrDestroyer<T>::Destroy(object);
                return;
            }
        }
        m_object = nullptr;
        m_count = nullptr;
    }

    // Holds a new object (count 1), or becomes empty for null. Resetting to
    // the object already held keeps it.
    void Reset(T* object = nullptr)
    {
        if (object != nullptr && object == m_object)
            return;
        Release();
        Adopt(object);
    }

    // Gives up ownership without destroying: returns the object and stops
    // counting. When other holders remain they keep the object alive; this
    // pointer simply leaves their count.
    T* Detach()
    {
        T* object = m_object;
        if (m_count)
        {
            if (--*m_count == 0)
                delete m_count;
        }
        m_count = nullptr;
        m_object = nullptr;
        return object;
    }

    T* Get() const { return m_object; }
    T& operator*() const { return *m_object; }
    T* operator->() const { return m_object; }
    bool IsEmpty() const { return m_object == nullptr; }
    explicit operator bool() const { return m_object != nullptr; }
    // The number of holders, 0 for an empty pointer.
    int32_t GetCount() const { return m_count ? *m_count : 0; }

    friend bool operator==(const CMCountedPtr& a, const CMCountedPtr& b) { return a.m_object == b.m_object; }

private:
    template <typename U>
    friend class CMCountedPtr;

    void Adopt(T* object)
    {
        if (object)
        {
            m_object = object;
            m_count = new int32_t(1);
        }
    }

    T* m_object = nullptr;
    int32_t* m_count = nullptr;
};
