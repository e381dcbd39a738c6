#pragma once

// What the online room fuzz targets share: a window manager, a user folder of
// their own with the program folder for the built-in hills, the rooms'
// message names and snapshots to enter them with.
#include <cstdlib>
#include <memory>
#include <string>

#include <ode/ode.h>

#include "core/file_system.h"
#include "engine/app/direct_input.h"
#include "engine/graphics/d3d_device.h"
#include "frontend/light_maps.h"
#include "jumpers/jumper_models.h"
#include "jumpers/player.h"
#include "tests/fuzz/fuzz_user_folder.h"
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
        fixture.GetWindowManager()->GetDirectInput()->Create();
        models = RegisterJumperModels(*fixture.GetWindowManager()->GetD3DDevice()->GetModelCache());
        lightMaps = std::make_unique<CMLightMaps>(*fixture.GetWindowManager()->GetD3DDevice());
        std::filesystem::create_directories(fuzzfolder::OnDisk(fuzzfolder::UserPath(u"Hill Records")));
        playerPath = fuzzfolder::UserPath(u"Players\\Ann.plr");
        CMPlayer player;
        player.SetName(u"Ann");
        player.SaveAs(playerPath);
        connection = new onlinetest::RecordingConnection(*fixture.GetWindowManager()->GetNetwork());
    }
    guitest::WidgetFixture fixture;
    fuzzfolder::UserFolder folder;
    hvr4test::ProgramFolder program;
    // The loading screen's picture comes from the program's archive.
    hvr4test::ProgramArchive archive{program};
    CMJumperModels models;
    std::unique_ptr<CMLightMaps> lightMaps;
    std::u16string playerPath;
    onlinetest::RecordingConnection* connection = nullptr;
};

inline Environment& Get()
{
    static Environment* environment = new Environment();
    return *environment;
}

// The messages a room handles, by name.
inline const char16_t* const kMessageNames[] = {
    u"ADD PLAYER",       u"REMOVE PLAYER",      u"PL READY",           u"PL HOLD",        u"PL RESULT",
    u"UPDATE ELO",       u"WAIT PLAYERS",       u"START CUP",          u"START JUMP",     u"FINISH ROUND",
    u"START NEXT ROUND", u"FINISH COMPETITION", u"START NEXT COMPETITION", u"SAY PUBLIC", u"SAY PRIVATE",
    u"SAID PRIVATE",     u"ME",                 u"STOP FLOODING",      u"IGNORE",         u"UNIGNORE",
    u"KICK",             u"UNKICK",             u"KICKED OUT",         u"ADD FRIEND RESULT", u"SYSTEM MESSAGE",
    u"DOWNLOAD REPLAY",  u"REPLAY",             u"CHAT ON",            u"CHAT OFF",       u"UPDATE HILL RECORD",
    u"RESET HILL RECORDS"};
inline constexpr size_t kMessageNameCount = sizeof kMessageNames / sizeof kMessageNames[0];

// Rooms waiting for players on the small built-in hill, with Ann, Bob and Cid.
inline const char16_t* const kIndividualSnapshot =
    u"1\nWAITPLAYERS\n0\nfalse\nx\nfalse\n10\n1\nLindvika-HS104-NOR\n2\n0\nfalse\n0\ntrue\n0\n0\n3\n"
    u"Ann\nNOR\n1500\ntrue\ntrue\nfalse\ntrue\ntrue\n0\n0\n0\n0\n0\n0\n"
    u"Bob\nAUT\n1400\ntrue\ntrue\nfalse\ntrue\ntrue\n0\n0\n0\n0\n0\n0\n"
    u"Cid\nNOR\n1300\ntrue\ntrue\nfalse\ntrue\ntrue\n0\n0\n0\n0\n0\n0\n"
    u"1\n2\n5000\n3\nLabel\n40\n5\n0\ntrue\ntrue\n0\n0\n0\n0\n";
inline const char16_t* const kTeamSnapshot =
    u"1\nWAITPLAYERS\n0\nx\nfalse\n10\n1\nLindvika-HS104-NOR\n1\n0\n0\n0\n3\n"
    u"Ann\nNOR\n1500\ntrue\ntrue\nfalse\ntrue\ntrue\n"
    u"Bob\nAUT\n1400\ntrue\ntrue\nfalse\ntrue\ntrue\n"
    u"Cid\nNOR\n1300\ntrue\ntrue\nfalse\ntrue\ntrue\n"
    u"0\n1\n2\n5000\n3\nLabel\n40\n0\n0\n0\n0\n";

} // namespace roomfuzz
