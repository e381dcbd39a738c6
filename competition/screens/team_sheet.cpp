/*
 * Builds the common parts of a team result sheet: a block per team with one line for the team and
 * one per member, the record panels, and the text export. A sheet is filled in order: StartBlocks
 * stores the competition and the sorted entries, AddTeamLine and AddMemberLine append the lines,
 * and FinishBlocks sets the scroll range and the panels. The stored competition also feeds the
 * block positions and the export titles, so StartBlocks has to come before them. Export does
 * nothing while no competition is set.
 */
#include "competition/screens/team_sheet.h"

#include <algorithm>

#include "competition/screens/individual_result_rows.h"
#include "competition/screens/screen_colours.h"
#include "competition/screens/team_result_rows.h"
#include "competition/team_competition.h"
#include "competition/team_result.h"
#include "core/date.h"
#include "core/text_conversion.h"
#include "gui/buttons.h"
#include "gui/grid_viewport.h"
#include "gui/scroll_bars.h"
#include "hill/hill.h"
#include "hill/hill_name.h"
#include "jumpers/season/team.h"
#include "jumpers/ski_jumper.h"

std::u16string MakeSheetHillName(const CMCompetitionRun& competition)
{
    return CMHillName(competition.GetHill()->GetFileName(), competition.GetHill()->IsCustom())
        .GetDisplayName();
}

// A vacant place has no jumper and gets an empty name, so its line can still be shown and
// exported.
std::u16string MakeSheetJumperName(const CMSkiJumper* jumper)
{
    return jumper != nullptr ? jumper->GetName() : std::u16string();
}

// Any type other than kTeam is reported as a super team competition.
const char16_t* GetTeamReportKey(const CMTeamCompetition& competition)
{
    return competition.GetSettings().GetType() == CMCompetitionSettings::kTeam ? u"CS-TEAM" : u"CS-SUPER";
}

CMTeamSheet::CMTeamSheet(CMWindowManager* windowManager, const char16_t* finalTitleKey)
    : CMResultSheet(windowManager), m_finalTitleKey(finalTitleKey)
{
    AddHeader(u"TCCS001", kListX + kRankColumnEnd, true);
    AddHeader(u"BIB", kListX + kBibColumnEnd, true);
    AddHeader(u"TCCS002", 160.0f, false);
    AddHeader(u"TCCS003", 410.0f, false);
    SetListHeight(625.0f);
}

CMTeamSheet::~CMTeamSheet() = default;

// Members count from 0 but are shown from 1: start number 7 with member 0 gives "7-1".
std::u16string CMTeamSheet::MakeMemberNumber(uint32_t startNumber, uint32_t member)
{
    return UnsignedToText(startNumber) + u"-" + UnsignedToText(member + 1);
}

void CMTeamSheet::StartBlocks(CMTeamCompetition* competition, std::vector<CMTeamResult*> entries,
                              EntryOrder order)
{
    m_competition = competition;
    HideMessage();
    // The add methods only append, so lines left from an earlier filling would stay among the new
    // ones.
    GetResultList()->RemoveAllChildren();
    m_blockEntries = SortedEntries(std::move(entries), order);
    // Otherwise a first rank equal to the last one of the previous filling would be left blank.
    m_lastRank.clear();
}

float CMTeamSheet::GetBlockY(size_t k) const
{
    // A block is one team line plus its members: with four members, block 2 starts 10 rows down.
    return CMTeamBlockBase::kRowHeight * static_cast<float>(m_competition->GetMemberCount() + 1) *
           static_cast<float>(k);
}

void CMTeamSheet::AddTeamLine(CMTeamBlockBase& block, const CMTeamResult& entry, const std::u16string& rank,
                              uint32_t startNumber, const std::u16string& total)
{
    const CMTeam& team = *entry.GetTeam();
    // Teams sharing a rank show it once: 1, 2, 2, 4 appears as 1, 2, blank, 4. A "-" is written on
    // every line. This compares with the line added before, so teams must be added in the order
    // shown.
    if (rank == u"-" || rank != m_lastRank)
    {
        block.SetText(CMTeamBlockBase::kRank, rank);
        m_lastRank = rank;
    }
    block.SetText(CMTeamBlockBase::kNumber, UnsignedToText(startNumber));
    block.SetText(CMTeamBlockBase::kName, Text(u"CC-" + team.GetName()));
    block.SetNation(team.GetName());
    if (!total.empty())
        block.SetText(CMTeamBlockBase::kTotal, total);
    GetResultList()->AddChild(&block);
}

// Returns the colour chosen for the line, player or CPU; a vacant place counts as CPU.
uint32_t CMTeamSheet::AddMemberLine(CMTeamSheetLine& line, const CMTeam& team, uint32_t member,
                                    uint32_t startNumber)
{
    const CMSkiJumper* jumper = team.GetMemberJumper(member);
    const uint32_t colour = jumper != nullptr && jumper->GetPlayer() != nullptr ? kPlayerColour : kCpuColour;
    line.SetColour(colour);
    line.SetText(CMTeamSheetLine::kNumber, MakeMemberNumber(startNumber, member));
    line.SetText(CMTeamSheetLine::kName, MakeSheetJumperName(jumper));
    GetResultList()->AddChild(&line);
    return colour;
}

void CMTeamSheet::FinishBlocks(const CMTeamResult* onTurn, uint32_t member, bool commaCountry)
{
    const uint32_t members = m_competition->GetMemberCount();
    // Counts rows as GetBlockY does: eight teams of four members make 40.
    GetScrollBar()->SetItemCount(static_cast<uint32_t>((members + 1) * m_blockEntries.size()));
    const CMSkiJumper* jumper = nullptr;
    std::u16string nextLine;
    if (onTurn != nullptr)
    {
        // A member index past the end is held at the last member, so 4 in a team of four reads
        // member 3.
        jumper = onTurn->GetTeam()->GetMemberJumper(std::min<uint32_t>(member, members - 1));
        nextLine =
            Text(u"WCNEXT") + u" " + onTurn->GetTeam()->GetName() + u" - " + MakeSheetJumperName(jumper);
    }
    // With no team on turn, the jumper is null and the next line empty.
    FillRecordPanels(*m_competition, jumper, nextLine, commaCountry);
}

std::u16string CMTeamSheet::MakeExportTitle() const
{
    return Text(GetTeamReportKey(*m_competition)) + u" " + GetTodayText() + u"\r\n" +
           MakeSheetHillName(*m_competition) + u" " + Text(m_finalTitleKey) + u"\r\n\r\n";
}

std::u16string CMTeamSheet::MakeExportColumns(const std::u16string& rank, const std::u16string& number,
                                              const std::u16string& team, const std::u16string& nation,
                                              uint32_t nationWidth)
{
    return FitExportLeft(rank, 5) + u" " + FitExportLeft(number, 5) + u" " + FitExportLeft(team, 30) + u" " +
           FitExportLeft(nation, nationWidth) + u" ";
}

std::u16string CMTeamSheet::MakeExportTeamColumns(CMExportRankColumn& ranks, const std::u16string& rank,
                                                  uint32_t startNumber, const CMTeam& team,
                                                  uint32_t nationWidth, uint32_t gapWidth) const
{
    return MakeExportColumns(ranks.Next(rank), UnsignedToText(startNumber), Text(u"CC-" + team.GetName()),
                             team.GetName(), nationWidth) +
           std::u16string(gapWidth, u' ');
}

std::u16string CMTeamSheet::MakeExportMemberColumns(uint32_t startNumber, const CMTeam& team, uint32_t member,
                                                    uint32_t nationWidth)
{
    // The empty rank and nation still take up their columns, which keeps the member's number and
    // name under the team's.
    return MakeExportColumns(std::u16string(), MakeMemberNumber(startNumber, member),
                             MakeSheetJumperName(team.GetMemberJumper(member)), std::u16string(),
                             nationWidth);
}

// Sorts its own copy of the vector, and entries the order treats as equal keep their incoming
// sequence.
std::vector<CMTeamResult*> CMTeamSheet::SortedEntries(std::vector<CMTeamResult*> entries, EntryOrder order)
{
    // The tolerant orders of the competition are not transitive; a merge
    // sort never runs past the ends with such an order.
    std::stable_sort(entries.begin(), entries.end(), order);
    return entries;
}

void CMTeamSheet::Export()
{
    // The button's emphasis doubles as the mark of a finished export, so further clicks do nothing
    // while it lasts.
    if (m_competition == nullptr || GetExportButton()->IsEmphasised())
        return;
    const std::u16string name = Text(GetTeamReportKey(*m_competition)) + u" " + GetTodayText() + u" " +
                                MakeSheetHillName(*m_competition) + u" " + Text(m_finalTitleKey);
    // Emphasised only once written: a failed write leaves EXPORT to try again.
    if (WriteExport(name, MakeExportText()))
        GetExportButton()->SetEmphasis(true);
}
