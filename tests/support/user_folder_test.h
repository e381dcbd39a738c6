#pragma once

#include <filesystem>
#include <initializer_list>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/file_system.h"
#include "tests/support/environment_override.h"
#include "tests/support/temp_folder.h"

namespace hvr4test
{

// Gives a test its own HOME and XDG_CONFIG_HOME, so its own documents folder
// with the user folder "Hovarin" and the folders the test names below it, and
// puts the environment back afterwards.
class UserFolderTest : public ::testing::Test
{
protected:
    UserFolderTest(std::initializer_list<const char16_t*> folders = {}) : m_folders(folders) {}

    void SetUp() override
    {
        std::filesystem::create_directories(m_temp.Path() / "home");
        m_environment.Set("HOME", (m_temp.Path() / "home").string());
        m_environment.Set("XDG_CONFIG_HOME", (m_temp.Path() / "config").string());
        ResetDocumentsPathForTesting();
        DirCreate(GetDocumentsPath(u"Hovarin", false));
        for (const char16_t* folder : m_folders)
            UserFolder(folder);
    }

    void TearDown() override
    {
        m_environment.Restore();
        ResetDocumentsPathForTesting();
    }

    // A folder below the user folder, created, with its trailing backslash.
    std::u16string UserFolder(const std::u16string& relative)
    {
        DirCreate(GetDocumentsPath(u"Hovarin\\" + relative, false));
        return GetDocumentsPath(u"Hovarin\\" + relative, true);
    }

    TempFolder m_temp;
    EnvironmentOverride m_environment;

private:
    std::vector<const char16_t*> m_folders;
};

} // namespace hvr4test
