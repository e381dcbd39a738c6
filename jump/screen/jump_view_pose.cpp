// How the jump view follows the simulation: the pose tables filled after
// each physics step (and blended for the fraction of the next), the wind
// scenery, splashes and snow traces, and the per-frame update of camera,
// jumper, shadows, sky, fog, sounds and start lamps.
#include <cmath>

#include <ode/ode.h>

#include "core/display_settings.h"
#include "core/math_constants.h"
#include "core/random.h"
#include "core/text_conversion.h"
#include "engine/scene/fog.h"
#include "engine/scene/light.h"
#include "engine/scene/mesh_object.h"
#include "engine/scene/scene.h"
#include "engine/scene/skeleton.h"
#include "engine/scene/stencil_mesh_object.h"
#include "engine/world/cloth_flag.h"
#include "engine/world/cloud_layer.h"
#include "engine/world/crowd.h"
#include "engine/world/precipitation.h"
#include "engine/world/sky.h"
#include "engine/world/splash.h"
#include "engine/world/trails.h"
#include "hill/hill.h"
#include "hill/hill_profile.h"
#include "jump/countdown.h"
#include "jump/geom_data.h"
#include "jump/hill_collision.h"
#include "jump/hill_profile_geom.h"
#include "jump/hill_trails.h"
#include "jump/jump_simulation.h"
#include "jump/jumper_body.h"
#include "jump/screen/jump_view.h"
#include "jump/wind.h"

namespace
{

// The length of one physics step in seconds, at 150 steps per second. The factors of 150 in
// SwayTrees and Update refer to the same rate.
constexpr float kStep = 1.0f / 150.0f;

// The position in this table is the part number given to GetBodyPartMatrix, and the name is both
// the pose table key and the skeleton joint name. Order and spelling therefore both matter.
const char16_t* const kBodyParts[16] = {u"head",      u"neck",   u"back",   u"tail",     u"lshoulder", u"lelbow",
                                        u"lwrist",    u"rshoulder", u"relbow", u"rwrist", u"lhip",      u"lknee",
                                        u"lankle",    u"rhip",   u"rknee",  u"rankle"};
// Runs parallel to the two name tables below: entry i is the joint that receives the pose stored
// under entry i of the left or right names.
const char16_t* const kSkiJoints[5] = {u"head", u"mid", u"tail", u"pin", u"connector"};
const char16_t* const kLeftSkiNames[5] = {u"lski-head", u"lski-mid", u"lski-tail", u"lski-pin", u"lski-connector"};
const char16_t* const kRightSkiNames[5] = {u"rski-head", u"rski-mid", u"rski-tail", u"rski-pin",
                                           u"rski-connector"};

// The random draws of the splash, shared by every jump view.
CMRandom& SplashRandom()
{
    // Seeded once, on first use. Later jumps continue the sequence instead of starting it again.
    static CMRandom random = []
    {
        CMRandom made(false);
        made.Seed(0);
        return made;
    }();
    return random;
}

// A missing geom, or one with no data attached, counts as not being snow, so callers may pass
// either geom of a contact without testing it.
bool IsSnowSurface(dGeomID geom)
{
    if (geom == nullptr)
        return false;
    const auto* data = static_cast<const CMGeomData*>(dGeomGetData(geom));
    if (data == nullptr)
        return false;
    const int32_t material = data->GetMaterial();
    return material == 3 || material == 4 || material == 9 || material == 10;
}

// The projection onto the plane along the light (row vectors): e I - P L
// with the plane's and the light's xyz parts normalised, e their dot
// product.
CMMatrix4 PlanarShadow(CMVector4 plane, CMVector4 light)
{
    const float planeLength = CMVector3(plane.x, plane.y, plane.z).Length();
    if (planeLength > 0.0f)
    {
        plane.x /= planeLength;
        plane.y /= planeLength;
        plane.z /= planeLength;
        // The offset has to shrink with the normal, or the plane would move. The light's w is left
        // alone below, since 0 there marks a direction.
        plane.w /= planeLength;
    }
    const float lightLength = CMVector3(light.x, light.y, light.z).Length();
    if (lightLength > 0.0f)
    {
        light.x /= lightLength;
        light.y /= lightLength;
        light.z /= lightLength;
    }
    const float p[4] = {plane.x, plane.y, plane.z, plane.w};
    const float l[4] = {light.x, light.y, light.z, light.w};
    const float e = p[0] * l[0] + p[1] * l[1] + p[2] * l[2];
    CMMatrix4 m;
    for (int i = 0; i < 4; ++i)
    {
        // Take the ground y = 0 and a light along (0.6, 0.8, 0), so e = 0.8. The point (0, 4, 0)
        // becomes (-2.4, 0, 0) with w = 0.8, which is (-3, 0, 0) after the division by w.
        for (int j = 0; j < 4; ++j)
            m(i, j) = (i == j ? e : 0.0f) - p[i] * l[j];
    }
    return m;
}

} // namespace

// With fraction 0 the matrix becomes both the stored and the shown pose. Otherwise just the shown
// one changes, as a blend from the stored pose towards the argument, so repeated blends start from
// the same step.
void CMJumpView::SetPoseMatrix(const std::u16string& name, const CMMatrix4& matrix)
{
    if (m_poseFraction != 0.0f)
        m_shownMatrices[name] = CMMatrix4::Interpolate(m_poseMatrices[name], matrix, m_poseFraction);
    else
    {
        m_poseMatrices[name] = matrix;
        m_shownMatrices[name] = matrix;
    }
}

void CMJumpView::SetPoseVector(const std::u16string& name, const CMVector3& vector)
{
    // A stored 10 and a new 12 at fraction 0.25 show 10 * 0.75 + 12 * 0.25 = 10.5.
    if (m_poseFraction != 0.0f)
        m_shownVectors[name] = m_poseVectors[name] * (1.0f - m_poseFraction) + vector * m_poseFraction;
    else
    {
        m_poseVectors[name] = vector;
        m_shownVectors[name] = vector;
    }
}

void CMJumpView::SetPoseValue(const std::u16string& name, float value)
{
    if (m_poseFraction != 0.0f)
        m_shownValues[name] = m_poseValues[name] * (1.0f - m_poseFraction) + value * m_poseFraction;
    else
    {
        m_poseValues[name] = value;
        m_shownValues[name] = value;
    }
}

// Blends the slope angle linearly from 2 units before the takeoff edge to 18 beyond it, so the
// result does not jump where one profile gives way to the other. It reads m_hill without a test,
// so the caller makes sure there is a hill.
float CMJumpView::ComputeHillAngle(float x) const
{
    const CMHill& hill = *m_hill;
    const auto angle = [&hill](float at) { return ViewProfileAt(hill, at).GetExactAngle(at); };
    const float x1 = hill.GetTakeoffZ() - 2.0f;
    const float x2 = x1 + 20.0f;
    if (x <= x1 || x >= x2)
        return angle(x);
    // With the edge at 0 the blend runs from -2 to 18; x = 8 gives t = 0.5, the mean of the two
    // end angles.
    const float t = (x - x1) / (x2 - x1);
    return angle(x1) * (1.0f - t) + angle(x2) * t;
}

void CMJumpView::PoseJumper(float seconds, bool whole, float fraction, float)
{
    if (m_simulation == nullptr)
        return;
    // Must be set before the first SetPose call below, because all three setters read it to choose
    // between storing and blending.
    m_poseFraction = fraction;
    // Adds up over the calls until Update spends it and sets it back to 0. Three steps of 1/150 s
    // leave 0.02 s for the next frame.
    m_pendingTime += seconds;
    const CMVector3 w = m_simulation->GetWind() != nullptr ? m_simulation->GetWind()->GetCurrentWind() : CMVector3();
    SwayTrees(seconds, w.x, w.y, w.z);
    if (GetCloudsSetting())
    {
        for (auto& layer : m_cloudLayers)
        {
            if (layer.Get() != nullptr)
                layer->Drift(seconds);
        }
    }
    if (m_inrunFlag.Get() != nullptr)
    {
        // The meshes are refreshed before the cloth moves on below, so they show the state from
        // before this step.
        m_inrunFlag->UpdateMesh(fraction);
        for (auto& strip : m_windFlagStrips)
            strip->UpdateMesh(fraction);
    }
    if (whole)
    {
        if (m_inrunFlag.Get() != nullptr)
        {
            // The cloth advances by the fixed step and not by the seconds passed in, and just on
            // whole steps.
            m_inrunFlag->Step(kStep, w.x, w.y, w.z);
            for (auto& strip : m_windFlagStrips)
                strip->Step(kStep, w.x, w.y, w.z);
        }
        if (m_spectators.Get() != nullptr)
            m_spectators->Update(seconds);
    }
    // Runs before EmitSplash, so snow thrown up in this step first moves on the next call.
    if (m_splash.Get() != nullptr)
        m_splash->Update(seconds, w);
    if (whole)
    {
        EmitSplash();
        UpdateSnowTraces();
    }

    const CMJumperBody& body = *m_simulation->GetJumperBody();
    SetPoseVector(u"camera-target-position", m_simulation->GetCameraTarget());
    SetPoseVector(u"sj-position", body.GetReferencePosition());
    SetPoseVector(u"sj-velocity", body.GetVelocity());
    SetPoseVector(u"lski-position", body.GetLeftSkiPosition());
    SetPoseVector(u"rski-position", body.GetRightSkiPosition());
    for (int part = 0; part < 16; ++part)
        SetPoseMatrix(kBodyParts[part], body.GetBodyPartMatrix(part));
    // The ski segments are numbered from tail to head, 16 to 18 on the left and 19 to 21 on the
    // right, hence the falling numbers here.
    SetPoseMatrix(u"lski-head", body.GetBodyPartMatrix(18));
    SetPoseMatrix(u"lski-mid", body.GetBodyPartMatrix(17));
    SetPoseMatrix(u"lski-tail", body.GetBodyPartMatrix(16));
    SetPoseMatrix(u"lski-pin", body.GetLeftSkiMatrix());
    SetPoseMatrix(u"lski-connector", body.GetLeftBindingMatrix());
    SetPoseMatrix(u"rski-head", body.GetBodyPartMatrix(21));
    SetPoseMatrix(u"rski-mid", body.GetBodyPartMatrix(20));
    SetPoseMatrix(u"rski-tail", body.GetBodyPartMatrix(19));
    SetPoseMatrix(u"rski-pin", body.GetRightSkiMatrix());
    SetPoseMatrix(u"rski-connector", body.GetRightBindingMatrix());
    // The head pitches with the shown trunk lean before it follows the head.
    SetPoseMatrix(u"eyes", CMMatrix4::RotationX(m_simulation->GetTrunkLean()) * body.GetEyesMatrix());
    if (m_hill != nullptr)
        SetPoseValue(u"hill-angle", ComputeHillAngle(m_poseVectors[u"sj-position"].x));
}

void CMJumpView::EmitSplash()
{
    if (m_splash.Get() == nullptr || m_hill == nullptr)
        return;
    CMRandom& random = SplashRandom();
    const CMJumperBody& body = *m_simulation->GetJumperBody();
    for (uint32_t i = 0; i < body.GetContactCount(); ++i)
    {
        const CMContactRecord& contact = body.GetContact(i);
        if (!IsSnowSurface(contact.firstGeom) && !IsSnowSurface(contact.secondGeom))
            continue;
        // Lets about one snow contact in three throw up snow.
        if (random.Next() % 3 != 0)
            continue;
        const CMVector3& n = contact.normal;
        const CMVector3& v = contact.relativeVelocity;
        // Removing the part along the normal leaves the sliding velocity, and its length s scales
        // everything thrown up below.
        const CMVector3 tangential = v - n * v.Dot(n);
        const float s = tangential.Length();
        // ODE's joint feedback: f1 is the force the contact joint applied to its first body.
        const CMVector3 f(static_cast<float>(contact.feedback.f1[0]), static_cast<float>(contact.feedback.f1[1]),
                          static_cast<float>(contact.feedback.f1[2]));
        const CMVector3 ft = f - n * f.Dot(n);
        const CMVector3& p = contact.position;
        const CMVector2 m = ViewProfileAt(*m_hill, p.x).GetExactNormal(p.x);
        const float a = random.Uniform(0.0f, kPi);
        const float r = Clamp(0.0f, 1.0f, random.Gaussian()) * s * 0.2f;
        const float g = Clamp(-1.0f, 1.0f, random.Gaussian());
        // At a sliding speed of 10 the snow keeps 6 along the slide, rises from the surface at
        // 0.75 to 1.25 and scatters sideways by at most 2.
        const CMVector3 velocity =
            tangential * 0.6f + n * ((0.025f * g + 0.1f) * s) + CMVector3(std::cos(a), 0.0f, std::sin(a)) * r;
        // Moves the point out along the normal by the penetration depth.
        const CMVector3 position = p + n * contact.depth;
        // The subtraction cuts off light contacts. A friction force of 20 at speed 4 gives 0.1 -
        // 0.1 = 0, while 40 at speed 9 gives 0.3 - 0.1 = 0.2.
        const float amount = std::fmax(ft.Length() * std::sqrt(s) * 0.0025f - 0.1f, 0.0f);
        m_splash->Emit(position, CMVector3(m.x, m.y, 0.0f), velocity, amount);
    }
}

void CMJumpView::UpdateSnowTraces()
{
    // Relies on the phases being ordered: flight and every later value leave traces, earlier ones
    // do not.
    if (!GetTracesSetting() || m_simulation == nullptr || m_simulation->GetPhase() < kPhaseFlight ||
        m_hill == nullptr)
        return;
    if (m_trails[0].Get() == nullptr || m_trails[1].Get() == nullptr || m_trails[2].Get() == nullptr)
        return;
    const CMJumperBody& body = *m_simulation->GetJumperBody();
    // Left ski, right ski, body: the positions, the collision spaces and m_trails use the same
    // order, so one index selects all four.
    const CMVector3 velocities[3] = {body.GetLeftSkiVelocity(), body.GetRightSkiVelocity(), body.GetVelocity()};
    const CMVector3 positions[3] = {body.GetLeftSkiPosition(), body.GetRightSkiPosition(),
                                    body.GetReferencePosition()};
    for (int i = 0; i < 3; ++i)
    {
        const CMVector2 n2 = ViewProfileAt(*m_hill, positions[i].x).GetExactNormal(positions[i].x);
        const CMVector3 n(n2.x, n2.y, 0.0f);
        // Each trail is given the velocity along the slope first, then collects its contacts, and
        // is updated last. Resetting after the sampling would break that sequence.
        m_trails[i]->Reset(velocities[i] - n * velocities[i].Dot(n));
    }
    const CMHillCollision* collision = m_simulation->GetHillCollision();
    if (collision != nullptr)
    {
        const dSpaceID spaces[3] = {body.GetLeftSkiSpace(), body.GetRightSkiSpace(), body.GetBodySpace()};
        const int order[3] = {2, 0, 1};
        for (const int i : order)
        {
            // Both surfaces are tested for each part, as a jumper near the takeoff edge can be
            // over either.
            for (dGeomID surface : {collision->GetInrunGeom(), collision->GetLandingGeom()})
            {
                if (surface != nullptr && spaces[i] != nullptr)
                    SampleBodyHillContacts(spaces[i], surface, body, *m_trails[i]);
            }
        }
    }
    for (auto& trail : m_trails)
        trail->Update();
}

// Brings flags and trees close to their state in the given wind at once, instead of letting them
// swing into it on screen.
void CMJumpView::SettleWindScenery(float x, float y, float z)
{
    if (m_inrunFlag.Get() != nullptr)
    {
        m_inrunFlag->Reset(0.01f, 150, x, y, z);
        // The wind along x drops by 0.01 per strip and starts again every 16 strips, so strip 17
        // gets 0.01 less and neighbours do not hang alike.
        for (size_t k = 0; k < m_windFlagStrips.size(); ++k)
            m_windFlagStrips[k]->Reset(0.01f, 150, x - 0.01f * static_cast<float>(k % 16), y, z);
    }
    // Starts each tree from its bottom joint's pose, so that a lean from an earlier wind is not
    // carried over.
    for (auto& sway : m_swaySkeletons)
        sway->FindJoint(u"top")->BlendToward(sway->FindJoint(u"bottom")->GetPose(), 0.0f);
    // One simulated second. Each pass keeps 98.5 % of the remaining distance to the final lean, so
    // after 100 passes about 22 % is left.
    for (int i = 0; i < 100; ++i)
        SwayTrees(0.01f, x, y, z);
}

void CMJumpView::SwayTrees(float seconds, float x, float, float z)
{
    const float q = m_viewTime + 10.0f;
    for (uint32_t i = 0; i < kSwaySkeletonCount; ++i)
    {
        const float fi = static_cast<float>(i);
        // The two cosines run at rates that depend on the index, so the trees do not sway in
        // unison. The factor stays between -0.001 and 0.007.
        const float k =
            (std::cos((0.035f * fi + 1.1f) * q) + std::cos((0.025f * fi + 0.8f) * q)) * 0.002f + 0.003f;
        CMSkeletonJoint* top = m_swaySkeletons[i]->FindJoint(u"top");
        CMMatrix4 m = top->GetPose();
        // Row 3 holds the translation. The offset is driven by the wind and pulled back by 1 % per
        // physics step, so it tends to k * x / 0.01: a wind of 5 with k = 0.003 settles at 1.5.
        m(3, 0) += (k * x - 0.01f * m(3, 0)) * 150.0f * seconds;
        m(3, 2) += (k * z - 0.01f * m(3, 2)) * 150.0f * seconds;
        top->BlendToward(m, 0.0f);
    }
}

// Projects one shadow, 0 for the body, 1 for the left ski and 2 for the right, onto the inrun, the
// landing hill or both. Outside the hill's range it returns early and both meshes keep their last
// state.
void CMJumpView::PlaceShadows(uint32_t index, const CMVector3& position, const CMVector3& sun)
{
    if (!m_hill->IsInHillRange(position.x))
        return;
    const float edge = m_hill->GetTakeoffZ();
    // The sun's own height is replaced by 5, which keeps the shadows short: with a horizontal part
    // of length 1, a point one unit up throws its shadow 0.2 to the side on level ground.
    const CMVector4 light(sun.x, 5.0f, sun.z, 0.0f);
    const auto shadowOn = [&light](CMStencilMeshObject& mesh, const CMHillProfile& profile, float xs, float h)
    {
        const float ys = profile.GetY(xs);
        const CMVector2 n = profile.GetExactNormal(xs).Normalized();
        // Puts the plane through the surface point raised by h along the normal. On level snow at
        // height 10 with h = 0.01 this gives -10.01.
        const float e = -((xs + n.x * h) * n.x + (ys + n.y * h) * n.y);
        CMMatrix4 m = PlanarShadow(CMVector4(n.x, n.y, 0.0f, e), light);
        // Each shadow point rises by 1 % of its source's height above the
        // plane, so the shadows of the limbs do not fight over one depth.
        m(0, 1) += 0.01f * n.x;
        m(1, 1) += 0.01f * n.y;
        m(3, 1) += 0.01f * e;
        mesh.SetTransform(m);
        mesh.SetVisible(true);
    };
    CMStencilMeshObject& inrun = *m_inrunShadows[index];
    // Within 2 units of the edge both shadows are visible and both are clipped. With the edge at
    // 0, x = 1 shows the two, x = -5 just the inrun one and x = 3 just the landing one.
    if (position.x < edge + 2.0f)
    {
        const float xs = std::fmin(position.x, 0.0f);
        // The ripple is scaled to a quarter of what the landing hill uses, and the constant 0.01
        // keeps the shadow off the surface.
        shadowOn(inrun, *m_hill->GetInrunProfile(), xs, SnowRippleHeight(xs, position.z) * 0.00075f + 0.01f);
        inrun.EnableClipPlane(0, position.x > edge - 2.0f);
    }
    else
        inrun.SetVisible(false);
    CMStencilMeshObject& landing = *m_landingShadows[index];
    if (position.x > edge - 2.0f)
    {
        shadowOn(landing, *m_hill->GetLandingProfile(), position.x,
                 SnowRippleHeight(position.x, position.z) * 0.003f + 0.01f);
        landing.EnableClipPlane(0, position.x < edge + 2.0f);
    }
    else
        landing.SetVisible(false);
}

// Takes its poses from the shown tables, never the stored ones, so PoseJumper has to have filled
// them beforehand.
void CMJumpView::UpdateJumperModel()
{
    if (m_spectators.Get() != nullptr)
    {
        const CMVector3 at = m_shownVectors[u"sj-position"];
        m_spectators->SetViewPoint(at.x, at.y, at.z);
    }
    for (const char16_t* part : kBodyParts)
    {
        // A body joint missing from the skeleton is skipped, whereas the ski joints below are used
        // without a test and must exist.
        if (CMSkeletonJoint* joint = m_skeleton->FindJoint(part))
            joint->BlendToward(m_shownMatrices[part], 0.0f);
    }
    for (int i = 0; i < 5; ++i)
    {
        m_leftSkiSkeleton->FindJoint(kSkiJoints[i])->BlendToward(m_shownMatrices[kLeftSkiNames[i]], 0.0f);
        m_rightSkiSkeleton->FindJoint(kSkiJoints[i])->BlendToward(m_shownMatrices[kRightSkiNames[i]], 0.0f);
    }
    if (m_sky.Get() != nullptr && m_hill != nullptr)
    {
        const CMVector3 sun = m_sky->GetSunDirection();
        PlaceShadows(0, m_shownVectors[u"sj-position"], sun);
        PlaceShadows(1, m_shownVectors[u"lski-position"], sun);
        PlaceShadows(2, m_shownVectors[u"rski-position"], sun);
        // The sky moves with the eye, so the camera never gets nearer to it.
        m_sky->SetTransform(CMMatrix4::Translation(m_cameraEye));
    }
    if (GetCloudsSetting())
    {
        for (auto& layer : m_cloudLayers)
        {
            if (layer.Get() != nullptr)
                layer->SetCenter(m_cameraEye);
        }
    }
    m_scene->SetLookAt(m_cameraEye, m_cameraTarget, m_cameraUp);
    if (m_sky.Get() != nullptr)
    {
        // The fog takes the horizon colour in the direction of view, so that distant scenery fades
        // into the sky behind it.
        const float heading = std::atan2(m_cameraTarget.z - m_cameraEye.z, m_cameraTarget.x - m_cameraEye.x);
        const CMVector3 c = m_sky->GetHorizonColor(heading);
        // Clamping first keeps a channel from spilling into its neighbour when packed. The
        // fraction is cut off, so 0.5 becomes 127.
        const auto channel = [](float v) { return static_cast<uint32_t>(Clamp(0.0f, 1.0f, v) * 255.0f); };
        m_fog->SetColor(0xFF000000u | channel(c.x) << 16 | channel(c.y) << 8 | channel(c.z));
    }
}

void CMJumpView::Update(float seconds, float speed)
{
    // Three targets separate the causes of camera movement: t0 to t1 is what the simulation did
    // since the last frame, t1 to t2 what the viewer's input did. This is why UpdateCamera runs
    // twice.
    const CMVector3 t0 = m_cameraTarget;
    UpdateCamera();
    const CMVector3 t1 = m_cameraTarget;
    ApplyCameraInput(seconds);
    UpdateCamera();
    const CMVector3 t2 = m_cameraTarget;

    if (m_precipitationEffect.Get() != nullptr)
    {
        const CMVector3 w = m_simulation != nullptr && m_simulation->GetWind() != nullptr
                                ? m_simulation->GetWind()->GetCurrentWind()
                                : CMVector3();
        m_precipitationEffect->Advance(m_pendingTime, w, speed);
        // Guards the division. Without simulated time the motion is cleared at speed 0 and
        // otherwise keeps its last value. A target that moved 0.3 in 0.02 s at speed 150 gives 15
        // units per second.
        if (m_pendingTime > 0.0f)
            m_precipitationEffect->SetViewMotion((t1 - t0) * speed / 150.0f / m_pendingTime);
        else if (speed == 0.0f)
            m_precipitationEffect->SetViewMotion(CMVector3());
        if (seconds > 0.0f)
            m_precipitationEffect->SetViewShift(t2 - t1);
    }
    UpdateJumperModel();
    UpdateSounds(m_pendingTime);

    if (m_simulation != nullptr && m_simulation->GetCountdown() != nullptr)
    {
        const int32_t state = m_simulation->GetCountdown()->GetState();
        // Lamps and light are touched just when the countdown state changes, not on each frame.
        if (state != m_startLightState)
        {
            // After the start the green lamp stays on.
            const int32_t lamp = state == 3 ? 1 : state;
            // A state outside 0 to 3 matches no index, so all three banners are hidden.
            for (int32_t i = 0; i < 3; ++i)
                m_startBannerMeshes[i]->SetVisible(i == lamp);
            // State 3 is left out, so the light keeps the colours it already has while the green
            // banner shows.
            if (state >= 0 && state <= 2)
                SetStartLightColours(state);
            m_startLightState = state;
        }
    }
    // View time advances by simulated time, so the tree sway that depends on it stops when the
    // simulation does. The pending time is cleared last because the precipitation and the sounds
    // above still need it.
    m_viewTime += m_pendingTime;
    m_pendingTime = 0.0f;
}
