#pragma once

#include <cstdint>
#include <string>

#include "core/counted_ptr.h"
#include "gui/row_bands.h"

class CMFlagSprite;
class CMLabel;

// A player's row on the players screen of a room: name, nation with flag,
// rating and readiness, and the dot of a player whose chat is off.
class CMOnlineTeamPlayerRow : public CMHighlightBox
{
public:
    CMOnlineTeamPlayerRow(CMWindowManager* windowManager, float x, float y, uint32_t colour);
    ~CMOnlineTeamPlayerRow() override;

    void SetName(const std::u16string& text);
    void SetNation(const std::u16string& code);
    void SetRating(const std::u16string& text);
    void SetStatus(const std::u16string& text);
    void SetColour(uint32_t colour);
    void SetChatOn(bool on);

    CMLabel* GetNameLabel() const { return m_name.Get(); }
    CMLabel* GetStatusLabel() const { return m_status.Get(); }
    CMLabel* GetChatOffMarker() const { return m_marker.Get(); }

private:
    CMCountedPtr<CMLabel> m_name;
    CMCountedPtr<CMLabel> m_nation;
    CMCountedPtr<CMFlagSprite> m_flag;
    CMCountedPtr<CMLabel> m_rating;
    CMCountedPtr<CMLabel> m_status;
    CMCountedPtr<CMLabel> m_marker;
};

// The individual room's players screen shows the same row.
using CMOnlineIndividualPlayerRow = CMOnlineTeamPlayerRow;

// The labels of the room's list rows.
CMLabel* MakeRoomRowLabel(CMWindowManager* windowManager, float x, uint32_t colour, bool right, float size = 24.0f);
CMLabel* MakeChatOffMarker(CMWindowManager* windowManager, float x);
float RoomRowWidth(CMWindowManager* windowManager);
