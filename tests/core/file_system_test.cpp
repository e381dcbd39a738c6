/*
 * Runs the file and folder functions on real files in a TempFolder and checks both what is left on
 * disk and which exception comes out. The functions get UTF-16 paths with backslashes, while the
 * setup and most checks go through std::filesystem or TempFolder, so a function is seldom judged
 * by its own answer. Expected messages consist of a headline, the path in the system's form and
 * the system's reason. Tests that need a refusal by permissions first ask PermissionsBind and skip
 * where none would come. The documents tests share a path cached in the process, so their fixture
 * resets it before and after each test.
 */
#include "core/file_system.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "core/exception.h"
#include "tests/support/environment_override.h"
#include "tests/support/expect_message.h"
#include "tests/support/temp_folder.h"

namespace
{

namespace fs = std::filesystem;
using hvr4test::TempFolder;
using hvr4test::U16;
using hvr4test::U8;

// Takes the whole range, so zero bytes inside the data survive, where a C string would end at the
// first one.
std::string TextOf(const CMByteBuffer& buffer)
{
    return std::string(buffer.begin(), buffer.end());
}

// Whether the file-system permissions refuse this process anything (they do
// not for root, which these tests may run as).
bool PermissionsBind(const TempFolder& temp)
{
    fs::path probe = temp.Path() / "permission-probe";
    fs::create_directory(probe);
    fs::permissions(probe, fs::perms::owner_read | fs::perms::owner_exec);
    // A stream that failed to open its file converts to false. The temporary stream is closed at
    // the end of this statement, before the probe folder is removed.
    bool written = static_cast<bool>(std::ofstream(probe / "x"));
    fs::permissions(probe, fs::perms::owner_all);
    fs::remove_all(probe);
    return !written;
}

using hvr4test::ExpectThrowWithMessage;

std::vector<std::string> Entries(const fs::path& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    // directory_iterator gives no fixed order, so the names are sorted to compare with a written
    // list. Only the folder itself is listed, not its subfolders, and a temporary file left behind
    // would show up here.
    std::sort(names.begin(), names.end());
    return names;
}

// The program's form of a system path.
std::u16string GameForm(const fs::path& path)
{
    std::u16string text = U16(path.string());
    for (char16_t& c : text)
        if (c == u'/')
            c = u'\\';
    return text;
}

// An absolute program path as file errors show it: the system's form.
std::u16string OnDisk(const std::u16string& path)
{
    // Only the separators change and no folder is put in front. For a relative path the message
    // shows the current folder too, so such an expectation has to be built by hand, as the
    // FileErrors test does.
    std::u16string text = path;
    for (char16_t& c : text)
        if (c == u'\\')
            c = u'/';
    return text;
}

// ---- FileLoad

TEST(FileLoad, ReadsExactBytesWithoutAddingANul)
{
    TempFolder temp;
    // The length is given because the literal has a NUL as its second byte; without it the content
    // would be just "a". The byte 0xff is not valid UTF-8, so this also shows that nothing is
    // converted as text.
    const std::string content("a\0b\xff\n", 5);
    temp.WriteFile("data.bin", content);
    CMByteBuffer out;
    EXPECT_EQ(FileLoad(temp.Wide("data.bin"), out), 5u);
    EXPECT_EQ(TextOf(out), content);
}

TEST(FileLoad, EmptyFileGivesZeroBytes)
{
    TempFolder temp;
    temp.WriteFile("empty.txt", "");
    // The buffer starts with three bytes to show that loading replaces the old content, even with
    // nothing.
    CMByteBuffer out{1, 2, 3};
    EXPECT_EQ(FileLoad(temp.Wide("empty.txt"), out), 0u);
    EXPECT_TRUE(out.empty());
}

TEST(FileLoad, MissingFileIsNotFoundAndLeavesTheBufferAlone)
{
    TempFolder temp;
    const std::u16string path = temp.Wide("missing.xml");
    CMByteBuffer out{7};
    ExpectThrowWithMessage<CMExceptionFileNotFound>(
        [&] { FileLoad(path, out); }, u"File not found:\n" + OnDisk(path) + u"\nNo such file or directory");
    EXPECT_EQ(out, CMByteBuffer{7});
    // A missing folder on the way is the same.
    EXPECT_THROW(FileLoad(temp.Wide("nothing\\missing.xml"), out), CMExceptionFileNotFound);
    // So is a path through a file.
    temp.WriteFile("file", "x");
    // POSIX reports a path that leads through a file as "Not a directory" and not as a missing
    // entry, so two different system errors have to end in the same exception.
    EXPECT_THROW(FileLoad(temp.Wide("file\\x"), out), CMExceptionFileNotFound);
}

TEST(FileLoad, FolderIsAccessDenied)
{
    TempFolder temp;
    // Linux itself answers "Is a directory" when a folder is read like a file. The expected reason
    // here is "Permission denied", so a change in how folders are detected can alter this message.
    ExpectThrowWithMessage<CMExceptionFileAccess>(
        [&]
        {
            CMByteBuffer out;
            FileLoad(temp.Wide(), out);
        },
        u"File access denied:\n" + OnDisk(temp.Wide()) + u"\nPermission denied");
}

TEST(FileLoad, WildcardsNameNoFile)
{
    TempFolder temp;
    // Even where the system would allow such a name, the program cannot name it.
    temp.WriteFile("a?b", "x");
    temp.WriteFile("a*b", "x");
    CMByteBuffer out;
    // Both files were just created, so these exceptions come from the wildcard in the name and not
    // from a file that is absent.
    EXPECT_THROW(FileLoad(temp.Wide("a?b"), out), CMExceptionFileNotFound);
    EXPECT_THROW(FileLoad(temp.Wide("a*b"), out), CMExceptionFileNotFound);
    EXPECT_FALSE(FileExists(temp.Wide("a?b")));
}

TEST(FileLoad, UnreadableFileIsAccessDenied)
{
    TempFolder temp;
    if (!PermissionsBind(temp))
        GTEST_SKIP() << "permissions do not bind this process";
    temp.WriteFile("secret", "x");
    // Taking the rights from the file does not hinder its removal later, since on POSIX deleting
    // depends on the rights of the folder.
    fs::permissions(temp.Path() / "secret", fs::perms::none);
    CMByteBuffer out;
    EXPECT_THROW(FileLoad(temp.Wide("secret"), out), CMExceptionFileAccess);
}

TEST(FileLoad, BackslashPathsAndUnicodeNames)
{
    TempFolder temp;
    fs::create_directories(temp.Path() / "Data Files" / "Hills");
    // The name is given as UTF-8 bytes here and as UTF-16 below. The accented letter takes two
    // bytes against one unit, the last character four bytes against a surrogate pair, so the file
    // is found only if the conversion handles both.
    temp.WriteFile("Data Files/Hills/Zakopane \xc3\xa9\xf0\x9f\x8e\xbf.hil", "hill");
    CMByteBuffer out;
    std::u16string path = temp.Wide() + u"\\Data Files\\Hills\\Zakopane \u00e9\U0001F3BF.hil";
    EXPECT_EQ(FileLoad(path, out), 4u);
    EXPECT_EQ(TextOf(out), "hill");
}

// ---- FileSave

TEST(FileSave, WritesAndReplacesWithoutLeavingTemporaryFiles)
{
    TempFolder temp;
    const std::u16string path = temp.Wide("Settings.cfg");
    const std::string first = "first version, rather long";
    FileSave(path, reinterpret_cast<const uint8_t*>(first.data()), static_cast<uint32_t>(first.size()));
    EXPECT_EQ(temp.ReadFile("Settings.cfg"), first);

    // A reader that opened the old file keeps seeing all of it: the new file
    // replaces it whole instead of overwriting it in place.
    std::ifstream oldReader(temp.Path() / "Settings.cfg", std::ios::binary);
    const std::string second = "v2";
    FileSave(path, reinterpret_cast<const uint8_t*>(second.data()), static_cast<uint32_t>(second.size()));
    EXPECT_EQ(temp.ReadFile("Settings.cfg"), second);
    // Nothing was read through this stream before the second save, so the text must come from the
    // old file, which POSIX keeps alive while it is open. The extra parentheses stop the line from
    // being parsed as a function declaration.
    std::string seen((std::istreambuf_iterator<char>(oldReader)), std::istreambuf_iterator<char>());
    EXPECT_EQ(seen, first);

    // A null pointer is allowed with a length of 0 and leaves an empty file, not the old content.
    FileSave(path, nullptr, 0);
    EXPECT_EQ(temp.ReadFile("Settings.cfg"), "");
    EXPECT_EQ(Entries(temp.Path()), std::vector<std::string>{"Settings.cfg"});
}

TEST(FileSave, FailuresThrowAndLeaveNothingBehind)
{
    TempFolder temp;
    const uint8_t byte = 'x';
    // Saving does not create folders on the way; the caller needs DirCreate first.
    const std::u16string inMissingFolder = temp.Wide("missing\\a.txt");
    ExpectThrowWithMessage<CMExceptionFileSave>([&] { FileSave(inMissingFolder, &byte, 1); },
                                                u"Could not save the file:\n" + OnDisk(inMissingFolder) +
                                                    u"\nNo such file or directory");
    fs::create_directory(temp.Path() / "folder");
    temp.WriteFile("folder/inside", "keep");
    EXPECT_THROW(FileSave(temp.Wide("folder"), &byte, 1), CMExceptionFileSave);
    EXPECT_EQ(temp.ReadFile("folder/inside"), "keep");
    EXPECT_THROW(FileSave(temp.Wide("a?.txt"), &byte, 1), CMExceptionFileSave);
    // A single entry proves that neither a temporary file nor one with the wildcard name was left
    // by the three failed saves.
    EXPECT_EQ(Entries(temp.Path()), std::vector<std::string>{"folder"});
    EXPECT_EQ(Entries(temp.Path() / "folder"), std::vector<std::string>{"inside"});
}

TEST(FileSave, ReadOnlyFileAndFolderAreKept)
{
    TempFolder temp;
    if (!PermissionsBind(temp))
        GTEST_SKIP() << "permissions do not bind this process";
    const uint8_t byte = 'x';
    temp.WriteFile("locked.txt", "old");
    fs::permissions(temp.Path() / "locked.txt", fs::perms::owner_read);
    // Renaming a new file over this one would succeed, since POSIX asks only for write permission
    // on the folder. The refusal therefore has to come from the rights of the target file itself.
    EXPECT_THROW(FileSave(temp.Wide("locked.txt"), &byte, 1), CMExceptionFileSave);
    EXPECT_EQ(temp.ReadFile("locked.txt"), "old");

    fs::create_directory(temp.Path() / "ro");
    temp.WriteFile("ro/a.txt", "old");
    fs::permissions(temp.Path() / "ro", fs::perms::owner_read | fs::perms::owner_exec);
    EXPECT_THROW(FileSave(temp.Wide("ro\\a.txt"), &byte, 1), CMExceptionFileSave);
    // The files in this folder cannot be deleted until it is writable again. EXPECT_THROW does not
    // end the test when it fails, so this line is reached in that case too.
    fs::permissions(temp.Path() / "ro", fs::perms::owner_all);
    EXPECT_EQ(temp.ReadFile("ro/a.txt"), "old");
    EXPECT_EQ(Entries(temp.Path() / "ro"), std::vector<std::string>{"a.txt"});
}

TEST(FileSave, WritesThroughALinkToTheFile)
{
    TempFolder temp;
    temp.WriteFile("real.cfg", "old");
    fs::create_symlink(temp.Path() / "real.cfg", temp.Path() / "link.cfg");
    const std::string content = "new";
    // Renaming a new file onto link.cfg would replace the link with a plain file and leave
    // real.cfg old, so the link has to be resolved before the replacement.
    FileSave(temp.Wide("link.cfg"), reinterpret_cast<const uint8_t*>(content.data()), 3);
    EXPECT_TRUE(fs::is_symlink(temp.Path() / "link.cfg"));
    EXPECT_EQ(temp.ReadFile("real.cfg"), "new");
}

// ---- FileDelete

TEST(FileDelete, DeletesFilesAndIgnoresMissingOnes)
{
    TempFolder temp;
    temp.WriteFile("a.txt", "x");
    FileDelete(temp.Wide("a.txt"));
    EXPECT_FALSE(fs::exists(temp.Path() / "a.txt"));
    // A file that is already gone counts as deleted, and so does one whose folder does not exist.
    EXPECT_NO_THROW(FileDelete(temp.Wide("a.txt")));
    EXPECT_NO_THROW(FileDelete(temp.Wide("missing\\a.txt")));
}

TEST(FileDelete, FolderIsRefused)
{
    TempFolder temp;
    fs::create_directory(temp.Path() / "sub");
    const std::u16string path = temp.Wide("sub");
    ExpectThrowWithMessage<CMExceptionFileDelete>(
        [&] { FileDelete(path); }, u"Could not delete the file:\n" + OnDisk(path) + u"\nIs a directory");
    EXPECT_TRUE(fs::is_directory(temp.Path() / "sub"));
}

TEST(FileDelete, LinkIsRemovedNotItsTarget)
{
    TempFolder temp;
    temp.WriteFile("target.txt", "keep");
    fs::create_symlink(temp.Path() / "target.txt", temp.Path() / "link.txt");
    // Unlike FileSave, which follows a link, deleting acts on the link itself.
    FileDelete(temp.Wide("link.txt"));
    EXPECT_FALSE(fs::is_symlink(temp.Path() / "link.txt"));
    EXPECT_EQ(temp.ReadFile("target.txt"), "keep");
}

TEST(FileDelete, ReadOnlyFolderMakesItFail)
{
    TempFolder temp;
    if (!PermissionsBind(temp))
        GTEST_SKIP() << "permissions do not bind this process";
    fs::create_directory(temp.Path() / "ro");
    temp.WriteFile("ro/a.txt", "x");
    fs::permissions(temp.Path() / "ro", fs::perms::owner_read | fs::perms::owner_exec);
    // The file has its normal rights; it is the folder's missing write permission that counts,
    // because deleting changes the folder's entries.
    EXPECT_THROW(FileDelete(temp.Wide("ro\\a.txt")), CMExceptionFileDelete);
    fs::permissions(temp.Path() / "ro", fs::perms::owner_all);
    EXPECT_TRUE(fs::exists(temp.Path() / "ro" / "a.txt"));
}

// ---- FileRename, FileMove, FileCopy, FileMirror

TEST(FileRename, RenamesOnlyToAFreeName)
{
    TempFolder temp;
    temp.WriteFile("a.hil", "A");
    FileRename(temp.Wide("a.hil"), temp.Wide("b.hil"));
    EXPECT_EQ(temp.ReadFile("b.hil"), "A");
    EXPECT_FALSE(fs::exists(temp.Path() / "a.hil"));

    temp.WriteFile("c.hil", "C");
    const std::u16string from = temp.Wide("b.hil");
    // The plain POSIX rename silently replaces an existing file, so FileRename has to refuse a
    // taken name on its own. Its message shows only the source path, not the target.
    ExpectThrowWithMessage<CMExceptionFileRename>([&] { FileRename(from, temp.Wide("c.hil")); },
                                                  u"Could not rename the file:\n" + OnDisk(from) +
                                                      u"\nFile exists");
    EXPECT_EQ(temp.ReadFile("b.hil"), "A");
    EXPECT_EQ(temp.ReadFile("c.hil"), "C");

    const std::u16string missing = temp.Wide("missing.hil");
    ExpectThrowWithMessage<CMExceptionFileNotFound>([&] { FileRename(missing, temp.Wide("d.hil")); },
                                                    u"File not found:\n" + OnDisk(missing) +
                                                        u"\nNo such file or directory");
    // The source is there but the target's folder is not: not a missing file.
    EXPECT_THROW(FileRename(from, temp.Wide("nowhere\\d.hil")), CMExceptionFileRename);
}

TEST(FileMove, ReplacesTheTarget)
{
    TempFolder temp;
    fs::create_directory(temp.Path() / "sub");
    temp.WriteFile("a.txt", "new");
    temp.WriteFile("sub/a.txt", "old");
    FileMove(temp.Wide("a.txt"), temp.Wide("sub\\a.txt"));
    EXPECT_EQ(temp.ReadFile("sub/a.txt"), "new");
    EXPECT_FALSE(fs::exists(temp.Path() / "a.txt"));

    const std::u16string from = temp.Wide("missing.txt");
    const std::u16string to = temp.Wide("b.txt");
    // A missing source gives the move exception with both paths, where FileRename throws
    // CMExceptionFileNotFound. Code that catches one of them cannot switch functions without a
    // change.
    ExpectThrowWithMessage<CMExceptionFileMove>([&] { FileMove(from, to); },
                                                u"Could not move the file:\n" + OnDisk(from) + u" -> " +
                                                    OnDisk(to) + u"\nNo such file or directory");
}

TEST(FileCopy, CopiesOverTheTarget)
{
    TempFolder temp;
    temp.WriteFile("a.txt", std::string("one\0two", 7));
    // The target is longer than the source, so a copy that did not shorten it would leave old text
    // at the end.
    temp.WriteFile("b.txt", "something much longer than the source");
    FileCopy(temp.Wide("a.txt"), temp.Wide("b.txt"));
    EXPECT_EQ(temp.ReadFile("b.txt"), std::string("one\0two", 7));
    EXPECT_EQ(temp.ReadFile("a.txt"), std::string("one\0two", 7));
    // Copying a file onto itself has to keep its content; emptying the target before reading the
    // source would destroy it.
    FileCopy(temp.Wide("a.txt"), temp.Wide("a.txt"));
    EXPECT_EQ(temp.ReadFile("a.txt"), std::string("one\0two", 7));
    EXPECT_EQ(Entries(temp.Path()), (std::vector<std::string>{"a.txt", "b.txt"}));
}

TEST(FileCopy, FailuresNameBothPaths)
{
    TempFolder temp;
    const std::u16string from = temp.Wide("missing.txt");
    const std::u16string to = temp.Wide("b.txt");
    ExpectThrowWithMessage<CMExceptionFileCopy>([&] { FileCopy(from, to); },
                                                u"Could not copy the file:\n" + OnDisk(from) + u" -> " +
                                                    OnDisk(to) + u"\nNo such file or directory");
    fs::create_directory(temp.Path() / "folder");
    EXPECT_THROW(FileCopy(temp.Wide("folder"), to), CMExceptionFileCopy);
    temp.WriteFile("a.txt", "x");
    EXPECT_THROW(FileCopy(temp.Wide("a.txt"), temp.Wide("folder")), CMExceptionFileCopy);
    EXPECT_THROW(FileCopy(temp.Wide("a.txt"), temp.Wide("nowhere\\a.txt")), CMExceptionFileCopy);
    // Two of the failed copies were aimed at b.txt, and neither may leave an empty or partial file
    // there.
    EXPECT_FALSE(fs::exists(temp.Path() / "b.txt"));
}

TEST(FileMirror, CopiesOrDeletesTheTarget)
{
    TempFolder temp;
    temp.WriteFile("source.xml", "S");
    temp.WriteFile("target.xml", "T");
    FileMirror(temp.Wide("source.xml"), temp.Wide("target.xml"));
    EXPECT_EQ(temp.ReadFile("target.xml"), "S");

    fs::remove(temp.Path() / "source.xml");
    // With the source gone, the mirror of "no file" is no file, so the target is deleted instead
    // of an error being thrown.
    FileMirror(temp.Wide("source.xml"), temp.Wide("target.xml"));
    EXPECT_FALSE(fs::exists(temp.Path() / "target.xml"));
    // Nothing on either side is nothing to do.
    EXPECT_NO_THROW(FileMirror(temp.Wide("source.xml"), temp.Wide("target.xml")));

    fs::create_directory(temp.Path() / "folder");
    temp.WriteFile("target.xml", "T");
    // A folder as the source is there but cannot be copied. It must not be taken for a missing
    // source, or the target would be deleted.
    EXPECT_THROW(FileMirror(temp.Wide("folder"), temp.Wide("target.xml")), CMExceptionFileCopy);
    EXPECT_EQ(temp.ReadFile("target.xml"), "T");
}

// ---- Queries

TEST(FileQueries, ExistsAndIsDirectory)
{
    TempFolder temp;
    temp.WriteFile("file", "x");
    fs::create_directory(temp.Path() / "folder");
    fs::create_directory_symlink(temp.Path() / "folder", temp.Path() / "folder-link");
    fs::create_symlink(temp.Path() / "file", temp.Path() / "file-link");
    fs::create_symlink(temp.Path() / "gone", temp.Path() / "dangling");
    // ASSERT ends the test here, as the pipe row below means nothing without a pipe.
    ASSERT_TRUE(hvr4test::MakePipe(temp.Path() / "pipe"));
    struct Case
    {
        const char* name;
        bool exists;
        bool directory;
        bool file;
    };
    // The columns are exists, directory and file. Links are judged by what they lead to, so a
    // dangling one does not exist. A pipe exists but is neither folder nor file, so IsFile is not
    // simply the opposite of IsDirectory. A path through a file gives false and no exception.
    const Case cases[] = {{"file", true, false, true},       {"folder", true, true, false},
                          {"folder-link", true, true, false}, {"file-link", true, false, true},
                          {"pipe", true, false, false},       {"dangling", false, false, false},
                          {"missing", false, false, false},   {"file/x", false, false, false}};
    for (const Case& c : cases)
    {
        EXPECT_EQ(FileExists(temp.Wide(c.name)), c.exists) << c.name;
        EXPECT_EQ(IsDirectory(temp.Wide(c.name)), c.directory) << c.name;
        EXPECT_EQ(IsFile(temp.Wide(c.name)), c.file) << c.name;
    }
    EXPECT_TRUE(IsDirectory(temp.Wide() + u"\\folder\\"));
}

TEST(ComputeFileMd5Text, ThirtyTwoCapitalDigitsWithLeadingZeros)
{
    TempFolder temp;
    temp.WriteFile("empty", "");
    temp.WriteFile("abc", "abc");
    temp.WriteFile("x83", "x83"); // its digest starts with the byte 0x00
    EXPECT_EQ(U8(ComputeFileMd5Text(temp.Wide("empty"))), "D41D8CD98F00B204E9800998ECF8427E");
    EXPECT_EQ(U8(ComputeFileMd5Text(temp.Wide("abc"))), "900150983CD24FB0D6963F7D28E17F72");
    // Writing the digest as a number, or a byte below 0x10 with one digit, would lose zeros at the
    // front of this one.
    EXPECT_EQ(U8(ComputeFileMd5Text(temp.Wide("x83"))), "00832731E98C486829FC618E71D0B60B");
    EXPECT_THROW(ComputeFileMd5Text(temp.Wide("missing")), CMExceptionFileNotFound);
}

// ---- Folders

TEST(DirCreate, CreatesOneFolder)
{
    TempFolder temp;
    DirCreate(temp.Wide("Hovarin"));
    EXPECT_TRUE(fs::is_directory(temp.Path() / "Hovarin"));
    // An existing folder is accepted, so callers need not test for it first, but a file of that
    // name is an error. Only the last part of a path is created: a\b fails while a is missing.
    EXPECT_NO_THROW(DirCreate(temp.Wide("Hovarin")));

    temp.WriteFile("file", "x");
    const std::u16string path = temp.Wide("file");
    ExpectThrowWithMessage<CMExceptionDirCreate>(
        [&] { DirCreate(path); }, u"Could not create the directory:\n" + OnDisk(path) + u"\nFile exists");
    EXPECT_THROW(DirCreate(temp.Wide("a\\b")), CMExceptionDirCreate);
}

TEST(DirRemove, RemovesOnlyEmptyFolders)
{
    TempFolder temp;
    EXPECT_NO_THROW(DirRemove(temp.Wide("missing")));
    fs::create_directory(temp.Path() / "full");
    temp.WriteFile("full/a", "x");
    const std::u16string full = temp.Wide("full");
    ExpectThrowWithMessage<CMExceptionDirRemove>([&] { DirRemove(full); },
                                                 u"Could not remove the directory:\n" + OnDisk(full) +
                                                     u"\nDirectory not empty");
    temp.WriteFile("file", "x");
    EXPECT_THROW(DirRemove(temp.Wide("file")), CMExceptionDirRemove);
    EXPECT_TRUE(fs::exists(temp.Path() / "file"));

    fs::create_directory(temp.Path() / "empty");
    // Removing a folder needs write permission on its parent and not on the folder itself, so an
    // empty read-only folder still goes.
    fs::permissions(temp.Path() / "empty", fs::perms::owner_read | fs::perms::owner_exec);
    DirRemove(temp.Wide("empty"));
    EXPECT_FALSE(fs::exists(temp.Path() / "empty"));
}

TEST(DirRemove, LinkToAFolderIsRemovedAsALink)
{
    TempFolder temp;
    fs::create_directory(temp.Path() / "real");
    temp.WriteFile("real/a", "x");
    fs::create_directory_symlink(temp.Path() / "real", temp.Path() / "link");
    // The POSIX call for removing folders refuses a link, so the link has to be recognised and
    // removed like a file.
    DirRemove(temp.Wide("link"));
    EXPECT_FALSE(fs::is_symlink(temp.Path() / "link"));
    EXPECT_EQ(temp.ReadFile("real/a"), "x");
}

TEST(DirRemoveTree, RemovesEverythingBelow)
{
    TempFolder temp;
    fs::create_directories(temp.Path() / "Season" / "Cups" / "Deep");
    fs::create_directories(temp.Path() / "Season" / "Empty");
    temp.WriteFile("Season/a.xml", "a");
    temp.WriteFile("Season/Cups/b.xml", "b");
    // A name with a leading dot must be visited too; if it were left out, Deep would not be empty
    // and could not be removed.
    temp.WriteFile("Season/Cups/Deep/.hidden", "c");
    DirRemoveTree(temp.Wide("Season"));
    EXPECT_FALSE(fs::exists(temp.Path() / "Season"));
    EXPECT_NO_THROW(DirRemoveTree(temp.Wide("Season")));
}

TEST(DirRemoveTree, NeverEntersLinks)
{
    TempFolder temp;
    fs::create_directories(temp.Path() / "outside" / "inner");
    temp.WriteFile("outside/keep.txt", "keep");
    temp.WriteFile("outside/inner/keep.txt", "keep");
    temp.WriteFile("file-outside.txt", "keep");
    fs::create_directories(temp.Path() / "tree" / "sub");
    // The links sit at the top and one level down and lead to a folder, a file and nothing.
    // Following a folder link would empty "outside", which the checks on the keep.txt files would
    // show.
    fs::create_directory_symlink(temp.Path() / "outside", temp.Path() / "tree" / "folder-link");
    fs::create_directory_symlink(temp.Path() / "outside", temp.Path() / "tree" / "sub" / "deeper-link");
    fs::create_symlink(temp.Path() / "file-outside.txt", temp.Path() / "tree" / "file-link");
    fs::create_symlink(temp.Path() / "gone", temp.Path() / "tree" / "dangling");
    DirRemoveTree(temp.Wide("tree"));
    // symlink_status looks at the entry itself. A plain exists follows links and would report a
    // leftover dangling link as gone.
    EXPECT_FALSE(fs::exists(fs::symlink_status(temp.Path() / "tree")));
    EXPECT_EQ(temp.ReadFile("outside/keep.txt"), "keep");
    EXPECT_EQ(temp.ReadFile("outside/inner/keep.txt"), "keep");
    EXPECT_EQ(temp.ReadFile("file-outside.txt"), "keep");

    // The tree itself a link: the link goes, the folder behind it stays.
    fs::create_directory_symlink(temp.Path() / "outside", temp.Path() / "top-link");
    DirRemoveTree(temp.Wide("top-link"));
    EXPECT_FALSE(fs::exists(fs::symlink_status(temp.Path() / "top-link")));
    EXPECT_EQ(temp.ReadFile("outside/inner/keep.txt"), "keep");
    // Even when the caller adds a trailing separator.
    fs::create_directory_symlink(temp.Path() / "outside", temp.Path() / "top-link");
    // With a separator at the end, the system resolves the link to the folder behind it. The
    // separator has to come off before the test for a link, or the content of "outside" would be
    // deleted.
    DirRemoveTree(temp.Wide("top-link") + u"\\");
    EXPECT_FALSE(fs::exists(fs::symlink_status(temp.Path() / "top-link")));
    EXPECT_EQ(temp.ReadFile("outside/inner/keep.txt"), "keep");
}

TEST(DirRemoveTree, FirstFailureStops)
{
    TempFolder temp;
    if (!PermissionsBind(temp))
        GTEST_SKIP() << "permissions do not bind this process";
    fs::create_directories(temp.Path() / "tree" / "locked");
    temp.WriteFile("tree/locked/a", "x");
    fs::permissions(temp.Path() / "tree" / "locked", fs::perms::owner_read | fs::perms::owner_exec);
    // The folder can be listed but not changed, so the first step to fail is deleting the file "a"
    // inside it. That file's exception comes out as it is, not as one about removing a folder.
    EXPECT_THROW(DirRemoveTree(temp.Wide("tree")), CMExceptionFileDelete);
    fs::permissions(temp.Path() / "tree" / "locked", fs::perms::owner_all);
    EXPECT_TRUE(fs::exists(temp.Path() / "tree" / "locked" / "a"));
}

TEST(DirRemoveTree, FileIsNoFolder)
{
    TempFolder temp;
    temp.WriteFile("file", "x");
    EXPECT_THROW(DirRemoveTree(temp.Wide("file")), CMExceptionDirRemove);
    EXPECT_TRUE(fs::exists(temp.Path() / "file"));
}

// ---- Documents folder

// Gives the test its own HOME and XDG_CONFIG_HOME and an empty documents
// cache; puts everything back afterwards.
class DocumentsPath : public ::testing::Test
{
protected:
    // The new HOME has a .config folder but no user-dirs.dirs, so a test starts from the defaults
    // unless it writes that file. The cache is reset as well, because a path found earlier would
    // hide the changed environment.
    void SetUp() override
    {
        fs::create_directories(m_temp.Path() / "home" / ".config");
        m_environment.Set("HOME", (m_temp.Path() / "home").string());
        m_environment.Unset("XDG_CONFIG_HOME");
        ResetDocumentsPathForTesting();
    }

    void TearDown() override
    {
        // The environment goes back first and the cache is cleared after it, so the next lookup in
        // this process sees the real HOME and not a folder of this test.
        m_environment.Restore();
        ResetDocumentsPathForTesting();
    }

    fs::path Home() const { return m_temp.Path() / "home"; }

    // GoogleTest builds a new fixture object for each test, so no test sees files of another. The
    // folder is destroyed only after TearDown has run.
    TempFolder m_temp;
    hvr4test::EnvironmentOverride m_environment;
};

TEST_F(DocumentsPath, DefaultsToDocumentsInHomeAndCreatesIt)
{
    const std::u16string folder = GameForm(Home() / "Documents") + u"\\";
    EXPECT_EQ(U8(GetDocumentsPath()), U8(folder));
    EXPECT_TRUE(fs::is_directory(Home() / "Documents"));
    EXPECT_EQ(U8(GetDocumentsPath(nullptr, true)), U8(folder));
    EXPECT_EQ(U8(GetDocumentsPath(u"Hovarin\\Players", false)), U8(folder + u"Hovarin\\Players"));
    EXPECT_EQ(U8(GetDocumentsPath(std::u16string(u"Hovarin"), true)), U8(folder + u"Hovarin\\"));
    // Nothing below the documents folder is created.
    EXPECT_FALSE(fs::exists(Home() / "Documents" / "Hovarin"));
}

TEST_F(DocumentsPath, ReadsUserDirsFromTheConfigFolder)
{
    // Comments and entries for other folders have to be skipped, and $HOME is replaced by the
    // value the fixture has set. The temporary stream closes at the end of the statement, so the
    // file is complete before it is read.
    std::ofstream(Home() / ".config" / "user-dirs.dirs") << "# written by xdg-user-dirs-update\n"
                                                            "XDG_DESKTOP_DIR=\"$HOME/Desktop\"\n"
                                                            "XDG_DOCUMENTS_DIR=\"$HOME/Dokumente\"\n";
    EXPECT_EQ(U8(GetDocumentsPath()), U8(GameForm(Home() / "Dokumente") + u"\\"));
    EXPECT_TRUE(fs::is_directory(Home() / "Dokumente"));
}

TEST_F(DocumentsPath, XdgConfigHomeAndAbsoluteValues)
{
    fs::create_directories(m_temp.Path() / "config");
    setenv("XDG_CONFIG_HOME", (m_temp.Path() / "config").c_str(), 1);
    const fs::path target = m_temp.Path() / "elsewhere" / "My \"Files\"";
    // In the file the inner quotes are written as \" and must lose their backslash when read,
    // without ending the value. The resulting folder name really contains two quotes, and its
    // missing parent "elsewhere" has to be created as well.
    std::ofstream(m_temp.Path() / "config" / "user-dirs.dirs")
        << "XDG_DOCUMENTS_DIR=\"" << (m_temp.Path() / "elsewhere").string() << "/My \\\"Files\\\"\"\n";
    EXPECT_EQ(U8(GetDocumentsPath()), U8(GameForm(target) + u"\\"));
    EXPECT_TRUE(fs::is_directory(target));
}

TEST_F(DocumentsPath, IsLookedUpOnceUntilReset)
{
    // The first call fixes the answer for the process. The file written next would lead to
    // "Other", but it takes effect only after the reset.
    const std::u16string first = GetDocumentsPath();
    std::ofstream(Home() / ".config" / "user-dirs.dirs") << "XDG_DOCUMENTS_DIR=\"$HOME/Other\"\n";
    EXPECT_EQ(GetDocumentsPath(), first);
    ResetDocumentsPathForTesting();
    EXPECT_EQ(U8(GetDocumentsPath()), U8(GameForm(Home() / "Other") + u"\\"));
}

TEST_F(DocumentsPath, PathsBelowItWork)
{
    const std::u16string folder = GetDocumentsPath(u"Hovarin", false);
    // GetDocumentsPath creates just the documents folder, and FileSave creates none, so the folder
    // between them has to be made before saving.
    DirCreate(folder);
    const std::u16string file = GetDocumentsPath(u"Hovarin\\Settings.cfg", false);
    const uint8_t bytes[] = {'o', 'k'};
    FileSave(file, bytes, 2);
    // Reading through the system's own path shows that the backslashes became real folders and not
    // part of one long file name.
    std::ifstream in(Home() / "Documents" / "Hovarin" / "Settings.cfg");
    std::string content;
    in >> content;
    EXPECT_EQ(content, "ok");
}

// ---- Messages

TEST(FileErrors, ShowThePathAsItIsOnDiskWithTheReason)
{
    TempFolder temp;
    // The current folder belongs to the whole process, so it is remembered here and put back at
    // the end, before the temporary folder goes away.
    const fs::path previous = fs::current_path();
    fs::current_path(temp.Path());
    const std::u16string folder = U16(temp.Path().string());
    // Common Linux file systems allow 255 bytes for a name, so 300 letters fail with "File name
    // too long". That is neither a missing file nor a refused one, so the general loading headline
    // is expected.
    const std::u16string longName(300, u'n');
    const std::u16string notFound = u"File not found:\n";
    const std::u16string missing = u"\nNo such file or directory";
    struct Case
    {
        const char* what;
        std::u16string path;
        std::u16string message;
    };
    const Case cases[] = {
        {"relative path, made absolute", u"Data Files\\none.lan",
         notFound + folder + u"/Data Files/none.lan" + missing},
        {"absolute path in program form", GameForm(temp.Path() / "none.lan"),
         notFound + folder + u"/none.lan" + missing},
        {"wildcard shown as it is", u"a?.lan", notFound + folder + u"/a?.lan" + missing},
        {"long path cut", longName,
         u"Could not load the file:\n" + ShortenForMessage(folder + u"/" + longName) +
             u"\nFile name too long"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        CMByteBuffer out;
        // The rows end in different kinds of file error, so the common type is expected and the
        // message tells them apart.
        ExpectThrowWithMessage<CMExceptionFile>([&] { FileLoad(c.path, out); }, c.message);
    }
    // Only a text over the limit is cut, and the limit covers the whole text passed in. In the
    // table that is the folder, the slash and the name together, so less than 200 characters of
    // the name remain there.
    EXPECT_EQ(ShortenForMessage(longName).size(), 203u) << "200 characters and the dots";
    fs::current_path(previous);
}

} // namespace
