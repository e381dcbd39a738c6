#pragma once

#include <string>

#include "engine/graphics/resource.h"

class CMBitmapFont;
class CMRenderDevice;

// The bitmap fonts by file name, owned by the device: every label of one
// font shares a single instance.
class CMFontManager : public CMResourceCache
{
public:
    explicit CMFontManager(CMRenderDevice* device);
    ~CMFontManager() override;

    // The font of exactly that file with one reference for the caller (who
    // lets go with CMResource::Release, normally through CMResourceRef),
    // loaded on a miss. A font that fails to load leaves nothing cached and
    // its error passes on.
    CMBitmapFont* GetFont(const std::u16string& file);

    CMRenderDevice* GetDevice() const { return m_device; }

private:
    CMRenderDevice* m_device;
};
