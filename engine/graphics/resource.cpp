#include "engine/graphics/resource.h"

#include "engine/graphics/creation_number.h"

CMResource::CMResource(std::u16string name) : m_name(std::move(name)), m_creationNumber(NextCreationNumber())
{
}

CMResource::~CMResource() = default;

void CMResource::Release()
{
    if (--m_refCount > 0)
        return;
    if (m_cache != nullptr)
        m_cache->Remove(this);
    else
        delete this;
}

CMResourceCache::~CMResourceCache()
{
    // Entries leave one at a time, so a resource whose destructor releases
    // another resource of this cache finds a consistent map.
    while (!m_entries.empty())
    {
        auto first = m_entries.begin();
        CMCountedPtr<CMResource> resource = std::move(first->second);
        m_entries.erase(first);
        if (resource)
            resource->SetCache(nullptr);
        resource.Release();
    }
}

void CMResourceCache::Add(CMResource* resource)
{
    if (resource == nullptr)
        return;
    CMCountedPtr<CMResource>& entry = m_entries[resource->GetNameText()];
    entry.Reset(resource);
}

CMResource* CMResourceCache::Find(const std::u16string& name)
{
    const auto found = m_entries.find(name);
    if (found == m_entries.end() || !found->second)
        return nullptr;
    found->second->AddRef();
    return found->second.Get();
}

void CMResourceCache::Remove(CMResource* resource)
{
    if (resource == nullptr)
        return;
    const auto found = m_entries.find(resource->GetNameText());
    if (found != m_entries.end() && found->second.Get() == resource)
    {
        // The entry goes before the resource is deleted, so its destructor
        // sees the cache without it.
        CMCountedPtr<CMResource> owner = std::move(found->second);
        m_entries.erase(found);
        return;
    }
    // Not this cache's entry: nothing else owns it.
    delete resource;
}
