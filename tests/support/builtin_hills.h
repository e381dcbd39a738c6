#pragma once

// The built-in hills of the program folder the build assembles
// (build/game/Data Files/Hills), loaded the way the game loads them: signed
// with the "hills" key of "Data Files\Keys.xml", read by the path text
// CMHill::GetHillFilePath builds, from the program folder as working folder.
// Tests that use them depend on the target hvr4_game_data.

#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <string>

#include "core/file_globals.h"
#include "core/program_keys.h"
#include "core/resource_pack.h"
#include "hill/hill.h"
#include "tests/support/shared_assets.h"

namespace hvr4test
{

// The names of the three built-in hills, smallest first.
inline const char16_t* const kBuiltinHillNames[] = {u"Lindvika-HS104-NOR", u"Wolkenried-HS137-AUT",
                                                    u"Gorazdna-HS232-SLO"};

// The terrain reach the game passes (the visibility setting).
constexpr float kBuiltinHillVisibility = 1000.0f;

inline std::filesystem::path GameFolder()
{
    const char* build = std::getenv("HVR4_BUILD_DIR");
    return std::filesystem::path(build != nullptr ? build : ".") / "game";
}

// Runs inside the program folder with its keys, as the game runs; both are
// put back afterwards.
class ProgramFolder
{
public:
    explicit ProgramFolder(const std::filesystem::path& folder = GameFolder())
    {
        m_previousFolder = std::filesystem::current_path();
        std::filesystem::current_path(folder);
        m_keys.Load(*gPlainFileReader, CMProgramKeys::kPath);
        m_previousKeys = gProgramKeys;
        gProgramKeys = &m_keys;
    }
    ~ProgramFolder()
    {
        gProgramKeys = m_previousKeys;
        std::filesystem::current_path(m_previousFolder);
    }
    ProgramFolder(const ProgramFolder&) = delete;
    ProgramFolder& operator=(const ProgramFolder&) = delete;

    const CMProgramKeys& GetKeys() const { return m_keys; }

private:
    std::filesystem::path m_previousFolder;
    CMProgramKeys m_keys;
    CMProgramKeys* m_previousKeys = nullptr;
};

// The program folder's resource archive (opened once for the process), made
// the process-wide one for the life of the object (inside a ProgramFolder).
class ProgramArchive
{
public:
    explicit ProgramArchive(const ProgramFolder& folder)
        : m_archive(&SharedProgramArchive(folder.GetKeys())), m_previous(gResourcePack)
    {
        gResourcePack = m_archive;
    }
    ~ProgramArchive() { gResourcePack = m_previous; }
    ProgramArchive(const ProgramArchive&) = delete;
    ProgramArchive& operator=(const ProgramArchive&) = delete;

    CMResourcePack& Get() { return *m_archive; }

private:
    // Shared by the tests of the process; read-only.
    CMResourcePack* m_archive;
    CMResourcePack* m_previous;
};

inline std::unique_ptr<CMHill> LoadBuiltinHill(const std::u16string& name, bool partial,
                                               const std::filesystem::path& gameFolder = GameFolder())
{
    const ProgramFolder folder(gameFolder);
    auto hill = std::make_unique<CMHill>();
    hill->Load(CMHill::GetHillFilePath(name, false), false, kBuiltinHillVisibility, partial);
    return hill;
}

// Full loads are shared by the tests of one process (a terrain each).
inline CMHill& SharedBuiltinHill(const std::u16string& name)
{
    static std::map<std::u16string, std::unique_ptr<CMHill>> s_hills;
    std::unique_ptr<CMHill>& hill = s_hills[name];
    if (!hill)
        hill = LoadBuiltinHill(name, false);
    return *hill;
}

} // namespace hvr4test
