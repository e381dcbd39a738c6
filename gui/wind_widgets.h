#pragma once

#include "core/counted_ptr.h"
#include "core/vector.h"
#include "engine/app/ui_element.h"
#include "gui/panels.h"

class CMLabel;
class CMLight;
class CMMeshObject;
class CMScene;
class CMSceneView;

// The wind arrow "3DModels\windmeter.xml" in a little scene of its own, lit
// by one directional light. Shared by the two wind widgets.
class CMWindScene
{
public:
    explicit CMWindScene(CMWindowManager* windowManager);
    ~CMWindScene();
    CMWindScene(const CMWindScene&) = delete;
    CMWindScene& operator=(const CMWindScene&) = delete;

    CMScene* GetScene() const { return m_scene.Get(); }
    CMMeshObject* GetArrow() const { return m_arrow.Get(); }

private:
    CMCountedPtr<CMScene> m_scene;
    CMCountedPtr<CMMeshObject> m_arrow;
    CMCountedPtr<CMLight> m_light;
};

// A bare gauge 60 units high whose needle the set-up screens turn to a wind
// angle; 60 / h wide (h the halfway UI scale).
class CMWindMeter : public CMUiElement
{
public:
    CMWindMeter(CMWindowManager* windowManager, float x, float y);
    ~CMWindMeter() override;

    // Angle in radians; 0 points the needle along the scene's x axis.
    void SetWind(float angle);

    CMSceneView* GetView() const { return m_view.Get(); }
    CMMeshObject* GetNeedle() const;

private:
    CMWindScene m_scene;
    CMCountedPtr<CMSceneView> m_view;
};

// The jump screen's wind panel: the arrow turned to the wind and seen from
// the jump camera's side, and the wind speed in metres per second.
class CMJumpWindDisplay : public CMFramedPanel
{
public:
    CMJumpWindDisplay(CMWindowManager* windowManager, float x, float y);
    ~CMJumpWindDisplay() override;

    // A wind of length 0 is shown (and kept) as (0.01, 0, 0). The arrow turns
    // to the wind's horizontal direction; the label shows its full length
    // with one decimal and " m/s". A wind without a horizontal part leaves
    // the arrow's first and third rows zero.
    using CMFramedPanel::Update;
    void Update(float x, float y, float z);
    // The little camera at -2.4 x the normalised view direction, looking at
    // the arrow, with that up vector.
    void SetViewDirection(const CMVector3& direction, const CMVector3& up);
    // Forgets the wind without changing what is shown.
    void Reset() { m_wind = CMVector3(); }

    const CMVector3& GetWind() const { return m_wind; }
    CMLabel* GetSpeedLabel() const { return m_speed.Get(); }
    CMSceneView* GetView() const { return m_view.Get(); }
    CMMeshObject* GetArrow() const;

private:
    CMWindScene m_scene;
    CMCountedPtr<CMSceneView> m_view;
    CMCountedPtr<CMLabel> m_speed;
    CMVector3 m_wind;
};
