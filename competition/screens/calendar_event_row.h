#pragma once

#include <string>

#include "core/counted_ptr.h"
#include "engine/app/ui_element.h"
#include "jumpers/season/competition_settings.h"

class CMDragHandle;
class CMDropDownList;
class CMNameBox;
class CMSheetButton;
class CMSpriteControl;
class CMSpriteQuad;

// One competition of the calendar editor: the hill's name box, the mode
// list, the remove button and the drag handle, with the competition's own
// settings. It does not clip its children, so the remove button may reach
// past its right edge.
class CMCalendarEventRow : public CMUiElement
{
public:
    CMCalendarEventRow(CMWindowManager* windowManager, float x, float y, float width, float height,
                       const std::u16string& place, const std::u16string& nation, const std::u16string& size,
                       bool custom, bool aiMarker, bool recordMarker);
    ~CMCalendarEventRow() override;

    CMCompetitionSettings& GetSettings() { return m_settings; }
    bool IsFlyingHill() const { return m_flying; }
    CMSheetButton* GetRemoveButton() const { return m_remove.Get(); }
    CMNameBox* GetNameBox() const { return m_nameBox.Get(); }
    CMDropDownList* GetModeList() const { return m_modeList.Get(); }
    CMDragHandle* GetDragHandle() const { return m_handle.Get(); }
    CMSpriteControl* GetHighlight() const { return m_highlight.Get(); }
    // Locked rows keep their place: no remove button, no handle, the mode
    // fixed, the name in its second colours.
    void SetLocked(bool locked);
    bool IsLocked() const { return m_locked; }

private:
    CMCountedPtr<CMSpriteQuad> m_highlightSprite;
    CMCountedPtr<CMSpriteControl> m_highlight;
    CMCountedPtr<CMNameBox> m_nameBox;
    CMCountedPtr<CMDropDownList> m_modeList;
    CMCountedPtr<CMSheetButton> m_remove;
    CMCountedPtr<CMDragHandle> m_handle;
    CMCompetitionSettings m_settings;
    bool m_flying;
    bool m_locked = false;
};
