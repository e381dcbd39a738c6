#include "competition/season_state.h"

#include <algorithm>
#include <functional>
#include <map>
#include <optional>
#include <system_error>

#include <gtest/gtest.h>

#include "competition/season_file_error.h"
#include "core/exception.h"
#include "core/shown_path.h"
#include "core/text_conversion.h"
#include "core/user_folders.h"
#include "core/xml_parser.h"
#include "jumpers/season/calendar.h"
#include "platform/file_system.h"
#include "platform/folder_exchange.h"
#include "tests/competition/season_test_support.h"
#include "tests/support/expect_message.h"
#include "tests/support/temp_folder.h"

using namespace seasonstatetest;
namespace fs = std::filesystem;

namespace
{

const std::string kBom = "\xEF\xBB\xBF";

std::string Standings(const std::string& cups, uint32_t competed = 0, const std::string& version = "HVR4-1.12.0")
{
    return "<standings version=\"" + version + "\" competed=\"" + std::to_string(competed) + "\">" + cups +
           "</standings>";
}

std::string CupElement(const std::string& name, bool custom, const std::string& type = "individual")
{
    return "<cup type=\"" + type + "\" name=\"" + name + "\" custom=\"" + (custom ? "true" : "false") +
           "\"><entrant " + (type == "individual" ? "name=\"A\" " : "") +
           "nation=\"NOR\" cup-points=\"100\" jump-points=\"250.5\" gold=\"1\" silver=\"0\" bronze=\"0\"/></cup>";
}

// Places in a results file: the jumper A of Norway in competitions whose
// numbers and places `rankings` lists ("1:3 2:1").
std::string Results(const std::string& rankings)
{
    return "<ranking-history version=\"HVR4-1.13.0\"><entrant name=\"A\" nation=\"NOR\" rankings=\"" +
           rankings + "\"/></ranking-history>";
}

const std::string kNoPlaces = "<ranking-history version=\"HVR4-1.13.0\"/>";

class SeasonStateTest : public SeasonTest
{
};

TEST_F(SeasonStateTest, ANewSeasonWritesOnlyItsEmptyFiles)
{
    InstallRoster();
    m_state->PrepareNewSeason();
    const std::string standings = ReadFile(Runtime() / "Standings.xml");
    EXPECT_EQ(standings.rfind(kBom + "<standings version=\"HVR4-1.12.0\" competed=\"0\"/>", 0), 0u) << standings;
    EXPECT_EQ(standings.find("<cup"), std::string::npos);
    EXPECT_NE(ReadFile(Runtime() / "Individual Results.xml").find("<ranking-history version=\"HVR4-1.13.0\"/>"),
              std::string::npos);
    EXPECT_TRUE(fs::exists(Runtime() / "Calendar.xml"));
    EXPECT_TRUE(fs::exists(Runtime() / "Cups" / "Four Hills.xml"));
    EXPECT_EQ(std::distance(fs::directory_iterator(Runtime() / "Ski Jumpers"), fs::directory_iterator()), 64);
}

TEST_F(SeasonStateTest, StandingsReadBackAsWritten)
{
    WriteFile(Runtime() / "Cups" / "Mine.xml", "<cup version=\"HVR4-1.13.0\"><type value=\"nations\"/></cup>");
    WriteFile(Runtime() / "Standings.xml",
              Standings(CupElement("WC", false) + CupElement("NC", false, "nations") + CupElement("Mine", true, "nations") +
                            "<!/>",
                        3));
    m_state->ReadStandings(RuntimePath(u"Standings.xml"));
    EXPECT_EQ(m_state->GetCompetedCount(), 3u);
    ASSERT_NE(m_state->GetWorldCupStandings().FindEntrant(u"A-NOR"), nullptr);
    EXPECT_EQ(m_state->GetWorldCupStandings().FindEntrant(u"A-NOR")->GetCupPoints(), 100u);
    EXPECT_EQ(m_state->GetCustomStandings().count(u"Mine"), 1u);
    // Default cups without a held competition are not written; custom ones are.
    m_state->GetWorldCupStandings().CountCompetition();
    m_state->WriteStandings(RuntimePath(u"Out.xml"));
    const std::string out = ReadFile(Runtime() / "Out.xml");
    EXPECT_NE(out.find("<cup type=\"individual\" name=\"WC\" custom=\"false\">"), std::string::npos) << out;
    EXPECT_EQ(out.find("name=\"NC\""), std::string::npos) << out;
    EXPECT_NE(out.find("<cup type=\"nations\" name=\"Mine\" custom=\"true\">"), std::string::npos) << out;
}

TEST_F(SeasonStateTest, ACustomCupWhoseFileIsGoneIsSkipped)
{
    WriteFile(Runtime() / "Standings.xml", Standings(CupElement("Gone", true)));
    m_state->ReadStandings(RuntimePath(u"Standings.xml"));
    EXPECT_TRUE(m_state->GetCustomStandings().empty());
}

TEST_F(SeasonStateTest, BadStandingsFilesAreRefusedWithExactMessages)
{
    WriteFile(Runtime() / "Cups" / "Mine.xml", "<cup version=\"HVR4-1.13.0\"/>");
    const std::u16string path = RuntimePath(u"Standings.xml");
    struct Case
    {
        std::string text;
        std::u16string message;
    };
    const Case cases[] = {
        {Standings("", 0, "HVR4-1.13.0"), u"Invalid version: " + PathForMessage(path)},
        {"<standing version=\"HVR4-1.12.0\" competed=\"0\"/>", u"Invalid file: " + PathForMessage(path)},
        {Standings("<player/>"), u"Unknown element <player> at line 1."},
        {Standings(CupElement("..", true)), u"Invalid file: Invalid cup id: \"..\""},
        {Standings(CupElement("a\\b", true)), u"Invalid file: Invalid cup id: \"a\\b\""},
        {Standings(CupElement("Mine", true, "teams")), u"Invalid file: " + PathForMessage(path)},
        {Standings("<cup type=\"individual\" name=\"WC\" custom=\"false\"><team/></cup>"),
         u"Invalid file: " + PathForMessage(path)},
    };
    for (const Case& c : cases)
    {
        WriteFile(Runtime() / "Standings.xml", c.text);
        hvr4test::ExpectThrowWithMessage<CMException>([&] { m_state->ReadStandings(path); }, c.message);
    }
}

TEST_F(SeasonStateTest, AStandingsFileOverSixteenMegabytesIsRefusedUnread)
{
    WriteFile(Runtime() / "Standings.xml", Standings("") + std::string(16 * 1024 * 1024, ' '));
    const std::u16string path = RuntimePath(u"Standings.xml");
    hvr4test::ExpectThrowWithMessage<CMException>([&] { m_state->ReadStandings(path); },
                                                  u"Invalid file: " + PathForMessage(path));
}

TEST_F(SeasonStateTest, PlacesBeyondTheCommittedCountAreDropped)
{
    // A stop between the history's write and the standings' one.
    WriteFile(Runtime() / "Standings.xml", Standings("", 1));
    WriteFile(Runtime() / "Individual Results.xml",
              "<ranking-history version=\"HVR4-1.13.0\"><entrant name=\"A\" nation=\"NOR\" rankings=\"1:3 2:1\"/>"
              "</ranking-history>");
    WriteFile(Runtime() / "Team Results.xml", "<ranking-history version=\"HVR4-1.13.0\"/>");
    m_state->LoadRuntimeState();
    EXPECT_EQ(m_state->GetIndividualHistory().GetRank(1, u"A-NOR"), 3);
    EXPECT_EQ(m_state->GetIndividualHistory().GetRank(2, u"A-NOR"), -1);
    EXPECT_EQ(m_view.lockedCount, 1u);
    EXPECT_EQ(m_view.competitionIndex, 1u);
}

TEST_F(SeasonStateTest, SavingAndLoadingReproduceTheRuntimeFolder)
{
    InstallRoster();
    m_state->PrepareNewSeason();
    fs::remove(Runtime() / "Team Start List.xml");
    const std::u16string save = CMSeasonState::GetSaveGameFolder() + u"Mine";
    m_state->SaveToFolder(save);
    const fs::path saved = Hovarin() / "Save Game" / "Mine";
    EXPECT_FALSE(fs::exists(saved / "Team Start List.xml"));
    EXPECT_EQ(ReadFile(saved / "Calendar.xml"), ReadFile(Runtime() / "Calendar.xml"));
    EXPECT_EQ(ReadFile(saved / "Standings.xml"), ReadFile(Runtime() / "Standings.xml"));

    // Saved again over the old save: one whole copy, nothing left beside it.
    fs::remove(Runtime() / "Cups" / "Four Hills.xml");
    m_state->SaveToFolder(save);
    EXPECT_FALSE(fs::exists(saved / "Cups" / "Four Hills.xml"));
    EXPECT_FALSE(fs::exists(Hovarin() / ".season-copy.tmp"));

    // Loaded into a changed Runtime folder.
    WriteFile(Runtime() / "Team Start List.xml", "x");
    WriteFile(Runtime() / "Cups" / "Four Hills.xml", "x");
    m_state->LoadFromFolder(save);
    EXPECT_FALSE(fs::exists(Runtime() / "Team Start List.xml"));
    EXPECT_FALSE(fs::exists(Runtime() / "Cups" / "Four Hills.xml"));
    EXPECT_EQ(ReadFile(Runtime() / "Standings.xml"), ReadFile(saved / "Standings.xml"));
}

TEST_F(SeasonStateTest, SaveFoldersOutsideTheSaveGameFolderAreRefused)
{
    const std::u16string saves = CMSeasonState::GetSaveGameFolder();
    for (const std::u16string& folder : {saves + u"..", saves + u".", saves + u"a\\b",
                                         GetDocumentsPath(u"Hovarin\\Ski Jumpers", false), saves})
    {
        EXPECT_THROW(m_state->SaveToFolder(folder), CMExceptionInvalidFile);
        EXPECT_THROW(m_state->LoadFromFolder(folder), CMExceptionInvalidFile);
    }
    EXPECT_THROW(m_state->LoadFromFolder(saves + u"Missing"), CMExceptionFileNotFound);
}

// Every file below the folder with its bytes (links as their targets' text;
// a pipe, never opened, as what it is).
std::map<std::string, std::string> Snapshot(const fs::path& folder)
{
    std::map<std::string, std::string> files;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(folder))
    {
        const std::string name = fs::relative(entry.path(), folder).string();
        files[name] = entry.is_directory()      ? "<folder>"
                      : entry.is_regular_file() ? ReadFile(entry.path())
                                                : "<no file>";
    }
    return files;
}

TEST_F(SeasonStateTest, DeletingASaveRemovesOnlyItsFolder)
{
    InstallRoster();
    m_state->PrepareNewSeason();
    const std::u16string saves = CMSeasonState::GetSaveGameFolder();
    m_state->SaveToFolder(saves + u"Mine");
    m_state->SaveToFolder(saves + u"Other");
    WriteFile(Hovarin() / "Save Game" / "Mine" / "Notes" / "kept by the player.txt", "x");
    const std::string standings = ReadFile(Runtime() / "Standings.xml");

    CMSeasonState::DeleteSave(saves + u"Mine");
    EXPECT_FALSE(fs::exists(Hovarin() / "Save Game" / "Mine"));
    EXPECT_TRUE(fs::exists(Hovarin() / "Save Game" / "Other" / "Standings.xml"));
    EXPECT_EQ(ReadFile(Runtime() / "Standings.xml"), standings);
    EXPECT_TRUE(fs::exists(Runtime() / "Cups" / "Four Hills.xml"));
}

TEST_F(SeasonStateTest, ASaveThatCannotGoIsReportedAndNothingIsRemoved)
{
    InstallRoster();
    m_state->PrepareNewSeason();
    const std::u16string saves = CMSeasonState::GetSaveGameFolder();
    m_state->SaveToFolder(saves + u"Mine");
    // A file where a save folder would be cannot be removed as a folder.
    WriteFile(Hovarin() / "Save Game" / "Stray", "x");
    const auto before = Snapshot(Hovarin());

    // One already gone leaves nothing to do.
    CMSeasonState::DeleteSave(saves + u"Missing");
    EXPECT_THROW(CMSeasonState::DeleteSave(saves + u"Stray"), CMExceptionFile);
    for (const std::u16string& folder :
         {saves + u"..", saves + u".", saves + u"Mine\\Cups", GetDocumentsPath(kRuntimeFolder, false), saves})
        hvr4test::ExpectThrowWithMessage<CMExceptionFile>([&] { CMSeasonState::DeleteSave(folder); },
                                                          u"Could not remove the directory:\n" +
                                                              PathForMessage(folder));
    EXPECT_EQ(Snapshot(Hovarin()), before);
}

// The names whose entries differ between two snapshots.
std::string Differences(const std::map<std::string, std::string>& a, const std::map<std::string, std::string>& b)
{
    std::string names;
    for (const auto& [name, bytes] : a)
        if (b.count(name) == 0 || b.at(name) != bytes)
            names += name + " ";
    for (const auto& [name, bytes] : b)
        if (a.count(name) == 0)
            names += name + " ";
    return names;
}

// A season that does not read whole is not saved, and a save is replaced
// only by a copy that reads whole: the fault names the season's own file
// (never the copy's), the good save stays as it was, and nothing of the
// failed save stays behind. The copy is what is read, so a file that goes
// while the season is copied (the standings deleted) is caught the same way.
TEST_F(SeasonStateTest, OnlyASeasonThatReadsWholeIsSavedAndAGoodSaveIsKept)
{
    InstallRoster();
    m_state->PrepareNewSeason();
    WriteFile(Runtime() / "Standings.xml", Standings("", 1));
    WriteFile(Runtime() / "Individual Results.xml",
              "<ranking-history version=\"HVR4-1.13.0\"><entrant name=\"A\" nation=\"NOR\" rankings=\"1:3\"/>"
              "</ranking-history>");
    m_state->LoadRuntimeState();
    const std::u16string saves = CMSeasonState::GetSaveGameFolder();
    m_state->SaveToFolder(saves + u"Good");
    const auto good = Snapshot(Hovarin() / "Save Game" / "Good");
    const auto cut = [](const fs::path& path)
    {
        const std::string bytes = ReadFile(path);
        WriteFile(path, bytes.substr(0, bytes.size() / 2));
    };
    struct Case
    {
        const char* file;
        bool deleted;
    };
    for (const Case& c : {Case{"Calendar.xml", false}, Case{"Standings.xml", false}, Case{"Cups/Four Hills.xml", false},
                          Case{"Standings.xml", true}})
    {
        SCOPED_TRACE(std::string(c.file) + (c.deleted ? " deleted" : " cut"));
        const fs::path path = Runtime() / c.file;
        const std::string bytes = ReadFile(path);
        if (c.deleted)
            fs::remove(path);
        else
            cut(path);
        for (const char16_t* name : {u"Good", u"New"})
        {
            try
            {
                m_state->SaveToFolder(saves + name);
                ADD_FAILURE() << "saved";
            }
            catch (const CMSeasonFileError& error)
            {
                std::u16string file = Utf8ToWide(c.file);
                std::replace(file.begin(), file.end(), u'/', u'\\');
                EXPECT_NE(error.GetMessage().find(PathForMessage(RuntimePath(file))), std::u16string::npos)
                    << WideToUtf8(error.GetMessage());
                EXPECT_EQ(error.GetMessage().find(u".season-copy"), std::u16string::npos);
                EXPECT_EQ(error.GetFault(), c.deleted ? SeasonFileFault::kAway : SeasonFileFault::kDamaged);
                SeasonFile named = SeasonFile::kCalendar;
                std::u16string id;
                ASSERT_TRUE(FindSeasonFile(file, named, id));
                EXPECT_EQ(error.GetFile(), named);
                EXPECT_EQ(error.GetId(), id);
            }
        }
        EXPECT_EQ(Differences(Snapshot(Hovarin() / "Save Game" / "Good"), good), "");
        EXPECT_FALSE(fs::exists(Hovarin() / "Save Game" / "New"));
        EXPECT_FALSE(fs::exists(Hovarin() / ".season-copy.tmp"));
        WriteFile(path, bytes);
    }
    m_state->SaveToFolder(saves + u"New");
    EXPECT_EQ(Differences(Snapshot(Hovarin() / "Save Game" / "New"), good), "");
}

// A season that has held a competition cannot go on without its calendar:
// saved without it, it replaces no good save; a save without it replaces
// no running season; and no competition starts. A season that has held none
// is an empty season without one, and is saved and loaded as it is.
TEST_F(SeasonStateTest, ASeasonWithoutItsCalendarIsWholeOnlyBeforeItsFirstCompetition)
{
    InstallRoster();
    m_state->PrepareNewSeason();
    const std::u16string saves = CMSeasonState::GetSaveGameFolder();
    const std::string calendar = ReadFile(Runtime() / "Calendar.xml");

    // Before the first competition.
    fs::remove(Runtime() / "Calendar.xml");
    m_state->SaveToFolder(saves + u"Empty");
    EXPECT_FALSE(fs::exists(Hovarin() / "Save Game" / "Empty" / "Calendar.xml"));
    m_state->LoadFromFolder(saves + u"Empty");
    m_state->LoadRuntimeState();
    EXPECT_EQ(m_state->GetCompetedCount(), 0u);

    // Held once.
    WriteFile(Runtime() / "Calendar.xml", calendar);
    WriteFile(Runtime() / "Standings.xml", Standings("", 1));
    WriteFile(Runtime() / "Individual Results.xml",
              "<ranking-history version=\"HVR4-1.13.0\"><entrant name=\"A\" nation=\"NOR\" rankings=\"1:3\"/>"
              "</ranking-history>");
    m_state->LoadRuntimeState();
    m_state->SaveToFolder(saves + u"Good");
    const auto good = Snapshot(Hovarin() / "Save Game" / "Good");
    fs::remove(Runtime() / "Calendar.xml");
    for (const char16_t* name : {u"Good", u"New"})
    {
        try
        {
            m_state->SaveToFolder(saves + name);
            ADD_FAILURE() << "saved";
        }
        catch (const CMSeasonFileError& error)
        {
            EXPECT_EQ(error.GetFile(), SeasonFile::kCalendar);
            EXPECT_EQ(error.GetFault(), SeasonFileFault::kAway);
            EXPECT_EQ(error.GetMessage().find(u".season-copy"), std::u16string::npos)
                << WideToUtf8(error.GetMessage());
        }
    }
    EXPECT_EQ(Differences(Snapshot(Hovarin() / "Save Game" / "Good"), good), "");
    EXPECT_FALSE(fs::exists(Hovarin() / "Save Game" / "New"));
    EXPECT_FALSE(fs::exists(Hovarin() / ".season-copy.tmp"));
    try
    {
        m_state->StartCompetition();
        ADD_FAILURE() << "started";
    }
    catch (const CMSeasonFileError& error)
    {
        EXPECT_EQ(error.GetFile(), SeasonFile::kCalendar);
        EXPECT_EQ(error.GetFault(), SeasonFileFault::kAway);
    }
    EXPECT_TRUE(m_state->GetIndividualRun().IsEmpty());

    // A save of a later day without its calendar, over the running season.
    WriteFile(Runtime() / "Calendar.xml", calendar);
    const fs::path saved = Hovarin() / "Save Game" / "Later";
    fs::copy(Runtime(), saved, fs::copy_options::recursive);
    WriteFile(saved / "Standings.xml", Standings("", 2));
    fs::remove(saved / "Calendar.xml");
    const auto runtime = Snapshot(Runtime());
    hvr4test::ExpectThrowWithMessage<CMExceptionFileNotFound>(
        [&] { m_state->LoadFromFolder(saves + u"Later"); },
        u"File not found:\n" + PathForMessage(saves + u"Later\\Calendar.xml"));
    EXPECT_EQ(Differences(Snapshot(Runtime()), runtime), "");
    EXPECT_EQ(m_state->GetCompetedCount(), 1u);
    EXPECT_FALSE(fs::exists(Hovarin() / ".season-copy.tmp"));
}

// What stops a save is named as the season's own file and how it failed, a
// folder or something else in a file's place (the copy never opens a pipe),
// never the copy the save was building; a full disk is told as that. The
// good save stays as it was, and nothing of the copy stays behind.
TEST_F(SeasonStateTest, ARefusedSaveNamesTheSeasonsFileAndTheCauseNeverTheCopy)
{
    InstallRoster();
    m_state->PrepareNewSeason();
    const std::u16string saves = CMSeasonState::GetSaveGameFolder();
    m_state->SaveToFolder(saves + u"Good");
    const auto good = Snapshot(Hovarin() / "Save Game" / "Good");
    const struct
    {
        const char* entry;
        bool pipe;
        SeasonFile file;
        const char16_t* id;
    } cases[] = {
        {"Standings.xml", false, SeasonFile::kStandings, u""},
        {"Team Results.xml", true, SeasonFile::kTeamResults, u""},
        {"Individual Start List.xml", false, SeasonFile::kIndividualStartList, u""},
        {"Settings.xml", true, SeasonFile::kSettings, u""},
        {"Teams/NOR.xml", false, SeasonFile::kTeam, u"NOR"},
        {"Cups/Four Hills.xml", true, SeasonFile::kCup, u"Four Hills"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.entry);
        const fs::path at = Runtime() / c.entry;
        const std::string bytes = ReadFile(at);
        fs::remove(at);
        if (c.pipe)
            ASSERT_TRUE(hvr4test::MakePipe(at));
        else
            fs::create_directories(at / "inside");
        try
        {
            m_state->SaveToFolder(saves + u"Good");
            ADD_FAILURE() << "saved";
        }
        catch (const CMSeasonFileError& error)
        {
            EXPECT_EQ(error.GetFile(), c.file);
            EXPECT_EQ(error.GetId(), c.id);
            EXPECT_EQ(error.GetFault(), c.pipe ? SeasonFileFault::kNotAFile : SeasonFileFault::kFolder);
            EXPECT_FALSE(error.IsWrite());
            EXPECT_EQ(error.GetMessage().find(u".season-copy"), std::u16string::npos)
                << WideToUtf8(error.GetMessage());
        }
        EXPECT_EQ(Differences(Snapshot(Hovarin() / "Save Game" / "Good"), good), "");
        EXPECT_FALSE(fs::exists(Hovarin() / ".season-copy.tmp"));
        fs::remove_all(at);
        WriteFile(at, bytes);
    }

    // A full disk: the copy's write fails for want of room.
    for (size_t writes : {0u, 40u})
    {
        SCOPED_TRACE(writes);
        platform::FailNextWriteForTesting(writes);
        try
        {
            m_state->SaveToFolder(saves + u"Good");
            ADD_FAILURE() << "saved";
        }
        catch (const CMSeasonCopyError& error)
        {
            EXPECT_TRUE(error.IsNoRoom()) << WideToUtf8(error.GetMessage());
        }
        EXPECT_EQ(Differences(Snapshot(Hovarin() / "Save Game" / "Good"), good), "");
        EXPECT_FALSE(fs::exists(Hovarin() / ".season-copy.tmp"));
    }
    m_state->SaveToFolder(saves + u"Good");
    EXPECT_EQ(Differences(Snapshot(Hovarin() / "Save Game" / "Good"), good), "");
}

TEST_F(SeasonStateTest, ASaveThatCannotBeReadLeavesTheRunningSeasonAsItWas)
{
    m_state->PrepareNewSeason();
    // Two competitions, both held in the save.
    CMCalendar calendar;
    calendar.AddHill(hvr4test::kBuiltinHillNames[0], false, nullptr);
    calendar.AddHill(hvr4test::kBuiltinHillNames[0], false, nullptr);
    calendar.Save(RuntimePath(u"Calendar.xml"));
    WriteFile(Runtime() / "Individual Results.xml", Results("1:3 2:1"));
    WriteFile(Runtime() / "Settings.xml", "<offlinegame-settings version=\"HVR4-1.13.0\"/>");
    CMSkiJumper anna;
    anna.SetName(u"Anna");
    anna.SetNation(u"NOR");
    anna.Save(RuntimePath(u"Ski Jumpers\\Anna-NOR.xml"));
    const std::u16string save = CMSeasonState::GetSaveGameFolder() + u"Damaged";
    const fs::path saved = Hovarin() / "Save Game" / "Damaged";
    // The running season has moved on from the one saved.
    WriteFile(Runtime() / "Standings.xml", Standings("", 5));
    m_state->LoadRuntimeState();
    const struct
    {
        const char* what;
        std::function<void()> damage;
    } cases[] = {
        {"a folder for a file", [&] { fs::remove(saved / "Calendar.xml"); fs::create_directories(saved / "Calendar.xml" / "x"); }},
        {"a link to itself", [&] { fs::remove(saved / "Settings.xml"); fs::create_symlink("Settings.xml", saved / "Settings.xml"); }},
        {"a link to a file too large to read", [&] {
             fs::resize_file(Hovarin() / "big", 200u * 1024 * 1024);
             fs::remove(saved / "Standings.xml");
             fs::create_symlink(Hovarin() / "big", saved / "Standings.xml"); }},
        {"a folder that cannot be listed", [&] {
             fs::remove_all(saved / "Ski Jumpers");
             WriteFile(saved / "Ski Jumpers", "not a folder"); }},
        {"a jumper that cannot be read", [&] {
             fs::create_symlink("Loop.xml", saved / "Ski Jumpers" / "Loop.xml"); }},
        {"a season file that does not parse", [&] { WriteFile(saved / "Team Results.xml", "<ranking-history"); }},
    };
    WriteFile(Hovarin() / "big", "");
    fs::create_directories(Hovarin() / "Save Game");
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        fs::remove_all(saved);
        fs::copy(Runtime(), saved, fs::copy_options::recursive);
        WriteFile(saved / "Standings.xml", Standings("", 2));
        c.damage();
        const std::map<std::string, std::string> before = Snapshot(Runtime());
        EXPECT_THROW(m_state->LoadFromFolder(save), CMException);
        EXPECT_EQ(Differences(Snapshot(Runtime()), before), "");
        EXPECT_EQ(m_state->GetCompetedCount(), 5u);
        EXPECT_FALSE(fs::exists(Hovarin() / ".season-copy.tmp"));
    }

    // Without read permission (not for root, who reads anyway), the same.
    fs::remove_all(saved);
    fs::copy(Runtime(), saved, fs::copy_options::recursive);
    fs::permissions(saved, fs::perms::none);
    std::error_code unreadable;
    fs::directory_iterator probe(saved, unreadable);
    if (unreadable)
    {
        const std::map<std::string, std::string> before = Snapshot(Runtime());
        EXPECT_THROW(m_state->LoadFromFolder(save), CMException);
        EXPECT_EQ(Differences(Snapshot(Runtime()), before), "");
    }
    fs::permissions(saved, fs::perms::owner_all);

    // Mended, it loads whole.
    fs::remove_all(saved);
    fs::copy(Runtime(), saved, fs::copy_options::recursive);
    WriteFile(saved / "Standings.xml", Standings("", 2));
    // The exchange by renames, as where the system has no atomic one.
    platform::ForceRenameExchangeForTesting(true);
    m_state->LoadFromFolder(save);
    platform::ForceRenameExchangeForTesting(false);
    m_state->LoadRuntimeState();
    EXPECT_EQ(m_state->GetCompetedCount(), 2u);
    EXPECT_EQ(Differences(Snapshot(Runtime()), Snapshot(saved)), "");
    EXPECT_FALSE(fs::exists(Hovarin() / ".season-copy.tmp"));
}

TEST_F(SeasonStateTest, ASaveWhoseDocumentDoesNotParseIsRefusedNamingTheSavesOwnFile)
{
    m_state->PrepareNewSeason();
    WriteFile(Runtime() / "Standings.xml", Standings("", 5));
    m_state->LoadRuntimeState();
    const std::u16string save = CMSeasonState::GetSaveGameFolder() + u"Deep";
    const fs::path saved = Hovarin() / "Save Game" / "Deep";
    std::string deep;
    for (int i = 0; i < 100000; ++i)
        deep += "<cup>";
    const struct
    {
        const char* file;
        std::string bytes;
    } cases[] = {
        {"Standings.xml", "<standings version=\"HVR4-1.12.0\" competed=\"2\">" + deep},
        {"Calendar.xml", "<calendar"},
        {"Team Results.xml", "<ranking-history version=\"HVR4-1.12.0\"><x></ranking-history>"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.file);
        fs::remove_all(saved);
        fs::create_directories(saved.parent_path());
        fs::copy(Runtime(), saved, fs::copy_options::recursive);
        WriteFile(saved / c.file, c.bytes);
        const auto savedBefore = Snapshot(saved);
        const auto runtimeBefore = Snapshot(Runtime());
        std::u16string syntax;
        try
        {
            ParseXmlBuffer(reinterpret_cast<const uint8_t*>(c.bytes.data()),
                           static_cast<uint32_t>(c.bytes.size()), nullptr);
        }
        catch (const CMExceptionXMLSyntaxError& error)
        {
            syntax = error.GetMessage();
        }
        ASSERT_FALSE(syntax.empty());
        // The file the player has, not the copy the load read beside the
        // season, which is gone.
        hvr4test::ExpectThrowWithMessage<CMExceptionInvalidFile>(
            [&] { m_state->LoadFromFolder(save); },
            u"Invalid file: " + PathForMessage(save + u"\\" + Utf8ToWide(c.file)) + u"\n" + syntax);
        EXPECT_FALSE(fs::exists(Hovarin() / ".season-copy.tmp"));
        // Nothing changed: the running season and the save stay as they were.
        EXPECT_EQ(Differences(Snapshot(Runtime()), runtimeBefore), "");
        EXPECT_EQ(Differences(Snapshot(saved), savedBefore), "");
        EXPECT_EQ(m_state->GetCompetedCount(), 5u);
    }
}

TEST_F(SeasonStateTest, ASaveTheSeasonWouldNotReadIsRefusedBeforeItReplacesAnything)
{
    InstallRoster();
    m_state->PrepareNewSeason();
    // The running season has moved on from the one saved (the third
    // competition of the roster's calendar is a team competition).
    WriteFile(Runtime() / "Standings.xml", Standings("", 5));
    WriteFile(Runtime() / "Individual Results.xml", Results("1:3 2:1 4:2 5:1"));
    WriteFile(Runtime() / "Team Results.xml", Results("3:2"));
    m_state->LoadRuntimeState();
    const std::u16string save = CMSeasonState::GetSaveGameFolder() + u"Inside";
    const fs::path saved = Hovarin() / "Save Game" / "Inside";
    const auto shown = [&](const char* file) { return PathForMessage(save + u"\\" + Utf8ToWide(file)); };
    const std::string calendar = ReadFile(Runtime() / "Calendar.xml");
    const auto calendarWith = [&](const std::string& from, const std::string& to)
    {
        std::string text = calendar;
        const size_t at = text.find(from);
        EXPECT_NE(at, std::string::npos) << from;
        return at == std::string::npos ? text : text.replace(at, from.size(), to);
    };
    // Every file is well-formed XML; what is wrong is inside, where only the
    // season's own readers see it.
    const struct
    {
        const char* file;
        std::string bytes;
        std::u16string message;
    } cases[] = {
        {"Standings.xml", "<standing version=\"HVR4-1.12.0\" competed=\"2\"/>",
         u"Invalid file: " + shown("Standings.xml")},
        {"Standings.xml", Standings("", 2, "HVR4-1.13.0"), u"Invalid version: " + shown("Standings.xml")},
        {"Standings.xml", Standings("<player/>", 2),
         u"Invalid file: " + shown("Standings.xml") + u"\nUnknown element <player> at line 1."},
        {"Standings.xml", Standings(CupElement("..", true), 2),
         u"Invalid file: " + shown("Standings.xml") + u"\nInvalid cup id: \"..\""},
        {"Standings.xml", Standings(CupElement("Four Hills", true, "teams"), 2),
         u"Invalid file: " + shown("Standings.xml")},
        {"Cups/Four Hills.xml", "<cup version=\"HVR4-0.1\"/>",
         u"Invalid version: " + shown("Cups\\Four Hills.xml")},
        {"Calendar.xml", "<calendar version=\"HVR4-0.1\"/>", u"Invalid version: " + shown("Calendar.xml")},
        {"Calendar.xml", calendarWith("file=\"Wolkenried-HS137-AUT\"", "file=\"a/b\""),
         u"Invalid file: " + shown("Calendar.xml") + u"\nInvalid hill file name \"a/b\""},
        {"Calendar.xml", calendarWith("id=\"Four Hills\"", "id=\"a/b\""),
         u"Invalid file: " + shown("Calendar.xml") + u"\nInvalid cup id: \"a/b\""},
        {"Individual Results.xml", "<ranking-history version=\"HVR4-0.1\"/>",
         u"Invalid version: " + shown("Individual Results.xml")},
        {"Team Results.xml", "<results/>", u"Invalid file: " + shown("Team Results.xml")},
        {"Settings.xml", "<settings/>", u"Invalid file: " + shown("Settings.xml")},
        {"Player Map.xml", "<playermap version=\"HVR4-0.1\"/>",
         u"Invalid version: " + shown("Player Map.xml")},
        {"Individual Start List.xml",
         "<startlist-individual version=\"HVR4-1.12.0\"><skijumper id=\"a/b\"/></startlist-individual>",
         u"Invalid file: " + shown("Individual Start List.xml") + u"\nInvalid ski jumper id \"a/b\""},
        {"Team Start List.xml", "<startlist-individual version=\"HVR4-1.12.0\"/>",
         u"Invalid file: " + shown("Team Start List.xml")},
        {"Super Team Start List.xml", "<startlist-team version=\"HVR4-0.1\"/>",
         u"Invalid version: " + shown("Super Team Start List.xml")},
    };
    fs::create_directories(saved.parent_path());
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::string(c.file) + ": " + c.bytes.substr(0, 80));
        fs::remove_all(saved);
        fs::copy(Runtime(), saved, fs::copy_options::recursive);
        WriteFile(saved / "Standings.xml", Standings(CupElement("Four Hills", true), 2));
        WriteFile(saved / c.file, c.bytes);
        const auto savedBefore = Snapshot(saved);
        const auto runtimeBefore = Snapshot(Runtime());
        hvr4test::ExpectThrowWithMessage<CMException>([&] { m_state->LoadFromFolder(save); }, c.message);
        EXPECT_FALSE(fs::exists(Hovarin() / ".season-copy.tmp"));
        EXPECT_EQ(Differences(Snapshot(Runtime()), runtimeBefore), "");
        EXPECT_EQ(Differences(Snapshot(saved), savedBefore), "");
        EXPECT_EQ(m_state->GetCompetedCount(), 5u);
        // The running season still reads as it did.
        m_state->LoadRuntimeState();
        EXPECT_EQ(m_state->GetCompetedCount(), 5u);
    }

    // A cup the calendar names whose standings the season holds is part of
    // it: without its file the save is refused as it is, and the running
    // season stays as it was.
    fs::remove_all(saved);
    fs::copy(Runtime(), saved, fs::copy_options::recursive);
    fs::remove(saved / "Cups" / "Four Hills.xml");
    WriteFile(saved / "Standings.xml",
              Standings(CupElement("Four Hills", true) + CupElement("Gone", true), 2));
    const auto savedBefore = Snapshot(saved);
    const auto runtimeBefore = Snapshot(Runtime());
    hvr4test::ExpectThrowWithMessage<CMExceptionFileNotFound>([&] { m_state->LoadFromFolder(save); },
                                                              u"File not found:\n" + shown("Cups\\Four Hills.xml"));
    EXPECT_EQ(Differences(Snapshot(Runtime()), runtimeBefore), "");
    EXPECT_EQ(Differences(Snapshot(saved), savedBefore), "");
    EXPECT_EQ(m_state->GetCompetedCount(), 5u);

    // What the season passes over is no damage: a cup the standings name
    // that the calendar does not, without its file, is skipped, and such a
    // save loads.
    fs::copy_file(Runtime() / "Cups" / "Four Hills.xml", saved / "Cups" / "Four Hills.xml");
    m_state->LoadFromFolder(save);
    m_state->LoadRuntimeState();
    EXPECT_EQ(m_state->GetCompetedCount(), 2u);
    EXPECT_EQ(Differences(Snapshot(Runtime()), Snapshot(saved)), "");
}

TEST_F(SeasonStateTest, ASaveWithADamagedFileInItsFoldersIsRefusedNamingThatFile)
{
    InstallRoster();
    m_state->PrepareNewSeason();
    WriteFile(Runtime() / "Standings.xml", Standings("", 5));
    WriteFile(Runtime() / "Individual Results.xml", Results("1:3 2:1 4:2 5:1"));
    WriteFile(Runtime() / "Team Results.xml", Results("3:2"));
    m_state->LoadRuntimeState();
    const std::u16string save = CMSeasonState::GetSaveGameFolder() + u"Cut";
    const fs::path saved = Hovarin() / "Save Game" / "Cut";
    const auto first = [&](const char* folder)
    {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(Runtime() / folder))
            names.push_back(entry.path().filename().string());
        EXPECT_FALSE(names.empty()) << folder;
        std::sort(names.begin(), names.end());
        return std::string(folder) + "/" + (names.empty() ? std::string() : names.front());
    };
    const std::string jumper = first("Ski Jumpers");
    const std::string superTeam = first("Super Teams");
    // A file cut to half its bytes, as a copy broken off leaves it, and
    // whole documents that are not what their folder holds: of the start
    // lists' entries and their teams' members, which the season's start
    // reads, and of cups, which its screens read whether the calendar names
    // them or not.
    const struct
    {
        std::string file;
        bool cut;
        std::string bytes;
    } cases[] = {
        {"Teams/FIN.xml", true, ""},
        {"Teams/FIN.xml", false, "<startlist-team version=\"HVR4-1.12.0\"/>"},
        {superTeam, true, ""},
        {jumper, true, ""},
        {jumper, false, "<skijumper version=\"HVR4-0.1\"/>"},
        {"Cups/Four Hills.xml", true, ""},
        {"Cups/Unused.xml", false, "<cup version=\"HVR4-1.13.0\"><type value=\"relay\"/></cup>"},
    };
    fs::create_directories(saved.parent_path());
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.file + (c.cut ? " cut" : ": " + c.bytes));
        fs::remove_all(saved);
        fs::copy(Runtime(), saved, fs::copy_options::recursive);
        // The save is of an earlier day of the season.
        WriteFile(saved / "Standings.xml", Standings("", 2));
        const std::string whole = ReadFile(saved / c.file);
        WriteFile(saved / c.file, c.cut ? whole.substr(0, whole.size() / 2) : c.bytes);
        const auto savedBefore = Snapshot(saved);
        const auto runtimeBefore = Snapshot(Runtime());
        std::u16string path = save + u"\\" + Utf8ToWide(c.file);
        std::replace(path.begin(), path.end(), u'/', u'\\');
        try
        {
            m_state->LoadFromFolder(save);
            ADD_FAILURE() << "loaded";
        }
        catch (const CMException& error)
        {
            // The save's own file, never the copy the load was building.
            const std::string message = WideToUtf8(error.GetMessage());
            EXPECT_NE(message.find(WideToUtf8(PathForMessage(path))), std::string::npos) << message;
            EXPECT_EQ(message.find(".season-copy"), std::string::npos) << message;
        }
        EXPECT_FALSE(fs::exists(Hovarin() / ".season-copy.tmp"));
        EXPECT_EQ(Differences(Snapshot(Runtime()), runtimeBefore), "");
        EXPECT_EQ(Differences(Snapshot(saved), savedBefore), "");
        EXPECT_EQ(m_state->GetCompetedCount(), 5u);
    }

    // The whole save loads; a damaged ski jumper no start list names, nor a
    // team one names, and a team no start list names go with it as they
    // are: no start reads them.
    fs::remove_all(saved);
    fs::copy(Runtime(), saved, fs::copy_options::recursive);
    WriteFile(saved / "Standings.xml", Standings("", 2));
    const std::string notAJumper = "<team version=\"HVR4-1.12.0\"/>";
    WriteFile(saved / "Ski Jumpers" / "Nobody-NOR.xml", notAJumper);
    WriteFile(saved / "Teams" / "XYZ.xml", "<team");
    m_state->LoadFromFolder(save);
    m_state->LoadRuntimeState();
    EXPECT_EQ(m_state->GetCompetedCount(), 2u);
    EXPECT_EQ(ReadFile(Runtime() / "Ski Jumpers" / "Nobody-NOR.xml"), notAJumper);
    EXPECT_EQ(ReadFile(Runtime() / "Teams" / "XYZ.xml"), "<team");
}

// A folder, or a pipe, where the season takes a file: the save is refused
// naming that entry of the save, before anything of the running season
// changes. A pipe is never opened: its read would wait for a writer.
TEST_F(SeasonStateTest, ASaveWithSomethingElseInAFilesPlaceIsRefusedNamingThatEntry)
{
    InstallRoster();
    m_state->PrepareNewSeason();
    WriteFile(Runtime() / "Standings.xml", Standings("", 5));
    m_state->LoadRuntimeState();
    const std::u16string save = CMSeasonState::GetSaveGameFolder() + u"Odd";
    const fs::path saved = Hovarin() / "Save Game" / "Odd";
    std::string jumper;
    for (const auto& entry : fs::directory_iterator(Runtime() / "Ski Jumpers"))
        jumper = jumper.empty() || entry.path().filename().string() < jumper ? entry.path().filename().string()
                                                                             : jumper;
    ASSERT_FALSE(jumper.empty());
    enum Kind
    {
        kEmptyFolder,
        kFullFolder,
        kLinkToFolder,
        kPipe
    };
    const struct
    {
        std::string entry;
        Kind kind;
    } cases[] = {
        {"Ski Jumpers/" + jumper, kEmptyFolder},
        {"Teams/NOR.xml", kEmptyFolder},
        {"Super Teams/NOR.xml", kFullFolder},
        {"Cups/Four Hills.xml", kEmptyFolder},
        // A folder no start list names is no file the season could read
        // either.
        {"Teams/Extra.xml", kEmptyFolder},
        {"Calendar.xml", kEmptyFolder},
        {"Standings.xml", kFullFolder},
        {"Player Map.xml", kEmptyFolder},
        {"Teams/NOR.xml", kLinkToFolder},
        {"Ski Jumpers/" + jumper, kPipe},
        {"Team Start List.xml", kPipe},
    };
    fs::create_directories(saved.parent_path());
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.entry + " kind " + std::to_string(c.kind));
        fs::remove_all(saved);
        fs::copy(Runtime(), saved, fs::copy_options::recursive);
        WriteFile(saved / "Standings.xml", Standings("", 2));
        const fs::path at = saved / c.entry;
        fs::remove(at);
        switch (c.kind)
        {
        case kEmptyFolder:
            fs::create_directories(at);
            break;
        case kFullFolder:
            WriteFile(at / "inside.xml", "<team version=\"HVR4-1.12.0\"/>");
            break;
        case kLinkToFolder:
            fs::create_directory_symlink(saved / "Cups", at);
            break;
        case kPipe:
            ASSERT_TRUE(hvr4test::MakePipe(at));
            break;
        }
        // The pipe's entry is left out of the save's picture: reading it
        // would wait.
        std::map<std::string, std::string> savedBefore;
        if (c.kind != kPipe)
            savedBefore = Snapshot(saved);
        const auto runtimeBefore = Snapshot(Runtime());
        std::u16string path = save + u"\\" + Utf8ToWide(c.entry);
        std::replace(path.begin(), path.end(), u'/', u'\\');
        try
        {
            m_state->LoadFromFolder(save);
            ADD_FAILURE() << "loaded";
        }
        catch (const CMExceptionNotAFile& error)
        {
            EXPECT_EQ(WideToUtf8(error.GetPath()), WideToUtf8(PathForMessage(path)));
            EXPECT_EQ(error.IsFolder(), c.kind != kPipe);
            EXPECT_EQ(WideToUtf8(error.GetMessage()), "Not a file:\n" + WideToUtf8(PathForMessage(path)));
        }
        EXPECT_FALSE(fs::exists(Hovarin() / ".season-copy.tmp"));
        EXPECT_EQ(Differences(Snapshot(Runtime()), runtimeBefore), "");
        if (c.kind != kPipe)
            EXPECT_EQ(Differences(Snapshot(saved), savedBefore), "");
        else
            EXPECT_TRUE(fs::is_fifo(at));
        EXPECT_EQ(m_state->GetCompetedCount(), 5u);
    }
}

TEST_F(SeasonStateTest, ASaveNamedLikeAnExchangesLeftoverIsKept)
{
    m_state->PrepareNewSeason();
    const std::u16string saves = CMSeasonState::GetSaveGameFolder();
    m_state->SaveToFolder(saves + u"Base");
    m_state->SaveToFolder(saves + u".Base.aside.tmp");
    m_state->SaveToFolder(saves + EncodeFileName(u".Base~aside.tmp"));
    m_state->SaveToFolder(saves + u"Other");
    std::vector<std::string> names;
    for (const fs::directory_entry& entry : fs::directory_iterator(Hovarin() / "Save Game"))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{".Base.aside.tmp", ".Base~9aside.tmp", "Base", "Other"}));
}

TEST_F(SeasonStateTest, TheRenamingExchangeAndItsLeftoversComeRight)
{
    InstallRoster();
    m_state->PrepareNewSeason();
    const std::u16string save = CMSeasonState::GetSaveGameFolder() + u"Mine";
    m_state->SaveToFolder(save);
    platform::ForceRenameExchangeForTesting(true);
    WriteFile(Runtime() / "Standings.xml", Standings("", 2));
    WriteFile(Runtime() / "Individual Results.xml", Results("1:3 2:1"));
    m_state->SaveToFolder(save);
    platform::ForceRenameExchangeForTesting(false);
    const fs::path saves = Hovarin() / "Save Game";
    EXPECT_NE(ReadFile(saves / "Mine" / "Standings.xml").find("competed=\"2\""), std::string::npos);
    EXPECT_EQ(std::distance(fs::directory_iterator(saves), fs::directory_iterator()), 1);

    // A stop after the old save stood aside and before the new one came in:
    // the old one goes back. One after the new one came in: the old one goes.
    const std::string mineAside = WideToUtf8(platform::GetAsideName(u"Mine"));
    const std::string otherAside = WideToUtf8(platform::GetAsideName(u"Other"));
    fs::rename(saves / "Mine", saves / mineAside);
    fs::create_directories(saves / otherAside);
    fs::create_directories(saves / "Other");
    WriteFile(saves / "Other" / "new.txt", "new");
    fs::create_directories(Hovarin() / ".season-copy.tmp" / "Cups");
    CMSeasonState::RemoveSaveLeftovers();
    EXPECT_TRUE(fs::exists(saves / "Mine" / "Standings.xml"));
    EXPECT_TRUE(fs::exists(saves / "Other" / "new.txt"));
    EXPECT_FALSE(fs::exists(saves / mineAside));
    EXPECT_FALSE(fs::exists(saves / otherAside));
    EXPECT_FALSE(fs::exists(Hovarin() / ".season-copy.tmp"));
}

// Whether a season has held competitions is read from everything that
// records it: the standings' count and their cups' standings, and both
// results; a file of them that cannot be read (a folder, a pipe, damaged)
// may hold some. A finished competition kept aside counts as held for New
// season; a folder in its place is none.
TEST_F(SeasonStateTest, WhatASeasonHasHeldIsReadFromEverythingThatRecordsIt)
{
    using Held = CMSeasonState::HeldCompetitions;
    struct Case
    {
        const char* what;
        std::string standings; // empty: away
        std::string individual;
        std::string team;
        Held held;
    };
    const Case cases[] = {
        {"nothing there", "", "", "", Held::kNone},
        {"a new season", Standings(""), kNoPlaces, kNoPlaces, Held::kNone},
        {"four held", Standings("", 4), kNoPlaces, kNoPlaces, Held::kHeld},
        {"a cup's standings", Standings(CupElement("Mine", true)), kNoPlaces, kNoPlaces, Held::kHeld},
        {"the world cup's standings", Standings(CupElement("WC", false)), "", "", Held::kHeld},
        {"standings away, individual places", "", Results("1:3 2:1"), kNoPlaces, Held::kHeld},
        {"standings away, team places", "", "", Results("1:2"), Held::kHeld},
        {"places never committed", Standings(""), Results("1:3"), kNoPlaces, Held::kNone},
        {"standings damaged", "<standings", kNoPlaces, kNoPlaces, Held::kUnread},
        {"results damaged", Standings(""), "<ranking-history", kNoPlaces, Held::kUnread},
    };
    const auto put = [&](const char* file, const std::string& bytes)
    {
        fs::remove_all(Runtime() / file);
        if (!bytes.empty())
            WriteFile(Runtime() / file, bytes);
    };
    fs::create_directories(Runtime());
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        put("Standings.xml", c.standings);
        put("Individual Results.xml", c.individual);
        put("Team Results.xml", c.team);
        EXPECT_EQ(CMSeasonState::FindHeldCompetitions(CMSeasonState::GetRuntimeFolder()), c.held);
        EXPECT_EQ(CMSeasonState::HasRuntimeSeasonStarted(), c.held != Held::kNone);
    }
    // Something else in the standings' place, never opened.
    put("Standings.xml", "");
    fs::create_directory(Runtime() / "Standings.xml");
    EXPECT_EQ(CMSeasonState::FindHeldCompetitions(CMSeasonState::GetRuntimeFolder()), Held::kUnread);
    fs::remove(Runtime() / "Standings.xml");
    ASSERT_TRUE(hvr4test::MakePipe(Runtime() / "Standings.xml"));
    EXPECT_EQ(CMSeasonState::FindHeldCompetitions(CMSeasonState::GetRuntimeFolder()), Held::kUnread);
    EXPECT_TRUE(CMSeasonState::HasRuntimeSeasonStarted());

    put("Standings.xml", Standings(""));
    put("Individual Results.xml", kNoPlaces);
    const fs::path kept = Hovarin() / "Unsaved Competition.xml";
    fs::create_directory(kept);
    EXPECT_FALSE(CMSeasonState::IsCompetitionKeptAside());
    EXPECT_FALSE(CMSeasonState::HasRuntimeSeasonStarted());
    fs::remove(kept);
    WriteFile(kept, "<unsaved-competition/>");
    EXPECT_TRUE(CMSeasonState::IsCompetitionKeptAside());
    EXPECT_TRUE(CMSeasonState::HasRuntimeSeasonStarted());
}

// A folder that holds no season is no save, and a save that lost the
// record of what it has held is not whole: each is refused naming what is
// away, and the running season stays byte for byte.
TEST_F(SeasonStateTest, ASaveWithoutTheRecordOfWhatItHasHeldIsRefused)
{
    InstallRoster();
    m_state->PrepareNewSeason();
    WriteFile(Runtime() / "Standings.xml", Standings("", 4));
    WriteFile(Runtime() / "Individual Results.xml", Results("1:3 2:1 4:2"));
    WriteFile(Runtime() / "Team Results.xml", Results("3:5"));
    m_state->LoadRuntimeState();
    const std::u16string saves = CMSeasonState::GetSaveGameFolder();
    m_state->SaveToFolder(saves + u"Good");
    const fs::path good = Hovarin() / "Save Game" / "Good";
    const auto shown = [&](const char16_t* save, const char16_t* file)
    { return u"File not found:\n" + PathForMessage(saves + save + u"\\" + file); };
    const struct
    {
        const char16_t* save;
        std::function<void(const fs::path&)> make;
        const char16_t* away;
    } cases[] = {
        {u"Empty", [](const fs::path& saved) { fs::create_directories(saved); }, u"Standings.xml"},
        {u"NoRecords",
         [&](const fs::path& saved)
         {
             fs::copy(good, saved, fs::copy_options::recursive);
             for (const char* file : {"Standings.xml", "Individual Results.xml", "Team Results.xml"})
                 fs::remove(saved / file);
         },
         u"Standings.xml"},
        {u"CupsHeld",
         [&](const fs::path& saved)
         {
             fs::copy(good, saved, fs::copy_options::recursive);
             WriteFile(saved / "Standings.xml", Standings(CupElement("WC", false)));
             fs::remove(saved / "Team Results.xml");
         },
         u"Team Results.xml"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(WideToUtf8(c.save));
        const fs::path saved = Hovarin() / "Save Game" / WideToUtf8(c.save);
        c.make(saved);
        const auto runtime = Snapshot(Runtime());
        hvr4test::ExpectThrowWithMessage<CMExceptionFileNotFound>([&] { CMSeasonState::CheckLoad(saves + c.save); },
                                                                  shown(c.save, c.away));
        hvr4test::ExpectThrowWithMessage<CMExceptionFileNotFound>([&] { m_state->LoadFromFolder(saves + c.save); },
                                                                  shown(c.save, c.away));
        EXPECT_EQ(Differences(Snapshot(Runtime()), runtime), "");
        EXPECT_EQ(m_state->GetCompetedCount(), 4u);
        EXPECT_FALSE(fs::exists(Hovarin() / ".season-copy.tmp"));
    }
    // Nor is a season without its standings saved.
    fs::remove(Runtime() / "Standings.xml");
    try
    {
        m_state->SaveToFolder(saves + u"Good");
        ADD_FAILURE() << "saved";
    }
    catch (const CMSeasonFileError& error)
    {
        EXPECT_EQ(error.GetFile(), SeasonFile::kStandings);
        EXPECT_EQ(error.GetFault(), SeasonFileFault::kAway);
    }
}

// A load loses what the running season has held that the save does not: a
// competition played since the save, or one that gave other places; a
// save that goes on from every competition held loses nothing, and a
// running season that cannot be read may lose any. A save the load refuses
// at once replaces nothing. A competition kept aside goes with the load.
TEST_F(SeasonStateTest, ALoadLosesWhatTheRunningSeasonHasHeldAndTheSaveDoesNot)
{
    using Held = CMSeasonState::HeldCompetitions;
    InstallRoster();
    m_state->PrepareNewSeason();
    const std::u16string saves = CMSeasonState::GetSaveGameFolder();
    const fs::path saved = Hovarin() / "Save Game" / "Save";
    const auto season = [&](const fs::path& folder, uint32_t competed, const std::string& places)
    {
        WriteFile(folder / "Standings.xml", Standings("", competed));
        WriteFile(folder / "Individual Results.xml", places.empty() ? kNoPlaces : Results(places));
        // The roster's third competition is a team competition.
        WriteFile(folder / "Team Results.xml", Results("3:1"));
    };
    fs::create_directories(saved.parent_path());
    fs::copy(Runtime(), saved, fs::copy_options::recursive);
    struct Case
    {
        const char* what;
        uint32_t running;
        std::string runningPlaces;
        uint32_t save;
        std::string savePlaces;
        Held lost;
    };
    const Case cases[] = {
        {"nothing held", 0, "", 3, "1:1 2:2 3:3", Held::kNone},
        {"played since the save", 2, "1:1 2:2", 1, "1:1", Held::kHeld},
        {"the save itself", 2, "1:1 2:2", 2, "1:1 2:2", Held::kNone},
        {"a later save of it", 2, "1:1 2:2", 3, "1:1 2:2 3:3", Held::kNone},
        {"another season", 2, "1:1 2:2", 3, "1:1 2:5 3:3", Held::kHeld},
        {"uncommitted places", 1, "1:1 2:2", 1, "1:1", Held::kNone},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        season(Runtime(), c.running, c.runningPlaces);
        season(saved, c.save, c.savePlaces);
        EXPECT_EQ(CMSeasonState::FindCompetitionsLostByLoad(saves + u"Save"), c.lost);
    }
    // The running season's standings cannot be read.
    WriteFile(Runtime() / "Standings.xml", "<standings");
    EXPECT_EQ(CMSeasonState::FindCompetitionsLostByLoad(saves + u"Save"), Held::kUnread);
    // Saves the load refuses: no standings, results that cannot be read.
    season(Runtime(), 2, "1:1 2:2");
    fs::create_directories(Hovarin() / "Save Game" / "Empty");
    EXPECT_EQ(CMSeasonState::FindCompetitionsLostByLoad(saves + u"Empty"), Held::kNone);
    WriteFile(saved / "Individual Results.xml", "<ranking-history");
    EXPECT_EQ(CMSeasonState::FindCompetitionsLostByLoad(saves + u"Save"), Held::kNone);

    // A load over a competition kept aside removes it.
    season(saved, 3, "1:1 2:2 3:3");
    const fs::path kept = Hovarin() / "Unsaved Competition.xml";
    WriteFile(kept, "<unsaved-competition/>");
    m_state->LoadFromFolder(saves + u"Save");
    EXPECT_FALSE(fs::exists(kept));
    m_state->LoadRuntimeState();
    EXPECT_EQ(m_state->GetCompetedCount(), 3u);
}

// A season adds up when every competition its standings count as held is
// in its calendar and gave places in the results of its kind (the calendar
// tells individual from team): a save that does not is refused by Load, and
// such a running season by CONTINUE and Save, naming the first competition
// that lacks them; the running season stays byte for byte. Genuine seasons
// load and go on: one whose last competition is a team's or a super team's,
// one whose competition admitted nobody to its first round (and so ranked
// nobody), one with places beyond its count (never committed).
TEST_F(SeasonStateTest, AStandingsCountThatTheOtherFilesDoNotHoldIsRefused)
{
    InstallRoster();
    m_state->PrepareNewSeason();
    ProgramFiles program;
    // Individual, team, super team, individual admitting nobody, individual.
    CMCalendar calendar;
    const auto add = [&](uint32_t type, int32_t entrants)
    {
        CMCompetitionSettings settings;
        settings.SetType(type);
        settings.SetQualificationRound(false);
        settings.SetRoundEntrants(0, entrants);
        calendar.AddHill(hvr4test::kBuiltinHillNames[0], false, &settings);
    };
    add(CMCompetitionSettings::kIndividual, -1);
    add(CMCompetitionSettings::kTeam, -1);
    add(CMCompetitionSettings::kSuperTeam, -1);
    add(CMCompetitionSettings::kIndividual, 0);
    add(CMCompetitionSettings::kIndividual, -1);
    calendar.Save(RuntimePath(u"Calendar.xml"));
    const auto season =
        [&](const fs::path& folder, uint32_t competed, const std::string& individual, const std::string& team)
    {
        WriteFile(folder / "Standings.xml", Standings("", competed));
        WriteFile(folder / "Individual Results.xml", individual.empty() ? kNoPlaces : Results(individual));
        WriteFile(folder / "Team Results.xml", team.empty() ? kNoPlaces : Results(team));
    };
    // The running season has held two competitions.
    season(Runtime(), 2, "1:1", "2:1");
    m_state->LoadRuntimeState();
    const auto running = Snapshot(Runtime());
    const std::u16string saves = CMSeasonState::GetSaveGameFolder();
    const fs::path saved = Hovarin() / "Save Game" / "Save";
    fs::create_directories(saved.parent_path());
    const std::u16string hill = u"Lindvika HS104";

    struct Case
    {
        const char* what;
        uint32_t competed;
        std::string individual;
        std::string team;
        // The first competition that lacks its record, or 0 when it adds up.
        uint32_t lacking;
        uint32_t type;
    };
    const Case cases[] = {
        {"five counted, the places of two", 5, "1:1", "2:1", 3, CMCompetitionSettings::kSuperTeam},
        {"an individual competition without places", 1, "", "", 1, CMCompetitionSettings::kIndividual},
        {"a team competition's places as individual ones", 2, "1:1 2:3", "", 2, CMCompetitionSettings::kTeam},
        {"beyond the calendar", 6, "1:1 5:2", "2:1 3:1", 6, CMCompetitionSettings::kIndividual},
        {"nothing held", 0, "", "", 0, 0},
        {"the last a team competition", 2, "1:1", "2:1", 0, 0},
        {"the last a super team competition", 3, "1:1", "2:1 3:2", 0, 0},
        {"the last ranked nobody", 4, "1:1", "2:1 3:2", 0, 0},
        {"places beyond the count", 1, "1:1 2:5 3:1", "", 0, 0},
        {"the whole calendar", 5, "1:1 5:1", "2:1 3:1", 0, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        fs::remove_all(saved);
        fs::copy(Runtime(), saved, fs::copy_options::recursive);
        season(saved, c.competed, c.individual, c.team);
        const auto expectRefused = [&](const std::function<void()>& step)
        {
            try
            {
                step();
                ADD_FAILURE() << "not refused";
            }
            catch (const CMSeasonCountError& error)
            {
                EXPECT_EQ(error.GetCompetedCount(), c.competed);
                EXPECT_EQ(error.GetCompetition(), c.lacking);
                EXPECT_EQ(error.IsBeyondCalendar(), c.lacking > 5);
                EXPECT_EQ(error.GetCompetitionType(), c.type);
                EXPECT_EQ(error.GetHillName(), c.lacking > 5 ? u"" : hill);
            }
        };
        if (c.lacking != 0)
        {
            expectRefused([&] { CMSeasonState::CheckLoad(saves + u"Save"); });
            expectRefused([&] { m_state->LoadFromFolder(saves + u"Save"); });
            EXPECT_EQ(Differences(Snapshot(Runtime()), running), "");
            EXPECT_EQ(m_state->GetCompetedCount(), 2u);
            EXPECT_FALSE(fs::exists(Hovarin() / ".season-copy.tmp"));

            // The same files as the running season: read (its standings
            // show), but neither continued nor saved.
            season(Runtime(), c.competed, c.individual, c.team);
            const auto before = Snapshot(Runtime());
            m_state->LoadRuntimeState();
            m_view.calls.clear();
            expectRefused([&] { m_state->StartCompetition(); });
            EXPECT_TRUE(m_view.calls.empty());
            EXPECT_TRUE(m_state->GetIndividualRun().IsEmpty() && m_state->GetTeamRun().IsEmpty());
            expectRefused([&] { m_state->SaveToFolder(saves + u"Other"); });
            EXPECT_FALSE(fs::exists(Hovarin() / "Save Game" / "Other"));
            EXPECT_EQ(Differences(Snapshot(Runtime()), before), "");
            season(Runtime(), 2, "1:1", "2:1");
            m_state->LoadRuntimeState();
            continue;
        }
        CMSeasonState::CheckLoad(saves + u"Save");
        m_state->LoadFromFolder(saves + u"Save");
        m_state->LoadRuntimeState();
        EXPECT_EQ(m_state->GetCompetedCount(), c.competed);
        // And it goes on: the next competition starts, or the season is over.
        m_view.calls.clear();
        m_state->StartCompetition();
        const char* const next[] = {"individual", "team", "team", "individual", "individual"};
        EXPECT_EQ(m_view.calls.back(), c.competed < 5 ? next[c.competed] : "season-screen");
        season(Runtime(), 2, "1:1", "2:1");
        m_state->LoadRuntimeState();
    }
}

// A load replaces the Runtime folder whole, so it never removes what is not
// the season's own: a folder or a pipe where the season keeps a file of its
// top is refused as that file (as New season refuses it), anything else the
// player put there by its place, and a folder that cannot be listed as
// such; what stands there stays with what it holds, and the running season
// stays byte for byte. What the season's own saves left when cut short goes.
TEST_F(SeasonStateTest, ALoadRemovesNothingThePlayerPutInTheRuntimeFolder)
{
    InstallRoster();
    m_state->PrepareNewSeason();
    const std::u16string saves = CMSeasonState::GetSaveGameFolder();
    m_state->SaveToFolder(saves + u"Save");
    WriteFile(Runtime() / "Standings.xml", Standings("", 1));
    WriteFile(Runtime() / "Individual Results.xml", Results("1:4"));
    m_state->LoadRuntimeState();
    struct Case
    {
        const char* what;
        const char* entry;
        std::function<void(const fs::path&)> make;
        // The season's file it stands for, else none.
        std::optional<SeasonFile> file;
        SeasonFileFault fault;
    };
    const auto folderWithAFile = [](const fs::path& at)
    {
        fs::remove(at);
        WriteFile(at / "mine.txt", "the player's");
    };
    const auto pipe = [](const fs::path& at)
    {
        fs::remove(at);
        ASSERT_TRUE(hvr4test::MakePipe(at));
    };
    const auto file = [](const fs::path& at) { WriteFile(at, "the player's"); };
    const Case cases[] = {
        {"a folder for the standings", "Standings.xml", folderWithAFile, SeasonFile::kStandings,
         SeasonFileFault::kFolder},
        {"a pipe for the calendar", "Calendar.xml", pipe, SeasonFile::kCalendar, SeasonFileFault::kNotAFile},
        {"a folder for the team results", "Team Results.xml", folderWithAFile, SeasonFile::kTeamResults,
         SeasonFileFault::kFolder},
        {"a file of the player's", "Notes.txt", file, std::nullopt, {}},
        {"a folder of the player's", "Backup", folderWithAFile, std::nullopt, {}},
        {"a file in a season's folder", "Ski Jumpers/readme.txt", file, std::nullopt, {}},
        {"a folder for a cup", "Cups/Four Hills.xml", folderWithAFile, std::nullopt, {}},
        {"a file for a season's folder",
         "Teams",
         [](const fs::path& at)
         {
             fs::remove_all(at);
             WriteFile(at, "x");
         },
         std::nullopt,
         {}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        const fs::path at = Runtime() / c.entry;
        // What stood there, to be put back.
        const bool folder = fs::is_directory(at);
        const std::string bytes = fs::is_regular_file(at) ? ReadFile(at) : std::string();
        c.make(at);
        const auto before = Snapshot(Runtime());
        const auto expectRefused = [&](const std::function<void()>& step)
        {
            try
            {
                step();
                ADD_FAILURE() << "loaded";
            }
            catch (const CMSeasonFileError& error)
            {
                ASSERT_TRUE(c.file.has_value()) << WideToUtf8(error.GetMessage());
                EXPECT_EQ(error.GetFile(), *c.file);
                EXPECT_EQ(error.GetFault(), c.fault);
            }
            catch (const CMRuntimeEntryError& error)
            {
                EXPECT_FALSE(c.file.has_value()) << WideToUtf8(error.GetMessage());
                EXPECT_EQ(error.GetPath(), GetDocumentsPath(kRuntimeFolder, false) + u"\\" +
                                               ReplaceAll(Utf8ToWide(c.entry), u"/", u"\\"));
                EXPECT_FALSE(error.IsUnlisted());
            }
        };
        expectRefused([&] { CMSeasonState::CheckLoad(saves + u"Save"); });
        expectRefused([&] { m_state->LoadFromFolder(saves + u"Save"); });
        EXPECT_EQ(Differences(Snapshot(Runtime()), before), "");
        EXPECT_EQ(m_state->GetCompetedCount(), 1u);
        EXPECT_FALSE(fs::exists(Hovarin() / ".season-copy.tmp"));
        fs::remove_all(at);
        if (!bytes.empty())
            WriteFile(at, bytes);
        else if (folder)
            fs::copy(Hovarin() / "Save Game" / "Save" / c.entry, at, fs::copy_options::recursive);
    }

    // A folder of the season that cannot be listed hides what it holds (not
    // for root, who lists it anyway).
    fs::permissions(Runtime() / "Cups", fs::perms::none);
    std::error_code closed;
    fs::directory_iterator probe(Runtime() / "Cups", closed);
    if (closed)
    {
        try
        {
            m_state->LoadFromFolder(saves + u"Save");
            ADD_FAILURE() << "loaded";
        }
        catch (const CMRuntimeEntryError& error)
        {
            EXPECT_EQ(error.GetPath(), GetDocumentsPath(kRuntimeFolder, false) + u"\\Cups");
            EXPECT_TRUE(error.IsUnlisted());
        }
        EXPECT_EQ(m_state->GetCompetedCount(), 1u);
    }
    fs::permissions(Runtime() / "Cups", fs::perms::owner_all);

    // What saves cut short left, and links to files, are the season's: the
    // load goes on and takes them, leaving what a link led to.
    WriteFile(Runtime() / ".Standings.xml.0123456789abcdef.tmp", "cut short");
    WriteFile(Runtime() / "Ski Jumpers" / ".A-NOR.xml.0123456789abcdef.tmp", "cut short");
    fs::rename(Runtime() / "Player Map.xml", Hovarin() / "Elsewhere.xml");
    fs::create_symlink(Hovarin() / "Elsewhere.xml", Runtime() / "Player Map.xml");
    CMSeasonState::CheckLoad(saves + u"Save");
    m_state->LoadFromFolder(saves + u"Save");
    m_state->LoadRuntimeState();
    EXPECT_EQ(m_state->GetCompetedCount(), 0u);
    EXPECT_EQ(Differences(Snapshot(Runtime()), Snapshot(Hovarin() / "Save Game" / "Save")), "");
    EXPECT_TRUE(fs::exists(Hovarin() / "Elsewhere.xml"));
}

// A new season replaces the season in Runtime whole or not at all: a file
// its first writes cannot replace (a folder, a pipe) stops it before
// anything of that season or of a competition kept aside for it changes,
// named as the season's file that could not be written.
TEST_F(SeasonStateTest, ANewSeasonThatCannotWriteItsFilesChangesNothing)
{
    InstallRoster();
    m_state->PrepareNewSeason();
    WriteFile(Runtime() / "Standings.xml", Standings("", 1));
    WriteFile(Runtime() / "Individual Results.xml", Results("1:3"));
    const fs::path kept = Hovarin() / "Unsaved Competition.xml";
    WriteFile(kept, "<unsaved-competition/>");
    const struct
    {
        const char* entry;
        bool pipe;
        SeasonFile file;
    } cases[] = {
        {"Standings.xml", false, SeasonFile::kStandings},
        {"Standings.xml", true, SeasonFile::kStandings},
        {"Team Results.xml", false, SeasonFile::kTeamResults},
        {"Calendar.xml", true, SeasonFile::kCalendar},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::string(c.entry) + (c.pipe ? " a pipe" : " a folder"));
        const fs::path at = Runtime() / c.entry;
        const std::string bytes = ReadFile(at);
        fs::remove(at);
        if (c.pipe)
            ASSERT_TRUE(hvr4test::MakePipe(at));
        else
            fs::create_directories(at);
        const auto before = Snapshot(Hovarin());
        try
        {
            m_state->PrepareNewSeason();
            ADD_FAILURE() << "started";
        }
        catch (const CMSeasonFileError& error)
        {
            EXPECT_EQ(error.GetFile(), c.file);
            EXPECT_EQ(error.GetFault(), c.pipe ? SeasonFileFault::kNotAFile : SeasonFileFault::kFolder);
            EXPECT_TRUE(error.IsWrite());
        }
        EXPECT_EQ(Differences(Snapshot(Hovarin()), before), "");
        fs::remove_all(at);
        WriteFile(at, bytes);
    }
    // Standings the game may neither read nor write (not for root, who may).
    const fs::path standings = Runtime() / "Standings.xml";
    fs::permissions(standings, fs::perms::none);
    if (!std::ifstream(standings).is_open())
    {
        const auto before = Snapshot(Hovarin());
        try
        {
            m_state->PrepareNewSeason();
            ADD_FAILURE() << "started";
        }
        catch (const CMSeasonFileError& error)
        {
            EXPECT_EQ(error.GetFile(), SeasonFile::kStandings);
            EXPECT_EQ(error.GetFault(), SeasonFileFault::kUnwritable);
        }
        EXPECT_EQ(Differences(Snapshot(Hovarin()), before), "");
    }
    fs::permissions(standings, fs::perms::owner_read | fs::perms::owner_write);
    m_state->PrepareNewSeason();
    EXPECT_FALSE(fs::exists(kept));
    EXPECT_EQ(CMSeasonState::FindHeldCompetitions(CMSeasonState::GetRuntimeFolder()),
              CMSeasonState::HeldCompetitions::kNone);
}

} // namespace
