/*
 * Shows one ski jumper flying towards a fixed camera, in a scene of its own with two lights and
 * fog. The constructor makes the scene, Setup starts the clock, and Update then moves the figure
 * by the time passed. The figure is made late, by Dress, which calls Build and then adds outfit,
 * flag and bib for the nation found from the user's territory. Until then m_figure is null and
 * Update has nothing to place.
 */
#include "frontend/intro_jumper.h"

#include <map>

#include "core/matrix.h"
#include "core/text_conversion.h"
#include "core/vector.h"
#include "engine/app/clock.h"
#include "engine/app/window_manager.h"
#include "engine/graphics/render_device.h"
#include "engine/scene/fog.h"
#include "engine/scene/light.h"
#include "engine/scene/mesh_object.h"
#include "engine/scene/scene.h"
#include "engine/sprites/sprite_renderer.h"
#include "engine/world/flag_texture.h"
#include "frontend/territory_codes.h"
#include "jumpers/bib.h"
#include "jumpers/bib_renderer.h"
#include "jumpers/jumper_figure.h"
#include "jumpers/outfit.h"
#include "jumpers/outfit_texture_builder.h"
#include "platform/user_locale.h"

namespace
{

// The figure in flight: the head tilted about 19 degrees forward; the other
// joints rest in the skeleton's own pose.
CMMatrix4 HeadPose()
{
    CMMatrix4 head = CMMatrix4::Identity();
    const float rows[4][4] = {{1.0f, -0.0035f, -0.0042f, 0.0f},
                              {0.0047f, 0.944f, 0.3298f, 0.0f},
                              {0.0028f, -0.3298f, 0.944f, 0.0f},
                              {-0.0029f, 0.0006f, -0.3334f, 1.0f}};
    // Stored row by row with the translation in the last row: -0.3334 in row 3, column 2 goes to
    // m[14].
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            head.m[r * 4 + c] = rows[r][c];
    return head;
}

void SetUpLight(CMLight& light, float r, float g, float b, float ambient, float dx)
{
    // The two calls pass dx as 1 and -1, so the lights mirror each other about the view axis. Only
    // the first brings ambient light, 0.5.
    light.SetType(platform::LightType::Directional);
    light.SetDiffuse(r, g, b);
    light.SetSpecular(r, g, b);
    light.SetAmbient(ambient, ambient, ambient);
    light.SetDirection(dx, 0.3f, 1.0f);
    light.Enable(true);
}

} // namespace

std::u16string LocaleToNation(const std::u16string& country)
{
    // Filled once, at the first call, and only read afterwards.
    static const std::map<std::u16string, std::u16string> table = []
    {
        std::map<std::u16string, std::u16string> rows;
        for (const char16_t* same :
             {u"ARG", u"AUS", u"AUT", u"BEL", u"BIH", u"BLR", u"CAN", u"CHN", u"CZE", u"ESP", u"EST",
              u"FIN", u"FRA", u"GBR", u"GEO", u"HUN", u"ISL", u"ITA", u"JPN", u"KAZ", u"KOR", u"LTU",
              u"NOR", u"POL", u"ROU", u"RUS", u"SRB", u"SWE", u"SVK", u"TUR", u"UKR", u"USA"})
            rows[same] = same;
        // Only the left column is a key, so "DEU" gives "GER", while "GER" itself is not found and
        // falls back to "FIN".
        const char16_t* const renamed[][2] = {{u"BGR", u"BUL"}, {u"HRV", u"CRO"}, {u"DNK", u"DEN"},
                                              {u"DEU", u"GER"}, {u"LVA", u"LAT"}, {u"NLD", u"NED"},
                                              {u"ROM", u"ROU"}, {u"SVN", u"SLO"}, {u"CHE", u"SUI"}};
        for (const auto& row : renamed)
            rows[row[0]] = row[1];
        return rows;
    }();
    const auto found = table.find(country);
    return found != table.end() ? found->second : u"FIN";
}

std::u16string GetUserNation()
{
    const char* country = FindCountryCode(platform::GetUserTerritory());
    return country != nullptr ? LocaleToNation(AnsiToWide(country)) : u"FIN";
}

CMIntroJumper::CMIntroJumper(CMWindowManager* windowManager, float x, float y, float width, float height)
    : CMSceneView(windowManager, nullptr, x, y, width, height)
{
    CMRenderDevice* device = windowManager->GetRenderDevice();
    // The base class was built without a scene, as the scene has to come from the device first.
    m_scene.reset(device->GetSpriteRenderer()->CreateScene());
    SetScene(m_scene.get());

    // Warm orange from one side, cool blue from the other.
    m_light1 = std::make_unique<CMLight>(m_scene.get());
    SetUpLight(*m_light1, 1.0f, 0.5f, 0.0f, 0.5f, 1.0f);
    m_light2 = std::make_unique<CMLight>(m_scene.get());
    SetUpLight(*m_light2, 0.0f, 0.5f, 1.0f, 0.0f, -1.0f);

    // Beyond 3 units the figure is lost in the black.
    m_fog = std::make_unique<CMFog>(m_scene.get(), 0xFF000000u, 0.0f, 3.0f, 0.0f);
    m_scene->SetFog(m_fog.get());

    // This is 1 on a 4 : 3 display and 1.33 on 16 : 9, where the angle grows from 1.047 (60
    // degrees) to 1.396. The far plane at 3 lies where the fog is full, so the figure is not seen
    // being cut off.
    const float wide = 0.75f * device->GetAspectRatio();
    m_scene->SetPerspective(1.047f * wide, wide * (width / height), 0.01f, 3.0f);
    m_scene->SetLookAt(CMVector3(0.0f, 0.0f, 0.0f), CMVector3(0.0f, 0.0f, 1.0f), CMVector3(0.0f, 1.0f, 0.0f));
}

CMIntroJumper::~CMIntroJumper()
{
    // The scene goes last, after everything drawn in it.
    SetScene(nullptr);
    m_figure.reset();
    // The scene drops its pointer to the fog before the fog is destroyed. The scene itself goes
    // with the members.
    m_scene->SetFog(nullptr);
    m_fog.reset();
    m_light2.reset();
    m_light1.reset();
}

void CMIntroJumper::Setup()
{
    m_updates = 0;
    // Must be set before Update, which measures from it. A second Setup restarts the flight but
    // keeps a figure already dressed.
    m_start = GetWindowManager()->GetClock()->GetFrameTime();
    Update();
}

void CMIntroJumper::Build()
{
    const CMMatrix4 leftSki = CMMatrix4::Translation(0.15f, -1.09f, -0.23f);
    const CMMatrix4 rightSki = CMMatrix4::Translation(-0.15f, -1.09f, -0.23f);
    m_figure = std::make_unique<CMJumperFigure>(GetWindowManager()->GetRenderDevice(), m_scene.get(),
                                                &leftSki, &rightSki);
    m_figure->PoseJoint(u"tail", CMMatrix4::Identity());
    m_figure->PoseJoint(u"head", HeadPose());
}

CMMeshObject* CMIntroJumper::GetBodyMesh() const
{
    return m_figure != nullptr ? m_figure->GetBody() : nullptr;
}

void CMIntroJumper::Dress()
{
    // Everything below uses m_figure, so Build comes first. If it throws, m_dressed stays false
    // and the next Update tries again; an error after that line is not retried.
    Build();
    m_dressed = true;
    m_figure->GetTextureBuilder()->Build(CMOutfit());
    m_nation = GetUserNation();
    m_figure->GetFlagTexture()->SetNation(m_nation);
    CMBib bib;
    // A bib that cannot be loaded is printed blank, not half-read.
    if (!bib.Load(u"Default", u"Default", false))
        bib = CMBib();
    m_figure->GetBibRenderer()->Render(bib, 1, 0, u"Quillaron", m_nation, u"", u"");
}

void CMIntroJumper::Update()
{
    CMSceneView::Update();
    const uint32_t elapsed = GetWindowManager()->GetClock()->GetElapsed(m_start);
    ++m_updates;
    // Setup's update makes the count 1 and the first frame's makes it 2, so the next one, at 3,
    // dresses the figure unless a second has passed earlier.
    if (!m_dressed && (m_updates > kUpdatesBeforeDressing || elapsed >= kLatestDressing))
        Dress();
    const float t = static_cast<float>(elapsed);
    // The figure is tipped first and moved afterwards. It starts 7.3 units away and comes 1 unit
    // nearer every 900 ms, so its origin crosses the far plane at 3 after 3870 ms, when it has
    // risen from -0.55 to about 0.05.
    const CMMatrix4 world =
        CMMatrix4::RotationX(-1.2f) * CMMatrix4::Translation(0.0f, t / 6500.0f - 0.55f, 7.3f - t / 900.0f);
    if (m_dressed)
    {
        for (CMMeshObject* mesh :
             {m_figure->GetBody(), m_figure->GetHead(), m_figure->GetLeftSki(), m_figure->GetRightSki()})
            mesh->SetTransform(world);
    }
}
