#include "engine/sprites/drawable_2d.h"

#include "engine/graphics/d3d_device.h"

CMDrawable2D::CMDrawable2D(CMD3DDevice* device)
    : m_device(device), m_renderer(device != nullptr ? device->GetSpriteRenderer() : nullptr)
{
}

CMDrawable2D::~CMDrawable2D() = default;
