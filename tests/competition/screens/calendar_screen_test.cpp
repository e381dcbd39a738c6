// The calendar editor: adding, removing, moving and re-moding events with
// their start-order references, locked events, the shuffle, the filters,
// the drag's auto-scroll, and its files.
#include <algorithm>
#include <filesystem>
#include <set>

#include <gtest/gtest.h>

#include "competition/screens/calendar_event_row.h"
#include "competition/screens/calendar_screen.h"
#include "core/language_table.h"
#include "core/user_folders.h"
#include "engine/app/window_manager.h"
#include "gui/buttons.h"
#include "gui/check_box.h"
#include "gui/drag_handle.h"
#include "gui/drop_down_list.h"
#include "gui/folder_dialogs.h"
#include "gui/grid_viewport.h"
#include "gui/label.h"
#include "gui/list_buttons.h"
#include "gui/scroll_bars.h"
#include "gui/unread_entry.h"
#include "hill/custom_hill_factors.h"
#include "hill/hill_name.h"
#include "jumpers/season/calendar.h"
#include "tests/competition/screens/season_screens_test_support.h"
#include "tests/support/spoiled_file.h"
#include "tests/support/text_span.h"

using namespace seasonscreenstest;

namespace
{

// Runs the calendar screen inside the whole front end. The tests call the screen's handlers
// directly and use Pump() to let the front end take in what they did before they look at the
// result.
class CalendarScreenTest : public SeasonScreensTest
{
protected:
    explicit CalendarScreenTest(uint32_t width = 1280, uint32_t height = 960)
        : SeasonScreensTest(width, height)
    {
    }

    void SetUp() override
    {
        SeasonScreensTest::SetUp();
        // A skip in the base class returns from the base SetUp() only, so it has to be asked for
        // here before the front end is touched.
        if (IsSkipped())
            return;
        m_screen->root->AddChild(m_frontEnd.Get());
        m_frontEnd->Restart();
        Pump();
    }

    CMCalendarScreen& Calendar()
    {
        // The cast holds as long as the front end has a CMCalendarScreen under this id.
        return *static_cast<CMCalendarScreen*>(m_frontEnd->GetScreen(ScreenId::Calendar));
    }

    static std::u16string SetUpCalendar() { return GetDocumentsPath(u"Hovarin\\Offline Game", true) + u"Calendar.xml"; }

    // A calendar of the given hills written to the set-up folder, then the
    // screen pushed.
    void Open(const std::vector<CMCompetitionSettings>& events, uint32_t locked = 0)
    {
        // The events all lie on the same hill, so a test tells them apart by their row pointers or
        // settings and not by hill name. The file and the locked count both have to be in place
        // before the push, since the screen takes its events from the file when it opens.
        CMCalendar calendar;
        for (const CMCompetitionSettings& settings : events)
            calendar.AddHill(kSmall, false, &settings);
        calendar.Save(SetUpCalendar());
        SettleWatchers();
        Calendar().SetLockedEventCount(locked);
        m_frontEnd->PushScreen(ScreenId::Calendar);
        Pump();
    }

    // Settings that start in the order of an earlier competition's results. The competition is
    // counted from 1, so 2 means the event at index 1, and 0 means that no competition is named.
    static CMCompetitionSettings Results(uint32_t competition)
    {
        CMCompetitionSettings settings = Plain();
        settings.SetStartOrder(3);
        settings.SetStartOrderCompetition(competition);
        return settings;
    }

    // Event i's start-order reference.
    uint32_t Reference(uint32_t i) { return Calendar().GetEventSettings(i).GetStartOrderCompetition(); }

    // The pointer's y over slot p of the event list.
    float SlotY(uint32_t p)
    {
        // A row is 30 high and 15 reaches its middle: slot 2 lies 30 * 2 + 15 = 75 below the top
        // of the list. The position in the list counts from its parent, so the parent's origin is
        // added.
        CMListView& list = *Calendar().GetEventList();
        return list.GetY() + list.GetParentOriginY() + 30.0f * static_cast<float>(p) + 15.0f;
    }

    // Plays a whole drag through the three handlers in the order the mouse would cause them. The
    // row is looked up once at the start, because its index changes while it is moved; the drop is
    // decided by the y position.
    void Drag(uint32_t from, uint32_t to)
    {
        CMCalendarEventRow* row = Calendar().GetEventRow(from);
        Calendar().OnEventDragBegin(row, nullptr, 0.0f, SlotY(from));
        Calendar().OnEventDragOver(row, Calendar().GetEventList(), 0.0f, SlotY(to));
        Calendar().OnEventDragEnd(row, nullptr, 0.0f, SlotY(to));
    }

    // The rows in their present order. Moves keep the row objects, so comparing two such lists by
    // pointer shows what went where.
    std::vector<CMCalendarEventRow*> Rows()
    {
        std::vector<CMCalendarEventRow*> rows;
        for (uint32_t i = 0; i < Calendar().GetEventCount(); ++i)
            rows.push_back(Calendar().GetEventRow(i));
        return rows;
    }

    uint32_t ShownHills()
    {
        uint32_t shown = 0;
        // The filters take a box out of the list but leave it in the screen's collection, so a
        // shown box is one that still has the list as its parent.
        for (const auto& box : Calendar().GetHillBoxes())
            shown += box->GetParent() == Calendar().GetHillList() ? 1 : 0;
        return shown;
    }

    std::u16string T(const char16_t* key) { return WindowManager()->GetLanguageTable()->GetText(key); }

    // Finds a hill's index among all boxes, shown or not, which is the number OnHillClick() takes.
    // A missing hill fails the test, but the test runs on with index 0.
    int32_t HillIndex(const std::u16string& key)
    {
        const auto& boxes = Calendar().GetHillBoxes();
        for (size_t i = 0; i < boxes.size(); ++i)
            if (boxes[i]->GetKey() == key)
                return static_cast<int32_t>(i);
        ADD_FAILURE() << "no hill box " << WideToUtf8(key);
        return 0;
    }
};

TEST_F(CalendarScreenTest, AHillClickAppendsAnEventThatFollowsItsModeChanges)
{
    Open({Plain(), Plain()});
    ASSERT_EQ(Calendar().GetEventCount(), 2u);
    EXPECT_EQ(Calendar().GetEventCountLabel()->GetText(), u"2");
    // The three built-in hills; this label counts hills, the one above counts events.
    EXPECT_EQ(Calendar().GetHillCount()->GetText(), u"3");
    Calendar().OnHillClick(HillIndex(kFlying));
    Pump();
    ASSERT_EQ(Calendar().GetEventCount(), 3u);
    EXPECT_EQ(Calendar().GetEventCountLabel()->GetText(), u"3");
    EXPECT_EQ(Calendar().GetEventHill(2), kFlying);
    CMCalendarEventRow& row = *Calendar().GetEventRow(2);
    EXPECT_TRUE(row.IsFlyingHill());
    EXPECT_EQ(row.GetSettings().GetType(), 0u);
    EXPECT_EQ(row.GetModeList()->GetSelectedIndex(), 0);

    // A cup is added first so that the change to team has something to drop.
    row.GetSettings().AddCup(u"Four Hills");
    // Mode 1 is a team event. Coming from an individual event the start order cup, the
    // qualification round, the cups and the rounds are all set anew for the type.
    row.GetModeList()->Select(1);
    Pump();
    // The reference stays in use through the mode changes below: each of them alters the row's own
    // settings in place.
    CMCompetitionSettings& settings = row.GetSettings();
    EXPECT_EQ(settings.GetType(), 1u);
    EXPECT_EQ(settings.GetStartOrderCup(), u":NC");
    EXPECT_FALSE(settings.HasQualificationRound());
    EXPECT_EQ(settings.GetCupCount(), 0u);
    EXPECT_TRUE(settings.UsesDefaultCups());
    EXPECT_EQ(settings.GetRoundCount(), 2u);
    // Team to super team: the type and the rounds only.
    settings.SetStartOrderCup(u"kept");
    // Mode 2 is a super team event with three rounds in place of two. The start order cup set to
    // "kept" must survive this step.
    row.GetModeList()->Select(2);
    Pump();
    EXPECT_EQ(settings.GetType(), 2u);
    EXPECT_EQ(settings.GetRoundCount(), 3u);
    EXPECT_EQ(settings.GetStartOrderCup(), u"kept");
    // Back to individual on a flying hill.
    row.GetModeList()->Select(0);
    Pump();
    EXPECT_EQ(settings.GetType(), 0u);
    EXPECT_EQ(settings.GetStartOrder(), 2u);
    // A flying hill has a start order cup of its own, and the qualification round that the team
    // mode took away is back.
    EXPECT_EQ(settings.GetStartOrderCup(), u":SFWC");
    EXPECT_TRUE(settings.HasQualificationRound());
}

// Events A, B, C, D; D starts in the order of B's results (competition 2).
TEST_F(CalendarScreenTest, StartOrderReferencesFollowTheirEvents)
{
    enum Action
    {
        kRemoveA,
        kRemoveB,
        kMoveBLast,
        kMoveCBeforeB,
        kBTeam
    };
    // dIndex is where D stands after the action, expected the competition it must name then; 0
    // means that its reference was dropped.
    struct Case
    {
        const char* what;
        Action act;
        uint32_t dIndex;
        uint32_t expected;
    };
    // Without A, B is competition 1 and D stands at index 2. Without B there is nothing to name.
    // With B last the order is A, C, D, B, and an event cannot start by results that come after
    // it, so 0 again. With C before B the order is A, C, B, D, and B is now competition 3. A team
    // event has no individual results to start by, so the last case gives 0 too.
    const Case cases[] = {
        {"remove A", kRemoveA, 2, 1},
        {"remove B", kRemoveB, 2, 0},
        {"move B last", kMoveBLast, 2, 0},
        {"move C before B", kMoveCBeforeB, 3, 3},
        {"B becomes team", kBTeam, 3, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        Open({Plain(), Plain(), Plain(), Results(2)});
        // Shows that the reference came through the file before the action is tried.
        ASSERT_EQ(Reference(3), 2u);
        switch (c.act)
        {
        case kRemoveA:
            Calendar().RemoveEvent(0);
            break;
        case kRemoveB:
            Calendar().RemoveEvent(1);
            break;
        case kMoveBLast:
            Drag(1, 3);
            break;
        case kMoveCBeforeB:
            Drag(2, 1);
            break;
        case kBTeam:
            Calendar().GetEventRow(1)->GetModeList()->Select(1);
            Pump();
            break;
        }
        EXPECT_EQ(Reference(c.dIndex), c.expected);
        // Leaves the screen so that the Open() of the next case loads a fresh calendar.
        m_frontEnd->PopScreen(kPopDone);
        Pump();
    }
}

TEST_F(CalendarScreenTest, ALaterTeamEventKeepsItsReferenceWhenAnEarlierOneBecomesTeam)
{
    // The same reference to competition 2 as in the cases above, but held by a team event. Such an
    // event can still name a competition that has become a team event, so the reference stays.
    CMCompetitionSettings team = Results(2);
    team.SetType(1);
    Open({Plain(), Plain(), team});
    Pump();
    ASSERT_EQ(Calendar().GetEventSettings(2).GetType(), 1u);
    Calendar().GetEventRow(1)->GetModeList()->Select(1);
    Pump();
    EXPECT_EQ(Reference(2), 2u);
}

TEST_F(CalendarScreenTest, LockedEventsKeepTheirPlaces)
{
    Open({Plain(), Plain(), Plain(), Plain(), Plain(), Plain()}, 3);
    // Kept for the whole test: every later step is compared with these row pointers.
    const std::vector<CMCalendarEventRow*> before = Rows();
    for (uint32_t i = 0; i < 6; ++i)
    {
        // With three locked, indices 0 to 2 show no remove button and no drag handle and have
        // their mode list disabled.
        const bool locked = i < 3;
        EXPECT_EQ(before[i]->IsLocked(), locked) << i;
        EXPECT_EQ(before[i]->GetRemoveButton()->IsVisible(), !locked) << i;
        EXPECT_EQ(before[i]->GetDragHandle()->IsVisible(), !locked) << i;
        EXPECT_EQ(before[i]->GetModeList()->IsEnabled(), !locked) << i;
    }
    // A drop above the fourth position lands on it.
    Drag(5, 0);
    // Dropped at slot 0, the row is held back to index 3, the first behind the locked ones.
    EXPECT_EQ(Calendar().GetEventRow(3), before[5]);
    // Locked events are neither removed nor opened.
    Calendar().RemoveEvent(1);
    Calendar().OnEventClick(1);
    Pump();
    EXPECT_EQ(Calendar().GetEventCount(), 6u);
    // Opening an event would have changed the current screen, so the calendar being still on top
    // shows that the click did nothing.
    EXPECT_EQ(m_frontEnd->GetCurrentScreen(), &Calendar());

    // Fixes the seed readings so that the shuffle does not hang on the clock. The override is
    // taken back right after, or it would reach whatever reads the seed later.
    SetClockSeedSourceForTesting(CMClockSeedReadings{1300000000u, 77u});
    Calendar().ShuffleEvents();
    SetClockSeedSourceForTesting(std::nullopt);
    const std::vector<CMCalendarEventRow*> shuffled = Rows();
    // The first three rows are the same objects in the same order; the sets below then show that
    // the shuffle neither lost nor doubled a row.
    EXPECT_TRUE(std::equal(before.begin(), before.begin() + 3, shuffled.begin()));
    EXPECT_EQ(std::set<CMCalendarEventRow*>(shuffled.begin(), shuffled.end()),
              std::set<CMCalendarEventRow*>(before.begin(), before.end()));

    // A named calendar keeps the three and appends its entries from the
    // fourth on.
    CMCalendar named;
    const CMCompetitionSettings plain = Plain();
    // The hills go round through the three built-in names: 0, 1, 2, 0, 1. The fourth and fifth
    // entries are therefore names 0 and 1, which is what the screen must show behind its three
    // locked events.
    for (uint32_t i = 0; i < 5; ++i)
        named.AddHill(hvr4test::kBuiltinHillNames[i % 3], false, &plain);
    named.Save(m_frontEnd->GetCalendarFiles()->GetPath(u"Named"));
    Calendar().LoadCalendar(m_frontEnd->GetCalendarFiles()->GetPath(u"Named"), true);
    // Three locked events plus entries four and five of the file. The file's first three entries
    // are passed over, not added.
    ASSERT_EQ(Calendar().GetEventCount(), 5u);
    EXPECT_TRUE(std::equal(before.begin(), before.begin() + 3, Rows().begin()));
    EXPECT_EQ(Calendar().GetEventHill(3), hvr4test::kBuiltinHillNames[0]);
    EXPECT_EQ(Calendar().GetEventHill(4), hvr4test::kBuiltinHillNames[1]);

    // Clear removes the others only.
    Calendar().OnClearClick();
    EXPECT_EQ(Calendar().GetEventCount(), 3u);
    EXPECT_EQ(Calendar().GetEventCountLabel()->GetText(), u"3");
}

TEST_F(CalendarScreenTest, TheShuffleWithAPinnedSeedIsRepeatableAndNeedsTwoUnlockedEvents)
{
    Open({Plain(), Plain(), Plain(), Plain(), Plain()});
    // The order before the first shuffle, against which its result is turned into positions.
    const std::vector<CMCalendarEventRow*> before = Rows();
    SetClockSeedSourceForTesting(CMClockSeedReadings{1300000000u, 5u});
    Calendar().ShuffleEvents();
    const std::vector<CMCalendarEventRow*> first = Rows();
    // Back to the start order, the same seed, the same order.
    Calendar().LoadCalendar(SetUpCalendar(), false);
    // Loading makes the calendar anew, so the second shuffle gets its own starting list to be
    // compared with.
    const std::vector<CMCalendarEventRow*> reloaded = Rows();
    SetClockSeedSourceForTesting(CMClockSeedReadings{1300000000u, 5u});
    Calendar().ShuffleEvents();
    // The two shuffles work on different loads, so they are compared by position: entry i says
    // which starting index ended up at place i. Equal lists mean the same permutation.
    std::vector<size_t> a, b;
    for (size_t i = 0; i < 5; ++i)
    {
        a.push_back(static_cast<size_t>(std::find(before.begin(), before.end(), first[i]) - before.begin()));
        b.push_back(static_cast<size_t>(std::find(reloaded.begin(), reloaded.end(), Rows()[i]) - reloaded.begin()));
    }
    EXPECT_EQ(a, b);
    // With four of five events locked there is nothing to shuffle.
    Calendar().SetLockedEventCount(4);
    // One unlocked event is left of the five, and it has no other place to go.
    const std::vector<CMCalendarEventRow*> still = Rows();
    Calendar().ShuffleEvents();
    SetClockSeedSourceForTesting(std::nullopt);
    EXPECT_EQ(Rows(), still);
}

TEST_F(CalendarScreenTest, FiltersNarrowTheHillListAndTheRandomHillNeedsAShownOne)
{
    Open({});
    EXPECT_EQ(ShownHills(), 3u);
    m_frontEnd->RefreshCustomHills();
    // The text matches one hill only, and the count label follows what is shown, not the number of
    // hills there are.
    Calendar().GetFilterBox()->SetText(u"Gorazdna", true);
    Pump();
    EXPECT_EQ(ShownHills(), 1u);
    EXPECT_EQ(Calendar().GetHillCount()->GetText(), u"1");
    // The filter's hill is the only one the random button can draw.
    Calendar().AddRandomHill();
    ASSERT_EQ(Calendar().GetEventCount(), 1u);
    EXPECT_EQ(Calendar().GetEventHill(0), kFlying);
    Calendar().GetFilterBox()->SetText(u"nothing like it", true);
    Pump();
    EXPECT_EQ(ShownHills(), 0u);
    // With no hill shown, neither the random button nor the button for all shown hills may add
    // anything, so the count stays at 1.
    Calendar().AddRandomHill();
    Calendar().AddShownHills();
    EXPECT_EQ(Calendar().GetEventCount(), 1u);
    Calendar().GetFilterBox()->SetText(u"", true);
    // Every built-in hill has a CPU table and records.
    Calendar().GetAiFilter()->SetChecked(true);
    Calendar().GetRecordFilter()->SetChecked(true);
    Pump();
    EXPECT_EQ(ShownHills(), 3u);
    Calendar().AddShownHills();
    // The one random event from before and the three shown hills.
    EXPECT_EQ(Calendar().GetEventCount(), 4u);
}

class CalendarAtSize : public CalendarScreenTest, public ::testing::WithParamInterface<hvr4test::DisplaySize>
{
protected:
    // The size is needed before the base class sets up its window. GoogleTest sets the parameter
    // before it makes the fixture, so GetParam() can be read here.
    CalendarAtSize() : CalendarScreenTest(GetParam().width, GetParam().height) {}
};

TEST_P(CalendarAtSize, TheCpuFiltersCaptionEndsBeforeTheRecordsCheckBox)
{
    m_frontEnd->PushScreen(ScreenId::Calendar);
    Pump();
    const CMLabel& caption = *Calendar().GetAiLabel();
    EXPECT_EQ(caption.GetText(), WindowManager()->GetLanguageTable()->GetText(u"HILLS011"));
    // The caption's drawn text, not the label's box, has to lie between the two check boxes: it
    // starts no further left than the right edge of its own box and ends at least 2 before the
    // next one.
    EXPECT_GE(hvr4test::TextSpan(caption).first,
              Calendar().GetAiFilter()->GetX() + Calendar().GetAiFilter()->GetWidth());
    EXPECT_LE(hvr4test::TextSpan(caption).second + 2.0f, Calendar().GetRecordFilter()->GetX());
}

// Runs the caption test once for each display size, since positions and text widths may differ
// between them.
INSTANTIATE_TEST_SUITE_P(Sizes, CalendarAtSize, ::testing::ValuesIn(hvr4test::kDisplaySizes));

TEST_F(CalendarScreenTest, ACustomHillWithoutCpuTableIsFilteredAndItsEventsGoWithIt)
{
    fs::create_directories(Hovarin() / "Custom Hills");
    // The stream is closed at the end of the statement, so the refresh below finds the whole file.
    // An empty hill element has neither CPU table nor records, so both icons stay off.
    std::ofstream(Hovarin() / "Custom Hills" / "Falun-HS134-SWE.xml") << "<hill/>";
    m_frontEnd->RefreshCustomHills();
    Pump();
    Open({Plain(), Plain(), Results(2)});
    // The custom hill comes behind the three built-in ones, at index 3, the number clicked below.
    ASSERT_EQ(Calendar().GetHillBoxes().size(), 4u);
    const CMNameBox& custom = *Calendar().GetHillBoxes()[3];
    EXPECT_TRUE(custom.IsCustom());
    EXPECT_FALSE(custom.IsLeftIconVisible());
    EXPECT_FALSE(custom.IsRightIconVisible());
    Calendar().GetAiFilter()->SetChecked(true);
    Pump();
    EXPECT_EQ(ShownHills(), 3u);
    Calendar().GetAiFilter()->SetChecked(false);
    Pump();
    // The custom hill's event goes to second place: the last event still
    // names the same event, now the third.
    Calendar().OnHillClick(3);
    // The click put the event last, at index 3. Moved to index 1 it pushes the named event from
    // second to third, so the reference goes from 2 to 3.
    Drag(3, 1);
    ASSERT_EQ(Calendar().GetEventHill(1), u"Falun-HS134-SWE");
    EXPECT_EQ(Reference(3), 3u);
    // With the file gone the refresh takes away the hill's box and its event. The events behind it
    // move up, and the reference goes back from 3 to 2.
    fs::remove(Hovarin() / "Custom Hills" / "Falun-HS134-SWE.xml");
    m_frontEnd->RefreshCustomHills();
    Pump();
    ASSERT_EQ(Calendar().GetEventCount(), 3u);
    EXPECT_EQ(Calendar().GetHillBoxes().size(), 3u);
    EXPECT_EQ(Reference(2), 2u);
}

TEST_F(CalendarScreenTest, TheDragScrollsOneRowPer51MsOnceArmed)
{
    // Forty rows of 30 are 1200 high, far more than the list shows, so there is something to
    // scroll.
    Open(std::vector<CMCompetitionSettings>(40, Plain()));
    CMVerticalScrollBar& bar = *Calendar().GetEventScrollBar();
    CMListView& list = *Calendar().GetEventList();
    // The drag handlers take y on the screen, so the heights below are counted from the top edge
    // of the list.
    const float top = list.GetY() + list.GetParentOriginY();
    CMCalendarEventRow* row = Calendar().GetEventRow(5);
    Calendar().OnEventDragBegin(row, nullptr, 0.0f, top + 100.0f);
    // At the bottom edge before the middle: not armed.
    Frame(100);
    Calendar().OnEventDragOver(row, &list, 0.0f, top + 620.0f);
    EXPECT_EQ(bar.GetPosition(), 0u);
    // Passing through the middle of the list arms the scrolling. Without this a row picked up
    // close to an edge would start to scroll at once.
    Calendar().OnEventDragOver(row, &list, 0.0f, top + 300.0f);
    Frame(100);
    Calendar().OnEventDragOver(row, &list, 0.0f, top + 620.0f);
    EXPECT_EQ(bar.GetPosition(), 1u);
    // 50 ms after the last step is too early; the one further millisecond below makes 51 and lets
    // the next row through.
    Frame(50);
    Calendar().OnEventDragOver(row, &list, 0.0f, top + 620.0f);
    EXPECT_EQ(bar.GetPosition(), 1u);
    Frame(1);
    Calendar().OnEventDragOver(row, &list, 0.0f, top + 620.0f);
    EXPECT_EQ(bar.GetPosition(), 2u);
    Frame(51);
    // Near the top edge the same rule scrolls back, from 2 to 1.
    Calendar().OnEventDragOver(row, &list, 0.0f, top + 10.0f);
    EXPECT_EQ(bar.GetPosition(), 1u);
    // The dragged row sits indented at its slot with the highlight on.
    EXPECT_TRUE(row->GetHighlight()->IsVisible());
    EXPECT_EQ(row->GetX(), 5.0f);
    Calendar().OnEventDragEnd(row, nullptr, 0.0f, top + 10.0f);
    EXPECT_FALSE(row->GetHighlight()->IsVisible());
    // The list stands scrolled by one row and the pointer is over its first visible slot, so the
    // row lands at index 1 and not 0.
    EXPECT_EQ(Calendar().GetEventRow(1), row);
}

TEST_F(CalendarScreenTest, LeavingWritesTheCalendarAndALoadedTeamEventGetsItsTypesRounds)
{
    CMCompetitionSettings team = Plain();
    team.SetType(1);
    // Four rounds do not belong to a team event. The screen puts the type's two rounds in their
    // place on loading, and the file written on leaving holds the two.
    team.SetRoundCount(4);
    Open({Plain(), team});
    Pump();
    EXPECT_EQ(Calendar().GetEventRow(1)->GetModeList()->GetSelectedIndex(), 1);
    EXPECT_EQ(Calendar().GetEventSettings(1).GetRoundCount(), 2u);
    Calendar().OnHillClick(HillIndex(hvr4test::kBuiltinHillNames[1]));
    m_frontEnd->PopScreen(kPopDone);
    Pump();
    // Loaded into a fresh calendar, so that the checks see the file and not the screen's memory.
    CMCalendar saved;
    saved.Load(SetUpCalendar());
    ASSERT_EQ(saved.GetCount(), 3u);
    EXPECT_EQ(saved.GetEntry(1)->GetSettings().GetType(), 1u);
    EXPECT_EQ(saved.GetEntry(1)->GetSettings().GetRoundCount(), 2u);
    EXPECT_EQ(saved.GetEntry(2)->GetHillFile(), hvr4test::kBuiltinHillNames[1]);
}

TEST_F(CalendarScreenTest, ADamagedCalendarIsToldAndKeptBeforeTheScreenWritesItsPath)
{
    // Well-formed XML with a wrong root element, so the calendar cannot be read at all and the
    // screen opens empty.
    fetest::WriteBytes(Native(SetUpCalendar()), "<wrong/>");
    SettleWatchers();
    m_frontEnd->PushScreen(ScreenId::Calendar);
    Pump();
    // The move aside is no change to read.
    SettleWatchers();
    Pump();
    EXPECT_EQ(Calendar().GetEventCount(), 0u);
    // Collects what stands under the calendar's name. One file under another name means that the
    // damaged one was moved, not copied, so the path is free for the screen to write.
    std::vector<std::string> kept;
    for (const auto& entry : fs::directory_iterator(Hovarin() / "Offline Game"))
        if (entry.path().filename().string().rfind("Calendar", 0) == 0)
            kept.push_back(entry.path().filename().string());
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_NE(kept[0], "Calendar.xml");
    // Told by the files as the player knows them.
    EXPECT_EQ(WideToUtf8(MessageText()),
              WideToUtf8(ReplaceAll(T(u"RDBAD"), u"%1", u"\"Hovarin/Offline Game/Calendar.xml\"") + u"\n\n" +
                         T(u"KEPTFILE") + u"\n\"Hovarin/Offline Game/" + Utf8ToWide(kept[0]) + u"\""));
    // The kept file still holds the damaged bytes unchanged.
    std::ifstream keptFile(Hovarin() / "Offline Game" / kept[0]);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(keptFile), {}), "<wrong/>");
    m_frontEnd->PopScreen(kPopDone);
    Pump();
    // Leaving writes a new calendar at the old path, which is why the damaged one had to be moved
    // aside first.
    EXPECT_TRUE(fs::exists(Native(SetUpCalendar())));
}

TEST_F(CalendarScreenTest, ARunningSeasonsCalendarThatCannotBeReadIsShownLockedAndNeverWritten)
{
    // Damaged, or away with competitions held: an empty calendar written in
    // its place would end the season.
    struct Case
    {
        const char* name;
        std::string bytes;
    };
    // In the damaged file the first hill reads well and the second breaks at a number of entrants
    // that is no number, so one event is left to show. Empty bytes stand for a file that is not
    // there.
    const Case cases[] = {
        {"damaged", "<calendar version=\"HVR4-1.13.0\"><hill file=\"Lindvika-HS104-NOR\"/>"
                    "<hill file=\"Lindvika-HS104-NOR\"><settings type=\"individual\"><rounds>"
                    "<round entrants=\"many\"/></rounds></settings></hill></calendar>"},
        {"missing", ""},
    };
    m_frontEnd->SetRuntimeMode(true);
    const std::u16string path = GetDocumentsPath(u"Hovarin\\Runtime", true) + u"Calendar.xml";
    // The folder is made here because the missing case writes nothing that would need it.
    fs::create_directories(Native(GetDocumentsPath(u"Hovarin\\Runtime", false)));
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        if (c.bytes.empty())
            fs::remove(Native(path));
        else
            fetest::WriteBytes(Native(path), c.bytes);
        SettleWatchers();
        // Two competitions count as held. The count is still in force for the mended calendar at
        // the end of the test.
        Calendar().SetLockedEventCount(2);
        m_frontEnd->PushScreen(ScreenId::Calendar);
        Pump();
        EXPECT_TRUE(Calendar().IsSeasonCalendarUnread());
        const std::u16string message = MessageText();
        // A calendar that is gone is told missing; with no saved season to
        // load, a new season is the way on.
        const std::u16string told =
            c.bytes.empty() ? WithoutSave(ReplaceAll(T(u"SFAWAY"), u"%1", T(u"SFNCAL")) + u"\n", T(u"SFWNEW")) +
                                  u"\n\n" + T(u"CALAWAY")
                            : WithoutSave(T(u"SFCAL"), T(u"SFWNEW")) + u"\n\n" + T(u"CALUNREAD");
        // The message has two parts: what happened to the season's calendar with the way on, and
        // what that means for this screen. The missing and the damaged case differ in both.
        EXPECT_EQ(message, told) << WideToUtf8(message);
        m_frontEnd->CloseMessage();
        // What was read is shown, locked; nothing can be added or cleared.
        const uint32_t shown = Calendar().GetEventCount();
        // The one entry that could be read, or nothing for the missing file.
        EXPECT_EQ(shown, c.bytes.empty() ? 0u : 1u);
        for (CMCalendarEventRow* row : Rows())
            EXPECT_TRUE(row->IsLocked());
        // Three ways to change the calendar are tried, one by one hill, one by all shown hills and
        // one by clearing; the count must come out the same.
        Calendar().OnHillClick(0);
        Calendar().AddShownHills();
        Calendar().OnClearClick();
        EXPECT_EQ(Calendar().GetEventCount(), shown);
        m_frontEnd->PopScreen(kPopDone);
        Pump();
        // A missing calendar must stay missing and a damaged one must keep its bytes, also after
        // the screen has been left.
        if (c.bytes.empty())
            EXPECT_FALSE(fs::exists(Native(path)));
        else
        {
            std::ifstream file(Native(path), std::ios::binary);
            EXPECT_EQ(std::string(std::istreambuf_iterator<char>(file), {}), c.bytes);
        }
        // Unlike the set-up's damaged calendar, the running season's is not moved aside under
        // another name.
        for (const auto& entry : fs::directory_iterator(Native(GetDocumentsPath(u"Hovarin\\Runtime", false))))
            EXPECT_EQ(entry.path().filename().string().rfind("Calendar-", 0), std::string::npos);
    }
    // Mended: the held events are locked again, the others can be edited.
    WriteCalendar(path, 3);
    SettleWatchers();
    m_frontEnd->PushScreen(ScreenId::Calendar);
    Pump();
    EXPECT_FALSE(Calendar().IsSeasonCalendarUnread());
    EXPECT_EQ(Calendar().GetEventCount(), 3u);
    // Of the three events the first two are locked by the count set in the loop, so index 1 is the
    // last locked one and index 2 the first that can be edited.
    EXPECT_TRUE(Calendar().GetEventRow(1)->IsLocked());
    EXPECT_FALSE(Calendar().GetEventRow(2)->IsLocked());
    m_frontEnd->PopScreen(kPopDone);
    Pump();
}

// A write that fails on leaving leaves the file and is told by the file as
// the player knows it: the set-up's by its path below his documents folder,
// the running season's as the season's calendar; never by the machine's path
// or the writer's words.
TEST_F(CalendarScreenTest, AFailedWriteOnLeavingIsToldAndLeavesTheFile)
{
    struct Case
    {
        bool runtime;
        std::u16string shown;
    };
    // The second name is not a file name: the running season's calendar is told by what it is to
    // the player.
    const Case cases[] = {
        {false, u"\"Hovarin/Offline Game/Calendar.xml\""},
        {true, u"the calendar of the running season"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.runtime ? "runtime" : "set-up");
        m_frontEnd->SetRuntimeMode(c.runtime);
        const std::u16string path = c.runtime ? GetDocumentsPath(u"Hovarin\\Runtime", true) + u"Calendar.xml"
                                              : SetUpCalendar();
        WriteCalendar(path, 1);
        SettleWatchers();
        m_frontEnd->PushScreen(ScreenId::Calendar);
        Pump();
        const std::string before = fetest::ReadBytes(Native(path));
        // A change is needed to bring about the write at all, since leaving an unchanged calendar
        // writes nothing.
        Calendar().OnHillClick(0);
        PopWhileWritesFail();
        EXPECT_EQ(WideToUtf8(MessageText()), WideToUtf8(ReplaceAll(T(u"EDNOWRITE"), u"%1", c.shown)));
        // The failed write must not have cut or emptied the file that was there.
        EXPECT_EQ(fetest::ReadBytes(Native(path)), before);
        m_frontEnd->CloseMessage();
    }
    // The mode belongs to the front end and not to the screen, so it is put back after the runtime
    // case.
    m_frontEnd->SetRuntimeMode(false);
}

// Left without a change, also through an event's settings opened and left,
// the calendar is not written, the set-up's nor the running season's (a
// write would drop the blank line the test adds); one change writes it.
TEST_F(CalendarScreenTest, LeavingWithoutAChangeWritesNothing)
{
    for (const bool runtime : {false, true})
    {
        SCOPED_TRACE(runtime ? "runtime" : "set-up");
        m_frontEnd->SetRuntimeMode(runtime);
        const std::u16string path =
            runtime ? GetDocumentsPath(u"Hovarin\\Runtime", true) + u"Calendar.xml" : SetUpCalendar();
        CMCalendar calendar;
        const CMCompetitionSettings plain = Plain();
        calendar.AddHill(kSmall, false, &plain);
        CMCompetitionSettings team = Plain();
        team.SetType(1);
        // Gives the team event the rounds of its type. A team event with other rounds has them
        // replaced on loading, which would be a change of its own and spoil the comparison.
        team.ResetRoundsForType(false);
        calendar.AddHill(hvr4test::kBuiltinHillNames[1], false, &team);
        calendar.Save(path);
        // The added newline has no meaning in the calendar, so a rewrite from the loaded data
        // would lose it. Equal bytes afterwards therefore prove that no write took place, not even
        // one of the same content.
        const std::string bytes = fetest::ReadBytes(Native(path)) + "\n";
        fetest::WriteBytes(Native(path), bytes);
        SettleWatchers();
        m_frontEnd->PushScreen(ScreenId::Calendar);
        Pump();
        ASSERT_EQ(Calendar().GetEventCount(), 2u);
        // Both an individual and a team event are opened, since the settings screen might alter
        // either on the way through.
        for (const int32_t event : {0, 1})
        {
            Calendar().OnEventClick(event);
            Pump();
            ASSERT_EQ(m_frontEnd->GetCurrentScreen(), m_frontEnd->GetScreen(ScreenId::CompetitionSetup));
            m_frontEnd->PopScreen(kPopDone);
            Pump();
        }
        m_frontEnd->PopScreen(kPopDone);
        Pump();
        EXPECT_EQ(fetest::ReadBytes(Native(path)), bytes);
        EXPECT_EQ(MessageText(), u"");

        // A second visit to the same file, this time with a change.
        m_frontEnd->PushScreen(ScreenId::Calendar);
        Pump();
        Calendar().RemoveEvent(1);
        m_frontEnd->PopScreen(kPopDone);
        Pump();
        CMCalendar written;
        written.Load(path);
        // One of the two events was removed, and the file now says so.
        EXPECT_EQ(written.GetCount(), 1u);
    }
    m_frontEnd->SetRuntimeMode(false);
}

TEST_F(CalendarScreenTest, NamedCalendarsAreSavedAndLoadedByTheirListedNames)
{
    Open({Plain(), Plain()});
    Calendar().OpenSaveDialog();
    // The slash cannot stand in a file name, so the name typed and the name on disk differ.
    // EncodeFileName() gives the latter, for the path as well as for the list of calendars.
    Calendar().GetSaveDialog()->GetNameBox()->SetText(u"Week a/b", true);
    Calendar().OnSaveDialogResult(false);
    Pump();
    const std::u16string path = m_frontEnd->GetCalendarFiles()->GetPath(EncodeFileName(u"Week a/b"));
    ASSERT_TRUE(fs::exists(Native(path)));
    ASSERT_TRUE(m_frontEnd->GetCalendarFiles()->Contains(EncodeFileName(u"Week a/b")));
    // Emptied first, so the two events seen after loading can only come from the file.
    Calendar().OnClearClick();
    EXPECT_EQ(Calendar().GetEventCount(), 0u);
    Calendar().LoadCalendar(path, true);
    EXPECT_EQ(Calendar().GetEventCount(), 2u);
}

} // namespace

namespace
{

TEST_F(CalendarScreenTest, AHalfReadEntryIsLeftOutSoThatTheWrittenCalendarReadsBack)
{
    // The same damage as in the running season's case, but here in the set-up's calendar, which
    // may be written: the readable first event stays and the broken second is left out.
    fetest::WriteBytes(Native(SetUpCalendar()),
                       "<calendar version=\"HVR4-1.13.0\"><hill file=\"Lindvika-HS104-NOR\"/>"
                       "<hill file=\"Lindvika-HS104-NOR\"><settings type=\"individual\"><rounds>"
                       "<round entrants=\"many\"/></rounds></settings></hill></calendar>");
    SettleWatchers();
    m_frontEnd->PushScreen(ScreenId::Calendar);
    Pump();
    SettleWatchers();
    Pump();
    // Only the start of the message is compared, because the name of the kept file follows it.
    EXPECT_EQ(MessageText().rfind(ReplaceAll(T(u"RDBAD"), u"%1", u"\"Hovarin/Offline Game/Calendar.xml\""), 0), 0u);
    EXPECT_EQ(Calendar().GetEventCount(), 1u);
    m_frontEnd->PopScreen(kPopDone);
    Pump();
    CMCalendar written;
    // The written file must load without an exception; a half-read entry carried along could have
    // broken it again.
    written.Load(SetUpCalendar());
    EXPECT_EQ(written.GetCount(), 1u);
}

// A click on an event whose hill or hill factors file cannot be read, for
// the competition set-up and the hill information it opens: nothing is
// opened, the calendar stays, the player reads why with the file
// as he knows it, and what stands there is left as it was.
TEST_F(CalendarScreenTest, AnEventWhoseHillFileCannotBeReadIsToldAndOpensNothing)
{
    using hvr4test::U8;
    // A real hill file from the source tree, so that the click fails because of the damage and not
    // for lack of content. HVR4_SOURCE_DIR has to be set in the environment of the test.
    const std::string hillBytes = fetest::ReadBytes(std::string(std::getenv("HVR4_SOURCE_DIR")) +
                                                    "/data/custom-hills/Harjuvaara-HS104-FIN.xml");
    const CMLanguageTable& texts = *WindowManager()->GetLanguageTable();
    // The machine's path of the documents folder, which must not turn up in a message to the
    // player.
    const std::string documents = fetest::UserData::Native(u"").string();
    // A left click opens the set-up and a right click the hill information. The third case is a
    // right click too, but with the factors file damaged and the hill file whole.
    enum class Click
    {
        kSetUp,
        kHillInformation,
        kFactors
    };
    const struct
    {
        Click click;
        const char* name;
    } clicks[] = {{Click::kSetUp, "set-up of the event's hill"},
                  {Click::kHillInformation, "information of the event's hill"},
                  {Click::kFactors, "factors of the event's hill"}};
    uint32_t caseNumber = 0;
    // Lives outside the loops, so that each pass can clear away what the one before has spoilt.
    std::filesystem::path spoilt;
    for (const auto& click : clicks)
    {
        for (const hvr4test::SpoilCase& spoil : hvr4test::kSpoilCases)
        {
            SCOPED_TRACE(std::string(click.name) + ", " + spoil.name);
            // Goes back to the bottom screen before the files change, so that no calendar screen
            // of the case before is still open over them.
            while (m_frontEnd->GetDepth() > 1)
                m_frontEnd->PopScreen(kPopDone);
            // Access has to be given back before the deletion, as one of the damages may close the
            // path. On the first pass the path is still empty and there is nothing to clear.
            hvr4test::UnspoilAccess(spoilt);
            std::filesystem::remove_all(spoilt);
            // A hill of its own each time: what the front end still has to
            // see of the case before is of other files.
            const std::u16string hill = u"Hill" + UnsignedToText(++caseNumber) + u"-HS104-FIN";
            const std::u16string hillRelative = u"Hovarin\\Custom Hills\\" + hill + u".xml";
            // The number in the trailing XML comment makes the bytes differ from case to case as
            // well as the name.
            fetest::WriteBytes(fetest::UserData::Native(hillRelative),
                               hillBytes + "<!-- " + std::to_string(caseNumber) + " -->");
            const std::u16string factorsRelative = u"Hovarin\\Factors\\" + hill + u"-C.xml";
            CMCustomFactors factors;
            factors.SetGate(3.5f);
            std::filesystem::create_directories(fetest::UserData::Native(kFactorsFolder));
            // The factors are saved in all cases, so a failure in the hill cases is down to the
            // hill file alone.
            factors.Save(fetest::UserData::User(factorsRelative));
            m_frontEnd->RefreshCustomHills();
            Pump();
            const CMCompetitionSettings plain = Plain();
            CMCalendar calendar;
            calendar.AddHill(hill, true, &plain);
            calendar.Save(GetDocumentsPath(u"Hovarin\\Offline Game", true) + u"Calendar.xml");
            SettleWatchers();
            m_frontEnd->PushScreen(ScreenId::Calendar);
            Pump();
            ASSERT_EQ(Calendar().GetEventCount(), 1u);

            // The one file that is damaged, and the one the message has to name. All was whole
            // when the screen opened, so the trouble is first met by the click.
            const std::u16string relative = click.click == Click::kFactors ? factorsRelative : hillRelative;
            spoilt = fetest::UserData::Native(relative);
            ASSERT_TRUE(hvr4test::SpoilFile(spoilt, spoil.spoil));
            // Taken after the damage and compared after the click, to show that the game neither
            // mends, moves nor deletes what stands there.
            const std::string before = hvr4test::Snapshot(spoilt);
            if (click.click == Click::kSetUp)
                EXPECT_NO_THROW(Calendar().OnEventClick(0));
            else
                EXPECT_NO_THROW(Calendar().OnEventRightClick(0));
            Pump();
            EXPECT_EQ(m_frontEnd->GetCurrentScreen(), &Calendar());
            const std::u16string shown = u"\"" + ReplaceAll(relative, u"\\", u"/") + u"\"";
            // The text depends on the kind of damage, and the file is named with forward slashes
            // from the game's folder on: "Hovarin/Custom Hills/Hill1-HS104-FIN.xml" in the first
            // case.
            EXPECT_EQ(U8(MessageText()), U8(ReplaceAll(texts.GetText(spoil.key), u"%1", shown)));
            EXPECT_EQ(U8(MessageText()).find(documents), std::string::npos);
            EXPECT_EQ(hvr4test::Snapshot(spoilt), before);
            m_frontEnd->CloseMessage();
        }
    }
    // The last case has no pass after it to give the access back, and the folder must be open to
    // be cleaned up.
    hvr4test::UnspoilAccess(spoilt);
}

// An event on a custom hill whose file cannot be read (cut in half, a folder
// or a pipe in its place, closed to the game), found when the screen opens
// or while it shows: the event keeps its place, its row shows the hill red
// with why, and the calendar written after another change holds it as it
// was; what stands at the hill's place is left as it was. A folder in the
// hill file's place is a hill of the list too, shown as that: a click on it
// tells why and adds no event.
TEST_F(CalendarScreenTest, AnEventWhoseHillCannotBeReadStaysShownWithWhyAndIsWrittenBackAsItWas)
{
    using hvr4test::U8;
    const std::string hillBytes = fetest::ReadBytes(std::string(std::getenv("HVR4_SOURCE_DIR")) +
                                                    "/data/custom-hills/Harjuvaara-HS104-FIN.xml");
    const std::string documents = fetest::UserData::Native(u"").string();
    // Settings are compared by their XML text, which covers all that a calendar file would hold of
    // them.
    const auto settingsText = [](CMCompetitionSettings& settings)
    {
        std::u16string text;
        settings.WriteXml()->Write(text, 0);
        return text;
    };
    uint32_t caseNumber = 0;
    std::filesystem::path spoilt;
    // Each damage is tried twice: done before the screen is pushed, and done under the open
    // screen, which then learns of it by the refresh.
    for (const bool whileShown : {false, true})
    {
        for (const hvr4test::SpoilCase& spoil : hvr4test::kSpoilCases)
        {
            SCOPED_TRACE(std::string(whileShown ? "while shown, " : "on opening, ") + spoil.name);
            while (m_frontEnd->GetDepth() > 1)
                m_frontEnd->PopScreen(kPopDone);
            // Cleans up after the case before, with access first and deletion second.
            hvr4test::UnspoilAccess(spoilt);
            std::filesystem::remove_all(spoilt);
            // A hill of its own each time: what the front end still has to
            // see of the case before is of other files.
            const std::u16string hill = u"Hill" + UnsignedToText(++caseNumber) + u"-HS104-FIN";
            const std::u16string relative = u"Hovarin\\Custom Hills\\" + hill + u".xml";
            spoilt = fetest::UserData::Native(relative);
            fetest::WriteBytes(spoilt, hillBytes + "<!-- " + std::to_string(caseNumber) + " -->");
            m_frontEnd->RefreshCustomHills();
            Pump();
            // The hill's event between two others, with settings of its own.
            CMCompetitionSettings own = Results(1);
            CMCompetitionSettings plain = Plain();
            CMCalendar calendar;
            // Plain events on a built-in hill in front and behind, so that a lost or moved event
            // would show in the indices and a wrongly marked row in its neighbours.
            calendar.AddHill(kSmall, false, &plain);
            calendar.AddHill(hill, true, &own);
            calendar.AddHill(kSmall, false, &plain);
            calendar.Save(SetUpCalendar());
            if (!whileShown)
            {
                ASSERT_TRUE(hvr4test::SpoilFile(spoilt, spoil.spoil));
                m_frontEnd->RefreshCustomHills();
            }
            SettleWatchers();
            m_frontEnd->PushScreen(ScreenId::Calendar);
            Pump();
            if (whileShown)
            {
                // Before the damage the row must be without a cause; otherwise the check after the
                // refresh would show nothing.
                ASSERT_EQ(Calendar().GetEventCount(), 3u);
                EXPECT_EQ(Calendar().GetEventRow(1)->GetNameBox()->GetUnreadCause(), u"");
                ASSERT_TRUE(hvr4test::SpoilFile(spoilt, spoil.spoil));
                m_frontEnd->RefreshCustomHills();
                Pump();
            }
            const std::string before = hvr4test::Snapshot(spoilt);
            // An unreadable hill is shown in its row and not told in a message, so opening the
            // calendar stays quiet.
            EXPECT_EQ(MessageText(), u"");

            ASSERT_EQ(Calendar().GetEventCount(), 3u);
            EXPECT_EQ(Calendar().GetEventHill(1), hill);
            EXPECT_TRUE(Calendar().IsEventHillCustom(1));
            const std::u16string cause = T(spoil.rowKey);
            // The row keeps the place from the hill's name, since the file cannot be asked,
            // followed by a star and the cause in brackets.
            const std::u16string place = CMHillName(hill, true).GetPlaceWithSuffix();
            const CMNameBox& row = *Calendar().GetEventRow(1)->GetNameBox();
            EXPECT_EQ(U8(row.GetUnreadCause()), U8(cause));
            EXPECT_EQ(U8(row.GetText()), U8(place + u"* (" + cause + u")"));
            EXPECT_EQ(row.GetNameLabel()->GetColour(), kUnreadEntryColour);
            // The damage marks its own event only.
            for (const uint32_t other : {0u, 2u})
                EXPECT_EQ(Calendar().GetEventRow(other)->GetNameBox()->GetUnreadCause(), u"");

            // Only a folder in the hill file's place is looked for in the hill list, where its box
            // must carry the same text and colour as the event's row.
            if (spoil.spoil == hvr4test::Spoil::kFolder)
            {
                const int32_t index = HillIndex(hill);
                const CMNameBox& box = *Calendar().GetHillBoxes()[static_cast<size_t>(index)];
                EXPECT_EQ(U8(box.GetText()), U8(place + u"* (" + cause + u")"));
                EXPECT_EQ(box.GetNameLabel()->GetColour(), kUnreadEntryColour);
                EXPECT_NO_THROW(Calendar().OnHillClick(index));
                Pump();
                // The click is answered by a message and the count stays at three.
                EXPECT_EQ(Calendar().GetEventCount(), 3u);
                const std::u16string shown = u"\"" + ReplaceAll(relative, u"\\", u"/") + u"\"";
                EXPECT_EQ(U8(MessageText()), U8(ReplaceAll(T(spoil.key), u"%1", shown)));
                EXPECT_EQ(U8(MessageText()).find(documents), std::string::npos);
                m_frontEnd->CloseMessage();
            }

            // Another change, then BACK.
            Calendar().RemoveEvent(2);
            // The removal of the last event is what makes the screen write. It leaves the damaged
            // hill's event at index 1 and its reference to competition 1 untouched.
            m_frontEnd->PopScreen(kPopDone);
            Pump();
            EXPECT_EQ(MessageText(), u"");
            CMCalendar written;
            written.Load(SetUpCalendar());
            ASSERT_EQ(written.GetCount(), 2u);
            EXPECT_EQ(written.GetEntry(1)->GetHillFile(), hill);
            EXPECT_TRUE(written.GetEntry(1)->IsCustom());
            // A copy, since the settings have to be changeable to be handed to settingsText().
            CMCompetitionSettings read = written.GetEntry(1)->GetSettings();
            // The settings come back word for word, although the hill they belong to could not be
            // read.
            EXPECT_EQ(U8(settingsText(read)), U8(settingsText(own)));
            // Neither the screen nor the write has touched what stands at the hill's place.
            EXPECT_EQ(hvr4test::Snapshot(spoilt), before);
        }
    }
    // Gives back the access that the last case may have taken, as no further pass does it.
    hvr4test::UnspoilAccess(spoilt);
}

} // namespace
