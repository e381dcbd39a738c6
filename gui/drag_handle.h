#pragma once

#include <cstdint>

#include "core/counted_ptr.h"
#include "engine/app/ui_element.h"
#include "engine/graphics/resource.h"

class CMSound;
class CMSpriteControl;
class CMSpriteQuad;

// An invisible element inside a row that starts the drag of its payload (the
// row) when it is pressed. The drag itself belongs to the window manager, its
// effect to the owners' drag callbacks, which run inside the mouse dispatch.
class CMDragSource : public CMUiElement
{
public:
    CMDragSource(CMWindowManager* windowManager, float x, float y, float width, float height,
                 CMUiElement* payload);
    ~CMDragSource() override;

    CMUiElement* GetPayload() const { return m_payload; }

    bool OnLeftDown(float x, float y, uint32_t keyState, uint8_t modifiers) override;
    bool OnLeftUp(float x, float y, uint32_t keyState, uint8_t modifiers) override;
    bool OnMouseEnter(float x, float y, uint32_t keyState, uint8_t modifiers) override;
    bool OnMouseLeave(float x, float y, uint32_t keyState, uint8_t modifiers) override;
    bool OnMouseMove(float x, float y, uint32_t keyState, uint8_t modifiers) override;

    virtual void ShowHighlighted();
    virtual void ShowDragging();
    virtual void ShowNormal();

private:
    CMUiElement* m_payload;
};

// The drag source with a grip: white, 0x999999 under the pointer (with the
// highlight sound), 0xCCCCCC while dragging (with the press sound).
class CMDragHandle : public CMDragSource
{
public:
    CMDragHandle(CMWindowManager* windowManager, float x, float y, float width, float height,
                 CMUiElement* payload);
    ~CMDragHandle() override;

    CMSpriteControl* GetGrip() const { return m_grip.Get(); }

    void ShowHighlighted() override;
    void ShowDragging() override;
    void ShowNormal() override;

private:
    CMCountedPtr<CMSpriteControl> m_grip;
    CMCountedPtr<CMSpriteQuad> m_gripSprite;
    CMResourceRef<CMSound> m_highlightSound;
    CMResourceRef<CMSound> m_pressSound;
};
