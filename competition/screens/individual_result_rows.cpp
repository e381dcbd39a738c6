#include "competition/screens/individual_result_rows.h"

#include <algorithm>

#include "engine/app/window_manager.h"
#include "engine/graphics/render_device.h"
#include "gui/flag_sprite.h"
#include "gui/label.h"
#include "gui/widget_sheet.h"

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

CMLabel* MakeResultCell(CMWindowManager* windowManager, float x, uint32_t colour, bool right, float size)
{
    return new CMLabel(windowManager, x, 0.0f, std::u16string(), kDefaultFont, size, colour, 1.0f, 1.0f,
                       right ? 2u : 0u, 0, -1.0f, -1.0f);
}

namespace
{

float NationFlagX(CMWindowManager* windowManager, float x)
{
    return x + 40.0f / DeviceOf(windowManager)->GetHalfwayUiScale();
}

} // namespace

CMFlagSprite* MakeResultFlag(CMWindowManager* windowManager, float x)
{
    return new CMFlagSprite(windowManager, NationFlagX(windowManager, x), 4.0f, 16.0f);
}

CMLabel* MakeResultNationCell(CMWindowManager* windowManager, float x, uint32_t colour)
{
    return MakeResultCell(windowManager, NationFlagX(windowManager, x) - kNationCodeGap, colour, true);
}

CMRoundCells::CMRoundCells(uint32_t roundCount) : m_count(std::clamp<uint32_t>(roundCount, 1, 4)) {}

CMRoundCells::~CMRoundCells() = default;

void CMRoundCells::AddTo(CMUiElement& row, uint32_t colour)
{
    for (uint32_t i = 0; i < m_count; ++i)
    {
        const float offset = GetRoundColumnOffset(m_count, i);
        m_values[i].Reset(MakeResultCell(row.GetWindowManager(), 780.0f + offset, colour, true));
        m_marks[i].Reset(MakeResultCell(row.GetWindowManager(), 781.0f + offset, colour, false));
        row.AddChild(m_values[i].Get());
        row.AddChild(m_marks[i].Get());
    }
}

void CMRoundCells::SetValue(uint32_t round, const std::u16string& text)
{
    if (round < m_count)
        m_values[round]->SetText(text);
}

void CMRoundCells::SetMarks(uint32_t round, const std::u16string& text)
{
    if (round < m_count)
        m_marks[round]->SetText(text);
}

void CMRoundCells::SetColour(uint32_t round, uint32_t colour)
{
    if (round >= m_count)
        return;
    m_values[round]->SetColour(colour);
    m_marks[round]->SetColour(colour);
}

CMIndividualResultRow::CMIndividualResultRow(CMWindowManager* windowManager, float x, float y,
                                             uint32_t colour, uint32_t roundCount)
    : CMHighlightBox(windowManager, x, y, GetResultRowWidth(windowManager), kHeight), m_colour(colour),
      m_rounds(roundCount)
{
    m_rank.Reset(MakeResultCell(windowManager, 38.0f, colour, true));
    m_bib.Reset(MakeResultCell(windowManager, 78.0f, colour, true));
    m_luckyLoser.Reset(MakeResultCell(windowManager, 79.0f, colour, false));
    m_name.Reset(MakeResultCell(windowManager, 110.0f, colour, false));
    m_nation.Reset(MakeResultNationCell(windowManager, 410.0f, colour));
    m_flag.Reset(MakeResultFlag(windowManager, 410.0f));
    for (CMLabel* label : {m_rank.Get(), m_bib.Get(), m_luckyLoser.Get(), m_name.Get(), m_nation.Get()})
        AddChild(label);
    AddChild(m_flag.Get());
    m_rounds.AddTo(*this, colour);
    m_total.Reset(MakeResultCell(windowManager, 1144.0f, colour, true));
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
    m_rounds.SetValue(round, text);
}

void CMIndividualResultRow::SetRoundMarks(uint32_t round, const std::u16string& text)
{
    m_rounds.SetMarks(round, text);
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
    for (uint32_t i = 0; i < m_rounds.GetCount(); ++i)
        m_rounds.SetColour(i, colour);
}

void CMIndividualResultRow::SetRoundColour(uint32_t round, uint32_t colour)
{
    m_rounds.SetColour(round, colour);
}

CMIndividualQualificationRow::CMIndividualQualificationRow(CMWindowManager* windowManager, float x, float y,
                                                           uint32_t colour)
    : CMHighlightBox(windowManager, x, y, GetResultRowWidth(windowManager), CMIndividualResultRow::kHeight)
{
    m_rank.Reset(MakeResultCell(windowManager, 38.0f, colour, true));
    m_bib.Reset(MakeResultCell(windowManager, 78.0f, colour, true));
    m_name.Reset(MakeResultCell(windowManager, 110.0f, colour, false));
    m_nation.Reset(MakeResultNationCell(windowManager, 410.0f, colour));
    m_flag.Reset(MakeResultFlag(windowManager, 410.0f));
    m_distance.Reset(MakeResultCell(windowManager, 780.0f, colour, true));
    m_marks.Reset(MakeResultCell(windowManager, 781.0f, colour, false));
    m_points.Reset(MakeResultCell(windowManager, 920.0f, colour, true));
    m_status.Reset(MakeResultCell(windowManager, 1144.0f, colour, true));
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
