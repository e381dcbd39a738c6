/*
 * Tests the grid of players and the record screen of one player, with player files on disk and a
 * local HTTP peer in place of the server. A player file is written first and then opened through
 * the grid, as a user would do it; where a peer is used, its port is set before the player is
 * opened. Replies come through the peer or are handed straight to the reply handler. What has to
 * last is checked by loading the player file again, because the screen alone would not show that
 * it was saved.
 */
#include "records/online_hill_records_screen.h"
#include "records/personal_hill_records_screen.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "core/file_system.h"
#include "core/md5.h"
#include "core/text_conversion.h"
#include "engine/net/http_client.h"
#include "gui/button_group.h"
#include "gui/buttons.h"
#include "gui/check_box.h"
#include "gui/label.h"
#include "gui/modal_box.h"
#include "gui/scroll_bars.h"
#include "records/hill_record_row.h"
#include "tests/records/records_fixture.h"
#include "tests/support/http_peer.h"

using hvr4test::HttpPeer;
using rectest::BodyOf;
using rectest::Ok;

namespace
{

class PersonalRecordsTest : public rectest::RecordsFixture
{
protected:
    CMPersonalHillRecordsScreen& Players()
    {
        return ScreenOf<CMPersonalHillRecordsScreen>(ScreenId::PersonalHillRecords);
    }
    CMOnlineHillRecordsScreen& Records()
    {
        return ScreenOf<CMOnlineHillRecordsScreen>(ScreenId::OnlineHillRecords);
    }

    // The name is put directly behind the folder, so the folder path has to come back with its
    // closing separator.
    static std::u16string PlayerPath(const std::u16string& name)
    {
        return GetDocumentsPath(u"Hovarin\\Players", true) + name + u".plr";
    }

    // Writes a player with one record of 150.5 m. The record carries the MD5 of the replay's
    // bytes, and the replay file holds those same bytes, so the two match. Without withReplay the
    // record still carries the hash, but no file is written: that is the case of the missing
    // replay.
    static void WritePlayer(const std::u16string& name, const std::u16string& password, bool autoSubmit,
                            bool withReplay)
    {
        const std::string replay = "replay";
        if (withReplay)
            std::ofstream(fetest::UserData::Native(u"Hovarin\\Replays\\" + name + u".rpl"), std::ios::binary) << replay;
        CMPlayer player;
        player.SetName(name);
        player.SetPassword(password);
        player.SetAutoSubmit(autoSubmit);
        player.SetHillRecord(u"Lindvika-HS104-NOR", u"2026-01-01", 150.5f, u"A", name,
                             ComputeMd5Text(replay.data(), static_cast<uint32_t>(replay.size())), true);
        player.SaveAs(PlayerPath(name));
    }

    // Searches by hill, since the offline table also lists hills without a record. Null means that
    // no row has the key.
    const CMHillRecordRow* RecordRow()
    {
        for (const auto& row : Records().GetRows())
            if (row->GetKey() == u"Lindvika-HS104-NOR")
                return row.Get();
        return nullptr;
    }
    // The place in GetRows(), as the replay click takes it, or -1.
    int32_t RecordRowIndex()
    {
        const auto& rows = Records().GetRows();
        for (size_t k = 0; k < rows.size(); ++k)
            if (rows[k]->GetKey() == u"Lindvika-HS104-NOR")
                return static_cast<int32_t>(k);
        return -1;
    }
    // A box counts as shown while it has a parent. Of the numbers used here, 0 asks before an
    // upload, 1 has to be gone when the upload is over, 2 tells a refusal, 4 appears for a player
    // without password and 5 for a missing replay.
    bool BoxShown(uint32_t index) { return Records().GetBox(index)->GetParent() != nullptr; }
    // The refresh and the frame bring files just written into the list before the screen is
    // pushed. An unknown name clicks nothing and a damaged file leaves the grid in front, so
    // callers check the current screen afterwards.
    void OpenPlayer(const std::u16string& name)
    {
        m_frontEnd->RefreshPlayers();
        GameFrame();
        m_frontEnd->PushScreen(ScreenId::PersonalHillRecords);
        const auto& items = Players().GetItems();
        for (size_t k = 0; k < items.size(); ++k)
            if (items[k]->GetFileName() == name)
                Players().OnPlayerClicked(static_cast<int32_t>(k));
    }
};

} // namespace

TEST_F(PersonalRecordsTest, ThePlayersGridOpensAPlayerAndClearsAll)
{
    WritePlayer(u"Anna", u"pw", false, true);
    WritePlayer(u"Bert", u"", false, false);
    std::ofstream(fetest::UserData::Native(u"Hovarin\\Players\\Carl.plr")) << "damaged";
    OpenPlayer(u"Carl");
    GameFrame();
    EXPECT_EQ(CurrentId(), ScreenId::PersonalHillRecords);
    EXPECT_FALSE(FrontEndMessage().empty());
    m_frontEnd->CloseMessage();
    ASSERT_GE(Players().GetItems().size(), 3u);
    // At least three players but one item: the bar counts lines of the grid, not players.
    EXPECT_EQ(Players().GetScrollBar()->GetItemCount(), 1u);

    // Clearing goes on past the damaged file and tells it once.
    Players().OnClearAllConfirmed(0);
    GameFrame();
    EXPECT_FALSE(FrontEndMessage().empty());
    m_frontEnd->CloseMessage();
    // Loaded from disk, as only the files prove that the clearing was saved. Both players had one
    // record before.
    for (const char16_t* name : {u"Anna", u"Bert"})
    {
        CMPlayer player;
        player.Load(PlayerPath(name));
        EXPECT_TRUE(player.GetHillRecords().empty());
    }
}

TEST_F(PersonalRecordsTest, APlayerWithoutPasswordHasNoOnlineTableAndNoSwitch)
{
    // Automatic submitting is on in this file although there is no password; opening and leaving
    // the player has to turn it off.
    WritePlayer(u"Bert", u"", true, true);
    OpenPlayer(u"Bert");
    ASSERT_EQ(CurrentId(), ScreenId::OnlineHillRecords);
    GameFrame();
    EXPECT_FALSE(Records().GetTab(1)->IsVisible());
    EXPECT_TRUE(Records().GetUploadButton()->IsEmphasised());
    EXPECT_FALSE(Records().GetAutoSubmitBox()->IsChecked());
    EXPECT_TRUE(BoxShown(4));
    // The box came up on opening. It is closed so that the next check can only be met by the
    // click.
    CloseModalBox(Records().GetBox(4));
    Records().OnUploadClicked(0);
    EXPECT_TRUE(BoxShown(4));
    CloseModalBox(Records().GetBox(4));
    // The offline table lists every hill; the record row has its replay.
    ASSERT_NE(RecordRow(), nullptr);
    EXPECT_EQ(RecordRow()->GetLabel(CMHillRecordRow::kLength)->GetText(), u"150.50 m");
    EXPECT_EQ(Records().GetRows().size(), 3u);
    m_frontEnd->PopScreen(kPopDone);
    CMPlayer saved;
    // Leaving the screen saves the player, so the file itself has to hold the changed switch.
    saved.Load(PlayerPath(u"Bert"));
    EXPECT_FALSE(saved.GetAutoSubmit());
}

TEST_F(PersonalRecordsTest, AMissingReplayOffersToRemoveTheRecord)
{
    WritePlayer(u"Anna", u"pw", false, false);
    OpenPlayer(u"Anna");
    ASSERT_EQ(CurrentId(), ScreenId::OnlineHillRecords);
    Records().OnReplayClicked(RecordRowIndex());
    EXPECT_TRUE(BoxShown(5));
    EXPECT_EQ(Records().GetReplayProblemKey(), u"Lindvika-HS104-NOR");
    // Button 1 agrees to the removal. The row has to be gone after a frame, and the player file
    // has to agree once the screen is left.
    Records().GetBox(5)->OnButton(1);
    GameFrame();
    EXPECT_EQ(RecordRow(), nullptr);
    m_frontEnd->PopScreen(kPopDone);
    CMPlayer saved;
    saved.Load(PlayerPath(u"Anna"));
    EXPECT_TRUE(saved.GetHillRecords().empty());
}

TEST_F(PersonalRecordsTest, OnlineRecordsAreFetchedWithTheLoginHash)
{
    WritePlayer(u"Anna", u"pw", false, true);
    HttpPeer peer(Ok("OK\n1\n0\n0\nAnna\tx\nWolkenried-HS137-AUT\t2026-02-02\t131.5\t1\t4\n"));
    SetServer(peer.Port());
    OpenPlayer(u"Anna");
    ASSERT_EQ(CurrentId(), ScreenId::OnlineHillRecords);
    EXPECT_TRUE(Records().GetTab(1)->IsVisible());
    Records().SelectSource(1);
    ASSERT_TRUE(FramesUntil([&] { return Records().GetOnlineRecords().size() == 1; }));
    // One request in all, for opening the player and switching to the online table together.
    ASSERT_EQ(peer.Requests().size(), 1u);
    // After the three opening lines come the name with the login hash, the source and two numbers;
    // the password itself is not sent. The hash is taken from the screen's own player, so this
    // pins that it is sent, not how it is made.
    EXPECT_EQ(BodyOf(peer.Requests()[0]), "HVR4/1.10.0\none\ntwo\nAnna\t" +
                                              WideToUtf8(Records().GetPlayer().GetLoginHash()) +
                                              "\nonline\n0\n0\n");
    // The offline table lists three hills, but the online one lists what the server returned.
    ASSERT_EQ(Records().GetRows().size(), 1u);
    EXPECT_EQ(Records().GetRows()[0]->GetLabel(CMHillRecordRow::kDate)->GetText(), u"2026-02-02");
    EXPECT_TRUE(Records().GetUploadButton()->IsEmphasised());
    EXPECT_TRUE(Records().GetDeleteAllButton()->IsEmphasised());

    // Handed straight to the handler, without the peer. The refusal is told, and the online record
    // fetched before stays.
    const std::string notFound = "NOT FOUND\n";
    Records().OnPlayerReply(200, reinterpret_cast<const uint8_t*>(notFound.data()),
                            static_cast<uint32_t>(notFound.size()));
    EXPECT_EQ(*Records().GetShownMessage(), Text(u"GHR012") + Text(u"GHR023"));
    EXPECT_EQ(Records().GetOnlineRecords().size(), 1u);
}

TEST_F(PersonalRecordsTest, UploadSendsThePlayersRecordsAndTellsRefusals)
{
    WritePlayer(u"Anna", u"pw", false, true);
    // An upload takes two requests: the first is answered with a list of hills, the second sends
    // the records. The third answer meets the first request of the second upload, which is refused
    // with AUTH.
    HttpPeer peer(std::vector<HttpPeer::Reply>{{Ok("OK\nLindvika-HS104-NOR\n"), 0, false}, {Ok("OK\n"), 0, false},
                                               {Ok("AUTH\n"), 0, false}});
    SetServer(peer.Port());
    OpenPlayer(u"Anna");
    ASSERT_EQ(CurrentId(), ScreenId::OnlineHillRecords);
    Records().OnUploadClicked(0);
    ASSERT_TRUE(BoxShown(0));
    Records().GetBox(0)->OnButton(0);
    GameFrame();
    // The count alone is not enough: a request is counted when it reaches the peer, while the
    // screen may still be waiting for the answer.
    ASSERT_TRUE(FramesUntil([&] { return peer.Requests().size() == 2 && !BoxShown(1); }));
    EXPECT_FALSE(BoxShown(2));
    EXPECT_EQ(rectest::RequestLine(peer.Requests()[1]), "POST /submit-hillrecords/ HTTP/1.0");

    Records().OnUploadClicked(0);
    Records().GetBox(0)->OnButton(0);
    ASSERT_TRUE(FramesUntil([&] { return BoxShown(2); }));
    EXPECT_EQ(Records().GetBox(2)->GetMessage()->GetText(), Text(u"PHRT012"));
}

TEST_F(PersonalRecordsTest, ANameWithALineBreakIsNotUploaded)
{
    WritePlayer(u"Anna", u"pw", false, true);
    // WritePlayer names the file after the player, so the name is changed afterwards, inside a
    // file that is still called Anna.plr.
    CMPlayer player;
    player.Load(PlayerPath(u"Anna"));
    // Request bodies are divided by line breaks, so this name would add a line of its own, "AUTH",
    // to the request.
    player.SetName(u"Anna\rAUTH");
    player.SaveAs(PlayerPath(u"Anna"));
    HttpPeer peer(
        std::vector<HttpPeer::Reply>{{Ok("OK\nLindvika-HS104-NOR\n"), 0, false}, {Ok("OK\n"), 0, false}});
    SetServer(peer.Port());
    OpenPlayer(u"Anna");
    ASSERT_EQ(CurrentId(), ScreenId::OnlineHillRecords);
    // The break has to survive saving and loading, or the refusal below would be tested with an
    // ordinary name.
    ASSERT_EQ(Records().GetPlayer().GetName(), u"Anna\rAUTH");
    Records().OnUploadClicked(0);
    ASSERT_TRUE(BoxShown(0));
    Records().GetBox(0)->OnButton(0);
    GameFrame();
    ASSERT_TRUE(BoxShown(2));
    EXPECT_EQ(Records().GetBox(2)->GetMessage()->GetText(), Text(u"PHRT010"));
    EXPECT_FALSE(BoxShown(1));
    // The peer has answers ready, and ten frames give a request sent by mistake the time to reach
    // it.
    for (int frame = 0; frame < 10; ++frame)
        GameFrame();
    EXPECT_TRUE(peer.Requests().empty());
}
