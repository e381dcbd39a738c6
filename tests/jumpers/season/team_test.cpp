/*
 * Exercises a team's XML form, its files, and the database that keeps a folder of them. The kind,
 * ordinary or super team, is fixed at construction and decides the root element and the number of
 * members. The database tests write team files into a temporary folder, have the database take
 * them in, and look teams up by id. One of them starts the database's thread and polls for
 * changes; the other drives the database by direct calls, so it needs no waiting.
 */
#include "jumpers/season/team.h"

#include <chrono>
#include <filesystem>
#include <functional>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "core/exception.h"
#include "jumpers/season/team_database.h"
#include "tests/jumpers/season/season_test_support.h"

namespace
{

using seasontest::ExpectThrowWithMessage;
using seasontest::kBom;
using seasontest::Parse;
using seasontest::U8;

// Joins four slots for either kind. A super team has only two members, so its slots 2 and 3 have
// to read as empty: ",C,," is a super team with a vacancy and then C.
std::string Members(const CMTeam& team)
{
    std::string text;
    for (uint32_t i = 0; i < 4; ++i)
        text += (i > 0 ? "," : "") + U8(team.GetMember(i));
    return text;
}

class TeamFile : public seasontest::SeasonFilesTest
{
};

TEST_F(TeamFile, ReadsMembersPerKind)
{
    struct Case
    {
        bool superTeam;
        const char16_t* text;
        const char* members;
    };
    // The <x> element takes no slot, but a <skijumper> with an empty id does: in the third case C
    // lands in slot 1, not slot 0. An older version is accepted for both kinds.
    const Case cases[] = {
        {false, u"<team version=\"HVR4-1.12.0\"><skijumper id=\"A\"/><x/><skijumper id=\"B\"/><skijumper/></team>",
         "A,B,,"},
        {false, u"<team version=\"HVR4-Beta-1\"/>", ",,,"},
        {true, u"<superteam version=\"HVR4-1.11.0\"><skijumper id=\"\"/><skijumper id=\"C\"/></superteam>", ",C,,"},
    };
    for (const Case& c : cases)
    {
        CMTeam team(c.superTeam);
        // Slot 3 is filled by none of the cases, so a leftover here shows up unless reading clears
        // the old members.
        team.SetMember(3, u"stale");
        team.ReadXml(*Parse(c.text));
        EXPECT_EQ(Members(team), c.members) << U8(c.text);
    }
    CMTeam superTeam(true);
    EXPECT_EQ(superTeam.GetMemberCount(), 2u);
    EXPECT_EQ(CMTeam(false).GetMemberCount(), 4u);
    // Three members would fit an ordinary team but are one too many for a super team.
    ExpectThrowWithMessage<CMExceptionInvalidData>(
        [&] {
            superTeam.ReadXml(*Parse(u"<superteam version=\"HVR4-1.12.0\"><skijumper id=\"A\"/><skijumper id=\"B\"/>"
                                     u"<skijumper id=\"C\"/></superteam>"));
        },
        u"Too many members in team");
    // An element parsed from text has no path, so the message stops after the colon. Each kind
    // refuses the other's root.
    ExpectThrowWithMessage<CMExceptionInvalidFile>(
        [&] { superTeam.ReadXml(*Parse(u"<team version=\"HVR4-1.12.0\"/>")); }, u"Invalid file: ");
    ExpectThrowWithMessage<CMExceptionInvalidFile>(
        [&] { CMTeam(false).ReadXml(*Parse(u"<superteam version=\"HVR4-1.12.0\"/>")); }, u"Invalid file: ");
    ExpectThrowWithMessage<CMExceptionInvalidVersion>(
        [&] { CMTeam(false).ReadXml(*Parse(u"<team version=\"HVR4-1.13.0\"/>")); }, u"Invalid version: ");
    // ReadXml names the bad id itself; the file cases in the next test show Load putting the path
    // there instead.
    ExpectThrowWithMessage<CMExceptionInvalidFile>(
        [&] { CMTeam(false).ReadXml(*Parse(u"<team version=\"HVR4-1.12.0\"><skijumper id=\"a*\"/></team>")); },
        u"Invalid file: Invalid ski jumper id \"a*\"");
}

TEST_F(TeamFile, LoadsNamesThePathAndWritesVacancies)
{
    // The file name gives the team name: "~2" stands for a colon and letters are upper-cased, so
    // "nor~2a" becomes "NOR:A". With three members the last slot stays vacant.
    Write("nor~2a.xml", "<team version=\"HVR4-1.12.0\"><skijumper id=\"A\"/><skijumper id=\"B\"/>"
                        "<skijumper id=\"C\"/></team>");
    CMTeam team(false);
    team.Load(Path("nor~2a.xml"));
    EXPECT_EQ(U8(team.GetName()), "NOR:A");
    EXPECT_EQ(Members(team), "A,B,C,");

    const std::string path = U8(Path("Bad.xml"));
    // Wrong root, wrong version, bad id and broken XML are all reported with the path. The surplus
    // member keeps its own message; the five elements have no ids, so vacancies count towards the
    // limit too.
    const std::pair<std::string, std::string> cases[] = {
        {"<superteam version=\"HVR4-1.12.0\"/>", "Invalid file: " + path},
        {"<team version=\"HVR4-1.13.0\"/>", "Invalid version: " + path},
        {"<team version=\"HVR4-1.12.0\"><skijumper id=\"x|y\"/></team>", "Invalid file: " + path},
        {"<team version=\"HVR4-1.12.0\"", "Invalid file: " + path},
        {"<team version=\"HVR4-1.12.0\"><skijumper/><skijumper/><skijumper/><skijumper/><skijumper/></team>",
         "Too many members in team"},
    };
    for (const auto& [text, message] : cases)
    {
        Write("Bad.xml", text);
        CMTeam bad(false);
        try
        {
            bad.Load(Path("Bad.xml"));
            ADD_FAILURE() << text;
        }
        catch (const CMException& e)
        {
            EXPECT_EQ(U8(e.GetMessage()), message);
        }
        // The name comes from the path, so it is set even though the content was refused.
        EXPECT_EQ(U8(bad.GetName()), "BAD");
    }

    CMTeam vacant(false);
    // A member's slot is known only by its position in the file, so vacancies are written as empty
    // ids. If the first were left out, Mid-NOR would come back in slot 0.
    vacant.SetMember(1, u"Mid-NOR");
    vacant.Save(Path("Vacant.xml"));
    EXPECT_EQ(Read("Vacant.xml"), kBom + "<team version=\"HVR4-1.12.0\">\n"
                                         "\t<skijumper id=\"\"/>\n"
                                         "\t<skijumper id=\"Mid-NOR\"/>\n"
                                         "\t<skijumper id=\"\"/>\n"
                                         "\t<skijumper id=\"\"/>\n"
                                         "</team>\n");
    CMTeam back(false);
    back.Load(Path("Vacant.xml"));
    EXPECT_EQ(Members(back), ",Mid-NOR,,");

    CMTeam pair(true);
    pair.SetMember(0, u"A");
    pair.SetMember(1, u"B");
    pair.Save(Path("Pair.xml"));
    EXPECT_EQ(Read("Pair.xml"), kBom + "<superteam version=\"HVR4-1.12.0\">\n"
                                       "\t<skijumper id=\"A\"/>\n"
                                       "\t<skijumper id=\"B\"/>\n"
                                       "</superteam>\n");
}

// Polls ProcessChanges (as the frame loop does) until `done`, for at most
// five seconds.
bool Poll(CMTeamDatabase& database, const std::function<bool()>& done)
{
    // The steady clock keeps the limit at five seconds even if the system time is changed
    // meanwhile.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (std::chrono::steady_clock::now() < deadline)
    {
        // Changes reach the database's entries through this call, so it has to come before each
        // check of the condition.
        EXPECT_NO_THROW(database.ProcessChanges());
        if (done())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return false;
}

TEST_F(TeamFile, TheDatabaseFollowsTheFolder)
{
    namespace fs = std::filesystem;
    fs::create_directories(m_folder.Path() / "Teams");
    Write("Teams/NOR.xml", "<team version=\"HVR4-1.12.0\"><skijumper id=\"A\"/></team>");
    Write("Teams/Broken.xml", "<team version=\"HVR4-1.12.0\"><skijumper id=\"B\"/><skijumper id=\"?\"/></team>");
    Write("Teams/Other.txt", "<team version=\"HVR4-1.12.0\"/>");
    // The extension "xml" keeps Other.txt out, so the folder counts as two teams, NOR and Broken.
    CMTeamDatabase database(CMTeamDatabase::kTeams, m_folder.Wide() + u"\\Teams\\", u"xml");
    // The first call reads the files already in the folder, and returns true in spite of the
    // broken one.
    EXPECT_TRUE(database.ProcessChanges());
    ASSERT_TRUE(database.StartThread());
    EXPECT_EQ(database.GetCount(), 2u);
    ASSERT_NE(database.FindTeam(u"NOR"), nullptr);
    EXPECT_EQ(U8(database.FindTeam(u"NOR")->GetMember(0)), "A");
    EXPECT_EQ(U8(database.FindTeam(u"NOR")->GetName()), "NOR");
    // A broken file still has its entry, with what was read before the fault.
    ASSERT_NE(database.FindTeam(u"Broken"), nullptr);
    EXPECT_EQ(Members(*database.FindTeam(u"Broken")), "B,,,");
    // Lookup by id is exact: "nor" does not find "NOR".
    EXPECT_EQ(database.FindTeam(u"nor"), nullptr);

    // Replaced on disk: the entry is read again.
    Write("Teams/.NOR.xml.tmp", "<team version=\"HVR4-1.12.0\"><skijumper id=\"Z\"/></team>");
    // The new content is written under another name and then renamed over NOR.xml, so the running
    // thread cannot come upon a half-written team file.
    fs::rename(m_folder.Path() / "Teams/.NOR.xml.tmp", m_folder.Path() / "Teams/NOR.xml");
    ASSERT_TRUE(Poll(database, [&] {
        // The team is looked up afresh on each try and may be missing for a while; no pointer is
        // held across ProcessChanges.
        const CMTeam* team = database.FindTeam(u"NOR");
        return team != nullptr && team->GetMember(0) == u"Z";
    }));
    // Deleted: the entry goes.
    fs::remove(m_folder.Path() / "Teams/Broken.xml");
    ASSERT_TRUE(Poll(database, [&] { return database.FindTeam(u"Broken") == nullptr; }));
    EXPECT_EQ(database.GetCount(), 1u);

    // A super team catalogue reads super teams only.
    fs::create_directories(m_folder.Path() / "Super Teams");
    Write("Super Teams/FIN.xml", "<superteam version=\"HVR4-1.12.0\"><skijumper id=\"P\"/></superteam>");
    Write("Super Teams/SWE.xml", "<team version=\"HVR4-1.12.0\"><skijumper id=\"Q\"/></team>");
    CMTeamDatabase supers(CMTeamDatabase::kSuperTeams, m_folder.Wide() + u"\\Super Teams\\", u"xml");
    supers.ProcessChanges();
    // SWE has the ordinary team's root and is refused, yet it keeps an entry like any broken file.
    // Both files therefore count, and SWE's member stays empty.
    EXPECT_EQ(supers.GetCount(), 2u);
    EXPECT_EQ(supers.FindTeam(u"FIN")->GetMemberCount(), 2u);
    EXPECT_EQ(U8(supers.FindTeam(u"FIN")->GetMember(0)), "P");
    EXPECT_EQ(U8(supers.FindTeam(u"SWE")->GetMember(0)), "");
}

// "nor.xml" beside "NOR.xml" is one team twice over: the season knows a
// team by its upper-cased name, and where file names ignore case the two
// could not stand side by side. The catalogue takes the first in the
// folder's order, "NOR", whatever order the files came in, and refuses the
// other, which becomes the team again once "NOR" is gone. Ids stay exact.
TEST_F(TeamFile, TheDatabaseTakesOneFileOfATeamWhateverItsLetterCase)
{
    namespace fs = std::filesystem;
    fs::create_directories(m_folder.Path() / "Teams");
    Write("Teams/nor.xml", "<team version=\"HVR4-1.12.0\"><skijumper id=\"Lower\"/></team>");
    Write("Teams/FIN.xml", "<team version=\"HVR4-1.12.0\"><skijumper id=\"F\"/></team>");
    CMTeamDatabase database(CMTeamDatabase::kTeams, m_folder.Wide() + u"\\Teams\\", u"xml");
    database.ProcessChanges();
    ASSERT_NE(database.FindTeam(u"nor"), nullptr) << "alone, the file is its team";
    // An id that holds its own team has no other holder, so the result is null.
    EXPECT_EQ(database.FindTeamHolder(u"nor"), nullptr);

    // Run after each way of entering the files, since the outcome must be the same. An ASSERT that
    // fails in here leaves only the lambda, not the test.
    const auto expectNorHeldByUpperCase = [&]
    {
        ASSERT_NE(database.FindTeam(u"NOR"), nullptr);
        EXPECT_EQ(U8(database.FindTeam(u"NOR")->GetMember(0)), "Upper");
        EXPECT_EQ(database.FindTeam(u"nor"), nullptr);
        // For a refused id the holder is the id that has the team in its place: "NOR" for "nor".
        ASSERT_NE(database.FindTeamHolder(u"nor"), nullptr);
        EXPECT_EQ(U8(*database.FindTeamHolder(u"nor")), "NOR");
        EXPECT_EQ(database.FindTeamHolder(u"NOR"), nullptr);
        EXPECT_NE(database.FindTeam(u"FIN"), nullptr) << "other teams are not touched";
        EXPECT_EQ(database.FindTeamHolder(u"FIN"), nullptr);
    };
    // This needs a file system that tells letter case apart; elsewhere the write would replace the
    // content of nor.xml.
    Write("Teams/NOR.xml", "<team version=\"HVR4-1.12.0\"><skijumper id=\"Upper\"/></team>");
    ASSERT_TRUE(database.ReadAgain());
    expectNorHeldByUpperCase();
    // Whatever order the files are entered in.
    for (const std::vector<const char16_t*>& order : {std::vector<const char16_t*>{u"nor", u"NOR", u"FIN"},
                                                      std::vector<const char16_t*>{u"FIN", u"NOR", u"nor"}})
    {
        // The entries are cleared and added one by one. In the first order "NOR" has to oust
        // "nor", which is already in; in the second "nor" has to be refused when it arrives.
        database.Reset();
        for (const char16_t* id : order)
            database.AddFile(id);
        expectNorHeldByUpperCase();
    }
    // "NOR" gone, "nor" is the team again.
    EXPECT_TRUE(database.RemoveFile(u"NOR"));
    ASSERT_NE(database.FindTeam(u"nor"), nullptr);
    EXPECT_EQ(U8(database.FindTeam(u"nor")->GetMember(0)), "Lower");
    EXPECT_EQ(database.FindTeamHolder(u"nor"), nullptr);
    EXPECT_EQ(database.FindTeam(u"NOR"), nullptr);
}

} // namespace
