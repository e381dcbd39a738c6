// The jump view's twelve cameras: selection, the per-camera settings the
// game modes store, the smoothing of the player's camera input and the
// computation of eye, target, up and projection.
#include <algorithm>
#include <cmath>

#include "core/math_constants.h"
#include "core/quaternion.h"
#include "core/text_conversion.h"
#include "engine/app/window_manager.h"
#include "engine/graphics/render_device.h"
#include "engine/scene/mesh_object.h"
#include "engine/scene/scene.h"
#include "engine/world/precipitation.h"
#include "hill/hill.h"
#include "hill/hill_camera.h"
#include "hill/hill_landing_records.h"
#include "hill/hill_profile.h"
#include "jump/jump_simulation.h"
#include "jump/screen/jump_view.h"

namespace
{

// Just short of straight up or down, where the look-at has no up.
constexpr float kPitchLimit = 0.49944445f * kPi;
constexpr float kFarPlane = 1800.0f;

// The camera shown, shared by every jump view of the program.
int32_t s_currentCamera = 0;

CMMatrix4 RotationAbout(const CMVector3& axis, float angle)
{
    return CMMatrix4::FromQuaternion(CMQuaternion::FromAxisAngle(axis, angle));
}

// The zero w leaves out the matrix's translation, so an offset or direction is only turned.
CMVector3 TurnDirection(const CMVector3& v, const CMMatrix4& m)
{
    const CMVector4 turned = CMVector4(v, 0.0f).Transform(m);
    return CMVector3(turned.x, turned.y, turned.z);
}

// fmod into [-pi, pi], then by 2 pi toward the reference.
float NearAngle(float angle, float reference)
{
    // One correction is enough, as the reference comes from atan2 and so also lies within a half
    // turn of zero. An angle of -3.0 against a reference of 3.0 becomes about 3.28, and the view
    // turns the short way.
    float a = std::fmod(angle, 2.0f * kPi);
    if (a > kPi)
        a -= 2.0f * kPi;
    if (a < -kPi)
        a += 2.0f * kPi;
    if (a - reference > kPi)
        a -= 2.0f * kPi;
    else if (reference - a > kPi)
        a += 2.0f * kPi;
    return a;
}

} // namespace

// The smoothed values are cleared as well, because ApplyCameraInput adds them every frame and the
// camera would keep drifting on old input.
void CMJumpView::ClearCameraInput()
{
    m_inputAlpha = 0.0f;
    m_inputBeta = 0.0f;
    m_inputDistance = 0.0f;
    m_smoothAlpha = 0.0f;
    m_smoothBeta = 0.0f;
    m_smoothDistance = 0.0f;
}

void CMJumpView::SelectCamera(int32_t index)
{
    if (index < 0 || index >= static_cast<int32_t>(kCameraCount))
        return;
    s_currentCamera = index;
    m_currentZoom = m_cameraZoom[index];
    if (m_precipitationEffect.Get() != nullptr)
        m_precipitationEffect->ResetViewMotion();
    ClearCameraInput();
    // Camera 3 looks out from the jumper's eyes, where the head mesh would block the view.
    if (m_headModel.Get() != nullptr)
        m_headModel->SetVisible(index != 3);
}

int32_t CMJumpView::GetCamera() const
{
    return s_currentCamera;
}

void CMJumpView::SetCameraZoom(uint32_t index, float zoom)
{
    if (index >= kCameraCount)
        return;
    // Clamp takes the low limit, the high limit and then the value. The zoom divides the field of
    // view, so 0.6 widens the basic 72 degrees to 120. ApplyCameraInput eases the current zoom
    // towards this value.
    m_cameraZoom[index] = index == 3 ? Clamp(0.7f, 4.0f, zoom) : Clamp(0.6f, 50.0f, zoom);
}

namespace
{
// A camera setting set from outside (the player's file, a replay) replaces
// the value and drops the input still easing towards the old one; an index
// past the last camera changes nothing.
void SetCameraSetting(std::array<float, CMJumpView::kCameraCount>& values, uint32_t index, float value,
                      float& input, float& smooth)
{
    if (index >= CMJumpView::kCameraCount)
        return;
    values[index] = value;
    // The input is one set for all cameras, so a setting for a camera that is not shown also stops
    // the movement of the shown one.
    input = smooth = 0.0f;
}
} // namespace

void CMJumpView::SetCameraAlpha(uint32_t index, float angle)
{
    SetCameraSetting(m_cameraAlpha, index, angle, m_inputAlpha, m_smoothAlpha);
}

void CMJumpView::SetCameraAlpha2(uint32_t index, float angle)
{
    SetCameraSetting(m_cameraAlpha2, index, angle, m_inputAlpha, m_smoothAlpha);
}

void CMJumpView::SetCameraBeta(uint32_t index, float angle)
{
    SetCameraSetting(m_cameraBeta, index, angle, m_inputBeta, m_smoothBeta);
}

void CMJumpView::SetCameraBeta2(uint32_t index, float angle)
{
    SetCameraSetting(m_cameraBeta2, index, angle, m_inputBeta, m_smoothBeta);
}

void CMJumpView::SetCameraDistance(uint32_t index, float metres)
{
    SetCameraSetting(m_cameraDistance, index, metres, m_inputDistance, m_smoothDistance);
}

void CMJumpView::SetCameraPosition(uint32_t index, float x, float y, float z)
{
    if (index >= kCameraCount)
        return;
    m_cameraPosition[index] = CMVector3(x, y, z);
}

float CMJumpView::GetCameraBeta2(uint32_t index)
{
    if (index != 2)
        return m_cameraBeta2[index];
    // UpdateCamera subtracts h times each rise in slope from the stored angle, so adding h times
    // the slope takes the tilt out again: with h = 1 and a slope of 0.5, the 0.5 lost comes back.
    // h is 1 when looking along x, 0 across it and -1 when looking back.
    const CMVector3 d = m_shownVectors[u"camera-target-position"] - m_cameraEye;
    const float h = std::cos(std::atan2(d.z, d.x));
    return m_cameraBeta2[2] + h * m_slopeAngle;
}

CMVector3 CMJumpView::GetCameraPosition(uint32_t index)
{
    if (index != 2)
        return m_cameraPosition[index];
    const CMVector3 target = m_shownVectors[u"camera-target-position"];
    const CMVector3 d = target - m_cameraEye;
    const float h = std::cos(std::atan2(d.z, d.x));
    const CMVector3 base(-7.0f, 0.0f, 0.0f);
    const CMVector3 side = (m_cameraEye - target).Cross(CMVector3(0.0f, 1.0f, 0.0f));
    // The stored position is relative to the base eye. Adding the base gives the offset from the
    // target, which is turned back by the slope and made relative again. The -7 must match camera
    // 2 in BaseCameraEye.
    return TurnDirection(m_cameraPosition[2] + base, RotationAbout(side, h * m_slopeAngle)) - base;
}

void CMJumpView::ResetCameraSettings(uint32_t index)
{
    m_currentZoom = 1.0f;
    m_cameraZoom[index] = 1.0f;
    m_cameraAlpha[index] = 0.0f;
    // At a distance of 7 this raises the eye by about 1.7, before the slope is counted. The next
    // UpdateCamera turns the angle into a position and sets it to zero.
    m_cameraBeta[index] = index == 2 ? 0.25f : 0.0f;
    m_cameraDistance[index] = 0.0f;
    m_cameraPosition[index] = CMVector3();
    m_cameraAlpha2[index] = 0.0f;
    m_cameraBeta2[index] = 0.0f;
    m_cameraFreeLook[index] = false;
    m_slopeAngle = 0.0f;
    ClearCameraInput();
}

// Camera 3 has no free look. Switching it off for another camera sets the return time to zero,
// which starts the half-second turn back in UpdateCamera.
int32_t CMJumpView::ToggleFreeLook()
{
    const int32_t c = s_currentCamera;
    if (c == 3)
        return 3;
    if (!m_cameraFreeLook[c])
    {
        // Free look starts from the direction now shown, so the picture does not jump. The minus
        // signs are undone in UpdateCamera, where the angles are negated again before use.
        const CMVector3 u = (m_cameraTarget - m_cameraEye).Normalized();
        m_cameraAlpha2[c] = -std::atan2(u.z, u.x);
        m_cameraBeta2[c] = -std::asin(Clamp(-1.0f, 1.0f, u.y));
    }
    else
        m_freeLookReturnTime = 0.0f;
    m_cameraFreeLook[c] = !m_cameraFreeLook[c];
    ClearCameraInput();
    return c;
}

void CMJumpView::AddCameraAngleInput(float alpha, float beta)
{
    m_inputAlpha += alpha;
    m_inputBeta += beta;
}

void CMJumpView::AddCameraDistanceInput(float distance)
{
    m_inputDistance += distance;
}

void CMJumpView::ApplyCameraInput(float seconds)
{
    const int32_t c = s_currentCamera;
    if (!m_cameraFreeLook[c])
        m_freeLookReturnTime += seconds;
    // The zoom closes ten times the gap per second: with a gap of 1 and a frame of 1/60 s it moves
    // 0.167. From 0.1 s on, a step would reach or pass the goal, so the goal is set exactly.
    const float gap = m_cameraZoom[c] - m_currentZoom;
    const float step = gap * seconds * 10.0f;
    if (std::fabs(step) < std::fabs(gap))
        m_currentZoom += step;
    else
        m_currentZoom = m_cameraZoom[c];

    // The power of the frame time makes the smoothing fade equally at any frame rate: one step of
    // 1/75 s keeps 0.96 squared, the same as two of 1/150 s. Camera 3 keeps less and so answers
    // faster.
    const float keep = std::pow(c == 3 ? 0.9f : 0.96f, 150.0f * seconds);
    m_smoothDistance = (1.0f - keep) * m_inputDistance + keep * m_smoothDistance;
    m_smoothAlpha = (1.0f - keep) * m_inputAlpha + keep * m_smoothAlpha;
    m_smoothBeta = (1.0f - keep) * m_inputBeta + keep * m_smoothBeta;
    if (!m_cameraFreeLook[c])
    {
        m_cameraAlpha[c] += m_smoothAlpha;
        m_cameraBeta[c] += m_smoothBeta;
        m_cameraDistance[c] += (m_cameraTarget - m_cameraEye).Length() * m_smoothDistance * 0.1f;
    }
    else
    {
        m_cameraAlpha2[c] += m_smoothAlpha;
        m_cameraBeta2[c] = Clamp(-kPitchLimit, kPitchLimit, m_cameraBeta2[c] + m_smoothBeta);
        // UpdateCamera puts the free-look target one unit ahead of the eye, so this slides the eye
        // along the line of sight; positive input moves it back.
        m_cameraPosition[c] -= (m_cameraTarget - m_cameraEye) * m_smoothDistance * 3.0f;
    }
    m_inputAlpha = m_inputBeta = m_inputDistance = 0.0f;
}

CMVector3 CMJumpView::BaseCameraEye(int32_t camera, const CMVector3& target, CMVector3& up, float& clearance)
{
    const auto hillCamera = [this](const char16_t* type) -> const CMHillCamera*
    { return m_hill != nullptr ? m_hill->GetCamera(type) : nullptr; };
    const float t = m_simulation != nullptr ? static_cast<float>(m_simulation->GetStartLightTime()) * 0.001f +
                                                  m_viewTime
                                            : m_viewTime;
    switch (camera)
    {
    case 0:
        return CMVector3(50.0f, 1.0f, -25.0f);
    case 10:
        return CMVector3(50.0f, 1.0f, 25.0f);
    case 1:
        return target + CMVector3(1.8f, 2.5f, -12.0f);
    case 11:
        return target + CMVector3(1.8f, 2.5f, 12.0f);
    case 2:
        return target + CMVector3(-7.0f, 0.0f, 0.0f);
    case 3:
    {
        // Row 1 of the matrix is the up direction and row 3 the position. Zero clearance turns off
        // the lift above the ground, so the eye stays in the head.
        const CMMatrix4 eyes = m_shownMatrices[u"eyes"];
        up = CMVector3(eyes(1, 0), eyes(1, 1), eyes(1, 2));
        clearance = 0.0f;
        return CMVector3(eyes(3, 0), eyes(3, 1), eyes(3, 2));
    }
    default:
        break;
    }
    if (m_hill == nullptr)
        return m_cameraEye;
    switch (camera)
    {
    case 4:
    {
        if (const CMHillCamera* fixed = hillCamera(u"startgate"))
            return fixed->GetPosition();
        const int32_t gate = m_simulation != nullptr ? static_cast<int32_t>(m_simulation->GetGate()) : 0;
        const CMVector3 g = m_hill->GetGatePosition(gate);
        const float x = g.x + 2.0f;
        return CMVector3(x, ViewProfileAt(*m_hill, x).GetExactY(x) + 1.0f, g.z + 1.5f);
    }
    case 5:
    {
        if (const CMHillCamera* fixed = hillCamera(u"takeoff"))
            return fixed->GetPosition();
        const float x0 = m_hill->GetTakeoffZ();
        return CMVector3(x0, m_hill->GetInrunProfile()->GetExactY(x0) + 0.12f, m_hill->GetInrunZ0());
    }
    case 6:
    {
        if (const CMHillCamera* fixed = hillCamera(u"judge"))
            return fixed->GetPosition();
        const CMHillJudgeTower& tower = m_hill->GetJudgeTower();
        if (!tower.IsDefined())
            return m_cameraEye;
        const float q = tower.GetQ();
        const float x = tower.GetD() - 3.0f;
        const float y = std::max(m_hill->GetTerrainHeight(x, q),
                                 m_hill->GetLandingProfile()->GetExactY(x) + tower.GetH());
        return CMVector3(x + 0.85f, y + 1.7f, q > 0.0f ? q - 0.2f : q + 0.2f);
    }
    case 7:
    {
        if (const CMHillCamera* fixed = hillCamera(u"audience"))
            return fixed->GetPosition();
        const float x = m_hill->GetFPointX() + 5.0f;
        const float z = m_hill->GetJudgeTower().GetQ() > 0.0f ? m_hill->GetLandingLeftProfile()->GetExactY(x) + 0.1f
                                                              : m_hill->GetLandingRightProfile()->GetExactY(x) - 0.1f;
        return CMVector3(x, m_hill->GetLandingProfile()->GetExactY(x) + 1.7f, z);
    }
    case 8:
    {
        clearance = 10.0f;
        const float x0 = m_hill->GetInrunTopX() + 10.0f;
        // Two sines of different period keep the path from repeating quickly. x stays between x0 -
        // 85 and x0 + 165, and the height 23 to 57 above the in-run at x0.
        const float x = x0 + 40.0f + 55.0f * std::sin(3.1f - t / 7.0f) + 70.0f * std::sin(0.2f * t + 9.1f);
        // High above the top of the in-run, wherever the path has taken x.
        const float y = m_hill->GetInrunProfile()->GetExactY(x0) + 40.0f +
                        7.0f * std::sin(3.1f - 0.1388889f * t) + 10.0f * std::sin(0.17857143f * t + 1.8f);
        const float z = 55.0f * std::sin(6.2f - t / 8.0f) + 65.0f * std::sin(t / 4.0f + 5.7f);
        return CMVector3(x, y, z);
    }
    case 9:
    {
        clearance = 10.0f;
        const float x = m_hill->GetKPointX() + 55.0f * std::sin(t / 30.0f + 0.5f) + 90.0f * std::sin(-0.05f * t);
        const float z = 80.0f * std::sin(1.9f - t / 26.0f) + 60.0f * std::sin(0.025f * t + 0.2f);
        const float y = m_hill->GetTerrainHeight(x, z) + 40.0f + 10.0f * std::sin(0.9f - t / 35.0f) +
                        7.0f * std::sin(0.02f * t + 2.2f);
        return CMVector3(x, y, z);
    }
    default:
        return m_cameraEye;
    }
}

// Starts from the base eye plus the stored offset, applies the orbit angles and distance, lifts
// the eye off the ground, then handles free look or the turn back from it. ApplyCameraInput works
// with the eye and target left here by the last call.
void CMJumpView::UpdateCamera()
{
    const int32_t c = s_currentCamera;
    const CMVector3 shownTarget = m_shownVectors[u"camera-target-position"];
    const float hillAngle = m_shownValues[u"hill-angle"];
    // A 4:3 display gives 1, a 16:9 one about 1.33.
    const float stretch = GetWindowManager()->GetRenderDevice()->GetAspectRatio() * 0.75f;
    if (m_precipitationEffect.Get() != nullptr)
        m_precipitationEffect->SetViewOffset(c == 0 || c == 10 ? 25.0f : 0.0f);

    float clearance = 0.2f;
    CMVector3 up(0.0f, 1.0f, 0.0f);
    CMVector3 target = c == 5 ? shownTarget + CMVector3(0.0f, 0.3f, 0.0f) : shownTarget;
    CMVector3 eye = BaseCameraEye(c, shownTarget, up, clearance);
    if (c == 3)
    {
        const CMMatrix4 eyes = m_shownMatrices[u"eyes"];
        target = eye - CMVector3(eyes(2, 0), eyes(2, 1), eyes(2, 2));
    }
    const CMVector3 baseEye = eye;
    eye += m_cameraPosition[c];
    const bool freeLook = m_cameraFreeLook[c];

    if (c == 3)
    {
        // Limits the stored angles themselves to 70 degrees sideways and to between -60 and 30 in
        // tilt, so input past a limit does not pile up.
        m_cameraAlpha[3] = Clamp(-0.3888889f * kPi, 0.3888889f * kPi, m_cameraAlpha[3]);
        m_cameraBeta[3] = Clamp(-kPi / 3.0f, kPi / 6.0f, m_cameraBeta[3]);
        const CMMatrix4 turn = RotationAbout(up, m_cameraAlpha[3]);
        const CMVector3 side = TurnDirection((eye - target).Cross(up), turn);
        const CMMatrix4 tilt = RotationAbout(side, m_cameraBeta[3]);
        target = eye + TurnDirection(TurnDirection(target - eye, turn), tilt);
    }
    else
    {
        up = CMVector3(0.0f, 1.0f, 0.0f);
        const CMVector3 d = target - eye;
        if (c == 2)
        {
            const float h = std::cos(std::atan2(d.z, d.x));
            // Only the change since the last update is added, because keepOrbit has already put
            // earlier tilt into the position; adding the full angle would repeat it every frame.
            const float change = m_slopeAngle - hillAngle;
            m_slopeAngle = hillAngle;
            m_cameraBeta[2] += h * change;
            m_cameraBeta2[2] += h * change;
        }
        const float elevation = std::atan2(d.y, std::sqrt(d.x * d.x + d.z * d.z));
        // Positive angles raise the eye. With the eye already 1.0 rad above the target, elevation
        // is -1.0 and at most about 0.57 is left, so the orbit stops short of the vertical, where
        // the side axis below would vanish.
        m_cameraBeta[c] = Clamp(elevation - kPitchLimit, elevation + kPitchLimit, m_cameraBeta[c]);
        const float r0 = Clamp(0.0f, 750.0f, (target - eye).Length());
        const float nearest = freeLook || c == 5 ? 0.001f : 0.5f;
        // For a distance of 10 the change is held between -9.5 and 740, so the result lies between
        // 0.5 and 750.
        m_cameraDistance[c] = Clamp(nearest - r0, 750.0f - r0, m_cameraDistance[c]);
        eye = target + (eye - target).Normalized() * (r0 + m_cameraDistance[c]);
        const CMVector3 side = (eye - target).Cross(CMVector3(0.0f, 1.0f, 0.0f));
        const CMVector3 turned = TurnDirection(TurnDirection(eye - target, RotationAbout(side, m_cameraBeta[c])),
                                               CMMatrix4::RotationY(-m_cameraAlpha[c]));
        eye = target + turned;
    }
    // Stores the orbit as an offset from the base eye and clears its angles and distance, which
    // would otherwise apply again each frame. Normally this runs before the ground lift, so the
    // eye sinks back once the ground falls away; in free look it runs after, and the lift is kept.
    const auto keepOrbit = [&]()
    {
        m_cameraPosition[c] = eye - baseEye;
        m_cameraAlpha[c] = m_cameraBeta[c] = m_cameraDistance[c] = 0.0f;
    };
    if (c != 3 && !freeLook)
        keepOrbit();
    if (clearance > 0.0f && m_hill != nullptr)
    {
        // The highest of the centre and four corners 0.5 away counts, so the eye clears a nearby
        // step or slope as well.
        float ground = m_hill->GetGroundHeight(eye.x, eye.z);
        for (const float dx : {-0.5f, 0.5f})
        {
            for (const float dz : {-0.5f, 0.5f})
                ground = std::max(ground, m_hill->GetGroundHeight(eye.x + dx, eye.z + dz));
        }
        eye.y = std::max(eye.y, ground + clearance);
    }
    if (freeLook)
    {
        if (c != 3)
            keepOrbit();
        const float p = -m_cameraAlpha2[c];
        const float q = -m_cameraBeta2[c];
        target = eye + CMVector3(std::cos(p) * std::cos(q), std::sin(q), std::sin(p) * std::cos(q));
    }
    else if (m_freeLookReturnTime < 0.5f)
    {
        // Turning back from free look to the target within half a second.
        const float w = (1.0f - std::cos(2.0f * kPi * m_freeLookReturnTime)) / 2.0f;
        const float reach = (target - eye).Length();
        const CMVector3 u = (target - eye).Normalized();
        const float yaw0 = -std::atan2(u.z, u.x);
        const float pitch0 = -std::asin(Clamp(-1.0f, 1.0f, u.y));
        const float y1 = NearAngle(m_cameraAlpha2[c], yaw0);
        const float yaw = yaw0 * w + y1 * (1.0f - w);
        const float pitch = m_cameraBeta2[c] * (1.0f - w) + pitch0 * w;
        target = eye + CMVector3(std::cos(-yaw) * std::cos(-pitch), std::sin(-pitch),
                                 std::sin(-yaw) * std::cos(-pitch)) *
                           reach;
    }
    m_cameraEye = eye;
    m_cameraTarget = target;
    m_cameraUp = up;
    SetPerspectiveFor(c, shownTarget, stretch);
}

void CMJumpView::SetPerspectiveFor(int32_t camera, const CMVector3& target, float stretch)
{
    const float aspect = GetHeight() > 0.0f ? GetWidth() / GetHeight() * stretch : stretch;
    const float zoom = m_currentZoom;
    float fieldOfView = 0.4f * kPi / zoom * stretch;
    float nearPlane = Clamp(0.1f, 10.0f, 0.1f * zoom);
    if (camera == 0 || camera == 10)
    {
        const float r = (m_cameraEye - target).Length();
        // The angle narrows with distance so the jumper does not shrink as fast: at zoom 1 and
        // stretch 1 it is 22.5 degrees at 20 and 9 at 100.
        fieldOfView = kPi / (5.0f + 0.15f * r) / zoom * stretch;
        nearPlane = Clamp(1.0f, 10.0f, zoom);
    }
    else if (camera == 3)
    {
        nearPlane = std::min(0.1f, 0.08f * zoom);
        if (m_simulation != nullptr && m_simulation->IsFallPose() && m_hill != nullptr)
        {
            // Near the snow the near plane comes closer, so the snow is not cut.
            nearPlane = 0.1f;
            const float x = m_cameraEye.x;
            for (const CMHillProfile* profile : {m_hill->GetInrunProfile(), m_hill->GetProfile(u"inrun-extension", false),
                                                 m_hill->GetLandingProfile()})
            {
                if (profile != nullptr && profile->IsInRange(x))
                {
                    // A quarter of the height above the profile: an eye 0.2 above it gives 0.05.
                    // The first profile that covers x decides.
                    nearPlane = Clamp(0.01f, 0.1f, (m_cameraEye.y - profile->GetExactY(x)) / 4.0f);
                    break;
                }
            }
        }
    }
    m_scene->SetPerspective(fieldOfView, aspect, nearPlane, kFarPlane);
}
