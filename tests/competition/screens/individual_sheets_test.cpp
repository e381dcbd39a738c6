/*
 * Fills the competition and qualification sheets from runs whose jumps are recorded directly,
 * without a controller or jump screen, and reads back titles, ranks, colours, row order and
 * exported text files. A run is begun, the jumps of its round are recorded, and a fill with a
 * sheet mode then copies that state into rows, so a change to the run shows only after the next
 * fill. Row x of a sheet belongs to entry x of its row entries, which is how the tests find a
 * jumper after sorting. Exports go to the Stats folder of the user's documents, which the tests
 * also read, empty and block.
 */
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>

#include <gtest/gtest.h>

#include "competition/individual_competition.h"
#include "competition/screens/individual_competition_sheet.h"
#include "competition/screens/individual_qualification_sheet.h"
#include "competition/screens/individual_result_rows.h"
#include "core/date.h"
#include "core/file_system.h"
#include "core/text_conversion.h"
#include "gui/buttons.h"
#include "gui/colour_functions.h"
#include "gui/grid_viewport.h"
#include "gui/label.h"
#include "gui/row_bands.h"
#include "gui/scroll_bars.h"
#include "jump/screen/hill_panels.h"
#include "tests/competition/screens/jumper_colours.h"
#include "tests/competition/screens/screens_test_support.h"
#include "tests/competition/screens/sheet_export_test_support.h"

using namespace screenstest;

namespace
{

// Text colour of a jumper who belongs to a player; kCpu is the one for the others.
constexpr uint32_t kHuman = 0xCCFFFFu;

class SheetTest : public ScreensTest
{
protected:
    CMIndividualCompetitionSheet& Sheet() { return Show(new CMIndividualCompetitionSheet(Manager())); }

    CMIndividualQualificationSheet& QualificationSheet()
    {
        return Show(new CMIndividualQualificationSheet(Manager()));
    }

    // The jumps of the current round in start order: (distance, points) each.
    static void Jump(CMIndividualCompetition& run, const std::vector<std::pair<float, float>>& jumps)
    {
        // Pair i goes to place i of the start order. A shorter list leaves the later starters
        // without a jump, a longer one would run past the order.
        for (size_t i = 0; i < jumps.size(); ++i)
            run.RecordJump(run.GetStartOrderEntry(static_cast<uint32_t>(i)), jumps[i].first, jumps[i].second,
                           0.0f, 0.0f, false);
    }

    static std::vector<std::u16string> RankTexts(const CMIndividualCompetitionSheet& sheet)
    {
        std::vector<std::u16string> texts;
        for (const auto& row : sheet.GetRows())
            texts.push_back(row->GetLabel(CMIndividualResultRow::kRank)->GetText());
        return texts;
    }

    std::vector<std::u16string> StatsFiles()
    {
        std::vector<std::u16string> names;
        // The folder has to exist, as the iterator throws otherwise.
        for (const auto& entry :
             std::filesystem::directory_iterator(Native(GetDocumentsPath(u"Hovarin\\Stats", false))))
            names.push_back(Utf8ToWide(entry.path().filename().string()));
        // A directory is read in no fixed order, so the names are sorted to compare them. A plain
        // name comes before its numbered copy, because "." sorts before "[".
        std::sort(names.begin(), names.end());
        return names;
    }

    competitiontest::PinnedClockSeed m_seed;
};

// Ranks come from the points: 130, 120, 110 and three times 100 give 1 to 4 and two blanks,
// although the tied distances differ. The last two of the eight have not jumped and show a dash.
TEST_F(SheetTest, TiedRanksShowOnTheFirstRowOnlyAndRowsWithoutAJumpShowADash)
{
    MakeJumpers(8);
    const CMCompetitionSettings settings = competitiontest::Individual(false, 2, {-1, -1});
    auto run = MakeRun(settings, competitiontest::SmallHill());
    run->Begin();
    Jump(*run, {{120.0f, 130.0f},
                {110.0f, 120.0f},
                {105.0f, 110.0f},
                {100.0f, 100.0f},
                {101.0f, 100.0f},
                {99.0f, 100.0f}});
    CMIndividualCompetitionSheet& sheet = Sheet();
    // The entry handed over is the next on turn. Index 6 is J7, whose name shows up below and
    // whose record panel is visible.
    sheet.Fill(run.get(), run->GetStartOrderEntry(6), kSheetRoundRunning);
    EXPECT_EQ(RankTexts(sheet),
              (std::vector<std::u16string>{u"1.", u"2.", u"3.", u"4.", u"", u"", u"-", u"-"}));
    EXPECT_EQ(sheet.GetTitle()->GetText(), u"Lindvika HS104 - Round 1");
    // The export button is emphasised while there is nothing to export, here because the round is
    // still running.
    EXPECT_TRUE(sheet.GetExportButton()->IsEmphasised());
    EXPECT_TRUE(sheet.GetPersonalRecordPanel()->IsVisible());
    EXPECT_EQ(sheet.GetNextJumperLabel()->GetText(), u"Next: J7 (NOR)");
    // Jumpers without a jump count as rows too.
    EXPECT_EQ(sheet.GetScrollBar()->GetItemCount(), 8u);
    // The longest distance of the round is lit on its row alone.
    EXPECT_EQ(sheet.GetRows()[0]->GetRoundLabel(0)->GetColour(), MakeColourBrighter(kCpu));
    EXPECT_EQ(sheet.GetRows()[1]->GetRoundLabel(0)->GetColour(), kCpu);
    // Every second row is shaded.
    for (size_t x = 0; x < sheet.GetRows().size(); ++x)
        EXPECT_EQ(sheet.GetRows()[x]->IsHighlighted(), (x & 1) != 0) << x;
}

TEST_F(SheetTest, SharedLongestDistancesAreLitOnEveryRowAndNeverOnASingleRow)
{
    struct Case
    {
        uint32_t jumpers;
        std::vector<std::pair<float, float>> jumps;
        std::vector<bool> lit;
    };
    // Distances are compared with a small tolerance: 120 and 120.004 share the lead, while 119.98
    // falls behind by 0.02. A strict comparison would light only the second row of the first case.
    // In the last case the one jumper is the longest by default and stays unlit.
    const Case cases[] = {
        {3, {{120.0f, 130.0f}, {120.004f, 125.0f}, {110.0f, 120.0f}}, {true, true, false}},
        {3, {{120.0f, 130.0f}, {119.98f, 125.0f}, {110.0f, 120.0f}}, {true, false, false}},
        {1, {{120.0f, 130.0f}}, {false}},
    };
    for (const Case& c : cases)
    {
        // The first jumper belongs to a player, so both base colours get tested.
        MakeJumpers(c.jumpers, {0});
        const CMCompetitionSettings settings = competitiontest::Individual(false, 1, {-1});
        auto run = MakeRun(settings, competitiontest::SmallHill());
        run->Begin();
        // The points fall from pair to pair, so the rows keep the order of the list and the lit
        // flags can be matched by index.
        Jump(*run, c.jumps);
        CMIndividualCompetitionSheet& sheet = Sheet();
        sheet.Fill(run.get(), nullptr, kSheetRoundResult);
        ASSERT_EQ(sheet.GetRows().size(), c.lit.size());
        for (size_t x = 0; x < c.lit.size(); ++x)
        {
            // The base colour is taken from the entry, since the row of the player's jumper
            // depends on the start order.
            const uint32_t base =
                sheet.GetRowEntries()[x]->GetSkiJumper()->GetPlayer() != nullptr ? kHuman : kCpu;
            EXPECT_EQ(sheet.GetRows()[x]->GetRoundLabel(0)->GetColour(),
                      c.lit[x] ? MakeColourBrighter(base) : base)
                << c.jumpers << " row " << x;
            // Only the distance is lit; the name keeps its base colour.
            EXPECT_EQ(sheet.GetRows()[x]->GetLabel(CMIndividualResultRow::kName)->GetColour(), base);
        }
        // Nobody on turn: the personal record panel hides.
        EXPECT_FALSE(sheet.GetPersonalRecordPanel()->IsVisible());
        EXPECT_EQ(sheet.GetNextJumperLabel()->GetText(), u"");
    }
}

// Two stars mark a fall after which the jumper still went on, one star a fall without that. The
// flags are set on the entries by hand because the jumps were recorded as standing.
TEST_F(SheetTest, FallMarksShowWhetherTheFallStillQualified)
{
    MakeJumpers(3);
    const CMCompetitionSettings settings = competitiontest::Individual(false, 2, {-1, -1});
    auto run = MakeRun(settings, competitiontest::SmallHill());
    run->Begin();
    Jump(*run, {{120.0f, 130.0f}, {60.0f, 20.0f}, {50.0f, 10.0f}});
    CMIndividualResult* fellAndQualified = run->GetStartOrderEntry(1);
    CMIndividualResult* fell = run->GetStartOrderEntry(2);
    fellAndQualified->SetFallen(1, true);
    fellAndQualified->SetAdvancedByFallRule(1, true);
    fell->SetFallen(1, true);
    // Round 2 gets its fall while the run is still in round 1, so the title below stays at round
    // 1. The fall rule flag is set as well, to show that the last round ignores it.
    fell->SetFallen(2, true);
    fell->SetDistance(2, 40.0f);
    fell->SetAdvancedByFallRule(2, true);
    CMIndividualCompetitionSheet& sheet = Sheet();
    sheet.Fill(run.get(), nullptr, kSheetRoundResult);
    for (size_t x = 0; x < sheet.GetRows().size(); ++x)
    {
        const CMIndividualResultRow& row = *sheet.GetRows()[x];
        const CMIndividualResult* entry = sheet.GetRowEntries()[x];
        // The rows are sorted by result, so the expected mark is picked by entry and not by index.
        const std::u16string first = entry == fellAndQualified ? u"**" : entry == fell ? u"*" : u"";
        EXPECT_EQ(row.GetRoundMarksLabel(0)->GetText(), first) << x;
        // The last round has no round after it to qualify for.
        EXPECT_EQ(row.GetRoundMarksLabel(1)->GetText(), entry == fell ? u"*" : u"") << x;
    }
    EXPECT_EQ(sheet.GetTitle()->GetText(), u"Lindvika HS104 - Result after round 1");
}

// Follows the export through its whole course, once with two rounds and once with four, as the
// number of jump columns sets the line width. Each fill allows one export, and only the final
// result can be exported.
TEST_F(SheetTest, TheFinalResultExportsOnceAFillWithFixedWidthsAndUniqueNames)
{
    for (const uint32_t rounds : {2u, 4u})
    {
        MakeJumpers(3, {1});
        // A name longer than 30 units whose cut would end inside a surrogate
        // pair.
        m_jumpers[2]->SetName(u"Abcdefghijklmnopqrstuvwxyz01\U0001F3BFzz");
        const CMCompetitionSettings settings = competitiontest::Individual(false, rounds, {-1, -1, -1, -1});
        auto run = MakeRun(settings, competitiontest::SmallHill());
        run->Begin();
        CMIndividualCompetitionSheet& sheet = Sheet();
        for (uint32_t r = 1; r <= rounds; ++r)
        {
            // By jumper: J1 and J2 tie every round, J3 is behind.
            for (uint32_t p = 0; p < run->GetStartOrderCount(); ++p)
            {
                // The start order may change from round to round, so distance and points are
                // chosen by jumper and not by place.
                CMIndividualResult* entry = run->GetStartOrderEntry(p);
                const CMSkiJumper* jumper = entry->GetSkiJumper();
                // J1 gets longer each round, with 101 and then 102, while J2 stays at 101. Both
                // still tie, because their points are the same.
                const float distance = jumper == m_jumpers[0].get()   ? 100.0f + r
                                       : jumper == m_jumpers[1].get() ? 101.0f
                                                                      : 99.5f;
                run->RecordJump(entry, distance, jumper == m_jumpers[2].get() ? 90.0f : 110.0f, 0.0f, 0.0f,
                                false);
            }
            // Nothing is written before the final result.
            sheet.Fill(run.get(), nullptr, r == rounds ? kSheetRoundRunning : kSheetRoundResult);
            // Two states are tried: an earlier round filled as a result, and the last round filled
            // as still running. Neither is a final result, so the click must write nothing.
            sheet.OnExport(0);
            EXPECT_TRUE(StatsFiles().empty());
            run->FinishRound();
            // The run stays in its last round, which makes the next fill the final result.
            if (r < rounds)
                run->NextRound();
        }
        sheet.Fill(run.get(), nullptr, kSheetRoundResult);
        EXPECT_EQ(sheet.GetTitle()->GetText(), u"Lindvika HS104 - Final result");
        EXPECT_FALSE(sheet.GetExportButton()->IsEmphasised());
        sheet.OnExport(0);
        ASSERT_FALSE(sheet.GetExportedPath().empty());
        EXPECT_TRUE(sheet.GetExportButton()->IsEmphasised());
        const std::u16string name =
            u"Individual competition " + GetTodayText() + u" Lindvika HS104 Final result";
        EXPECT_EQ(StatsFiles(), std::vector<std::u16string>{name + u".txt"});
        EXPECT_TRUE(sheet.GetMessageLabel()->IsVisible());
        EXPECT_EQ(sheet.GetMessageLabel()->GetText(), u"Saved as \"" + name + u".txt\" in the Stats folder.");
        // A second click writes nothing until the next fill.
        sheet.OnExport(0);
        EXPECT_EQ(StatsFiles().size(), 1u);
        sheet.Fill(run.get(), nullptr, kSheetRoundResult);
        EXPECT_FALSE(sheet.GetMessageLabel()->IsVisible());
        sheet.OnExport(0);
        // The second export gets a number in its name instead of replacing the first file.
        EXPECT_EQ(StatsFiles(), (std::vector<std::u16string>{name + u".txt", name + u"[2].txt"}));

        const std::string bytes = ReadFile(sheet.GetExportedPath());
        // The file starts with the three bytes of the UTF-8 mark, which are cut off before the
        // lines are compared.
        ASSERT_EQ(bytes.substr(0, 3), "\xEF\xBB\xBF");
        const std::vector<std::string> lines = Lines(bytes.substr(3));
        // Two title lines, a blank one, the column heads and three jumpers.
        ASSERT_EQ(lines.size(), 7u);
        EXPECT_EQ(lines[0], "Individual competition " + Utf8(GetTodayText()));
        EXPECT_EQ(lines[1], "Lindvika HS104 Final result");
        EXPECT_EQ(lines[2], "");
        // The fixed columns take 54 units, each round 13 and the total 10: 90 for two rounds and
        // 116 for four.
        const size_t width = 54 + 13 * rounds + 10;
        std::string head = "Rank  Bib   Name                           Nation     ";
        for (uint32_t k = 1; k <= rounds; ++k)
            head += "  " + std::to_string(k) +
                    (k == 1   ? "st"
                     : k == 2 ? "nd"
                     : k == 3 ? "rd"
                              : "th") +
                    " jump   ";
        head += "    Points";
        EXPECT_EQ(lines[3], head);
        // The first three lines are titles and a blank, so the width holds from the column heads
        // on.
        for (size_t i = 3; i < lines.size(); ++i)
            EXPECT_EQ(Units(lines[i]), width) << lines[i];
        // Ranks follow the totals; the long name is cut to 29 units and "."
        // without half a pair.
        EXPECT_EQ(lines[4].substr(0, 6), "1.    ");
        // J2 shares first place, so its rank is blank, and J3 is third and not second.
        EXPECT_EQ(lines[5].substr(0, 6), "      ");
        EXPECT_EQ(lines[6].substr(0, 6), "3.    ");
        // The name has 28 plain characters before the pair, so unit 29 would be the first half of
        // it. A space takes its place, and the dot makes 30.
        EXPECT_NE(lines[6].find("Abcdefghijklmnopqrstuvwxyz01 ."), std::string::npos) << lines[6];
        // A lone surrogate half has no valid UTF-8 form and usually turns into U+FFFD, so that
        // character must not appear.
        EXPECT_EQ(Utf8ToWide(lines[6]).find(u'\xFFFD'), std::u16string::npos);
        // The folder is emptied and made again for the next pass, whose first check expects no
        // files.
        std::filesystem::remove_all(Native(GetDocumentsPath(u"Hovarin\\Stats", false)));
        UserFolder(u"Stats");
    }
}

TEST_F(SheetTest, AFailedExportShowsItsMessageAndStaysAvailable)
{
    MakeJumpers(2);
    const CMCompetitionSettings settings = competitiontest::Individual(false, 1, {-1});
    auto run = MakeRun(settings, competitiontest::SmallHill());
    run->Begin();
    Jump(*run, {{100.0f, 110.0f}, {101.0f, 112.0f}});
    run->FinishRound();
    CMIndividualCompetitionSheet& sheet = Sheet();
    sheet.Fill(run.get(), nullptr, kSheetRoundResult);
    // A file where the Stats folder should be.
    const std::filesystem::path stats(Native(GetDocumentsPath(u"Hovarin\\Stats", false)));
    std::filesystem::remove_all(stats);
    // The stream is a temporary and closes at the end of the statement, so the file is complete
    // before the export runs into it.
    std::ofstream(stats) << "x";
    sheet.OnExport(0);
    EXPECT_TRUE(sheet.GetExportedPath().empty());
    EXPECT_TRUE(sheet.GetMessageLabel()->IsVisible());
    EXPECT_NE(sheet.GetMessageLabel()->GetText().find(u"Could not save the file"), std::u16string::npos)
        << Utf8(sheet.GetMessageLabel()->GetText());
    // A failed attempt does not use up the one export of this fill: the button stays available,
    // and the retry below works without a new fill.
    EXPECT_FALSE(sheet.GetExportButton()->IsEmphasised());
    // Once the folder is back the same click writes.
    std::filesystem::remove(stats);
    std::filesystem::create_directory(stats);
    sheet.OnExport(0);
    EXPECT_FALSE(sheet.GetExportedPath().empty());
    EXPECT_TRUE(sheet.GetExportButton()->IsEmphasised());
}

// Six jumpers make three pairs. In the start list the shade follows bit 2 of the pair position, so
// 0 and 1 are plain, 2 and 3 shaded, 4 and 5 plain again. Once a pair has jumped, sorting, dimming
// and the pair list take over.
TEST_F(SheetTest, KnockoutRoundsSortByPairsDimTheLosersAndShowTheLastPair)
{
    MakeJumpers(6, {3});
    // Three pair winners go on, no lucky losers.
    const CMCompetitionSettings settings = competitiontest::Individual(false, 2, {-1, 3}, {1});
    auto run = MakeRun(settings, competitiontest::SmallHill());
    run->Begin();
    ASSERT_TRUE(settings.IsKnockoutRound(1));
    CMIndividualCompetitionSheet& sheet = Sheet();
    sheet.Fill(run.get(), run->GetStartOrderEntry(0), kSheetStartList);
    EXPECT_EQ(sheet.GetTitle()->GetText(), u"Lindvika HS104 - Start list, round 1 (KO)");
    EXPECT_EQ(sheet.GetResultList()->GetHeight(), 625.0f);
    EXPECT_FALSE(sheet.GetDuelList()->IsVisible());
    // Pairs share a shade before they jump.
    for (size_t x = 0; x < sheet.GetRows().size(); ++x)
        EXPECT_EQ(sheet.GetRows()[x]->IsHighlighted(),
                  (sheet.GetRowEntries()[x]->GetPairPosition() & 2) != 0);

    // The first pair jumps; the sheet shows it in the pair list.
    Jump(*run, {{110.0f, 120.0f}, {100.0f, 100.0f}});
    // The current entry names the pair to show and is set before the fill that builds the pair
    // rows. The entry given to the fill is another one, the next on turn.
    sheet.SetCurrentEntry(run->GetStartOrderEntry(1));
    sheet.Fill(run.get(), run->GetStartOrderEntry(2), kSheetRoundRunning);
    // The result list gives up 75 of its 625 units of height to make room for the pair list.
    EXPECT_EQ(sheet.GetResultList()->GetHeight(), 550.0f);
    EXPECT_TRUE(sheet.GetDuelList()->IsVisible());
    ASSERT_NE(sheet.GetDuelRowFirst(), nullptr);
    ASSERT_NE(sheet.GetDuelRowSecond(), nullptr);
    // The pair keeps its start order in the pair list. Here the first starter also wins, 120
    // points to 100, so the result list has the same order.
    const CMIndividualResult* first = run->GetStartOrderEntry(0);
    const CMIndividualResult* second = run->GetStartOrderEntry(1);
    EXPECT_EQ(sheet.GetDuelRowFirst()->GetLabel(CMIndividualResultRow::kName)->GetText(),
              first->GetSkiJumper()->GetName());
    EXPECT_EQ(sheet.GetDuelRowSecond()->GetLabel(CMIndividualResultRow::kName)->GetText(),
              second->GetSkiJumper()->GetName());
    EXPECT_EQ(sheet.GetDuelRowFirst()->GetRoundLabel(0)->GetText(), FormatDistance(110.0f));
    EXPECT_EQ(sheet.GetDuelRowFirst()->GetLabel(CMIndividualResultRow::kTotal)->GetText(), u"120.0");
    // The jumped rows come first, the better first; the loser is out and
    // dimmed (a CPU jumper to half).
    EXPECT_EQ(sheet.GetRowEntries()[0], first);
    EXPECT_EQ(sheet.GetRowEntries()[1], second);
    const auto base = [](const CMIndividualResult* entry)
    { return entry->GetSkiJumper()->GetPlayer() != nullptr ? kHuman : kCpu; };
    EXPECT_EQ(sheet.GetRows()[0]->GetLabel(CMIndividualResultRow::kName)->GetColour(), base(first));
    // J4 is the player's jumper and may be in the first pair, so the factor depends on who lost: a
    // player's row is dimmed less than a CPU row.
    const float dim = base(second) == kHuman ? 0.65f : 0.5f;
    EXPECT_EQ(sheet.GetRows()[1]->GetLabel(CMIndividualResultRow::kName)->GetColour(),
              ScaleColour(base(second), dim));
    // The rows that still jump follow in start order.
    for (size_t x = 2; x < sheet.GetRowEntries().size(); ++x)
        EXPECT_EQ(sheet.GetRowEntries()[x], run->GetStartOrderEntry(static_cast<uint32_t>(x))) << x;
}

// The two pages exclude each other, and each shows the button that leads to the other. The second
// half checks which clicks are passed on as events.
TEST_F(SheetTest, InfoAndResultsPagesSwapTheirButtons)
{
    CMIndividualCompetitionSheet& sheet = Sheet();
    guitest::EventLog events;
    events.Watch(&sheet,
                 {CMResultSheet::kContinueEvent, CMResultSheet::kHillInfoEvent, CMResultSheet::kStatsEvent});
    sheet.ShowHillInfo(true);
    EXPECT_TRUE(sheet.GetHillInfoPanel()->IsVisible());
    EXPECT_TRUE(sheet.GetStatsButton()->IsVisible());
    EXPECT_FALSE(sheet.GetInfoButton()->IsVisible());
    EXPECT_FALSE(sheet.GetResultsPanel()->IsVisible());
    sheet.ShowHillInfo(false);
    EXPECT_FALSE(sheet.GetHillInfoPanel()->IsVisible());
    EXPECT_TRUE(sheet.GetResultsPanel()->IsVisible());
    sheet.SetWaiting(true);
    EXPECT_EQ(sheet.GetContinueButton()->GetCaption()->GetText(), u"Wait");
    EXPECT_TRUE(sheet.GetContinueButton()->IsEmphasised());
    // A click while waiting has to be dropped at once. The deferred calls run only after waiting
    // has ended, so a click checked that late would add a second continue event to the list below.
    sheet.OnContinue(0);
    sheet.SetWaiting(false);
    EXPECT_EQ(sheet.GetContinueButton()->GetCaption()->GetText(), u"Continue");
    sheet.OnContinue(0);
    sheet.OnInfo(0);
    sheet.OnStats(0);
    Manager()->RunDeferredCalls();
    EXPECT_EQ(events.Take(),
              (std::vector<int32_t>{CMResultSheet::kContinueEvent, CMResultSheet::kHillInfoEvent,
                                    CMResultSheet::kStatsEvent}));
}

// Four jumpers try for three places, and one of them is entered as pre-qualified. The start list
// refuses the export, the result of the finished round allows it.
TEST_F(SheetTest, TheQualificationSheetShowsStatusesAndExportsItsResult)
{
    MakeJumpers(4, {0});
    CMCompetitionSettings settings = competitiontest::Individual(true, 1, {3});
    auto run = std::make_unique<CMIndividualCompetition>(
        competitiontest::SmallHill(),
        competitiontest::FlatCpuTable(*competitiontest::SmallHill(), 100.0f, 18.0f), &settings);
    for (uint32_t i = 0; i < 4; ++i)
        run->AddJumper(m_jumpers[i].get(), 4 - i, 0, i == 3, i);
    run->Begin();
    ASSERT_EQ(run->GetRound(), 0u);
    CMIndividualQualificationSheet& sheet = QualificationSheet();
    sheet.Fill(run.get(), run->GetStartOrderEntry(0)->GetSkiJumper(), kSheetStartList);
    EXPECT_EQ(sheet.GetTitle()->GetText(), u"Lindvika HS104 - Qualification start list");
    EXPECT_TRUE(sheet.GetExportButton()->IsEmphasised());
    sheet.OnExport(0);
    EXPECT_TRUE(sheet.GetExportedPath().empty());
    // Distance and points rise with the start position, so the later starters do better and the
    // result has to reorder the rows.
    for (uint32_t p = 0; p < run->GetStartOrderCount(); ++p)
        run->RecordJump(run->GetStartOrderEntry(p), 100.0f + p, 100.0f + p, 0.0f, 0.0f, false);
    run->FinishRound();
    sheet.Fill(run.get(), nullptr, kSheetRoundResult);
    EXPECT_EQ(sheet.GetTitle()->GetText(), u"Lindvika HS104 - Qualification result");
    ASSERT_EQ(sheet.GetRows().size(), run->GetStartOrderCount());
    for (size_t x = 0; x < sheet.GetRows().size(); ++x)
    {
        const CMIndividualResult& entry = *sheet.GetRowEntries()[x];
        // Being pre-qualified is asked first, so such a jumper never reads as merely qualified. A
        // blank status means the jumper is out.
        const std::u16string status = entry.IsPrequalified() ? u"Pre-qual."
                                      : entry.HasAdvanced(0) ? u"Qualified"
                                                             : u"";
        EXPECT_EQ(sheet.GetRows()[x]->GetLabel(CMIndividualQualificationRow::kStatus)->GetText(), status)
            << x;
        // No row may sort before the one above it. The order is checked through the comparison
        // function, so equal neighbours pass as well.
        if (x > 0)
            EXPECT_FALSE(CompareTrialSheetOrder(sheet.GetRowEntries()[x], sheet.GetRowEntries()[x - 1]));
    }
    EXPECT_FALSE(sheet.GetExportButton()->IsEmphasised());
    sheet.OnExport(0);
    ASSERT_FALSE(sheet.GetExportedPath().empty());
    const std::vector<std::string> lines = Lines(ReadFile(sheet.GetExportedPath()).substr(3));
    // Four lines stand before the jumpers: two titles, a blank and the column heads.
    ASSERT_EQ(lines.size(), 4u + run->GetStartOrderCount());
    EXPECT_EQ(lines[1], "Lindvika HS104 Qualification result");
    EXPECT_EQ(lines[3],
              "Rank  Bib   Name                           Nation       Distance       Points      Status");
    for (size_t i = 3; i < lines.size(); ++i)
        EXPECT_EQ(Units(lines[i]), 89u) << lines[i];
}

// Width counts UTF-16 units. Short text is padded on the right or on the left; longer text keeps
// one unit less than the width and ends in a dot on both sides.
TEST_F(SheetTest, ExportCellsNeverKeepHalfASurrogatePair)
{
    struct Case
    {
        std::u16string text;
        uint32_t width;
        std::u16string left;
        std::u16string right;
    };
    // With width 5 four units are kept. In the third case the fourth is the first half of the pair
    // and becomes a space; in the fourth case the pair fills units 3 and 4 and stays whole. Width
    // 0 gives an empty cell without even the dot.
    const Case cases[] = {
        {u"abc", 5, u"abc  ", u"  abc"},
        {u"abcdef", 5, u"abcd.", u"abcd."},
        {u"abc\U0001F3BFx", 5, u"abc .", u"abc ."},
        {u"ab\U0001F3BFxy", 5, u"ab\U0001F3BF.", u"ab\U0001F3BF."},
        {u"abc", 0, u"", u""},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(FitExportLeft(c.text, c.width), c.left) << Utf8(c.text);
        EXPECT_EQ(FitExportRight(c.text, c.width), c.right) << Utf8(c.text);
    }
}

} // namespace
