#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/display_settings.h"
#include "core/file_globals.h"
#include "core/file_system.h"
#include "core/http_proxy_settings.h"
#include "core/program_keys.h"
#include "core/text_conversion.h"
#include "core/user_file_codec.h"
#include "engine/app/clock.h"
#include "engine/app/window_manager.h"
#include "engine/graphics/render_device.h"
#include "jumpers/jumper_models.h"
#include "tests/frontend/user_folders.h"
#include "tests/gui/gl_screen.h"
#include "tests/gui/widget_fixture.h"
#include "tests/jumpers/figure_test_support.h"
#include "tests/support/environment_override.h"
#include "tests/support/shared_assets.h"
#include "tests/support/temp_folder.h"

namespace fetest
{

// A temporary HOME with the user folders, the program folder's archive,
// keys and case tables, and the user-file reader and writer of its keys.
class UserData
{
public:
    UserData()
    {
        std::filesystem::create_directories(m_temp.Path() / "home");
        m_environment.Set("HOME", (m_temp.Path() / "home").string());
        m_environment.Set("XDG_CONFIG_HOME", (m_temp.Path() / "config").string());
        ResetDocumentsPathForTesting();
        for (const char16_t* folder : UserFolders())
            DirCreate(GetDocumentsPath(folder, false));
        m_folder = std::make_unique<jumpertest::ProgramFolderScope>();
        m_keys.Load(*gPlainFileReader, CMProgramKeys::kPath);
        m_reader = std::make_unique<CMUserFileReader>(m_keys.GetKeyText(program_key::kUser),
                                                      m_keys.GetBindingPrefix());
        m_writer = std::make_unique<CMUserFileWriter>(m_keys.GetKeyText(program_key::kUser),
                                                      m_keys.GetBindingPrefix());
        m_oldReader = gUserFileReader;
        m_oldWriter = gUserFileWriter;
        m_oldKeys = gProgramKeys;
        gUserFileReader = m_reader.get();
        gUserFileWriter = m_writer.get();
        gProgramKeys = &m_keys;
    }
    ~UserData()
    {
        gUserFileReader = m_oldReader;
        gUserFileWriter = m_oldWriter;
        gProgramKeys = m_oldKeys;
        m_folder.reset();
        m_environment.Restore();
        ResetDocumentsPathForTesting();
    }
    UserData(const UserData&) = delete;
    UserData& operator=(const UserData&) = delete;

    // A path below the documents folder.
    static std::u16string User(const std::u16string& relative) { return GetDocumentsPath(relative, false); }
    static std::filesystem::path Native(const std::u16string& relative)
    {
        std::string text;
        for (char16_t c : User(relative))
            text.push_back(c == u'\\' ? '/' : static_cast<char>(c));
        return text;
    }
    jumpertest::ProgramFolderScope& GetFolder() { return *m_folder; }
    hvr4test::EnvironmentOverride& GetEnvironment() { return m_environment; }

private:
    hvr4test::TempFolder m_temp;
    hvr4test::EnvironmentOverride m_environment;
    std::unique_ptr<jumpertest::ProgramFolderScope> m_folder;
    CMProgramKeys m_keys;
    std::unique_ptr<CMUserFileReader> m_reader;
    std::unique_ptr<CMUserFileWriter> m_writer;
    CMUserFileReader* m_oldReader = nullptr;
    CMUserFileWriter* m_oldWriter = nullptr;
    CMProgramKeys* m_oldKeys = nullptr;
};

// The process-wide values the settings screen sets (scenery amounts and
// switches, half metres, the HTTP proxy), put back as they were when it goes:
// every front end applies its settings, and later tests of the same process
// draw hills with them.
class GlobalSettingsScope
{
public:
    GlobalSettingsScope()
        : m_amounts{GetVisibilitySetting(), GetTreesSetting(),         GetBuildingsSetting(),
                    GetSpectatorsSetting(), GetPrecipitationSetting(), GetSplashSetting()},
          m_switches{GetFlagsSetting(),  GetTracesSetting(),   GetCloudsSetting(),
                     GetWrLineSetting(), GetLrLineSetting(),   GetPbLineSetting(),
                     GetLeadLineSetting(), GetQualifyLineSetting(), GetHalfMetreDistances(),
                     GetHttpProxyEnabled()},
          m_host(GetHttpProxyHost()), m_port(GetHttpProxyPort())
    {
    }
    ~GlobalSettingsScope()
    {
        void (*const amounts[])(float) = {SetVisibilitySetting, SetTreesSetting,         SetBuildingsSetting,
                                          SetSpectatorsSetting, SetPrecipitationSetting, SetSplashSetting};
        for (size_t i = 0; i < m_amounts.size(); ++i)
            amounts[i](m_amounts[i]);
        void (*const switches[])(bool) = {SetFlagsSetting,      SetTracesSetting,      SetCloudsSetting,
                                          SetWrLineSetting,     SetLrLineSetting,      SetPbLineSetting,
                                          SetLeadLineSetting,   SetQualifyLineSetting, SetHalfMetreDistances,
                                          SetHttpProxyEnabled};
        for (size_t i = 0; i < m_switches.size(); ++i)
            switches[i](m_switches[i]);
        SetHttpProxyHost(m_host);
        SetHttpProxyPort(m_port);
    }
    GlobalSettingsScope(const GlobalSettingsScope&) = delete;
    GlobalSettingsScope& operator=(const GlobalSettingsScope&) = delete;

private:
    std::array<float, 6> m_amounts;
    std::array<bool, 10> m_switches;
    std::string m_host;
    uint32_t m_port;
};

// User data and an OpenGL screen of the given size over the program
// folder's archive, with the English texts and a clock the test sets.
class ScreenFixture : public ::testing::Test
{
protected:
    explicit ScreenFixture(uint32_t width = 1280, uint32_t height = 960) : m_width(width), m_height(height) {}

    void SetUp() override
    {
        if (!jumpertest::HasBuiltGameFolder())
            GTEST_SKIP() << "the program folder has not been built (target hvr4_game_data)";
        m_settings = std::make_unique<GlobalSettingsScope>();
        m_data = std::make_unique<UserData>();
        // Straight over the program folder's archive, which UserData made the
        // process's.
        m_screen = std::make_unique<guitest::GlScreen>(m_width, m_height);
        guitest::LoadEnglishTexts(*WindowManager()->GetLanguageTable());
        // The game object holds these before it makes the front end, whose
        // ski jumper editor shows a figure; read once for the process.
        m_sharedModels =
            hvr4test::ShareFigureModels(*m_screen->device->GetModelCache(), m_data->GetFolder().GetPack());
        m_models = RegisterJumperModels(*m_screen->device->GetModelCache());
        WindowManager()->GetClock()->SetTimeSource([this] { return m_now; });
        WindowManager()->GetClock()->Tick();
    }

    void TearDown() override
    {
        m_models = CMJumperModels();
        m_sharedModels.clear();
        m_screen.reset();
        m_data.reset();
        m_settings.reset();
    }

    CMWindowManager* WindowManager() { return m_screen->GetWindowManager(); }

    // Moves the clock on by `milliseconds` and runs one frame of the tree's
    // update with the deferred calls it posts, and the tree's step after a
    // frame's drawing (not drawn here).
    void Frame(uint32_t milliseconds = 16)
    {
        m_now += milliseconds;
        WindowManager()->GetClock()->Tick();
        m_screen->root->UpdateTree();
        WindowManager()->RunDeferredCalls();
        m_screen->root->PostRenderTree();
    }

    uint32_t m_width;
    uint32_t m_height;
    uint32_t m_now = 10000;
    std::unique_ptr<GlobalSettingsScope> m_settings;
    std::unique_ptr<UserData> m_data;
    std::unique_ptr<guitest::GlScreen> m_screen;
    CMJumperModels m_models;
    std::vector<CMResourceRef<CMModel>> m_sharedModels;
};

} // namespace fetest
