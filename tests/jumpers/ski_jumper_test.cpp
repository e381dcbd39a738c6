/*
 * Checks how a ski jumper is loaded, saved and refused. Most tests write a small XML file into the
 * user's "Ski Jumpers" folder, load it and compare what the jumper then reports. A jumper loaded
 * from a file gets its name and nation from the file name; one read directly from an element takes
 * them from attributes when asked to. Failures are compared by exception type and, for most, by
 * the message, which often ends with the path.
 */
#include "jumpers/ski_jumper.h"

#include <string>

#include <gtest/gtest.h>

#include "core/exception.h"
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

class SkiJumperFile : public jumpertest::JumperFilesTest
{
protected:
    static std::u16string Path(const std::u16string& stem)
    {
        return UserPath(u"Ski Jumpers\\" + stem + u".xml");
    }

    // Writes and loads under the same stem, because the stem decides the jumper's identity. A
    // second call with that stem overwrites the file, and whatever Load throws reaches the caller.
    CMSkiJumper LoadWritten(const std::u16string& stem, const std::string& bytes)
    {
        WriteOnDisk(Path(stem), bytes);
        CMSkiJumper jumper;
        jumper.Load(Path(stem));
        return jumper;
    }
};

TEST_F(SkiJumperFile, NameAndNationComeFromTheFileName)
{
    struct Case
    {
        std::u16string stem;
        std::u16string name;
        std::u16string nation;
    };
    // The splitting itself is the name-with-nation's; these show that the
    // file name, not the file, decides.
    const Case cases[] = {
        {u"Ski~1Jumper-aut", u"Ski/Jumper", u"AUT"},
        {u"Dr. Who-gbr", u"Dr. Who", u"GBR"},
        {u"NOR", u"NOR", u""},
    };
    for (const Case& c : cases)
    {
        // The same bare element serves each case, so differences can come only from the stem. "~1"
        // turns into "/", the nation is upper-cased while the name keeps its case, and a stem
        // without a hyphen is all name.
        const CMSkiJumper jumper = LoadWritten(c.stem, "<skijumper version=\"HVR4-1.13.0\"/>");
        EXPECT_EQ(U8(jumper.GetName()), U8(c.name)) << U8(c.stem);
        EXPECT_EQ(U8(jumper.GetNation()), U8(c.nation)) << U8(c.stem);
    }
    // The id is built from the decoded name and the upper-cased nation, so it differs from the
    // stem.
    EXPECT_EQ(LoadWritten(u"Ski~1Jumper-aut", "<skijumper version=\"HVR4-1.13.0\"/>").GetId(),
              u"Ski/Jumper-AUT");
}

TEST_F(SkiJumperFile, ReadsSkillsYearAndOutfit)
{
    CMSkiJumper jumper = LoadWritten(u"A-NOR", "<skijumper version=\"HVR4-Beta-1\" year-of-birth=\"\"/>");
    // Skills missing from the file start at 1000, and an empty year of birth reads as 0.
    for (uint32_t i = 0; i < 3; ++i)
        EXPECT_EQ(jumper.GetSkill(i), 1000.0f);
    EXPECT_EQ(jumper.GetYearOfBirth(), 0u);
    EXPECT_EQ(jumper.GetPlayer(), nullptr);

    jumper = LoadWritten(u"A-NOR",
                         "<skijumper version=\"HVR4-1.12.0\" skill-normal=\"900.5\" skill-large=\"1100\" "
                         "skill-flying=\"850\" year-of-birth=\"1990\" plfile=\"P\" name=\"X\">"
                         "<outfit version=\"HVR4-1.11.0\"><suit><settings cut=\"0\"/></suit></outfit>"
                         "</skijumper>");
    // Skill indices 0, 1 and 2 are normal, large and flying hill. The fraction is kept on reading;
    // 900.5 is exact in a float, so plain equality will do.
    EXPECT_EQ(jumper.GetSkill(0), 900.5f);
    EXPECT_EQ(jumper.GetSkill(1), 1100.0f);
    EXPECT_EQ(jumper.GetSkill(2), 850.0f);
    EXPECT_EQ(jumper.GetYearOfBirth(), 1990u);
    EXPECT_EQ(jumper.GetOutfit().GetSuitCut(), 0u);
    // Identity attributes count only when asked for.
    EXPECT_EQ(jumper.GetName(), u"A");
    EXPECT_TRUE(jumper.GetPlayerFile().empty());

    // The legacy colour element; when both are there the later one wins.
    jumper = LoadWritten(
        u"A-NOR", "<skijumper version=\"HVR4-1.11.0\">"
                  "<outfit version=\"HVR4-1.11.0\"><collar><colors collar=\"0x0000ff\"/></collar></outfit>"
                  "<colors helmet=\"1\" goggles=\"2\" collar=\"0xff00ff00\" sleeves=\"3\" pants=\"4\" "
                  "gloves=\"5\" binding=\"6\" skis=\"7\" shoes=\"8\"/></skijumper>");
    // The outfit sets the collar to 0x0000ff first and the <colors> element after it sets
    // 0xff00ff00, which is what remains.
    EXPECT_EQ(jumper.GetOutfit().GetColour(kCollarMain), 0xff00ff00u);
    EXPECT_EQ(jumper.GetOutfit().GetSuitCut(), 0u);

    // Saved again it has an outfit element and the current version.
    jumper.Save(Path(u"A-NOR"));
    const std::string written = ReadOnDisk(Path(u"A-NOR"));
    EXPECT_NE(written.find("<skijumper version=\"HVR4-1.13.0\""), std::string::npos);
    EXPECT_NE(written.find("<outfit version=\"HVR4-1.11.0\">"), std::string::npos);
    // The search includes the attribute because an outfit can hold <colors> elements of its own,
    // as the collar above does.
    EXPECT_EQ(written.find("<colors helmet"), std::string::npos);
}

TEST(SkiJumper, ReadsItsIdentityWhenAsked)
{
    CMSkiJumper jumper;
    jumper.Read(*ParseXmlText(
                    u"<skijumper version=\"HVR4-1.13.0\" plfile=\"Bo.plr\" name=\"Bo\" nation=\"SWE\"/>", 1),
                true);
    EXPECT_EQ(jumper.GetPlayerFile(), u"Bo.plr");
    EXPECT_EQ(jumper.GetId(), u"Bo-SWE");
    // Reading into the same jumper must clear the old identity. With name and nation both empty,
    // only the hyphen between them is left.
    jumper.Read(*ParseXmlText(u"<skijumper version=\"HVR4-1.13.0\"/>", 1), true);
    EXPECT_EQ(jumper.GetId(), u"-");
}

TEST_F(SkiJumperFile, WritesTheFileLayout)
{
    CMSkiJumper jumper;
    jumper.SetName(u"Anna Berg");
    jumper.SetNation(u"FIN");
    // Skills are written as whole numbers: 987.6 becomes 988 and 1000.4 becomes 1000. The half in
    // 1000.5 goes up to 1001, where rounding to even would give 1000.
    jumper.SetSkill(0, 987.6f);
    jumper.SetSkill(1, 1000.4f);
    jumper.SetSkill(2, 1000.5f);
    std::u16string text;
    jumper.Write()->Write(text, 0);
    const std::string head =
        "<skijumper version=\"HVR4-1.13.0\" skill-normal=\"988\" skill-large=\"1000\" "
        "skill-flying=\"1001\" year-of-birth=\"\">\n\t<outfit version=\"HVR4-1.11.0\">\n";
    // Only the beginning and the end are compared, so the outfit's own layout is left out of this
    // test.
    EXPECT_EQ(U8(text).substr(0, head.size()), head);
    const std::string tail = "\t</outfit>\n</skijumper>\n";
    EXPECT_EQ(U8(text).substr(U8(text).size() - tail.size()), tail);

    jumper.SetYearOfBirth(1987);
    jumper.GetOutfit().SetSkisTexture(u"Stripes", true);
    jumper.Save(Path(u"Anna Berg-FIN"));
    CMSkiJumper back;
    back.Load(Path(u"Anna Berg-FIN"));
    EXPECT_EQ(back.GetId(), u"Anna Berg-FIN");
    // The fraction is lost in the file: 987.6 was set and 988 comes back.
    EXPECT_EQ(back.GetSkill(0), 988.0f);
    EXPECT_EQ(back.GetSkill(2), 1001.0f);
    EXPECT_EQ(back.GetYearOfBirth(), 1987u);
    EXPECT_EQ(back.GetOutfit().GetSkisTexture(), u"Stripes");
    EXPECT_TRUE(back.GetOutfit().IsSkisTextureCustom());
}

TEST_F(SkiJumperFile, ErrorsNameTheFile)
{
    struct Case
    {
        std::string bytes;
        std::string prefix;
    };
    // The outfit carries a version of its own: 1.12.0 is accepted for a jumper but not for an
    // outfit. Faults inside the outfit, such as the texture name "a|b", are still reported with
    // the jumper's file.
    const Case cases[] = {
        {"<skijumper version=\"HVR4-1.10.0\"/>", "Invalid version: "},
        {"<jumper version=\"HVR4-1.13.0\"/>", "Invalid file: "},
        {"<skijumper version=\"HVR4-1.13.0\">", "Invalid file: "},
        {"<skijumper version=\"HVR4-1.13.0\"><outfit version=\"HVR4-1.12.0\"/></skijumper>",
         "Invalid version: "},
        {"<skijumper version=\"HVR4-1.13.0\"><outfit version=\"HVR4-1.11.0\"><face><texturing name=\"a|b\" "
         "custom=\"false\"/></face></outfit></skijumper>",
         "Invalid file: "},
    };
    for (const Case& c : cases)
    {
        WriteOnDisk(Path(u"X-NOR"), c.bytes);
        CMSkiJumper jumper;
        // The path is expected in the form PathForMessage gives it, not as the raw path.
        ExpectThrowWithMessage<CMException>([&] { jumper.Load(Path(u"X-NOR")); },
                                            U16(c.prefix) + PathForMessage(Path(u"X-NOR")));
    }
    // These pass with their own messages.
    WriteOnDisk(Path(u"X-NOR"), "<skijumper version=\"HVR4-1.13.0\" skill-large=\"strong\"/>");
    CMSkiJumper jumper;
    // A value that is no number is quoted in the message instead of the path.
    ExpectThrowWithMessage<CMExceptionInvalidData>([&] { jumper.Load(Path(u"X-NOR")); },
                                                   u"Invalid float value: \"strong\".");
    WriteOnDisk(Path(u"X-NOR"), "<skijumper version=\"HVR4-1.13.0\" year-of-birth=\"nineteen\"/>");
    EXPECT_THROW(jumper.Load(Path(u"X-NOR")), CMExceptionInvalidData);
    WriteOnDisk(Path(u"X-NOR"), "<skijumper/>");
    // Without a version attribute the error is a missing attribute, not an invalid version.
    EXPECT_THROW(jumper.Load(Path(u"X-NOR")), CMExceptionXMLMissingAttribute);
    // No test writes this file, so the load has to fail before there is anything to parse.
    EXPECT_THROW(jumper.Load(Path(u"Nobody-NOR")), CMExceptionFileNotFound);
}

} // namespace
