/*
 * Checks the texts, positions, colours and exported files of the two team sheets, using runs whose
 * jumps are chosen so that ranks and totals can be worked out by hand. A test makes teams and
 * settings, begins a run, records jumps group by group, and calls Fill to bring the run's state
 * onto a sheet; a sheet already shown is filled again after the run has changed. Exports go to the
 * Stats folder of the user folder, which the tests list, read back and, where needed, clear or
 * block.
 */
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>

#include <gtest/gtest.h>

#include "competition/screens/individual_result_rows.h"
#include "competition/screens/team_competition_sheet.h"
#include "competition/screens/team_qualification_sheet.h"
#include "competition/screens/team_result_rows.h"
#include "core/date.h"
#include "core/file_system.h"
#include "core/text_conversion.h"
#include "gui/buttons.h"
#include "gui/colour_functions.h"
#include "gui/label.h"
#include "gui/row_bands.h"
#include "gui/scroll_bars.h"
#include "hill/global_hill_records.h"
#include "tests/competition/screens/jumper_colours.h"
#include "tests/competition/screens/sheet_export_test_support.h"
#include "tests/competition/screens/team_screens_test_support.h"

using namespace screenstest;

namespace
{

// Fixture for both sheets. Group and Round drive the run by start position rather than by team, so
// a test that needs a certain team's result has to look up who stands at that position.
class TeamSheetTest : public TeamScreensTest
{
protected:
    CMTeamCompetitionSheet& Sheet() { return Show(new CMTeamCompetitionSheet(Manager())); }
    CMTeamQualificationSheet& TrialSheet() { return Show(new CMTeamQualificationSheet(Manager())); }

    // One member group of the current round: the team at start position p
    // jumps distance(p) and points(p).
    template <typename Distance, typename Points>
    static void Group(CMTeamCompetition& run, uint32_t member, const Distance& distance, const Points& points)
    {
        run.SetCurrentGroup(member);
        // The group is selected before its first jump and finished only after every team in the
        // start order has jumped, as the standings are read between groups.
        for (uint32_t p = 0; p < run.GetStartOrderCount(); ++p)
            run.RecordJump(run.GetStartOrderEntry(p), member, distance(p), points(p), false);
        run.FinishGroup();
    }

    // Every member group of the current round with the same jumps.
    template <typename Distance, typename Points>
    static void Round(CMTeamCompetition& run, const Distance& distance, const Points& points)
    {
        // The member count comes from the run, so the same call plays two groups for a super team
        // competition and four for a team competition.
        for (uint32_t m = 0; m < run.GetMemberCount(); ++m)
            Group(run, m, distance, points);
    }

    // Rank cells in the order the blocks stand on the sheet. A team that ties with the one above
    // it gives an empty text, not a repeated rank.
    static std::vector<std::u16string> RankTexts(const std::vector<CMTeamBlockBase*>& blocks)
    {
        std::vector<std::u16string> texts;
        for (const CMTeamBlockBase* block : blocks)
            texts.push_back(block->GetLabel(CMTeamBlockBase::kRank)->GetText());
        return texts;
    }

    // The sheets hold different block types; both overloads reduce them to base pointers so that
    // RankTexts serves either. The sheet keeps ownership.
    static std::vector<CMTeamBlockBase*> Blocks(const CMTeamCompetitionSheet& sheet)
    {
        std::vector<CMTeamBlockBase*> blocks;
        for (const auto& block : sheet.GetBlocks())
            blocks.push_back(block.Get());
        return blocks;
    }

    static std::vector<CMTeamBlockBase*> Blocks(const CMTeamQualificationSheet& sheet)
    {
        std::vector<CMTeamBlockBase*> blocks;
        for (const auto& block : sheet.GetBlocks())
            blocks.push_back(block.Get());
        return blocks;
    }

    // Sorted because a directory iterator promises no order. The iterator throws when the folder
    // does not exist, so a test that deletes the folder must make it again before calling this.
    std::vector<std::u16string> StatsFiles()
    {
        std::vector<std::u16string> names;
        for (const auto& entry :
             std::filesystem::directory_iterator(Native(GetDocumentsPath(u"Hovarin\\Stats", false))))
            names.push_back(Utf8ToWide(entry.path().filename().string()));
        std::sort(names.begin(), names.end());
        return names;
    }

    competitiontest::PinnedClockSeed m_seed;
};

// Plays no jump: everything checked here is the layout and the start list of a run that has just
// begun, for two rounds of four members and for three rounds of two.
TEST_F(TeamSheetTest, RoundHeadersAndMemberCellsFollowTheRoundCount)
{
    struct Case
    {
        bool superTeam;
        std::vector<float> headers;
    };
    // Two headers stand 140 apart, three stand 120 apart.
    for (const Case& c : {Case{false, {830.0f, 970.0f}}, Case{true, {750.0f, 870.0f, 990.0f}}})
    {
        MakeTeams({u"FIN", u"GER"}, c.superTeam);
        const CMCompetitionSettings settings = TeamSettings(c.superTeam, false);
        auto run = MakeTeamRun(settings, competitiontest::SmallHill());
        run->Begin();
        CMTeamCompetitionSheet& sheet = Sheet();
        sheet.Fill(run.get(), run->GetStartOrderEntry(0), 0, kSheetStartList);
        for (uint32_t i = 0; i < 4; ++i)
        {
            // All four headers are looked at, so the ones beyond the round count are proved hidden
            // and not merely ignored.
            EXPECT_EQ(sheet.GetRoundHeader(i)->IsVisible(), i < c.headers.size()) << i;
            if (i < c.headers.size())
            {
                EXPECT_FLOAT_EQ(sheet.GetRoundHeader(i)->GetX(), c.headers[i]) << i;
                // A member's distance stands 50 left of its header's right edge.
                EXPECT_FLOAT_EQ(sheet.GetBlocks()[0]->GetMemberRow(0)->GetRoundLabel(i)->GetX(), c.headers[i] - 50.0f);
            }
        }
        const uint32_t members = c.superTeam ? 2 : 4;
        // Each team takes one row for itself and one per member: 2 * (4 + 1) = 10 rows for teams,
        // 2 * (2 + 1) = 6 for super teams.
        EXPECT_EQ(sheet.GetScrollBar()->GetItemCount(), 2 * (members + 1));
        // Mode 0: every team "-", no totals, EXPORT inactive, the start list title.
        EXPECT_EQ(RankTexts(Blocks(sheet)), (std::vector<std::u16string>{u"-", u"-"}));
        EXPECT_EQ(sheet.GetBlocks()[0]->GetLabel(CMTeamBlockBase::kTotal)->GetText(), u"");
        EXPECT_TRUE(sheet.GetExportButton()->IsEmphasised());
        EXPECT_EQ(sheet.GetTitle()->GetText(), u"Lindvika HS104 - Start list, round 1");
        // Blocks follow each other by (members + 1) rows; member lines below
        // their block, odd ones shaded.
        EXPECT_FLOAT_EQ(sheet.GetBlocks()[1]->GetY(), 25.0f * static_cast<float>(members + 1));
        for (uint32_t m = 0; m < members; ++m)
        {
            const CMTeamResultRow& line = *sheet.GetBlocks()[1]->GetMemberRow(m);
            // Rows are 25 high and member lines use the same coordinates as the blocks. With four
            // members the second block stands at 125 and its first member at 25 * 6 = 150.
            EXPECT_FLOAT_EQ(line.GetY(), 25.0f * static_cast<float>(members + 2 + m));
            EXPECT_EQ(line.IsHighlighted(), (m & 1) != 0);
            // The start number, then the member counted from 1: the second block's first line
            // reads "2-1".
            EXPECT_EQ(line.GetLabel(CMTeamSheetLine::kNumber)->GetText(), u"2-" + UnsignedToText(m + 1));
        }
        // Before the round the blocks stand in start-number order.
        const CMTeamResult& first = *sheet.GetBlockEntries()[0];
        EXPECT_EQ(first.GetStartNumber(), 1u);
        // Either team may have start number 1, so the expected country name is picked by the code
        // found there.
        const std::u16string code = first.GetTeam()->GetName();
        EXPECT_EQ(sheet.GetBlocks()[0]->GetLabel(CMTeamBlockBase::kName)->GetText(),
                  code == u"FIN" ? u"Finland" : u"Germany");
        EXPECT_EQ(sheet.GetBlocks()[0]->GetLabel(CMTeamBlockBase::kNation)->GetText(), code);
        const std::u16string next = run->GetStartOrderEntry(0)->GetTeam()->GetName();
        EXPECT_EQ(sheet.GetNextJumperLabel()->GetText(), u"Next: " + next + u" - " + next + u"1");
    }
}

// Three teams after two of four groups, with one person among CPU members: the third member of
// GER, given as team 1, member 2. The record panels are checked on the same run afterwards.
TEST_F(TeamSheetTest, TiesBestDistancesAndPeopleShowOnTheSheet)
{
    MakeTeams({u"FIN", u"GER", u"NOR"}, false, {{1, 2}});
    const CMCompetitionSettings settings = TeamSettings(false, false);
    auto run = MakeTeamRun(settings, competitiontest::SmallHill());
    run->Begin();
    // Positions 0 and 1 tie; the longest distance is shared by two members.
    Group(run.get()[0], 0, [](uint32_t p) { return p == 2 ? 130.0f : 120.0f; },
          [](uint32_t p) { return p == 2 ? 100.0f : 110.0f; });
    // 130.004 m here and 130 m in the group before must count as the same longest distance,
    // although the stored values differ. Totals are now 110 + 100 = 210 for positions 0 and 1, and
    // 100 + 100 = 200 for position 2.
    Group(run.get()[0], 1, [](uint32_t p) { return p == 0 ? 130.004f : 110.0f; },
          [](uint32_t) { return 100.0f; });
    CMTeamCompetitionSheet& sheet = Sheet();
    sheet.Fill(run.get(), run->GetStartOrderEntry(0), 2, kSheetRoundRunning);
    // 210, 210 and 200 points: the tied second team has an empty cell, and the next one is third,
    // not second.
    EXPECT_EQ(RankTexts(Blocks(sheet)), (std::vector<std::u16string>{u"1.", u"", u"3."}));
    EXPECT_EQ(sheet.GetTitle()->GetText(), u"Lindvika HS104 - Round 1");
    EXPECT_TRUE(sheet.GetExportButton()->IsEmphasised());
    const uint32_t bright = MakeColourBrighter(kCpu);
    uint32_t lit = 0;
    for (const auto& block : sheet.GetBlocks())
        for (uint32_t m = 0; m < 4; ++m)
        {
            const CMTeamResultRow& line = *block->GetMemberRow(m);
            // The name's colour is the row's own base colour, so a brighter distance is recognised
            // on a person's row as well as on a CPU row.
            const uint32_t base = line.GetLabel(CMTeamSheetLine::kName)->GetColour();
            if (line.GetRoundLabel(0)->GetColour() != base)
            {
                EXPECT_EQ(line.GetRoundLabel(0)->GetColour(), MakeColourBrighter(base));
                ++lit;
            }
        }
    // One for each of the two 130 m jumps. One would mean that the 0.004 m had decided; more would
    // mean that shorter jumps are lit too.
    EXPECT_EQ(lit, 2u);
    // If brightening left the CPU colour as it is, a lit cell could not be told from a plain one.
    EXPECT_NE(bright, kCpu);
    // The person's line in its own colour; total and place only after a jump.
    for (const auto& block : sheet.GetBlocks())
    {
        const bool germany = block->GetLabel(CMTeamBlockBase::kNation)->GetText() == u"GER";
        // Member 2 has not jumped yet, so the name colour is already set while total and place are
        // still empty; member 0 has jumped and shows a place in parentheses.
        EXPECT_EQ(block->GetMemberRow(2)->GetLabel(CMTeamSheetLine::kName)->GetColour(),
                  germany ? kPerson : kCpu);
        EXPECT_EQ(block->GetMemberRow(2)->GetLabel(CMTeamResultRow::kTotal)->GetText(), u"");
        EXPECT_EQ(block->GetMemberRow(2)->GetLabel(CMTeamResultRow::kRank)->GetText(), u"");
        EXPECT_NE(block->GetMemberRow(0)->GetLabel(CMTeamResultRow::kRank)->GetText(), u"");
        EXPECT_EQ(block->GetMemberRow(0)->GetLabel(CMTeamResultRow::kRank)->GetText().front(), u'(');
    }
    // No global record: "SNA" and no value; a CPU member: "PLCPU".
    EXPECT_EQ(sheet.GetGlobalRecordPanel()->GetLabel(CMInfoPanel::kText)->GetText(), u"n/a");
    EXPECT_EQ(sheet.GetGlobalRecordPanel()->GetLabel(CMInfoPanel::kValue)->GetText(), u"");
    EXPECT_TRUE(sheet.GetPersonalRecordPanel()->IsVisible());
    // A record with a replay: the country in parentheses here, after ", "
    // on the trial sheet.
    run->SetGlobalHillRecord(CMCountedPtr<CMGlobalHillRecord>(
        new CMGlobalHillRecord(u"Ann", u"NOR", u"2020-01-01", 105.5f, 1, 7)));
    // The sheet is filled again to take up the record. With no next jumper passed, the personal
    // record panel goes away and the "Next" text is emptied.
    sheet.Fill(run.get(), nullptr, 0, kSheetRoundRunning);
    EXPECT_EQ(sheet.GetGlobalRecordPanel()->GetLabel(CMInfoPanel::kText)->GetText(), u"Ann (NOR)");
    EXPECT_EQ(sheet.GetGlobalRecordPanel()->GetLabel(CMInfoPanel::kValue)->GetText(), u"105.50 m");
    EXPECT_FALSE(sheet.GetPersonalRecordPanel()->IsVisible());
    EXPECT_EQ(sheet.GetNextJumperLabel()->GetText(), u"");
    CMTeamQualificationSheet& trial = TrialSheet();
    trial.Fill(run.get(), nullptr, 0, kSheetStartList);
    EXPECT_EQ(trial.GetGlobalRecordPanel()->GetLabel(CMInfoPanel::kText)->GetText(), u"Ann, NOR");
    // The same record with 0 as its last argument instead of 7 has no replay, and the sheet shows
    // "n/a" as if there were no record.
    run->SetGlobalHillRecord(CMCountedPtr<CMGlobalHillRecord>(
        new CMGlobalHillRecord(u"Ann", u"NOR", u"2020-01-01", 105.5f, 1, 0)));
    sheet.Fill(run.get(), nullptr, 0, kSheetRoundRunning);
    EXPECT_EQ(sheet.GetGlobalRecordPanel()->GetLabel(CMInfoPanel::kText)->GetText(), u"n/a");
}

// Plays whole competitions, then exports the result twice and takes the text file apart line by
// line.
TEST_F(TeamSheetTest, TheFinalResultListsEveryTeamAndExportsOnce)
{
    struct Case
    {
        bool superTeam;
        uint32_t teams;
    };
    // Ten teams are enough for two of them to drop out after round 1; three super teams all stay
    // in.
    for (const Case& c : {Case{false, 10}, Case{true, 3}})
    {
        std::vector<std::u16string> codes = {u"AUT", u"FIN", u"GER", u"NOR", u"POL", u"SLO", u"JPN", u"SUI", u"CZE",
                                             u"USA"};
        codes.resize(c.teams);
        MakeTeams(codes, c.superTeam);
        const CMCompetitionSettings settings = TeamSettings(c.superTeam, false);
        auto run = MakeTeamRun(settings, competitiontest::SmallHill());
        run->Begin();
        const uint32_t rounds = settings.GetRoundCount();
        CMTeamCompetitionSheet& sheet = Sheet();
        for (uint32_t round = 1; round <= rounds; ++round)
        {
            // AUT and FIN tie in every round; the others follow the list.
            const auto points = [&](uint32_t p) {
                // Looked up by name because p is a place in the start order, which need not be the
                // order of `codes`.
                const std::u16string& code = run->GetStartOrderEntry(p)->GetTeam()->GetName();
                const auto at = std::find(codes.begin(), codes.end(), code) - codes.begin();
                // The index is raised to at least 1, which makes the tie: AUT (0) and FIN (1) both
                // get 199, GER (2) gets 198, and USA (9) 191.
                return 200.0f - static_cast<float>(std::max<std::ptrdiff_t>(at, 1));
            };
            Round(*run, [](uint32_t p) { return 100.0f + static_cast<float>(p); }, points);
            sheet.Fill(run.get(), nullptr, 0, kSheetRoundResult);
            // An emphasised EXPORT button is the inactive one, so it opens only with the result of
            // the last round.
            EXPECT_EQ(sheet.GetExportButton()->IsEmphasised(), round < rounds) << round;
            if (round < rounds)
                run->NextRound();
        }
        EXPECT_EQ(sheet.GetTitle()->GetText(), u"Lindvika HS104 - Final result");
        // Teams that dropped out keep their block in the final result.
        EXPECT_EQ(sheet.GetBlocks().size(), c.teams);
        sheet.OnExport(0);
        ASSERT_FALSE(sheet.GetExportedPath().empty());
        EXPECT_TRUE(sheet.GetExportButton()->IsEmphasised());
        const std::u16string kind = c.superTeam ? u"Super team competition" : u"Team competition";
        const std::u16string name = kind + u" " + GetTodayText() + u" Lindvika HS104 Final result";
        EXPECT_EQ(StatsFiles(), std::vector<std::u16string>{name + u".txt"});
        EXPECT_EQ(sheet.GetMessageLabel()->GetText(), u"Saved as \"" + name + u".txt\" in the Stats folder.");
        // A second press without a new Fill must write nothing, so there is still one file.
        sheet.OnExport(0);
        EXPECT_EQ(StatsFiles().size(), 1u);
        // Fill makes the export available again. The name is taken by then, so "[2]" is added
        // instead of overwriting the first file; "." sorts before "[", which gives this order.
        sheet.Fill(run.get(), nullptr, 0, kSheetRoundResult);
        sheet.OnExport(0);
        EXPECT_EQ(StatsFiles(), (std::vector<std::u16string>{name + u".txt", name + u"[2].txt"}));

        const std::string bytes = ReadFile(sheet.GetExportedPath());
        // The file starts with the three bytes of the UTF-8 byte order mark, cut off before the
        // lines are split.
        ASSERT_EQ(bytes.substr(0, 3), "\xEF\xBB\xBF");
        const std::vector<std::string> lines = Lines(bytes.substr(3));
        const uint32_t members = c.superTeam ? 2 : 4;
        // Four head lines, then for each team its own line, its members and an empty line: 4 + 10
        // * 6 = 64 for the teams, 4 + 3 * 4 = 16 for the super teams.
        ASSERT_EQ(lines.size(), 4 + c.teams * (members + 2));
        EXPECT_EQ(lines[0], Utf8(kind + u" " + GetTodayText()));
        EXPECT_EQ(lines[1], "Lindvika HS104 Final result");
        EXPECT_EQ(lines[2], "");
        std::string head = "Rank  Bib   Team                           Nation     ";
        for (uint32_t k = 1; k <= rounds; ++k)
            head += "  " + std::to_string(k) + (k == 1 ? "st" : k == 2 ? "nd" : "rd") + " jump   ";
        head += "    Points";
        EXPECT_EQ(lines[3], head);
        // 54 columns up to the end of Nation, 13 for each round and 10 for the points: 90 with two
        // rounds, 103 with three. Member lines are 8 wider, as their place follows the points.
        const size_t teamWidth = 54 + 13 * rounds + 10;
        for (uint32_t t = 0; t < c.teams; ++t)
        {
            const size_t at = 4 + t * (members + 2);
            EXPECT_EQ(Units(lines[at]), teamWidth) << lines[at];
            for (uint32_t m = 1; m <= members; ++m)
                EXPECT_EQ(Units(lines[at + m]), teamWidth + 8) << lines[at + m];
            EXPECT_EQ(lines[at + members + 1], "");
        }
        // The tie: the second team's rank cell is empty.
        EXPECT_EQ(lines[4].substr(0, 6), "1.    ");
        EXPECT_EQ(lines[4 + members + 2].substr(0, 6), "      ");
        if (c.teams == 10)
        {
            // The two teams out after round 1 come last, their members marked.
            const std::string& out = lines[4 + 9 * (members + 2) + 1];
            EXPECT_NE(out.substr(out.size() - 7).find("(*"), std::string::npos) << out;
            const std::string& in = lines[4 + 1];
            EXPECT_EQ(in.substr(in.size() - 7).find("(*"), std::string::npos) << in;
        }
        // A member line: empty rank, "start number-member", the name.
        EXPECT_EQ(lines[5].substr(0, 6), "      ");
        // Columns 6 to 11 are the Bib column.
        EXPECT_NE(lines[5].substr(6, 6).find("-1 "), std::string::npos) << lines[5];
        // Emptied and made anew, or the next case would find this one's files in its listing.
        std::filesystem::remove_all(Native(GetDocumentsPath(u"Hovarin\\Stats", false)));
        UserFolder(u"Stats");
    }
}

// All three super team rounds are played so that the export is open before the folder is blocked.
TEST_F(TeamSheetTest, AFailedExportShowsItsMessageAndStaysAvailable)
{
    MakeTeams({u"FIN", u"GER"}, true);
    const CMCompetitionSettings settings = TeamSettings(true, false);
    auto run = MakeTeamRun(settings, competitiontest::SmallHill());
    run->Begin();
    for (uint32_t round = 1; round <= 3; ++round)
    {
        Round(*run, [](uint32_t) { return 100.0f; }, [](uint32_t p) { return 90.0f + static_cast<float>(p); });
        if (round < 3)
            run->NextRound();
    }
    CMTeamCompetitionSheet& sheet = Sheet();
    sheet.Fill(run.get(), nullptr, 0, kSheetRoundResult);
    const std::filesystem::path stats(Native(GetDocumentsPath(u"Hovarin\\Stats", false)));
    std::filesystem::remove_all(stats);
    // A plain file takes the folder's name, so nothing can be created beneath it and the export
    // has to fail. The stream is a temporary and is closed at the end of the statement.
    std::ofstream(stats) << "x";
    sheet.OnExport(0);
    EXPECT_TRUE(sheet.GetExportedPath().empty());
    EXPECT_TRUE(sheet.GetMessageLabel()->IsVisible());
    EXPECT_NE(sheet.GetMessageLabel()->GetText().find(u"Could not save the file"), std::u16string::npos)
        << Utf8(sheet.GetMessageLabel()->GetText());
    // After a failure the button stays active, unlike after a successful export.
    EXPECT_FALSE(sheet.GetExportButton()->IsEmphasised());
    std::filesystem::remove(stats);
    std::filesystem::create_directory(stats);
    // With the folder back, the same sheet exports without another Fill.
    sheet.OnExport(0);
    EXPECT_FALSE(sheet.GetExportedPath().empty());
}

// Follows one trial from its start list to the exported file; the trial is round 0 of the run.
TEST_F(TeamSheetTest, TheTrialSheetShowsTrialRanksAndExportsTheTrialResult)
{
    MakeTeams({u"FIN", u"GER", u"NOR"}, false);
    const CMCompetitionSettings settings = TeamSettings(false, true);
    auto run = MakeTeamRun(settings, competitiontest::SmallHill());
    run->Begin();
    ASSERT_EQ(run->GetRound(), 0u);
    CMTeamQualificationSheet& sheet = TrialSheet();
    sheet.Fill(run.get(), run->GetStartOrderEntry(0), 0, kSheetStartList);
    EXPECT_EQ(RankTexts(Blocks(sheet)), (std::vector<std::u16string>{u"-", u"-", u"-"}));
    EXPECT_EQ(sheet.GetTitle()->GetText(), u"Lindvika HS104 - Trial round start list");
    // Nobody has jumped, so the distance cell is hidden rather than filled with a zero.
    EXPECT_FALSE(
        sheet.GetBlocks()[0]->GetMemberRow(0)->GetLabel(CMTeamTrialResultRow::kDistance)->IsVisible());
    EXPECT_TRUE(sheet.GetExportButton()->IsEmphasised());
    // On a start list a press of EXPORT has no effect, even when the handler is called directly.
    sheet.OnExport(0);
    EXPECT_TRUE(sheet.GetExportedPath().empty());

    // Positions 1 and 2 tie; position 0 leads with the longest jump.
    Round(*run, [](uint32_t p) { return p == 0 ? 125.0f : 110.0f; },
          [](uint32_t p) { return p == 0 ? 120.0f : 100.0f; });
    sheet.Fill(run.get(), nullptr, 0, kSheetRoundResult);
    EXPECT_EQ(sheet.GetTitle()->GetText(), u"Lindvika HS104 - Trial round result");
    // Four members at 120 points give 480 for position 0; the other two have 400 each, so the
    // second of them has an empty rank.
    EXPECT_EQ(RankTexts(Blocks(sheet)), (std::vector<std::u16string>{u"1.", u"2.", u""}));
    // All four members of the leading team jumped 125 m and share the longest distance, so even
    // the last row is lit, while the 110 m in the next block keeps the plain colour.
    const CMTeamTrialResultRow& best = *sheet.GetBlocks()[0]->GetMemberRow(3);
    EXPECT_TRUE(best.GetLabel(CMTeamTrialResultRow::kDistance)->IsVisible());
    EXPECT_EQ(best.GetLabel(CMTeamTrialResultRow::kDistance)->GetText(), FormatDistance(125.0f));
    EXPECT_EQ(best.GetLabel(CMTeamTrialResultRow::kDistance)->GetColour(), MakeColourBrighter(kCpu));
    EXPECT_EQ(sheet.GetBlocks()[1]->GetMemberRow(0)->GetLabel(CMTeamTrialResultRow::kDistance)->GetColour(),
              kCpu);
    EXPECT_EQ(sheet.GetBlocks()[0]->GetLabel(CMTeamBlockBase::kTotal)->GetText(), u"480.0");
    EXPECT_FALSE(sheet.GetExportButton()->IsEmphasised());
    sheet.OnExport(0);
    ASSERT_FALSE(sheet.GetExportedPath().empty());
    const std::vector<std::string> lines = Lines(ReadFile(sheet.GetExportedPath()).substr(3));
    ASSERT_EQ(lines.size(), 4u + 3u * 6u);
    EXPECT_EQ(lines[1], "Lindvika HS104 Trial round result");
    EXPECT_EQ(lines[3], "Rank  Bib   Team" + std::string(27, ' ') + "Nation       Distance       Points");
    // Each team fills six lines: remainder 0 is the team line with 77 columns, 1 to 4 are the
    // members with 85, and 5 is the empty line, which is passed over.
    for (size_t i = 4; i < lines.size(); ++i)
        if ((i - 4) % 6 != 5)
            EXPECT_EQ(Units(lines[i]), (i - 4) % 6 == 0 ? 77u : 85u) << lines[i];
    // The team lines stand six apart, at 4, 10 and 16; the last one is the tied team with its
    // empty rank cell.
    EXPECT_EQ(lines[4].substr(0, 6), "1.    ");
    EXPECT_EQ(lines[10].substr(0, 6), "2.    ");
    EXPECT_EQ(lines[16].substr(0, 6), "      ");
    // A member's place closes the line, after the points.
    EXPECT_EQ(lines[5].substr(lines[5].size() - 7), "   (1.)");
}

} // namespace
