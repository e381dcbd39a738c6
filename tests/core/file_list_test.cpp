/*
 * Checks natural-order comparison of names, the listing of a folder by CMFileList, the notices its
 * listeners get, and the copying and deleting done by SyncFolderFiles. The tests work on real
 * files in a TempFolder: they fill it, build a list, which scans at once, then change the disk and
 * call Rescan, because a list shows the state of its last scan. Expected names are written in list
 * order, so comparing a whole vector checks content and sorting together. Names and paths are
 * UTF-16 in the code under test and are turned into UTF-8 for most comparisons and messages.
 */
#include "core/file_list.h"

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/exception.h"
#include "tests/support/temp_folder.h"

namespace
{

namespace fs = std::filesystem;
using hvr4test::TempFolder;
using hvr4test::U16;
using hvr4test::U8;

// Goes through the list by index, so the result keeps the list's own order and also shows
// duplicates or missing names.
std::vector<std::string> Names(const CMFileList& list)
{
    std::vector<std::string> names;
    for (uint32_t i = 0; i < list.GetCount(); ++i)
        names.push_back(U8(list.GetName(i)));
    return names;
}

// Records each notification: which list, and its names at that moment.
class RecordingListener : public CMFileListListener
{
public:
    void OnListChanged(CMFileList& list) override
    {
        lists.push_back(&list);
        // The names are copied during the call, because the list changes with the next Rescan. The
        // copy shows whether the folder had already been read when the listener was told.
        seenNames.push_back(Names(list));
    }
    std::vector<CMFileList*> lists;
    std::vector<std::vector<std::string>> seenNames;
};

// Runs of digits are ranked by length before their digits are looked at. "a13x" comes before
// "a123" because two digits are fewer than three, whatever follows them, and "a1b" comes before
// "a01" for the same reason.
TEST(CompareNaturalOrder, OrdersNamesLikeAPersonWould)
{
    // Each pair sorts first-before-second and not the other way round.
    const std::pair<std::u16string, std::u16string> ordered[] = {
        {u"Hill 2", u"Hill 10"}, // a longer digit run is a larger number
        {u"a9", u"a10"},
        {u"abc", u"ABD"}, // letters without case
        {u"B", u"b"},     // equal without case: exact code units decide
        {u"Oslo", u"oslo"},
        {u"x", u"x1"},  // a prefix first
        {u"8", u"007"}, // leading zeros count as digits
        {u"a1b", u"a01"},
        {u"a12", u"a13"}, // runs of equal length compare digit by digit
        {u"a13x", u"a123"},
        {u"Z", u"_"}, // '_' lies between 'Z' and 'a'...
        {u"a", u"_"}, // ...and 'a' is compared as 'A'
        {u"", u"a"},
        {u"\u00c9t", u"\u00e9"}, // other letters compare by code, never without case
    };
    for (const auto& [a, b] : ordered)
    {
        EXPECT_TRUE(CompareNaturalOrder(a, b)) << U8(a) << " < " << U8(b);
        // The reverse must be false as well: std::sort needs a strict order, and a comparison that
        // is true both ways would break it.
        EXPECT_FALSE(CompareNaturalOrder(b, a)) << U8(b) << " !< " << U8(a);
    }
    // A name never comes before itself, which std::sort also relies on.
    EXPECT_FALSE(CompareNaturalOrder(u"Hill 2", u"Hill 2"));
    EXPECT_FALSE(CompareNaturalOrder(u"", u""));
}

TEST(CompareNaturalOrder, SortsAListIntoOneOrder)
{
    std::vector<std::u16string> names = {u"Hill 10",  u"hill 2", u"Hill 2", u"Hill 1", u"Hill",
                                         u"Hill 007", u"Hill 8", u"HILL 3", u"Hill 20"};
    std::sort(names.begin(), names.end(), CompareNaturalOrder);
    // "hill 2" stands before "HILL 3" because the number decides before case does; case only
    // separates "Hill 2" from "hill 2". "Hill 007" ends up after "Hill 20", as three digits
    // outrank two.
    const std::vector<std::u16string> expected = {u"Hill",   u"Hill 1",  u"Hill 2",  u"hill 2",  u"HILL 3",
                                                  u"Hill 8", u"Hill 10", u"Hill 20", u"Hill 007"};
    EXPECT_EQ(names, expected);
}

TEST(FileList, ListsFilesOfTheExtensionWithoutIt)
{
    TempFolder dir;
    // Only names ending in exactly ".hil" count: "Upper.HIL" differs in case, "hil" has no dot,
    // and the last two end in something else.
    for (const char* name : {"Oslo.hil", "a.b.hil", "Hill 10.hil", "Hill 2.hil", "notes.txt", "Upper.HIL",
                             "hil", ".Oslo.hil.x1y2.tmp", "Oslo.hil2"})
        dir.WriteFile(name, "");
    fs::create_directory(dir.Path() / "Folder.hil");
    // The separator belongs to the folder string, since paths are this string followed directly by
    // the name and extension.
    const std::u16string folder = dir.Wide() + u"\\";
    const CMFileList list(folder, u"hil", true, false);
    // Only the last extension is cut off, so "a.b.hil" is listed as "a.b".
    EXPECT_EQ(Names(list), (std::vector<std::string>{"a.b", "Hill 2", "Hill 10", "Oslo"}));
    EXPECT_TRUE(list.Contains(u"Oslo"));
    // Lookup is exact in case, although sorting first compares letters without it.
    EXPECT_FALSE(list.Contains(u"oslo"));
    EXPECT_FALSE(list.Contains(u"Oslo.hil"));
    EXPECT_EQ(list.GetPath(u"Oslo"), folder + u"Oslo.hil");
    // GetPath builds a path for a name that is not listed too, so it says nothing about whether
    // the file exists.
    EXPECT_EQ(list.GetPath(u"Nowhere"), folder + u"Nowhere.hil");
    EXPECT_EQ(list.GetPathAt(1), folder + u"Hill 2.hil");
    EXPECT_EQ(list.GetFolder(), folder);
    EXPECT_EQ(list.GetExtension(), u"hil");
}

// A folder where a file of the list would be is no name of the list, but
// an entry the player is shown: among the names in list order, and again
// after a rescan as it comes and goes. Lists of folders or of whole names
// have no file's place to take.
TEST(FileList, FoldersInAFilesPlaceAreEntriesButNoNames)
{
    TempFolder dir;
    for (const char* name : {"Oslo.hil", "Hill 10.hil", "notes.txt"})
        dir.WriteFile(name, "");
    // "Other" lacks the extension, so it takes no file's place and must not turn up among the
    // entries.
    for (const char* name : {"Hill 2.hil", "Zakopane.hil", "Other"})
        fs::create_directory(dir.Path() / name);
    // A link to a folder is treated like a folder, so "Link" is expected among the entries.
    fs::create_directory_symlink(dir.Path() / "Other", dir.Path() / "Link.hil");
    const std::u16string folder = dir.Wide() + u"\\";
    CMFileList list(folder, u"hil", true, false);
    // Holds the list by reference, so each call shows the entries as the latest Rescan left them.
    const auto entries = [&list]
    {
        std::vector<std::string> names;
        for (uint32_t i = 0; i < list.GetEntryCount(); ++i)
            names.push_back(U8(list.GetEntryName(i)));
        return names;
    };
    EXPECT_EQ(Names(list), (std::vector<std::string>{"Hill 10", "Oslo"}));
    EXPECT_EQ(entries(), (std::vector<std::string>{"Hill 2", "Hill 10", "Link", "Oslo", "Zakopane"}));
    EXPECT_TRUE(list.HasFolderInPlace(u"Hill 2"));
    EXPECT_TRUE(list.HasFolderInPlace(u"Link"));
    EXPECT_FALSE(list.HasFolderInPlace(u"Oslo"));
    EXPECT_FALSE(list.HasFolderInPlace(u"Other"));
    EXPECT_FALSE(list.Contains(u"Hill 2"));

    // Oslo changes from a file to a folder of the same name, so it must leave the names yet remain
    // an entry.
    fs::remove(dir.Path() / "Oslo.hil");
    fs::create_directory(dir.Path() / "Oslo.hil");
    // Removing "Link.hil" takes away the link only; its target "Other" stays for the checks at the
    // end.
    for (const char* name : {"Hill 2.hil", "Zakopane.hil", "Link.hil"})
        fs::remove(dir.Path() / name);
    list.Rescan();
    EXPECT_EQ(Names(list), (std::vector<std::string>{"Hill 10"}));
    EXPECT_EQ(entries(), (std::vector<std::string>{"Hill 10", "Oslo"}));
    EXPECT_TRUE(list.HasFolderInPlace(u"Oslo"));
    fs::remove(dir.Path() / "Oslo.hil");
    list.Rescan();
    EXPECT_EQ(entries(), (std::vector<std::string>{"Hill 10"}));
    EXPECT_FALSE(list.HasFolderInPlace(u"Oslo"));

    // The two flags choose files and folders, in that order. A null extension means names are kept
    // whole.
    const CMFileList folders(folder, nullptr, false, true);
    const CMFileList wholeNames(folder, nullptr, true, false);
    for (const CMFileList* other : {&folders, &wholeNames})
    {
        EXPECT_EQ(other->GetEntryCount(), other->GetCount());
        // "Other" does exist as a folder here, but for these lists it is either a name itself or
        // not shown at all.
        EXPECT_FALSE(other->HasFolderInPlace(u"Other"));
    }
}

TEST(FileList, ListsSubFoldersWholeWithoutDotEntries)
{
    TempFolder dir;
    for (const char* name : {"Skis", "Boots.old", "10", "9"})
        fs::create_directory(dir.Path() / name);
    fs::create_directory(dir.Path() / ".hidden");
    dir.WriteFile("file.txt", "");
    fs::create_directory_symlink(dir.Path() / "Skis", dir.Path() / "Link");
    const std::u16string folder = dir.Wide() + u"\\";

    const CMFileList folders(folder, nullptr, false, true);
    // ".hidden" begins with its only dot, so it has no base name.
    EXPECT_EQ(Names(folders), (std::vector<std::string>{"9", "10", "Boots.old", "Link", "Skis"}));
    // Without an extension nothing is added to the path, not even a dot.
    EXPECT_EQ(folders.GetPath(u"Skis"), folder + u"Skis");
    EXPECT_EQ(folders.GetExtension(), u"");

    const CMFileList files(folder, nullptr, true, false);
    EXPECT_EQ(Names(files), (std::vector<std::string>{"file.txt"}));
    const CMFileList both(folder, std::u16string(), true, true);
    // Five folders and "file.txt" make six; ".hidden" is left out here too.
    EXPECT_EQ(both.GetCount(), 6u);
}

TEST(FileList, WouldListTellsBeforehandWhatTheScanShows)
{
    // Names a player may give, each made as a folder and as a file of the
    // extension: what WouldList answers is what the next scan lists.
    const struct
    {
        const char* name;
        bool inFolderList;
    } cases[] = {
        {"Season", true}, {".hidden", false}, {"..~1Teams", false},         {"..x", false},  {".a.b", true},
        {"...", true},    {"a.", true},       {"Kausi \u00e4\u00f6", true}, {"CON~a", true},
    };
    TempFolder dir;
    fs::create_directory(dir.Path() / "folders");
    fs::create_directory(dir.Path() / "files");
    // Both lists are built while their folders are still empty, so the names made below appear
    // only after Rescan.
    CMFileList folders(dir.Wide("folders") + u"\\", nullptr, false, true);
    CMFileList files(dir.Wide("files") + u"\\", u"xml", true, false);
    for (const auto& c : cases)
    {
        fs::create_directory(dir.Path() / "folders" / c.name);
        dir.WriteFile(std::string("files/") + c.name + ".xml", "");
    }
    folders.Rescan();
    files.Rescan();
    for (const auto& c : cases)
    {
        const std::u16string name = U16(c.name);
        // The forecast and the scan are held to the same expected value, so neither can change
        // alone. A leading dot does not settle it: ".a.b" is listed, ".hidden" is not.
        EXPECT_EQ(folders.WouldList(name), c.inFolderList) << c.name;
        EXPECT_EQ(folders.Contains(name), c.inFolderList) << c.name;
        // A list of files with an extension shows every name.
        EXPECT_TRUE(files.WouldList(name)) << c.name;
        EXPECT_TRUE(files.Contains(name)) << c.name;
    }
    // Of the nine cases, three are false for folders, so six folders stand against nine files.
    EXPECT_EQ(folders.GetCount() + 3u, files.GetCount());
    // ".", ".." and the empty name are the folder itself or its parent; a
    // separator leads into another folder.
    for (const char16_t* name : {u"", u".", u"..", u"a/b", u"a\\b"})
        EXPECT_FALSE(folders.WouldList(name)) << U8(name);
    EXPECT_FALSE(files.WouldList(u"a/b"));
}

TEST(FileList, AMissingFolderIsEmptyAndStillTellsListeners)
{
    TempFolder dir;
    CMFileList list(dir.Wide("missing") + u"\\", u"xml", true, false);
    EXPECT_EQ(list.GetCount(), 0u);
    RecordingListener listener;
    list.AddListener(&listener);
    // Nothing changes between the two calls, yet each one must tell the listener.
    list.Rescan();
    list.Rescan();
    // ASSERT stops the test here on a wrong count, before lists[0] could read past the end.
    ASSERT_EQ(listener.lists.size(), 2u);
    EXPECT_EQ(listener.lists[0], &list);
}

TEST(FileList, RescanReadsTheFolderAgainBeforeTellingListenersInOrder)
{
    TempFolder dir;
    dir.WriteFile("a.xml", "");
    CMFileList list(dir.Wide() + u"\\", u"xml", true, false);
    std::vector<int> order;
    // Each object writes its tag into the one shared vector, which thereby records the order of
    // calls across listeners.
    struct Tagged : CMFileListListener
    {
        Tagged(std::vector<int>& o, int t) : order(o), tag(t) {}
        void OnListChanged(CMFileList&) override { order.push_back(tag); }
        std::vector<int>& order;
        int tag;
    } first(order, 1), second(order, 2);
    RecordingListener recorder;
    list.AddListener(&first);
    list.AddListener(&recorder);
    list.AddListener(&second);
    list.AddListener(&first); // twice: told twice

    dir.WriteFile("b.xml", "");
    fs::remove(dir.Path() / "a.xml");
    list.Rescan();
    // The recorder sits between the two tags but writes no number, so 1, 2, 1 is the order of
    // registration.
    EXPECT_EQ(order, (std::vector<int>{1, 2, 1}));
    ASSERT_EQ(recorder.seenNames.size(), 1u);
    EXPECT_EQ(recorder.seenNames[0], (std::vector<std::string>{"b"}));
    EXPECT_FALSE(list.Contains(u"a"));

    order.clear();
    list.RemoveListener(&first); // every registration at once
    list.Rescan();
    EXPECT_EQ(order, (std::vector<int>{2}));
}

TEST(FileList, AListenerMayRemoveItselfOrOthersWhileTold)
{
    TempFolder dir;
    CMFileList list(dir.Wide() + u"\\", u"xml", true, false);
    RecordingListener last;
    // Changes the registrations from inside the notification, while the list is still going
    // through its listeners.
    struct Remover : CMFileListListener
    {
        void OnListChanged(CMFileList& l) override
        {
            ++calls;
            l.RemoveListener(this);
            l.RemoveListener(victim);
        }
        // Must be set before the first Rescan, because OnListChanged passes it on unchecked.
        CMFileListListener* victim = nullptr;
        int calls = 0;
    } remover;
    RecordingListener victim;
    RecordingListener tail;
    // The victim is registered after the remover, so it is still waiting for its turn when it is
    // removed.
    remover.victim = &victim;
    list.AddListener(&last);
    list.AddListener(&remover);
    list.AddListener(&victim);
    list.AddListener(&tail);
    list.Rescan();
    EXPECT_EQ(remover.calls, 1);
    EXPECT_TRUE(victim.lists.empty()); // removed before its turn: not told
    EXPECT_EQ(last.lists.size(), 1u);
    EXPECT_EQ(tail.lists.size(), 1u); // not skipped because others left
    // A second round shows that the removals last: only the two remaining listeners are counted
    // up.
    list.Rescan();
    EXPECT_EQ(remover.calls, 1);
    EXPECT_EQ(last.lists.size(), 2u);
    EXPECT_EQ(tail.lists.size(), 2u);
}

// Sets up one file for each case: "a" only in the source, "b" in both with different text, "c"
// only in the target, and "keep.txt" with another extension. GoogleTest makes a new fixture object
// for each test, so every test starts from this state.
class SyncFolderFilesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        fs::create_directory(dir.Path() / "source");
        fs::create_directory(dir.Path() / "target");
        dir.WriteFile("source/a.xml", "new a");
        dir.WriteFile("source/b.xml", "new b");
        dir.WriteFile("target/b.xml", "old b");
        dir.WriteFile("target/c.xml", "old c");
        dir.WriteFile("target/keep.txt", "other kind");
    }
    void Sync(bool copyNew, bool copyAll, bool deleteMissing)
    {
        SyncFolderFiles(dir.Wide("source") + u"\\", dir.Wide("target") + u"\\", u"xml", copyNew, copyAll,
                        deleteMissing);
    }
    // Joins name and content, as in "b.xml=old b", so one comparison shows what was copied,
    // overwritten or deleted. Each entry is read as a file, so it suits a target without folders.
    std::vector<std::string> Target()
    {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(dir.Path() / "target"))
            names.push_back(entry.path().filename().string() + "=" +
                            dir.ReadFile("target/" + entry.path().filename().string()));
        // directory_iterator promises no order, so the result is sorted before it is compared.
        std::sort(names.begin(), names.end());
        return names;
    }
    TempFolder dir;
};

TEST_F(SyncFolderFilesTest, CopyNewCopiesOnlyWhatTheTargetLacks)
{
    Sync(true, false, false);
    EXPECT_EQ(Target(),
              (std::vector<std::string>{"a.xml=new a", "b.xml=old b", "c.xml=old c", "keep.txt=other kind"}));
}

TEST_F(SyncFolderFilesTest, CopyAllOverwrites)
{
    // copyNew is off, yet "a.xml" is expected: copyAll covers files the target lacks as well as
    // those it has.
    Sync(false, true, false);
    EXPECT_EQ(Target(),
              (std::vector<std::string>{"a.xml=new a", "b.xml=new b", "c.xml=old c", "keep.txt=other kind"}));
}

TEST_F(SyncFolderFilesTest, DeleteMissingLeavesOtherExtensionsAlone)
{
    Sync(false, false, true);
    EXPECT_EQ(Target(), (std::vector<std::string>{"b.xml=old b", "keep.txt=other kind"}));
    // Continues from the target left by the first call, where "c.xml" is already gone; now "a.xml"
    // is added and "b.xml" overwritten.
    Sync(true, true, true);
    EXPECT_EQ(Target(), (std::vector<std::string>{"a.xml=new a", "b.xml=new b", "keep.txt=other kind"}));
}

TEST_F(SyncFolderFilesTest, NoFlagsDoNothingAndFailuresThrow)
{
    Sync(false, false, false);
    EXPECT_EQ(Target().size(), 3u);
    // A folder where a copy must go stops the work with the copy's error.
    fs::remove(dir.Path() / "target" / "c.xml");
    // A folder of that name does not count as the file being there, so copyNew still tries the
    // copy, and it fails.
    fs::create_directory(dir.Path() / "target" / "a.xml");
    EXPECT_THROW(Sync(true, false, false), CMExceptionFileCopy);
}

} // namespace
