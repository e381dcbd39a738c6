/*
 * Passes a person's nation, colour and chat state on to the cells, flag and dot of a row.
 */
#include "online/nation_chat_row.h"

#include "gui/flag_sprite.h"
#include "gui/label.h"
#include "gui/widget_sheet.h"

// The flag and dot are not made here: the deriving row must set both before SetNation or SetChatOn
// follows the pointers.
CMNationChatRow::CMNationChatRow(CMWindowManager* windowManager, float x, float y, float width, float height,
                                 uint32_t cellCount, uint32_t nationCell)
    : CMHighlightBox(windowManager, x, y, width, height), m_cells(cellCount), m_nationCell(nationCell)
{
}

CMNationChatRow::~CMNationChatRow() = default;

void CMNationChatRow::SetNation(const std::u16string& code)
{
    m_cells.SetText(m_nationCell, code);
    m_flag->SetNation(code);
}

void CMNationChatRow::SetColour(uint32_t colour)
{
    m_cells.SetColourAll(colour);
}

void CMNationChatRow::SetChatOn(bool on)
{
    // The dot marks chat that is off, hence the reversed sense.
    m_marker->SetVisible(!on);
}

CMLabel* MakeChatOffMarker(CMWindowManager* windowManager, float x)
{
    CMLabel* marker = new CMLabel(windowManager, x, 12.0f, u"\u00B7", kDefaultFont, 40.0f, 0xA01806u, 1.0f,
                                  1.0f, 0, 1, -1.0f, -1.0f);
    marker->SetVisible(false);
    return marker;
}
