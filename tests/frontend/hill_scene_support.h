#pragma once

#include <cmath>
#include <memory>
#include <vector>

#include "core/text_conversion.h"
#include "engine/graphics/render_device.h"
#include "engine/scene/fog.h"
#include "engine/scene/light.h"
#include "engine/scene/mesh_object.h"
#include "engine/scene/scene.h"
#include "engine/sprites/bitmap_font.h"
#include "engine/world/cloud_layer.h"
#include "engine/world/sky.h"
#include "hill/hill.h"
#include "hill/scenery/hill_blend_model.h"
#include "hill/scenery/hill_model.h"
#include "hill/scenery/placement_grid.h"

// A hill scene as the jump view assembles it, for pictures and benchmarks:
// the sky with three cloud layers and the fog, a sun or moon light, and both
// scene models of the hill (the terrain is part of the hill model) in mesh
// objects. The light maps must exist (CMLightMaps).
namespace hillscene
{

struct Conditions
{
    const char* name;
    float snowiness;
    bool night;
};

class HillScene
{
public:
    HillScene(CMScene& scene, CMHill& hill, const Conditions& conditions, const CMBitmapFont* font)
        : m_scene(scene), m_light(&scene)
    {
        const float degree = 3.14159265f / 180.0f;
        const double date =
            SkyDayNumber(2011, 1, 19, conditions.night ? 22 : 13, 0, 0.0f, hill.GetTimezone());
        const float turbidity = 3.0f;
        m_sky = std::make_unique<CMSky>(&scene, 400.0f, date, hill.GetLatitude() * degree,
                                        hill.GetLongitude() * degree, hill.GetOrientation() * degree,
                                        turbidity, conditions.snowiness);
        m_sky->SetRenderOrder(1);
        m_fog = std::make_unique<CMFog>(&scene, 0xFF808080u, 0.0f, 0.0f, 0.00009f * m_sky->GetTurbidity());
        scene.SetFog(m_fog.get());
        const CMVector3 average = m_sky->GetAverageColor();
        const char16_t* images[3] = {u"Textures\\clouds1.png", u"Textures\\clouds2.png",
                                     u"Textures\\clouds3.png"};
        const float heights[3] = {5000.0f, 2000.0f, 1000.0f};
        for (uint32_t i = 0; i < 3; ++i)
        {
            auto layer =
                std::make_unique<CMCloudLayer>(&scene, images[i], i + 1, 60000.0f, heights[i], 10000.0f);
            layer->SetColors(0.5f, 0.0f, conditions.snowiness, Clamp(0.0f, 1.0f, average.x),
                             Clamp(0.0f, 1.0f, average.y), Clamp(0.0f, 1.0f, average.z));
            layer->SetRenderOrder(2 + i);
            m_clouds.push_back(std::move(layer));
        }
        // The sun by day, the moon's light at night (lamps light the rest).
        const CMVector3 direction = conditions.night ? m_sky->GetMoonDirection() : m_sky->GetSunDirection();
        const CMVector3 colour = conditions.night ? CMVector3(0.12f, 0.13f, 0.18f) : m_sky->GetSunColor();
        m_light.SetType(platform::LightType::Directional);
        m_light.SetDirection(-direction.x, -std::fabs(direction.y) - 0.2f, -direction.z);
        m_light.SetDiffuse(Clamp(0.0f, 1.0f, colour.x), Clamp(0.0f, 1.0f, colour.y),
                           Clamp(0.0f, 1.0f, colour.z));
        m_light.SetAmbient(Clamp(0.0f, 1.0f, average.x * 0.8f + 0.2f),
                           Clamp(0.0f, 1.0f, average.y * 0.8f + 0.2f),
                           Clamp(0.0f, 1.0f, average.z * 0.8f + 0.25f));
        m_light.Enable(true);

        CMPlacementGrid grid;
        m_model = CMResourceRef<CMHillModel>(new CMHillModel(hill, font, grid, conditions.snowiness));
        m_blend = CMResourceRef<CMHillBlendModel>(
            new CMHillBlendModel(hill, conditions.snowiness, conditions.night));
        m_opaque = std::make_unique<CMMeshObject>(&scene);
        m_opaque->AddModel(m_model.Get(), nullptr, nullptr, CMVector3());
        m_opaque->Build(false, false);
        m_opaque->SetRenderOrder(6);
        m_blended = std::make_unique<CMMeshObject>(&scene);
        m_blended->AddModel(m_blend.Get(), nullptr, nullptr, CMVector3());
        m_blended->Build(false, false);
        m_blended->SetRenderOrder(7);
        ShowSky(true);
        ShowModels(true);
    }

    ~HillScene()
    {
        m_opaque.reset();
        m_blended.reset();
        m_clouds.clear();
        m_sky.reset();
        m_scene.SetFog(nullptr);
    }

    void ShowSky(bool visible)
    {
        m_sky->SetVisible(visible);
        for (const auto& layer : m_clouds)
            layer->SetVisible(visible);
    }

    void ShowModels(bool visible)
    {
        m_opaque->SetVisible(visible);
        m_blended->SetVisible(visible);
    }

    // The camera; the sky and the clouds follow it, the fog takes the
    // horizon's colour.
    void Look(const CMVector3& eye, const CMVector3& target)
    {
        m_scene.SetLookAt(eye, target, CMVector3(0.0f, 1.0f, 0.0f));
        m_sky->SetTransform(CMMatrix4::Translation(eye));
        for (const auto& layer : m_clouds)
            layer->SetCenter(eye);
        const float heading = std::atan2(target.z - eye.z, target.x - eye.x);
        const CMVector3 c = m_sky->GetHorizonColor(heading);
        const auto channel = [](float v) { return static_cast<uint32_t>(Clamp(0.0f, 1.0f, v) * 255.0f); };
        m_fog->SetColor(0xFF000000u | channel(c.x) << 16 | channel(c.y) << 8 | channel(c.z));
    }

    CMMeshObject& GetOpaque() { return *m_opaque; }
    CMMeshObject& GetBlended() { return *m_blended; }

private:
    CMScene& m_scene;
    CMLight m_light;
    std::unique_ptr<CMSky> m_sky;
    std::unique_ptr<CMFog> m_fog;
    std::vector<std::unique_ptr<CMCloudLayer>> m_clouds;
    CMResourceRef<CMHillModel> m_model;
    CMResourceRef<CMHillBlendModel> m_blend;
    std::unique_ptr<CMMeshObject> m_opaque;
    std::unique_ptr<CMMeshObject> m_blended;
};

// Where a camera of the hill looks: the start gate cameras at the default
// gate (lifted over the inrun where the file leaves them under it), the
// others at the K point.
inline void CameraView(CMHill& hill, const std::u16string& type, CMVector3& eye, CMVector3& target)
{
    eye = hill.GetCamera(type)->GetPosition();
    if (type == u"startgate")
    {
        eye.y = std::fmax(eye.y, hill.GetInrunProfile()->GetY(eye.x) + 2.5f);
        target = hill.GetGatePosition(static_cast<int32_t>(hill.GetStartGate().GetDefaultGate())) +
                 CMVector3(4.0f, -1.0f, 0.0f);
        return;
    }
    const float x = hill.GetKPointX();
    target = CMVector3(x, hill.GetLandingProfile()->GetY(x), 0.0f);
}

} // namespace hillscene
