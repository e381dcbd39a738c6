/*
 * Fills the trial round's sheet and writes the same result as text, both from round 0 of the
 * competition's team results. Fill starts the blocks, finds the longest distance, then builds a
 * block per team with a line per member and closes with FinishBlocks. MakeExportText does not read
 * the blocks: it sorts the start order anew, with the comparison Fill also uses.
 */
#include "competition/screens/team_qualification_sheet.h"

#include <algorithm>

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
#include "jump/screen/hill_panels.h"
#include "jumpers/season/team.h"

namespace
{

struct MemberTexts
{
    std::u16string distance;
    std::u16string mark;
    std::u16string points;
    std::u16string rank;
};

// The texts of a member yet to jump stay empty, so his cells are blank instead of showing zeros.
// The fall mark is asked for on its own, outside the jump test. A member ranked third gets "(3.)".
MemberTexts MakeMemberTexts(const CMTeamResult& entry, uint32_t member)
{
    MemberTexts texts;
    if (entry.HasJumped(0, member))
    {
        texts.distance = FormatDistance(entry.GetDistance(0, member));
        texts.points = FloatToText(entry.GetPoints(0, member), 1);
        texts.rank = u"(" + UnsignedToText(entry.GetMemberRank(member)) + u".)";
    }
    if (entry.HasFallen(0, member))
        texts.mark = u"*";
    return texts;
}

std::vector<CMTeamResult*> StartOrder(const CMTeamCompetition& competition)
{
    std::vector<CMTeamResult*> entries;
    for (uint32_t p = 0; p < competition.GetStartOrderCount(); ++p)
        entries.push_back(competition.GetStartOrderEntry(p));
    return entries;
}

} // namespace

CMTeamQualificationSheet::CMTeamQualificationSheet(CMWindowManager* windowManager)
    : CMTeamSheetOf(windowManager, u"TCQSTITC")
{
    AddHeader(u"WCQS004", 830.0f, true);
    AddHeader(u"TCCS005", 1149.0f, true);
}

std::u16string CMTeamQualificationSheet::MakeRankText(const CMTeamResult& entry)
{
    return entry.HasJumped(0, 0) ? UnsignedToText(entry.GetQualificationRank()) + u"." : u"-";
}

void CMTeamQualificationSheet::Fill(CMTeamCompetition* competition, CMTeamResult* onTurn, uint32_t member,
                                    SheetMode sheetMode)
{
    const uint32_t members = competition->GetMemberCount();
    GetHillInfoPanel()->Fill(*competition->GetHill());
    const char16_t* key = sheetMode == kSheetStartList      ? u"TCQSTITA"
                          : sheetMode == kSheetRoundRunning ? u"TCQSTITB"
                                                            : u"TCQSTITC";
    SetTitle(MakeSheetHillName(*competition) + u" - " + Text(key));
    GetExportButton()->SetEmphasis(sheetMode != kSheetRoundResult);

    StartBlocks(competition, StartOrder(*competition), CompareTrialSheetOrder);
    // Taken over the members of all teams before a line is made, since each line is compared with
    // the final value. It stays 0 until a distance is above 0.
    float best = 0.0f;
    for (const CMTeamResult* entry : GetBlockEntries())
        for (uint32_t i = 0; i < members; ++i)
            best = std::max(best, entry->GetDistance(0, i));

    for (size_t k = 0; k < GetBlockEntries().size(); ++k)
    {
        const CMTeamResult& entry = *GetBlockEntries()[k];
        CMTeamTrialResultBlock& block = KeepBlock(
            new CMTeamTrialResultBlock(GetWindowManager(), 0.0f, GetBlockY(k), kTeamColour, members));
        // The total depends on member 0's jump just as the rank text does, so a team shown with
        // "-" has no total either.
        AddTeamLine(block, entry, MakeRankText(entry), entry.GetQualificationStartNumber(),
                    entry.HasJumped(0, 0) ? FloatToText(entry.GetTrialPoints(), 1) : std::u16string());
        for (uint32_t i = 0; i < members; ++i)
        {
            // The block holds at most CMTeam::kMaxMembers lines whatever count it was given; a
            // competition with more members would make this lookup throw std::out_of_range.
            CMTeamTrialResultRow& line = *block.GetMemberRow(i);
            const uint32_t colour =
                AddMemberLine(line, *entry.GetTeam(), i, entry.GetQualificationStartNumber());
            const MemberTexts texts = MakeMemberTexts(entry, i);
            line.SetDistance(texts.distance);
            line.SetText(CMTeamTrialResultRow::kMark, texts.mark);
            line.SetText(CMTeamTrialResultRow::kPoints, texts.points);
            line.SetText(CMTeamTrialResultRow::kRank, texts.rank);
            // Equal longest distances are all brightened, as each is compared with best to a
            // tolerance of 0.01. The jump test keeps members without a jump plain while best is
            // still 0.
            if (entry.HasJumped(0, i) && FloatCompare(entry.GetDistance(0, i), best, 0.01f) == 0)
                line.SetDistanceColour(MakeColourBrighter(colour));
        }
    }
    FinishBlocks(onTurn, member, true);
    LogScreen("sheet round 0 mode " + std::to_string(sheetMode));
}

std::u16string CMTeamQualificationSheet::MakeExportText() const
{
    if (GetCompetition() == nullptr)
        return {};
    const CMTeamCompetition& competition = *GetCompetition();
    const uint32_t members = competition.GetMemberCount();
    std::u16string text =
        MakeExportTitle() +
        MakeExportColumns(Text(u"TCQS001"), Text(u"BIB"), Text(u"TCQS002"), Text(u"TCQS003"), 8) +
        FitExportRight(Text(u"WCQS004"), 12) + u"   " + FitExportRight(Text(u"TCQS005"), 10) + u"\r\n";
    CMExportRankColumn ranks;
    for (const CMTeamResult* entry : SortedEntries(StartOrder(competition), CompareTrialSheetOrder))
    {
        const CMTeam& team = *entry->GetTeam();
        const uint32_t number = entry->GetQualificationStartNumber();
        text += MakeExportTeamColumns(ranks, MakeRankText(*entry), number, team, 8, 15) +
                FitExportRight(FloatToText(entry->GetTrialPoints(), 1), 10) + u"\r\n";
        for (uint32_t i = 0; i < members; ++i)
        {
            // Only the mark is used from here: distance, points and place are formatted straight
            // from the entry, whether or not the member has jumped.
            const MemberTexts texts = MakeMemberTexts(*entry, i);
            // The points end 12 + 2 + 1 + 10 = 25 places after the leading columns, the same as
            // the heading's 12 + 3 + 10. A change to one width needs the other sum adjusted to
            // keep them aligned.
            text += MakeExportMemberColumns(number, team, i, 8) +
                    FitExportRight(FormatDistance(entry->GetDistance(0, i)), 12) +
                    FitExportLeft(texts.mark, 2) + u" " +
                    FitExportRight(FloatToText(entry->GetPoints(0, i), 1), 10) + u" " +
                    FitExportRight(u"(" + UnsignedToText(entry->GetMemberRank(i)) + u".)", 7) + u"\r\n";
        }
        text += u"\r\n";
    }
    return text;
}
