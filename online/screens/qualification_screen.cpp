/*
 * Turns a competition's qualification results into a sorted list of rows. Refresh ranks the
 * competition, has the variant collect its entries, and then fills one row per entry, reusing rows
 * by player name within a showing. The team and individual variants differ in how they fill and
 * sort entries, which row they make and what they export. Show drops the earlier rows before the
 * shared base shows the competition, and a click on a jump cell travels from the row through the
 * variant's handler to RequestReplay and on to the base.
 */
#include "online/screens/qualification_screen.h"

#include <algorithm>

#include "core/language_table.h"
#include "core/text_conversion.h"
#include "engine/app/window_manager.h"
#include "gui/buttons.h"
#include "gui/colour_functions.h"
#include "gui/grid_viewport.h"
#include "gui/scroll_bars.h"
#include "hill/hill.h"
#include "hill/hill_name.h"
#include "hill/online_hill_records.h"
#include "jump/screen/hill_panels.h"
#include "online/message_connection.h"
#include "online/rooms/online_competition.h"
#include "online/rooms/online_cup.h"
#include "online/rooms/online_record_list.h"
#include "online/screens/standings_export.h"

namespace
{

// Marks a jumper who shares a team with a local player; the local player keeps the colour
// PlayerColour gives.
constexpr uint32_t kTeamMateColour = 0x9BCFF5u;

// By place, then those who jumped before those who have not; among those who
// have not, by start order, and among those who have, by the draw where
// `jumpedByDraw` (a team's trial) or else by start order too.
bool CompareByPlaceAndJump(const CMQualificationEntry& a, const CMQualificationEntry& b, bool jumpedByDraw)
{
    // Place decides before anything else, so the later tests only order entries that share a
    // place.
    if (a.place != b.place)
        return a.place < b.place;
    const bool jumpedA = a.results->HasJumped(0);
    const bool jumpedB = b.results->HasJumped(0);
    if (jumpedA != jumpedB)
        return jumpedA;
    // Reached only when both have jumped or neither has, so one flag is enough to pick the key for
    // the pair.
    if (jumpedA && jumpedByDraw)
        return a.results->GetDraw() < b.results->GetDraw();
    return a.startOrder < b.startOrder;
}

// An entry for each participant with its results, player and place, the rest
// filled by `fill`, in the order of `less`.
template <typename Competition, typename Fill>
std::vector<CMQualificationEntry> CollectSorted(const Competition& competition, Fill fill,
                                                bool (*less)(const CMQualificationEntry&,
                                                             const CMQualificationEntry&))
{
    // The comparison is a plain function pointer, while `fill` is a template parameter and so may
    // be a lambda with captures.
    std::vector<CMQualificationEntry> entries;
    for (const auto& participant : competition.GetParticipants())
    {
        const auto& result = *participant.second;
        CMQualificationEntry entry;
        entry.results = &result;
        entry.player = result.GetSlot()->GetPlayer().Get();
        entry.place = result.GetQualificationPlace();
        // Runs after the player is set because the team variant's `fill` reads entry.player.
        fill(result, entry);
        entries.push_back(entry);
    }
    // std::sort does not keep the order of equal elements, so entries that tie on the last key,
    // start order or draw, may come out in either order.
    std::sort(entries.begin(), entries.end(), less);
    return entries;
}

} // namespace

// `individual` picks the one column header in which the variants differ: a right-aligned one at
// 1060 for the qualification, or a left-aligned one at 980 for the team. It must agree with the
// cup kind that the variant's MakeRow passes to its rows.
CMOnlineQualificationScreenBase::CMOnlineQualificationScreenBase(CMWindowManager* windowManager,
                                                                 bool individual)
    : CMOnlineStandingsScreenBase(
          windowManager,
          {u"OWCQS001", u"OWCQS002", u"OWCQS003", u"OWCQS004", u"OWCQS005", u"OWCQS006", u"OWCQS010"},
          individual ? Header{u"OWCQS007", 1060.0f, true} : Header{u"OWCQS007B", 980.0f, false})
{
}

CMOnlineQualificationScreenBase::~CMOnlineQualificationScreenBase() = default;

void CMOnlineQualificationScreenBase::ClearRows()
{
    // Empties both holders of the rows, the view that shows them and the map that finds them by
    // name, so that neither keeps a row the other has dropped.
    GetListView()->RemoveAllChildren();
    m_rows.Clear();
}

void CMOnlineQualificationScreenBase::Show(CMOnlineCompetitionBase* competition, bool buttonsOn,
                                           const std::u16string& localName, const std::u16string& localNation)
{
    // Every showing builds its rows anew: a jump cell may be asked for again.
    CMOnlineStandingsScreenBase::ShowCompetition(competition, buttonsOn, localName, localNation, true);
}

void CMOnlineQualificationScreenBase::Refresh()
{
    using Row = CMOnlineQualificationRow;
    // With no competition the list stays as it is; the code below dereferences the hill and the
    // cup.
    if (m_competition == nullptr)
        return;
    // Has to come before CollectEntries, which copies the places into the entries and sorts by
    // them.
    m_competition->Rank();
    const CMHill& hill = *m_competition->GetHill();
    std::u16string title = CMHillName(hill.GetFileName(), hill.IsCustom()).GetDisplayName() + u" - ";
    CMTextButton& exportButton = *GetExportButton();
    switch (m_phase)
    {
    case kPhaseStartList:
        title += Text(u"OWCQSTITA");
        exportButton.SetEmphasis(true);
        break;
    case kPhaseJumping:
        title += Text(u"OWCQSTITB");
        exportButton.SetEmphasis(true);
        break;
    case kPhaseResults:
        title += Text(u"OWCQSTITC");
        // Before the results the emphasis is fixed; from the results on it follows whether the
        // export has been made.
        exportButton.SetEmphasis(IsExported());
        break;
    default:
        break;
    }
    SetTitle(title + TitleSuffix());

    CMListView& view = *GetListView();
    // The view is emptied and refilled in sorted order, while m_rows still holds the rows of the
    // last refresh for Take to find.
    view.RemoveAllChildren();
    m_rows.Begin();
    std::vector<CMQualificationEntry> entries = CollectEntries();
    // The longest jump has to be known before the first row is filled, hence a pass of its own.
    float longest = 0.0f;
    for (const CMQualificationEntry& entry : entries)
        longest = std::max(longest, entry.results->GetDistance(0));
    std::u16string lastPlace;
    const uint32_t orderRow = static_cast<uint32_t>(GetCupBase()->GetWorldRecords()->GetPeriodOrder());
    uint32_t i = 0;
    for (const CMQualificationEntry& entry : entries)
    {
        const CMOnlineRoundResults& results = *entry.results;
        const CMOnlinePlayer& player = *entry.player;
        uint32_t colour = PlayerColour(player);
        // The local player is left out, so its own colour is not overwritten by the team's.
        if (!player.IsLocal() && entry.teamMate)
            colour = kTeamMateColour;
        // Rows stand 25 units apart: the first at 0, the second at 25, the fourth at 75.
        const float y = 25.0f * static_cast<float>(i);
        // Rows are keyed by player name, so two participants of the same name would compete for
        // one key.
        CMOnlineQualificationRow* row = m_rows.Take(player.GetName());
        if (row != nullptr)
        {
            row->SetPosition(0.0f, y);
            // Also puts the jump cell back to the row's colour, so a jump that was the longest at
            // the last refresh and has since been beaten loses its brightening.
            row->SetColour(colour);
        }
        else
        {
            row = MakeRow(y, colour);
            m_rows.Put(player.GetName(), row);
        }
        row->SetHighlighted(i % 2 == 1);
        const bool jumped = results.HasJumped(0);
        // Jumps within 0.01 of the longest share the brightening. A lone entry gets none, since it
        // would be the longest without having beaten anyone.
        if (entries.size() >= 2 && FloatCompare(results.GetDistance(0), longest, 0.01f) == 0)
            row->SetJumpColour(MakeColourBrighter(colour));
        // Kept as text so that the tie test below can compare what is shown: places 1, 2, 2, 4
        // read "1.", "2.", an empty cell and "4.".
        std::u16string place = jumped ? UnsignedToText(entry.place) + u"." : std::u16string(u"-");
        std::u16string distance = jumped ? FormatDistance(results.GetDistance(0)) : std::u16string();
        std::u16string mark = results.HasFallen(0) ? std::u16string(u"*") : std::u16string();
        // A jumper who has yet to jump gets an empty cell, but one who left without jumping still
        // gets points shown beside the "-".
        const std::u16string points =
            jumped || !results.IsPresent() ? FloatToText(results.GetPoints(0), 1) : std::u16string();
        // Replaces the distance for a jump that does not count as one and for a jumper who left
        // before jumping. The text is not empty, so the cell shows, and the colour is reset
        // because the longest-jump test above may have brightened it.
        if (results.IsNoJump(0) || (!results.IsPresent() && !jumped))
        {
            distance = u"-";
            row->SetJumpColour(colour);
        }
        // Adds to the fall mark rather than replacing it: a fall with an exemption reads "**", a
        // fall alone "*".
        if (entry.fallExemption)
            mark += u"*";
        // Tied places show once; "-" shows on every row without a jump.
        if (place != lastPlace || place == u"-")
            lastPlace = place;
        else
            place.clear();
        row->SetText(Row::kPlace, place);
        row->SetText(Row::kBib, UnsignedToText(entry.bib));
        row->SetText(Row::kName, player.GetName());
        row->SetNation(player.GetNation());
        row->SetText(Row::kRating, player.GetRatingText());
        row->SetDistance(distance);
        row->SetMark(mark);
        row->SetRecordMarks(results.GetWorldPeriods(0), results.GetNationalPeriods(0),
                            results.GetPersonalPeriods(0), orderRow);
        row->SetText(Row::kPoints, points);
        SetVariantCells(*row, entry);
        row->SetChatOn(player.IsChatOn());
        const std::u16string* status = nullptr;
        // The first match wins: having left outranks being ready, and being ready outranks the
        // jump state. In the start list the rest are on hold; later, a jumper waits on hold once
        // the current round's jump is done and is shown as due to jump until then.
        if (!results.IsPresent())
            status = &Text(u"OGLEFT");
        else if (player.IsReady())
            status = &Text(u"OGREADY");
        else if (m_phase == kPhaseStartList ||
                 results.HasJumped(std::min(m_competition->GetRound(), kFinalRound)))
            status = &Text(u"OGHOLD");
        else
            status = &Text(u"OGJUMP");
        row->SetText(Row::kStatus, *status);
        view.AddChild(row);
        ++i;
    }
    // Uses the number of rows just added, so the scroll range follows participants who joined or
    // dropped out since the last refresh.
    GetScrollBar()->SetItemCount(i);
    FillRecords(hill.GetId());
    m_rows.End();
}

void CMOnlineQualificationScreenBase::RequestReplay(CMOnlineQualificationRow& row)
{
    // The row turns down a second request, so repeated clicks on a dimmed cell send nothing. The 0
    // is the same round index from which Refresh reads its distances and points.
    if (row.MarkReplayRequested())
        CMOnlineStandingsScreenBase::RequestReplay(row.GetText(CMOnlineJumperRow::kName), 0);
}

// Team -----------------------------------------------------------------------------------

CMOnlineTeamQualificationScreen::CMOnlineTeamQualificationScreen(CMWindowManager* windowManager)
    : CMOnlineQualificationScreenBase(windowManager, false)
{
}

CMOnlineTeamQualificationScreen::~CMOnlineTeamQualificationScreen() = default;

bool CMOnlineTeamQualificationScreen::CompareEntries(const CMQualificationEntry& a, const CMQualificationEntry& b)
{
    return CompareByPlaceAndJump(a, b, true);
}

std::vector<CMQualificationEntry> CMOnlineTeamQualificationScreen::CollectEntries() const
{
    auto fill = [](const CMOnlineTeamResult& result, CMQualificationEntry& entry)
    {
        // The start number serves twice, as the shown bib and as the sorting key.
        entry.bib = result.GetStartNumber();
        entry.startOrder = result.GetStartNumber();
        const CMOnlineTeam* team = result.GetTeam();
        // Before a jumper is put into a team the team fields keep their defaults: empty texts and
        // no team-mate mark.
        if (team == nullptr)
            return;
        if (!entry.player->IsLocal())
        {
            for (uint32_t k = 0; k < kOnlineTeamMembers; ++k)
            {
                const CMOnlineTeamResult* member = team->GetMember(k);
                // A team may have unfilled places, so a null member is skipped.
                if (member != nullptr && member->GetSlot()->GetPlayer()->IsLocal())
                    entry.teamMate = true;
            }
        }
        // A team can exist before it has a standing; its cells then stay empty, while the
        // team-mate mark set above still holds.
        if (const CMOnlineTeamStanding* standing = team->GetStanding())
        {
            entry.teamNation = standing->GetNation();
            entry.teamNumeral = standing->GetNumeral();
        }
    };
    return CollectSorted(*Competition(), fill, &CMOnlineTeamQualificationScreen::CompareEntries);
}

CMOnlineQualificationRow* CMOnlineTeamQualificationScreen::MakeRow(float y, uint32_t colour)
{
    // The handler captures this screen, so the row must not be clicked after the screen is gone.
    // The caller stores the new row in m_rows and adds it to the view.
    return new CMOnlineQualificationRow(GetWindowManager(), 0.0f, y, colour,
                                        CMOnlineQualificationRow::kTeamCup,
                                        [this](CMOnlineQualificationRow& row) { RequestReplay(row); });
}

void CMOnlineTeamQualificationScreen::SetVariantCells(CMOnlineQualificationRow& row,
                                                      const CMQualificationEntry& entry)
{
    // Set for jumpers without a team too: the empty texts clear what a reused row showed before.
    row.SetTeam(entry.teamNation, entry.teamNumeral);
}

CMStandingsExport CMOnlineTeamQualificationScreen::MakeExport() const
{
    return ExportTeamQualification(*Competition(), *GetWindowManager()->GetLanguageTable());
}

// Individual -----------------------------------------------------------------------------

CMOnlineIndividualQualificationScreen::CMOnlineIndividualQualificationScreen(CMWindowManager* windowManager)
    : CMOnlineQualificationScreenBase(windowManager, true)
{
}

CMOnlineIndividualQualificationScreen::~CMOnlineIndividualQualificationScreen() = default;

bool CMOnlineIndividualQualificationScreen::CompareEntries(const CMQualificationEntry& a,
                                                           const CMQualificationEntry& b)
{
    return CompareByPlaceAndJump(a, b, false);
}

std::u16string CMOnlineIndividualQualificationScreen::TitleSuffix() const
{
    // Added behind the phase's title, so a knock-out competition is marked in all three phases.
    return Competition()->IsKnockOut() ? u" (" + Text(u"KO") + u")" : std::u16string();
}

std::vector<CMQualificationEntry> CMOnlineIndividualQualificationScreen::CollectEntries() const
{
    auto fill = [this](const CMOnlineIndividualResult& result, CMQualificationEntry& entry)
    {
        // The bib and the start order are separate values here, unlike in the team variant, so the
        // list may not run in bib order.
        entry.bib = result.GetRound0Bib();
        entry.startOrder = result.GetRound0StartOrder();
        // The tests run from the strongest reason down: a prequalified jumper shows that even if
        // also qualified, and an exempted one gets the star before the plain qualified text can
        // match. If none applies the text stays empty.
        if (result.IsPrequalified())
            entry.qualification = Text(u"OWCQS009");
        else if (result.HasFallExemption(0))
            entry.qualification = Text(u"OWCQS008") + u"*";
        else if (result.IsQualified())
            entry.qualification = Text(u"OWCQS008");
        // Kept apart from the text above because Refresh also adds a star to the jump cell, even
        // for a prequalified jumper whose text has none.
        entry.fallExemption = result.HasFallExemption(0);
    };
    return CollectSorted(*Competition(), fill, &CMOnlineIndividualQualificationScreen::CompareEntries);
}

CMOnlineQualificationRow* CMOnlineIndividualQualificationScreen::MakeRow(float y, uint32_t colour)
{
    return new CMOnlineQualificationRow(GetWindowManager(), 0.0f, y, colour,
                                        CMOnlineQualificationRow::kIndividualCup,
                                        [this](CMOnlineQualificationRow& row) { RequestReplay(row); });
}

void CMOnlineIndividualQualificationScreen::SetVariantCells(CMOnlineQualificationRow& row,
                                                            const CMQualificationEntry& entry)
{
    // Only rows made with kIndividualCup have this cell, which is why MakeRow passes that kind.
    row.SetText(CMOnlineJumperRow::kQualification, entry.qualification);
}

CMStandingsExport CMOnlineIndividualQualificationScreen::MakeExport() const
{
    return ExportIndividualQualification(*Competition(), *GetWindowManager()->GetLanguageTable());
}
