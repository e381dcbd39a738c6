#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/file_reader.h"
#include "engine/graphics/resource.h"

class CMRenderDevice;

// A rectangle as fractions of a surface's width and height (0 .. 1). It
// covers columns floor(W x left + 0.5) .. floor(W x right - 0.5) and rows
// floor(H x top + 0.5) .. floor(H x bottom - 0.5), inclusive; a rectangle
// narrower than half a pixel covers nothing. Null stands for (0, 0, 1, 1).
struct CMSurfaceRect
{
    float left = 0.0f;
    float top = 0.0f;
    float right = 1.0f;
    float bottom = 1.0f;
};

// The pixels as Lock hands them out: rows `pitch` bytes apart.
struct CMLockedRect
{
    int32_t pitch = 0;
    uint32_t* bits = nullptr;
};

// A 32-bit ARGB image in memory that the game edits pixel by pixel
// (composited bibs and outfits) before copying it into a texture. Editing
// operations clip to the surface: pixels outside it are neither read nor
// written.
class CMImageSurface : public CMResource
{
public:
    CMImageSurface(CMRenderDevice* device, std::u16string name);
    ~CMImageSurface() override;

    // A new size gets fresh pixels (not cleared); the same size is cleared
    // to transparent black when `clear` is set. A size of 0 or above the
    // largest texture throws CMExceptionGraphicsDevice.
    void Resize(uint32_t width, uint32_t height, bool clear);
    // Loads an image file scaled to the size with point sampling; nothing
    // happens when that file was loaded last at that size and the pixels were
    // not changed since. Reader errors pass on; an image that cannot be
    // decoded throws CMExceptionGraphicsDevice (and the next load is not skipped).
    void LoadImage(CMFileReader& reader, const std::u16string& file, uint32_t width, uint32_t height);
    // The same at the image's own size (only the file name is compared).
    void LoadImageNativeSize(CMFileReader& reader, const std::u16string& file);
    // The next load reads its file even when it is the one loaded last.
    void ForgetLoadedFile() { m_loadedFile.clear(); }

    // Before the first Resize: CMExceptionGraphicsDevice.
    const CMLockedRect& Lock();
    void Unlock();

    void FillRect(const CMSurfaceRect* rect, uint32_t colour);
    // Copies the source rectangle one to one to the destination rectangle's
    // top-left corner (the destination's extent is not used), mirrored about
    // the diagonal with `transpose`. Unless the colour is 0xFFFFFFFF, every
    // source channel is first multiplied by it (s x c >> 8). Mode 0 blends by
    // the source alpha, 1 multiplies all four channels, 2 adds the colour
    // channels signed (d + s - 127) and keeps the alpha; other modes write
    // nothing. A source without pixels throws CMExceptionGraphicsDevice.
    void Blit(const CMImageSurface& source, const CMSurfaceRect* sourceRect, const CMSurfaceRect* destRect,
              uint32_t mode, uint32_t colour, bool transpose);
    // Copies the pixel of the source column into columns first .. last of
    // every row first .. last.
    void FillColumnsFrom(uint32_t sourceColumn, uint32_t firstColumn, uint32_t lastColumn, uint32_t firstRow,
                         uint32_t lastRow);
    // Copies the pixel of the source row into rows first .. last of every
    // column first .. last.
    void FillRowsFrom(uint32_t sourceRow, uint32_t firstRow, uint32_t lastRow, uint32_t firstColumn,
                      uint32_t lastColumn);
    void MirrorHorizontally();

    bool HasSurface() const { return m_hasSurface; }
    uint32_t GetWidth() const { return m_width; }
    uint32_t GetHeight() const { return m_height; }
    // Row after row without padding; null before the first Resize.
    const uint32_t* GetPixels() const { return m_hasSurface ? m_pixels.data() : nullptr; }
    uint32_t GetPixel(uint32_t x, uint32_t y) const { return m_pixels[static_cast<size_t>(y) * m_width + x]; }
    bool IsModified() const { return m_modified; }
    const std::u16string& GetLoadedFile() const { return m_loadedFile; }

private:
    struct PixelRange
    {
        int64_t firstColumn;
        int64_t firstRow;
        int64_t lastColumn;
        int64_t lastRow;
    };
    static PixelRange ToPixels(const CMSurfaceRect* rect, uint32_t width, uint32_t height);
    void LoadDecoded(const CMByteBuffer& bytes, bool nativeSize, uint32_t width, uint32_t height);

    std::u16string m_loadedFile;
    bool m_modified = false;
    bool m_hasSurface = false;
    std::vector<uint32_t> m_pixels;
    uint32_t m_width = 0;
    uint32_t m_height = 0;
    CMLockedRect m_locked;
};

// The device's image surfaces by key: name + "-" + width + "x" + height (so
// "bib" at 256 x 128 is "bib-256x128"). A getter returns a surface with one
// reference for the caller.
class CMImageSurfaceCache : public CMResourceCache
{
public:
    explicit CMImageSurfaceCache(CMRenderDevice* device);
    ~CMImageSurfaceCache() override;

    // Made at that size (cleared) on a miss; returned unchanged on a hit.
    CMImageSurface* GetSurface(const std::u16string& name, uint32_t width, uint32_t height);

    CMRenderDevice* GetDevice() const { return m_device; }

private:
    CMRenderDevice* m_device;
};
