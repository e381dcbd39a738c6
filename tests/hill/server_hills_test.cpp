/*
 * Checks how a server's hill list, its CPU table list and a downloaded hill are read, and how
 * names become request paths. The list tests feed hand-written bytes through a CMByteReader and
 * look at the parsed entries or at the CMExceptionInvalidData thrown. The install tests work on
 * real files: the fixture puts a test key behind gProgramKeys, loads the minimal hill to learn its
 * identity, and installs it through a catalogue built from the folder. gProgramKeys is shared
 * state, so it is swapped in SetUp and put back in TearDown.
 */
#include "hill/server_hills.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "core/byte_reader.h"
#include "core/exception.h"
#include "core/file_globals.h"
#include "core/file_system.h"
#include "core/program_keys.h"
#include "hill/hill.h"
#include "hill/hill_catalogue.h"
#include "tests/hill/hill_files_test_support.h"
#include "tests/support/codec_test_keys.h"
#include "tests/support/narrow_text.h"
#include "tests/support/temp_folder.h"
#include "tests/support/user_folder_test.h"

namespace
{

CMServerHillList ReadHills(const std::string& bytes)
{
    CMByteReader reader(bytes.data(), static_cast<uint32_t>(bytes.size()));
    return ReadServerHillList(reader);
}

// Only CMExceptionInvalidData counts as a refusal; an exception of another type leaves this
// function and fails the test.
bool Refused(const std::string& bytes)
{
    try
    {
        ReadHills(bytes);
        return false;
    }
    catch (const CMExceptionInvalidData&)
    {
        return true;
    }
}

using hvr4test::Narrow;

std::string FixtureBytes()
{
    // Without HVR4_SOURCE_DIR the path starts at ".", so the test must then run from the source
    // root.
    const char* dir = std::getenv("HVR4_SOURCE_DIR");
    return hilltest::ReadOnDisk(hvr4test::U16(std::string(dir != nullptr ? dir : ".") +
                                              "/tests/hill/fixtures/minimal.xml"));
}

} // namespace

TEST(ServerHillsTest, ReadsTheHillList)
{
    // The first entry's text holds a tab: the fifth field runs to the end of the line. The second
    // has 7 as its flag, which does not count as a CPU table. The third has neither a text field
    // nor a closing newline and is still accepted.
    const CMServerHillList entries =
        ReadHills("Falun HS134 SWE\tF1\t3\t1\tNew\tthing\nOslo HS140\tO2\t1\t7\t\nLahti\tL\t2\t1");
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[0]->GetFileName(), u"Falun HS134 SWE");
    EXPECT_EQ(entries[0]->GetHillId(), u"F1");
    EXPECT_EQ(entries[0]->GetVersion(), 3u);
    EXPECT_TRUE(entries[0]->HasCpuTable());
    EXPECT_EQ(entries[0]->GetDisplayText(), u"New\tthing");
    EXPECT_FALSE(entries[1]->HasCpuTable());
    EXPECT_EQ(entries[1]->GetDisplayText(), u"");
    EXPECT_EQ(entries[2]->GetDisplayText(), u"");
    EXPECT_TRUE(ReadHills("").empty());
}

TEST(ServerHillsTest, RefusesListsThatCannotBeAppliedSafely)
{
    const std::string longName(300, 'a');
    std::string manyLines;
    // Runs 10001 times, one line past the limit of 10,000.
    for (int i = 0; i <= 10000; ++i)
        manyLines += "a\tb\t1\t1\t\n";
    const struct
    {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"version no number", "a\tb\tv1\t1\t\n"},
        {"flag no number", "a\tb\t1\t\t\n"},
        {"missing fields", "a\tb\n"},
        {"empty file name", "\tb\t1\t1\t\n"},
        {"empty id", "a\t\t1\t1\t\n"},
        {"leaving the folder", "..\\x\tb\t1\t1\t\n"},
        {"id with a slash", "a\tb/c\t1\t1\t\n"},
        {"control character", "a\x01\tb\t1\t1\t\n"},
        {"name too long", longName + "\tb\t1\t1\t\n"},
        {"line over 4 KiB", "a\tb\t1\t1\t" + std::string(5000, 'x') + "\n"},
        {"over 10,000 lines", manyLines},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_TRUE(Refused(c.bytes));
    }
    EXPECT_FALSE(Refused("a\tb\t1\t1\t" + std::string(4000, 'x') + "\n"));
}

TEST(ServerHillsTest, ReadsTheCpuTableList)
{
    // The first line is skipped, the second is the stamp and each later line is an id.
    const std::string bytes = "server value\n42\nF1\nO2\n";
    CMByteReader reader(bytes.data(), static_cast<uint32_t>(bytes.size()));
    uint32_t stamp = 0;
    EXPECT_EQ(ReadServerCpuTableList(reader, stamp), (std::vector<std::u16string>{u"F1", u"O2"}));
    EXPECT_EQ(stamp, 42u);

    const std::string noNumber = "v\nsoon\n";
    CMByteReader second(noNumber.data(), static_cast<uint32_t>(noNumber.size()));
    // A value other than 0 beforehand, so that the check below proves the call itself resets the
    // stamp when the line is no number.
    stamp = 9;
    EXPECT_TRUE(ReadServerCpuTableList(second, stamp).empty());
    EXPECT_EQ(stamp, 0u);

    const std::string unsafe = "v\n1\n../x\n";
    CMByteReader third(unsafe.data(), static_cast<uint32_t>(unsafe.size()));
    EXPECT_THROW(ReadServerCpuTableList(third, stamp), CMExceptionInvalidData);
}

// Version 1 adds no suffix, version 2 adds "-2". Other characters are escaped byte by byte from
// UTF-8, so U+00E4 becomes %C3%A4. An escaped "/" cannot open a further path part, and an escaped
// CR LF cannot end the request line.
TEST(ServerHillsTest, PathsKeepServerNamesToOnePart)
{
    EXPECT_EQ(GetServerHillPath(u"ABC123", 1), "/ABC123");
    EXPECT_EQ(GetServerHillPath(u"ABC123", 2), "/ABC123-2");
    EXPECT_EQ(GetServerHillPath(u"a b", 1), "/a%20b");
    EXPECT_EQ(GetServerHillPath(u"x\r\nHost: y", 1), "/x%0D%0AHost%3A%20y");
    EXPECT_EQ(GetServerHillPath(u"../x", 1), "/..%2Fx");
    EXPECT_EQ(GetServerHillPath(u"%", 1), "/%25");
    EXPECT_EQ(GetServerHillPath(u"\u00e4", 1), "/%C3%A4");
    EXPECT_EQ(GetServerHillPath(u"a-b.c_d~", 1), "/a-b.c_d~");
    EXPECT_EQ(GetServerCpuTablePath(u"F 1"), "/ai/F%201.cpu");
}

// Installs with the test key as the program's hill-signature key.
class ServerHillInstallTest : public hvr4test::UserFolderTest
{
protected:
    ServerHillInstallTest() : UserFolderTest({u"Custom Hills"}) {}

    void SetUp() override
    {
        UserFolderTest::SetUp();
        m_keyFolder.WriteFile("Keys.xml", "<keys version=\"HVR4-1.13.0\">\n<rsa id=\"hill-signature\" exponent=\"" +
                                              Narrow(hvr4test::kTestExponent) + "\" modulus=\"" +
                                              Narrow(hvr4test::kTestModulus) + "\"/>\n</keys>\n");
        m_keys.Load(*gPlainFileReader, m_keyFolder.Wide("Keys.xml"));
        // Kept for TearDown, since gProgramKeys points into this fixture from the next line on and
        // must not outlive it.
        m_oldKeys = gProgramKeys;
        gProgramKeys = &m_keys;
        m_hill = FixtureBytes();
        // The identity is taken from the loaded hill, so the tests follow the fixture file when it
        // changes.
        CMHill hill;
        hill.LoadFromMemory(u"x", true, 1.0f, true, CMByteBuffer(m_hill.begin(), m_hill.end()));
        m_id = hill.GetIdentity();
    }
    void TearDown() override
    {
        gProgramKeys = m_oldKeys;
        UserFolderTest::TearDown();
    }

    std::u16string Path(const std::u16string& name) { return CMHill::GetHillFilePath(name, true); }
    std::u16string Install(const std::u16string& name, const std::u16string& id, uint32_t version,
                           const std::string& bytes)
    {
        // Built anew for each call, so only the files on disk carry over from an earlier Install
        // or Put.
        CMHillCatalogue catalogue(GetDocumentsPath(u"Hovarin\\Custom Hills", true), u"xml");
        catalogue.ProcessChanges();
        const CMServerHillEntry entry(name, id, version, false, u"");
        return InstallServerHill(entry, reinterpret_cast<const uint8_t*>(bytes.data()),
                                 static_cast<uint32_t>(bytes.size()), catalogue);
    }
    // Writes straight to the hill's path without any of the checks of InstallServerHill, so the
    // bytes need not be a hill.
    void Put(const std::u16string& name, const std::string& bytes)
    {
        FileSave(Path(name), reinterpret_cast<const uint8_t*>(bytes.data()), static_cast<uint32_t>(bytes.size()));
    }

    std::string m_hill;
    std::u16string m_id;

private:
    hvr4test::TempFolder m_keyFolder;
    CMProgramKeys m_keys;
    CMProgramKeys* m_oldKeys = nullptr;
};

TEST_F(ServerHillInstallTest, InstallsTheHillItNamed)
{
    ASSERT_EQ(m_id.size(), 32u);
    EXPECT_EQ(Install(u"Falun", m_id, 1, m_hill), Path(u"Falun"));
    EXPECT_EQ(hilltest::ReadOnDisk(Path(u"Falun")), m_hill);
    // The same hill again replaces its file.
    EXPECT_EQ(Install(u"Falun", m_id, 1, m_hill), Path(u"Falun"));
    EXPECT_FALSE(hilltest::ExistsOnDisk(Path(u"Falun-2")));
    // A name with ":" is stored with "~2".
    EXPECT_EQ(Install(u"a:b", m_id, 1, m_hill), Path(u"a~2b"));
}

TEST_F(ServerHillInstallTest, AnotherHillUnderTheNameIsKeptAside)
{
    // The added XML comment makes the bytes differ from m_hill, so the reads below show which file
    // went where: the new hill takes the name and the old one moves to "-2".
    const std::string other = m_hill + "\n<!-- another hill -->\n";
    Put(u"Falun", other);
    Install(u"Falun", m_id, 1, m_hill);
    EXPECT_EQ(hilltest::ReadOnDisk(Path(u"Falun")), m_hill);
    EXPECT_EQ(hilltest::ReadOnDisk(Path(u"Falun-2")), other);
}

TEST_F(ServerHillInstallTest, WrongHillsAreNotWritten)
{
    // Each case is wrong in one respect. The foreign id has the usual 32 characters, so it fails
    // for not matching and not for its length; the same bytes pass as version 1 in the first
    // install test.
    const struct
    {
        const char* name;
        std::u16string id;
        uint32_t version;
        std::string bytes;
    } cases[] = {
        {"other identity", u"0123456789ABCDEF0123456789ABCDEF", 1, m_hill},
        {"other version", m_id, 2, m_hill},
        {"not a hill", m_id, 1, "<html>no</html>"},
        {"empty", m_id, 1, ""},
    };
    // A file already under the name shows that a failed install neither overwrites it nor moves it
    // aside to "Falun-2".
    Put(u"Falun", "old");
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_THROW(Install(u"Falun", c.id, c.version, c.bytes), CMExceptionInvalidData);
        EXPECT_EQ(hilltest::ReadOnDisk(Path(u"Falun")), "old");
        EXPECT_FALSE(hilltest::ExistsOnDisk(Path(u"Falun-2")));
    }
}
