#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/counted_ptr.h"
#include "core/matrix.h"
#include "core/vector.h"
#include "engine/graphics/resource.h"
#include "gui/scene_view.h"

class CMBibRenderer;
class CMBib;
class CMClothFlag;
class CMClothStrip;
class CMCloudLayer;
class CMFlagTexture;
class CMFog;
class CMHill;
class CMHillProfile;
class CMJumperMaterials;
class CMJumpSimulation;
class CMLight;
class CMMaterial;
class CMMeshObject;
class CMModel;
class CMOutfit;
class CMOutfitTextureBuilder;
class CMPlacementGrid;
class CMPrecipitation;
class CMScene;
class CMSkeleton;
class CMSky;
class CMSound;
class CMSpectatorCrowd;
class CMSplash;
class CMStencilMeshObject;
class CMTexture;
class CMTrails;

// The 3-D window of the jump screen: the hill scene with sky, lights, clouds,
// scenery, spectators and effects, the jumper with skis and shadows, the
// start banner, the distance lines, twelve cameras and the jump's sounds.
//
// Use: construct, SetSimulation, BuildScene for the hill; per jump
// ResetSlopeAngle, SetJumperOutfit, RenderBib, SetFlagNation, PrepareJump, the
// line and banner operations; then PoseJumper after each physics step and
// Update once a frame; StopSounds when the screen is left and ClearScene when
// the game mode ends. Window-manager thread only.
//
// Files: jump_view.cpp (construction, outfit, preparation, release),
// jump_view_scene.cpp (scene assembly), jump_view_scenery.cpp (placed
// scenery), jump_view_cameras.cpp, jump_view_lines.cpp (distance lines and
// start banner), jump_view_sounds.cpp, jump_view_pose.cpp (pose and update).
class CMJumpView : public CMSceneView
{
public:
    static constexpr uint32_t kCameraCount = 12;
    static constexpr uint32_t kSwaySkeletonCount = 20;
    // Custom hills are downloaded: more lamps or wind flags than this from
    // one record fail the build instead of exhausting memory.
    static constexpr uint32_t kMaxPlacedLights = 1000;
    static constexpr uint32_t kMaxWindFlags = 1000;

    // Loads the skeleton, the jumper's, skis' and shadows' models and the
    // sounds; their loaders' errors pass on.
    explicit CMJumpView(CMWindowManager* windowManager);
    ~CMJumpView() override;

    void SetSimulation(CMJumpSimulation* simulation) { m_simulation = simulation; }
    CMJumpSimulation* GetSimulation() const { return m_simulation; }

    // The outfit textures; a new body model when the suit cut changed. When
    // the textures cannot be built (a design picture that cannot be read),
    // the jumper wears the built-in designs in place of the player's own and
    // the error passes on.
    void SetJumperOutfit(const CMOutfit& outfit);
    // Prints the bib; when it cannot be printed, the built-in "Default" bib
    // (of the same variant, else "Default") is printed in its place and the
    // error passes on.
    void RenderBib(const CMBib& bib, uint32_t number, uint32_t member, const std::u16string& name,
                   const std::u16string& country, const std::u16string& placeName, const std::u16string& cup);
    void SetFlagNation(const std::u16string& country);
    void PrepareJump();
    void ClearScene();
    void ResetSlopeAngle() { m_slopeAngle = 0.0f; }
    CMVector3 GetViewDirection() const { return m_cameraTarget - m_cameraEye; }
    CMVector3 GetCameraUp() const { return m_cameraUp; }
    uint32_t GetVertexCount() const { return m_vertexCount; }
    uint32_t GetFaceCount() const { return m_faceCount; }
    uint32_t GetLightCount() const { return static_cast<uint32_t>(m_lights.size()); }
    int32_t GetYear() const { return m_year; }
    int32_t GetMonth() const { return m_month; }
    int32_t GetDay() const { return m_day; }
    float GetTimeOfDay() const { return m_timeOfDay; }
    float GetTurbidity() const { return m_turbidity; }
    float GetPrecipitation() const { return m_precipitation; }
    float GetCloudiness() const { return m_cloudiness; }
    float GetSnowiness() const { return m_snowiness; }

    // Scene assembly. Every failure leaves by the failing service's
    // exception; objects made before it stay until the next build.
    void BuildScene(CMHill* hill, float snowiness, int32_t year, int32_t month, int32_t day, float timeOfDay,
                    float turbidity, float precipitation, float cloudiness, uint32_t seed);
    bool IsNight() const { return m_night; }
    float GetLampLevel() const { return m_lampLevel; }

    // Sounds.
    void StopSounds();
    void UpdateSounds(float dt);

    // Cameras.
    void SelectCamera(int32_t index);
    int32_t GetCamera() const;
    void SetCameraZoomSetting(uint32_t index, float zoom) { SetCameraZoom(index, zoom); }
    void SetCameraZoom(uint32_t index, float zoom);
    float GetCameraZoom(uint32_t index) const { return m_cameraZoom[index]; }
    void SetCameraAlpha(uint32_t index, float angle);
    void SetCameraAlpha2(uint32_t index, float angle);
    void SetCameraBeta(uint32_t index, float angle);
    void SetCameraBeta2(uint32_t index, float angle);
    void SetCameraDistance(uint32_t index, float metres);
    void SetCameraPosition(uint32_t index, float x, float y, float z);
    void SetCameraFreeLook(uint32_t index, bool on) { m_cameraFreeLook[index] = on; }
    float GetCameraAlpha(uint32_t index) const { return m_cameraAlpha[index]; }
    float GetCameraBeta(uint32_t index) const { return m_cameraBeta[index]; }
    float GetCameraDistance(uint32_t index) const { return m_cameraDistance[index]; }
    bool GetCameraFreeLook(uint32_t index) const { return m_cameraFreeLook[index]; }
    float GetCameraAlpha2(uint32_t index) const { return m_cameraAlpha2[index]; }
    // Camera 2 reports its values without the slope tilt it carries.
    float GetCameraBeta2(uint32_t index);
    CMVector3 GetCameraPosition(uint32_t index);
    void ResetCameraSettings(uint32_t index);
    int32_t ToggleFreeLook();
    void AddCameraAngleInput(float alpha, float beta);
    void AddCameraDistanceInput(float distance);
    void ApplyCameraInput(float seconds);
    void UpdateCamera();
    const CMVector3& GetCameraEye() const { return m_cameraEye; }
    const CMVector3& GetCameraTarget() const { return m_cameraTarget; }
    float GetCurrentZoom() const { return m_currentZoom; }
    float GetSlopeAngle() const { return m_slopeAngle; }
    float GetFreeLookReturnTime() const { return m_freeLookReturnTime; }

    // Distance lines and start banner.
    void ShowLocalRecordLine(float distance);
    void ShowWorldRecordLine(float distance);
    void ShowPersonalBestLine(float distance);
    void ShowLeadLine(float distance);
    void ShowSecondLeadLine(float distance);
    void ShowQualifyLine(float distance);
    bool IsDistanceOnHill(float distance) const;
    void ShowStartBanner(int32_t gate);

    // Pose and per-frame update (the element's own per-frame slot stays
    // empty: the jump screen calls Update below with its times).
    using CMSceneView::Update;
    void PoseJumper(float seconds, bool whole, float fraction, float speed);
    void SetPoseMatrix(const std::u16string& name, const CMMatrix4& matrix);
    void SetPoseVector(const std::u16string& name, const CMVector3& vector);
    void SetPoseValue(const std::u16string& name, float value);
    CMMatrix4 GetShownMatrix(const std::u16string& name) { return m_shownMatrices[name]; }
    CMVector3 GetShownVector(const std::u16string& name) { return m_shownVectors[name]; }
    float GetShownValue(const std::u16string& name) { return m_shownValues[name]; }
    CMVector3 GetPoseVector(const std::u16string& name) { return m_poseVectors[name]; }
    void Update(float seconds, float speed);
    void SettleWindScenery(float x, float y, float z);
    void SwayTrees(float seconds, float x, float y, float z);
    void UpdateSnowTraces();
    void UpdateJumperModel();
    float GetViewTime() const { return m_viewTime; }
    float GetPendingTime() const { return m_pendingTime; }
    int32_t GetStartLightState() const { return m_startLightState; }
    // The slope angle under x: the profile's angle, ramped over the 20 m
    // from 2 m before the table edge.
    float ComputeHillAngle(float x) const;

    // What tests and the benchmark look at.
    CMScene* GetViewScene() const { return m_scene.get(); }
    CMSky* GetSky() const { return m_sky.Get(); }
    CMCloudLayer* GetCloudLayer(uint32_t i) const { return m_cloudLayers[i].Get(); }
    CMPrecipitation* GetPrecipitationEffect() const { return m_precipitationEffect.Get(); }
    CMSplash* GetSplash() const { return m_splash.Get(); }
    CMSpectatorCrowd* GetSpectators() const { return m_spectators.Get(); }
    CMTrails* GetTrail(uint32_t i) const { return m_trails[i].Get(); }
    CMMeshObject* GetHillMesh() const { return m_hillMesh.Get(); }
    CMMeshObject* GetBlendMesh() const { return m_blendMesh.Get(); }
    CMMeshObject* GetBodyModel() const { return m_bodyModel.Get(); }
    CMMeshObject* GetHeadModel() const { return m_headModel.Get(); }
    CMMeshObject* GetLeftSki() const { return m_leftSki.Get(); }
    CMMeshObject* GetRightSki() const { return m_rightSki.Get(); }
    CMStencilMeshObject* GetInrunShadow(uint32_t i) const { return m_inrunShadows[i].Get(); }
    CMStencilMeshObject* GetLandingShadow(uint32_t i) const { return m_landingShadows[i].Get(); }
    CMMeshObject* GetStartBannerMesh(uint32_t i) const { return m_startBannerMeshes[i].Get(); }
    CMMeshObject* GetDistanceLineMesh(uint32_t i) const { return m_distanceLineMeshes[i].Get(); }
    CMLight* GetStartLight() const { return m_startLight; }
    CMLight* GetLight(uint32_t i) const { return m_lights[i].Get(); }
    CMClothFlag* GetInrunFlag() const { return m_inrunFlag.Get(); }
    size_t GetWindFlagCount() const { return m_windFlagStrips.size(); }
    CMSkeleton* GetSwaySkeleton(uint32_t i) const { return m_swaySkeletons[i].Get(); }
    CMSkeleton* GetSkeleton() const { return m_skeleton.Get(); }
    CMSound* GetSound(uint32_t i) const { return m_sounds[i].Get(); }
    // Trees placed near (on sway skeletons) and far, of the last build.
    uint32_t GetNearTreeCount() const { return m_nearTrees; }
    uint32_t GetFarTreeCount() const { return m_farTrees; }

    // The sounds in the order StopSounds handles them.
    enum SoundIndex
    {
        kLightSound,
        kTimeoutSound,
        kStartSound,
        kBodySlideSound,
        kSkiSlideSound,
        kTakeoffSound,
        kAirSound,
        kLandingSound,
        kBodyHitSound,
        kWindSound,
        kSoundCount
    };

private:
    // Scene assembly steps.
    void BuildSky();
    void BuildClouds(uint32_t seed);
    void BuildHillMeshes(CMPlacementGrid& grid);
    void AddModelInstances();
    void BuildEffects();
    void BuildShadowPlanes();
    void BuildStartLight();
    // Placement steps.
    void KeepJudgeTowerStripFree(CMPlacementGrid& grid);
    void PlaceTrees(const CMPlacementGrid& grid);
    void PlaceFlags();
    void PlaceJudgeTower();
    void PlaceStadiumLights();
    void PlaceInrunLights();
    void PlaceSpectators(const CMPlacementGrid& grid);
    CMLight* AddLight();

    // Camera helpers.
    void ClearCameraInput();
    CMVector3 BaseCameraEye(int32_t camera, const CMVector3& target, CMVector3& up, float& clearance);
    void SetPerspectiveFor(int32_t camera, const CMVector3& target, float stretch);

    // Line helper.
    void ShowLine(uint32_t index, float distance, bool on, uint32_t colour);
    void BuildStartBanners(int32_t gate);
    void SetStartLightColours(int32_t lamp);

    // Pose helpers.
    void EmitSplash();
    void PlaceShadows(uint32_t index, const CMVector3& position, const CMVector3& light);

    CMJumpSimulation* m_simulation = nullptr;
    CMHill* m_hill = nullptr;
    float m_snowiness = 1.0f;
    int32_t m_year = 2011;
    int32_t m_month = 1;
    int32_t m_day = 1;
    float m_timeOfDay = 0.0f;
    float m_turbidity = 2.0f;
    float m_precipitation = 0.5f;
    float m_cloudiness = 0.5f;
    // Derived by the scene build.
    float m_sunLevel = 0.0f;
    float m_skyLevel = 0.0f;
    float m_lampLevel = 0.0f;
    bool m_night = false;
    float m_sunScale = 1.0f;
    float m_skyScale = 1.0f;
    CMVector3 m_skyLight;

    std::unique_ptr<CMScene> m_scene;
    std::vector<CMCountedPtr<CMLight>> m_lights;
    CMCountedPtr<CMFog> m_fog;
    CMCountedPtr<CMSky> m_sky;
    std::array<CMCountedPtr<CMCloudLayer>, 3> m_cloudLayers;
    CMCountedPtr<CMPrecipitation> m_precipitationEffect;
    CMCountedPtr<CMSplash> m_splash;
    CMCountedPtr<CMSpectatorCrowd> m_spectators;
    std::array<CMCountedPtr<CMTrails>, 3> m_trails;
    CMCountedPtr<CMJumperMaterials> m_jumperMaterials;
    CMCountedPtr<CMOutfitTextureBuilder> m_outfitTextures;
    CMCountedPtr<CMBibRenderer> m_bibRenderer;
    CMCountedPtr<CMFlagTexture> m_flagTexture;
    int32_t m_bodyCut = -1;
    CMCountedPtr<CMSkeleton> m_skeleton;
    CMCountedPtr<CMMeshObject> m_bodyModel;
    CMCountedPtr<CMMeshObject> m_headModel;
    CMCountedPtr<CMSkeleton> m_leftSkiSkeleton;
    CMCountedPtr<CMSkeleton> m_rightSkiSkeleton;
    CMCountedPtr<CMMeshObject> m_leftSki;
    CMCountedPtr<CMMeshObject> m_rightSki;
    std::array<CMCountedPtr<CMStencilMeshObject>, 3> m_inrunShadows;
    std::array<CMCountedPtr<CMStencilMeshObject>, 3> m_landingShadows;
    std::array<CMCountedPtr<CMSkeleton>, kSwaySkeletonCount> m_swaySkeletons;
    CMCountedPtr<CMMeshObject> m_hillMesh;
    CMCountedPtr<CMMeshObject> m_blendMesh;
    std::array<CMCountedPtr<CMMeshObject>, 3> m_startBannerMeshes;
    std::array<CMCountedPtr<CMMeshObject>, 6> m_distanceLineMeshes;
    CMLight* m_startLight = nullptr;
    int32_t m_startLightState = 4;
    CMCountedPtr<CMClothFlag> m_inrunFlag;
    std::vector<CMCountedPtr<CMClothStrip>> m_windFlagStrips;
    std::array<CMResourceRef<CMSound>, kSoundCount> m_sounds;
    // What the build keeps in the caches while the meshes use it.
    std::vector<CMResourceRef<CMModel>> m_heldModels;
    std::vector<CMResourceRef<CMTexture>> m_heldTextures;
    std::vector<CMResourceRef<CMMaterial>> m_heldMaterials;
    uint32_t m_nearTrees = 0;
    uint32_t m_farTrees = 0;

    CMVector3 m_cameraTarget;
    CMVector3 m_cameraEye;
    CMVector3 m_cameraUp = CMVector3(0.0f, 1.0f, 0.0f);
    float m_currentZoom = 1.0f;
    std::array<float, kCameraCount> m_cameraZoom;
    std::array<float, kCameraCount> m_cameraAlpha{};
    std::array<float, kCameraCount> m_cameraBeta{};
    std::array<float, kCameraCount> m_cameraDistance{};
    std::array<CMVector3, kCameraCount> m_cameraPosition{};
    std::array<bool, kCameraCount> m_cameraFreeLook{};
    std::array<float, kCameraCount> m_cameraAlpha2{};
    std::array<float, kCameraCount> m_cameraBeta2{};
    float m_slopeAngle = 0.0f;
    float m_soundTimer = 0.0f;
    float m_inputAlpha = 0.0f;
    float m_inputBeta = 0.0f;
    float m_inputDistance = 0.0f;
    float m_smoothAlpha = 0.0f;
    float m_smoothBeta = 0.0f;
    float m_smoothDistance = 0.0f;
    float m_viewTime = 0.0f;
    float m_pendingTime = 0.0f;
    float m_freeLookReturnTime = 0.0f;
    float m_poseFraction = 0.0f;
    uint32_t m_vertexCount = 0;
    uint32_t m_faceCount = 0;

    std::map<std::u16string, CMMatrix4> m_poseMatrices;
    std::map<std::u16string, CMMatrix4> m_shownMatrices;
    std::map<std::u16string, CMVector3> m_poseVectors;
    std::map<std::u16string, CMVector3> m_shownVectors;
    std::map<std::u16string, float> m_shownValues;
    std::map<std::u16string, float> m_poseValues;
};

// The profile under x for the view's lookups: the hill's height profile
// there, or, where the in-run and the landing profile leave a gap, the nearer
// of the two (a downloaded hill may have one; the view must not fail on it).
const CMHillProfile& ViewProfileAt(const CMHill& hill, float x);
