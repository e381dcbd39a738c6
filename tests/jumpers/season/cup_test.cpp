/*
 * Checks reading, refusing and saving cup files, and the bookkeeping that the standings base class
 * does for its cup. The file tests write XML into the fixture's directory and load it from there,
 * because a cup takes its name from the file name and not from the XML. Tests that call ReadXml
 * directly show what holds without a file: the name is empty and error messages end without a
 * path. The standings are tested through a stub subclass and need no files.
 */
#include "jumpers/season/cup.h"

#include <gtest/gtest.h>

#include "core/exception.h"
#include "jumpers/season/cup_standings.h"
#include "tests/jumpers/season/season_test_support.h"

namespace
{

using seasontest::ExpectThrowWithMessage;
using seasontest::kBom;
using seasontest::Parse;
using seasontest::U8;

class CupFile : public seasontest::SeasonFilesTest
{
protected:
    // The name parameter matters to the result, since Load derives the cup's name from it.
    CMCup LoadText(const std::string& name, const std::string& text)
    {
        Write(name, text);
        CMCup cup;
        cup.Load(Path(name));
        return cup;
    }
};

TEST_F(CupFile, AFileWithoutChildrenHasTheDefaults)
{
    // In a file name "~2" stands for a colon, and the extension is dropped, so this file gives
    // "Tour: Final". The older version 1.12.0 is still accepted.
    const CMCup cup = LoadText("Tour~2 Final.xml", "<cup version=\"HVR4-1.12.0\"/>");
    EXPECT_EQ(U8(cup.GetName()), "Tour: Final");
    EXPECT_EQ(cup.GetType(), 0u);
    EXPECT_EQ(cup.GetScoring(), 0u);
    EXPECT_FALSE(cup.GetScoreQualification());
    EXPECT_EQ(U8(cup.GetLeaderBib()), "");
    EXPECT_EQ(cup.GetLeaderBibPriority(), 1);
    EXPECT_EQ(cup.GetAgeLimit(), 0);
}

TEST_F(CupFile, ReadsEachChild)
{
    struct Case
    {
        const char16_t* child;
        uint32_t type;
        uint32_t scoring;
        bool qualification;
        const char* bib;
        int32_t priority;
    };
    // Each row lists all five values, so a child that changed a neighbouring setting would be
    // noticed. When an element is repeated the later one wins: medals followed by cup gives 0. The
    // priority is limited to -2 to 2 and may not be 0: 7 becomes 2, -9 becomes -2 and 0 becomes 1.
    // The bib names ":Default" and "Default" are kept apart.
    const Case cases[] = {
        {u"<type value=\"nations\"/>", 1, 0, false, "", 1},
        {u"<scoring value=\"jump\"/>", 0, 1, false, "", 1},
        {u"<scoring value=\"medals\"/><scoring value=\"cup\"/>", 0, 0, false, "", 1},
        {u"<score-qualification value=\"true\"/>", 0, 0, true, "", 1},
        {u"<leader-bib value=\":Default\"/>", 0, 0, false, ":Default", 1},
        {u"<leader-bib value=\"Default\"/>", 0, 0, false, "Default", 1},
        {u"<leader-bib-priority value=\"0\"/>", 0, 0, false, "", 1},
        {u"<leader-bib-priority value=\"7\"/>", 0, 0, false, "", 2},
        {u"<leader-bib-priority value=\"-9\"/>", 0, 0, false, "", -2},
        {u"<leader-bib-priority value=\"-1\"/>", 0, 0, false, "", -1},
    };
    for (const Case& c : cases)
    {
        CMCup cup;
        // ReadXml clears this name, so a caller that reads from a tree must set the name
        // afterwards.
        cup.SetName(u"kept?");
        cup.ReadXml(*Parse(u"<cup version=\"HVR4-1.13.0\">" + std::u16string(c.child) + u"<x/></cup>"));
        EXPECT_EQ(cup.GetType(), c.type) << U8(c.child);
        EXPECT_EQ(cup.GetScoring(), c.scoring) << U8(c.child);
        EXPECT_EQ(cup.GetScoreQualification(), c.qualification) << U8(c.child);
        EXPECT_EQ(U8(cup.GetLeaderBib()), c.bib) << U8(c.child);
        EXPECT_EQ(cup.GetLeaderBibPriority(), c.priority) << U8(c.child);
        EXPECT_EQ(U8(cup.GetName()), "");
    }
}

TEST_F(CupFile, RefusesWhatItCannotUse)
{
    const std::string path = U8(Path("Cup.xml"));
    struct Case
    {
        std::string text;
        std::string message;
    };
    // A text that is cut off is reported just like a wrong root, as an invalid file with its path.
    // Errors in a child's value carry their own message without the path.
    const Case cases[] = {
        {"<cup version=\"HVR4-1.12.3\"/>", "Invalid version: " + path},
        {"<cups version=\"HVR4-1.13.0\"/>", "Invalid file: " + path},
        {"<cup version=\"HVR4-1.13.0\"", "Invalid file: " + path},
        {"<cup version=\"HVR4-1.13.0\"><type value=\"Nations\"/></cup>", "Invalid cup type"},
        {"<cup version=\"HVR4-1.13.0\"><scoring value=\"points\"/></cup>", "Invalid scoring type"},
        {"<cup version=\"HVR4-1.13.0\"><leader-bib value=\"a/b\"/></cup>", "Invalid bib name \"a/b\""},
        {"<cup version=\"HVR4-1.13.0\"><leader-bib/></cup>", "Missing attribute"},
    };
    for (const Case& c : cases)
    {
        Write("Cup.xml", c.text);
        CMCup cup;
        // The rows throw different exception types, so the common base class is caught here
        // instead of using the helper, which is given a single type.
        try
        {
            cup.Load(Path("Cup.xml"));
            ADD_FAILURE() << c.text;
        }
        catch (const CMException& e)
        {
            // This text is a marker in the table and not a real message; for that row the
            // exception's type is compared instead.
            if (c.message == "Missing attribute")
                EXPECT_NE(dynamic_cast<const CMExceptionXMLMissingAttribute*>(&e), nullptr) << c.text;
            else
                EXPECT_EQ(U8(e.GetMessage()), c.message) << c.text;
        }
    }
    CMCup cup;
    EXPECT_THROW(cup.Load(Path("None.xml")), CMExceptionFileNotFound);
    ExpectThrowWithMessage<CMExceptionInvalidFile>([] { CMCup().ReadXml(*Parse(u"<x/>")); }, u"Invalid file: ");
    ExpectThrowWithMessage<CMExceptionInvalidVersion>(
        [] { CMCup().ReadXml(*Parse(u"<cup version=\"HVR4-1.11.0\"/>")); }, u"Invalid version: ");
}

TEST_F(CupFile, CopiesKeepTheAgeLimitFilesDoNot)
{
    CMCup cup;
    cup.SetName(u"Under 23");
    cup.SetAgeLimit(23);
    cup.SetType(1);
    cup.SetScoring(2);
    cup.SetScoreQualification(true);
    cup.SetLeaderBib(u"Gold Bib");
    cup.SetLeaderBibPriority(-2);
    const CMCup copy(cup);
    EXPECT_EQ(copy.GetAgeLimit(), 23);
    EXPECT_EQ(U8(copy.GetName()), "Under 23");

    // Neither the age limit nor the name goes into the file. After loading, the limit is back at 0
    // and the name is "Young", taken from the new file name.
    cup.Save(Path("Young.xml"));
    // The whole file is compared, so the byte order mark, the tabs, the order of the elements and
    // the final newline are all fixed.
    EXPECT_EQ(Read("Young.xml"), kBom + "<cup version=\"HVR4-1.13.0\">\n"
                                        "\t<type value=\"nations\"/>\n"
                                        "\t<scoring value=\"medals\"/>\n"
                                        "\t<score-qualification value=\"true\"/>\n"
                                        "\t<leader-bib value=\"Gold Bib\"/>\n"
                                        "\t<leader-bib-priority value=\"-2\"/>\n"
                                        "</cup>\n");
    CMCup back;
    back.Load(Path("Young.xml"));
    EXPECT_EQ(back.GetAgeLimit(), 0);
    EXPECT_EQ(U8(back.GetName()), "Young");
    EXPECT_EQ(back.GetType(), 1u);
    EXPECT_EQ(back.GetScoring(), 2u);
    EXPECT_TRUE(back.GetScoreQualification());
    EXPECT_EQ(U8(back.GetLeaderBib()), "Gold Bib");
    EXPECT_EQ(back.GetLeaderBibPriority(), -2);
}

// Gives the virtual methods empty bodies so that the base class can be created and tested by
// itself. Its WriteXml returns null, so the result must not be dereferenced.
class TestStandings : public CMCupStandings
{
public:
    std::unique_ptr<CMXmlElement> WriteXml() const override { return nullptr; }
    void ReadXml(const CMXmlElement&) override {}
    uint32_t GetCupType() const override { return 0; }
    void Sort() override {}
    uint32_t GetEntrantCount() const override { return 0; }
};

TEST(CupStandings, HoldsACopyAndCounts)
{
    TestStandings standings;
    EXPECT_EQ(standings.GetCup(), nullptr);
    CMCup cup;
    cup.SetName(u"A");
    standings.SetCup(cup);
    // Renaming the original after SetCup must not reach the standings, which hold their own copy.
    cup.SetName(u"B");
    EXPECT_EQ(U8(standings.GetCup()->GetName()), "A");
    standings.SetScheduledCount(5);
    standings.CountCompetition();
    standings.CountCompetition();
    EXPECT_EQ(standings.GetHeldCount(), 2u);
    // Counting a competition as held does not use up the scheduled number; the two counters are
    // independent until ResetCounters clears both.
    EXPECT_EQ(standings.GetScheduledCount(), 5u);
    standings.ResetCounters();
    EXPECT_EQ(standings.GetHeldCount() + standings.GetScheduledCount(), 0u);
}

} // namespace
