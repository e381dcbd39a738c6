#pragma once

#include <memory>
#include <string>

#include "core/file_globals.h"
#include "core/file_system.h"
#include "core/program_keys.h"
#include "core/user_file_codec.h"
#include "tests/jumpers/figure_test_support.h"
#include "tests/process/process_support.h"
#include "tests/support/environment_override.h"

namespace hvr4test
{

// For as long as it lives, this test process reads and writes a user's files
// as the game does for that user: the user's own folders, the program
// folder's keys and the user-file codec bound to those folders' paths.
class UserFilesScope
{
public:
    UserFilesScope(const UserFolders& user, const std::string& programFolder)
    {
        m_environment.Set("HOME", user.Home().string());
        m_environment.Set("XDG_CONFIG_HOME", user.Config().string());
        ResetDocumentsPathForTesting();
        m_folder = std::make_unique<jumpertest::ProgramFolderScope>(programFolder);
        m_keys.Load(*gPlainFileReader, CMProgramKeys::kPath);
        m_writer = std::make_unique<CMUserFileWriter>(m_keys.GetKeyText(program_key::kUser), m_keys.GetBindingPrefix());
        m_reader = std::make_unique<CMUserFileReader>(m_keys.GetKeyText(program_key::kUser), m_keys.GetBindingPrefix());
        m_previousWriter = gUserFileWriter;
        m_previousReader = gUserFileReader;
        gUserFileWriter = m_writer.get();
        gUserFileReader = m_reader.get();
    }

    ~UserFilesScope()
    {
        gUserFileWriter = m_previousWriter;
        gUserFileReader = m_previousReader;
        m_folder.reset();
        m_environment.Restore();
        ResetDocumentsPathForTesting();
    }

    UserFilesScope(const UserFilesScope&) = delete;
    UserFilesScope& operator=(const UserFilesScope&) = delete;

    CMUserFileWriter& Writer() { return *m_writer; }
    const CMProgramKeys& Keys() const { return m_keys; }

private:
    EnvironmentOverride m_environment;
    std::unique_ptr<jumpertest::ProgramFolderScope> m_folder;
    CMProgramKeys m_keys;
    std::unique_ptr<CMUserFileWriter> m_writer;
    std::unique_ptr<CMUserFileReader> m_reader;
    CMUserFileWriter* m_previousWriter = nullptr;
    CMUserFileReader* m_previousReader = nullptr;
};

} // namespace hvr4test
