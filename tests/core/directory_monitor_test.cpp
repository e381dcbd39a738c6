/*
 * Checks CMDirectoryMonitor against real changes in a temporary folder. A test adds folders,
 * starts the watch, changes files and then asks IsChanged by the index AddPath returned. Changes
 * are noticed on another thread, so expected marks are awaited with WaitFor. IsChanged clears the
 * mark it reports. To show that a folder has no mark, tests make a later change in a second
 * folder, wait for that one and then check the first.
 */
#include "core/directory_monitor.h"

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "core/exception.h"
#include "core/file_list.h"
#include "core/file_system.h"
#include "platform/folder_watch.h"
#include "tests/core/monitor_test_support.h"
#include "tests/support/temp_folder.h"

namespace
{

namespace fs = std::filesystem;
using hvr4test::TempFolder;
using monitortest::WaitFor;

class DirectoryMonitorTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The order matters: create_directory makes one level, so "a" must exist before "a/sub".
        for (const char* name : {"a", "b", "a/sub"})
            fs::create_directory(dir.Path() / name);
    }
    TempFolder dir;
};

TEST_F(DirectoryMonitorTest, HoldsAtMost63Folders)
{
    CMDirectoryMonitor monitor(kNotifyFileNames);
    // Indexes run from 0 to 62 in the order of adding; the 64th folder is refused with -1.
    for (int i = 0; i < 63; ++i)
        EXPECT_EQ(monitor.AddPath(dir.Wide("a")), i);
    EXPECT_EQ(monitor.AddPath(dir.Wide("b")), -1);
    // The same folder many times over: every index hears of its change.
    ASSERT_TRUE(monitor.StartWatching());
    dir.WriteFile("a/x", "");
    EXPECT_TRUE(WaitFor([&] { return monitor.IsChanged(62); }));
    // Each index has its own mark, so reading the one at 62 has not cleared the one at 0.
    EXPECT_TRUE(WaitFor([&] { return monitor.IsChanged(0); }));
}

TEST_F(DirectoryMonitorTest, AChangeIsReportedOnceForItsFolderOnly)
{
    CMDirectoryMonitor monitor(kNotifyFileNames | kNotifyFolderNames);
    const int a = monitor.AddPath(dir.Wide("a"));
    const int b = monitor.AddPath(dir.Wide("b"));
    ASSERT_TRUE(monitor.StartWatching());
    EXPECT_FALSE(monitor.IsChanged(a));

    dir.WriteFile("a/Oslo.hil", "");
    EXPECT_TRUE(WaitFor([&] { return monitor.IsChanged(a); }));
    // Sentinel: once b's change is seen, everything before it was handled.
    fs::create_directory(dir.Path() / "b" / "new");
    EXPECT_TRUE(WaitFor([&] { return monitor.IsChanged(b); }));
    EXPECT_FALSE(monitor.IsChanged(a));
    EXPECT_FALSE(monitor.IsChanged(b));

    fs::rename(dir.Path() / "a" / "Oslo.hil", dir.Path() / "a" / "Lahti.hil");
    EXPECT_TRUE(WaitFor([&] { return monitor.IsChanged(a); }));
    fs::remove(dir.Path() / "a" / "Lahti.hil");
    EXPECT_TRUE(WaitFor([&] { return monitor.IsChanged(a); }));

    // An index outside the range is answered with false; 63 is the first one past the last
    // possible folder.
    EXPECT_FALSE(monitor.IsChanged(-1));
    EXPECT_FALSE(monitor.IsChanged(63));
}

TEST_F(DirectoryMonitorTest, WritesAndSubFoldersAreNoChangeOfNames)
{
    // The file is made before the watch starts, because its creation would itself be a change of
    // names.
    dir.WriteFile("a/file", "old");
    CMDirectoryMonitor monitor(kNotifyFileNames | kNotifyFolderNames);
    const int a = monitor.AddPath(dir.Wide("a"));
    const int b = monitor.AddPath(dir.Wide("b"));
    ASSERT_TRUE(monitor.StartWatching());

    {
        // The block closes the stream, so the added text is written before the sentinel file is
        // made.
        std::ofstream out(dir.Path() / "a" / "file", std::ios::app);
        out << "more";
    }
    // The watch covers direct entries of a folder and not what happens inside its subfolders.
    dir.WriteFile("a/sub/deep.xml", "");
    dir.WriteFile("b/sentinel", "");
    EXPECT_TRUE(WaitFor([&] { return monitor.IsChanged(b); }));
    EXPECT_FALSE(monitor.IsChanged(a));
}

TEST_F(DirectoryMonitorTest, WritesCountWhenAskedFor)
{
    dir.WriteFile("a/file", "old");
    CMDirectoryMonitor monitor(kNotifyLastWrite);
    const int a = monitor.AddPath(dir.Wide("a"));
    ASSERT_TRUE(monitor.StartWatching());
    {
        std::ofstream out(dir.Path() / "a" / "file", std::ios::app);
        out << "more";
    }
    EXPECT_TRUE(WaitFor([&] { return monitor.IsChanged(a); }));
}

// A file closed to every reader in its place: a change of its folder only
// for a monitor that asks for attributes.
TEST_F(DirectoryMonitorTest, AttributesCountWhenAskedFor)
{
    dir.WriteFile("a/file", "old");
    dir.WriteFile("b/file", "old");
    CMDirectoryMonitor monitor(kNotifyFileNames | kNotifyFolderNames | kNotifyLastWrite);
    const int a = monitor.AddPath(dir.Wide("a"));
    const int b = monitor.AddPath(dir.Wide("b"));
    ASSERT_TRUE(monitor.StartWatching());
    // A second monitor on the same folder proves that the change of permissions was reported.
    // Without it, silence from the first could also mean that nothing had happened yet.
    CMDirectoryMonitor attributes(kNotifyAttributes);
    const int c = attributes.AddPath(dir.Wide("a"));
    ASSERT_TRUE(attributes.StartWatching());
    fs::permissions(dir.Path() / "a" / "file", fs::perms::none);
    EXPECT_TRUE(WaitFor([&] { return attributes.IsChanged(c); }));
    dir.WriteFile("b/sentinel", "");
    EXPECT_TRUE(WaitFor([&] { return monitor.IsChanged(b); }));
    EXPECT_FALSE(monitor.IsChanged(a));
    fs::permissions(dir.Path() / "a" / "file", fs::perms::owner_all);
}

TEST_F(DirectoryMonitorTest, AnAtomicSaveChangesTheFolder)
{
    dir.WriteFile("a/Player.plr", "old");
    CMDirectoryMonitor monitor(kNotifyFileNames | kNotifyFolderNames);
    const int a = monitor.AddPath(dir.Wide("a"));
    ASSERT_TRUE(monitor.StartWatching());
    const std::string bytes = "new";
    // The file exists already and the monitor does not ask for writes, so the mark shows that the
    // save changes names in the folder and does not merely write into the old file.
    FileSave(dir.Wide("a") + u"\\Player.plr", reinterpret_cast<const uint8_t*>(bytes.data()),
             static_cast<uint32_t>(bytes.size()));
    EXPECT_TRUE(WaitFor([&] { return monitor.IsChanged(a); }));
}

TEST_F(DirectoryMonitorTest, LostChangesMarkEveryFolder)
{
    CMDirectoryMonitor monitor(kNotifyFileNames);
    const int a = monitor.AddPath(dir.Wide("a"));
    const int b = monitor.AddPath(dir.Wide("b"));
    ASSERT_TRUE(monitor.StartWatching());
    // After an overflow the monitor cannot tell which folders changed, so it marks them all; b is
    // marked although just a was written to.
    platform::InjectFolderWatchOverflowForTesting();
    dir.WriteFile("a/x", "");
    EXPECT_TRUE(WaitFor([&] { return monitor.IsChanged(b); }));
    // No wait is needed here: once b's mark is seen, a's must be set as well.
    EXPECT_TRUE(monitor.IsChanged(a));
}

TEST_F(DirectoryMonitorTest, AFolderThatCannotBeWatchedStartsNothing)
{
    CMDirectoryMonitor monitor(kNotifyFileNames);
    const int a = monitor.AddPath(dir.Wide("a"));
    monitor.AddPath(dir.Wide("missing"));
    // One missing folder makes the whole start fail, and the folder that does exist is not watched
    // either.
    EXPECT_FALSE(monitor.StartWatching());
    dir.WriteFile("a/x", "");
    dir.WriteFile("a/y", "");
    EXPECT_FALSE(monitor.IsChanged(a)); // nothing watches, ever
    monitor.StopWatching();
}

TEST_F(DirectoryMonitorTest, StopsAtOnceWhetherStartedOrNot)
{
    {
        CMDirectoryMonitor neverStarted(kNotifyFileNames);
        neverStarted.StopWatching();
    }
    CMDirectoryMonitor monitor(kNotifyFileNames);
    const int a = monitor.AddPath(dir.Wide("a"));
    ASSERT_TRUE(monitor.StartWatching());
    // The refused second start leaves the running watch as it is; stopping twice, as below, is
    // allowed too.
    EXPECT_FALSE(monitor.StartWatching()); // once only
    monitor.StopWatching();
    monitor.StopWatching();
    dir.WriteFile("a/x", "");
    // Watching again after a stop starts afresh.
    ASSERT_TRUE(monitor.StartWatching());
    dir.WriteFile("a/y", "");
    EXPECT_TRUE(WaitFor([&] { return monitor.IsChanged(a); }));
}

// The owner's frame: re-read a list only when its folder's mark is set, so
// its listeners hear of changes and of nothing else.
TEST_F(DirectoryMonitorTest, AFrameLoopRereadsAListOnlyAfterItsFolderChanged)
{
    CMDirectoryMonitor monitor(kNotifyFileNames | kNotifyFolderNames);
    const int a = monitor.AddPath(dir.Wide("a"));
    const int b = monitor.AddPath(dir.Wide("b"));
    ASSERT_TRUE(monitor.StartWatching());
    CMFileList list(dir.Wide("a") + u"\\", u"plr", true, false);
    // Keeps the list's size at each notification, so the test sees both how often the list told of
    // a change and what it held then.
    struct Listener : CMFileListListener
    {
        void OnListChanged(CMFileList& l) override { counts.push_back(l.GetCount()); }
        std::vector<uint32_t> counts;
    } listener;
    list.AddListener(&listener);
    auto frame = [&]
    {
        // Reading the mark clears it, so one mark leads to one Rescan, and frames without a new
        // mark leave the list alone.
        if (monitor.IsChanged(a))
            list.Rescan();
    };

    for (int i = 0; i < 10; ++i)
        frame();
    EXPECT_TRUE(listener.counts.empty());

    dir.WriteFile("a/Player.plr", "");
    EXPECT_TRUE(WaitFor(
        [&]
        {
            // The wait runs the frame itself, since the list is not read again unless a frame does
            // it.
            frame();
            return !listener.counts.empty();
        }));
    // Sentinel in the other folder: all of a's changes have been marked.
    dir.WriteFile("b/x", "");
    ASSERT_TRUE(WaitFor([&] { return monitor.IsChanged(b); }));
    // Takes up a mark that a's changes may have set after the wait above ended, so that the count
    // taken below is final.
    frame();
    for (int i = 0; i < 10; ++i)
        frame();
    ASSERT_FALSE(listener.counts.empty());
    EXPECT_EQ(listener.counts.back(), 1u);
    const size_t told = listener.counts.size();
    for (int i = 0; i < 10; ++i)
        frame();
    EXPECT_EQ(listener.counts.size(), told);
    // The listener is declared after the list and so destroyed before it; it must be removed while
    // it still exists.
    list.RemoveListener(&listener);
}

TEST_F(DirectoryMonitorTest, StopWhileChangesPourInEndsCleanly)
{
    // Written by the test thread and read by the writer thread, hence atomic.
    std::atomic<bool> stop{false};
    std::thread writer(
        [&]
        {
            // The names repeat after 200 files.
            for (int i = 0; !stop; i = (i + 1) % 200)
            {
                const fs::path file = dir.Path() / "a" / ("f" + std::to_string(i));
                // The unnamed stream closes at the end of this statement, so the file is complete
                // before it is removed.
                std::ofstream{file} << "x";
                fs::remove(file);
            }
        });
    for (int round = 0; round < 5; ++round)
    {
        CMDirectoryMonitor monitor(kNotifyFileNames | kNotifyLastWrite);
        const int a = monitor.AddPath(dir.Wide("a"));
        ASSERT_TRUE(monitor.StartWatching());
        EXPECT_TRUE(WaitFor([&] { return monitor.IsChanged(a); }));
    } // destroyed while the worker is busy
    // Must come before the join, or the writer would never leave its loop.
    stop = true;
    writer.join();
}

} // namespace
