#pragma once

#include <cstdint>

#include "core/matrix.h"
#include "engine/app/ui_element.h"

class CMDrawable2D;

// The element that shows one 2-D drawable: it keeps the drawable at the
// element's absolute position, size, layer and visibility, and passes on a
// colour (0xRRGGBB) and an alpha (0 .. 255). The base of every visible widget.
//
// The drawable is not owned: a subclass that makes one holds it itself and
// lets go of it in its destructor. A drawable given to the constructor keeps
// its own colour and alpha until SetColour, SetAlpha or SetDrawable.
class CMSpriteControl : public CMUiElement
{
public:
    CMSpriteControl(CMWindowManager* windowManager, CMDrawable2D* drawable, float x, float y, float width,
                    float height);
    ~CMSpriteControl() override;

    // Applied to the drawable before the move to the element's position (it
    // rotates or scales what is drawn about the element's top-left corner).
    void SetTransform(const CMMatrix4& transform);
    const CMMatrix4& GetTransform() const { return m_transform; }

    // The previous drawable is hidden, not deleted; the new one takes the
    // element's state, colour and alpha. None leaves nothing drawn.
    void SetDrawable(CMDrawable2D* drawable);
    CMDrawable2D* GetDrawable() const { return m_drawable; }

    // The drawable gets the alpha times the element's two opacity factors.
    void SetAlpha(uint32_t alpha);
    void SetColour(uint32_t colour);
    uint32_t GetColour() const { return m_colour; }
    uint32_t GetAlpha() const { return m_alpha; }

    void OnMoved() override;
    void OnOpacityChanged() override;
    void OnLayerChanged() override;
    void OnResized() override;
    void OnVisibilityChanged() override;

private:
    CMMatrix4 m_transform;
    CMDrawable2D* m_drawable;
    uint32_t m_colour = 0xFFFFFFu;
    uint32_t m_alpha = 255;
    // Set while a move waits for the control to be shown.
    bool m_placementPending = false;
};
