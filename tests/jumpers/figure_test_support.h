#pragma once

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/case_table.h"
#include "core/file_globals.h"
#include "core/file_reader.h"
#include "core/program_keys.h"
#include "core/resource_pack.h"
#include "jumpers/outfit.h"
#include "tests/support/shared_assets.h"

// The jumper figure's tests run on the program folder the build assembles
// (build/game): its archive with the models, shading layers, faces and
// country names, and its "Data Files\Outfits" with the built-in designs and
// bibs.
namespace jumpertest
{

inline std::filesystem::path BuiltGameFolder()
{
    const char* build = std::getenv("HVR4_BUILD_DIR");
    return std::filesystem::path(build != nullptr ? build : ".") / "game";
}

// Whether the build has assembled the program folder (target hvr4_game_data).
inline bool HasBuiltGameFolder()
{
    return std::filesystem::exists(BuiltGameFolder() / "Data Files" / "Keys.xml");
}

// An outfit with built-in designs of most parts over a dark suit.
inline CMOutfit DesignedOutfit()
{
    CMOutfit outfit;
    outfit.SetHelmetTexture(u"Stripes", false);
    outfit.SetCollarTexture(u"Default", false);
    outfit.SetSuitTexture(u"Lightning", false);
    outfit.SetGlovesTexture(u"Default", false);
    outfit.SetBindingsTexture(u"Default", false);
    outfit.SetColour(kSuitSleevesFront, 0xff202028u);
    outfit.SetColour(kSuitPantsFront, 0xff202028u);
    outfit.SetColour(kSuitPantsRear, 0xff101014u);
    return outfit;
}

// The program folder as the working folder, its archive as the process's and
// its case tables as the game's (all read once for the process), for the life
// of the object.
class ProgramFolderScope
{
public:
    explicit ProgramFolderScope(const std::filesystem::path& folder = BuiltGameFolder())
        : m_previousFolder(std::filesystem::current_path())
    {
        std::filesystem::current_path(folder);
        m_keys.Load(*gPlainFileReader, CMProgramKeys::kPath);
        m_pack = &hvr4test::SharedProgramArchive(m_keys);
        m_previousPack = gResourcePack;
        gResourcePack = m_pack;
        hvr4test::SharedCaseTables& tables = hvr4test::CaseTablesOf(*m_pack);
        m_previousUpper = gUpperCaseTable;
        m_previousLower = gLowerCaseTable;
        gUpperCaseTable = &tables.upper;
        gLowerCaseTable = &tables.lower;
    }
    ~ProgramFolderScope()
    {
        gUpperCaseTable = m_previousUpper;
        gLowerCaseTable = m_previousLower;
        gResourcePack = m_previousPack;
        std::filesystem::current_path(m_previousFolder);
    }
    ProgramFolderScope(const ProgramFolderScope&) = delete;
    ProgramFolderScope& operator=(const ProgramFolderScope&) = delete;

    CMResourcePack& GetPack() { return *m_pack; }

    // Every entry of the archive, for fixtures that make an archive of their own.
    std::map<std::u16string, CMByteBuffer> ReadAllEntries()
    {
        std::map<std::u16string, CMByteBuffer> entries;
        for (const std::u16string& name : m_pack->GetEntryNames())
            m_pack->Read(name, entries[name]);
        return entries;
    }

private:
    std::filesystem::path m_previousFolder;
    CMProgramKeys m_keys;
    // Shared by the tests of the process; read-only.
    CMResourcePack* m_pack = nullptr;
    CMResourcePack* m_previousPack = nullptr;
    CMCaseTable* m_previousUpper = nullptr;
    CMCaseTable* m_previousLower = nullptr;
};

// The pixels of a rectangle of a read-back image (rows top to bottom).
inline std::vector<uint32_t> Crop(const std::vector<uint32_t>& image, uint32_t imageWidth, uint32_t x,
                                  uint32_t y, uint32_t width, uint32_t height)
{
    std::vector<uint32_t> out;
    out.reserve(static_cast<size_t>(width) * height);
    for (uint32_t row = y; row < y + height; ++row)
        out.insert(out.end(), image.begin() + row * imageWidth + x,
                   image.begin() + row * imageWidth + x + width);
    return out;
}

} // namespace jumpertest
