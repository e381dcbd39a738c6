/*
 * Shows a wind arrow model in a small scene of its own, inside two widgets. Each widget owns a
 * CMWindScene, points its camera at the arrow and shows it through a scene view added as a child.
 * Later calls replace the arrow's transform and, for the jump panel, the camera and the speed
 * label's text.
 */
#include "gui/wind_widgets.h"

#include <cmath>

#include "core/matrix.h"
#include "core/text_conversion.h"
#include "engine/app/window_manager.h"
#include "engine/graphics/render_device.h"
#include "engine/scene/light.h"
#include "engine/scene/mesh_object.h"
#include "engine/scene/scene.h"
#include "engine/sprites/sprite_renderer.h"
#include "gui/label.h"
#include "gui/scene_view.h"
#include "gui/widget_sheet.h"

namespace
{

constexpr float kCameraDistance = 2.4f;

float HalfwayScale(CMWindowManager* windowManager)
{
    return DeviceOf(windowManager)->GetHalfwayUiScale();
}

} // namespace

CMWindScene::CMWindScene(CMWindowManager* windowManager)
{
    CMRenderDevice* device = DeviceOf(windowManager);
    // An aspect ratio of 4/3 makes a equal 1, and 16/9 makes it 1.333. The factor 1.2608696 below
    // is 116 / 92, the proportions of the view in CMJumpWindDisplay.
    const float a = device->GetAspectRatio() * 0.75f;
    const float pi = 4.0f * std::atan2(1.0f, 1.0f);
    m_scene.Reset(device->GetSpriteRenderer()->CreateScene());
    m_scene->SetPerspective(pi * a / 7.0f, a * 1.2608696f, 0.1f, 4.0f);
    m_arrow.Reset(new CMMeshObject(m_scene.Get(), u"3DModels\\windmeter.xml", nullptr, nullptr, false));
    m_arrow->SetVisible(true);
    m_light.Reset(new CMLight(m_scene.Get()));
    m_light->SetType(platform::LightType::Directional);
    m_light->SetDiffuse(1.0f, 1.0f, 1.0f);
    m_light->SetSpecular(0.5f, 0.5f, 0.5f);
    m_light->SetAmbient(0.3f, 0.3f, 0.3f);
    m_light->SetDirection(-5.0f, -20.0f, 5.0f);
    m_light->Enable(true);
}

CMWindScene::~CMWindScene()
{
    // The light and the arrow were created on the scene, so they are released before it.
    m_light.Release();
    m_arrow.Release();
    m_scene.Release();
}

CMWindMeter::CMWindMeter(CMWindowManager* windowManager, float x, float y)
    : CMUiElement(windowManager, x, y, 60.0f / HalfwayScale(windowManager), 60.0f), m_scene(windowManager)
{
    // Normalising gives about (0, 0.217, -0.976), so the eye stands at about (0, 0.52, -2.34),
    // slightly above the arrow.
    m_scene.GetScene()->SetLookAt(CMVector3(0.0f, 1.0f, -4.5f).Normalized() * kCameraDistance, CMVector3(),
                                  CMVector3(0.0f, 1.0f, 0.0f));
    // The view is the meter's width divided by h once more, as the gauges
    // have always been drawn.
    m_view.Reset(new CMSceneView(windowManager, m_scene.GetScene(), 0.0f, 0.0f,
                                 GetWidth() / HalfwayScale(windowManager), GetHeight()));
    AddChild(m_view.Get());
}

CMWindMeter::~CMWindMeter()
{
    // Members are destroyed after this body, so the view's reference goes while m_scene still
    // exists.
    m_view.Release();
}

CMMeshObject* CMWindMeter::GetNeedle() const
{
    return m_scene.GetArrow();
}

void CMWindMeter::SetWind(float angle)
{
    const float c = std::cos(angle);
    const float s = std::sin(angle);
    // A turn about the y axis: angle 0 gives the identity, and at a quarter turn the first row
    // becomes (0, 0, 1).
    m_scene.GetArrow()->SetTransform(CMMatrix4(c, 0, s, 0, 0, 1, 0, 0, -s, 0, c, 0, 0, 0, 0, 1));
}

CMJumpWindDisplay::CMJumpWindDisplay(CMWindowManager* windowManager, float x, float y)
    : CMFramedPanel(windowManager, x, y, 120.0f / HalfwayScale(windowManager), 120.0f), m_scene(windowManager)
{
    const float h = HalfwayScale(windowManager);
    // The view keeps two units free at the top and sides; below it 120 - 2 - 92 = 26 units remain
    // for the speed label.
    m_view.Reset(new CMSceneView(windowManager, m_scene.GetScene(), 2.0f / h, 2.0f, 116.0f / h, 92.0f));
    AddChild(m_view.Get());
    m_speed.Reset(new CMLabel(windowManager, 112.0f / h, 103.0f, std::u16string(), kDefaultFont, 26.0f,
                              0xFFFFFFu, 1.0f, 1.0f, 2, 1, -1.0f, -1.0f));
    AddChild(m_speed.Get());
}

CMJumpWindDisplay::~CMJumpWindDisplay()
{
    m_speed.Release();
    m_view.Release();
}

CMMeshObject* CMJumpWindDisplay::GetArrow() const
{
    return m_scene.GetArrow();
}

void CMJumpWindDisplay::Update(float x, float y, float z)
{
    m_wind = CMVector3(x, y, z);
    // A still wind gets a tiny x part so that the arrow has a direction to take; the label still
    // reads 0.0.
    if (m_wind.LengthSquared() == 0.0f)
        m_wind = CMVector3(0.01f, 0.0f, 0.0f);
    // A wind without a horizontal part leaves the direction zero (no NaN).
    const CMVector3 d = CMVector3(m_wind.x, 0.0f, m_wind.z).Normalized();
    // For d = (cos, 0, sin) this is (-sin, 0, cos), so the matrix below is the one
    // CMWindMeter::SetWind builds from an angle.
    const CMVector3 side = CMVector3::Cross(d, CMVector3(0.0f, 1.0f, 0.0f));
    m_scene.GetArrow()->SetTransform(
        CMMatrix4(d.x, d.y, d.z, 0, 0, 1, 0, 0, side.x, side.y, side.z, 0, 0, 0, 0, 1));
    m_speed->SetText(FloatToText(m_wind.Length(), 1) + u" m/s");
}

void CMJumpWindDisplay::SetViewDirection(const CMVector3& direction, const CMVector3& up)
{
    // The minus sign puts the eye behind the arrow, looking along the direction: (0, 0, 1) places
    // it at (0, 0, -2.4).
    m_scene.GetScene()->SetLookAt(direction.Normalized() * -kCameraDistance, CMVector3(), up);
}
