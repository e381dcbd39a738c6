/*
 * Points the process-wide user-file state at one test user and puts it back afterwards. The
 * scope's constructor sets the environment, then the program folder, then loads the keys, and from
 * these builds the writer and reader that it installs in the global pointers. The settings helper
 * opens such a scope, builds an XML tree in memory and saves it through the scope's writer, so the
 * file is encoded with that user's binding.
 */
#pragma once

#include <memory>
#include <string>

#include "core/file_globals.h"
#include "core/file_system.h"
#include "core/program_keys.h"
#include "core/user_file_codec.h"
#include "core/xml_element.h"
#include "core/xml_file.h"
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
    // The steps depend on each other: the documents path is reset once both variables are set, so
    // that later lookups follow the new folders, and the keys are loaded once the program folder
    // is in place.
    UserFilesScope(const UserFolders& user, const std::string& programFolder)
    {
        m_environment.Set("HOME", user.Home().string());
        m_environment.Set("XDG_CONFIG_HOME", user.Config().string());
        ResetDocumentsPathForTesting();
        m_folder = std::make_unique<jumpertest::ProgramFolderScope>(programFolder);
        // Uses the plain reader because the user-file reader cannot exist yet: it is built from
        // the key text this load provides.
        m_keys.Load(*gPlainFileReader, CMProgramKeys::kPath);
        m_writer = std::make_unique<CMUserFileWriter>(m_keys.GetKeyText(program_key::kUser), m_keys.GetBindingPrefix());
        m_reader = std::make_unique<CMUserFileReader>(m_keys.GetKeyText(program_key::kUser), m_keys.GetBindingPrefix());
        // The earlier pointers are kept, not owned. Nested scopes must therefore end in the
        // reverse order of their creation, or a global would be left pointing at a destroyed
        // codec.
        m_previousWriter = gUserFileWriter;
        m_previousReader = gUserFileReader;
        gUserFileWriter = m_writer.get();
        gUserFileReader = m_reader.get();
    }

    // The globals are put back first, while the codec objects they point to still exist. The
    // environment is restored explicitly here, not left to its member's destructor, because the
    // documents path must be reset after it.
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

// The user's general settings ("Hovarin\Settings\Settings.cfg") with the
// sound off and no proxy: every scenery amount at its most, or all of them
// off (which keeps a process test's frames short), and distances rounded to
// half metres or not.
inline void WriteGeneralSettings(const UserFolders& user, const std::string& programFolder, bool fullScenery,
                                 bool halfMetres)
{
    // Must outlive the save at the end, which needs both the redirected documents path and this
    // scope's writer.
    UserFilesScope files(user, programFolder);
    DirCreate(GetDocumentsPath(u"Hovarin", false));
    DirCreate(GetDocumentsPath(u"Hovarin\\Settings", false));
    CMXmlElement root;
    root.SetName(u"settings");
    root.AddAttribute(u"version", u"HVR4-1.7.0");
    // Appends one child to the root per call, with its attributes in the order listed.
    const auto element = [&root](const char16_t* name,
                                 std::initializer_list<std::pair<const char16_t*, const char16_t*>> values)
    {
        CMXmlElement* child = root.CreateChild();
        child->SetName(name);
        for (const auto& [key, value] : values)
            child->AddAttribute(key, value);
    };
    element(u"video", {{u"brightness", u"1.00"}, {u"contrast", u"1.00"}, {u"gamma", u"1.00"}});
    if (fullScenery)
        element(u"details", {{u"visibility", u"1000"},
                             {u"trees", u"20000"},
                             {u"buildings", u"500"},
                             {u"spectators", u"5000"},
                             {u"precipitation", u"1"},
                             {u"splash", u"1"},
                             {u"flags", u"true"}});
    else
        element(u"details", {{u"visibility", u"0"},
                             {u"trees", u"0"},
                             {u"buildings", u"0"},
                             {u"spectators", u"0"},
                             {u"precipitation", u"0"},
                             {u"splash", u"0"},
                             {u"flags", u"false"}});
    element(u"lines", {{u"wr", u"true"},
                       {u"lr", u"true"},
                       {u"pb", u"true"},
                       {u"lead", u"true"},
                       {u"rounding", halfMetres ? u"true" : u"false"}});
    element(u"audio", {{u"volume", u"0"}});
    element(u"proxy", {{u"use", u"false"}, {u"address", u""}, {u"port", u"80"}});
    // The file name is appended directly, so this relies on the path asked for with true ending in
    // a separator.
    SaveXmlFile(files.Writer(), root, GetDocumentsPath(u"Hovarin\\Settings", true) + u"Settings.cfg");
}

} // namespace hvr4test
