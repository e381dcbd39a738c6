// The jump view's six distance lines across the landing hill and its start
// banner in three lamp colours.
#include "core/display_settings.h"
#include "core/math_constants.h"
#include "engine/app/window_manager.h"
#include "engine/graphics/render_device.h"
#include "engine/scene/light.h"
#include "engine/scene/material.h"
#include "engine/scene/material_cache.h"
#include "engine/scene/mesh_object.h"
#include "engine/scene/model.h"
#include "engine/scene/model_cache.h"
#include "engine/sprites/bitmap_font.h"
#include "engine/sprites/font_manager.h"
#include "engine/world/precipitation.h"
#include "hill/hill.h"
#include "hill/hill_inrun_records.h"
#include "hill/hill_profile.h"
#include "hill/scenery/distance_line.h"
#include "hill/scenery/shine.h"
#include "hill/scenery/start_gate.h"
#include "jump/jump_simulation.h"
#include "jump/screen/jump_view.h"

namespace
{

// The lamp colours: 0 yellow, 1 green, 2 red.
struct LampColours
{
    // Three channels with no alpha, in the order red, green, blue. SetStartLightColours reuses
    // them as the light's specular colour, so a change here alters both.
    float diffuse[3];
    float ambient[3];
    float emissive[3];
    // Packed with red, green and blue in the low three bytes, so 0x70ffff00 is yellow. It goes to
    // CMShine unchanged.
    uint32_t shine;
};
// The index also selects the entry in m_startBannerMeshes and kLampCopies, and Update passes the
// countdown state as that index. Reordering the rows would show a wrong lamp for a state.
const LampColours kLamps[3] = {
    {{0.4f, 0.4f, 0.0f}, {0.1f, 0.01f, 0.0f}, {0.9f, 0.9f, 0.0f}, 0x70ffff00u},
    {{0.0f, 0.4f, 0.0f}, {0.0f, 0.1f, 0.0f}, {0.0f, 0.85f, 0.0f}, 0x7000ff00u},
    {{0.4f, 0.0f, 0.0f}, {0.1f, 0.0f, 0.0f}, {0.9f, 0.0f, 0.0f}, 0x70ff0000u},
};


const char16_t* const kLampMaterial = u"%startbanner-light";
// The banners are built unlit (the device lights them), so a mesh reads its
// lamp's material when it draws: on the one shared material all three would
// show the colour it was given last. Each mesh's lamp takes a copy of the
// material as it is while that mesh is built.
const char16_t* const kLampCopies[3] = {u"%startbanner-light-0", u"%startbanner-light-1",
                                        u"%startbanner-light-2"};

// Carries over the four colours and the specular power and nothing else, so any other property of
// the source stays behind.
void CopyMaterial(CMMaterial& target, const CMMaterial& source)
{
    const platform::ColorValue& d = source.GetDiffuse();
    const platform::ColorValue& a = source.GetAmbient();
    const platform::ColorValue& e = source.GetEmissive();
    const platform::ColorValue& s = source.GetSpecular();
    target.SetDiffuse(d.r, d.g, d.b, d.a);
    target.SetAmbient(a.r, a.g, a.b, a.a);
    target.SetEmissive(e.r, e.g, e.b, e.a);
    target.SetSpecular(s.r, s.g, s.b, s.a, source.GetPower());
}

// Points the lamp model's batch at a material while it lives, and back at
// the shared one afterwards (the model is the cache's, shared by all users).
class LampMaterialSwitch
{
public:
    // FindBatch may find nothing. Use and the destructor then do nothing, and the lamp keeps the
    // material it had.
    explicit LampMaterialSwitch(CMModel& lamp) : m_batch(lamp.FindBatch(u"lamp")) {}
    // Runs during stack unwinding too, so a build that throws halfway cannot leave the cached
    // model pointing at one of the numbered copies.
    ~LampMaterialSwitch()
    {
        if (m_batch != nullptr)
            m_batch->SetMaterial(kLampMaterial);
    }
    LampMaterialSwitch(const LampMaterialSwitch&) = delete;
    LampMaterialSwitch& operator=(const LampMaterialSwitch&) = delete;
    void Use(const std::u16string& material)
    {
        if (m_batch != nullptr)
            m_batch->SetMaterial(material);
    }

private:
    // Not owned: the lamp model has to outlive the switch. BuildStartBanners ensures this by
    // declaring the switch after the model reference, since locals are destroyed in reverse order.
    CMModelBatch* m_batch;
};

} // namespace

bool CMJumpView::IsDistanceOnHill(float distance) const
{
    // The simulation's hill takes precedence, and the view's own hill serves when there is no
    // simulation or it has no hill.
    const CMHill* hill = m_simulation != nullptr && m_simulation->GetHill() != nullptr ? m_simulation->GetHill()
                                                                                       : m_hill;
    // Both ends are excluded, so a distance of 0 gives no line, and neither does one exactly at
    // GetF().
    return hill != nullptr && distance > 0.0f && distance < hill->GetF();
}

// Rebuilds one line mesh from nothing on each call. Whichever way it ends, the mesh has been
// built, with or without a line in it.
void CMJumpView::ShowLine(uint32_t index, float distance, bool on, uint32_t colour)
{
    CMMeshObject& mesh = *m_distanceLineMeshes[index];
    mesh.Clear();
    // m_hill is tested separately because IsDistanceOnHill may have answered from the simulation's
    // hill, while the line below is laid on m_hill.
    if (on && m_hill != nullptr && IsDistanceOnHill(distance))
    {
        try
        {
            CMRenderDevice* device = GetWindowManager()->GetRenderDevice();
            const bool summer = m_snowiness == 0.0f;
            // Index 5 is the qualification line, whose class takes no colour. The casts give both
            // branches of the conditional one common type.
            const CMResourceRef<CMModel> line(
                index == 5 ? static_cast<CMModel*>(new CMQualifyLine(device, *m_hill, summer, distance))
                           : static_cast<CMModel*>(new CMDistanceLine(device, *m_hill, summer, distance, colour)));
            mesh.AddModel(line.Get(), nullptr, nullptr, CMVector3());
            mesh.Build(true, false);
        }
        catch (...)
        {
            // A failed line leaves its mesh empty.
            mesh.Clear();
            mesh.Build(true, false);
            throw;
        }
        return;
    }
    mesh.Build(true, false);
}

// The display setting is read at the time of the call, so a changed setting shows up when the line
// is next set. The other five lines work the same way.
void CMJumpView::ShowLocalRecordLine(float distance)
{
    ShowLine(0, distance, GetLrLineSetting(), 0x774548ffu);
}

void CMJumpView::ShowWorldRecordLine(float distance)
{
    ShowLine(1, distance, GetWrLineSetting(), 0x7712e9ffu);
}

void CMJumpView::ShowPersonalBestLine(float distance)
{
    ShowLine(2, distance, GetPbLineSetting(), 0x77ff9c01u);
}

void CMJumpView::ShowLeadLine(float distance)
{
    ShowLine(3, distance, GetLeadLineSetting(), 0x7740ff3eu);
}

// Shares its setting with ShowLeadLine, so the two lead lines are switched on and off together.
void CMJumpView::ShowSecondLeadLine(float distance)
{
    ShowLine(4, distance, GetLeadLineSetting(), 0x77ff10fbu);
}

void CMJumpView::ShowQualifyLine(float distance)
{
    ShowLine(5, distance, GetQualifyLineSetting(), 0);
}

// The lamp indexes kLamps directly and must be 0, 1 or 2; Update tests the countdown state for
// this before calling.
void CMJumpView::SetStartLightColours(int32_t lamp)
{
    if (m_startLight == nullptr)
        return;
    const LampColours& colours = kLamps[lamp];
    m_startLight->SetDiffuse(colours.diffuse[0], colours.diffuse[1], colours.diffuse[2]);
    m_startLight->SetAmbient(colours.ambient[0], colours.ambient[1], colours.ambient[2]);
    m_startLight->SetSpecular(colours.diffuse[0], colours.diffuse[1], colours.diffuse[2]);
}

void CMJumpView::ShowStartBanner(int32_t gate)
{
    try
    {
        BuildStartBanners(gate);
    }
    catch (...)
    {
        // A failed build leaves the banners empty rather than unbuilt (an
        // unbuilt mesh cannot be drawn).
        for (auto& banner : m_startBannerMeshes)
        {
            // Banners finished before the failure are kept. If the second one throws, the first
            // stays complete and the other two become empty.
            if (!banner->IsBuilt())
            {
                banner->Clear();
                banner->Build(true, false);
            }
        }
        throw;
    }
}

// Builds one full banner per lamp colour, so that a countdown change in Update needs no
// rebuilding, just a switch of visibility.
void CMJumpView::BuildStartBanners(int32_t gate)
{
    for (auto& banner : m_startBannerMeshes)
        banner->Clear();
    if (m_hill == nullptr)
    {
        for (auto& banner : m_startBannerMeshes)
            banner->Build(true, false);
        return;
    }
    CMRenderDevice* device = GetWindowManager()->GetRenderDevice();
    CMMaterialCache* materials = device->GetMaterialCache();
    const CMResourceRef<CMMaterial> lamp(materials->CreateMaterial(kLampMaterial));
    const CMHillStartBanner& record = m_hill->GetStartBanner();
    const CMResourceRef<CMModel> frame(device->GetModelCache()->GetModel(u"3DModels\\startbanner.xml"));
    const CMResourceRef<CMModel> gateModel(new CMStartGate(*m_hill));
    const CMResourceRef<CMModel> lampModel(device->GetModelCache()->GetModel(u"3DModels\\startbanner-light.xml"));
    const CMResourceRef<CMModel> text(new CMModel(u""));
    const CMResourceRef<CMBitmapFont> font(device->GetFontManager()->GetFont(u"Fonts\\hill.xml"));

    // With row vectors the left factor applies first: the text makes a quarter turn about Y and is
    // then raised by 0.97.
    const CMMatrix4 textPlacement = CMMatrix4::RotationY(kPi / 2.0f) * CMMatrix4::Translation(0.0f, 0.97f, 0.0f);
    font->BuildTextMesh(*text, textPlacement, u"Materials\\banner.xml", 0xff555555u, record.GetText(),
                        record.GetTextSize(), 5.0f, -15.0f, 1, 0, -1.0f, -1.0f, 5.0f);
    text->ComputeNormals();

    const CMVector3 p = m_hill->GetGatePosition(gate);
    const float x = p.x - 0.8f;
    // The height is read from the inrun profile at the banner's own x, not taken from the gate, so
    // the banner follows the slope. With the gate at x = -90 it stands at -90.8, 0.2 above the
    // profile there.
    const float y = m_hill->GetInrunProfile()->GetExactY(x) + 0.2f;
    const float z = record.GetZ();
    const CMMatrix4 placement = CMMatrix4::Translation(x, y, z);
    const CMMatrix4 gatePlacement = CMMatrix4::Translation(p.x, p.y, 0.0f);
    LampMaterialSwitch lampSwitch(*lampModel);

    for (uint32_t i = 0; i < 3; ++i)
    {
        const LampColours& colours = kLamps[i];
        SetStartLightColours(static_cast<int32_t>(i));
        // Has to come before CopyMaterial, which takes the shared material as it is at that
        // moment.
        lamp->SetEmissive(colours.emissive[0], colours.emissive[1], colours.emissive[2], 1.0f);
        CMMeshObject& mesh = *m_startBannerMeshes[i];
        mesh.AddModel(frame.Get(), nullptr, &placement, CMVector3());
        if (!text->GetBatches().empty())
            mesh.AddModel(text.Get(), nullptr, &placement, CMVector3());
        // Declared outside the condition so that both references are still held when the mesh is
        // built below.
        CMResourceRef<CMModel> shine;
        CMResourceRef<CMMaterial> copy;
        if (record.HasLight())
        {
            copy = CMResourceRef<CMMaterial>(materials->CreateMaterial(kLampCopies[i]));
            CopyMaterial(*copy, *lamp);
            lampSwitch.Use(kLampCopies[i]);
            mesh.AddModel(lampModel.Get(), nullptr, &placement, CMVector3());
            // The shine sits one unit further back than the banner, so a gate at x = -90 puts it
            // at -91.8.
            shine = CMResourceRef<CMModel>(new CMShine(device, *m_hill->GetInrunProfile(), x - 1.0f, z, colours.shine));
            mesh.AddModel(shine.Get(), nullptr, nullptr, CMVector3());
        }
        mesh.AddModel(gateModel.Get(), nullptr, &gatePlacement, CMVector3());
        if (m_startLight != nullptr)
            m_startLight->SetPosition(x, y, z);
        mesh.Build(false, false);
        mesh.SetRenderOrder(2);
    }
    // The loop leaves the light red from its last pass, so it is put back to yellow here.
    SetStartLightColours(0);
    if (m_startLight != nullptr)
        m_startLight->Enable(record.HasLight());
    if (m_precipitationEffect.Get() != nullptr)
    {
        m_precipitationEffect->ResetViewMotion();
        m_precipitationEffect->Reset();
    }
}
