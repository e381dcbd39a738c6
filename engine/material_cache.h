#pragma once

#include "engine/resource.h"

class CMD3DDevice;

// The device's cache of materials by file or code name. Empty so far: the
// materials and their getters come with the material format.
class CMMaterialCache : public CMResourceCache
{
public:
    explicit CMMaterialCache(CMD3DDevice* device);
    ~CMMaterialCache() override;

    CMD3DDevice* GetDevice() const { return m_device; }

private:
    CMD3DDevice* m_device;
};
