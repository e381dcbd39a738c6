#include "engine/sprites/font_manager.h"

#include <memory>

#include "engine/sprites/bitmap_font.h"

CMFontManager::CMFontManager(CMRenderDevice* device) : m_device(device) {}

CMFontManager::~CMFontManager() = default;

CMBitmapFont* CMFontManager::GetFont(const std::u16string& file)
{
    if (CMResource* found = Find(file))
        return static_cast<CMBitmapFont*>(found);
    // Entered only once loaded: a load error leaves the cache as it was.
    auto font = std::make_unique<CMBitmapFont>(m_device, file);
    font->SetCache(this);
    Add(font.get());
    return font.release();
}
