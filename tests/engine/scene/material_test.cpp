/*
 * Tests how materials get their colours and power, from XML text or from setters, and how a
 * device's cache shares them. The first tests build materials without a device and load them
 * through an in-memory reader, checking defaults, parsing, tinting and the exceptions for bad
 * files. The cache tests then use a recording device and an archive with one good and one
 * incomplete file. There, a material lives in the cache under its name as long as references to it
 * are held, so the order in which references are released matters.
 */
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/exception.h"
#include "engine/graphics/render_device.h"
#include "engine/graphics/resource.h"
#include "engine/scene/material.h"
#include "engine/scene/material_cache.h"
#include "tests/engine/graphics_test_support.h"
#include "tests/support/expect_message.h"
#include "tests/support/text_bytes.h"

namespace
{

using gfxtest::MemoryReader;
using hvr4test::Bytes;
using hvr4test::ExpectThrowWithMessage;

// Serves both as the key in the reader's file table and as the path in the expected "Invalid file"
// message, so changing it means changing that text too.
const std::u16string kMaterialFile = u"Materials\\test.xml";

// Compares with a tolerance of a few units in the last place, so products such as 0.5f * half need
// not match bit for bit.
void ExpectColour(const platform::ColorValue& colour, float r, float g, float b, float a)
{
    EXPECT_FLOAT_EQ(colour.r, r);
    EXPECT_FLOAT_EQ(colour.g, g);
    EXPECT_FLOAT_EQ(colour.b, b);
    EXPECT_FLOAT_EQ(colour.a, a);
}

// A material loaded from one text.
CMResourceRef<CMMaterial> LoadMaterial(const std::string& text)
{
    MemoryReader reader;
    reader.files[kMaterialFile] = Bytes(text);
    // No device is given, as parsing a material does not need one.
    CMResourceRef<CMMaterial> material(new CMMaterial(nullptr, u"m"));
    material->Load(reader, kMaterialFile);
    return material;
}

TEST(Material, StartsBlackWithPowerOne)
{
    const CMMaterial material(nullptr, u"%clouds");
    for (const platform::ColorValue* colour :
         {&material.GetDiffuse(), &material.GetAmbient(), &material.GetSpecular(), &material.GetEmissive()})
        ExpectColour(*colour, 0, 0, 0, 1);
    EXPECT_EQ(material.GetPower(), 1.0f);
    EXPECT_FALSE(material.HasSpecular());
}

TEST(Material, ReadsTheFourColoursAndThePower)
{
    const auto material = LoadMaterial(R"(<material>
  <!-- ignored, like unknown elements -->
  <shine r="9"/>
  <diffuse r="0.5" g="0.25" b="1" a="0.75"/>
  <ambient r="0.1" g="0.2" b="0.3" a="0.4"/>
  <emissive r="2" g="0" b="-1" a="1"/>
  <specular r="0.3" g="0.3" b="0.3" a="1" p="12"/>
  <diffuse r="1" g="1" b="1" a="1"/>
</material>)");
    // The later diffuse element wins; values are not clamped.
    ExpectColour(material->GetDiffuse(), 1, 1, 1, 1);
    ExpectColour(material->GetAmbient(), 0.1f, 0.2f, 0.3f, 0.4f);
    ExpectColour(material->GetEmissive(), 2, 0, -1, 1);
    ExpectColour(material->GetSpecular(), 0.3f, 0.3f, 0.3f, 1);
    // The power comes from the p attribute of the specular element, not from an element of its
    // own.
    EXPECT_EQ(material->GetPower(), 12.0f);
    EXPECT_TRUE(material->HasSpecular());
    // The structure handed to the device must carry the loaded values as well, not just the
    // getters.
    ExpectColour(material->GetDeviceMaterial().ambient, 0.1f, 0.2f, 0.3f, 0.4f);
}

TEST(Material, ColoursNotGivenKeepTheirDefaults)
{
    const auto material = LoadMaterial(R"(<material><diffuse r="0.5" g="0.6" b="0.7" a="0.8"/></material>)");
    ExpectColour(material->GetDiffuse(), 0.5f, 0.6f, 0.7f, 0.8f);
    ExpectColour(material->GetAmbient(), 0, 0, 0, 1);
    ExpectColour(material->GetSpecular(), 0, 0, 0, 1);
    ExpectColour(material->GetEmissive(), 0, 0, 0, 1);
    // Without a specular element there is no p to read, so the power stays at 1.
    EXPECT_EQ(material->GetPower(), 1.0f);
    EXPECT_FALSE(material->HasSpecular());
}

TEST(Material, SpecularCountsOnlyColourChannels)
{
    CMMaterial material(nullptr, u"m");
    // Alpha 1 and power 20 are set on a black colour: neither makes the material specular, yet the
    // power is still stored.
    material.SetSpecular(0, 0, 0, 1, 20);
    EXPECT_FALSE(material.HasSpecular());
    EXPECT_EQ(material.GetPower(), 20.0f);
    // Lights one channel at a time with alpha 0, so a check that misses red, green or blue fails
    // in its own round.
    for (int channel = 0; channel < 3; ++channel)
    {
        material.SetSpecular(channel == 0 ? 0.1f : 0, channel == 1 ? 0.1f : 0, channel == 2 ? 0.1f : 0, 0, 1);
        EXPECT_TRUE(material.HasSpecular()) << channel;
    }
    // Negative channels do not count, so the test is for values above zero, not for values other
    // than zero.
    material.SetSpecular(-1, -1, -1, 1, 1);
    EXPECT_FALSE(material.HasSpecular());
}

TEST(Material, ModulateTintsDiffuseAmbientAndEmissive)
{
    CMMaterial material(nullptr, u"%line");
    material.SetDiffuse(1, 1, 1, 1);
    material.SetAmbient(0.5f, 0.5f, 0.5f, 0.5f);
    material.SetEmissive(1, 0.5f, 0.25f, 1);
    material.SetSpecular(1, 1, 1, 1, 8);
    // The tint is 0xAARRGGBB, each byte divided by 255. 0x80 gives 128 / 255, about 0.502, so an
    // ambient channel of 0.5 becomes about 0.251, while alpha FF leaves alpha as it was. Specular
    // and power are not tinted.
    material.Modulate(0xFF808080);
    const float half = 128.0f / 255.0f;
    ExpectColour(material.GetDiffuse(), half, half, half, 1);
    ExpectColour(material.GetAmbient(), 0.5f * half, 0.5f * half, 0.5f * half, 0.5f);
    ExpectColour(material.GetEmissive(), half, 0.5f * half, 0.25f * half, 1);
    ExpectColour(material.GetSpecular(), 1, 1, 1, 1);
    EXPECT_EQ(material.GetPower(), 8.0f);

    // Channels by their bits, and cumulative.
    material.SetDiffuse(1, 1, 1, 1);
    // Four different bytes show up any swapped channel: alpha 0x33 is 0.2, red FF is 1, green 0x66
    // is 0.4 and blue is 0.
    material.Modulate(0x33FF6600);
    ExpectColour(material.GetDiffuse(), 1, 0x66 / 255.0f, 0, 0x33 / 255.0f);
    material.Modulate(0x33FF6600);
    // The second tint multiplies the result of the first: green goes from 0.4 to 0.16 and alpha
    // from 0.2 to 0.04.
    ExpectColour(material.GetDiffuse(), 1, (0x66 / 255.0f) * (0x66 / 255.0f), 0,
                 (0x33 / 255.0f) * (0x33 / 255.0f));
}

// Selects the exception type that the switch in BadFilesFailWithTheirTexts expects for a row.
enum class MaterialErrorKind
{
    InvalidFile,
    InvalidData,
    MissingAttribute,
    Syntax,
};

struct BadMaterialFile
{
    const char* name;
    const char* text;
    MaterialErrorKind kind;
    // For InvalidFile an empty text means that only the exception type is checked. InvalidData
    // always compares the text, so such a row must give one, and MissingAttribute ignores it.
    std::u16string message;
};

TEST(Material, BadFilesFailWithTheirTexts)
{
    // A colour element must have no children, and even a comment inside it is an error, although a
    // comment directly under the root is skipped.
    const BadMaterialFile files[] = {
        {"root materials", "<materials/>", MaterialErrorKind::InvalidFile,
         u"Invalid file: Materials\\test.xml"},
        {"child element", "<material><diffuse r=\"1\" g=\"1\" b=\"1\" a=\"1\"><x/></diffuse></material>",
         MaterialErrorKind::InvalidData, u"Invalid data exception."},
        {"child comment",
         "<material><specular r=\"1\" g=\"1\" b=\"1\" a=\"1\" p=\"1\"><!-- no --></specular></material>",
         MaterialErrorKind::InvalidData, u"Invalid data exception."},
        {"missing alpha", "<material><ambient r=\"1\" g=\"1\" b=\"1\"/></material>",
         MaterialErrorKind::MissingAttribute, u""},
        {"missing power", "<material><specular r=\"1\" g=\"1\" b=\"1\" a=\"1\"/></material>",
         MaterialErrorKind::MissingAttribute, u""},
        {"bad number", "<material><emissive r=\"1\" g=\"lots\" b=\"1\" a=\"1\"/></material>",
         MaterialErrorKind::InvalidData, u"Invalid float value: \"lots\"."},
        {"syntax", "<material><diffuse></material>", MaterialErrorKind::InvalidFile, u""},
    };
    for (const BadMaterialFile& bad : files)
    {
        SCOPED_TRACE(bad.name);
        MemoryReader reader;
        reader.files[kMaterialFile] = Bytes(bad.text);
        CMMaterial material(nullptr, u"m");
        // Wrapped in a lambda because the load is run by either of two checks, one for the type
        // alone and one for type and message.
        const auto load = [&] { material.Load(reader, kMaterialFile); };
        switch (bad.kind)
        {
        case MaterialErrorKind::InvalidFile:
            if (bad.message.empty())
                EXPECT_THROW(load(), CMExceptionInvalidFile);
            else
                ExpectThrowWithMessage<CMExceptionInvalidFile>(load, bad.message);
            break;
        case MaterialErrorKind::InvalidData:
            ExpectThrowWithMessage<CMExceptionInvalidData>(load, bad.message);
            break;
        case MaterialErrorKind::MissingAttribute:
            EXPECT_THROW(load(), CMExceptionXMLMissingAttribute);
            break;
        case MaterialErrorKind::Syntax:
            EXPECT_THROW(load(), CMExceptionXMLSyntaxError);
            break;
        }
    }
}

// Gives each test its own archive, device and cache, so entry counts start from nothing and do not
// carry over between tests.
class MaterialCacheTest : public testing::Test
{
protected:
    MaterialCacheTest()
        : archive(
              {{u"Materials\\snow.xml", Bytes(R"(<material><diffuse r="1" g="1" b="1" a="1"/></material>)")},
               {u"Materials\\bad.xml", Bytes(R"(<material><diffuse r="1"/></material>)")}})
    {
        // The device has to be initialised before its cache is fetched in the next line.
        device.InitWithDevice(std::make_unique<gfxtest::RecordingDevice>(), 22, false, 1280, 960);
        cache = device.GetMaterialCache();
    }

    // Declared before the device, so the archive is in place when the device is built and is still
    // there while the device is destroyed.
    gfxtest::ArchiveScope archive;
    CMRenderDevice device;
    CMMaterialCache* cache = nullptr;
};

TEST_F(MaterialCacheTest, SharesMaterialsByTheExactName)
{
    ASSERT_NE(cache, nullptr);
    CMResourceRef<CMMaterial> first(cache->GetMaterial(u"Materials\\snow.xml"));
    CMResourceRef<CMMaterial> second(cache->GetMaterial(u"Materials\\snow.xml"));
    EXPECT_EQ(first.Get(), second.Get());
    EXPECT_EQ(first->GetDevice(), &device);
    ExpectColour(first->GetDiffuse(), 1, 1, 1, 1);
    // The name differs only in the case of its first letter. It is neither matched to the existing
    // entry nor found as a file, and the failed attempt adds no entry, so the count stays at 1.
    EXPECT_THROW(cache->GetMaterial(u"materials\\snow.xml"), CMExceptionFileNotFound);
    EXPECT_EQ(cache->GetCount(), 1u);
    // Both references share one entry, which leaves the cache once the last of them is released.
    first.Release();
    second.Release();
    EXPECT_EQ(cache->GetCount(), 0u);
}

TEST_F(MaterialCacheTest, FailedLoadLeavesNothingAndIsTriedAgain)
{
    EXPECT_THROW(cache->GetMaterial(u"Materials\\bad.xml"), CMExceptionXMLMissingAttribute);
    EXPECT_EQ(cache->GetCount(), 0u);
    // Asking again must fail in the same way: the file is parsed anew, rather than a half-loaded
    // material being returned from the first attempt.
    EXPECT_THROW(cache->GetMaterial(u"Materials\\bad.xml"), CMExceptionXMLMissingAttribute);
    EXPECT_EQ(cache->GetCount(), 0u);
}

TEST_F(MaterialCacheTest, CreatedMaterialsAreSharedAndTintedByCode)
{
    CMResourceRef<CMMaterial> line(cache->CreateMaterial(u"%line3355443"));
    // A created material starts with the default black, as its name is only a key and no file is
    // read for it.
    ExpectColour(line->GetDiffuse(), 0, 0, 0, 1);
    line->Load(u"Materials\\snow.xml");
    line->Modulate(0xFF333333);
    // The name is already in use, so this returns the existing material with its loaded and tinted
    // colours instead of a fresh black one.
    CMResourceRef<CMMaterial> same(cache->CreateMaterial(u"%line3355443"));
    EXPECT_EQ(same.Get(), line.Get());
    // The loaded diffuse is white and 0x33 is 51, so each channel becomes 51 / 255 = 0.2, with
    // alpha kept at 1 by the FF byte.
    ExpectColour(same->GetDiffuse(), 0.2f, 0.2f, 0.2f, 1);
    // The file's own entry is a different material, untinted.
    CMResourceRef<CMMaterial> file(cache->GetMaterial(u"Materials\\snow.xml"));
    ExpectColour(file->GetDiffuse(), 1, 1, 1, 1);
}

} // namespace
