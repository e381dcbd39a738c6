#pragma once

#include <cstdlib>
#include <filesystem>

#include "core/file_globals.h"
#include "core/file_system.h"
#include "core/program_keys.h"
#include "core/user_file_codec.h"
#include "tests/frontend/user_folders.h"
#include "tests/jumpers/figure_test_support.h"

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
        m_reader = std::make_unique<CMUserFileReader>(m_keys.GetKeyText(program_key::kUser),
                                                      m_keys.GetBindingPrefix());
        m_writer = std::make_unique<CMUserFileWriter>(m_keys.GetKeyText(program_key::kUser),
                                                      m_keys.GetBindingPrefix());
        gUserFileReader = m_reader.get();
        gUserFileWriter = m_writer.get();
        gProgramKeys = &m_keys;
        for (const char16_t* relative : fetest::UserFolders())
            DirCreate(GetDocumentsPath(relative, false));
    }
    ~UserData()
    {
        gUserFileReader = nullptr;
        gUserFileWriter = nullptr;
        gProgramKeys = nullptr;
    }
    UserData(const UserData&) = delete;
    UserData& operator=(const UserData&) = delete;

    jumpertest::ProgramFolderScope& GetFolder() { return *m_folder; }
    CMProgramKeys& GetKeys() { return m_keys; }

private:
    std::unique_ptr<jumpertest::ProgramFolderScope> m_folder;
    CMProgramKeys m_keys;
    std::unique_ptr<CMUserFileReader> m_reader;
    std::unique_ptr<CMUserFileWriter> m_writer;
};

} // namespace bench
