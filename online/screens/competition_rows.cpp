#include "online/screens/competition_rows.h"

#include "engine/graphics/render_device.h"
#include "gui/flag_sprite.h"
#include "gui/label.h"
#include "gui/list_buttons.h"
#include "gui/widget_sheet.h"
#include "online/screens/online_player_row.h"

namespace
{

// Member lines stand under their team in smaller type; bib and name stay large.
float JumperTextSize(bool individual)
{
    return individual ? 24.0f : 22.0f;
}

} // namespace

// Jumper lines ---------------------------------------------------------------------------

CMOnlineCompetitionJumperRow::CMOnlineCompetitionJumperRow(CMWindowManager* windowManager, float x, float y,
                                                           uint32_t colour, bool individual)
    : CMOnlineJumperRow(windowManager, x, y, colour, individual ? 100.0f : 105.0f,
                        individual ? 1010.0f : 990.0f, JumperTextSize(individual))
{
    const float size = JumperTextSize(individual);
    if (individual)
    {
        m_place.Reset(MakeRoomRowLabel(windowManager, 28.0f, colour, true));
        m_luckyLoser.Reset(MakeRoomRowLabel(windowManager, 69.0f, colour, false));
    }
    m_dot->SetVisible(individual);
    const float cellX[2] = {620.0f, 750.0f};
    for (size_t r = 0; r < 2; ++r)
    {
        m_rounds[r].Reset(new CMResultRowButton(windowManager, cellX[r], 0.0f, 120.0f, 24.0f, colour, size));
        m_rounds[r]->SetVisible(false);
    }
    m_rounds[0]->Connect(CMUiEvent::kClick, this, &CMOnlineCompetitionJumperRow::OnRound1Clicked, 0);
    m_rounds[1]->Connect(CMUiEvent::kClick, this, &CMOnlineCompetitionJumperRow::OnRound2Clicked, 0);
    if (!individual)
        m_memberPlace.Reset(MakeRoomRowLabel(windowManager, 1035.0f, colour, true, size));

    if (individual)
        AddChild(m_place.Get());
    AddChild(m_bib.Get());
    if (individual)
        AddChild(m_luckyLoser.Get());
    for (CMUiElement* child :
         {static_cast<CMUiElement*>(m_name.Get()), static_cast<CMUiElement*>(m_dot.Get()),
          static_cast<CMUiElement*>(m_nation.Get()), static_cast<CMUiElement*>(m_flag.Get()),
          static_cast<CMUiElement*>(m_rating.Get()), static_cast<CMUiElement*>(m_rounds[0].Get()),
          static_cast<CMUiElement*>(m_rounds[1].Get()), static_cast<CMUiElement*>(m_points.Get())})
        AddChild(child);
    if (!individual)
        AddChild(m_memberPlace.Get());
    AddChild(m_status.Get());
}

CMOnlineCompetitionJumperRow::~CMOnlineCompetitionJumperRow() = default;

void CMOnlineCompetitionJumperRow::SetRound1Distance(const std::u16string& text)
{
    m_rounds[0]->SetLeftText(text);
    m_rounds[0]->SetVisible(!text.empty());
}

void CMOnlineCompetitionJumperRow::SetRound2Distance(const std::u16string& text)
{
    m_rounds[1]->SetLeftText(text);
    m_rounds[1]->SetVisible(!text.empty());
}

void CMOnlineCompetitionJumperRow::SetRound1Mark(const std::u16string& text)
{
    m_rounds[0]->SetRightText(text);
}

void CMOnlineCompetitionJumperRow::SetRound2Mark(const std::u16string& text)
{
    m_rounds[1]->SetRightText(text);
}

void CMOnlineCompetitionJumperRow::SetRound1Records(uint32_t worldMask, uint32_t nationalMask,
                                                    uint32_t personalMask, uint32_t orderRow)
{
    m_rounds[0]->SetRecordMarkers(worldMask, nationalMask, personalMask, orderRow);
}

void CMOnlineCompetitionJumperRow::SetRound2Records(uint32_t worldMask, uint32_t nationalMask,
                                                    uint32_t personalMask, uint32_t orderRow)
{
    m_rounds[1]->SetRecordMarkers(worldMask, nationalMask, personalMask, orderRow);
}

void CMOnlineCompetitionJumperRow::SetColour(uint32_t colour)
{
    for (CMLabel* label : {m_place.Get(), m_bib.Get(), m_luckyLoser.Get(), m_name.Get(), m_nation.Get(),
                           m_rating.Get(), m_points.Get(), m_memberPlace.Get(), m_status.Get()})
    {
        if (label != nullptr)
            label->SetColour(colour);
    }
    m_rounds[0]->SetBaseColour(colour);
    m_rounds[1]->SetBaseColour(colour);
}

void CMOnlineCompetitionJumperRow::SetRound1Colour(uint32_t colour)
{
    m_rounds[0]->SetBaseColour(colour);
}

void CMOnlineCompetitionJumperRow::SetRound2Colour(uint32_t colour)
{
    m_rounds[1]->SetBaseColour(colour);
}

bool CMOnlineCompetitionJumperRow::MarkRound1Requested()
{
    if (m_rounds[0]->IsDimmed())
        return false;
    m_rounds[0]->SetDimmed(true);
    return true;
}

bool CMOnlineCompetitionJumperRow::MarkRound2Requested()
{
    if (m_rounds[1]->IsDimmed())
        return false;
    m_rounds[1]->SetDimmed(true);
    return true;
}

void CMOnlineCompetitionJumperRow::OnRound1Clicked(int32_t)
{
    if (m_onClick)
        m_onClick(*this, 1);
}

void CMOnlineCompetitionJumperRow::OnRound2Clicked(int32_t)
{
    if (m_onClick)
        m_onClick(*this, 2);
}

CMOnlineTeamCompetitionDetailRow::CMOnlineTeamCompetitionDetailRow(CMWindowManager* windowManager, float x,
                                                                   float y, uint32_t colour)
    : CMOnlineCompetitionJumperRow(windowManager, x, y, colour, false)
{
}

CMOnlineTeamCompetitionDetailRow::~CMOnlineTeamCompetitionDetailRow() = default;

void CMOnlineTeamCompetitionDetailRow::SetMemberPlace(const std::u16string& text)
{
    m_memberPlace->SetText(text);
}

CMOnlineIndividualCompetitionRow::CMOnlineIndividualCompetitionRow(CMWindowManager* windowManager, float x,
                                                                   float y, uint32_t colour,
                                                                   CMResultClickHandler onClick)
    : CMOnlineCompetitionJumperRow(windowManager, x, y, colour, true)
{
    SetClickHandler(std::move(onClick));
}

CMOnlineIndividualCompetitionRow::~CMOnlineIndividualCompetitionRow() = default;

void CMOnlineIndividualCompetitionRow::SetPlace(const std::u16string& text)
{
    m_place->SetText(text);
}

void CMOnlineIndividualCompetitionRow::SetLuckyLoserMark(const std::u16string& text)
{
    m_luckyLoser->SetText(text);
}

// Team rows ------------------------------------------------------------------------------

CMOnlineTeamCompetitionRow::CMOnlineTeamCompetitionRow(CMWindowManager* windowManager, float x, float y,
                                                       uint32_t colour)
    : CMHighlightBox(windowManager, x, y, RoomRowWidth(windowManager), 25.0f)
{
    const float m = DeviceOf(windowManager)->GetHalfwayUiScale();
    m_place.Reset(MakeRoomRowLabel(windowManager, 28.0f, colour, true));
    m_bib.Reset(MakeRoomRowLabel(windowManager, 68.0f, colour, true));
    m_name.Reset(MakeRoomRowLabel(windowManager, 100.0f, colour, false));
    m_nation.Reset(MakeRoomRowLabel(windowManager, 350.0f + 40.0f / m - kNationCodeGap, colour, true));
    m_flag.Reset(new CMFlagSprite(windowManager, 350.0f + 40.0f / m, 4.0f, 16.0f));
    m_points.Reset(MakeRoomRowLabel(windowManager, 990.0f, colour, true));
    AddChild(m_place.Get());
    AddChild(m_bib.Get());
    AddChild(m_name.Get());
    AddChild(m_nation.Get());
    AddChild(m_flag.Get());
    AddChild(m_points.Get());
    for (uint32_t slot = 0; slot < 4; ++slot)
    {
        m_members[slot].Reset(new CMOnlineTeamCompetitionDetailRow(windowManager, x, y + 25.0f * (slot + 1), colour));
        m_members[slot]->SetHighlighted(slot % 2 == 1);
    }
    // A team's row always stands out from its members' lines.
    ShowStrong();
}

CMOnlineTeamCompetitionRow::~CMOnlineTeamCompetitionRow() = default;

void CMOnlineTeamCompetitionRow::SetPlace(const std::u16string& text)
{
    m_place->SetText(text);
}

void CMOnlineTeamCompetitionRow::SetBib(const std::u16string& text)
{
    m_bib->SetText(text);
}

void CMOnlineTeamCompetitionRow::SetName(const std::u16string& text)
{
    m_name->SetText(text);
}

void CMOnlineTeamCompetitionRow::SetNation(const std::u16string& code)
{
    m_nation->SetText(code);
    m_flag->SetNation(code);
}

void CMOnlineTeamCompetitionRow::SetPoints(const std::u16string& text)
{
    m_points->SetText(text);
}
