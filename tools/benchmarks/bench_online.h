#pragma once

#include <filesystem>
#include <initializer_list>
#include <string>

#include "core/file_globals.h"
#include "core/file_system.h"
#include "core/program_keys.h"
#include "core/user_file_codec.h"
#include "core/user_folders.h"
#include "jumpers/player.h"
#include "tests/gui/widget_fixture.h"
#include "tests/support/builtin_hills.h"
#include "tools/benchmarks/bench_user_data.h"

namespace bench
{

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
          m_reader(program.GetKeys().GetKeyText(program_key::kUser), program.GetKeys().GetBindingPrefix()),
          m_writer(program.GetKeys().GetKeyText(program_key::kUser), program.GetKeys().GetBindingPrefix()),
          playerPath(GetUserFilePath(kPlayersFolder, u"Ann.plr"))
    {
        gUserFileReader = &m_reader;
        gUserFileWriter = &m_writer;
        CMPlayer player;
        player.SetName(u"Ann");
        player.SaveAs(playerPath);
    }
    ~OnlineGround()
    {
        gUserFileReader = nullptr;
        gUserFileWriter = nullptr;
    }
    OnlineGround(const OnlineGround&) = delete;
    OnlineGround& operator=(const OnlineGround&) = delete;

    CMWindowManager* GetWindowManager() { return fixture.GetWindowManager(); }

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
    CMUserFileReader m_reader;
    CMUserFileWriter m_writer;

public:
    const std::u16string playerPath;
};

} // namespace bench
