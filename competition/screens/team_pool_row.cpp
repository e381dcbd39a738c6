/*
 * Joins a team's list button and an arrow button into one element and keeps the name, colour and
 * unread cause from which the list button's look is worked out. A change of colour or cause is
 * stored first and then shown through ShowColour, where a non-empty cause wins over the stored
 * colour.
 */
#include "competition/screens/team_pool_row.h"

#include "core/search_filter.h"
#include "gui/buttons.h"
#include "gui/list_buttons.h"
#include "gui/team_rows.h"
#include "gui/unread_entry.h"

namespace
{

constexpr uint32_t kNoPlayer = 0xFF0000u;
constexpr uint32_t kComputer = 0xFFFF77u;
constexpr uint32_t kPerson = 0xCCFFFFu;

} // namespace

CMTeamPoolRow::CMTeamPoolRow(CMWindowManager* windowManager, const std::u16string& name,
                             const std::u16string& teamId, uint32_t memberCount, float x, float y,
                             float width, float height)
    : CMUiElement(windowManager, x, y, width, height), m_name(name)
{
    m_list.Reset(new CMItemList(windowManager, name, teamId, teamId, memberCount, 0.0f, 0.0f, width - 55.0f,
                                25.0f, true));
    m_arrow.Reset(new CMImageButton(windowManager, width - 35.0f, 0.0f, 35.0f, 25.0f));
    AddChild(m_list.Get());
    AddChild(m_arrow.Get());
    // Starts from the list button's own colour, so ShowColour has one to return to if a cause is
    // cleared before any SetBaseColour.
    m_colour = m_list->GetBaseColour();
}

CMTeamPoolRow::~CMTeamPoolRow()
{
    RemoveAllChildren();
}

void CMTeamPoolRow::SetMemberState(uint32_t member, const std::u16string* playerId)
{
    const uint32_t colour = playerId == nullptr ? kNoPlayer : playerId->empty() ? kComputer : kPerson;
    m_list->SetItemState(member, colour);
}

void CMTeamPoolRow::SetBaseColour(uint32_t colour)
{
    m_colour = colour;
    ShowColour();
}

void CMTeamPoolRow::SetUnreadCause(const std::u16string& cause)
{
    m_unreadCause = cause;
    // Built from m_name and not from the shown text, so a second cause replaces the first instead
    // of following it.
    m_list->SetName(NameWithUnreadCause(m_name, cause));
    ShowColour();
}

void CMTeamPoolRow::ShowColour()
{
    m_list->SetBaseColour(m_unreadCause.empty() ? m_colour : kUnreadEntryColour);
}

bool CMTeamPoolRow::MatchesFilter(const CMSearchFilter& filter) const
{
    // The unread cause beside the name is no word of the team's.
    return filter.Matches(m_name.c_str(), m_list->GetNationCode().c_str(), nullptr, nullptr, nullptr);
}
