#pragma once

#include <cstdint>
#include <functional>

#include "engine/sprites/drawable_2d.h"

class CMSpriteQuad;

// A drawable made of sprite quads that passes every operation except
// SetOrigin and SetSize to each of its quads as it is. The subclass says
// which quads it has and how its origin and size reach them.
class CMCompositeDrawable : public CMDrawable2D
{
public:
    using CMDrawable2D::CMDrawable2D;

    void SetLayer(uint32_t layer) override;
    void SetColour(uint32_t rgb) override;
    void SetAlpha(uint32_t alpha) override;
    void SetVisible(bool visible) override;
    void Translate(float dx, float dy) override;
    void Rotate(float angle) override;
    void Scale(float sx, float sy) override;
    void MultiplyTransform(const CMMatrix4& matrix) override;
    void ResetTransform() override;
    void SetTransform(const CMMatrix4& matrix) override;

protected:
    // Calls action(quad) for every quad, in drawing order.
    virtual void ForEachQuad(const std::function<void(CMSpriteQuad&)>& action) const = 0;
};
