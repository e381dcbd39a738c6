#pragma once

#include <cstdint>
#include <string>

#include "core/counted_ptr.h"
#include "engine/app/ui_element.h"

class CMImageButton;
class CMItemList;
class CMSearchFilter;

// One row of the team selection screen's pool: the team's list button with a
// marker per member and an arrow button beside it. The owner connects both
// buttons' clicks (kClick).
class CMTeamPoolRow : public CMUiElement
{
public:
    // The team id is the nation code and the key of the list button.
    CMTeamPoolRow(CMWindowManager* windowManager, const std::u16string& name, const std::u16string& teamId,
                  uint32_t memberCount, float x, float y, float width, float height);
    ~CMTeamPoolRow() override;

    // Member i's marker: red without a player id (none), 0xFFFF77 for an
    // empty id, 0xCCFFFF for any other id.
    void SetMemberState(uint32_t member, const std::u16string* playerId);
    // The name's colour while the team's file reads.
    void SetBaseColour(uint32_t colour);
    uint32_t GetBaseColour() const { return m_colour; }
    // A team whose file cannot be read: its name red and followed by `cause`
    // in brackets, until it is set empty once the file reads again.
    void SetUnreadCause(const std::u16string& cause);
    const std::u16string& GetUnreadCause() const { return m_unreadCause; }
    // The team's name, without the unread cause.
    const std::u16string& GetName() const { return m_name; }
    // A word of the team's name or its nation code.
    bool MatchesFilter(const CMSearchFilter& filter) const;

    CMItemList* GetListButton() const { return m_list.Get(); }
    CMImageButton* GetArrowButton() const { return m_arrow.Get(); }

private:
    void ShowColour();

    CMCountedPtr<CMItemList> m_list;
    CMCountedPtr<CMImageButton> m_arrow;
    std::u16string m_name;
    std::u16string m_unreadCause;
    uint32_t m_colour;
};
