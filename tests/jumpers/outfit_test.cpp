/*
 * Checks the outfit's state and the ways it is filled and stored: colours by slot, a design name
 * with a custom flag for each part, the suit's cut and the visor's transparency. XML text goes
 * through Parse into Read or ReadLegacyColors, Write turns an outfit back into an element tree,
 * and SaveFile and LoadFile do the same with a file on disk. The slot and part numbers are the
 * common index for the defaults, the XML cases and the random draws, so a change in their order
 * shows up in several tests.
 */
#include "jumpers/outfit.h"

#include <string>

#include <gtest/gtest.h>

#include "core/exception.h"
#include "core/random.h"
#include "core/shown_path.h"
#include "core/xml_parser.h"
#include "tests/jumpers/jumper_test_support.h"

namespace
{

using jumpertest::ExpectThrowWithMessage;
using jumpertest::ReadOnDisk;
using jumpertest::U16;
using jumpertest::U8;
using jumpertest::WriteOnDisk;

// The caller owns the tree. In calls such as Read(*Parse(xml)) it is a temporary that is freed at
// the end of the statement.
std::unique_ptr<CMXmlElement> Parse(const std::string& xml)
{
    return ParseXmlText(U16(xml).c_str(), 1);
}

// The body is inserted as it stands, so a case must escape its own XML characters. The default
// version is one that Read accepts.
std::string Outfit(const std::string& body, const std::string& version = "HVR4-1.11.0")
{
    return "<outfit version=\"" + version + "\">" + body + "</outfit>";
}

// Starts from a default outfit, so whatever the XML leaves out shows its default value in the
// result.
CMOutfit ReadOutfit(const std::string& xml)
{
    CMOutfit outfit;
    outfit.Read(*Parse(xml));
    return outfit;
}

void ExpectSameOutfit(const CMOutfit& a, const CMOutfit& b)
{
    for (uint32_t slot = 0; slot < kOutfitColourCount; ++slot)
        EXPECT_EQ(a.GetColour(slot), b.GetColour(slot)) << "slot " << slot;
    for (uint32_t part = 0; part < kOutfitPartCount; ++part)
    {
        EXPECT_EQ(a.GetTexture(part), b.GetTexture(part)) << "part " << part;
        EXPECT_EQ(a.IsTextureCustom(part), b.IsTextureCustom(part)) << "part " << part;
    }
    EXPECT_EQ(a.GetSuitCut(), b.GetSuitCut());
    EXPECT_EQ(a.GetVisorTransparency(), b.GetVisorTransparency());
}

TEST(Outfit, Defaults)
{
    const CMOutfit outfit;
    // Slot 14, the gloves' palm, is the only default whose alpha byte is zero. The file stores no
    // alpha, so this slot does not survive writing and reading unchanged.
    const uint32_t expected[kOutfitColourCount] = {
        0xffe46801, 0xff111111, 0xff111111, 0xff0011ae, 0xff030058, 0xff111111, 0xffffffff, 0xffcc016b,
        0xff00129e, 0xffcc016b, 0xff00129e, 0xff333333, 0xffcccccc, 0xffa9a9aa, 0x00878788, 0xffa9a9aa,
        0xff333333, 0xffb0ff26, 0xffb0ff26, 0xff777777, 0xffcccccc, 0xff090051, 0xffb0ff26, 0xffeeeeee};
    for (uint32_t slot = 0; slot < kOutfitColourCount; ++slot)
        EXPECT_EQ(outfit.GetColour(slot), expected[slot]) << slot;
    // By part number: the goggles, face, boots and skis start with the design Default, the other
    // parts with none.
    const char16_t* textures[kOutfitPartCount] = {u"", u"Default", u"Default", u"",       u"",
                                                  u"", u"Default", u"",        u"Default"};
    for (uint32_t part = 0; part < kOutfitPartCount; ++part)
    {
        EXPECT_EQ(outfit.GetTexture(part), textures[part]) << part;
        EXPECT_FALSE(outfit.IsTextureCustom(part));
    }
    EXPECT_EQ(outfit.GetSuitCut(), 1u);
    EXPECT_EQ(outfit.GetVisorTransparency(), 0.25f);
    // An element with only its version is the default outfit.
    ExpectSameOutfit(ReadOutfit(Outfit("")), outfit);
}

TEST(Outfit, ReadsPartsAndSettings)
{
    struct Case
    {
        std::string body;
        uint32_t slot;
        uint32_t colour;
    };
    // Number prefixes work as in C: \"010\" is octal and gives 8, hence 0xff000008, while \"16\"
    // is decimal and gives 0xff000010. An alpha that is written, as in 0x80ffffff, is replaced by
    // 0xff. Palm and outsole may be left out, unlike the skis' sides, whose absence is an error
    // further down.
    const Case colours[] = {
        // The alpha byte is always opaque; numbers may be decimal or octal.
        {"<helmet><colors shell=\"0x123456\" padding=\"0\" strap=\"0x80ffffff\"/></helmet>", kHelmetShell,
         0xff123456},
        {"<helmet><colors shell=\"1\" padding=\"16\" strap=\"010\"/></helmet>", kHelmetStrap, 0xff000008},
        {"<helmet><colors shell=\"1\" padding=\"16\" strap=\"010\"/></helmet>", kHelmetPadding, 0xff000010},
        // The palm falls back to the gloves' colour, the outsole to the boots'.
        {"<gloves><colors gloves=\"0x102030\"/></gloves>", kGlovesPalm, 0xff102030},
        {"<gloves><colors gloves=\"0x102030\" palm=\"0x405060\"/></gloves>", kGlovesPalm, 0xff405060},
        {"<boots><colors boots=\"0x0a0b0c\"/></boots>", kBootsOutsole, 0xff0a0b0c},
        // A later element overwrites an earlier one; unknown parts are skipped.
        {"<collar><colors collar=\"1\"/></collar><collar><colors collar=\"2\"/></collar><hat/>", kCollarMain,
         0xff000002},
    };
    for (const Case& c : colours)
        EXPECT_EQ(ReadOutfit(Outfit(c.body)).GetColour(c.slot), c.colour) << c.body;

    struct Setting
    {
        std::string body;
        float visor;
        uint32_t cut;
    };
    // An empty settings element is not the same as none: it gives the goggles 0.5, while without
    // the element the default 0.25 stays. Values outside 0 to 1 are clamped, so 1.7 becomes 1 and
    // -0.2 becomes 0. A cut of 2 is not taken over and the result is 1.
    const Setting settings[] = {
        {"<goggles><settings/></goggles>", 0.5f, 1},
        {"<goggles/>", 0.25f, 1},
        {"<goggles><settings visor-transparency=\"1.7\"/></goggles>", 1.0f, 1},
        {"<goggles><settings visor-transparency=\"-0.2\"/></goggles>", 0.0f, 1},
        {"<goggles><settings visor-transparency=\"0.8\"/></goggles>", 0.8f, 1},
        {"<suit><settings cut=\"2\"/></suit>", 0.25f, 1},
        {"<suit><settings cut=\"0\"/></suit>", 0.25f, 0},
        {"<suit><settings/></suit>", 0.25f, 1},
        // Settings of other parts mean nothing.
        {"<helmet><settings cut=\"0\" visor-transparency=\"0.9\"/></helmet>", 0.25f, 1},
    };
    for (const Setting& s : settings)
    {
        const CMOutfit outfit = ReadOutfit(Outfit(s.body));
        EXPECT_EQ(outfit.GetVisorTransparency(), s.visor) << s.body;
        EXPECT_EQ(outfit.GetSuitCut(), s.cut) << s.body;
    }

    // The custom flag is read without regard to case, and an empty design name is valid.
    const CMOutfit textured =
        ReadOutfit(Outfit("<skis><texturing name=\"Blue Stripes\" custom=\"TRUE\"/></skis>"
                          "<helmet><texturing name=\"\" custom=\"false\"/></helmet>"));
    EXPECT_EQ(textured.GetSkisTexture(), u"Blue Stripes");
    EXPECT_TRUE(textured.IsSkisTextureCustom());
    EXPECT_EQ(textured.GetHelmetTexture(), u"");
}

TEST(Outfit, RefusesWhatItCannotRead)
{
    struct Case
    {
        std::string xml;
        std::string message;
    };
    // A design name becomes one folder name in a path, so separators, the two dot names and
    // Windows device names such as LPT1 are refused. Read is given an element and knows no path,
    // so the first two messages end after their prefix.
    const Case cases[] = {
        {"<colors version=\"HVR4-1.11.0\"/>", "Invalid file: "},
        {Outfit("", "HVR4-1.12.0"), "Invalid version: "},
        {Outfit("<skis><texturing name=\"a/b\" custom=\"false\"/></skis>"),
         "Invalid file: Invalid outfit texture name \"a/b\""},
        {Outfit("<skis><texturing name=\"..\" custom=\"false\"/></skis>"),
         "Invalid file: Invalid outfit texture name \"..\""},
        {Outfit("<skis><texturing name=\".\" custom=\"true\"/></skis>"),
         "Invalid file: Invalid outfit texture name \".\""},
        {Outfit("<skis><texturing name=\"LPT1\" custom=\"true\"/></skis>"),
         "Invalid file: Invalid outfit texture name \"LPT1\""},
    };
    for (const Case& c : cases)
        ExpectThrowWithMessage<CMException>([&] { ReadOutfit(c.xml); }, U16(c.message));

    // These attributes have no fallback: the root's version, the custom flag beside a name, and
    // each of the skis' three colours.
    EXPECT_THROW(ReadOutfit("<outfit/>"), CMExceptionXMLMissingAttribute);
    EXPECT_THROW(ReadOutfit(Outfit("<skis><texturing name=\"x\"/></skis>")), CMExceptionXMLMissingAttribute);
    EXPECT_THROW(ReadOutfit(Outfit("<skis><colors top=\"1\" bottom=\"2\"/></skis>")),
                 CMExceptionXMLMissingAttribute);
    // An attribute that is there but cannot be converted is a syntax error, a different type from
    // the one for a missing attribute.
    EXPECT_THROW(ReadOutfit(Outfit("<collar><colors collar=\"red\"/></collar>")), CMExceptionXMLSyntaxError);
    EXPECT_THROW(ReadOutfit(Outfit("<skis><texturing name=\"x\" custom=\"yes\"/></skis>")),
                 CMExceptionXMLSyntaxError);

    // What was read before the failure stays.
    CMOutfit outfit;
    // Read changes the outfit as it goes and does not roll back: the collar comes before the bad
    // skis element and keeps its new colour. A caller that must keep its old outfit on failure has
    // to read into a separate one.
    EXPECT_THROW(outfit.Read(*Parse(Outfit("<collar><colors collar=\"0x010203\"/></collar>"
                                           "<skis><texturing name=\"a:b\" custom=\"false\"/></skis>"))),
                 CMExceptionInvalidFile);
    EXPECT_EQ(outfit.GetColour(kCollarMain), 0xff010203u);

    // A texture set in code is checked the same way; empty means no design.
    EXPECT_THROW(outfit.SetFaceTexture(u"x\\y", false), CMExceptionInvalidFile);
    // The custom flag is stored even when there is no design for it to describe.
    outfit.SetFaceTexture(u"", true);
    EXPECT_EQ(outfit.GetFaceTexture(), u"");
    EXPECT_TRUE(outfit.IsFaceTextureCustom());
}

TEST(Outfit, ReadsLegacyColours)
{
    const std::string xml = "<colors helmet=\"0x11223344\" goggles=\"0xff808080\" collar=\"1\" "
                            "sleeves=\"0xff0000ff\" pants=\"0xff00ff00\" pants-rear=\"0xff000080\" "
                            "gloves=\"0xffa0a0a0\" binding=\"0xff123456\" skis=\"0xff654321\" "
                            "shoes=\"0xff646464\"/>";
    CMOutfit outfit;
    // Set beforehand to show that reading the legacy colours resets the designs instead of leaving
    // them alone.
    outfit.SetSkisTexture(u"Custom", true);
    outfit.ReadLegacyColors(*Parse(xml));
    EXPECT_EQ(outfit.GetColour(kHelmetShell), 0x11223344u); // alpha as written
    EXPECT_EQ(outfit.GetColour(kGogglesFrame), 0xff808080u);
    // Derived colours lose their alpha as well: 0xff808080 has channels of 128, which are halved
    // to 64, or 0x40, under an alpha of zero.
    EXPECT_EQ(outfit.GetColour(kGogglesVisor), 0x00404040u); // frame at half brightness
    EXPECT_EQ(outfit.GetColour(kCollarMain), 1u);
    EXPECT_EQ(outfit.GetColour(kSuitSleevesFront), 0xff0000ffu);
    EXPECT_EQ(outfit.GetColour(kSuitSleevesRear), 0xff0000ffu);
    EXPECT_EQ(outfit.GetColour(kSuitPantsRear), 0xff000080u);
    // The palm takes four fifths of the gloves' colour: 0xa0 is 160, and 160 x 0.8 is 128, or
    // 0x80. The outsole takes half of the shoes' colour, from 0x64 to 0x32.
    EXPECT_EQ(outfit.GetColour(kGlovesPalm), 0x00808080u);
    EXPECT_EQ(outfit.GetColour(kBootsOutsole), 0x00323232u);
    EXPECT_EQ(outfit.GetColour(kBindingsFront), 0xff123456u);
    EXPECT_EQ(outfit.GetColour(kBindingsRear), 0xff123456u);
    for (uint32_t slot : {kSkisTop, kSkisBottom, kSkisSides})
        EXPECT_EQ(outfit.GetColour(slot), 0xff654321u);
    // The legacy element has no value for the zips, so they stay at the default. The cut does not:
    // it becomes 0, where a new outfit has 1.
    EXPECT_EQ(outfit.GetColour(kSuitZips), CMOutfit().GetColour(kSuitZips));
    EXPECT_EQ(outfit.GetSuitCut(), 0u);
    EXPECT_EQ(outfit.GetVisorTransparency(), 0.25f);
    EXPECT_EQ(outfit.GetSkisTexture(), u"Default"); // designs are reset
    EXPECT_FALSE(outfit.IsSkisTextureCustom());

    // Another tag leaves the defaults; bad values fail as their readers do.
    outfit.ReadLegacyColors(*Parse("<outfit helmet=\"1\"/>"));
    ExpectSameOutfit(outfit, CMOutfit());
    EXPECT_THROW(outfit.ReadLegacyColors(*Parse("<colors helmet=\"1\"/>")), CMExceptionXMLMissingAttribute);
    // Cutting two characters removes the closing \"/>\" so that one more attribute fits in. The
    // vest is optional, as the first read went well without it, but a bad value for it fails with
    // another exception type than a bad goggles colour.
    const std::string vest = xml.substr(0, xml.size() - 2) + " vest=\"white\"/>";
    EXPECT_THROW(outfit.ReadLegacyColors(*Parse(vest)), CMExceptionInvalidData);
    std::string goggles = xml;
    // The search text is 10 characters long and occurs once, in the goggles attribute.
    goggles.replace(goggles.find("0xff808080"), 10, "grey");
    EXPECT_THROW(outfit.ReadLegacyColors(*Parse(goggles)), CMExceptionXMLSyntaxError);
}

TEST(Outfit, WritesTheFileLayout)
{
    CMOutfit outfit;
    // The ampersand makes the test cover escaping: it must be written as an entity and come back
    // as one character.
    outfit.SetSuitTexture(u"Flash & Bolt", true);
    outfit.SetVisorTransparency(0.5f);
    outfit.SetSuitCut(0);
    std::u16string text;
    outfit.Write()->Write(text, 0);
    // Colours are written as six digits without alpha, and the transparency with two decimals.
    // Designs are written even when empty, the face has no colours, and only the goggles and the
    // suit have settings.
    const std::string expected =
        "<outfit version=\"HVR4-1.11.0\">\n"
        "\t<helmet>\n"
        "\t\t<texturing name=\"\" custom=\"false\"/>\n"
        "\t\t<colors shell=\"0xe46801\" padding=\"0x111111\" strap=\"0x111111\"/>\n"
        "\t</helmet>\n"
        "\t<goggles>\n"
        "\t\t<texturing name=\"Default\" custom=\"false\"/>\n"
        "\t\t<colors frame=\"0x0011ae\" visor=\"0x030058\" strap=\"0x111111\"/>\n"
        "\t\t<settings visor-transparency=\"0.50\"/>\n"
        "\t</goggles>\n"
        "\t<face>\n"
        "\t\t<texturing name=\"Default\" custom=\"false\"/>\n"
        "\t</face>\n"
        "\t<collar>\n"
        "\t\t<texturing name=\"\" custom=\"false\"/>\n"
        "\t\t<colors collar=\"0xffffff\"/>\n"
        "\t</collar>\n"
        "\t<suit>\n"
        "\t\t<texturing name=\"Flash &amp; Bolt\" custom=\"true\"/>\n"
        "\t\t<colors sleeves-front=\"0xcc016b\" sleeves-rear=\"0x00129e\" pants-front=\"0xcc016b\" "
        "pants-rear=\"0x00129e\" edges=\"0x333333\" zips=\"0xcccccc\"/>\n"
        "\t\t<settings cut=\"0\"/>\n"
        "\t</suit>\n"
        "\t<gloves>\n"
        "\t\t<texturing name=\"\" custom=\"false\"/>\n"
        "\t\t<colors gloves=\"0xa9a9aa\" palm=\"0x878788\"/>\n"
        "\t</gloves>\n"
        "\t<boots>\n"
        "\t\t<texturing name=\"Default\" custom=\"false\"/>\n"
        "\t\t<colors boots=\"0xa9a9aa\" outsole=\"0x333333\"/>\n"
        "\t</boots>\n"
        "\t<bindings>\n"
        "\t\t<texturing name=\"\" custom=\"false\"/>\n"
        "\t\t<colors front=\"0xb0ff26\" rear=\"0xb0ff26\" stick=\"0x777777\" clip=\"0xcccccc\"/>\n"
        "\t</bindings>\n"
        "\t<skis>\n"
        "\t\t<texturing name=\"Default\" custom=\"false\"/>\n"
        "\t\t<colors top=\"0x090051\" bottom=\"0xb0ff26\" sides=\"0xeeeeee\"/>\n"
        "\t</skis>\n"
        "</outfit>\n";
    EXPECT_EQ(U8(text), expected);

    // Read back, the palm's default gains its alpha byte.
    CMOutfit back;
    back.Read(*Parse(expected));
    EXPECT_EQ(back.GetColour(kGlovesPalm), 0xff878788u);
    EXPECT_EQ(back.GetSuitTexture(), u"Flash & Bolt");
    EXPECT_EQ(back.GetVisorTransparency(), 0.5f);
    EXPECT_EQ(back.GetSuitCut(), 0u);
}

TEST(Outfit, RandomizeDrawsTheSlotsInItsOrder)
{
    // Randomize takes its seed from the clock, so the clock is replaced by fixed readings. They
    // are set a second time after GetClockSeed, so that Randomize starts from the same readings as
    // the seed kept here for comparison.
    const CMClockSeedReadings readings{1700000000u, 123456u};
    SetClockSeedSourceForTesting(readings);
    const uint32_t seed = GetClockSeed();
    SetClockSeedSourceForTesting(readings);

    CMOutfit outfit;
    outfit.SetSkisTexture(u"Blue", true);
    outfit.SetVisorTransparency(0.75f);
    outfit.Randomize();
    // The fixed readings are dropped again so that they do not reach later code that asks for a
    // clock seed.
    SetClockSeedSourceForTesting(std::nullopt);

    CMRandom random(false);
    random.Seed(seed);
    // One number is drawn for each slot in this order: gloves, helmet, goggles, pants with edges
    // and zips, boots, skis, bindings, sleeves, collar. With the same seed, another order would
    // give the slots other colours.
    const uint32_t order[kOutfitColourCount] = {13, 14, 0,  1,  2,  3,  4,  5,  9,  10, 11, 12,
                                                15, 16, 21, 22, 23, 17, 18, 19, 20, 7,  8,  6};
    for (uint32_t slot : order)
        EXPECT_EQ(outfit.GetColour(slot), random.Next() | 0xff000000u) << slot;
    // Only colours are random. The design, the transparency and the cut stay as they were before
    // the call.
    EXPECT_EQ(outfit.GetSkisTexture(), u"Blue");
    EXPECT_EQ(outfit.GetVisorTransparency(), 0.75f);
    EXPECT_EQ(outfit.GetSuitCut(), 1u);
}

class OutfitFile : public jumpertest::JumperFilesTest
{
protected:
    std::u16string Path(const std::u16string& name) { return UserPath(u"Outfits\\" + name + u".xml"); }
};

TEST_F(OutfitFile, ComesBackWholeAndNamesThePathInItsErrors)
{
    CMOutfit outfit;
    // Random colours are all opaque, which the comparison needs: the default palm with its zero
    // alpha would come back with 0xff.
    outfit.Randomize();
    outfit.SetHelmetTexture(u"J\u00e4rvi", true);
    // The file keeps two decimals, so a value such as 0.4 is needed for an exact comparison after
    // loading.
    outfit.SetVisorTransparency(0.4f);
    outfit.SetSuitCut(0);
    const std::u16string path = Path(u"Mine");
    outfit.SaveFile(path);
    // The file starts with the UTF-8 byte order mark.
    EXPECT_EQ(ReadOnDisk(path).substr(0, 3), "\xEF\xBB\xBF");
    CMOutfit back;
    back.LoadFile(path);
    ExpectSameOutfit(back, outfit);

    struct Case
    {
        std::string bytes;
        std::string prefix;
    };
    // LoadFile puts the path after the prefix. In the last row it takes the place of the text
    // about the texture name that Read gives by itself.
    const Case cases[] = {
        {Outfit("", "HVR4-1.12.0"), "Invalid version: "},
        {"<skijumper version=\"HVR4-1.11.0\"/>", "Invalid file: "},
        {"<outfit version=\"HVR4-1.11.0\"", "Invalid file: "},
        {Outfit("<suit><texturing name=\"..\" custom=\"true\"/></suit>"), "Invalid file: "},
    };
    for (const Case& c : cases)
    {
        WriteOnDisk(Path(u"Bad"), c.bytes);
        ExpectThrowWithMessage<CMException>([&] { back.LoadFile(Path(u"Bad")); },
                                            U16(c.prefix) + PathForMessage(Path(u"Bad")));
    }
    // A missing file is an error for an outfit, unlike a part's definition file, whose absence has
    // a meaning.
    EXPECT_THROW(back.LoadFile(Path(u"Missing")), CMExceptionFileNotFound);
}

TEST_F(OutfitFile, AFileAboveSixteenMegabytesIsNotParsed)
{
    // A valid document made too large by trailing blanks.
    std::string bytes = Outfit("");
    bytes.resize(16 * 1024 * 1024 + 1, ' ');
    WriteOnDisk(Path(u"Huge"), bytes);
    CMOutfit outfit;
    ExpectThrowWithMessage<CMExceptionInvalidFile>([&] { outfit.LoadFile(Path(u"Huge")); },
                                                   u"Invalid file: " + PathForMessage(Path(u"Huge")));
    // Takes away one blank. The limit itself, 16,777,216 bytes, is still accepted.
    bytes.resize(16 * 1024 * 1024);
    WriteOnDisk(Path(u"Huge"), bytes);
    EXPECT_NO_THROW(outfit.LoadFile(Path(u"Huge")));
}

} // namespace
