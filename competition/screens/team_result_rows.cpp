#include "competition/screens/team_result_rows.h"

#include <algorithm>

#include "competition/screens/individual_result_rows.h"
#include "engine/app/window_manager.h"
#include "engine/graphics/render_device.h"
#include "gui/flag_sprite.h"
#include "gui/label.h"
#include "gui/widget_sheet.h"

CMTeamSheetLine::CMTeamSheetLine(CMWindowManager* windowManager, float x, float y, uint32_t colour)
    : CMHighlightBox(windowManager, x, y, GetResultRowWidth(windowManager), CMIndividualResultRow::kHeight)
{
    m_number.Reset(MakeResultCell(windowManager, 78.0f, colour, true));
    m_name.Reset(MakeResultCell(windowManager, 115.0f, colour, false, 22.0f));
    // Cells the line has room for but no sheet fills.
    m_spareLeft.Reset(MakeResultCell(windowManager, 300.0f, colour, false, 22.0f));
    m_spareRight.Reset(MakeResultCell(windowManager, 480.0f, colour, true, 22.0f));
    m_spareFlag.Reset(MakeResultFlag(windowManager, 300.0f));
    for (CMLabel* label : {m_number.Get(), m_name.Get(), m_spareLeft.Get(), m_spareRight.Get()})
        AddChild(label);
    AddChild(m_spareFlag.Get());
}

CMTeamSheetLine::~CMTeamSheetLine() = default;

void CMTeamSheetLine::SetNumberText(const std::u16string& text)
{
    m_number->SetText(text);
}

void CMTeamSheetLine::SetNameText(const std::u16string& text)
{
    m_name->SetText(text);
}

void CMTeamSheetLine::SetColour(uint32_t colour)
{
    for (CMLabel* label : {m_number.Get(), m_name.Get(), m_spareLeft.Get(), m_spareRight.Get()})
        label->SetColour(colour);
}

CMTeamResultRow::CMTeamResultRow(CMWindowManager* windowManager, float x, float y, uint32_t colour,
                                 uint32_t roundCount)
    : CMTeamSheetLine(windowManager, x, y, colour), m_rounds(roundCount)
{
    m_rounds.AddTo(*this, colour);
    m_total.Reset(MakeResultCell(windowManager, 1099.0f, colour, true, 22.0f));
    m_rank.Reset(MakeResultCell(windowManager, 1144.0f, colour, true, 22.0f));
    AddChild(m_total.Get());
    AddChild(m_rank.Get());
}

CMTeamResultRow::~CMTeamResultRow() = default;

void CMTeamResultRow::SetRoundDistance(uint32_t round, const std::u16string& text)
{
    m_rounds.SetValue(round, text);
}

void CMTeamResultRow::SetRoundMark(uint32_t round, const std::u16string& text)
{
    m_rounds.SetMarks(round, text);
}

void CMTeamResultRow::SetTotal(const std::u16string& text)
{
    m_total->SetText(text);
}

void CMTeamResultRow::SetRank(const std::u16string& text)
{
    m_rank->SetText(text);
}

void CMTeamResultRow::SetColour(uint32_t colour)
{
    CMTeamSheetLine::SetColour(colour);
    m_total->SetColour(colour);
    m_rank->SetColour(colour);
    for (uint32_t i = 0; i < m_rounds.GetCount(); ++i)
        m_rounds.SetColour(i, colour);
}

void CMTeamResultRow::SetRoundColour(uint32_t round, uint32_t colour)
{
    m_rounds.SetColour(round, colour);
}

CMTeamTrialResultRow::CMTeamTrialResultRow(CMWindowManager* windowManager, float x, float y, uint32_t colour)
    : CMTeamSheetLine(windowManager, x, y, colour)
{
    m_distance.Reset(MakeResultCell(windowManager, 780.0f, colour, true, 22.0f));
    m_mark.Reset(MakeResultCell(windowManager, 781.0f, colour, false, 22.0f));
    m_points.Reset(MakeResultCell(windowManager, 1099.0f, colour, true, 22.0f));
    m_rank.Reset(MakeResultCell(windowManager, 1144.0f, colour, true, 22.0f));
    m_distance->SetVisible(false);
    for (CMLabel* label : {m_distance.Get(), m_mark.Get(), m_points.Get(), m_rank.Get()})
        AddChild(label);
}

CMTeamTrialResultRow::~CMTeamTrialResultRow() = default;

void CMTeamTrialResultRow::SetDistance(const std::u16string& text)
{
    m_distance->SetText(text);
    m_distance->SetVisible(!text.empty());
}

void CMTeamTrialResultRow::SetMark(const std::u16string& text)
{
    m_mark->SetText(text);
}

void CMTeamTrialResultRow::SetPoints(const std::u16string& text)
{
    m_points->SetText(text);
}

void CMTeamTrialResultRow::SetRank(const std::u16string& text)
{
    m_rank->SetText(text);
}

void CMTeamTrialResultRow::SetColour(uint32_t colour)
{
    CMTeamSheetLine::SetColour(colour);
    for (CMLabel* label : {m_distance.Get(), m_mark.Get(), m_points.Get(), m_rank.Get()})
        label->SetColour(colour);
}

void CMTeamTrialResultRow::SetDistanceColour(uint32_t colour)
{
    m_distance->SetColour(colour);
    m_mark->SetColour(colour);
}

CMTeamBlockBase::CMTeamBlockBase(CMWindowManager* windowManager, float x, float y, uint32_t colour,
                                 uint32_t memberCount)
    : CMHighlightBox(windowManager, x, y, GetResultRowWidth(windowManager), kRowHeight),
      m_memberCount(std::clamp<uint32_t>(memberCount, 1, 4))
{
    ShowStrong();
    m_rank.Reset(MakeResultCell(windowManager, 38.0f, colour, true));
    m_number.Reset(MakeResultCell(windowManager, 78.0f, colour, true));
    m_name.Reset(MakeResultCell(windowManager, 110.0f, colour, false));
    m_nation.Reset(MakeResultNationCell(windowManager, 360.0f, colour));
    m_flag.Reset(MakeResultFlag(windowManager, 360.0f));
    m_total.Reset(MakeResultCell(windowManager, 1099.0f, colour, true));
    for (CMLabel* label : {m_rank.Get(), m_number.Get(), m_name.Get(), m_nation.Get()})
        AddChild(label);
    AddChild(m_flag.Get());
    AddChild(m_total.Get());
}

CMTeamBlockBase::~CMTeamBlockBase() = default;

void CMTeamBlockBase::SetMemberLine(uint32_t member, CMTeamSheetLine* line)
{
    m_members.at(member).Reset(line);
    line->SetHighlighted((member & 1) != 0);
}

void CMTeamBlockBase::SetRankText(const std::u16string& text)
{
    m_rank->SetText(text);
}

void CMTeamBlockBase::SetNumberText(const std::u16string& text)
{
    m_number->SetText(text);
}

void CMTeamBlockBase::SetNameText(const std::u16string& text)
{
    m_name->SetText(text);
}

void CMTeamBlockBase::SetNation(const std::u16string& code)
{
    m_nation->SetText(code);
    m_flag->SetNation(code);
}

void CMTeamBlockBase::SetTotalText(const std::u16string& text)
{
    m_total->SetText(text);
}

CMTeamResultBlock::CMTeamResultBlock(CMWindowManager* windowManager, float x, float y, uint32_t colour,
                                     uint32_t memberCount, uint32_t roundCount)
    : CMTeamBlockBase(windowManager, x, y, colour, memberCount)
{
    for (uint32_t i = 0; i < GetMemberCount(); ++i)
        SetMemberLine(i, new CMTeamResultRow(windowManager, x, y + kRowHeight * static_cast<float>(i + 1), colour,
                                             roundCount));
}

CMTeamResultBlock::~CMTeamResultBlock() = default;

CMTeamTrialResultBlock::CMTeamTrialResultBlock(CMWindowManager* windowManager, float x, float y, uint32_t colour,
                                               uint32_t memberCount)
    : CMTeamBlockBase(windowManager, x, y, colour, memberCount)
{
    for (uint32_t i = 0; i < GetMemberCount(); ++i)
        SetMemberLine(i, new CMTeamTrialResultRow(windowManager, x, y + kRowHeight * static_cast<float>(i + 1),
                                                  colour));
}

CMTeamTrialResultBlock::~CMTeamTrialResultBlock() = default;
