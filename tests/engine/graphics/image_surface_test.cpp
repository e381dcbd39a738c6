/*
 * Checks an in-memory pixel surface and its cache by filling, blitting, mirroring and loading tiny
 * images and comparing the pixels with literal values. The fixture initialises a render device
 * over a recording device and then takes the surface cache from it. Tests ask that cache for
 * surfaces by name and size, hold them in references that let go at the end of the scope, and
 * compare a copy of the pixels. Rectangles are fractions of a surface, so 0.25 of a side of 4 is
 * one pixel. Loads go through a reader that counts its reads, which shows whether a load was
 * skipped.
 */
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/exception.h"
#include "engine/graphics/image_surface.h"
#include "engine/graphics/render_device.h"
#include "tests/engine/graphics_test_support.h"

namespace
{

using gfxtest::MemoryReader;
using gfxtest::Png;

// Copies width x height values in one run, which works because rows follow each other without
// padding: a surface 4 wide has a pitch of 16 bytes. The copy stays as it was when the surface
// changes later, so a test can compare before and after.
std::vector<uint32_t> Pixels(const CMImageSurface& surface)
{
    return std::vector<uint32_t>(surface.GetPixels(),
                                 surface.GetPixels() + surface.GetWidth() * surface.GetHeight());
}

// The references in a test body are locals, so they let their surfaces go before the fixture
// destroys the device and its cache.
class SurfaceTest : public testing::Test
{
protected:
    SurfaceTest()
    {
        // The cache pointer is fetched after the device has been initialised and is borrowed, so
        // no test releases it.
        device.InitWithDevice(std::make_unique<gfxtest::RecordingDevice>(), 22, false, 1280, 960);
        cache = device.GetImageSurfaceCache();
    }

    // A new surface of that size filled with a colour.
    CMResourceRef<CMImageSurface> Filled(const std::u16string& name, uint32_t width, uint32_t height,
                                         uint32_t colour)
    {
        // The reference from GetSurface passes to the holder. A name and size still held elsewhere
        // gives back that same surface, and the fill below would overwrite it; surfaces of one
        // size that live together therefore need different names, as "dst" and "dst2" do further
        // down.
        CMResourceRef<CMImageSurface> surface(cache->GetSurface(name, width, height));
        surface->Lock();
        // A null rectangle stands for the whole surface.
        surface->FillRect(nullptr, colour);
        surface->Unlock();
        return surface;
    }

    CMRenderDevice device;
    CMImageSurfaceCache* cache = nullptr;
};

TEST_F(SurfaceTest, TheKeyJoinsNameAndSize)
{
    CMResourceRef<CMImageSurface> wide(cache->GetSurface(u"bib", 256, 128));
    CMResourceRef<CMImageSurface> square(cache->GetSurface(u"bib", 128, 128));
    CMResourceRef<CMImageSurface> again(cache->GetSurface(u"bib", 256, 128));
    // Same name but another size is another surface, while an equal name and size shares one.
    EXPECT_NE(wide.Get(), square.Get());
    EXPECT_EQ(wide.Get(), again.Get());
    EXPECT_EQ(std::u16string(wide->GetName()), u"bib-256x128");
    // Made cleared.
    EXPECT_EQ(Pixels(*wide), std::vector<uint32_t>(256 * 128, 0u));
    // A side of zero is refused, and the count below shows that the refusal leaves no entry: three
    // successful requests made two surfaces.
    EXPECT_THROW(cache->GetSurface(u"none", 0, 4), CMExceptionGraphicsDevice);
    EXPECT_EQ(cache->GetCount(), 2u);
}

TEST_F(SurfaceTest, RectanglesCoverThePixelsWhoseCentresTheyHold)
{
    // On a side of 4 the centres lie at 0.125, 0.375, 0.625 and 0.875. The second rectangle runs
    // from 0.25 to 1 across and 0.5 to 0.75 down, so it holds the centres of columns 1 to 3 in row
    // 2. The third spans 1.2 to 1.4 in pixels and misses the centre at 1.5.
    const struct
    {
        CMSurfaceRect rect;
        std::vector<uint32_t> expected; // 4 x 4, 1 where filled
    } cases[] = {
        {{0.0f, 0.0f, 0.5f, 0.5f}, {1, 1, 0, 0, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
        {{0.25f, 0.5f, 1.0f, 0.75f}, {0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 0, 0, 0, 0}},
        // Narrower than half a pixel: nothing.
        {{0.3f, 0.0f, 0.35f, 1.0f}, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
        // Beyond the surface: clipped to it.
        {{-1.0f, 0.75f, 3.0f, 9.0f}, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1}},
    };
    for (const auto& c : cases)
    {
        CMResourceRef<CMImageSurface> surface = Filled(u"s", 4, 4, 0);
        // Filling with the plain value 1 makes the pixels directly comparable with the table.
        surface->FillRect(&c.rect, 1);
        EXPECT_EQ(Pixels(*surface), c.expected) << c.rect.left << " " << c.rect.top;
    }
    CMResourceRef<CMImageSurface> whole = Filled(u"w", 4, 4, 0xAABBCCDDu);
    EXPECT_EQ(Pixels(*whole), std::vector<uint32_t>(16, 0xAABBCCDDu));
}

TEST_F(SurfaceTest, BlitModesCombineSourceAndDestination)
{
    // A white tint has to leave the source untouched: s x 255 >> 8 would turn alpha 128 into 127
    // and spoil the first row. Fully opaque and fully transparent sources come out exact too,
    // although a weight of 255 >> 8 would lose one step, as 0x12 would become 0x11. Multiply is s
    // x d >> 8, for example 0x80 x 0x80 >> 8 = 0x40. Add signed is s + d - 127, held to 255: 0xFF
    // + 0xC0 - 0x7F passes the top and gives 0xFF, 0 + 0xC0 - 0x7F gives 0x41.
    const struct
    {
        uint32_t mode;
        uint32_t source;
        uint32_t destination;
        // Applied to the source before the mode. In the tinted alpha row, red becomes 255 x 255 >>
        // 8 = 254 and alpha 127, then 254 x 127 >> 8 = 126 = 0x7E over black.
        uint32_t tint;
        uint32_t expected;
    } cases[] = {
        // Alpha blend: 128 over opaque white.
        {0, 0x80402010u, 0xFFFFFFFFu, 0xFFFFFFFFu,
         0xFF000000u | ((255u * 127 + 0x40 * 128) >> 8) << 16 | ((255u * 127 + 0x20 * 128) >> 8) << 8 |
             ((255u * 127 + 0x10 * 128) >> 8)},
        // Alpha adds up to at most 255.
        {0, 0x80000000u, 0x40FFFFFFu, 0xFFFFFFFFu, 0xC07E7E7Eu},
        {0, 0xFF123456u, 0x00FFFFFFu, 0xFFFFFFFFu, 0xFF123456u},
        {0, 0x00123456u, 0x11223344u, 0xFFFFFFFFu, 0x11223344u},
        // Multiply: every channel.
        {1, 0x80FF8040u, 0xFF808080u, 0xFFFFFFFFu, 0x7F7F4020u},
        // Add signed: mid grey leaves the colour and the alpha stays.
        {2, 0x107F7F7Fu, 0x80102030u, 0xFFFFFFFFu, 0x80102030u},
        {2, 0xFFFF0000u, 0x80C0C0C0u, 0xFFFFFFFFu, 0x80FF4141u},
        // The tint multiplies the source first (s x c >> 8): alpha 255 becomes 127.
        {0, 0xFFFFFFFFu, 0xFF000000u, 0x80FF0000u, 0xFF7E0000u},
        {1, 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFF808080u, 0xFD7E7E7Eu},
        // Unknown modes write nothing.
        {3, 0xFFFFFFFFu, 0x01020304u, 0xFFFFFFFFu, 0x01020304u},
    };
    for (const auto& c : cases)
    {
        // Both surfaces are 1 x 1 and alive together, so the different names keep them from being
        // one surface.
        CMResourceRef<CMImageSurface> source = Filled(u"src", 1, 1, c.source);
        CMResourceRef<CMImageSurface> target = Filled(u"dst", 1, 1, c.destination);
        // Null rectangles take the whole source and put it at the destination's top left corner.
        target->Blit(*source, nullptr, nullptr, c.mode, c.tint, false);
        EXPECT_EQ(target->GetPixel(0, 0), c.expected)
            << "mode " << c.mode << " source " << std::hex << c.source << " got " << target->GetPixel(0, 0);
    }
}

TEST_F(SurfaceTest, BlitCopiesOneToOneToTheTopLeftCornerOrTransposed)
{
    CMResourceRef<CMImageSurface> source(cache->GetSurface(u"src", 4, 2));
    const CMLockedRect& locked = source->Lock();
    // The pitch counts bytes: 4 pixels of 4 bytes.
    EXPECT_EQ(locked.pitch, 16);
    // Alpha 255 makes the blend in mode 0 a plain copy, so the low byte tells which source pixel
    // arrived where. Row 0 holds 1 to 4 and row 1 holds 5 to 8.
    for (uint32_t i = 0; i < 8; ++i)
        locked.bits[i] = 0xFF000000u | (i + 1);
    source->Unlock();
    // Columns 1 and 2 of both rows.
    const CMSurfaceRect from = {0.25f, 0.0f, 0.75f, 1.0f};
    // Only the corner of the destination rectangle counts.
    const CMSurfaceRect to = {0.25f, 0.25f, 0.3f, 0.3f};

    CMResourceRef<CMImageSurface> straight = Filled(u"a", 4, 4, 0);
    // The block is 2 x 2 and starts at 0.25 x 4 = 1 on both axes. The destination rectangle is
    // just 0.2 pixels wide, yet the block is neither scaled nor cut to it.
    straight->Blit(*source, &from, &to, 0, 0xFFFFFFFFu, false);
    const std::vector<uint32_t> expectedStraight = {0, 0,           0,           0, //
                                                    0, 0xFF000002u, 0xFF000003u, 0, //
                                                    0, 0xFF000006u, 0xFF000007u, 0, //
                                                    0, 0,           0,           0};
    EXPECT_EQ(Pixels(*straight), expectedStraight);

    CMResourceRef<CMImageSurface> transposed = Filled(u"b", 4, 4, 0);
    // Source pixel (x, y) of the block now lands at (1 + y, 1 + x), so the source row 2, 3 runs
    // down column 1 and the row 6, 7 down column 2.
    transposed->Blit(*source, &from, &to, 0, 0xFFFFFFFFu, true);
    const std::vector<uint32_t> expectedTransposed = {0, 0,           0,           0, //
                                                      0, 0xFF000002u, 0xFF000006u, 0, //
                                                      0, 0xFF000003u, 0xFF000007u, 0, //
                                                      0, 0,           0,           0};
    EXPECT_EQ(Pixels(*transposed), expectedTransposed);
}

TEST_F(SurfaceTest, BlitClipsToTheDestination)
{
    CMResourceRef<CMImageSurface> source = Filled(u"src", 4, 4, 0xFF112233u);
    CMResourceRef<CMImageSurface> target = Filled(u"dst", 2, 2, 0);
    // The source block reaches far past the destination's right and bottom edges.
    const CMSurfaceRect corner = {0.5f, 0.5f, 1.0f, 1.0f};
    // The corner is at pixel (1, 1) of a 2 x 2 surface, so one pixel of the 4 x 4 source fits.
    target->Blit(*source, nullptr, &corner, 0, 0xFFFFFFFFu, false);
    EXPECT_EQ(Pixels(*target), (std::vector<uint32_t>{0, 0, 0, 0xFF112233u}));
    // Or starts before its left and top edges.
    const CMSurfaceRect before = {-0.5f, -0.5f, 1.0f, 1.0f};
    CMResourceRef<CMImageSurface> other = Filled(u"dst2", 2, 2, 0);
    // The block starts at pixel -1, so its first row and column fall off and the following ones
    // cover the whole 2 x 2 target.
    other->Blit(*source, nullptr, &before, 0, 0xFFFFFFFFu, true);
    EXPECT_EQ(Pixels(*other), std::vector<uint32_t>(4, 0xFF112233u));
    // A source rectangle beyond the source reads only what is there.
    const CMSurfaceRect beyond = {0.5f, 0.5f, 2.0f, 2.0f};
    CMResourceRef<CMImageSurface> third = Filled(u"dst3", 4, 4, 0);
    // The source rectangle starts at pixel 2 and is cut at 4, which leaves a 2 x 2 block. It lands
    // at the top left, so (1, 1) is written and (2, 2) keeps its zero.
    third->Blit(*source, &beyond, nullptr, 0, 0xFFFFFFFFu, false);
    EXPECT_EQ(third->GetPixel(1, 1), 0xFF112233u);
    EXPECT_EQ(third->GetPixel(2, 2), 0u);
}

TEST_F(SurfaceTest, ABlitIntoAnOblongSurfaceClipsEachAxisByItsOwnSide)
{
    // Three columns, two rows, numbered 1 ... 6 row by row.
    CMResourceRef<CMImageSurface> source(cache->GetSurface(u"src", 3, 2));
    // Width and height differ throughout this test, so a clip that mixed up the two sides would
    // show in the result. With square surfaces it would go unnoticed.
    uint32_t* bits = source->Lock().bits;
    for (uint32_t i = 0; i < 6; ++i)
        bits[i] = 0xFF000000u | (i + 1);
    source->Unlock();
    // Into the last column of a 3 x 2 surface: across it, the source's rows
    // run past the right edge and its columns past the bottom.
    const CMSurfaceRect lastColumn = {2.0f / 3.0f, 0.0f, 1.0f, 1.0f};
    CMResourceRef<CMImageSurface> transposed = Filled(u"a", 3, 2, 0);
    // The source row 1, 2, 3 runs down column 2; two rows take 1 and 2, and 3 falls off the
    // bottom. The second source row would go to column 3, which does not exist.
    transposed->Blit(*source, nullptr, &lastColumn, 0, 0xFFFFFFFFu, true);
    EXPECT_EQ(Pixels(*transposed), (std::vector<uint32_t>{0, 0, 0xFF000001u, //
                                                          0, 0, 0xFF000002u}));
    // Straight, from the middle: two columns and one row fit.
    const CMSurfaceRect middle = {1.0f / 3.0f, 0.5f, 1.0f, 1.0f};
    CMResourceRef<CMImageSurface> straight = Filled(u"b", 3, 2, 0);
    // The corner is pixel (1, 1), leaving columns 1 and 2 of the last row for the source pixels 1
    // and 2.
    straight->Blit(*source, nullptr, &middle, 0, 0xFFFFFFFFu, false);
    EXPECT_EQ(Pixels(*straight), (std::vector<uint32_t>{0, 0, 0, //
                                                        0, 0xFF000001u, 0xFF000002u}));
}

TEST_F(SurfaceTest, ABlitWithinOneSurfaceReadsThePixelsAsTheyWere)
{
    CMResourceRef<CMImageSurface> surface(cache->GetSurface(u"s", 4, 1));
    uint32_t* bits = surface->Lock().bits;
    for (uint32_t i = 0; i < 4; ++i)
        bits[i] = 0xFF000000u | i;
    surface->Unlock();
    const CMSurfaceRect right = {0.25f, 0.0f, 1.0f, 1.0f};
    // Source and destination overlap with a shift of one pixel to the right. A plain left to right
    // copy in place would read pixels it had just written and spread pixel 0 over the row.
    surface->Blit(*surface, nullptr, &right, 0, 0xFFFFFFFFu, false);
    EXPECT_EQ(Pixels(*surface), (std::vector<uint32_t>{0xFF000000u, 0xFF000000u, 0xFF000001u, 0xFF000002u}));
}

TEST_F(SurfaceTest, FillingColumnsAndRowsCopiesAnEdgeAndStaysInside)
{
    CMResourceRef<CMImageSurface> surface(cache->GetSurface(u"s", 3, 3));
    uint32_t* bits = surface->Lock().bits;
    for (uint32_t i = 0; i < 9; ++i)
        bits[i] = i + 1;
    surface->Unlock();
    // Column 0 is copied into columns 1 onwards, in rows 1 onwards. The ends of 100 are cut to the
    // surface, and row 0 stays as it was.
    surface->FillColumnsFrom(0, 1, 100, 1, 100);
    EXPECT_EQ(Pixels(*surface), (std::vector<uint32_t>{1, 2, 3, 4, 4, 4, 7, 7, 7}));
    // The same with the axes exchanged: row 0 is copied downwards from row 1, in columns from 2
    // on, so its 3 replaces the last value of both lower rows.
    surface->FillRowsFrom(0, 1, 100, 2, 100);
    EXPECT_EQ(Pixels(*surface), (std::vector<uint32_t>{1, 2, 3, 4, 4, 3, 7, 7, 3}));
    // Empty ranges and sources outside the surface change nothing.
    const std::vector<uint32_t> before = Pixels(*surface);
    // In the first two calls the range starts at 2 and ends at 1. The next two name a source
    // column 3 and a source row 7 on a 3 x 3 surface, and the last one a target range that starts
    // beyond the edge.
    surface->FillColumnsFrom(0, 2, 1, 0, 2);
    surface->FillRowsFrom(0, 2, 1, 0, 2);
    surface->FillColumnsFrom(3, 0, 2, 0, 2);
    surface->FillRowsFrom(7, 0, 2, 0, 2);
    surface->FillColumnsFrom(0, 5, 9, 0, 2);
    EXPECT_EQ(Pixels(*surface), before);
}

TEST_F(SurfaceTest, MirroringReversesEveryRow)
{
    CMResourceRef<CMImageSurface> surface(cache->GetSurface(u"s", 3, 2));
    uint32_t* bits = surface->Lock().bits;
    for (uint32_t i = 0; i < 6; ++i)
        bits[i] = i;
    surface->Unlock();
    surface->MirrorHorizontally();
    // With an odd width the middle pixel keeps its place.
    EXPECT_EQ(Pixels(*surface), (std::vector<uint32_t>{2, 1, 0, 5, 4, 3}));
    EXPECT_TRUE(surface->IsModified());
}

TEST_F(SurfaceTest, LoadingTheSameFileAgainIsSkippedUntilThePixelsChange)
{
    MemoryReader reader;
    reader.files[u"face.png"] = Png(2, 2, {0xFF0000FFu, 0xFF00FF00u, 0xFFFF0000u, 0xFFFFFFFFu});
    CMResourceRef<CMImageSurface> surface(cache->GetSurface(u"face", 4, 4));
    surface->LoadImage(reader, u"face.png", 4, 4);
    // A finished load leaves the surface unmodified and remembers the file; a repeated load is
    // skipped while both that and the size still match.
    EXPECT_EQ(reader.reads, 1);
    EXPECT_FALSE(surface->IsModified());
    EXPECT_EQ(surface->GetLoadedFile(), u"face.png");
    // Point sampling: each source pixel becomes a 2 x 2 block.
    EXPECT_EQ(Pixels(*surface), (std::vector<uint32_t>{0xFF0000FFu, 0xFF0000FFu, 0xFF00FF00u, 0xFF00FF00u,
                                                       0xFF0000FFu, 0xFF0000FFu, 0xFF00FF00u, 0xFF00FF00u,
                                                       0xFFFF0000u, 0xFFFF0000u, 0xFFFFFFFFu, 0xFFFFFFFFu,
                                                       0xFFFF0000u, 0xFFFF0000u, 0xFFFFFFFFu, 0xFFFFFFFFu}));
    surface->LoadImage(reader, u"face.png", 4, 4);
    EXPECT_EQ(reader.reads, 1);
    // The fill marks the pixels as changed, so the next load must read the file again although
    // name and size are the same.
    surface->FillRect(nullptr, 0);
    surface->LoadImage(reader, u"face.png", 4, 4);
    EXPECT_EQ(reader.reads, 2);
    EXPECT_EQ(surface->GetPixel(3, 3), 0xFFFFFFFFu);
    // Another size loads again, and resizes.
    surface->LoadImage(reader, u"face.png", 2, 2);
    EXPECT_EQ(reader.reads, 3);
    EXPECT_EQ(surface->GetWidth(), 2u);
}

TEST_F(SurfaceTest, AFailedLoadIsNotSkippedTheNextTime)
{
    MemoryReader reader;
    reader.files[u"bad.png"] = CMByteBuffer{1, 2, 3};
    reader.files[u"good.png"] = Png(1, 1, {0xFF010203u});
    CMResourceRef<CMImageSurface> surface(cache->GetSurface(u"s", 1, 1));
    surface->LoadImage(reader, u"good.png", 1, 1);
    // The failed load has to drop the memory of good.png. Otherwise the last load in this test
    // would be skipped and the surface would keep whatever the failure left.
    EXPECT_THROW(surface->LoadImage(reader, u"bad.png", 1, 1), CMExceptionGraphicsDevice);
    EXPECT_TRUE(surface->IsModified());
    EXPECT_THROW(surface->LoadImage(reader, u"missing.png", 1, 1), CMExceptionFileNotFound);
    surface->LoadImage(reader, u"good.png", 1, 1);
    // Four attempts, four reads: the missing file counts as well, and the second load of good.png
    // is a real one.
    EXPECT_EQ(reader.reads, 4);
    EXPECT_FALSE(surface->IsModified());
}

TEST_F(SurfaceTest, NativeSizeLoadsTakeTheImagesSize)
{
    MemoryReader reader;
    reader.files[u"wide.png"] = Png(3, 1, {1u, 2u, 3u});
    CMResourceRef<CMImageSurface> surface(cache->GetSurface(u"s", 8, 8));
    // The 8 x 8 surface shrinks to the image's 3 x 1. Repeating the call reads nothing, as the
    // picture is already there.
    surface->LoadImageNativeSize(reader, u"wide.png");
    EXPECT_EQ(surface->GetWidth(), 3u);
    EXPECT_EQ(surface->GetHeight(), 1u);
    EXPECT_EQ(Pixels(*surface), (std::vector<uint32_t>{1u, 2u, 3u}));
    surface->LoadImageNativeSize(reader, u"wide.png");
    EXPECT_EQ(reader.reads, 1);
}

TEST(SurfaceWithoutPixels, LockAndBlitNeedPixels)
{
    // Made without a cache and not yet resized, so it has no pixels. Each of the two surfaces
    // starts with one reference, which the Release calls at the end give back.
    CMImageSurface* surface = new CMImageSurface(nullptr, u"loose");
    EXPECT_THROW(surface->Lock(), CMExceptionGraphicsDevice);
    CMImageSurface* other = new CMImageSurface(nullptr, u"other");
    other->Resize(2, 2, false);
    // Here the target has pixels and the source has none.
    EXPECT_THROW(other->Blit(*surface, nullptr, nullptr, 0, 0xFFFFFFFFu, false), CMExceptionGraphicsDevice);
    // Resizing to the same size keeps or clears the pixels.
    other->Lock().bits[0] = 7;
    other->Resize(2, 2, false);
    EXPECT_EQ(other->GetPixel(0, 0), 7u);
    other->Resize(2, 2, true);
    EXPECT_EQ(other->GetPixel(0, 0), 0u);
    surface->Release();
    other->Release();
}

} // namespace
