#pragma once

#include <string>

#include "engine/graphics/resource.h"

class CMRenderDevice;
class CMMaterial;

// The device's cache of materials by file or code name. The key is the name
// exactly as given. Each getter returns a material with one reference for
// the caller (wrap it in a CMResourceRef).
class CMMaterialCache : public CMResourceCache
{
public:
    explicit CMMaterialCache(CMRenderDevice* device);
    ~CMMaterialCache() override;

    // The cached material of that file, or a new one loaded from it. A failed
    // load leaves nothing in the cache; its error passes on unchanged.
    CMMaterial* GetMaterial(const std::u16string& file);
    // The cached material of that name, or a new default one, not loaded (for
    // "%" names that code fills or loads and tints).
    CMMaterial* CreateMaterial(const std::u16string& name);

    CMRenderDevice* GetDevice() const { return m_device; }

private:
    CMRenderDevice* m_device;
};
