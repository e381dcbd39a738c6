/*
 * Plays the start after a crash that cut a change of user files short, and checks the notice the
 * player gets. The test writes the files as the change left them and a journal with their earlier
 * state, then lets a case spoil something. UndoCutShortChange works from that journal and posts a
 * notice, which TakeStartupNotices hands out and clears. A second call stands for the next start,
 * where only a change that is still blocked is reported again.
 */
#include "frontend/cut_short_change.h"

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/file_change_journal.h"
#include "core/text_conversion.h"
#include "core/user_folders.h"
#include "frontend/startup_notices.h"
#include "tests/support/spoiled_file.h"
#include "tests/support/temp_folder.h"
#include "tests/support/user_folder_test.h"

namespace
{

namespace fs = std::filesystem;

// The start that finds a change a crash cut short tells the player what
// became of it, once, naming his files as he knows them.
class CutShortChangeTest : public hvr4test::UserFolderTest
{
protected:
    CutShortChangeTest() : hvr4test::UserFolderTest({u"Cups"}) {}

    void SetUp() override
    {
        hvr4test::UserFolderTest::SetUp();
        // Drops notices posted before the test, since the cases count them exactly.
        TakeStartupNotices();
        m_hovarin = m_temp.Path() / "home" / "Documents" / "Hovarin";
    }

    void TearDown() override
    {
        // A case may leave the folder without write permission, and its files could not be removed
        // then.
        fs::permissions(m_hovarin / "Cups", fs::perms::owner_all);
        hvr4test::UserFolderTest::TearDown();
    }

    static std::u16string Path(const std::u16string& relative)
    {
        return GetUserFilePath(kUserFolder, relative);
    }
    void Put(const std::string& name, const std::string& bytes) const
    {
        // Whatever stands at the name goes first, as a folder there would keep the stream from
        // opening.
        fs::remove_all(m_hovarin / name);
        std::ofstream(m_hovarin / name, std::ios::binary) << bytes;
    }

    // The journal of a change that wrote "Cups/a.xml" over "old a" and made
    // "Cups/new.xml", with what a blocked start found when `found`.
    void WriteJournal(bool found) const
    {
        CMFileChangeJournal::Entry a;
        a.path = Path(u"Cups\\a.xml");
        a.existed = true;
        a.bytes = {'o', 'l', 'd', ' ', 'a'};
        CMFileChangeJournal::Entry made;
        made.path = Path(u"Cups\\new.xml");
        std::vector<CMFileChangeJournal::Found> places;
        // Looks at both places as they are now, in the order of the entries. A later edit then
        // differs from what the journal says was found.
        for (const CMFileChangeJournal::Entry* entry : {&a, &made})
            places.push_back(CMFileChangeJournal::Look(entry->path));
        CMFileChangeJournal::Write({&a, &made}, found ? &places : nullptr);
    }

    fs::path m_hovarin;
};

TEST_F(CutShortChangeTest, EachWayTheStartFindsACutShortChangeIsToldInThePlayersWords)
{
    const std::string bothFiles = "\"Hovarin/Cups/a.xml\"\n\"Hovarin/Cups/new.xml\"";
    const struct
    {
        const char* name;
        // What the crash, and whatever came after it, left.
        std::function<bool()> leave;
        const char16_t* key;
        std::string detail;
        // Told again at the next start, until the way is clear.
        bool again;
    } cases[] = {
        {"undone", [] { return true; }, u"FCUNDONE", bothFiles, false},
        {"a folder in the way",
         [this] { return hvr4test::SpoilFile(m_hovarin / "Cups/new.xml", hvr4test::Spoil::kFolder); },
         u"FCBLOCKEDDIR", "\"Hovarin/Cups/new.xml\"", true},
        {"something else in the way",
         [this] { return hvr4test::SpoilFile(m_hovarin / "Cups/new.xml", hvr4test::Spoil::kPipe); },
         u"FCBLOCKEDNOFILE", "\"Hovarin/Cups/new.xml\"", true},
        {"a folder that may not be written",
         [this]
         {
             // Without write permission no entry of the folder can be made or removed. A process
             // with special rights ignores that, so the probe shows whether the case holds here.
             fs::permissions(m_hovarin / "Cups", fs::perms::owner_read | fs::perms::owner_exec);
             return !std::ofstream(m_hovarin / "Cups/probe").is_open();
         },
         u"FCBLOCKED", "\"Hovarin/Cups/a.xml\"", true},
        {"a damaged journal",
         [this]
         {
             const fs::path journal = m_hovarin / ".file-changes.journal";
             // One byte short is enough to make the journal unreadable as a whole. The notice
             // names a second journal file, and the next start is silent.
             fs::resize_file(journal, fs::file_size(journal) - 1);
             return true;
         },
         u"FCDAMAGED", "\"Hovarin/.file-changes-2.journal\"", false},
        {"a file changed after a blocked start",
         [this]
         {
             // Replaces the journal with one that records a blocked start, then alters a.xml. The
             // notice names both files, although new.xml is untouched.
             WriteJournal(true);
             Put("Cups/a.xml", "played on");
             return true;
         },
         u"FCCHANGED", bothFiles, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Has to come before the removal, because the case before may have locked the folder.
        fs::permissions(m_hovarin / "Cups", fs::perms::owner_all);
        fs::remove_all(m_hovarin);
        fs::create_directories(m_hovarin / "Cups");
        Put("Cups/a.xml", "new a");
        Put("Cups/new.xml", "new");
        // Written after the files and without found places, as a crash in the middle of the change
        // would leave it.
        WriteJournal(false);
        // Permissions that do not bind this process make no case.
        if (!c.leave())
            continue;

        UndoCutShortChange();
        std::vector<CMStartupNotice> notices = TakeStartupNotices();
        ASSERT_EQ(notices.size(), 1u);
        EXPECT_EQ(WideToUtf8(notices[0].key), WideToUtf8(c.key));
        EXPECT_EQ(WideToUtf8(notices[0].detail), c.detail);
        // The notice must not show where the user folder really lies, only the path from "Hovarin"
        // on.
        EXPECT_EQ(WideToUtf8(notices[0].detail).find(m_temp.Path().string()), std::string::npos);

        UndoCutShortChange();
        EXPECT_EQ(TakeStartupNotices().size(), c.again ? 1u : 0u);
    }
}

} // namespace
