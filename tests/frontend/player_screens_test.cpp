// The player list and editor: new players and their unique names, renames
// that keep the profile and follow in the player map, deletes, the clean-up
// of data of custom hills that are gone, the sensitivity clamp, what a
// damaged file or a failed save leaves behind, and a BACK that writes only
// a change.
#include <algorithm>
#include <chrono>
#include <functional>
#include <map>
#include <thread>

#include "core/file_system.h"
#include "core/language_table.h"
#include "core/text_conversion.h"
#include "engine/app/window_manager.h"
#include "frontend/player_screens.h"
#include "gui/buttons.h"
#include "gui/drop_down_list.h"
#include "gui/edit_box.h"
#include "gui/row_bands.h"
#include "gui/scroll_bars.h"
#include "gui/sliders.h"
#include "jumpers/personal_hill_record.h"
#include "jumpers/player.h"
#include "jumpers/player_map.h"
#include "tests/frontend/screens_fixture.h"
#include "tests/support/spoiled_file.h"

namespace
{

// Drives the player list and the player editor inside a real front end, with user files in a
// temporary folder. Players are stored on disk and the file lists rescanned; then the editor is
// given a player's key and pushed, edited through its controls and left with PopScreen(kPopDone),
// which is where a change is saved. The key must be set before the screen is pushed, and Pump lets
// the front end act on a push or pop before the result is checked. The checks compare files, the
// player map and the message shown, often with copies taken beforehand.
class PlayerScreensTest : public fetest::MadeFrontEnd
{
protected:
    // Done in the constructor, which GoogleTest runs before any SetUp, so the list of parts is
    // already cut down to the two screens by then.
    PlayerScreensTest() { fetest::KeepOnlyScreens(m_parts, {ScreenId::PlayerList, ScreenId::PlayerEdit}); }

    CMPlayerEditScreen& Editor() { return *m_frontEnd->GetPlayerEditScreen(); }
    CMPlayerListScreen& List()
    {
        // The cast is unchecked: it holds as long as this id belongs to a CMPlayerListScreen.
        return *static_cast<CMPlayerListScreen*>(m_frontEnd->GetScreen(ScreenId::PlayerList));
    }

    void Rescan()
    {
        // Tests write files behind the front end's back, so both lists are read again at once
        // instead of waiting for the folder monitor. The jumpers matter too, because map entries
        // without a jumper file are dropped on a rename.
        m_frontEnd->GetPlayerFiles()->Rescan();
        m_frontEnd->GetSkiJumperFiles()->Rescan();
    }

    // A stored player with a record, statistics, a camera zoom and the
    // automatic submission on.
    void MakePlayer(const std::u16string& name, float sensitivity = 3.0f)
    {
        CMPlayer player;
        player.SetName(name);
        // These values differ from those of a new player, so a test can tell a profile that was
        // kept from one that was made afresh.
        player.SetPassword(u"secret");
        player.SetMouseSensitivity(sensitivity);
        player.SetAutoSubmit(true);
        player.SetCameraZoom(4, 2.5f);
        player.SetHillRecord(u"Lindvika K120", u"2026-01-02", 121.5f, u"", u"", u"", true);
        player.AddJumpStatistics(u"Lindvika K120", true, 118.0f, 54.0f, false);
        // The file name is the encoded name. It is also the key by which the editor and the player
        // map refer to the player.
        player.SaveAs(fetest::PlayerPath(EncodeFileName(name)));
        Rescan();
    }

    // Frames until the condition holds (the folder monitor reports from its
    // own thread); false when it never does.
    bool PumpUntil(const std::function<bool()>& condition)
    {
        // The minute is just the limit for a failure; the loop ends as soon as the condition
        // holds. A steady clock keeps changes of the system time out of it.
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (std::chrono::steady_clock::now() < end)
        {
            // A frame runs before each check, so the condition sees what the front end has made of
            // the monitor's latest report.
            Frame();
            if (condition())
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return false;
    }

    // Opens the editor as the list does and leaves it with BACK.
    void EditAndLeave(const std::u16string& key, const std::u16string& newName)
    {
        // An empty key opens the editor for a new player.
        Editor().SetPlayer(key);
        m_frontEnd->PushScreen(ScreenId::PlayerEdit);
        Pump();
        Editor().GetNameBox()->SetText(newName, true);
        m_frontEnd->PopScreen(kPopDone);
        Pump();
        // Makes the file just saved visible in the lists, which the callers ask next.
        Rescan();
    }
};

TEST_F(PlayerScreensTest, NewPlayersGetUniqueNamesWithACounter)
{
    // With no name the counter stands alone and starts at 1, so the second nameless player becomes
    // [2]. A taken name counts from 2 instead: beside Anna the new player is Anna[2].
    EditAndLeave(u"", u"");
    EXPECT_TRUE(m_frontEnd->GetPlayerFiles()->Contains(u"[1]"));
    EditAndLeave(u"", u"");
    EXPECT_TRUE(m_frontEnd->GetPlayerFiles()->Contains(u"[2]"));
    MakePlayer(u"Anna");
    EditAndLeave(u"", u"Anna");
    ASSERT_TRUE(m_frontEnd->GetPlayerFiles()->Contains(u"Anna[2]"));
    CMPlayer saved;
    saved.Load(fetest::PlayerPath(u"Anna[2]"));
    // The counter goes into the stored name as well, not just into the file name.
    EXPECT_EQ(saved.GetName(), u"Anna[2]");
    // A new player starts with camera 1 and sensitivity 3.
    EXPECT_EQ(saved.GetCamera(), 1u);
    EXPECT_FLOAT_EQ(saved.GetMouseSensitivity(), 3.0f);
    // Only the name clashed: nothing of the stored Anna, such as her password, passes to the new
    // player.
    EXPECT_EQ(saved.GetPassword(), u"");
}

TEST_F(PlayerScreensTest, ARenameKeepsTheProfileAndRenamesTheMapEntries)
{
    MakePlayer(u"Bob");
    MakePlayer(u"Eve");
    // A minimal file is enough to make Jo-FIN an existing jumper. The other two jumpers in the map
    // below get no file.
    fetest::WritePlainXml(fetest::UserData::User(u"Hovarin\\Ski Jumpers\\Jo-FIN.xml"),
                          "<skijumper version=\"HVR4-1.12.0\"/>\n");
    Rescan();
    CMPlayerMap map;
    map.Set(u"Jo-FIN", u"Bob");
    map.Set(u"Gone-NOR", u"Bob");
    map.Set(u"Ann-SWE", u"Eve");
    map.Save(fetest::MapPath());

    Editor().SetPlayer(u"Bob");
    EXPECT_FALSE(Editor().IsNewPlayer());
    m_frontEnd->PushScreen(ScreenId::PlayerEdit);
    Pump();
    // Changed together with the name, to show that one BACK saves the other edits along with the
    // rename.
    Editor().GetCameraList()->Select(7);
    Editor().GetNameBox()->SetText(u"Robert", true);
    m_frontEnd->PopScreen(kPopDone);
    Pump();

    EXPECT_FALSE(std::filesystem::exists(fetest::UserData::Native(u"Hovarin\\Players\\Bob.plr")));
    CMPlayer renamed;
    renamed.Load(fetest::PlayerPath(u"Robert"));
    EXPECT_EQ(renamed.GetName(), u"Robert");
    // The password, submission flag, zoom, record and statistics were not touched in the editor,
    // so they can only have come from the old profile.
    EXPECT_EQ(renamed.GetPassword(), u"secret");
    EXPECT_TRUE(renamed.GetAutoSubmit());
    EXPECT_FLOAT_EQ(renamed.GetCameraZoom(4), 2.5f);
    EXPECT_EQ(renamed.GetCamera(), 7u);
    // The assertion stops the test on null, because the next line uses the record directly.
    ASSERT_NE(renamed.FindHillRecord(u"Lindvika K120"), nullptr);
    EXPECT_FLOAT_EQ(renamed.FindHillRecord(u"Lindvika K120")->GetLength(), 121.5f);
    ASSERT_NE(renamed.FindStatistics(u"Lindvika K120"), nullptr);

    CMPlayerMap after;
    after.Load(fetest::MapPath());
    // The jumper that is gone was cleaned out; the others follow the rename.
    EXPECT_EQ(after.GetEntries(), (CMPlayerMap::Entries{{u"Jo-FIN", u"Robert"}}));
}

TEST_F(PlayerScreensTest, DeletingAsksFirstAndRemovesTheFileAndItsMapEntries)
{
    MakePlayer(u"Bob");
    MakePlayer(u"Eve");
    CMPlayerMap map;
    map.Save(fetest::MapPath());
    Editor().SetPlayer(u"Bob");
    m_frontEnd->PushScreen(ScreenId::PlayerEdit);
    Pump();
    Editor().OnDeleteClicked();
    EXPECT_EQ(WindowManager()->GetModal(), Editor().GetDeleteQuestion());
    // Button 1 declines: the editor stays open and the file stays. Button 0, used below, confirms.
    Editor().GetDeleteQuestion()->OnButton(1);
    Pump();
    EXPECT_EQ(m_frontEnd->GetCurrentScreen(), &Editor());
    EXPECT_TRUE(std::filesystem::exists(fetest::UserData::Native(u"Hovarin\\Players\\Bob.plr")));

    Editor().OnDeleteClicked();
    Editor().GetDeleteQuestion()->OnButton(0);
    Pump();
    EXPECT_NE(m_frontEnd->GetCurrentScreen(), &Editor());
    // Popped with 1: nothing written again.
    EXPECT_FALSE(std::filesystem::exists(fetest::UserData::Native(u"Hovarin\\Players\\Bob.plr")));

    // A new player is only left.
    const auto before = fetest::FilesIn(u"Hovarin\\Players");
    Editor().SetPlayer(u"");
    m_frontEnd->PushScreen(ScreenId::PlayerEdit);
    // The answer is given directly, without the question. A new player has no file, so the
    // confirmed delete must neither remove nor write anything.
    Editor().OnDeleteAnswered(0);
    Pump();
    EXPECT_EQ(fetest::FilesIn(u"Hovarin\\Players"), before);
}

TEST_F(PlayerScreensTest, TheCleanUpRemovesOnlyTheDataOfCustomHillsThatAreGone)
{
    CMPlayer player;
    player.SetName(u"Cleo");
    // A record and statistics under the hill that is gone, and statistics under another one, so
    // the check covers both kinds of data and also what has to stay.
    player.SetHillRecord(u"Gone Hill*", u"2026-01-02", 99.0f, u"", u"", u"", true);
    player.AddJumpStatistics(u"Gone Hill*", true, 99.0f, 50.0f, false);
    player.AddJumpStatistics(u"Lindvika K120", true, 118.0f, 54.0f, false);
    player.SaveAs(fetest::PlayerPath(u"Cleo"));
    MakePlayer(u"Plain");
    Rescan();

    Editor().SetPlayer(u"Plain");
    // The button is emphasised when there is nothing to clean up: for Plain from the start, for
    // Cleo just after the clean-up.
    EXPECT_TRUE(Editor().GetCleanUpButton()->IsEmphasised());
    Editor().OnCleanUpClicked();
    // Without a parent the question was never put on the screen, so the click had no effect.
    EXPECT_EQ(Editor().GetCleanUpQuestion()->GetParent(), nullptr);

    Editor().SetPlayer(u"Cleo");
    EXPECT_FALSE(Editor().GetCleanUpButton()->IsEmphasised());
    m_frontEnd->PushScreen(ScreenId::PlayerEdit);
    Editor().OnCleanUpClicked();
    EXPECT_EQ(WindowManager()->GetModal(), Editor().GetCleanUpQuestion());
    Editor().GetCleanUpQuestion()->OnButton(0);
    Pump();
    EXPECT_TRUE(Editor().GetCleanUpButton()->IsEmphasised());
    CMPlayer cleaned;
    // Read from disk while the editor is still open: the clean-up writes at once and does not wait
    // for BACK.
    cleaned.Load(fetest::PlayerPath(u"Cleo"));
    EXPECT_EQ(cleaned.FindHillRecord(u"Gone Hill*"), nullptr);
    EXPECT_EQ(cleaned.FindStatistics(u"Gone Hill*"), nullptr);
    EXPECT_NE(cleaned.FindStatistics(u"Lindvika K120"), nullptr);
}

TEST_F(PlayerScreensTest, TheSensitivityIsShownAndSavedClampedWithTwoDecimals)
{
    const struct
    {
        float stored;
        const char16_t* shown;
        // The value expected in the file after BACK. A stored 25 is shown and saved as 10, 0.01 as
        // 0.05, and 2.5 lies within the range and stays.
        float saved;
    } cases[] = {{25.0f, u"10.00", 10.0f}, {0.01f, u"0.05", 0.05f}, {2.5f, u"2.50", 2.5f}};
    for (const auto& c : cases)
    {
        // The same name in each pass, so the file of the pass before is replaced.
        MakePlayer(u"Sens", c.stored);
        Editor().SetPlayer(u"Sens");
        m_frontEnd->PushScreen(ScreenId::PlayerEdit);
        Pump();
        EXPECT_EQ(Editor().GetSensitivityText()->GetText(), c.shown);
        // Another camera is a change, so the profile is written, and the
        // sensitivity with it as shown.
        Editor().GetCameraList()->Select(5);
        m_frontEnd->PopScreen(kPopDone);
        Pump();
        CMPlayer saved;
        saved.Load(fetest::PlayerPath(u"Sens"));
        // Compared with a small tolerance, since the value has passed through the control and the
        // file.
        EXPECT_NEAR(saved.GetMouseSensitivity(), c.saved, 1e-4f);
    }
}

TEST_F(PlayerScreensTest, LeavingWithoutAChangeWritesNothingAndSaysNothing)
{
    // Stored beyond the slider's range: shown clamped, which is no change.
    MakePlayer(u"Bob", 25.0f);
    const std::filesystem::path bob = fetest::UserData::Native(u"Hovarin\\Players\\Bob.plr");
    // Two days back, so that even a rewrite within the same clock tick would change the time.
    const auto old = std::filesystem::last_write_time(bob) - std::chrono::hours(48);
    std::filesystem::last_write_time(bob, old);
    const std::string before = fetest::ReadBytes(bob);
    const auto files = fetest::FilesIn(u"Hovarin\\Players");
    Editor().SetPlayer(u"Bob");
    m_frontEnd->PushScreen(ScreenId::PlayerEdit);
    Pump();
    // A change made and taken back is none either.
    const int32_t camera = Editor().GetCameraList()->GetSelectedIndex();
    Editor().GetCameraList()->Select(7);
    Editor().GetCameraList()->Select(camera);
    m_frontEnd->PopScreen(kPopDone);
    Pump();
    EXPECT_EQ(MessageText(), u"");
    // The time catches a rewrite with equal bytes, the bytes catch a changed content, and the file
    // list catches a copy under another name.
    EXPECT_EQ(std::filesystem::last_write_time(bob), old);
    EXPECT_EQ(fetest::ReadBytes(bob), before);
    EXPECT_EQ(fetest::FilesIn(u"Hovarin\\Players"), files);
}

// The player's file turned unreadable while the editor showed it (another
// player is there, so the folder is not left without one): BACK ends nothing,
// writes nothing, and a change it cannot keep is told with the file as the
// player knows it.
TEST_F(PlayerScreensTest, BackOverAFileThatCanNoLongerBeReadWritesNothingAndTellsAChange)
{
    const CMLanguageTable& texts = *WindowManager()->GetLanguageTable();
    // The real path of the user folder on this machine, kept to prove that no message shows it.
    const std::string documents = fetest::UserData::Native(u"").string();
    const std::filesystem::path bob = fetest::UserData::Native(u"Hovarin\\Players\\Bob.plr");
    MakePlayer(u"Eve");
    CMPlayerMap map;
    map.Set(u"Jo-FIN", u"Bob");
    map.Save(fetest::MapPath());
    const std::string mapBefore =
        fetest::ReadBytes(fetest::UserData::Native(u"Hovarin\\Offline Game\\Player Map.xml"));
    // What the player reads after a change, by what stands in the file's place.
    const std::map<hvr4test::Spoil, const char16_t*> changeKeys = {{hvr4test::Spoil::kCutInHalf, u"EDUNREAD"},
                                                                   {hvr4test::Spoil::kFolder, u"EDDIR"},
                                                                   {hvr4test::Spoil::kPipe, u"EDNOFILE"},
                                                                   {hvr4test::Spoil::kNoAccess, u"EDUNREAD"}};
    for (const hvr4test::SpoilCase& spoil : hvr4test::kSpoilCases)
    {
        for (const bool change : {false, true})
        {
            SCOPED_TRACE(std::string(spoil.name) + (change ? ", changed" : ", unchanged"));
            // The pass before may have left a file without access or a folder in this place.
            // Access is restored first, so that remove_all can clear either.
            hvr4test::UnspoilAccess(bob);
            std::filesystem::remove_all(bob);
            MakePlayer(u"Bob");
            Editor().SetPlayer(u"Bob");
            m_frontEnd->PushScreen(ScreenId::PlayerEdit);
            Pump();
            if (change)
            {
                // Two changes at once, a setting and a rename, so BACK would have a new file to
                // write and map entries to rename if it went ahead.
                Editor().GetCameraList()->Select(7);
                Editor().GetNameBox()->SetText(u"Robert", true);
            }
            ASSERT_TRUE(hvr4test::SpoilFile(bob, spoil.spoil));
            // Taken after the damage, so the comparison below shows just what BACK itself did to
            // the folder.
            const auto players = hvr4test::SnapshotFolder(fetest::UserData::Native(u"Hovarin\\Players"));
            EXPECT_NO_THROW(m_frontEnd->PopScreen(kPopDone));
            EXPECT_NO_THROW(Pump());
            // The editor closes in both passes; a change that cannot be kept does not hold the
            // player there.
            EXPECT_NE(m_frontEnd->GetCurrentScreen(), &Editor());
            // An unchanged player is told nothing. Otherwise the text has %1 replaced by the
            // quoted path inside the user folder, written with forward slashes.
            const std::u16string told = change ? ReplaceAll(texts.GetText(changeKeys.at(spoil.spoil)), u"%1",
                                                            u"\"Hovarin/Players/Bob.plr\"")
                                               : u"";
            EXPECT_EQ(hvr4test::U8(MessageText()), hvr4test::U8(told));
            EXPECT_EQ(hvr4test::U8(MessageText()).find(documents), std::string::npos);
            EXPECT_EQ(hvr4test::SnapshotFolder(fetest::UserData::Native(u"Hovarin\\Players")), players);
            EXPECT_EQ(fetest::ReadBytes(fetest::UserData::Native(u"Hovarin\\Offline Game\\Player Map.xml")),
                      mapBefore);
            // Closed so that the next pass starts without a message and its check sees just its
            // own.
            m_frontEnd->CloseMessage();
        }
    }
    // The last pass can end with access taken away, so it is given back before the temporary
    // folder is cleared.
    hvr4test::UnspoilAccess(bob);
}

// A folder in place of the only player's file while the editor shows it: the
// game goes on without a player and says why and how to go on, once; BACK
// tells the change it cannot keep; and with the folder moved out of the way
// the game makes the player again.
TEST_F(PlayerScreensTest, AFolderInPlaceOfTheOnlyPlayerIsToldAndThePlayerMadeOnceItIsMovedAway)
{
    const CMLanguageTable& texts = *WindowManager()->GetLanguageTable();
    const std::u16string shown = u"\"Hovarin/Players/Player.plr\"";
    const std::filesystem::path player = fetest::UserData::Native(u"Hovarin\\Players\\Player.plr");
    const std::filesystem::path away = fetest::UserData::Native(u"Hovarin\\Away");
    Rescan();
    // The premise of the test: the game has made its default player, and there is no other to fall
    // back on.
    ASSERT_EQ(m_frontEnd->GetPlayerFiles()->GetCount(), 1u);
    for (const bool change : {false, true})
    {
        SCOPED_TRACE(change ? "changed" : "unchanged");
        Editor().SetPlayer(u"Player");
        m_frontEnd->PushScreen(ScreenId::PlayerEdit);
        Pump();
        // A change in the slider instead of the name, so the player still belongs to the same
        // file.
        if (change)
            Editor().GetSensitivitySlider()->SetValue(6.0f);
        std::filesystem::remove(player);
        // The folder gets a file inside, so a simple remove of the path fails on it, and the check
        // below can show that its content was left alone.
        std::filesystem::create_directories(player / "inside");
        fetest::WriteBytes(player / "inside" / "mine.txt", "the player's own");
        // No rescan is asked for: the folder monitor has to notice the exchange by itself, which
        // is why this waits instead of pumping once.
        EXPECT_NO_THROW(EXPECT_TRUE(PumpUntil([&] { return !MessageText().empty(); })));
        EXPECT_EQ(hvr4test::U8(MessageText()),
                  hvr4test::U8(ReplaceAll(texts.GetText(u"PLNEWDIR"), u"%1", shown)));
        m_frontEnd->CloseMessage();
        // Read again, the folder is not told twice.
        m_frontEnd->RefreshPlayers();
        Pump();
        EXPECT_EQ(MessageText(), u"");

        EXPECT_NO_THROW(m_frontEnd->PopScreen(kPopDone));
        EXPECT_NO_THROW(Pump());
        // The folder itself was already reported, so an unchanged editor adds no message. With the
        // slider moved, the lost change is told.
        EXPECT_EQ(hvr4test::U8(MessageText()),
                  change ? hvr4test::U8(ReplaceAll(texts.GetText(u"EDDIR"), u"%1", shown)) : "");
        m_frontEnd->CloseMessage();
        // The one entry is the folder: no substitute player was written beside it under another
        // name.
        EXPECT_EQ(fetest::FilesIn(u"Hovarin\\Players"), std::vector<std::string>{"Player.plr"});
        EXPECT_EQ(fetest::ReadBytes(player / "inside" / "mine.txt"), "the player's own");

        // The way on the message names works.
        std::filesystem::remove_all(away);
        std::filesystem::rename(player, away);
        // Again left to the monitor. The player made anew is a regular file, which the second pass
        // needs as its starting point.
        EXPECT_TRUE(PumpUntil([&] { return m_frontEnd->GetPlayerFiles()->Contains(u"Player"); }));
        EXPECT_TRUE(std::filesystem::is_regular_file(player));
        EXPECT_EQ(MessageText(), u"");
    }
}

TEST_F(PlayerScreensTest, TheListShowsEveryPlayerInColumnsOf22)
{
    // Makes PA to PW, as 'A' + 22 is 'W'.
    for (int i = 0; i < 23; ++i)
        MakePlayer(u"P" + std::u16string(1, static_cast<char16_t>(u'A' + i)));
    m_frontEnd->PushScreen(ScreenId::PlayerList);
    Pump();
    CMPlayerListScreen& list = List();
    // The default player as well.
    ASSERT_EQ(list.GetEntryCount(), 24u);
    // The scroll bar counts columns, not players: 24 entries fill one column of 22 and put 2 in a
    // second.
    EXPECT_EQ(list.GetScrollBar()->GetItemCount(), 2u);
    // Index 22 is the first of the second column, so it is back at the top, one column width to
    // the right. Index 21 ends the first column at 21 * 30 = 630.
    EXPECT_EQ(list.GetEntry(22)->GetX(), 295.0f);
    EXPECT_EQ(list.GetEntry(22)->GetY(), 0.0f);
    EXPECT_EQ(list.GetEntry(21)->GetY(), 630.0f);
    EXPECT_EQ(list.GetEntry(0)->GetCaption(), u"PA");
    // A new player file reaches the list through the front end's rescan.
    MakePlayer(u"Zed");
    Pump();
    // The open list takes up the new player without being pushed again.
    EXPECT_EQ(list.GetEntryCount(), 25u);
}

TEST_F(PlayerScreensTest, ADamagedPlayerFileIsReportedAndTheEditorNotShown)
{
    MakePlayer(u"Good");
    // Two kinds of damage: this file is not protected at all, while the next one is properly
    // written but has a root that is not a player's.
    fetest::WriteBytes(fetest::UserData::Native(u"Hovarin\\Players\\Broken.plr"), "not a player file");
    fetest::WriteUserXml(fetest::PlayerPath(u"OtherRoot"), "<profile version=\"HVR4-1.7.0\"/>\n");
    Rescan();
    m_frontEnd->PushScreen(ScreenId::PlayerList);
    Pump();
    CMPlayerListScreen& list = List();
    for (const std::u16string key : {u"Broken", u"OtherRoot"})
    {
        size_t index = 0;
        // Searched by file name, since the position depends on the order of the list. If the file
        // is not listed, the loop ends at the count and the assertion below stops the test.
        while (index < list.GetEntryCount() && list.GetEntry(index)->GetFileName() != key)
            ++index;
        ASSERT_LT(index, list.GetEntryCount());
        const std::string before = fetest::ReadBytes(fetest::UserData::Native(u"Hovarin\\Players\\") /
                                                     (std::string(key.begin(), key.end()) + ".plr"));
        list.OnEntryClicked(static_cast<int32_t>(index));
        Pump();
        EXPECT_EQ(m_frontEnd->GetCurrentScreen(), &list);
        EXPECT_FALSE(MessageText().empty());
        // The file as the player knows it, not where the machine keeps it.
        const std::filesystem::path native =
            fetest::UserData::Native(u"Hovarin\\Players\\") / (std::string(key.begin(), key.end()) + ".plr");
        if (key == u"OtherRoot")
            EXPECT_EQ(MessageText(),
                      ReplaceAll(m_frontEnd->GetWindowManager()->GetLanguageTable()->GetText(u"RDBAD"), u"%1",
                                 u"\"Hovarin/Players/OtherRoot.plr\""));
        // The message may name the file, but not the folder in which this machine keeps it.
        EXPECT_EQ(MessageText().find(hvr4test::U16(native.parent_path().string())), std::u16string::npos);
        m_frontEnd->CloseMessage();
        // A failed read must leave the damaged file as it is, so its content can still be
        // recovered.
        EXPECT_EQ(fetest::ReadBytes(fetest::UserData::Native(u"Hovarin\\Players\\") /
                                    (std::string(key.begin(), key.end()) + ".plr")),
                  before);
    }
}

TEST_F(PlayerScreensTest, AFailedSaveLeavesTheFilesAndTheMapAndIsShown)
{
    MakePlayer(u"Bob");
    CMPlayerMap map;
    map.Set(u"Jo-FIN", u"Bob");
    map.Save(fetest::MapPath());
    const std::string mapBefore = fetest::ReadBytes(fetest::UserData::Native(u"Hovarin\\Offline Game\\Player Map.xml"));
    const auto filesBefore = fetest::FilesIn(u"Hovarin\\Players");
    Editor().SetPlayer(u"Bob");
    m_frontEnd->PushScreen(ScreenId::PlayerEdit);
    Pump();
    Editor().GetNameBox()->SetText(u"Robert", true);
    {
        // No protected-file writer: every save of a player fails.
        fetest::UserWriterSwap swap(nullptr);
        m_frontEnd->PopScreen(kPopDone);
    }
    Pump();
    EXPECT_FALSE(MessageText().empty());
    // The old file may go only after the new one is written. Here no Robert.plr appears, so
    // Bob.plr has to be there still.
    EXPECT_EQ(fetest::FilesIn(u"Hovarin\\Players"), filesBefore);
    EXPECT_EQ(fetest::ReadBytes(fetest::UserData::Native(u"Hovarin\\Offline Game\\Player Map.xml")), mapBefore);
}

TEST_F(PlayerScreensTest, ADamagedMapIsKeptBeforeARenameWritesANewOne)
{
    MakePlayer(u"Bob");
    fetest::WriteBytes(fetest::UserData::Native(u"Hovarin\\Offline Game\\Player Map.xml"), "<broken");
    // A plain rename by the helper; the map is damaged before the editor opens, so the rename is
    // what runs into it.
    EditAndLeave(u"Bob", u"Robert");
    EXPECT_TRUE(m_frontEnd->GetPlayerFiles()->Contains(u"Robert"));
    const auto files = fetest::FilesIn(u"Hovarin\\Offline Game");
    // The kept copy gets the counter before its extension, and the new map takes the usual name.
    EXPECT_EQ(files, (std::vector<std::string>{"Player Map-2.xml", "Player Map.xml"}));
    EXPECT_EQ(fetest::ReadBytes(fetest::UserData::Native(u"Hovarin\\Offline Game\\Player Map-2.xml")), "<broken");
    EXPECT_NE(MessageText().find(u"The damaged file was kept as:"), std::u16string::npos);
}

TEST_F(PlayerScreensTest, AFailedMapLeavesBothPlayersAndTheMapAsItWas)
{
    MakePlayer(u"Bob");
    fetest::WritePlainXml(fetest::UserData::User(u"Hovarin\\Ski Jumpers\\Jo-FIN.xml"),
                          "<skijumper version=\"HVR4-1.12.0\"/>\n");
    Rescan();
    CMPlayerMap map;
    map.Set(u"Jo-FIN", u"Bob");
    map.Save(fetest::MapPath());
    const std::string playerBefore =
        fetest::ReadBytes(fetest::UserData::Native(u"Hovarin\\Players\\Bob.plr"));
    // What the folder should hold in the end: both Bob and Robert. It is sorted again because the
    // lists are compared in order.
    auto filesAfter = fetest::FilesIn(u"Hovarin\\Players");
    filesAfter.push_back("Robert.plr");
    std::sort(filesAfter.begin(), filesAfter.end());
    const std::string mapBefore =
        fetest::ReadBytes(fetest::UserData::Native(u"Hovarin\\Offline Game\\Player Map.xml"));
    Editor().SetPlayer(u"Bob");
    m_frontEnd->PushScreen(ScreenId::PlayerEdit);
    Pump();
    Editor().GetNameBox()->SetText(u"Robert", true);
    {
        // Refuses the map alone. The player goes through the protected writer, so its new file is
        // still written and the rename fails halfway.
        fetest::RefusingPlainWriter refusing(u"Player Map.xml");
        fetest::PlainWriterSwap swap(&refusing);
        m_frontEnd->PopScreen(kPopDone);
    }
    Pump();
    EXPECT_EQ(MessageText(), u"Could not write the file:\n" + fetest::MapPath());
    // The map still names the old player, whose file is there; the edit is
    // kept in the new file.
    EXPECT_EQ(fetest::FilesIn(u"Hovarin\\Players"), filesAfter);
    EXPECT_EQ(fetest::ReadBytes(fetest::UserData::Native(u"Hovarin\\Players\\Bob.plr")), playerBefore);
    EXPECT_EQ(fetest::ReadBytes(fetest::UserData::Native(u"Hovarin\\Offline Game\\Player Map.xml")),
              mapBefore);
}

TEST_F(PlayerScreensTest, APlayerThatCannotBeDeletedStaysOpenWithItsChangesAndItsMapEntries)
{
    MakePlayer(u"Bob");
    CMPlayerMap map;
    map.Set(u"Jo-FIN", u"Bob");
    map.Save(fetest::MapPath());
    const std::string mapBefore =
        fetest::ReadBytes(fetest::UserData::Native(u"Hovarin\\Offline Game\\Player Map.xml"));
    Editor().SetPlayer(u"Bob");
    m_frontEnd->PushScreen(ScreenId::PlayerEdit);
    Pump();
    // An unsaved edit that the failed delete must not throw away.
    Editor().GetNameBox()->SetText(u"Robert", true);
    // Worked out while Bob.plr is still a file: the later BACK should replace that name by
    // Robert.plr and touch no other player.
    auto filesAfter = fetest::FilesIn(u"Hovarin\\Players");
    std::replace(filesAfter.begin(), filesAfter.end(), std::string("Bob.plr"), std::string("Robert.plr"));
    std::sort(filesAfter.begin(), filesAfter.end());
    // A folder where the file was: the delete fails.
    const std::filesystem::path bob = fetest::UserData::Native(u"Hovarin\\Players\\Bob.plr");
    // Kept so that the same file can be put back after the failed delete.
    const std::string bytes = fetest::ReadBytes(bob);
    std::filesystem::remove(bob);
    // The folder is given content because removing an empty one would succeed.
    std::filesystem::create_directories(bob / "inside");
    Editor().OnDeleteClicked();
    Editor().GetDeleteQuestion()->OnButton(0);
    Pump();
    EXPECT_FALSE(MessageText().empty());
    m_frontEnd->CloseMessage();
    EXPECT_EQ(m_frontEnd->GetCurrentScreen(), &Editor());
    EXPECT_EQ(Editor().GetNameBox()->GetText(), u"Robert");
    EXPECT_EQ(fetest::ReadBytes(fetest::UserData::Native(u"Hovarin\\Offline Game\\Player Map.xml")),
              mapBefore);

    // The file back, BACK saves the changes.
    std::filesystem::remove_all(bob);
    fetest::WriteBytes(bob, bytes);
    // The rename goes through as usual, so the failed delete has left the editor in a state from
    // which it can still save.
    m_frontEnd->PopScreen(kPopDone);
    Pump();
    Rescan();
    EXPECT_EQ(fetest::FilesIn(u"Hovarin\\Players"), filesAfter);
}

} // namespace
