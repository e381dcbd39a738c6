#include "competition/screens/team_result_rows.h"

#include <algorithm>

#include "competition/screens/individual_result_rows.h"
#include "engine/app/window_manager.h"
#include "engine/graphics/render_device.h"
#include "gui/flag_sprite.h"
#include "gui/label.h"
#include "gui/widget_sheet.h"

namespace
{

CMLabel* MakeCell(CMWindowManager* windowManager, float x, float size, uint32_t colour, bool right)
{
    return new CMLabel(windowManager, x, 0.0f, std::u16string(), kDefaultFont, size, colour, 1.0f, 1.0f,
                       right ? 2u : 0u, 0, -1.0f, -1.0f);
}

CMFlagSprite* MakeFlag(CMWindowManager* windowManager, float x)
{
    const float s = DeviceOf(windowManager)->GetHalfwayUiScale();
    return new CMFlagSprite(windowManager, x + 40.0f / s, 4.0f, 16.0f);
}

} // namespace

CMTeamResultRow::CMTeamResultRow(CMWindowManager* windowManager, float x, float y, uint32_t colour,
                                 uint32_t roundCount)
    : CMHighlightBox(windowManager, x, y, GetResultRowWidth(windowManager), 25.0f),
      m_roundCount(std::clamp<uint32_t>(roundCount, 1, 4))
{
    m_number.Reset(MakeCell(windowManager, 78.0f, 24.0f, colour, true));
    m_name.Reset(MakeCell(windowManager, 115.0f, 22.0f, colour, false));
    // Cells the line has room for but no sheet fills.
    m_spareLeft.Reset(MakeCell(windowManager, 300.0f, 22.0f, colour, false));
    m_spareRight.Reset(MakeCell(windowManager, 480.0f, 22.0f, colour, true));
    m_spareFlag.Reset(MakeFlag(windowManager, 300.0f));
    for (CMLabel* label : {m_number.Get(), m_name.Get(), m_spareLeft.Get(), m_spareRight.Get()})
        AddChild(label);
    AddChild(m_spareFlag.Get());
    for (uint32_t i = 0; i < m_roundCount; ++i)
    {
        const float offset = GetRoundColumnOffset(m_roundCount, i);
        m_rounds[i].Reset(MakeCell(windowManager, 780.0f + offset, 24.0f, colour, true));
        m_marks[i].Reset(MakeCell(windowManager, 781.0f + offset, 24.0f, colour, false));
        AddChild(m_rounds[i].Get());
        AddChild(m_marks[i].Get());
    }
    m_total.Reset(MakeCell(windowManager, 1099.0f, 22.0f, colour, true));
    m_rank.Reset(MakeCell(windowManager, 1144.0f, 22.0f, colour, true));
    AddChild(m_total.Get());
    AddChild(m_rank.Get());
}

CMTeamResultRow::~CMTeamResultRow() = default;

void CMTeamResultRow::SetNumberText(const std::u16string& text)
{
    m_number->SetText(text);
}

void CMTeamResultRow::SetNameText(const std::u16string& text)
{
    m_name->SetText(text);
}

void CMTeamResultRow::SetRoundDistance(uint32_t round, const std::u16string& text)
{
    if (round < m_roundCount)
        m_rounds[round]->SetText(text);
}

void CMTeamResultRow::SetRoundMark(uint32_t round, const std::u16string& text)
{
    if (round < m_roundCount)
        m_marks[round]->SetText(text);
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
    for (CMLabel* label :
         {m_number.Get(), m_name.Get(), m_spareLeft.Get(), m_spareRight.Get(), m_total.Get(), m_rank.Get()})
        label->SetColour(colour);
    for (uint32_t i = 0; i < m_roundCount; ++i)
        SetRoundColour(i, colour);
}

void CMTeamResultRow::SetRoundColour(uint32_t round, uint32_t colour)
{
    if (round >= m_roundCount)
        return;
    m_rounds[round]->SetColour(colour);
    m_marks[round]->SetColour(colour);
}

CMTeamTrialResultRow::CMTeamTrialResultRow(CMWindowManager* windowManager, float x, float y, uint32_t colour)
    : CMHighlightBox(windowManager, x, y, GetResultRowWidth(windowManager), 25.0f)
{
    m_number.Reset(MakeCell(windowManager, 78.0f, 24.0f, colour, true));
    m_name.Reset(MakeCell(windowManager, 115.0f, 22.0f, colour, false));
    m_spareLeft.Reset(MakeCell(windowManager, 300.0f, 22.0f, colour, false));
    m_spareRight.Reset(MakeCell(windowManager, 480.0f, 22.0f, colour, true));
    m_spareFlag.Reset(MakeFlag(windowManager, 300.0f));
    m_distance.Reset(MakeCell(windowManager, 780.0f, 22.0f, colour, true));
    m_mark.Reset(MakeCell(windowManager, 781.0f, 22.0f, colour, false));
    m_points.Reset(MakeCell(windowManager, 1099.0f, 22.0f, colour, true));
    m_rank.Reset(MakeCell(windowManager, 1144.0f, 22.0f, colour, true));
    m_distance->SetVisible(false);
    for (CMLabel* label : {m_number.Get(), m_name.Get(), m_spareLeft.Get(), m_spareRight.Get()})
        AddChild(label);
    AddChild(m_spareFlag.Get());
    for (CMLabel* label : {m_distance.Get(), m_mark.Get(), m_points.Get(), m_rank.Get()})
        AddChild(label);
}

CMTeamTrialResultRow::~CMTeamTrialResultRow() = default;

void CMTeamTrialResultRow::SetNumberText(const std::u16string& text)
{
    m_number->SetText(text);
}

void CMTeamTrialResultRow::SetNameText(const std::u16string& text)
{
    m_name->SetText(text);
}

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
    for (CMLabel* label : {m_number.Get(), m_name.Get(), m_spareLeft.Get(), m_spareRight.Get(), m_distance.Get(),
                           m_mark.Get(), m_points.Get(), m_rank.Get()})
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
    m_rank.Reset(MakeCell(windowManager, 38.0f, 24.0f, colour, true));
    m_number.Reset(MakeCell(windowManager, 78.0f, 24.0f, colour, true));
    m_name.Reset(MakeCell(windowManager, 110.0f, 24.0f, colour, false));
    const float flagX = 360.0f + 40.0f / DeviceOf(windowManager)->GetHalfwayUiScale();
    m_nation.Reset(MakeCell(windowManager, flagX - kNationCodeGap, 24.0f, colour, true));
    m_flag.Reset(MakeFlag(windowManager, 360.0f));
    m_total.Reset(MakeCell(windowManager, 1099.0f, 24.0f, colour, true));
    for (CMLabel* label : {m_rank.Get(), m_number.Get(), m_name.Get(), m_nation.Get()})
        AddChild(label);
    AddChild(m_flag.Get());
    AddChild(m_total.Get());
}

CMTeamBlockBase::~CMTeamBlockBase() = default;

void CMTeamBlockBase::SetMemberLine(uint32_t member, CMHighlightBox* line)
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
