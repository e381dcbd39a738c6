/*
 * Keeps 32-bit ARGB images in memory and edits them: loading from files, filling, blending one
 * onto another, spreading one row or column over others, and mirroring. A surface has no pixels
 * until Resize gives it a size, either called directly or by a load. Rectangles in fractions
 * become inclusive pixel ranges in ToPixels, and the callers clip these before touching the
 * pixels. Each editing method sets m_modified, which makes the next load read its file again
 * instead of being skipped. The cache finds surfaces by name and size and makes the ones it lacks.
 */
#include "engine/graphics/image_surface.h"

#include <algorithm>
#include <cmath>

#include "core/exception.h"
#include "core/text_conversion.h"
#include "engine/graphics/image_processing.h"
#include "platform/graphics_device.h"
#include "platform/image_decoder.h"
#include "platform/memory_hint.h"

namespace
{

// Multiplies all four channels, alpha included, so a tint can also fade a pixel: alpha 255 with a
// tint alpha of 128 gives 255 x 128 >> 8 = 127, and mode 0 then blends what was opaque.
uint32_t Tint(uint32_t pixel, uint32_t colour)
{
    uint32_t result = 0;
    for (int shift = 0; shift < 32; shift += 8)
        result |= ((PixelChannel(pixel, shift) * PixelChannel(colour, shift)) >> 8) << shift;
    return result;
}

// The destination pixel after writing source pixel s in a mode; false when
// the mode leaves it.
bool Combine(uint32_t mode, uint32_t s, uint32_t& d)
{
    switch (mode)
    {
    case 0:
    {
        // The two ends of the alpha range are handled apart because the shift divides by 256, not
        // 255: blending at alpha 255 would turn a channel of 255 into 254.
        const uint32_t a = s >> 24;
        if (a == 255)
        {
            d = s;
            return true;
        }
        if (a == 0)
            return false;
        // The alphas add up and stop at 255, so a pixel drawn onto a fully transparent one takes
        // over the source's alpha.
        uint32_t result = std::min(255u, PixelChannel(d, 24) + a) << 24;
        // A channel of 200 under 100 at alpha 128 becomes (200 x 127 + 100 x 128) >> 8 = 149.
        for (int shift = 0; shift < 24; shift += 8)
            result |= ((PixelChannel(d, shift) * (255 - a) + PixelChannel(s, shift) * a) >> 8) << shift;
        d = result;
        return true;
    }
    case 1:
    {
        // Even a white source darkens slightly here: 255 x 255 >> 8 is 254.
        uint32_t result = 0;
        for (int shift = 0; shift < 32; shift += 8)
            result |= ((PixelChannel(d, shift) * PixelChannel(s, shift)) >> 8) << shift;
        d = result;
        return true;
    }
    case 2:
    {
        uint32_t result = d & 0xFF000000u;
        for (int shift = 0; shift < 24; shift += 8)
        {
            // A source channel of 127 changes nothing; 227 on 200 gives 300, cut to 255. The sum
            // is signed because it can drop below 0, which would wrap in unsigned arithmetic
            // before the clamp.
            const int value =
                static_cast<int>(PixelChannel(d, shift)) + static_cast<int>(PixelChannel(s, shift)) - 127;
            result |= static_cast<uint32_t>(std::clamp(value, 0, 255)) << shift;
        }
        d = result;
        return true;
    }
    default:
        return false;
    }
}

} // namespace

// The pixels live in memory until a texture takes them, so the surface needs
// nothing of its device.
CMImageSurface::CMImageSurface(CMRenderDevice* /*device*/, std::u16string name) : CMResource(std::move(name))
{
}

CMImageSurface::~CMImageSurface() = default;

void CMImageSurface::Resize(uint32_t width, uint32_t height, bool clear)
{
    if (!m_hasSurface || width != m_width || height != m_height)
    {
        // A refused size also drops the pixels held so far, so after the exception the surface is
        // as it was before its first Resize.
        if (width == 0 || height == 0 || width > platform::GraphicsDevice::kMaxTextureSize ||
            height > platform::GraphicsDevice::kMaxTextureSize)
        {
            m_pixels.clear();
            m_hasSurface = false;
            m_width = 0;
            m_height = 0;
            throw CMExceptionGraphicsDevice();
        }
        // New pixels are not cleared (they start transparent black here).
        platform::AssignZeroedPreferringLargePages(m_pixels, static_cast<size_t>(width) * height);
        m_hasSurface = true;
        m_width = width;
        m_height = height;
        return;
    }
    if (clear)
    {
        // FillRect marks the surface modified, so a load after this clear reads its file again.
        Lock();
        FillRect(nullptr, 0);
        Unlock();
    }
}

void CMImageSurface::LoadImage(CMFileReader& reader, const std::u16string& file, uint32_t width,
                               uint32_t height)
{
    if (!m_modified && m_hasSurface && file == m_loadedFile && width == m_width && height == m_height)
        return;
    // Set before anything can throw: if reading or decoding fails, the flag stays set and the same
    // file is tried again next time. It is reset only once the new pixels and the file name are in
    // place.
    m_modified = true;
    CMByteBuffer bytes;
    reader.Read(file, bytes);
    // No clear is needed, as LoadDecoded replaces the whole pixel vector.
    Resize(width, height, false);
    LoadDecoded(bytes, false, width, height);
    m_loadedFile = file;
    m_modified = false;
}

void CMImageSurface::LoadImageNativeSize(CMFileReader& reader, const std::u16string& file)
{
    // The size is not compared, since the file itself decides it.
    if (!m_modified && m_hasSurface && file == m_loadedFile)
        return;
    m_modified = true;
    CMByteBuffer bytes;
    reader.Read(file, bytes);
    uint32_t width = 0;
    uint32_t height = 0;
    if (!platform::ReadImageSize(bytes.data(), bytes.size(), width, height))
        throw CMExceptionGraphicsDevice();
    Resize(width, height, false);
    LoadDecoded(bytes, true, width, height);
    m_loadedFile = file;
    m_modified = false;
}

void CMImageSurface::LoadDecoded(const CMByteBuffer& bytes, bool nativeSize, uint32_t width, uint32_t height)
{
    platform::DecodedImage image;
    if (!platform::DecodeImage(bytes.data(), bytes.size(), image))
        throw CMExceptionGraphicsDevice();
    // Pixels of the right size are moved rather than copied; otherwise the result is scaled to the
    // size Resize has already recorded, so that m_pixels matches m_width x m_height.
    if (nativeSize || (image.width == width && image.height == height))
        m_pixels = std::move(image.pixels);
    else
        m_pixels = ScalePoint(image.pixels, image.width, image.height, width, height);
}

const CMLockedRect& CMImageSurface::Lock()
{
    if (!m_hasSurface)
        throw CMExceptionGraphicsDevice();
    // Four bytes per pixel and no padding. The pointer leads straight into m_pixels, so a Resize
    // to another size or a load that is not skipped makes it stale.
    m_locked.pitch = static_cast<int32_t>(m_width * 4);
    m_locked.bits = m_pixels.data();
    return m_locked;
}

void CMImageSurface::Unlock()
{
    // Edits through Lock's pointer are already in m_pixels, so there is nothing to write back.
    if (!m_hasSurface)
        throw CMExceptionGraphicsDevice();
}

CMImageSurface::PixelRange CMImageSurface::ToPixels(const CMSurfaceRect* rect, uint32_t width,
                                                    uint32_t height)
{
    const CMSurfaceRect whole;
    const CMSurfaceRect& r = rect != nullptr ? *rect : whole;
    const float w = static_cast<float>(width);
    const float h = static_cast<float>(height);
    auto pixel = [](float value)
    {
        const float rounded = std::floor(value);
        // Far outside any surface either way; keeps the conversion defined.
        return static_cast<int64_t>(std::clamp(rounded, -1.0e9f, 1.0e9f));
    };
    // At width 256, left 0.25 and right 0.5 give columns 64 to 127; a neighbour starting at 0.5
    // begins at 128, so rectangles sharing an edge neither overlap nor leave a gap. Nothing is
    // clipped here, so the result can be negative or lie past the surface.
    return {pixel(w * r.left + 0.5f), pixel(h * r.top + 0.5f), pixel(w * r.right - 0.5f),
            pixel(h * r.bottom - 0.5f)};
}

void CMImageSurface::FillRect(const CMSurfaceRect* rect, uint32_t colour)
{
    m_modified = true;
    if (!m_hasSurface)
        return;
    const PixelRange range = ToPixels(rect, m_width, m_height);
    // Signed 64-bit values let a range that starts left of or above the surface be cut correctly.
    // One wholly outside ends with its last index below its first, and the loops do not run.
    const int64_t firstColumn = std::max<int64_t>(range.firstColumn, 0);
    const int64_t lastColumn = std::min<int64_t>(range.lastColumn, static_cast<int64_t>(m_width) - 1);
    const int64_t firstRow = std::max<int64_t>(range.firstRow, 0);
    const int64_t lastRow = std::min<int64_t>(range.lastRow, static_cast<int64_t>(m_height) - 1);
    for (int64_t y = firstRow; y <= lastRow; ++y)
    {
        for (int64_t x = firstColumn; x <= lastColumn; ++x)
            m_pixels[static_cast<size_t>(y) * m_width + static_cast<size_t>(x)] = colour;
    }
}

void CMImageSurface::Blit(const CMImageSurface& source, const CMSurfaceRect* sourceRect,
                          const CMSurfaceRect* destRect, uint32_t mode, uint32_t colour, bool transpose)
{
    m_modified = true;
    if (!source.m_hasSurface)
        throw CMExceptionGraphicsDevice();
    const PixelRange from = ToPixels(sourceRect, source.m_width, source.m_height);
    const PixelRange to = ToPixels(destRect, m_width, m_height);
    // A blit within one surface reads the pixels as they were before it.
    std::vector<uint32_t> copy;
    const std::vector<uint32_t>* pixels = &source.m_pixels;
    // Without the copy, an overlapping blit could read pixels it had already written.
    if (&source == this)
    {
        copy = m_pixels;
        pixels = &copy;
    }
    if (mode > 2)
        return;
    // Source pixel (x, y) lands on (x + columnShift, y + rowShift), or on
    // (y + columnShift, x + rowShift) transposed; the ranges are cut to the
    // source's pixels and to those landing inside this surface.
    const int64_t width = m_width;
    const int64_t height = m_height;
    // Only the top-left corner of the destination range enters the shifts. Transposed, a source
    // row becomes a destination column, hence the crossed terms.
    const int64_t columnShift =
        transpose ? to.firstColumn - from.firstRow : to.firstColumn - from.firstColumn;
    const int64_t rowShift = transpose ? to.firstRow - from.firstColumn : to.firstRow - from.firstRow;
    int64_t firstColumn = std::max<int64_t>(from.firstColumn, 0);
    int64_t lastColumn = std::min<int64_t>(from.lastColumn, static_cast<int64_t>(source.m_width) - 1);
    int64_t firstRow = std::max<int64_t>(from.firstRow, 0);
    int64_t lastRow = std::min<int64_t>(from.lastRow, static_cast<int64_t>(source.m_height) - 1);
    // Source columns run along the destination's height when transposed, so they are limited by it
    // and moved by rowShift.
    const int64_t columnLimit = transpose ? height : width;
    const int64_t rowLimit = transpose ? width : height;
    const int64_t columnToDest = transpose ? rowShift : columnShift;
    const int64_t rowToDest = transpose ? columnShift : rowShift;
    // With a shift of -10 and a destination 100 wide, source columns start at 10, which lands on
    // 0, and end at 109 at most, which lands on 99. A destination without pixels has limits of 0,
    // so the range comes out empty and the blit returns.
    firstColumn = std::max(firstColumn, -columnToDest);
    lastColumn = std::min(lastColumn, columnLimit - 1 - columnToDest);
    firstRow = std::max(firstRow, -rowToDest);
    lastRow = std::min(lastRow, rowLimit - 1 - rowToDest);
    if (firstColumn > lastColumn || firstRow > lastRow)
        return;
    // One branch per blit instead of per pixel: composing an outfit blits a
    // few million pixels.
    const uint32_t* sourcePixels = pixels->data();
    const size_t sourceWidth = source.m_width;
    // Transposed, neighbouring source pixels land one below the other, a full destination row
    // apart.
    const size_t step = transpose ? static_cast<size_t>(width) : 1;
    // Skipping white is more than a shortcut: Tint would lower every nonzero channel by one, 255
    // becoming 254.
    const bool tinted = colour != 0xFFFFFFFFu;
    for (int64_t y = firstRow; y <= lastRow; ++y)
    {
        const uint32_t* in =
            sourcePixels + static_cast<size_t>(y) * sourceWidth + static_cast<size_t>(firstColumn);
        const int64_t dx = transpose ? y + columnShift : firstColumn + columnShift;
        const int64_t dy = transpose ? firstColumn + rowShift : y + rowShift;
        uint32_t* out =
            m_pixels.data() + static_cast<size_t>(dy) * static_cast<size_t>(width) + static_cast<size_t>(dx);
        const int64_t count = lastColumn - firstColumn + 1;
        if (mode == 0 && !tinted)
        {
            for (int64_t i = 0; i < count; ++i, ++in, out += step)
                Combine(0, *in, *out);
        }
        else
        {
            for (int64_t i = 0; i < count; ++i, ++in, out += step)
                Combine(mode, tinted ? Tint(*in, colour) : *in, *out);
        }
    }
}

void CMImageSurface::FillColumnsFrom(uint32_t sourceColumn, uint32_t firstColumn, uint32_t lastColumn,
                                     uint32_t firstRow, uint32_t lastRow)
{
    m_modified = true;
    // Also covers a surface without pixels, and keeps the subtractions below from wrapping around
    // at 0.
    if (sourceColumn >= m_width || m_height == 0)
        return;
    lastRow = std::min(lastRow, m_height - 1);
    lastColumn = std::min(lastColumn, m_width - 1);
    for (uint32_t y = firstRow; y <= lastRow && y < m_height; ++y)
    {
        uint32_t* row = m_pixels.data() + static_cast<size_t>(y) * m_width;
        // Read before the row is written, so the source column may lie inside the filled range.
        const uint32_t value = row[sourceColumn];
        for (uint32_t x = firstColumn; x <= lastColumn; ++x)
            row[x] = value;
    }
}

void CMImageSurface::FillRowsFrom(uint32_t sourceRow, uint32_t firstRow, uint32_t lastRow,
                                  uint32_t firstColumn, uint32_t lastColumn)
{
    m_modified = true;
    if (sourceRow >= m_height || m_width == 0)
        return;
    lastColumn = std::min(lastColumn, m_width - 1);
    lastRow = std::min(lastRow, m_height - 1);
    for (uint32_t x = firstColumn; x <= lastColumn && x < m_width; ++x)
    {
        // Taken once per column before any write, so the source row may itself be among the filled
        // rows.
        const uint32_t value = m_pixels[static_cast<size_t>(sourceRow) * m_width + x];
        for (uint32_t y = firstRow; y <= lastRow; ++y)
            m_pixels[static_cast<size_t>(y) * m_width + x] = value;
    }
}

void CMImageSurface::MirrorHorizontally()
{
    m_modified = true;
    for (uint32_t y = 0; y < m_height; ++y)
    {
        uint32_t* row = m_pixels.data() + static_cast<size_t>(y) * m_width;
        std::reverse(row, row + m_width);
    }
}

CMImageSurfaceCache::CMImageSurfaceCache(CMRenderDevice* device) : m_device(device) {}

CMImageSurfaceCache::~CMImageSurfaceCache() = default;

CMImageSurface* CMImageSurfaceCache::GetSurface(const std::u16string& name, uint32_t width, uint32_t height)
{
    const std::u16string key = name + u"-" + UnsignedToText(width) + u"x" + UnsignedToText(height);
    // A hit keeps whatever an earlier user drew; only a new surface is sure to start transparent.
    if (CMResource* found = Find(key))
        return static_cast<CMImageSurface*>(found);
    auto* surface = new CMImageSurface(m_device, key);
    surface->SetCache(this);
    Add(surface);
    try
    {
        surface->Resize(width, height, true);
    }
    catch (...)
    {
        // The surface was added before it had pixels, so a failed Resize must take it out again,
        // or the next request for this key would find it without any.
        Remove(surface);
        throw;
    }
    return surface;
}
