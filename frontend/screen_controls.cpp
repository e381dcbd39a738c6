/*
 * Makes a front end label in one fixed style and hangs it on its parent.
 */
#include "frontend/screen_controls.h"

#include "gui/label.h"
#include "gui/widget_sheet.h"

// The parent must not be null; the returned pointer lets the caller change the label later.
CMCountedPtr<CMLabel> AddScreenLabel(CMUiElement* parent, float x, float y, const std::u16string& text,
                                     uint32_t colour, uint32_t alignment)
{
    CMCountedPtr<CMLabel> label(new CMLabel(parent->GetWindowManager(), x, y, text, kDefaultFont, 24.0f, colour,
                                            1.0f, 1.0f, alignment, 0, -1.0f, -1.0f));
    parent->AddChild(label.Get());
    return label;
}
