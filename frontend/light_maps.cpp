/*
 * Loads two textures under fixed names of the device's texture cache, so that they can be found by
 * name without a pointer to this object.
 */
#include "frontend/light_maps.h"

#include "engine/graphics/render_device.h"
#include "engine/graphics/texture.h"

namespace
{

CMResourceRef<CMTexture> LoadLightMap(CMRenderDevice& device, const char16_t* name, const char16_t* file)
{
    CMResourceRef<CMTexture> texture(device.GetTextureCache()->GetNamedTexture(name));
    texture->LoadFile(file, 3, 0);
    return texture;
}

} // namespace

CMLightMaps::CMLightMaps(CMRenderDevice& device)
    : m_lightMap(LoadLightMap(device, u"%lightmap", u"Textures\\lightmap.png")),
      m_softLightMap(LoadLightMap(device, u"%lightmap-soft", u"Textures\\lightmap-soft.png"))
{
}

// Defaulted here and not in the header, which only declares CMTexture; releasing the references
// may need the complete type.
CMLightMaps::~CMLightMaps() = default;
