#pragma once

#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "core/case_table.h"
#include "core/file_globals.h"
#include "core/file_system.h"
#include "core/program_keys.h"
#include "tests/hill/hill_files_test_support.h"
#include "tests/support/ascii_upper_case_table.h"
#include "tests/support/codec_test_keys.h"
#include "tests/support/memory_reader.h"

namespace jumpertest
{

using hilltest::ExistsOnDisk;
using hilltest::OnDisk;
using hilltest::ReadOnDisk;
using hilltest::WriteOnDisk;
using hvr4test::ExpectThrowWithMessage;
using hvr4test::U16;
using hvr4test::U8;

// The log-in texts of the tests' program keys (not the shipped ones).
inline constexpr char kLoginPrefix[] = "Tst#5";
inline constexpr char kLoginSeparator[] = "|";

// A test with its own user folders (protected files keyed by a test key),
// its own program folder as the working folder, an upper-case table of the
// ASCII letters and program keys with the log-in texts and the tests'
// hill-signature key; everything is put back afterwards.
class JumperFilesTest : public hilltest::UserFilesTest
{
protected:
    void SetUp() override
    {
        UserFilesTest::SetUp();
        for (const char16_t* folder :
             {u"Hovarin\\Players", u"Hovarin\\Replays", u"Hovarin\\Ski Jumpers", u"Hovarin\\Outfits",
              u"Hovarin\\Offline Game", u"Hovarin\\Custom Hills"})
            DirCreate(GetDocumentsPath(folder, false));

        std::filesystem::create_directories(m_temp.Path() / "program");
        m_oldWorkingFolder = std::filesystem::current_path();
        std::filesystem::current_path(m_temp.Path() / "program");

        m_upper.Install();

        const std::string modulus(std::begin(hvr4test::kTestModulus), std::end(hvr4test::kTestModulus) - 1);
        hvr4test::MemoryReader keyReader;
        keyReader.Add(u"Keys.xml", std::string("<keys version=\"HVR4-1.13.0\">") +
                                       "<rsa id=\"hill-signature\" exponent=\"10001\" modulus=\"" + modulus +
                                       "\"/><text id=\"login-prefix\" value=\"" + kLoginPrefix +
                                       "\"/><text id=\"login-separator\" value=\"" + kLoginSeparator +
                                       "\"/></keys>");
        m_keys.Load(keyReader, u"Keys.xml");
        m_oldKeys = gProgramKeys;
        gProgramKeys = &m_keys;
    }

    void TearDown() override
    {
        gProgramKeys = m_oldKeys;
        m_upper.Restore();
        std::filesystem::current_path(m_oldWorkingFolder);
        UserFilesTest::TearDown();
    }

    static std::u16string UserPath(const std::u16string& relative)
    {
        return GetDocumentsPath(u"Hovarin\\" + relative, false);
    }

    // Creates the folders of a relative path ("Data Files/Outfits/Skis/Blue")
    // below the program folder, or below the user folder.
    static void MakeProgramFolder(const std::string& relative)
    {
        std::filesystem::create_directories(relative);
    }
    static void MakeUserFolder(const std::u16string& relative)
    {
        std::filesystem::create_directories(OnDisk(UserPath(relative)));
    }

private:
    std::filesystem::path m_oldWorkingFolder;
    hvr4test::AsciiUpperCaseTable m_upper;
    CMProgramKeys m_keys;
    CMProgramKeys* m_oldKeys = nullptr;
};

} // namespace jumpertest
