// The lobby's, the cup server's and the rooms' record rows: a nation code
// ends just before its flag, and a flag before a hill's size ends before the
// size's first letter, whatever our font's widths.
#include <gtest/gtest.h>

#include "gui/flag_sprite.h"
#include "gui/label.h"
#include "online/cup_server_rows.h"
#include "online/lobby_rows.h"
#include "online/rooms/online_record_list.h"
#include "tests/gui/widget_fixture.h"

namespace
{

// The code's anchor (its right edge) is the gap before the flag's left edge.
void ExpectCodeEndsBeforeFlag(const CMLabel& code, const CMFlagSprite& flag)
{
    EXPECT_FLOAT_EQ(code.GetX(), flag.GetX() - kNationCodeGap);
}

TEST(NationColumnRowsTest, CodesEndBeforeTheirFlags)
{
    guitest::WidgetFixture fixture;
    CMWindowManager* windowManager = fixture.GetWindowManager();

    CMCountedPtr<CMCupServerPlayerRow> player(new CMCupServerPlayerRow(windowManager, 0.0f, 0.0f));
    player->SetNation(u"NOR");
    ExpectCodeEndsBeforeFlag(*player->GetLabel(CMCupServerPlayerRow::kNation), *player->GetFlag());

    CMCountedPtr<CMLobbyServerEntry> server(new CMLobbyServerEntry(windowManager, nullptr, 0.0f, 0.0f));
    ExpectCodeEndsBeforeFlag(*server->GetLabel(CMLobbyServerEntry::kNation), *server->GetFlag());

    CMCountedPtr<CMLobbyChatterRow> chatter(new CMLobbyChatterRow(windowManager, 0.0f, 0.0f, 0xFFFF77u));
    chatter->SetNation(u"NOR");
    ExpectCodeEndsBeforeFlag(*chatter->GetLabel(CMLobbyChatterRow::kNation), *chatter->GetFlag());

    CMCountedPtr<CMLobbyListEntry> friendEntry(new CMLobbyListEntry(windowManager, 0.0f, 0.0f));
    ExpectCodeEndsBeforeFlag(*friendEntry->GetLabel(CMLobbyListEntry::kNation), *friendEntry->GetFlag());

    CMCountedPtr<CMOnlineRecordRow> record(new CMOnlineRecordRow(windowManager, 0.0f));
    record->SetTexts(u"WR", u"", u"Anna", u"NOR", u"123.46 m");
    ExpectCodeEndsBeforeFlag(*record->GetLabel(CMOnlineRecordRow::kNation), *record->GetFlag());
}

TEST(NationColumnRowsTest, AHillsFlagEndsBeforeItsSize)
{
    guitest::WidgetFixture fixture;
    CMCountedPtr<CMCupServerHillRow> hill(
        new CMCupServerHillRow(fixture.GetWindowManager(), 0.0f, 0.0f, false));
    hill->SetNation(u"SLO");
    for (const char16_t* size : {u"HS232", u"K90", u""})
    {
        hill->SetSize(size);
        const CMLabel& label = *hill->GetLabel(CMCupServerHillRow::kSize);
        const CMFlagSprite& flag = *hill->GetFlag();
        const float room = label.GetX() - (flag.GetX() + flag.GetWidth() + kNationCodeGap);
        ASSERT_GT(room, 0.0f);
        EXPECT_EQ(label.GetSizeToFit(size, label.GetTextSize(), room + 0.01f), label.GetTextSize()) << room;
        // Never further right than its own place.
        EXPECT_LE(flag.GetX(), 364.0f - 85.0f);
    }
}

} // namespace
