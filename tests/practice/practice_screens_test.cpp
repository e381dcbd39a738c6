// The practice and replay screens of the front end: the hill choice, the
// practice settings, the replay list and the replay information screen.
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "core/file_system.h"
#include "core/language_table.h"
#include "core/text_conversion.h"
#include "gui/buttons.h"
#include "gui/check_box.h"
#include "gui/drop_down_list.h"
#include "gui/edit_box.h"
#include "gui/grid_viewport.h"
#include "gui/label.h"
#include "gui/list_buttons.h"
#include "gui/modal_box.h"
#include "gui/scroll_bars.h"
#include "gui/sliders.h"
#include "gui/unread_entry.h"
#include "gui/wind_widgets.h"
#include "hill/custom_hill_factors.h"
#include "hill/hill_catalogue.h"
#include "hill/hill_identity.h"
#include "hill/hill_name.h"
#include "jump/replay.h"
#include "jumpers/jumper_preview.h"
#include "jumpers/outfit_editor.h"
#include "jumpers/player.h"
#include "practice/practice_hill_screen.h"
#include "practice/practice_settings_screen.h"
#include "practice/replay_info_screen.h"
#include "practice/replay_jump_screen.h"
#include "practice/replay_list_screen.h"
#include "practice/replay_mode.h"
#include "tests/frontend/screens_fixture.h"
#include "tests/practice/practice_test_support.h"
#include "tests/support/spoiled_file.h"
#include "tests/support/text_span.h"

namespace
{

using hvr4test::U8;
using practicetest::Counter;

// The front end makes its screens through these functions, keyed by screen. Only the four practice
// and replay screens are added here, so a test can rely on others, such as the hill information
// screen, being absent.
CMFrontEndParts PracticeParts()
{
    CMFrontEndParts parts;
    parts.screens[ScreenId::PracticeHill] = [](CMFrontEnd* f)
    { return CMCountedPtr<CMMenuScreen>(new CMPracticeHillScreen(f)); };
    parts.screens[ScreenId::PracticeSettings] = [](CMFrontEnd* f)
    { return CMCountedPtr<CMMenuScreen>(new CMPracticeSettingsScreen(f)); };
    parts.screens[ScreenId::ReplayList] = [](CMFrontEnd* f)
    { return CMCountedPtr<CMMenuScreen>(new CMReplayListScreen(f)); };
    parts.screens[ScreenId::ReplayInfo] = [](CMFrontEnd* f)
    { return CMCountedPtr<CMMenuScreen>(new CMReplayInfoScreen(f)); };
    return parts;
}

// Tests put their files into the user folders, call Make, and call Rescan when the front end has
// to see files in the lists. Pump runs the pending window work, so results are checked after it.
class PracticeScreens : public fetest::FrontEndScreens
{
protected:
    // The sized tests further down pass other window sizes.
    explicit PracticeScreens(uint32_t width = 1280, uint32_t height = 960) : FrontEndScreens(width, height) {}

    // Builds the front end, hangs it under the root window and brings it to its first screen. Pump
    // then lets the work of the restart finish before the caller goes on. The fixture keeps the
    // reference, so the result lives as long as m_frontEnd holds it.
    CMFrontEnd& Make()
    {
        m_frontEnd.Reset(new CMFrontEnd(WindowManager(), PracticeParts()));
        m_screen->root->AddChild(m_frontEnd.Get());
        m_frontEnd->Restart();
        Pump();
        return *m_frontEnd;
    }

    // The cast is not checked: T must be the class that PracticeParts makes for this id. The
    // screen can be fetched before it is pushed, which several tests use to connect events or open
    // a file first.
    template <typename T> T& Screen(ScreenId id) { return *static_cast<T*>(m_frontEnd->GetScreen(id)); }

    static std::u16string ReplayPath(const std::u16string& name)
    {
        return GetDocumentsPath(u"Hovarin\\Replays", true) + name + u".rpl";
    }

    // Makes a one-byte file. That is enough for a list, which goes by file names, but it cannot be
    // opened as a replay.
    static void Touch(const std::u16string& path)
    {
        const uint8_t byte = 'x';
        FileSave(path, &byte, 1);
    }

    // Writes a small replay that can be opened. A custom one names a hill by an identity that no
    // hill file of the tests has, so its hill cannot be found; the other names a built-in hill by
    // path with an empty identity. Gate, length and points are read back from the information
    // screen later.
    static void WriteReplay(const std::u16string& name, bool custom = false, bool personalBest = false)
    {
        CMReplay replay;
        if (custom)
            replay.SetHillFile(u"Gone-HS100-FIN.xml", u"0123456789abcdef0123456789abcdef");
        else
            replay.SetHillFile(u"Data Files\\Hills\\Lindvika-HS104-NOR.hil", u"");
        replay.SetGameVersion(u"v1.13.0");
        replay.SetPlayVersion(CMReplay::kPlayVersion);
        replay.SetPlayer(u"Anna");
        replay.SetJumperName(u"Practice Jumper");
        replay.SetDate(u"2011-01-01");
        replay.SetGate(12);
        replay.SetLength(101.25f);
        replay.SetPoints(118.4f);
        replay.SetPersonalBest(personalBest);
        replay.AddFrame(0, false, false, 0);
        const std::u16string path = ReplayPath(name);
        replay.Write(&path, nullptr);
    }

    // Makes the front end read the replay and custom hill folders again. Needed after files were
    // written or deleted behind its back.
    void Rescan()
    {
        m_frontEnd->RefreshReplays();
        m_frontEnd->RefreshCustomHills();
        Pump();
    }
};

// The small text helpers at their edges. A second bib number is added only when it is not 0, and a
// bib of 0 becomes "V1". Points get a star when the two values differ. Hours are held between 9
// and 21, and a leading "v" of a version is dropped.
TEST(ReplayTexts, BibsPointsAndHours)
{
    EXPECT_EQ(U8(CMReplayJumpScreen::BibText(12, 0)), "12");
    EXPECT_EQ(U8(CMReplayJumpScreen::BibText(12, 3)), "12-3");
    EXPECT_EQ(U8(CMReplayJumpScreen::BibText(0, 0)), "V1");
    EXPECT_EQ(U8(CMReplayJumpScreen::PointsText(125.4f, 125.4f)), "125.4");
    EXPECT_EQ(U8(CMReplayJumpScreen::PointsText(125.4f, 125.5f)), "125.4*");
    EXPECT_FLOAT_EQ(CMReplayMode::ClampHours(23.0f, 9.0f, 21.0f), 21.0f);
    EXPECT_FLOAT_EQ(CMReplayMode::ClampHours(6.0f, 9.0f, 21.0f), 9.0f);
    EXPECT_FLOAT_EQ(CMReplayMode::ClampHours(14.5f, 9.0f, 21.0f), 14.5f);
    EXPECT_EQ(U8(CMReplayInfoScreen::VersionText(u"v1.13.0")), "1.13.0");
    EXPECT_EQ(U8(CMReplayInfoScreen::VersionText(u"1.12.0")), "1.12.0");
}

// 100 replays at 22 rows per column need 5 columns, the last one partly filled. Two columns are in
// view, so 44 rows are made at first and the rest only when scrolled to.
TEST_F(PracticeScreens, ReplayListMakesRowsOnlyForTheColumnsInView)
{
    for (int i = 1; i <= 100; ++i)
        Touch(ReplayPath(u"Jump " + UnsignedToText(static_cast<uint32_t>(i))));
    CMFrontEnd& frontEnd = Make();
    Rescan();
    frontEnd.PushScreen(ScreenId::ReplayList);
    Pump();
    auto& list = Screen<CMReplayListScreen>(ScreenId::ReplayList);
    EXPECT_EQ(list.GetRowsPerColumn(), 22u);
    EXPECT_EQ(list.GetScrollBar()->GetItemCount(), 5u);
    EXPECT_EQ(list.GetMadeRowCount(), 44u);
    // Natural order: "Jump 23" is the 23rd and opens the second column.
    ASSERT_NE(list.GetRow(22), nullptr);
    // Index 22 is the first row of the second column: x is one column width of 590 and y is 0.
    // Sorting by plain characters would put "Jump 100" right after "Jump 10" and shift the names.
    EXPECT_EQ(U8(list.GetRow(22)->GetDisplayName()), "Jump 23");
    EXPECT_FLOAT_EQ(list.GetRow(22)->GetX(), 590.0f);
    EXPECT_FLOAT_EQ(list.GetRow(22)->GetY(), 0.0f);
    // A row that was not made yet is null, so callers must check before using one.
    EXPECT_EQ(list.GetRow(44), nullptr);
    list.GetScrollBar()->ScrollTo(2);
    Pump();
    // Scrolling to column 2 brings columns 2 and 3 into view, which are rows 44 to 87. The first
    // 44 are kept, giving 88.
    EXPECT_EQ(list.GetMadeRowCount(), 88u);
    ASSERT_NE(list.GetRow(66), nullptr);
    // 66 / 22 = 3, so this row opens the fourth column.
    EXPECT_FLOAT_EQ(list.GetRow(66)->GetX(), 3.0f * 590.0f);
}

// Three named files and 60 fillers give 63 rows. The first part checks the filter, the second that
// a rescan after a deletion does not throw the player back to the first column.
TEST_F(PracticeScreens, FilterRunsOverNamesAndADeletedFileKeepsTheColumn)
{
    for (const char16_t* name : {u"Alpine 2", u"Big Alpine", u"Valpo"})
        Touch(ReplayPath(name));
    for (int i = 1; i <= 60; ++i)
        Touch(ReplayPath(u"Zeta " + UnsignedToText(static_cast<uint32_t>(i))));
    CMFrontEnd& frontEnd = Make();
    Rescan();
    frontEnd.PushScreen(ScreenId::ReplayList);
    Pump();
    auto& list = Screen<CMReplayListScreen>(ScreenId::ReplayList);
    // Collects the names of the rows that pass the filter. GetMatching gives indexes into the full
    // list, and GetRow takes the same indexes.
    auto names = [&list]
    {
        std::vector<std::string> shown;
        for (uint32_t index : list.GetMatching())
            shown.push_back(U8(DecodeFileName(list.GetRow(index)->GetFileName())));
        return shown;
    };
    const struct
    {
        // Without a star the filter must hit the start of a word, so "alp" finds "Big Alpine" but
        // not "Valpo"; "*alp" finds it inside a word too. In "alp 2" both parts have to match,
        // which leaves out "Big Alpine".
        const char16_t* filter;
        std::vector<std::string> shown;
    } cases[] = {{u"alp", {"Alpine 2", "Big Alpine"}},
                 {u"*alp", {"Alpine 2", "Big Alpine", "Valpo"}},
                 {u"alp 2", {"Alpine 2"}},
                 {u"nothing", {}}};
    for (const auto& c : cases)
    {
        list.GetFilterBox()->SetText(c.filter, true);
        Pump();
        EXPECT_EQ(names(), c.shown) << U8(c.filter);
    }
    list.GetFilterBox()->SetText(u"", true);
    Pump();
    // 63 rows at 22 per column fill three columns.
    EXPECT_EQ(list.GetScrollBar()->GetItemCount(), 3u);
    list.GetScrollBar()->ScrollTo(1);
    Pump();
    ASSERT_EQ(list.GetListView()->GetFirstColumn(), 1u);
    FileDelete(ReplayPath(u"Zeta 60"));
    Rescan();
    // 62 rows still need three columns, so column 1 still exists and must stay the first one in
    // view.
    EXPECT_EQ(list.GetMatching().size(), 62u);
    EXPECT_EQ(list.GetListView()->GetFirstColumn(), 1u);
}

// A broken file must leave the player in the list with an error box. A good one must open the
// information screen.
TEST_F(PracticeScreens, OpeningAnInvalidReplayShowsTheBoxAndKeepsTheList)
{
    Touch(ReplayPath(u"Broken"));
    // "~1" stands for a slash in a file name. The list shows "Slash / Name", but the file is
    // opened under its encoded name.
    WriteReplay(u"Slash ~1 Name");
    CMFrontEnd& frontEnd = Make();
    Rescan();
    frontEnd.PushScreen(ScreenId::ReplayList);
    Pump();
    auto& list = Screen<CMReplayListScreen>(ScreenId::ReplayList);
    ASSERT_EQ(list.GetMatching().size(), 2u);
    // Rows are sorted by name, so "Broken" is row 0 and the readable replay row 1.
    list.OnRowClicked(0);
    Pump();
    EXPECT_EQ(list.GetErrorBox()->GetParent(), &list);
    EXPECT_EQ(frontEnd.GetCurrentScreen(), &list);
    // The box has to be closed before the next row is tried.
    list.GetErrorBox()->OnButton(0);
    Pump();
    // The encoded name shows decoded and opens by its file name.
    EXPECT_EQ(U8(list.GetRow(1)->GetDisplayName()), "Slash / Name");
    list.OnRowClicked(1);
    Pump();
    auto& info = Screen<CMReplayInfoScreen>(ScreenId::ReplayInfo);
    EXPECT_EQ(frontEnd.GetCurrentScreen(), &info);
    // The values written by WriteReplay come back as text: the version without its "v", the gate,
    // the length with its unit and the points.
    EXPECT_EQ(U8(info.GetValue(1)->GetText()), "1.13.0");
    EXPECT_EQ(U8(info.GetValue(5)->GetText()), "12");
    EXPECT_EQ(U8(info.GetValue(6)->GetText()), "101.25 m");
    EXPECT_EQ(U8(info.GetValue(7)->GetText()), "118.4");
    EXPECT_TRUE(info.GetDeleteButton()->IsVisible());
}

// Two parts on one replay: first playing it fails because its hill is missing, then deleting it
// asks first and obeys the answer.
TEST_F(PracticeScreens, MissingCustomHillAndDeletingAPersonalBest)
{
    WriteReplay(u"Custom", true, true);
    CMFrontEnd& frontEnd = Make();
    Rescan();
    frontEnd.PushScreen(ScreenId::ReplayList);
    auto& info = Screen<CMReplayInfoScreen>(ScreenId::ReplayInfo);
    // The file is opened before the screen is pushed, so the screen already has its replay when it
    // appears.
    info.OpenFile(ReplayPath(u"Custom"));
    frontEnd.PushScreen(ScreenId::ReplayInfo);
    Pump();
    // The hill's name cannot be found from the identity, so a dash stands in its place.
    EXPECT_EQ(U8(info.GetValue(0)->GetText()), "-");
    Counter played;
    info.Connect(CMReplayInfoScreen::kPlayEvent, &played, &Counter::On, 0);
    info.Play();
    Pump();
    EXPECT_EQ(info.GetHillErrorBox()->GetParent(), &info);
    // The play event must not be sent when the hill is missing, or playback would start without
    // one.
    EXPECT_EQ(played.count, 0);
    info.GetHillErrorBox()->OnButton(0);
    // The resolver itself reports the missing hill by throwing. The screen turns that into the box
    // seen above.
    EXPECT_THROW(ResolveReplayHillPath(*info.GetReplay(), frontEnd), CMExceptionFile);

    info.ConfirmDelete();
    Pump();
    const CMLanguageTable& texts = *WindowManager()->GetLanguageTable();
    // The replay was written as a personal best, and the question has to be the text for that
    // case.
    EXPECT_EQ(info.GetDeleteQuestion()->GetMessage()->GetText(), texts.GetText(u"RPLI011"));
    // Button 1 declines: the file stays and so does the screen.
    info.GetDeleteQuestion()->OnButton(1);
    Pump();
    EXPECT_TRUE(FileExists(ReplayPath(u"Custom")));
    EXPECT_EQ(frontEnd.GetCurrentScreen(), &info);
    info.ConfirmDelete();
    // Button 0 agrees: the file is deleted and the information screen, which has nothing left to
    // show, is closed.
    info.GetDeleteQuestion()->OnButton(0);
    Pump();
    EXPECT_FALSE(FileExists(ReplayPath(u"Custom")));
    EXPECT_NE(frontEnd.GetCurrentScreen(), &info);
}

// The counterpart of the missing custom hill: a built-in hill resolves to its path without a
// rescan of the custom hills, and Play sends its event once.
TEST_F(PracticeScreens, ABuiltInReplayHillResolvesByItsIdOnly)
{
    WriteReplay(u"Normal");
    Make();
    auto& info = Screen<CMReplayInfoScreen>(ScreenId::ReplayInfo);
    info.OpenFile(ReplayPath(u"Normal"));
    EXPECT_EQ(U8(ResolveReplayHillPath(*info.GetReplay(), *m_frontEnd)), "Data Files\\Hills\\Lindvika-HS104-NOR.hil");
    Counter played;
    info.Connect(CMReplayInfoScreen::kPlayEvent, &played, &Counter::On, 0);
    info.Play();
    Pump();
    EXPECT_EQ(played.count, 1);
}

// The three built-in hills and 42 custom ones make 45 entries, one more than two full columns of
// 22. Entry 44 therefore stands alone at the top of the third column.
TEST_F(PracticeScreens, FortyFiveHillsFillThreeColumnsAndClicksKeepTheirIndexes)
{
    const std::string hill = fetest::ReadBytes(std::string(std::getenv("HVR4_SOURCE_DIR")) +
                                               "/data/custom-hills/Harjuvaara-HS104-FIN.xml");
    // The names run from Hill100 to Hill141. An XML comment with the number changes the bytes of
    // each copy, and with them its identity, without changing the hill.
    for (int i = 0; i < 42; ++i)
    {
        // Each file its own identity.
        const std::string text = hill + "<!-- " + std::to_string(i) + " -->";
        FileSave(GetDocumentsPath(u"Hovarin\\Custom Hills", true) + u"Hill" + UnsignedToText(100 + i) +
                     u"-HS104-FIN.xml",
                 reinterpret_cast<const uint8_t*>(text.data()), static_cast<uint32_t>(text.size()));
    }
    CMFrontEnd& frontEnd = Make();
    Rescan();
    frontEnd.PushScreen(ScreenId::PracticeHill);
    Pump();
    auto& hills = Screen<CMPracticeHillScreen>(ScreenId::PracticeHill);
    ASSERT_EQ(hills.GetEntries().size(), 45u);
    EXPECT_EQ(hills.GetScrollBar()->GetItemCount(), 3u);
    // 44 = 2 * 22 + 0, so the entry is in column 2, row 0. Columns are 393 wide and rows 30 high,
    // which puts entry 21, the last of the first column, at 21 * 30.
    const CMHillListEntry& last = *hills.GetEntries()[44];
    EXPECT_FLOAT_EQ(last.GetX(), 2.0f * 393.0f);
    EXPECT_FLOAT_EQ(last.GetY(), 0.0f);
    EXPECT_FLOAT_EQ(hills.GetEntries()[21]->GetY(), 21.0f * 30.0f);
    // Built-in hills come first and custom ones after them, so the last file, Hill141, is entry
    // 44.
    EXPECT_FALSE(hills.GetEntries()[0]->IsCustom());
    EXPECT_TRUE(last.IsCustom());
    EXPECT_TRUE(hills.GetEntries()[0]->GetNameBox()->IsRightIconVisible());

    Counter chosen;
    hills.Connect(CMPracticeHillScreen::kHillChosenEvent, &chosen, &Counter::On, 0);
    // The filter ignores case: "hill141" finds "Hill141".
    hills.GetFilterBox()->SetText(u"hill141", true);
    Pump();
    EXPECT_EQ(hills.GetScrollBar()->GetItemCount(), 1u);
    // Only one entry is in view, but it is still clicked by its index in the full list, 44 and not
    // 0. Numbering by what is shown would choose the wrong hill.
    hills.OnEntryClicked(44);
    Pump();
    EXPECT_EQ(chosen.count, 1);
    EXPECT_EQ(U8(hills.GetSelectedHill()), "Hill141-HS104-FIN");
    EXPECT_TRUE(hills.IsSelectedCustom());
    hills.GetFilterBox()->SetText(u"nothing", true);
    Pump();
    // With no match there are no columns to scroll.
    EXPECT_EQ(hills.GetScrollBar()->GetItemCount(), 0u);
    // Without a hill information screen the right click does nothing.
    hills.OnEntryRightClicked(0);
    Pump();
    EXPECT_EQ(frontEnd.GetCurrentScreen(), &hills);
}

// Follows the settings from file to screen and then to the players' files: values out of range are
// clamped, and choosing another player saves the one before.
TEST_F(PracticeScreens, SettingsFileClampsAndPlayerChangesSaveTheOutgoingPlayer)
{
    for (const char16_t* name : {u"Anna", u"Bert"})
    {
        CMPlayer player;
        player.SetName(name);
        player.SaveAs(GetDocumentsPath(u"Hovarin\\Players", true) + name + u".plr");
    }
    // The turbidity of 1.0 is below the lowest allowed value. There is no entry for the gate
    // compensation, so that one must come from the defaults.
    fetest::WriteUserXml(CMPracticeSettingsScreen::GetSettingsPath(),
                         "<practice-settings version=\"HVR4-1.12.0\"><player value=\"Anna\"/>"
                         "<turbidity value=\"1.0\"/><windspeed value=\"1.5\"/><winddirection value=\"90\"/>"
                         "<windcompensation value=\"false\"/></practice-settings>");
    CMFrontEnd& frontEnd = Make();
    Rescan();
    frontEnd.RefreshPlayers();
    Pump();
    frontEnd.PushScreen(ScreenId::PracticeHill);
    frontEnd.PushScreen(ScreenId::PracticeSettings);
    Pump();
    auto& settings = Screen<CMPracticeSettingsScreen>(ScreenId::PracticeSettings);
    EXPECT_EQ(U8(settings.GetPlayer()), "Anna");
    // 1.0 from the file is raised to the lower limit of 2.0.
    EXPECT_FLOAT_EQ(settings.GetTurbidity(), 2.0f);
    // A wind of 1.5 from 90 degrees lies wholly on z. The x part comes from trigonometry on floats
    // and is only nearly zero, hence the tolerance.
    EXPECT_NEAR(settings.GetWind().x, 0.0f, 1e-5f);
    EXPECT_FLOAT_EQ(settings.GetWind().z, 1.5f);
    EXPECT_FALSE(settings.IsWindCompensation());
    EXPECT_TRUE(settings.IsGateCompensation());

    // These changes belong to Anna, who is still chosen. Picking Bert afterwards must write them
    // to her file before his values are shown.
    settings.GetSlider(CMPracticeSettingsScreen::kSensitivity)->SetValue(1.25f);
    settings.GetCameraList()->Select(5);
    settings.GetPlayerList()->SelectByText(u"Bert");
    Pump();
    // Read from the file anew, so that the check sees what was saved and not what the screen
    // holds.
    CMPlayer anna;
    anna.Load(GetDocumentsPath(u"Hovarin\\Players", true) + u"Anna.plr");
    EXPECT_FLOAT_EQ(anna.GetMouseSensitivity(), 1.25f);
    EXPECT_EQ(anna.GetCamera(), 5u);
    // Bert's own sensitivity, still the default, replaces the 1.25 set for Anna.
    EXPECT_FLOAT_EQ(settings.GetSlider(CMPracticeSettingsScreen::kSensitivity)->GetValue(), 3.0f);

    // A player deleted meanwhile is not written back when the screen is left.
    FileDelete(GetDocumentsPath(u"Hovarin\\Players", true) + u"Bert.plr");
    // Leaving would be the moment to save Bert. His file is gone, so nothing is written and no
    // message is shown.
    frontEnd.PopScreen(kPopDone);
    Pump();
    EXPECT_FALSE(FileExists(GetDocumentsPath(u"Hovarin\\Players", true) + u"Bert.plr"));
    EXPECT_TRUE(FileExists(CMPracticeSettingsScreen::GetSettingsPath()));
    EXPECT_EQ(MessageText(), u"");
}

// Leaving the settings writes the chosen player's file only after a change of
// its sensitivity or camera; a folder put in its place meanwhile is left
// there, and only a change is told, with the file as the player knows it.
TEST_F(PracticeScreens, LeavingTheSettingsWritesThePlayerOnlyAfterAChange)
{
    for (const char16_t* name : {u"Anna", u"Bert"})
    {
        CMPlayer player;
        player.SetName(name);
        player.SaveAs(GetDocumentsPath(u"Hovarin\\Players", true) + name + u".plr");
    }
    // Gives the real path on disk, since the test changes times and puts folders in place with
    // std::filesystem, which does not know the game's paths.
    const auto path = [](const char* name)
    { return fetest::UserData::Native(u"Hovarin\\Players\\") / (std::string(name) + ".plr"); };
    // The file is dated two days back, so any write would show as a newer time, however coarse the
    // file system's clock is.
    const auto old = std::filesystem::last_write_time(path("Anna")) - std::chrono::hours(48);
    std::filesystem::last_write_time(path("Anna"), old);
    CMFrontEnd& frontEnd = Make();
    frontEnd.RefreshPlayers();
    Pump();
    auto& settings = Screen<CMPracticeSettingsScreen>(ScreenId::PracticeSettings);
    frontEnd.PushScreen(ScreenId::PracticeSettings);
    Pump();
    // With no settings file the first player, Anna, is chosen.
    ASSERT_EQ(U8(settings.GetPlayer()), "Anna");
    frontEnd.PopScreen(kPopDone);
    Pump();
    // The same time as before means that leaving without a change did not touch the file.
    EXPECT_EQ(std::filesystem::last_write_time(path("Anna")), old);
    EXPECT_EQ(MessageText(), u"");

    // Bert's sensitivity is changed, so saving him runs into the folder and is told. Anna is left
    // unchanged, so the folder in her file's place is not even noticed.
    const struct
    {
        const char* player;
        bool change;
        const char16_t* told;
    } cases[] = {{"Bert", true, u"EDDIR"}, {"Anna", false, nullptr}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.player);
        frontEnd.PushScreen(ScreenId::PracticeSettings);
        settings.GetPlayerList()->SelectByText(hvr4test::U16(c.player));
        Pump();
        if (c.change)
            settings.GetSlider(CMPracticeSettingsScreen::kSensitivity)->SetValue(1.25f);
        // The file is swapped for a folder only after the player was loaded into the screen. The
        // folder inside it keeps it from being empty, so removing it with a simple delete would
        // fail.
        std::filesystem::remove(path(c.player));
        std::filesystem::create_directories(path(c.player) / "inside");
        // The failed save may be told but must not escape from leaving the screen.
        EXPECT_NO_THROW(frontEnd.PopScreen(kPopDone));
        Pump();
        // The message names the file below the documents folder, with slashes and in quotes.
        EXPECT_EQ(U8(MessageText()),
                  c.told != nullptr
                      ? U8(ReplaceAll(WindowManager()->GetLanguageTable()->GetText(c.told), u"%1",
                                      u"\"Hovarin/Players/" + hvr4test::U16(c.player) + u".plr\""))
                      : "");
        EXPECT_TRUE(std::filesystem::is_directory(path(c.player) / "inside"));
        // Closed so that the next case starts without a message.
        frontEnd.CloseMessage();
    }
}

// A custom bib without a "Default" variant, with a name no folder of the
// game's could have, with a malformed file or a picture that cannot be read:
// the preview wears the built-in "Default" bib, the failures are told and
// the screen goes on.
TEST_F(PracticeScreens, ABibThatCannotBeShownFallsBackToTheDefaultBib)
{
    // A correct bib file whose front picture is p.png. Only the folder "Picture" gets a file of
    // that name, and that one is no image.
    const std::string bib = "<bib version=\"HVR4-1.11.0\"><front texture=\"p.png\"/></bib>";
    DirCreate(GetDocumentsPath(u"Hovarin\\Custom Outfits", false));
    DirCreate(GetDocumentsPath(u"Hovarin\\Custom Outfits\\Bibs", false));
    // One folder for each way to fail. "Leader" has a good file but no Default.xml, and "Bad:Name"
    // holds a colon, which Windows does not allow in file names.
    for (const char16_t* name : {u"Leader", u"Bad:Name", u"Malformed", u"Picture"})
        DirCreate(GetDocumentsPath(u"Hovarin\\Custom Outfits\\Bibs\\" + std::u16string(name), false));
    // Writes a text file below the folder of the custom bibs.
    const auto write = [](const std::u16string& file, const std::string& text)
    {
        FileSave(GetDocumentsPath(u"Hovarin\\Custom Outfits\\Bibs\\" + file, false),
                 reinterpret_cast<const uint8_t*>(text.data()), static_cast<uint32_t>(text.size()));
    };
    write(u"Leader\\Leader.xml", bib);
    write(u"Bad:Name\\Default.xml", bib);
    write(u"Malformed\\Default.xml", "<bib version=");
    write(u"Picture\\Default.xml", bib);
    write(u"Picture\\p.png", "not a picture");
    // The settings file chooses the malformed one.
    fetest::WriteUserXml(
        CMPracticeSettingsScreen::GetSettingsPath(),
        "<practice-settings version=\"HVR4-1.12.0\"><bib name=\"Malformed\" custom=\"true\"/>"
        "</practice-settings>");
    CMFrontEnd& frontEnd = Make();
    frontEnd.PushScreen(ScreenId::PracticeSettings);
    Pump();
    auto& settings = Screen<CMPracticeSettingsScreen>(ScreenId::PracticeSettings);
    EXPECT_EQ(frontEnd.GetCurrentScreen(), &settings);
    // The chosen name stays as it was in the settings. Only the preview falls back to "Default".
    EXPECT_EQ(U8(settings.GetBibName()), "Malformed");
    EXPECT_EQ(U8(settings.GetJumperPreview()->GetBib().GetName()), "Default");
    // Only the 14 characters of "Invalid file: " are compared, as the rest depends on what the XML
    // reader says.
    EXPECT_EQ(U8(MessageText().substr(0, 14)), "Invalid file: ");
    frontEnd.CloseMessage();

    // The star at the end of a key marks a custom bib. A missing Default variant is no error and
    // gives no message, while a bad name and a bad picture are each told in their own words.
    const struct
    {
        const char16_t* key;
        const char* message;
    } cases[] = {
        {u"Leader*", ""},
        {u"Bad:Name*", "Invalid file: Invalid bib name \"Bad:Name\""},
        {u"Picture*", "Graphics device exception."},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(U8(c.key));
        // An assertion, because without the selection the checks below would look at the bib of
        // the case before.
        ASSERT_TRUE(settings.GetBibList()->SelectByKey(c.key));
        Pump();
        EXPECT_EQ(U8(settings.GetJumperPreview()->GetBib().GetName()), "Default");
        EXPECT_EQ(U8(MessageText()), c.message);
        frontEnd.CloseMessage();
    }
    // After all failures the screen still closes normally, back to the main menu.
    frontEnd.PopScreen(kPopDone);
    Pump();
    EXPECT_EQ(frontEnd.GetCurrentScreen(), frontEnd.GetScreen(ScreenId::MainMenu));
}

// When the settings file cannot be used, the screen opens with its own values, the file is kept
// under a new name, and the message tells both.
TEST_F(PracticeScreens, ADamagedSettingsFileIsKeptAndTheDefaultsUsed)
{
    fetest::WriteUserXml(CMPracticeSettingsScreen::GetSettingsPath(),
                         "<practice-settings version=\"HVR4-1.10.0\"><turbidity value=\"50\"/></practice-settings>");
    CMFrontEnd& frontEnd = Make();
    frontEnd.PushScreen(ScreenId::PracticeSettings);
    Pump();
    auto& settings = Screen<CMPracticeSettingsScreen>(ScreenId::PracticeSettings);
    // The 50 from the file must not be taken over; the turbidity is 5.0 instead.
    EXPECT_FLOAT_EQ(settings.GetTurbidity(), 5.0f);
    EXPECT_TRUE(settings.IsWindCompensation());
    // Told by the files as the player knows them.
    const CMLanguageTable& texts = *WindowManager()->GetLanguageTable();
    // The message has two parts, divided by an empty line: which file could not be read, and the
    // name under which it was kept.
    EXPECT_EQ(U8(MessageText()), U8(ReplaceAll(texts.GetText(u"RDBAD"), u"%1", u"\"Hovarin/Practice/Settings.cfg\"") +
                                    u"\n\n" + texts.GetText(u"KEPTFILE") + u"\n\"Hovarin/Practice/Settings-2.cfg\""));
    EXPECT_TRUE(FileExists(GetDocumentsPath(u"Hovarin\\Practice", true) + u"Settings-2.cfg"));
}

// The settings screen at the sizes it is drawn at: no caption runs under the
// control beside it.
class PracticeSettingsAtSize : public PracticeScreens,
                               public ::testing::WithParamInterface<hvr4test::DisplaySize>
{
protected:
    // GetParam is a static function of the test parameter's interface, so it can be used here to
    // size the window before the fixture is built.
    PracticeSettingsAtSize() : PracticeScreens(GetParam().width, GetParam().height) {}
};

// Compares the drawn text, not the label's box, which may be wider than its words. TextSpan gives
// the left edge first and the right edge second.
TEST_P(PracticeSettingsAtSize, TheWindCompensationCaptionEndsBeforeTheGateCheckBox)
{
    CMFrontEnd& frontEnd = Make();
    frontEnd.PushScreen(ScreenId::PracticeSettings);
    Pump();
    auto& settings = Screen<CMPracticeSettingsScreen>(ScreenId::PracticeSettings);
    const CMLabel& wind = *settings.GetCompensationLabel(0);
    EXPECT_EQ(wind.GetText(), WindowManager()->GetLanguageTable()->GetText(u"WINDCMP"));
    // At least 2 units must remain between the end of the wind caption and the check box.
    EXPECT_LE(hvr4test::TextSpan(wind).second + 2.0f, settings.GetGateCompensationBox()->GetX());
    const CMLabel& gate = *settings.GetCompensationLabel(1);
    // On the other side, the gate caption must begin only after its check box ends.
    EXPECT_GE(hvr4test::TextSpan(gate).first,
              settings.GetGateCompensationBox()->GetX() + settings.GetGateCompensationBox()->GetWidth());
}

// The value's text changes its length with the angle, so the meter is checked against the drawn
// text at 0, 180 and 360 degrees and not at one value only.
TEST_P(PracticeSettingsAtSize, TheWindMeterStandsBeforeTheDirectionsValue)
{
    CMFrontEnd& frontEnd = Make();
    frontEnd.PushScreen(ScreenId::PracticeSettings);
    Pump();
    auto& settings = Screen<CMPracticeSettingsScreen>(ScreenId::PracticeSettings);
    const CMWindMeter& meter = *settings.GetWindMeter();
    const CMLabel& value = *settings.GetValueLabel(CMPracticeSettingsScreen::kWindDirection);
    for (const float degrees : {0.0f, 180.0f, 360.0f})
    {
        settings.GetSlider(CMPracticeSettingsScreen::kWindDirection)->SetValue(degrees);
        Pump();
        EXPECT_LE(meter.GetX() + meter.GetWidth(), hvr4test::TextSpan(value).first) << U8(value.GetText());
    }
}

// The lower edge of the preview, y plus height, must not pass the upper edge of the editor,
// whatever the window size.
TEST_P(PracticeSettingsAtSize, TheJumperPreviewEndsAboveTheOutfitEditor)
{
    CMFrontEnd& frontEnd = Make();
    frontEnd.PushScreen(ScreenId::PracticeSettings);
    Pump();
    auto& settings = Screen<CMPracticeSettingsScreen>(ScreenId::PracticeSettings);
    const CMJumperPreview& preview = *settings.GetJumperPreview();
    EXPECT_LE(preview.GetY() + preview.GetHeight(), settings.GetOutfitEditor()->GetY());
    // The view keeps the shape the figure is framed for, so none of it is cut.
    EXPECT_FLOAT_EQ(preview.GetWidth() / preview.GetHeight(), 400.0f / 560.0f);
}

// Runs the three tests above once for each display size of the shared table.
INSTANTIATE_TEST_SUITE_P(Sizes, PracticeSettingsAtSize, ::testing::ValuesIn(hvr4test::kDisplaySizes));

} // namespace

// A click on a row whose file cannot be read, for each list that opens one
// and each way the file can stand in the way: nothing is opened or started,
// the list stays, the player reads why with the file as he knows it, and
// what stands there is left as it was.
TEST_F(PracticeScreens, ARowWhoseFileCannotBeReadIsToldAndOpensNothing)
{
    const std::string hillBytes = fetest::ReadBytes(std::string(std::getenv("HVR4_SOURCE_DIR")) +
                                                    "/data/custom-hills/Harjuvaara-HS104-FIN.xml");
    // These are declared outside the loops because each case begins by clearing away the files of
    // the one before. They are empty in the first case.
    std::filesystem::path hillFile;
    std::filesystem::path replayFile;
    std::filesystem::path factorsFile;
    uint32_t caseNumber = 0;
    CMFrontEnd& frontEnd = Make();
    const CMLanguageTable& texts = *WindowManager()->GetLanguageTable();
    // The real folder on disk. No message may contain it, as the player is to read the short name
    // instead.
    const std::string documents = fetest::UserData::Native(u"").string();
    auto& hills = Screen<CMPracticeHillScreen>(ScreenId::PracticeHill);
    auto& list = Screen<CMReplayListScreen>(ScreenId::ReplayList);
    auto& info = Screen<CMReplayInfoScreen>(ScreenId::ReplayInfo);
    // Counts both events that would start something: a chosen hill and a replay to play.
    Counter started;
    hills.Connect(CMPracticeHillScreen::kHillChosenEvent, &started, &Counter::On, 0);
    info.Connect(CMReplayInfoScreen::kPlayEvent, &started, &Counter::On, 0);

    // Names what is spoiled: the hill file or its factors before a click in the hill list, the
    // replay before a click in the replay list, or a replay's hill before Play.
    enum class Row
    {
        kPracticeHill,
        kPracticeFactors,
        kReplay,
        kReplayHill
    };
    const struct
    {
        Row row;
        const char* name;
    } rows[] = {{Row::kPracticeHill, "practice hill"},
                {Row::kPracticeFactors, "practice hill's factors"},
                {Row::kReplay, "replay"},
                {Row::kReplayHill, "replay's hill"}};
    for (const auto& row : rows)
    {
        // Each row is tried with each kind of spoiling, and the trace names both when a check
        // fails.
        for (const hvr4test::SpoilCase& spoil : hvr4test::kSpoilCases)
        {
            SCOPED_TRACE(std::string(row.name) + ", " + spoil.name);
            // Whole files of names of their own, so that what the front end
            // still has to see of the case before is of other files.
            while (frontEnd.GetDepth() > 1)
                frontEnd.PopScreen(kPopDone);
            for (const std::filesystem::path& path : {hillFile, replayFile, factorsFile})
            {
                // Access is given back first, since the file could otherwise not be removed.
                // remove_all is used because a spoiled file may have become a folder.
                hvr4test::UnspoilAccess(path);
                std::filesystem::remove_all(path);
            }
            ++caseNumber;
            const std::u16string hillName = u"Hill" + UnsignedToText(caseNumber) + u"-HS104-FIN";
            const std::u16string replayName = u"Jump" + UnsignedToText(caseNumber);
            hillFile = fetest::UserData::Native(u"Hovarin\\Custom Hills\\" + hillName + u".xml");
            replayFile = fetest::UserData::Native(u"Hovarin\\Replays\\" + replayName + u".rpl");
            // The number in the XML comment gives this copy bytes, and so an identity, of its own.
            const std::string bytes = hillBytes + "<!-- " + std::to_string(caseNumber) + " -->";
            fetest::WriteBytes(hillFile, bytes);
            const std::u16string factorsRelative = u"Hovarin\\Factors\\" + hillName + u"-C.xml";
            factorsFile = fetest::UserData::Native(factorsRelative);
            std::filesystem::create_directories(factorsFile.parent_path());
            // The factors are sound when written, so that only the spoiling below can make them
            // unreadable.
            CMCustomFactors factors;
            factors.SetGate(3.5f);
            factors.Save(fetest::UserData::User(factorsRelative));
            CMHillIdentity identity;
            CMByteBuffer buffer(bytes.begin(), bytes.end());
            // Computed from the same bytes that were written to disk, so the replay's identity
            // leads to this hill file.
            identity.Compute(buffer);
            const std::u16string id = identity.GetId();
            CMReplay replay;
            replay.SetHillFile(hillName + u".xml", id);
            replay.SetGameVersion(u"v1.13.0");
            replay.SetPlayVersion(CMReplay::kPlayVersion);
            replay.SetPlayer(u"Anna");
            replay.AddFrame(0, false, false, 0);
            const std::u16string replayPath = ReplayPath(replayName);
            replay.Write(&replayPath, nullptr);
            Rescan();
            // The catalogue reads the folder on its own thread.
            for (int i = 0; i < 500 && frontEnd.GetCustomHillCatalogue()->FindFileById(id) == nullptr; ++i)
            {
                // Takes in what the reading thread has found so far. The loop waits 10 ms up to
                // 500 times, about 5 seconds, and ends as soon as the hill is known.
                frontEnd.GetCustomHillCatalogue()->ProcessChanges();
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            }
            // Without the hill in the catalogue, the replay's hill would count as missing and the
            // test would check the wrong failure.
            ASSERT_NE(frontEnd.GetCustomHillCatalogue()->FindFileById(id), nullptr);

            // The practice hill and the replay's hill both spoil the hill file. They differ in the
            // way that leads to it.
            const std::filesystem::path spoilt = row.row == Row::kReplay            ? replayFile
                                                 : row.row == Row::kPracticeFactors ? factorsFile
                                                                                    : hillFile;
            // The name the message must show: below the documents folder, with slashes and in
            // quotes.
            const std::u16string shown =
                row.row == Row::kReplay            ? u"\"Hovarin/Replays/" + replayName + u".rpl\""
                : row.row == Row::kPracticeFactors ? u"\"Hovarin/Factors/" + hillName + u"-C.xml\""
                                                   : u"\"Hovarin/Custom Hills/" + hillName + u".xml\"";
            CMMenuScreen* clicked = nullptr;
            std::u16string message;
            // The counter goes on through all cases, so it is compared with its value before the
            // click.
            const int startedBefore = started.count;
            if (row.row == Row::kPracticeHill || row.row == Row::kPracticeFactors)
            {
                frontEnd.PushScreen(ScreenId::PracticeHill);
                Pump();
                clicked = &hills;
                // Spoiled only after the list is on screen, so the row was made from a good file
                // and the click is the first to meet the damage.
                ASSERT_TRUE(hvr4test::SpoilFile(spoilt, spoil.spoil));
                // Taken after the spoiling. The click must leave what stands there exactly as it
                // is, even though it is of no use to the game.
                const std::string before = hvr4test::Snapshot(spoilt);
                int32_t index = -1;
                // The built-in hills are in the list too, so the row is searched by its file name.
                for (size_t k = 0; k < hills.GetEntries().size(); ++k)
                    if (hills.GetEntries()[k]->GetHillFile() == hillName)
                        index = static_cast<int32_t>(k);
                ASSERT_GE(index, 0);
                EXPECT_NO_THROW(hills.OnEntryClicked(index));
                Pump();
                message = MessageText();
                EXPECT_EQ(hvr4test::Snapshot(spoilt), before);
            }
            else
            {
                frontEnd.PushScreen(ScreenId::ReplayList);
                Pump();
                // The replay of the case before was removed, so this one is row 0.
                ASSERT_EQ(list.GetMatching().size(), 1u);
                clicked = &list;
                if (row.row == Row::kReplayHill)
                {
                    // The replay is still good and opens its information screen. Its hill is
                    // spoiled afterwards, so the failure comes from Play.
                    list.OnRowClicked(0);
                    Pump();
                    ASSERT_EQ(frontEnd.GetCurrentScreen(), &info);
                    clicked = &info;
                }
                ASSERT_TRUE(hvr4test::SpoilFile(spoilt, spoil.spoil));
                const std::string before = hvr4test::Snapshot(spoilt);
                if (row.row == Row::kReplay)
                {
                    EXPECT_NO_THROW(list.OnRowClicked(0));
                    Pump();
                    // An unreadable replay is told in the list's own error box. The other failures
                    // use the front end's message.
                    EXPECT_EQ(list.GetErrorBox()->GetParent(), &list);
                    message = list.GetErrorBox()->GetMessage()->GetText();
                    list.GetErrorBox()->OnButton(0);
                }
                else
                {
                    EXPECT_NO_THROW(info.Play(0));
                    Pump();
                    message = MessageText();
                }
                EXPECT_EQ(hvr4test::Snapshot(spoilt), before);
            }
            // Still on the screen that was clicked, and nothing was started.
            EXPECT_EQ(frontEnd.GetCurrentScreen(), clicked);
            EXPECT_EQ(started.count, startedBefore);
            // Each kind of spoiling has its own text, with the file's name put in place of "%1".
            EXPECT_EQ(U8(message), U8(ReplaceAll(texts.GetText(spoil.key), u"%1", shown)));
            EXPECT_EQ(U8(message).find(documents), std::string::npos);
            frontEnd.CloseMessage();
        }
    }
    // The last case has no successor to clear up after it, so access is given back here.
    hvr4test::UnspoilAccess(hillFile);
    hvr4test::UnspoilAccess(replayFile);
    hvr4test::UnspoilAccess(factorsFile);
}

// A folder in a custom hill's or a replay's file place is an entry of its
// list all the same: its row shows its name red with why, and a click on it
// starts and opens nothing and tells why, with the file as the player knows
// it; the folder and what it holds stay as they were.
TEST_F(PracticeScreens, AFolderInAHillsOrAReplaysPlaceIsShownAsThatAndToldWhenClicked)
{
    CMFrontEnd& frontEnd = Make();
    const CMLanguageTable& texts = *WindowManager()->GetLanguageTable();
    auto& hills = Screen<CMPracticeHillScreen>(ScreenId::PracticeHill);
    auto& replays = Screen<CMReplayListScreen>(ScreenId::ReplayList);
    Counter started;
    hills.Connect(CMPracticeHillScreen::kHillChosenEvent, &started, &Counter::On, 0);
    // Both folders carry the file ending of their list, so the lists take them up like files.
    const std::filesystem::path hillFolder =
        fetest::UserData::Native(u"Hovarin\\Custom Hills\\Folder-HS104-FIN.xml");
    const std::filesystem::path replayFolder = fetest::UserData::Native(u"Hovarin\\Replays\\Folder Jump.rpl");
    for (const std::filesystem::path& folder : {hillFolder, replayFolder})
    {
        std::filesystem::create_directories(folder);
        // A file of the player's inside each folder. It is read again at the end to show that
        // nothing was touched.
        fetest::WriteBytes(folder / "notes.txt", "mine");
    }
    // A good replay beside the folder, to show that only the row in question is marked.
    WriteReplay(u"Plain Jump");
    Rescan();
    // The short reason shown in the row. The message after a click uses a longer text, RDDIR.
    const std::u16string cause = texts.GetText(u"RDROWDIR");

    frontEnd.PushScreen(ScreenId::PracticeHill);
    Pump();
    int32_t hill = -1;
    for (size_t k = 0; k < hills.GetEntries().size(); ++k)
    {
        const CMHillListEntry& entry = *hills.GetEntries()[k];
        // The list also holds the built-in hills, which must show no reason.
        if (entry.GetHillFile() == u"Folder-HS104-FIN")
            hill = static_cast<int32_t>(k);
        else
            EXPECT_EQ(entry.GetNameBox()->GetUnreadCause(), u"");
    }
    ASSERT_GE(hill, 0);
    const CMNameBox& box = *hills.GetEntries()[static_cast<size_t>(hill)]->GetNameBox();
    EXPECT_EQ(U8(box.GetUnreadCause()), U8(cause));
    // The place name comes from the file name alone, as nothing inside can be read. The star marks
    // a custom hill and the reason follows in brackets.
    EXPECT_EQ(U8(box.GetText()),
              U8(CMHillName(u"Folder-HS104-FIN", true).GetPlaceWithSuffix() + u"* (" + cause + u")"));
    EXPECT_EQ(box.GetNameLabel()->GetColour(), kUnreadEntryColour);
    EXPECT_NO_THROW(hills.OnEntryClicked(hill));
    Pump();
    EXPECT_EQ(frontEnd.GetCurrentScreen(), &hills);
    EXPECT_EQ(started.count, 0);
    EXPECT_EQ(U8(MessageText()), U8(ReplaceAll(texts.GetText(u"RDDIR"), u"%1",
                                               u"\"Hovarin/Custom Hills/Folder-HS104-FIN.xml\"")));
    frontEnd.CloseMessage();
    frontEnd.PopScreen(kPopDone);
    Pump();

    frontEnd.PushScreen(ScreenId::ReplayList);
    Pump();
    ASSERT_EQ(replays.GetMatching().size(), 2u);
    int32_t replay = -1;
    // Two rows match, the folder and "Plain Jump". Their order is not relied on.
    for (const uint32_t index : replays.GetMatching())
    {
        const CMReplayListRow& row = *replays.GetRow(index);
        if (row.GetFileName() == u"Folder Jump")
            replay = static_cast<int32_t>(index);
        else
            EXPECT_EQ(row.GetUnreadCause(), u"");
    }
    ASSERT_GE(replay, 0);
    const CMReplayListRow& row = *replays.GetRow(static_cast<uint32_t>(replay));
    EXPECT_EQ(U8(row.GetUnreadCause()), U8(cause));
    // A replay's row shows its file name, without a star, before the reason.
    EXPECT_EQ(U8(row.GetButton()->GetCaption()->GetText()), U8(u"Folder Jump (" + cause + u")"));
    EXPECT_EQ(row.GetButton()->GetCaption()->GetColour(), kUnreadEntryColour);
    EXPECT_NO_THROW(replays.OnRowClicked(replay));
    Pump();
    EXPECT_EQ(frontEnd.GetCurrentScreen(), &replays);
    // The replay list tells it in its own error box, unlike the hill list, whose failure came as a
    // front end message.
    EXPECT_EQ(replays.GetErrorBox()->GetParent(), &replays);
    EXPECT_EQ(U8(replays.GetErrorBox()->GetMessage()->GetText()),
              U8(ReplaceAll(texts.GetText(u"RDDIR"), u"%1", u"\"Hovarin/Replays/Folder Jump.rpl\"")));
    replays.GetErrorBox()->OnButton(0);
    for (const std::filesystem::path& folder : {hillFolder, replayFolder})
    {
        // The player's file is unchanged, so the folder was neither replaced nor emptied. The
        // folders are removed after that.
        EXPECT_EQ(fetest::ReadBytes(folder / "notes.txt"), "mine");
        std::filesystem::remove_all(folder);
    }
}
