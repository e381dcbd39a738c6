// The competition setup screen: the entrants rules, team and flying-hill
// events, the cups block, times, counts past three digits, and Apply.
#include <gtest/gtest.h>

#include "competition/screens/calendar_screen.h"
#include "competition/screens/competition_setup_screen.h"
#include "core/display_settings.h"
#include "core/time_of_day.h"
#include "gui/check_box.h"
#include "gui/drop_down_list.h"
#include "gui/grid_viewport.h"
#include "gui/label.h"
#include "gui/row_list.h"
#include "gui/sliders.h"
#include "gui/typed_fields.h"
#include "hill/hill.h"
#include "hill/hill_name.h"
#include "jumpers/season/cup.h"
#include "platform/input_messages.h"
#include "tests/competition/screens/season_screens_test_support.h"
#include "tests/support/text_span.h"

using namespace seasonscreenstest;

namespace
{

// Drives the competition setup screen inside a running front end. A test fills a
// CMCompetitionSettings and opens the screen on it, either straight through Open or by saving a
// calendar and clicking one of its events. It then works the controls, pumps so that the changes
// are handled, and leaves with Close. The screen edits the settings it was given, so tests look
// twice: at what the controls show while it is open, and at what the settings hold after it is
// popped.
class CompetitionSetupTest : public SeasonScreensTest
{
protected:
    explicit CompetitionSetupTest(uint32_t width = 1280, uint32_t height = 960)
        : SeasonScreensTest(width, height)
    {
    }

    // A skip in the base class only returns from the base SetUp, so it is asked for again here;
    // without the check the lines below would run on a test that is not set up.
    void SetUp() override
    {
        SeasonScreensTest::SetUp();
        if (IsSkipped())
            return;
        m_screen->root->AddChild(m_frontEnd.Get());
        m_frontEnd->Restart();
        Pump();
    }

    CMCompetitionSetupScreen& Screen42()
    {
        return *static_cast<CMCompetitionSetupScreen*>(m_frontEnd->GetScreen(ScreenId::CompetitionSetup));
    }
    CMCalendarScreen& Calendar()
    {
        return *static_cast<CMCalendarScreen*>(m_frontEnd->GetScreen(ScreenId::Calendar));
    }
    std::u16string T(const char16_t* key) { return WindowManager()->GetLanguageTable()->GetText(key); }

    // The screen works on the caller's object through its address, so settings must live until
    // Close has run. The screen is filled by its own Open first and only then pushed.
    void Open(CMCompetitionSettings& settings, const std::u16string& hill = kSmall, uint32_t index = 0)
    {
        Screen42().Open(hill, false, &settings, index);
        m_frontEnd->PushScreen(ScreenId::CompetitionSetup);
        Pump();
    }

    // Edits are checked in the settings after this pop, not before. The Pump lets the pop finish
    // before the test reads them.
    void Close()
    {
        m_frontEnd->PopScreen(kPopDone);
        Pump();
    }

    // Reads the four fields whatever the round count, so fields hidden by a smaller count are
    // included.
    std::vector<std::u16string> Entrants()
    {
        std::vector<std::u16string> texts;
        for (uint32_t i = 0; i < 4; ++i)
            texts.push_back(Screen42().GetEntrants(i)->GetText());
        return texts;
    }

    // The round count is the length of the entrants list. Rounds past its end get 0 and knockouts
    // past theirs get false: {50} gives one round with 50, 0, 0, 0 and no knockout. A list longer
    // than four would raise the count but store only its first four numbers.
    static CMCompetitionSettings Rounds(std::vector<int32_t> entrants, std::vector<bool> knockout = {})
    {
        CMCompetitionSettings settings;
        settings.SetRoundCount(static_cast<uint32_t>(entrants.size()));
        for (uint32_t i = 0; i < 4; ++i)
            settings.SetRoundEntrants(i, i < entrants.size() ? entrants[i] : 0);
        // Four rounds have three places between them; knockout i stands between round i and round
        // i + 1, counted from zero.
        for (uint32_t i = 0; i < 3; ++i)
            settings.SetKnockout(i, i < knockout.size() && knockout[i]);
        return settings;
    }

    // The calendar as the season's file, the calendar editor pushed on it.
    void PushCalendar(const std::vector<std::pair<std::u16string, CMCompetitionSettings>>& events)
    {
        CMCalendar calendar;
        // Only the name kCustom is entered as a custom hill; the other names are taken as built-in
        // ones.
        for (const auto& event : events)
            calendar.AddHill(event.first, event.first == kCustom, &event.second);
        // The calendar screen takes its events from this file, so it is written and the watchers
        // have settled before the screen is pushed.
        calendar.Save(GetDocumentsPath(u"Hovarin\\Offline Game", true) + u"Calendar.xml");
        SettleWatchers();
        m_frontEnd->PushScreen(ScreenId::Calendar);
        Pump();
    }

    // Start order 3 means the order of an earlier competition's results. The competition is
    // numbered from 1, so ResultsOf(2) names the event at index 1; 0 stands for no reference.
    static CMCompetitionSettings ResultsOf(uint32_t competition)
    {
        CMCompetitionSettings settings = Plain();
        settings.SetStartOrder(3);
        settings.SetStartOrderCompetition(competition);
        return settings;
    }

    void InstallCustomHill()
    {
        const char* source = std::getenv("HVR4_SOURCE_DIR");
        fs::create_directories(Hovarin() / "Custom Hills");
        // Without the environment variable the fixture is looked for under the working directory.
        // Overwriting lets a test install the hill again in each of its cases, and copy_file
        // throws if the fixture is not there.
        fs::copy_file(fs::path(source != nullptr ? source : ".") / "tests/hill/fixtures/minimal.xml",
                      Hovarin() / "Custom Hills" / "Falun-HS134-SWE.xml",
                      fs::copy_options::overwrite_existing);
        m_frontEnd->RefreshCustomHills();
        Pump();
    }

    // A click through the window manager, at 1280 x 960 one pixel a unit.
    void ClickAt(float x, float y)
    {
        // The position packs y into the upper 16 bits and x into the lower 16, dropping fractions:
        // (640.5, 300) becomes 300 * 65536 + 640 = 19661440. Coordinates must be from 0 to below
        // 65536, or one half spills into the other.
        const uint32_t position = (static_cast<uint32_t>(y) << 16) | static_cast<uint32_t>(x);
        // A click is a move, a press and a release, with the left button's state set on the press
        // alone. Each message is dispatched and its deferred calls run before the next is queued,
        // and the layers are assigned anew each time because the message before may have opened or
        // closed a list.
        for (const auto& [message, state] : {std::pair<uint32_t, uint32_t>{kInputMouseMove, 0},
                                             {kInputLeftButtonDown, kMouseStateLeft},
                                             {kInputLeftButtonUp, 0}})
        {
            m_screen->root->AssignLayers(0xFFFFFFFFu);
            WindowManager()->QueueMessage(CMInputRecord{message, state, position, 0});
            WindowManager()->DispatchQueuedMessages();
            WindowManager()->RunDeferredCalls();
        }
        Pump();
    }

    void ClickOn(const CMUiElement& element)
    {
        // An element's position is relative to its parent, so the parent's origin is added to
        // reach the screen. With origin 100, x 20 and width 60 the click lands at 150, the middle.
        ClickAt(element.GetParentOriginX() + element.GetX() + element.GetWidth() / 2.0f,
                element.GetParentOriginY() + element.GetY() + element.GetHeight() / 2.0f);
    }

    inline static const std::u16string kCustom = u"Falun-HS134-SWE";

    // The title is the file name, and settings name a cup by that title. Type 0 is a cup for
    // individual events, type 1 one for nations. A cup written here is taken up by RefreshCups.
    void WriteCup(const std::u16string& title, uint32_t type)
    {
        CMCup cup;
        cup.SetType(type);
        cup.Save(GetDocumentsPath(u"Hovarin\\Cups", true) + title + u".xml");
    }
};

// A round may not have more entrants than the one before it, and after a knockout it must keep at
// least half. The number just typed wins: earlier rounds are lifted or lowered to suit it, later
// ones are only lowered.
TEST_F(CompetitionSetupTest, EntrantsNeverGrowAndKeepHalfAfterAKnockout)
{
    struct Case
    {
        const char* what;
        std::vector<int32_t> stored;
        std::vector<bool> knockout;
        // Counted from zero. Where typed is null nothing is entered and the 9 is not used.
        uint32_t round;
        const char16_t* typed;
        std::vector<std::u16string> expected;
    };
    // Traced: 60 in the third round lifts 50 and 30 before it to 60 and leaves the fourth at 30.
    // With a knockout 50/30 holds, as twice 30 is 60, but typing 20 allows at most 40 before it,
    // so 50 falls to 40. Typing 0 becomes 1 and pulls the later rounds down to 1. A stored -1 and
    // a stored 5000 both show as 999.
    const Case cases[] = {
        {"60 in round 3", {50, 30, 30, 30}, {}, 2, u"60", {u"60", u"60", u"60", u"30"}},
        {"knockout 50/30 stays", {50, 30, 30, 30}, {true}, 9, nullptr, {u"50", u"30", u"30", u"30"}},
        {"20 after the knockout", {50, 30, 30, 30}, {true}, 1, u"20", {u"40", u"20", u"20", u"20"}},
        {"0 gives 1", {50, 30, 30, 30}, {}, 0, u"0", {u"1", u"1", u"1", u"1"}},
        {"cleared gives 1", {50, 30, 30, 30}, {}, 3, u"", {u"50", u"30", u"30", u"1"}},
        {"above 999 and all", {-1, 5000, 30, 30}, {}, 9, nullptr, {u"999", u"999", u"30", u"30"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        CMCompetitionSettings settings = Rounds(c.stored, c.knockout);
        Open(settings);
        if (c.typed != nullptr)
        {
            Screen42().GetEntrants(c.round)->SetText(c.typed, true);
            Pump(6);
        }
        EXPECT_EQ(Entrants(), c.expected);
        Close();
        // The corrected numbers must also reach the settings, even where nothing was typed: the
        // stored -1 and 5000 come back as 999.
        for (uint32_t i = 0; i < 4; ++i)
            EXPECT_EQ(UnsignedToText(static_cast<uint32_t>(settings.GetRoundEntrants(i))), c.expected[i]);
    }
}

TEST_F(CompetitionSetupTest, RoundColumnsAndKnockoutsFollowTheRoundCount)
{
    CMCompetitionSettings settings = Rounds({50});
    Open(settings);
    EXPECT_TRUE(Screen42().GetEntrants(0)->IsVisible());
    EXPECT_FALSE(Screen42().GetEntrants(1)->IsVisible());
    EXPECT_FALSE(Screen42().GetKnockout(0)->IsVisible());
    EXPECT_FALSE(Screen42().GetKnockoutCaption()->IsVisible());
    // List positions count from zero, so 2 chooses three rounds. That shows entrants 0 to 2 and
    // knockouts 0 and 1; knockout 2 would need a fourth round.
    Screen42().GetRoundsList()->Select(2);
    Pump();
    EXPECT_TRUE(Screen42().GetEntrants(2)->IsVisible());
    EXPECT_TRUE(Screen42().GetKnockout(1)->IsVisible());
    EXPECT_FALSE(Screen42().GetKnockout(2)->IsVisible());
    EXPECT_TRUE(Screen42().GetKnockoutCaption()->IsVisible());
    Close();
    EXPECT_EQ(settings.GetRoundCount(), 3u);
}

TEST_F(CompetitionSetupTest, TeamAndFlyingHillEvents)
{
    struct Case
    {
        const char* what;
        uint32_t type;
        // A pointer to the shared name, since the start order check below tells the flying hill by
        // its address and not by its text.
        const std::u16string* hill;
        const char16_t* qualificationKey;
        float cupsY;
        std::vector<const char16_t*> standardKeys;
    };
    // Type 0 is individual, 1 team and 2 super team. Without the round controls the cups block
    // moves up by 200, from 510 to 310. The flying hill adds its own cup only for an individual
    // event; a super team event there still counts for the nations cup alone.
    const Case cases[] = {
        {"team", 1, &kSmall, u"TST001", 310.0f, {u"CUP-NC"}},
        {"super team", 2, &kFlying, u"TST001", 310.0f, {u"CUP-NC"}},
        {"individual", 0, &kSmall, u"QUAL", 510.0f, {u"CUP-WC", u"CUP-NC"}},
        {"individual flying", 0, &kFlying, u"QUAL", 510.0f, {u"CUP-WC", u"CUP-SFWC", u"CUP-NC"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        CMCompetitionSettings settings = Rounds({50, 30, 30, 30}, {true});
        settings.SetType(c.type);
        // Copied before Open because the screen changes settings in place; the end of the loop
        // compares against this copy.
        const CMCompetitionSettings before = settings;
        Open(settings, *c.hill);
        const bool individual = c.type == 0;
        EXPECT_EQ(Screen42().GetQualificationCaption()->GetText(), T(c.qualificationKey));
        EXPECT_EQ(Screen42().GetCupsCaption()->GetY(), c.cupsY);
        EXPECT_EQ(Screen42().GetCupList()->GetY(), c.cupsY + 70.0f);
        std::u16string standard;
        for (const char16_t* key : c.standardKeys)
            standard += (standard.empty() ? u"" : u" / ") + T(key);
        EXPECT_EQ(Screen42().GetStandardCupsRow()->GetText(), standard);
        // The text stays inside its row, clear of the right-hand column.
        const CMCheckListRow& row = *Screen42().GetStandardCupsRow();
        const CMLabel& label = *row.GetLabel();
        // The room is the row's width less the label's offset, with 0.01 to spare for rounding. A
        // fitted size equal to the present one means the text did not have to shrink.
        EXPECT_EQ(label.GetSizeToFit(standard, label.GetTextSize(), row.GetWidth() - label.GetX() + 0.01f),
                  label.GetTextSize());
        EXPECT_EQ(Screen42().GetRoundsList()->IsVisible(), individual);
        EXPECT_EQ(Screen42().GetEntrants(0)->IsVisible(), individual);
        // This field needs both an individual event and a qualification round, so it follows the
        // settings and not the type alone.
        EXPECT_EQ(Screen42().GetPrequalifiedCount()->IsVisible(), individual && settings.HasQualificationRound());
        const std::u16string mode = c.type == 1 ? T(u"MODTEAM") : c.type == 2 ? T(u"MODSUPER") : T(u"MODIND");
        EXPECT_EQ(Screen42().GetTitleText(), T(u"CSTIT") + u" - " + CMHillName(*c.hill, false).GetDisplayName() +
                                              u" / " + mode);
        // Choosing the ranking start order picks the hill's own cup.
        Screen42().GetStartOrderList()->Select(3);
        Pump();
        Screen42().GetStartOrderList()->Select(0);
        Pump();
        const char16_t* cup = !individual ? u":NC" : c.hill == &kFlying ? u":SFWC" : u":WC";
        EXPECT_EQ(Screen42().GetRankingCupList()->GetSelectedKey(), cup);
        Close();
        EXPECT_EQ(settings.GetStartOrder(), 2u);
        EXPECT_EQ(settings.GetStartOrderCup(), cup);
        // The round controls are hidden for team events, so closing must leave the stored rounds,
        // knockouts and prequalified count as they were, not overwrite them from fields the player
        // cannot see.
        if (!individual)
        {
            EXPECT_EQ(settings.GetRoundCount(), before.GetRoundCount());
            EXPECT_EQ(settings.GetRoundEntrants(1), before.GetRoundEntrants(1));
            EXPECT_EQ(settings.GetKnockout(0), before.GetKnockout(0));
            EXPECT_EQ(settings.GetPrequalifiedCount(), before.GetPrequalifiedCount());
        }
    }
}

// The screen at the sizes it is drawn at: with a qualification round the
// prequalified caption stands beside the qualification's, and the two read
// as two captions, a clear gap (half a letter's height) between what is
// drawn of them. A short caption keeps its full size.
class CompetitionSetupAtSize : public CompetitionSetupTest,
                               public ::testing::WithParamInterface<hvr4test::DisplaySize>
{
protected:
    // GetParam can be used this early because googletest sets the parameter before it constructs
    // the fixture.
    CompetitionSetupAtSize() : CompetitionSetupTest(GetParam().width, GetParam().height) {}
};

TEST_P(CompetitionSetupAtSize, ThePrequalifiedCaptionStandsClearOfTheQualifications)
{
    CMCompetitionSettings individual = Plain();
    individual.SetQualificationRound(true);
    CMCompetitionSettings team = Plain();
    team.SetType(1);
    // The labels belong to the screen and outlast each opening, so one reference serves all three
    // passes.
    const CMLabel& qualification = *Screen42().GetQualificationCaption();
    const CMLabel& prequalified = *Screen42().GetPrequalifiedCaption();
    // The caption fits again after the shorter text of a team event.
    for (CMCompetitionSettings* settings : {&individual, &team, &individual})
    {
        Open(*settings);
        if (settings == &team)
        {
            EXPECT_EQ(qualification.GetText(), T(u"TST001"));
            // 24 is the full size. The team pass comes between the two individual ones to show
            // that a size fitted to the longer text does not stick.
            EXPECT_EQ(qualification.GetTextSize(), 24.0f);
        }
        else
        {
            EXPECT_EQ(qualification.GetText(), T(u"QUAL"));
            ASSERT_TRUE(prequalified.IsVisible());
            // Measured on the drawn letters, not on the labels' boxes, which may be wider than
            // their text. At a text size of 24 the gap must be at least 12.
            EXPECT_GE(hvr4test::InkSpan(prequalified).first,
                      hvr4test::InkSpan(qualification).second + prequalified.GetTextSize() / 2.0f)
                << GetParam().width;
            // The caption must also begin to the right of its check box, so the gap cannot be won
            // by sliding it over the box.
            EXPECT_GE(hvr4test::InkSpan(qualification).first,
                      Screen42().GetQualificationBox()->GetX() +
                          Screen42().GetQualificationBox()->GetWidth());
        }
        Close();
    }
}

INSTANTIATE_TEST_SUITE_P(Sizes, CompetitionSetupAtSize, ::testing::ValuesIn(hvr4test::kDisplaySizes));

TEST_F(CompetitionSetupTest, ALateTimeMovesIntoTheHillsHoursAndABadDateEmpties)
{
    const CMCountedPtr<CMHill> hill(new CMHill());
    hill->Load(CMHill::GetHillFilePath(kSmall, false), false, GetVisibilitySetting(), true);
    // The test means something only if the hill's last hour lies before 23:30; otherwise the
    // stored time would rightly stay.
    ASSERT_LT(hill->GetMaxHour(), 23.5f);
    CMCompetitionSettings settings;
    settings.SetTime(u"23:30");
    settings.SetDate(u"2027-01-06");
    Open(settings);
    EXPECT_EQ(Screen42().GetTimeField()->GetText(), CMTimeOfDay(hill->GetMaxHour()).ToText());
    EXPECT_EQ(Screen42().GetDateField()->GetText(), u"2027-01-06");
    // A full date with parts out of range is pulled to the nearest: month 13 to 12, day 40 to 31.
    // A text too short to be a date, as the "27" below, empties the field.
    Screen42().GetDateField()->SetText(u"2027-13-40", true);
    Pump();
    EXPECT_EQ(Screen42().GetDateField()->GetText(), u"2027-12-31");
    Screen42().GetDateField()->SetText(u"27", true);
    Pump();
    EXPECT_EQ(Screen42().GetDateField()->GetText(), u"");
    Close();
    // An empty field is stored as no date at all, a null pointer, while the time moved at opening
    // is written back in its new form.
    EXPECT_EQ(settings.GetDate(), nullptr);
    ASSERT_NE(settings.GetTime(), nullptr);
    EXPECT_EQ(settings.GetTime()->ToText(), CMTimeOfDay(hill->GetMaxHour()).ToText());
}

TEST_F(CompetitionSetupTest, CupsThatDoNotFitOrCannotBeReadStayListedInRed)
{
    // Starts from an empty folder, so the rows compared below come from these files and the
    // settings alone.
    fs::remove_all(Hovarin() / "Cups");
    fs::create_directories(Hovarin() / "Cups");
    WriteCup(u"Solo", 0);
    WriteCup(u"Nations", 1);
    // The file exists, so its cup is known by name, but the XML breaks off and cannot be read.
    fetest::WriteBytes(Native(GetDocumentsPath(u"Hovarin\\Cups", true) + u"Broken.xml"), "<cup");
    m_frontEnd->RefreshCups();
    Pump();
    CMCompetitionSettings settings;
    // A team event: Solo is of the wrong type for it, Broken cannot be read and Gone has no file.
    settings.SetType(1);
    settings.AddCup(u"Solo");
    settings.AddCup(u"Broken");
    settings.AddCup(u"Gone");
    Open(settings);
    std::vector<std::u16string> rows;
    for (size_t i = 0; i < Screen42().GetCupList()->GetCount(); ++i)
    {
        const auto* row = static_cast<const CMCheckListRow*>(Screen42().GetCupList()->GetRow(i));
        // Each row is folded into one string: its text, + or - for the tick, then "red" for the
        // warning colour. The "?" in the expected rows comes from the screen's own text.
        rows.push_back(row->GetText() + (row->IsChecked() ? u"+" : u"-") +
                       (row->GetLabel()->GetColour() == 0xFF3333u ? u"red" : u""));
    }
    // Sorted because a missing cup was added.
    EXPECT_EQ(rows, (std::vector<std::u16string>{u"Broken?+red", u"Gone?+red", u"Nations-", u"Solo?+red"}));
    // The nations cup is offered for the start order.
    EXPECT_EQ(Screen42().GetRankingCupList()->GetCount(), 2u);
    // Unticking the individual cup drops it; the unreadable and the missing
    // ones are written back.
    for (size_t i = 0; i < Screen42().GetCupList()->GetCount(); ++i)
        if (Screen42().GetCupList()->GetRow(i)->GetKey() == u"Solo")
            Screen42().GetCupList()->GetRow(i)->SetChecked(false);
    Close();
    ASSERT_EQ(settings.GetCupCount(), 2u);
    EXPECT_EQ(settings.GetCup(0), u"Broken");
    EXPECT_EQ(settings.GetCup(1), u"Gone");
}

TEST_F(CompetitionSetupTest, ResultsListTheEarlierEventsOfTheSameKindMostRecentFirst)
{
    CMCompetitionSettings team;
    team.SetType(1);
    const CMCompetitionSettings plain = Plain();
    CMCalendar calendar;
    // Numbered from 1 these are an individual event, a team event and two more individual ones.
    // For the fourth, the earlier events of its kind are 3 and then 1, so the list has two entries
    // in that order.
    calendar.AddHill(kSmall, false, &plain);
    calendar.AddHill(kFlying, false, &team);
    calendar.AddHill(hvr4test::kBuiltinHillNames[1], false, &plain);
    calendar.AddHill(kSmall, false, &plain);
    calendar.Save(GetDocumentsPath(u"Hovarin\\Offline Game", true) + u"Calendar.xml");
    SettleWatchers();
    m_frontEnd->PushScreen(ScreenId::Calendar);
    Pump();
    // Refers to the calendar's own settings, so the start order set here is what the click opens,
    // and the checks after the pop read what the screen wrote.
    CMCompetitionSettings& last = Calendar().GetEventSettings(3);
    last.SetStartOrder(3);
    last.SetStartOrderCompetition(2);
    Calendar().OnEventClick(3);
    // There is no Pump since the click: the checks up to the next one see the list as Open left
    // it, before the start order's change has been reported.
    ASSERT_EQ(m_frontEnd->GetCurrentScreen(), &Screen42());
    CMDropDownList& results = *Screen42().GetResultsList();
    ASSERT_EQ(results.GetCount(), 2u);
    EXPECT_EQ(results.GetItemText(0), CMHillName(hvr4test::kBuiltinHillNames[1], false).GetDisplayName());
    EXPECT_EQ(results.GetItemText(1), CMHillName(kSmall, false).GetDisplayName());
    // Competition 2 is a team event: "?" with the key "0".
    EXPECT_EQ(results.GetSelectedIndex(), -1);
    EXPECT_EQ(results.GetSelectedText(), u"?");
    EXPECT_EQ(results.GetSelectedKey(), u"0");
    // Opening handles the start order's change itself: nothing picks an
    // item in its place afterwards, and "?" is written back as no reference.
    Pump();
    EXPECT_TRUE(results.IsVisible());
    EXPECT_EQ(results.GetSelectedIndex(), -1);
    // Weather, bib and wind.
    Screen42().OnWeatherPressed(CMCompetitionSetupScreen::kCloudiness);
    Screen42().OnBibPicked();
    Screen42().GetFixedWindBox()->SetChecked(true);
    Screen42().GetWindDirection()->SetValue(180.0f);
    Pump();
    EXPECT_EQ(Screen42().GetWindDirectionValue()->GetText(), u"180\u00B0");
    EXPECT_TRUE(Screen42().GetNotice()->IsVisible());
    m_frontEnd->PopScreen(kPopDone);
    Pump();
    EXPECT_EQ(m_frontEnd->GetCurrentScreen(), &Calendar());
    EXPECT_EQ(last.GetStartOrder(), 3u);
    // The reference to competition 2 could not be selected, so it is stored as 0 while the start
    // order itself stays 3.
    EXPECT_EQ(last.GetStartOrderCompetition(), 0u);
    EXPECT_TRUE(last.IsCloudinessEnabled());
    EXPECT_TRUE(last.IsBibEnabled());
    EXPECT_TRUE(last.IsWindEnabled());
    EXPECT_FLOAT_EQ(last.GetWindDirection(), 180.0f);
    EXPECT_EQ(Screen42().GetSettings(), nullptr);
}

// The calendar drops the events of a custom hill whose file goes; the setup
// screen edits one event's settings in place and knows the others by their
// places, so it is closed (writing back) before any event is dropped.
TEST_F(CompetitionSetupTest, ACustomHillThatGoesWhileAnEventIsSetUpClosesTheSetupFirst)
{
    struct Case
    {
        const char* what;
        uint32_t opened;
        // The number expected after the custom hill's event is gone. The small hill's first event
        // was number 2 and becomes number 1, so the reference moves from 2 to 1 in both cases.
        uint32_t reference;
    };
    // Events: the custom hill, then the small hill twice, the last one
    // starting in the order of the second's results.
    const Case cases[] = {
        {"the custom hill's own event", 0, 1},
        {"a later event naming one after the custom hill's", 2, 1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        InstallCustomHill();
        PushCalendar({{kCustom, Plain()}, {kSmall, Plain()}, {kSmall, ResultsOf(2)}});
        ASSERT_EQ(Calendar().GetEventCount(), 3u);
        Calendar().OnEventClick(static_cast<int32_t>(c.opened));
        Pump();
        ASSERT_EQ(m_frontEnd->GetCurrentScreen(), &Screen42());
        // An edit to look for later: it shows whether closing wrote back to the right event.
        Screen42().GetFixedWindBox()->SetChecked(true);
        Pump();
        fs::remove(Hovarin() / "Custom Hills" / "Falun-HS134-SWE.xml");
        m_frontEnd->RefreshCustomHills();
        Pump();
        EXPECT_EQ(m_frontEnd->GetCurrentScreen(), &Calendar());
        EXPECT_EQ(Screen42().GetSettings(), nullptr);
        // Left by the player, had it stayed.
        if (m_frontEnd->GetCurrentScreen() == &Screen42())
            Close();
        ASSERT_EQ(Calendar().GetEventCount(), 2u);
        // Index 1 is now the event that stood at index 2. It has the wind box's edit only if it
        // was the one opened; when the custom hill's event was opened, the edit went with that
        // event.
        EXPECT_EQ(Calendar().GetEventSettings(1).GetStartOrderCompetition(), c.reference);
        EXPECT_EQ(Calendar().GetEventSettings(1).IsWindEnabled(), c.opened != 0);
        // Leaves the calendar as well, so that the next case pushes it anew on a freshly saved
        // file.
        m_frontEnd->PopScreen(kPopDone);
        Pump();
    }
}

// Opening an event selects its start order; that change, reported after
// Open, must not replace the cup or the competition Open selected.
TEST_F(CompetitionSetupTest, OpeningAnEventKeepsItsStartOrderCupAndCompetition)
{
    CMCompetitionSettings ranking = Plain();
    ranking.SetStartOrder(2);
    ranking.SetStartOrderCup(u":SFWC");
    // The stored choices differ from the defaults, so a replaced one would show: for the third
    // event the default is competition 2, not 1, and on the small hill the default cup is :WC, not
    // :SFWC.
    PushCalendar({{kSmall, Plain()}, {kSmall, Plain()}, {kSmall, ResultsOf(1)}, {kSmall, ranking}});
    Calendar().OnEventClick(2);
    Pump();
    ASSERT_EQ(m_frontEnd->GetCurrentScreen(), &Screen42());
    EXPECT_EQ(Screen42().GetResultsList()->GetSelectedKey(), u"1");
    Close();
    EXPECT_EQ(Calendar().GetEventSettings(2).GetStartOrderCompetition(), 1u);
    Calendar().OnEventClick(3);
    Pump();
    ASSERT_EQ(m_frontEnd->GetCurrentScreen(), &Screen42());
    EXPECT_EQ(Screen42().GetRankingCupList()->GetSelectedKey(), u":SFWC");
    Close();
    EXPECT_EQ(Calendar().GetEventSettings(3).GetStartOrderCup(), u":SFWC");
    // A change the player makes still picks the list's default.
    Calendar().OnEventClick(3);
    // Entry 1 is the order of results. The default is the most recent earlier event, which for the
    // event at index 3 is number 3.
    Screen42().GetStartOrderList()->Select(1);
    Pump();
    EXPECT_EQ(Screen42().GetResultsList()->GetSelectedKey(), u"3");
    Close();
    EXPECT_EQ(Calendar().GetEventSettings(3).GetStartOrderCompetition(), 3u);
}

// The bib list reports every release it gets; only one that picks a bib
// ticks the bib box.
TEST_F(CompetitionSetupTest, OnlyABibPickedFromTheListTicksTheBibBox)
{
    CMCompetitionSettings settings = Plain();
    // A bib that is not in the list leaves nothing selected, so picking the first row later is a
    // change from -1 to 0.
    settings.SetBib(u"Gone", false);
    settings.SetBibEnabled(false);
    Open(settings);
    CMBoundDropDownList& bibs = *Screen42().GetBibList();
    ASSERT_EQ(bibs.GetSelectedIndex(), -1);
    ASSERT_GT(bibs.GetCount(), 0u);
    // Opening and closing the list by its caption each end in a release over it without a bib
    // being chosen, so the box must stay unticked after both.
    ClickOn(*bibs.GetCaptionElement());
    ASSERT_TRUE(bibs.IsOpen());
    EXPECT_FALSE(Screen42().GetBibBox()->IsChecked());
    ClickOn(*bibs.GetCaptionElement());
    ASSERT_FALSE(bibs.IsOpen());
    EXPECT_FALSE(Screen42().GetBibBox()->IsChecked());
    ClickOn(*bibs.GetCaptionElement());
    ASSERT_TRUE(bibs.IsOpen());
    // The first row: the top of the open list's rows.
    const CMGridViewport& rows = *bibs.GetViewport();
    // 12 units below the top of the rows falls within the first one.
    ClickAt(rows.GetParentOriginX() + rows.GetX() + rows.GetWidth() / 2.0f,
            rows.GetParentOriginY() + rows.GetY() + 12.0f);
    EXPECT_FALSE(bibs.IsOpen());
    EXPECT_EQ(bibs.GetSelectedIndex(), 0);
    EXPECT_TRUE(Screen42().GetBibBox()->IsChecked());
    Close();
    EXPECT_TRUE(settings.IsBibEnabled());
    // The stored name is the picked row's text, in place of the bib that could not be found.
    EXPECT_EQ(settings.GetBibName(), bibs.GetItemText(0));
}

TEST_F(CompetitionSetupTest, AnEventOnAHillThatCannotLoadIsToldAndNotOpened)
{
    CMCompetitionSettings settings;
    // A failed Open must not keep the settings' address, or the screen would hold on to an event
    // it never showed.
    EXPECT_THROW(Screen42().Open(u"No-Such-Hill", false, &settings, 0), CMException);
    EXPECT_EQ(Screen42().GetSettings(), nullptr);
    // From the calendar (a custom hill whose file is no hill): the message,
    // the calendar stays.
    fs::create_directories(Hovarin() / "Custom Hills");
    // The unnamed stream is destroyed at the end of the statement, so the file is written and
    // closed before the hills are refreshed.
    std::ofstream(Hovarin() / "Custom Hills" / "Falun-HS134-SWE.xml") << "<hill/>";
    m_frontEnd->RefreshCustomHills();
    Pump();
    const CMCompetitionSettings plain = Plain();
    CMCalendar calendar;
    calendar.AddHill(u"Falun-HS134-SWE", true, &plain);
    calendar.Save(GetDocumentsPath(u"Hovarin\\Offline Game", true) + u"Calendar.xml");
    SettleWatchers();
    m_frontEnd->PushScreen(ScreenId::Calendar);
    Pump();
    // The file exists, so the calendar keeps the event; that it is no hill comes out only when the
    // event is clicked.
    ASSERT_EQ(Calendar().GetEventCount(), 1u);
    Calendar().OnEventClick(0);
    Pump();
    EXPECT_EQ(m_frontEnd->GetCurrentScreen(), &Calendar());
    // From the calendar the failure ends as a message to the player; the exception does not leave
    // OnEventClick.
    EXPECT_FALSE(MessageText().empty());
}

} // namespace
