#pragma once

#include "engine/app/ui_element.h"

class CMScene;

// An element that shows a 3-D scene in its rectangle: the scene follows the
// element's absolute position, size, layer and visibility. The scene belongs
// to whoever made it; the view never deletes it.
class CMSceneView : public CMUiElement
{
public:
    CMSceneView(CMWindowManager* windowManager, CMScene* scene, float x, float y, float width, float height);
    ~CMSceneView() override;

    // The previous scene is hidden (not deleted); the new one takes the
    // element's place at once.
    void SetScene(CMScene* scene);
    CMScene* GetScene() const { return m_scene; }

    void OnMoved() override;
    void OnLayerChanged() override;
    void OnResized() override;
    void OnVisibilityChanged() override;

private:
    CMScene* m_scene;
};
