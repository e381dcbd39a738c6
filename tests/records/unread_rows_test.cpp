// A click on a row of the records menus whose file cannot be read, for each
// list that opens one and each way the file can stand in the way.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "core/file_list.h"
#include "core/file_system.h"
#include "core/language_table.h"
#include "core/md5.h"
#include "core/text_conversion.h"
#include "engine/net/network.h"
#include "engine/net/server_settings.h"
#include "frontend/front_end.h"
#include "frontend/kept_file.h"
#include "gui/buttons.h"
#include "gui/label.h"
#include "gui/unread_entry.h"
#include "hill/hill_records.h"
#include "jumpers/player.h"
#include "records/custom_hill_item.h"
#include "records/custom_hills_screen.h"
#include "records/hill_record_row.h"
#include "records/local_hill_records_screen.h"
#include "records/local_hill_row.h"
#include "records/online_hill_records_screen.h"
#include "records/personal_hill_records_screen.h"
#include "records/record_screens.h"
#include "tests/records/records_fixture.h"
#include "tests/support/narrow_text.h"
#include "tests/support/spoiled_file.h"

namespace
{

using hvr4test::U8;

// Accepts every table, so the custom hills screen never turns down a hill in these tests because
// of this check.
bool AnyTable(const std::u16string&, const uint8_t*, uint32_t)
{
    return true;
}

// The record screens and the custom hills screen on one front end.
class UnreadRecordRows : public rectest::RecordsFixture
{
protected:
    // The base has already built a front end without the custom hills screen. It is taken off the
    // root and replaced by one that has it, so only the second receives frames.
    void SetUp() override
    {
        rectest::RecordsFixture::SetUp();
        if (IsSkipped())
            return;
        m_frontEnd->RemoveFromParent();
        CMFrontEndParts parts;
        AddRecordScreens(parts);
        // The screen gets AnyTable as its table check, which is why it needs a factory of its own
        // here.
        parts.screens[ScreenId::CustomHills] = [](CMFrontEnd* frontEnd)
        { return CMCountedPtr<CMMenuScreen>(new CMCustomHillsScreen(frontEnd, AnyTable)); };
        parts.leftOut.insert(ScreenId::SkiJumperEdit);
        m_frontEnd.Reset(new CMFrontEnd(WindowManager(), parts));
        m_screen->root->AddChild(m_frontEnd.Get());
        m_frontEnd->Restart();
    }

public:
    // Public because the test bodies are derived classes and name this method through the base,
    // which C++ does not allow for a protected member.
    void Opened(int32_t) { ++m_opened; }

protected:
    // Counts the practice events of the custom hills screen. It has to stay 0, since no click here
    // may start a hill.
    int m_opened = 0;
};

} // namespace

// Nothing is opened or started, the list stays, the player reads why with the
// file as he knows it, the local records' row says it in a few words, and what
// stands there is left as it was.
TEST_F(UnreadRecordRows, ARowWhoseFileCannotBeReadIsToldAndOpensNothing)
{
    // A real hill file from the source tree, so the row is listed as a proper hill before it is
    // spoilt. HVR4_SOURCE_DIR must be set.
    const std::string hillBytes = rectest::ReadFile(std::string(std::getenv("HVR4_SOURCE_DIR")) +
                                                    "/data/custom-hills/Harjuvaara-HS104-FIN.xml");
    const CMLanguageTable& texts = *WindowManager()->GetLanguageTable();
    // The real folder on disk, which must not turn up in a message to the player.
    const std::string documents = fetest::UserData::Native(u"").string();
    auto& customHills = ScreenOf<CMCustomHillsScreen>(ScreenId::CustomHills);
    auto& players = ScreenOf<CMPersonalHillRecordsScreen>(ScreenId::PersonalHillRecords);
    auto& hills = ScreenOf<CMLocalHillRecordsScreen>(ScreenId::LocalHillRecords);
    auto& playerRecords = ScreenOf<CMOnlineHillRecordsScreen>(ScreenId::OnlineHillRecords);
    customHills.Connect(CMCustomHillsScreen::kPracticeEvent, this, &UnreadRecordRows::Opened, 0);

    enum class Row
    {
        kCustomHill,
        kPlayer,
        kRecordReplay,
        kHillRecords
    };
    // The list is the screen that must still be the current one after the click.
    const struct
    {
        Row row;
        const char* name;
        ScreenId list;
    } rows[] = {{Row::kCustomHill, "custom hill", ScreenId::CustomHills},
                {Row::kPlayer, "player's records", ScreenId::PersonalHillRecords},
                {Row::kRecordReplay, "record's replay", ScreenId::OnlineHillRecords},
                {Row::kHillRecords, "hill's records", ScreenId::LocalHillRecords}};
    uint32_t caseNumber = 0;
    std::filesystem::path spoilt;
    // Every kind of row is tried with every way of spoiling its file, and caseNumber runs on over
    // both loops. Each turn puts an intact file in place, gets its row, clicks it with the file
    // spoilt and then runs the same checks.
    for (const auto& row : rows)
    {
        for (const hvr4test::SpoilCase& spoil : hvr4test::kSpoilCases)
        {
            SCOPED_TRACE(std::string(row.name) + ", " + spoil.name);
            // Back to the first screen, so that the push below enters the list anew.
            while (m_frontEnd->GetDepth() > 1)
                m_frontEnd->PopScreen(kPopDone);
            // Access comes back first, since a file that is locked away may refuse to be removed.
            // In the first turn the path is still empty and there is nothing to remove.
            hvr4test::UnspoilAccess(spoilt);
            std::filesystem::remove_all(spoilt);
            // A name of its own each time: what the front end still has to
            // see of the case before is of other files.
            ++caseNumber;
            std::u16string relative;
            int32_t index = -1;
            std::string before;
            if (row.row == Row::kCustomHill)
            {
                const std::u16string name = u"Hill" + UnsignedToText(caseNumber) + u"-HS104-FIN";
                relative = u"Hovarin\\Custom Hills\\" + name + u".xml";
                spoilt = fetest::UserData::Native(relative);
                // The number in the trailing XML comment makes the bytes differ in each turn as
                // well as the name, while the hill itself stays the same.
                fetest::WriteBytes(spoilt, hillBytes + "<!-- " + std::to_string(caseNumber) + " -->");
                m_frontEnd->RefreshCustomHills();
                m_frontEnd->PushScreen(ScreenId::CustomHills);
                const auto rowOf = [&]
                {
                    for (size_t k = 0; k < customHills.GetInstalledRows().size(); ++k)
                        if (customHills.GetInstalledRows()[k]->GetItem()->GetFileName() == name)
                            return static_cast<int32_t>(k);
                    return -1;
                };
                // The installed list may need several frames before it has the new file, so the
                // row is awaited by name and its index taken afterwards.
                ASSERT_TRUE(FramesUntil([&] { return rowOf() >= 0; }));
                index = rowOf();
                // Spoilt only after the row is there, so the click meets a file that was good when
                // it was listed.
                ASSERT_TRUE(hvr4test::SpoilFile(spoilt, spoil.spoil));
                // Taken after the spoiling: the state to be kept is the spoilt one, not the
                // original.
                before = hvr4test::Snapshot(spoilt);
                EXPECT_NO_THROW(customHills.OnInstalledHillClicked(index));
            }
            else if (row.row == Row::kPlayer)
            {
                const std::u16string name = u"Player" + UnsignedToText(caseNumber);
                relative = u"Hovarin\\Players\\" + name + u".plr";
                spoilt = fetest::UserData::Native(relative);
                CMPlayer player;
                player.SetName(name);
                player.SetHillRecord(u"Lindvika-HS104-NOR", u"2026-01-01", 150.5f, u"A", name, u"", true);
                player.SaveAs(fetest::UserData::User(relative));
                m_frontEnd->RefreshPlayers();
                GameFrame();
                // The list has been refreshed with the good file, and the screen is pushed only
                // after the damage.
                ASSERT_TRUE(hvr4test::SpoilFile(spoilt, spoil.spoil));
                before = hvr4test::Snapshot(spoilt);
                m_frontEnd->PushScreen(ScreenId::PersonalHillRecords);
                // The name is unique to this turn, so at most one item matches. An index still at
                // -1 fails the check below.
                for (size_t k = 0; k < players.GetItems().size(); ++k)
                    if (players.GetItems()[k]->GetFileName() == name)
                        index = static_cast<int32_t>(k);
                ASSERT_GE(index, 0);
                EXPECT_NO_THROW(players.OnPlayerClicked(index));
            }
            else if (row.row == Row::kRecordReplay)
            {
                const std::u16string name = u"Player" + UnsignedToText(caseNumber);
                relative = u"Hovarin\\Replays\\" + name + u".rpl";
                spoilt = fetest::UserData::Native(relative);
                const std::string replay = "the replay's bytes";
                fetest::WriteBytes(spoilt, replay);
                CMPlayer player;
                player.SetName(name);
                // The checksum is that of the whole replay, so a file cut in half no longer
                // matches its record.
                player.SetHillRecord(u"Lindvika-HS104-NOR", u"2026-01-01", 150.5f, u"A", name,
                                     ComputeMd5Text(replay.data(), static_cast<uint32_t>(replay.size())),
                                     true);
                player.SaveAs(fetest::UserData::User(u"Hovarin\\Players\\" + name + u".plr"));
                m_frontEnd->RefreshPlayers();
                GameFrame();
                // The records are reached as a player would reach them: through the list of
                // players and a click on the name.
                m_frontEnd->PushScreen(ScreenId::PersonalHillRecords);
                for (size_t k = 0; k < players.GetItems().size(); ++k)
                    if (players.GetItems()[k]->GetFileName() == name)
                        players.OnPlayerClicked(static_cast<int32_t>(k));
                // If the click had not opened the player's records, the rows searched next would
                // be those of another state.
                ASSERT_EQ(CurrentId(), ScreenId::OnlineHillRecords);
                for (size_t k = 0; k < playerRecords.GetRows().size(); ++k)
                    if (playerRecords.GetRows()[k]->GetKey() == u"Lindvika-HS104-NOR")
                        index = static_cast<int32_t>(k);
                ASSERT_GE(index, 0);
                // The replay is spoilt last, so the player's file and the row are sound and only
                // the click on the replay meets the damage.
                ASSERT_TRUE(hvr4test::SpoilFile(spoilt, spoil.spoil));
                before = hvr4test::Snapshot(spoilt);
                EXPECT_NO_THROW(playerRecords.OnReplayClicked(index));
            }
            else
            {
                // The hill's name is the same in every turn here, so this case relies on the
                // removal at the top of the loop.
                relative = u"Hovarin\\Hill Records\\Lindvika-HS104-NOR.rec";
                spoilt = fetest::UserData::Native(relative);
                CMHillRecords records;
                records.SetHillName(u"Lindvika-HS104-NOR");
                records.Insert(u"Anna", u"2026-01-01", 150.0f);
                records.SaveAs(fetest::UserData::User(relative));
                // Spoilt before the screen is pushed, unlike the custom hill, because this row
                // reads its file to show the leader.
                ASSERT_TRUE(hvr4test::SpoilFile(spoilt, spoil.spoil));
                before = hvr4test::Snapshot(spoilt);
                m_frontEnd->PushScreen(ScreenId::LocalHillRecords);
                GameFrame();
                for (size_t k = 0; k < hills.GetRows().size(); ++k)
                    if (hills.GetRows()[k]->GetFileName() == u"Lindvika-HS104-NOR")
                        index = static_cast<int32_t>(k);
                ASSERT_GE(index, 0);
                // The row read its file to show the leader: it says why not.
                const CMLocalHillRow& hillRow = *hills.GetRows()[static_cast<size_t>(index)];
                ASSERT_TRUE(hillRow.IsLoaded());
                // The reason takes the place of the date. The expected text comes from the same
                // fault lookup on the same path.
                EXPECT_EQ(U8(hillRow.GetLabel(CMLocalHillRow::kDate)->GetText()),
                          U8(DescribeUnreadCause(texts, FindUnreadFault(fetest::UserData::User(relative)))));
                // Without this, two empty texts would pass the comparison above.
                EXPECT_NE(hillRow.GetLabel(CMLocalHillRow::kDate)->GetText(), u"");
                EXPECT_NO_THROW(hills.OnRowClicked(index));
            }
            GameFrame();
            // The player sees the path below his documents, in quotes and with forward slashes,
            // such as "Hovarin/Hill Records/Lindvika-HS104-NOR.rec".
            std::u16string shown = u"\"" + ReplaceAll(relative, u"\\", u"/") + u"\"";
            EXPECT_EQ(CurrentId(), row.list);
            EXPECT_EQ(m_opened, 0);
            if (row.row == Row::kRecordReplay && spoil.spoil == hvr4test::Spoil::kCutInHalf)
            {
                // A replay cut short is one that was changed: the screen's
                // own box says so and offers to remove the record.
                EXPECT_EQ(FrontEndMessage(), u"");
                EXPECT_NE(playerRecords.GetBox(5)->GetParent(), nullptr);
                EXPECT_EQ(U8(playerRecords.GetBox(5)->GetMessage()->GetText()),
                          U8(texts.GetText(u"PHRT024")));
                // Answers the box so that it is gone before the next turn. The replay itself must
                // still be unchanged, which the snapshot below checks.
                playerRecords.GetBox(5)->OnButton(0);
            }
            else
            {
                EXPECT_EQ(playerRecords.GetBox(5)->GetParent(), nullptr);
                // The text for each way of spoiling has a %1 where the quoted path goes.
                EXPECT_EQ(U8(FrontEndMessage()), U8(ReplaceAll(texts.GetText(spoil.key), u"%1", shown)));
            }
            EXPECT_EQ(U8(FrontEndMessage()).find(documents), std::string::npos);
            // Compares against the snapshot from before the click, so neither the click nor the
            // frame after it may repair, replace or delete the file.
            EXPECT_EQ(hvr4test::Snapshot(spoilt), before);
            // The box is closed so that the next turn cannot read this turn's message.
            m_frontEnd->CloseMessage();
        }
    }
    // The loop only restores access at the start of a turn, so the last file needs it here before
    // the user data can be cleared.
    hvr4test::UnspoilAccess(spoilt);
}

// A folder in a custom hill file's place is a hill of the installed list all
// the same: its row shows its place red with why and offers no delete, a
// click on it starts nothing and tells why, with the file as the player
// knows it, and the folder and what it holds stay as they were.
TEST_F(UnreadRecordRows, AFolderInACustomHillsPlaceIsShownAsThatAndNeverDeleted)
{
    const CMLanguageTable& texts = *WindowManager()->GetLanguageTable();
    auto& customHills = ScreenOf<CMCustomHillsScreen>(ScreenId::CustomHills);
    customHills.Connect(CMCustomHillsScreen::kPracticeEvent, this, &UnreadRecordRows::Opened, 0);
    const std::filesystem::path folder =
        fetest::UserData::Native(u"Hovarin\\Custom Hills\\Folder-HS104-FIN.xml");
    // The folder carries the full name of a hill file, ending included, so the list picks it up by
    // name.
    std::filesystem::create_directories(folder);
    // Something inside the folder, to show at the end that its content was not touched.
    fetest::WriteBytes(folder / "notes.txt", "mine");
    m_frontEnd->RefreshCustomHills();
    m_frontEnd->PushScreen(ScreenId::CustomHills);
    const auto rowOf = [&]
    {
        for (size_t k = 0; k < customHills.GetInstalledRows().size(); ++k)
            if (customHills.GetInstalledRows()[k]->GetItem()->GetFileName() == u"Folder-HS104-FIN")
                return static_cast<int32_t>(k);
        return -1;
    };
    // The list may fill over several frames, so the row is awaited rather than expected at once.
    ASSERT_TRUE(FramesUntil([&] { return rowOf() >= 0; }));
    const int32_t index = rowOf();
    const CMCustomHillRow& row = *customHills.GetInstalledRows()[static_cast<size_t>(index)];
    const std::u16string cause = texts.GetText(u"RDROWDIR");
    EXPECT_EQ(U8(row.GetItem()->GetText().unreadCause), U8(cause));
    // The label shows the place from the name with the cause in brackets behind it.
    EXPECT_EQ(U8(row.GetItem()->GetPlaceLabel()->GetText()),
              U8(row.GetItem()->GetText().place + u" (" + cause + u")"));
    EXPECT_EQ(row.GetItem()->GetPlaceLabel()->GetColour(), kUnreadEntryColour);
    EXPECT_FALSE(row.GetDeleteButton()->IsVisible());
    // Called directly although the button is hidden: the handler itself must refuse too, so no
    // question may appear.
    customHills.OnDeleteClicked(index);
    GameFrame();
    EXPECT_EQ(customHills.GetDeleteQuestion()->GetParent(), nullptr);

    EXPECT_NO_THROW(customHills.OnInstalledHillClicked(index));
    GameFrame();
    EXPECT_EQ(CurrentId(), ScreenId::CustomHills);
    EXPECT_EQ(m_opened, 0);
    // This is the longer message for a folder, while the row above only carries the short cause
    // RDROWDIR.
    EXPECT_EQ(U8(FrontEndMessage()), U8(ReplaceAll(texts.GetText(u"RDDIR"), u"%1",
                                                   u"\"Hovarin/Custom Hills/Folder-HS104-FIN.xml\"")));
    m_frontEnd->CloseMessage();
    // Reading the file back proves both that the folder still stands and that its content is the
    // same.
    EXPECT_EQ(rectest::ReadFile((folder / "notes.txt").string()), "mine");
}
