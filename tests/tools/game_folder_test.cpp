// The program folder that the build assembles (build/game) opens the way the
// game opens it: the keys of "Data Files\Keys.xml", the resource archive, the
// language files and the user-file key texts.
#include <cstdlib>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "core/case_table.h"
#include "core/exception.h"
#include "core/file_globals.h"
#include "core/language_table.h"
#include "core/program_keys.h"
#include "core/resource_pack.h"
#include "core/signed_file_reader.h"
#include "tests/support/temp_folder.h"

namespace
{

namespace fs = std::filesystem;

// Runs the test inside the program folder, as the game runs.
class GameFolder : public ::testing::Test
{
protected:
    // Depends on the process-wide working directory, so tests of this fixture can't share a
    // process with threads that use relative paths.
    void SetUp() override
    {
        const char* build = std::getenv("HVR4_BUILD_DIR");
        ASSERT_TRUE(build != nullptr) << "HVR4_BUILD_DIR is not set";
        const fs::path game = fs::path(build) / "game";
        // An unset variable fails the test, but a missing program folder only skips it. Both
        // return before the directory changes, and the test body does not run.
        if (!fs::exists(game / "Data Files" / "Keys.xml"))
            GTEST_SKIP() << "the program folder has not been built (target hvr4_game_data)";
        m_previous = fs::current_path();
        // Must come before the load and the test bodies, because the data paths they use are
        // relative to the program folder.
        fs::current_path(game);
        m_keys.Load(*gPlainFileReader, CMProgramKeys::kPath);
    }

    void TearDown() override
    {
        // GoogleTest calls TearDown even after SetUp skipped or failed fatally; m_previous is then
        // still empty and there is no directory to restore.
        if (!m_previous.empty())
            fs::current_path(m_previous);
    }

    fs::path m_previous;
    CMProgramKeys m_keys;
};

TEST_F(GameFolder, ArchiveOpensWithItsKey)
{
    const CMRsaPublicKey& key = m_keys.GetRsaKey(program_key::kArchive);
    EXPECT_EQ(key.exponent, u"10001");
    EXPECT_EQ(key.modulus.size(), 512u);
    CMResourcePack pack(u"Data Files\\Resources\\Resource.000", u"HVR4-1.12.3", key.exponent, key.modulus);
    EXPECT_TRUE(pack.Exists(u"Case\\uppercase.xml"));
    EXPECT_TRUE(pack.Exists(u"Case\\lowercase.xml"));
    CMCaseTable upper;
    upper.Load(pack, u"Case\\uppercase.xml");
    // Goes further than Exists: the entry has to be read out of the archive and parsed for abc to
    // become ABC.
    EXPECT_EQ(upper.Convert(u"abc"), u"ABC");
}

TEST_F(GameFolder, LanguageFilesOpenWithTheDataKey)
{
    const CMRsaPublicKey& key = m_keys.GetRsaKey(program_key::kData);
    CMSignedFileReader reader(key.exponent, key.modulus);
    CMLanguageTable table;
    table.Load(reader, u"Data Files\\Languages\\English.lan", u"HVR4-1.13.0");
    EXPECT_EQ(table.GetName(), u"English");
    // The archive key does not open it.
    const CMRsaPublicKey& other = m_keys.GetRsaKey(program_key::kArchive);
    CMSignedFileReader wrong(other.exponent, other.modulus);
    // Table, path and version string match the load that succeeded above, so only the key can
    // cause the exception.
    EXPECT_THROW(table.Load(wrong, u"Data Files\\Languages\\English.lan", u"HVR4-1.13.0"),
                 CMExceptionInvalidFile);
}

TEST_F(GameFolder, EveryKeyIsThere)
{
    for (const char16_t* id : {program_key::kArchive, program_key::kData, program_key::kHills,
                               program_key::kHillSignature, program_key::kCpuTables})
    {
        const CMRsaPublicKey& key = m_keys.GetRsaKey(id);
        // No file is named here, so this shows only that the reader accepts the key's text, not
        // that the key fits its data.
        EXPECT_NO_THROW(CMSignedFileReader(key.exponent, key.modulus));
    }
    EXPECT_FALSE(m_keys.GetKeyText(program_key::kUser).empty());
    EXPECT_FALSE(m_keys.GetKeyText(program_key::kAiTimestamps).empty());
    EXPECT_EQ(m_keys.GetBindingPrefix().size(), 11u);
    EXPECT_EQ(m_keys.GetLoginPrefix().size(), 5u);
    EXPECT_EQ(m_keys.GetLoginSeparator().size(), 1u);
    // With equal moduli, the wrong-key check in LanguageFilesOpenWithTheDataKey would lose its
    // meaning.
    EXPECT_NE(m_keys.GetRsaKey(program_key::kArchive).modulus, m_keys.GetRsaKey(program_key::kData).modulus);
}

} // namespace
