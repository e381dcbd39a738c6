#include "competition/screens/team_qualification_sheet.h"

#include <algorithm>

#include "competition/screens/screen_colours.h"
#include "competition/screens/team_competition_sheet.h"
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
#include "jump/screen/hill_panels.h"
#include "jumpers/season/team.h"
#include "jumpers/ski_jumper.h"

namespace
{

struct MemberTexts
{
    std::u16string distance;
    std::u16string mark;
    std::u16string points;
    std::u16string rank;
};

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

} // namespace

CMTeamQualificationSheet::CMTeamQualificationSheet(CMWindowManager* windowManager) : CMResultSheet(windowManager)
{
    AddHeader(u"TCCS001", 88.0f, true);
    AddHeader(u"BIB", 128.0f, true);
    AddHeader(u"TCCS002", 160.0f, false);
    AddHeader(u"TCCS003", 410.0f, false);
    AddHeader(u"WCQS004", 830.0f, true);
    AddHeader(u"TCCS005", 1149.0f, true);
    SetListHeight(625.0f);
}

CMTeamQualificationSheet::~CMTeamQualificationSheet()
{
    GetResultList()->RemoveAllChildren();
}

std::u16string CMTeamQualificationSheet::MakeRankText(const CMTeamResult& entry)
{
    return entry.HasJumped(0, 0) ? UnsignedToText(entry.GetQualificationRank()) + u"." : u"-";
}

void CMTeamQualificationSheet::Fill(CMTeamCompetition* run, CMTeamResult* onTurn, uint32_t member, int32_t sheetMode)
{
    m_run = run;
    const uint32_t members = run->GetMemberCount();
    GetHillInfoPanel()->Fill(*run->GetHill());
    HideMessage();
    const char16_t* key = sheetMode == 0 ? u"TCQSTITA" : sheetMode == 1 ? u"TCQSTITB" : u"TCQSTITC";
    SetTitle(MakeSheetHillName(*run) + u" - " + Text(key));
    GetExportButton()->SetEmphasis(sheetMode != 2);

    CMListView& list = *GetResultList();
    list.RemoveAllChildren();
    m_blocks.clear();
    m_blockEntries.clear();
    float best = 0.0f;
    for (uint32_t p = 0; p < run->GetStartOrderCount(); ++p)
    {
        CMTeamResult* entry = run->GetStartOrderEntry(p);
        m_blockEntries.push_back(entry);
        for (uint32_t i = 0; i < members; ++i)
            best = std::max(best, entry->GetDistance(0, i));
    }
    std::stable_sort(m_blockEntries.begin(), m_blockEntries.end(),
                     [](const CMTeamResult* a, const CMTeamResult* b) { return CompareTrialSheetOrder(a, b); });

    std::u16string lastRank;
    const float blockHeight = CMTeamBlockBase::kRowHeight * static_cast<float>(members + 1);
    for (size_t k = 0; k < m_blockEntries.size(); ++k)
    {
        const CMTeamResult& entry = *m_blockEntries[k];
        const CMTeam& team = *entry.GetTeam();
        CMCountedPtr<CMTeamTrialResultBlock> block(new CMTeamTrialResultBlock(
            GetWindowManager(), 0.0f, blockHeight * static_cast<float>(k), kTeamColour, members));
        const std::u16string rank = MakeRankText(entry);
        if (rank == u"-" || rank != lastRank)
        {
            block->SetRankText(rank);
            lastRank = rank;
        }
        block->SetNumberText(UnsignedToText(entry.GetQualificationStartNumber()));
        block->SetNameText(Text(u"CC-" + team.GetName()));
        block->SetNation(team.GetName());
        if (entry.HasJumped(0, 0))
            block->SetTotalText(FloatToText(entry.GetTrialPoints(), 1));
        list.AddChild(block.Get());
        for (uint32_t i = 0; i < members; ++i)
        {
            CMTeamTrialResultRow& line = *block->GetMemberRow(i);
            const CMSkiJumper* jumper = team.GetMemberJumper(i);
            const uint32_t colour = jumper != nullptr && jumper->GetPlayer() != nullptr ? 0xCCFFFFu : 0xFFFF77u;
            line.SetColour(colour);
            line.SetNumberText(CMTeamCompetitionSheet::MakeMemberNumber(entry.GetQualificationStartNumber(), i));
            line.SetNameText(MakeSheetJumperName(jumper));
            const MemberTexts texts = MakeMemberTexts(entry, i);
            line.SetDistance(texts.distance);
            line.SetMark(texts.mark);
            line.SetPoints(texts.points);
            line.SetRank(texts.rank);
            if (entry.HasJumped(0, i) && FloatCompare(entry.GetDistance(0, i), best, 0.01f) == 0)
                line.SetDistanceColour(MakeColourBrighter(colour));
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
    FillRecordPanels(*run, jumper, nextLine, true);
    LogScreen("sheet round 0 mode " + std::to_string(sheetMode));
}

std::u16string CMTeamQualificationSheet::MakeExportText() const
{
    if (m_run == nullptr)
        return {};
    const CMTeamCompetition& run = *m_run;
    const uint32_t members = run.GetMemberCount();
    std::u16string text = Text(GetTeamReportKey(run)) + u" " + GetTodayText() + u"\r\n";
    text += MakeSheetHillName(run) + u" " + Text(u"TCQSTITC") + u"\r\n\r\n";
    text += FitExportLeft(Text(u"TCQS001"), 5) + u" " + FitExportLeft(Text(u"BIB"), 5) + u" " +
            FitExportLeft(Text(u"TCQS002"), 30) + u" " + FitExportLeft(Text(u"TCQS003"), 8) + u" " +
            FitExportRight(Text(u"WCQS004"), 12) + u"   " + FitExportRight(Text(u"TCQS005"), 10) + u"\r\n";

    std::vector<CMTeamResult*> entries;
    for (uint32_t p = 0; p < run.GetStartOrderCount(); ++p)
        entries.push_back(run.GetStartOrderEntry(p));
    std::stable_sort(entries.begin(), entries.end(),
                     [](const CMTeamResult* a, const CMTeamResult* b) { return CompareTrialSheetOrder(a, b); });
    CMExportRankColumn ranks;
    for (const CMTeamResult* entry : entries)
    {
        const CMTeam& team = *entry->GetTeam();
        const std::u16string rank = MakeRankText(*entry);
        text += FitExportLeft(ranks.Next(rank), 5) + u" " +
                FitExportLeft(UnsignedToText(entry->GetQualificationStartNumber()), 5) + u" " +
                FitExportLeft(Text(u"CC-" + team.GetName()), 30) + u" " + FitExportLeft(team.GetName(), 8) + u" " +
                FitExportRight(std::u16string(), 12) + FitExportLeft(std::u16string(), 2) + u" " +
                FitExportRight(FloatToText(entry->GetTrialPoints(), 1), 10) + u"\r\n";
        for (uint32_t i = 0; i < members; ++i)
        {
            const MemberTexts texts = MakeMemberTexts(*entry, i);
            text += FitExportLeft(std::u16string(), 5) + u" " +
                    FitExportLeft(CMTeamCompetitionSheet::MakeMemberNumber(entry->GetQualificationStartNumber(), i),
                                  5) +
                    u" " + FitExportLeft(MakeSheetJumperName(team.GetMemberJumper(i)), 30) + u" " +
                    FitExportLeft(std::u16string(), 8) + u" " +
                    FitExportRight(FormatDistance(entry->GetDistance(0, i)), 12) + FitExportLeft(texts.mark, 2) +
                    u" " + FitExportRight(FloatToText(entry->GetPoints(0, i), 1), 10) + u" " +
                    FitExportRight(u"(" + UnsignedToText(entry->GetMemberRank(i)) + u".)", 7) + u"\r\n";
        }
        text += u"\r\n";
    }
    return text;
}

void CMTeamQualificationSheet::Export()
{
    if (m_run == nullptr || GetExportButton()->IsEmphasised())
        return;
    const std::u16string name = Text(GetTeamReportKey(*m_run)) + u" " + GetTodayText() + u" " +
                                MakeSheetHillName(*m_run) + u" " + Text(u"TCQSTITC");
    if (WriteExport(name, MakeExportText()))
        GetExportButton()->SetEmphasis(true);
}
