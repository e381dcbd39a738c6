// A click on a row of the players or the statistics list whose player file
// cannot be read, for each way the file can stand in the way.
#include <filesystem>
#include <string>

#include "core/file_list.h"
#include "core/language_table.h"
#include "core/text_conversion.h"
#include "engine/app/window_manager.h"
#include "frontend/player_screens.h"
#include "frontend/statistics_screens.h"
#include "gui/buttons.h"
#include "gui/label.h"
#include "gui/row_bands.h"
#include "gui/unread_entry.h"
#include "jumpers/player.h"
#include "tests/frontend/screens_fixture.h"
#include "tests/support/spoiled_file.h"

namespace
{

using hvr4test::U8;

class UnreadPlayerRows : public fetest::MadeFrontEnd
{
protected:
    UnreadPlayerRows()
    {
        fetest::KeepOnlyScreens(m_parts, {ScreenId::PlayerList, ScreenId::PlayerEdit, ScreenId::Statistics,
                                          ScreenId::PlayerStatistics});
    }
};

// Nothing is opened, the list stays, the player reads why with the file as
// he knows it, and what stands there is left as it was.
TEST_F(UnreadPlayerRows, ARowWhoseFileCannotBeReadIsToldAndOpensNothing)
{
    const CMLanguageTable& texts = *WindowManager()->GetLanguageTable();
    const std::string documents = fetest::UserData::Native(u"").string();
    auto& players = *static_cast<CMPlayerListScreen*>(m_frontEnd->GetScreen(ScreenId::PlayerList));
    auto& statistics = *static_cast<CMStatisticsScreen*>(m_frontEnd->GetScreen(ScreenId::Statistics));
    const struct
    {
        ScreenId list;
        const char* name;
    } lists[] = {{ScreenId::PlayerList, "players"}, {ScreenId::Statistics, "statistics"}};
    uint32_t caseNumber = 0;
    std::filesystem::path spoilt;
    for (const auto& list : lists)
    {
        for (const hvr4test::SpoilCase& spoil : hvr4test::kSpoilCases)
        {
            SCOPED_TRACE(std::string(list.name) + ", " + spoil.name);
            while (m_frontEnd->GetDepth() > 1)
                m_frontEnd->PopScreen(kPopDone);
            hvr4test::UnspoilAccess(spoilt);
            std::filesystem::remove_all(spoilt);
            const std::u16string key = u"Player" + UnsignedToText(++caseNumber);
            CMPlayer player;
            player.SetName(key);
            player.AddJumpStatistics(m_frontEnd->GetHillFiles()->GetName(0), true, 117.5f, 45.0f, false);
            player.SaveAs(fetest::PlayerPath(key));
            spoilt = fetest::UserData::Native(u"Hovarin\\Players\\" + key + u".plr");
            // Spoilt once listed: a folder or a pipe found by a later look
            // at the folder is no player of the list.
            m_frontEnd->GetPlayerFiles()->Rescan();
            m_frontEnd->PushScreen(list.list);
            Pump();
            ASSERT_TRUE(hvr4test::SpoilFile(spoilt, spoil.spoil));
            const std::string before = hvr4test::Snapshot(spoilt);
            CMMenuScreen* screen = m_frontEnd->GetCurrentScreen();
            int32_t index = -1;
            if (list.list == ScreenId::PlayerList)
            {
                for (size_t k = 0; k < players.GetEntryCount(); ++k)
                    if (players.GetEntry(k)->GetFileName() == key)
                        index = static_cast<int32_t>(k);
                ASSERT_GE(index, 0);
                EXPECT_NO_THROW(players.OnEntryClicked(index));
            }
            else
            {
                for (size_t k = 0; k < statistics.GetItemCount(); ++k)
                    if (statistics.GetItem(k)->GetFileName() == key)
                        index = static_cast<int32_t>(k);
                ASSERT_GE(index, 0);
                EXPECT_NO_THROW(statistics.OnPlayerClicked(index));
            }
            Pump();
            EXPECT_EQ(m_frontEnd->GetCurrentScreen(), screen);
            const std::u16string shown = u"\"Hovarin/Players/" + key + u".plr\"";
            EXPECT_EQ(U8(MessageText()), U8(ReplaceAll(texts.GetText(spoil.key), u"%1", shown)));
            EXPECT_EQ(U8(MessageText()).find(documents), std::string::npos);
            EXPECT_EQ(hvr4test::Snapshot(spoilt), before);
            m_frontEnd->CloseMessage();
        }
    }
    hvr4test::UnspoilAccess(spoilt);
}

// A folder in a player file's place is a player of both lists all the same:
// his row shows his name red with why, and a click on it opens nothing and
// tells why, with the file as the player knows it; the folder and what it
// holds stay as they were.
TEST_F(UnreadPlayerRows, AFolderInAPlayersPlaceIsShownAsThatAndToldWhenClicked)
{
    const CMLanguageTable& texts = *WindowManager()->GetLanguageTable();
    auto& players = *static_cast<CMPlayerListScreen*>(m_frontEnd->GetScreen(ScreenId::PlayerList));
    auto& statistics = *static_cast<CMStatisticsScreen*>(m_frontEnd->GetScreen(ScreenId::Statistics));
    const std::filesystem::path folder = fetest::UserData::Native(u"Hovarin\\Players\\Folder Ann.plr");
    std::filesystem::create_directories(folder);
    fetest::WriteBytes(folder / "notes.txt", "mine");
    m_frontEnd->GetPlayerFiles()->Rescan();
    const std::u16string cause = texts.GetText(u"RDROWDIR");
    const std::u16string told =
        ReplaceAll(texts.GetText(u"RDDIR"), u"%1", u"\"Hovarin/Players/Folder Ann.plr\"");
    for (const ScreenId list : {ScreenId::PlayerList, ScreenId::Statistics})
    {
        SCOPED_TRACE(list == ScreenId::PlayerList ? "players" : "statistics");
        m_frontEnd->PushScreen(list);
        Pump();
        const bool onPlayers = list == ScreenId::PlayerList;
        const size_t count = onPlayers ? players.GetEntryCount() : statistics.GetItemCount();
        int32_t index = -1;
        for (size_t k = 0; k < count; ++k)
        {
            const CMPlayerFileButton& row = onPlayers ? *players.GetEntry(k) : *statistics.GetItem(k);
            if (row.GetFileName() == u"Folder Ann")
                index = static_cast<int32_t>(k);
            else
                EXPECT_EQ(row.GetUnreadCause(), u"");
        }
        ASSERT_GE(index, 0);
        const CMPlayerFileButton& row = onPlayers ? *players.GetEntry(static_cast<size_t>(index))
                                                  : *statistics.GetItem(static_cast<size_t>(index));
        EXPECT_EQ(U8(row.GetUnreadCause()), U8(cause));
        EXPECT_EQ(U8(row.GetButton()->GetCaption()->GetText()), U8(u"Folder Ann (" + cause + u")"));
        EXPECT_EQ(row.GetButton()->GetCaption()->GetColour(), kUnreadEntryColour);
        CMMenuScreen* screen = m_frontEnd->GetCurrentScreen();
        if (onPlayers)
            EXPECT_NO_THROW(players.OnEntryClicked(index));
        else
            EXPECT_NO_THROW(statistics.OnPlayerClicked(index));
        Pump();
        EXPECT_EQ(m_frontEnd->GetCurrentScreen(), screen);
        EXPECT_EQ(U8(MessageText()), U8(told));
        m_frontEnd->CloseMessage();
        m_frontEnd->PopScreen(kPopDone);
        Pump();
    }
    EXPECT_EQ(fetest::ReadBytes(folder / "notes.txt"), "mine");
}

} // namespace
