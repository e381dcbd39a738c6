/*
 * Sets up what the jump window keeps from hill to hill, readies it for each jump and takes it
 * apart again. The constructor fills one scene with the figure's skeletons, head, skis, shadows
 * and empty line and banner meshes, then loads the sounds; the body mesh follows with the first
 * outfit. Sky, clouds, trails, crowd and effects come with the scene build, so code here tests
 * them for null before use. The scene is handed to its objects as a plain pointer, so they must be
 * released before it, both in the destructor and when construction fails.
 */
#include "jump/screen/jump_view.h"

#include <cmath>

#include "core/display_settings.h"
#include "core/exception.h"
#include "engine/app/window_manager.h"
#include "engine/graphics/render_device.h"
#include "engine/graphics/texture.h"
#include "engine/scene/fog.h"
#include "engine/scene/light.h"
#include "engine/scene/material.h"
#include "engine/scene/mesh_object.h"
#include "engine/scene/scene.h"
#include "engine/scene/skeleton.h"
#include "engine/scene/stencil_mesh_object.h"
#include "engine/sound/sound.h"
#include "engine/sound/sound_device.h"
#include "engine/sprites/sprite_renderer.h"
#include "engine/world/cloth_flag.h"
#include "engine/world/cloud_layer.h"
#include "engine/world/crowd.h"
#include "engine/world/flag_texture.h"
#include "engine/world/precipitation.h"
#include "engine/world/sky.h"
#include "engine/world/splash.h"
#include "engine/world/trails.h"
#include "hill/hill.h"
#include "hill/hill_profile.h"
#include "jumpers/bib.h"
#include "jumpers/bib_renderer.h"
#include "jumpers/jumper_materials.h"
#include "jumpers/outfit.h"
#include "jumpers/outfit_texture_builder.h"

namespace
{

const char16_t* const kSkiSkeletonJoints[] = {u"tail", u"mid", u"head", u"pin", u"connector"};

struct SoundFile
{
    const char16_t* file;
    uint32_t flags;
};
// In the order of CMJumpView::SoundIndex; 6 adds frequency control to 4.
const SoundFile kSoundFiles[CMJumpView::kSoundCount] = {
    {u"Sounds\\light.ogg", 4},    {u"Sounds\\timeout.ogg", 4},  {u"Sounds\\start.ogg", 4},
    {u"Sounds\\bodyslide.ogg", 6}, {u"Sounds\\skislide.ogg", 6}, {u"Sounds\\takeoff.ogg", 4},
    {u"Sounds\\air.ogg", 6},      {u"Sounds\\landing.ogg", 4},  {u"Sounds\\bodyhit.ogg", 6},
    {u"Sounds\\wind.ogg", 6}};

// Each call makes a new skeleton, so the two skis can be posed apart. A ski and its two shadow
// meshes share one, so a single pose moves all three.
CMCountedPtr<CMSkeleton> MakeSkiSkeleton()
{
    CMCountedPtr<CMSkeleton> skeleton(new CMSkeleton);
    for (const char16_t* joint : kSkiSkeletonJoints)
        skeleton->AddJoint(joint);
    return skeleton;
}

CMCountedPtr<CMMeshObject> MakeEmptyMesh(CMScene* scene, bool visible)
{
    CMCountedPtr<CMMeshObject> mesh(new CMMeshObject(scene));
    mesh->Build(true, false);
    mesh->SetRenderOrder(2);
    mesh->SetVisible(visible);
    return mesh;
}

// The pointer is counted, so another holder may keep the object alive after the release; hiding it
// first takes it out of the picture either way. A null pointer is accepted, so this may run before
// a build or twice in a row.
template <typename T> void HideAndRelease(CMCountedPtr<T>& object)
{
    if (object.Get() == nullptr)
        return;
    object->SetVisible(false);
    object.Reset();
}

} // namespace

const CMHillProfile& ViewProfileAt(const CMHill& hill, float x)
{
    const CMHillProfile* inrun = hill.GetInrunProfile();
    const CMHillProfile* landing = hill.GetLandingProfile();
    if (inrun == nullptr || landing == nullptr)
        throw CMExceptionInvalidData(u"Reading height profile out of range.");
    // An x outside both profiles is pulled to the nearer end, so it yields an end profile instead
    // of an error; only a missing profile throws. NaN becomes the landing's last x, because fmin
    // returns its other argument.
    const float clamped = std::fmax(inrun->GetFirstX(), std::fmin(landing->GetLastX(), x));
    if (inrun->IsInRange(clamped))
        return *inrun;
    if (landing->IsInRange(clamped))
        return *landing;
    // In the gap between the two: the nearer one.
    const float toInrun = std::fabs(clamped - inrun->GetLastX());
    // With the in-run ending at 0 and the landing starting at 3, x = 1 gives distances 1 and 2 and
    // picks the in-run, while x = 2 picks the landing. A tie goes to the in-run.
    const float toLanding = std::fabs(landing->GetFirstX() - clamped);
    return toInrun <= toLanding ? *inrun : *landing;
}

CMJumpView::CMJumpView(CMWindowManager* windowManager)
    : CMSceneView(windowManager, nullptr, 0.0f, 0.0f, 1280.0f, 960.0f)
{
    // The array has no initialiser in the class. It must hold usable zooms before SelectCamera
    // copies one, because SetPerspectiveFor divides by it.
    m_cameraZoom.fill(1.0f);
    CMRenderDevice* device = windowManager->GetRenderDevice();
    m_scene.reset(device->GetSpriteRenderer()->CreateScene());
    SetScene(m_scene.get());
    try
    {
        m_jumperMaterials.Reset(new CMJumperMaterials(device->GetMaterialCache()));
        m_outfitTextures.Reset(new CMOutfitTextureBuilder(device));
        m_skeleton.Reset(new CMSkeleton);
        m_skeleton->Load(u"3DModels\\sj-skeleton.xml");
        m_bibRenderer.Reset(new CMBibRenderer(device));
        m_flagTexture.Reset(new CMFlagTexture(device));

        m_headModel.Reset(new CMMeshObject(m_scene.get(), u"%skijumper-head", m_skeleton.Get(), nullptr, false));
        m_headModel->SetRenderOrder(5);
        m_headModel->SetVisible(true);

        for (CMCountedPtr<CMSkeleton>& sway : m_swaySkeletons)
        {
            sway.Reset(new CMSkeleton);
            sway->AddJoint(u"top")->BlendToward(CMMatrix4::Identity(), 0.0f);
            sway->AddJoint(u"bottom")->BlendToward(CMMatrix4::Identity(), 0.0f);
        }
        m_leftSkiSkeleton = MakeSkiSkeleton();
        m_rightSkiSkeleton = MakeSkiSkeleton();

        const CMMatrix4 leftOffset = CMMatrix4::Translation(0.15f, -1.09f, -0.23f);
        const CMMatrix4 rightOffset = CMMatrix4::Translation(-0.15f, -1.09f, -0.23f);
        m_leftSki.Reset(
            new CMMeshObject(m_scene.get(), u"3DModels\\lski.xml", m_leftSkiSkeleton.Get(), &leftOffset, false));
        m_rightSki.Reset(new CMMeshObject(m_scene.get(), u"3DModels\\rski.xml", m_rightSkiSkeleton.Get(),
                                          &rightOffset, false));
        for (CMMeshObject* ski : {m_leftSki.Get(), m_rightSki.Get()})
        {
            ski->SetRenderOrder(4);
            ski->SetVisible(true);
        }

        // Slot 0 is the figure, 1 the left ski and 2 the right. Both sets hang on the same
        // skeletons, so one pose serves in-run and landing shadows alike.
        for (auto* set : {&m_inrunShadows, &m_landingShadows})
        {
            (*set)[0].Reset(new CMStencilMeshObject(m_scene.get(), u"3DModels\\skijumper-shadow.xml",
                                                    m_skeleton.Get(), nullptr, false));
            (*set)[1].Reset(new CMStencilMeshObject(m_scene.get(), u"3DModels\\ski-shadow.xml",
                                                    m_leftSkiSkeleton.Get(), &leftOffset, false));
            (*set)[2].Reset(new CMStencilMeshObject(m_scene.get(), u"3DModels\\ski-shadow.xml",
                                                    m_rightSkiSkeleton.Get(), &rightOffset, false));
            for (auto& shadow : *set)
                shadow->SetRenderOrder(3);
        }

        for (auto& line : m_distanceLineMeshes)
            line = MakeEmptyMesh(m_scene.get(), true);
        for (auto& banner : m_startBannerMeshes)
            banner = MakeEmptyMesh(m_scene.get(), false);

        m_fog.Reset(new CMFog(m_scene.get(), 0, 0.0f, 0.0f, 0.0f));
        m_scene->SetFog(m_fog.Get());

        CMSoundDevice* sound = windowManager->GetSoundDevice();
        // Without a sound device or cache the slots stay empty and the view still works in
        // silence, so code that uses a sound has to test it for null.
        CMSoundCache* cache = sound != nullptr ? sound->GetSoundCache() : nullptr;
        if (cache != nullptr)
        {
            for (uint32_t i = 0; i < kSoundCount; ++i)
                m_sounds[i] = CMResourceRef<CMSound>(cache->GetSound(kSoundFiles[i].file, kSoundFiles[i].flags));
        }
    }
    catch (...)
    {
        // The members drawn in the scene are declared after it and so go
        // first; the element lets go of the scene before it is deleted.
        SetScene(nullptr);
        // A constructor that throws gets no destructor call, so the fog is detached here before
        // the members are destroyed.
        m_scene->SetFog(nullptr);
        throw;
    }
    // This comes last because it sets the head's visibility, and the head must exist by then. The
    // selected camera is shared by all views, so making a view switches the others to camera 1
    // too.
    SelectCamera(1);
}

CMJumpView::~CMJumpView()
{
    // Objects drawn in the scene, its lights and fog go before the scene.
    SetScene(nullptr);
    if (m_scene != nullptr)
        m_scene->SetFog(nullptr);
    for (auto& sound : m_sounds)
        sound = CMResourceRef<CMSound>();
    m_windFlagStrips.clear();
    m_inrunFlag.Reset();
    m_startLight = nullptr;
    m_lights.clear();
    for (auto& mesh : m_distanceLineMeshes)
        mesh.Reset();
    for (auto& mesh : m_startBannerMeshes)
        mesh.Reset();
    m_blendMesh.Reset();
    m_hillMesh.Reset();
    for (auto& shadow : m_inrunShadows)
        shadow.Reset();
    for (auto& shadow : m_landingShadows)
        shadow.Reset();
    m_leftSki.Reset();
    m_rightSki.Reset();
    m_headModel.Reset();
    m_bodyModel.Reset();
    for (auto& trail : m_trails)
        trail.Reset();
    m_spectators.Reset();
    m_splash.Reset();
    m_precipitationEffect.Reset();
    for (auto& layer : m_cloudLayers)
        layer.Reset();
    m_sky.Reset();
    m_fog.Reset();
    // Models stay held until the meshes that use them are gone. Held textures and materials are
    // released later still, with the remaining members after this body.
    m_heldModels.clear();
    m_scene.reset();
}

void CMJumpView::SetJumperOutfit(const CMOutfit& outfit)
{
    const int32_t cut = static_cast<int32_t>(outfit.GetSuitCut());
    // m_bodyCut starts at -1, so the first outfit makes a body. Later calls keep that body until
    // the cut changes.
    if (cut != m_bodyCut)
    {
        m_bodyCut = cut;
        if (m_bodyModel.Get() != nullptr)
            m_bodyModel->SetVisible(false);
        m_bodyModel.Reset(new CMMeshObject(m_scene.get(),
                                           cut == 0 ? u"%skijumper-classic" : u"%skijumper-modern",
                                           m_skeleton.Get(), nullptr, false));
        m_bodyModel->SetRenderOrder(5);
        m_bodyModel->SetVisible(true);
    }
    try
    {
        m_outfitTextures->Build(outfit);
    }
    catch (const CMException&)
    {
        // A picture of the player's own designs that cannot be read: the
        // jumper wears the built-in designs in their place.
        const CMOutfit defaults;
        // Starts from a copy of the outfit and replaces only the parts marked custom: if just part
        // 2 is custom, the others keep their own textures.
        CMOutfit builtIn;
        builtIn.CopyFrom(outfit);
        for (uint32_t part = 0; part < kOutfitPartCount; ++part)
        {
            if (builtIn.IsTextureCustom(part))
                builtIn.SetTexture(part, defaults.GetTexture(part), false);
        }
        try
        {
            m_outfitTextures->Build(builtIn);
        }
        catch (const CMException&)
        {
            // The game's own pictures fail too: the figure keeps what was built.
        }
        // The inner handler has ended by this point, so this passes on the first error, not that
        // of the second attempt.
        throw;
    }
}

void CMJumpView::RenderBib(const CMBib& bib, uint32_t number, uint32_t member, const std::u16string& name,
                           const std::u16string& country, const std::u16string& placeName,
                           const std::u16string& cup)
{
    try
    {
        m_bibRenderer->Render(bib, number, member, name, country, placeName, cup);
    }
    catch (const CMException&)
    {
        // A bib picture that cannot be read: the built-in "Default" bib is
        // printed instead.
        try
        {
            CMBib fallback;
            // The second Load runs only when the first returns false. If both do, no second print
            // is tried.
            if (fallback.Load(u"Default", bib.GetVariant(), false) ||
                fallback.Load(u"Default", u"Default", false))
                m_bibRenderer->Render(fallback, number, member, name, country, placeName, cup);
        }
        catch (const CMException&)
        {
            // The game's own bib fails too: the textures keep what was printed.
        }
        throw;
    }
}

void CMJumpView::SetFlagNation(const std::u16string& country)
{
    m_flagTexture->SetNation(country);
}

void CMJumpView::PrepareJump()
{
    ClearCameraInput();
    m_soundTimer = 1.0f;
    for (SoundIndex loop : {kWindSound, kAirSound, kBodySlideSound, kSkiSlideSound})
    {
        if (CMSound* sound = m_sounds[loop].Get())
        {
            sound->SetVolume(0.0f);
            sound->Play(0, true);
        }
    }
    if (m_splash.Get() != nullptr)
        m_splash->Clear();
    if (m_precipitationEffect.Get() != nullptr)
        m_precipitationEffect->Reset();
    if (GetTracesSetting())
    {
        for (auto& trail : m_trails)
        {
            if (trail.Get() != nullptr)
                trail->Rebuild();
        }
    }
    if (GetCloudsSetting())
    {
        for (auto& layer : m_cloudLayers)
        {
            if (layer.Get() != nullptr)
                layer->ResetDrift();
        }
    }
    m_viewTime = 0.0f;
    m_pendingTime = 0.0f;
    // UpdateCamera turns back from free look while this is below 0.5, so starting at 0.5 keeps an
    // unfinished turn from carrying over into the new jump.
    m_freeLookReturnTime = 0.5f;
    m_poseFraction = 0.0f;
    // Selecting the current camera again snaps the zoom to its setting and updates this view's
    // head, which may be out of step because another view can change the shared index.
    SelectCamera(GetCamera());
}

void CMJumpView::ClearScene()
{
    HideAndRelease(m_hillMesh);
    HideAndRelease(m_blendMesh);
    for (auto& trail : m_trails)
        HideAndRelease(trail);
    HideAndRelease(m_spectators);
    HideAndRelease(m_splash);
    HideAndRelease(m_precipitationEffect);
    HideAndRelease(m_sky);
    for (auto& layer : m_cloudLayers)
        HideAndRelease(layer);
    // The banner meshes are made once in the constructor and used without a null check, so they
    // are emptied and kept rather than released. Lights, wind flags and distance lines are not
    // touched here.
    for (auto& banner : m_startBannerMeshes)
    {
        banner->Clear();
        banner->Build(true, false);
    }
    m_inrunFlag.Reset();
}
