#pragma once

#include <string>

#include "engine/graphics/resource.h"

class CMRenderDevice;
class CMModel;

// The device's cache of 3-D models by file or code name. The key is the name
// exactly as given. Each getter returns a model with one reference for the
// caller (wrap it in a CMResourceRef).
class CMModelCache : public CMResourceCache
{
public:
    explicit CMModelCache(CMRenderDevice* device);
    ~CMModelCache() override;

    // The cached model of that file, or a new one loaded from the file
    // (CMModel::LoadFile) and finished (CMModel::ComputeNormals). A failed
    // load leaves nothing in the cache; its error passes on unchanged.
    CMModel* GetModel(const std::u16string& file);
    // The cached model of that name, or a new empty one for code to fill and
    // finish (names beginning with "%").
    CMModel* CreateModel(const std::u16string& name);

    CMRenderDevice* GetDevice() const { return m_device; }

private:
    CMRenderDevice* m_device;
};
