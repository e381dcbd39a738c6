/*
 * Passes layer, colour, alpha, visibility and transform changes on to the quads that the subclass
 * visits in ForEachQuad. The visibility flag is the only state kept here, and earlier calls are
 * not replayed, so a quad added later has to be given the current state by its owner.
 */
#include "engine/sprites/composite_drawable.h"

#include "engine/sprites/sprite_quad.h"

void CMCompositeDrawable::SetLayer(uint32_t layer)
{
    ForEachQuad([&](CMSpriteQuad& quad) { quad.SetLayer(layer); });
}

void CMCompositeDrawable::SetColour(uint32_t rgb)
{
    ForEachQuad([&](CMSpriteQuad& quad) { quad.SetColour(rgb); });
}

void CMCompositeDrawable::SetAlpha(uint32_t alpha)
{
    ForEachQuad([&](CMSpriteQuad& quad) { quad.SetAlpha(alpha); });
}

void CMCompositeDrawable::SetVisible(bool visible)
{
    // Stored as well as forwarded, because the inherited IsVisible reads this flag and not the
    // quads.
    m_visible = visible;
    ForEachQuad([&](CMSpriteQuad& quad) { quad.SetVisible(visible); });
}

void CMCompositeDrawable::Translate(float dx, float dy)
{
    ForEachQuad([&](CMSpriteQuad& quad) { quad.Translate(dx, dy); });
}

void CMCompositeDrawable::Rotate(float angle)
{
    ForEachQuad([&](CMSpriteQuad& quad) { quad.Rotate(angle); });
}

void CMCompositeDrawable::Scale(float sx, float sy)
{
    ForEachQuad([&](CMSpriteQuad& quad) { quad.Scale(sx, sy); });
}

void CMCompositeDrawable::MultiplyTransform(const CMMatrix4& matrix)
{
    ForEachQuad([&](CMSpriteQuad& quad) { quad.MultiplyTransform(matrix); });
}

void CMCompositeDrawable::ResetTransform()
{
    ForEachQuad([](CMSpriteQuad& quad) { quad.ResetTransform(); });
}

void CMCompositeDrawable::SetTransform(const CMMatrix4& matrix)
{
    ForEachQuad([&](CMSpriteQuad& quad) { quad.SetTransform(matrix); });
}
