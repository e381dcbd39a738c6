#include "engine/scene/render_object.h"

#include "engine/scene/scene.h"

CMRenderObject::CMRenderObject(CMScene* scene) : m_scene(scene), m_device(scene->GetDevice()) {}

CMRenderObject::~CMRenderObject()
{
    if (m_visible)
        m_scene->RemoveObject(this);
}

void CMRenderObject::SetVisible(bool visible)
{
    if (visible == m_visible)
        return;
    if (visible)
        m_scene->AddObject(this);
    else
        m_scene->RemoveObject(this);
    m_visible = visible;
}

void CMRenderObject::SetRenderOrder(uint32_t order)
{
    if (order == m_renderOrder)
        return;
    if (!m_visible)
    {
        m_renderOrder = order;
        return;
    }
    // The set is ordered by render order: leave it and come back at the end
    // of the new order.
    m_scene->RemoveObject(this);
    m_renderOrder = order;
    m_scene->AddObject(this);
}
