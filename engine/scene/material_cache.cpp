/*
 * Hands out one shared material per name, made on first request. Both getters use the same keys,
 * so whichever runs first for a name decides whether its material was loaded from a file.
 */
#include "engine/scene/material_cache.h"

#include "engine/scene/material.h"

CMMaterialCache::CMMaterialCache(CMRenderDevice* device) : m_device(device) {}

CMMaterialCache::~CMMaterialCache() = default;

CMMaterial* CMMaterialCache::GetMaterial(const std::u16string& file)
{
    if (CMResource* found = Find(file))
        return static_cast<CMMaterial*>(found);
    auto* material = new CMMaterial(m_device, file);
    material->SetCache(this);
    Add(material);
    try
    {
        material->Load(file);
    }
    catch (...)
    {
        // Takes the half-loaded material out again, so that the next request for this file tries
        // the load afresh instead of finding it.
        Remove(material);
        throw;
    }
    return material;
}

CMMaterial* CMMaterialCache::CreateMaterial(const std::u16string& name)
{
    if (CMResource* found = Find(name))
        return static_cast<CMMaterial*>(found);
    auto* material = new CMMaterial(m_device, name);
    material->SetCache(this);
    Add(material);
    return material;
}
