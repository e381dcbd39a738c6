/*
 * Checks textures and their cache: lookup by name, colour keys, scaling, mip chains and failed
 * loads. Images are encoded in memory and put into an archive that is the process-wide one while
 * its scope object lives, since the cache reads from there by default. The fixture builds a render
 * device over a recording device and takes the texture cache from it, and results are read back
 * level by level from the device texture. Creation from scratch, loads through a given reader and
 * copies from an image surface are covered too.
 */
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/exception.h"
#include "engine/graphics/image_processing.h"
#include "engine/graphics/image_surface.h"
#include "engine/graphics/render_device.h"
#include "engine/graphics/texture.h"
#include "tests/engine/graphics_test_support.h"

namespace
{

using gfxtest::ArchiveScope;
using gfxtest::Png;

// Pixels of a texture level.
std::vector<uint32_t> Level(const CMTexture& texture, uint32_t level)
{
    // Needs a texture with a picture: a slot that was named but never loaded has a null device
    // texture.
    const platform::Texture* t = texture.GetDeviceTexture();
    const uint32_t* pixels = t->GetLevelPixels(level);
    return std::vector<uint32_t>(pixels, pixels + t->GetLevelWidth(level) * t->GetLevelHeight(level));
}

class TextureTest : public testing::Test
{
protected:
    TextureTest()
    {
        // The texture cache is fetched from the device after its initialisation and is borrowed.
        device.InitWithDevice(std::make_unique<gfxtest::RecordingDevice>(), 22, false, 1280, 960);
        cache = device.GetTextureCache();
    }

    CMRenderDevice device;
    CMTextureCache* cache = nullptr;
};

// Opaque green, used both as a pixel colour and as the colour key that should vanish.
const uint32_t kGreen = 0xFF00FF00u;
using gfxtest::kRed;

TEST_F(TextureTest, TheColourKeyOfTheFirstLoadStaysWithTheFileAndType)
{
    // The archive has to live for as long as the cache may load, which includes the later request
    // with another type.
    ArchiveScope archive({{u"Sprites\\common-v2.png", Png(2, 1, {kGreen, kRed})}});
    CMResourceRef<CMTexture> plain(cache->GetTexture(u"Sprites\\common-v2.png", 3, 0));
    // The cached name is the file name followed by the type digit, and the colour key is not part
    // of it. This request is therefore a hit that ignores its key, and green stays in the picture.
    CMResourceRef<CMTexture> keyed(cache->GetTexture(u"Sprites\\common-v2.png", 3, kGreen));
    EXPECT_EQ(plain.Get(), keyed.Get());
    EXPECT_EQ(std::u16string(plain->GetName()), u"Sprites\\common-v2.png3");
    EXPECT_EQ(Level(*keyed, 0), (std::vector<uint32_t>{kGreen, kRed}));

    // Another type is another texture, loaded with its own key.
    CMResourceRef<CMTexture> model(cache->GetTexture(u"Sprites\\common-v2.png", 1, kGreen));
    EXPECT_NE(model.Get(), plain.Get());
    EXPECT_EQ(std::u16string(model->GetName()), u"Sprites\\common-v2.png1");
    // The keyed pixel becomes 0, so it loses its colour as well as its alpha.
    EXPECT_EQ(Level(*model, 0), (std::vector<uint32_t>{0u, kRed}));
}

TEST_F(TextureTest, TheColourKeyComparesAllFourBytes)
{
    // The first pixel equals the key in full; the others differ in alpha or in the lowest byte of
    // blue and must stay.
    std::vector<uint32_t> pixels = {0xFF00FF00u, 0x0000FF00u, 0xFE00FF00u, 0xFF00FF01u};
    ApplyColourKey(pixels, 0xFF00FF00u);
    EXPECT_EQ(pixels, (std::vector<uint32_t>{0u, 0x0000FF00u, 0xFE00FF00u, 0xFF00FF01u}));
    // Key 0 changes nothing, not even transparent black.
    std::vector<uint32_t> untouched = {0u, 5u};
    ApplyColourKey(untouched, 0);
    EXPECT_EQ(untouched, (std::vector<uint32_t>{0u, 5u}));
}

TEST_F(TextureTest, TheLastHolderLetsTheTextureGoAndTheNextRequestLoadsItAgain)
{
    gfxtest::MemoryReader reader;
    ArchiveScope archive({{u"Textures\\a.png", Png(1, 1, {kRed})}});
    CMTexture* first = cache->GetTexture(u"Textures\\a.png", 3, 0);
    EXPECT_EQ(cache->GetCount(), 1u);
    // The single reference goes back by hand, and with it the cache entry, so the next request has
    // to decode the file again.
    first->Release();
    EXPECT_EQ(cache->GetCount(), 0u);
    EXPECT_EQ(cache->Find(u"Textures\\a.png3"), nullptr);
    CMResourceRef<CMTexture> second(cache->GetTexture(u"Textures\\a.png", 3, 0));
    EXPECT_EQ(second->GetRefCount(), 1);
    EXPECT_EQ(Level(*second, 0), std::vector<uint32_t>{kRed});
}

TEST_F(TextureTest, AFailedLoadLeavesNothingInTheCache)
{
    // The entry starts like a PNG but holds no picture, so it is found and then fails in decoding.
    // The missing file fails earlier and with another exception.
    ArchiveScope archive({{u"Textures\\broken.png", CMByteBuffer{0x89, 'P', 'N', 'G', 1, 2, 3}}});
    EXPECT_THROW(cache->GetTexture(u"Textures\\missing.png", 1, 0), CMExceptionFileNotFound);
    EXPECT_THROW(cache->GetTexture(u"Textures\\broken.png", 1, 0), CMExceptionGraphicsDevice);
    EXPECT_EQ(cache->GetCount(), 0u);
    EXPECT_EQ(cache->Find(u"Textures\\broken.png1"), nullptr);
}

TEST_F(TextureTest, NamedAndCreatedTexturesShareOneKeySpace)
{
    // Makes an empty slot under a name, with no file behind it. Its key ends in 1, as if type 1
    // had been asked for.
    CMResourceRef<CMTexture> slot(cache->GetNamedTexture(u"%flag"));
    EXPECT_EQ(std::u16string(slot->GetName()), u"%flag1");
    EXPECT_EQ(slot->GetDeviceTexture(), nullptr);
    EXPECT_EQ(slot->GetWidth(), 0u);
    EXPECT_EQ(slot->GetHeight(), 0u);
    // A hit returns the slot unchanged, whatever size is asked for.
    CMResourceRef<CMTexture> same(cache->CreateTexture(u"%flag", 3, 64, 64));
    // The request named type 3 and still found the slot "%flag1", so the type does not take part
    // in this lookup.
    EXPECT_EQ(same.Get(), slot.Get());
    EXPECT_EQ(same->GetDeviceTexture(), nullptr);

    CMResourceRef<CMTexture> bib(cache->CreateTexture(u"%bib-front", 3, 512, 512));
    CMResourceRef<CMTexture> again(cache->CreateTexture(u"%bib-front", 3, 256, 256));
    EXPECT_EQ(bib.Get(), again.Get());
    // The second request asked for 256 and got the existing 512 wide texture. From 512 down to 1
    // there are ten levels.
    EXPECT_EQ(bib->GetWidth(), 512u);
    EXPECT_EQ(bib->GetDeviceTexture()->GetLevelCount(), 10u);
    // Both holders must let go before the name is free; with one left, the next call would return
    // the old texture and ignore the new size.
    bib.Release();
    again.Release();
    CMResourceRef<CMTexture> fresh(cache->CreateTexture(u"%bib-front", 0, 256, 128));
    EXPECT_EQ(fresh->GetWidth(), 256u);
    EXPECT_EQ(fresh->GetHeight(), 128u);
    // Type 0 gives a single level, where type 3 gave the whole chain.
    EXPECT_EQ(fresh->GetDeviceTexture()->GetLevelCount(), 1u);
}

TEST_F(TextureTest, ATextureThatCannotBeCreatedLeavesNothingInTheCache)
{
    EXPECT_THROW(cache->CreateTexture(u"%huge", 3, 100000, 4), CMExceptionGraphicsDevice);
    EXPECT_EQ(cache->GetCount(), 0u);
}

TEST_F(TextureTest, ImagesLoadAtPowersOfTwoScaledBilinearly)
{
    // Greys of 0, 90 and 180 make the weights easy to follow: at 0.625 the value is 90 x 0.625 =
    // 56.25, stored as 0x38, and at 1.375 it is 90 + 90 x 0.375 = 123.75, stored as 0x7C.
    const uint32_t g0 = 0xFF000000u;
    const uint32_t g90 = 0xFF5A5A5Au;
    const uint32_t g180 = 0xFFB4B4B4u;
    ArchiveScope archive({{u"a.png", Png(3, 1, {g0, g90, g180})}, {u"one.png", Png(1, 1, {kRed})}});
    CMResourceRef<CMTexture> texture(cache->GetTexture(u"a.png", 0, 0));
    // A width of 3 is raised to the next power of two, while a height of 1 already is one.
    EXPECT_EQ(texture->GetWidth(), 4u);
    EXPECT_EQ(texture->GetHeight(), 1u);
    // Centres of 4 pixels over 3: 0, 0.625, 1.375 and 2 (clamped) in source pixels.
    EXPECT_EQ(Level(*texture, 0), (std::vector<uint32_t>{g0, 0xFF383838u, 0xFF7C7C7Cu, g180}));
    CMResourceRef<CMTexture> single(cache->GetTexture(u"one.png", 3, 0));
    EXPECT_EQ(single->GetWidth(), 1u);
    EXPECT_EQ(single->GetDeviceTexture()->GetLevelCount(), 1u);
}

TEST_F(TextureTest, TheMipChainHalvesDownToOnePixel)
{
    // Four 2 x 2 blocks of one colour each, one with mixed alpha.
    const std::vector<uint32_t> pixels = {
        0xFF000000u, 0xFF000000u, 0xFFFFFFFFu, 0xFFFFFFFFu, //
        0xFF000000u, 0xFF000000u, 0xFFFFFFFFu, 0xFFFFFFFFu, //
        0xFF0000FFu, 0xFF0000FFu, 0x00FF0000u, 0xFFFF0000u, //
        0xFF0000FFu, 0xFF0000FFu, 0x00FF0000u, 0xFFFF0000u, //
    };
    ArchiveScope archive({{u"blocks.png", Png(4, 4, pixels)}});
    CMResourceRef<CMTexture> full(cache->GetTexture(u"blocks.png", 3, 0));
    ASSERT_EQ(full->GetDeviceTexture()->GetLevelCount(), 3u);
    // In the last block alpha is (0 + 255 + 0 + 255) / 4 = 127.5, rounded to 0x80. Red stays 255,
    // since the transparent pixels count as much as the opaque ones and colour is not weighted by
    // alpha.
    EXPECT_EQ(Level(*full, 1), (std::vector<uint32_t>{0xFF000000u, 0xFFFFFFFFu, 0xFF0000FFu, 0x80FF0000u}));
    // Red (0 + 255 + 0 + 255) / 4 = 127.5 rounds to 128, green 255 / 4 to 64, alpha
    // (3 x 255 + 128) / 4 = 223.25 to 223.
    EXPECT_EQ(Level(*full, 2), std::vector<uint32_t>{0xDF804080u});
    CMResourceRef<CMTexture> single(cache->GetTexture(u"blocks.png", 0, 0));
    EXPECT_EQ(single->GetDeviceTexture()->GetLevelCount(), 1u);
}

TEST_F(TextureTest, JpegImagesAreOpaque)
{
    std::vector<uint32_t> pixels(16 * 16, 0xFF3070B0u);
    ArchiveScope archive({{u"Textures\\sky.jpg", gfxtest::Jpeg(16, 16, pixels)}});
    CMResourceRef<CMTexture> texture(cache->GetTexture(u"Textures\\sky.jpg", 1, 0));
    // JPEG is lossy, hence the comparison with a tolerance of 3. The source is a single colour, so
    // one expected value serves for the whole level.
    for (uint32_t pixel : Level(*texture, 0))
        EXPECT_TRUE(gfxtest::Near(pixel, 0xFF3070B0u, 3)) << std::hex << pixel;
    EXPECT_EQ(texture->GetDeviceTexture()->GetLevelCount(), 5u);
}

TEST_F(TextureTest, LoadingReplacesTheTexturesPictureForEveryHolder)
{
    gfxtest::MemoryReader reader;
    reader.files[u"no-flag.png"] = Png(2, 2, {kRed, kRed, kRed, kRed});
    CMResourceRef<CMTexture> slot(cache->GetNamedTexture(u"%flag"));
    // Both references lead to the same texture object, so what is loaded through one is seen
    // through the other.
    CMResourceRef<CMTexture> other(cache->GetNamedTexture(u"%flag"));
    slot->LoadFile(reader, u"no-flag.png", 1, 0);
    EXPECT_EQ(other->GetWidth(), 2u);
    // Type 1 brings the smaller levels too: 2 x 2 has one level of 1 x 1 below it.
    EXPECT_EQ(Level(*other, 1), std::vector<uint32_t>{kRed});
    // A picture that cannot be decoded leaves the slot empty.
    const uint8_t junk[4] = {1, 2, 3, 4};
    // The old picture is gone after the failure, not kept, and the other holder sees that as well.
    EXPECT_THROW(slot->LoadMemory(junk, sizeof junk, 1, 0), CMExceptionGraphicsDevice);
    EXPECT_EQ(other->GetDeviceTexture(), nullptr);
    EXPECT_EQ(other->GetWidth(), 0u);
}

TEST_F(TextureTest, CopyingFromASurfaceFillsLevelZeroAndTheLevelsBelow)
{
    // 4 x 2 halves to 2 x 1 and then 1 x 1.
    CMResourceRef<CMTexture> texture(cache->CreateTexture(u"%bib-rear", 3, 4, 2));
    CMResourceRef<CMImageSurface> surface(device.GetImageSurfaceCache()->GetSurface(u"bib", 4, 2));
    surface->Lock();
    // Half of 4 columns: 0 and 1 become white, 2 and 3 stay blue.
    CMSurfaceRect left = {0.0f, 0.0f, 0.5f, 1.0f};
    surface->FillRect(nullptr, 0xFF0000FFu);
    surface->FillRect(&left, 0xFFFFFFFFu);
    surface->Unlock();
    texture->CopyFromSurface(*surface);
    EXPECT_EQ(Level(*texture, 0),
              (std::vector<uint32_t>{0xFFFFFFFFu, 0xFFFFFFFFu, 0xFF0000FFu, 0xFF0000FFu, 0xFFFFFFFFu,
                                     0xFFFFFFFFu, 0xFF0000FFu, 0xFF0000FFu}));
    EXPECT_EQ(Level(*texture, 1), (std::vector<uint32_t>{0xFFFFFFFFu, 0xFF0000FFu}));
    // White and blue average to 127.5 in red and green, rounded to 0x80, while blue stays at 255.
    // The levels below are thus made anew by the copy.
    EXPECT_EQ(Level(*texture, 2), (std::vector<uint32_t>{0xFF8080FFu}));

    // Sizes that differ: only the part both have is copied.
    CMResourceRef<CMImageSurface> small(device.GetImageSurfaceCache()->GetSurface(u"small", 2, 4));
    small->Lock();
    small->FillRect(nullptr, kGreen);
    small->Unlock();
    // The common part is 2 x 2: the surface's lower two rows find no place, and the texture's
    // right half keeps its blue.
    texture->CopyFromSurface(*small);
    EXPECT_EQ(Level(*texture, 0), (std::vector<uint32_t>{kGreen, kGreen, 0xFF0000FFu, 0xFF0000FFu, kGreen,
                                                         kGreen, 0xFF0000FFu, 0xFF0000FFu}));

    CMResourceRef<CMTexture> empty(cache->GetNamedTexture(u"%empty"));
    // A slot without a device texture has nothing to copy into.
    EXPECT_THROW(empty->CopyFromSurface(*surface), CMExceptionGraphicsDevice);
}

TEST(TextureLoading, WithoutAnArchiveTheDefaultReaderIsMissing)
{
    CMRenderDevice device;
    device.InitWithDevice(std::make_unique<gfxtest::RecordingDevice>(), 22, false, 1280, 960);
    // The global archive is set aside and put back afterwards, so later tests see what was there
    // before. EXPECT_THROW goes on after a failure, so the restore is reached either way.
    CMResourcePack* previous = gResourcePack;
    gResourcePack = nullptr;
    EXPECT_THROW(device.GetTextureCache()->GetTexture(u"a.png", 3, 0), CMExceptionNullPointer);
    gResourcePack = previous;
    EXPECT_EQ(device.GetTextureCache()->GetCount(), 0u);
}

TEST(ImageProcessing, PointScalingTakesThePixelUnderEachCentre)
{
    const std::vector<uint32_t> source = {1, 2, 3, 4};
    // The centres of 2 target pixels over 4 lie at 1 and 3 in source pixels, which picks the
    // values 2 and 4. Shrinking 2 x 2 to one pixel looks at (1, 1), the value 4.
    EXPECT_EQ(ScalePoint(source, 4, 1, 2, 1), (std::vector<uint32_t>{2, 4}));
    EXPECT_EQ(ScalePoint(source, 4, 1, 8, 1), (std::vector<uint32_t>{1, 1, 2, 2, 3, 3, 4, 4}));
    EXPECT_EQ(ScalePoint(source, 2, 2, 1, 1), (std::vector<uint32_t>{4}));
    // Zero gives 1, and an exact power of two stays as it is.
    EXPECT_EQ(NextPowerOfTwo(0), 1u);
    EXPECT_EQ(NextPowerOfTwo(5), 8u);
    EXPECT_EQ(NextPowerOfTwo(64), 64u);
}

} // namespace
