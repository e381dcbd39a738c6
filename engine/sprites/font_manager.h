#pragma once

#include "engine/graphics/resource.h"

class CMD3DDevice;

// The cache of bitmap fonts by file name, owned by the device. Empty so far:
// the fonts come with the GUI toolkit's text.
class CMFontManager : public CMResourceCache
{
public:
    explicit CMFontManager(CMD3DDevice* device);
    ~CMFontManager() override;

    CMD3DDevice* GetDevice() const { return m_device; }

private:
    CMD3DDevice* m_device;
};
