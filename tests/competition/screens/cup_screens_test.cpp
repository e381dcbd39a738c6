// The cups list and the cup editor: cells, filter and columns; opening,
// renaming, the hidden values, deleting, and the season's calendar following
// a renamed cup.
#include <map>
#include <optional>

#include <gtest/gtest.h>

#include "competition/screens/cup_editor_screen.h"
#include "competition/screens/cup_list_screen.h"
#include "competition/screens/season_screen_checks.h"
#include "core/language_table.h"
#include "core/shown_path.h"
#include "core/text_conversion.h"
#include "engine/app/window_manager.h"
#include "frontend/unwritten_file.h"
#include "gui/buttons.h"
#include "gui/check_box.h"
#include "gui/drop_down_list.h"
#include "gui/grid_viewport.h"
#include "gui/label.h"
#include "gui/modal_box.h"
#include "gui/scroll_bars.h"
#include "jumpers/season/cup.h"
#include "tests/competition/screens/season_screens_test_support.h"
#include "tests/support/spoiled_file.h"

using namespace seasonscreenstest;

namespace
{

class CupEditorScreensTest : public SeasonScreensTest
{
protected:
    void SetUp() override
    {
        SeasonScreensTest::SetUp();
        if (IsSkipped())
            return;
        fs::remove_all(Hovarin() / "Cups");
        fs::create_directories(Hovarin() / "Cups");
        m_screen->root->AddChild(m_frontEnd.Get());
        m_frontEnd->Restart();
        Pump();
        m_renames.Watch(&Editor(), {CMCupEditorScreen::kCupRenamedEvent});
    }

    CMCupListScreen& List()
    {
        return *static_cast<CMCupListScreen*>(m_frontEnd->GetScreen(ScreenId::CupList));
    }
    CMCupEditorScreen& Editor()
    {
        return *static_cast<CMCupEditorScreen*>(m_frontEnd->GetScreen(ScreenId::CupEditor));
    }

    static std::u16string CupPath(const std::u16string& title)
    {
        return GetDocumentsPath(u"Hovarin\\Cups", true) + title + u".xml";
    }

    static void WriteCup(const std::u16string& title, const std::u16string& name, uint32_t type = 0,
                         uint32_t scoring = 0, bool qualification = false,
                         const std::u16string& bib = u":Default", int32_t priority = 1)
    {
        CMCup cup;
        cup.SetName(name);
        cup.SetType(type);
        cup.SetScoring(scoring);
        cup.SetScoreQualification(qualification);
        cup.SetLeaderBib(bib);
        cup.SetLeaderBibPriority(priority);
        cup.Save(CupPath(title));
    }

    static CMCup ReadCup(const std::u16string& title)
    {
        CMCup cup;
        cup.Load(CupPath(title));
        return cup;
    }

    std::vector<std::string> CupFiles()
    {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(Hovarin() / "Cups"))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    void ShowList()
    {
        m_frontEnd->RefreshCups();
        Pump();
        m_frontEnd->PushScreen(ScreenId::CupList);
        Pump();
    }

    // The editor opened on an existing cup, its name typed, BACK.
    void Rename(const std::u16string& title, const std::u16string& typed)
    {
        Editor().Open(title);
        m_frontEnd->PushScreen(ScreenId::CupEditor);
        Pump();
        Editor().GetNameBox()->SetText(typed, true);
        m_frontEnd->PopScreen(kPopDone);
        Pump();
    }

    // Whether this process may still write the file (opened to append,
    // nothing written) or make a file in the folder.
    static bool Writable(const fs::path& path)
    {
        if (!fs::is_directory(path))
            return static_cast<bool>(std::ofstream(path, std::ios::app));
        const fs::path probe = path / "write-probe";
        const bool made = static_cast<bool>(std::ofstream(probe));
        fs::remove(probe);
        return made;
    }

    guitest::EventLog m_renames;
};

TEST_F(CupEditorScreensTest, RenamesSaveFirstAndTellTheSeason)
{
    struct Case
    {
        const char16_t* typed;
        const char16_t* savedTitle;
        bool renamed;
    };
    const std::u16string thirtyOne(31, u'x');
    const Case cases[] = {
        {u"Alpine", u"Alpine", false},      // the same name: nothing written, nothing told
        {u"Other", u"Other[2]", true},      // another cup's name: a counter
        {u"a:b/c", nullptr, true},          // encoded
        {thirtyOne.c_str(), nullptr, true}, // cut to keep within 30 with the counter
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(WideToUtf8(c.typed));
        fs::remove_all(Hovarin() / "Cups");
        fs::create_directories(Hovarin() / "Cups");
        WriteCup(u"Alpine", u"Alpine");
        WriteCup(u"Other", u"Other");
        if (std::u16string(c.typed) == thirtyOne)
            WriteCup(thirtyOne.substr(0, 30), u"long");
        // The season's set-up calendar lists the cup.
        CMCompetitionSettings settings = Plain();
        settings.AddCup(u"Alpine");
        WriteCalendar(GetDocumentsPath(u"Hovarin\\Offline Game", true) + u"Calendar.xml", 1, settings);
        m_frontEnd->RefreshCups();
        Pump();
        m_renames.Take();

        Rename(u"Alpine", c.typed);
        const std::u16string saved = Editor().GetSavedName();
        if (c.savedTitle != nullptr)
            EXPECT_EQ(saved, c.savedTitle);
        EXPECT_LE(saved.size(), 30u);
        EXPECT_EQ(DecodeFileName(saved).substr(0, 3), std::u16string(c.typed).substr(0, 3));
        EXPECT_NO_THROW(ReadCup(saved));
        EXPECT_EQ(fs::exists(Native(CupPath(u"Alpine"))), !c.renamed);
        EXPECT_TRUE(fs::exists(Native(CupPath(u"Other"))));
        EXPECT_EQ(m_renames.Take(), c.renamed ? std::vector<int32_t>{CMCupEditorScreen::kCupRenamedEvent}
                                              : std::vector<int32_t>{});
        CMCalendar calendar;
        calendar.Load(GetDocumentsPath(u"Hovarin\\Offline Game", true) + u"Calendar.xml");
        EXPECT_EQ(calendar.GetEntry(0)->GetSettings().GetCup(0), saved);
    }
}

TEST_F(CupEditorScreensTest, HiddenValuesAreKeptAndAMissingBibKeepsItsKey)
{
    WriteCup(u"Nations", u"Nations", 1, 1, true, u"Gone Bib", -2);
    WriteCup(u"Plain", u"Plain", 0, 1, true, u"", -1);
    Editor().Open(u"Nations");
    EXPECT_FALSE(Editor().GetQualificationBox()->IsVisible());
    EXPECT_TRUE(Editor().GetPriorityList()->IsVisible());
    EXPECT_EQ(Editor().GetLeaderBibList()->GetSelectedIndex(), -1);
    EXPECT_EQ(Editor().GetLeaderBibList()->GetSelectedText(), u"Gone Bib?");
    m_frontEnd->PushScreen(ScreenId::CupEditor);
    Pump();
    m_frontEnd->PopScreen(kPopDone);
    Pump();
    CMCup nations = ReadCup(u"Nations");
    EXPECT_TRUE(nations.GetScoreQualification());
    EXPECT_EQ(nations.GetLeaderBib(), u"Gone Bib");
    EXPECT_EQ(nations.GetLeaderBibPriority(), -2);

    // No leader bib: no priority list, the priority kept.
    Editor().Open(u"Plain");
    EXPECT_TRUE(Editor().GetQualificationBox()->IsVisible());
    EXPECT_FALSE(Editor().GetPriorityList()->IsVisible());
    EXPECT_FALSE(Editor().GetPriorityLabel()->IsVisible());
    Editor().GetScoringList()->Select(2);
    Pump();
    EXPECT_FALSE(Editor().GetQualificationBox()->IsVisible());
    m_frontEnd->PushScreen(ScreenId::CupEditor);
    Pump();
    m_frontEnd->PopScreen(kPopDone);
    Pump();
    CMCup plain = ReadCup(u"Plain");
    EXPECT_TRUE(plain.GetScoreQualification());
    EXPECT_EQ(plain.GetScoring(), 2u);
    EXPECT_EQ(plain.GetLeaderBibPriority(), -1);
    EXPECT_TRUE(m_renames.Take().empty());
}

TEST_F(CupEditorScreensTest, ANewCupIsSavedOnlyWhenNotDeleted)
{
    Editor().Open();
    EXPECT_TRUE(Editor().IsNew());
    EXPECT_EQ(Editor().GetLeaderBibList()->GetSelectedKey(), u":Default");
    EXPECT_EQ(Editor().GetPriorityList()->GetSelectedKey(), u"1");
    m_frontEnd->PushScreen(ScreenId::CupEditor);
    Pump();
    Editor().OnDelete(0);
    Editor().GetDeleteBox()->OnButton(0);
    Pump();
    EXPECT_TRUE(CupFiles().empty());
    EXPECT_NE(m_frontEnd->GetCurrentScreen(), &Editor());

    Editor().Open();
    m_frontEnd->PushScreen(ScreenId::CupEditor);
    Pump();
    Editor().GetNameBox()->SetText(u"Fresh", true);
    m_frontEnd->PopScreen(kPopDone);
    Pump();
    EXPECT_EQ(CupFiles(), (std::vector<std::string>{"Fresh.xml"}));
    EXPECT_TRUE(m_renames.Take().empty());

    // Deleting an existing cup, after NO first.
    Editor().Open(u"Fresh");
    m_frontEnd->PushScreen(ScreenId::CupEditor);
    Pump();
    Editor().OnDelete(0);
    Editor().GetDeleteBox()->OnButton(1);
    Pump();
    EXPECT_EQ(m_frontEnd->GetCurrentScreen(), &Editor());
    Editor().OnDelete(0);
    Editor().GetDeleteBox()->OnButton(0);
    Pump();
    EXPECT_TRUE(CupFiles().empty());
}

// A write that fails keeps the old file and is told by the file as the
// player knows it: his own cup by its path below his documents folder, the
// running season's by the cup's name (its file's name spelled back).
TEST_F(CupEditorScreensTest, AFailedWriteKeepsTheOldFile)
{
    const std::u16string& told = WindowManager()->GetLanguageTable()->GetText(u"EDNOWRITE");
    struct Case
    {
        bool runtime;
        fs::path folder;
        std::u16string shown;
    };
    const Case cases[] = {
        {false, Hovarin() / "Cups", u"\"Hovarin/Cups/Renamed~2 A.xml\""},
        {true, Hovarin() / "Runtime" / "Cups", u"the cup \"Renamed: A\" of the running season"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.runtime ? "runtime" : "own");
        fs::create_directories(c.folder);
        CMCup cup;
        cup.SetName(u"Alpine");
        cup.Save(Utf8ToWide((c.folder / "Alpine.xml").string()));
        // The season's calendar names the cup.
        CMCompetitionSettings settings = Plain();
        settings.AddCup(u"Alpine");
        const fs::path calendar = c.folder.parent_path() / (c.runtime ? "" : "Offline Game") / "Calendar.xml";
        WriteCalendar(Utf8ToWide(calendar.string()), 1, settings);
        const std::string calendarBytes = fetest::ReadBytes(calendar);
        m_frontEnd->SetRuntimeMode(c.runtime);
        m_frontEnd->RefreshCups();
        Pump();
        Editor().Open(u"Alpine");
        m_frontEnd->PushScreen(ScreenId::CupEditor);
        Pump();
        Editor().GetNameBox()->SetText(u"Renamed: A", true);
        PopWhileWritesFail();
        EXPECT_EQ(WideToUtf8(MessageText()), WideToUtf8(ReplaceAll(told, u"%1", c.shown)));
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(c.folder))
            names.push_back(entry.path().filename().string());
        EXPECT_EQ(names, (std::vector<std::string>{"Alpine.xml"}));
        // The season was told before the write, and nothing followed it.
        EXPECT_EQ(fetest::ReadBytes(calendar), calendarBytes);
        m_renames.Take();
        m_frontEnd->CloseMessage();
    }
    m_frontEnd->SetRuntimeMode(false);
}

// A held cup of the running season renamed while one of the files the
// rename changes cannot be written: checked before the first write (the
// calendar, the standings, the cups' folder the game may not write) or
// failing once the files before it are written (the standings refused
// then), every file stays as it was, the message names the file that could
// not be written, and the season still holds the cup's standings. Once all
// can be written the cup, the calendar and the standings change together
// and the season goes on with the cup's points under its new name.
TEST_F(CupEditorScreensTest, ARenamedHeldCupChangesItsFilesWholeOrNotAtAll)
{
    WriteCup(u"Four Hills", u"Four Hills");
    CMCompetitionSettings settings = Plain();
    settings.AddCup(u"Four Hills");
    WriteCalendar(GetDocumentsPath(u"Hovarin\\Offline Game", true) + u"Calendar.xml", 2, settings);
    StartSeason();
    SeasonScreen().RequestNextCompetition(0);
    Pump();
    ASSERT_TRUE(m_season->IsCompetitionRunning());
    PlayCompetition();
    Standings().OnContinue(0);
    Pump();
    CMSeasonState& state = m_season->GetState();
    ASSERT_EQ(state.GetCustomStandings().count(u"Four Hills"), 1u);
    const auto& held =
        static_cast<const CMIndividualCupStandings&>(*state.GetCustomStandings().at(u"Four Hills"));
    ASSERT_EQ(held.GetEntrantCount(), 12u);

    const fs::path runtime = Hovarin() / "Runtime";
    const CMLanguageTable& texts = *WindowManager()->GetLanguageTable();
    const auto told = [&](const char16_t* key, const std::u16string& what)
    { return ReplaceAll(texts.GetText(key), u"%1", ShownSeasonFile(texts, what)); };
    const struct
    {
        const char* name;
        fs::path blocked;
        bool refusedAtWrite;
        std::u16string message;
    } cases[] = {
        {"the calendar read-only", runtime / "Calendar.xml", false,
         told(u"EDALSONOWRITE", texts.GetText(u"SFNCAL"))},
        {"the standings read-only", runtime / "Standings.xml", false,
         told(u"EDALSONOWRITE", texts.GetText(u"SFSTAND"))},
        {"the cups' folder read-only", runtime / "Cups", false,
         told(u"EDNOWRITE", ReplaceAll(texts.GetText(u"SFNCUP"), u"%1", u"Four Hills X"))},
        {"the standings refused after the others are written", runtime / "Standings.xml", true,
         told(u"EDALSONOWRITE", texts.GetText(u"SFSTAND"))},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        const auto before = SnapshotFiles(runtime);
        const fs::perms perms = fs::status(c.blocked).permissions();
        if (!c.refusedAtWrite)
        {
            fs::permissions(c.blocked,
                            fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                            fs::perm_options::remove);
            if (Writable(c.blocked))
            {
                fs::permissions(c.blocked, perms);
                GTEST_SKIP() << "permissions do not bind this process";
            }
        }
        {
            fetest::RefusingPlainWriter refusing(u"Standings.xml");
            std::optional<fetest::PlainWriterSwap> swap;
            if (c.refusedAtWrite)
                swap.emplace(&refusing);
            Rename(u"Four Hills", u"Four Hills X");
        }
        fs::permissions(c.blocked, perms);
        EXPECT_EQ(WideToUtf8(MessageText()), WideToUtf8(c.message));
        EXPECT_EQ(MessageText().find(u"Runtime"), std::u16string::npos);
        m_frontEnd->CloseMessage();
        EXPECT_EQ(SnapshotFiles(runtime), before);
        EXPECT_EQ(state.GetCustomStandings().count(u"Four Hills"), 1u);
        EXPECT_EQ(state.GetCustomStandings().count(u"Four Hills X"), 0u);
    }

    Rename(u"Four Hills", u"Four Hills X");
    EXPECT_EQ(MessageText(), u"");
    std::vector<std::string> cups;
    for (const auto& entry : fs::directory_iterator(runtime / "Cups"))
        cups.push_back(entry.path().filename().string());
    EXPECT_EQ(cups, std::vector<std::string>{"Four Hills X.xml"});
    CMCalendar calendar;
    calendar.Load(Runtime(u"Calendar.xml"));
    EXPECT_EQ(calendar.GetEntry(1)->GetSettings().GetCup(0), u"Four Hills X");
    const std::string standings = fetest::ReadBytes(runtime / "Standings.xml");
    EXPECT_NE(standings.find("name=\"Four Hills X\" custom=\"true\""), std::string::npos) << standings;
    EXPECT_EQ(standings.find("name=\"Four Hills\" "), std::string::npos) << standings;
    ASSERT_EQ(state.GetCustomStandings().count(u"Four Hills X"), 1u);
    EXPECT_EQ(state.GetCustomStandings().at(u"Four Hills X").Get(), &held);
    EXPECT_EQ(held.GetCup()->GetName(), u"Four Hills X");

    SeasonScreen().RequestNextCompetition(0);
    Pump();
    ASSERT_TRUE(m_season->IsCompetitionRunning())
        << WideToUtf8(SeasonScreen().GetMessageBox()->GetMessage()->GetText());
    PlayCompetition();
    ASSERT_EQ(state.GetCustomStandings().count(u"Four Hills X"), 1u);
    EXPECT_EQ(state.GetCustomStandings().at(u"Four Hills X")->GetHeldCount(), 2u);
    EXPECT_EQ(state.GetCompetedCount(), 2u);
}

TEST_F(CupEditorScreensTest, TheListShowsColumnsOf22AndCellsOpenTheirListedFile)
{
    for (int i = 0; i < 23; ++i)
    {
        const std::u16string title = u"Cup " + UnsignedToText(static_cast<uint32_t>(100 + i));
        WriteCup(title, title);
    }
    ShowList();
    ASSERT_EQ(List().GetCells().size(), 23u);
    EXPECT_EQ(List().GetScrollBar()->GetItemCount(), 2u);
    const CMCupListCell& last = *List().GetCells()[22];
    EXPECT_EQ(last.GetX(), 393.0f);
    EXPECT_EQ(last.GetY(), 0.0f);
    List().GetFilterBox()->SetText(u"no such cup", true);
    Pump();
    EXPECT_EQ(List().GetScrollBar()->GetItemCount(), 0u);
    EXPECT_TRUE(List().GetGrid()->GetChildren().empty());
    m_frontEnd->PopScreen(kPopDone);
    Pump();

    // A title that EncodeFileName would not give back, and a damaged cup.
    fs::remove_all(Hovarin() / "Cups");
    fs::create_directories(Hovarin() / "Cups");
    WriteCup(u"a~x", u"Tilde");
    fetest::WriteBytes(Native(CupPath(u"Broken")), "<cup");
    ShowList();
    ASSERT_EQ(List().GetCells().size(), 2u);
    const int32_t tildeIndex = List().GetCells()[0]->GetFileTitle() == u"a~x" ? 0 : 1;
    const CMCupListCell& tilde = *List().GetCells()[static_cast<size_t>(tildeIndex)];
    ASSERT_EQ(tilde.GetFileTitle(), u"a~x");
    EXPECT_NE(EncodeFileName(tilde.GetText()), u"a~x");
    List().OnCellClick(tildeIndex);
    Pump();
    ASSERT_EQ(m_frontEnd->GetCurrentScreen(), &Editor());
    EXPECT_EQ(Editor().GetNameBox()->GetText(), tilde.GetText());
    EXPECT_EQ(Editor().GetOldName(), u"a~x");
    m_frontEnd->PopScreen(kPopDone);
    Pump();
    // The damaged one: its message, the list stays.
    List().OnCellClick(1 - tildeIndex);
    Pump();
    EXPECT_EQ(m_frontEnd->GetCurrentScreen(), &List());
    EXPECT_NE(MessageText().find(u"Broken"), std::u16string::npos) << WideToUtf8(MessageText());
}

// A running season's cup file that cannot be read is named by the cup, not
// by its place in the season's folder, and is neither opened nor written.
TEST_F(CupEditorScreensTest, ARunningSeasonsDamagedCupIsToldByItsNameAndLeftAsItIs)
{
    const fs::path cups = Hovarin() / "Runtime" / "Cups";
    fs::create_directories(cups);
    fetest::WriteBytes(cups / "Broken.xml", "<cup");
    m_frontEnd->SetRuntimeMode(true);
    ShowList();
    ASSERT_EQ(List().GetCells().size(), 1u);
    List().OnCellClick(0);
    Pump();
    EXPECT_EQ(m_frontEnd->GetCurrentScreen(), &List());
    const std::u16string message = MessageText();
    // No saved season: the cup's file is mended or moved away.
    const CMLanguageTable& texts = *WindowManager()->GetLanguageTable();
    EXPECT_EQ(message,
              ReplaceAll(WithoutSave(texts.GetText(u"SFCUP"), texts.GetText(u"SFWCUPN")), u"%1", u"Broken"))
        << WideToUtf8(message);
    EXPECT_EQ(message.find(u"Runtime"), std::u16string::npos);
    m_frontEnd->CloseMessage();
    m_frontEnd->PopScreen(kPopDone);
    Pump();
    EXPECT_EQ(fetest::ReadBytes(cups / "Broken.xml"), "<cup");
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(cups))
        names.push_back(entry.path().filename().string());
    EXPECT_EQ(names, std::vector<std::string>{"Broken.xml"});
    m_frontEnd->SetRuntimeMode(false);
}

// A cup whose file cannot be read (cut in half, a folder or a pipe in its
// place, a file the game may not read), in the player's folder and in a
// running season. A click on its cell opens no editor and tells why, naming
// the cup as the player knows it, never by the machine's path; from then
// on, and whenever the list is built, the cell shows why, red, until the
// file reads again. Nothing on disk changes. A folder in the cup file's
// place is an entry of the list built anew too, shown as that.
TEST_F(CupEditorScreensTest, ACupWhoseFileCannotBeReadIsToldOnAClickAndShownOnItsCell)
{
    using hvr4test::Spoil;
    const CMLanguageTable& texts = *WindowManager()->GetLanguageTable();
    for (const bool runtime : {false, true})
    {
        for (const hvr4test::SpoilCase& c : hvr4test::kSpoilCases)
        {
            SCOPED_TRACE(std::string(runtime ? "season, " : "set-up, ") + c.name);
            const fs::path folder = runtime ? Hovarin() / "Runtime" / "Cups" : Hovarin() / "Cups";
            fs::remove_all(folder);
            fs::create_directories(folder);
            const std::u16string path =
                GetDocumentsPath(runtime ? u"Hovarin\\Runtime\\Cups" : u"Hovarin\\Cups", true) + u"Alps.xml";
            CMCup cup;
            cup.SetName(u"Alps");
            cup.Save(path);
            const std::string good = fetest::ReadBytes(Native(path));
            m_frontEnd->SetRuntimeMode(runtime);
            ShowList();
            ASSERT_EQ(List().GetCells().size(), 1u);
            EXPECT_EQ(List().GetCells()[0]->GetUnreadCause(), u"");
            if (!hvr4test::SpoilFile(Native(path), c.spoil))
            {
                hvr4test::MendFile(Native(path), good);
                m_frontEnd->PopAllScreens();
                Pump();
                continue;
            }
            const auto before = hvr4test::SnapshotFolder(folder);
            const std::u16string seasonCup = DescribeSeasonFile(texts, SeasonFile::kCup, u"Alps");
            std::u16string expected = ReplaceAll(texts.GetText(c.key), u"%1", ShownUserFile(path));
            if (runtime && c.spoil == Spoil::kCutInHalf)
                expected = ReplaceAll(WithoutSave(texts.GetText(u"SFCUP"), texts.GetText(u"SFWCUPN")), u"%1",
                                      u"Alps");
            else if (runtime && c.spoil == Spoil::kNoAccess)
                expected = ReplaceAll(texts.GetText(c.key), u"%1", ShownSeasonFile(texts, seasonCup));
            const std::u16string seasonLine = ReplaceAll(
                texts.GetText(c.spoil == Spoil::kFolder ? u"SFDIR" : u"SFNOFILE"), u"%1", seasonCup);
            const std::u16string cause = texts.GetText(c.rowKey);

            List().OnCellClick(0);
            Pump();
            EXPECT_EQ(m_frontEnd->GetCurrentScreen(), &List());
            const std::u16string message = MessageText();
            if (runtime && (c.spoil == Spoil::kFolder || c.spoil == Spoil::kPipe))
                EXPECT_EQ(message.substr(0, message.find(u'\n')), seasonLine) << WideToUtf8(message);
            else
                EXPECT_EQ(message, expected) << WideToUtf8(message);
            EXPECT_EQ(message.find(u"Runtime"), std::u16string::npos);
            EXPECT_EQ(message.find(PathForMessage(GetDocumentsPath())), std::u16string::npos);
            m_frontEnd->CloseMessage();
            Pump();
            const auto expectCell = [&](const CMCupListCell& cell)
            {
                EXPECT_EQ(cell.GetUnreadCause(), cause);
                EXPECT_EQ(cell.GetText(), u"Alps");
                EXPECT_EQ(cell.GetButton()->GetCaption()->GetText(), u"Alps (" + cause + u")");
                EXPECT_EQ(cell.GetButton()->GetCaption()->GetColour(), 0xFF0000u);
            };
            ASSERT_EQ(List().GetCells().size(), 1u);
            expectCell(*List().GetCells()[0]);

            m_frontEnd->PopAllScreens();
            Pump();
            ShowList();
            ASSERT_EQ(List().GetCells().size(), 1u);
            expectCell(*List().GetCells()[0]);
            List().OnCellClick(0);
            Pump();
            EXPECT_EQ(m_frontEnd->GetCurrentScreen(), &List());
            EXPECT_EQ(WideToUtf8(MessageText()), WideToUtf8(message));
            m_frontEnd->CloseMessage();
            m_frontEnd->PopAllScreens();
            Pump();
            EXPECT_EQ(hvr4test::SnapshotFolder(folder), before);
            hvr4test::MendFile(Native(path), good);
        }
    }
    m_frontEnd->SetRuntimeMode(false);
}

// A cup renamed, or a new one named, where a folder takes the file of its
// name, in the player's folder and in a running season: it is saved under
// the next free name, and the player is told which, naming the files as he
// knows them; the folder and what it holds stay as they were.
TEST_F(CupEditorScreensTest, ANameWhoseFileAFolderTakesIsSavedUnderTheNextAndTold)
{
    const CMLanguageTable& texts = *WindowManager()->GetLanguageTable();
    const struct
    {
        bool runtime;
        bool renamed;
        const char16_t* wanted;
        const char16_t* saved;
    } cases[] = {
        {false, true, u"\"Hovarin/Cups/Four Hills.xml\"", u"\"Hovarin/Cups/Four Hills[2].xml\""},
        {false, false, u"\"Hovarin/Cups/Four Hills.xml\"", u"\"Hovarin/Cups/Four Hills[2].xml\""},
        {true, true, u"the cup \"Four Hills\" of the running season",
         u"the cup \"Four Hills[2]\" of the running season"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::string(c.runtime ? "running season, " : "own, ") + (c.renamed ? "renamed" : "new"));
        const fs::path folder = c.runtime ? Hovarin() / "Runtime" / "Cups" : Hovarin() / "Cups";
        fs::remove_all(folder);
        fs::create_directories(folder / "Four Hills.xml");
        fetest::WriteBytes(folder / "Four Hills.xml" / "notes.txt", "mine");
        if (c.renamed)
        {
            CMCup cup;
            cup.SetName(u"Alps");
            cup.Save(Utf8ToWide((folder / "Alps.xml").string()));
        }
        m_frontEnd->SetRuntimeMode(c.runtime);
        m_frontEnd->RefreshCups();
        Pump();
        if (c.renamed)
            Editor().Open(u"Alps");
        else
            Editor().Open();
        m_frontEnd->PushScreen(ScreenId::CupEditor);
        Pump();
        Editor().GetNameBox()->SetText(u"Four Hills", true);
        m_frontEnd->PopScreen(kPopDone);
        Pump();
        EXPECT_EQ(WideToUtf8(MessageText()),
                  WideToUtf8(ReplaceAll(ReplaceAll(texts.GetText(u"SAVEDBESIDE"), u"%1", c.wanted), u"%2",
                                        c.saved)));
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(folder))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        EXPECT_EQ(names, (std::vector<std::string>{"Four Hills.xml", "Four Hills[2].xml"}));
        EXPECT_EQ(fetest::ReadBytes(folder / "Four Hills.xml" / "notes.txt"), "mine");
        CMCup saved;
        saved.Load(Utf8ToWide((folder / "Four Hills[2].xml").string()));
        // A cup is named by its file.
        EXPECT_EQ(saved.GetName(), u"Four Hills[2]");
        m_frontEnd->CloseMessage();
        m_renames.Take();
    }
    m_frontEnd->SetRuntimeMode(false);
}

// The shown cup's file spoilt before the player leaves the editor with a
// change, in the player's folder and in a running season: nothing is
// written, what stands there stays as it was, and the player reads what
// stands in the way: a folder or something else that is no file as that,
// a file that no longer reads as changed while it was shown.
TEST_F(CupEditorScreensTest, ACupFileSpoiltWhileShownIsToldAsWhatStandsThere)
{
    using hvr4test::Spoil;
    const CMLanguageTable& texts = *WindowManager()->GetLanguageTable();
    for (const bool runtime : {false, true})
    {
        const fs::path folder = runtime ? Hovarin() / "Runtime" / "Cups" : Hovarin() / "Cups";
        const std::u16string shown =
            runtime ? u"the cup \"Alps\" of the running season" : u"\"Hovarin/Cups/Alps.xml\"";
        m_frontEnd->SetRuntimeMode(runtime);
        for (const hvr4test::SpoilCase& c : hvr4test::kSpoilCases)
        {
            SCOPED_TRACE(std::string(runtime ? "running season, " : "own, ") + c.name);
            fs::remove_all(folder);
            fs::create_directories(folder);
            const fs::path path = folder / "Alps.xml";
            CMCup cup;
            cup.SetName(u"Alps");
            cup.Save(Utf8ToWide(path.string()));
            m_frontEnd->RefreshCups();
            Pump();
            Editor().Open(u"Alps");
            m_frontEnd->PushScreen(ScreenId::CupEditor);
            Pump();
            Editor().GetTypeList()->Select(1);
            ASSERT_TRUE(hvr4test::SpoilFile(path, c.spoil));
            const auto before = hvr4test::SnapshotFolder(folder);
            m_frontEnd->PopScreen(kPopDone);
            Pump();
            const std::u16string told =
                c.spoil == Spoil::kFolder ? ReplaceAll(texts.GetText(u"EDDIR"), u"%1", shown)
                : c.spoil == Spoil::kPipe ? ReplaceAll(texts.GetText(u"EDNOFILE"), u"%1", shown)
                                          : ReplaceAll(texts.GetText(u"CUPSPOILT"), u"%1", u"Alps");
            EXPECT_EQ(WideToUtf8(MessageText()), WideToUtf8(told));
            EXPECT_EQ(hvr4test::SnapshotFolder(folder), before);
            m_frontEnd->CloseMessage();
            hvr4test::UnspoilAccess(path);
        }
    }
    m_frontEnd->SetRuntimeMode(false);
}

} // namespace
