/*
 * Tests the three screens that ask the server for records: the global table, the history of one
 * hill and the records of one player. Some tests let a local HTTP peer answer and compare whole
 * request bodies; others hand a reply straight to a screen's handler, which makes it easy to try
 * malformed ones. The global table also sends the requests for the other two screens through its
 * own HTTP client, so the tests wait until that client is idle before they ask again. A refused
 * reply has to leave the rows on show as they were.
 */
#include "records/global_hill_records_screen.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/file_list.h"
#include "core/file_system.h"
#include "core/text_conversion.h"
#include "hill/hill_catalogue.h"
#include <fstream>
#include "engine/net/http_client.h"
#include "gui/button_group.h"
#include "gui/buttons.h"
#include "gui/edit_box.h"
#include "gui/drop_down_list.h"
#include "gui/label.h"
#include "gui/list_buttons.h"
#include "gui/modal_box.h"
#include "hill/global_hill_records.h"
#include "records/hill_record_history_screen.h"
#include "records/hill_record_rows.h"
#include "records/player_hill_records_screen.h"
#include "tests/records/records_fixture.h"
#include "tests/support/http_peer.h"

using hvr4test::HttpPeer;
using rectest::BodyOf;
using rectest::Ok;

namespace
{

// The three lines that open the request bodies compared here; what follows depends on the request.
const std::string kHead = "HVR4/1.10.0\none\ntwo\n";
// The head is OK, three numbers, the country the answer is for ("*" for WORLD) and the countries
// to choose from. Each further line is one hill in eight fields divided by tabs. The last field is
// the replay id, 5 for Lindvika and empty for Wolkenried; the one before it, 7 for Lindvika, is
// the number that the tests pass to RequestRecords.
const std::string kGlobalReply = "OK\n0\n0\n0\n*\nNOR\tAUT\n"
                                 "Lindvika-HS104-NOR\tAnna\t1\tNOR\t2026-01-01\t150.5\t7\t5\n"
                                 "Wolkenried-HS137-AUT\tBo\t1\tAUT\t2026-01-02\t120\t9\t\n";

class QueryScreensTest : public rectest::RecordsFixture
{
protected:
    CMGlobalHillRecordsScreen& Global()
    {
        return ScreenOf<CMGlobalHillRecordsScreen>(ScreenId::GlobalHillRecords);
    }
    CMHillRecordHistoryScreen& History()
    {
        return ScreenOf<CMHillRecordHistoryScreen>(ScreenId::HillRecordHistory);
    }
    CMPlayerHillRecordsScreen& Player()
    {
        return ScreenOf<CMPlayerHillRecordsScreen>(ScreenId::PlayerHillRecords);
    }

    // No message gives an empty text, so a missing message fails the comparison instead of reading
    // through null.
    static std::u16string Shown(CMHillRecordsQueryPanel& panel)
    {
        const std::u16string* text = panel.GetShownMessage();
        return text != nullptr ? *text : u"";
    }
    static void CloseMessage(CMHillRecordsQueryPanel& panel) { CloseModalBox(panel.GetMessageBox()); }

    // Hands one reply to a handler, compares the message and closes it, so that the next case
    // cannot pass on an old one. The handlers differ in their arguments, so each test wraps its
    // own in a call that takes three. The trace names the reply that failed.
    template <typename Call>
    void ExpectFailure(CMHillRecordsQueryPanel& panel, const std::string& reply, uint32_t status,
                       const std::u16string& message, Call call)
    {
        SCOPED_TRACE(reply);
        call(status, reinterpret_cast<const uint8_t*>(reply.data()), static_cast<uint32_t>(reply.size()));
        EXPECT_EQ(Shown(panel), message);
        CloseMessage(panel);
    }
};

} // namespace

TEST_F(QueryScreensTest, OpeningTheGlobalTableAsksOnceAndStoresTheDefaultAnswer)
{
    HttpPeer peer(Ok(kGlobalReply));
    SetServer(peer.Port());
    m_frontEnd->PushScreen(ScreenId::GlobalHillRecords);
    ASSERT_TRUE(FramesUntil([&] { return Global().GetRows().size() == 2; }));
    ASSERT_TRUE(FramesUntil([&] { return peer.Requests().size() >= 1; }));
    EXPECT_EQ(rectest::RequestLine(peer.Requests()[0]), "POST /download-hillrecords/ HTTP/1.0");
    // After the opening lines come the hill, "*" for the whole table, then the country, the source
    // and two numbers.
    EXPECT_EQ(BodyOf(peer.Requests()[0]), kHead + "*\n*\noffline\n0\n0\n");
    const auto& rows = Global().GetRows();
    EXPECT_EQ(rows[0]->GetName(), u"Anna");
    EXPECT_EQ(rows[0]->GetLabel(CMGlobalHillRecordRow::kLength)->GetText(), u"150.50 m");
    EXPECT_EQ(rows[0]->GetHillBox()->GetText(), u"Lindvika");
    // A record without replay shows its hill box alone.
    EXPECT_EQ(rows[1]->GetHolderButton()->GetParent(), nullptr);
    EXPECT_EQ(rows[1]->GetHillBox()->GetParent(), static_cast<CMUiElement*>(rows[1].Get()));
    EXPECT_TRUE(Global().GetRecords().HasHill(u"Lindvika-HS104-NOR"));
    // The two countries of the reply and WORLD, which has index 0.
    EXPECT_EQ(Global().GetCountryList()->GetCount(), 3u);

    // The three requests of the rows, golden.
    Global().RequestRecords(7);
    ASSERT_TRUE(FramesUntil([&] { return peer.Requests().size() >= 2; }));
    EXPECT_EQ(BodyOf(peer.Requests()[1]), kHead + "7\n*\noffline\n0\n0\n");
    EXPECT_EQ(History().GetHillId(), 7u);
    // Only a wait, whose result is not checked: the next request uses the same client.
    FramesUntil([&] { return !Global().GetHttpClient()->IsActive(); });
    Global().RequestPlayer(u"Anna Berg");
    ASSERT_TRUE(FramesUntil([&] { return peer.Requests().size() >= 3; }));
    // The name stands in place of both the hill and the country, so this body is one line shorter.
    EXPECT_EQ(BodyOf(peer.Requests()[2]), kHead + "Anna Berg\noffline\n0\n0\n");
    EXPECT_EQ(Player().GetRequestedName(), u"Anna Berg");
    FramesUntil([&] { return !Global().GetHttpClient()->IsActive(); });
    Global().RequestReplay(5);
    ASSERT_TRUE(FramesUntil([&] { return peer.Requests().size() >= 4; }));
    // A replay is asked for by source and id alone.
    EXPECT_EQ(BodyOf(peer.Requests()[3]), kHead + "offline\n5\n");
    FramesUntil([&] { return !Global().GetHttpClient()->IsActive(); });

    // Leaving writes the set with the check box's flag.
    m_frontEnd->PopScreen(kPopDone);
    // Loaded into a fresh object, so the check rests on the file and not on what the screen still
    // holds.
    CMGlobalHillRecords saved;
    saved.Load(GetDocumentsPath(u"Hovarin\\Hill Records\\Global Hill Records.ghr", false));
    EXPECT_TRUE(saved.HasHill(u"Lindvika-HS104-NOR"));
    EXPECT_FALSE(saved.GetAutoDownload());
}

TEST_F(QueryScreensTest, ASourceChangeOnTheGlobalTableAsksOnceAndTheOthersFollowSilently)
{
    HttpPeer peer(Ok(kGlobalReply));
    SetServer(peer.Port());
    m_frontEnd->PushScreen(ScreenId::GlobalHillRecords);
    // The opening request has to be over, so that the source change makes the second one.
    ASSERT_TRUE(FramesUntil([&] { return Global().GetRows().size() == 2 && !Global().GetHttpClient()->IsActive(); }));
    Global().SelectSource(1);
    ASSERT_TRUE(FramesUntil([&] { return peer.Requests().size() >= 2; }));
    FramesUntil([&] { return !Global().GetHttpClient()->IsActive(); });
    // Five more frames give an extra request, perhaps from one of the other screens, the time to
    // show up in the count.
    for (int k = 0; k < 5; ++k)
        GameFrame();
    EXPECT_EQ(peer.Requests().size(), 2u);
    EXPECT_EQ(BodyOf(peer.Requests()[1]), kHead + "*\n*\nonline\n0\n0\n");
    // The other two screens take over the source, but their clients stay idle: only the screen in
    // front asks.
    EXPECT_EQ(History().GetSourceIndex(), 1u);
    EXPECT_EQ(Player().GetSourceIndex(), 1u);
    EXPECT_FALSE(History().GetHttpClient()->IsActive());
    EXPECT_FALSE(Player().GetHttpClient()->IsActive());

    // WORLD after a reply that echoed "*" asks nothing.
    Global().OnCountryChanged(0);
    GameFrame();
    EXPECT_EQ(peer.Requests().size(), 2u);
}

TEST_F(QueryScreensTest, CurrentAndPreviousShowOnlyForOnlinePeriods)
{
    CMPlayerHillRecordsScreen& player = Player();
    EXPECT_FALSE(player.GetTab(7)->IsVisible());
    // Tabs 7 and 8 need both the online source and a fitting period. Period 4 shows them; period 0
    // hides tab 7 again although the source is still online.
    player.SelectSource(1);
    player.SelectPeriod(4);
    Frame();
    EXPECT_TRUE(player.GetTab(7)->IsVisible());
    EXPECT_TRUE(player.GetTab(8)->IsVisible());
    player.SelectPeriod(0);
    Frame();
    EXPECT_FALSE(player.GetTab(7)->IsVisible());
    // The period tabs lie on the ONLINE page.
    EXPECT_EQ(player.GetTab(2)->GetParent(), player.GetOnlinePage());
}

TEST_F(QueryScreensTest, TheBusyLabelFadesInAndCountsDots)
{
    // This reply keeps the request open, so the client stays active while the test steps through
    // the time.
    HttpPeer peer(std::vector<HttpPeer::Reply>{{"", 0, true}});
    SetServer(peer.Port());
    m_frontEnd->PushScreen(ScreenId::GlobalHillRecords);
    // The advances add up to 0, 199, 200, 499, 500 and 800 ms. The fade takes 500 ms: 255 * 199 /
    // 500 gives 101, 200 ms gives 102, 499 ms gives 254, and from 500 ms on it stays at 255. The
    // dots fit one more every 200 ms, from none to three and round again: 499 / 200 gives 2, and
    // 800 / 200 gives 4, which is none.
    const struct
    {
        uint32_t advance;
        size_t dots;
        uint32_t alpha;
    } steps[] = {{0, 0, 0}, {199, 0, 101}, {1, 1, 102}, {299, 2, 254}, {1, 2, 255}, {300, 0, 255}};
    const std::u16string base = Text(u"GHR017");
    for (const auto& step : steps)
    {
        SCOPED_TRACE(step.advance);
        GameFrame(step.advance);
        ASSERT_TRUE(Global().GetHttpClient()->IsActive());
        EXPECT_TRUE(Global().GetBusyLabel()->IsVisible());
        EXPECT_EQ(Global().GetBusyLabel()->GetText(), base + std::u16string(step.dots, u'.'));
        EXPECT_EQ(Global().GetBusyLabel()->GetAlpha(), step.alpha);
    }
    // The label belongs to a running request, so ending the request has to hide it by the next
    // frame.
    Global().GetHttpClient()->Abort();
    GameFrame();
    EXPECT_FALSE(Global().GetBusyLabel()->IsVisible());
}

TEST_F(QueryScreensTest, RefusedGlobalRepliesChangeNothing)
{
    CMGlobalHillRecordsScreen& global = Global();
    // A good reply comes first, so that there are rows and a source which the refused ones could
    // spoil.
    const std::string good = kGlobalReply;
    global.OnReply(200, reinterpret_cast<const uint8_t*>(good.data()), static_cast<uint32_t>(good.size()));
    ASSERT_EQ(global.GetRows().size(), 2u);
    const auto call = [&](uint32_t status, const uint8_t* body, uint32_t length) { global.OnReply(status, body, length); };
    const std::u16string key = Text(u"GHR011");
    // The status counts as well as the text: "OK" with 404 is refused.
    ExpectFailure(global, "OK\n", 404, key + Text(u"GHR021"), call);
    ExpectFailure(global, "UPDATE\n", 200, key + Text(u"GHR022"), call);
    ExpectFailure(global, "AUTH\n", 200, key + Text(u"GHR023"), call);
    // Lines end in a bare \n, so the first line here is "OK\r", which is not "OK".
    ExpectFailure(global, "OK\r\n0\n0\n0\n*\n\n", 200, key + Text(u"GHR021"), call);
    ExpectFailure(global, "OK\nzero\n0\n0\n*\n\n", 200, key + Text(u"GHR021"), call);
    // The head is well formed and names source 1; only the length "far" is wrong. The check of
    // m_shownSource against 0 below shows that nothing of the head is taken over when a row fails.
    ExpectFailure(global, "OK\n1\n0\n0\n*\n\nLindvika-HS104-NOR\tA\t1\tNOR\td\tfar\t7\t5\n", 200, key + Text(u"GHR021"),
                  call);
    // This reply breaks off inside the head.
    ExpectFailure(global, "OK\n0\n0\n", 200, key + Text(u"GHR021"), call);
    std::string tooMany = "OK\n0\n0\n0\n*\n\n";
    // A complete head followed by 10001 lines of a single field is refused with the same message.
    for (int k = 0; k < 10001; ++k)
        tooMany += "x\n";
    ExpectFailure(global, tooMany, 200, key + Text(u"GHR021"), call);
    // An error brings neither status nor text, so it has its own handler and its own reason,
    // GHR020.
    global.OnError(10061);
    EXPECT_EQ(Shown(global), key + Text(u"GHR020"));
    CloseMessage(global);
    EXPECT_EQ(global.GetRows().size(), 2u);
    EXPECT_EQ(global.m_shownSource, 0u);
    EXPECT_TRUE(global.GetRecords().HasHill(u"Lindvika-HS104-NOR"));
}

TEST_F(QueryScreensTest, HistoryRowsShareTheirPositionAndRefusalsKeepThem)
{
    CMHillRecordHistoryScreen& history = History();
    // The head gives source 1, period 2, a further number, country NOR, the countries and the
    // hill. A row has seven fields: position, name, number, country, date, length and replay id.
    // Berit's position is empty because she shares the first place with Anna at 150.5; Carl
    // follows as third.
    const std::string good = "OK\n1\n2\n1\nNOR\nNOR\tAUT\nLindvika-HS104-NOR\n"
                             "1\tAnna\t1\tNOR\t2026-01-01\t150.5\t5\n"
                             "\tBerit\t2\tNOR\t2026-01-02\t150.5\t0\n"
                             "3\tCarl\t1\tAUT\t2026-01-03\t140.0\t6\n";
    // The last argument is the screen that asked. Here it is the global table, so the reply has to
    // bring the history to the front.
    history.OnRecordsReply(200, reinterpret_cast<const uint8_t*>(good.data()), static_cast<uint32_t>(good.size()),
                           &Global());
    EXPECT_EQ(CurrentId(), ScreenId::HillRecordHistory);
    const auto& rows = history.GetRows();
    ASSERT_EQ(rows.size(), 3u);
    // The number behind the name is shown for Berit, who has 2, and left out for Anna, who has 1.
    EXPECT_EQ(rows[1]->GetName(), u"Berit 2");
    EXPECT_EQ(rows[0]->GetName(), u"Anna");
    // The second row knows the shared position, but its label is hidden as long as the row above
    // shows the same one.
    EXPECT_EQ(rows[1]->GetText(CMHillRecordHistoryRow::kPosition), u"1");
    EXPECT_TRUE(rows[0]->GetLabel(CMHillRecordHistoryRow::kPosition)->IsVisible());
    EXPECT_FALSE(rows[1]->GetLabel(CMHillRecordHistoryRow::kPosition)->IsVisible());
    EXPECT_EQ(history.m_shownSource, 1u);
    EXPECT_EQ(history.m_shownPeriod, 2u);
    EXPECT_EQ(history.m_shownCountry, u"NOR");
    // Hiding the first row lets the second show the shared position.
    history.GetFilterBox()->SetText(u"berit", false);
    Frame();
    EXPECT_TRUE(rows[1]->GetLabel(CMHillRecordHistoryRow::kPosition)->IsVisible());
    // Its own reply does not push it again.
    const size_t depth = m_frontEnd->GetDepth();
    history.OnRecordsReply(200, reinterpret_cast<const uint8_t*>(good.data()), static_cast<uint32_t>(good.size()),
                           &history);
    EXPECT_EQ(m_frontEnd->GetDepth(), depth);

    // The history counts as the asker here, so the refusals are met on the screen that is already
    // in front.
    const auto call = [&](uint32_t status, const uint8_t* body, uint32_t length)
    { history.OnRecordsReply(status, body, length, &history); };
    const std::u16string key = Text(u"GHR011");
    ExpectFailure(history, "AUTH\n", 200, key + Text(u"GHR023"), call);
    // Six fields instead of seven: the replay id is missing.
    ExpectFailure(history, "OK\n1\n2\n1\nNOR\n\nX\n1\tA\t1\tNOR\td\t1\n", 200, key + Text(u"GHR021"), call);
    // Seven fields, but the replay id is not a number.
    ExpectFailure(history, "OK\n1\n2\n1\nNOR\n\nX\n1\tA\t1\tNOR\td\t1\tnine\n", 200, key + Text(u"GHR021"), call);
    EXPECT_EQ(history.GetRows().size(), 3u);
    EXPECT_EQ(history.m_shownPeriod, 2u);
}

TEST_F(QueryScreensTest, ACustomHillThatIsNotInstalledIsTitledByTheUnknownName)
{
    CMHillRecordHistoryScreen& history = History();
    // No installed hill matches "ABCDEF*", and no rows follow the head. Expected are a title and
    // an empty table.
    const std::string reply = "OK\n0\n0\n0\n*\n\nABCDEF*\n";
    history.OnRecordsReply(200, reinterpret_cast<const uint8_t*>(reply.data()), static_cast<uint32_t>(reply.size()),
                           &history);
    EXPECT_EQ(history.GetTitle() != nullptr, true);
    EXPECT_EQ(history.GetRows().size(), 0u);
}

TEST_F(QueryScreensTest, PlayerRepliesFillTheTableOrAreRefused)
{
    CMPlayerHillRecordsScreen& player = Player();
    player.SetRequestedName(u"Anna");
    // Rows have five fields, the last being the replay id. The four lines are a plain record, one
    // without a replay, a second one for the first hill and one for a hill that is not installed.
    const std::string good = "OK\n1\n0\n0\nAnna\tNOR\n"
                             "Lindvika-HS104-NOR\t2026-01-01\t150.5\t3\t5\n"
                             "Wolkenried-HS137-AUT\t2026-01-02\t140.0\t2\t\n"
                             "Lindvika-HS104-NOR\t2026-01-05\t99.0\t1\t8\n"
                             "Elsewhere\t2026-01-03\t130.0\t1\t4\n";
    player.OnPlayerReply(200, reinterpret_cast<const uint8_t*>(good.data()), static_cast<uint32_t>(good.size()),
                         &Global());
    EXPECT_EQ(CurrentId(), ScreenId::PlayerHillRecords);
    EXPECT_EQ(player.GetShownName(), u"Anna");
    // The hill that is not installed stays in the map without a row; the
    // first record of a hill wins.
    EXPECT_EQ(player.GetRecords().size(), 3u);
    // The later line with 99.0 must not replace this one. The text keeps the single decimal of the
    // reply, while the global table shows the same length as 150.50 m.
    EXPECT_EQ(player.GetRecords().at(u"Lindvika-HS104-NOR")->lengthText, u"150.5 m");
    const auto& rows = player.GetRows();
    // Three hills are in the map, but Elsewhere gets no row.
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0]->GetLabel(CMPlayerHillRecordRow::kDate)->GetText(), u"2026-01-01");
    // Replay id 0: hill, flag and size only.
    EXPECT_EQ(rows[1]->GetReplayButton()->GetParent(), nullptr);

    const auto call = [&](uint32_t status, const uint8_t* body, uint32_t length)
    { player.OnPlayerReply(status, body, length, &player); };
    // An unknown player has a complete message of its own; the other refusals put their reason
    // behind GHR012.
    ExpectFailure(player, "NOT FOUND\n", 200, Text(u"GHR014"), call);
    ExpectFailure(player, "UPDATE\n", 200, Text(u"GHR012") + Text(u"GHR022"), call);
    // The line with the name lacks its country field.
    ExpectFailure(player, "OK\n1\n0\n0\nAnna\n", 200, Text(u"GHR012") + Text(u"GHR021"), call);
    // The fourth field of a row has to be a number.
    ExpectFailure(player, "OK\n1\n0\n0\nAnna\tNOR\nX\td\t1\tone\t\n", 200, Text(u"GHR012") + Text(u"GHR021"), call);
    ExpectFailure(player, "OK\n", 500, Text(u"GHR012") + Text(u"GHR021"), call);
    EXPECT_EQ(player.GetRecords().size(), 3u);
    EXPECT_EQ(player.GetShownName(), u"Anna");
    // A failed search does not change what GHR006 asks for.
    player.SetRequestedName(u"Nobody");
    EXPECT_EQ(player.GetShownName(), u"Anna");
}

TEST_F(QueryScreensTest, CustomHillsAddTheirIdentityPrefixes)
{
    for (const char* name : {"Alpha-HS100-NOR", "Bravo-HS120-FIN"})
        std::ofstream(fetest::UserData::Native(u"Hovarin\\Custom Hills") / (std::string(name) + ".xml"))
            << "<hill name=\"" << name << "\"/>\n";
    m_frontEnd->RefreshCustomHills();
    const CMFileList& files = *m_frontEnd->GetCustomHillFiles();
    // Counts the files whose identity is known, reading the list anew at each call, so that it can
    // be polled while frames run.
    const auto known = [&]
    {
        uint32_t count = 0;
        for (uint32_t i = 0; i < files.GetCount(); ++i)
            count += m_frontEnd->GetCustomHillCatalogue()->GetIdByFile(files.GetName(i)) != nullptr ? 1 : 0;
        return count;
    };
    ASSERT_TRUE(FramesUntil([&] { return known() == 2; }));
    // Each custom hill adds the first four characters of its identity on a line of its own, in the
    // order of the file list. The wait above makes sure that none of these lookups gives null.
    std::string prefixes;
    for (uint32_t i = 0; i < files.GetCount(); ++i)
        prefixes += WideToUtf8(m_frontEnd->GetCustomHillCatalogue()->GetIdByFile(files.GetName(i))->substr(0, 4)) + "\n";
    HttpPeer peer(Ok(kGlobalReply));
    SetServer(peer.Port());
    m_frontEnd->PushScreen(ScreenId::GlobalHillRecords);
    // Also waits for the client, because the next request goes through it.
    ASSERT_TRUE(FramesUntil([&] { return peer.Requests().size() >= 1 && !Global().GetHttpClient()->IsActive(); }));
    EXPECT_EQ(BodyOf(peer.Requests()[0]), kHead + "*\n*\noffline\n0\n0\n" + prefixes);
    Global().RequestPlayer(u"Anna");
    ASSERT_TRUE(FramesUntil([&] { return peer.Requests().size() >= 2 && !Global().GetHttpClient()->IsActive(); }));
    EXPECT_EQ(BodyOf(peer.Requests()[1]), kHead + "Anna\noffline\n0\n0\n" + prefixes);
    Global().RequestRecords(7);
    ASSERT_TRUE(FramesUntil([&] { return peer.Requests().size() >= 3; }));
    // A request for one hill names it by id and carries no prefixes.
    EXPECT_EQ(BodyOf(peer.Requests()[2]), kHead + "7\n*\noffline\n0\n0\n");
}
