// The hill record screens as drawn (reference images in
// tests/records/references/; HVR4_BLESS=1 writes them).
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "core/file_system.h"
#include "core/md5.h"
#include "gui/drop_down_list.h"
#include "gui/modal_box.h"
#include "hill/hill_records.h"
#include "jumpers/player.h"
#include "records/global_hill_records_screen.h"
#include "records/hill_record_history_screen.h"
#include "records/local_hill_records_screen.h"
#include "records/online_hill_records_screen.h"
#include "records/personal_hill_records_screen.h"
#include "tests/records/records_fixture.h"
#include "tests/support/reference_image.h"

namespace
{

class RecordPictures : public rectest::RecordsFixture
{
protected:
    // Gives the screens a few frames to take in a change before it is checked or drawn.
    void Settle()
    {
        for (int i = 0; i < 4; ++i)
            GameFrame();
    }
    void CloseBox(CMHillRecordsQueryPanel& panel) { CloseModalBox(panel.GetMessageBox()); }
    // The size given here has to be the fixture's default of 1280 by 960, which the tests in this
    // file all use.
    bool Matches(const char* name)
    {
        return hvr4test::MatchesReferenceImage("tests/records/references", name, m_screen->Draw(0xFF000000u), 1280,
                                               960, 4);
    }
    // Hands a reply with status 200 straight to a screen's handler, so no server or network
    // exchange is needed. The bytes belong to the string and are only good during the call.
    static void Feed(const std::string& reply, const std::function<void(uint32_t, const uint8_t*, uint32_t)>& call)
    {
        call(200, reinterpret_cast<const uint8_t*>(reply.data()), static_cast<uint32_t>(reply.size()));
    }
};

} // namespace

TEST_F(RecordPictures, GlobalOnlineDailyWithTheCountryListOpen)
{
    auto& global = ScreenOf<CMGlobalHillRecordsScreen>(ScreenId::GlobalHillRecords);
    m_frontEnd->PushScreen(ScreenId::GlobalHillRecords);
    Settle();
    // An open box would be part of the picture, so it is closed here and again after the period is
    // chosen.
    CloseBox(global);
    global.SelectSource(1);
    Settle();
    global.SelectPeriod(4);
    Settle();
    CloseBox(global);
    // The second and third lines, 1 and 4, are the source and period selected above. The countries
    // line is what the opened list has to show.
    Feed("OK\n1\n4\n0\n*\nAUT\tFIN\tNOR\n"
         "Lindvika-HS104-NOR\tAnna Berg\t1\tNOR\t2026-03-01\t112.5\t7\t5\n"
         "Gorazdna-HS232-SLO\tJaka Novak\t2\tSLO\t2026-03-02\t241.0\t8\t6\n"
         "Wolkenried-HS137-AUT\tBo\t1\tAUT\t2026-03-03\t120.0\t9\t\n",
         [&](uint32_t s, const uint8_t* b, uint32_t l) { global.OnReply(s, b, l); });
    // Opened only after the reply, which brings the countries.
    global.GetCountryList()->SetOpen(true);
    Settle();
    // Checked before the picture, so a reply that was not taken fails with a plain count.
    ASSERT_EQ(global.GetRows().size(), 3u);
    EXPECT_TRUE(Matches("global-online-daily"));
}

TEST_F(RecordPictures, HillHistory)
{
    auto& history = ScreenOf<CMHillRecordHistoryScreen>(ScreenId::HillRecordHistory);
    m_frontEnd->PushScreen(ScreenId::GlobalHillRecords);
    Settle();
    CloseBox(ScreenOf<CMGlobalHillRecordsScreen>(ScreenId::GlobalHillRecords));
    // The second record has the same 112.5 as the first and an empty first field, and the next one
    // carries 3, so the picture covers a shared place.
    const std::string reply = "OK\n0\n0\n0\n*\nNOR\tAUT\nLindvika-HS104-NOR\n"
                              "1\tAnna Berg\t1\tNOR\t2026-01-01\t112.5\t5\n"
                              "\tBerit Dahl\t2\tNOR\t2026-01-02\t112.5\t0\n"
                              "3\tCarl Huber\t1\tAUT\t2026-01-03\t110.0\t6\n";
    // The global screen goes along as the last argument. The test itself never pushes the history
    // screen.
    history.OnRecordsReply(200, reinterpret_cast<const uint8_t*>(reply.data()),
                           static_cast<uint32_t>(reply.size()),
                           &ScreenOf<CMGlobalHillRecordsScreen>(ScreenId::GlobalHillRecords));
    Settle();
    EXPECT_TRUE(Matches("hill-history"));
}

TEST_F(RecordPictures, PersonalRecordsOfAPlayer)
{
    const std::string replay = "replay";
    // Written before the player, whose record carries the checksum of these bytes.
    std::ofstream(fetest::UserData::Native(u"Hovarin\\Replays\\Anna.rpl"), std::ios::binary) << replay;
    CMPlayer player;
    player.SetName(u"Anna");
    player.SetPassword(u"pw");
    player.SetAutoSubmit(true);
    player.SetHillRecord(u"Lindvika-HS104-NOR", u"2026-01-01", 111.5f, u"A", u"Anna",
                         ComputeMd5Text(replay.data(), static_cast<uint32_t>(replay.size())), true);
    player.SaveAs(GetDocumentsPath(u"Hovarin\\Players", true) + u"Anna.plr");
    auto& records = ScreenOf<CMOnlineHillRecordsScreen>(ScreenId::OnlineHillRecords);
    // The player is set before the screen is pushed, so its first frame already has the file to
    // show.
    records.SetPlayer(GetDocumentsPath(u"Hovarin\\Players", true) + u"Anna.plr");
    m_frontEnd->PushScreen(ScreenId::OnlineHillRecords);
    Settle();
    EXPECT_TRUE(Matches("personal-records"));
}

TEST_F(RecordPictures, LocalBrowser)
{
    // The files must be in place before the screen is pushed. Both hills get the same holder, date
    // and length, so only the hill differs between the two.
    for (const char16_t* hill : {u"Lindvika-HS104-NOR", u"Wolkenried-HS137-AUT"})
    {
        CMHillRecords records;
        records.Insert(u"Mika Lahtinen", u"2026-02-01", 109.5f);
        records.SaveAs(CMLocalHillRecordsScreen::GetBuiltInRecordPath(hill));
    }
    m_frontEnd->PushScreen(ScreenId::LocalHillRecords);
    Settle();
    EXPECT_TRUE(Matches("local-records"));
}
