// The scenery the jump view places from the hill's records: the strip kept
// free for the judge tower, trees, flags, judge booths, stadium lights,
// in-run lights, spectators and distance measurers. Every generator is seeded
// from the hill file or with 0, so a hill always gets the same scenery.
#include <algorithm>
#include <cmath>
#include <vector>

#include "core/display_settings.h"
#include "core/exception.h"
#include "core/math_constants.h"
#include "core/random.h"
#include "core/text_conversion.h"
#include "engine/app/window_manager.h"
#include "engine/graphics/render_device.h"
#include "engine/graphics/texture.h"
#include "engine/scene/light.h"
#include "engine/scene/material.h"
#include "engine/scene/material_cache.h"
#include "engine/scene/mesh_object.h"
#include "engine/scene/model.h"
#include "engine/scene/model_cache.h"
#include "engine/scene/skeleton.h"
#include "engine/world/cloth_flag.h"
#include "engine/world/crowd.h"
#include "engine/world/flag_pole.h"
#include "engine/world/spatial_grid.h"
#include "hill/hill.h"
#include "hill/hill_area_records.h"
#include "hill/hill_inrun_records.h"
#include "hill/hill_landing_records.h"
#include "hill/hill_profile.h"
#include "hill/hill_terrain.h"
#include "hill/scenery/placement_grid.h"
#include "hill/scenery/pole_mesh.h"
#include "hill/terrain_mask.h"
#include "jump/screen/jump_view.h"

namespace
{

CMRenderDevice* Device(const CMJumpView& view)
{
    return view.GetWindowManager()->GetRenderDevice();
}

// A named texture filled from a file and a named material loaded from a file
// and tinted; both stay in the caches while the meshes use them.
void PrepareNamedMaterial(CMRenderDevice* device, const std::u16string& name, const std::u16string& texture,
                          const std::u16string& material, uint32_t colour,
                          std::vector<CMResourceRef<CMTexture>>& textures,
                          std::vector<CMResourceRef<CMMaterial>>& materials)
{
    // A hill without the record (a downloaded one may lack it) names no
    // files: the named resources then stay empty instead of failing the
    // whole scene.
    CMResourceRef<CMTexture> named(device->GetTextureCache()->GetNamedTexture(name));
    if (!texture.empty())
        named->LoadFile(texture, 3, 0);
    // The caller's list keeps a reference after the local one ends; the material below is kept in
    // the same way.
    textures.push_back(named);
    CMResourceRef<CMMaterial> tinted(device->GetMaterialCache()->CreateMaterial(name));
    if (!material.empty())
    {
        tinted->Load(material);
        // The tint multiplies colours that the file has just set, so it must follow Load.
        tinted->Modulate(colour);
    }
    materials.push_back(tinted);
}

// A hill without terrain gives 0, which passes the tree test for every positive threshold.
float TerrainAttribute3(const CMHill& hill, float x, float z)
{
    const CMHillTerrain* terrain = hill.GetTerrain();
    return terrain != nullptr ? terrain->GetAttribute3(x, z) : 0.0f;
}

// Without terrain the ground counts as level and the normal points straight up.
CMVector3 TerrainNormal(const CMHill& hill, float x, float z)
{
    const CMHillTerrain* terrain = hill.GetTerrain();
    return terrain != nullptr ? terrain->GetNormalAt(x, z) : CMVector3(0.0f, 1.0f, 0.0f);
}

// A lateral profile's unit normal in the ground plane (x, z).
CMVector3 LateralNormal(const CMHillProfile& profile, float x)
{
    // The profile is a line z(x), so the second component of its normal belongs to z, not to the
    // height.
    const CMVector2 n = profile.GetNormal(x);
    return CMVector3(n.x, 0.0f, n.y);
}

} // namespace

// Marks the rectangle from the takeoff to the HS point, and from the centre line out to the
// tower's Q. With a takeoff at 0, HS at 140 and Q = -20 its centre is (70, -10) and its size 140
// by 20; the size needs the absolute value because Q may lie on either side.
void CMJumpView::KeepJudgeTowerStripFree(CMPlacementGrid& grid)
{
    const float t = m_hill->GetTakeoffZ();
    const float hs = m_hill->GetHsPointX();
    const float q = m_hill->GetJudgeTower().GetQ();
    grid.TryPlace((hs + t) / 2.0f, q / 2.0f, 0.0f, hs - t, std::fabs(q), 0.0f);
}

// Scatters each record's trees by rejection: a random spot must pass the distance, altitude,
// terrain and grid tests in turn. The models go into the blend mesh, so this must run before that
// mesh is built.
void CMJumpView::PlaceTrees(const CMPlacementGrid& grid)
{
    CMModelCache* models = Device(*this)->GetModelCache();
    // Trees turn to winter only from a snowiness of 0.75, unlike the judge tower, whose winter
    // model is used with any snow.
    const bool winter = m_snowiness >= 0.75f;
    const CMResourceRef<CMModel> nearModel(
        models->GetModel(winter ? u"3DModels\\tree-winter.xml" : u"3DModels\\tree-summer.xml"));
    const CMResourceRef<CMModel> farModel(
        models->GetModel(winter ? u"3DModels\\tree-winter-far.xml" : u"3DModels\\tree-summer-far.xml"));
    m_heldModels.push_back(nearModel);
    m_heldModels.push_back(farModel);

    const CMHillTerrain* terrain = m_hill->GetTerrain();
    // Without terrain the limit becomes 0, so no tree at a positive distance is added.
    const float visibility = terrain != nullptr ? terrain->GetVisibility() : 0.0f;
    // A visibility of 600 gives a limit of 570; from about 950 upwards the fixed 900 applies.
    const float treeLimit = std::min(900.0f, 0.95f * visibility);
    const float xLow = m_hill->GetInrunStartX() - 900.0f;
    const float xHigh = m_hill->GetLandingEndX() + 900.0f;
    const float zReach = m_hill->GetOutrunRadius() + 900.0f;

    // Summed over all records, so that the tree setting limits the hill as a whole and each record
    // shrinks by the same share: a setting of 3000 for 6000 trees gives 0.5. Negative counts are
    // taken as 0, and a total of 0 skips the division.
    float total = 0.0f;
    for (uint32_t i = 0; i < m_hill->GetTreesCount(); ++i)
        total += static_cast<float>(std::max(0, m_hill->GetTrees(i).GetCount()));
    const float fraction = total > 0.0f ? std::min(1.0f, GetTreesSetting() / total) : 0.0f;

    for (uint32_t i = 0; i < m_hill->GetTreesCount(); ++i)
    {
        const CMHillTrees& record = m_hill->GetTrees(i);
        // Each record has its own generator, so a change in one record does not move the trees of
        // another. A smaller n stops the same sequence earlier, so a lower tree setting keeps the
        // first trees where they were.
        CMRandom random(false);
        random.Seed(static_cast<uint32_t>(record.GetSeed()));
        const auto n = static_cast<int64_t>(static_cast<float>(std::max(0, record.GetCount())) * fraction);
        CMTerrainMask* mask = record.GetMask();
        // The mask gets a seed of its own, one above that of the trees. It is built only while its
        // record is handled and released after the loop.
        if (mask != nullptr)
            mask->Build(static_cast<uint32_t>(record.GetSeed()) + 1);
        // A missing or empty mask means no restriction: spots then come from the whole rectangle
        // around the hill.
        const bool noMask = mask == nullptr || mask->IsEmpty();
        int64_t placed = 0;
        // The limit of three attempts per tree ends the loop even if nearly every spot is
        // rejected, so a record may end up with fewer than n trees.
        for (int64_t attempt = 0; attempt < 3 * n && placed < n; ++attempt)
        {
            float x = 0.0f;
            float z = 0.0f;
            if (noMask)
            {
                x = random.Uniform(xLow, xHigh);
                z = random.Uniform(-zReach, zReach);
            }
            else
            {
                const std::optional<CMVector2> point = mask->GetRandomPoint();
                // Without a point the record is finished; the break leaves only the attempt loop,
                // so the mask is still released.
                if (!point)
                    break;
                x = point->x;
                z = point->y;
            }
            const float ground = m_hill->GetTerrainHeight(x, z);
            const float distance = m_hill->GetDistanceToLandingArea(x, z);
            // Written as a negated comparison so that a NaN is rejected as well. The two tests
            // below do the same.
            if (!(distance > record.GetMinDistance()))
                continue;
            const float r = random.Uniform(0.0f, 1.0f);
            // Trees thin out with altitude. With a normal altitude of 1000 and a maximum of 1500,
            // a spot at 1250 gives 0.5 and passes about half the time, spots below 1000 give more
            // than 1 and pass, and spots above 1500 are negative and fail.
            const float p = (record.GetMaxAltitude() - (ground + m_hill->GetAltitude())) /
                            (record.GetMaxAltitude() - record.GetNormalAltitude());
            if (!(p > r))
                continue;
            // The threshold itself is random, so spots with a low terrain attribute pass often and
            // those near the fractal threshold rarely.
            const float f = random.Uniform(0.0f, record.GetFractalThreshold());
            if (!(TerrainAttribute3(*m_hill, x, z) < f) || grid.IsOccupied(x, z))
                continue;
            // Angle, height and s are drawn before the visibility test, so a tree that is dropped
            // uses up as many draws as one that is kept.
            const float angle = random.Uniform(0.0f, 2.0f * kPi);
            const float height = random.Uniform(record.GetMinHeight(), record.GetMaxHeight());
            const float s = random.Uniform(0.0f, 0.2f * GetVisibilitySetting());
            // The random s frays the edge of the forest: with a visibility setting of 500 it
            // reaches 100, so a limit of 900 falls anywhere from 800 to 900.
            if (treeLimit - s > distance)
            {
                // Turned and scaled around its own foot first, then moved. The tree is sunk by 2
                // percent of its height, 0.4 m for 20 m, so that its base does not hover on
                // sloping ground.
                const CMMatrix4 placement = CMMatrix4::RotationY(angle) *
                                            CMMatrix4::Scaling(0.8f * height, height, 0.8f * height) *
                                            CMMatrix4::Translation(x, ground - 0.02f * height, z);
                const CMVector3 normal = TerrainNormal(*m_hill, x, z);
                if (distance < 200.0f)
                {
                    // Near trees share ten sway skeletons in turn, so neighbours do not all move
                    // alike. Far trees get none.
                    m_blendMesh->AddModel(nearModel.Get(), m_swaySkeletons[placed % 10].Get(), &placement, normal);
                    ++m_nearTrees;
                }
                else
                {
                    m_blendMesh->AddModel(farModel.Get(), nullptr, &placement, normal);
                    ++m_farTrees;
                }
            }
            // Also counts trees beyond the visibility limit; otherwise poor visibility would pack
            // the missing ones into the near area.
            ++placed;
        }
        if (mask != nullptr)
            mask->Release();
    }
}

// Sets up the in-run flag and the two rows of wind flags along the landing hill. Both go into the
// hill mesh, which must not be built yet.
void CMJumpView::PlaceFlags()
{
    CMRenderDevice* device = Device(*this);
    const CMHillWindFlags& windFlags = m_hill->GetWindFlags();
    PrepareNamedMaterial(device, u"%windpole", windFlags.GetMaterial().GetTexture(),
                         windFlags.GetMaterial().GetMaterial(), windFlags.GetMaterial().GetColour(),
                         m_heldTextures, m_heldMaterials);
    // Dropped before the setting is tested, so no flag of the previous hill remains when flags are
    // off.
    m_inrunFlag.Reset();
    if (!GetFlagsSetting())
        return;

    const CMHillFlag& flag = m_hill->GetFlag();
    // The record gives x relative to the start of the in-run, but z directly.
    const float x = m_hill->GetInrunStartX() + flag.GetX();
    const float z = flag.GetZ();
    const CMMatrix4 foot = CMMatrix4::Translation(x, m_hill->GetSurfaceHeight(x, z), z);
    const float width = flag.GetHfPf();
    m_inrunFlag.Reset(new CMClothFlag(flag.GetHp(), width, flag.GetHf(), 0.15f * width * flag.GetHf(), foot));
    // The pole takes its column and row counts from the cloth, whose skeleton moves it, so the
    // cloth must be created first.
    const CMResourceRef<CMModel> pole(new CMFlagPole(flag.GetTf(), flag.GetMf(), m_inrunFlag->GetColumnCount(),
                                                     m_inrunFlag->GetRowCount(), flag.GetTp(), flag.GetMp(),
                                                     flag.GetCp(), flag.GetHp(), flag.GetRb(), flag.GetRt()));
    m_hillMesh->AddModel(pole.Get(), m_inrunFlag->GetSkeleton(), &foot, CMVector3());
    m_heldModels.push_back(pole);

    const int32_t count = windFlags.GetCount();
    // The in-run flag above stands even if the hill has no wind flags.
    if (count <= 0)
        return;
    // Checked before any wind flag is made. The count is positive here, so the cast keeps its
    // value.
    if (static_cast<uint32_t>(count) > kMaxWindFlags)
        throw CMExceptionInvalidData(u"Too many wind flags.");
    const CMResourceRef<CMModel> model(device->GetModelCache()->GetModel(u"3DModels\\windflag.xml"));
    m_heldModels.push_back(model);
    // This changes the model itself, so all wind flags get the same length. The height is set
    // rather than added to, so doing it again for another hill does not add up.
    if (CMModelBatch* batch = model->FindBatch(u"pole"))
    {
        // The pole reaches l metres down to the snow.
        const float l = windFlags.GetL();
        for (uint32_t id : {1u, 4u, 7u, 10u, 13u, 16u, 29u, 32u})
        {
            if (CMModelVertex* vertex = batch->FindVertex(id))
            {
                vertex->SetPosition(vertex->GetX(), -l, vertex->GetZ());
                // The texture coordinate follows the length, so the pattern repeats along a longer
                // pole instead of stretching.
                vertex->SetTexCoord(0, vertex->GetTexU(0), -l);
            }
        }
    }
    const float t = m_hill->GetTakeoffZ();
    const float hs = m_hill->GetHsPointX();
    const CMHillProfile& landing = *m_hill->GetLandingProfile();
    for (int side = 0; side < 2; ++side)
    {
        const CMHillProfile* line = side == 0 ? m_hill->GetLandingLeftProfile() : m_hill->GetLandingRightProfile();
        if (line == nullptr)
            throw CMExceptionInvalidData(u"Referencing undefined profile: \"dhill-left\".");
        // The sign turns the offsets below outwards on both sides, so the two rows mirror each
        // other.
        const float sign = line->GetSide();
        for (int32_t i = 0; i < count; ++i)
        {
            // Each flag stands in the middle of its share: with a takeoff at 0, HS at 120 and four
            // flags they stand at 15, 45, 75 and 105.
            const float fx = t + hs * (static_cast<float>(i) + 0.5f) / static_cast<float>(count);
            const float fy = landing.GetExactY(fx) + windFlags.GetH();
            const float fz = line->GetExactY(fx) + windFlags.GetD() * sign;
            const CMMatrix4 place = CMMatrix4::Translation(fx, fy - 0.02f, fz - 0.39f * sign);
            m_windFlagStrips.emplace_back(new CMClothStrip(place));
            // On the right side the model makes a half turn around its own vertical axis before it
            // is moved. The cloth strip above takes the place without the turn.
            const CMMatrix4 placement = side == 1 ? CMMatrix4::RotationY(kPi) * place : place;
            m_hillMesh->AddModel(model.Get(), m_windFlagStrips.back()->GetSkeleton(), &placement, CMVector3());
        }
    }
}

// Places five booths in a row, each with a point light that clip planes hold inside it. BuildScene
// calls this only for a defined tower, after BuildSky has set m_lampLevel.
void CMJumpView::PlaceJudgeTower()
{
    CMRenderDevice* device = Device(*this);
    const CMHillJudgeTower& tower = m_hill->GetJudgeTower();
    for (int i = 0; i < 2; ++i)
    {
        const CMHillMaterial& material = i == 0 ? tower.GetFirstMaterial() : tower.GetSecondMaterial();
        PrepareNamedMaterial(device, i == 0 ? u"%judgetower1" : u"%judgetower2", material.GetTexture(),
                             material.GetMaterial(), material.GetColour(), m_heldTextures, m_heldMaterials);
    }
    const CMResourceRef<CMModel> model(device->GetModelCache()->GetModel(
        m_snowiness != 0.0f ? u"3DModels\\judgetower-winter.xml" : u"3DModels\\judgetower-summer.xml"));
    m_heldModels.push_back(model);
    const float q = tower.GetQ();
    // Points away from the hill's centre line; a Q of 0 counts as the positive side.
    const float s = q >= 0.0f ? 1.0f : -1.0f;
    // The booths are lit by day as well, at 0.7, and rise to 0.97 at the highest lamp level of
    // 0.9.
    const float c = 0.7f + 0.3f * m_lampLevel;
    for (int k = 0; k < 5; ++k)
    {
        // The booths are 1.5 m apart and run from D back to D - 6.
        const float x = tower.GetD() - 1.5f * static_cast<float>(k);
        // H is measured from the landing profile, but where the terrain at the tower is higher the
        // booth stands on the terrain instead of sinking into it.
        const float y = std::max(m_hill->GetTerrainHeight(x, q),
                                 m_hill->GetLandingProfile()->GetExactY(x) + tower.GetH());
        CMMatrix4 placement = CMMatrix4::Translation(x, y, q);
        // The half turn makes the booth reach from x to x - 1.5. The shift brings it back to x to
        // x + 1.5, the stretch that the light and its planes assume.
        if (q < 0.0f)
            placement = CMMatrix4::RotationY(kPi) * placement * CMMatrix4::Translation(1.5f, 0.0f, 0.0f);
        m_blendMesh->AddModel(model.Get(), nullptr, &placement, CMVector3());

        CMLight* light = AddLight();
        light->SetType(platform::LightType::Point);
        light->SetPosition(x + 0.75f, y + 2.0f, q + 0.3f * s);
        light->SetAttenuation(0.0f, 0.0f, 0.001f);
        light->SetRange(3.0f);
        light->SetDiffuse(c, c, c);
        light->SetAmbient(0.7f * c, 0.7f * c, 0.7f * c);
        light->SetSpecular(c, c, c);
        light->SetCombined(true);
        // A plane keeps the side where its expression is positive, and the six together form a box
        // just inside the booth. For x = 100 and Q = 20 it spans 100.05 to 101.45 in x and 19.95
        // to 21.95 in z, and 2 m upwards from y. The factor s mirrors the z pair for a tower on
        // the other side.
        light->AddClipPlane(1.0f, 0.0f, 0.0f, -(x + 0.05f));
        light->AddClipPlane(-1.0f, 0.0f, 0.0f, x + 1.45f);
        light->AddClipPlane(0.0f, 0.0f, s, -s * (q - 0.05f * s));
        light->AddClipPlane(0.0f, 0.0f, -s, s * (q + 1.95f * s));
        light->AddClipPlane(0.0f, 1.0f, 0.0f, -y);
        light->AddClipPlane(0.0f, -1.0f, 0.0f, y + 2.0f);
        light->Enable(true);
    }
}

// Sets a row of lamp posts along the landing hill for each record. By day only poles and frames
// are added; at night each post also gets its shine model and a spot light.
void CMJumpView::PlaceStadiumLights()
{
    CMRenderDevice* device = Device(*this);
    const CMHillProfile& landing = *m_hill->GetLandingProfile();
    for (uint32_t record = 0; record < m_hill->GetLandingLightsCount(); ++record)
    {
        const CMHillLandingLights& lights = m_hill->GetLandingLights(record);
        PrepareNamedMaterial(device, u"%stadiumlight", lights.GetMaterial().GetTexture(),
                             lights.GetMaterial().GetMaterial(), lights.GetMaterial().GetColour(), m_heldTextures,
                             m_heldMaterials);
        CMResourceRef<CMMaterial> glass(device->GetMaterialCache()->CreateMaterial(u"%light"));
        if (m_night)
        {
            // Scales the lamp colour so that its strongest channel is 1: (2.0, 1.6, 1.0) becomes
            // (1.0, 0.8, 0.5). At night the glass shows only this glow, as its other colours are
            // black.
            const float m = 1.0f / std::max({lights.GetR(), lights.GetG(), lights.GetB()});
            glass->SetDiffuse(0.0f, 0.0f, 0.0f, 1.0f);
            glass->SetAmbient(0.0f, 0.0f, 0.0f, 1.0f);
            glass->SetSpecular(0.0f, 0.0f, 0.0f, 1.0f, 0.0f);
            glass->SetEmissive(m * lights.GetR(), m * lights.GetG(), m * lights.GetB(), 1.0f);
        }
        else
        {
            // By day the glass does not glow and is lit like any white surface.
            glass->SetDiffuse(1.0f, 1.0f, 1.0f, 1.0f);
            glass->SetAmbient(1.0f, 1.0f, 1.0f, 1.0f);
            glass->SetSpecular(0.0f, 0.0f, 0.0f, 1.0f, 0.0f);
            glass->SetEmissive(0.0f, 0.0f, 0.0f, 1.0f);
        }
        m_heldMaterials.push_back(glass);
        const CMResourceRef<CMModel> frame(device->GetModelCache()->GetModel(u"3DModels\\stadium-light-frame.xml"));
        const CMResourceRef<CMModel> shine(device->GetModelCache()->GetModel(u"3DModels\\stadium-light-shine.xml"));
        m_heldModels.push_back(frame);
        m_heldModels.push_back(shine);

        // A step of 0 or less would never end; a downloaded hill may hold
        // one, or one so small that the lights would fill the memory.
        const float step = lights.GetStep();
        const float start = landing.GetFirstX() + lights.GetX0();
        const float end = landing.GetLastX() - 10.0f;
        // The negated form also catches a NaN. Only this record is skipped.
        if (!(step > 0.0f))
            continue;
        // The limit holds for each record by itself and is tested before its first post. The
        // division is made in floats, so a tiny step cannot overflow an integer.
        if (start < end && (end - start) / step >= static_cast<float>(kMaxPlacedLights))
            throw CMExceptionInvalidData(u"Too many lights.");
        for (float x = start; x < end; x += step)
        {
            const bool left = lights.IsLeftSide();
            // The left line lies on the positive z side, so adding D there and subtracting it on
            // the right both lead away from the hill.
            const float z = left ? m_hill->GetLandingLeftProfile()->GetExactY(x) + lights.GetD()
                                 : m_hill->GetLandingRightProfile()->GetExactY(x) - lights.GetD();
            // Resolves a height reference for the current post: "terrain0" is the ground on the
            // centre line, "terrain" the ground at the post itself, and other names are profiles
            // read at x.
            const auto reference = [&](const std::u16string& id)
            {
                if (id == u"terrain0")
                    return m_hill->GetTerrainHeight(x, 0.0f);
                if (id == u"terrain")
                    return m_hill->GetTerrainHeight(x, z);
                return m_hill->GetProfile(id, true)->GetExactY(x);
            };
            const float topReference = reference(lights.GetTRefY());
            const float bottomReference = reference(lights.GetBRefY());
            // Tilts the head down so that its beam falls by H over 1.3 times the distance to the
            // centre line, and so aims somewhat past it. H = 13 and z = 10 give -45 degrees.
            const float tilt = -std::atan(lights.GetH() / (1.3f * std::fabs(z)));
            const float scale = 0.4f * lights.GetSize();
            const float top = topReference + lights.GetH();
            // Top and bottom may have different references, so the pole's length follows from both
            // and is not simply H.
            const float height = top - bottomReference;

            // The first thickness grows with the pole, 0.2 for 40 m, while the second stays at
            // 0.1.
            const CMResourceRef<CMModel> pole(
                new CMPoleMesh(u"%stadiumlight", u"%stadiumlight", height, 0.0025f * height + 0.1f, 0.1f));
            m_heldModels.push_back(pole);
            // Only the cross-section is scaled; the length is already in metres. The pole is
            // placed by its top.
            const CMMatrix4 polePlacement =
                CMMatrix4::Scaling(scale, 1.0f, scale) * CMMatrix4::Translation(x, top, z);
            m_blendMesh->AddModel(pole.Get(), nullptr, &polePlacement, CMVector3());

            // The tilt comes before the half turn, so that heads on both sides lean down towards
            // the hill.
            const CMMatrix4 head = CMMatrix4::Scaling(scale, scale, scale) * CMMatrix4::RotationX(tilt) *
                                   CMMatrix4::RotationY(left ? 0.0f : kPi) * CMMatrix4::Translation(x, top, z);
            m_blendMesh->AddModel(frame.Get(), nullptr, &head, CMVector3());
            if (!m_night)
                continue;
            m_blendMesh->AddModel(shine.Get(), nullptr, &head, CMVector3());
            // With w = 1 the lamp's position takes part in the move to the post. The direction
            // below has w = 0, so it is turned and scaled but not moved.
            const CMVector4 position = CMVector4(0.0f, 0.75f * scale, -0.5f * scale, 1.0f).Transform(head);
            const CMVector4 direction = CMVector4(0.0f, 0.0f, -1.0f, 0.0f).Transform(head);
            CMLight* light = AddLight();
            light->SetType(platform::LightType::Spot);
            light->SetPosition(position.x, position.y, position.z);
            light->SetDirection(direction.x, direction.y, direction.z);
            light->SetAttenuation(0.0f, 0.0f, lights.GetAttn());
            light->SetRange(lights.GetRange());
            // At dusk the level can still be 0; the lights then exist but add nothing.
            const float l = m_lampLevel;
            light->SetDiffuse(l * lights.GetR(), l * lights.GetG(), l * lights.GetB());
            light->SetAmbient(0.5f * l * lights.GetR(), 0.5f * l * lights.GetG(), 0.5f * l * lights.GetB());
            light->SetSpecular(l * lights.GetR(), l * lights.GetG(), l * lights.GetB());
            light->SetFalloff(1.0f);
            light->SetSpotAngles(1.0f, 4.0f);
            light->SetCombined(true);
            light->Enable(true);
        }
    }
}

// Lines the in-run with point lights, spaced evenly along the height profile within each section
// of the side profile. BuildScene calls it only at night.
void CMJumpView::PlaceInrunLights()
{
    const CMHillProfile& inrun = *m_hill->GetInrunProfile();
    for (uint32_t record = 0; record < m_hill->GetInrunLightsCount(); ++record)
    {
        const CMHillInrunLights& lights = m_hill->GetInrunLights(record);
        const CMHillProfile& py = *m_hill->GetProfile(lights.GetRefY(), true);
        const CMHillProfile& pz = *m_hill->GetProfile(lights.GetRefZ(), true);
        const float side = pz.GetSide();
        CMRandom random(false);
        // Restarted for each record, so the small differences in brightness are the same on every
        // build.
        random.Seed(0);
        const float step = lights.GetStep();
        if (!(step > 0.0f))
            continue;

        // The positions first, so that a record asking for too many fails
        // before it has made any.
        std::vector<float> positions;
        const float x1 = lights.GetX1();
        const float x2 = lights.GetX2();
        float xa = x1;
        uint32_t next = 0;
        // Skips the points at or before x1, so that the first section has a positive length.
        while (next < pz.GetPointCount() && pz.GetPoint(next).x <= x1)
            ++next;
        while (xa < x2 && next < pz.GetPointCount())
        {
            // Sections end at the side profile's points or at x2: points at 0, 20 and 50 with x1 =
            // 0 and x2 = 40 give 0 to 20 and 20 to 40.
            const float xb = std::min(pz.GetPoint(next).x, x2);
            const float length = py.GetArcLength(xa, std::min(xb, py.GetLastX()));
            // Rounds to the nearest whole number of lamps and then stretches the spacing to fit: a
            // length of 20 with step 3 gives 7 lamps 2.86 apart, the first at 1.43. A section
            // shorter than half a step gets none.
            const float count = std::floor(length / step + 0.5f);
            if (count > 0.0f)
            {
                if (static_cast<float>(positions.size()) + count > static_cast<float>(kMaxPlacedLights))
                    throw CMExceptionInvalidData(u"Too many lights.");
                const float spacing = length / count;
                for (uint32_t k = 0; k < static_cast<uint32_t>(count); ++k)
                    positions.push_back(py.GetXAtDistance(xa, spacing * (static_cast<float>(k) + 0.5f)));
            }
            // Moves on to the point itself, not to xb. If the point lies beyond x2, the loop
            // condition then ends the walk.
            xa = pz.GetPoint(next).x;
            ++next;
        }

        const float off = -lights.GetD() * side;
        for (const float x : positions)
        {
            const CMVector2 n1 = py.GetNormal(x);
            const CMVector3 axis1(n1.x, n1.y, 0.0f);
            const CMVector3 axis2 = LateralNormal(pz, x);
            // The double cross product leaves the part of the side normal that is perpendicular to
            // the surface normal, so the shift by off runs along the in-run's surface and does not
            // change the height above it.
            const CMVector3 lateral = axis1.Cross(axis2).Cross(axis1).Normalized();
            const CMVector2 exact = py.GetExactNormal(x);
            // The sideways shift may also move the lamp along x, so the height is read where it
            // ends up.
            const float y = py.GetY(x + axis2.x * off) + lights.GetH();
            const CMVector3 base(x + lights.GetN() * exact.x, y + lights.GetN() * exact.y, pz.GetExactY(x));
            const CMVector3 position = base + lateral * off;
            // Varies the lamps by up to 5 percent either way, so that the row does not look
            // uniform.
            const float u = random.Uniform(0.95f, 1.05f);
            const float level = u * m_lampLevel;
            CMLight* light = AddLight();
            light->SetType(platform::LightType::Point);
            light->SetPosition(position.x, position.y, position.z);
            light->SetAttenuation(0.0f, 0.0f, lights.GetAttn());
            light->SetRange(lights.GetRange());
            light->SetDiffuse(level * lights.GetR(), level * lights.GetG(), level * lights.GetB());
            light->SetAmbient(0.25f * level * lights.GetR(), 0.25f * level * lights.GetG(),
                              0.25f * level * lights.GetB());
            light->SetSpecular(0.25f * level * lights.GetR(), 0.25f * level * lights.GetG(),
                               0.25f * level * lights.GetB());
            light->SetCombined(true);
            // Confined to the track: inside both edge lines, above the
            // in-run's surface and below its start.
            const float margin = lights.GetZMargin() - lights.GetD();
            if (const CMHillProfile* leftEdge = m_hill->GetInrunLeftProfile())
            {
                // The left normal is reversed and the right one below is not, so that both point
                // to the side the plane keeps. A missing edge line simply leaves that side open.
                const CMVector3 normal = LateralNormal(*leftEdge, x) * -1.0f;
                const CMVector3 point = CMVector3(x, 0.0f, leftEdge->GetExactY(x)) - normal * margin;
                light->AddClipPlane(normal.x, 0.0f, normal.z, -normal.Dot(point));
            }
            if (const CMHillProfile* rightEdge = m_hill->GetInrunRightProfile())
            {
                const CMVector3 normal = LateralNormal(*rightEdge, x);
                const CMVector3 point = CMVector3(x, 0.0f, rightEdge->GetExactY(x)) - normal * margin;
                light->AddClipPlane(normal.x, 0.0f, normal.z, -normal.Dot(point));
            }
            const CMVector2 surface = inrun.GetNormal(position.x);
            // A point 5 mm back and down from the surface, so that rounding does not clip the
            // light off the surface it should fall on.
            const CMVector3 below(position.x - 0.005f, inrun.GetY(position.x) - 0.005f, 0.0f);
            light->AddClipPlane(surface.x, surface.y, 0.0f, -(surface.x * below.x + surface.y * below.y));
            light->AddClipPlane(1.0f, 0.0f, 0.0f, -(inrun.GetFirstX() - 0.005f));
            light->Enable(true);
        }
    }
}

// Spreads each record's spectators along both sides of the landing hill and around the outrun,
// then adds the distance measurers. BuildEffects must have created the crowd, and BuildScene
// builds it afterwards.
void CMJumpView::PlaceSpectators(const CMPlacementGrid& grid)
{
    float total = 0.0f;
    for (uint32_t i = 0; i < m_hill->GetAudienceCount(); ++i)
        total += static_cast<float>(std::max(0, m_hill->GetAudience(i).GetCount()));
    // The same scheme as for the trees: one share for all records, and 0 when there are no
    // spectators.
    const float fraction = total > 0.0f ? std::min(1.0f, GetSpectatorsSetting() / total) : 0.0f;
    const float c = m_hill->GetOutrunCentreX();
    const float f = m_hill->GetFPointX();
    const float radius = m_hill->GetOutrunRadius();
    const CMHillProfile* leftLine = m_hill->GetLandingLeftProfile();
    const CMHillProfile* rightLine = m_hill->GetLandingRightProfile();
    // Both lines are read below without further checks, so a missing one ends the build here.
    if (leftLine == nullptr || rightLine == nullptr)
        throw CMExceptionInvalidData(u"Referencing undefined profile: \"dhill-left\".");

    for (uint32_t i = 0; i < m_hill->GetAudienceCount(); ++i)
    {
        const CMHillAudience& record = m_hill->GetAudience(i);
        CMTerrainMask* mask = record.GetMask();
        if (mask != nullptr)
            mask->Build(0);
        const bool noMask = mask == nullptr || mask->IsEmpty();
        const int32_t count = std::max(0, record.GetCount());
        const auto n = static_cast<int64_t>(static_cast<float>(count) * fraction);
        // Limited to the outrun's centre, so that the straight part s below cannot become
        // negative.
        const float l = std::min(record.GetX0(), c - f);
        // A reduced crowd draws closer to the edge instead of thinning out: all spectators give
        // 1.0, half of them 0.55.
        const float k = count > 0 ? 0.9f * static_cast<float>(n) / static_cast<float>(count) + 0.1f : 0.1f;
        const float d = record.GetD();
        CMRandom random(false);
        random.Seed(static_cast<uint32_t>(record.GetSeed()));
        // New for each record, so it keeps spectators apart only within their own record.
        CMSpatialGrid spacing;
        int64_t placed = 0;
        for (int64_t attempt = 0; attempt < 3 * n && placed < n; ++attempt)
        {
            // Half a bell curve, densest near the edge. With d = 15 and k = 1 a draw of 1 gives
            // 5.5 m, and the result stays between 0.5 and d.
            const float depth = Clamp(0.5f, d, std::fabs(random.Gaussian()) * k * d / 3.0f + 0.5f);
            const float e = k * d / 3.0f;
            const float s = c - f - l;
            // The lengths of one side are compared: the tail e, the straight s and a quarter
            // circle a. The other side doubles all three, so the shares stay the same. With e = 5,
            // s = 60 and a = 157 they are about 2, 27 and 71 percent.
            const float a = (kPi / 2.0f) * (radius + depth);
            const float u = random.Uniform(0.0f, 1.0f);
            float x = 0.0f;
            float z = 0.0f;
            bool alongSide = true;
            if (u < e / (a + s + e))
                x = f + l - Clamp(0.0f, d, std::fabs(random.Gaussian()) * k * d / 3.0f);
            else if (u < (s + e) / (a + s + e))
                x = random.Uniform(f + l, c);
            else
            {
                // The cosine is not negative in this range, so the arc stays beyond the outrun's
                // centre and closes its far end.
                const float angle = random.Uniform(-kPi / 2.0f, kPi / 2.0f);
                x = c + std::cos(angle) * (radius + depth);
                z = std::sin(angle) * (radius + depth);
                alongSide = false;
            }
            if (alongSide)
            {
                // Chooses the side at random; depth leads away from the hill on both.
                if (random.Next() % 2 == 1)
                    z = rightLine->GetExactY(x) - depth;
                else
                    z = leftLine->GetExactY(x) + depth;
            }
            // TryOccupy must come last, because it claims the place: a spot refused by the grid or
            // the mask would otherwise block a later spectator.
            if (grid.IsOccupied(x, z) || !(noMask || mask->Contains(x, z)) || !spacing.TryOccupy(x, z))
                continue;
            m_spectators->AddSpectator(x, m_hill->GetTerrainHeight(x, z), z);
            ++placed;
        }
        if (mask != nullptr)
            mask->Release();
    }

    // The measurers every 10 m along the landing hill from the end of its
    // terrain to the HS point; the walk also ends at the landing profile's
    // end, beyond which it would make no progress.
    const CMHillProfile& landing = *m_hill->GetLandingProfile();
    const CMHillMeasurers& measurers = m_hill->GetMeasurers();
    CMRandom random(false);
    random.Seed(0);
    float x = m_hill->GetLandingTerrainEndX();
    const float hs = m_hill->GetHsPointX();
    while (x < hs && x < landing.GetLastX())
    {
        // Each step starts from the shifted x of the one before, so the deviations add up along
        // the hill. The HS point is tested before the step, so the last measurer may stand a
        // little beyond it.
        x = landing.GetXAtDistance(x, 10.0f) + random.Uniform(-0.5f, 0.5f);
        // Measurers stand 0.5 to 1 m outside the left edge line.
        const float z = leftLine->GetExactY(x) + random.Uniform(0.5f, 1.0f);
        m_spectators->AddSpectatorOfKind1(x, m_hill->GetTerrainHeight(x, z), z, measurers.c1, measurers.c2);
    }
}
