// The outfit texture builder without OpenGL: the textures of a recording
// device after Build, with fixture design layers in a program folder of the
// test's own and fixture shading layers in an archive made in memory.
#include "jumpers/outfit_texture_builder.h"

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/exception.h"
#include "engine/graphics/image_surface.h"
#include "engine/graphics/render_device.h"
#include "engine/graphics/texture.h"
#include "tests/engine/graphics_test_support.h"
#include "tests/jumpers/jumper_test_support.h"

namespace
{

using jumpertest::U16;
using jumpertest::U8;
using jumpertest::WriteOnDisk;

// The shading value that changes nothing. Shading is added as the difference from 127, so 0x7f
// adds zero to each channel and the composed colours can be compared exactly.
constexpr uint32_t kNeutral = 0xff7f7f7fu;

// The cast comes before the multiplication so that the product is formed as size_t and not in 32
// bits.
std::vector<uint32_t> Plain(uint32_t width, uint32_t height, uint32_t colour)
{
    return std::vector<uint32_t>(static_cast<size_t>(width) * height, colour);
}

// A colour that names its column (and row): red 0x40, green the high and
// blue the low byte of the column, alpha opaque.
uint32_t ColumnColour(uint32_t column)
{
    // Two bytes are needed because the ski strip is 2894 rows long. Column 990 is 0x3de and gives
    // 0xff4003de.
    return 0xff400000u | ((column >> 8) << 8) | (column & 0xffu);
}

// An image whose pixels name their column (or, with `byRow`, their row).
std::vector<uint32_t> Coded(uint32_t width, uint32_t height, bool byRow)
{
    // With such an image one texel tells which source column or row was copied to it, so offsets,
    // mirroring and turning can be checked point by point.
    std::vector<uint32_t> pixels(static_cast<size_t>(width) * height);
    for (uint32_t y = 0; y < height; ++y)
        for (uint32_t x = 0; x < width; ++x)
            pixels[y * width + x] = ColumnColour(byRow ? y : x);
    return pixels;
}

// The builder's blends, as pixel arithmetic: a tint multiplies every
// channel (x c / 256), "over" mixes by the source's alpha.
uint32_t Tint(uint32_t pixel, uint32_t colour)
{
    // Dividing by 256 and not 255 means that full white never stays full: 255 x 255 >> 8 is 254.
    // White tinted by 0xff808000 becomes 0xfe7f7f00, alpha included.
    uint32_t result = 0;
    for (int shift = 0; shift < 32; shift += 8)
        result |= ((((pixel >> shift) & 0xffu) * ((colour >> shift) & 0xffu)) >> 8) << shift;
    return result;
}

uint32_t Over(uint32_t canvas, uint32_t source)
{
    // Opaque and fully transparent sources are handled apart, because the formula below would not
    // keep them exact: with an alpha of 0 a canvas channel of 255 would come out as 255 x 255 >> 8
    // = 254.
    const uint32_t a = source >> 24;
    if (a == 255)
        return source;
    if (a == 0)
        return canvas;
    // The alphas are added and capped at 255, while the colours are mixed. Over an empty canvas
    // 0xfe7f7f00 gives alpha 254 and channels of 127 x 254 >> 8 = 126, so 0xfe7e7e00.
    uint32_t result = std::min(255u, (canvas >> 24) + a) << 24;
    for (int shift = 0; shift < 24; shift += 8)
        result |= ((((canvas >> shift) & 0xffu) * (255 - a) + ((source >> shift) & 0xffu) * a) >> 8) << shift;
    return result;
}

// Every shading layer neutral (mid-grey) and every overlay transparent.
std::map<std::u16string, CMByteBuffer> NeutralShades()
{
    // The keys are the layers' names in the archive. With these entries a texture shows just the
    // outfit's colours and its design, and a test replaces the one layer it wants to see.
    std::map<std::u16string, CMByteBuffer> entries;
    for (const char16_t* name :
         {u"Textures\\sleeves-modern.png", u"Textures\\sleeves-classic.png", u"Textures\\neckline-modern.png",
          u"Textures\\neckline-classic.png", u"Textures\\pants.png", u"Textures\\gloves.png"})
        entries[name] = gfxtest::Png(512, 512, Plain(512, 512, kNeutral));
    for (const char16_t* name : {u"Textures\\sleeves-edges.png", u"Textures\\sleeves-zips.png",
                                 u"Textures\\pants-edges.png", u"Textures\\pants-zips.png"})
        entries[name] = gfxtest::Png(512, 512, Plain(512, 512, 0));
    for (const char16_t* name : {u"Textures\\neckline-edges.png", u"Textures\\neckline-zip.png"})
        entries[name] = gfxtest::Png(320, 512, Plain(320, 512, 0));
    entries[u"Textures\\collar.png"] = gfxtest::Png(480, 64, Plain(480, 64, kNeutral));
    entries[u"Textures\\leg-straps.png"] = gfxtest::Png(256, 256, Plain(256, 256, 0));
    entries[u"Textures\\ski-grooving.png"] = gfxtest::Png(128, 2894, Plain(128, 2894, kNeutral));
    return entries;
}

// Every part without a design: the outfit's colours only.
CMOutfit PlainOutfit()
{
    // A default outfit names the design Default for some parts, so the names are cleared to keep
    // the builder from looking for design layers.
    CMOutfit outfit;
    for (uint32_t part = 0; part < kOutfitPartCount; ++part)
        outfit.SetTexture(part, u"", false);
    return outfit;
}

// Gives each test a folder tree for designs, an archive with the shading layers and a device whose
// texture levels can be read back. Design and Layer write to disk, ReplaceShade changes the
// archive, and Pixel, Mark and IsMarked look at the result after a Build.
class OutfitTextures : public jumpertest::JumperFilesTest
{
protected:
    void SetUp() override
    {
        JumperFilesTest::SetUp();
        m_entries = NeutralShades();
        m_archive = std::make_unique<gfxtest::ArchiveScope>(m_entries);
        m_device.InitWithDevice(std::make_unique<gfxtest::RecordingDevice>(), 22, false, 1280, 960);
    }

    void TearDown() override
    {
        // The archive goes first, while the folders set up by the base class are still there. This
        // is the reverse of SetUp.
        m_archive.reset();
        JumperFilesTest::TearDown();
    }

    void ReplaceShade(const std::u16string& name, CMByteBuffer bytes)
    {
        m_entries[name] = std::move(bytes);
        // The old scope has to end before the new one begins. Assigning the new one directly would
        // construct it while the old one is still open and close the old one last.
        m_archive.reset();
        m_archive = std::make_unique<gfxtest::ArchiveScope>(m_entries);
    }

    // A built-in design folder with an optional definition of that version.
    static std::string Design(const std::string& kind, const std::string& design,
                              const std::string& definition, const std::string& version)
    {
        // With an empty version no definition file is written, and the design then counts as
        // HVR4-1.11.0.
        const std::string folder = "Data Files/Outfits/" + kind + "/" + design;
        MakeProgramFolder(folder);
        if (!version.empty())
            WriteOnDisk(U16(folder + "/" + definition),
                        "<part version=\"" + version + "\"><!-- test --></part>");
        return folder;
    }

    static void Layer(const std::string& folder, const std::string& file, uint32_t width, uint32_t height,
                      const std::vector<uint32_t>& pixels)
    {
        const CMByteBuffer png = gfxtest::Png(width, height, pixels);
        WriteOnDisk(U16(folder + "/" + file), std::string(png.begin(), png.end()));
    }

    // Looked up by name in the device's cache on each call, so it does not matter which builder
    // composed the texture.
    CMTexture& Texture(const char16_t* name)
    {
        CMResourceRef<CMTexture> texture(m_device.GetTextureCache()->GetNamedTexture(name));
        return *texture;
    }

    uint32_t Pixel(const char16_t* name, uint32_t x, uint32_t y)
    {
        // Reads the largest level only, with the texture's width as the row length.
        platform::Texture* texture = Texture(name).GetDeviceTexture();
        return texture->GetLevelPixels(0)[y * texture->GetWidth() + x];
    }

    // Marks a texel so a test can see whether a Build composed the texture again.
    void Mark(const char16_t* name)
    {
        // Composing a texture writes over texel (0, 0), so a mark that is still there means that
        // Build skipped the texture. Marks have to be set after the Build they are compared with.
        platform::Texture* texture = Texture(name).GetDeviceTexture();
        texture->LockLevel(0)[0] = 0x12345678u;
        texture->UnlockLevel(0);
    }
    bool IsMarked(const char16_t* name) { return Pixel(name, 0, 0) == 0x12345678u; }

    std::map<std::u16string, CMByteBuffer> m_entries;
    std::unique_ptr<gfxtest::ArchiveScope> m_archive;
    CMRenderDevice m_device;
};

TEST_F(OutfitTextures, WithoutDesignsEveryTextureShowsTheOutfitsColours)
{
    CMOutfit outfit = PlainOutfit();
    CMOutfitTextureBuilder builder(&m_device);
    builder.Build(outfit);
    // The default transparency of 0.25 leaves 0.75 x 255 = 191.25, cut to 191, which is 0xbf.
    const uint32_t visor = 0xbf000000u | (outfit.GetColour(kGogglesVisor) & 0xffffffu);
    struct Case
    {
        const char16_t* texture;
        uint32_t x;
        uint32_t y;
        uint32_t expected;
    };
    const uint32_t c = outfit.GetColour(kSuitPantsRear); // the modern cut's neckline sides
    // The points lie on both sides of the pieces' borders. An expected 0 is a texel that no piece
    // covers, such as column 298 of the padding, next to the last covered column 297. The goggles'
    // row 245 lies below the visor's 240 rows and still has its colour, because edges are bled
    // outwards.
    const Case cases[] = {
        {u"%helmet-top", 300, 300, outfit.GetColour(kHelmetShell)},
        {u"%helmet-bottom", 10, 100, outfit.GetColour(kHelmetShell)},
        {u"%helmet-bottom", 10, 200, 0},
        {u"%helmet-bottom", 10, 250, outfit.GetColour(kHelmetShell)},
        {u"%helmet-bottom", 10, 300, outfit.GetColour(kHelmetShell)},
        {u"%helmet-padding", 297, 511, outfit.GetColour(kHelmetPadding)},
        {u"%helmet-padding", 298, 0, 0},
        {u"%helmet-strap", 100, 50, outfit.GetColour(kHelmetStrap)},
        {u"%helmet-strap", 100, 250, outfit.GetColour(kHelmetStrap)},
        {u"%goggles", 100, 100, visor},
        {u"%goggles", 100, 245, visor},
        {u"%goggles", 100, 300, 0},
        {u"%goggle-strap", 255, 200, outfit.GetColour(kGogglesStrap)},
        {u"%face", 0, 0, 0xffa57562u},
        {u"%face", 511, 511, 0xffa57562u},
        {u"%collar", 2, 10, outfit.GetColour(kCollarMain)},
        {u"%collar", 2, 100, 0},
        {u"%collar", 250, 250, outfit.GetColour(kCollarMain)},
        {u"%sleeves", 10, 10, outfit.GetColour(kSuitSleevesFront)},
        {u"%sleeves", 500, 500, outfit.GetColour(kSuitSleevesFront)},
        {u"%neckline", 10, 10, c},
        {u"%neckline", 40, 10, c},
        {u"%neckline", 50, 10, 0},
        {u"%neckline", 100, 200, outfit.GetColour(kSuitPantsRear)},
        {u"%neckline", 100, 300, outfit.GetColour(kSuitPantsFront)},
        {u"%neckline", 100, 400, 0},
        {u"%neckline", 280, 300, outfit.GetColour(kSuitPantsFront)},
        {u"%neckline", 500, 10, c},
        {u"%pants", 10, 10, outfit.GetColour(kSuitPantsFront)},
        {u"%pants", 300, 10, outfit.GetColour(kSuitPantsRear)},
        {u"%gloves", 212, 10, outfit.GetColour(kGlovesMain)},
        {u"%gloves", 250, 10, 0},
        {u"%gloves", 10, 264, 0},
        {u"%gloves", 10, 300, outfit.GetColour(kGlovesPalm)},
        {u"%lboot", 150, 100, outfit.GetColour(kBootsMain)},
        {u"%rboot", 160, 100, outfit.GetColour(kBootsOutsole)},
        {u"%lboot", 156, 100, 0},
        {u"%left-binding-front", 10, 90, outfit.GetColour(kBindingsFront)},
        {u"%right-binding-rear", 145, 10, outfit.GetColour(kBindingsRear)},
        {u"%binding-stick", 5, 5, outfit.GetColour(kBindingsStick)},
        {u"%binding-clip", 5, 5, outfit.GetColour(kBindingsClip)},
        {u"%lski", 10, 100, outfit.GetColour(kSkisTop)},
        {u"%rski", 420, 100, outfit.GetColour(kSkisBottom)},
        {u"%lski", 830, 500, outfit.GetColour(kSkisSides)},
        {u"%lski", 50, 4, outfit.GetColour(kSkisSides)},
        {u"%lski", 50, 33, outfit.GetColour(kSkisSides)},
        {u"%lski", 130, 20, 0},
        {u"%lski", 1000, 1000, 0},
    };
    for (const Case& test : cases)
        EXPECT_EQ(gfxtest::Hex(Pixel(test.texture, test.x, test.y)), gfxtest::Hex(test.expected))
            << U8(test.texture) << " (" << test.x << ", " << test.y << ")";
    // Each texture, including those without a point above, must have the width given in the
    // builder's own table.
    for (uint32_t i = 0; i < CMOutfitTextureBuilder::kTextureCount; ++i)
        EXPECT_EQ(Texture(CMOutfitTextureBuilder::GetTextureName(i)).GetWidth(),
                  CMOutfitTextureBuilder::GetTextureSize(i));
}

TEST_F(OutfitTextures, TheHelmetsBottomBandsSwapAndMirrorInTheOldLayout)
{
    // The empty version stands for a design without a definition file, which has to give the same
    // picture as HVR4-1.11.0.
    for (const char* version : {"HVR4-1.11.2", "HVR4-1.11.0", ""})
    {
        const std::string design = std::string("Bands") + (version[0] ? version : "None");
        const std::string folder = Design("Helmets", design, "Helmet.xml", version);
        // The layer is 1008 columns wide and each band takes 512 of them, so columns 496 to 511
        // appear in both bands.
        Layer(folder, "bottom.png", 1008, 146, Coded(1008, 146, false));
        CMOutfit outfit = PlainOutfit();
        outfit.SetHelmetTexture(U16(design), false);
        CMOutfitTextureBuilder builder(&m_device);
        builder.Build(outfit);
        const bool old = std::string(version) != "HVR4-1.11.2";
        // Columns 496 .. 1007 in the band at row yA, 0 .. 511 in the band at yB.
        const uint32_t yA = old ? 256 : 0;
        const uint32_t yB = old ? 0 : 256;
        // The old layout is mirrored as well as swapped: texture column 511 shows layer column 496
        // and texture column 0 shows layer column 1007.
        const uint32_t first = old ? 511 : 0;
        const uint32_t last = old ? 0 : 511;
        EXPECT_EQ(Pixel(u"%helmet-bottom", first, yA), ColumnColour(496)) << version;
        EXPECT_EQ(Pixel(u"%helmet-bottom", last, yA), ColumnColour(1007)) << version;
        EXPECT_EQ(Pixel(u"%helmet-bottom", first, yB), ColumnColour(0)) << version;
        EXPECT_EQ(Pixel(u"%helmet-bottom", last, yB + 145), ColumnColour(511)) << version;
        // Rows 248 .. 255 bleed from row 256.
        EXPECT_EQ(Pixel(u"%helmet-bottom", first, 250), Pixel(u"%helmet-bottom", first, 256)) << version;
    }
}

TEST_F(OutfitTextures, TheSuitsVersionDecidesWhichSleeveGoesLeft)
{
    for (const char* version : {"HVR4-1.11.2", "HVR4-1.11.0"})
    {
        const std::string design = std::string("Sleeves") + version;
        const std::string folder = Design("Suits", design, "Suit.xml", version);
        // Red and blue tell the two files apart. Each is 256 columns wide and fills one half of
        // the 512 wide texture.
        Layer(folder, "right-sleeve.png", 256, 512, Plain(256, 512, 0xffff0000u));
        Layer(folder, "left-sleeve.png", 256, 512, Plain(256, 512, 0xff0000ffu));
        CMOutfit outfit = PlainOutfit();
        outfit.SetSuitTexture(U16(design), false);
        CMOutfitTextureBuilder builder(&m_device);
        builder.Build(outfit);
        const bool old = std::string(version) == "HVR4-1.11.0";
        // In the later layout the left half is taken from right-sleeve.png, in the first one from
        // left-sleeve.png.
        EXPECT_EQ(Pixel(u"%sleeves", 10, 10), old ? 0xff0000ffu : 0xffff0000u) << version;
        EXPECT_EQ(Pixel(u"%sleeves", 300, 10), old ? 0xffff0000u : 0xff0000ffu) << version;
    }
}

TEST_F(OutfitTextures, PiecesOfTheCollarSkisAndBindingsLandInPlace)
{
    const std::string collar = Design("Collars", "Coded", "Collar.xml", "HVR4-1.11.0");
    Layer(collar, "collar.png", 480, 64, Coded(480, 64, false));
    const std::string skis = Design("Skis", "Coded", "Skis.xml", "HVR4-1.11.0");
    Layer(skis, "lski-top.png", 128, 2894, Coded(128, 2894, true));
    // The bindings do not accept HVR4-1.11.0, so with the version used for the other two parts
    // this layer would be ignored.
    const std::string bindings = Design("Bindings", "Coded", "Bindings.xml", "HVR4-1.11.2");
    Layer(bindings, "left-binding-rear-sides.png", 512, 32, Coded(512, 32, false));
    CMOutfit outfit = PlainOutfit();
    outfit.SetCollarTexture(u"Coded", false);
    outfit.SetSkisTexture(u"Coded", false);
    outfit.SetBindingsTexture(u"Coded", false);
    CMOutfitTextureBuilder builder(&m_device);
    builder.Build(outfit);

    struct Case
    {
        const char16_t* texture;
        uint32_t x;
        uint32_t y;
        uint32_t expected;
    };
    // The collar's first row starts at texel 4, so x = 255 shows column 251, and texel 0 wraps
    // round to 480 - 4 = 476. Its second row starts at column 228 and reaches the strip's end at x
    // = 252, where column 0 follows. The ski's last piece starts at y = 64 with row 1934, so y =
    // 500 shows 1934 + 436 = 2370, also in the bled columns 0 and 135. The binding's strip is
    // turned: y counts its columns, with 0 to 255 from x = 160 and the rest from x = 224.
    const Case cases[] = {
        // The collar strip round the neck in two rows of pieces.
        {u"%collar", 4, 0, ColumnColour(0)},
        {u"%collar", 255, 63, ColumnColour(251)},
        {u"%collar", 0, 128, ColumnColour(228)},
        {u"%collar", 0, 0, ColumnColour(476)},
        {u"%collar", 252, 128, ColumnColour(0)},
        {u"%collar", 10, 70, ColumnColour(6)},
        {u"%collar", 10, 250, ColumnColour(6)},
        // The ski strip's three pieces side by side, and bled edges.
        {u"%lski", 4, 64, ColumnColour(1934)},
        {u"%lski", 4, 1023, ColumnColour(2893)},
        {u"%lski", 140, 0, ColumnColour(990)},
        {u"%lski", 276, 0, ColumnColour(0)},
        {u"%lski", 276, 1023, ColumnColour(1023)},
        {u"%lski", 0, 500, ColumnColour(2370)},
        {u"%lski", 135, 500, ColumnColour(2370)},
        // The binding's sides lie across the texture.
        {u"%left-binding-rear", 160, 0, ColumnColour(0)},
        {u"%left-binding-rear", 191, 255, ColumnColour(255)},
        {u"%left-binding-rear", 224, 10, ColumnColour(266)},
        {u"%left-binding-rear", 155, 10, ColumnColour(10)},
    };
    for (const Case& test : cases)
        EXPECT_EQ(gfxtest::Hex(Pixel(test.texture, test.x, test.y)), gfxtest::Hex(test.expected))
            << U8(test.texture) << " (" << test.x << ", " << test.y << ")";
    // The right ski's layer is missing: its plain colour.
    EXPECT_EQ(Pixel(u"%rski", 10, 100), outfit.GetColour(kSkisTop));
}

TEST_F(OutfitTextures, GogglesTintTheirLayersOrFillATemplate)
{
    // The same three layers are used for an ordinary design and for the custom template, so that
    // differences come only from how the builder treats the two.
    for (const bool custom : {false, true})
    {
        const std::u16string name = custom ? u"@Template" : u"Tinted";
        std::string folder;
        if (custom)
        {
            // The template gets no definition file. It counts as HVR4-1.11.0, which the goggles
            // accept, so its layers are used.
            MakeUserFolder(u"Custom Outfits\\Goggles\\@Template");
            folder = U8(UserPath(u"Custom Outfits\\Goggles\\@Template"));
            // UserPath returns backslashes. They are turned round so that the folder has the same
            // form as one from Design.
            for (char& c : folder)
                c = c == '\\' ? '/' : c;
        }
        else
            folder = Design("Goggles", "Tinted", "Goggles.xml", "HVR4-1.11.0");
        // A visor layer white in its left half, a frame layer white at the top.
        std::vector<uint32_t> visor = Plain(512, 240, 0);
        // Four areas result: visor and frame together in row 0 on the left, the frame alone in row
        // 0 on the right, the visor alone below on the left, and neither below on the right.
        std::vector<uint32_t> frame = Plain(512, 240, 0);
        for (uint32_t y = 0; y < 240; ++y)
            for (uint32_t x = 0; x < 256; ++x)
                visor[y * 512 + x] = 0xffffffffu;
        for (uint32_t x = 0; x < 512; ++x)
            frame[x] = 0xffffffffu;
        Layer(folder, "visor.png", 512, 240, visor);
        Layer(folder, "frame.png", 512, 240, frame);
        Layer(folder, "interior.png", 512, 240, Plain(512, 240, 0xffffffffu));
        CMOutfit outfit = PlainOutfit();
        outfit.SetGogglesTexture(name, custom);
        outfit.SetColour(kGogglesVisor, 0xff204080u);
        outfit.SetColour(kGogglesFrame, 0xff808000u);
        outfit.SetVisorTransparency(0.5f);
        CMOutfitTextureBuilder builder(&m_device);
        builder.Build(outfit);
        // V: alpha trunc(0.5 x 255) = 127 with the visor's colour.
        const uint32_t v = 0x7f204080u;
        // White tinted by the frame's colour is 0xfe7f7f00, and laid over an empty canvas it
        // becomes 0xfe7e7e00.
        const uint32_t tintedFrame = Over(0, Tint(0xffffffffu, 0xff808000u));
        if (custom)
        {
            // The visor laid untinted over V; no frame.
            EXPECT_EQ(gfxtest::Hex(Pixel(u"%goggles", 10, 10)), "ffffffff");
            // Row 0 would show the frame's colour if the template used that layer.
            EXPECT_EQ(gfxtest::Hex(Pixel(u"%goggles", 10, 0)), "ffffffff");
            // The visor layer is transparent here, so the fill V below it is seen.
            EXPECT_EQ(gfxtest::Hex(Pixel(u"%goggles", 300, 10)), gfxtest::Hex(v));
        }
        else
        {
            // The visor tinted by V (each channel x c / 256) and the frame by
            // the frame colour.
            EXPECT_EQ(gfxtest::Hex(Pixel(u"%goggles", 10, 10)), gfxtest::Hex(Over(0, Tint(0xffffffffu, v))));
            // The order counts: the visor is laid down first and the nearly opaque frame over it.
            EXPECT_EQ(gfxtest::Hex(Pixel(u"%goggles", 10, 0)),
                      gfxtest::Hex(Over(Over(0, Tint(0xffffffffu, v)), Tint(0xffffffffu, 0xff808000u))));
            EXPECT_EQ(gfxtest::Hex(Pixel(u"%goggles", 300, 0)), gfxtest::Hex(tintedFrame));
            // In an ordinary design V is only a tint and not a fill, so a texel without visor or
            // frame stays empty.
            EXPECT_EQ(gfxtest::Hex(Pixel(u"%goggles", 300, 10)), "0");
        }
        // The interior tinted by the frame colour.
        EXPECT_EQ(gfxtest::Hex(Pixel(u"%goggles", 10, 300)), gfxtest::Hex(tintedFrame));
    }
}

TEST_F(OutfitTextures, TheVisorsTransparencyIsItsAlpha)
{
    // The alpha is (1 - transparency) x 255 with the fraction cut off: 0.25 gives 191.25 and so
    // 191. A transparency of -1 is clamped to 0 and gives a fully opaque visor.
    const std::pair<float, uint32_t> cases[] = {{0.0f, 0xff}, {1.0f, 0x00}, {0.25f, 191}, {-1.0f, 0xff}};
    for (const auto& [transparency, alpha] : cases)
    {
        CMOutfit outfit = PlainOutfit();
        outfit.SetGogglesTexture(u"Missing", false);
        outfit.SetVisorTransparency(transparency);
        CMOutfitTextureBuilder builder(&m_device);
        builder.Build(outfit);
        // No layers (the "Default" fallback is not there either): V fills the visor.
        EXPECT_EQ(Pixel(u"%goggles", 50, 50), alpha << 24 | (outfit.GetColour(kGogglesVisor) & 0xffffffu))
            << transparency;
    }
}

TEST_F(OutfitTextures, ShadingIsAddedSignedAndOverlaysAreTinted)
{
    // The channels 0x8a, 0x74 and 0x65 are 138, 116 and 101, which differ from the neutral 127 by
    // +11, -11 and -26.
    ReplaceShade(u"Textures\\collar.png", gfxtest::Png(480, 64, Plain(480, 64, 0xff8a7465u)));
    std::vector<uint32_t> zip = Plain(512, 512, 0);
    // A single white texel at (30, 20), so that its neighbour can show that the rest of the
    // overlay changes nothing.
    zip[20 * 512 + 30] = 0xffffffffu;
    ReplaceShade(u"Textures\\pants-zips.png", gfxtest::Png(512, 512, zip));
    CMOutfit outfit = PlainOutfit();
    outfit.SetColour(kCollarMain, 0xfff01010u);
    outfit.SetColour(kSuitZips, 0xff10f080u);
    CMOutfitTextureBuilder builder(&m_device);
    builder.Build(outfit);
    // +11, -11, -26 per channel, clamped.
    EXPECT_EQ(gfxtest::Hex(Pixel(u"%collar", 20, 20)), "fffb0500");
    // The white zip tinted by the zips' colour over the pants.
    EXPECT_EQ(gfxtest::Hex(Pixel(u"%pants", 30, 20)),
              gfxtest::Hex(Over(outfit.GetColour(kSuitPantsFront), Tint(0xffffffffu, 0xff10f080u))));
    EXPECT_EQ(Pixel(u"%pants", 31, 20), outfit.GetColour(kSuitPantsFront));
}

TEST_F(OutfitTextures, ABuilderThatHasBuiltSkipsWhatTheLastBuildAlreadyShows)
{
    CMOutfit outfit = PlainOutfit();
    CMOutfitTextureBuilder first(&m_device);
    first.Build(outfit);
    for (uint32_t i = 0; i < CMOutfitTextureBuilder::kTextureCount; ++i)
        Mark(CMOutfitTextureBuilder::GetTextureName(i));
    // The same outfit again on the same builder: none of the textures is composed, so all marks
    // stay.
    first.Build(outfit);
    for (uint32_t i = 0; i < CMOutfitTextureBuilder::kTextureCount; ++i)
        EXPECT_TRUE(IsMarked(CMOutfitTextureBuilder::GetTextureName(i)))
            << U8(CMOutfitTextureBuilder::GetTextureName(i));
    // A new builder composes everything once.
    CMOutfitTextureBuilder second(&m_device);
    // The outfit equals the one built last, but that does not count for a builder that has not
    // completed a Build of its own.
    second.Build(outfit);
    for (uint32_t i = 0; i < CMOutfitTextureBuilder::kTextureCount; ++i)
        EXPECT_FALSE(IsMarked(CMOutfitTextureBuilder::GetTextureName(i)))
            << U8(CMOutfitTextureBuilder::GetTextureName(i));
    // The outfit built last by any builder is what they compare with.
    outfit.SetColour(kHelmetShell, 0xff010203u);
    second.Build(outfit);
    Mark(u"%helmet-top");
    // This builder has not seen the new shell colour, yet it skips the helmet, because the
    // comparison is with the outfit that the other builder finished. That outfit is shared by all
    // builders.
    first.Build(outfit);
    EXPECT_TRUE(IsMarked(u"%helmet-top"));
    EXPECT_EQ(CMOutfitTextureBuilder::GetLastBuiltOutfit().GetColour(kHelmetShell), 0xff010203u);
}

TEST_F(OutfitTextures, ANewBuilderWorksOnTheSameSurfacesButReadsItsLayersAgain)
{
    CMOutfit outfit = PlainOutfit();
    outfit.SetColour(kCollarMain, 0xfff01010u);
    // Only the addresses are kept and compared. They show that the surfaces belong to something
    // that outlives the first builder.
    const CMImageSurface* canvas = nullptr;
    const CMImageSurface* shade = nullptr;
    {
        CMOutfitTextureBuilder first(&m_device);
        first.Build(outfit);
        EXPECT_EQ(gfxtest::Hex(Pixel(u"%collar", 20, 20)), "fff01010");
        canvas = &first.GetSurface(u"512");
        shade = &first.GetSurface(u"collar-shading");
    }
    // The same file name with other pixels.
    ReplaceShade(u"Textures\\collar.png", gfxtest::Png(480, 64, Plain(480, 64, 0xff8a7465u)));
    // The outfit is unchanged and only the shading file differs. The new colour below therefore
    // proves that the second builder read the file again into the surface it shares with the
    // first.
    CMOutfitTextureBuilder second(&m_device);
    EXPECT_EQ(&second.GetSurface(u"512"), canvas);
    EXPECT_EQ(&second.GetSurface(u"collar-shading"), shade);
    second.Build(outfit);
    EXPECT_EQ(gfxtest::Hex(Pixel(u"%collar", 20, 20)), "fffb0500");
}

TEST_F(OutfitTextures, TheSleevesRearColourCountsOnlyInTheClassicCut)
{
    for (const uint32_t cut : {1u, 0u})
    {
        CMOutfit outfit = PlainOutfit();
        outfit.SetSuitCut(cut);
        CMOutfitTextureBuilder builder(&m_device);
        // The first Build composes everything, so the marks must come after it. The second Build
        // then meets an outfit that differs in the sleeves' rear colour alone.
        builder.Build(outfit);
        for (const char16_t* name : {u"%sleeves", u"%neckline", u"%pants", u"%helmet-top"})
            Mark(name);
        outfit.SetColour(kSuitSleevesRear, 0xff00ff00u);
        builder.Build(outfit);
        // With cut 1 that colour is not used, so sleeves and neckline are skipped. With cut 0 both
        // are composed again, while pants and helmet do not depend on it in either cut.
        EXPECT_EQ(IsMarked(u"%sleeves"), cut == 1) << cut;
        EXPECT_EQ(IsMarked(u"%neckline"), cut == 1) << cut;
        EXPECT_TRUE(IsMarked(u"%pants")) << cut;
        EXPECT_TRUE(IsMarked(u"%helmet-top")) << cut;
    }
}

TEST_F(OutfitTextures, AMissingShadingLayerEndsTheBuildAndKeepsTheLastOutfit)
{
    // The outfit built last is shared and may come from an earlier test, so it is copied here and
    // not assumed to be a default one.
    const CMOutfit before = CMOutfitTextureBuilder::GetLastBuiltOutfit();
    m_entries.erase(u"Textures\\gloves.png");
    m_archive.reset();
    m_archive = std::make_unique<gfxtest::ArchiveScope>(m_entries);
    CMOutfit outfit = PlainOutfit();
    outfit.SetColour(kHelmetShell, 0xff123456u);
    CMOutfitTextureBuilder builder(&m_device);
    EXPECT_THROW(builder.Build(outfit), CMExceptionFileNotFound);
    // The shared outfit is replaced only when a Build runs to its end. Otherwise a later Build
    // would skip textures that were never composed for it.
    EXPECT_EQ(CMOutfitTextureBuilder::GetLastBuiltOutfit().GetColour(kHelmetShell),
              before.GetColour(kHelmetShell));
    // The steps before it were composed; the builder still counts as new.
    EXPECT_EQ(Pixel(u"%helmet-top", 5, 5), 0xff123456u);
    m_archive.reset();
    // A new set of layers is used because the gloves' layer was erased from m_entries.
    m_archive = std::make_unique<gfxtest::ArchiveScope>(NeutralShades());
    Mark(u"%helmet-top");
    // The outfit still has the shell colour that the texture shows already, yet the mark must go:
    // a builder whose first Build failed composes everything.
    builder.Build(outfit);
    EXPECT_FALSE(IsMarked(u"%helmet-top"));
}

// A layer that is no picture ends the Build; the textures composed before
// it show neither outfit, so the next Build composes them again even when it
// brings back the outfit built last.
TEST_F(OutfitTextures, ALayerThatCannotBeDecodedEndsTheBuildAndTheNextComposesAll)
{
    // The folder has no definition, which the skis accept as the first layout, so the broken layer
    // is really read.
    MakeUserFolder(u"Custom Outfits\\Skis\\Broken");
    WriteOnDisk(UserPath(u"Custom Outfits\\Skis\\Broken\\lski-rear.png"), "not a picture");
    const CMOutfit worn = PlainOutfit();
    CMOutfitTextureBuilder builder(&m_device);
    builder.Build(worn);
    CMOutfit broken = worn;
    broken.SetColour(kHelmetShell, 0xff123456u);
    broken.SetSkisTexture(u"Broken", true);
    // A layer that is there but cannot be decoded gives a graphics error, unlike the missing
    // shading layer in the test above, which gives CMExceptionFileNotFound.
    EXPECT_THROW(builder.Build(broken), CMExceptionGraphicsDevice);
    EXPECT_EQ(Pixel(u"%helmet-top", 5, 5), 0xff123456u);
    EXPECT_EQ(CMOutfitTextureBuilder::GetLastBuiltOutfit().GetColour(kHelmetShell),
              worn.GetColour(kHelmetShell));

    // This outfit equals the one built last, so a comparison alone would skip the helmet and leave
    // the broken outfit's shell colour on it. The failed Build has to be remembered as well.
    builder.Build(worn);
    EXPECT_EQ(gfxtest::Hex(Pixel(u"%helmet-top", 5, 5)), gfxtest::Hex(worn.GetColour(kHelmetShell)));
    // Complete again: what the last Build shows is skipped as before.
    Mark(u"%helmet-top");
    builder.Build(worn);
    EXPECT_TRUE(IsMarked(u"%helmet-top"));
}

TEST_F(OutfitTextures, SurfacesAreFoundByTheirRegisteredNames)
{
    CMOutfitTextureBuilder builder(&m_device);
    // The surfaces exist as soon as the builder is made, with no Build before. The grooving
    // surface has the height of its shading layer.
    EXPECT_EQ(builder.GetSurface(u"ski-grooving").GetHeight(), 2894u);
    EXPECT_EQ(builder.GetSurface(u"1024").GetWidth(), 1024u);
    jumpertest::ExpectThrowWithMessage<CMExceptionInvalidData>([&] { builder.GetSurface(u"bib-front"); },
                                                               u"Surface not found");
    // The name comes first, then width and height. Afterwards the surface is found like the
    // builder's own.
    builder.AddSurface(u"extra", 8, 4);
    EXPECT_EQ(builder.GetSurface(u"extra").GetWidth(), 8u);
}

} // namespace
