#include "core/file_changes.h"

#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/crc32.h"
#include "core/exception.h"
#include "core/file_change_journal.h"
#include "core/file_system.h"
#include "core/shown_path.h"
#include "core/user_folders.h"
#include "platform/file_system.h"
#include "tests/support/temp_folder.h"
#include "tests/support/user_folder_test.h"

namespace
{

namespace fs = std::filesystem;
using hvr4test::TempFolder;
using hvr4test::U16;
using hvr4test::U8;
using Outcome = CMFileChangeJournal::Recovery::Outcome;

// Every entry of the folder with its bytes, a folder as "<folder>".
std::map<std::string, std::string> Snapshot(const TempFolder& temp)
{
    std::map<std::string, std::string> entries;
    for (const auto& entry : fs::recursive_directory_iterator(temp.Path()))
    {
        const std::string name = fs::relative(entry.path(), temp.Path()).string();
        entries[name] = entry.is_directory() ? "<folder>" : temp.ReadFile(name);
    }
    return entries;
}

std::string ReadAll(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Writes `bytes` as the whole file at `path`, as the objects' saves do.
std::function<void()> Saving(const std::u16string& path, const std::string& bytes)
{
    return [path, bytes] { FileSave(path, reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()); };
}

// Three files of one change: "a.xml" rewritten, "new.xml" made, "old.xml"
// removed; "keep.xml" stands beside them.
class FileChangesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_temp.WriteFile("a.xml", "old a");
        m_temp.WriteFile("old.xml", "old file");
        m_temp.WriteFile("keep.xml", "kept");
    }

    std::u16string Path(const std::string& name) const { return m_temp.Wide(name); }

    // The change, with `writeNew` as the step that makes "new.xml".
    void Fill(CMFileChanges& changes, std::function<void()> writeNew)
    {
        changes.Write(Path("a.xml"), Saving(Path("a.xml"), "new a"));
        changes.Write(Path("new.xml"), std::move(writeNew));
        changes.Delete(Path("old.xml"));
        changes.Then([this] { ++m_done; });
    }

    TempFolder m_temp;
    int m_done = 0;
};

TEST_F(FileChangesTest, EveryFileChangesAndThenWhatFollowsRuns)
{
    CMFileChanges changes;
    Fill(changes, Saving(Path("new.xml"), "new file"));
    // Nothing before the commit.
    EXPECT_EQ(m_temp.ReadFile("a.xml"), "old a");
    changes.Commit();
    EXPECT_EQ(Snapshot(m_temp), (std::map<std::string, std::string>{
                                    {"a.xml", "new a"}, {"new.xml", "new file"}, {"keep.xml", "kept"}}));
    EXPECT_EQ(m_done, 1);
    EXPECT_EQ(changes.GetFailedPath(), u"");
    // A file to delete that is gone already is no failure.
    CMFileChanges again;
    again.Delete(Path("old.xml"));
    EXPECT_NO_THROW(again.Commit());
}

// A file that could not be changed is known before the first is touched:
// nothing changes, nothing follows, and the failure names that file.
TEST_F(FileChangesTest, AFileThatCouldNotChangeStopsTheChangeBeforeAnyFileIsTouched)
{
    const struct
    {
        const char* name;
        std::function<void(const fs::path&)> block;
        std::string failed;
        std::u16string prefix;
    } cases[] = {
        {"a folder where a file is written", [](const fs::path& folder) { fs::create_directory(folder / "new.xml"); },
         "new.xml", u"Could not save the file:\n"},
        {"a folder where a file goes",
         [](const fs::path& folder)
         {
             fs::remove(folder / "old.xml");
             fs::create_directory(folder / "old.xml");
         },
         "old.xml", u"Could not delete the file:\n"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        SetUp();
        c.block(m_temp.Path());
        const auto before = Snapshot(m_temp);
        CMFileChanges changes;
        Fill(changes, Saving(Path("new.xml"), "new file"));
        try
        {
            changes.Commit();
            ADD_FAILURE() << "committed";
        }
        catch (const CMExceptionFile& error)
        {
            const std::string message = U8(error.GetMessage());
            EXPECT_EQ(message.rfind(U8(c.prefix + PathForMessage(Path(c.failed))), 0), 0u) << message;
        }
        EXPECT_EQ(U8(changes.GetFailedPath()), U8(Path(c.failed)));
        EXPECT_EQ(Snapshot(m_temp), before);
        EXPECT_EQ(m_done, 0);
        for (const auto& entry : fs::directory_iterator(m_temp.Path()))
            fs::remove_all(entry.path());
    }
}

// A step that fails once the files before it are written (a full disk):
// they are put back, a file its step made goes again, and the step's own
// failure is the one told.
TEST_F(FileChangesTest, AStepThatStillFailsPutsTheFilesBeforeItBack)
{
    const auto before = Snapshot(m_temp);
    CMFileChanges changes;
    Fill(changes,
         [this]
         {
             // Half a file, then the failure.
             m_temp.WriteFile("new.xml", "new f");
             throw CMExceptionFileSave(PathForMessage(Path("new.xml")), u"No space left on device");
         });
    EXPECT_THROW(changes.Commit(), CMExceptionFileSave);
    EXPECT_EQ(U8(changes.GetFailedPath()), U8(Path("new.xml")));
    EXPECT_EQ(Snapshot(m_temp), before);
    EXPECT_EQ(m_done, 0);
}

// A change of the player's files with its journal: "Cups/a.xml" rewritten,
// "Cups/new.xml" made, "Cups/old.xml" removed; "keep.xml" stands beside
// them. Paths below the documents folder of the test's own home.
class FileChangesJournalTest : public hvr4test::UserFolderTest
{
protected:
    FileChangesJournalTest() : hvr4test::UserFolderTest({u"Cups"}) {}

    void SetUp() override
    {
        hvr4test::UserFolderTest::SetUp();
        m_hovarin = m_temp.Path() / "home" / "Documents" / "Hovarin";
        Put("Cups/a.xml", "old a");
        Put("Cups/old.xml", "old file");
        Put("keep.xml", "kept");
    }

    static std::u16string Path(const std::string& name)
    {
        std::u16string relative = U16(name);
        for (char16_t& unit : relative)
            if (unit == u'/')
                unit = u'\\';
        return GetUserFilePath(kUserFolder, relative);
    }
    void Put(const std::string& name, const std::string& bytes) const
    {
        std::ofstream(m_hovarin / name, std::ios::binary) << bytes;
    }
    fs::path Journal() const { return m_hovarin / ".file-changes.journal"; }
    static std::map<std::string, std::string> WithoutJournal(std::map<std::string, std::string> files)
    {
        files.erase(".file-changes.journal");
        return files;
    }

    // Every entry below "Hovarin", a folder as "<folder>".
    std::map<std::string, std::string> Files() const
    {
        std::map<std::string, std::string> entries;
        for (const auto& entry : fs::recursive_directory_iterator(m_hovarin))
        {
            const std::string name = fs::relative(entry.path(), m_hovarin).string();
            entries[name] = entry.is_directory() ? "<folder>" : ReadAll(entry.path());
        }
        return entries;
    }

    // The change, in the order its steps go; `first` runs in its first step
    // before that step writes.
    void Fill(
        CMFileChanges& changes, std::function<void()> first = [] {})
    {
        changes.Write(Path("Cups/a.xml"),
                      [first]
                      {
                          first();
                          Saving(Path("Cups/a.xml"), "new a")();
                      });
        changes.Write(Path("Cups/new.xml"), Saving(Path("Cups/new.xml"), "new file"));
        changes.Delete(Path("Cups/old.xml"));
    }

    // The journal of the change as its commit writes it.
    std::string CommittedJournal()
    {
        std::string journal;
        CMFileChanges changes;
        Fill(changes, [&] { journal = ReadAll(Journal()); });
        changes.Commit();
        return journal;
    }

    // The files as a crash right after step `step` of the change left them
    // (0: the journal written, no file changed yet), with `journal`.
    void CrashAfter(size_t step, const std::string& journal)
    {
        fs::remove_all(m_hovarin);
        fs::create_directories(m_hovarin / "Cups");
        for (const auto& [name, bytes] : m_before)
            if (bytes != "<folder>")
                Put(name, bytes);
        if (step >= 1)
            Put("Cups/a.xml", "new a");
        if (step >= 2)
            Put("Cups/new.xml", "new file");
        if (step >= 3)
            fs::remove(m_hovarin / "Cups/old.xml");
        std::ofstream(Journal(), std::ios::binary) << journal;
    }

    fs::path m_hovarin;
    std::map<std::string, std::string> m_before;
};

// The journal holds what every file held (and whether it was there) before
// the first file changes, and is gone once the last has; a change of one
// file, or of a file outside the player's folder, keeps none.
TEST_F(FileChangesJournalTest, TheJournalIsWrittenBeforeTheFirstFileChangesAndGoneAfterTheLast)
{
    bool looked = false;
    CMFileChanges changes;
    Fill(changes,
         [&]
         {
             looked = true;
             std::vector<CMFileChangeJournal::Entry> entries;
             ASSERT_TRUE(CMFileChangeJournal::Read(CMFileChangeJournal::GetPath(), entries));
             ASSERT_EQ(entries.size(), 3u);
             const struct
             {
                 const char* path;
                 bool existed;
                 const char* bytes;
             } expected[] = {{"Cups/a.xml", true, "old a"},
                             {"Cups/new.xml", false, ""},
                             {"Cups/old.xml", true, "old file"}};
             for (size_t i = 0; i < 3; ++i)
             {
                 EXPECT_EQ(U8(entries[i].path), U8(Path(expected[i].path)));
                 EXPECT_EQ(entries[i].existed, expected[i].existed);
                 EXPECT_EQ(std::string(entries[i].bytes.begin(), entries[i].bytes.end()), expected[i].bytes);
             }
             EXPECT_EQ(ReadAll(m_hovarin / "Cups/a.xml"), "old a");
         });
    changes.Commit();
    EXPECT_TRUE(looked);
    EXPECT_FALSE(fs::exists(Journal()));
    EXPECT_EQ(Files(), (std::map<std::string, std::string>{{"Cups", "<folder>"},
                                                           {"Cups/a.xml", "new a"},
                                                           {"Cups/new.xml", "new file"},
                                                           {"keep.xml", "kept"}}));

    // A step that fails: the files are put back and the journal goes too.
    const auto before = Files();
    CMFileChanges failing;
    failing.Write(Path("keep.xml"), Saving(Path("keep.xml"), "changed"));
    failing.Write(
        Path("Cups/b.xml"),
        [] { throw CMExceptionFileSave(PathForMessage(Path("Cups/b.xml")), u"No space left on device"); });
    EXPECT_THROW(failing.Commit(), CMExceptionFileSave);
    EXPECT_EQ(Files(), before);

    TempFolder outside;
    const std::u16string away = outside.Wide("away.xml");
    const struct
    {
        const char* name;
        std::vector<std::u16string> paths;
    } unjournaled[] = {{"one file", {Path("keep.xml")}}, {"a file outside", {Path("keep.xml"), away}}};
    for (const auto& c : unjournaled)
    {
        SCOPED_TRACE(c.name);
        CMFileChanges plain;
        for (const std::u16string& path : c.paths)
            plain.Write(path,
                        [this, path]
                        {
                            EXPECT_FALSE(fs::exists(Journal()));
                            Saving(path, "plain")();
                        });
        plain.Commit();
        EXPECT_EQ(ReadAll(m_hovarin / "keep.xml"), "plain");
    }
}

// A crash after any step of the change: the start finds the journal and
// puts every file back as it was (the one the change made goes again), the
// journal goes, and the start after finds nothing to undo. The removal of
// stale temporary files leaves the journal alone.
TEST_F(FileChangesJournalTest, AJournalLeftBehindIsUndoneWhole)
{
    m_before = Files();
    const std::string journal = CommittedJournal();
    ASSERT_FALSE(journal.empty());
    for (size_t step = 0; step <= 3; ++step)
    {
        SCOPED_TRACE(step);
        CrashAfter(step, journal);
        EXPECT_EQ(platform::RemoveStaleTemporaryFiles(GetDocumentsPath(kUserFolder, false), 0), 0u);
        ASSERT_TRUE(fs::exists(Journal()));
        const CMFileChangeJournal::Recovery recovery = CMFileChangeJournal::UndoCutShortChange();
        EXPECT_EQ(recovery.outcome, Outcome::kUndone);
        EXPECT_EQ(recovery.files, (std::vector<std::u16string>{Path("Cups/a.xml"), Path("Cups/new.xml"),
                                                               Path("Cups/old.xml")}));
        EXPECT_EQ(Files(), m_before);
        EXPECT_EQ(CMFileChangeJournal::UndoCutShortChange().outcome, Outcome::kNone);
    }
}

// A journal cut, changed or naming a file outside the player's folder is
// not acted on: no file changes, the player's files and those outside
// alike; it is set aside under a free name, so the start after tells it no
// more.
TEST_F(FileChangesJournalTest, ADamagedJournalIsSetAsideAndUndoesNothing)
{
    const std::string journal = CommittedJournal();
    // A journal of one file, "old" back at `relative` below the user folder.
    const auto naming = [](const std::u16string& relative)
    {
        std::string bytes = "HVR4 file changes 1\n";
        const auto number = [&bytes](uint32_t value)
        {
            for (int shift = 0; shift < 32; shift += 8)
                bytes.push_back(static_cast<char>(value >> shift));
        };
        number(1);
        bytes.push_back(1);
        number(static_cast<uint32_t>(relative.size()));
        for (char16_t unit : relative)
        {
            bytes.push_back(static_cast<char>(unit & 0xff));
            bytes.push_back(static_cast<char>(unit >> 8));
        }
        number(3);
        bytes += "old";
        number(ComputeCrc32(bytes.data(), static_cast<uint32_t>(bytes.size())));
        return bytes;
    };
    std::string changed = journal;
    changed[changed.size() / 2] ^= 0x20;
    const struct
    {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"empty", ""},
        {"cut in half", journal.substr(0, journal.size() / 2)},
        {"a byte changed", changed},
        {"a path that leads out", naming(u"..\\away.xml")},
        {"a path that leads out further down", naming(u"Cups\\..\\..\\away.xml")},
        {"an absolute path", naming(U16(m_temp.Path().string()) + u"/away.xml")},
    };
    m_temp.WriteFile("away.xml", "outside");
    const auto before = Files();
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        std::ofstream(Journal(), std::ios::binary) << c.bytes;
        const CMFileChangeJournal::Recovery recovery = CMFileChangeJournal::UndoCutShortChange();
        EXPECT_EQ(recovery.outcome, Outcome::kDamaged);
        EXPECT_FALSE(fs::exists(Journal()));
        EXPECT_EQ(U8(GetFileName(recovery.path, true)), ".file-changes-2.journal");
        EXPECT_EQ(ReadAll(m_hovarin / ".file-changes-2.journal"), c.bytes);
        fs::remove(m_hovarin / ".file-changes-2.journal");
        EXPECT_EQ(Files(), before);
        EXPECT_EQ(m_temp.ReadFile("away.xml"), "outside");
        EXPECT_EQ(CMFileChangeJournal::UndoCutShortChange().outcome, Outcome::kNone);
    }
    // The form itself is sound: inside the folder, the same bytes are undone.
    std::ofstream(Journal(), std::ios::binary) << naming(u"keep.xml");
    EXPECT_EQ(CMFileChangeJournal::UndoCutShortChange().outcome, Outcome::kUndone);
    EXPECT_EQ(ReadAll(m_hovarin / "keep.xml"), "old");
}

// An undo that cannot be made whole (a folder where a file goes back, or
// where the file the change made must go) touches no file and keeps the
// journal; meanwhile no new change that would need a journal is made. Once
// the folder is moved away, the next start undoes the change.
TEST_F(FileChangesJournalTest, AnUndoThatCannotBeMadeKeepsTheJournalForTheNextStart)
{
    m_before = Files();
    const std::string journal = CommittedJournal();
    const struct
    {
        const char* name;
        size_t step;
        std::string blocked;
    } cases[] = {{"a folder where a file goes back", 3, "Cups/old.xml"},
                 {"a folder where the new file must go", 1, "Cups/new.xml"}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        CrashAfter(c.step, journal);
        fs::remove(m_hovarin / c.blocked);
        fs::create_directory(m_hovarin / c.blocked);
        const auto crashed = Files();
        const CMFileChangeJournal::Recovery recovery = CMFileChangeJournal::UndoCutShortChange();
        EXPECT_EQ(recovery.outcome, Outcome::kBlocked);
        EXPECT_EQ(U8(recovery.path), U8(Path(c.blocked)));
        EXPECT_EQ(WithoutJournal(Files()), WithoutJournal(crashed));
        // The same change, now with what stood at its files' places.
        std::vector<CMFileChangeJournal::Entry> kept;
        std::vector<CMFileChangeJournal::Found> found;
        ASSERT_TRUE(CMFileChangeJournal::Read(CMFileChangeJournal::GetPath(), kept, &found));
        ASSERT_EQ(found.size(), 3u);
        EXPECT_EQ(kept.size(), 3u);
        for (size_t i = 0; i < 3; ++i)
            EXPECT_EQ(found[i], CMFileChangeJournal::Look(kept[i].path));

        CMFileChanges next;
        next.Write(Path("keep.xml"), Saving(Path("keep.xml"), "changed"));
        next.Write(Path("Cups/b.xml"), Saving(Path("Cups/b.xml"), "b"));
        EXPECT_THROW(next.Commit(), CMExceptionFileSave);
        EXPECT_EQ(U8(next.GetFailedPath()), U8(Path("keep.xml")));
        EXPECT_EQ(WithoutJournal(Files()), WithoutJournal(crashed));

        fs::remove(m_hovarin / c.blocked);
        EXPECT_EQ(CMFileChangeJournal::UndoCutShortChange().outcome, Outcome::kUndone);
        EXPECT_EQ(Files(), m_before);
    }
}

// A start that found the undo blocked let the game go on; a file of the
// change that has changed since holds what the player did then. The undo
// would throw it away, so it is not made: the journal is set aside, told
// once, and every file stays as it is.
TEST_F(FileChangesJournalTest, AnUndoLeftForLaterIsNotMadeOverFilesChangedSince)
{
    m_before = Files();
    const std::string journal = CommittedJournal();
    CrashAfter(3, journal);
    fs::create_directory(m_hovarin / "Cups/old.xml");
    EXPECT_EQ(CMFileChangeJournal::UndoCutShortChange().outcome, Outcome::kBlocked);
    // The game went on: the file the change had written was saved again.
    Put("Cups/a.xml", "played on");
    fs::remove(m_hovarin / "Cups/old.xml");
    const auto played = Files();

    const CMFileChangeJournal::Recovery recovery = CMFileChangeJournal::UndoCutShortChange();
    EXPECT_EQ(recovery.outcome, Outcome::kChangedSince);
    EXPECT_EQ(recovery.files,
              (std::vector<std::u16string>{Path("Cups/a.xml"), Path("Cups/new.xml"), Path("Cups/old.xml")}));
    EXPECT_FALSE(fs::exists(Journal()));
    auto expected = played;
    expected.erase(".file-changes.journal");
    expected[".file-changes-2.journal"] = ReadAll(m_hovarin / ".file-changes-2.journal");
    EXPECT_EQ(Files(), expected);
    EXPECT_EQ(CMFileChangeJournal::UndoCutShortChange().outcome, Outcome::kNone);
}

} // namespace
