/*
 * Shows a jumper in a scene of his own and lets the mouse turn him. Mouse moves only record an
 * impulse; Update turns it into velocity and angles once a frame, and PlaceFigure turns the angles
 * into the transforms of the four meshes. The bib goes its own way: SetBib loads it, RenderBib
 * prints it, and WearBib and PrintBib fall back to the default bib when that fails.
 */
#include "jumpers/jumper_preview.h"
#include "core/math_constants.h"

#include <algorithm>
#include <cmath>

#include "core/exception.h"
#include "core/matrix.h"
#include "core/vector.h"
#include "engine/app/clock.h"
#include "engine/app/window_manager.h"
#include "engine/graphics/render_device.h"
#include "engine/scene/light.h"
#include "engine/scene/mesh_object.h"
#include "engine/scene/scene.h"
#include "engine/sprites/sprite_renderer.h"
#include "jumpers/bib_renderer.h"
#include "jumpers/jumper_figure.h"

namespace
{

// How far the figure tilts either way (about 85.7 degrees).
constexpr float kPitchLimit = 0.4761905f * kPi;
// Radians per virtual unit of drag.
constexpr float kDragRate = 0.02f;
// The skis stand on their tails, turned 1.8 radians about x.
constexpr float kSkiTurn = 1.8f;

} // namespace

CMJumperPreview::CMJumperPreview(CMWindowManager* windowManager, float x, float y, float width, float height)
    : CMSceneView(windowManager, nullptr, x, y, width, height)
{
    CMRenderDevice* device = windowManager->GetRenderDevice();
    m_scene.reset(device->GetSpriteRenderer()->CreateScene());
    SetScene(m_scene.get());

    m_figure = std::make_unique<CMJumperFigure>(device, m_scene.get());
    // The feet turned 5 degrees about the ankles' axis.
    const CMMatrix4 feet = CMMatrix4::Translation(0.0f, 1.01f, 0.01f) * CMMatrix4::RotationX(kPi / 36.0f) *
                           CMMatrix4::Translation(0.0f, -1.01f, -0.01f);
    m_figure->PoseJoint(u"lankle", feet);
    m_figure->PoseJoint(u"rankle", feet);

    m_light = std::make_unique<CMLight>(m_scene.get());
    m_light->SetType(platform::LightType::Directional);
    m_light->SetDiffuse(0.7f, 0.7f, 0.7f);
    m_light->SetSpecular(1.0f, 1.0f, 1.0f);
    m_light->SetAmbient(0.7f, 0.7f, 0.7f);
    m_light->SetDirection(3.0f, -15.0f, -10.0f);
    m_light->Enable(true);

    // A device ratio of 4:3 makes this factor 1 and the first argument below about 0.816 radians;
    // 16:9 makes them 1.333 and about 1.088.
    const float aspect = 0.75f * device->GetAspectRatio();
    m_scene->SetPerspective(kPi * aspect * 0.25974026f, (width / height) * aspect, 0.1f, 6.0f);
    m_scene->SetLookAt(CMVector3(0.0f, 0.1f, 2.6f), CMVector3(0.0f, 0.1f, 0.0f), CMVector3(0.0f, 1.0f, 0.0f));

    // Only loads the bib; nothing is printed until WearBib, PrintBib or RenderBib is called.
    SetBib(u"Default", u"Default", false);
    ResetView();
}

CMJumperPreview::~CMJumperPreview()
{
    // The capture is given up only when this view holds it, so that another window's capture is
    // left alone.
    if (GetWindowManager()->GetMouseCapture() == this)
        GetWindowManager()->SetMouseCapture(nullptr);
    // The scene goes last, after everything drawn in it and its light.
    SetScene(nullptr);
    m_figure.reset();
    m_light.reset();
}

void CMJumperPreview::ResetView()
{
    m_yaw = kPi;
    m_pitch = 0.15f;
    // Clearing the velocities stops a figure that is still coasting from the last drag.
    m_yawImpulse = 0.0f;
    m_yawVelocity = 0.0f;
    m_pitchImpulse = 0.0f;
    m_pitchVelocity = 0.0f;
    PlaceFigure();
}

bool CMJumperPreview::SetBib(const std::u16string& bib, const std::u16string& variant, bool custom)
{
    return m_bib.Load(bib, variant, custom);
}

void CMJumperPreview::RenderBib()
{
    m_figure->GetBibRenderer()->Render(m_bib, 1, m_member, m_bibName, m_bibNation, u"", u"");
}

std::u16string CMJumperPreview::WearBib(const std::u16string& bib, bool custom)
{
    try
    {
        // A missing variant is not reported as a failure: the default bib takes its place and the
        // returned message can still be empty.
        if (!SetBib(bib, u"Default", custom))
            SetBib(u"Default", u"Default", false);
    }
    catch (const CMException& error)
    {
        return WearDefaultBib(error.GetMessage());
    }
    return PrintBib();
}

std::u16string CMJumperPreview::PrintBib()
{
    try
    {
        RenderBib();
    }
    catch (const CMException& error)
    {
        return WearDefaultBib(error.GetMessage());
    }
    return std::u16string();
}

std::u16string CMJumperPreview::WearDefaultBib(const std::u16string& problem)
{
    try
    {
        SetBib(u"Default", u"Default", false);
        // Calls RenderBib and not PrintBib, which would come back here on failure and never end if
        // the default bib cannot be printed.
        RenderBib();
    }
    catch (const CMException&)
    {
        // The game's own bib fails as well: the first failure is the one told.
    }
    return problem;
}

void CMJumperPreview::SetSuitCut(bool modern)
{
    m_figure->SetBody(modern ? u"%skijumper-modern" : u"%skijumper-classic");
    m_modern = modern;
    // The new body mesh has no transform from the yaw and pitch until the figure is placed again.
    PlaceFigure();
}

bool CMJumperPreview::OnLeftDown(float x, float y, uint32_t, uint8_t)
{
    // The first move is measured from this point and not from where the last drag ended.
    m_lastX = x;
    m_lastY = y;
    GetWindowManager()->SetMouseCapture(this);
    m_dragging = true;
    return true;
}

bool CMJumperPreview::OnLeftUp(float, float, uint32_t, uint8_t)
{
    GetWindowManager()->SetMouseCapture(nullptr);
    m_dragging = false;
    return true;
}

bool CMJumperPreview::OnMouseMove(float x, float y, uint32_t, uint8_t)
{
    if (!m_dragging)
        return false;
    m_yawImpulse = (x - m_lastX) * kDragRate;
    m_pitchImpulse = (y - m_lastY) * kDragRate;
    m_lastX = x;
    m_lastY = y;
    return true;
}

void CMJumperPreview::Update()
{
    CMSceneView::Update();
    const float seconds = static_cast<float>(GetWindowManager()->GetClock()->GetFrameDelta()) * 0.001f;
    // The exponent counts steps of 5 ms, which makes the slowing independent of the frame rate:
    // one frame of 10 ms keeps 0.95 squared, 0.9025, the same as two frames of 5 ms.
    const float keep = std::pow(0.95f, seconds * 200.0f);

    // At a steady frame length the turns from one impulse add up to that impulse. With keep at
    // 0.9, an impulse of 1 turns the figure by 0.1, 0.09, 0.081 and so on, 1 radian in the end.
    m_yawVelocity = (1.0f - keep) * m_yawImpulse + keep * m_yawVelocity;
    // Used up here, so that a mouse held still stops pushing.
    m_yawImpulse = 0.0f;
    // The remainder keeps the sign of the yaw, so the angle lies between minus and plus one full
    // turn.
    m_yaw = std::fmod(m_yaw + m_yawVelocity, 2.0f * kPi);
    m_pitchVelocity = (1.0f - keep) * m_pitchImpulse + keep * m_pitchVelocity;
    m_pitchImpulse = 0.0f;
    m_pitch = std::clamp(m_pitch + m_pitchVelocity, -kPitchLimit, kPitchLimit);
    PlaceFigure();
}

void CMJumperPreview::PlaceFigure()
{
    // Yaw comes first, about the figure's own upright axis, then the tilt about the viewer's
    // horizontal axis; a vertical drag therefore tilts the same way however far he is turned.
    const CMMatrix4 figure = CMMatrix4::RotationY(m_yaw) * CMMatrix4::RotationX(m_pitch);
    m_figure->GetBody()->SetTransform(figure);
    m_figure->GetHead()->SetTransform(figure);
    // Each ski is turned and set aside in the figure's own space before the common transform, so
    // it moves with the body. At the resting yaw of pi the z of -0.3 becomes +0.3, on the viewer's
    // side, before the tilt.
    m_figure->GetLeftSki()->SetTransform(CMMatrix4::RotationX(kSkiTurn) *
                                         CMMatrix4::Translation(0.3f, 0.0f, -0.3f) * figure);
    m_figure->GetRightSki()->SetTransform(CMMatrix4::RotationX(kSkiTurn) *
                                          CMMatrix4::Translation(-0.3f, 0.0f, -0.3f) * figure);
}
