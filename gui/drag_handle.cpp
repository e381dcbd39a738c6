/*
 * Starts a drag from a small element inside a larger one and gives it a visible grip. A left press
 * hands the payload to the window manager and then calls a look hook; release, enter and leave
 * call hooks too. The hooks do nothing in the base class, and the handle overrides them to tint
 * its grip and play sounds.
 */
#include "gui/drag_handle.h"

#include "engine/app/window_manager.h"
#include "engine/sound/sound.h"
#include "engine/sprites/sprite_quad.h"
#include "gui/sprite_control.h"
#include "gui/widget_sheet.h"

CMDragSource::CMDragSource(CMWindowManager* windowManager, float x, float y, float width, float height,
                           CMUiElement* payload)
    : CMUiElement(windowManager, x, y, width, height), m_payload(payload)
{
}

CMDragSource::~CMDragSource() = default;

bool CMDragSource::OnLeftDown(float, float, uint32_t, uint8_t)
{
    // The payload is a plain pointer that is neither counted nor deleted here, so it must outlive
    // the source.
    GetWindowManager()->BeginDrag(m_payload);
    ShowDragging();
    return true;
}

bool CMDragSource::OnLeftUp(float, float, uint32_t, uint8_t)
{
    ShowNormal();
    return true;
}

bool CMDragSource::OnMouseEnter(float, float, uint32_t, uint8_t)
{
    ShowHighlighted();
    SetHover(true);
    return true;
}

bool CMDragSource::OnMouseLeave(float, float, uint32_t, uint8_t)
{
    ShowNormal();
    SetHover(false);
    return true;
}

bool CMDragSource::OnMouseMove(float, float, uint32_t, uint8_t)
{
    return true;
}

void CMDragSource::ShowHighlighted() {}
void CMDragSource::ShowDragging() {}
void CMDragSource::ShowNormal() {}

CMDragHandle::CMDragHandle(CMWindowManager* windowManager, float x, float y, float width, float height,
                           CMUiElement* payload)
    : CMDragSource(windowManager, x, y, width, height, payload),
      m_highlightSound(GetWidgetSound(windowManager, kHighlightSound)),
      m_pressSound(GetWidgetSound(windowManager, kPressSound))
{
    m_gripSprite.Reset(CreateSheetSprite(windowManager, {185, 208, 214, 240}));
    // One unit stays free on each side: a handle 20 wide gets a grip 18 wide at x 1.
    m_grip.Reset(
        new CMSpriteControl(windowManager, m_gripSprite.Get(), 1.0f, 1.0f, width - 2.0f, height - 2.0f));
    AddChild(m_grip.Get());
}

CMDragHandle::~CMDragHandle()
{
    // Members go in reverse order of declaration, which would take the sprite before the grip that
    // draws it, so the grip is let go first.
    m_grip.Release();
}

void CMDragHandle::ShowNormal()
{
    m_grip->SetColour(0xFFFFFFu);
}

void CMDragHandle::ShowHighlighted()
{
    m_grip->SetColour(0x999999u);
    PlayWidgetSound(m_highlightSound);
}

void CMDragHandle::ShowDragging()
{
    m_grip->SetColour(0xCCCCCCu);
    PlayWidgetSound(m_pressSound);
}
