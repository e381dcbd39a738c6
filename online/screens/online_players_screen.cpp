/*
 * Fills the players list of a room from its cup. Refresh asks the concrete screen for the players
 * in display order, then puts one row per player into the list view, using again the row kept
 * under the player's name where there is one. The cup is borrowed and must be of the screen's own
 * kind. The team screen sorts its players, while the individual screen takes them as the cup lists
 * them.
 */
#include "online/screens/online_players_screen.h"

#include <algorithm>

#include "core/text_conversion.h"
#include "gui/grid_viewport.h"
#include "gui/scroll_bars.h"
#include "online/rooms/online_cup.h"

CMOnlinePlayersScreenBase::CMOnlinePlayersScreenBase(CMWindowManager* windowManager)
    : CMRoomScreenFrame(windowManager, false)
{
    // Header positions are the rows' columns moved by the list's x of 50: the name at 4 gives 54,
    // the rating at 480 gives 530, the status at 1144 gives 1194.
    AddHeader(Text(u"OWCP001"), 54.0f, false);
    AddHeader(Text(u"OWCP002"), 350.0f, false);
    AddHeader(Text(u"OWCP003"), 530.0f, true);
    AddHeader(Text(u"OWCP004"), 1194.0f, true);
}

CMOnlinePlayersScreenBase::~CMOnlinePlayersScreenBase() = default;

void CMOnlinePlayersScreenBase::Show(const CMOnlineCupBase* cup)
{
    // Stored before the frame is shown, so that a refresh from then on reads the new cup.
    m_cup = cup;
    ShowForRoom(true);
}

void CMOnlinePlayersScreenBase::ShowForRoom(bool)
{
    // The players screen always offers READY.
    ShowFrame(true);
}

void CMOnlinePlayersScreenBase::Refresh()
{
    // Without a cup the title and the rows stay as they were.
    const CMOnlineCupBase* cup = GetCupBase();
    if (cup == nullptr)
        return;
    const std::vector<CMOnlinePlayer*> players = CollectPlayers();
    // The title counts the players in the room against the room's own count:
    // those who left stay listed (their results stand) but take no place.
    const auto present = std::count_if(players.begin(), players.end(),
                                       [](const CMOnlinePlayer* player) { return player->IsPresent(); });
    SetTitle(cup->GetCupName() + u" - " + Text(u"OWCPTIT") + u" " + UnsignedToText(static_cast<uint32_t>(present)) +
             u"/" + UnsignedToText(cup->GetRoomPlayerCount()));
    CMListView& view = *GetListView();
    // The view is emptied first because every row is added again below, in the new order; a row
    // used again would otherwise still be in its old place among the children.
    view.RemoveAllChildren();
    m_rows.Begin();
    uint32_t i = 0;
    for (CMOnlinePlayer* player : players)
    {
        const uint32_t colour = PlayerColour(*player);
        const float y = 25.0f * static_cast<float>(i);
        CMOnlineRoomPlayerRow* row = m_rows.Take(player->GetName());
        if (row != nullptr)
        {
            // A row used again still has the position and colour of its last use; a new one gets
            // both from its constructor.
            row->SetPosition(0.0f, y);
            row->SetColour(colour);
        }
        else
        {
            row = new CMOnlineRoomPlayerRow(GetWindowManager(), 0.0f, y, colour);
            m_rows.Put(player->GetName(), row);
        }
        // Set on each pass, as a row can move between odd and even places when players come or go.
        row->SetHighlighted(i % 2 == 1);
        row->SetText(CMOnlineRoomPlayerRow::kName, player->GetName());
        row->SetNation(player->GetNation());
        row->SetText(CMOnlineRoomPlayerRow::kRating, player->GetRatingText());
        row->SetText(CMOnlineRoomPlayerRow::kStatus, StatusText(*player));
        row->SetChatOn(player->IsChatOn());
        view.AddChild(row);
        ++i;
    }
    // Counts the listed players, so those who left are included, unlike in the title.
    GetScrollBar()->SetItemCount(i);
    m_rows.End();
}

CMOnlineTeamPlayersScreen::CMOnlineTeamPlayersScreen(CMWindowManager* windowManager)
    : CMOnlinePlayersScreenBase(windowManager)
{
}

CMOnlineTeamPlayersScreen::~CMOnlineTeamPlayersScreen() = default;

// Players equal in all three keys compare false both ways, as std::sort requires. Within one
// nation a rating of 1200 comes before 1100, and the name decides only between equal ratings.
bool CMOnlineTeamPlayersScreen::ComparePlayers(const CMOnlinePlayer* a, const CMOnlinePlayer* b)
{
    if (a->GetNation() != b->GetNation())
        return a->GetNation() < b->GetNation();
    if (a->GetRating() != b->GetRating())
        return a->GetRating() > b->GetRating();
    return a->GetName() < b->GetName();
}

std::vector<CMOnlinePlayer*> CMOnlineTeamPlayersScreen::CollectPlayers() const
{
    std::vector<CMOnlinePlayer*> players;
    // The cast is unchecked, so the cup must be a team cup and not null; Refresh tests for null
    // before it calls this. The pointers collected are borrowed from the slots.
    for (const auto& slot : static_cast<const CMOnlineTeamCup*>(GetCupBase())->GetPlayers())
        players.push_back(slot.second->GetPlayer().Get());
    std::sort(players.begin(), players.end(), &CMOnlineTeamPlayersScreen::ComparePlayers);
    return players;
}

CMOnlineIndividualPlayersScreen::CMOnlineIndividualPlayersScreen(CMWindowManager* windowManager)
    : CMOnlinePlayersScreenBase(windowManager)
{
}

CMOnlineIndividualPlayersScreen::~CMOnlineIndividualPlayersScreen() = default;

std::vector<CMOnlinePlayer*> CMOnlineIndividualPlayersScreen::CollectPlayers() const
{
    // No sorting here: the display order is the one in which the cup's container yields its slots.
    std::vector<CMOnlinePlayer*> players;
    for (const auto& slot : static_cast<const CMOnlineIndividualCup*>(GetCupBase())->GetPlayers())
        players.push_back(slot.second->GetPlayer().Get());
    return players;
}
