// Loads arbitrary bytes as a custom hill file (custom hills are downloaded),
// builds the jump view's scene of it on a recording device with the program
// folder's archive, shows the banner and the lines and runs 300 frames of a
// jump at rest through every camera. Every refusal must be a CMException;
// anything else (a crash, a leak, another exception, an unbounded run) is a
// finding.
//
// The seeds carry no terrain profile: building a terrain takes about a second
// here, and the terrain has fuzz coverage of its own.
#include <cstddef>
#include <cstdint>
#include <memory>

#include <ode/ode.h>

#include "core/display_settings.h"
#include "core/exception.h"
#include "core/file_reader.h"
#include "engine/app/clock.h"
#include "frontend/light_maps.h"
#include "hill/hill.h"
#include "jump/jump_simulation.h"
#include "jump/screen/jump_view.h"
#include "jump/wind.h"
#include "jumpers/jumper_models.h"
#include "tests/engine/ui_fixture.h"
#include "tests/fuzz/fuzz_target.h"
#include "tests/support/builtin_hills.h"

namespace
{

// The window manager (on a clock that stands still), the models and the
// light maps are kept from input to input; each input has a view of its own
// (a view keeps its camera and its zooms).
struct JumpViewEnvironment
{
    JumpViewEnvironment() : folder(), archive(folder)
    {
        fixture.GetWindowManager()->GetClock()->SetTimeSource([] { return 0u; });
        SetTreesSetting(100.0f);
        SetSpectatorsSetting(100.0f);
        SetVisibilitySetting(300.0f);
        models = RegisterJumperModels(*fixture.GetDevice()->GetModelCache());
        lightMaps = std::make_unique<CMLightMaps>(*fixture.GetDevice());
    }

    hvr4test::ProgramFolder folder;
    hvr4test::ProgramArchive archive;
    uitest::UiFixture fixture;
    CMJumperModels models;
    std::unique_ptr<CMLightMaps> lightMaps;
};

JumpViewEnvironment* g_jumpViewEnvironment = nullptr;

} // namespace

HVR4_FUZZ_INITIALIZE(jump_view)
{
    dInitODE2(0);
    dAllocateODEDataForThread(dAllocateMaskAll);
    g_jumpViewEnvironment = new JumpViewEnvironment();
}

HVR4_FUZZ_TARGET(jump_view)
{
    if (size > 65536)
        return 0;
    CMHill hill;
    try
    {
        hill.LoadFromMemory(u"Fuzz-HS100-NOR.xml", true, 300.0f, false, CMByteBuffer(data, data + size));
    }
    catch (const CMException&)
    {
        return 0;
    }
    fuzztest::StartInput(*g_jumpViewEnvironment->fixture.GetWindowManager());
    const auto owner = std::make_unique<CMJumpView>(g_jumpViewEnvironment->fixture.GetWindowManager());
    CMJumpView& view = *owner;
    g_jumpViewEnvironment->fixture.GetRoot()->AddChild(&view);
    CMWind wind(false);
    CMJumpSimulation simulation;
    simulation.SetHill(&hill);
    simulation.SetWind(&wind);
    try
    {
        simulation.Prepare(hill.GetStartGate().GetDefaultGate(), 1, 1000);
        view.SetSimulation(&simulation);
        const float snowiness = (size & 1) != 0 ? 0.0f : 0.7f;
        view.BuildScene(&hill, snowiness, 2011, 1, 19, (size & 2) != 0 ? 23.0f : 13.0f, 3.0f, 0.5f, 0.5f, 3);
        view.ShowStartBanner(static_cast<int32_t>(simulation.GetGate()));
        view.ShowWorldRecordLine(static_cast<float>(hill.GetK()));
        view.ShowQualifyLine(static_cast<float>(hill.GetK()) - 10.0f);
        view.PrepareJump();
        view.SettleWindScenery(1.0f, 0.0f, 0.5f);
        view.PoseJumper(0.0f, true, 0.0f, 1.0f);
        for (int frame = 0; frame < 300; ++frame)
        {
            if (frame % 25 == 0)
                view.SelectCamera(frame / 25);
            view.PoseJumper(1.0f / 150.0f, true, 0.0f, 1.0f);
            view.PoseJumper(0.004f, false, 0.6f, 1.0f);
            view.Update(1.0f / 60.0f, 1.0f);
        }
    }
    catch (const CMException&)
    {
    }
    view.StopSounds();
    view.ClearScene();
    view.SetSimulation(nullptr);
    view.RemoveFromParent();
    return 0;
}
