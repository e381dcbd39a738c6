/*
 * Checks the text tables written for cup standings, team competitions and a qualification, and
 * then the names and bytes of the saved files. Cups and competitions are filled by hand through
 * setters, an export function turns them into a text and a name part, and the save puts cup name,
 * label and name part together into the file name. The tables are compared character by character,
 * so column widths, blanks and "\r\n" line ends all count. A small language table made here
 * supplies the headings and keeps the expected texts independent of the program's own wording.
 */
#include "online/screens/standings_export.h"

#include <gtest/gtest.h>

#include <memory>

#include "core/exception.h"
#include "core/file_reader.h"
#include "core/file_system.h"
#include "core/language_table.h"
#include "core/text_conversion.h"
#include "hill/hill.h"
#include "hill/hill_name.h"
#include "online/rooms/online_competition.h"
#include "online/rooms/online_cup.h"
#include "tests/online/rooms/online_rooms_test_support.h"
#include "tests/support/memory_reader.h"

namespace
{

using roomstest::kHill;

// Short texts of our own, so that the expected tables below are exact.
CMLanguageTable FixtureTexts()
{
    // The file name and the version string appear both here and in the Load() call below and have
    // to be changed together. The team tables rely on two gaps in these texts: CC-NOR is absent,
    // and the one for CC-AUT, at 30 characters, is too long for the name column.
    hvr4test::MemoryReader reader;
    reader.Add(u"fixture.xml",
               "<language version=\"HVR4-1.12.3\" name=\"f\">"
               "<string id=\"OWCS001\" content=\"Pl.\"/><string id=\"OWCS002\" content=\"Name\"/>"
               "<string id=\"OWCS003\" content=\"Nation\"/><string id=\"OWCS004\" content=\"Rating\"/>"
               "<string id=\"OWCS005\" content=\"Points\"/><string id=\"OWCSTIT1\" content=\"After %1\"/>"
               "<string id=\"OWCSTIT2\" content=\"Final %1\"/><string id=\"BIB\" content=\"Bib\"/>"
               "<string id=\"OWCCS001\" content=\"Pl.\"/><string id=\"OWCCS002\" content=\"Name\"/>"
               "<string id=\"OWCCS003\" content=\"Nation\"/><string id=\"OWCCS004\" content=\"Rating\"/>"
               "<string id=\"OWCCS005\" content=\"Round 1\"/><string id=\"OWCCS006\" content=\"Round 2\"/>"
               "<string id=\"OWCCS007\" content=\"Points\"/><string id=\"OWCCSTITE\" content=\"Results\"/>"
               "<string id=\"OWCQS001\" content=\"Pl.\"/><string id=\"OWCQS002\" content=\"Name\"/>"
               "<string id=\"OWCQS003\" content=\"Nation\"/><string id=\"OWCQS004\" content=\"Rating\"/>"
               "<string id=\"OWCQS005\" content=\"Jump\"/><string id=\"OWCQS006\" content=\"Points\"/>"
               "<string id=\"OWCQS007\" content=\"Status\"/><string id=\"OWCQS007B\" content=\"Team\"/>"
               "<string id=\"OWCQS008\" content=\"Qualified\"/><string id=\"OWCQS009\" content=\"Prequal\"/>"
               "<string id=\"OWCQSTITC\" content=\"Qualification\"/><string id=\"KO\" content=\"KO\"/>"
               "<string id=\"EXPORTED\" content=\"Saved %1\"/><string id=\"CC-GER\" content=\"Germany\"/>"
               "<string id=\"CC-AUT\" content=\"The Republic of Austria (long)\"/>"
               "</language>");
    CMLanguageTable table;
    table.Load(reader, u"fixture.xml", u"HVR4-1.12.3");
    return table;
}

std::string Utf8(const std::u16string& text)
{
    return WideToUtf8(text);
}

// Six numbers in a row are easy to swap: place, wins, second places, third places, competitions,
// points. Anna's 1, 2, 0, 1, 3, 400 become the row "1." with 2, "-", 1, 3 and 400. The call also
// marks the player as being in the cup, without which no row is written.
void SetStanding(CMOnlineIndividualPlayerSlot& slot, int32_t place, int32_t wins, int32_t seconds, int32_t thirds,
                 int32_t competitions, int32_t points)
{
    slot.SetInCup(true);
    slot.SetPlace(place);
    slot.SetWins(wins);
    slot.SetSecondPlaces(seconds);
    slot.SetThirdPlaces(thirds);
    slot.SetCompetitions(competitions);
    slot.SetCupPoints(points);
}

// GoogleTest makes a new fixture object for each test, so m_cup starts empty every time; tests on
// team cups make a cup of their own.
class StandingsExportTest : public roomstest::ProgramFilesTest
{
protected:
    void SetUp() override
    {
        roomstest::ProgramFilesTest::SetUp();
        // Set anew for each test, so that expected distances such as "101.50 m" do not hang on a
        // value left by something that ran earlier.
        SetHalfMetreDistances(false);
        m_texts = FixtureTexts();
    }
    // Adds the players out of their final order, so that a table in the right order shows that the
    // export sorts them.
    void FillIndividualCup()
    {
        m_cup.SetCupName(u"Cup");
        m_cup.SetCupLabel(u"Label");
        m_cup.AddHill(kHill, kHill, u"");
        // Three entries in the hill order give the "/3" of the title; nothing has been started, so
        // it reads "After 0/3".
        for (int k = 0; k < 3; ++k)
            m_cup.AddHillOrder(0, false);
        SetStanding(*m_cup.AddPlayer(u"Zed", u"GER", u"1200"), 4, 1, 0, 0, 2, 0);
        SetStanding(*m_cup.AddPlayer(u"Bob", u"FIN", u"980"), 2, 0, 0, 0, 0, 250);
        // Longer than the name column allows: the export keeps 23 letters and puts a dot after
        // them. The shared place 2 with Bob also checks that a tied place is printed once.
        SetStanding(*m_cup.AddPlayer(u"Abcdefghijklmnopqrstuvwxyz1234", u"SWE", u"1400"), 2, 0, 1, 0, 3, 250);
        SetStanding(*m_cup.AddPlayer(u"Anna", u"NOR", u"1500"), 1, 2, 0, 1, 3, 400);
        m_cup.AddPlayer(u"Out", u"NOR", u"1000"); // never took part: not listed
    }
    // The expected titles take the hill's display name from here instead of spelling it out, so
    // they follow the hill constant if it changes.
    std::u16string HillName() const { return CMHillName(kHill, false).GetDisplayName(); }

    CMLanguageTable m_texts;
    CMOnlineIndividualCup m_cup;
};

// Zero is shown in two ways: as "-" in the counts of first, second and third places, but as "0" in
// the competitions and points columns, as Bob's and Zed's rows show.
TEST_F(StandingsExportTest, IndividualCupStandings)
{
    FillIndividualCup();
    const CMStandingsExport standings = ExportIndividualCupStandings(m_cup, m_texts);
    EXPECT_EQ(Utf8(standings.text),
              "Cup Label\r\n"
              "After 0/3\r\n"
              "\r\n"
              "Pl.   Name                     Nation     Rating     I    II   III     N     Points\r\n"
              "1.    Anna                     NOR          1500     2     -     1     3        400\r\n"
              "2.    Abcdefghijklmnopqrstuvw. SWE          1400     -     1     -     3        250\r\n"
              "      Bob                      FIN           980     -     -     -     0        250\r\n"
              "4.    Zed                      GER          1200     1     -     -     2          0\r\n");
    // The name part leaves out the total, so the slash of "0/3" does not get into a file name.
    EXPECT_EQ(standings.namePart, u"After 0");

    // Scoring by jump points: one decimal.
    m_cup.SetScoring(CMOnlineCupBase::kByJumpPoints);
    m_cup.FindPlayer(u"Anna")->SetJumpPoints(512.5f);
    const std::u16string text = ExportIndividualCupStandings(m_cup, m_texts).text;
    EXPECT_NE(text.find(u"3      512.5\r\n"), std::u16string::npos);
}

// The same table for teams, scored by jump points from the start, so whole numbers are printed
// with a decimal too: 300.0.
TEST_F(StandingsExportTest, TeamCupStandings)
{
    CMOnlineTeamCup cup;
    cup.SetCupName(u"Cup");
    cup.SetCupLabel(u"Label");
    cup.AddHill(kHill, kHill, u"");
    for (int k = 0; k < 3; ++k)
        cup.AddHillOrder(0);
    cup.SetScoring(CMOnlineCupBase::kByJumpPoints);
    struct Team
    {
        const char16_t* name;
        uint32_t place, wins, seconds, thirds;
        float points;
    };
    // GER has a text, AUT's is too long and NOR has none: the code shows.
    for (const Team& t : {Team{u"NOR-1", 2, 0, 0, 1, 300.0f}, Team{u"GER-2", 1, 2, 0, 0, 512.5f},
                          Team{u"AUT-1", 2, 0, 1, 0, 300.0f}})
    {
        // The key carries nation and team number: "GER-2" becomes "Germany II". AUT-1 is added
        // last but has to come out before NOR-1, with which it shares place 2.
        CMOnlineTeamStanding& standing = *cup.AddTeamStanding(t.name);
        standing.SetPlace(t.place);
        standing.SetWins(t.wins);
        standing.SetSecondPlaces(t.seconds);
        standing.SetThirdPlaces(t.thirds);
        standing.SetCompetitions(2);
        standing.SetJumpPoints(t.points);
    }
    const CMStandingsExport standings = ExportTeamCupStandings(cup, m_texts);
    EXPECT_EQ(Utf8(standings.text),
              "Cup Label\r\n"
              "After 0/3\r\n"
              "\r\n"
              "Pl.   Name                         Nation       I    II   III     N     Points\r\n"
              "1.    Germany II                   GER          2     -     -     2      512.5\r\n"
              "2.    AUT I                        AUT          -     1     -     2      300.0\r\n"
              "      NOR I                        NOR          -     -     1     2      300.0\r\n");
}

// The title turns from "After" to "Final" once the count reaches the number of hill orders: 3 of
// 10 is "After 3/10", 3 of 3 is "Final 3/3". The name part says "After 3" in both cases.
TEST_F(StandingsExportTest, CupTitlesCountCompetitions)
{
    struct Case
    {
        int orders;
        const char16_t* title;
        const char16_t* namePart;
    };
    for (const Case& c : {Case{10, u"After 3/10", u"After 3"}, Case{3, u"Final 3/3", u"After 3"}})
    {
        CMOnlineIndividualCup cup;
        cup.AddHill(kHill, kHill, u"");
        for (int k = 0; k < c.orders; ++k)
            cup.AddHillOrder(0, false);
        // The started competition raises the count above 0. The caller owns the returned object,
        // and as it is declared after the cup it is destroyed before it.
        std::unique_ptr<CMOnlineIndividualCompetition> competition(cup.StartCompetition(3, 7, 3, true));
        const CMStandingsExport standings = ExportIndividualCupStandings(cup, m_texts);
        // Compares just the heading, up to the first blank line. Name and label are both empty in
        // this cup, which leaves the single blank between them as the first line.
        EXPECT_EQ(standings.text.substr(0, standings.text.find(u"\r\n\r\n")), u" \r\n" + std::u16string(c.title));
        EXPECT_EQ(standings.namePart, c.namePart);
    }
}

// Covers a team with two jumpers, one whose only member did not jump and one without members.
TEST_F(StandingsExportTest, TeamCompetition)
{
    CMOnlineTeamCup cup;
    cup.SetCupName(u"Cup");
    cup.SetCupLabel(u"Label");
    cup.AddHill(kHill, kHill, u"");
    cup.AddHillOrder(0);
    // The names are wrapped in std::u16string so that the contents are compared; a bare == on two
    // character pointers would compare addresses. Anna gets 1500, Bea 1400 and Olaf 1000.
    for (const char16_t* name : {u"Anna", u"Bea", u"Olaf"})
        cup.AddPlayer(name, name == std::u16string(u"Olaf") ? u"NOR" : u"GER",
                      name == std::u16string(u"Anna") ? u"1500" : name == std::u16string(u"Bea") ? u"1400" : u"1000")
            ->SetInCompetition(true);
    std::unique_ptr<CMOnlineTeamCompetition> competition(cup.StartCompetition(1, 7, 3, true));
    // Everything below goes through this pointer, so a null result has to end the test here.
    ASSERT_NE(competition, nullptr);
    auto member = [&](const char16_t* name) { return competition->FindParticipant(name); };
    CMOnlineTeam& germany = *competition->AddTeam(cup.AddTeamStanding(u"GER-2"));
    CMOnlineTeam& norway = *competition->AddTeam(cup.AddTeamStanding(u"NOR-1"));
    CMOnlineTeam& austria = *competition->AddTeam(cup.AddTeamStanding(u"AUT-1"));
    germany.SetMember(0, member(u"Anna"));
    germany.SetMember(1, member(u"Bea"));
    norway.SetMember(0, member(u"Olaf"));
    // The start number is the team's bib, and each member adds his position to it: Germany's 3
    // gives "3-1" for Anna and "3-2" for Bea.
    germany.SetStartNumber(3);
    norway.SetStartNumber(1);
    austria.SetStartNumber(2);
    germany.SetPlace(1);
    // The 9 shared by Norway and Austria does not appear in the table: NOR gets "-" and AUT a
    // blank. NOR also stays ahead of AUT, the reverse of their order by name.
    norway.SetPlace(9);
    austria.SetPlace(9);
    CMOnlineTeamResult& anna = *member(u"Anna");
    anna.SetJumped(1, true);
    anna.SetDistance(1, 120.5f);
    anna.SetPoints(1, 130.2f);
    anna.SetJumped(2, true);
    anna.SetDistance(2, 118.0f);
    // A fall puts a star after the distance, here "118.00 m*". Anna's points are the sum of both
    // rounds, 130.2 + 100.1 = 230.3.
    anna.SetFell(2, true);
    anna.SetPoints(2, 100.1f);
    anna.SetRoundPlace(7);
    CMOnlineTeamResult& bea = *member(u"Bea");
    bea.SetJumped(1, true);
    bea.SetDistance(1, 99.5f);
    bea.SetPoints(1, 80.0f);
    // Bea has a jump in round 1 only, and her 23 is printed as "(*23.)", while Anna's 7 after two
    // jumps is "(7.)".
    bea.SetRoundPlace(23);
    // A jump marked as not made prints "-", whereas round 2, for which nothing is recorded, stays
    // blank. Olaf's points stay blank as well, though his team shows 0.0.
    member(u"Olaf")->SetNoJump(1, true);
    for (CMOnlineTeam* team : {&germany, &norway, &austria})
    {
        // The sums are made from the members' points, so this has to come after all the
        // SetPoints() calls. Germany has 130.2 + 80.0 = 210.2 in round 1 and 100.1 in round 2,
        // together 310.3; Austria has no members and comes to 0.0.
        team->ComputeRoundSum(1);
        team->ComputeRoundSum(2);
    }
    const CMStandingsExport standings = ExportTeamCompetition(*competition, m_texts);
    EXPECT_EQ(standings.namePart, HillName() + u" Results");
    EXPECT_EQ(Utf8(standings.text),
              "Cup Label\r\n" + Utf8(HillName()) +
                  " Results\r\n"
                  "\r\n"
                  "Pl.   Bib   Name                         Nation     Rating      Round 1      Round 2       Points\r\n"
                  "1.    3     Germany II                   GER                                                310.3\r\n"
                  "      3-1   Anna                         GER          1500     120.50 m     118.00 m*       230.3    (7.)\r\n"
                  "      3-2   Bea                          GER          1400      99.50 m                      80.0  (*23.)\r\n"
                  "\r\n"
                  "-     1     NOR I                        NOR                                                  0.0\r\n"
                  "      1-1   Olaf                         NOR          1000            -                                  \r\n"
                  "\r\n"
                  "      2     AUT I                        AUT                                                  0.0\r\n"
                  "\r\n");
}

// Four players cover the cases of the status and distance columns: qualified, fallen but exempt,
// no jump, and not yet jumped.
TEST_F(StandingsExportTest, IndividualKnockOutQualification)
{
    m_cup.SetCupName(u"Cup");
    m_cup.SetCupLabel(u"Label");
    m_cup.SetQualification(true);
    m_cup.AddHill(kHill, kHill, u"");
    m_cup.AddHillOrder(0, true);
    for (const char16_t* name : {u"Anna", u"Bob", u"Cid", u"Dan"})
        m_cup.AddPlayer(name, u"GER", u"1500")->SetInCompetition(true);
    std::unique_ptr<CMOnlineIndividualCompetition> competition(m_cup.StartCompetition(1, 7, 3, true));
    ASSERT_NE(competition, nullptr);
    competition->Start();
    // The title's "(KO)" depends on this, so a competition of another kind stops the test before
    // the long comparison.
    ASSERT_TRUE(competition->IsKnockOut());
    struct Entry
    {
        const char16_t* name;
        bool jumped;
        float distance, points;
        uint32_t place, bib, order;
    };
    for (const Entry& e : {Entry{u"Anna", true, 101.5f, 110.0f, 1, 3, 2}, Entry{u"Bob", true, 80.0f, 50.5f, 2, 2, 1},
                           Entry{u"Cid", false, 0.0f, 0.0f, kNoOnlinePlace, 1, 0},
                           Entry{u"Dan", false, 0.0f, 0.0f, kNoOnlinePlace, 4, 3}})
    {
        // Index 0 is the qualification round. The start order counts from 0 and the bib from 1, so
        // each entry's order is its bib less one.
        CMOnlineIndividualResult& entry = *competition->FindParticipant(e.name);
        entry.SetJumped(0, e.jumped);
        entry.SetDistance(0, e.distance);
        entry.SetPoints(0, e.points);
        entry.SetQualificationPlace(e.place);
        entry.SetRound0Bib(e.bib);
        entry.SetRound0StartOrder(e.order);
    }
    competition->FindParticipant(u"Anna")->SetQualified(true);
    // Bob is not marked as qualified himself; the fall exemption gives him "Qualified*" and a
    // second star after the distance, where a fall alone has one.
    competition->FindParticipant(u"Bob")->SetFell(0, true);
    competition->FindParticipant(u"Bob")->SetFallExemption(0, true);
    // Separates Cid from Dan, whose other values are alike apart from bib and order: Cid shows "-"
    // for place and distance, Dan a blank place and "0.00 m".
    competition->FindParticipant(u"Cid")->SetNoJump(0, true);
    const CMStandingsExport standings = ExportIndividualQualification(*competition, m_texts);
    // "(KO)" belongs to the title, not to the file name.
    EXPECT_EQ(standings.namePart, HillName() + u" Qualification");
    EXPECT_EQ(Utf8(standings.text),
              "Cup Label\r\n" + Utf8(HillName()) +
                  " Qualification (KO)\r\n"
                  "\r\n"
                  "Pl.   Bib   Name                     Nation     Rating         Jump       Points      Status\r\n"
                  "1.    3     Anna                     GER          1500     101.50 m        110.0   Qualified\r\n"
                  "2.    2     Bob                      GER          1500      80.00 m**       50.5  Qualified*\r\n"
                  "-     1     Cid                      GER          1500            -          0.0            \r\n"
                  "      4     Dan                      GER          1500       0.00 m          0.0            \r\n");
}

// Checks the replaced characters first and the length limit after that.
TEST_F(StandingsExportTest, FileNamesAreEncodedAndKeptWithinTheLimit)
{
    m_cup.SetCupName(u"A:B/C");
    m_cup.SetCupLabel(u"");
    // An empty label leaves two blanks in a row.
    EXPECT_EQ(MakeExportFileName(m_cup, u"After 1"), u"A~2B~1C  After 1.txt");

    // The 300 letters take 600 bytes, so the name has to be cut. The limit counts UTF-8 bytes
    // without the four of ".txt", and since a letter cannot be halved, the result may end one byte
    // short of it.
    m_cup.SetCupName(std::u16string(300, u'\u00E9')); // two UTF-8 bytes each
    const std::u16string name = MakeExportFileName(m_cup, u"After 1");
    EXPECT_LE(WideToUtf8(name).size() - 4, kMaxExportNameBytes);
    EXPECT_GE(WideToUtf8(name).size() - 4, kMaxExportNameBytes - 1);
    EXPECT_EQ(name.substr(name.size() - 4), u".txt");
}

// Saves the same export three times and reads each file back. Nothing is overwritten: the first
// name has no number and the next ones carry [2] and [3].
TEST_F(StandingsExportTest, SavesNumberedFilesWithAByteOrderMark)
{
    FillIndividualCup();
    // The folder has to exist beforehand, as the save does not create it; the last test relies on
    // that.
    DirCreate(GetDocumentsPath(u"Hovarin\\Stats", false));
    const CMStandingsExport standings = ExportIndividualCupStandings(m_cup, m_texts);
    for (const char16_t* expected : {u"Cup Label After 0.txt", u"Cup Label After 0[2].txt", u"Cup Label After 0[3].txt"})
    {
        ASSERT_TRUE(SaveStandingsExport(m_cup, standings, m_texts, nullptr));
        // With true as its second argument the path comes back ending in a separator, so the file
        // name can follow directly.
        const std::u16string path = GetDocumentsPath(u"Hovarin\\Stats", true) + expected;
        ASSERT_TRUE(FileExists(path)) << Utf8(expected);
        CMByteBuffer bytes;
        FileLoad(path, bytes);
        const std::string content(bytes.begin(), bytes.end());
        // The file is read as raw bytes, which makes the three bytes of the UTF-8 byte order mark
        // and the "\r\n" line ends part of the comparison.
        EXPECT_EQ(content, "\xEF\xBB\xBF" + Utf8(standings.text));
    }
}

// Differs from the test above in that no folder is made. The failure has to come back as false,
// since an exception leaving the call would fail the test.
TEST_F(StandingsExportTest, AMissingStatsFolderIsAReportNotAnEnd)
{
    FillIndividualCup();
    // No Stats folder: the save fails and says so.
    EXPECT_FALSE(SaveStandingsExport(m_cup, ExportIndividualCupStandings(m_cup, m_texts), m_texts, nullptr));
}

} // namespace
