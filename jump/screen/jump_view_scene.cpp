// The jump view's scene assembly: sky, sun and moon, night level, fog,
// clouds, the two hill meshes with the hill's model instances, the effects,
// the shadow planes and the start lamp. The placed scenery is in
// jump_view_scenery.cpp.
#include <algorithm>
#include <cmath>

#include "core/display_settings.h"
#include "core/exception.h"
#include "core/load_timer.h"
#include "core/math_constants.h"
#include "core/random.h"
#include "core/text_conversion.h"
#include "engine/app/window_manager.h"
#include "engine/graphics/render_device.h"
#include "engine/scene/fog.h"
#include "engine/scene/light.h"
#include "engine/scene/mesh_object.h"
#include "engine/scene/model_cache.h"
#include "engine/scene/scene.h"
#include "engine/scene/stencil_mesh_object.h"
#include "engine/sprites/bitmap_font.h"
#include "engine/sprites/font_manager.h"
#include "engine/world/cloth_flag.h"
#include "engine/world/cloud_layer.h"
#include "engine/world/crowd.h"
#include "engine/world/precipitation.h"
#include "engine/world/sky.h"
#include "engine/world/splash.h"
#include "engine/world/trails.h"
#include "hill/hill.h"
#include "hill/hill_model_instance.h"
#include "hill/hill_profile.h"
#include "hill/scenery/hill_blend_model.h"
#include "hill/scenery/hill_model.h"
#include "hill/scenery/placement_grid.h"
#include "jump/degree.h"
#include "jump/jump_simulation.h"
#include "jump/screen/jump_view.h"
#include "jump/wind.h"

namespace
{

// Half the sum of the largest and smallest channel, so the middle channel has no effect: (1.0,
// 0.7, 0.2) gives 0.6.
float Lightness(const CMVector3& c)
{
    const float high = std::max({c.x, c.y, c.z});
    const float low = std::min({c.x, c.y, c.z});
    return (high + low) / 2.0f;
}

// Works channel by channel, so the result may mix both colours: (0.9, 0.2, 0.1) and (0.3, 0.4,
// 0.8) give (0.9, 0.4, 0.8).
CMVector3 Maximum(const CMVector3& a, const CMVector3& b)
{
    return CMVector3(std::max(a.x, b.x), std::max(a.y, b.y), std::max(a.z, b.z));
}

} // namespace

// Replaces the whole scene for a new hill or new weather. The steps depend on each other: BuildSky
// sets the light levels, m_night and m_lampLevel that the clouds, the hill models and the lamps
// read, and models can join the two meshes only between BuildHillMeshes and the Build calls. A
// null hill throws before any member has changed.
void CMJumpView::BuildScene(CMHill* hill, float snowiness, int32_t year, int32_t month, int32_t day,
                            float timeOfDay, float turbidity, float precipitation, float cloudiness, uint32_t seed)
{
    if (hill == nullptr)
        throw CMExceptionNullPointer();
    const CMLoadTimer timer(CMLoadTimer::kScenery);
    m_hill = hill;
    m_snowiness = snowiness;
    m_year = year;
    m_month = month;
    m_day = day;
    m_timeOfDay = timeOfDay;
    m_turbidity = turbidity;
    m_precipitation = precipitation;
    m_cloudiness = cloudiness;
    // BuildHillMeshes replaces this mesh without hiding it, so the old one is hidden here. The
    // other objects are hidden where they are replaced.
    if (m_hillMesh.Get() != nullptr)
        m_hillMesh->SetVisible(false);
    // This refers to a light that m_lights also holds, so it is cleared before the list lets its
    // lights go.
    m_startLight = nullptr;
    m_lights.clear();
    m_windFlagStrips.clear();
    m_heldModels.clear();
    // PlaceTrees only adds to these two counters, so they must start from zero for each hill.
    m_nearTrees = 0;
    m_farTrees = 0;

    // Must come first: nearly all later steps read the light values it leaves in the members.
    BuildSky();
    BuildClouds(seed);
    // Lives for this one build. The judge tower's strip is entered first and the hill model gets
    // the grid next; trees and spectators come later and only query it.
    CMPlacementGrid grid;
    KeepJudgeTowerStripFree(grid);
    BuildHillMeshes(grid);
    AddModelInstances();
    PlaceTrees(grid);
    PlaceFlags();
    if (m_hill->GetJudgeTower().IsDefined())
        PlaceJudgeTower();
    // Runs by day too, because the poles and frames stand at any hour; the method itself leaves
    // out the light sources unless m_night is set.
    PlaceStadiumLights();
    if (m_night)
        PlaceInrunLights();

    // Flags have added to this mesh, and trees, tower, stadium lights and model instances to the
    // blend mesh, so both are built only now. Render orders in this scene run from the hill at 0
    // over sky 1, clouds 2 to 4, trails 3, spectators 5 and blend mesh 6 to splash 8 and
    // precipitation 9.
    m_hillMesh->Build(false, false);
    m_hillMesh->SetRenderOrder(0);
    m_hillMesh->SetVisible(true);
    m_blendMesh->Build(false, false);
    m_blendMesh->SetRenderOrder(6);
    m_blendMesh->SetVisible(true);
    // The references were needed only until both meshes were built.
    m_heldModels.clear();
    // Counts sky, blend mesh and hill mesh only; clouds, effects and spectators are left out.
    m_vertexCount = m_sky->GetVertexCount() + m_blendMesh->GetVertexCount() + m_hillMesh->GetVertexCount();
    m_faceCount = m_sky->GetFaceCount() + m_blendMesh->GetFaceCount() + m_hillMesh->GetFaceCount();

    // Creates the empty crowd object that PlaceSpectators fills, so it must run before it.
    BuildEffects();
    PlaceSpectators(grid);
    m_spectators->Build();
    m_spectators->SetRenderOrder(5);
    m_spectators->SetVisible(true);
    BuildShadowPlanes();
    BuildStartLight();
}

// The list owns the light and the returned pointer is for setting it up at once. Lights keep their
// order of creation, sun and then moon, until BuildStartLight puts its lamp in front.
CMLight* CMJumpView::AddLight()
{
    m_lights.emplace_back(new CMLight(m_scene.get()));
    return m_lights.back().Get();
}

// Creates the sky for the hill's place and time and derives from it the sun, the moon, the night
// decision, the lamp brightness and the fog.
void CMJumpView::BuildSky()
{
    const float hour = std::floor(m_timeOfDay);
    // The fraction of the hour becomes whole minutes: 13.5 gives hour 13 and minute 30.
    const auto minute = static_cast<uint32_t>((m_timeOfDay - hour) * 60.0f);
    // The hour is raised to at least 0 before the cast, since converting a negative float to an
    // unsigned integer is undefined.
    const double dayNumber =
        SkyDayNumber(static_cast<uint32_t>(m_year), static_cast<uint32_t>(m_month), static_cast<uint32_t>(m_day),
                     static_cast<uint32_t>(std::max(0.0f, hour)), minute, 0.0f, m_hill->GetTimezone());
    if (m_sky.Get() != nullptr)
        m_sky->SetVisible(false);
    m_sky.Reset(new CMSky(m_scene.get(), 400.0f, dayNumber, m_hill->GetLatitude() * kDegree,
                          m_hill->GetLongitude() * kDegree, m_hill->GetOrientation() * kDegree, m_turbidity,
                          m_snowiness));
    m_sky->SetRenderOrder(1);
    m_sky->SetVisible(true);

    // Sun: the brighter of sun and sky colour, scaled so that neither
    // lightness passes 0.85.
    const CMVector3 d = m_sky->GetSunDirection();
    const CMVector3 sunColour = m_sky->GetSunColor();
    m_skyLight = m_sky->GetAverageColor();
    const CMVector3 c = Maximum(sunColour, m_skyLight);
    m_sunLevel = Lightness(c);
    m_skyLevel = Lightness(m_skyLight);
    // A level of 1.7 gives a scale of 0.5, while 0.5 stays unscaled because 0.85 / 0.5 is above 1.
    // A level of 0 divides to infinity, and the minimum then gives 1.
    m_sunScale = std::min(1.0f, 0.85f / m_sunLevel);
    m_skyScale = std::min(1.0f, 0.85f / m_skyLevel);
    CMLight* sun = AddLight();
    sun->SetType(platform::LightType::Directional);
    sun->SetDiffuse(m_sunScale * c.x, m_sunScale * c.y, m_sunScale * c.z);
    sun->SetSpecular(m_sunScale * c.x, m_sunScale * c.y, m_sunScale * c.z);
    sun->SetAmbient(m_skyScale * m_skyLight.x, m_skyScale * m_skyLight.y, m_skyScale * m_skyLight.z);
    // The sky reports the direction towards the sun, while a light needs the direction in which it
    // shines, hence the signs. The moon is treated alike.
    sun->SetDirection(-d.x, -d.y, -d.z);
    sun->SetCombined(true);
    sun->Enable(true);

    // Night: the daylight on a slope of 30 degrees and on the flat, the
    // darker of the two against the threshold.
    const CMVector3 a(std::cos(kPi / 6.0f), std::sin(kPi / 6.0f), 0.0f);
    const CMVector3 b(0.0f, 1.0f, 0.0f);
    // A sun below the horizon or behind the surface would give a negative product; at 0 the mix
    // below is the sky's share alone.
    const float t1 = std::max(0.0f, a.Dot(d));
    const float t2 = std::max(0.0f, b.Dot(d));
    const float m1 = (1.0f - t1) * m_skyScale * m_skyLevel + t1 * m_sunScale * m_sunLevel;
    const float m2 = (1.0f - t2) * m_skyScale * m_skyLevel + t2 * m_sunScale * m_sunLevel;
    const float level = std::min(m1, m2);
    const float threshold = m_snowiness > 0.0f ? 0.4f : 0.5f;
    // With a scaled sky level of 0.3, a scaled sun level of 0.8, t1 = 0 and t2 = 0.5, m1 is 0.3
    // and m2 is 0.55, so the level is 0.3. Without snow the threshold is 0.5 and it is night.
    m_night = level < threshold;
    // Lamps grow brighter as daylight falls: 0.3 against 0.5 gives 0.9 - 0.6 = 0.3, and no
    // daylight at all gives 0.9. Between 90 and 100 percent of the threshold it is already night
    // but the level is still 0.
    m_lampLevel = Clamp(0.0f, 1.0f, 0.9f - level / threshold);

    const CMVector3 e = m_sky->GetMoonDirection();
    const CMVector3 moon = m_sky->GetMoonlightColor();
    CMLight* moonLight = AddLight();
    moonLight->SetType(platform::LightType::Directional);
    moonLight->SetDiffuse(0.72f * moon.x, 0.72f * moon.y, 0.72f * moon.z);
    moonLight->SetSpecular(0.6f * moon.x, 0.6f * moon.y, 0.6f * moon.z);
    // The sun's light already carries the sky's ambient part, also at night, so the moon adds
    // none.
    moonLight->SetAmbient(0.0f, 0.0f, 0.0f);
    moonLight->SetDirection(-e.x, -e.y, -e.z);
    moonLight->SetCombined(true);
    moonLight->Enable(true);

    m_fog->SetDensity(0.00009f * m_sky->GetTurbidity());
}

// Needs m_skyScale and m_skyLight from BuildSky. The old layers go before the setting is tested,
// so with clouds switched off all three pointers stay null.
void CMJumpView::BuildClouds(uint32_t seed)
{
    for (auto& layer : m_cloudLayers)
    {
        if (layer.Get() != nullptr)
            layer->SetVisible(false);
        layer.Reset();
    }
    if (!GetCloudsSetting())
        return;
    // The scale limits the lightness, not each channel: (1.5, 0.1, 0.1) has a lightness of 0.8 and
    // stays unscaled, so its first channel must be cut to 1 here.
    const float r = Clamp(0.0f, 1.0f, m_skyScale * m_skyLight.x);
    const float g = Clamp(0.0f, 1.0f, m_skyScale * m_skyLight.y);
    const float b = Clamp(0.0f, 1.0f, m_skyScale * m_skyLight.z);
    const char16_t* const images[3] = {u"Textures\\clouds1.png", u"Textures\\clouds2.png",
                                       u"Textures\\clouds3.png"};
    const float heights[3] = {5000.0f, 2000.0f, 1000.0f};
    for (uint32_t i = 0; i < 3; ++i)
    {
        m_cloudLayers[i].Reset(new CMCloudLayer(m_scene.get(), images[i], i + 1, 60000.0f, heights[i], 10000.0f));
        // The layers run from the highest to the lowest, with render orders 2, 3 and 4.
        m_cloudLayers[i]->SetRenderOrder(2 + i);
        m_cloudLayers[i]->SetColors(m_cloudiness, m_precipitation, m_snowiness, r, g, b);
        m_cloudLayers[i]->SetVisible(true);
    }

    // The draws below form one fixed sequence, so the same seed and wind give the same drift and
    // offsets. Each draw has its own statement because the order in which call arguments are
    // evaluated is not fixed.
    CMRandom random(false);
    random.Seed(seed);
    CMVector3 wind;
    if (m_simulation != nullptr && m_simulation->GetWind() != nullptr)
        wind = m_simulation->GetWind()->GetCurrentWind();
    const float angle1 = random.Uniform(0.0f, 2.0f * kPi);
    const float g1 = random.Gaussian();
    const float angle2 = random.Uniform(0.0f, 2.0f * kPi);
    const float g2 = random.Gaussian();
    const CMVector3 driftA = wind + CMVector3(std::cos(angle1), 0.0f, std::sin(angle1)) * g1;
    const CMVector3 driftC = wind + CMVector3(std::cos(angle2), 0.0f, std::sin(angle2)) * g2;
    // The middle layer takes the mean of the outer two, so its drift always lies between theirs.
    const CMVector3 driftB = (driftA + driftC) / 2.0f;
    m_cloudLayers[0]->SetDriftVelocity(driftA);
    m_cloudLayers[1]->SetDriftVelocity(driftB);
    m_cloudLayers[2]->SetDriftVelocity(driftC);
    for (auto& layer : m_cloudLayers)
    {
        const float u = random.Uniform(0.0f, 1.0f);
        const float v = random.Uniform(0.0f, 1.0f);
        layer->SetTextureOffset(u, v);
    }
}

// Needs m_night from BuildSky for the blend model. Both models stay in m_heldModels until
// BuildScene has built the meshes.
void CMJumpView::BuildHillMeshes(CMPlacementGrid& grid)
{
    CMRenderDevice* device = GetWindowManager()->GetRenderDevice();
    const CMResourceRef<CMBitmapFont> font(device->GetFontManager()->GetFont(u"Fonts\\hill.xml"));
    const CMResourceRef<CMModel> hillModel(new CMHillModel(*m_hill, font.Get(), grid, m_snowiness));
    m_hillMesh.Reset(new CMMeshObject(m_scene.get()));
    m_hillMesh->AddModel(hillModel.Get(), nullptr, nullptr, CMVector3());
    m_heldModels.push_back(hillModel);
    const CMResourceRef<CMModel> blendModel(new CMHillBlendModel(*m_hill, m_snowiness, m_night));
    if (m_blendMesh.Get() != nullptr)
        m_blendMesh->SetVisible(false);
    m_blendMesh.Reset(new CMMeshObject(m_scene.get()));
    m_blendMesh->AddModel(blendModel.Get(), nullptr, nullptr, CMVector3());
    m_heldModels.push_back(blendModel);
}

// Offsets each instance by the profiles or the terrain it refers to and adds it to the blend mesh,
// which must exist and not yet be built.
void CMJumpView::AddModelInstances()
{
    for (uint32_t i = 0; i < m_hill->GetModelInstanceCount(); ++i)
    {
        const CMHillModelInstance& instance = m_hill->GetModelInstance(i);
        CMModel* model = m_hill->GetModel(instance.GetModelId());
        const std::u16string& refy = instance.GetRefY();
        const std::u16string& refz = instance.GetRefZ();
        // An empty reference and "terrain" are not profile names. Without a profile, z stays as
        // the record gives it.
        const bool namedY = !refy.empty() && refy != u"terrain";
        const bool namedZ = !refz.empty() && refz != u"terrain";
        const CMHillProfile* py = namedY ? m_hill->GetProfile(refy, true) : nullptr;
        const CMHillProfile* pz = namedZ ? m_hill->GetProfile(refz, true) : nullptr;
        float x = instance.GetX();
        float y = instance.GetY();
        float z = instance.GetZ();
        // z must be final before y, because the terrain height is read at (x, z): a record z of 3
        // on a line at 5 reads the ground at 8.
        if (pz != nullptr)
            z += pz->GetExactY(x);
        if (py != nullptr)
            y += py->GetExactY(x);
        else if (refy == u"terrain")
            y += m_hill->GetTerrainHeight(x, z);
        CMMatrix4 placement = CMMatrix4::Translation(x, y, z);
        // The left factor acts first, so the model is transformed around its own origin and then
        // moved into place.
        if (!instance.GetTransformationId().empty())
            placement = m_hill->GetTransformation(instance.GetTransformationId()) * placement;
        m_blendMesh->AddModel(model, nullptr, &placement, CMVector3());
    }
}

void CMJumpView::BuildEffects()
{
    // The casts give both pointers one common type, which the braced list needs.
    for (auto* object : {static_cast<CMRenderObject*>(m_splash.Get()),
                         static_cast<CMRenderObject*>(m_precipitationEffect.Get())})
    {
        if (object != nullptr)
            object->SetVisible(false);
    }
    const auto splashBudget = static_cast<uint32_t>(std::max(0.0f, GetSplashSetting() * 200.0f));
    m_splash.Reset(new CMSplash(m_scene.get(), u"Textures\\splash.png",
                                m_snowiness != 0.0f ? u"Materials\\splash-winter.xml"
                                                    : u"Materials\\splash-summer.xml",
                                splashBudget));
    m_splash->SetRenderOrder(8);
    m_splash->SetSummer(m_snowiness == 0.0f);
    m_splash->SetPrecipitation(m_precipitation);
    m_splash->SetVisible(true);

    // The setting caps the weather: a setting of 0.5 with precipitation 0.8 gives 500 particles.
    const float amount = std::min(GetPrecipitationSetting(), m_precipitation);
    const auto particles = static_cast<uint32_t>(std::max(0.0f, amount * 1000.0f));
    m_precipitationEffect.Reset(new CMPrecipitation(m_scene.get(), particles, u"Textures\\precipitation.png"));
    m_precipitationEffect->SetRenderOrder(9);
    m_precipitationEffect->SetRain(m_snowiness == 0.0f);
    m_precipitationEffect->SetVisible(true);

    for (auto& trail : m_trails)
    {
        if (trail.Get() != nullptr)
            trail->SetVisible(false);
        trail.Reset();
    }
    if (GetTracesSetting())
    {
        // Precipitation raises all four trail values by up to a quarter at 1.0: the winter skiLow
        // of 8 becomes 10.
        const float q = 1.0f + 0.25f * m_precipitation;
        const bool winter = m_snowiness != 0.0f;
        const uint32_t colour = winter ? 0x00555555u : 0u;
        const float skiLow = (winter ? 8.0f : 4.0f) * q;
        const float skiHigh = (winter ? 24.0f : 12.0f) * q;
        const float bodyLow = (winter ? 10.0f : 7.5f) * q;
        const float bodyHigh = (winter ? 40.0f : 31.25f) * q;
        m_trails[0].Reset(new CMTrails(m_scene.get(), 0, skiLow, skiHigh, 50.0f, 150.0f, colour, colour));
        m_trails[1].Reset(new CMTrails(m_scene.get(), 0, skiLow, skiHigh, 50.0f, 150.0f, colour, colour));
        m_trails[2].Reset(new CMTrails(m_scene.get(), 5, bodyLow, bodyHigh, 50.0f, 1000.0f, colour, colour));
        for (auto& trail : m_trails)
        {
            trail->SetRenderOrder(3);
            trail->SetVisible(true);
        }
    }

    // The new crowd is still empty; BuildScene has it filled and then built.
    if (m_spectators.Get() != nullptr)
        m_spectators->SetVisible(false);
    m_spectators.Reset(new CMSpectatorCrowd(m_scene.get(), m_snowiness == 0.0f, 0));
}

// The shadow objects must already exist. They are kept from hill to hill, and only their clip
// plane follows the new takeoff.
void CMJumpView::BuildShadowPlanes()
{
    const float t = m_hill->GetTakeoffZ();
    for (uint32_t i = 0; i < 3; ++i)
    {
        m_inrunShadows[i]->SetClipPlane(0, -1.0f, 0.0f, 0.0f, t);
        m_landingShadows[i]->SetClipPlane(0, 1.0f, 0.0f, 0.0f, t);
    }
}

void CMJumpView::BuildStartLight()
{
    CMCountedPtr<CMLight> light(new CMLight(m_scene.get()));
    light->SetType(platform::LightType::Spot);
    light->SetDirection(0.2f, -1.0f, 0.0f);
    light->SetAttenuation(0.0f, 0.0f, 2.0f);
    light->SetRange(2.0f);
    light->SetFalloff(1.0f);
    light->SetSpotAngles(1.0f, 4.0f);
    light->SetCombined(false);
    light->Enable(true);
    m_startLight = light.Get();
    // Goes to the front, which moves the sun and the moon to the second and third place. The list
    // keeps the light alive for m_startLight.
    m_lights.insert(m_lights.begin(), light);
    m_startLightState = 4;
}
