/*
 * Passes an element's position, size, layer and visibility on to a borrowed scene, with one
 * handler for each that does nothing while the scene is null.
 */
#include "gui/scene_view.h"

#include "engine/scene/scene.h"

CMSceneView::CMSceneView(CMWindowManager* windowManager, CMScene* scene, float x, float y, float width,
                         float height)
    : CMUiElement(windowManager, x, y, width, height), m_scene(scene)
{
    // Called from a constructor, these reach this class's handlers, not overrides in a derived
    // class.
    OnMoved();
    OnResized();
    OnVisibilityChanged();
    OnLayerChanged();
}

CMSceneView::~CMSceneView() = default;

void CMSceneView::SetScene(CMScene* scene)
{
    // Hidden before the pointer changes, as the view cannot reach the old scene afterwards.
    if (m_scene != nullptr)
        m_scene->SetVisible(false);
    m_scene = scene;
    OnMoved();
    OnResized();
    OnLayerChanged();
    OnVisibilityChanged();
}

void CMSceneView::OnMoved()
{
    if (m_scene != nullptr)
        m_scene->SetPosition(GetParentOriginX() + GetX(), GetParentOriginY() + GetY());
}

void CMSceneView::OnLayerChanged()
{
    if (m_scene != nullptr)
        m_scene->SetLayer(GetLayer());
}

void CMSceneView::OnResized()
{
    if (m_scene != nullptr)
        m_scene->SetSize(GetWidth(), GetHeight());
}

void CMSceneView::OnVisibilityChanged()
{
    if (m_scene != nullptr)
        m_scene->SetVisible(IsShown() && IsVisible());
}
