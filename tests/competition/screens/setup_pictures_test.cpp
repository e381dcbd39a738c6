// The calendar editor (three events locked, one being dragged), the cups
// list, the cup editor and the competition setup of an individual and a
// team event, as drawn at 1280 x 960 and 1920 x 1080.
#include <gtest/gtest.h>

#include "competition/screens/calendar_event_row.h"
#include "competition/screens/calendar_screen.h"
#include "competition/screens/competition_setup_screen.h"
#include "competition/screens/cup_editor_screen.h"
#include "frontend/front_end.h"
#include "gui/grid_viewport.h"
#include "jumpers/season/cup.h"
#include "tests/competition/screens/reference_pictures.h"
#include "tests/competition/screens/season_screens_test_support.h"
#include "tests/support/reference_image.h"

using namespace seasonscreenstest;

namespace
{

using screenstest::kPictureTolerance;

// Draws the season's setup screens at the size given by the test parameter and compares each
// drawing with a stored picture. SetUp hangs the front end under the screen's root and restarts
// it. The tests then put their data in place, push or open a screen, pump, and only then call
// Matches, which draws whatever is showing at that moment.
class SetupPictures : public SeasonScreensTest, public ::testing::WithParamInterface<std::pair<uint32_t, uint32_t>>
{
protected:
    SetupPictures() : SeasonScreensTest(GetParam().first, GetParam().second) {}

    void SetUp() override
    {
        SeasonScreensTest::SetUp();
        // A skip raised in the base SetUp returns only from that function, so it has to be checked
        // again before the front end is used.
        if (IsSkipped())
            return;
        m_screen->root->AddChild(m_frontEnd.Get());
        m_frontEnd->Restart();
        Pump();
    }

    std::string Name(const std::string& what) const
    {
        // The size is part of the name, so each size has its own picture: "calendar" at 1280 by
        // 960 becomes "calendar-1280x960".
        return what + "-" + std::to_string(GetParam().first) + "x" + std::to_string(GetParam().second);
    }

    ::testing::AssertionResult Matches(const std::string& what)
    {
        return hvr4test::MatchesReferenceImage("tests/competition/screens/references", Name(what),
                                               m_screen->Draw(0xFF000000u), GetParam().first,
                                               GetParam().second, kPictureTolerance);
    }

    CMCalendarScreen& Calendar()
    {
        return *static_cast<CMCalendarScreen*>(m_frontEnd->GetScreen(ScreenId::Calendar));
    }

    // Eight events on the three built-in hills, the fifth a team and the
    // sixth a super team event.
    void WriteSeasonCalendar()
    {
        CMCalendar calendar;
        for (uint32_t i = 0; i < 8; ++i)
        {
            CMCompetitionSettings settings = Plain();
            // The setup test depends on these positions: it opens index 2 as the individual event
            // (type 0) and index 4 as the team event (type 1).
            settings.SetType(i == 4 ? 1 : i == 5 ? 2 : 0);
            calendar.AddHill(hvr4test::kBuiltinHillNames[i % 3], false, &settings);
        }
        // The local calendar ends with this function, so the events reach the screen only through
        // the saved file. Callers therefore write it before they push the calendar.
        calendar.Save(GetDocumentsPath(u"Hovarin\\Offline Game", true) + u"Calendar.xml");
        SettleWatchers();
    }
};

TEST_P(SetupPictures, CalendarWithLockedEventsAndADrag)
{
    WriteSeasonCalendar();
    Calendar().SetLockedEventCount(3);
    m_frontEnd->PushScreen(ScreenId::Calendar);
    Pump();
    CMCalendarEventRow* row = Calendar().GetEventRow(6);
    CMListView& list = *Calendar().GetEventList();
    // The list's own offset plus its parent's origin gives the list's top on the screen. The drag
    // positions are counted from there, so they follow the list at either size.
    const float top = list.GetY() + list.GetParentOriginY();
    Calendar().OnEventDragBegin(row, nullptr, 0.0f, top + 195.0f);
    // The drag moves 60 units up, from 195 to 135 below the list's top, and stays open while the
    // picture is taken. It ends only after the comparison.
    Calendar().OnEventDragOver(row, &list, 0.0f, top + 135.0f);
    Pump();
    EXPECT_TRUE(Matches("calendar"));
    Calendar().OnEventDragEnd(row, nullptr, 0.0f, top + 135.0f);
}

TEST_P(SetupPictures, CupsListAndCupEditor)
{
    m_frontEnd->RefreshCups();
    Pump();
    m_frontEnd->PushScreen(ScreenId::CupList);
    Pump();
    EXPECT_TRUE(Matches("cups-list"));
    auto& editor = *static_cast<CMCupEditorScreen*>(m_frontEnd->GetScreen(ScreenId::CupEditor));
    // The editor is given the first cup file before it is pushed, so at least one cup must be
    // listed by then.
    editor.Open(m_frontEnd->GetCupFiles()->GetName(0));
    m_frontEnd->PushScreen(ScreenId::CupEditor);
    Pump();
    EXPECT_TRUE(Matches("cup-editor"));
}

TEST_P(SetupPictures, CompetitionSetupIndividualAndTeam)
{
    WriteSeasonCalendar();
    m_frontEnd->PushScreen(ScreenId::Calendar);
    Pump();
    // This is a reference into the calendar's own event, so the changes below must be made before
    // the click that opens its setup.
    CMCompetitionSettings& individual = Calendar().GetEventSettings(2);
    individual.SetRoundCount(3);
    individual.SetKnockout(0, true);
    individual.SetQualificationRound(true);
    individual.SetPrequalifiedCount(10);
    individual.SetTime(u"14:30");
    individual.SetDate(u"2027-01-06");
    individual.SetWindEnabled(true);
    individual.SetWindDirection(135.0f);
    individual.SetSnowinessEnabled(true);
    Calendar().OnEventClick(2);
    Pump();
    EXPECT_TRUE(Matches("setup-individual"));
    // Back to the calendar first, so that the team event is opened from there as the individual
    // one was.
    m_frontEnd->PopScreen(kPopDone);
    Pump();
    Calendar().OnEventClick(4);
    Pump();
    EXPECT_TRUE(Matches("setup-team"));
}

// Each test runs once per size. The tests compare five pictures between them, so another size here
// needs five more reference pictures.
INSTANTIATE_TEST_SUITE_P(Sizes, SetupPictures,
                         ::testing::Values(std::make_pair(1280u, 960u), std::make_pair(1920u, 1080u)));

} // namespace
