/*
 * Checks how an outfit part's design turns into file paths and how the definition file in its
 * folder decides whether the design's layers are used. A test puts a design folder on disk, names
 * the design in a CMOutfit, lets ChooseOutfitPartDesign settle on that design or the fallback, and
 * asks AreOutfitPartLayersUsed, which goes by the version read through CMCachedXmlFile. That
 * object keeps the outcome for one path, so the tests take a new one, or clear it, where a
 * rewritten file has to be read again.
 */
#include "jumpers/outfit_part_definitions.h"

#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "core/exception.h"
#include "jumpers/outfit.h"
#include "tests/jumpers/jumper_test_support.h"

namespace
{

using jumpertest::U16;
using jumpertest::U8;
using jumpertest::WriteOnDisk;

class OutfitParts : public jumpertest::JumperFilesTest
{
protected:
    // A built-in design folder of the part with a layer file and, when
    // `definition` is not empty, that definition file.
    static void MakeDesign(uint32_t part, const std::string& design, const std::string& definition)
    {
        const CMOutfitPartKind& kind = GetOutfitPartKind(part);
        const std::string folder = "Data Files/Outfits/" + U8(kind.folder) + "/" + design;
        MakeProgramFolder(folder);
        WriteOnDisk(U16(folder + "/layer.png"), "png");
        if (!definition.empty())
            WriteOnDisk(U16(folder + "/" + U8(kind.definitionFile)), definition);
    }

    // Runs the whole decision for one part: only this part differs from the default outfit, and
    // the fallback is applied before the definition is read. The new CMCachedXmlFile in each call
    // lets a test rewrite a definition and ask again.
    static bool LayersUsed(uint32_t part, const std::u16string& design, bool custom = false)
    {
        CMOutfit outfit;
        outfit.SetTexture(part, design, custom);
        CMCachedXmlFile definition;
        return AreOutfitPartLayersUsed(part, ChooseOutfitPartDesign(outfit, part), definition);
    }
};

TEST(OutfitPartPaths, AreMadeFromKindDesignAndFile)
{
    EXPECT_EQ(OutfitPartFolder(u"Skis", u"Blue", false), u"Data Files\\Outfits\\Skis\\Blue");
    EXPECT_EQ(OutfitPartFile(u"Skis", u"Blue", false, u"Skis.xml"),
              u"Data Files\\Outfits\\Skis\\Blue\\Skis.xml");
    EXPECT_EQ(OutfitPartLayerFile(u"Skis", u"Blue", false, u"lski", u"top.png"),
              u"Data Files\\Outfits\\Skis\\Blue\\lski-top.png");
    // An empty design gives an empty path, custom or not, rather than the folder that holds the
    // part's designs.
    EXPECT_EQ(OutfitPartFolder(u"Skis", u"", false), u"");
    EXPECT_EQ(OutfitPartFile(u"Skis", u"", true, u"Skis.xml"), u"");
    EXPECT_EQ(OutfitPartLayerFile(u"Skis", u"", false, u"lski", u"top.png"), u"");
}

TEST_F(OutfitParts, CustomDesignsLiveInTheUserFolder)
{
    EXPECT_EQ(OutfitPartFolder(u"Helmets", u"Mine", true), UserPath(u"Custom Outfits\\Helmets\\Mine"));
}

TEST_F(OutfitParts, ADesignWithoutDefinitionCountsAsTheFirstLayout)
{
    // Helmet, goggles, face, collar, suit and skis accept "HVR4-1.11.0"; the
    // gloves, boots and bindings need the later layout.
    const bool expected[kOutfitPartCount] = {true, true, true, true, true, false, false, false, true};
    for (uint32_t part = 0; part < kOutfitPartCount; ++part)
    {
        MakeDesign(part, "Plain", "");
        EXPECT_EQ(LayersUsed(part, u"Plain"), expected[part]) << U8(GetOutfitPartKind(part).folder);
    }
    // A missing definition is a success: Load returns true and reports HVR4-1.11.0, which is why
    // the parts that refuse that version came out false above.
    CMCachedXmlFile definition;
    EXPECT_TRUE(definition.Load(u"Data Files\\Outfits\\Skis\\Plain\\Skis.xml"));
    EXPECT_EQ(definition.GetVersion(), u"HVR4-1.11.0");
}

TEST_F(OutfitParts, DefinitionOutcomes)
{
    struct Case
    {
        std::string file;
        bool result;
        std::u16string version;
    };
    // A comment inside the root is allowed, while text or a child element makes the file no
    // definition. After a failed Load the version is empty, even where the root's version was well
    // formed.
    const Case cases[] = {
        {"<skis version=\"HVR4-1.11.0\"/>", true, u"HVR4-1.11.0"},
        {"<skis version=\"HVR4-1.11.2\"><!-- a comment --></skis>", true, u"HVR4-1.11.2"},
        // The root's name is not looked at.
        {"<anything version=\"HVR4-1.11.0\"/>", true, u"HVR4-1.11.0"},
        {"<skis version=\"HVR4-1.11.0\">text</skis>", false, u""},
        {"<skis version=\"HVR4-1.11.0\"><layer/></skis>", false, u""},
        {"<skis/>", false, u""},
        {"<skis version=\"HVR4-1.11.0\"", false, u""},
        {"<skis version=\"1\" version=\"2\"/>", false, u""},
        {"\xFF\xFE\xFF", false, u""},
    };
    MakeProgramFolder("Data Files/Outfits/Skis/Blue");
    const std::u16string path = u"Data Files\\Outfits\\Skis\\Blue\\Skis.xml";
    for (const Case& c : cases)
    {
        WriteOnDisk(path, c.file);
        // The rows share one path, so a reused object would repeat the first row's outcome for the
        // rest.
        CMCachedXmlFile definition;
        EXPECT_EQ(definition.Load(path), c.result) << c.file;
        EXPECT_EQ(U8(definition.GetVersion()), U8(c.version)) << c.file;
    }

    // Far too large a file is no definition either.
    std::string huge = "<skis version=\"HVR4-1.11.0\"/>";
    // The blanks follow a complete document, so at 16,777,217 bytes only the size can cause the
    // refusal.
    huge.resize(16 * 1024 * 1024 + 1, ' ');
    WriteOnDisk(path, huge);
    CMCachedXmlFile definition;
    EXPECT_FALSE(definition.Load(path));

    // A file that cannot be read at all is an error of the caller's.
    std::filesystem::remove(jumpertest::OnDisk(path));
    // A folder under the file's name exists but cannot be read as a file. Load throws here, unlike
    // for a missing file, which counts as the first layout, or a malformed one, which returns
    // false.
    std::filesystem::create_directory(jumpertest::OnDisk(path));
    CMCachedXmlFile folder;
    EXPECT_THROW(folder.Load(path), CMExceptionFileAccess);
}

TEST_F(OutfitParts, RemembersTheOutcomeUntilAnotherPathIsRead)
{
    MakeProgramFolder("Data Files/Outfits/Suits/A");
    MakeProgramFolder("Data Files/Outfits/Suits/B");
    const std::u16string a = u"Data Files\\Outfits\\Suits\\A\\Suit.xml";
    const std::u16string b = u"Data Files\\Outfits\\Suits\\B\\Suit.xml";
    WriteOnDisk(a, "<suit version=\"HVR4-1.11.2\"/>");
    CMCachedXmlFile definition;
    EXPECT_TRUE(definition.Load(a));
    WriteOnDisk(a, "broken");
    EXPECT_TRUE(definition.Load(a));
    EXPECT_EQ(definition.GetVersion(), u"HVR4-1.11.2");
    EXPECT_TRUE(definition.Load(b)); // missing: the first layout
    // Only the last path is remembered: reading b dropped the outcome of a, so the broken text is
    // seen now.
    EXPECT_FALSE(definition.Load(a));
    EXPECT_EQ(definition.GetVersion(), u"");
    WriteOnDisk(a, "<suit version=\"HVR4-1.11.0\"/>");
    EXPECT_FALSE(definition.Load(a)); // a failure is not retried either
    definition.Clear();
    EXPECT_TRUE(definition.Load(a));
    EXPECT_EQ(definition.GetVersion(), u"HVR4-1.11.0");
}

TEST_F(OutfitParts, VersionsPerKind)
{
    struct Case
    {
        uint32_t part;
        std::string version;
        bool used;
    };
    const Case cases[] = {
        {kOutfitHelmet, "HVR4-1.11.0", true},   {kOutfitHelmet, "HVR4-1.11.2", true},
        {kOutfitHelmet, "HVR4-1.12.0", false},  {kOutfitGoggles, "HVR4-1.11.2", false},
        {kOutfitSuit, "HVR4-1.11.2", true},     {kOutfitGloves, "HVR4-1.11.0", false},
        {kOutfitGloves, "HVR4-1.11.2", true},   {kOutfitBoots, "HVR4-1.11.2", true},
        {kOutfitBindings, "HVR4-1.11.2", true}, {kOutfitCollar, "HVR4-1.11.2", false},
        {kOutfitFace, "HVR4-1.11.0", true},     {kOutfitSkis, "HVR4-1.11.2", false},
    };
    for (const Case& c : cases)
    {
        // The helmet and the gloves come up more than once, and each time the definition in the
        // same folder is overwritten.
        MakeDesign(c.part, "Design", "<x version=\"" + c.version + "\"/>");
        EXPECT_EQ(LayersUsed(c.part, u"Design"), c.used) << U8(GetOutfitPartKind(c.part).folder) << c.version;
    }
}

TEST_F(OutfitParts, MissingDesignsFallBackForGogglesFaceAndSkis)
{
    MakeDesign(kOutfitSkis, "Default", "<skis version=\"HVR4-1.11.0\"/>");
    CMOutfit outfit;
    outfit.SetSkisTexture(u"Gone", true);
    const CMOutfitPartDesign skis = ChooseOutfitPartDesign(outfit, kOutfitSkis);
    EXPECT_EQ(skis.name, u"Default");
    // The custom flag is dropped together with the name, because the fallback is the built-in
    // Default.
    EXPECT_FALSE(skis.custom);
    EXPECT_TRUE(LayersUsed(kOutfitSkis, u"Gone", true));

    for (uint32_t part : {kOutfitGoggles, kOutfitFace})
    {
        // This test makes no Default folder for these two parts, so the fallback name is chosen
        // whether or not its folder exists.
        outfit.SetTexture(part, u"Gone", false);
        EXPECT_EQ(ChooseOutfitPartDesign(outfit, part).name, u"Default");
    }
    // Other parts keep the missing design, whose layers are not there.
    outfit.SetHelmetTexture(u"Gone", false);
    EXPECT_EQ(ChooseOutfitPartDesign(outfit, kOutfitHelmet).name, u"Gone");

    // An existing design is kept; no design means no layers.
    MakeDesign(kOutfitSkis, "Red", "");
    outfit.SetSkisTexture(u"Red", false);
    EXPECT_EQ(ChooseOutfitPartDesign(outfit, kOutfitSkis).name, u"Red");
    // An empty name is not treated as a missing design: the skis get no layers here although their
    // Default folder exists.
    for (uint32_t part = 0; part < kOutfitPartCount; ++part)
        EXPECT_FALSE(LayersUsed(part, u"")) << part;
}

TEST(OutfitTemplate, OnlyTheCustomGogglesDesignOfThatName)
{
    CMOutfit outfit;
    EXPECT_FALSE(IsTemplateGoggles(outfit));
    // The name alone is not enough. The custom flag must be set too, and the name is compared with
    // its case.
    outfit.SetGogglesTexture(u"@Template", false);
    EXPECT_FALSE(IsTemplateGoggles(outfit));
    outfit.SetGogglesTexture(u"@Template", true);
    EXPECT_TRUE(IsTemplateGoggles(outfit));
    outfit.SetGogglesTexture(u"@template", true);
    EXPECT_FALSE(IsTemplateGoggles(outfit));
}

} // namespace
