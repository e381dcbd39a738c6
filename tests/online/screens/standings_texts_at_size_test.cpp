// The rows of a room's standings and their record lines drawn at the sizes
// the game is played at and read back from the screen: a place of two digits
// or more stays inside the list, a team's nation code stands clear of its
// numeral, a record line's period stands between its kind and the holder's
// name, the record lines stand apart one under the other, and a cup
// standing's rating stands clear of its change.
#include <functional>
#include <memory>
#include <string>
#include <utility>

#include <gtest/gtest.h>

#include "core/language_table.h"
#include "engine/app/window_manager.h"
#include "gui/label.h"
#include "gui/list_buttons.h"
#include "online/rooms/online_record_list.h"
#include "online/screens/competition_rows.h"
#include "online/screens/cup_standings_rows.h"
#include "online/screens/qualification_rows.h"
#include "tests/gui/gl_screen.h"
#include "tests/support/narrow_text.h"
#include "tests/support/text_span.h"

// The helpers have a namespace of their own: the unity build joins this
// file with others whose unnamed namespaces use the same short names.
namespace standings_texts
{

// The room, in units, that reads as a gap between a text and the text beside
// it, and between a line and the line under it.
constexpr float kGap = 6.0f;
constexpr float kLineGap = 4.0f;

// Where the rows stand on the screen.
constexpr float kRowX = 20.0f;
constexpr float kRowY = 100.0f;

class StandingsTextsAtSize : public testing::TestWithParam<hvr4test::DisplaySize>
{
protected:
    void SetUp() override
    {
        screen = guitest::MakeWidgetScreen(GetParam().width, GetParam().height);
        ASSERT_NE(screen, nullptr);
    }
    void TearDown() override { screen.reset(); }

    CMWindowManager* WindowManager() const { return screen->GetWindowManager(); }
    const std::u16string& Text(const char16_t* key) const
    {
        return WindowManager()->GetLanguageTable()->GetText(key);
    }

    // The columns, in units, that `element` draws between the units top and
    // bottom: the frame drawn without it and with it.
    std::pair<float, float> Across(CMUiElement& element, float top, float bottom)
    {
        const auto [without, with] = guitest::FramesWithoutAndWith(*screen, element);
        return guitest::ChangedUnits(without, with, GetParam().width, GetParam().height, top, bottom);
    }

    // The rows, in units, that `element` draws between the units left and
    // right.
    std::pair<float, float> Down(CMUiElement& element, float left, float right)
    {
        const auto [without, with] = guitest::FramesWithoutAndWith(*screen, element);
        return guitest::ChangedUnitsDown(without, with, GetParam().width, GetParam().height, left, right);
    }

    // A row's columns along its line.
    std::pair<float, float> InRow(CMUiElement& element) { return Across(element, kRowY, kRowY + 25.0f); }

    std::unique_ptr<guitest::GlScreen> screen;
};

// A kind of row with a place, and the cell after the place with its text.
struct PlaceCase
{
    const char* what;
    std::function<CMUiElement*(CMWindowManager*)> make;
    std::function<CMLabel*(CMUiElement&)> place;
    std::function<CMLabel*(CMUiElement&)> next;
    const char16_t* nextText;
};

template <typename Row>
std::function<CMLabel*(CMUiElement&)> Cell(typename Row::Cell cell)
{
    return [cell](CMUiElement& row) { return static_cast<Row&>(row).GetLabel(cell); };
}

const PlaceCase kPlaceCases[] = {
    {"team qualification", [](CMWindowManager* wm)
     { return new CMOnlineQualificationRow(wm, 0.0f, 0.0f, 0xFFFF77u, CMOnlineQualificationRow::kTeamCup, nullptr); },
     Cell<CMOnlineQualificationRow>(CMOnlineJumperRow::kPlace),
     Cell<CMOnlineQualificationRow>(CMOnlineJumperRow::kBib), u"10"},
    {"individual qualification", [](CMWindowManager* wm)
     {
         return new CMOnlineQualificationRow(wm, 0.0f, 0.0f, 0xFFFF77u, CMOnlineQualificationRow::kIndividualCup,
                                             nullptr);
     },
     Cell<CMOnlineQualificationRow>(CMOnlineJumperRow::kPlace),
     Cell<CMOnlineQualificationRow>(CMOnlineJumperRow::kBib), u"10"},
    {"individual competition",
     [](CMWindowManager* wm) { return new CMOnlineIndividualCompetitionRow(wm, 0.0f, 0.0f, 0xFFFF77u, nullptr); },
     Cell<CMOnlineIndividualCompetitionRow>(CMOnlineJumperRow::kPlace),
     Cell<CMOnlineIndividualCompetitionRow>(CMOnlineJumperRow::kBib), u"10"},
    {"team competition",
     [](CMWindowManager* wm) { return new CMOnlineTeamCompetitionRow(wm, 0.0f, 0.0f, 0xFFFF77u); },
     Cell<CMOnlineTeamCompetitionRow>(CMOnlineTeamCompetitionRow::kPlace),
     Cell<CMOnlineTeamCompetitionRow>(CMOnlineTeamCompetitionRow::kBib), u"10"},
    {"individual cup standings",
     [](CMWindowManager* wm) { return new CMOnlineIndividualCupStandingsRow(wm, 0.0f, 0.0f, 0xFFFF77u); },
     Cell<CMOnlineIndividualCupStandingsRow>(CMOnlineCupStandingsRow::kPlace),
     Cell<CMOnlineIndividualCupStandingsRow>(CMOnlineCupStandingsRow::kName), u"Ann"},
    {"team cup standings",
     [](CMWindowManager* wm) { return new CMOnlineTeamCupStandingsRow(wm, 0.0f, 0.0f, 0xFFFF77u); },
     Cell<CMOnlineTeamCupStandingsRow>(CMOnlineCupStandingsRow::kPlace),
     Cell<CMOnlineTeamCupStandingsRow>(CMOnlineCupStandingsRow::kName), u"Norway I"},
};

TEST_P(StandingsTextsAtSize, APlaceOfTwoDigitsOrMoreStaysInsideTheList)
{
    for (const PlaceCase& c : kPlaceCases)
    {
        CMCountedPtr<CMUiElement> row(c.make(WindowManager()));
        row->SetPosition(kRowX, kRowY);
        screen->root->AddChild(row.Get());
        CMLabel& next = *c.next(*row);
        next.SetText(c.nextText);
        const auto after = InRow(next);
        for (const char16_t* place : {u"1.", u"10.", u"99.", u"100.", u"1000."})
        {
            CMLabel& label = *c.place(*row);
            const std::string what = std::string(c.what) + " " + hvr4test::Narrow(place);
            // Through the row, as the screens write their places.
            if (auto* jumper = dynamic_cast<CMOnlineJumperRow*>(row.Get()))
                jumper->SetText(CMOnlineJumperRow::kPlace, place);
            else if (auto* team = dynamic_cast<CMOnlineTeamCompetitionRow*>(row.Get()))
                team->SetText(CMOnlineTeamCompetitionRow::kPlace, place);
            else
                static_cast<CMOnlineCupStandingsRow&>(*row).SetText(CMOnlineCupStandingsRow::kPlace, place);
            const auto drawn = InRow(label);
            ASSERT_GE(drawn.first, 0.0f) << what;
            // The list's border is the row's left end: the place keeps a gap
            // inside it and before the cell after it.
            EXPECT_GE(drawn.first, kRowX + 2.0f) << what;
            EXPECT_GE(after.first - drawn.second, kGap) << what;
            // Letters made smaller for a long place still stand on the line.
            const auto lines = Down(label, drawn.first, drawn.second);
            EXPECT_GE(lines.first, kRowY) << what;
            EXPECT_LE(lines.second, kRowY + 25.0f) << what;
        }
        screen->root->RemoveChild(row.Get());
    }
}

// A team member's points and his place in the round, as the team
// competition's standings write them: a place of two digits or more stands
// clear of the points (it touched them, and at 1024 x 768 its "(" covered
// their last digit) and ends inside the row.
TEST_P(StandingsTextsAtSize, AMembersPlaceStandsClearOfHisPoints)
{
    CMCountedPtr<CMOnlineTeamCompetitionDetailRow> row(
        new CMOnlineTeamCompetitionDetailRow(WindowManager(), 0.0f, 0.0f, 0xFFFF77u));
    row->SetPosition(kRowX, kRowY);
    screen->root->AddChild(row.Get());
    const struct
    {
        const char16_t* points;
        const char16_t* place;
    } cases[] = {{u"115.4", u"(13.)"}, {u"191.0", u"(10.)"}, {u"197.0", u"(9.)"}, {u"288.8", u"(100.)"},
                 {u"288.8", u"(1000.)"}};
    // The widest status stands after the place.
    row->SetText(CMOnlineJumperRow::kStatus, Text(u"OGJUMP"));
    const auto status = InRow(*row->GetLabel(CMOnlineJumperRow::kStatus));
    for (const auto& c : cases)
    {
        const std::string what = hvr4test::Narrow(c.points) + " " + hvr4test::Narrow(c.place);
        row->SetText(CMOnlineJumperRow::kPoints, c.points);
        row->SetText(CMOnlineJumperRow::kMemberPlace, c.place);
        const auto points = InRow(*row->GetLabel(CMOnlineJumperRow::kPoints));
        const auto place = InRow(*row->GetLabel(CMOnlineJumperRow::kMemberPlace));
        ASSERT_GE(points.first, 0.0f) << what;
        ASSERT_GE(place.first, 0.0f) << what;
        EXPECT_GE(place.first - points.second, kGap) << what;
        EXPECT_GE(status.first - place.second, kGap) << what;
    }
    screen->root->RemoveChild(row.Get());
}

TEST_P(StandingsTextsAtSize, ATeamsNationCodeStandsClearOfItsNumeralAndTheStatus)
{
    CMCountedPtr<CMOnlineQualificationRow> row(new CMOnlineQualificationRow(
        WindowManager(), 0.0f, 0.0f, 0xFFFF77u, CMOnlineQualificationRow::kTeamCup, nullptr));
    row->SetPosition(kRowX, kRowY);
    screen->root->AddChild(row.Get());
    const struct
    {
        const char16_t* nation;
        const char16_t* numeral;
    } teams[] = {{u"FIN", u"I"}, {u"NOR", u"II"}, {u"MIX", u"III"}, {u"SUI", u"IV"}, {u"WWW", u"VIII"}};
    for (const auto& team : teams)
    {
        row->SetTeam(team.nation, team.numeral);
        const std::string what = hvr4test::Narrow(team.nation) + " " + hvr4test::Narrow(team.numeral);
        const auto nation = InRow(*row->GetLabel(CMOnlineJumperRow::kTeam));
        const auto numeral = InRow(*row->GetLabel(CMOnlineJumperRow::kTeamNumeral));
        EXPECT_GE(numeral.first - nation.second, kGap) << what;
        for (const char16_t* key : {u"OGJUMP", u"OGREADY", u"OGHOLD", u"OGLEFT"})
        {
            row->SetText(CMOnlineJumperRow::kStatus, Text(key));
            const auto status = InRow(*row->GetLabel(CMOnlineJumperRow::kStatus));
            EXPECT_GE(status.first - numeral.second, kGap) << what << " " << hvr4test::Narrow(Text(key));
        }
    }
    screen->root->RemoveChild(row.Get());
}

TEST_P(StandingsTextsAtSize, ARecordLinesPeriodStandsBetweenItsKindAndTheName)
{
    CMCountedPtr<CMOnlineRecordRow> row(new CMOnlineRecordRow(WindowManager(), 0.0f));
    row->SetPosition(kRowX, kRowY);
    screen->root->AddChild(row.Get());
    for (const char16_t* kind : {u"OPB", u"ONR", u"OWR"})
    {
        for (uint32_t period = 0; period < 4; ++period)
        {
            const std::u16string periodText = GetRecordPeriodName(period);
            const std::string what = hvr4test::Narrow(Text(kind)) + " " + hvr4test::Narrow(periodText);
            row->SetTexts(Text(kind), periodText, u"Ann", u"NOR", u"131.00 m");
            const auto kindDrawn = InRow(*row->GetLabel(CMOnlineRecordRow::kKind));
            const auto periodDrawn = InRow(*row->GetLabel(CMOnlineRecordRow::kPeriod));
            const auto name = InRow(*row->GetLabel(CMOnlineRecordRow::kName));
            // The period is a small figure at the kind's shoulder: a unit of
            // room is enough there.
            EXPECT_GE(periodDrawn.first - kindDrawn.second, 1.0f) << what;
            EXPECT_GE(name.first - periodDrawn.second, kGap) << what;
        }
    }
    screen->root->RemoveChild(row.Get());
}

TEST_P(StandingsTextsAtSize, TheRecordListsLinesStandApartOneUnderTheOther)
{
    CMCountedPtr<CMOnlineRecordList> list(new CMOnlineRecordList(WindowManager()));
    screen->root->AddChild(list.Get());
    // Letters that reach below the line above letters that reach highest.
    CMOnlineRecordPage& page = *list->GetPage(static_cast<uint32_t>(CMOnlineRecordList::GetCurrentPage()));
    page.GetRow(0)->SetTexts(Text(u"OPB"), u"", u"Jyrki Pyy", u"FIN", Text(u"SNA"));
    page.GetRow(1)->SetTexts(Text(u"ONR"), u"", Text(u"SNA"), u"", u"");
    page.GetRow(2)->SetTexts(Text(u"OWR"), u"", u"Tappy Quigg", u"POL", u"139.50 m");
    const float left = list->GetX();
    const float right = left + list->GetWidth();
    for (uint32_t kind = 0; kind + 1 < 3; ++kind)
    {
        const auto upper = Down(*page.GetRow(kind), left, right);
        const auto lower = Down(*page.GetRow(kind + 1), left, right);
        ASSERT_GE(upper.first, 0.0f) << kind;
        ASSERT_GE(lower.first, 0.0f) << kind;
        EXPECT_GE(lower.first - upper.second, kLineGap) << "lines " << kind << " and " << kind + 1;
    }
    const auto last = Down(*page.GetRow(2), left, right);
    EXPECT_LE(last.second, 960.0f - kLineGap);
    screen->root->RemoveChild(list.Get());
}

TEST_P(StandingsTextsAtSize, ACupStandingsRatingStandsClearOfItsChange)
{
    for (const float size : {24.0f, 22.0f})
    {
        CMCountedPtr<CMOnlineIndividualCupStandingsRow> row(
            new CMOnlineIndividualCupStandingsRow(WindowManager(), 0.0f, 0.0f, 0xFFFF77u, size));
        row->SetPosition(kRowX, kRowY);
        screen->root->AddChild(row.Get());
        row->SetPlacings(u"12", u"-", u"-");
        const auto first = InRow(*row->GetLabel(CMOnlineCupStandingsRow::kFirst));
        for (const char16_t* rating : {u"1500", u"2999"})
        {
            for (const char16_t* change : {u"(\u00B10)", u"(+123)", u"(-45)"})
            {
                row->SetText(CMOnlineCupStandingsRow::kRating, rating);
                row->SetText(CMOnlineCupStandingsRow::kRatingChange, change);
                const std::string what = std::to_string(size) + " " + hvr4test::Narrow(rating) + " " +
                                         hvr4test::Narrow(change);
                const auto ratingDrawn = InRow(*row->GetLabel(CMOnlineCupStandingsRow::kRating));
                const auto changeDrawn = InRow(*row->GetLabel(CMOnlineCupStandingsRow::kRatingChange));
                EXPECT_GE(changeDrawn.first - ratingDrawn.second, 4.0f) << what;
                EXPECT_GE(first.first - changeDrawn.second, kGap) << what;
            }
        }
        screen->root->RemoveChild(row.Get());
    }
}

INSTANTIATE_TEST_SUITE_P(Sizes, StandingsTextsAtSize, testing::ValuesIn(hvr4test::kDisplaySizes),
                         [](const testing::TestParamInfo<hvr4test::DisplaySize>& info)
                         { return std::to_string(info.param.width) + "x" + std::to_string(info.param.height); });

} // namespace standings_texts
