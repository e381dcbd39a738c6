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
    void SetBaseColour(uint32_t colour);
    // A word of the team's name or its nation code.
    bool MatchesFilter(const CMSearchFilter& filter) const;

    CMItemList* GetListButton() const { return m_list.Get(); }
    CMImageButton* GetArrowButton() const { return m_arrow.Get(); }

private:
    CMCountedPtr<CMItemList> m_list;
    CMCountedPtr<CMImageButton> m_arrow;
};
