/*
 * Builds one calendar row from child controls and switches it between editable and locked. The
 * order of adding matters: the highlight goes in first, beneath the other parts, and the mode list
 * last. The row keeps a counted pointer to each part and gives the child list plain pointers.
 */
#include "competition/screens/calendar_event_row.h"

#include "core/language_table.h"
#include "engine/app/window_manager.h"
#include "engine/sprites/sprite_quad.h"
#include "gui/buttons.h"
#include "gui/drag_handle.h"
#include "gui/drop_down_list.h"
#include "gui/list_buttons.h"
#include "gui/sprite_control.h"
#include "gui/widget_sheet.h"
#include "hill/hill_name.h"

CMCalendarEventRow::CMCalendarEventRow(CMWindowManager* windowManager, float x, float y, float width,
                                       float height, const std::u16string& place, const std::u16string& nation,
                                       const std::u16string& size, bool custom, bool aiMarker, bool recordMarker)
    : CMUiElement(windowManager, x, y, width - 5.0f, height), m_flying(IsFlyingHillSize(size))
{
    // The row is 5 narrower than the given width, but its parts are placed by the full width. At
    // 700 the row ends at 695 and the remove button spans 670 to 705, so clipping would cut it.
    SetClipChildren(false);
    m_settings.SetDefaults(m_flying);
    m_highlightSprite.Reset(CreateSheetSprite(windowManager, {2, 212, 3, 213}));
    m_highlight.Reset(new CMSpriteControl(windowManager, m_highlightSprite.Get(), 0.0f, 0.0f, width, height));
    m_highlight->SetColour(0x6666CCu);
    m_highlight->SetAlpha(51);
    m_highlight->SetVisible(false);
    AddChild(m_highlight.Get());
    m_nameBox.Reset(
        new CMNameBox(windowManager, place, nation, size, 0.0f, 0.0f, 393.0f, 25.0f, custom, aiMarker, recordMarker));
    AddChild(m_nameBox.Get());
    m_remove.Reset(new CMSheetButton(windowManager, width - 30.0f, 0.0f, 35.0f, 25.0f));
    AddChild(m_remove.Get());
    m_handle.Reset(new CMDragHandle(windowManager, width - 60.0f, 2.0f, 20.0f, 23.0f, this));
    AddChild(m_handle.Get());
    const CMLanguageTable& texts = *windowManager->GetLanguageTable();
    // As high as the row leaves room for with a gap to the next row's box:
    // at 25 the box's frame touched its caption.
    m_modeList.Reset(new CMDropDownList(windowManager, 400.0f, 0.0f, 180.0f, 3, false, height - 2.0f, 25.0f));
    // The first item added is the one selected below, so a new order would change the default
    // mode.
    m_modeList->AddItem(texts.GetText(u"MODIND"));
    m_modeList->AddItem(texts.GetText(u"MODTEAM"));
    m_modeList->AddItem(texts.GetText(u"MODSUPER"));
    m_modeList->Select(0);
    // Last: the open list lies over the row's other parts.
    AddChild(m_modeList.Get());
}

CMCalendarEventRow::~CMCalendarEventRow()
{
    // Detaches the parts while the counted pointers still hold them; those members are released
    // only after this body.
    RemoveAllChildren();
}

// Each part follows the one flag, so unlocking undoes locking. Only the controls are affected:
// GetSettings still gives changeable settings.
void CMCalendarEventRow::SetLocked(bool locked)
{
    m_locked = locked;
    m_nameBox->SetColour(locked);
    m_remove->SetVisible(!locked);
    m_handle->SetVisible(!locked);
    m_modeList->SetEnabled(!locked);
}
