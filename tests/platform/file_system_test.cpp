/*
 * Runs the platform file functions against real folders and checks both the returned FileStatus
 * and what is left on disk. Paths go in as UTF-16 with backslashes and come out as bytes with
 * slashes, and System makes that conversion wherever a test compares names. Tests that touch files
 * act through platform and then look again through std::filesystem, TempFolder or inotify, so the
 * functions do not vouch for themselves. The file-size limit, the SIGXFSZ action, HOME and
 * XDG_CONFIG_HOME belong to the whole process and are put back after use, since later tests share
 * them.
 */
#include "platform/file_system.h"

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <regex>
#include <string>

#include <sys/inotify.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "tests/support/temp_folder.h"

namespace
{

namespace fs = std::filesystem;
using hvr4test::TempFolder;
using hvr4test::U16;
using hvr4test::U8;
using platform::FileStatus;

// Sorted, because a directory iterator promises no order. Names starting with a dot are included,
// so a leftover hidden temporary file makes a comparison fail.
std::vector<std::string> Entries(const fs::path& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// A refused path is recorded as a test failure but does not stop the test; the caller then
// compares whatever `out` holds.
std::string System(const std::u16string& path)
{
    std::string out;
    EXPECT_TRUE(platform::ToSystemPath(path, out));
    return out;
}

TEST(SystemPath, BackslashesAndUtf8)
{
    EXPECT_EQ(System(u"Data Files\\Hills\\a.hil"), "Data Files/Hills/a.hil");
    EXPECT_EQ(System(u"/tmp/x\\y"), "/tmp/x/y");
    // Two, three and four UTF-8 bytes. The last character is a surrogate pair in UTF-16, so its
    // two units must be joined before they are encoded.
    EXPECT_EQ(System(u"\u00e9\u20ac\U0001F3BF"), "\xc3\xa9\xe2\x82\xac\xf0\x9f\x8e\xbf");
    // A lone surrogate the program made itself cannot be spelled; it becomes U+FFFD.
    EXPECT_EQ(System(std::u16string(1, char16_t(0xD800)) + u"x"), "\xef\xbf\xbdx");
    EXPECT_EQ(U8(platform::FromSystemPath("/home/u/Documents")), "\\home\\u\\Documents");
    EXPECT_EQ(platform::FromSystemPath("\xc3\xa9\xf0\x9f\x8e\xbf"), u"\u00e9\U0001F3BF");
}

TEST(SystemPath, NamesThatCannotBeFilesAreRefused)
{
    // The preset text shows that a refusal leaves the output argument untouched.
    std::string out = "unchanged";
    EXPECT_FALSE(platform::ToSystemPath(u"a?b", out));
    EXPECT_FALSE(platform::ToSystemPath(u"a*", out));
    // The explicit length 3 keeps the embedded null; built from the bare literal, the string would
    // end after "a" and be a valid name.
    EXPECT_FALSE(platform::ToSystemPath(std::u16string(u"a\0b", 3), out));
    EXPECT_EQ(out, "unchanged");
}

TEST(SystemPath, OddBytesOnDiskRoundTrip)
{
    // Linux allows any byte in a name except the slash and the null. These are bytes that are not
    // valid UTF-8 (a cut-off sequence, an encoded surrogate, an overlong slash), characters that
    // ToSystemPath refuses or reads as separators, and one ordinary name.
    const std::string names[] = {"bad\xff\xfe", "back\\slash",  "what?",    "star*",
                                 "\xc3",        "\xed\xa0\x80", "\xc0\xaf", "ok \xc3\xa9"};
    for (const std::string& name : names)
    {
        std::u16string wide = platform::FromSystemPath(name);
        EXPECT_EQ(System(wide), name) << name;
        // A backslash inside a name must be spelled differently in the wide form, or the way back
        // would split the name into two path parts.
        EXPECT_EQ(wide.find(u'\\'), std::u16string::npos) << name;
    }
}

TEST(ListFolder, ListsKindsAndEveryNameCanBeRemovedAgain)
{
    TempFolder temp;
    fs::create_directory(temp.Path() / "sub");
    temp.WriteFile("file", "x");
    temp.WriteFile("odd\\name?\xff", "x");
    // A link to a folder must be reported as a link, not as what it points to: the loop below
    // picks the removal call by kind, and a link is removed like a file. If "sub" goes first the
    // link dangles, and deleting it must still work.
    fs::create_symlink(temp.Path() / "sub", temp.Path() / "link");
    std::vector<platform::FolderEntry> entries;
    ASSERT_EQ(platform::ListFolder(temp.Wide(), entries), FileStatus::Ok);
    ASSERT_EQ(entries.size(), 4u);
    for (const platform::FolderEntry& entry : entries)
    {
        const std::string name = System(entry.name);
        if (name == "sub")
            EXPECT_EQ(entry.kind, platform::EntryKind::Folder);
        else if (name == "link")
            EXPECT_EQ(entry.kind, platform::EntryKind::Link);
        else
            EXPECT_EQ(entry.kind, platform::EntryKind::File) << name;
        if (entry.kind == platform::EntryKind::Folder)
            EXPECT_EQ(platform::RemoveFolder(temp.Wide() + u"\\" + entry.name), FileStatus::Ok);
        else
            EXPECT_EQ(platform::DeleteFile(temp.Wide() + u"\\" + entry.name), FileStatus::Ok) << name;
    }
    EXPECT_TRUE(fs::is_empty(temp.Path()));
    EXPECT_EQ(platform::ListFolder(temp.Wide("missing"), entries), FileStatus::NotFound);
}

TEST(OpenForReading, Outcomes)
{
    TempFolder temp;
    temp.WriteFile("f", "abc");
    // Opening a pipe for reading normally blocks until somebody opens it for writing, and here
    // nobody ever does.
    ASSERT_EQ(::mkfifo((temp.Path() / "pipe").c_str(), 0600), 0);
    platform::File file;
    EXPECT_EQ(file.OpenForReading(temp.Wide("missing")), FileStatus::NotFound);
    EXPECT_EQ(file.OpenForReading(temp.Wide()), FileStatus::AccessDenied);
    EXPECT_EQ(file.OpenForReading(temp.Wide("pipe")), FileStatus::Other); // and does not hang
    ASSERT_EQ(file.OpenForReading(temp.Wide("f")), FileStatus::Ok);
    uint64_t size = 0;
    EXPECT_EQ(file.GetSize(size), FileStatus::Ok);
    EXPECT_EQ(size, 3u);
    // Larger than the file, so `got` has to report the 3 bytes really read and not the 8 asked
    // for.
    char buffer[8];
    size_t got = 0;
    EXPECT_EQ(file.Read(buffer, sizeof buffer, got), FileStatus::Ok);
    EXPECT_EQ(std::string(buffer, got), "abc");
    EXPECT_EQ(file.Close(), FileStatus::Ok);
    EXPECT_FALSE(file.IsOpen());
}

TEST(WriteFileAtomically, FailedWriteKeepsTheOldFileAndLeavesNoTemporaryFile)
{
    TempFolder temp;
    temp.WriteFile("Player.plr", "the old, complete file");
    // A file-size limit makes the write fail half-way through.
    struct sigaction ignore = {};
    // By default SIGXFSZ ends the process; when it is ignored, the write past the limit returns an
    // error instead, which is the case wanted here.
    ignore.sa_handler = SIG_IGN;
    struct sigaction previous = {};
    ASSERT_EQ(::sigaction(SIGXFSZ, &ignore, &previous), 0);
    rlimit old = {};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old), 0);
    rlimit limited = old;
    // Only the soft limit is lowered. The hard limit stays, so the old value can be set again
    // without privileges.
    limited.rlim_cur = 4096;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limited), 0);
    // 100000 bytes against a limit of 4096: the start of the data can be written, the rest cannot.
    const std::vector<uint8_t> big(100000, 'n');
    const FileStatus status = platform::WriteFileAtomically(temp.Wide("Player.plr"), big.data(), big.size());
    ::setrlimit(RLIMIT_FSIZE, &old);
    ::sigaction(SIGXFSZ, &previous, nullptr);

    // Checked only now, after the limit and the signal action are restored, so that a failed check
    // cannot leave them changed for later tests.
    EXPECT_NE(status, FileStatus::Ok);
    EXPECT_EQ(temp.ReadFile("Player.plr"), "the old, complete file");
    EXPECT_EQ(Entries(temp.Path()), std::vector<std::string>{"Player.plr"});
}

TEST(WriteFileAtomically, WritesAHiddenTemporaryFileAndRenamesIt)
{
    TempFolder temp;
    temp.WriteFile("Oslo.hil", "old");
    // Non-blocking, so the read loop below ends when the queue is empty instead of waiting for
    // another event.
    const int watch = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    ASSERT_GE(watch, 0);
    // Added after the old file was written, so the queue holds only what the atomic write does.
    ASSERT_GE(
        ::inotify_add_watch(watch, temp.Path().c_str(), IN_CREATE | IN_MOVED_FROM | IN_MOVED_TO | IN_MODIFY),
        0);
    const uint8_t bytes[] = {'n', 'e', 'w'};
    ASSERT_EQ(platform::WriteFileAtomically(temp.Wide("Oslo.hil"), bytes, 3), FileStatus::Ok);

    std::vector<std::pair<uint32_t, std::string>> events;
    alignas(inotify_event) char buffer[8192];
    // One read can return several events, so the outer loop reads batches and the inner one walks
    // through a batch.
    for (ssize_t length; (length = ::read(watch, buffer, sizeof buffer)) > 0;)
        for (char* p = buffer; p < buffer + length;)
        {
            const auto* event = reinterpret_cast<const inotify_event*>(p);
            // Masking drops flags the kernel may add, so the values can be compared with plain
            // constants. An event about the folder itself has length 0 and no name to read.
            events.emplace_back(event->mask & (IN_CREATE | IN_MOVED_FROM | IN_MOVED_TO | IN_MODIFY),
                                event->len > 0 ? std::string(event->name) : std::string());
            // Records vary in size: `len` counts the name with its padding, so header plus `len`
            // leads to the next record.
            p += sizeof(inotify_event) + event->len;
        }
    ::close(watch);

    // Created under the temporary name, written there, renamed over the target;
    // the target itself is never written in place.
    ASSERT_GE(events.size(), 3u);
    EXPECT_EQ(events.front().first, uint32_t(IN_CREATE));
    const std::string tempName = events.front().second;
    // A leading dot, the target's full name, 16 hexadecimal digits and ".tmp".
    EXPECT_TRUE(std::regex_match(tempName, std::regex(R"(\.Oslo\.hil\.[0-9a-f]{16}\.tmp)"))) << tempName;
    for (const auto& [mask, name] : events)
        if (mask == IN_MODIFY)
            EXPECT_EQ(name, tempName);
    // A rename within one folder queues the old name and then the new one. As these are the last
    // two events, nothing touches the target after the rename.
    EXPECT_EQ(events[events.size() - 2], std::make_pair(uint32_t(IN_MOVED_FROM), tempName));
    EXPECT_EQ(events.back(), std::make_pair(uint32_t(IN_MOVED_TO), std::string("Oslo.hil")));
    EXPECT_EQ(temp.ReadFile("Oslo.hil"), "new");
}

// What a save would meet, told before anything is written; a link into a
// missing folder stays a link, never replaced by a plain file.
TEST(WriteFileAtomically, CheckReplaceableTellsWhatTheSaveWouldMeetAndALinkLeadingNowhereStays)
{
    TempFolder temp;
    temp.WriteFile("file", "old");
    fs::create_directory(temp.Path() / "folder");
    ASSERT_EQ(::mkfifo((temp.Path() / "pipe").c_str(), 0600), 0);
    // The folder "away" does not exist, so a save through this link has nowhere to put its file.
    fs::create_symlink(temp.Path() / "away" / "settings.conf", temp.Path() / "link");
    fs::create_symlink(temp.Path() / "file", temp.Path() / "good link");
    EXPECT_EQ(platform::CheckReplaceable(temp.Wide("file")), FileStatus::Ok);
    // A name that does not exist yet is fine as long as its folder does; compare "missing\\new"
    // below, where the folder itself is absent.
    EXPECT_EQ(platform::CheckReplaceable(temp.Wide("new")), FileStatus::Ok);
    EXPECT_EQ(platform::CheckReplaceable(temp.Wide("good link")), FileStatus::Ok);
    EXPECT_EQ(platform::CheckReplaceable(temp.Wide("folder")), FileStatus::AccessDenied);
    EXPECT_EQ(platform::CheckReplaceable(temp.Wide("pipe")), FileStatus::Other);
    EXPECT_EQ(platform::CheckReplaceable(temp.Wide("link")), FileStatus::NotFound);
    EXPECT_EQ(platform::CheckReplaceable(temp.Wide("missing\\new")), FileStatus::NotFound);
    // Nothing was written by the checks.
    EXPECT_EQ(Entries(temp.Path()), (std::vector<std::string>{"file", "folder", "good link", "link", "pipe"}));

    const uint8_t bytes[] = {'n', 'e', 'w'};
    EXPECT_EQ(platform::WriteFileAtomically(temp.Wide("link"), bytes, 3), FileStatus::NotFound);
    EXPECT_TRUE(fs::is_symlink(temp.Path() / "link"));
    EXPECT_EQ(Entries(temp.Path()), (std::vector<std::string>{"file", "folder", "good link", "link", "pipe"}));
}

TEST(WriteFileAtomically, KeepsPermissionsOfTheReplacedFile)
{
    TempFolder temp;
    temp.WriteFile("private.cfg", "old");
    // Readable by the owner alone. The rename puts a newly created file in place of the old one,
    // so its mode would be the default for new files unless the old one is carried over.
    fs::permissions(temp.Path() / "private.cfg", fs::perms::owner_read | fs::perms::owner_write);
    const uint8_t bytes[] = {'n', 'e', 'w'};
    ASSERT_EQ(platform::WriteFileAtomically(temp.Wide("private.cfg"), bytes, 3), FileStatus::Ok);
    EXPECT_EQ(temp.ReadFile("private.cfg"), "new");
    EXPECT_EQ(fs::status(temp.Path() / "private.cfg").permissions(),
              fs::perms::owner_read | fs::perms::owner_write);
}

TEST(WriteFileAtomically, LongNamesStillGetATemporaryFile)
{
    TempFolder temp;
    // 250 characters fit the usual limit of 255 bytes for a name, but the pattern of the Oslo.hil
    // test would add 22 (two dots, 16 digits, ".tmp") and reach 272. The temporary name therefore
    // cannot hold the whole target name.
    const std::string name(250, 'x');
    const uint8_t bytes[] = {'1'};
    ASSERT_EQ(platform::WriteFileAtomically(U16((temp.Path() / name).string()), bytes, 1), FileStatus::Ok);
    EXPECT_EQ(Entries(temp.Path()), std::vector<std::string>{name});
}

TEST(RenameNoReplace, RefusesAnExistingTarget)
{
    TempFolder temp;
    temp.WriteFile("a", "A");
    temp.WriteFile("b", "B");
    EXPECT_EQ(platform::RenameNoReplace(temp.Wide("a"), temp.Wide("b")), FileStatus::Exists);
    EXPECT_EQ(temp.ReadFile("b"), "B");
    EXPECT_EQ(platform::RenameNoReplace(temp.Wide("a"), temp.Wide("c")), FileStatus::Ok);
    // "a" became "c" on the line before, so now the source is missing.
    EXPECT_EQ(platform::RenameNoReplace(temp.Wide("a"), temp.Wide("d")), FileStatus::NotFound);
    // A missing target folder gives Other, which keeps it apart from the NotFound of a missing
    // source.
    EXPECT_EQ(platform::RenameNoReplace(temp.Wide("c"), temp.Wide("none\\d")), FileStatus::Other);
}

TEST(MoveFile, AcrossFileSystems)
{
    // /dev/shm is a memory file system, usually not the one of the temporary folder.
    struct stat shm = {};
    struct stat tmp = {};
    // Equal device numbers mean one file system, where a plain rename would work and the
    // cross-device case could not be reached.
    if (::stat("/dev/shm", &shm) != 0 || ::stat(fs::temp_directory_path().c_str(), &tmp) != 0 ||
        shm.st_dev == tmp.st_dev || ::access("/dev/shm", W_OK) != 0)
        GTEST_SKIP() << "no second file system to move across";
    TempFolder temp;
    temp.WriteFile("move.txt", "payload");
    // The process number keeps test runs going on at the same time from using the same file.
    const fs::path target = fs::path("/dev/shm") / ("hvr4-move-test-" + std::to_string(::getpid()));
    fs::remove(target);
    // The refused rename must leave the source in place, as the next line still moves it.
    EXPECT_EQ(platform::RenameReplace(temp.Wide("move.txt"), U16(target.string())), FileStatus::CrossDevice);
    EXPECT_EQ(platform::MoveFile(temp.Wide("move.txt"), U16(target.string())), FileStatus::Ok);
    EXPECT_FALSE(fs::exists(temp.Path() / "move.txt"));
    std::ifstream in(target);
    std::string content;
    std::getline(in, content);
    EXPECT_EQ(content, "payload");
    // The target lies outside the temporary folder, so it has to be removed by hand.
    fs::remove(target);
}

// ---- Documents folder

class DocumentsFolder : public ::testing::Test
{
protected:
    // Copies the old values before setting new ones, because the pointers from getenv may become
    // invalid after that. A variable that was not set is stored as nullopt, distinct from one set
    // to nothing.
    void SetUp() override
    {
        for (const char* name : {"HOME", "XDG_CONFIG_HOME"})
            if (const char* value = std::getenv(name))
                m_saved.emplace_back(name, value);
            else
                m_saved.emplace_back(name, std::nullopt);
        fs::create_directories(Home() / ".config");
        ::setenv("HOME", Home().c_str(), 1);
        ::unsetenv("XDG_CONFIG_HOME");
    }
    void TearDown() override
    {
        for (const auto& [name, value] : m_saved)
            if (value)
                ::setenv(name.c_str(), value->c_str(), 1);
            else
                ::unsetenv(name.c_str());
    }

    fs::path Home() const { return m_temp.Path() / "home"; }
    // Opening the stream truncates the file, so each call replaces the earlier settings. The
    // ".config" folder must exist already, or nothing is written and no error shows; SetUp creates
    // it.
    void WriteUserDirs(const std::string& text) const
    {
        std::ofstream(Home() / ".config" / "user-dirs.dirs") << text;
    }
    std::string Documents() const { return System(platform::GetDocumentsFolder()); }

    TempFolder m_temp;

private:
    std::vector<std::pair<std::string, std::optional<std::string>>> m_saved;
};

TEST_F(DocumentsFolder, SettingsFileVariants)
{
    const std::string home = Home().string();
    struct Case
    {
        std::string file;
        std::string expected;
    };
    const Case cases[] = {
        {"", home + "/Documents"},
        {"XDG_DOCUMENTS_DIR=\"$HOME/Docs\"\n", home + "/Docs"},
        {"  XDG_DOCUMENTS_DIR = \"$HOME/With Space/\"  # trailing\n", home + "/With Space"},
        {"XDG_DOCUMENTS_DIR=\"$HOME\"\n", home},
        {"XDG_DOCUMENTS_DIR=\"$HOME/\"\n", home},
        {"# XDG_DOCUMENTS_DIR=\"$HOME/Commented\"\n", home + "/Documents"},
        {"XDG_DOCUMENTS_DIR=\"relative/path\"\n", home + "/Documents"},
        {"XDG_DOCUMENTS_DIR=$HOME/Unquoted\n", home + "/Documents"},
        {"XDG_DOCUMENTS_DIR=\"$HOME/First\"\nXDG_DOCUMENTS_DIR=\"$HOME/Last\"\n", home + "/Last"},
        {"XDG_DOCUMENTS_DIRX=\"$HOME/Wrong\"\n", home + "/Documents"},
        {"XDG_DOCUMENTS_DIR=\"" + home + "/abs/\\\"q\\\\\"\n", home + "/abs/\"q\\"},
    };
    for (const Case& c : cases)
    {
        WriteUserDirs(c.file);
        EXPECT_EQ(Documents(), c.expected) << c.file;
        // Nothing in the test creates these folders; asking for the path has to do it.
        EXPECT_TRUE(fs::is_directory(c.expected)) << c.file;
    }
}

TEST_F(DocumentsFolder, ConfigHomeFromEnvironment)
{
    fs::create_directories(m_temp.Path() / "cfg");
    std::ofstream(m_temp.Path() / "cfg" / "user-dirs.dirs") << "XDG_DOCUMENTS_DIR=\"$HOME/FromCfg\"\n";
    ::setenv("XDG_CONFIG_HOME", (m_temp.Path() / "cfg").c_str(), 1);
    EXPECT_EQ(Documents(), Home().string() + "/FromCfg");
    // A relative XDG_CONFIG_HOME is ignored.
    ::setenv("XDG_CONFIG_HOME", "cfg", 1);
    // The settings file under "cfg" no longer counts and ".config" holds none, so the default is
    // used.
    EXPECT_EQ(Documents(), Home().string() + "/Documents");
}

TEST_F(DocumentsFolder, CreatesMissingParents)
{
    WriteUserDirs("XDG_DOCUMENTS_DIR=\"$HOME/a/b/c\"\n");
    EXPECT_EQ(Documents(), Home().string() + "/a/b/c");
    EXPECT_TRUE(fs::is_directory(Home() / "a" / "b" / "c"));
    // The path ends with the folder's name and has no trailing backslash.
    EXPECT_EQ(platform::GetDocumentsFolder().back(), u'c');
}

} // namespace
