/*
 * Tests the conversion of an old world cup save into a season folder. Each test writes a save as
 * XML text through the user file writer, hands its path and the target folder to the converter,
 * and then reads the result back through the season's own classes or looks at the folder on disk.
 * The tests follow the data from the entrants and settings of the save to the calendar, player
 * map, standings, start list and settings files. They also check that a converted season runs on,
 * and what a refused save leaves behind.
 */
#include "competition/old_world_cup_save.h"

#include <fstream>
#include <iterator>

#include <gtest/gtest.h>

#include "competition/season_file_error.h"
#include "core/exception.h"
#include "core/file_globals.h"
#include "core/shown_path.h"
#include "core/user_file_codec.h"
#include "core/xml_file.h"
#include "core/xml_parser.h"
#include "jumpers/player_map.h"
#include "jumpers/season/calendar.h"
#include "jumpers/season/offline_game_settings.h"
#include "jumpers/season/start_lists.h"
#include "tests/competition/season_test_support.h"
#include "tests/support/expect_message.h"

using namespace seasonstatetest;
namespace fs = std::filesystem;

namespace
{

// The save and the target lie in the same folder and share a base name: the save is "World
// Cup.sav", the season the folder "World Cup".
class OldWorldCupSaveTest : public SeasonTest
{
protected:
    // Parses the text first and stores the tree with the user file writer, so the save goes
    // through the same codec as other user files. It overwrites the same path on each call, so a
    // test can go through several saves in turn.
    std::u16string WriteSave(const std::u16string& xml)
    {
        // The folder has to be there before the save is written into it.
        UserFolder(u"Save Game");
        const std::u16string path = GetDocumentsPath(u"Hovarin\\Save Game\\World Cup.sav", false);
        SaveXmlFile(*gUserFileWriter, *ParseXmlText(xml.c_str(), 1), path);
        return path;
    }

    std::u16string Target() const { return GetDocumentsPath(u"Hovarin\\Save Game\\World Cup", false); }
    // The same folder as Target(), as a native path for the file system checks.
    fs::path TargetOnDisk() const { return Hovarin() / "Save Game" / "World Cup"; }

    ProgramFiles m_program;
};

// %N, %C and %P stand for name, nation and player file; Entrant() fills them in.
const char16_t kJumper[] = u"<skijumper version=\"HVR4-1.13.0\" name=\"%N\" nation=\"%C\" plfile=\"%P\"/>";

// Builds one entrant element. The numbers argument is raw attribute text and goes in unescaped, so
// a test can leave out scores or medals it does not need.
std::u16string Entrant(const std::u16string& name, const std::u16string& nation, const std::u16string& player,
                       const std::u16string& numbers)
{
    // Each replacement takes the first match in the text built so far, so a name must not itself
    // contain "%C" or "%P".
    std::u16string jumper = kJumper;
    jumper.replace(jumper.find(u"%N"), 2, name);
    jumper.replace(jumper.find(u"%C"), 2, nation);
    jumper.replace(jumper.find(u"%P"), 2, player);
    return u"<entrant " + numbers + u">" + jumper + u"</entrant>";
}

TEST_F(OldWorldCupSaveTest, AnOldSaveBecomesASavedSeason)
{
    // The hills come in two elements around the settings, which shows that the order of reading
    // matters. The third entrant has no nation, no points and a name that is a path upwards, the
    // hard case for a file name.
    const std::u16string save = WriteSave(
        u"<worldcup-save version=\"HVR4-1.7.0\">"
        u"<hills><hill file=\"Early-HS100-NOR\"/></hills>"
        u"<settings qualification=\"true\" currenthill=\"2\" startdate=\"300\" finishdate=\"80\" prequalified=\"5\" "
        u"bibname=\"Mine\" custombib=\"true\"/>"
        u"<hills><hill file=\"Late-HS240-NOR\" knockout=\"true\"/></hills>"
        u"<entrants>" +
        Entrant(u"A-B", u"NOR", u"Me", u"cupscore=\"100\" jumppoints=\"250.5\" position=\"1\" gold=\"1\"") +
        Entrant(u"C", u"NOR", u"", u"cupscore=\"60\" jumppoints=\"200\" position=\"2\" bronze=\"1\"") +
        Entrant(u"..\\x", u"", u"", u"position=\"3\"") + u"</entrants></worldcup-save>");
    ConvertOldWorldCupSave(save, Target());

    for (const char* folder : {"Teams", "Super Teams", "Cups"})
        EXPECT_TRUE(fs::is_directory(TargetOnDisk() / folder));
    // The name that would have left the folder is encoded.
    EXPECT_TRUE(fs::exists(TargetOnDisk() / "Ski Jumpers" / "..~0x-.xml"));
    EXPECT_TRUE(fs::exists(TargetOnDisk() / "Ski Jumpers" / "A-B-NOR.xml"));

    CMCalendar calendar;
    calendar.Load(Target() + u"\\Calendar.xml");
    // One hill from each of the two hills elements, in the order of the save.
    ASSERT_EQ(calendar.GetCount(), 2u);
    // A hill read before the "settings" element has their defaults.
    EXPECT_FALSE(calendar.GetEntry(0)->GetSettings().HasQualificationRound());
    EXPECT_EQ(calendar.GetEntry(0)->GetSettings().GetPrequalifiedCount(), 0u);
    EXPECT_TRUE(calendar.GetEntry(1)->GetSettings().HasQualificationRound());
    EXPECT_EQ(calendar.GetEntry(1)->GetSettings().GetPrequalifiedCount(), 5u);
    // The knockout attribute belongs to the hill, and the converted event has it on round 1.
    EXPECT_TRUE(calendar.GetEntry(1)->GetSettings().IsKnockoutRound(1));

    CMPlayerMap players;
    players.Load(Target() + u"\\Player Map.xml");
    EXPECT_EQ(players.GetPlayer(u"A-B-NOR"), u"Me");

    CMSeasonState state(u"W", u"F", u"N", u"U");
    state.ReadStandings(Target() + u"\\Standings.xml");
    // The count comes from currenthill="2" in the settings.
    EXPECT_EQ(state.GetCompetedCount(), 2u);
    EXPECT_EQ(state.GetWorldCupStandings().FindEntrant(u"A-B-NOR")->GetCupPoints(), 100u);
    const CMNationsCupEntrant* norway = state.GetNationsCupStandings().FindEntrant(u"NOR");
    // The nations cup is summed from the entrants: A-B has 100 and C has 60, both for NOR, which
    // makes 160. The medals are added in the same way, one gold and one bronze.
    EXPECT_EQ(norway->GetCupPoints(), 160u);
    EXPECT_EQ(norway->GetGold(), 1u);
    EXPECT_EQ(norway->GetBronze(), 1u);
    // 250.5 and 200 jump points of the two entrants.
    EXPECT_FLOAT_EQ(norway->GetJumpPoints(), 450.5f);

    CMIndividualStartList list;
    list.Load(Target() + u"\\Individual Start List.xml");
    // The entrant without a nation is in the start list too, hence three and not two.
    ASSERT_EQ(list.GetCount(), 3u);
    EXPECT_EQ(list.Get(0), u"A-B-NOR");
    CMOfflineGameSettings settings;
    settings.Load(Target() + u"\\Settings.xml");
    EXPECT_EQ(settings.GetBibName(), u"Mine");
    EXPECT_TRUE(settings.IsBibCustom());
}

// An old season that had held competitions kept no places of them: it
// loads as the running season all the same, counting them held, and keeps
// counting them so when it is written again; a competition held after them
// must have its places as any other.
TEST_F(OldWorldCupSaveTest, AConvertedSeasonThatHadHeldCompetitionsLoadsAndGoesOn)
{
    // Three hills with currenthill="2": two competitions count as held and one is still to come.
    const std::u16string save = WriteSave(
        u"<worldcup-save version=\"HVR4-1.11.0\">"
        u"<settings qualification=\"false\" currenthill=\"2\" startdate=\"300\" finishdate=\"80\" "
        u"prequalified=\"0\" bibname=\"Default\" custombib=\"false\"/>"
        u"<hills><hill file=\"Early-HS100-NOR\"/><hill file=\"Mid-HS120-NOR\"/><hill "
        u"file=\"Late-HS130-NOR\"/>"
        u"</hills><entrants>" +
        Entrant(u"A", u"NOR", u"", u"cupscore=\"100\" position=\"1\"") +
        Entrant(u"C", u"FIN", u"", u"cupscore=\"60\" position=\"2\"") + u"</entrants></worldcup-save>");
    ConvertOldWorldCupSave(save, Target());

    EXPECT_NO_THROW(CMSeasonState::CheckLoad(Target()));
    m_state->LoadFromFolder(Target());
    m_state->LoadRuntimeState();
    EXPECT_EQ(m_state->GetCompetedCount(), 2u);
    EXPECT_EQ(m_state->GetWorldCupStandings().FindEntrant(u"A-NOR")->GetCupPoints(), 100u);
    // Written and read back by a second state, so the count of 2 is shown to come from the file
    // and not from the memory of the first.
    m_state->WriteStandings(RuntimePath(u"Standings.xml"));
    EXPECT_NO_THROW(CMSeasonState::CheckLoad(Target()));
    CMSeasonState again(u"W", u"F", u"N", u"U");
    again.ReadStandings(RuntimePath(u"Standings.xml"));
    EXPECT_EQ(again.GetCompetedCount(), 2u);

    // The third counted held, with no places of it.
    const fs::path standings = TargetOnDisk() / "Standings.xml";
    // The file is edited as raw bytes, since only the count may change while the rest stays as the
    // converter wrote it. The inner block closes the input stream before the file is opened again
    // for writing.
    std::string bytes;
    {
        std::ifstream in(standings, std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    const std::string two = "competed=\"2\"";
    const size_t at = bytes.find(two);
    ASSERT_NE(at, std::string::npos) << bytes;
    bytes.replace(at, two.size(), "competed=\"3\"");
    // The unnamed stream is closed at the end of this statement, so the check below reads the
    // whole file.
    std::ofstream(standings, std::ios::binary | std::ios::trunc) << bytes;
    // Three held competitions would still fit the three hills of the calendar; the count is
    // refused because the third came after the conversion and has no places.
    EXPECT_THROW(CMSeasonState::CheckLoad(Target()), CMSeasonCountError);
}

TEST_F(OldWorldCupSaveTest, ARefusedSaveLeavesAnEmptyFolder)
{
    struct Case
    {
        std::u16string xml;
        const char16_t* message;
    };
    // The first save has the right root element but a version the converter does not take. The
    // second has version 1.7.0, which the first test converts, but another root element.
    for (const Case& c : {Case{u"<worldcup-save version=\"HVR4-1.13.0\"/>", u"Invalid version: "},
                          Case{u"<teamcup-save version=\"HVR4-1.7.0\"/>", u"Invalid file: "}})
    {
        const std::u16string save = WriteSave(c.xml);
        hvr4test::ExpectThrowWithMessage<CMException>([&] { ConvertOldWorldCupSave(save, Target()); },
                                                      c.message + PathForMessage(save));
        // The folders are made before the save is judged, so they stand after a refusal, while no
        // season file has been written into them.
        EXPECT_TRUE(fs::is_directory(TargetOnDisk() / "Ski Jumpers"));
        EXPECT_FALSE(fs::exists(TargetOnDisk() / "Standings.xml"));
    }
}

} // namespace
