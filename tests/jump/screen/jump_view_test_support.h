#pragma once

#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "core/display_settings.h"
#include "engine/app/window_manager.h"
#include "engine/graphics/render_device.h"
#include "engine/graphics/texture.h"
#include "hill/hill.h"
#include "jump/jump_simulation.h"
#include "jump/screen/jump_view.h"
#include "jump/wind.h"
#include "jumpers/jumper_models.h"
#include "tests/engine/ui_fixture.h"
#include "tests/support/builtin_hills.h"
#include "tests/support/shared_assets.h"

// The jump view on a built-in hill of the program folder with a simulation
// at rest at the hill's default gate, drawn by a recording device.
namespace viewtest
{

// Display settings with few trees and spectators, so builds stay quick; put
// back afterwards.
class ReducedDetails
{
public:
    ReducedDetails()
        : m_trees(GetTreesSetting()), m_spectators(GetSpectatorsSetting()), m_visibility(GetVisibilitySetting()),
          m_flags(GetFlagsSetting()), m_traces(GetTracesSetting()), m_clouds(GetCloudsSetting())
    {
        SetTreesSetting(300.0f);
        SetSpectatorsSetting(300.0f);
        SetVisibilitySetting(1000.0f);
        SetFlagsSetting(true);
        SetTracesSetting(true);
        SetCloudsSetting(true);
    }
    ~ReducedDetails()
    {
        SetTreesSetting(m_trees);
        SetSpectatorsSetting(m_spectators);
        SetVisibilitySetting(m_visibility);
        SetFlagsSetting(m_flags);
        SetTracesSetting(m_traces);
        SetCloudsSetting(m_clouds);
    }

private:
    float m_trees;
    float m_spectators;
    float m_visibility;
    bool m_flags;
    bool m_traces;
    bool m_clouds;
};

// The two light maps the hill models draw with, which the main game object
// loads at start-up, held while a test runs.
class LightMaps
{
public:
    explicit LightMaps(CMRenderDevice& device)
        : m_map(Load(device, u"%lightmap", u"Textures\\lightmap.png")),
          m_soft(Load(device, u"%lightmap-soft", u"Textures\\lightmap-soft.png"))
    {
    }

private:
    static CMResourceRef<CMTexture> Load(CMRenderDevice& device, const char16_t* name, const char16_t* file)
    {
        CMResourceRef<CMTexture> texture(device.GetTextureCache()->GetNamedTexture(name));
        texture->LoadFile(file, 3, 0);
        return texture;
    }

    CMResourceRef<CMTexture> m_map;
    CMResourceRef<CMTexture> m_soft;
};

// The weather of a test scene.
struct Weather
{
    float snowiness = 0.8f;
    float timeOfDay = 13.0f;
    float precipitation = 0.3f;
    float cloudiness = 0.5f;
};

class ViewTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!std::filesystem::exists(hvr4test::GameFolder() / "Data Files" / "Keys.xml"))
            GTEST_SKIP() << "the program folder has not been built (target hvr4_game_data)";
        m_folder = std::make_unique<hvr4test::ProgramFolder>();
        m_archive = std::make_unique<hvr4test::ProgramArchive>(*m_folder);
        m_fixture = std::make_unique<uitest::UiFixture>();
        // Read once for the process.
        m_sharedModels =
            hvr4test::ShareFigureModels(*m_fixture->GetDevice()->GetModelCache(), m_archive->Get());
        m_models = RegisterJumperModels(*m_fixture->GetDevice()->GetModelCache());
        m_lightMaps = std::make_unique<LightMaps>(*m_fixture->GetDevice());
    }

    void TearDown() override
    {
        if (m_view)
            m_fixture->GetRoot()->RemoveChild(m_view.get());
        m_view.reset();
        m_simulation.reset();
        m_lightMaps.reset();
        m_models = CMJumperModels();
        m_sharedModels.clear();
        m_fixture.reset();
        m_archive.reset();
        m_folder.reset();
    }

    // The view on the hill with a prepared simulation at its default gate.
    CMJumpView& MakeView(const std::u16string& hillName = u"Lindvika-HS104-NOR")
    {
        m_hill = &hvr4test::SharedBuiltinHill(hillName);
        return MakeViewOn(*m_hill);
    }

    CMJumpView& MakeViewOn(CMHill& hill)
    {
        m_hill = &hill;
        m_simulation = std::make_unique<CMJumpSimulation>();
        m_simulation->SetHill(m_hill);
        m_simulation->SetWind(&m_wind);
        m_simulation->SetSnowiness(0.8f);
        m_simulation->Prepare(m_hill->GetStartGate().GetDefaultGate(), 7, 1000);
        m_view = std::make_unique<CMJumpView>(m_fixture->GetWindowManager());
        m_fixture->GetRoot()->AddChild(m_view.get());
        m_view->SetSimulation(m_simulation.get());
        return *m_view;
    }

    void Build(const Weather& weather = Weather(), uint32_t seed = 5)
    {
        m_view->BuildScene(m_hill, weather.snowiness, 2011, 1, 19, weather.timeOfDay, 3.0f, weather.precipitation,
                           weather.cloudiness, seed);
    }

    // The view ready for a jump: scene, banner, preparation and first pose.
    void Ready(const Weather& weather = Weather())
    {
        Build(weather);
        m_view->ShowStartBanner(static_cast<int32_t>(m_simulation->GetGate()));
        m_view->PrepareJump();
        const CMVector3 w = m_wind.GetCurrentWind();
        m_view->SettleWindScenery(w.x, w.y, w.z);
        m_view->PoseJumper(0.0f, true, 0.0f, 1.0f);
    }

    ReducedDetails m_details;
    std::unique_ptr<hvr4test::ProgramFolder> m_folder;
    std::unique_ptr<hvr4test::ProgramArchive> m_archive;
    std::unique_ptr<uitest::UiFixture> m_fixture;
    CMJumperModels m_models;
    std::vector<CMResourceRef<CMModel>> m_sharedModels;
    std::unique_ptr<LightMaps> m_lightMaps;
    CMHill* m_hill = nullptr;
    CMWind m_wind{false};
    std::unique_ptr<CMJumpSimulation> m_simulation;
    std::unique_ptr<CMJumpView> m_view;
};

} // namespace viewtest
