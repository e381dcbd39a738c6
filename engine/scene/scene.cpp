/*
 * Draws one 3-D view into a rectangle of the back buffer and works out the light for what stands
 * in it. Setters only store camera, rectangle and layer; Render then derives the frustum from
 * them, sets viewport, samplers, fog and view matrix, and walks the render set in order, holding
 * backdrops back. The projection is not part of that set-up: drawing code calls SetProjection with
 * its own depth offset, and SetupLights for its own reference point. SetupLights and
 * ComputeLighting share the helpers below for range, attenuation and spot cone, so device and
 * processor lighting follow the same falloff.
 */
#include "engine/scene/scene.h"

#include <algorithm>
#include <bit>
#include <cmath>

#include "engine/graphics/creation_number.h"
#include "engine/graphics/device_matrix.h"
#include "engine/graphics/render_device.h"
#include "engine/scene/fog.h"
#include "engine/scene/light.h"
#include "engine/scene/render_object.h"
#include "engine/sprites/sprite_renderer.h"

namespace
{
using platform::RenderState;
using platform::SamplerState;

// Scales virtual units to back-buffer pixels, dropping the fraction: 100 of 1280 units on a 1920
// pixel wide buffer give 150. A negative result becomes 0, because converting a negative float to
// unsigned is undefined.
uint32_t ToPixels(uint32_t backBufferSize, float units, uint32_t virtualSize)
{
    const float fraction = units / static_cast<float>(virtualSize);
    const float pixels = static_cast<float>(backBufferSize) * fraction;
    return pixels > 0.0f ? static_cast<uint32_t>(pixels) : 0u;
}

float Clamp01(float value)
{
    return value < 0.0f ? 0.0f : (value > 1.0f ? 1.0f : value);
}

// The distance factor of a point or spot light: 1 / (a0 + a1 d + a2 d²)
// clamped to 0 .. 1 (a zero denominator counts as infinitely bright).
float Attenuation(const platform::Light& light, float distance)
{
    const float denominator =
        light.attenuation0 + light.attenuation1 * distance + light.attenuation2 * distance * distance;
    // Tested first to avoid the division. Otherwise factors 1, 0 and 0.01 at distance 10 give 1 /
    // 2 = 0.5, and a negative denominator ends at 0.
    if (denominator == 0.0f)
        return 1.0f;
    return Clamp01(1.0f / denominator);
}

// How far inside a spot light's cone a direction lies: false outside the
// outer cone, else the factor (1 inside the inner cone).
bool SpotFactor(const CMLight& light, const CMVector3& toPoint, float& factor)
{
    const platform::Light& deviceLight = light.GetDeviceLight();
    // The cosine of the angle between the spot's axis and the point, provided both vectors have
    // unit length. A larger cosine means nearer the axis, so the outer cone has the smaller limit.
    const float c =
        toPoint.Dot(CMVector3(deviceLight.direction.x, deviceLight.direction.y, deviceLight.direction.z));
    const float cosPhi = light.GetCosHalfPhi();
    const float cosTheta = light.GetCosHalfTheta();
    if (c <= cosPhi)
        return false;
    factor = 1.0f;
    // Between the cones the ratio runs from 0 at the outer to 1 at the inner edge: limits 0.5 and
    // 0.9 with c = 0.7 give 0.5, raised to the falloff. With equal limits this branch cannot be
    // reached, so the divisor is never zero.
    if (c <= cosTheta)
        factor = std::pow((c - cosPhi) / (cosTheta - cosPhi), deviceLight.falloff);
    return true;
}

// The strength of a light at point p and the unit direction from the light
// to p (the light's own direction for a directional light; `atLight` where p
// lies on a point or spot light): false where the light does not reach.
bool LightAtPoint(const CMLight& light, const CMVector3& p, const CMVector3& atLight, float& strength,
                  CMVector3& direction)
{
    const platform::Light& deviceLight = light.GetDeviceLight();
    strength = 1.0f;
    if (deviceLight.type != platform::LightType::Point && deviceLight.type != platform::LightType::Spot)
    {
        direction = CMVector3(deviceLight.direction.x, deviceLight.direction.y, deviceLight.direction.z);
        return true;
    }
    const CMVector3 d = p - CMVector3(deviceLight.position.x, deviceLight.position.y, deviceLight.position.z);
    const float squared = d.LengthSquared();
    // Squares are compared so that a light out of range costs no square root. On this exit
    // strength is still 1 and direction is unset; callers must not use them after false.
    if (squared > deviceLight.range * deviceLight.range)
        return false;
    const float distance = std::sqrt(squared);
    strength = Attenuation(deviceLight, distance);
    // At distance 0 there is no direction to normalise, so the caller's substitute stands in.
    direction = distance == 0.0f ? atLight : d / distance;
    if (deviceLight.type == platform::LightType::Spot)
    {
        float cone;
        if (!SpotFactor(light, direction, cone))
            return false;
        strength *= cone;
    }
    return true;
}

// The fraction is cut off, not rounded: 0.5 gives 127, and only a full 1.0 gives 255.
uint32_t ToByte(float value)
{
    // Channels saturate at 255; nothing negative reaches the colour.
    const float clamped = std::max(0.0f, std::min(1.0f, value));
    return static_cast<uint32_t>(clamped * 255.0f) & 0xFFu;
}

} // namespace

// Starts with the whole back buffer as its rectangle, hidden and in no set. The sprite renderer is
// fetched once here and used for the scene's whole life.
CMScene::CMScene(CMRenderDevice* device)
    : m_spriteRenderer(device->GetSpriteRenderer()), m_device(device), m_sequence(NextCreationNumber())
{
    m_viewport.x = 0;
    m_viewport.y = 0;
    m_viewport.width = device->GetBackBufferWidth();
    m_viewport.height = device->GetBackBufferHeight();
    m_viewport.minZ = 0.0f;
    m_viewport.maxZ = std::bit_cast<float>(kMaxZBits);
}

CMScene::~CMScene()
{
    // A scene deleted while shown must not stay in the renderer's set.
    if (m_visible && m_spriteRenderer != nullptr)
        m_spriteRenderer->RemoveScene(this);
    m_renderSet.clear();
    m_lights.clear();
}

// Converted with the back-buffer size of this moment. The pixels are stored, not the units, so
// after a change of that size the call has to be repeated.
void CMScene::SetPosition(float x, float y)
{
    m_viewport.x = ToPixels(m_device->GetBackBufferWidth(), x, m_device->GetVirtualWidth());
    m_viewport.y = ToPixels(m_device->GetBackBufferHeight(), y, m_device->GetVirtualHeight());
}

void CMScene::SetSize(float width, float height)
{
    m_viewport.width = ToPixels(m_device->GetBackBufferWidth(), width, m_device->GetVirtualWidth());
    m_viewport.height = ToPixels(m_device->GetBackBufferHeight(), height, m_device->GetVirtualHeight());
}

void CMScene::SetVisible(bool visible)
{
    // Keeps the scene from being added to the renderer's set twice or removed when it is not
    // there.
    if (visible == m_visible)
        return;
    m_visible = visible;
    if (visible)
        m_spriteRenderer->AddScene(this);
    else
        m_spriteRenderer->RemoveScene(this);
}

void CMScene::SetLayer(uint32_t layer)
{
    if (layer == m_layer)
        return;
    // The set is ordered by layer: a shown scene leaves it and comes back.
    if (m_visible)
        m_spriteRenderer->RemoveScene(this);
    // Changed only between removal and insertion, so the sort key never changes under a listed
    // entry.
    m_layer = layer;
    if (m_visible)
        m_spriteRenderer->AddScene(this);
}

// Builds the camera axes from the view direction and puts them in the columns, with the
// translation in the last row, for row vectors. Eye (0, 0, -5) looking at the origin with up (0,
// 1, 0) gives the plain axes and a z translation of 5, so the origin lies 5 in front. Eye and
// target must differ and up must not be parallel to the view, or the axes are undefined.
void CMScene::SetLookAt(const CMVector3& eye, const CMVector3& target, const CMVector3& up)
{
    const CMVector3 z = (target - eye).Normalized();
    const CMVector3 x = up.Cross(z).Normalized();
    // Already of unit length, since z and x are unit vectors at right angles.
    const CMVector3 y = z.Cross(x);
    m_view = CMMatrix4(x.x, y.x, z.x, 0.0f, x.y, y.y, z.y, 0.0f, x.z, y.z, z.z, 0.0f, -x.Dot(eye),
                       -y.Dot(eye), -z.Dot(eye), 1.0f);
    m_eye = eye;
}

void CMScene::SetPerspective(float fieldOfView, float aspect, float nearPlane, float farPlane)
{
    m_fieldOfView = fieldOfView;
    m_aspect = aspect;
    m_near = nearPlane;
    m_far = farPlane;
}

// With near 1, far 100 and offset 0 the depth terms are 101/99 and -200/99: distance 1 maps to -1,
// about 1.98 to 0, and 100 to 1. Offset 10 moves the near plane to 1.0021, which lowers the depth
// of anything nearer than the far plane and lets it win the depth test. The aspect must not be
// zero, nor near equal to far.
CMMatrix4 CMScene::GetProjection(float depthOffset) const
{
    const float t = std::tan(m_fieldOfView / m_aspect * 0.5f);
    const float ys = 1.0f / t;
    const float xs = ys / m_aspect;
    const float n = m_near + std::min(m_near, 0.3f) * depthOffset * 0.0007f;
    const float f = m_far;
    return CMMatrix4(xs, 0.0f, 0.0f, 0.0f, 0.0f, ys, 0.0f, 0.0f, 0.0f, 0.0f, (f + n) / (f - n), 1.0f, 0.0f,
                     0.0f, 2.0f * f * n / (n - f), 0.0f);
}

// Affects the device only; the frustum planes stay those of offset 0.
void CMScene::SetProjection(float depthOffset)
{
    CheckDeviceCall(m_device->GetGraphicsDevice()->SetTransform(platform::TransformSlot::Projection,
                                                                ToDeviceMatrix(GetProjection(depthOffset))));
}

void CMScene::AddObject(CMRenderObject* object)
{
    // The entry holds a copy of the order, so an object whose order changes has to be removed and
    // added again. The set does not reject a second entry for the same object.
    m_renderSet.insert(RenderEntry{object->GetRenderOrder(), object});
}

void CMScene::RemoveObject(CMRenderObject* object)
{
    // Searched by pointer, since several objects may share one order and the key alone does not
    // tell them apart.
    for (auto it = m_renderSet.begin(); it != m_renderSet.end(); ++it)
    {
        if (it->object == object)
        {
            m_renderSet.erase(it);
            return;
        }
    }
}

void CMScene::AddLight(CMLight* light)
{
    m_lights.push_back(light);
}

void CMScene::RemoveLight(CMLight* light)
{
    m_lights.erase(std::remove(m_lights.begin(), m_lights.end(), light), m_lights.end());
}

void CMScene::SetViewport()
{
    CheckDeviceCall(m_device->GetGraphicsDevice()->SetViewport(m_viewport));
}

// With row vectors, column j of view x projection yields clip coordinate j of a point. Adding or
// subtracting columns therefore gives planes whose value at (x, y, z, 1) is not negative on the
// inner side; w + x >= 0, for example, is the left side. Has to run again after a camera change
// before the planes are used.
void CMScene::UpdateFrustum()
{
    const CMMatrix4 m = m_view * GetProjection(0.0f);
    auto column = [&m](int j, float out[4])
    {
        for (int i = 0; i < 4; ++i)
            out[i] = m(i, j);
    };
    float c1[4], c2[4], c3[4], c4[4];
    column(0, c1);
    column(1, c2);
    column(2, c3);
    column(3, c4);
    for (int i = 0; i < 4; ++i)
    {
        m_frustum[0][i] = c4[i] + c1[i];
        m_frustum[1][i] = c4[i] - c1[i];
        m_frustum[2][i] = c4[i] + c2[i];
        m_frustum[3][i] = c4[i] - c2[i];
        // The near plane is z alone, not w + z, because visible depth starts at 0.
        m_frustum[4][i] = c3[i];
        m_frustum[5][i] = c4[i] - c3[i];
    }
}

// Tests only the corner farthest along the plane's normal: if that one is behind, so are the
// others. For plane (1, 0, 0, -5) a box with x from 1 to 4 gives -1 and is behind; with x up to 6
// it gives 1 and is not. A box that just touches the plane is not behind.
bool IsBoxBehindPlane(const float (&plane)[4], const CMVector3& low, const CMVector3& high)
{
    const float x = plane[0] >= 0.0f ? high.x : low.x;
    const float y = plane[1] >= 0.0f ? high.y : low.y;
    const float z = plane[2] >= 0.0f ? high.z : low.z;
    return plane[0] * x + plane[1] * y + plane[2] * z + plane[3] < 0.0f;
}

// Works on the planes of the last UpdateFrustum. Before the first one they are all zero and no box
// counts as outside. Each minimum must not exceed its maximum, or the corner choice fails.
bool CMScene::IsBoxOutside(float minX, float minY, float minZ, float maxX, float maxY, float maxZ) const
{
    const CMVector3 low(minX, minY, minZ);
    const CMVector3 high(maxX, maxY, maxZ);
    for (const auto& plane : m_frustum)
    {
        if (IsBoxBehindPlane(plane, low, high))
            return true;
    }
    return false;
}

// The projection copies view depth into w, so the plane's value at a point is its distance in
// front of the eye.
void CMScene::GetEyePlane(float (&plane)[4]) const
{
    // Left (w + x) and right (w - x) add up to twice the w column.
    for (int k = 0; k < 4; ++k)
        plane[k] = 0.5f * (m_frustum[0][k] + m_frustum[1][k]);
}

// Adding a share of w moves the limit in proportion to distance: the left plane w + x >= 0 becomes
// 1.02 w + x >= 0, so points pass down to x / w = -1.02.
void CMScene::GetWidenedFrustumPlane(uint32_t index, float (&plane)[4]) const
{
    float eye[4];
    GetEyePlane(eye);
    for (int k = 0; k < 4; ++k)
        plane[k] = m_frustum[index][k] + kViewEdgeMargin * eye[k];
}

void CMScene::Render()
{
    platform::GraphicsDevice* device = m_device->GetGraphicsDevice();
    UpdateFrustum();
    // Must come before the clear, which the viewport confines to the scene's rectangle.
    SetViewport();
    // Depth and stencil of the scene's rectangle only: the colour is what the
    // sprite renderer drew before.
    uint32_t clear = platform::clear_flags::kZBuffer;
    if (m_device->HasStencil())
        clear |= platform::clear_flags::kStencil;
    CheckDeviceCall(device->Clear(clear, 0, 1.0f, 0));

    const uint32_t filtering = m_device->GetTextureFiltering();
    for (uint32_t sampler = 0; sampler < 3; ++sampler)
    {
        m_device->SetSamplerState(sampler, SamplerState::AddressU, platform::TextureAddress::Wrap);
        m_device->SetSamplerState(sampler, SamplerState::AddressV, platform::TextureAddress::Wrap);
        m_device->SetSamplerState(sampler, SamplerState::MagFilter, platform::TextureFilter::Linear);
        if (filtering == 0)
        {
            m_device->SetSamplerState(sampler, SamplerState::MinFilter, platform::TextureFilter::Linear);
        }
        else
        {
            m_device->SetSamplerState(sampler, SamplerState::MinFilter, platform::TextureFilter::Anisotropic);
            // 2^n, at most the 16 a device takes.
            const uint32_t anisotropy = filtering >= 4 ? 16u : (1u << filtering);
            // Settings 1, 2 and 3 give 2, 4 and 8. The cap also keeps the shift within 32 bits for
            // large settings.
            m_device->SetSamplerState(sampler, SamplerState::MaxAnisotropy, anisotropy);
        }
        m_device->SetSamplerState(sampler, SamplerState::MipFilter, platform::TextureFilter::Linear);
    }

    m_device->SetRenderState(RenderState::EmissiveMaterialSource, platform::MaterialSource::Material);
    m_device->SetRenderState(RenderState::AmbientMaterialSource, platform::MaterialSource::Material);
    m_device->SetRenderState(RenderState::SpecularMaterialSource, platform::MaterialSource::Material);
    m_device->SetRenderState(RenderState::DiffuseMaterialSource, platform::MaterialSource::Material);
    CheckDeviceCall(device->SetSoftwareVertexProcessing(!m_device->HasHardwareTnL()));
    m_device->SetRenderState(RenderState::ZEnable, 1u);
    m_device->SetRenderState(RenderState::ZWriteEnable, 1u);
    // Equal depth passes, so a later draw of the same surface shows over the earlier one.
    m_device->SetRenderState(RenderState::ZFunc, platform::CompareFunc::LessEqual);

    CheckDeviceCall(device->SetTransform(platform::TransformSlot::View, ToDeviceMatrix(m_view)));

    // A positive density selects exponential fog, and start and end are then left unset; otherwise
    // fog is linear between the two. Render states take 32-bit integers, so floats go in as their
    // bit patterns.
    if (m_fog != nullptr)
    {
        const float density = m_fog->GetDensity();
        m_device->SetRenderState(RenderState::FogEnable, 1u);
        m_device->SetRenderState(RenderState::FogVertexMode,
                                 density > 0.0f ? platform::FogMode::Exp : platform::FogMode::Linear);
        m_device->SetRenderState(RenderState::FogTableMode, platform::FogMode::None);
        m_device->SetRenderState(RenderState::FogColor, m_fog->GetColor());
        if (density > 0.0f)
        {
            m_device->SetRenderState(RenderState::FogDensity, platform::FloatBits(density));
        }
        else
        {
            m_device->SetRenderState(RenderState::FogStart, platform::FloatBits(m_fog->GetStart()));
            m_device->SetRenderState(RenderState::FogEnd, platform::FloatBits(m_fog->GetEnd()));
        }
    }
    else
    {
        m_device->SetRenderState(RenderState::FogEnable, 0u);
    }

    m_heldBackdrop.clear();
    // Take a backdrop at order 0, an object that draws the held backdrop itself at 1 and a plain
    // object at 2. The backdrop is held, the first object may draw it midway, and if it did not,
    // it is drawn just before the second. Objects must not be shown, hidden or reordered while
    // this loop runs, since erasing the current entry would invalidate the iterator.
    for (const RenderEntry& entry : m_renderSet)
    {
        CMRenderObject* object = entry.object;
        if (object->IsBackdrop())
        {
            m_heldBackdrop.push_back(object);
            continue;
        }
        if (!object->DrawsHeldBackdrop())
            DrawHeldBackdrop();
        object->Render();
    }
    // Catches a backdrop that no object after it has caused to be drawn.
    DrawHeldBackdrop();

    // Whatever draws after the scene must not inherit its lights. The count stays as it is, so the
    // next SetupLights still disables the indices it does not use itself.
    for (uint32_t i = 0; i < m_lightsUsed; ++i)
        CheckDeviceCall(device->EnableLight(i, false));
}

// After true the device state has changed, so an object that calls this in the middle of its own
// drawing must set its state again.
bool CMScene::DrawHeldBackdrop()
{
    if (m_heldBackdrop.empty())
        return false;
    // Taken out first: a backdrop that is itself a mesh asks for the held
    // ones again while it draws.
    std::vector<CMRenderObject*> held;
    held.swap(m_heldBackdrop);
    // A mesh that was drawing may have left its clip planes on.
    m_device->SetRenderState(RenderState::ClipPlaneEnable, 0u);
    for (CMRenderObject* object : held)
        object->Render();
    return true;
}

// Plain lights go to the device as they are met in the list; combined ones are collected in the
// slots and passed on after the loop. The strongest combined lights keep a direction of their own,
// and the rest survive as ambient light in slot 0.
void CMScene::SetupLights(float x, float y, float z, bool preLit)
{
    platform::GraphicsDevice* device = m_device->GetGraphicsDevice();
    const CMVector3 p(x, y, z);

    platform::Light slots[kCombinedSlots];
    float strengths[kCombinedSlots] = {};
    for (platform::Light& slot : slots)
    {
        slot = platform::Light();
        slot.type = platform::LightType::Directional;
    }
    uint32_t k = 0;
    // The device has room for kLightCount lights; what does not fit is left
    // out rather than failing the frame.
    auto pass = [&](const platform::Light& light)
    {
        if (k >= platform::kLightCount)
            return;
        CheckDeviceCall(device->SetLight(k, light));
        CheckDeviceCall(device->EnableLight(k, true));
        ++k;
    };

    for (const CMLight* light : m_lights)
    {
        // ComputeLighting puts the lights that are not dynamic into vertex colours; adding them
        // here would light a pre-lit batch twice.
        if (preLit && !light->IsDynamic())
            continue;
        if (light->IsClipped(x, y, z))
            continue;
        const platform::Light& deviceLight = light->GetDeviceLight();
        const CMVector3 position(deviceLight.position.x, deviceLight.position.y, deviceLight.position.z);
        if (!light->IsCombined())
        {
            // The point stands for a whole batch, parts of which may be nearer to the light. A
            // light of range 10 is therefore still passed at distance 13.
            const float reach = deviceLight.range + 3.0f;
            if (deviceLight.type == platform::LightType::Directional ||
                (p - position).LengthSquared() <= reach * reach)
                pass(deviceLight);
            continue;
        }

        float s;
        CMVector3 direction;
        if (!LightAtPoint(*light, p, CMVector3(1.0f, 0.0f, 0.0f), s, direction))
            continue;

        // Slot 0 gathers the ambient part of each combined light in reach, whichever slot its
        // diffuse part lands in.
        platform::ColorValue& ambient = slots[0].ambient;
        ambient.r += s * deviceLight.ambient.r;
        ambient.g += s * deviceLight.ambient.g;
        ambient.b += s * deviceLight.ambient.b;
        ambient.a = 1.0f;

        const float largest = std::max({deviceLight.diffuse.r, deviceLight.diffuse.g, deviceLight.diffuse.b});
        const float smallest =
            std::min({deviceLight.diffuse.r, deviceLight.diffuse.g, deviceLight.diffuse.b});
        // Ranks a light by the middle of its largest and smallest diffuse channel at this point:
        // diffuse (1, 0.5, 0) at strength 0.5 ranks 0.25.
        const float v = s * (largest + smallest) * 0.5f;
        uint32_t j = 0;
        // Finds the weakest slot, the lowest index among equals, so empty slots fill from 0
        // upwards before a light is displaced. A light of rank 0 takes no slot.
        for (uint32_t i = 1; i < kCombinedSlots; ++i)
        {
            if (strengths[i] < strengths[j])
                j = i;
        }
        if (v > strengths[j])
        {
            // The displaced light leaves a quarter of its diffuse colour as ambient. That colour
            // was scaled by its strength when stored, so it is not scaled again.
            if (strengths[j] > 0.0f)
            {
                ambient.r += 0.25f * slots[j].diffuse.r;
                ambient.g += 0.25f * slots[j].diffuse.g;
                ambient.b += 0.25f * slots[j].diffuse.b;
            }
            strengths[j] = v;
            // Only diffuse, specular and direction are replaced; overwriting the whole slot would
            // lose the ambient sum in slot 0.
            slots[j].diffuse = {s * deviceLight.diffuse.r, s * deviceLight.diffuse.g,
                                s * deviceLight.diffuse.b, 1.0f};
            slots[j].specular = {s * deviceLight.specular.r, s * deviceLight.specular.g,
                                 s * deviceLight.specular.b, 1.0f};
            slots[j].direction = {direction.x, direction.y, direction.z};
        }
        else
        {
            // Too weak for a slot: with full slots, a grey light of diffuse 0.2 at strength 1 adds
            // just 0.05 ambient and loses its direction and specular.
            ambient.r += 0.25f * s * deviceLight.diffuse.r;
            ambient.g += 0.25f * s * deviceLight.diffuse.g;
            ambient.b += 0.25f * s * deviceLight.diffuse.b;
        }
    }

    for (uint32_t i = 0; i < kCombinedSlots; ++i)
    {
        // Slot 0 is passed even without a diffuse light, since it carries the ambient sum.
        if (i != 0 && !(strengths[i] > 0.0f))
            continue;
        platform::Light& slot = slots[i];
        // A directional light needs a direction other than zero, and a slot 0 that holds only
        // ambient may have none.
        if (slot.direction.x == 0.0f && slot.direction.y == 0.0f && slot.direction.z == 0.0f)
            slot.direction = {1.0f, 0.0f, 0.0f};
        pass(slot);
    }

    // If the previous batch used 5 lights and this one 3, indices 3 and 4 are switched off here;
    // left on, they would light this batch too.
    for (uint32_t i = k; i < m_lightsUsed; ++i)
        CheckDeviceCall(device->EnableLight(i, false));
    m_lightsUsed = k;
}

// Sums the lights in floating point and clamps only at the end, so one light may exceed full
// brightness without cutting off what others add. Plain and combined lights are treated alike. The
// normal should have unit length or be zero.
uint32_t CMScene::ComputeLighting(float x, float y, float z, float nx, float ny, float nz, uint32_t colour,
                                  const platform::Material& material) const
{
    const float c[4] = {
        static_cast<float>((colour >> 16) & 0xFF) / 255.0f, static_cast<float>((colour >> 8) & 0xFF) / 255.0f,
        static_cast<float>(colour & 0xFF) / 255.0f, static_cast<float>(colour >> 24) / 255.0f};
    float acc[3] = {c[0] * material.emissive.r, c[1] * material.emissive.g, c[2] * material.emissive.b};
    const CMVector3 p(x, y, z);
    const CMVector3 n(nx, ny, nz);
    // Used for the clip test only, so that a vertex right on a clip boundary is judged on the side
    // its surface faces. Distance and direction are taken from the vertex itself.
    const CMVector3 probe = p + 0.01f * n;

    for (const CMLight* light : m_lights)
    {
        if (light->IsDynamic() || light->IsClipped(probe.x, probe.y, probe.z))
            continue;
        float s;
        CMVector3 direction;
        // For a light exactly at the vertex the normal serves as direction, which makes the
        // diffuse share 0 and leaves only ambient.
        if (!LightAtPoint(*light, p, n, s, direction))
            continue;
        const platform::Light& deviceLight = light->GetDeviceLight();

        // Diffuse and ambient share one whole: light arriving 60 degrees off the normal gives 0.5
        // of each, and a surface turned away gets ambient only. Without a normal the vertex takes
        // the full diffuse part and no ambient.
        float k = n.IsZero() ? 1.0f : std::max(0.0f, -direction.Dot(n));
        float a = 1.0f - k;
        if (n.y < 0.0f)
        {
            // Surfaces facing down are darkened, to 0.7 facing straight down.
            const float f = 1.0f + 0.3f * n.y;
            // Both shares shrink alike; a normal with y = -0.5 scales them by 0.85.
            a *= f;
            k *= f;
        }
        acc[0] +=
            c[0] * s *
            (deviceLight.ambient.r * material.ambient.r * a + deviceLight.diffuse.r * material.diffuse.r * k);
        acc[1] +=
            c[1] * s *
            (deviceLight.ambient.g * material.ambient.g * a + deviceLight.diffuse.g * material.diffuse.g * k);
        acc[2] +=
            c[2] * s *
            (deviceLight.ambient.b * material.ambient.b * a + deviceLight.diffuse.b * material.diffuse.b * k);
    }

    return ToByte(c[3]) << 24 | ToByte(acc[0]) << 16 | ToByte(acc[1]) << 8 | ToByte(acc[2]);
}
