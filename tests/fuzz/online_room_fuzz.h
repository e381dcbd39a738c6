#pragma once

// What the online room fuzz targets with screens share: a window manager, a
// user folder of their own with the program folder for the built-in hills;
// the rooms' message names and snapshots are in room_inputs.h. The window
// manager, the models and the light maps are kept from input to input; each
// input starts from the user folder as it was made and a connection of its
// own (Start), and makes its room itself.
#include <cstdlib>
#include <memory>
#include <string>

#include <ode/ode.h>

#include "core/file_system.h"
#include "engine/app/input_devices.h"
#include "engine/graphics/render_device.h"
#include "frontend/light_maps.h"
#include "jumpers/jumper_models.h"
#include "jumpers/player.h"
#include "online/rooms/online_individual_room.h"
#include "online/rooms/online_team_room.h"
#include "tests/fuzz/fuzz_user_folder.h"
#include "tests/fuzz/room_inputs.h"
#include "tests/gui/widget_fixture.h"
#include "tests/online/lobby_doubles.h"
#include "tests/support/builtin_hills.h"

namespace roomfuzz
{

struct Environment
{
    Environment()
    {
        // The rooms' jump screens: ODE, the mouse, the jumper models and the light maps,
        // as the game's start-up makes them.
        dInitODE2(0);
        dAllocateODEDataForThread(dAllocateMaskAll);
        fixture.GetWindowManager()->GetInputDevices()->Create();
        models = RegisterJumperModels(*fixture.GetWindowManager()->GetRenderDevice()->GetModelCache());
        lightMaps = std::make_unique<CMLightMaps>(*fixture.GetWindowManager()->GetRenderDevice());
    }

    // The rooms write the hills' records and the player's file.
    void Start()
    {
        folder.Empty();
        std::filesystem::create_directories(fuzzfolder::OnDisk(fuzzfolder::UserPath(u"Hill Records")));
        playerPath = fuzzfolder::UserPath(u"Players\\Ann.plr");
        CMPlayer player;
        player.SetName(u"Ann");
        player.SaveAs(playerPath);
        fuzztest::StartInput(*fixture.GetWindowManager());
        connection =
            std::make_unique<onlinetest::RecordingConnection>(*fixture.GetWindowManager()->GetNetwork());
    }
    guitest::WidgetFixture fixture;
    fuzzfolder::UserFolder folder;
    hvr4test::ProgramFolder program;
    // The loading screen's picture comes from the program's archive.
    hvr4test::ProgramArchive archive{program};
    CMJumperModels models;
    std::unique_ptr<CMLightMaps> lightMaps;
    std::u16string playerPath;
    std::unique_ptr<onlinetest::RecordingConnection> connection;
};

// The room an input enters, individual or team, on the input's connection.
struct Room
{
    Room(Environment& environment, bool isTeam)
    {
        CMWindowManager* windowManager = environment.fixture.GetWindowManager();
        if (isTeam)
            team.Reset(new CMOnlineTeamRoom(windowManager));
        else
            individual.Reset(new CMOnlineIndividualRoom(windowManager));
        Get().SetConnection(environment.connection.get());
    }
    CMOnlineRoomBase& Get() { return team ? static_cast<CMOnlineRoomBase&>(*team) : *individual; }

    CMCountedPtr<CMOnlineIndividualRoom> individual;
    CMCountedPtr<CMOnlineTeamRoom> team;
};

inline Environment& Get()
{
    static Environment* environment = new Environment();
    return *environment;
}

} // namespace roomfuzz
