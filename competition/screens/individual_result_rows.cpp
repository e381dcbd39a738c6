#include "competition/screens/individual_result_rows.h"

#include <algorithm>

#include "engine/app/window_manager.h"
#include "engine/graphics/render_device.h"
#include "gui/flag_sprite.h"
#include "gui/label.h"
#include "gui/widget_sheet.h"

namespace
{

CMLabel* MakeCell(CMWindowManager* windowManager, float x, uint32_t colour, bool right)
{
    return new CMLabel(windowManager, x, 0.0f, std::u16string(), kDefaultFont, 24.0f, colour, 1.0f, 1.0f,
                       right ? 2u : 0u, 0, -1.0f, -1.0f);
}

float NationFlagX(CMWindowManager* windowManager)
{
    return 410.0f + 40.0f / DeviceOf(windowManager)->GetHalfwayUiScale();
}

CMFlagSprite* MakeFlag(CMWindowManager* windowManager)
{
    return new CMFlagSprite(windowManager, NationFlagX(windowManager), 4.0f, 16.0f);
}

CMLabel* MakeNationCell(CMWindowManager* windowManager, uint32_t colour)
{
    return MakeCell(windowManager, NationFlagX(windowManager) - kNationCodeGap, colour, true);
}

} // namespace

float GetRoundColumnOffset(uint32_t roundCount, uint32_t column)
{
    const float i = static_cast<float>(column);
    if (roundCount <= 2)
        return 140.0f * i;
    if (roundCount == 3)
        return 120.0f * i - 80.0f;
    return 100.0f * i - 110.0f;
}

float GetResultRowWidth(CMWindowManager* windowManager)
{
    return 1180.0f - 16.0f / DeviceOf(windowManager)->GetUiScale();
}

CMIndividualResultRow::CMIndividualResultRow(CMWindowManager* windowManager, float x, float y,
                                             uint32_t colour, uint32_t roundCount)
    : CMHighlightBox(windowManager, x, y, GetResultRowWidth(windowManager), kHeight),
      m_roundCount(std::clamp<uint32_t>(roundCount, 1, 4)), m_colour(colour)
{
    m_rank.Reset(MakeCell(windowManager, 38.0f, colour, true));
    m_bib.Reset(MakeCell(windowManager, 78.0f, colour, true));
    m_luckyLoser.Reset(MakeCell(windowManager, 79.0f, colour, false));
    m_name.Reset(MakeCell(windowManager, 110.0f, colour, false));
    m_nation.Reset(MakeNationCell(windowManager, colour));
    m_flag.Reset(MakeFlag(windowManager));
    for (CMLabel* label : {m_rank.Get(), m_bib.Get(), m_luckyLoser.Get(), m_name.Get(), m_nation.Get()})
        AddChild(label);
    AddChild(m_flag.Get());
    for (uint32_t i = 0; i < m_roundCount; ++i)
    {
        const float offset = GetRoundColumnOffset(m_roundCount, i);
        m_rounds[i].Reset(MakeCell(windowManager, 780.0f + offset, colour, true));
        m_marks[i].Reset(MakeCell(windowManager, 781.0f + offset, colour, false));
        AddChild(m_rounds[i].Get());
        AddChild(m_marks[i].Get());
    }
    m_total.Reset(MakeCell(windowManager, 1144.0f, colour, true));
    AddChild(m_total.Get());
}

CMIndividualResultRow::~CMIndividualResultRow() = default;

void CMIndividualResultRow::SetRankText(const std::u16string& text)
{
    m_rank->SetText(text);
}
void CMIndividualResultRow::SetBibText(const std::u16string& text)
{
    m_bib->SetText(text);
}
void CMIndividualResultRow::SetLuckyLoserMark(const std::u16string& text)
{
    m_luckyLoser->SetText(text);
}
void CMIndividualResultRow::SetNameText(const std::u16string& text)
{
    m_name->SetText(text);
}

void CMIndividualResultRow::SetNation(const std::u16string& code)
{
    m_nation->SetText(code);
    m_flag->SetNation(code);
}

void CMIndividualResultRow::SetRoundText(uint32_t round, const std::u16string& text)
{
    if (round < m_roundCount)
        m_rounds[round]->SetText(text);
}

void CMIndividualResultRow::SetRoundMarks(uint32_t round, const std::u16string& text)
{
    if (round < m_roundCount)
        m_marks[round]->SetText(text);
}

void CMIndividualResultRow::SetTotalText(const std::u16string& text)
{
    m_total->SetText(text);
}

void CMIndividualResultRow::SetColour(uint32_t colour)
{
    m_colour = colour;
    for (CMLabel* label :
         {m_rank.Get(), m_bib.Get(), m_luckyLoser.Get(), m_name.Get(), m_nation.Get(), m_total.Get()})
        label->SetColour(colour);
    for (uint32_t i = 0; i < m_roundCount; ++i)
        SetRoundColour(i, colour);
}

void CMIndividualResultRow::SetRoundColour(uint32_t round, uint32_t colour)
{
    if (round >= m_roundCount)
        return;
    m_rounds[round]->SetColour(colour);
    m_marks[round]->SetColour(colour);
}

CMIndividualQualificationRow::CMIndividualQualificationRow(CMWindowManager* windowManager, float x, float y,
                                                           uint32_t colour)
    : CMHighlightBox(windowManager, x, y, GetResultRowWidth(windowManager), CMIndividualResultRow::kHeight)
{
    m_rank.Reset(MakeCell(windowManager, 38.0f, colour, true));
    m_bib.Reset(MakeCell(windowManager, 78.0f, colour, true));
    m_name.Reset(MakeCell(windowManager, 110.0f, colour, false));
    m_nation.Reset(MakeNationCell(windowManager, colour));
    m_flag.Reset(MakeFlag(windowManager));
    m_distance.Reset(MakeCell(windowManager, 780.0f, colour, true));
    m_marks.Reset(MakeCell(windowManager, 781.0f, colour, false));
    m_points.Reset(MakeCell(windowManager, 920.0f, colour, true));
    m_status.Reset(MakeCell(windowManager, 1144.0f, colour, true));
    for (CMLabel* label : {m_rank.Get(), m_bib.Get(), m_name.Get(), m_nation.Get()})
        AddChild(label);
    AddChild(m_flag.Get());
    for (CMLabel* label : {m_distance.Get(), m_marks.Get(), m_points.Get(), m_status.Get()})
        AddChild(label);
}

CMIndividualQualificationRow::~CMIndividualQualificationRow() = default;

void CMIndividualQualificationRow::SetRankText(const std::u16string& text)
{
    m_rank->SetText(text);
}
void CMIndividualQualificationRow::SetBibText(const std::u16string& text)
{
    m_bib->SetText(text);
}
void CMIndividualQualificationRow::SetNameText(const std::u16string& text)
{
    m_name->SetText(text);
}

void CMIndividualQualificationRow::SetNation(const std::u16string& code)
{
    m_nation->SetText(code);
    m_flag->SetNation(code);
}

void CMIndividualQualificationRow::SetDistanceText(const std::u16string& text)
{
    m_distance->SetText(text);
}
void CMIndividualQualificationRow::SetMarksText(const std::u16string& text)
{
    m_marks->SetText(text);
}
void CMIndividualQualificationRow::SetPointsText(const std::u16string& text)
{
    m_points->SetText(text);
}
void CMIndividualQualificationRow::SetStatusText(const std::u16string& text)
{
    m_status->SetText(text);
}

void CMIndividualQualificationRow::SetDistanceColour(uint32_t colour)
{
    m_distance->SetColour(colour);
    m_marks->SetColour(colour);
}
