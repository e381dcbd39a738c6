#pragma once

#include <cstdint>
#include <string>

#include "core/counted_ptr.h"
#include "gui/label_cells.h"
#include "gui/row_bands.h"

class CMFlagSprite;
class CMLabel;

// A row naming a person: text cells, one of them the nation code beside its
// flag, and the dot shown while the person's chat is off. The lobby's chatter
// list and a room's player list show people the same way; each row places its
// own cells, flag and dot.
class CMNationChatRow : public CMHighlightBox
{
public:
    ~CMNationChatRow() override;

    void SetNation(const std::u16string& code);
    void SetColour(uint32_t colour);
    void SetChatOn(bool on);
    CMLabel* GetChatOffMarker() const { return m_marker.Get(); }

protected:
    CMNationChatRow(CMWindowManager* windowManager, float x, float y, float width, float height,
                    uint32_t cellCount, uint32_t nationCell);

    CMLabelCells m_cells;
    CMCountedPtr<CMFlagSprite> m_flag;
    CMCountedPtr<CMLabel> m_marker;

private:
    uint32_t m_nationCell;
};

// The dot of a person whose chat is off, hidden until the row shows it.
CMLabel* MakeChatOffMarker(CMWindowManager* windowManager, float x);
