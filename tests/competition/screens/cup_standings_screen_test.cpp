/*
 * Drives the cup standings screen inside a real front end that holds no other cup screen. The
 * fixture fills one individual and one nations cup; ShowPages hands both to the screen by address
 * and pushes it. The tests then call the screen's handlers directly, or send a key, and read back
 * labels, rows, the exported report and the pointer position. Expected wording comes from the
 * language table, so the checks do not depend on one language.
 */
#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "competition/cup_entrants.h"
#include "competition/individual_cup_standings.h"
#include "competition/nations_cup_standings.h"
#include "competition/screens/cup_standings_row.h"
#include "competition/screens/cup_standings_screen.h"
#include "competition/screens/offline_cup_screens.h"
#include "core/date.h"
#include "core/file_system.h"
#include "core/language_table.h"
#include "core/text_conversion.h"
#include "engine/app/window_manager.h"
#include "frontend/front_end.h"
#include "gui/buttons.h"
#include "gui/drop_down_list.h"
#include "gui/label.h"
#include "jumpers/season/cup.h"
#include "platform/input_messages.h"
#include "tests/competition/screens/native_path.h"
#include "tests/frontend/screens_fixture.h"

namespace
{

namespace fs = std::filesystem;

using screenstest::Native;

// Splits at CR LF and keeps empty pieces, so n separators give n + 1 lines: "a\r\n\r\nb" gives
// "a", "" and "b". A text ending in CR LF would yield one more empty line at the end, which the
// report's line count would notice.
std::vector<std::u16string> WideLines(const std::u16string& text)
{
    std::vector<std::u16string> lines;
    size_t start = 0;
    for (;;)
    {
        const size_t end = text.find(u"\r\n", start);
        lines.push_back(text.substr(start, end == std::u16string::npos ? std::u16string::npos : end - start));
        if (end == std::u16string::npos)
            return lines;
        start = end + 2;
    }
}

class CupStandingsScreenTest : public fetest::FrontEndScreens
{
protected:
    void SetUp() override
    {
        FrontEndScreens::SetUp();
        // A skip in the base SetUp returns from that function alone, so it has to be asked for
        // here before the window manager is used.
        if (IsSkipped())
            return;
        CMFrontEndParts parts;
        AddOfflineCupScreens(parts);
        fetest::KeepOnlyScreens(parts, {ScreenId::CupStandings});
        m_frontEnd.Reset(new CMFrontEnd(WindowManager(), parts));
        m_screen->root->AddChild(m_frontEnd.Get());
        m_frontEnd->Restart();
        Pump();
        CMCup cup;
        cup.SetName(u"World Cup");
        m_individual.SetCup(cup);
        // 100, 80, 60, 60, 40: a tie at rank 3.
        const struct
        {
            // Berg is added before Aas and both before the leader, so the order expected on screen
            // cannot come from the order of insertion.
            const char16_t* name;
            uint32_t rank, points, gold, silver, bronze;
        } entrants[] = {{u"Berg", 3, 60, 0, 1, 0},
                        {u"Aas", 3, 60, 0, 0, 1},
                        {u"Lund", 1, 100, 1, 0, 0},
                        {u"Moe", 2, 80, 0, 0, 0},
                        {u"Ohm", 5, 40, 0, 0, 0}};
        for (const auto& e : entrants)
        {
            CMIndividualCupEntrant* entrant = m_individual.AddEntrant(e.name, u"NOR");
            entrant->SetRank(e.rank);
            entrant->SetCupPoints(e.points);
            // The quarter point keeps jump points apart from cup points, so a row showing the
            // wrong one of the two is noticed.
            entrant->SetJumpPoints(static_cast<float>(e.points) + 0.25f);
            entrant->SetGold(e.gold);
            entrant->SetSilver(e.silver);
            entrant->SetBronze(e.bronze);
        }
        m_individual.SetScheduledCount(4);
        m_individual.SetHeldCount(2);
        CMCup nations;
        nations.SetName(u"Nations Cup");
        nations.SetType(1);
        m_nations.SetCup(nations);
        for (const char16_t* code : {u"NOR", u"AUT"})
        {
            CMNationsCupEntrant* nation = m_nations.AddEntrant(code);
            nation->SetRank(code == std::u16string(u"NOR") ? 1 : 2);
            nation->SetCupPoints(code == std::u16string(u"NOR") ? 300 : 200);
        }
        m_nations.SetScheduledCount(1);
        m_nations.SetHeldCount(1);
    }

    CMCupStandingsScreen& Screen()
    {
        return *static_cast<CMCupStandingsScreen*>(m_frontEnd->GetScreen(ScreenId::CupStandings));
    }
    std::u16string T(const char16_t* key) { return WindowManager()->GetLanguageTable()->GetText(key); }

    // Mode, pages and selection are all in place before the push. Old pages are cleared first, so
    // a test can call this again without doubling them. The individual cup is item 0 of the
    // selector and the nations cup item 1, whichever one is selected.
    void ShowPages(bool continueMode, CMCupStandings* select)
    {
        Screen().SetContinueMode(continueMode);
        Screen().ClearPages();
        Screen().AddPage(&m_individual);
        Screen().AddPage(&m_nations);
        Screen().ShowPages(select);
        m_frontEnd->PushScreen(ScreenId::CupStandings);
        Pump();
    }

    // The screen receives pointers to these two, which is why they live in the fixture and not in
    // SetUp.
    CMIndividualCupStandings m_individual;
    CMNationsCupStandings m_nations;
};

TEST_F(CupStandingsScreenTest, RowsTitlesAndPointsFollowThePageAndItsScoring)
{
    ShowPages(true, &m_nations);
    EXPECT_EQ(Screen().GetContinueButton()->GetCaption()->GetText(), T(u"CONT"));
    EXPECT_EQ(Screen().GetCurrentPage(), &m_nations);
    // Held events come before scheduled ones: SetUp gave 2 held of 4.
    EXPECT_EQ(Screen().GetPageSelector()->GetItemText(0), u"World Cup (2/4)");
    EXPECT_EQ(Screen().GetPageSelector()->GetItemText(1), u"Nations Cup (1/1)");
    EXPECT_EQ(Screen().GetTitleText(), u"Nations Cup - " + ReplaceAll(T(u"TCSTIT2"), u"%1", u"1/1"));
    ASSERT_EQ(Screen().GetRows().size(), 2u);
    EXPECT_EQ(Screen().GetRows()[0]->GetLabel(CMCupStandingsRow::kName)->GetText(), T(u"CC-NOR"));
    EXPECT_NE(dynamic_cast<CMNationsCupStandingsRow*>(Screen().GetRows()[0].Get()), nullptr);

    struct Case
    {
        uint32_t scoring;
        const char16_t* header;
        const char16_t* firstPoints;
    };
    // Lund's points cell for each scoring: 100 cup points, then 100.25 jump points, then 1, where
    // Lund has a single gold and no other medal. A float holds 100.25 exactly, so 100.3 also pins
    // that a half is rounded up and not to the even digit.
    const Case cases[] = {{0, u"WCS004", u"100"}, {1, u"WCS004", u"100.3"}, {2, u"WCS004B", u"1"}};
    for (const Case& c : cases)
    {
        // Copies the current cup and changes its scoring alone, so the name that the title check
        // relies on stays the same.
        CMCup cup(*m_individual.GetCup());
        cup.SetScoring(c.scoring);
        m_individual.SetCup(cup);
        Screen().GetPageSelector()->Select(0);
        // Called by hand so that rows and header are built from the cup just set, even on the
        // later passes, where item 0 is selected already.
        Screen().OnPageChanged();
        EXPECT_EQ(Screen().GetTitleText(), u"World Cup - " + ReplaceAll(T(u"WCSTIT1"), u"%1", u"2/4"));
        EXPECT_EQ(Screen().GetPointsHeader()->GetText(), T(c.header)) << c.scoring;
        const auto& rows = Screen().GetRows();
        ASSERT_EQ(rows.size(), 5u);
        EXPECT_EQ(rows[0]->GetLabel(CMCupStandingsRow::kName)->GetText(), u"Lund");
        EXPECT_EQ(rows[0]->GetLabel(CMCupStandingsRow::kValue4)->GetText(), c.firstPoints) << c.scoring;
        // Rank 3 twice, by name; the second shows no rank.
        EXPECT_EQ(rows[2]->GetLabel(CMCupStandingsRow::kName)->GetText(), u"Aas");
        EXPECT_EQ(rows[2]->GetLabel(CMCupStandingsRow::kRank)->GetText(), u"3.");
        EXPECT_EQ(rows[3]->GetLabel(CMCupStandingsRow::kRank)->GetText(), u"");
        EXPECT_EQ(rows[4]->GetLabel(CMCupStandingsRow::kRank)->GetText(), u"5.");
        EXPECT_EQ(rows[2]->GetLabel(CMCupStandingsRow::kValue2)->GetText(), u"-"); // no silver
        EXPECT_EQ(rows[3]->GetLabel(CMCupStandingsRow::kValue2)->GetText(), u"1");
        EXPECT_FALSE(rows[0]->IsHighlighted());
        EXPECT_TRUE(rows[1]->IsHighlighted());
    }
}

TEST_F(CupStandingsScreenTest, TheReportHasFixedColumnsAndCountsFromTwo)
{
    // Added before the pages are shown, as a sixth entrant. The name has 36 characters, six more
    // than its column holds.
    CMIndividualCupEntrant* longName = m_individual.AddEntrant(u"Abcdefghijklmnopqrstuvwxyzabcdefghij", u"FIN");
    longName->SetRank(6);
    ShowPages(false, &m_individual);
    Screen().OnExport();
    const std::u16string first = Screen().GetExportedPath();
    ASSERT_FALSE(first.empty()) << WideToUtf8(Screen().GetExportMessage()->GetText());
    // The file name carries the held count alone, 2, while the report's second line has 2/4; a
    // slash could not stand in a file name.
    EXPECT_EQ(GetFileName(first, true),
              EncodeFileName(u"World Cup " + GetTodayText() + u" " + ReplaceAll(T(u"WCSTIT1"), u"%1", u"2")) +
                  u".txt");
    // Binary mode keeps the CR LF pairs and the byte order mark as they were written.
    std::ifstream in(Native(first), std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_EQ(bytes.substr(0, 3), "\xEF\xBB\xBF");
    const std::vector<std::u16string> lines = WideLines(Utf8ToWide(bytes.substr(3)));
    // Two title lines, an empty one and the column header make four; six entrants follow, and no
    // line break ends the text.
    ASSERT_EQ(lines.size(), 4u + 6u);
    EXPECT_EQ(lines[0], u"World Cup " + GetTodayText());
    EXPECT_EQ(lines[1], ReplaceAll(T(u"WCSTIT1"), u"%1", u"2/4"));
    EXPECT_TRUE(lines[2].empty());
    // Seven columns of 5, 30, 8, 5, 5, 5 and 10 characters with six single spaces between them
    // make 74. The header line has to keep to this width too.
    for (size_t i = 3; i < lines.size(); ++i)
        EXPECT_EQ(lines[i].size(), 5u + 30u + 8u + 5u + 5u + 5u + 10u + 6u) << i;
    EXPECT_EQ(lines[4].substr(0, 5), u"1.   ");
    EXPECT_EQ(lines[7].substr(0, 5), u"     "); // the tie
    // The name starts at 6, after five characters of rank and a space. It is cut to 29 characters
    // plus a full stop, filling the 30 exactly.
    EXPECT_EQ(lines[9].substr(6, 30), u"Abcdefghijklmnopqrstuvwxyzabc.");
    EXPECT_EQ(lines[6].substr(lines[6].size() - 10), u"        60");
    EXPECT_EQ(Screen().GetExportMessage()->GetText(),
              ReplaceAll(T(u"EXPORTED"), u"%1", GetFileName(first, true)));

    // The same page on the same day leads to the same name, and the first report still exists, so
    // the second one gets a number.
    Screen().OnExport();
    EXPECT_NE(GetFileName(Screen().GetExportedPath(), true).find(u"[2].txt"), std::u16string::npos);
}

TEST_F(CupStandingsScreenTest, AFailedExportShowsTheErrorAndStaysActive)
{
    // A plain file takes the place of the folder, so no report can be created below it whatever
    // rights the test runs with.
    fs::remove_all(Native(GetDocumentsPath(u"Hovarin\\Stats", false)));
    std::ofstream(Native(GetDocumentsPath(u"Hovarin\\Stats", false))) << "a file in the way";
    ShowPages(false, &m_individual);
    Screen().OnExport();
    EXPECT_TRUE(Screen().GetExportedPath().empty());
    EXPECT_TRUE(Screen().GetExportMessage()->IsVisible());
    EXPECT_FALSE(Screen().GetExportMessage()->GetText().empty());
    EXPECT_FALSE(Screen().GetExportButton()->IsEmphasised());
}

TEST_F(CupStandingsScreenTest, NoPagesAndADamagedPlayerMap)
{
    // The tag is never closed, so the map cannot be parsed. It is written before the push, so it
    // is in place when the screen opens.
    std::ofstream(Native(GetDocumentsPath(u"Hovarin\\Runtime\\Player Map.xml", false))) << "<playermap";
    Screen().SetContinueMode(false);
    Screen().ClearPages();
    Screen().ShowPages(nullptr);
    m_frontEnd->PushScreen(ScreenId::CupStandings);
    Pump();
    EXPECT_EQ(Screen().GetTitleText(), u"-");
    EXPECT_EQ(Screen().GetPageSelector()->GetItemText(0), u"-");
    EXPECT_TRUE(Screen().GetExportButton()->IsEmphasised());
    // Calls the handler directly, past the button, so the handler itself has to cope with having
    // no page.
    Screen().OnExport();
    EXPECT_TRUE(Screen().GetExportedPath().empty());
    // The damaged map is told and highlights nobody.
    EXPECT_FALSE(MessageText().empty());
    EXPECT_TRUE(Screen().GetPlayerMap().GetEntries().empty());
}

TEST_F(CupStandingsScreenTest, LeavingWithContinueMovesThePointerEscapeDoesNot)
{
    ShowPages(true, &m_individual);
    // A spot well away from the 190, 177 expected after Continue, so a pointer that was moved
    // cannot pass for one left alone.
    WindowManager()->SetCursorPos(5, 5);
    WindowManager()->DispatchKey(kInputKeyDown, kKeyEscape, 1, 0);
    Pump();
    EXPECT_NE(m_frontEnd->GetCurrentScreen(), &Screen());
    EXPECT_EQ(WindowManager()->GetLastMouseX(), 5u);
    ShowPages(true, &m_individual);
    Screen().OnContinue(0);
    Pump();
    EXPECT_NE(m_frontEnd->GetCurrentScreen(), &Screen());
    EXPECT_EQ(WindowManager()->GetLastMouseX(), 190u); // a 1280 x 960 back buffer
    EXPECT_EQ(WindowManager()->GetLastMouseY(), 177u);
}

} // namespace
