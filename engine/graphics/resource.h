#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <type_traits>
#include <utility>

#include "core/counted_ptr.h"

class CMResourceCache;

// A named, reference-counted resource (texture, image surface, sound, model,
// material, font). It lives in its cache under its name until the last
// holder lets go; then the cache deletes it, and the next request for the
// name loads it afresh. Born with one reference, the one the cache getter
// hands to its caller.
class CMResource
{
public:
    explicit CMResource(std::u16string name);
    virtual ~CMResource();
    CMResource(const CMResource&) = delete;
    CMResource& operator=(const CMResource&) = delete;

    void AddRef() { ++m_refCount; }
    // At 0 the resource leaves its cache, which deletes it (or, outside any
    // cache, it deletes itself).
    void Release();

    // Never null.
    const char16_t* GetName() const { return m_name.c_str(); }
    const std::u16string& GetNameText() const { return m_name; }
    int32_t GetRefCount() const { return m_refCount; }
    // Counts up from 1 in the order resources are made: orders that would
    // otherwise compare addresses use it, so drawing is the same on every run.
    uint64_t GetCreationNumber() const { return m_creationNumber; }

    CMResourceCache* GetCache() const { return m_cache; }
    // Set by a cache's getter before it adds the resource.
    void SetCache(CMResourceCache* cache) { m_cache = cache; }

private:
    CMResourceCache* m_cache = nullptr;
    std::u16string m_name;
    int32_t m_refCount = 1;
    uint64_t m_creationNumber;
};

// Resources by name (exact comparison). The cache owns its entries: erasing
// one, or destroying the cache, deletes the resource; the resource's own
// count only decides when its entry goes.
class CMResourceCache
{
public:
    CMResourceCache() = default;
    virtual ~CMResourceCache();
    CMResourceCache(const CMResourceCache&) = delete;
    CMResourceCache& operator=(const CMResourceCache&) = delete;

    // Enters a resource under its name; only for names Find did not find.
    void Add(CMResource* resource);
    // The resource of that name with one more reference for the caller, or
    // null.
    CMResource* Find(const std::u16string& name);
    // Erases the resource's entry, deleting it. A resource that is not the
    // one entered under its name is only deleted.
    void Remove(CMResource* resource);

    size_t GetCount() const { return m_entries.size(); }

private:
    std::map<std::u16string, CMCountedPtr<CMResource>> m_entries;
};

// What holders keep: a resource and a count shared by the copies of one
// holder. A holder made from a getter's result takes over the reference the
// getter returned; one made with Share (for a resource it was merely shown)
// adds a reference first. When the last copy goes, the resource is released
// once.
template <typename T> class CMResourceRef
{
public:
    CMResourceRef() = default;
    // Takes over one reference of the resource (null stays empty).
    explicit CMResourceRef(T* resource) { Adopt(resource); }
    // Adds a reference and holds it.
    static CMResourceRef Share(T* resource)
    {
        if (resource != nullptr)
            resource->AddRef();
        return CMResourceRef(resource);
    }

    CMResourceRef(const CMResourceRef& other) : m_resource(other.m_resource), m_count(other.m_count)
    {
        if (m_count != nullptr)
            ++*m_count;
    }
    template <typename U, typename = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    CMResourceRef(const CMResourceRef<U>& other) : m_resource(other.m_resource), m_count(other.m_count)
    {
        if (m_count != nullptr)
            ++*m_count;
    }
    CMResourceRef(CMResourceRef&& other) noexcept
        : m_resource(std::exchange(other.m_resource, nullptr)), m_count(std::exchange(other.m_count, nullptr))
    {
    }
    ~CMResourceRef() { Release(); }

    CMResourceRef& operator=(const CMResourceRef& other)
    {
        if (m_count != other.m_count)
        {
            if (other.m_count != nullptr)
                ++*other.m_count;
            Release();
            m_resource = other.m_resource;
            m_count = other.m_count;
        }
        return *this;
    }
    CMResourceRef& operator=(CMResourceRef&& other) noexcept
    {
        if (this != &other)
        {
            Release();
            m_resource = std::exchange(other.m_resource, nullptr);
            m_count = std::exchange(other.m_count, nullptr);
        }
        return *this;
    }

    // Lets go of this copy; the last copy releases the resource.
    void Release()
    {
        T* resource = std::exchange(m_resource, nullptr);
        int32_t* count = std::exchange(m_count, nullptr);
        if (count != nullptr && --*count == 0)
        {
            delete count;
            if (resource != nullptr)
                resource->Release();
        }
    }
    // Takes over one reference of another resource.
    void Reset(T* resource = nullptr)
    {
        Release();
        Adopt(resource);
    }

    T* Get() const { return m_resource; }
    T* operator->() const { return m_resource; }
    T& operator*() const { return *m_resource; }
    explicit operator bool() const { return m_resource != nullptr; }
    bool IsEmpty() const { return m_resource == nullptr; }
    friend bool operator==(const CMResourceRef& a, const CMResourceRef& b)
    {
        return a.m_resource == b.m_resource;
    }

private:
    template <typename U> friend class CMResourceRef;

    void Adopt(T* resource)
    {
        if (resource != nullptr)
        {
            m_resource = resource;
            m_count = new int32_t(1);
        }
    }

    T* m_resource = nullptr;
    int32_t* m_count = nullptr;
};
