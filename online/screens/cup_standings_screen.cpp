/*
 * Fills the table of cup standings, either teams with their members or single players. The base
 * constructor sets up the column headers, and BeginList puts up the title and empties the list.
 * Each Refresh then sorts the cup's entries by place, takes back or creates one row per name,
 * writes its texts and adds it to the list from top to bottom. Refresh must stop when BeginList
 * returns false, because the code after it reads the cup unchecked. Export goes through OnExport,
 * which makes the same check before MakeExport runs.
 */
#include "online/screens/cup_standings_screen.h"

#include <algorithm>
#include <vector>

#include "core/text_conversion.h"
#include "engine/app/window_manager.h"
#include "gui/buttons.h"
#include "gui/colour_functions.h"
#include "gui/grid_viewport.h"
#include "gui/scroll_bars.h"
#include "online/rooms/online_cup.h"
#include "online/screens/online_player_row.h"
#include "online/screens/standings_export.h"

namespace
{

// Team rows get their colour once, on creation, so a reused row needs only a new position.
// Individual rows follow the player's colour and are recoloured on each refresh.
constexpr uint32_t kTeamRowBaseColour = 0xFFFF77u;

// Tied rows show their place once.
class CMShownPlace
{
public:
    // Compares the new text with the last one returned, so the caller must pass places in sorted
    // order. Places 1, 2, 2, 4 give "1.", "2.", an empty text and "4.".
    std::u16string Next(uint32_t place)
    {
        const std::u16string text = UnsignedToText(place) + u".";
        if (text == m_last)
            return std::u16string();
        m_last = text;
        return text;
    }

private:
    std::u16string m_last;
};

} // namespace

CMOnlineCupStandingsScreenBase::CMOnlineCupStandingsScreenBase(CMWindowManager* windowManager)
    : CMRoomScreenFrame(windowManager, true)
{
    AddHeader(Text(u"OWCS001"), kRoomListX + kRoomPlaceRight, true);
    AddHeader(Text(u"OWCS002"), 100.0f, false);
    AddHeader(Text(u"OWCS003"), 350.0f, false);
    AddHeader(Text(u"OWCS004"), 530.0f, true);
    // The numerals head the counts of wins, second places and third places, in the order Refresh
    // passes them to SetPlacings.
    AddHeader(u"I", 710.0f, true);
    AddHeader(u"II", 770.0f, true);
    AddHeader(u"III", 830.0f, true);
    AddHeader(u"N", 910.0f, true);
    AddHeader(Text(u"OWCS005"), 1060.0f, true);
    AddHeader(Text(u"OWCS006"), 1194.0f, true);
}

CMOnlineCupStandingsScreenBase::~CMOnlineCupStandingsScreenBase() = default;

void CMOnlineCupStandingsScreenBase::Show(const CMOnlineCupBase* cup, bool buttonsOn)
{
    // The cup is stored before the frame is shown, so a refresh during showing already reads the
    // new cup.
    m_cup = cup;
    ShowForRoom(buttonsOn);
}

void CMOnlineCupStandingsScreenBase::ShowForRoom(bool buttonsOn)
{
    ShowFrame(buttonsOn);
    // OnExport refuses to run while the button is emphasised, so every showing clears the emphasis
    // to make exporting possible again.
    GetExportButton()->SetEmphasis(false);
}

bool CMOnlineCupStandingsScreenBase::BeginList()
{
    // Without a cup the old title and rows stay as they are.
    if (m_cup == nullptr)
        return false;
    const uint32_t current = m_cup->GetCurrentCompetition();
    const uint32_t count = m_cup->GetHillOrderCount();
    // The title text changes once the current competition reaches the count. With 10 hills,
    // competition 3 uses the first text with "3/10", and competition 10 the second with "10/10".
    SetTitle(m_cup->GetCupName() + u" - " +
             ReplaceAll(Text(current < count ? u"OWCSTIT1" : u"OWCSTIT2"), u"%1",
                        UnsignedToText(current) + u"/" + UnsignedToText(count)));
    // This takes the rows off the list view. The keyed rows in m_rows are separate, so Refresh can
    // still find them by name and add them again in the new order.
    GetListView()->RemoveAllChildren();
    return true;
}

// Needs a cup, so it may be called only after BeginList has returned true. A scoring of neither
// kind gives an empty text and leaves the points cell blank.
std::u16string CMOnlineCupStandingsScreenBase::PointsText(uint32_t cupPoints, float jumpPoints) const
{
    const CMOnlineCupBase::Scoring scoring = GetCupBase()->GetScoring();
    if (scoring == CMOnlineCupBase::kByCupPoints)
        return UnsignedToText(cupPoints);
    if (scoring == CMOnlineCupBase::kByJumpPoints)
        return FloatToText(jumpPoints, 1);
    return std::u16string();
}

void CMOnlineCupStandingsScreenBase::OnExport(int32_t)
{
    // The cup is checked here because both versions of MakeExport dereference it.
    if (GetExportButton()->IsEmphasised() || GetCupBase() == nullptr)
        return;
    ExportStandings(*GetCupBase(), MakeExport());
}

// Team -----------------------------------------------------------------------------------

CMOnlineTeamCupStandingsScreen::CMOnlineTeamCupStandingsScreen(CMWindowManager* windowManager)
    : CMOnlineCupStandingsScreenBase(windowManager)
{
}

CMOnlineTeamCupStandingsScreen::~CMOnlineTeamCupStandingsScreen() = default;

CMStandingsExport CMOnlineTeamCupStandingsScreen::MakeExport() const
{
    return ExportTeamCupStandings(Cup(), *GetWindowManager()->GetLanguageTable());
}

bool CMOnlineTeamCupStandingsScreen::CompareStandings(const CMOnlineTeamStanding* a, const CMOnlineTeamStanding* b)
{
    // A lower place comes first and the name decides ties, so tied teams stand in the same order
    // after every refresh.
    if (a->GetPlace() != b->GetPlace())
        return a->GetPlace() < b->GetPlace();
    return a->GetName() < b->GetName();
}

void CMOnlineTeamCupStandingsScreen::Refresh()
{
    using Team = CMOnlineTeamCupStandingsRow;
    using Member = CMOnlineTeamCupStandingsMemberRow;
    if (!BeginList())
        return;
    // The filling runs between Begin and End. The early return above comes before Begin, so it
    // leaves no filling half done.
    m_rows.Begin();
    CMListView& view = *GetListView();
    std::vector<const CMOnlineTeamStanding*> entries;
    // The vector borrows plain pointers from the cup's counted ones. They are used within this
    // call and not kept.
    for (const auto& standing : Cup().GetTeamStandings())
        entries.push_back(standing.second.Get());
    std::sort(entries.begin(), entries.end(), &CMOnlineTeamCupStandingsScreen::CompareStandings);
    const CMLanguageTable& texts = *GetWindowManager()->GetLanguageTable();
    // A new instance for each refresh makes the first row show its place whatever the last refresh
    // ended with.
    CMShownPlace places;
    // Counts list lines of both kinds, since a team and a member each take 25 units. A team at 0
    // with two members puts them at 25 and 50, and the next team at 75.
    uint32_t z = 0;
    for (const CMOnlineTeamStanding* standing : entries)
    {
        const float y = 25.0f * static_cast<float>(z);
        CMOnlineTeamCupStandingsRow* row = m_rows.Take(standing->GetName());
        if (row != nullptr)
        {
            row->SetPosition(0.0f, y);
        }
        else
        {
            row = new CMOnlineTeamCupStandingsRow(GetWindowManager(), 0.0f, y, kTeamRowBaseColour);
            row->SetColour(ScaleColour(kTeamRowBaseColour, 1.5f));
            m_rows.Put(standing->GetName(), row);
        }
        // Moves on before the members are placed, so the first one lands on the line below its
        // team and not on top of it.
        ++z;
        row->SetText(Team::kPlace, places.Next(standing->GetPlace()));
        row->SetText(Team::kName,
                     NationDisplayName(standing->GetNation(), texts) + u" " + standing->GetNumeral());
        row->SetNation(standing->GetNation());
        row->SetPlacings(PlacingCountText(standing->GetWins()), PlacingCountText(standing->GetSecondPlaces()),
                         PlacingCountText(standing->GetThirdPlaces()));
        row->SetText(Team::kCompetitions, UnsignedToText(standing->GetCompetitions()));
        row->SetText(Team::kPoints, PointsText(standing->GetCupPoints(), standing->GetJumpPoints()));
        view.AddChild(row);
        for (uint32_t k = 0; k < kOnlineTeamMembers; ++k)
        {
            const CMOnlineTeamPlayerSlot* slot = standing->GetMember(k);
            // An empty slot uses no line, so the members after it and the next team move up.
            if (slot == nullptr)
                continue;
            const CMOnlinePlayer& player = *slot->GetPlayer();
            // Member rows come from the team row, so they are reused together with it and have no
            // key of their own.
            CMOnlineTeamCupStandingsMemberRow& member = *row->GetMemberRow(k);
            member.SetPosition(0.0f, 25.0f * static_cast<float>(z));
            // The shading goes by slot number and not by list line, so it starts afresh in every
            // team.
            member.SetHighlighted(k % 2 == 1);
            member.SetColour(PlayerColour(player));
            member.SetText(Member::kName, player.GetName());
            member.SetNation(player.GetNation());
            member.SetText(Member::kRating, player.GetRatingText());
            member.SetText(Member::kRatingChange, u"(" + player.GetChangeText() + u")");
            member.SetChatOn(player.IsChatOn());
            member.SetText(Member::kStatus, StatusText(player));
            view.AddChild(&member);
            ++z;
        }
    }
    // The scroll bar needs the lines of teams and members together, which is what z holds by now.
    GetScrollBar()->SetItemCount(z);
    m_rows.End();
}

// Individual -----------------------------------------------------------------------------

CMOnlineIndividualCupStandingsScreen::CMOnlineIndividualCupStandingsScreen(CMWindowManager* windowManager)
    : CMOnlineCupStandingsScreenBase(windowManager)
{
}

CMOnlineIndividualCupStandingsScreen::~CMOnlineIndividualCupStandingsScreen() = default;

CMStandingsExport CMOnlineIndividualCupStandingsScreen::MakeExport() const
{
    return ExportIndividualCupStandings(Cup(), *GetWindowManager()->GetLanguageTable());
}

bool CMOnlineIndividualCupStandingsScreen::CompareStandings(const CMOnlineIndividualPlayerSlot* a,
                                                            const CMOnlineIndividualPlayerSlot* b)
{
    // Places are compared as unsigned numbers, so a negative one would wrap to a huge value and
    // sort last.
    const uint32_t placeA = static_cast<uint32_t>(a->GetPlace());
    const uint32_t placeB = static_cast<uint32_t>(b->GetPlace());
    if (placeA != placeB)
        return placeA < placeB;
    return a->GetPlayer()->GetName() < b->GetPlayer()->GetName();
}

void CMOnlineIndividualCupStandingsScreen::Refresh()
{
    using Row = CMOnlineIndividualCupStandingsRow;
    if (!BeginList())
        return;
    m_rows.Begin();
    CMListView& view = *GetListView();
    std::vector<const CMOnlineIndividualPlayerSlot*> entries;
    for (const auto& slot : Cup().GetPlayers())
    {
        // The cup's player map can hold players who are not in the cup. They get no row and do not
        // count for the scroll bar.
        if (slot.second->IsInCup())
            entries.push_back(slot.second.Get());
    }
    std::sort(entries.begin(), entries.end(), &CMOnlineIndividualCupStandingsScreen::CompareStandings);
    CMShownPlace places;
    uint32_t i = 0;
    for (const CMOnlineIndividualPlayerSlot* slot : entries)
    {
        const CMOnlinePlayer& player = *slot->GetPlayer();
        const uint32_t colour = PlayerColour(player);
        const float y = 25.0f * static_cast<float>(i);
        // Rows are found by player name, so a player keeps the same row object when the order
        // changes.
        CMOnlineIndividualCupStandingsRow* row = m_rows.Take(player.GetName());
        if (row != nullptr)
        {
            row->SetPosition(0.0f, y);
            // The colour is worked out from the player on each refresh, so a reused row must be
            // given the current one.
            row->SetColour(colour);
        }
        else
        {
            row = new CMOnlineIndividualCupStandingsRow(GetWindowManager(), 0.0f, y, colour);
            m_rows.Put(player.GetName(), row);
        }
        // A reused row may have moved up or down, so its shading is set again from its new
        // position.
        row->SetHighlighted(i % 2 == 1);
        row->SetText(Row::kPlace, places.Next(static_cast<uint32_t>(slot->GetPlace())));
        row->SetText(Row::kName, player.GetName());
        row->SetNation(player.GetNation());
        row->SetText(Row::kRating, player.GetRatingText());
        row->SetText(Row::kRatingChange, u"(" + player.GetChangeText() + u")");
        row->SetPlacings(PlacingCountText(static_cast<uint32_t>(slot->GetWins())),
                         PlacingCountText(static_cast<uint32_t>(slot->GetSecondPlaces())),
                         PlacingCountText(static_cast<uint32_t>(slot->GetThirdPlaces())));
        row->SetText(Row::kCompetitions, UnsignedToText(static_cast<uint32_t>(slot->GetCompetitions())));
        row->SetText(Row::kPoints,
                     PointsText(static_cast<uint32_t>(slot->GetCupPoints()), slot->GetJumpPoints()));
        row->SetChatOn(player.IsChatOn());
        row->SetText(Row::kStatus, StatusText(player));
        view.AddChild(row);
        ++i;
    }
    GetScrollBar()->SetItemCount(i);
    m_rows.End();
}
