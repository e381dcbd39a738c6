/*
 * Turns image files, encoded bytes or blank requests into device textures and shares them by key.
 * A cache getter looks its key up through FindOrAdd, which on a miss enters a new texture and
 * fills it. For a file, the fill runs from LoadFile through LoadMemory, which decodes, keys and
 * scales the pixels, to SetPixels, which calls Create and writes level 0. SetPixels and
 * CopyFromSurface both end with BuildMipLevels, so the lower levels follow level 0.
 */
#include "engine/graphics/texture.h"

#include <algorithm>
#include <cstring>

#include "core/exception.h"
#include "core/file_globals.h"
#include "core/load_timer.h"
#include "core/resource_pack.h"
#include "core/text_conversion.h"
#include "engine/graphics/image_processing.h"
#include "engine/graphics/image_surface.h"
#include "engine/graphics/render_device.h"
#include "platform/image_decoder.h"

namespace
{

uint32_t LevelsOfType(uint32_t type)
{
    // A count of 0 asks the device for the full chain: an 8 x 4 texture gets 8 x 4, 4 x 2, 2 x 1
    // and 1 x 1.
    return type == 0 ? 1 : 0;
}

// Fills the levels below 0 from level 0.
void BuildMipLevels(platform::Texture& texture)
{
    const uint32_t* level0 = texture.GetLevelPixels(0);
    std::vector<uint32_t> current(level0, level0 + static_cast<size_t>(texture.GetLevelWidth(0)) *
                                                       texture.GetLevelHeight(0));
    for (uint32_t level = 1; level < texture.GetLevelCount(); ++level)
    {
        // Each level is halved from the one just above it, so the levels must be made in ascending
        // order. The sizes passed are those of the input, hence level - 1.
        current = HalveImage(current, texture.GetLevelWidth(level - 1), texture.GetLevelHeight(level - 1));
        uint32_t* pixels = texture.LockLevel(level);
        std::copy(current.begin(), current.end(), pixels);
        texture.UnlockLevel(level);
    }
}

// The cached texture under the key with one reference for the caller; on a
// miss a new one is entered and filled. A fill that throws takes the
// half-made texture out again (nothing else holds it) and the error passes on.
template <typename Fill> CMTexture* FindOrAdd(CMTextureCache& cache, const std::u16string& key, Fill fill)
{
    // A hit skips the fill, so the size or colour key of a later request changes nothing.
    if (CMResource* found = cache.Find(key))
        return static_cast<CMTexture*>(found);
    auto* texture = new CMTexture(cache.GetDevice(), key);
    texture->SetCache(&cache);
    // The reference the texture is born with goes to the caller; the cache entry owns the object
    // without adding to that count.
    cache.Add(texture);
    try
    {
        fill(*texture);
    }
    catch (...)
    {
        cache.Remove(texture);
        throw;
    }
    return texture;
}

} // namespace

CMTexture::CMTexture(CMRenderDevice* device, std::u16string name)
    : CMResource(std::move(name)), m_device(device)
{
}

CMTexture::~CMTexture() = default;

void CMTexture::LoadFile(const std::u16string& file, uint32_t type, uint32_t colourKey)
{
    if (gResourcePack == nullptr)
        throw CMExceptionNullPointer();
    LoadFile(*gResourcePack, file, type, colourKey);
}

void CMTexture::LoadFile(CMFileReader& reader, const std::u16string& file, uint32_t type, uint32_t colourKey)
{
    const CMLoadTimer timer(CMLoadTimer::kTextures);
    CMByteBuffer bytes;
    // A read that throws leaves the previous texture in place, because nothing is replaced before
    // LoadMemory.
    reader.Read(file, bytes);
    LoadMemory(bytes.data(), bytes.size(), type, colourKey);
}

void CMTexture::LoadMemory(const uint8_t* bytes, size_t size, uint32_t type, uint32_t colourKey)
{
    platform::DecodedImage image;
    const bool decoded = platform::DecodeImage(bytes, size, image);
    if (!decoded)
    {
        m_texture.Release();
        m_opaque = false;
        throw CMExceptionGraphicsDevice();
    }
    // Keying comes before scaling, since the filter blends neighbouring pixels and blended ones
    // would no longer match the key.
    ApplyColourKey(image.pixels, colourKey);
    // Sizes from the image are rounded up to powers of two.
    const uint32_t width = NextPowerOfTwo(image.width);
    // A 300 x 200 image becomes 512 x 256, each direction rounded on its own.
    const uint32_t height = NextPowerOfTwo(image.height);
    if (width != image.width || height != image.height)
        image.pixels = ScaleLinear(image.pixels, image.width, image.height, width, height);
    SetPixels(std::move(image.pixels), width, height, type);
}

void CMTexture::SetPixels(std::vector<uint32_t> pixels, uint32_t width, uint32_t height, uint32_t type)
{
    Create(type, width, height);
    uint32_t* level0 = m_texture->LockLevel(0);
    std::copy(pixels.begin(), pixels.end(), level0);
    m_texture->UnlockLevel(0);
    BuildMipLevels(*m_texture);
    // This must follow Create, which clears the flag. One pixel with an alpha below 0xFF, such as
    // 0x80FFFFFF, makes it false.
    m_opaque = std::all_of(pixels.begin(), pixels.end(), [](uint32_t pixel) { return pixel >> 24 == 0xFFu; });
}

void CMTexture::Create(uint32_t type, uint32_t width, uint32_t height)
{
    // The old texture goes first, so a failed creation leaves this one empty and not opaque.
    m_texture.Release();
    m_opaque = false;
    m_texture = m_device->CreateTexture(width, height, LevelsOfType(type));
}

void CMTexture::CopyFromSurface(const CMImageSurface& surface)
{
    if (!m_texture || !surface.HasSurface())
        throw CMExceptionGraphicsDevice();
    m_opaque = false;
    // The sizes are the caller's business; only the part both have is copied.
    const uint32_t width = std::min(m_texture->GetWidth(), surface.GetWidth());
    const uint32_t height = std::min(m_texture->GetHeight(), surface.GetHeight());
    uint32_t* target = m_texture->LockLevel(0);
    const uint32_t* source = surface.GetPixels();
    // Rows are copied singly because the widths may differ: from a 200 wide surface to a 256 wide
    // texture, each row copies 200 pixels while the target advances by 256.
    for (uint32_t y = 0; y < height; ++y)
        std::memcpy(target + static_cast<size_t>(y) * m_texture->GetWidth(),
                    source + static_cast<size_t>(y) * surface.GetWidth(), width * sizeof(uint32_t));
    m_texture->UnlockLevel(0);
    BuildMipLevels(*m_texture);
}

CMTextureCache::CMTextureCache(CMRenderDevice* device) : m_device(device) {}

CMTextureCache::~CMTextureCache() = default;

CMTexture* CMTextureCache::GetTexture(const std::u16string& file, uint32_t type, uint32_t colourKey)
{
    return FindOrAdd(*this, file + UnsignedToText(type),
                     [&](CMTexture& texture) { texture.LoadFile(file, type, colourKey); });
}

CMTexture* CMTextureCache::GetNamedTexture(const std::u16string& name)
{
    // The suffix is fixed whatever the type, so CreateTexture finds a slot made here under the
    // same name and returns it as it is.
    return FindOrAdd(*this, name + u"1", [](CMTexture&) {});
}

CMTexture* CMTextureCache::CreateTexture(const std::u16string& name, uint32_t type, uint32_t width,
                                         uint32_t height)
{
    return FindOrAdd(*this, name + u"1", [&](CMTexture& texture) { texture.Create(type, width, height); });
}
