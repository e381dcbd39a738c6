#include "gui/sprite_control.h"

#include "engine/sprites/drawable_2d.h"

CMSpriteControl::CMSpriteControl(CMWindowManager* windowManager, CMDrawable2D* drawable, float x, float y,
                                 float width, float height)
    : CMUiElement(windowManager, x, y, width, height), m_transform(CMMatrix4::Identity()),
      m_drawable(drawable)
{
    OnMoved();
    OnResized();
    OnVisibilityChanged();
    OnLayerChanged();
    // Only stored: the drawable keeps its own colour and alpha for now.
    m_colour = 0xFFFFFFu;
    m_alpha = 255;
}

CMSpriteControl::~CMSpriteControl() = default;

void CMSpriteControl::SetTransform(const CMMatrix4& transform)
{
    m_transform = transform;
    OnMoved();
}

void CMSpriteControl::SetDrawable(CMDrawable2D* drawable)
{
    if (m_drawable != nullptr)
        m_drawable->SetVisible(false);
    m_drawable = drawable;
    OnVisibilityChanged();
    OnResized();
    OnMoved();
    OnLayerChanged();
    SetColour(m_colour);
    SetAlpha(m_alpha);
}

void CMSpriteControl::SetAlpha(uint32_t alpha)
{
    m_alpha = alpha;
    if (m_drawable != nullptr)
    {
        const float faded = static_cast<float>(m_alpha) * GetOpacity() * GetOpacity2();
        m_drawable->SetAlpha(faded > 0.0f ? static_cast<uint32_t>(faded) : 0u);
    }
}

void CMSpriteControl::SetColour(uint32_t colour)
{
    m_colour = colour;
    if (m_drawable != nullptr)
        m_drawable->SetColour(colour);
}

void CMSpriteControl::OnMoved()
{
    // A hidden control in a tree is placed when it is shown again: scrolled
    // lists move thousands of hidden rows, which would otherwise cost a
    // transform each. A detached control is placed at once.
    if (m_drawable == nullptr)
        return;
    m_placementPending = !IsShown() && GetParent() != nullptr;
    if (m_placementPending)
        return;
    m_drawable->ResetTransform();
    m_drawable->MultiplyTransform(m_transform);
    m_drawable->Translate(GetParentOriginX() + GetX(), GetParentOriginY() + GetY());
}

void CMSpriteControl::OnOpacityChanged()
{
    if (m_drawable != nullptr)
        m_drawable->SetAlpha(m_alpha);
}

void CMSpriteControl::OnLayerChanged()
{
    if (m_drawable != nullptr)
        m_drawable->SetLayer(GetLayer());
}

void CMSpriteControl::OnResized()
{
    if (m_drawable != nullptr)
        m_drawable->SetSize(GetWidth(), GetHeight());
}

void CMSpriteControl::OnVisibilityChanged()
{
    if (m_drawable == nullptr)
        return;
    if (IsShown() && m_placementPending)
        OnMoved();
    m_drawable->SetVisible(IsVisible() && IsShown());
}
