#pragma once

#include <cstdint>
#include <filesystem>
#include <initializer_list>
#include <string>

#include "core/counted_ptr.h"
#include "core/file_globals.h"
#include "core/file_system.h"
#include "core/program_keys.h"
#include "core/text_conversion.h"
#include "core/user_file_codec.h"
#include "core/user_folders.h"
#include "engine/app/input_devices.h"
#include "frontend/light_maps.h"
#include "jumpers/jumper_models.h"
#include "jumpers/outfit.h"
#include "jumpers/player.h"
#include "online/rooms/online_individual_room.h"
#include "tests/gui/widget_fixture.h"
#include "tests/support/builtin_hills.h"
#include "tools/benchmarks/bench_user_data.h"
#include "tools/user_file_codecs.h"

namespace bench
{

// The k-th player of the online benchmarks' rooms: the local player Ann, then
// P01, P02 and on, so that the names sort as they are numbered.
inline std::u16string RoomPlayerName(uint32_t k)
{
    return k == 0 ? u"Ann" : (k < 10 ? u"P0" : u"P") + UnsignedToText(k);
}

// The server's snapshot of a cup room on Lindvika waiting for `players`
// players named as RoomPlayerName numbers them.
inline std::u16string WaitingRoomSnapshot(uint32_t players)
{
    std::u16string text = u"1\nWAITPLAYERS\n0\ntrue\nx\nfalse\n10\n1\nLindvika-HS104-NOR\n0\n0\n0\n" +
                          UnsignedToText(players) + u"\n";
    for (uint32_t k = 0; k < players; ++k)
        text += RoomPlayerName(k) + u"\nNOR\n1500\ntrue\ntrue\nfalse\nfalse\nfalse\n0\n0\n0\n0\n0\n0\n";
    return text + u"1\n2\n5000\n50\nLabel\n40\n5\n0\ntrue\ntrue\n0\n0\n0\n0\n";
}

// What the game makes at start-up and a room's jump screens use: the jumper
// models in the model cache, the light maps and the mouse. A room cannot be
// entered without them.
struct JumpScreenAssets
{
    explicit JumpScreenAssets(CMWindowManager& windowManager)
        : models(RegisterJumperModels(*windowManager.GetRenderDevice()->GetModelCache())),
          lightMaps(*windowManager.GetRenderDevice())
    {
        windowManager.GetInputDevices()->Create();
    }

    const CMJumperModels models;
    const CMLightMaps lightMaps;
};

// The online benchmarks' ground: a home below `work` with the given user
// folders, the widgets' window manager, the built program folder below
// `buildFolder` with its archive and protected-file codec in the file globals
// while it lives, and the local player Ann's file.
class OnlineGround
{
public:
    OnlineGround(const std::filesystem::path& buildFolder, const std::filesystem::path& work,
                 std::initializer_list<const char16_t*> folders)
        : m_home(work, folders), program(buildFolder / "game"), m_archive(program),
          m_userFiles(program.GetKeys()), playerPath(GetUserFilePath(kPlayersFolder, u"Ann.plr"))
    {
        CMPlayer player;
        player.SetName(u"Ann");
        player.SaveAs(playerPath);
    }
    OnlineGround(const OnlineGround&) = delete;
    OnlineGround& operator=(const OnlineGround&) = delete;

    CMWindowManager* GetWindowManager() { return fixture.GetWindowManager(); }

    // A room entered as Ann on the cup of WaitingRoomSnapshot(players); what
    // it sends goes to `connection`.
    CMCountedPtr<CMOnlineIndividualRoom> EnterWaitingRoom(CMMessageConnection& connection, uint32_t players)
    {
        CMCountedPtr<CMOnlineIndividualRoom> room(new CMOnlineIndividualRoom(GetWindowManager()));
        room->SetConnection(&connection);
        room->Enter(u"Bench Cup", WaitingRoomSnapshot(players), playerPath, CMOutfit(), u"", false, u"Ann",
                    u"NOR", true, nullptr);
        return room;
    }

private:
    // Made first: the window manager and the player file use the home.
    struct Home
    {
        Home(const std::filesystem::path& work, std::initializer_list<const char16_t*> folders)
        {
            UseWorkHome(work, folders);
        }
    } m_home;

public:
    guitest::WidgetFixture fixture;
    hvr4test::ProgramFolder program;

private:
    hvr4test::ProgramArchive m_archive;
    toolsupport::UserFileCodecs m_userFiles;

public:
    const std::u16string playerPath;
};

} // namespace bench
