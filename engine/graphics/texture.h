#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "core/counted_ptr.h"
#include "core/file_reader.h"
#include "engine/graphics/resource.h"
#include "platform/graphics_device.h"

class CMRenderDevice;
class CMImageSurface;

// A texture of the device: 32-bit ARGB, loaded from an image file (PNG or
// JPEG) or created empty. The type decides the mip levels:
//   0: one level;
//   1, 2, 3: the full chain down to 1 x 1, made from level 0 by the game
//   (types 1 and 2 would be compressed where that is offered; it is not).
// Images load at the next power of two in each direction, scaled with a
// bilinear filter, after the colour key (if not 0) turned its pixels into
// transparent black.
class CMTexture : public CMResource
{
public:
    CMTexture(CMRenderDevice* device, std::u16string name);
    ~CMTexture() override;

    // Reads the file through the resource archive (gResourcePack) or the
    // given reader and loads it; the reader's errors pass on.
    void LoadFile(const std::u16string& file, uint32_t type, uint32_t colourKey);
    void LoadFile(CMFileReader& reader, const std::u16string& file, uint32_t type, uint32_t colourKey);
    // Replaces the texture by the decoded image. An image that cannot be
    // decoded or made into a texture throws CMExceptionGraphicsDevice and leaves
    // the texture empty.
    void LoadMemory(const uint8_t* bytes, size_t size, uint32_t type, uint32_t colourKey);
    // Replaces the texture by an empty (transparent black) one of that size.
    void Create(uint32_t type, uint32_t width, uint32_t height);
    // Copies the surface's pixels into level 0 (as far as both reach) and
    // makes the lower levels from it. No texture: CMExceptionGraphicsDevice.
    void CopyFromSurface(const CMImageSurface& surface);

    // Null until loaded or created.
    platform::Texture* GetDeviceTexture() const { return m_texture.Get(); }
    uint32_t GetWidth() const { return m_texture ? m_texture->GetWidth() : 0; }
    uint32_t GetHeight() const { return m_texture ? m_texture->GetHeight() : 0; }
    // Whether every texel is known to be fully opaque: set by SetPixels
    // (so by every load), cleared by the other ways of writing it.
    bool IsOpaque() const { return m_opaque; }

private:
    void SetPixels(std::vector<uint32_t> pixels, uint32_t width, uint32_t height, uint32_t type);

    CMCountedPtr<platform::Texture> m_texture;
    CMRenderDevice* m_device;
    bool m_opaque = false;
};

// The device's textures by key:
//   GetTexture (file, type, key): file + type in decimal ("x.png3"); the
//   colour key of the first load stays;
//   GetNamedTexture (name) and CreateTexture (name, ...): name + "1", one key
//   space for both.
// Each getter returns a texture with one reference for the caller.
class CMTextureCache : public CMResourceCache
{
public:
    explicit CMTextureCache(CMRenderDevice* device);
    ~CMTextureCache() override;

    // Loads the file on a miss; a failed load leaves nothing in the cache and
    // its error passes on.
    CMTexture* GetTexture(const std::u16string& file, uint32_t type, uint32_t colourKey);
    // A slot that code fills later; empty (no texture, size 0) on a miss.
    CMTexture* GetNamedTexture(const std::u16string& name);
    // Created empty at that size on a miss; returned unchanged on a hit.
    CMTexture* CreateTexture(const std::u16string& name, uint32_t type, uint32_t width, uint32_t height);

    CMRenderDevice* GetDevice() const { return m_device; }

private:
    CMRenderDevice* m_device;
};
