#pragma once

#include <cstdlib>
#include <filesystem>
#include <initializer_list>
#include <string>

#include "core/file_globals.h"
#include "core/file_system.h"
#include "core/language_table.h"
#include "core/program_keys.h"
#include "core/text_conversion.h"
#include "core/user_file_codec.h"
#include "core/user_folders.h"
#include "tests/frontend/user_folders.h"
#include "tests/jumpers/figure_test_support.h"
#include "tools/program_globals.h"
#include "tools/user_file_codecs.h"

namespace bench
{

// A fresh HOME with the user folders below `home`, the program folder's
// files, keys and case tables, and the protected-file reader and writer
// of its keys in the file globals while it lives.
class UserData
{
public:
    UserData(const std::filesystem::path& programFolder, const std::filesystem::path& home)
    {
        std::filesystem::remove_all(home);
        std::filesystem::create_directories(home);
        setenv("HOME", home.c_str(), 1);
        setenv("XDG_CONFIG_HOME", (home / "config").c_str(), 1);
        ResetDocumentsPathForTesting();
        m_folder = std::make_unique<jumpertest::ProgramFolderScope>(programFolder);
        m_keys.Load(*gPlainFileReader, CMProgramKeys::kPath);
        m_userFiles = std::make_unique<toolsupport::UserFileCodecs>(m_keys);
        gProgramKeys = &m_keys;
        for (const char16_t* relative : fetest::UserFolders())
            DirCreate(GetDocumentsPath(relative, false));
    }
    ~UserData() { gProgramKeys = nullptr; }
    UserData(const UserData&) = delete;
    UserData& operator=(const UserData&) = delete;

    jumpertest::ProgramFolderScope& GetFolder() { return *m_folder; }
    CMProgramKeys& GetKeys() { return m_keys; }

    // The English texts of the program folder, read through its data key.
    void LoadEnglishTexts(CMLanguageTable& table) { toolsupport::LoadEnglishTexts(m_keys, table); }

private:
    std::unique_ptr<jumpertest::ProgramFolderScope> m_folder;
    CMProgramKeys m_keys;
    std::unique_ptr<toolsupport::UserFileCodecs> m_userFiles;
};

// HOME and XDG_CONFIG_HOME below `work`, with the given folders below the
// documents folder; what is there already stays.
inline void UseWorkHome(const std::filesystem::path& work, std::initializer_list<const char16_t*> folders)
{
    std::filesystem::create_directories(work / "home");
    setenv("HOME", (work / "home").c_str(), 1);
    setenv("XDG_CONFIG_HOME", (work / "config").c_str(), 1);
    ResetDocumentsPathForTesting();
    for (const char16_t* folder : folders)
        DirCreate(GetDocumentsPath(folder, false));
}

// `count` custom hill files of one line each, named "Hill <i>-NOR HS<size>"
// for the catalogue to read.
inline void WriteCustomHills(uint32_t count)
{
    for (uint32_t i = 0; i < count; ++i)
    {
        const std::string text = "<hill name=\"Hill " + std::to_string(i) + "\"/>\n";
        gPlainFileWriter->Write(
            GetUserFilePath(kCustomHillsFolder, u"Hill " + UnsignedToText(i) + u"-NOR HS" +
                                                    UnsignedToText(100 + i % 140) + u".xml"),
            reinterpret_cast<const uint8_t*>(text.c_str()), static_cast<uint32_t>(text.size() + 1), nullptr);
    }
}

} // namespace bench
