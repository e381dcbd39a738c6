/*
 * The renderer is looked up once, at construction; a null device leaves it null.
 */
#include "engine/sprites/drawable_2d.h"

#include "engine/graphics/render_device.h"

CMDrawable2D::CMDrawable2D(CMRenderDevice* device)
    : m_device(device), m_renderer(device != nullptr ? device->GetSpriteRenderer() : nullptr)
{
}

CMDrawable2D::~CMDrawable2D() = default;
