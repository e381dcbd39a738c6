/*
 * Draws the standings table of a team event and builds the same standings as text. Fill is the
 * redraw: it places the round heads, composes the title, hands the teams to StartBlocks, then
 * builds one block per team with its member lines and closes with FinishBlocks. The block loop
 * depends on that order, because it takes its teams and their positions from what StartBlocks laid
 * down. MakeExportText works from the competition itself, not from the blocks, and shares only the
 * comparison and the rank text with Fill.
 */
#include "competition/screens/team_competition_sheet.h"

#include <algorithm>

#include "competition/screens/individual_result_rows.h"
#include "competition/screens/screen_colours.h"
#include "competition/screens/team_result_rows.h"
#include "competition/team_competition.h"
#include "competition/team_result.h"
#include "core/text_conversion.h"
#include "engine/app/window_manager.h"
#include "frontend/screen_log.h"
#include "gui/buttons.h"
#include "gui/colour_functions.h"
#include "gui/grid_viewport.h"
#include "gui/label.h"
#include "jump/screen/hill_panels.h"
#include "jumpers/season/team.h"

// All the round heads are created at one placeholder x, one for each possible round, so that Fill
// can move and hide them without creating labels again.
CMTeamCompetitionSheet::CMTeamCompetitionSheet(CMWindowManager* windowManager)
    : CMTeamSheetOf(windowManager, u"TCCSTITF")
{
    // Fill places the round heads for the competition's round count.
    m_roundHeaders[0] = AddHeader(u"JUMP1", 830.0f, true);
    m_roundHeaders[1] = AddHeader(u"JUMP2", 830.0f, true);
    m_roundHeaders[2] = AddHeader(u"JUMP3", 830.0f, true);
    m_roundHeaders[3] = AddHeader(u"JUMP4", 830.0f, true);
    AddHeader(u"TCCS005", 1149.0f, true);
    GetResultsPanel()->SetSize(1280.0f, 670.0f);
}

std::u16string CMTeamCompetitionSheet::MakeRankText(const CMTeamResult& entry)
{
    return entry.HasJumped(1, 0) ? UnsignedToText(entry.GetRank()) + u"." : u"-";
}

// Rebuilds the whole sheet from the competition's present state; onTurn and member are only passed
// on to FinishBlocks. Distances, totals and places appear as soon as the entry reports the jump,
// so the same code serves the start list, the running round and the result.
void CMTeamCompetitionSheet::Fill(CMTeamCompetition* competition, CMTeamResult* onTurn, uint32_t member,
                                  SheetMode sheetMode)
{
    const uint32_t members = competition->GetMemberCount();
    const uint32_t rounds = competition->GetSettings().GetShownRoundCount();
    const uint32_t round = competition->GetRound();
    const bool lastRound = round >= competition->GetSettings().GetRoundCount();
    // Runs over every head, not just the rounds in use, so that a head left visible by an event
    // with more rounds is hidden again.
    for (uint32_t i = 0; i < CMCompetitionSettings::kMaxRounds; ++i)
    {
        m_roundHeaders[i]->SetPosition(830.0f + GetRoundColumnOffset(rounds, i), 0.0f);
        m_roundHeaders[i]->SetVisible(i < rounds);
    }
    GetHillInfoPanel()->Fill(*competition->GetHill());
    std::u16string title = MakeSheetHillName(*competition) + u" - ";
    if (sheetMode == kSheetStartList)
        title += Text(u"WCCSTITA" + UnsignedToText(round));
    else if (sheetMode == kSheetRoundRunning)
        title += Text(u"WCCSTITB" + UnsignedToText(round));
    else if (lastRound)
        title += Text(u"WCCSTITF");
    else
        title += Text(u"WCCSTITC" + UnsignedToText(round));
    SetTitle(title);
    // The argument is false in one case only: the result after the last round.
    GetExportButton()->SetEmphasis(sheetMode != kSheetRoundResult || !lastRound);

    std::vector<CMTeamResult*> entries;
    // The final result lists every entrant, also those with no place in the last start order.
    // Before that, only the teams in the current start order get a block.
    if (sheetMode == kSheetRoundResult && lastRound)
        for (uint32_t e = 0; e < competition->GetEntrantCount(); ++e)
            entries.push_back(competition->GetEntrant(e));
    else
        for (uint32_t p = 0; p < competition->GetStartOrderCount(); ++p)
            entries.push_back(competition->GetStartOrderEntry(p));
    // The vector is moved away here, so the code below must read GetBlockEntries() and not
    // entries.
    StartBlocks(competition, std::move(entries), CompareSheetOrder);

    // The best distance of each round is taken over all entrants, not only the teams shown, so a
    // jump by a team without a block still counts as the one to beat.
    std::array<float, CMCompetitionSettings::kMaxRounds> best = {};
    for (uint32_t e = 0; e < competition->GetEntrantCount(); ++e)
        for (uint32_t r = 0; r < rounds; ++r)
            for (uint32_t i = 0; i < members; ++i)
                best[r] = std::max(best[r], competition->GetEntrant(e)->GetDistance(r + 1, i));

    for (size_t k = 0; k < GetBlockEntries().size(); ++k)
    {
        const CMTeamResult& entry = *GetBlockEntries()[k];
        CMTeamResultBlock& block = KeepBlock(
            new CMTeamResultBlock(GetWindowManager(), 0.0f, GetBlockY(k), kTeamColour, members, rounds));
        AddTeamLine(block, entry, MakeRankText(entry), entry.GetStartNumber(),
                    entry.HasJumped(1, 0) ? FloatToText(entry.GetTotalPoints(), 1) : std::u16string());
        for (uint32_t i = 0; i < members; ++i)
        {
            CMTeamResultRow& line = *block.GetMemberRow(i);
            const uint32_t colour = AddMemberLine(line, *entry.GetTeam(), i, entry.GetStartNumber());
            for (uint32_t r = 0; r < rounds; ++r)
            {
                const bool jumped = entry.HasJumped(r + 1, i);
                const float distance = entry.GetDistance(r + 1, i);
                line.SetRoundDistance(r, jumped ? FormatDistance(distance) : std::u16string());
                line.SetRoundMark(r, entry.HasFallen(r + 1, i) ? u"*" : u"");
                // Jumps within 0.01 of the best are all brightened, so equal distances share the
                // highlight. The jumped test is needed because in a round without jumps best is 0,
                // which an absent distance of 0 would match.
                if (jumped && FloatCompare(distance, best[r], 0.01f) == 0)
                    line.SetRoundColour(r, MakeColourBrighter(colour));
            }
            if (entry.HasJumped(1, i))
            {
                line.SetText(CMTeamResultRow::kTotal, FloatToText(entry.GetMemberTotal(i), 1));
                line.SetText(CMTeamResultRow::kRank, u"(" + UnsignedToText(entry.GetMemberRank(i)) + u".)");
            }
        }
    }
    FinishBlocks(onTurn, member, false);
    LogScreen("sheet round " + std::to_string(round) + " mode " + std::to_string(sheetMode));
}

// Lists every entrant whatever the current round; without a competition the text is empty.
std::u16string CMTeamCompetitionSheet::MakeExportText() const
{
    if (GetCompetition() == nullptr)
        return {};
    const CMTeamCompetition& competition = *GetCompetition();
    const uint32_t members = competition.GetMemberCount();
    const uint32_t rounds = competition.GetSettings().GetShownRoundCount();
    std::u16string text = MakeExportTitle() + MakeExportColumns(Text(u"TCCS001"), Text(u"BIB"),
                                                                Text(u"TCCS002"), Text(u"TCCS003"), 10);
    for (uint32_t r = 1; r <= rounds; ++r)
        text += FitExportRight(Text(u"JUMP" + UnsignedToText(r)), 10) + u"   ";
    text += FitExportRight(Text(u"TCCS005"), 10) + u"\r\n";

    std::vector<CMTeamResult*> entries;
    for (uint32_t e = 0; e < competition.GetEntrantCount(); ++e)
        entries.push_back(competition.GetEntrant(e));
    // Lives outside the loop because the one object is handed to each team's line in turn.
    CMExportRankColumn ranks;
    for (const CMTeamResult* entry : SortedEntries(std::move(entries), CompareSheetOrder))
    {
        const CMTeam& team = *entry->GetTeam();
        text += MakeExportTeamColumns(ranks, MakeRankText(*entry), entry->GetStartNumber(), team, 10,
                                      13 * rounds) +
                FitExportRight(FloatToText(entry->GetTotalPoints(), 1), 10) + u"\r\n";
        for (uint32_t i = 0; i < members; ++i)
        {
            text += MakeExportMemberColumns(entry->GetStartNumber(), team, i, 10);
            for (uint32_t r = 1; r <= rounds; ++r)
                text += FitExportRight(entry->HasJumped(r, i) ? FormatDistance(entry->GetDistance(r, i)) : u"", 10) +
                        FitExportLeft(entry->HasFallen(r, i) ? u"*" : u"", 2) + u" ";
            // A star before the place marks a member without a jump in round 2: place 7 reads
            // "(*7.)" for him and "(7.)" otherwise.
            const std::u16string out = entry->HasJumped(2, i) ? u"" : u"*";
            text += FitExportRight(FloatToText(entry->GetMemberTotal(i), 1), 10) + u" " +
                    FitExportRight(u"(" + out + UnsignedToText(entry->GetMemberRank(i)) + u".)", 7) + u"\r\n";
        }
        text += u"\r\n";
    }
    return text;
}
