/*
 * Checks how one competition's settings are defaulted, read from XML, limited, refused, written
 * back and copied. Most tests pass a short XML text through Read, which parses it and fills a new
 * object, and then compare the getters with a table of expected values; the rest go through the
 * setters. Keywords from the XML come back as small numbers, so the tables also pin that mapping.
 * The ski flying flag is handed in beside the XML, because it picks the defaults for whatever the
 * text leaves out. No state is shared between the tests, so their order does not matter.
 */
#include "jumpers/season/competition_settings.h"

#include <cmath>

#include <gtest/gtest.h>

#include "core/exception.h"
#include "tests/jumpers/season/season_test_support.h"

namespace
{

using seasontest::ExpectThrowWithMessage;
using seasontest::Parse;
using seasontest::U8;

// The object is built without the flag, so a flying result such as 40 entrants proves that ReadXml
// itself sets the defaults for the hill kind before it applies the XML.
CMCompetitionSettings Read(const std::u16string& text, bool skiFlying = false)
{
    CMCompetitionSettings settings;
    settings.ReadXml(*Parse(text), skiFlying);
    return settings;
}

TEST(CompetitionSettings, DefaultsFollowTheHillKind)
{
    for (const bool flying : {false, true})
    {
        const CMCompetitionSettings s(flying);
        EXPECT_EQ(s.GetType(), 0u);
        EXPECT_EQ(s.GetRoundCount(), 2u);
        // The first round's limit depends on the hill, while the second stays at 30 on both kinds.
        EXPECT_EQ(s.GetRoundEntrants(0), flying ? 40 : 50);
        EXPECT_EQ(s.GetRoundEntrants(1), 30);
        EXPECT_EQ(s.GetStartOrder(), 2u);
        EXPECT_EQ(U8(s.GetStartOrderCup()), flying ? ":SFWC" : ":WC");
        // Unlike the start order's cup, the prequalified cup stays ":WC" on a flying hill too.
        EXPECT_EQ(U8(s.GetPrequalifiedCup()), ":WC");
        EXPECT_EQ(U8(s.GetBibName()), "Default");
        EXPECT_TRUE(s.HasQualificationRound());
        EXPECT_TRUE(s.UsesDefaultCups());
        EXPECT_EQ(s.GetDate(), nullptr);
        EXPECT_EQ(s.GetTime(), nullptr);
        EXPECT_FLOAT_EQ(s.GetTurbidity(), 5.0f);
        EXPECT_FLOAT_EQ(s.GetWindSpeed(), 2.0f);
        EXPECT_FLOAT_EQ(s.GetWindDirection(), 180.0f);
    }
    // Without other settings, the copying constructor gives a normal hill's.
    EXPECT_EQ(CMCompetitionSettings(static_cast<const CMCompetitionSettings*>(nullptr)).GetRoundEntrants(0), 50);
}

TEST(CompetitionSettings, TeamKindsHaveFixedRounds)
{
    struct Case
    {
        const char16_t* text;
        bool flying;
        uint32_t type;
        uint32_t rounds;
        // All four slots are compared whatever the round count is, so the values past the count
        // are pinned as well: 0 for the team kinds and 30 for individual competitions. A caller
        // that loops over rounds must stop at GetRoundCount, since the slots beyond it still
        // answer.
        int32_t entrants[4];
        const char* cup;
    };
    const Case cases[] = {
        {u"<settings type=\"team\"/>", false, 1, 2, {-1, 8, 0, 0}, ":WC"},
        {u"<settings type=\"team\"/>", true, 1, 2, {-1, 8, 0, 0}, ":SFWC"},
        {u"<settings type=\"superteam\"/>", false, 2, 3, {-1, 12, 8, 0}, ":WC"},
        {u"<settings/>", false, 0, 2, {50, 30, 30, 30}, ":WC"},
        {u"<settings/>", true, 0, 2, {40, 30, 30, 30}, ":SFWC"},
        // Rounds are kept only for individual competitions.
        {u"<settings type=\"team\"><rounds><round entrants=\"3\"/></rounds></settings>", false, 1, 2,
         {-1, 8, 0, 0}, ":WC"},
    };
    for (const Case& c : cases)
    {
        // The flag changes the cup for a team competition but not its rounds: both team rows
        // expect -1 and 8, while an individual competition goes from 50 to 40.
        const CMCompetitionSettings s = Read(c.text, c.flying);
        EXPECT_EQ(s.GetType(), c.type) << U8(c.text);
        EXPECT_EQ(s.GetRoundCount(), c.rounds) << U8(c.text);
        for (uint32_t i = 0; i < 4; ++i)
            EXPECT_EQ(s.GetRoundEntrants(i), c.entrants[i]) << U8(c.text) << " round " << i;
        EXPECT_TRUE(s.HasQualificationRound());
        EXPECT_EQ(s.GetStartOrder(), 2u);
        EXPECT_EQ(U8(s.GetStartOrderCup()), c.cup) << U8(c.text);
    }
}

TEST(CompetitionSettings, ChildrenReadPerKind)
{
    // A trial round is a team kind's; qualification and prequalified are an
    // individual competition's; each kind skips the other's.
    CMCompetitionSettings s = Read(u"<settings type=\"team\"><qualification value=\"false\"/>"
                                   u"<prequalified value=\"7\"/><trialround value=\"false\"/></settings>");
    // This false comes from the trial round element. Both kinds keep their answer in the same
    // flag, and the kind decides which of the two elements may change it.
    EXPECT_FALSE(s.HasQualificationRound());
    EXPECT_EQ(s.GetPrequalifiedCount(), 0u);
    s = Read(u"<settings><trialround value=\"false\"/><prequalified value=\"7\" cup=\"\"/></settings>");
    // The mirror case: an individual competition passes over the trial round element, so the flag
    // keeps its default of true although the text says false.
    EXPECT_TRUE(s.HasQualificationRound());
    EXPECT_EQ(s.GetPrequalifiedCount(), 7u);
    EXPECT_EQ(U8(s.GetPrequalifiedCup()), ":WC");
    // The unknown child after the prequalified element is skipped without an error.
    s = Read(u"<settings><prequalified value=\"3\" cup=\"Tour\"/><other/></settings>");
    EXPECT_EQ(U8(s.GetPrequalifiedCup()), "Tour");
}

TEST(CompetitionSettings, StartOrders)
{
    struct Case
    {
        const char16_t* text;
        uint32_t order;
        const char* cup;
        uint32_t competition;
    };
    // The keywords random, custom, ranking and results map to 0, 1, 2 and 3. A ranking order that
    // names no cup falls back by kind: ":WC" for an individual competition and ":NC" for both team
    // kinds. That fallback belongs to the start order element, because a team competition without
    // the element keeps ":WC", as the table in TeamKindsHaveFixedRounds shows. In the last row the
    // order stays at 0, the value from the first element, and does not return to the default of 2.
    const Case cases[] = {
        {u"<settings><startorder type=\"random\"/></settings>", 0, ":WC", 0},
        {u"<settings><startorder type=\"custom\"/></settings>", 1, ":WC", 0},
        {u"<settings><startorder type=\"ranking\" cup=\"Tour\"/></settings>", 2, "Tour", 0},
        {u"<settings type=\"team\"><startorder type=\"ranking\"/></settings>", 2, ":NC", 0},
        {u"<settings type=\"superteam\"><startorder type=\"ranking\" cup=\"\"/></settings>", 2, ":NC", 0},
        {u"<settings><startorder type=\"ranking\"/></settings>", 2, ":WC", 0},
        {u"<settings><startorder type=\"results\" competition=\"4\"/></settings>", 3, ":WC", 4},
        {u"<settings><startorder type=\"results\"/></settings>", 3, ":WC", 0},
        // Unknown and differently cased keywords keep the order as it was.
        {u"<settings><startorder type=\"Random\"/></settings>", 2, ":WC", 0},
        {u"<settings><startorder type=\"random\"/><startorder type=\"sorted\"/></settings>", 0, ":WC", 0},
    };
    for (const Case& c : cases)
    {
        const CMCompetitionSettings s = Read(c.text);
        EXPECT_EQ(s.GetStartOrder(), c.order) << U8(c.text);
        EXPECT_EQ(U8(s.GetStartOrderCup()), c.cup) << U8(c.text);
        EXPECT_EQ(s.GetStartOrderCompetition(), c.competition) << U8(c.text);
    }
    // The fallback also follows the hill: the same individual ranking order gives ":SFWC" when
    // read for ski flying.
    EXPECT_EQ(U8(Read(u"<settings><startorder type=\"ranking\"/></settings>", true).GetStartOrderCup()), ":SFWC");
}

TEST(CompetitionSettings, RoundsAndKnockouts)
{
    CMCompetitionSettings s =
        Read(u"<settings><rounds><round entrants=\"64\" knockout=\"true\"/><x/><round entrants=\"4294967295\"/>"
             u"<round entrants=\"10\" knockout=\"true\"/></rounds></settings>");
    // The unknown element between the rounds takes up no slot, so the third round element in the
    // text lands at index 2.
    EXPECT_EQ(s.GetRoundCount(), 3u);
    EXPECT_EQ(s.GetRoundEntrants(0), 64);
    // The attribute is read as an unsigned 32-bit number and handed out as a signed one, so
    // 4294967295 becomes -1.
    EXPECT_EQ(s.GetRoundEntrants(1), -1);
    EXPECT_EQ(s.GetRoundEntrants(2), 10);
    // Index 3 lies past the three rounds read and still holds the default.
    EXPECT_EQ(s.GetRoundEntrants(3), 30);
    EXPECT_TRUE(s.GetKnockout(0));
    EXPECT_FALSE(s.GetKnockout(1));
    // Stored for the last round, but the last round is never a knockout one.
    EXPECT_TRUE(s.GetKnockout(2));
    // IsKnockoutRound numbers the rounds one higher than GetKnockout does. Round 1 looks at flag
    // 0, which is set, and round 2 at flag 1, which is not. Round 3 would look at flag 2, which is
    // set, but it is the last of three and so gives false. Rounds 0 and 4 lie outside the
    // competition and give false as well.
    const bool expected[] = {false, true, false, false, false};
    for (uint32_t round = 0; round < 5; ++round)
        EXPECT_EQ(s.IsKnockoutRound(round), expected[round]) << round;

    // A knockout on the fourth round has no flag to go to.
    s = Read(u"<settings><rounds><round entrants=\"1\"/><round entrants=\"2\"/><round entrants=\"3\"/>"
             u"<round entrants=\"4\" knockout=\"true\"/></rounds></settings>");
    // Four rounds is the largest number accepted; the next case adds a fifth and is refused.
    EXPECT_EQ(s.GetRoundCount(), 4u);
    EXPECT_FALSE(s.GetKnockout(0) || s.GetKnockout(1) || s.GetKnockout(2));

    ExpectThrowWithMessage<CMExceptionInvalidData>(
        [] {
            Read(u"<settings><rounds><round entrants=\"1\"/><round entrants=\"1\"/><round entrants=\"1\"/>"
                 u"<round entrants=\"1\"/><round entrants=\"1\"/></rounds></settings>");
        },
        u"The competition may not have more than 4 rounds.");
    // Unknown children do not count as rounds, so a list that holds nothing else is refused as
    // empty. Leaving out the whole list is fine and keeps the default two rounds.
    ExpectThrowWithMessage<CMExceptionInvalidData>([] { Read(u"<settings><rounds><x/></rounds></settings>"); },
                                                   u"The competition must have at least 1 round.");
    EXPECT_THROW(Read(u"<settings><rounds><round/></rounds></settings>"), CMExceptionXMLMissingAttribute);
}

TEST(CompetitionSettings, ClampsAndRoundsWeatherAndWind)
{
    struct Case
    {
        const char16_t* speed;
        const char16_t* direction;
        float windSpeed;
        float windDirection;
    };
    // Speed is rounded to tenths and kept within 0 to 2, direction is rounded to whole degrees and
    // kept within 0 to 360. So 0.36 becomes 0.4, 7 becomes 2, 12.4 becomes 12 and -10 becomes 0. A
    // direction of 359.6 rounds up to 360 and stays there, with no wrap to 0.
    const Case cases[] = {
        {u"0.36", u"90", 0.4f, 90.0f}, {u"0.34", u"-10", 0.3f, 0.0f}, {u"7", u"359.6", 2.0f, 360.0f},
        {u"-1", u"400", 0.0f, 360.0f}, {u"1.26", u"12.4", 1.3f, 12.0f},
    };
    for (const Case& c : cases)
    {
        const CMCompetitionSettings s =
            Read(u"<settings><wind speed=\"" + std::u16string(c.speed) + u"\" direction=\"" + c.direction +
                 u"\" enabled=\"true\"/></settings>");
        // The tolerance allows for a value rounded to tenths differing in its last bits from the
        // literal in the table.
        EXPECT_NEAR(s.GetWindSpeed(), c.windSpeed, 1e-6f) << U8(c.speed);
        EXPECT_NEAR(s.GetWindDirection(), c.windDirection, 1e-6f) << U8(c.direction);
        EXPECT_TRUE(s.IsWindEnabled());
    }
    const CMCompetitionSettings s =
        Read(u"<settings><weather><turbidity value=\"1\" enabled=\"true\"/><snowiness value=\"2\" enabled=\"false\"/>"
             u"<precipitation value=\"-1\" enabled=\"true\"/><cloudiness value=\"0.25\" enabled=\"true\"/>"
             u"<fog value=\"x\"/></weather></settings>");
    // Turbidity has its own range of 2 to 100, so 1 is raised to 2 and, further down, 250 is
    // lowered to 100. The other three are kept within 0 to 1: 2 becomes 1, -1 becomes 0 and 0.25
    // is unchanged. The unknown fog element is skipped before its value is parsed, or its "x"
    // would have thrown.
    EXPECT_FLOAT_EQ(s.GetTurbidity(), 2.0f);
    EXPECT_TRUE(s.IsTurbidityEnabled());
    EXPECT_FLOAT_EQ(s.GetSnowiness(), 1.0f);
    // The value and its enabled flag are separate: snowiness is stored and limited even while it
    // is off.
    EXPECT_FALSE(s.IsSnowinessEnabled());
    EXPECT_FLOAT_EQ(s.GetPrecipitation(), 0.0f);
    EXPECT_FLOAT_EQ(s.GetCloudiness(), 0.25f);
    EXPECT_FLOAT_EQ(Read(u"<settings><weather><turbidity value=\"250\" enabled=\"true\"/></weather></settings>")
                        .GetTurbidity(),
                    100.0f);
    EXPECT_THROW(Read(u"<settings><wind speed=\"1\" direction=\"1\"/></settings>"), CMExceptionXMLMissingAttribute);
    // NaN has to be refused while parsing, because it compares false with both ends of a range and
    // could pass through a clamp made of comparisons.
    EXPECT_THROW(Read(u"<settings><wind speed=\"nan\" direction=\"1\" enabled=\"true\"/></settings>"),
                 CMExceptionXMLSyntaxError);
}

TEST(CompetitionSettings, RefusesBadTypesIdsAndNames)
{
    // Type keywords are case-sensitive. A bad type throws, whereas an unknown start order keyword
    // is passed over.
    ExpectThrowWithMessage<CMExceptionInvalidData>([] { Read(u"<settings type=\"Team\"/>"); },
                                                   u"Invalid competition type: \"Team\"");
    // The id ":WC" serves as a built-in default elsewhere, yet a competition's own list of cups
    // may not hold it.
    ExpectThrowWithMessage<CMExceptionInvalidFile>(
        [] { Read(u"<settings><cups><cup id=\":WC\"/></cups></settings>"); },
        u"Invalid file: Invalid cup id: \":WC\"");
    ExpectThrowWithMessage<CMExceptionInvalidData>(
        [] { Read(u"<settings><bib name=\"a/b\" custom=\"false\" enabled=\"true\"/></settings>"); },
        u"Invalid bib name \"a/b\"");
    // The month needs two digits; a single one is refused, not padded.
    ExpectThrowWithMessage<CMExceptionInvalidData>([] { Read(u"<settings><date value=\"2026-1-05\"/></settings>"); },
                                                   u"Invalid date value: \"2026-1-05\"");
    const CMCompetitionSettings s = Read(u"<settings><bib name=\"\" custom=\"true\" enabled=\"true\"/></settings>");
    EXPECT_EQ(U8(s.GetBibName()), "");
    EXPECT_TRUE(s.IsBibCustom());

    // A hostile list of cups ends at a bound, naming the line.
    std::u16string many = u"<settings>\n<cups>\n";
    for (int i = 0; i <= 100; ++i)
        many += u"<cup id=\"c\"/>\n";
    many += u"</cups></settings>";
    ExpectThrowWithMessage<CMExceptionInvalidData>([&] { Read(many); }, u"Too many <cup> elements at line 103.");
}

TEST(CompetitionSettings, OtherRootGivesTheDefaultsAndAFailureKeepsWhatWasRead)
{
    // A root with another name is not an error. Its type and date are ignored, but the defaults
    // are still set for the hill kind, hence the 40 entrants.
    const CMCompetitionSettings other = Read(u"<setting type=\"superteam\"><date value=\"2026-01-05\"/></setting>", true);
    EXPECT_EQ(other.GetType(), 0u);
    EXPECT_EQ(other.GetDate(), nullptr);
    EXPECT_EQ(other.GetRoundEntrants(0), 40);

    // Children are applied to the object one by one in document order. The date, the flag and cup
    // "a" are stored before "b|" throws, and the time after it is not reached. A caller that
    // catches the exception holds a partly filled object.
    CMCompetitionSettings s;
    EXPECT_THROW(s.ReadXml(*Parse(u"<settings><date value=\"2026-01-05\"/><qualification value=\"false\"/>"
                                  u"<cups><cup id=\"a\"/><cup id=\"b|\"/></cups><time value=\"10:00\"/></settings>"),
                           false),
                 CMExceptionInvalidFile);
    ASSERT_NE(s.GetDate(), nullptr);
    EXPECT_EQ(U8(s.GetDate()->ToText()), "2026-01-05");
    EXPECT_FALSE(s.HasQualificationRound());
    EXPECT_EQ(s.GetCupCount(), 1u);
    EXPECT_EQ(s.GetTime(), nullptr);
}

TEST(CompetitionSettings, WritesAndReadsBack)
{
    CMCompetitionSettings s(true);
    s.SetDate(u"2027-02-28");
    s.SetTime(u"18:45");
    s.SetQualificationRound(false);
    s.SetPrequalifiedCount(10);
    s.SetPrequalifiedCup(u"Tour");
    s.SetRoundCount(3);
    // This -1 has to survive being written as an unsigned number and read back; the text check at
    // the end of the test shows it as 4294967295.
    s.SetRoundEntrants(0, -1);
    s.SetRoundEntrants(1, 20);
    s.SetRoundEntrants(2, 10);
    s.SetKnockout(0, true);
    s.SetStartOrder(3);
    s.SetStartOrderCompetition(5);
    s.SetUsesDefaultCups(false);
    // Adding the same cup twice keeps both entries, so the list read back must hold two.
    s.AddCup(u"Tour");
    s.AddCup(u"Tour");
    s.SetBib(u"Gold", true);
    s.SetBibEnabled(true);
    s.SetTurbidity(12.5f);
    s.SetTurbidityEnabled(true);
    s.SetWindSpeed(1.2f);
    s.SetWindDirection(45.0f);
    s.SetWindEnabled(true);

    // The reader starts from other defaults than the values set above, such as two rounds and the
    // default cups, so a value that was not written would show up as a mismatch.
    CMCompetitionSettings back;
    back.ReadXml(*s.WriteXml(), true);
    EXPECT_EQ(U8(back.GetDate()->ToText()), "2027-02-28");
    EXPECT_EQ(U8(back.GetTime()->ToText()), "18:45");
    EXPECT_FALSE(back.HasQualificationRound());
    EXPECT_EQ(back.GetPrequalifiedCount(), 10u);
    EXPECT_EQ(U8(back.GetPrequalifiedCup()), "Tour");
    EXPECT_EQ(back.GetRoundCount(), 3u);
    for (uint32_t i = 0; i < 3; ++i)
        EXPECT_EQ(back.GetRoundEntrants(i), s.GetRoundEntrants(i));
    EXPECT_TRUE(back.GetKnockout(0));
    EXPECT_EQ(back.GetStartOrder(), 3u);
    EXPECT_EQ(back.GetStartOrderCompetition(), 5u);
    EXPECT_FALSE(back.UsesDefaultCups());
    ASSERT_EQ(back.GetCupCount(), 2u);
    EXPECT_EQ(U8(back.GetCup(1)), "Tour");
    EXPECT_EQ(U8(back.GetBibName()), "Gold");
    EXPECT_TRUE(back.IsBibCustom() && back.IsBibEnabled());
    EXPECT_FLOAT_EQ(back.GetTurbidity(), 12.5f);
    EXPECT_TRUE(back.IsTurbidityEnabled());
    EXPECT_FLOAT_EQ(back.GetWindSpeed(), 1.2f);
    EXPECT_FLOAT_EQ(back.GetWindDirection(), 45.0f);
    EXPECT_TRUE(back.IsWindEnabled());

    // A knockout flag on the last round is not written.
    s.SetKnockout(2, true);
    std::u16string text;
    s.WriteXml()->Write(text, 0);
    EXPECT_EQ(U8(text).find("entrants=\"10\" knockout"), std::string::npos);
    // This also backs up the check before it: it proves that the two attributes are written side
    // by side in this form, so the text missing for the last round is not just a change of layout.
    EXPECT_NE(U8(text).find("entrants=\"4294967295\" knockout=\"true\""), std::string::npos);
}

TEST(CompetitionSettings, AssignCopiesIntoNewObjects)
{
    CMCompetitionSettings s;
    s.SetDate(u"2026-12-24");
    s.SetType(2);
    s.AddCup(u"A");
    const CMCompetitionSettings copy(&s);
    ASSERT_NE(copy.GetDate(), nullptr);
    // The copy must own a date object of its own. With a shared pointer, clearing the source's
    // date below would take the copy's date away too.
    EXPECT_NE(copy.GetDate(), s.GetDate());
    EXPECT_EQ(U8(copy.GetDate()->ToText()), "2026-12-24");
    EXPECT_EQ(copy.GetType(), 2u);
    EXPECT_EQ(copy.GetCupCount(), 1u);
    s.SetDate(u"");
    EXPECT_EQ(s.GetDate(), nullptr);
    EXPECT_NE(copy.GetDate(), nullptr);

    CMCompetitionSettings r;
    r.AddCup(u"A");
    r.AddCup(u"B");
    r.AddCup(u"A");
    // Every matching entry is renamed in place, so A, B, A becomes C, B, C. The result tells
    // whether anything matched, and the match is case-sensitive: "a" finds nothing and leaves the
    // list alone.
    EXPECT_TRUE(r.RenameCup(u"A", u"C"));
    EXPECT_FALSE(r.RenameCup(u"a", u"D"));
    EXPECT_EQ(U8(r.GetCup(0)) + U8(r.GetCup(1)) + U8(r.GetCup(2)), "CBC");
}

TEST(CompetitionSettings, CupTypesAndWindVector)
{
    struct Case
    {
        uint32_t type;
        bool individualCup;
    };
    // A cup of type 0 takes in individual competitions alone, while type 1 takes in all three
    // kinds. A cup type of 2 throws instead of giving false.
    for (const Case c : {Case{0, true}, Case{1, false}, Case{2, false}})
    {
        CMCompetitionSettings s;
        s.SetType(c.type);
        EXPECT_EQ(s.CountsForCupType(0), c.individualCup) << c.type;
        EXPECT_TRUE(s.CountsForCupType(1)) << c.type;
        ExpectThrowWithMessage<CMExceptionInvalidData>([&] { s.CountsForCupType(2); }, u"Invalid cup type");
    }

    struct Wind
    {
        float direction;
        float x;
        float z;
    };
    // The vector is the speed times the cosine of the direction on x and times the sine on z, with
    // no vertical part. At 45 degrees both are 1.5 * 0.7071068 = 1.0606602.
    for (const Wind w : {Wind{0.0f, 1.5f, 0.0f}, Wind{90.0f, 0.0f, 1.5f}, Wind{180.0f, -1.5f, 0.0f},
                         Wind{270.0f, 0.0f, -1.5f}, Wind{45.0f, 1.0606602f, 1.0606602f}})
    {
        CMCompetitionSettings s;
        s.SetWindSpeed(1.5f);
        s.SetWindDirection(w.direction);
        const CMVector3 v = s.GetWindVector();
        // The cosine of 90 degrees and the sine of 180 do not come out as exactly zero in floating
        // point, so x and z need a tolerance.
        EXPECT_NEAR(v.x, w.x, 1e-5f) << w.direction;
        EXPECT_FLOAT_EQ(v.y, 0.0f);
        EXPECT_NEAR(v.z, w.z, 1e-5f) << w.direction;
    }
}

} // namespace
