/*
 * Loads bib designs from small XML files and checks what CMBib then holds, or which error it
 * raises. The fixture's helpers compose the XML and write it below the program folder, while
 * custom and leader bibs go below the user folder. A test writes its files first, then loads a
 * design by name and variant and reads back sides, labels and resource paths. Some tests load
 * several times into one CMBib, which shows that a new load discards the old contents even if it
 * fails. Absent files give false, whereas forbidden names and malformed contents throw.
 */
#include "jumpers/bib.h"

#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "core/exception.h"
#include "core/file_system.h"
#include "tests/jumpers/jumper_test_support.h"

namespace
{

using jumpertest::ExpectThrowWithMessage;
using jumpertest::U16;
using jumpertest::U8;
using jumpertest::WriteOnDisk;

class BibFiles : public jumpertest::JumperFilesTest
{
protected:
    // Writes a variant file of a built-in design below the program folder.
    static void WriteBuiltIn(const std::string& design, const std::string& variant, const std::string& bytes)
    {
        MakeProgramFolder("Data Files/Outfits/Bibs/" + design);
        WriteOnDisk(U16("Data Files/Outfits/Bibs/" + design + "/" + variant + ".xml"), bytes);
    }

    static std::string Bib(const std::string& body, const std::string& version = "HVR4-1.11.0")
    {
        return "<bib version=\"" + version + "\">" + body + "</bib>";
    }

    // The extra attributes follow the fixed ones and must not repeat them, as XML forbids an
    // attribute twice in one element. A case that needs another font or size writes its own label.
    static std::string Label(const std::string& extra, const std::string& colour = "0xff0000")
    {
        return "<label x=\"0.5\" y=\"0.25\" text=\"{number}\" font=\"Arial\" size=\"0.3\" color=\"" + colour +
               "\" " + extra + "/>";
    }
};

TEST_F(BibFiles, ReadsSidesAndLabels)
{
    // The first label gives no optional attribute and shows the defaults; the second sets all four
    // and a colour with its own alpha.
    WriteBuiltIn(
        "Classic", "Default",
        Bib("<!-- numbers -->\n<front texture=\"front.png\">" + Label("") +
            Label("alignment=\"left\" weight=\"1000\" maxwidth=\"0.8\" angle=\"-12.5\"", "0x80ff0000") +
            "</front>\n"));
    CMBib bib;
    ASSERT_TRUE(bib.Load(u"Classic", u"Default", false));
    EXPECT_EQ(bib.GetName(), u"Classic");
    EXPECT_EQ(bib.GetVariant(), u"Default");
    EXPECT_FALSE(bib.IsCustom());
    EXPECT_EQ(bib.GetLeaderBib(), u"");
    const CMBibSide& front = bib.GetFrontSide();
    EXPECT_EQ(front.GetTexture(), u"front.png");
    ASSERT_EQ(front.GetLabelCount(), 2u);
    const CMBibLabel& plain = front.GetLabel(0);
    EXPECT_EQ(plain.GetX(), 0.5f);
    EXPECT_EQ(plain.GetY(), 0.25f);
    EXPECT_EQ(plain.GetText(), u"{number}");
    EXPECT_EQ(plain.GetFont(), u"Arial");
    EXPECT_EQ(plain.GetSize(), 0.3f);
    EXPECT_EQ(plain.GetColor(), 0xffff0000u); // no alpha: opaque
    EXPECT_EQ(plain.GetAlignment(), u"center");
    EXPECT_EQ(plain.GetWeight(), 400u);
    EXPECT_EQ(plain.GetMaxWidth(), 0.0f);
    EXPECT_EQ(plain.GetAngle(), 0.0f);
    const CMBibLabel& set = front.GetLabel(1);
    EXPECT_EQ(set.GetColor(), 0x80ff0000u);
    EXPECT_EQ(set.GetAlignment(), u"left");
    EXPECT_EQ(set.GetWeight(), 1000u);
    EXPECT_EQ(set.GetMaxWidth(), 0.8f);
    EXPECT_EQ(set.GetAngle(), -12.5f);
    // Only a front: the rear is empty.
    EXPECT_EQ(bib.GetRearSide().GetTexture(), u"");
    EXPECT_EQ(bib.GetRearSide().GetLabelCount(), 0u);
    // Resources are looked up beside the variant's file, in the folder of the design.
    EXPECT_EQ(bib.ResolveResourcePath(u"front.png"), u"Data Files\\Outfits\\Bibs\\Classic\\front.png");

    // Sizes are clamped to 0.01 ... 1; a repeated side replaces the earlier.
    WriteBuiltIn("Classic", "Leader",
                 Bib("<rear texture=\"a.png\">" + Label("") + "</rear><rear texture=\"b.png\">" +
                     "<label x=\"0\" y=\"0\" text=\"\" font=\"\" size=\"5\" color=\"0\"/>"
                     "<label x=\"0\" y=\"0\" text=\"\" font=\"\" size=\"0\" color=\"0\"/></rear>"));
    // Loaded into the same object as before: the front side and its two labels from the first file
    // must be gone afterwards.
    ASSERT_TRUE(bib.Load(u"Classic", u"Leader", false));
    EXPECT_EQ(bib.GetRearSide().GetTexture(), u"b.png");
    ASSERT_EQ(bib.GetRearSide().GetLabelCount(), 2u);
    EXPECT_EQ(bib.GetRearSide().GetLabel(0).GetSize(), 1.0f);
    EXPECT_EQ(bib.GetRearSide().GetLabel(1).GetSize(), 0.01f);
    // The colour "0" names no alpha either, so it becomes opaque black rather than fully
    // transparent.
    EXPECT_EQ(bib.GetRearSide().GetLabel(1).GetColor(), 0xff000000u);
    EXPECT_EQ(bib.GetFrontSide().GetLabelCount(), 0u);
}

TEST_F(BibFiles, MissingFilesAndEmptyNamesGiveFalse)
{
    CMBib bib;
    WriteBuiltIn("Classic", "Default", Bib("<front texture=\"f.png\"/>"));
    // This load has to succeed first, so that the failed one after it has something to clear.
    ASSERT_TRUE(bib.Load(u"Classic", u"Default", false));
    EXPECT_FALSE(bib.Load(u"Classic", u"Team", false));
    EXPECT_EQ(bib.GetName(), u"");
    EXPECT_EQ(bib.GetFrontSide().GetTexture(), u"");
    // An empty design or variant counts as no bib and gives false, unlike a forbidden name, which
    // throws.
    EXPECT_FALSE(bib.Load(u"", u"Default", false));
    EXPECT_FALSE(bib.Load(u"Classic", u"", false));
    EXPECT_FALSE(bib.Load(u"Classic", u"Default", true)); // the user's own folder has none
}

TEST_F(BibFiles, CustomAndLeaderBibsLiveInTheUserFolder)
{
    // Custom designs and leader bibs have separate folders below the user folder, and a leader bib
    // is found by its own name alone.
    MakeUserFolder(u"Custom Outfits\\Bibs\\Mine");
    WriteOnDisk(UserPath(u"Custom Outfits\\Bibs\\Mine\\Default.xml"), Bib("<front texture=\"m.png\"/>"));
    MakeUserFolder(u"Custom Leader Bibs\\Yellow");
    WriteOnDisk(UserPath(u"Custom Leader Bibs\\Yellow\\Default.xml"), Bib("<front texture=\"y.png\"/>"));

    CMBib bib;
    ASSERT_TRUE(bib.Load(u"Mine", u"Default", true));
    EXPECT_TRUE(bib.IsCustom());
    EXPECT_EQ(bib.ResolveResourcePath(u"m.png"), UserPath(u"Custom Outfits\\Bibs\\Mine\\m.png"));

    // The sides and resource paths come from the leader bib, while the name remains that of the
    // design it stands in for.
    ASSERT_TRUE(bib.LoadLeaderBib(u"Mine", u"Default", true, u"Yellow"));
    EXPECT_EQ(bib.GetFrontSide().GetTexture(), u"y.png");
    EXPECT_EQ(bib.GetName(), u"Mine");
    EXPECT_EQ(bib.GetLeaderBib(), u"Yellow");
    EXPECT_EQ(bib.ResolveResourcePath(u"y.png"), UserPath(u"Custom Leader Bibs\\Yellow\\y.png"));
    // Yellow has no Team.xml, so the load fails and the leader's name is cleared as well.
    EXPECT_FALSE(bib.LoadLeaderBib(u"Mine", u"Team", true, u"Yellow"));
    EXPECT_EQ(bib.GetLeaderBib(), u"");
}

TEST_F(BibFiles, RefusesNamesThatCouldLeaveTheFolder)
{
    struct Case
    {
        std::u16string design;
        std::u16string variant;
        std::u16string leader;
        std::u16string message;
    };
    // A variant is checked twice. "../x" fails as the file name "../x.xml", but ".." would turn
    // into "...xml", which has no separator, so the bare variant name is checked too. Leader bibs
    // go through the same variant checks.
    const Case cases[] = {
        {u"a\\b", u"Default", u"", u"Invalid file: Invalid bib name \"a\\b\""},
        {u"c:", u"Default", u"", u"Invalid file: Invalid bib name \"c:\""},
        {u"..", u"Default", u"", u"Invalid file: Invalid bib name \"..\""},
        {u"Classic", u"../x", u"", u"Invalid file: Invalid bib resource name \"../x.xml\""},
        {u"Classic", u"..", u"", u"Invalid file: Invalid bib variant name \"..\""},
        {u"Classic", u".", u"", u"Invalid file: Invalid bib variant name \".\""},
        {u"Classic", u"Default", u"..", u"Invalid file: Invalid leader bib name \"..\""},
        {u"Classic", u"Default", u"a/b", u"Invalid file: Invalid leader bib name \"a/b\""},
        {u"Classic", u"x|y", u"Yellow", u"Invalid file: Invalid bib resource name \"x|y.xml\""},
        {u"Classic", u"..", u"Yellow", u"Invalid file: Invalid bib variant name \"..\""},
    };
    for (const Case& c : cases)
    {
        CMBib bib;
        ExpectThrowWithMessage<CMExceptionInvalidFile>(
            [&]
            {
                // An empty leader in a case means an ordinary load.
                if (c.leader.empty())
                    bib.Load(c.design, c.variant, false);
                else
                    bib.LoadLeaderBib(c.design, c.variant, false, c.leader);
            },
            c.message);
        EXPECT_EQ(bib.GetName(), u"");
    }
    // The path function refuses such a name by itself, even when no bib is being loaded.
    EXPECT_THROW(ResolveBibPath(u"Classic", false, u".."), CMExceptionInvalidFile);
}

TEST_F(BibFiles, RefusesMalformedFiles)
{
    struct Case
    {
        std::string bytes;
        std::string message;
    };
    const std::string side = "<front texture=\"f.png\">";
    const Case cases[] = {
        {"<vest version=\"HVR4-1.11.0\"/>", "Root element of bib is not <bib>."},
        {Bib("", "HVR4-1.13.0"), "Invalid version: Unsupported bib version."},
        {Bib("\n<back/>"), "Unknown element <back> at line 2."},
        {Bib("\n<front/>"), "Invalid texture file name \"\" in bib at line 2."},
        {Bib("\n<front texture=\"\"/>"), "Invalid texture file name \"\" in bib at line 2."},
        {Bib("\n<front texture=\"..\"/>"), "Invalid texture file name \"..\" in bib at line 2."},
        {Bib("\n<front texture=\"../f.png\"/>"), "Invalid texture file name \"../f.png\" in bib at line 2."},
        {Bib("\n" + side + "\n<text/></front>"), "Unknown element <text> at line 3."},
        {Bib("\n" + side + "\n" + Label("alignment=\"middle\"") + "</front>"),
         "Invalid alignment value \"middle\" for label at line 2."},
        {Bib("\n" + side + "\n" + Label("weight=\"1001\"") + "</front>"),
         "Invalid weight value \"1001\" for label at line 2."},
        {Bib("\n" + side + "\n" + Label("weight=\"0x3E9\"") + "</front>"),
         "Invalid weight value \"0x3E9\" for label at line 2."},
        {Bib("\n" + side +
             "\n<label x=\"0\" y=\"0\" text=\"\" size=\"1\" color=\"0\" "
             "font=\"ABCDEFGHIJKLMNOPQRSTUVWXYZ012345\"/></front>"),
         "Invalid font value \"ABCDEFGHIJKLMNOPQRSTUVWXYZ012345\" for label at line 2."},
    };
    for (const Case& c : cases)
    {
        // Each case overwrites the same file, so it must be written anew before each load.
        WriteBuiltIn("Classic", "Bad", c.bytes);
        CMBib bib;
        ExpectThrowWithMessage<CMException>([&] { bib.Load(u"Classic", u"Bad", false); }, U16(c.message));
        EXPECT_EQ(bib.GetName(), u"");
    }

    // Missing or unreadable label values fail as the XML readers do.
    WriteBuiltIn("Classic", "Bad",
                 Bib(side + "<label x=\"0\" y=\"0\" text=\"\" font=\"\" color=\"0\"/></front>"));
    // The label just written lacks only its size, which has no default.
    CMBib bib;
    EXPECT_THROW(bib.Load(u"Classic", u"Bad", false), CMExceptionXMLMissingAttribute);
    WriteBuiltIn("Classic", "Bad", Bib(side + Label("angle=\"steep\"") + "</front>"));
    EXPECT_THROW(bib.Load(u"Classic", u"Bad", false), CMExceptionXMLSyntaxError);

    // A syntax error names the file.
    WriteBuiltIn("Classic", "Bad", "<bib version=\"HVR4-1.11.0\">");
    // Only the start of the message is fixed here, because the parser's own text follows after the
    // line break. That is why the message is compared by hand.
    try
    {
        bib.Load(u"Classic", u"Bad", false);
        ADD_FAILURE();
    }
    catch (const CMExceptionInvalidFile& error)
    {
        // As the player finds it on disk, below the program folder.
        const std::filesystem::path file =
            std::filesystem::current_path() / "Data Files" / "Outfits" / "Bibs" / "Classic" / "Bad.xml";
        // rfind with position 0 gives 0 only if the message begins with this text.
        EXPECT_EQ(U8(error.GetMessage()).rfind("Invalid file: " + file.string() + "\n", 0), 0u)
            << U8(error.GetMessage());
    }
}

} // namespace
