/*
 * Makes real changes in temporary folders and checks which events FolderWatcher reports for them,
 * in which order and under which folder number. Most tests add a folder, change something in it
 * and let ReadUntil collect events until an expected one arrives or five seconds pass. Changes
 * made before the first read wait in the queue, so no second thread is needed for them. WakeSignal
 * is the other way to end a wait, and it takes precedence over pending changes. Overflow is
 * reported beside the events, through a separate flag.
 */
#include "platform/folder_watch.h"

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "platform/file_system.h"
#include "tests/support/temp_folder.h"

namespace
{

namespace fs = std::filesystem;
using hvr4test::TempFolder;
using hvr4test::U16;
using platform::FolderEvent;
using platform::FolderEventKind;
using platform::FolderWatcher;
using platform::WakeSignal;

// A copy of one event that can be compared and printed. `folder` is the number AddFolder returned,
// and the defaulted comparison covers all four fields.
struct Seen
{
    int folder;
    FolderEventKind kind;
    bool isFolder;
    std::u16string name;
    bool operator==(const Seen&) const = default;
};

// GoogleTest finds this function by argument type, so it has to stay in the same namespace as
// Seen; it makes failed vector comparisons readable.
void PrintTo(const Seen& s, std::ostream* os)
{
    *os << "{" << s.folder << "," << static_cast<int>(s.kind) << "," << s.isFolder << ","
        << hvr4test::U8(s.name) << "}";
}

// Reads events until `done` holds for what was read so far, for at most 5 s.
std::vector<Seen> ReadUntil(FolderWatcher& watcher, const std::function<bool(const std::vector<Seen>&)>& done,
                            bool* overflowSeen = nullptr)
{
    // Nobody raises this signal, so a wait below ends only through changes or its timeout.
    WakeSignal never;
    std::vector<Seen> seen;
    std::vector<FolderEvent> events;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!done(seen) && std::chrono::steady_clock::now() < deadline)
    {
        // Short waits of 100 ms let the loop look at the deadline again even when no event ever
        // comes.
        if (watcher.Wait(never, 100) != FolderWatcher::WaitResult::Changes)
            continue;
        bool overflow = false;
        EXPECT_TRUE(watcher.ReadEvents(events, overflow));
        // Set but never reset here: an overflow in an early batch stays visible after later ones,
        // and a caller that reuses its flag must clear it first.
        if (overflow && overflowSeen)
            *overflowSeen = true;
        for (const FolderEvent& e : events)
            seen.push_back({e.folder, e.kind, e.isFolder, e.name});
    }
    return seen;
}

bool Has(const std::vector<Seen>& seen, const Seen& wanted)
{
    return std::find(seen.begin(), seen.end(), wanted) != seen.end();
}

TEST(FolderWatch, ReportsAddRemoveWriteAndRenameInOrder)
{
    TempFolder dir;
    FolderWatcher watcher;
    ASSERT_TRUE(watcher.IsValid());
    // The trailing backslash must not matter. Numbers count up from 0 in the order of the calls.
    ASSERT_EQ(watcher.AddFolder(dir.Wide() + u"\\", platform::kWatchFileNames | platform::kWatchFolderNames |
                                                        platform::kWatchWrites),
              0);

    dir.WriteFile("a.xml", "x");
    fs::rename(dir.Path() / "a.xml", dir.Path() / "b.xml");
    fs::create_directory(dir.Path() / "sub");
    fs::remove(dir.Path() / "b.xml");
    fs::create_directory(dir.Path() / "end");

    // The marker for the end: events arrive in order, so once "end" is seen everything before it
    // has been read, and an event too many would show up in the comparison.
    const Seen end{0, FolderEventKind::Added, true, u"end"};
    const std::vector<Seen> seen = ReadUntil(watcher, [&](const auto& s) { return Has(s, end); });
    const std::vector<Seen> expected = {
        {0, FolderEventKind::Added, false, u"a.xml"},
        {0, FolderEventKind::Modified, false, u"a.xml"}, // the write
        {0, FolderEventKind::Modified, false, u"a.xml"}, // the close after writing
        {0, FolderEventKind::RenamedFrom, false, u"a.xml"},
        {0, FolderEventKind::RenamedTo, false, u"b.xml"},
        {0, FolderEventKind::Added, true, u"sub"},
        {0, FolderEventKind::Removed, false, u"b.xml"},
        end,
    };
    EXPECT_EQ(seen, expected);
}

TEST(FolderWatch, EachFolderGetsOnlyWhatItAskedFor)
{
    TempFolder dir;
    fs::create_directories(dir.Path() / "names");
    fs::create_directories(dir.Path() / "folders");
    FolderWatcher watcher;
    ASSERT_EQ(watcher.AddFolder(dir.Wide("names"), platform::kWatchFileNames), 0);
    ASSERT_EQ(watcher.AddFolder(dir.Wide("folders"), platform::kWatchFolderNames), 1);
    // The same folder again under another number, for writes only.
    ASSERT_EQ(watcher.AddFolder(dir.Wide("names") + u"\\", platform::kWatchWrites), 2);

    dir.WriteFile("names/f", "data");                 // 0: added; 2: modified twice
    fs::create_directory(dir.Path() / "names" / "d"); // nobody asked for sub-folders there
    dir.WriteFile("folders/f", "");                   // nobody asked for files there
    fs::create_directory(dir.Path() / "folders" / "d");
    fs::create_directory(dir.Path() / "names" / "d" / "deep"); // sub-folders are never watched
    fs::create_directory(dir.Path() / "folders" / "end");

    // Made in "folders", hence number 1.
    const Seen end{1, FolderEventKind::Added, true, u"end"};
    const std::vector<Seen> seen = ReadUntil(watcher, [&](const auto& s) { return Has(s, end); });
    const std::vector<Seen> expected = {
        {0, FolderEventKind::Added, false, u"f"},
        {2, FolderEventKind::Modified, false, u"f"},
        {2, FolderEventKind::Modified, false, u"f"},
        {1, FolderEventKind::Added, true, u"d"},
        end,
    };
    EXPECT_EQ(seen, expected);
}

TEST(FolderWatch, AnAtomicSaveShowsOnlyTheTargetName)
{
    TempFolder dir;
    // Written before the folder is watched, so its creation is not among the events.
    dir.WriteFile("Oslo.hil", "old");
    FolderWatcher watcher;
    ASSERT_EQ(watcher.AddFolder(dir.Wide(), platform::kWatchFileNames | platform::kWatchWrites), 0);
    const std::string bytes = "new";
    ASSERT_EQ(platform::WriteFileAtomically(dir.Wide("Oslo.hil"),
                                            reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()),
              platform::FileStatus::Ok);
    // The rename is the last step of the save, so waiting for it also collects the events of the
    // temporary file.
    const Seen moved{0, FolderEventKind::RenamedTo, false, u"Oslo.hil"};
    const std::vector<Seen> seen = ReadUntil(watcher, [&](const auto& s) { return Has(s, moved); });
    // Stops the test after a timeout; the loop below would otherwise pass on an empty list.
    ASSERT_TRUE(Has(seen, moved));
    for (const Seen& s : seen)
    {
        if (s.name != u"Oslo.hil")
        {
            // Only the temporary file, which never ends in the target's extension.
            EXPECT_EQ(s.name.rfind(u".Oslo.hil.", 0), 0u) << hvr4test::U8(s.name);
            EXPECT_TRUE(s.name.ends_with(u".tmp")) << hvr4test::U8(s.name);
        }
    }
}

TEST(FolderWatch, LossOfTheFolderIsReported)
{
    TempFolder dir;
    fs::create_directories(dir.Path() / "w");
    FolderWatcher watcher;
    ASSERT_EQ(watcher.AddFolder(dir.Wide("w"), platform::kWatchFileNames), 0);
    fs::remove(dir.Path() / "w");
    // The event is about the watched folder itself, so it carries no name.
    const Seen gone{0, FolderEventKind::FolderGone, false, u""};
    EXPECT_TRUE(Has(ReadUntil(watcher, [&](const auto& s) { return Has(s, gone); }), gone));
}

TEST(FolderWatch, WhatCannotBeWatchedIsRefused)
{
    TempFolder dir;
    dir.WriteFile("file", "");
    FolderWatcher watcher;
    EXPECT_EQ(watcher.AddFolder(dir.Wide("missing"), platform::kWatchFileNames), -1);
    EXPECT_EQ(watcher.AddFolder(dir.Wide("file"), platform::kWatchFileNames), -1);
    EXPECT_EQ(watcher.AddFolder(dir.Wide("a?b"), platform::kWatchFileNames), -1);
    // Refused folders use up no number: the first success after three failures still gets 0.
    EXPECT_EQ(watcher.AddFolder(dir.Wide(), platform::kWatchFileNames), 0);
}

TEST(FolderWatch, WaitEndsOnTheSignalWhichStaysRaisedUntilCleared)
{
    TempFolder dir;
    FolderWatcher watcher;
    ASSERT_EQ(watcher.AddFolder(dir.Wide(), platform::kWatchFileNames), 0);
    WakeSignal wake;
    ASSERT_TRUE(wake.IsValid());
    EXPECT_FALSE(wake.IsRaised());
    // With a timeout of 0 the call only looks and returns at once.
    EXPECT_EQ(watcher.Wait(wake, 0), FolderWatcher::WaitResult::TimedOut);

    // Raised from another thread while the wait blocks without limit.
    std::thread raiser([&] { wake.Raise(); });
    // The thread may raise the signal before this wait starts. That works as well, because the
    // signal stays raised.
    EXPECT_EQ(watcher.Wait(wake, -1), FolderWatcher::WaitResult::Stopped);
    // A thread must be joined before its object is destroyed, or the program is terminated.
    raiser.join();
    EXPECT_TRUE(wake.IsRaised());
    dir.WriteFile("x", "");
    EXPECT_EQ(watcher.Wait(wake, -1), FolderWatcher::WaitResult::Stopped); // the signal wins
    wake.Clear();
    EXPECT_FALSE(wake.IsRaised());
    // The change to "x" was made while the signal was raised; it stayed in the queue and is found
    // now.
    EXPECT_EQ(watcher.Wait(wake, 5000), FolderWatcher::WaitResult::Changes);

    std::vector<FolderEvent> events;
    // Starts as true to show that ReadEvents also writes false, not only true.
    bool overflow = true;
    EXPECT_TRUE(watcher.ReadEvents(events, overflow));
    EXPECT_FALSE(overflow);
    ASSERT_FALSE(events.empty());
    // Nothing left: reading again returns at once with nothing.
    EXPECT_TRUE(watcher.ReadEvents(events, overflow));
    // The vector still held the first batch before this read, so it must be emptied even when
    // there is nothing new.
    EXPECT_TRUE(events.empty());
}

TEST(FolderWatch, WaitForEventsReadsTheNextChangesUntilTheSignalIsRaised)
{
    TempFolder dir;
    FolderWatcher watcher;
    ASSERT_EQ(watcher.AddFolder(dir.Wide(), platform::kWatchFileNames), 0);
    WakeSignal wake;
    std::vector<FolderEvent> events;
    bool overflow = true;

    dir.WriteFile("x", "");
    ASSERT_TRUE(watcher.WaitForEvents(wake, events, overflow));
    EXPECT_FALSE(overflow);
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events[0].name, u"x");

    // Raised from another thread while the wait blocks: nothing is read.
    std::thread raiser([&] { wake.Raise(); });
    // Whether the signal comes before or during the wait, the result is false.
    EXPECT_FALSE(watcher.WaitForEvents(wake, events, overflow));
    raiser.join();
    dir.WriteFile("y", "");
    EXPECT_FALSE(watcher.WaitForEvents(wake, events, overflow)); // the signal wins
}

TEST(FolderWatch, TooManyChangesAtOnceAreReportedAsOverflow)
{
    std::ifstream limitFile("/proc/sys/fs/inotify/max_queued_events");
    long limit = 0;
    // The test has to make more events than the limit, so a very large limit would take too long.
    if (!(limitFile >> limit) || limit <= 0 || limit > 100000)
        GTEST_SKIP() << "queue limit unknown or too large for a quick test";
    TempFolder dir;
    FolderWatcher watcher;
    ASSERT_EQ(watcher.AddFolder(dir.Wide(), platform::kWatchFileNames), 0);
    // Two events per round; nothing is read meanwhile, so the queue overflows.
    const fs::path file = dir.Path() / "f";
    // Creating and removing are one event each. With a limit of 16384 this makes 8202 rounds and
    // 16404 events, 20 more than fit.
    for (long i = 0; i < limit / 2 + 10; ++i)
    {
        // Creates the file and closes it at once. The braces matter: with parentheses the line
        // would declare a new stream named `file`.
        std::ofstream{file};
        fs::remove(file);
    }
    bool overflow = false;
    // The condition ignores the events and looks at the flag, which ReadUntil sets through the
    // pointer; the lambda has to capture it by reference to notice.
    ReadUntil(
        watcher, [&](const auto&) { return overflow; }, &overflow);
    EXPECT_TRUE(overflow);
}

TEST(FolderWatch, InjectedOverflowIsReportedOnceWithTheNextChanges)
{
    TempFolder dir;
    FolderWatcher watcher;
    ASSERT_EQ(watcher.AddFolder(dir.Wide(), platform::kWatchFileNames), 0);
    // Injected before the change to "a", which then gives the wait something to return for.
    platform::InjectFolderWatchOverflowForTesting();
    dir.WriteFile("a", "");
    bool overflow = false;
    ReadUntil(
        watcher, [&](const auto&) { return overflow; }, &overflow);
    EXPECT_TRUE(overflow);

    // Cleared by hand, since ReadUntil only ever sets it; the last check then shows that the
    // injected overflow was not reported again.
    overflow = false;
    dir.WriteFile("b", "");
    const Seen b{0, FolderEventKind::Added, false, u"b"};
    EXPECT_TRUE(Has(ReadUntil(
                        watcher, [&](const auto& s) { return Has(s, b); }, &overflow),
                    b));
    EXPECT_FALSE(overflow);
}

} // namespace
