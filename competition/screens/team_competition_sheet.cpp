#include "competition/screens/team_competition_sheet.h"

#include <algorithm>

#include "competition/screens/individual_result_rows.h"
#include "competition/screens/screen_colours.h"
#include "competition/screens/team_result_rows.h"
#include "competition/team_competition.h"
#include "competition/team_result.h"
#include "core/date.h"
#include "core/text_conversion.h"
#include "engine/app/window_manager.h"
#include "frontend/screen_log.h"
#include "gui/buttons.h"
#include "gui/colour_functions.h"
#include "gui/grid_viewport.h"
#include "gui/label.h"
#include "gui/scroll_bars.h"
#include "hill/hill.h"
#include "hill/hill_name.h"
#include "jump/screen/hill_panels.h"
#include "jumpers/season/team.h"
#include "jumpers/ski_jumper.h"

namespace
{

constexpr uint32_t kPersonColour = 0xCCFFFFu;

bool IsPerson(const CMSkiJumper* jumper)
{
    return jumper != nullptr && jumper->GetPlayer() != nullptr;
}

} // namespace

std::u16string MakeSheetHillName(const CMCompetitionRun& run)
{
    return CMHillName(run.GetHill()->GetFileName(), run.GetHill()->IsCustom()).GetDisplayName();
}

std::u16string MakeSheetJumperName(const CMSkiJumper* jumper)
{
    return jumper != nullptr ? jumper->GetName() : std::u16string();
}

const char16_t* GetTeamReportKey(const CMTeamCompetition& run)
{
    return run.GetSettings().GetType() == CMCompetitionSettings::kTeam ? u"CS-TEAM" : u"CS-SUPER";
}

CMTeamCompetitionSheet::CMTeamCompetitionSheet(CMWindowManager* windowManager) : CMResultSheet(windowManager)
{
    AddHeader(u"TCCS001", 88.0f, true);
    AddHeader(u"BIB", 128.0f, true);
    AddHeader(u"TCCS002", 160.0f, false);
    AddHeader(u"TCCS003", 410.0f, false);
    // Fill places the round heads for the competition's round count.
    m_roundHeaders[0] = AddHeader(u"JUMP1", 830.0f, true);
    m_roundHeaders[1] = AddHeader(u"JUMP2", 830.0f, true);
    m_roundHeaders[2] = AddHeader(u"JUMP3", 830.0f, true);
    m_roundHeaders[3] = AddHeader(u"JUMP4", 830.0f, true);
    AddHeader(u"TCCS005", 1149.0f, true);
    GetResultsPanel()->SetSize(1280.0f, 670.0f);
    SetListHeight(625.0f);
}

CMTeamCompetitionSheet::~CMTeamCompetitionSheet()
{
    GetResultList()->RemoveAllChildren();
}

std::u16string CMTeamCompetitionSheet::MakeRankText(const CMTeamResult& entry)
{
    return entry.HasJumped(1, 0) ? UnsignedToText(entry.GetRank()) + u"." : u"-";
}

std::u16string CMTeamCompetitionSheet::MakeMemberNumber(uint32_t startNumber, uint32_t member)
{
    return UnsignedToText(startNumber) + u"-" + UnsignedToText(member + 1);
}

void CMTeamCompetitionSheet::Fill(CMTeamCompetition* run, CMTeamResult* onTurn, uint32_t member, int32_t sheetMode)
{
    const uint32_t members = run->GetMemberCount();
    const uint32_t rounds = std::clamp<uint32_t>(run->GetSettings().GetRoundCount(), 1, 4);
    const uint32_t round = run->GetRound();
    const bool lastRound = round >= run->GetSettings().GetRoundCount();
    for (uint32_t i = 0; i < 4; ++i)
    {
        m_roundHeaders[i]->SetPosition(830.0f + GetRoundColumnOffset(rounds, i), 0.0f);
        m_roundHeaders[i]->SetVisible(i < rounds);
    }
    m_run = run;
    CMHill& hill = *run->GetHill();
    GetHillInfoPanel()->Fill(hill);
    std::u16string title = MakeSheetHillName(*run) + u" - ";
    if (sheetMode == 0)
        title += Text(u"WCCSTITA" + UnsignedToText(round));
    else if (sheetMode == 1)
        title += Text(u"WCCSTITB" + UnsignedToText(round));
    else if (lastRound)
        title += Text(u"WCCSTITF");
    else
        title += Text(u"WCCSTITC" + UnsignedToText(round));
    SetTitle(title);
    GetExportButton()->SetEmphasis(sheetMode != 2 || !lastRound);

    HideMessage();
    CMListView& list = *GetResultList();
    list.RemoveAllChildren();
    m_blocks.clear();
    m_blockEntries.clear();

    std::array<float, 4> best = {};
    for (uint32_t e = 0; e < run->GetEntrantCount(); ++e)
        for (uint32_t r = 0; r < rounds; ++r)
            for (uint32_t i = 0; i < members; ++i)
                best[r] = std::max(best[r], run->GetEntrant(e)->GetDistance(r + 1, i));

    if (sheetMode == 2 && lastRound)
        for (uint32_t e = 0; e < run->GetEntrantCount(); ++e)
            m_blockEntries.push_back(run->GetEntrant(e));
    else
        for (uint32_t p = 0; p < run->GetStartOrderCount(); ++p)
            m_blockEntries.push_back(run->GetStartOrderEntry(p));
    // The tolerant orders of the run are not transitive; a merge sort never
    // runs past the ends with such an order.
    std::stable_sort(m_blockEntries.begin(), m_blockEntries.end(),
                     [](const CMTeamResult* a, const CMTeamResult* b) { return CompareSheetOrder(a, b); });

    std::u16string lastRank;
    const float blockHeight = CMTeamBlockBase::kRowHeight * static_cast<float>(members + 1);
    for (size_t k = 0; k < m_blockEntries.size(); ++k)
    {
        const CMTeamResult& entry = *m_blockEntries[k];
        const CMTeam& team = *entry.GetTeam();
        CMCountedPtr<CMTeamResultBlock> block(new CMTeamResultBlock(
            GetWindowManager(), 0.0f, blockHeight * static_cast<float>(k), kTeamColour, members, rounds));
        const std::u16string rank = MakeRankText(entry);
        if (rank == u"-" || rank != lastRank)
        {
            block->SetRankText(rank);
            lastRank = rank;
        }
        block->SetNumberText(UnsignedToText(entry.GetStartNumber()));
        block->SetNameText(Text(u"CC-" + team.GetName()));
        block->SetNation(team.GetName());
        if (entry.HasJumped(1, 0))
            block->SetTotalText(FloatToText(entry.GetTotalPoints(), 1));
        list.AddChild(block.Get());
        for (uint32_t i = 0; i < members; ++i)
        {
            CMTeamResultRow& line = *block->GetMemberRow(i);
            const CMSkiJumper* jumper = team.GetMemberJumper(i);
            const uint32_t colour = IsPerson(jumper) ? kPersonColour : kCpuColour;
            line.SetColour(colour);
            line.SetNumberText(MakeMemberNumber(entry.GetStartNumber(), i));
            line.SetNameText(MakeSheetJumperName(jumper));
            for (uint32_t r = 0; r < rounds; ++r)
            {
                const bool jumped = entry.HasJumped(r + 1, i);
                const float distance = entry.GetDistance(r + 1, i);
                line.SetRoundDistance(r, jumped ? FormatDistance(distance) : std::u16string());
                line.SetRoundMark(r, entry.HasFallen(r + 1, i) ? u"*" : u"");
                if (jumped && FloatCompare(distance, best[r], 0.01f) == 0)
                    line.SetRoundColour(r, MakeColourBrighter(colour));
            }
            if (entry.HasJumped(1, i))
            {
                line.SetTotal(FloatToText(entry.GetMemberTotal(i), 1));
                line.SetRank(u"(" + UnsignedToText(entry.GetMemberRank(i)) + u".)");
            }
            list.AddChild(&line);
        }
        m_blocks.push_back(block);
    }
    GetScrollBar()->SetItemCount(static_cast<uint32_t>((members + 1) * m_blockEntries.size()));

    const CMSkiJumper* jumper = nullptr;
    std::u16string nextLine;
    if (onTurn != nullptr)
    {
        jumper = onTurn->GetTeam()->GetMemberJumper(std::min<uint32_t>(member, members - 1));
        nextLine =
            Text(u"WCNEXT") + u" " + onTurn->GetTeam()->GetName() + u" - " + MakeSheetJumperName(jumper);
    }
    FillRecordPanels(*run, jumper, nextLine, false);
    LogScreen("sheet round " + std::to_string(round) + " mode " + std::to_string(sheetMode));
}

std::u16string CMTeamCompetitionSheet::ReportName() const
{
    return Text(GetTeamReportKey(*m_run)) + u" " + GetTodayText() + u" " + MakeSheetHillName(*m_run) + u" " +
           Text(u"TCCSTITF");
}

std::u16string CMTeamCompetitionSheet::MakeExportText() const
{
    if (m_run == nullptr)
        return {};
    const CMTeamCompetition& run = *m_run;
    const uint32_t members = run.GetMemberCount();
    const uint32_t rounds = std::clamp<uint32_t>(run.GetSettings().GetRoundCount(), 1, 4);
    std::u16string text = Text(GetTeamReportKey(run)) + u" " + GetTodayText() + u"\r\n";
    text += MakeSheetHillName(run) + u" " + Text(u"TCCSTITF") + u"\r\n\r\n";
    text += FitExportLeft(Text(u"TCCS001"), 5) + u" " + FitExportLeft(Text(u"BIB"), 5) + u" " +
            FitExportLeft(Text(u"TCCS002"), 30) + u" " + FitExportLeft(Text(u"TCCS003"), 10) + u" ";
    for (uint32_t r = 1; r <= rounds; ++r)
        text += FitExportRight(Text(u"JUMP" + UnsignedToText(r)), 10) + u"   ";
    text += FitExportRight(Text(u"TCCS005"), 10) + u"\r\n";

    std::vector<CMTeamResult*> entries;
    for (uint32_t e = 0; e < run.GetEntrantCount(); ++e)
        entries.push_back(run.GetEntrant(e));
    std::stable_sort(entries.begin(), entries.end(),
                     [](const CMTeamResult* a, const CMTeamResult* b) { return CompareSheetOrder(a, b); });
    CMExportRankColumn ranks;
    for (const CMTeamResult* entry : entries)
    {
        const CMTeam& team = *entry->GetTeam();
        const std::u16string rank = MakeRankText(*entry);
        text += FitExportLeft(ranks.Next(rank), 5) + u" " +
                FitExportLeft(UnsignedToText(entry->GetStartNumber()), 5) + u" " +
                FitExportLeft(Text(u"CC-" + team.GetName()), 30) + u" " + FitExportLeft(team.GetName(), 10) + u" " +
                FitExportRight(std::u16string(), 13 * rounds) +
                FitExportRight(FloatToText(entry->GetTotalPoints(), 1), 10) + u"\r\n";
        for (uint32_t i = 0; i < members; ++i)
        {
            text += FitExportLeft(std::u16string(), 5) + u" " +
                    FitExportLeft(MakeMemberNumber(entry->GetStartNumber(), i), 5) + u" " +
                    FitExportLeft(MakeSheetJumperName(team.GetMemberJumper(i)), 30) + u" " +
                    FitExportLeft(std::u16string(), 10) + u" ";
            for (uint32_t r = 1; r <= rounds; ++r)
                text += FitExportRight(entry->HasJumped(r, i) ? FormatDistance(entry->GetDistance(r, i)) : u"", 10) +
                        FitExportLeft(entry->HasFallen(r, i) ? u"*" : u"", 2) + u" ";
            const std::u16string out = entry->HasJumped(2, i) ? u"" : u"*";
            text += FitExportRight(FloatToText(entry->GetMemberTotal(i), 1), 10) + u" " +
                    FitExportRight(u"(" + out + UnsignedToText(entry->GetMemberRank(i)) + u".)", 7) + u"\r\n";
        }
        text += u"\r\n";
    }
    return text;
}

void CMTeamCompetitionSheet::Export()
{
    if (m_run == nullptr || GetExportButton()->IsEmphasised())
        return;
    // Emphasised only once written: a failed write leaves EXPORT to try again.
    if (WriteExport(ReportName(), MakeExportText()))
        GetExportButton()->SetEmphasis(true);
}
