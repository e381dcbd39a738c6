/*
 * Runs CMFilesMonitor on real files in a temporary folder and compares the exact sequence of
 * Reset, RemoveFile and AddFile calls that it makes. Changes arrive in two steps: the worker
 * started by StartThread queues names, and ProcessChanges, called on the test's own thread, turns
 * them into calls. Many tests therefore process the first reading, drop its calls with Take, start
 * the worker, change files, wait for the last name to be queued and process again. The retry tests
 * run on a clock that moves only when gFakeNow is set.
 */
#include "core/files_monitor.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "core/exception.h"
#include "core/file_system.h"
#include "platform/folder_watch.h"
#include "tests/core/monitor_test_support.h"
#include "tests/support/temp_folder.h"

namespace
{

namespace fs = std::filesystem;
using hvr4test::TempFolder;
using hvr4test::U16;
using hvr4test::U8;
using Calls = std::vector<std::string>;
using monitortest::WaitFor;

// A catalogue that reads each file and records what it was asked to do.
class Catalogue : public CMFilesMonitor
{
public:
    using CMFilesMonitor::CMFilesMonitor;

    void Reset() override
    {
        calls.push_back("reset");
        entries.clear();
    }
    // The result tells whether the name had an entry. It decides what ProcessChanges returns for a
    // deleted file: true for one that was read before, false for one whose reading never
    // succeeded.
    bool RemoveFile(const std::u16string& name) override
    {
        calls.push_back("remove:" + U8(name));
        return entries.erase(name) != 0;
    }
    void AddFile(const std::u16string& name) override
    {
        calls.push_back("add:" + U8(name));
        // The call is recorded before the throw, so the expected lists show failed attempts too.
        // CMExceptionFileLoad makes the monitor keep the name for a retry;
        // OtherErrorsOfAddFilePassOut shows a different type leaving ProcessChanges.
        if (failing.count(name))
            throw CMExceptionFileLoad(GetFileList()->GetPath(name));
        CMByteBuffer bytes;
        // A real load, so a folder that bears a file's name fails here. The entry is made only
        // after the load, so entries never holds a name whose reading failed.
        FileLoad(GetFileList()->GetPath(name), bytes);
        entries.insert(name);
    }

    // Waits until the worker has queued `name`, so that one ProcessChanges
    // takes everything that happened before it.
    bool WaitUntilQueued(const std::u16string& name)
    {
        return WaitFor(
            [&]
            {
                // A copy of the names, so that begin and end belong to one vector while the worker
                // goes on queuing.
                const std::vector<std::u16string> queued = GetQueuedNamesForTesting();
                return std::find(queued.begin(), queued.end(), name) != queued.end();
            });
    }
    // Hands over the calls and leaves the list empty, so each expectation covers only what
    // happened since the last Take.
    Calls Take() { return std::exchange(calls, {}); }

    Calls calls;
    std::set<std::u16string> entries;
    // Names whose AddFile throws. A test fills the set to break a file and clears it to mend the
    // file, without touching the disk.
    std::set<std::u16string> failing;
};

uint32_t gFakeNow = 0;
uint32_t FakeNow()
{
    return gFakeNow;
}

// The fixture does not set this back to 0, so a test that counts waits must do so first.
int gSettleWaits = 0;
void CountSettleWait()
{
    ++gSettleWaits;
}

class FilesMonitorTest : public ::testing::Test
{
protected:
    // Both hooks are set outside any monitor object. Left in place, they would give a later test
    // this test's clock or settle function.
    void TearDown() override
    {
        SetFilesMonitorClockForTesting(nullptr);
        SetFilesMonitorSettleForTesting(nullptr);
    }
    // Monitors get their folder with a trailing backslash; tests that watch a subfolder append it
    // themselves.
    std::u16string Folder() const { return dir.Wide() + u"\\"; }
    void Touch(const std::string& name, const std::string& bytes = "x") { dir.WriteFile(name, bytes); }
    // Makes "name.xml" appear with one change: written under another
    // extension, then renamed.
    void Arrive(const std::string& name)
    {
        // The .part name does not match the watched extension, so only the rename counts. A plain
        // Touch may be reported twice, as created and as written, and the second report could come
        // after ProcessChanges had taken the first.
        Touch(name + ".part");
        fs::rename(dir.Path() / (name + ".part"), dir.Path() / (name + ".xml"));
    }
    // A member of the fixture, so the folder outlives the catalogues declared in the test bodies.
    TempFolder dir;
};

TEST_F(FilesMonitorTest, TheFirstCallReadsTheWholeFolder)
{
    Touch("Hill 10.xml");
    Touch("Hill 2.xml");
    Touch("other.txt");
    Catalogue catalogue(Folder(), u"xml");
    // The list knows both files before the first ProcessChanges, which is what calls Reset and
    // AddFile for them. The full reading puts Hill 2 before Hill 10, although "1" comes before "2"
    // in code-unit order.
    EXPECT_EQ(catalogue.GetFileList()->GetCount(), 2u);
    EXPECT_TRUE(catalogue.ProcessChanges());
    EXPECT_EQ(catalogue.Take(), (Calls{"reset", "add:Hill 2", "add:Hill 10"}));
    EXPECT_FALSE(catalogue.ProcessChanges());
    EXPECT_TRUE(catalogue.Take().empty());
}

// The game reads several folders at start-up: the first reading follows no
// write and must not wait for one to settle; a reported change still does.
TEST_F(FilesMonitorTest, OnlyReportedChangesWaitForTheWritesToSettle)
{
    gSettleWaits = 0;
    SetFilesMonitorSettleForTesting(CountSettleWait);
    Touch("Hill 1.xml");
    Catalogue catalogue(Folder(), u"xml");
    // The worker runs before the first reading here, so the count of 0 below is due to the reading
    // itself and not to a monitor that was never started.
    catalogue.StartThread();
    EXPECT_TRUE(catalogue.ProcessChanges());
    EXPECT_EQ(catalogue.Take(), (Calls{"reset", "add:Hill 1"}));
    EXPECT_EQ(gSettleWaits, 0);

    Touch("Hill 1.xml", "y");
    ASSERT_TRUE(catalogue.WaitUntilQueued(u"Hill 1"));
    EXPECT_TRUE(catalogue.ProcessChanges());
    EXPECT_EQ(catalogue.Take(), (Calls{"remove:Hill 1", "add:Hill 1"}));
    EXPECT_EQ(gSettleWaits, 1);
    // With nothing queued the call does not wait either, so the count stays at 1.
    EXPECT_FALSE(catalogue.ProcessChanges());
    EXPECT_EQ(gSettleWaits, 1);
    catalogue.StopThread();
}

TEST_F(FilesMonitorTest, TheFullReadTellsTheListsListeners)
{
    Catalogue catalogue(Folder(), u"xml");
    struct Counter : CMFileListListener
    {
        void OnListChanged(CMFileList&) override { ++calls; }
        int calls = 0;
    } listener;
    catalogue.GetFileList()->AddListener(&listener);
    catalogue.ProcessChanges();
    // The folder is empty and AddFile is never called, yet the full reading tells the listener
    // once.
    EXPECT_EQ(listener.calls, 1);
    // The listener is declared after the catalogue and so is destroyed first. Without this line
    // the list would be left with a pointer to a dead object.
    catalogue.GetFileList()->RemoveListener(&listener);
}

TEST_F(FilesMonitorTest, ManyWritesOfAFileBetweenTwoCallsAreOneChange)
{
    Catalogue catalogue(Folder(), u"xml");
    catalogue.ProcessChanges();
    catalogue.Take();
    ASSERT_TRUE(catalogue.StartThread());

    for (int i = 0; i < 20; ++i)
    {
        // Each round opens, appends and closes the file, so the writes are separate ones for the
        // system and not one long write.
        std::ofstream out(dir.Path() / "Lahti.xml", std::ios::app);
        out << i;
    }
    Arrive("zz");
    ASSERT_TRUE(catalogue.WaitUntilQueued(u"zz"));
    // RemoveFile comes before AddFile even for a name that has no entry yet; the monitor does not
    // ask first whether the file is new.
    EXPECT_TRUE(catalogue.ProcessChanges());
    // Names in code-unit order, each once.
    EXPECT_EQ(catalogue.Take(), (Calls{"remove:Lahti", "add:Lahti", "remove:zz", "add:zz"}));
    EXPECT_EQ(catalogue.entries, (std::set<std::u16string>{u"Lahti", u"zz"}));
}

TEST_F(FilesMonitorTest, OnlyFilesOfTheExactExtensionInTheFolderItselfCount)
{
    fs::create_directory(dir.Path() / "sub");
    Catalogue catalogue(Folder(), u"xml");
    catalogue.ProcessChanges();
    catalogue.Take();
    ASSERT_TRUE(catalogue.StartThread());

    Touch("a.txt");
    Touch("b.XML");
    Touch(".xml"); // no name before the extension
    Touch("xml");
    Touch("c.xml.bak");
    // The subfolder was there before the worker started, so only its place below the watched
    // folder keeps deep.xml out.
    Touch("sub/deep.xml");
    fs::create_directory(dir.Path() / "folder.xml");
    // None of the names above should be queued, so there is nothing of theirs to wait for. The
    // sentinel comes last: once it is queued, a wrongly accepted earlier name would be in the
    // queue as well and would show up in the calls.
    Arrive("sentinel");
    ASSERT_TRUE(catalogue.WaitUntilQueued(u"sentinel"));
    EXPECT_TRUE(catalogue.ProcessChanges());
    EXPECT_EQ(catalogue.Take(), (Calls{"remove:sentinel", "add:sentinel"}));
}

// A monitor that follows folders queues a folder of a file's name that comes
// and goes, as it would the file.
TEST_F(FilesMonitorTest, AMonitorThatFollowsFoldersQueuesAFolderOfAFilesName)
{
    // The folder's failed read is not retried within the test.
    SetFilesMonitorClockForTesting(FakeNow);
    // The third argument makes the monitor follow folders. The test above leaves it out, and there
    // folder.xml is ignored.
    Catalogue catalogue(Folder(), u"xml", true);
    catalogue.ProcessChanges();
    catalogue.Take();
    ASSERT_TRUE(catalogue.StartThread());
    fs::create_directory(dir.Path() / "folder.xml");
    ASSERT_TRUE(catalogue.WaitUntilQueued(u"folder"));
    catalogue.ProcessChanges();
    EXPECT_EQ(catalogue.Take(), (Calls{"remove:folder", "add:folder"}));
    // Nothing stands at the path any more, so the next processing calls RemoveFile alone and does
    // not try to read.
    fs::remove(dir.Path() / "folder.xml");
    ASSERT_TRUE(catalogue.WaitUntilQueued(u"folder"));
    catalogue.ProcessChanges();
    EXPECT_EQ(catalogue.Take(), (Calls{"remove:folder"}));
}

TEST_F(FilesMonitorTest, ARenameQueuesTheOldAndTheNewName)
{
    Touch("old.xml");
    Catalogue catalogue(Folder(), u"xml");
    catalogue.ProcessChanges();
    catalogue.Take();
    ASSERT_TRUE(catalogue.StartThread());

    fs::rename(dir.Path() / "old.xml", dir.Path() / "new.xml");
    ASSERT_TRUE(catalogue.WaitUntilQueued(u"new"));
    EXPECT_TRUE(catalogue.ProcessChanges());
    // The order is that of the names and not of the events: "new" sorts before "old", so the new
    // name is added before the old one is removed. The old name gets no AddFile because its file
    // is gone.
    EXPECT_EQ(catalogue.Take(), (Calls{"remove:new", "add:new", "remove:old"}));

    fs::remove(dir.Path() / "new.xml");
    ASSERT_TRUE(catalogue.WaitUntilQueued(u"new"));
    EXPECT_TRUE(catalogue.ProcessChanges()); // it had the entry
    EXPECT_EQ(catalogue.Take(), (Calls{"remove:new"}));
    EXPECT_TRUE(catalogue.entries.empty());
}

TEST_F(FilesMonitorTest, AnAtomicSaveIsOneChangeOfTheTargetName)
{
    Touch("Team.xml", "old");
    Catalogue catalogue(Folder(), u"xml");
    catalogue.ProcessChanges();
    catalogue.Take();
    ASSERT_TRUE(catalogue.StartThread());

    const std::string bytes = "<team/>";
    FileSave(dir.Wide("Team.xml"), reinterpret_cast<const uint8_t*>(bytes.data()),
             static_cast<uint32_t>(bytes.size()));
    ASSERT_TRUE(catalogue.WaitUntilQueued(u"Team"));
    Arrive("zz");
    ASSERT_TRUE(catalogue.WaitUntilQueued(u"zz"));
    // The exact list matters: any other name with the watched extension that FileSave went through
    // would show up here.
    EXPECT_EQ(catalogue.GetQueuedNamesForTesting(), (std::vector<std::u16string>{u"Team", u"zz"}));
    EXPECT_TRUE(catalogue.ProcessChanges());
    EXPECT_EQ(catalogue.Take(), (Calls{"remove:Team", "add:Team", "remove:zz", "add:zz"}));
}

TEST_F(FilesMonitorTest, ABurstBeyondTheQueueStartsOver)
{
    Touch("existing.xml");
    Catalogue catalogue(Folder(), u"xml");
    catalogue.ProcessChanges();
    catalogue.Take();
    ASSERT_TRUE(catalogue.StartThread());

    // 900 names of 5 units each, queued at least twice (created, written):
    // more than the 9999 units the queue holds.
    char name[16];
    for (int i = 0; i < 900; ++i)
    {
        std::snprintf(name, sizeof name, "f%03d.xml", i);
        Touch(name);
    }
    ASSERT_TRUE(WaitFor([&] { return catalogue.IsRescanNeededForTesting(); }));
    // Once the queue has overflowed, the flag stands for all the changes. The names collected so
    // far are dropped, since the full reading covers them.
    EXPECT_TRUE(catalogue.GetQueuedNamesForTesting().empty());
    EXPECT_TRUE(catalogue.ProcessChanges());
    const Calls calls = catalogue.Take();
    // One reset and 901 adds: existing.xml and the 900 new files. Index 901 is therefore the last
    // call, for f899.
    ASSERT_EQ(calls.size(), 902u);
    EXPECT_EQ(calls[0], "reset");
    EXPECT_EQ(calls[1], "add:existing");
    EXPECT_EQ(calls[2], "add:f000");
    EXPECT_EQ(calls[901], "add:f899");
    EXPECT_EQ(catalogue.GetFileList()->GetCount(), 901u);
}

TEST_F(FilesMonitorTest, ChangesLostByTheSystemStartOver)
{
    Touch("a.xml");
    Catalogue catalogue(Folder(), u"xml");
    catalogue.ProcessChanges();
    catalogue.Take();
    ASSERT_TRUE(catalogue.StartThread());

    // Makes the watch report that changes were lost. The write that follows must then lead to a
    // full reading, in which the untouched a.xml is added again too, and not to a queued name b.
    platform::InjectFolderWatchOverflowForTesting();
    Touch("b.xml");
    ASSERT_TRUE(WaitFor([&] { return catalogue.IsRescanNeededForTesting(); }));
    EXPECT_TRUE(catalogue.ProcessChanges());
    EXPECT_EQ(catalogue.Take(), (Calls{"reset", "add:a", "add:b"}));
}

TEST_F(FilesMonitorTest, LosingTheFolderStartsOver)
{
    fs::create_directory(dir.Path() / "w");
    Touch("w/a.xml");
    Catalogue catalogue(dir.Wide("w") + u"\\", u"xml");
    catalogue.ProcessChanges();
    catalogue.Take();
    ASSERT_TRUE(catalogue.StartThread());

    fs::remove_all(dir.Path() / "w");
    ASSERT_TRUE(WaitFor([&] { return catalogue.IsRescanNeededForTesting(); }));
    // Reading a folder that no longer exists is no error: it gives a reset with no adds, and the
    // call still reports a change.
    EXPECT_TRUE(catalogue.ProcessChanges());
    EXPECT_EQ(catalogue.Take(), (Calls{"reset"}));
    EXPECT_TRUE(catalogue.entries.empty());
}

// A caller that must see the folder as it is now reads it whole, whatever
// the worker has told so far (here no worker runs at all).
TEST_F(FilesMonitorTest, ReadAgainReadsTheFolderAsItIsBeforeTheWorkerTells)
{
    Touch("a.xml");
    Catalogue catalogue(Folder(), u"xml");
    catalogue.ProcessChanges();
    catalogue.Take();
    Arrive("b");
    // ProcessChanges does not look at the folder by itself. Without a worker nobody has reported
    // b, so there is nothing to do.
    EXPECT_FALSE(catalogue.ProcessChanges());
    EXPECT_TRUE(catalogue.ReadAgain());
    EXPECT_EQ(catalogue.Take(), (Calls{"reset", "add:a", "add:b"}));
    EXPECT_EQ(catalogue.entries, (std::set<std::u16string>{u"a", u"b"}));
    EXPECT_FALSE(catalogue.ProcessChanges());
}

// A watch follows the folder it was given: once another folder stands at
// the path (a season loaded in place of the running one), only a new watch
// sees its changes. A path that cannot be watched keeps the old watch.
TEST_F(FilesMonitorTest, RewatchFollowsAFolderPutInPlaceOfTheWatchedOne)
{
    fs::create_directory(dir.Path() / "w");
    Touch("w/a.xml");
    Catalogue catalogue(dir.Wide("w") + u"\\", u"xml");
    catalogue.ProcessChanges();
    ASSERT_TRUE(catalogue.StartThread());
    fs::rename(dir.Path() / "w", dir.Path() / "old");
    fs::create_directory(dir.Path() / "w");
    Touch("w/b.xml");
    // Renaming the watched folder itself asks for a full reading, as deleting it does.
    ASSERT_TRUE(WaitFor([&] { return catalogue.IsRescanNeededForTesting(); }));
    // Uses up the reading that the rename asked for, so that the reset expected below can come
    // only from Rewatch.
    catalogue.ProcessChanges();
    catalogue.Take();

    // A successful Rewatch also asks for a full reading, because changes made at the path before
    // the new watch began were not reported.
    EXPECT_TRUE(catalogue.Rewatch());
    EXPECT_TRUE(catalogue.ProcessChanges());
    EXPECT_EQ(catalogue.Take(), (Calls{"reset", "add:b"}));
    Arrive("w/c");
    ASSERT_TRUE(catalogue.WaitUntilQueued(u"c"));
    EXPECT_TRUE(catalogue.ProcessChanges());
    EXPECT_EQ(catalogue.Take(), (Calls{"remove:c", "add:c"}));
    EXPECT_EQ(catalogue.entries, (std::set<std::u16string>{u"b", u"c"}));

    fs::rename(dir.Path() / "w", dir.Path() / "gone");
    ASSERT_TRUE(WaitFor([&] { return catalogue.IsRescanNeededForTesting(); }));
    catalogue.ProcessChanges();
    // Nothing stands at the path now, so Rewatch fails. The file that arrives in the renamed
    // folder afterwards is still queued, which shows that the old watch goes on.
    EXPECT_FALSE(catalogue.Rewatch());
    Arrive("gone/d");
    ASSERT_TRUE(catalogue.WaitUntilQueued(u"d"));
}

TEST_F(FilesMonitorTest, FailedNamesAreRetriedTogetherAtMostOncePer1001Ms)
{
    SetFilesMonitorClockForTesting(FakeNow);
    // Must be set before the catalogue is built, because the time of construction starts the first
    // retry interval.
    gFakeNow = 1000;
    Touch("bad.xml");
    Touch("good.xml");
    Catalogue catalogue(Folder(), u"xml"); // counts as a retry at 1000
    catalogue.failing = {u"bad"};
    // True although bad failed, because good was added. In the steps below only bad is tried, and
    // a failed retry reports no change.
    EXPECT_TRUE(catalogue.ProcessChanges());
    EXPECT_EQ(catalogue.Take(), (Calls{"reset", "add:bad", "add:good"}));

    struct Step
    {
        uint32_t now;
        Calls expected;
    };
    // A retry needs more than 1000 ms since the last one, and a failed retry starts the interval
    // anew: 2001 - 1000 = 1001 is enough, 3001 - 2001 = 1000 is not, 3002 - 2001 = 1001 is. No
    // worker runs; ProcessChanges does the retries itself.
    const Step steps[] = {
        {1500, {}},
        {2000, {}}, // 1000 ms since the construction
        {2001, {"remove:bad", "add:bad"}},
        {3001, {}},
        {3002, {"remove:bad", "add:bad"}},
        {3500, {}},
    };
    for (const Step& step : steps)
    {
        gFakeNow = step.now;
        EXPECT_FALSE(catalogue.ProcessChanges()) << step.now;
        EXPECT_EQ(catalogue.Take(), step.expected) << step.now;
    }

    catalogue.failing.clear();
    // 4003 - 3002 = 1001, the earliest moment for the next retry. It succeeds, so the name is no
    // longer pending and the call at 9000 does nothing.
    gFakeNow = 4003;
    EXPECT_TRUE(catalogue.ProcessChanges());
    EXPECT_EQ(catalogue.Take(), (Calls{"remove:bad", "add:bad"}));
    gFakeNow = 9000;
    EXPECT_FALSE(catalogue.ProcessChanges());
    EXPECT_TRUE(catalogue.Take().empty());
}

TEST_F(FilesMonitorTest, ADeletedPendingFileIsOnlyRemovedAndThenForgotten)
{
    SetFilesMonitorClockForTesting(FakeNow);
    gFakeNow = 0xFFFFFE00u; // the clock wraps around meanwhile
    Touch("bad.xml");
    Catalogue catalogue(Folder(), u"xml");
    catalogue.failing = {u"bad"};
    catalogue.ProcessChanges();
    catalogue.Take();

    fs::remove(dir.Path() / "bad.xml");
    // The time passed is a 32-bit unsigned difference, which the wrap does not disturb: 0x100 -
    // 0xFFFFFE00 = 0x300, or 768, is too early, and 0x1F0 - 0xFFFFFE00 = 0x3F0, or 1008, is late
    // enough.
    gFakeNow = 0x100; // 768 ms later
    catalogue.ProcessChanges();
    EXPECT_TRUE(catalogue.Take().empty());
    gFakeNow = 0x1F0; // 1008 ms later
    // False because the file never got an entry. With the file gone there is no AddFile that could
    // fail again, so the name leaves the pending ones.
    EXPECT_FALSE(catalogue.ProcessChanges());
    EXPECT_EQ(catalogue.Take(), (Calls{"remove:bad"}));
    gFakeNow = 0x10000;
    catalogue.ProcessChanges();
    EXPECT_TRUE(catalogue.Take().empty());
}

TEST_F(FilesMonitorTest, ANameFailingAfterAQuietSpellIsRetriedAtTheNextCall)
{
    SetFilesMonitorClockForTesting(FakeNow);
    gFakeNow = 1000;
    Catalogue catalogue(Folder(), u"xml");
    catalogue.ProcessChanges();
    ASSERT_TRUE(catalogue.StartThread());
    catalogue.Take();

    gFakeNow = 60000;
    catalogue.failing = {u"late"};
    Arrive("late");
    ASSERT_TRUE(catalogue.WaitUntilQueued(u"late"));
    EXPECT_FALSE(catalogue.ProcessChanges());
    EXPECT_EQ(catalogue.Take(), (Calls{"remove:late", "add:late"}));
    // The failure at 60000 came from the queue and does not count as a retry. The last one is
    // still the construction at 1000, so 59001 ms have passed and the name is tried after a single
    // millisecond.
    gFakeNow = 60001;
    EXPECT_FALSE(catalogue.ProcessChanges());
    EXPECT_EQ(catalogue.Take(), (Calls{"remove:late", "add:late"}));
}

TEST_F(FilesMonitorTest, OtherErrorsOfAddFilePassOut)
{
    Touch("a.xml");
    struct Broken : Catalogue
    {
        using Catalogue::Catalogue;
        void AddFile(const std::u16string&) override { throw CMExceptionInvalidData(); }
    } catalogue(Folder(), u"xml");
    EXPECT_THROW(catalogue.ProcessChanges(), CMExceptionInvalidData);
}

TEST_F(FilesMonitorTest, AFolderThatCannotBeWatchedIsRefused)
{
    EXPECT_THROW(Catalogue(dir.Wide("missing") + u"\\", u"xml"), CMExceptionFilesMonitor);
    Touch("file");
    EXPECT_THROW(Catalogue(dir.Wide("file") + u"\\", u"xml"), CMExceptionFilesMonitor);
    try
    {
        // EXPECT_THROW does not hand over the exception, so the construction is repeated to read
        // its text. That it throws at all is checked above.
        Catalogue(dir.Wide("missing") + u"\\", u"xml");
    }
    catch (const CMExceptionFilesMonitor& e)
    {
        EXPECT_EQ(e.GetMessage(), u"Directory monitoring failed.");
    }
}

TEST_F(FilesMonitorTest, StopsAtOnceWhetherStartedOrNot)
{
    {
        Catalogue neverStarted(Folder(), u"xml");
        neverStarted.StopThread();
    }
    Catalogue catalogue(Folder(), u"xml");
    catalogue.ProcessChanges();
    catalogue.Take();
    EXPECT_TRUE(catalogue.StartThread());
    EXPECT_TRUE(catalogue.StartThread()); // already running: nothing more
    catalogue.StopThread();
    catalogue.StopThread();
    // Written while no worker runs. The test leaves open whether this name is reported later and
    // asks only that the restarted worker sees the next file.
    Touch("meanwhile.xml");
    EXPECT_TRUE(catalogue.StartThread());
    Arrive("seen");
    ASSERT_TRUE(catalogue.WaitUntilQueued(u"seen"));
}

TEST_F(FilesMonitorTest, StopWhileChangesPourInEndsCleanly)
{
    std::atomic<bool> stop{false};
    std::thread writer(
        [&]
        {
            char name[32];
            for (int i = 0; !stop; i = (i + 1) % 300)
            {
                std::snprintf(name, sizeof name, "file%03d.xml", i);
                const fs::path file = dir.Path() / name;
                std::ofstream{file} << "x";
                // The overload with an error code does not throw for a failed removal. An
                // exception that left the thread's function would end the whole test program.
                std::error_code ignored;
                fs::remove(file, ignored);
            }
        });
    for (int round = 0; round < 5; ++round)
    {
        Catalogue catalogue(Folder(), u"xml");
        ASSERT_TRUE(catalogue.StartThread());
        // Either state shows that the worker is busy. The queue alone would not do, because an
        // overflow empties it and leaves only the rescan flag.
        EXPECT_TRUE(WaitFor(
            [&] {
                return !catalogue.GetQueuedNamesForTesting().empty() || catalogue.IsRescanNeededForTesting();
            }));
        catalogue.ProcessChanges();
    } // destroyed while the worker is busy
    stop = true;
    // The writer uses stop and dir by reference, so it must end before they go.
    writer.join();
}

} // namespace
