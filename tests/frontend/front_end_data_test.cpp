// The front end's data lists in a temporary HOME: the default player, the
// refresh flags in and out of runtime mode, the custom hill watch switches
// and the file watcher's settle time.
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "core/file_list.h"
#include "frontend/file_watcher.h"
#include "frontend/front_end.h"
#include "jumpers/season/team.h"
#include "jumpers/season/team_database.h"
#include "tests/frontend/front_end_fixture.h"

namespace
{

void Touch(const std::filesystem::path& path, const std::string& text = "x")
{
    std::ofstream(path) << text;
}

class FrontEndDataTest : public fetest::ScreenFixture
{
protected:
    void TearDown() override
    {
        m_frontEnd.reset();
        fetest::ScreenFixture::TearDown();
    }

    CMFrontEnd& Make()
    {
        m_frontEnd = std::make_unique<CMFrontEnd>(WindowManager());
        return *m_frontEnd;
    }

    // Updates until the condition holds (the folder monitor reports from its
    // own thread); false when it never does.
    bool UpdateUntil(const std::function<bool()>& condition)
    {
        for (int i = 0; i < 500; ++i)
        {
            Frame();
            m_frontEnd->Update();
            if (condition())
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return false;
    }

    std::unique_ptr<CMFrontEnd> m_frontEnd;
};

// Counts the re-reads of a list.
class ListCounter : public CMFileListListener
{
public:
    explicit ListCounter(CMFileList* list) : m_list(list) { list->AddListener(this); }
    ~ListCounter() override { m_list->RemoveListener(this); }
    void OnListChanged(CMFileList&) override { ++count; }
    int count = 0;

private:
    CMFileList* m_list;
};

TEST_F(FrontEndDataTest, AnEmptyPlayerFolderGetsTheDefaultPlayerAgainAndAgain)
{
    CMFrontEnd& frontEnd = Make();
    ASSERT_TRUE(frontEnd.IsFolderMonitorRunning());
    const auto player = fetest::UserData::Native(u"Hovarin\\Players\\Player.plr");
    EXPECT_TRUE(std::filesystem::exists(player));
    // The flag reads the list at the first update.
    frontEnd.Update();
    EXPECT_TRUE(frontEnd.GetPlayerFiles()->Contains(u"Player"));
    std::filesystem::remove(player);
    EXPECT_TRUE(UpdateUntil([&] { return frontEnd.GetPlayerFiles()->GetCount() == 0; }));
    EXPECT_TRUE(std::filesystem::exists(player));
    EXPECT_TRUE(UpdateUntil([&] { return frontEnd.GetPlayerFiles()->Contains(u"Player"); }));
}

TEST_F(FrontEndDataTest, RefreshCupsReadsTheListOfTheModeAndRaises16OnlyForRuntime)
{
    CMFrontEnd& frontEnd = Make();
    frontEnd.Update();
    guitest::EventLog events;
    events.Watch(&frontEnd, {CMFrontEnd::kCupsChangedEvent});
    const struct
    {
        bool runtime;
        const char16_t* folder;
        std::vector<int32_t> events;
    } cases[] = {{false, u"Hovarin\\Cups\\Cup A.xml", {}},
                 {true, u"Hovarin\\Runtime\\Cups\\Cup B.xml", {CMFrontEnd::kCupsChangedEvent}}};
    for (const auto& c : cases)
    {
        frontEnd.SetRuntimeMode(c.runtime);
        // Not yet seen by the monitor: only a refresh shows the new file.
        Touch(fetest::UserData::Native(c.folder));
        frontEnd.RefreshCups();
        frontEnd.Update();
        EXPECT_EQ(frontEnd.GetCupFiles()->GetCount(), 1u) << c.runtime;
        EXPECT_EQ(events.Take(), c.events) << c.runtime;
        EXPECT_TRUE(UpdateUntil([] { return true; }));
        events.Take();
    }
}

// A change of the other mode's folder, seen in the same frame as a refresh,
// must not use the refresh up: the list of the current mode is read too.
TEST_F(FrontEndDataTest, ARefreshInRuntimeModeOutlivesAChangeOfTheOtherModesFolder)
{
    CMFrontEnd& frontEnd = Make();
    frontEnd.Update();
    frontEnd.SetRuntimeMode(true);
    guitest::EventLog events;
    events.Watch(&frontEnd, {CMFrontEnd::kCupsChangedEvent});
    ListCounter cups(frontEnd.GetCupFiles());
    ListCounter jumpers(frontEnd.GetSkiJumperFiles());
    Touch(fetest::UserData::Native(u"Hovarin\\Cups\\Cup A.xml"));
    Touch(fetest::UserData::Native(u"Hovarin\\Ski Jumpers\\A.xml"));
    // Time for the monitor's worker to mark those folders.
    std::this_thread::sleep_for(std::chrono::seconds(1));
    frontEnd.RefreshCups();
    frontEnd.RefreshSkiJumpers();
    frontEnd.Update();
    EXPECT_EQ(cups.count, 1);
    EXPECT_EQ(jumpers.count, 1);
    EXPECT_EQ(events.Take(), std::vector<int32_t>{CMFrontEnd::kCupsChangedEvent});
}

TEST_F(FrontEndDataTest, RefreshHillRecordsReadsBothListsInOneUpdate)
{
    CMFrontEnd& frontEnd = Make();
    ListCounter own(frontEnd.GetHillRecordFiles());
    ListCounter custom(frontEnd.GetCustomHillRecordFiles());
    frontEnd.RefreshHillRecords();
    frontEnd.Update();
    EXPECT_EQ(own.count, 1);
    EXPECT_EQ(custom.count, 1);
    frontEnd.Update();
    EXPECT_EQ(own.count, 1);
}

TEST_F(FrontEndDataTest, TheOutfitEditorFindsItsListsThroughTheFrontEnd)
{
    CMFrontEnd& frontEnd = Make();
    CMOutfitEditorHost& host = frontEnd;
    EXPECT_EQ(host.GetDialogParent(), &frontEnd);
    ASSERT_NE(host.GetOutfitFiles(), nullptr);
    for (uint32_t part = 0; part < CMFrontEnd::kOutfitPartKinds; ++part)
    {
        SCOPED_TRACE(part);
        ASSERT_NE(host.GetOutfitPartFiles(part), nullptr);
        ASSERT_NE(host.GetCustomOutfitPartFiles(part), nullptr);
        EXPECT_NE(host.GetOutfitPartFiles(part), host.GetCustomOutfitPartFiles(part));
    }
    EXPECT_EQ(host.GetOutfitPartFiles(CMFrontEnd::kOutfitPartKinds), nullptr);
    EXPECT_EQ(host.GetCustomOutfitPartFiles(CMFrontEnd::kOutfitPartKinds), nullptr);
    // A refresh asked for by the editor reads the saved outfits once.
    ListCounter outfits(host.GetOutfitFiles());
    host.RefreshOutfits();
    frontEnd.Update();
    frontEnd.Update();
    EXPECT_EQ(outfits.count, 1);
}

TEST_F(FrontEndDataTest, CustomHillsAreListedOnlyWhileWatched)
{
    CMFrontEnd& frontEnd = Make();
    frontEnd.SetWatchCustomHills(false);
    Touch(fetest::UserData::Native(u"Hovarin\\Custom Hills\\Mine.xml"));
    Touch(fetest::UserData::Native(u"Hovarin\\Custom Hills AI\\Mine.cpu"));
    frontEnd.RefreshCustomHills();
    for (int i = 0; i < 20; ++i)
    {
        frontEnd.Update();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_EQ(frontEnd.GetCustomHillFiles()->GetCount(), 0u);
    // Switching the watch on reads the list at the next update; the AI list
    // follows only while both switches are on.
    frontEnd.SetWatchCustomHillAi(false);
    frontEnd.SetWatchCustomHills(true);
    frontEnd.Update();
    EXPECT_EQ(frontEnd.GetCustomHillFiles()->GetCount(), 1u);
    EXPECT_EQ(frontEnd.GetCustomHillAiFiles()->GetCount(), 0u);
    frontEnd.SetWatchCustomHillAi(true);
    frontEnd.Update();
    EXPECT_EQ(frontEnd.GetCustomHillAiFiles()->GetCount(), 1u);
}

TEST_F(FrontEndDataTest, TheRuntimeModeSwitchesTheListsWithoutReadingThem)
{
    CMFrontEnd& frontEnd = Make();
    CMFileList* own = frontEnd.GetSkiJumperFiles();
    frontEnd.SetRuntimeMode(true);
    EXPECT_NE(frontEnd.GetSkiJumperFiles(), own);
    EXPECT_EQ(frontEnd.GetSkiJumperFiles()->GetFolder(),
              fetest::UserData::User(u"Hovarin\\Runtime\\Ski Jumpers") + u"\\");
    EXPECT_NE(frontEnd.GetFileWatcher(), nullptr);
    frontEnd.SetRuntimeMode(false);
    EXPECT_EQ(frontEnd.GetSkiJumperFiles(), own);
}

TEST_F(FrontEndDataTest, WithoutAFolderMonitorTheListsAreReadEveryTwoSeconds)
{
    // A registered folder that is missing keeps the monitor from starting.
    std::filesystem::remove_all(fetest::UserData::Native(u"Hovarin\\Replays"));
    CMFrontEnd& frontEnd = Make();
    EXPECT_FALSE(frontEnd.IsFolderMonitorRunning());
    frontEnd.Update();
    Touch(fetest::UserData::Native(u"Hovarin\\Calendars\\Season.xml"));
    Frame(1000);
    frontEnd.Update();
    EXPECT_EQ(frontEnd.GetCalendarFiles()->GetCount(), 0u);
    Frame(1000);
    frontEnd.Update();
    EXPECT_EQ(frontEnd.GetCalendarFiles()->GetCount(), 1u);
}

// Counts the notifications of one file.
struct Notifications
{
    void OnChanged(uint32_t time) { times.push_back(time); }
    std::vector<uint32_t> times;
};

TEST_F(FrontEndDataTest, TwoWritesSixtyMsApartNotifyOnce)
{
    // A long settle time keeps the two writes within it however slowly the
    // test runs; the front end's watchers settle for 100 ms.
    CMFileWatcher watcher(fetest::UserData::User(u"Hovarin\\Runtime") + u"\\", u"xml", 1500);
    watcher.StartThread();
    watcher.ProcessChanges();
    Notifications calendar;
    Notifications other;
    watcher.AddListener(u"Calendar.xml", &calendar, &Notifications::OnChanged);
    watcher.AddListener(u"Settings.xml", &other, &Notifications::OnChanged);
    const auto path = fetest::UserData::Native(u"Hovarin\\Runtime\\Calendar.xml");
    const auto wait = [&](const std::function<bool()>& condition)
    {
        for (int i = 0; i < 1000 && !condition(); ++i)
        {
            watcher.ProcessChanges();
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return condition();
    };
    Touch(path, "one");
    ASSERT_TRUE(wait([&] { return watcher.GetPendingCount() > 0; }));
    std::this_thread::sleep_for(std::chrono::milliseconds(60));
    Touch(path, "two");
    EXPECT_TRUE(wait([&] { return !calendar.times.empty(); }));
    for (int i = 0; i < 20; ++i)
    {
        watcher.ProcessChanges();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_EQ(calendar.times.size(), 1u);
    EXPECT_TRUE(other.times.empty());
    // A removed listener hears nothing more.
    watcher.RemoveListener(u"Calendar.xml", &calendar, &Notifications::OnChanged);
    watcher.NotifyListeners(u"Calendar", 0);
    EXPECT_EQ(calendar.times.size(), 1u);
}

} // namespace

namespace
{

void WriteTeam(const std::u16string& relativePath, bool superTeam = false)
{
    CMTeam team(superTeam);
    team.Save(fetest::UserData::User(relativePath));
}

TEST_F(FrontEndDataTest, TheTeamCataloguesFollowTheirFoldersAndTheRuntimeMode)
{
    WriteTeam(u"Hovarin\\Teams\\Finland.xml");
    WriteTeam(u"Hovarin\\Runtime\\Teams\\Norway.xml");
    WriteTeam(u"Hovarin\\Super Teams\\Duo.xml", true);
    CMFrontEnd& frontEnd = Make();
    ASSERT_NE(frontEnd.GetTeamCatalogue(), nullptr);
    EXPECT_NE(frontEnd.GetTeamCatalogue()->FindTeam(u"Finland"), nullptr);
    EXPECT_EQ(frontEnd.GetTeamCatalogue()->FindTeam(u"Norway"), nullptr);
    EXPECT_NE(frontEnd.GetSuperTeamCatalogue()->FindTeam(u"Duo"), nullptr);
    frontEnd.SetRuntimeMode(true);
    EXPECT_NE(frontEnd.GetTeamCatalogue()->FindTeam(u"Norway"), nullptr);
    EXPECT_EQ(frontEnd.GetSuperTeamCatalogue()->GetCount(), 0u);
    frontEnd.SetRuntimeMode(false);

    // A new file enters the catalogue, and its change reads the team list
    // again, at an update.
    WriteTeam(u"Hovarin\\Teams\\Sweden.xml");
    EXPECT_TRUE(UpdateUntil([&] { return frontEnd.GetTeamCatalogue()->FindTeam(u"Sweden") != nullptr; }));
    EXPECT_TRUE(UpdateUntil([&] { return frontEnd.GetTeamFiles()->Contains(u"Sweden"); }));
}

} // namespace
