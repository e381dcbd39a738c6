#include "core/file_changes.h"

#include <filesystem>
#include <map>
#include <string>

#include <gtest/gtest.h>

#include "core/exception.h"
#include "core/file_system.h"
#include "core/shown_path.h"
#include "tests/support/temp_folder.h"

namespace
{

namespace fs = std::filesystem;
using hvr4test::TempFolder;
using hvr4test::U8;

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

} // namespace
