#include "competition/screens/cup_standings_row.h"

#include "engine/app/window_manager.h"
#include "engine/graphics/render_device.h"
#include "gui/flag_sprite.h"
#include "gui/label.h"
#include "gui/widget_sheet.h"

namespace
{

CMLabel* Cell(CMWindowManager* windowManager, float x, uint32_t colour, bool right)
{
    return new CMLabel(windowManager, x, 0.0f, std::u16string(), kDefaultFont, 24.0f, colour, 1.0f, 1.0f,
                       right ? 2u : 0u, 0, -1.0f, -1.0f);
}

} // namespace

CMCupStandingsRow::CMCupStandingsRow(CMWindowManager* windowManager, float x, float y, uint32_t colour)
    : CMHighlightBox(windowManager, x, y, 1164.0f + 16.0f - 16.0f / DeviceOf(windowManager)->GetUiScale(),
                     25.0f)
{
    const float m = DeviceOf(windowManager)->GetHalfwayUiScale();
    m_rank.Reset(Cell(windowManager, 38.0f, colour, true));
    m_name.Reset(Cell(windowManager, 60.0f, colour, false));
    m_nation.Reset(Cell(windowManager, 410.0f + 40.0f / m - kNationCodeGap, colour, true));
    m_flag.Reset(new CMFlagSprite(windowManager, 410.0f + 40.0f / m, 4.0f, 16.0f));
    const float valueX[] = {750.0f, 830.0f, 910.0f, 1144.0f};
    for (uint32_t i = 0; i < 4; ++i)
        m_values[i].Reset(Cell(windowManager, valueX[i], colour, true));
    AddChild(m_rank.Get());
    AddChild(m_name.Get());
    AddChild(m_nation.Get());
    AddChild(m_flag.Get());
    for (auto& value : m_values)
        AddChild(value.Get());
}

CMCupStandingsRow::~CMCupStandingsRow() = default;

void CMCupStandingsRow::SetRank(const std::u16string& text)
{
    m_rank->SetText(text);
}
void CMCupStandingsRow::SetName(const std::u16string& text)
{
    m_name->SetText(text);
}

void CMCupStandingsRow::SetNation(const std::u16string& code)
{
    m_nation->SetText(code);
    m_flag->SetNation(code);
}

void CMCupStandingsRow::SetValue1(const std::u16string& text)
{
    m_values[0]->SetText(text);
}
void CMCupStandingsRow::SetValue2(const std::u16string& text)
{
    m_values[1]->SetText(text);
}
void CMCupStandingsRow::SetValue3(const std::u16string& text)
{
    m_values[2]->SetText(text);
}
void CMCupStandingsRow::SetValue4(const std::u16string& text)
{
    m_values[3]->SetText(text);
}

CMLabel* CMCupStandingsRow::GetValueLabel(uint32_t i) const
{
    return i < 4 ? m_values[i].Get() : nullptr;
}

CMNationsCupStandingsRow::~CMNationsCupStandingsRow() = default;
