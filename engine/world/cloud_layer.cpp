/*
 * Builds a shallow dome of textured triangles once, then draws it with a texture that slides over
 * it. The constructor makes the mesh and an own texture; SetColors bakes the weather into that
 * texture and sets m_hasCover, without which Render returns at once. Centre, drift and texture
 * offset are plain state until Render asks the two shift getters to combine them. Render borrows
 * the scene's viewport, projection and fog density for its one draw and puts them back at the end,
 * so later drawing depends on its closing lines.
 */
#include "engine/world/cloud_layer.h"

#include <algorithm>
#include <cmath>

#include "core/file_globals.h"
#include "core/resource_pack.h"
#include "core/text_conversion.h"
#include "engine/graphics/image_surface.h"
#include "engine/graphics/render_device.h"
#include "engine/graphics/texture.h"
#include "engine/scene/fog.h"
#include "engine/scene/model.h"
#include "engine/scene/scene.h"
#include "engine/world/sky.h"
#include "engine/world/textured_format.h"

namespace
{

constexpr uint32_t kRingCount = 80;
constexpr uint32_t kFirstRing = 70;
constexpr uint32_t kLastRing = 79;
constexpr uint32_t kTextureSize = 512;
// How far the texture moves per unit of drift offset.
constexpr float kDriftScale = 30.0f;

// The clamp comes before the scaling, so a brightened channel above 1 stops at 255 instead of
// spilling into the neighbouring byte. The cast truncates: 0.5 gives 127.
uint32_t ColourByte(float value)
{
    return static_cast<uint32_t>(Clamp(0.0f, 1.0f, value) * 255.0f);
}

} // namespace

CMCloudLayer::CMCloudLayer(CMScene* scene, const std::u16string& imageFile, uint32_t layerNumber,
                           float radius, float height, float tileSize)
    : CMMeshObject(scene), m_tileSize(tileSize), m_imageFile(imageFile)
{
    // The batch below refers to the texture by this name, so both must use the same string.
    const std::u16string textureName = u"%clouds" + UnsignedToText(layerNumber);
    m_texture.Reset(m_device->GetTextureCache()->CreateTexture(textureName, 3, kTextureSize, kTextureSize));

    CMResourceRef<CMModel> model(new CMModel(textureName));
    CMModelBatch* batch = model->AddBatch(nullptr, kTexturedFormat);
    batch->SetCulling(false);
    batch->SetZWrite(false);
    batch->SetBlending(true);
    batch->SetTexture(0, textureName);

    const std::vector<CMSkyRing> rings = SkyRings(kRingCount, kFirstRing, kLastRing);
    for (const CMSkyRing& ring : rings)
    {
        const float e = ring.elevation;
        // The rim ring is clear; the clouds fade in over three rings.
        const float fade = Clamp(0.0f, 1.0f, static_cast<float>(ring.index - kFirstRing) / 3.0f);
        // The fade sits in the vertex alpha over white: ring 70 gets 0, ring 71 gets 85, ring 72
        // gets 170, and from ring 73 on it is 255.
        const uint32_t colour = static_cast<uint32_t>(fade * 255.0f) << 24 | 0xFFFFFFu;
        for (uint32_t j = 0; j < ring.vertexCount; ++j)
        {
            const float phi = SkyRingVertexAzimuth(ring, j);
            const float x = radius * std::cos(e) * std::cos(phi);
            const float z = radius * std::cos(e) * std::sin(phi);
            // Ring indices stay below kRingCount, so this number is unique for each ring and
            // azimuth step. SkyRingFaces is given the same stride and must keep it.
            CMModelVertex* vertex = batch->AddVertex(ring.index + kRingCount * j);
            // The sphere's centre lies radius - height below the origin. With radius 1000 and
            // height 100, the zenith (sine 1) lands at y = 100 and a sine of 0.95 at y = 50.
            vertex->SetPosition(x, radius * std::sin(e) - radius + height, z);
            vertex->SetColor(0, colour);
            // The image is projected straight down, in the same units as the texture shift, so the
            // two simply add.
            vertex->SetTexCoord(0, x / tileSize, z / tileSize);
        }
    }
    for (const auto& face : SkyRingFaces(rings, kRingCount))
        batch->AddFace(face[0], face[1], face[2]);
    model->ComputeNormals();
    AddModel(model.Get(), nullptr, nullptr, CMVector3(0.0f, 0.0f, 0.0f));
    Build(true, false);
}

CMCloudLayer::~CMCloudLayer() = default;

void CMCloudLayer::SetColors(float cloudiness, float precipitation, float snowiness, float red, float green,
                             float blue)
{
    // Precipitation darkens the clouds, snow less than rain.
    const float brightness =
        snowiness > 0.0f ? 1.35f * (1.0f - 0.1f * precipitation) : 1.35f * (1.0f - 0.75f * precipitation);
    const uint32_t rgb = ColourByte(red * brightness) << 16 | ColourByte(green * brightness) << 8 |
                         ColourByte(blue * brightness);

    // Cloudiness outside 0 .. 1 would take the square root of a negative
    // number; it is held there (NaN as 0).
    const float cover = Clamp(0.0f, 1.0f, cloudiness);
    // Full cover gives threshold 0, cover 0.75 gives 0.3 and no cover gives 0.6, so the divisor 1
    // - threshold below is at least 0.4.
    const float threshold = 0.6f * std::sqrt(1.0f - cover);
    const float opacity = Clamp(0.0f, 1.0f, 2.0f * cover);

    // The loop overwrites the pixels it reads, so each call loads the image afresh to start from
    // its original alpha.
    CMResourceRef<CMImageSurface> surface(new CMImageSurface(m_device, m_imageFile));
    surface->LoadImageNativeSize(*gResourcePack, m_imageFile);
    const CMLockedRect& locked = surface->Lock();
    uint32_t shown = 0;
    for (uint32_t y = 0; y < surface->GetHeight(); ++y)
    {
        uint32_t* row =
            reinterpret_cast<uint32_t*>(reinterpret_cast<uint8_t*>(locked.bits) + y * locked.pitch);
        for (uint32_t x = 0; x < surface->GetWidth(); ++x)
        {
            const float alpha = static_cast<float>(row[x] >> 24) / 255.0f;
            // With cloudiness 0.75 a source alpha of 166 (0.651) gives density 0.501 and, at
            // opacity 1, a stored alpha of 127.
            const float density = Clamp(0.0f, 1.0f, (alpha - threshold) / (1.0f - threshold));
            row[x] = static_cast<uint32_t>(opacity * density * 255.0f) << 24 | rgb;
            shown |= row[x] >> 24;
        }
    }
    surface->Unlock();
    // Tested on the stored bytes, so a density that truncates to 0 everywhere also counts as
    // clear.
    m_hasCover = shown != 0;
    m_texture->CopyFromSurface(*surface);
}

void CMCloudLayer::SetCenter(float x, float y, float z)
{
    m_centre = CMVector3(x, y, z);
    SetTransform(CMMatrix4::Translation(x, 0.0f, z));
}

float CMCloudLayer::GetTextureShiftU() const
{
    // A vertex at local x then samples (x + centre) / tileSize, which depends on its world
    // position alone. With tileSize 1000, centre 500 and drift 10, the shift is 0.5 - 0.3 = 0.2
    // plus the offset.
    return m_centre.x / m_tileSize - kDriftScale * m_driftOffset.x / m_tileSize + m_textureU;
}

float CMCloudLayer::GetTextureShiftV() const
{
    return m_centre.z / m_tileSize - kDriftScale * m_driftOffset.z / m_tileSize + m_textureV;
}

void CMCloudLayer::Render()
{
    // A clear layer would only blend nothing over the whole sky.
    if (!m_hasCover)
        return;
    using platform::RenderState;
    platform::GraphicsDevice* device = m_device->GetGraphicsDevice();
    m_device->SetRenderState(RenderState::ZWriteEnable, false);
    // Between the sky (0.999 .. 1) and the scene (up to 0.998).
    platform::Viewport viewport = m_scene->GetViewport();
    viewport.minZ = 0.998f;
    viewport.maxZ = 0.999f;
    CheckDeviceCall(device->SetViewport(viewport));

    // The texture moves back as the cap moves with the camera, so the clouds
    // stay where they are in the world.
    platform::Matrix shift = platform::Matrix::Identity();
    // Elements 8 and 9 lie in the third row, because a two-component coordinate enters the
    // transform as (u, v, 1).
    shift.m[8] = GetTextureShiftU();
    shift.m[9] = GetTextureShiftV();
    CheckDeviceCall(device->SetTransform(platform::TransformSlot::Texture0, shift));
    m_device->SetTextureStageState(0, platform::TextureStageState::TextureTransformFlags,
                                   platform::TextureTransform::Count2);

    // Saved before SetPerspective replaces the planes, so the scene's own projection can be
    // restored after the draw.
    const float fieldOfView = m_scene->GetFieldOfView();
    const float aspect = m_scene->GetAspect();
    const float nearPlane = m_scene->GetNear();
    const float farPlane = m_scene->GetFar();
    m_scene->SetPerspective(fieldOfView, aspect, 100.0f, 50000.0f);

    // The clouds take half the scene's fog. A scene without fog draws none.
    CMFog* fog = m_scene->GetFog();
    if (fog != nullptr)
        m_device->SetRenderState(RenderState::FogDensity, platform::FloatBits(0.5f * fog->GetDensity()));

    CMMeshObject::Render();

    if (fog != nullptr)
        m_device->SetRenderState(RenderState::FogDensity, platform::FloatBits(fog->GetDensity()));
    m_device->SetTextureStageState(0, platform::TextureStageState::TextureTransformFlags,
                                   platform::TextureTransform::Disable);
    m_scene->SetPerspective(fieldOfView, aspect, nearPlane, farPlane);
    m_device->SetRenderState(RenderState::ZWriteEnable, true);
    m_scene->SetViewport();
}
