// Texts of the season's screens drawn at the sizes the game is played at and
// read back from the screen: a custom hill's name as long as its file allows
// is cut before the right margin in the season screen's title and hill panel
// and in the result sheet's title; the result and qualification sheets'
// "Rank" and "Bib" stand apart; the start-list screens' NEW buttons hold
// their captions clear of their frames; the sheets' three record lines stand
// apart one under the other; the calendar's event kind sits inside its box
// and its open list keeps its last row clear of its border; the question
// before the season is left stands inside its box; the season screen says
// whole why no competition is available; the box of a failed save ends its
// text clear of its button; the season settings' captions stand clear of
// their values.
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "competition/individual_competition.h"
#include "competition/screens/calendar_event_row.h"
#include "competition/screens/calendar_screen.h"
#include "competition/screens/individual_competition_sheet.h"
#include "competition/screens/individual_qualification_sheet.h"
#include "competition/screens/offline_cup_settings_screen.h"
#include "competition/screens/season_screen_checks.h"
#include "competition/screens/team_result_rows.h"
#include "competition/season_file_error.h"
#include "core/exception.h"
#include "core/language_table.h"
#include "core/shown_path.h"
#include "gui/buttons.h"
#include "gui/drop_down_list.h"
#include "gui/label.h"
#include "gui/modal_box.h"
#include "gui/panels.h"
#include "gui/row_bands.h"
#include "gui/sliders.h"
#include "hill/hill.h"
#include "jump/screen/hill_panels.h"
#include "jumpers/ski_jumper.h"
#include "tests/competition/competition_test_support.h"
#include "tests/competition/screens/season_screens_test_support.h"
#include "tests/gui/gl_screen.h"
#include "tests/support/text_span.h"

using namespace seasonscreenstest;

// The helpers have a namespace of their own: the unity build joins this
// file with others whose unnamed namespaces use the same short names.
namespace season_texts
{

// The room, in units, that reads as a gap between a text and what stands
// beside it (another text, a frame's border).
constexpr float kGap = 6.0f;

// The room, in units, that reads as a gap between a line of text and the
// line or the border above or below it.
constexpr float kLineGap = 4.0f;

// The room, in units, between a box's last line of text and its buttons:
// more than its lines keep from each other, so that the button does not
// read as one of them.
constexpr float kButtonGap = 10.0f;

// A custom hill's place as long as its file's name may make it, with the
// size and nation the name carries after it.
const std::u16string kLongPlace = u"Wolkenried am Langen See " + std::u16string(200, u'W');

class SeasonTextsAtSize : public SeasonScreensTest,
                          public ::testing::WithParamInterface<hvr4test::DisplaySize>
{
protected:
    SeasonTextsAtSize() : SeasonScreensTest(GetParam().width, GetParam().height) {}

    // The columns, in units, that `element` draws between the units top and
    // bottom of the screen: the frame drawn without it and with it.
    std::pair<float, float> Drawn(CMUiElement& element, float top, float bottom)
    {
        const auto [without, with] = guitest::FramesWithoutAndWith(*m_screen, element);
        const auto span =
            guitest::ChangedUnits(without, with, GetParam().width, GetParam().height, top, bottom);
        EXPECT_GE(span.first, 0.0f) << "nothing drawn";
        return span;
    }

    // The rows, in units, that `element` draws between the units left and
    // right of the screen.
    std::pair<float, float> DrawnDown(CMUiElement& element, float left, float right)
    {
        const auto [without, with] = guitest::FramesWithoutAndWith(*m_screen, element);
        const auto span =
            guitest::ChangedUnitsDown(without, with, GetParam().width, GetParam().height, left, right);
        EXPECT_GE(span.first, 0.0f) << "nothing drawn";
        return span;
    }

    // Where a label stands on the screen, in units.
    static float Left(const CMUiElement& element) { return element.GetParentOriginX() + element.GetX(); }
    static float Top(const CMUiElement& element) { return element.GetParentOriginY() + element.GetY(); }

    // The sample custom hill under a name of `place`.
    static std::u16string InstallCustomHill(const std::u16string& place)
    {
        const char* source = std::getenv("HVR4_SOURCE_DIR");
        const fs::path sample =
            fs::path(source != nullptr ? source : ".") / "data" / "custom-hills" / "Harjuvaara-HS104-FIN.xml";
        const std::u16string name = place + u"-HS104-FIN";
        fs::create_directories(Hovarin() / "Custom Hills");
        fs::copy_file(sample, Hovarin() / "Custom Hills" / (WideToUtf8(name) + ".xml"),
                      fs::copy_options::overwrite_existing);
        return name;
    }

    // The jumpers of the sheets, all of the computer's, entered in `run` by
    // bib; the competition begun.
    void EnterJumpers(CMIndividualCompetition& run)
    {
        m_jumpers = competitiontest::MakeJumpers(12);
        for (uint32_t i = 0; i < m_jumpers.size(); ++i)
            run.AddJumper(m_jumpers[i].get(), i + 1, 0, false, i);
        run.Begin();
    }

    // The calendar screen over a calendar of one event, and that event's
    // drop-down list of kinds.
    CMDropDownList& ShowCalendarEventKind()
    {
        m_screen->root->AddChild(m_frontEnd.Get());
        m_frontEnd->Restart();
        CMCalendar calendar;
        const CMCompetitionSettings settings = Plain();
        calendar.AddHill(kSmall, false, &settings);
        calendar.Save(GetDocumentsPath(u"Hovarin\\Offline Game", true) + u"Calendar.xml");
        SettleWatchers();
        m_frontEnd->PushScreen(ScreenId::Calendar);
        Pump(3);
        auto& screen = *static_cast<CMCalendarScreen*>(m_frontEnd->GetScreen(ScreenId::Calendar));
        return *screen.GetEventRow(0)->GetModeList();
    }

    std::vector<std::unique_ptr<CMSkiJumper>> m_jumpers;
};

// A label cut with "..." whose ink ends a gap before `right` (units).
void ExpectCutBefore(const CMLabel& label, const std::pair<float, float>& drawn, float right,
                     const char* what)
{
    const std::u16string shown = label.GetShownText();
    EXPECT_GE(shown.size(), 3u) << what;
    EXPECT_EQ(shown.substr(shown.size() - std::min<size_t>(shown.size(), 3)), u"...") << what;
    EXPECT_LE(drawn.second, right) << what;
}

TEST_P(SeasonTextsAtSize, ALongCustomHillNameIsCutInTheSeasonScreenAndOnTheResultSheet)
{
    const std::u16string hill = InstallCustomHill(kLongPlace);
    CMCalendar calendar;
    const CMCompetitionSettings settings = Plain();
    calendar.AddHill(hill, true, &settings);
    calendar.Save(GetDocumentsPath(u"Hovarin\\Offline Game", true) + u"Calendar.xml");
    StartSeason();
    ASSERT_EQ(m_frontEnd->GetCurrentScreen(), &SeasonScreen());
    ASSERT_NE(SeasonScreen().GetTitleText().find(u"Wolkenried"), std::u16string::npos);
    // The screen's title ends 30 units before the screen's right edge, as it
    // starts 30 units after its left one.
    CMLabel& title = *SeasonScreen().GetTitle();
    ExpectCutBefore(title, Drawn(title, Top(title), Top(title) + 30.0f), 1250.0f, "season title");
    // The panel's title keeps to the panel.
    CMCompetitionHillPanel& panel = *SeasonScreen().GetHillPanel();
    CMLabel& place = *panel.GetTitle();
    ExpectCutBefore(place, Drawn(place, Top(place), Top(place) + 25.0f), Left(panel) + panel.GetWidth(),
                    "hill panel");

    // The result sheet of a competition on the hill.
    CMCountedPtr<CMHill> loaded(new CMHill());
    loaded->Load(CMHill::GetHillFilePath(hill, true), true, 1.0f, true);
    CMIndividualCompetition run(loaded, competitiontest::FlatCpuTable(*loaded, 100.0f, 18.0f), &settings);
    EnterJumpers(run);
    CMCountedPtr<CMIndividualCompetitionSheet> sheet(new CMIndividualCompetitionSheet(WindowManager()));
    sheet->Fill(&run, run.GetStartOrderEntry(0), kSheetStartList);
    m_screen->root->AddChild(sheet.Get());
    Pump(2);
    CMLabel& sheetTitle = *sheet->GetTitle();
    ExpectCutBefore(sheetTitle, Drawn(sheetTitle, Top(sheetTitle), Top(sheetTitle) + 30.0f), 1250.0f,
                    "result sheet title");
    // The hill page: the place ends before the right margin too.
    sheet->ShowHillInfo(true);
    Pump(2);
    CMLabel& pagePlace = *sheet->GetHillInfoPanel()->GetValue(CMHillInfoPanel::kPlace);
    ExpectCutBefore(pagePlace, Drawn(pagePlace, Top(pagePlace), Top(pagePlace) + 25.0f), 1250.0f,
                    "hill page");
    m_screen->root->RemoveChild(sheet.Get());
}

TEST_P(SeasonTextsAtSize, RankAndBibHeadStandApartOnTheSheets)
{
    const CMCompetitionSettings settings = competitiontest::Individual(true, 1, {8});
    CMIndividualCompetition run(competitiontest::SmallHill(),
                                competitiontest::FlatCpuTable(*competitiontest::SmallHill(), 100.0f, 18.0f),
                                &settings);
    EnterJumpers(run);
    CMCountedPtr<CMIndividualCompetitionSheet> result(new CMIndividualCompetitionSheet(WindowManager()));
    result->Fill(&run, run.GetStartOrderEntry(0), kSheetStartList);
    CMCountedPtr<CMIndividualQualificationSheet> qualification(
        new CMIndividualQualificationSheet(WindowManager()));
    qualification->Fill(&run, run.GetStartOrderEntry(0)->GetSkiJumper(), kSheetStartList);
    const std::u16string& rank = WindowManager()->GetLanguageTable()->GetText(u"WCCS001");
    const std::u16string& bib = WindowManager()->GetLanguageTable()->GetText(u"BIB");
    for (CMResultSheet* sheet :
         {static_cast<CMResultSheet*>(result.Get()), static_cast<CMResultSheet*>(qualification.Get())})
    {
        m_screen->root->AddChild(sheet);
        Pump(2);
        CMLabel* rankHead = nullptr;
        CMLabel* bibHead = nullptr;
        for (CMUiElement* child : sheet->GetResultsPanel()->GetChildren())
        {
            if (auto* label = dynamic_cast<CMLabel*>(child))
            {
                if (label->GetText() == rank)
                    rankHead = label;
                else if (label->GetText() == bib)
                    bibHead = label;
            }
        }
        ASSERT_NE(rankHead, nullptr);
        ASSERT_NE(bibHead, nullptr);
        const auto rankDrawn = Drawn(*rankHead, Top(*rankHead), Top(*rankHead) + 25.0f);
        const auto bibDrawn = Drawn(*bibHead, Top(*bibHead), Top(*bibHead) + 25.0f);
        EXPECT_GE(bibDrawn.first - rankDrawn.second, 2.0f * kGap);
        // Each head stays over its column: the rank ends where the places
        // end, the bib where the bibs end.
        EXPECT_NEAR(hvr4test::TextSpan(*rankHead).second, Left(*rankHead), 0.5f);
        EXPECT_NEAR(hvr4test::TextSpan(*bibHead).second, Left(*bibHead), 0.5f);
        m_screen->root->RemoveChild(sheet);
    }
}

// A team member's points and his place among all members, on the team
// sheets of the rounds and of the trial round: a place of two digits or more
// stands clear of the points (it touched them, and at 1024 x 768 its "("
// covered their last digit) and ends inside the row.
TEST_P(SeasonTextsAtSize, AMembersPlaceStandsClearOfHisPointsOnTheTeamSheets)
{
    CMCountedPtr<CMTeamResultRow> round(new CMTeamResultRow(WindowManager(), 20.0f, 100.0f, 0xFFFF77u, 2));
    CMCountedPtr<CMTeamTrialResultRow> trial(new CMTeamTrialResultRow(WindowManager(), 20.0f, 100.0f, 0xFFFF77u));
    const struct
    {
        CMTeamSheetLine* row;
        uint32_t points;
        uint32_t place;
    } rows[] = {{round.Get(), CMTeamResultRow::kTotal, CMTeamResultRow::kRank},
                {trial.Get(), CMTeamTrialResultRow::kPoints, CMTeamTrialResultRow::kRank}};
    const struct
    {
        const char16_t* points;
        const char16_t* place;
    } cases[] = {{u"115.4", u"(13.)"}, {u"191.0", u"(10.)"}, {u"197.0", u"(9.)"}, {u"288.8", u"(100.)"}};
    for (const auto& r : rows)
    {
        m_screen->root->AddChild(r.row);
        for (const auto& c : cases)
        {
            const std::string what = WideToUtf8(c.points) + " " + WideToUtf8(c.place);
            r.row->SetText(r.points, c.points);
            r.row->SetText(r.place, c.place);
            const auto points = Drawn(*r.row->GetLabel(r.points), 100.0f, 125.0f);
            const auto place = Drawn(*r.row->GetLabel(r.place), 100.0f, 125.0f);
            EXPECT_GE(place.first - points.second, kGap) << what;
            EXPECT_LE(place.second, 20.0f + r.row->GetWidth()) << what;
        }
        m_screen->root->RemoveChild(r.row);
    }
}

TEST_P(SeasonTextsAtSize, TheNewButtonsHoldTheirCaptionsClearOfTheirFrames)
{
    m_screen->root->AddChild(m_frontEnd.Get());
    m_frontEnd->Restart();
    m_frontEnd->PushScreen(ScreenId::OfflineCupMenu);
    for (const ScreenId id : {ScreenId::Participants, ScreenId::TeamSelection, ScreenId::SuperTeamSelection})
    {
        m_frontEnd->PushScreen(id);
        Pump(3);
        const std::u16string& caption = WindowManager()->GetLanguageTable()->GetText(
            id == ScreenId::Participants ? u"WCP001" : u"TCT001");
        CMTextButton* button = nullptr;
        for (CMUiElement* child : m_frontEnd->GetCurrentScreen()->GetChildren())
        {
            auto* text = dynamic_cast<CMTextButton*>(child);
            if (text != nullptr && text->GetCaption()->GetText() == caption)
                button = text;
        }
        ASSERT_NE(button, nullptr) << WideToUtf8(caption);
        CMLabel& label = *button->GetCaption();
        const auto drawn = Drawn(label, Top(*button) + 4.0f, Top(*button) + button->GetHeight() - 4.0f);
        // The frame's border is a few units wide at each end.
        EXPECT_GE(drawn.first, Left(*button) + kGap) << WideToUtf8(caption);
        EXPECT_LE(drawn.second, Left(*button) + button->GetWidth() - 2.0f * kGap) << WideToUtf8(caption);
        m_frontEnd->PopScreen(kPopDone);
        Pump(1);
    }
    m_frontEnd->PopAllScreens();
    Pump(1);
    m_screen->root->RemoveChild(m_frontEnd.Get());
}

TEST_P(SeasonTextsAtSize, TheRecordLinesUnderTheSheetsStandApart)
{
    const CMCompetitionSettings settings = Plain();
    CMIndividualCompetition run(competitiontest::SmallHill(),
                                competitiontest::FlatCpuTable(*competitiontest::SmallHill(), 100.0f, 18.0f),
                                &settings);
    EnterJumpers(run);
    CMCountedPtr<CMIndividualCompetitionSheet> sheet(new CMIndividualCompetitionSheet(WindowManager()));
    sheet->Fill(&run, run.GetStartOrderEntry(0), kSheetStartList);
    m_screen->root->AddChild(sheet.Get());
    const CMLanguageTable& texts = *WindowManager()->GetLanguageTable();
    // A computer's jumper above a missing record, as a sheet shows them, and
    // holders' names whose letters reach below the line above letters that
    // reach highest.
    CMInfoPanel* panels[] = {sheet->GetPersonalRecordPanel(), sheet->GetLocalRecordPanel(),
                             sheet->GetGlobalRecordPanel()};
    panels[0]->SetText(CMInfoPanel::kText, texts.GetText(u"PLCPU"));
    panels[0]->SetText(CMInfoPanel::kValue, texts.GetText(u"SNA"));
    panels[1]->SetText(CMInfoPanel::kText, texts.GetText(u"SNA"));
    panels[1]->SetText(CMInfoPanel::kValue, std::u16string());
    panels[2]->SetText(CMInfoPanel::kText, u"Jyrki Pyy (FIN)");
    panels[2]->SetText(CMInfoPanel::kValue, u"109.50 m");
    Pump(2);
    for (uint32_t i = 0; i + 1 < 3; ++i)
    {
        const float left = Left(*panels[i]);
        const float right = left + panels[i]->GetWidth();
        const auto upper = DrawnDown(*panels[i], left, right);
        const auto lower = DrawnDown(*panels[i + 1], left, right);
        EXPECT_GE(lower.first - upper.second, kLineGap) << "lines " << i << " and " << i + 1;
    }
    // The lowest line stays on the screen.
    const auto last = DrawnDown(*panels[2], Left(*panels[2]), Left(*panels[2]) + panels[2]->GetWidth());
    EXPECT_LE(last.second, 960.0f - kLineGap);
    m_screen->root->RemoveChild(sheet.Get());
}

TEST_P(SeasonTextsAtSize, TheCalendarsEventKindSitsInsideItsBox)
{
    CMDropDownList& kind = ShowCalendarEventKind();
    const CMLanguageTable& texts = *WindowManager()->GetLanguageTable();
    for (const char16_t* key : {u"MODIND", u"MODTEAM", u"MODSUPER"})
    {
        kind.SetCaption(texts.GetText(key));
        Pump(1);
        CMLabel& caption = *kind.GetCaptionLabel();
        const float left = Left(kind) + 4.0f;
        const float right = Left(kind) + kind.GetWidth() - 20.0f;
        const auto drawn = DrawnDown(caption, left, right);
        // The box's frame is two pixels wide; the text keeps a gap inside it
        // above its capitals and below the foot of a "p", at least a pixel.
        const float pixel = 960.0f / static_cast<float>(GetParam().height);
        const float above = drawn.first - (Top(kind) + 2.0f * pixel);
        const float below = Top(kind) + kind.GetHeight() - 2.0f * pixel - drawn.second;
        EXPECT_GE(above, 2.0f * pixel) << WideToUtf8(texts.GetText(key));
        EXPECT_GE(below, pixel) << WideToUtf8(texts.GetText(key));
    }
    m_frontEnd->PopAllScreens();
    Pump(1);
    m_screen->root->RemoveChild(m_frontEnd.Get());
}

// The open list of the calendar's event kinds: the foot of the "p" of
// "Super team", in the last row, stands inside the list's lower border (it
// touched it, and crossed it at 1024 x 768), as clear of it as the first
// row's letters stand of the upper border (with a pixel of ground where
// they had three, at 1024 x 768, it still looked to sit on the border).
TEST_P(SeasonTextsAtSize, TheOpenEventKindListHoldsItsLastRowInsideItsBorder)
{
    CMDropDownList& kind = ShowCalendarEventKind();
    ASSERT_EQ(kind.GetCount(), 3u);
    kind.SetOpen(true);
    Pump(1);
    const float pixel = 960.0f / static_cast<float>(GetParam().height);
    CMUiElement& frame = *kind.GetListFrameElement();
    const float left = Left(frame) + 4.0f;
    const float right = Left(frame) + kind.GetWidth() - 20.0f;
    // The frame's border is two pixels wide; each row's letters keep at
    // least a pixel of the list's ground between them and it.
    const float inside = Top(frame) + frame.GetHeight() - 2.0f * pixel;
    for (uint32_t i = 0; i < kind.GetCount(); ++i)
    {
        auto& row = static_cast<CMLabel&>(*kind.GetRow(i));
        const auto drawn = DrawnDown(row, left, right);
        EXPECT_GE(drawn.first, Top(frame) + 3.0f * pixel) << WideToUtf8(row.GetText());
        EXPECT_LE(drawn.second, inside - pixel) << WideToUtf8(row.GetText());
    }
    const float above = DrawnDown(*kind.GetRow(0), left, right).first - (Top(frame) + 2.0f * pixel);
    const float below = inside - DrawnDown(*kind.GetRow(2), left, right).second;
    EXPECT_GE(below, above - 0.5f * pixel) << "above the first row " << above << ", below the last " << below;
    const CMLanguageTable& texts = *WindowManager()->GetLanguageTable();
    EXPECT_EQ(static_cast<CMLabel&>(*kind.GetRow(2)).GetText(), texts.GetText(u"MODSUPER"));
    kind.SetOpen(false);
    m_frontEnd->PopAllScreens();
    Pump(1);
    m_screen->root->RemoveChild(m_frontEnd.Get());
}

// The question before the season is left, longer now that it says what is
// kept and what starts again: its lines stand inside its panel, clear of its
// borders, and above its buttons.
TEST_P(SeasonTextsAtSize, TheAbortQuestionStandsInsideItsBoxAboveItsButtons)
{
    StartSeason();
    ASSERT_EQ(m_frontEnd->GetCurrentScreen(), &SeasonScreen());
    m_season->AskAbort();
    Pump(2);
    CMMessageBox& box = *m_season->GetAbortBox();
    ASSERT_NE(box.GetParent(), nullptr);
    CMLabel& message = *box.GetMessage();
    EXPECT_EQ(message.GetText(), WindowManager()->GetLanguageTable()->GetText(u"WCABORT"));
    const std::u16string shown = message.GetShownText();
    EXPECT_NE(shown.find(u'\n'), std::u16string::npos) << "one line: " << WideToUtf8(shown);

    const CMUiElement& panel = *box.GetPanel();
    const float left = Left(panel);
    const float right = left + panel.GetWidth();
    const float top = Top(panel);
    const float buttons = Top(*box.GetButton(0));
    const auto across = Drawn(message, top, buttons);
    EXPECT_GE(across.first, left + 2.0f * kGap);
    EXPECT_LE(across.second, right - 2.0f * kGap);
    const auto down = DrawnDown(message, left, right);
    EXPECT_GE(down.first, top + kLineGap);
    EXPECT_LE(down.second, buttons - kLineGap);
    box.OnButton(1);
    Pump(1);
}

// Every reason the season screen gives for naming no next competition:
// the title says that none is available, whole ("Next competition: not
// available (the results of the last competition are..." was cut), and the
// reason stands whole where the hill panel stands otherwise, below the
// title's band and inside the screen's margin.
TEST_P(SeasonTextsAtSize, TheSeasonScreenSaysWholeWhyNoCompetitionIsAvailable)
{
    StartSeason();
    CMOfflineGameScreen& screen = SeasonScreen();
    const fs::path runtime = Hovarin() / "Runtime";
    const fs::path calendarFile = runtime / "Calendar.xml";
    const fs::path settingsFile = runtime / "Settings.xml";
    const std::string calendar = fetest::ReadBytes(calendarFile);
    const std::string settings = fetest::ReadBytes(settingsFile);
    const fs::perms open = fs::status(runtime).permissions();
    const auto cut = [](const fs::path& file, const std::string& bytes)
    { fetest::WriteBytes(file, bytes.substr(0, bytes.size() / 2)); };
    struct Case
    {
        const char16_t* reason;
        std::function<void()> make;
    };
    const Case cases[] = {
        {u"NEXTUNSAVED", [&] { screen.SetCompetitionUnsaved(true); }},
        {u"NEXTNOACCESS",
         [&] {
             fs::permissions(runtime, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
         }},
        {u"NEXTNOHILL",
         [&]
         {
             CMCalendar missing;
             const CMCompetitionSettings plain = Plain();
             missing.AddHill(u"Nowhere-HS100-NOR", true, &plain);
             missing.Save(Runtime(u"Calendar.xml"));
         }},
        {u"NEXTSET", [&] { cut(settingsFile, settings); }},
        {u"NEXTNOSET", [&] { fs::remove(settingsFile); }},
        {u"NEXTUNREAD", [&] { screen.SetSeasonUnread(true); }},
        {u"NEXTCAL", [&] { cut(calendarFile, calendar); }},
        {u"NEXTNOCAL",
         [&]
         {
             screen.SetCompetitionIndex(1);
             fs::remove(calendarFile);
         }},
    };
    const CMLanguageTable& texts = *WindowManager()->GetLanguageTable();
    CMLabel& title = *screen.GetTitle();
    CMLabel& reason = *screen.GetReason();
    const float top = Top(title);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(WideToUtf8(c.reason));
        c.make();
        std::error_code error;
        const bool closed = !fs::exists(runtime / "Standings.xml", error) && error;
        if (std::u16string_view(c.reason) == u"NEXTNOACCESS" && !closed)
        {
            // Not for a user the system lets open any folder.
            fs::permissions(runtime, open);
            continue;
        }
        // The screen reads what the case made before it is drawn, not
        // between two frames of a measure.
        if (!closed)
            SettleWatchers();
        screen.Refresh();
        Pump();
        if (screen.GetMessageBox()->GetParent() != nullptr)
            screen.GetMessageBox()->OnButton(0);
        Pump();
        EXPECT_FALSE(screen.GetHillPanel()->IsVisible());
        EXPECT_EQ(title.GetText(), texts.GetText(u"NEXTCOMP") + u" " + texts.GetText(u"NEXTNA"));
        EXPECT_EQ(title.GetShownText(), title.GetText());
        EXPECT_LE(Drawn(title, top, top + 30.0f).second, 1250.0f);

        ASSERT_TRUE(reason.IsVisible());
        EXPECT_EQ(reason.GetText(), texts.GetText(c.reason));
        // Broken into lines between its words, every word kept.
        EXPECT_EQ(ReplaceAll(reason.GetShownText(), u"\n", u" "), reason.GetText());
        // Clear of the buttons on its left, before the right margin.
        const CMTextButton& buttons = *screen.GetButton(u"CONT");
        const auto across = Drawn(reason, 0.0f, 960.0f);
        EXPECT_GE(across.first, Left(buttons) + buttons.GetWidth() + 2.0f * kGap);
        EXPECT_LE(across.second, 1250.0f);
        const auto down = DrawnDown(reason, 0.0f, 1280.0f);
        EXPECT_GE(down.first, top + 30.0f + kLineGap);
        EXPECT_LE(down.second, 960.0f - kLineGap);

        fs::permissions(runtime, open);
        screen.SetCompetitionUnsaved(false);
        screen.SetSeasonUnread(false);
        screen.SetCompetitionIndex(0);
        if (fetest::ReadBytes(calendarFile) != calendar || fetest::ReadBytes(settingsFile) != settings)
        {
            fetest::WriteBytes(calendarFile, calendar);
            fetest::WriteBytes(settingsFile, settings);
            SettleWatchers();
        }
    }
    screen.Refresh();
    Pump();
    EXPECT_TRUE(screen.GetHillPanel()->IsVisible());
    EXPECT_FALSE(reason.IsVisible());
}

// The box of a save that failed, with each reason the save can give: its
// texts stand inside its panel, and the last line ends clear of OK, further
// from it than the lines stand from each other (it stood 5 units above, and
// at 1024 x 768 read as touching it).
TEST_P(SeasonTextsAtSize, TheSaveFailureBoxEndsItsTextClearOfItsButton)
{
    StartSeason();
    const CMLanguageTable& texts = *WindowManager()->GetLanguageTable();
    const std::u16string hovarin = GetDocumentsPath(u"Hovarin", true);
    const std::unique_ptr<CMException> errors[] = {
        std::make_unique<CMSeasonCopyError>(true, u"No space left on device"),
        std::make_unique<CMSeasonCopyError>(false, u"Permission denied"),
        std::make_unique<CMSeasonFileError>(SeasonFile::kStandings, std::u16string(),
                                            SeasonFileFault::kFolder, u"Is a directory"),
        std::make_unique<CMSeasonFileError>(SeasonFile::kSkiJumper, u"Hal Aromark-NOR",
                                            SeasonFileFault::kDamaged, u"Invalid file"),
        std::make_unique<CMExceptionFileCopy>(
            PathForMessage(hovarin + u"Runtime\\Ski Jumpers\\Anna Berg-FIN.xml"),
            PathForMessage(hovarin + u".season-copy.tmp\\Ski Jumpers\\Anna Berg-FIN.xml"),
            u"No space left on device"),
    };
    CMTwoLineMessageBox& box = *SeasonScreen().GetFailureBox();
    for (const auto& error : errors)
    {
        SeasonScreen().ShowFailure(u"SAVEFAIL", DescribeRefusedSave(texts, *error));
        Pump();
        SCOPED_TRACE(WideToUtf8(box.GetSecondMessage()->GetShownText()));
        const CMUiElement& panel = *box.GetPanel();
        const float left = Left(panel);
        const float right = left + panel.GetWidth();
        const float top = Top(panel);
        const float button = DrawnDown(*box.GetButton(0), left, right).first;
        for (CMLabel* text : {box.GetMessage(), box.GetSecondMessage()})
        {
            const auto across = Drawn(*text, top, button);
            EXPECT_GE(across.first, left + 2.0f * kGap);
            EXPECT_LE(across.second, right - 2.0f * kGap);
        }
        const auto down = DrawnDown(*box.GetSecondMessage(), left, right);
        EXPECT_GE(down.first, DrawnDown(*box.GetMessage(), left, right).second + kLineGap);
        EXPECT_GE(button - down.second, kButtonGap);
        box.OnButton(0);
        Pump();
    }
}

// The season settings' captions above their sliders stand clear of the
// longest values beside them ("1000 ms", "-1000").
TEST_P(SeasonTextsAtSize, TheSettingsCaptionsStandClearOfTheirLongestValues)
{
    m_screen->root->AddChild(m_frontEnd.Get());
    m_frontEnd->Restart();
    m_frontEnd->PushScreen(ScreenId::OfflineCupSettings);
    Pump(3);
    auto& screen =
        *static_cast<CMOfflineCupSettingsScreen*>(m_frontEnd->GetScreen(ScreenId::OfflineCupSettings));
    screen.GetDelaySlider()->SetValue(1000.0f);
    screen.OnDelayChanged(0);
    screen.GetBiasSlider()->SetValue(-1000.0f);
    screen.OnBiasChanged(0);
    Pump(2);
    ASSERT_EQ(screen.GetDelayLabel()->GetText(), u"1000 ms");
    ASSERT_EQ(screen.GetBiasLabel()->GetText(), u"-1000");
    const struct
    {
        const char* what;
        CMLabel& caption;
        CMLabel& value;
        const CMUiElement& below;
    } rows[] = {
        {"pause", *screen.GetDelayCaption(), *screen.GetDelayLabel(), *screen.GetDelaySlider()},
        {"skill", *screen.GetBiasCaption(), *screen.GetBiasLabel(), *screen.GetBiasSlider()},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.what);
        const float top = Top(row.caption);
        const float bottom = Top(row.below);
        const auto caption = Drawn(row.caption, top, bottom);
        const auto value = Drawn(row.value, top, bottom);
        EXPECT_LE(caption.second + kGap, value.first) << caption.second << " " << value.first;
        // The value ends where its slider does.
        EXPECT_LE(value.second, Left(row.below) + row.below.GetWidth() + 1.0f);
    }
    m_frontEnd->PopAllScreens();
    Pump(1);
    m_screen->root->RemoveChild(m_frontEnd.Get());
}

INSTANTIATE_TEST_SUITE_P(Sizes, SeasonTextsAtSize, ::testing::ValuesIn(hvr4test::kDisplaySizes),
                         [](const ::testing::TestParamInfo<hvr4test::DisplaySize>& info) {
                             return std::to_string(info.param.width) + "x" +
                                    std::to_string(info.param.height);
                         });

} // namespace season_texts
