/*
 * Shows the standings of a team or individual competition and brings them up to date from the
 * current results. Refresh in the base ranks the competition, writes the title and lets the cup's
 * own RefreshRows choose, sort and fill the lines. Both cups take existing rows from m_rows by
 * name and build only the new ones, so a replay cell once dimmed stays dimmed. FillJumperLine must
 * run before ColourRoundCells, because it paints the whole line. In round 1 of a knock-out the
 * individual screen also shows the local player's pair below the list.
 */
#include "online/screens/competition_screen.h"

#include <algorithm>

#include "core/language_table.h"
#include "core/text_conversion.h"
#include "engine/app/window_manager.h"
#include "engine/graphics/render_device.h"
#include "frontend/screen_log.h"
#include "gui/buttons.h"
#include "gui/colour_functions.h"
#include "gui/grid_viewport.h"
#include "gui/scroll_bars.h"
#include "gui/widget_sheet.h"
#include "hill/hill.h"
#include "hill/hill_name.h"
#include "hill/online_hill_records.h"
#include "jump/screen/hill_panels.h"
#include "online/rooms/online_competition.h"
#include "online/rooms/online_cup.h"
#include "online/rooms/online_record_list.h"
#include "online/screens/online_player_row.h"
#include "online/screens/standings_export.h"

namespace
{

constexpr uint32_t kTeamRowColour = 0xFFFFB2u;
constexpr float kRowHeight = 25.0f;
// Exactly 20 lines of 25; the shorter list, with the duel below it, holds 17.
constexpr float kFullListHeight = 500.0f;
// The standings list leaves room below it for the local player's duel.
constexpr float kDuelListHeight = 425.0f;

// The index counts from 0 at the top of the list, so index 3 stands at 75.
float RowY(size_t index)
{
    return kRowHeight * static_cast<float>(index);
}

} // namespace

CMOnlineCompetitionScreenBase::CMOnlineCompetitionScreenBase(CMWindowManager* windowManager, bool individual)
    : CMOnlineStandingsScreenBase(
          windowManager,
          {u"OWCCS001", u"OWCCS002", u"OWCCS003", u"OWCCS004", u"OWCCS005", u"OWCCS006", u"OWCCS008"},
          {u"OWCCS007", individual ? 1060.0f : 1040.0f, true})
{
}

CMOnlineCompetitionScreenBase::~CMOnlineCompetitionScreenBase() = default;

// The last argument asks for the old rows to go. It is true for a null competition too, and that
// test stands first so that GetRound is not called on null.
void CMOnlineCompetitionScreenBase::Show(CMOnlineCompetitionBase* competition, bool buttonsOn,
                                         const std::u16string& localName, const std::u16string& localNation)
{
    // Teams are formed anew after every qualification: the rows of an
    // earlier competition go at the first round of each.
    CMOnlineStandingsScreenBase::ShowCompetition(competition, buttonsOn, localName, localNation,
                                                 competition == nullptr || competition->GetRound() == 1);
}

// The checks at the top let the rest use the competition, the hill and the cup without testing
// again. RecordOrderRow, reached through RefreshRows, relies on the cup being there.
void CMOnlineCompetitionScreenBase::Refresh()
{
    // A hostile snapshot can leave the room without a competition or hill.
    if (m_competition == nullptr || m_competition->GetHill().Get() == nullptr || GetCupBase() == nullptr)
        return;
    // Ranking comes before RefreshRows, because the rows are sorted by the places and print them.
    m_competition->Rank();
    const CMHill& hill = *m_competition->GetHill();
    std::u16string title = CMHillName(hill.GetFileName(), hill.IsCustom()).GetDisplayName() + u" - ";
    // By phase, from the start list to the final results.
    static const char16_t* const kTitleKeys[] = {u"OWCCSTITA", u"OWCCSTITB", u"OWCCSTITC", u"OWCCSTITD",
                                                 u"OWCCSTITE"};
    // The range check keeps a phase outside the table from becoming an index. Such a phase leaves
    // the title without its phase text and the export button as it was. Phase 4 picks the fifth
    // key.
    if (m_phase >= kPhaseStartList && m_phase <= kPhaseFinalResults)
    {
        title += Text(kTitleKeys[m_phase]);
        // Only the final results may be exported, once a showing.
        GetExportButton()->SetEmphasis(m_phase != kPhaseFinalResults || IsExported());
    }
    SetTitle(title + TitleSuffix());

    RefreshRows();
    // RefreshRows sets the item count, so the log line has to follow it to give the new number.
    LogScreen("competition standings " + std::to_string(GetScrollBar()->GetItemCount()) + " rows");

    FillRecords(hill.GetId());
}

// Needs a cup: the pointer is used without a test, so callers must come through Refresh or
// otherwise know that the cup exists.
uint32_t CMOnlineCompetitionScreenBase::RecordOrderRow() const
{
    return static_cast<uint32_t>(GetCupBase()->GetWorldRecords()->GetPeriodOrder());
}

// The tests run from strongest to weakest: having left hides everything else, and being ready
// hides whether a jump is still due. A present jumper who is not ready gets the jump text only
// outside the start list and while this round's jump is missing.
const std::u16string& CMOnlineCompetitionScreenBase::StatusText(const CMOnlineRoundResults& entry,
                                                                const CMOnlinePlayer& player) const
{
    if (!entry.IsPresent())
        return Text(u"OGLEFT");
    if (player.IsReady())
        return Text(u"OGREADY");
    // A round counter above 2 is held at 2, so the final round's jump goes on deciding the status.
    // Round 0 stands for having no competition.
    const uint32_t round = m_competition != nullptr ? std::min<uint32_t>(m_competition->GetRound(), 2) : 0;
    if (m_phase == kPhaseStartList || entry.HasJumped(round))
        return Text(u"OGHOLD");
    return Text(u"OGJUMP");
}

// Fills what both cups share. The caller adds place, bib and points, and also the round 1 mark,
// because the individual cup puts a second star there for a fall exemption. Round 2 has no such
// case, so its mark is set here.
void CMOnlineCompetitionScreenBase::FillJumperLine(CMOnlineCompetitionJumperRow& row,
                                                   const CMOnlineRoundResults& entry, const CMOnlinePlayer& player,
                                                   uint32_t colour)
{
    row.SetText(CMOnlineJumperRow::kName, player.GetName());
    row.SetNation(player.GetNation());
    row.SetText(CMOnlineJumperRow::kRating, player.GetRatingText());
    for (uint32_t r = 1; r <= 2; ++r)
    {
        // An empty distance hides the cell. The dash is applied afterwards and replaces any
        // distance, so a jump that was never made keeps a visible cell with "-" in it.
        std::u16string distance = entry.HasJumped(r) ? FormatDistance(entry.GetDistance(r)) : std::u16string();
        if (ShowsDash(entry, r))
            distance = u"-";
        if (r == 1)
        {
            row.SetRound1Distance(distance);
            row.SetRound1Records(entry.GetWorldPeriods(1), entry.GetNationalPeriods(1), entry.GetPersonalPeriods(1),
                                 RecordOrderRow());
        }
        else
        {
            row.SetRound2Distance(distance);
            row.SetRound2Mark(entry.HasFallen(2) ? u"*" : u"");
            row.SetRound2Records(entry.GetWorldPeriods(2), entry.GetNationalPeriods(2), entry.GetPersonalPeriods(2),
                                 RecordOrderRow());
        }
    }
    row.SetChatOn(player.IsChatOn());
    row.SetText(CMOnlineJumperRow::kStatus, StatusText(entry, player));
    // This paints the round cells too, so ColourRoundCells must be called after this method and
    // not before it.
    row.SetColour(colour);
}

// For a jumper who left before round 1, round 1 gives a dash at once, while round 2 stays empty
// until the competition's round equals kFinalRound. One who is present and still to jump gets no
// dash in either. The competition must not be null.
bool CMOnlineCompetitionScreenBase::ShowsDash(const CMOnlineRoundResults& entry, uint32_t round) const
{
    // A jump that was never made: a no-jump result, or the jumper left before
    // it; round 2's only once that round is under way.
    return (round == 1 || m_competition->GetRound() == kFinalRound) &&
           (entry.IsNoJump(round) || (!entry.IsPresent() && !entry.HasJumped(round)));
}

// Expects the longest distances of the whole field, round 1 at index 0 and round 2 at index 1, so
// the caller has to finish gathering them before it colours the first line. With brighten false
// both cells simply take the row's colour.
void CMOnlineCompetitionScreenBase::ColourRoundCells(CMOnlineCompetitionJumperRow& row,
                                                     const CMOnlineRoundResults& entry, uint32_t colour,
                                                     const float longest[2], bool brighten) const
{
    for (uint32_t r = 1; r <= 2; ++r)
    {
        uint32_t cell = colour;
        // The longest jump of the round (and those within 0.005 m of it) is
        // brighter; a jump never made keeps the row's colour.
        if (brighten && FloatCompare(entry.GetDistance(r), longest[r - 1], 0.01f) == 0 && !ShowsDash(entry, r))
            cell = MakeColourBrighter(colour);
        if (r == 1)
            row.SetRound1Colour(cell);
        else
            row.SetRound2Colour(cell);
    }
}

void CMOnlineCompetitionScreenBase::OnResultClicked(CMOnlineCompetitionJumperRow& row, uint32_t round)
{
    // Marking and asking are one step: the first click dims the cell and gives true, and further
    // clicks on the dimmed cell send no second request. The replay is looked up by the name
    // written in the row and by the round.
    const bool first = round == 1 ? row.MarkRound1Requested() : row.MarkRound2Requested();
    if (first)
        RequestReplay(row.GetText(CMOnlineJumperRow::kName), round);
}

// Team -----------------------------------------------------------------------------------

CMOnlineTeamCompetitionScreen::CMOnlineTeamCompetitionScreen(CMWindowManager* windowManager)
    : CMOnlineCompetitionScreenBase(windowManager, false)
{
}

CMOnlineTeamCompetitionScreen::~CMOnlineTeamCompetitionScreen() = default;

// The list lets go of the rows before m_rows drops them, so it holds none that are being
// discarded.
void CMOnlineTeamCompetitionScreen::ClearRows()
{
    GetListView()->RemoveAllChildren();
    m_rows.Clear();
}

// Place decides first. Among equal places a team with a result stands ahead of one without, and
// the lower start number settles the rest.
bool CMOnlineTeamCompetitionScreen::CompareTeamStandings(const CMOnlineTeam* a, const CMOnlineTeam* b)
{
    if (a->GetPlace() != b->GetPlace())
        return a->GetPlace() < b->GetPlace();
    if (a->HasResult() != b->HasResult())
        return a->HasResult();
    return a->GetStartNumber() < b->GetStartNumber();
}

// Works in two passes. The first gathers the teams and the longest jump of each round over all
// their members; the second, after sorting, writes each team row followed by its members' lines.
// The running number n counts both kinds of line and gives their heights.
void CMOnlineTeamCompetitionScreen::RefreshRows()
{
    using Team = CMOnlineTeamCompetitionRow;
    using Line = CMOnlineTeamCompetitionDetailRow;
    CMListView& view = *GetListView();
    // The list is emptied and filled again in the new order; the row objects themselves are kept
    // in m_rows and taken from there below.
    view.RemoveAllChildren();
    m_rows.Begin();
    // Every team of the competition, also those that did not reach round 2.
    std::vector<const CMOnlineTeam*> teams;
    float longest[2] = {0.0f, 0.0f};
    for (const auto& [name, team] : Competition()->GetTeams())
    {
        // Name, nation and numeral are read from the standing further down, so a team without one
        // cannot be shown. Its members do not count for the longest jump either.
        if (team->GetStanding() == nullptr)
            continue;
        teams.push_back(team.Get());
        for (uint32_t j = 0; j < kOnlineTeamMembers; ++j)
        {
            if (const CMOnlineTeamResult* member = team->GetMember(j))
            {
                longest[0] = std::max(longest[0], member->GetDistance(1));
                longest[1] = std::max(longest[1], member->GetDistance(2));
            }
        }
    }
    // The stable sort leaves teams that compare equal in the order in which the competition lists
    // them, so they do not swap between refreshes for that reason.
    std::stable_sort(teams.begin(), teams.end(), &CMOnlineTeamCompetitionScreen::CompareTeamStandings);
    const CMLanguageTable& texts = *GetWindowManager()->GetLanguageTable();
    std::u16string lastPlace;
    size_t n = 0;
    for (size_t t = 0; t < teams.size(); ++t)
    {
        const CMOnlineTeam& team = *teams[t];
        const CMOnlineTeamStanding& standing = *team.GetStanding();
        // A row is found again by the name in the standing. It then needs only a new position and
        // new texts, and keeps its click handlers and dimmed cells.
        CMOnlineTeamCompetitionRow* row = m_rows.Take(standing.GetName());
        if (row != nullptr)
        {
            row->SetPosition(0.0f, RowY(n));
        }
        else
        {
            row = new CMOnlineTeamCompetitionRow(GetWindowManager(), 0.0f, RowY(n), kTeamRowColour);
            for (uint32_t j = 0; j < kOnlineTeamMembers; ++j)
            {
                // The handlers are connected once, when the row is made. They capture this screen,
                // so a row must not be clicked after the screen is gone.
                row->GetDetailRow(j)->ConnectResultButtons(
                    [this](CMOnlineCompetitionJumperRow& line, uint32_t round) { OnResultClicked(line, round); });
            }
            m_rows.Put(standing.GetName(), row);
        }
        ++n;
        // A team ranked third shows "3.", one without a result "-".
        const std::u16string place = team.HasResult() ? UnsignedToText(team.GetPlace()) + u"." : u"-";
        // Equal place texts, "-" included, show on the first team only.
        row->SetText(Team::kPlace, t == 0 || place != lastPlace ? place : std::u16string());
        lastPlace = place;
        const std::u16string bib = UnsignedToText(team.GetStartNumber());
        row->SetText(Team::kBib, bib);
        row->SetText(Team::kName,
                     NationDisplayName(standing.GetNation(), texts) + u" " + standing.GetNumeral());
        row->SetNation(standing.GetNation());
        bool anyPresent = false;
        for (uint32_t j = 0; j < kOnlineTeamMembers; ++j)
        {
            const CMOnlineTeamResult* member = team.GetMember(j);
            if (member != nullptr && member->GetSlot()->GetPlayer()->IsPresent())
                anyPresent = true;
        }
        // The total stays blank while a team without a result still has a member present. Once
        // nobody is present it is shown even so, since no further jump can be awaited from them.
        row->SetText(Team::kPoints,
                     team.HasResult() || !anyPresent ? FloatToText(team.GetTotal(), 1) : std::u16string());
        view.AddChild(row);
        for (uint32_t j = 0; j < kOnlineTeamMembers; ++j)
        {
            const CMOnlineTeamResult* member = team.GetMember(j);
            // An empty slot is skipped before n moves on, so it leaves no gap in the list, while
            // the number in the bib still follows the slot.
            if (member == nullptr)
                continue;
            const CMOnlinePlayer& player = *member->GetSlot()->GetPlayer();
            CMOnlineTeamCompetitionDetailRow& line = *row->GetDetailRow(j);
            line.SetPosition(0.0f, RowY(n));
            ++n;
            const uint32_t colour = PlayerColour(player);
            // Points and member place both hang on the round 1 jump: before it they stay blank,
            // even if the member already has a line.
            const bool jumped = member->HasJumped(1);
            // The team's start number and the slot counted from 1: slot 1 of team 3 wears "3-2".
            line.SetText(Line::kBib, bib + u"-" + UnsignedToText(j + 1));
            FillJumperLine(line, *member, player, colour);
            line.SetRound1Mark(member->HasFallen(1) ? u"*" : u"");
            line.SetText(Line::kPoints, jumped ? FloatToText(member->GetTotalPoints(), 1) : std::u16string());
            line.SetText(Line::kMemberPlace,
                         jumped ? u"(" + UnsignedToText(member->GetRoundPlace()) + u".)" : std::u16string());
            // Comes after FillJumperLine, which has just painted both cells in the plain row
            // colour.
            ColourRoundCells(line, *member, colour, longest, true);
            view.AddChild(&line);
        }
    }
    // Team rows and member lines both count: two full teams of four make 10 items, and the next
    // team would start at height 250.
    GetScrollBar()->SetItemCount(static_cast<uint32_t>(n));
    m_rows.End();
}

CMStandingsExport CMOnlineTeamCompetitionScreen::MakeExport() const
{
    return ExportTeamCompetition(*Competition(), *GetWindowManager()->GetLanguageTable());
}

// Individual -----------------------------------------------------------------------------

CMOnlineIndividualCompetitionScreen::CMOnlineIndividualCompetitionScreen(CMWindowManager* windowManager)
    : CMOnlineCompetitionScreenBase(windowManager, true)
{
    const float width = RoomRowWidth(windowManager);
    // The separator is one lasting object. It belongs to the list's children, so whatever empties
    // the list takes it out as well and RefreshRows has to add it again.
    m_separator.Reset(new CMShadeBox(windowManager, 0.0f, 0.0f, width, 1.5f));
    m_separator->SetVisible(false);
    GetListView()->AddChild(m_separator.Get());
    // Under the standings list (which then stands 425 high).
    m_duelList.Reset(new CMListView(windowManager, 50.0f, 650.0f, width, 50.0f, width, kRowHeight));
    m_duelList->SetVisible(false);
    AddChild(m_duelList.Get());
    for (uint32_t i = 0; i < 2; ++i)
    {
        // The two duel rows live as long as the screen and stay outside m_rows, so ClearRows does
        // not touch them. FillDuelRow gives them new contents whenever the pair changes.
        m_duelRows[i].Reset(new CMOnlineIndividualCompetitionRow(
            windowManager, 0.0f, RowY(i), 0xFFFFFFu,
            [this](CMOnlineCompetitionJumperRow& row, uint32_t round) { OnResultClicked(row, round); }));
        m_duelRows[i]->SetHighlighted(false);
        m_duelList->AddChild(m_duelRows[i].Get());
    }
}

CMOnlineIndividualCompetitionScreen::~CMOnlineIndividualCompetitionScreen() = default;

// This takes the separator off the list too; the next RefreshRows puts it back.
void CMOnlineIndividualCompetitionScreen::ClearRows()
{
    GetListView()->RemoveAllChildren();
    m_rows.Clear();
}

// Among equal places, those who have jumped in round 1 come before those who have not, and the
// round 1 position settles the rest.
bool CMOnlineIndividualCompetitionScreen::CompareIndividualStandings(const CMOnlineIndividualResult* a,
                                                                     const CMOnlineIndividualResult* b)
{
    if (a->GetCompetitionPlace() != b->GetCompetitionPlace())
        return a->GetCompetitionPlace() < b->GetCompetitionPlace();
    if (a->HasJumped(1) != b->HasJumped(1))
        return a->HasJumped(1);
    return a->GetRound1Position() < b->GetRound1Position();
}

// Differs from the plain order only for jumpers still to jump: they follow the pair position, so
// that the two of a pair, 4 and 5 for example, stand next to each other.
bool CMOnlineIndividualCompetitionScreen::CompareKnockOutStandings(const CMOnlineIndividualResult* a,
                                                                   const CMOnlineIndividualResult* b)
{
    if (a->GetCompetitionPlace() != b->GetCompetitionPlace())
        return a->GetCompetitionPlace() < b->GetCompetitionPlace();
    if (a->HasJumped(1) != b->HasJumped(1))
        return a->HasJumped(1);
    if (!a->HasJumped(1))
        return a->GetPairPosition() < b->GetPairPosition();
    return a->GetRound1Position() < b->GetRound1Position();
}

// Gives the player's usual colour, or a darker one for a jumper who is out of a knock-out. Outside
// a knock-out nobody is dimmed.
uint32_t CMOnlineIndividualCompetitionScreen::EntryColour(const CMOnlineIndividualResult& entry, bool knockOut)
{
    const CMOnlinePlayer& player = *entry.GetSlot()->GetPlayer();
    const uint32_t colour = PlayerColour(player);
    const CMOnlineIndividualResult* opponent = entry.GetOpponent();
    // A jumper is out only once the pair is settled. If he has jumped and his opponent has not, he
    // keeps his full colour; without an opponent his own jump is enough. Winning the pair, being a
    // lucky loser or having a fall exemption in round 1 each keeps him in.
    const bool out = knockOut && !entry.IsPairWinner() && !entry.IsLuckyLoser() && !entry.HasFallExemption(1) &&
                     entry.HasJumped(1) && (opponent == nullptr || opponent->HasJumped(1));
    if (!out)
        return colour;
    // The local player's colour is pale already: it is dimmed less.
    return ScaleColour(colour, player.IsLocal() ? 0.65f : 0.5f);
}

std::u16string CMOnlineIndividualCompetitionScreen::TitleSuffix() const
{
    return Competition()->IsKnockOut() ? u" (" + Text(u"KO") + u")" : std::u16string();
}

// The round 1 jump decides, not the place: a jumper who has not made it gets "-" whatever place
// the ranking gave him. List and duel both use this, so the two agree.
std::u16string CMOnlineIndividualCompetitionScreen::PlaceText(const CMOnlineIndividualResult& entry) const
{
    return entry.HasJumped(1) ? UnsignedToText(entry.GetCompetitionPlace()) + u"." : std::u16string(u"-");
}

void CMOnlineIndividualCompetitionScreen::SetListHeight(float height)
{
    CMListView& view = *GetListView();
    // RefreshRows calls this each time, so an unchanged height returns early and the scroll bar is
    // not attached anew for nothing.
    if (view.GetHeight() == height)
        return;
    view.SetSize(view.GetWidth(), height);
    CMVerticalScrollBar& bar = *GetScrollBar();
    bar.SetSize(bar.GetWidth(), height);
    // The bar takes the list's new page size only when attached again.
    bar.SetTarget(&view);
}

// Asking for the parts to be visible is not enough to show the duel: m_duelShown, set by the last
// RefreshRows, must also say that there is a pair.
void CMOnlineIndividualCompetitionScreen::SetStandingsPartsVisible(bool visible)
{
    m_duelList->SetVisible(visible && m_duelShown);
}

// Gathers and sorts the jumpers, writes one line for each, and then looks up the local player's
// pair for the duel rows. The longest distances are complete before the first line is coloured,
// and the local player is picked up on the way through the sorted list.
void CMOnlineIndividualCompetitionScreen::RefreshRows()
{
    using Row = CMOnlineIndividualCompetitionRow;
    CMOnlineIndividualCompetition& competition = *Competition();
    const bool knockOut = competition.IsKnockOut();
    const uint32_t round = competition.GetRound();
    CMListView& view = *GetListView();
    view.RemoveAllChildren();
    // Emptying the list removed the separator too. It goes back in hidden, and the loop shows it
    // only where the banding needs help.
    view.AddChild(m_separator.Get());
    m_separator->SetVisible(false);
    m_rows.Begin();
    // The jumpers of rounds 1 and 2: with a qualification, those who went on
    // from it (as the export lists them); the others never jump here.
    std::vector<const CMOnlineIndividualResult*> entries;
    float longest[2] = {0.0f, 0.0f};
    for (const auto& [name, entry] : competition.GetParticipants())
    {
        // Without a qualification everyone stays. With one, a single ground is enough: being
        // prequalified, a fall exemption for round 0, or having qualified. Those left out do not
        // count for the longest jumps either.
        if (competition.HasQualification() &&
            !(entry->IsPrequalified() || entry->HasFallExemption(0) || entry->IsQualified()))
            continue;
        entries.push_back(entry.Get());
        longest[0] = std::max(longest[0], entry->GetDistance(1));
        longest[1] = std::max(longest[1], entry->GetDistance(2));
    }
    // The pair order serves round 1 of a knock-out only; in any other round the plain order
    // applies.
    std::stable_sort(entries.begin(), entries.end(),
                     knockOut && round == 1 ? &CMOnlineIndividualCompetitionScreen::CompareKnockOutStandings
                                            : &CMOnlineIndividualCompetitionScreen::CompareIndividualStandings);
    bool previousJumped = false;
    const CMOnlineIndividualResult* local = nullptr;
    std::u16string lastPlace;
    for (size_t i = 0; i < entries.size(); ++i)
    {
        const CMOnlineIndividualResult& entry = *entries[i];
        const CMOnlinePlayer& player = *entry.GetSlot()->GetPlayer();
        if (player.IsLocal())
            local = &entry;
        const uint32_t colour = EntryColour(entry, knockOut);
        // Rows are kept by player name, so a jumper who changes place takes his row, with its
        // dimmed replay cells, to the new height.
        CMOnlineIndividualCompetitionRow* row = m_rows.Take(player.GetName());
        if (row != nullptr)
        {
            row->SetPosition(0.0f, RowY(i));
        }
        else
        {
            row = new CMOnlineIndividualCompetitionRow(
                GetWindowManager(), 0.0f, RowY(i), colour,
                [this](CMOnlineCompetitionJumperRow& line, uint32_t r) { OnResultClicked(line, r); });
            m_rows.Put(player.GetName(), row);
        }
        FillJumperLine(*row, entry, player, colour);
        // A single jumper's jump is not "the longest" of anything.
        ColourRoundCells(*row, entry, colour, longest, entries.size() > 1);
        // Equal places show once; "-" on every jumper still to jump.
        const std::u16string place = PlaceText(entry);
        // The blank compares with the last place written: places 4, 4 and 6 read "4.", nothing and
        // "6.".
        if (place == lastPlace && place != u"-")
        {
            row->SetText(Row::kPlace, std::u16string());
        }
        else
        {
            row->SetText(Row::kPlace, place);
            lastPlace = place;
        }
        row->SetText(Row::kBib, UnsignedToText(entry.GetRound1Bib()));
        row->SetText(Row::kLuckyLoser, entry.IsLuckyLoser() ? u"*" : u"");
        // A fall and a fall exemption give one star each, so a jumper with both shows "**".
        row->SetRound1Mark(std::u16string(entry.HasFallen(1) ? u"*" : u"") +
                           (entry.HasFallExemption(1) ? u"*" : u""));
        // Before the jump the points stay blank, except for a jumper who has left: his total is
        // shown, as no jump is to come.
        row->SetText(Row::kPoints, entry.HasJumped(1) || !entry.IsPresent()
                                       ? FloatToText(entry.GetTotalPoints(), 1)
                                       : std::u16string());
        const bool jumped = entry.HasJumped(1);
        const bool odd = i % 2 == 1;
        // Bit 1 of the pair position changes with every second position: 0 and 1 have no band, 2
        // and 3 have one, 4 and 5 none again. Both jumpers of a pair therefore look alike.
        const bool pairBand = (entry.GetPairPosition() & 2u) != 0;
        // Pairs still to jump alternate pair by pair.
        row->SetHighlighted(jumped || !knockOut ? odd : pairBand);
        if (knockOut && previousJumped && !jumped)
        {
            m_separator->SetPosition(0.0f, RowY(i));
            if (odd != pairBand)
            {
                m_separator->SetVisible(true);
                // An odd line here means that both neighbours are without a band, so the separator
                // is a faint white; on an even line both have the band, and it is a stronger
                // black.
                m_separator->SetColour(odd ? 0xFFFFFFu : 0x000000u);
                m_separator->SetAlpha(odd ? 32u : 96u);
            }
        }
        previousJumped = entry.HasJumped(std::min<uint32_t>(round, 2));
        view.AddChild(row);
    }
    // The separator is a child of the list but no item, so only the jumpers are counted.
    GetScrollBar()->SetItemCount(static_cast<uint32_t>(entries.size()));

    // The local player's pair, from the round's start list: the pair
    // position is a place in that list.
    const CMOnlineIndividualResult* first = nullptr;
    const CMOnlineIndividualResult* second = nullptr;
    if (knockOut && round == 1 && local != nullptr)
    {
        // Clearing the lowest bit gives the first of the pair: positions 6 and 7 both lead to 6,
        // and the partner is at 7.
        const size_t position = local->GetPairPosition() & ~1u;
        const size_t count = competition.GetStartListCount();
        if (position < count)
            first = competition.GetStartListEntry(position);
        // Each half is checked on its own. With 7 jumpers and position 6 the first exists but 7 is
        // past the end, so the second stays null and becomes a blank line.
        if (position + 1 < count)
            second = competition.GetStartListEntry(position + 1);
    }
    // Kept in a member because SetStandingsPartsVisible needs it later. Without a first jumper
    // there is no duel, and the list gets its full height back.
    m_duelShown = first != nullptr;
    if (m_duelShown)
    {
        SetListHeight(kDuelListHeight);
        FillDuelRow(*m_duelRows[0], first);
        FillDuelRow(*m_duelRows[1], second);
    }
    else
    {
        SetListHeight(kFullListHeight);
    }
    // In info mode the duel stays hidden although its rows are filled, so they are up to date when
    // the standings parts are shown again.
    m_duelList->SetVisible(m_duelShown && !m_infoMode);
    m_rows.End();
}

// The same two rows serve whichever pair is current, so each branch writes every cell it could
// find filled. A cell left out here would go on showing the previous jumper.
void CMOnlineIndividualCompetitionScreen::FillDuelRow(CMOnlineIndividualCompetitionRow& row,
                                                      const CMOnlineIndividualResult* entry)
{
    using Row = CMOnlineIndividualCompetitionRow;
    if (entry == nullptr)
    {
        // An odd field's last jumper has no opponent: a blank line.
        row.SetColour(ScaleColour(0xFFFF77u, 0.5f));
        const std::u16string none;
        for (Row::Cell cell :
             {Row::kPlace, Row::kBib, Row::kLuckyLoser, Row::kName, Row::kRating, Row::kPoints, Row::kStatus})
            row.SetText(cell, none);
        row.SetNation(none);
        row.SetRound1Distance(none);
        row.SetRound1Mark(none);
        row.SetRound2Distance(none);
        row.SetRound2Mark(none);
        // Zero masks take away record markers left from an earlier jumper.
        row.SetRound1Records(0, 0, 0, 0);
        row.SetRound2Records(0, 0, 0, 0);
        row.SetChatOn(true);
        row.SetAlpha(0);
        return;
    }
    const CMOnlinePlayer& player = *entry->GetSlot()->GetPlayer();
    // Knock-out is passed as true because RefreshRows fills these rows only in a knock-out.
    const uint32_t colour = EntryColour(*entry, true);
    // Paints the round cells as well. The duel does not call ColourRoundCells, so the longest jump
    // is not brightened here as it is in the list.
    row.SetColour(colour);
    row.SetText(Row::kBib, UnsignedToText(entry->GetRound1Bib()));
    row.SetText(Row::kName, player.GetName());
    row.SetNation(player.GetNation());
    row.SetText(Row::kRating, player.GetRatingText());
    row.SetChatOn(player.IsChatOn());
    row.SetText(Row::kStatus, StatusText(*entry, player));
    row.SetText(Row::kPoints, entry->HasJumped(1) || !entry->IsPresent()
                                  ? FloatToText(entry->GetTotalPoints(), 1)
                                  : std::u16string());
    std::u16string distance = entry->HasJumped(1) ? FormatDistance(entry->GetDistance(1)) : std::u16string();
    if (ShowsDash(*entry, 1))
        distance = u"-";
    row.SetRound1Distance(distance);
    row.SetRound1Records(entry->GetWorldPeriods(1), entry->GetNationalPeriods(1), entry->GetPersonalPeriods(1),
                         RecordOrderRow());
    row.SetRound1Mark(std::u16string(entry->HasFallen(1) ? u"*" : u"") + (entry->HasFallExemption(1) ? u"*" : u""));
    // The duel exists in round 1 only, so the empty text hides the round 2 cell.
    row.SetRound2Distance(std::u16string());
    row.SetText(Row::kLuckyLoser, entry->IsLuckyLoser() ? u"*" : u"");
    row.SetText(Row::kPlace, PlaceText(*entry));
    // Written on every fill, in both directions, so that a row which showed the pair's winner
    // loses the mark when it no longer does.
    row.SetAlpha(entry->IsPairWinner() ? 64u : 0u);
}

CMStandingsExport CMOnlineIndividualCompetitionScreen::MakeExport() const
{
    return ExportIndividualCompetition(*Competition(), *GetWindowManager()->GetLanguageTable());
}
