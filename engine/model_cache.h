#pragma once

#include "engine/resource.h"

class CMD3DDevice;

// The device's cache of 3-D models by file or code name. Empty so far: the
// models and their getters come with the model format.
class CMModelCache : public CMResourceCache
{
public:
    explicit CMModelCache(CMD3DDevice* device);
    ~CMModelCache() override;

    CMD3DDevice* GetDevice() const { return m_device; }

private:
    CMD3DDevice* m_device;
};
