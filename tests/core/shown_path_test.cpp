/*
 * Checks that error messages show a file's path as the player finds it on disk, while the program
 * itself names files with "\" between folders. The fixture gives both spellings of one file below
 * the user folder. Tests provoke an error through the program's spelling and compare the message
 * with the disk spelling. The later tests call the path helpers directly, for archive entries,
 * relative paths and the removal of the documents folder.
 */
#include "core/shown_path.h"

#include <filesystem>
#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "core/exception.h"
#include "core/file_globals.h"
#include "core/file_system.h"
#include "core/language_table.h"
#include "core/program_keys.h"
#include "core/user_file_codec.h"
#include "core/xml_file.h"
#include "tests/support/expect_message.h"
#include "tests/support/memory_reader.h"
#include "tests/support/user_folder_test.h"

namespace
{

using hvr4test::U16;
using hvr4test::U8;

class ShownPaths : public hvr4test::UserFolderTest
{
protected:
    // A file below the user folder as the game names it ("\" between folders)
    // and as the player finds it on disk.
    std::u16string ProgramPath(const std::u16string& name) { return UserFolder(u"Shown") + name; }
    // Put together from the temporary folder by std::filesystem and not by the helpers under test,
    // so a mistake in them can't cancel itself out in the comparison.
    std::string DiskPath(const std::string& name) const
    {
        return (m_temp.Path() / "home" / "Documents" / "Hovarin" / "Shown" / name).string();
    }
    void Write(const std::u16string& path, const std::string& text)
    {
        FileSave(path, reinterpret_cast<const uint8_t*>(text.data()), static_cast<uint32_t>(text.size()),
                 false);
    }
};

// Every kind of error that names a file shows the path as it is on disk.
TEST_F(ShownPaths, ErrorsNameFilesAsThePlayerFindsThem)
{
    // The file name goes through both spellings. The action has to throw, and the message must be
    // exactly prefix, disk path and reason, with the reason left empty where nothing follows the
    // path.
    struct Case
    {
        const char* name;
        std::function<void(const std::u16string& path)> fail;
        std::string prefix;
        std::string reason = {};
    };
    const Case cases[] = {
        {"missing.xml",
         [](const std::u16string& path)
         {
             // Nothing is written first, so the load fails and the system's own reason follows on
             // a line below the path.
             CMByteBuffer out;
             FileLoad(path, out);
         },
         "File not found:\n", "\nNo such file or directory"},
        {"damaged.cfg",
         [&](const std::u16string& path)
         {
             Write(path, "not a protected file");
             CMByteBuffer out;
             CMUserFileReader(u"test key", "TestFolder\\").Read(path, out);
         },
         "Invalid file: "},
        {"language.lan",
         [&](const std::u16string& path)
         {
             // The version matches the one asked for, which leaves the root name as the cause. The
             // next case turns this round, with a good root and version 0 where 1 is wanted.
             Write(path, "<other version=\"1\"/>");
             CMLanguageTable().Load(*gPlainFileReader, path, u"1");
         },
         "Invalid file: "},
        {"old.lan",
         [&](const std::u16string& path)
         {
             Write(path, "<language version=\"0\"/>");
             CMLanguageTable().Load(*gPlainFileReader, path, u"1");
         },
         "Invalid version: "},
        {"keys.xml",
         [&](const std::u16string& path)
         {
             Write(path, "<other/>");
             CMProgramKeys().Load(*gPlainFileReader, path);
         },
         "Invalid file: "},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const std::u16string path = ProgramPath(U16(c.name));
        // If the program's spelling held no backslash, the check below that the message has none
        // would prove nothing, so the test stops here.
        ASSERT_NE(path.find(u'\\'), std::u16string::npos);
        try
        {
            c.fail(path);
            // Reached when the action returns without throwing; otherwise such a case would pass
            // unnoticed.
            ADD_FAILURE() << "no error";
        }
        catch (const CMException& error)
        {
            const std::string message = U8(error.GetMessage());
            EXPECT_EQ(message, c.prefix + DiskPath(c.name) + c.reason);
            EXPECT_EQ(message.find('\\'), std::string::npos) << message;
        }
    }
}

TEST_F(ShownPaths, SyntaxErrorsKeepTheirLineBelowThePath)
{
    const std::u16string path = ProgramPath(u"broken.xml");
    // An element that is never closed makes the parser fail.
    Write(path, "<a>");
    try
    {
        LoadXmlFile(*gPlainFileReader, path);
        ADD_FAILURE() << "no error";
    }
    catch (const CMExceptionInvalidFile& error)
    {
        const std::string message = U8(error.GetMessage());
        // rfind with position 0 tests just the beginning. The path must be followed by a line
        // break, and the wording of the syntax error after it is left open.
        EXPECT_EQ(message.rfind("Invalid file: " + DiskPath("broken.xml") + "\n", 0), 0u) << message;
    }
}

TEST_F(ShownPaths, MissingKeysNameTheKeyFileOnDisk)
{
    const std::u16string path = ProgramPath(u"keys.xml");
    // Root and version are right and there are no keys, so loading succeeds. The error comes
    // later, from GetKeyText, which means the table has to remember the path it was loaded from.
    Write(path, "<keys version=\"" + U8(CMProgramKeys::kVersion) + "\"/>");
    CMProgramKeys keys;
    keys.Load(*gPlainFileReader, path);
    hvr4test::ExpectThrowWithMessage<CMExceptionInvalidFile>([&] { keys.GetKeyText(u"x"); },
                                                             U16("Invalid file: " + DiskPath("keys.xml")) +
                                                                 u"\nMissing key \"x\".");
}

TEST_F(ShownPaths, ArchiveEntriesAreNoPathsOnDisk)
{
    hvr4test::MemoryReader archive;
    // A name inside an archive keeps its backslash, since there is no such file on disk. The same
    // helper converts the path when the plain file reader is passed.
    EXPECT_EQ(NameForMessage(archive, u"Fonts\\Title.fnt"), u"Fonts\\Title.fnt");
    EXPECT_EQ(U8(NameForMessage(*gPlainFileReader, ProgramPath(u"a.xml"))), DiskPath("a.xml"));
}

TEST_F(ShownPaths, RelativePathsAreShownFromTheWorkingFolder)
{
    // An empty path stays empty instead of turning into the working folder.
    EXPECT_EQ(PathForMessage(u""), u"");
    EXPECT_EQ(U8(PathForMessage(u"Data Files\\Hills\\a.hil")),
              (std::filesystem::current_path() / "Data Files" / "Hills" / "a.hil").string());
}

TEST_F(ShownPaths, MessagesLoseTheDocumentsFolderInFrontOfTheirPaths)
{
    const std::u16string message = u"File not found:\n" + PathForMessage(ProgramPath(u"a.xml"));
    // Everything up to and including the documents folder goes, even though the path starts on the
    // second line of the message. Text without such a path comes back unchanged.
    EXPECT_EQ(WithoutDocumentsFolder(message), u"File not found:\nHovarin/Shown/a.xml");
    EXPECT_EQ(WithoutDocumentsFolder(u"Out of memory."), u"Out of memory.");
}

} // namespace
