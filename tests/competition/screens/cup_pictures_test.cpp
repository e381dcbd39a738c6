// The offline cup's own screens as drawn at 1280 x 960 and 1920 x 1080: the
// cup menu, the participants and the settings screen over the roster, the
// individual competition sheet (start list, a round under way, the final
// result, a knockout round with its pair list, the hill page), the
// qualification sheet and standings rows (reference images in
// tests/competition/screens/references/; HVR4_BLESS=1 writes them).
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "competition/individual_competition.h"
#include "competition/screens/cup_standings_row.h"
#include "competition/screens/individual_competition_sheet.h"
#include "competition/screens/individual_qualification_sheet.h"
#include "jumpers/player.h"
#include "jumpers/ski_jumper.h"
#include "tests/competition/competition_test_support.h"
#include "tests/competition/screens/reference_pictures.h"
#include "tests/competition/screens/season_screens_test_support.h"
#include "tests/support/reference_image.h"

using namespace seasonscreenstest;

namespace
{

using screenstest::kPictureTolerance;

// The test parameter is a width and a height. It sets the size of the screen drawn and also ends
// each picture's name, so every test body runs once per size and compares with images of its own.
class CupPictures : public SeasonScreensTest,
                    public ::testing::WithParamInterface<std::pair<uint32_t, uint32_t>>
{
protected:
    CupPictures() : SeasonScreensTest(GetParam().first, GetParam().second) {}

    std::string Name(const std::string& what) const
    {
        // "cup-menu" at the first size becomes "cup-menu-1280x960".
        return what + "-" + std::to_string(GetParam().first) + "x" + std::to_string(GetParam().second);
    }

    ::testing::AssertionResult Matches(const std::string& what)
    {
        return hvr4test::MatchesReferenceImage("tests/competition/screens/references", Name(what),
                                               m_screen->Draw(0xFF000000u), GetParam().first,
                                               GetParam().second, kPictureTolerance);
    }

    // An element alone on the root for a few frames, then its picture.
    ::testing::AssertionResult MatchesAlone(CMUiElement& element, const std::string& what)
    {
        // The element must hang on the root before the frames are pumped, since the picture is
        // drawn from the whole screen. The result is kept in a local so that the element comes off
        // again even when the picture differs; the same sheet passes through here several times in
        // one test.
        m_screen->root->AddChild(&element);
        Pump(4);
        ::testing::AssertionResult match = Matches(what);
        m_screen->root->RemoveChild(&element);
        return match;
    }

    // Jumpers of several nations; the fourth is a player's.
    void MakeJumpers(uint32_t count)
    {
        // Names and nations are paired by index and wrap after twelve, so a count above 12 would
        // repeat jumpers.
        const char16_t* const names[] = {u"Aasen", u"Berger",  u"Correa",   u"Dahl",
                                         u"Eder",  u"Fischer", u"Granlund", u"Holm",
                                         u"Ito",   u"Jensen",  u"Kowalski", u"Lind"};
        const char16_t* const nations[] = {u"NOR", u"AUT", u"ITA", u"SWE", u"GER", u"SUI",
                                           u"FIN", u"NOR", u"JPN", u"DEN", u"POL", u"SWE"};
        m_player.SetName(u"Player");
        for (uint32_t i = 0; i < count; ++i)
        {
            auto jumper = std::make_unique<CMSkiJumper>();
            jumper->SetName(names[i % 12]);
            jumper->SetNation(nations[i % 12]);
            // Equal skills throughout, so jumpers differ only by name, nation and the one player's
            // link.
            for (uint32_t s = 0; s < CMSkiJumper::kSkillCount; ++s)
                jumper->SetSkill(s, 1000.0f);
            if (i == 3)
                jumper->SetPlayer(&m_player);
            m_jumpers.push_back(std::move(jumper));
        }
    }

    // Needs MakeJumpers first. The run is given plain pointers to the fixture's jumpers and the
    // address of the caller's settings, so callers declare the settings before the run and they
    // outlive it.
    std::unique_ptr<CMIndividualCompetition> MakeRun(const CMCompetitionSettings& settings,
                                                     bool prequalified = false)
    {
        auto run = std::make_unique<CMIndividualCompetition>(
            competitiontest::SmallHill(),
            competitiontest::FlatCpuTable(*competitiontest::SmallHill(), 100.0f, 18.0f), &settings);
        run->SetDescendingBibNumbering(false);
        const uint32_t count = static_cast<uint32_t>(m_jumpers.size());
        // With 12 jumpers the second argument falls from 12 to 1 while the last rises from 0 to
        // 11. Only jumper 0 can be marked prequalified.
        for (uint32_t i = 0; i < count; ++i)
            run->AddJumper(m_jumpers[i].get(), count - i, 0, prequalified && i == 0, i);
        // Begin comes after the last jumper is added; the tests read the start order straight
        // afterwards.
        run->Begin();
        return run;
    }

    // The first `count` jumps of the current round in start order, each a
    // little shorter than the one before, one of them a fall.
    static void Jump(CMIndividualCompetition& run, uint32_t count, float from)
    {
        // Each call starts again at place 0, and a count beyond the start order stops at its end.
        for (uint32_t p = 0; p < count && p < run.GetStartOrderCount(); ++p)
        {
            // Multiplying by 7 modulo 11 scatters the distances without any random source: from
            // 104, places 0 to 3 get 104, 86.5, 96.5 and 79. Place 11 comes round to the same
            // distance as place 0.
            const float distance = from - 2.5f * static_cast<float>((p * 7) % 11);
            // The points follow from the distance: 104 gives 60 + 1.8 * 24 = 103.2. The fall is at
            // place 5, so a call for fewer than six jumps records none.
            run.RecordJump(run.GetStartOrderEntry(p), distance, 60.0f + 1.8f * (distance - 80.0f), 0.0f, 0.0f,
                           p == 5);
        }
    }

    competitiontest::PinnedClockSeed m_seed;
    CMPlayer m_player;
    // Owns the jumpers; runs are locals of the test bodies and go first. Declared after m_player,
    // so the jumper pointing at that player is destroyed before him.
    std::vector<std::unique_ptr<CMSkiJumper>> m_jumpers;
};

TEST_P(CupPictures, CupMenuParticipantsAndSettings)
{
    // A front end of these three screens alone: the menu's buttons of the
    // screens it lacks look inactive, whichever other screens the game has.
    CMFrontEndParts parts;
    AddOfflineCupScreens(parts);
    for (auto it = parts.screens.begin(); it != parts.screens.end();)
    {
        const ScreenId id = it->first;
        const bool kept = id == ScreenId::OfflineCupMenu || id == ScreenId::Participants ||
                          id == ScreenId::OfflineCupSettings;
        // Erasing invalidates the iterator, so the loop goes on from the one erase returns.
        it = kept ? std::next(it) : parts.screens.erase(it);
    }
    CMCountedPtr<CMFrontEnd> frontEnd(new CMFrontEnd(WindowManager(), parts));
    m_screen->root->AddChild(frontEnd.Get());
    frontEnd->Restart();
    frontEnd->PushScreen(ScreenId::OfflineCupMenu);
    Pump(4);
    EXPECT_TRUE(Matches("cup-menu"));
    frontEnd->PushScreen(ScreenId::Participants);
    Pump(4);
    EXPECT_TRUE(Matches("participants"));
    // Participants is popped first so that the settings screen is pushed over the menu.
    frontEnd->PopScreen(kPopDone);
    frontEnd->PushScreen(ScreenId::OfflineCupSettings);
    Pump(4);
    EXPECT_TRUE(Matches("cup-settings"));
    frontEnd->PopAllScreens();
    Pump(1);
    m_screen->root->RemoveChild(frontEnd.Get());
}

TEST_P(CupPictures, CompetitionSheetFromStartListToResult)
{
    MakeJumpers(12);
    const CMCompetitionSettings settings = competitiontest::Individual(false, 2, {-1, 10});
    auto run = MakeRun(settings);
    CMCountedPtr<CMIndividualCompetitionSheet> sheet(new CMIndividualCompetitionSheet(WindowManager()));
    sheet->Fill(run.get(), run->GetStartOrderEntry(0), kSheetStartList);
    EXPECT_TRUE(MatchesAlone(*sheet, "sheet-start-list"));
    // Places 0 to 6 have jumped, which takes in the fall at place 5.
    Jump(*run, 7, 104.0f);
    // The current entry is the last to have jumped, place 6; the entry passed to Fill is the next,
    // place 7.
    sheet->SetCurrentEntry(run->GetStartOrderEntry(6));
    sheet->Fill(run.get(), run->GetStartOrderEntry(7), kSheetRoundRunning);
    sheet->SetWaiting(true);
    EXPECT_TRUE(MatchesAlone(*sheet, "sheet-round-live"));
    // This records places 0 to 6 again, with the same distances because the starting distance is
    // still 104.
    Jump(*run, run->GetStartOrderCount(), 104.0f);
    run->FinishRound();
    run->NextRound();
    // The count is asked for anew because the start order now belongs to the next round.
    Jump(*run, run->GetStartOrderCount(), 101.0f);
    run->FinishRound();
    // The sheet is the one used for the live picture, so its waiting state and current entry are
    // cleared before the result is filled in.
    sheet->SetWaiting(false);
    sheet->SetCurrentEntry(nullptr);
    sheet->Fill(run.get(), nullptr, kSheetRoundResult);
    EXPECT_TRUE(MatchesAlone(*sheet, "sheet-result"));
    sheet->ShowHillInfo(true);
    EXPECT_TRUE(MatchesAlone(*sheet, "sheet-hill-page"));
}

TEST_P(CupPictures, KnockoutRoundWithItsPairList)
{
    MakeJumpers(8);
    const CMCompetitionSettings settings = competitiontest::Individual(false, 2, {-1, 4}, {1});
    auto run = MakeRun(settings);
    CMCountedPtr<CMIndividualCompetitionSheet> sheet(new CMIndividualCompetitionSheet(WindowManager()));
    sheet->Fill(run.get(), run->GetStartOrderEntry(0), kSheetStartList);
    EXPECT_TRUE(MatchesAlone(*sheet, "sheet-knockout-start-list"));
    // Half of the eight have jumped, so the picture shows a round under way, without a fall.
    Jump(*run, 4, 104.0f);
    sheet->SetCurrentEntry(run->GetStartOrderEntry(3));
    sheet->Fill(run.get(), run->GetStartOrderEntry(4), kSheetRoundRunning);
    EXPECT_TRUE(MatchesAlone(*sheet, "sheet-knockout-pairs"));
}

TEST_P(CupPictures, QualificationSheetStartListAndResult)
{
    MakeJumpers(12);
    const CMCompetitionSettings settings = competitiontest::Individual(true, 1, {8});
    auto run = MakeRun(settings, true);
    // Round 0 is the qualification; in any other round the pictures below would show the wrong
    // stage, so the test stops here.
    ASSERT_EQ(run->GetRound(), 0u);
    CMCountedPtr<CMIndividualQualificationSheet> sheet(new CMIndividualQualificationSheet(WindowManager()));
    // This sheet takes the jumper himself, where the competition sheet takes his start order
    // entry.
    sheet->Fill(run.get(), run->GetStartOrderEntry(0)->GetSkiJumper(), kSheetStartList);
    EXPECT_TRUE(MatchesAlone(*sheet, "qualification-start-list"));
    Jump(*run, run->GetStartOrderCount(), 103.0f);
    run->FinishRound();
    sheet->Fill(run.get(), nullptr, kSheetRoundResult);
    EXPECT_TRUE(MatchesAlone(*sheet, "qualification-result"));
}

TEST_P(CupPictures, StandingsRows)
{
    struct Row
    {
        const char16_t* rank;
        const char16_t* name;
        const char16_t* nation;
        uint32_t colour;
        bool shaded;
    };
    const Row rows[] = {
        {u"1.", u"Aasen", u"NOR", 0xFFFF77u, false},
        {u"2.", u"Player's Jumper", u"FIN", 0xCCFFFFu, true},
        {u"", u"Berger", u"AUT", 0xFFFF77u, false},
        {u"4.", u"Granlund-Korhonen", u"XYZ", 0xFFFF77u, true},
    };
    CMCountedPtr<CMUiElement> holder(new CMUiElement(WindowManager(), 0.0f, 0.0f, 1280.0f, 960.0f));
    // Holds a reference to each row beyond the loop's own pointer until the picture is taken.
    std::vector<CMCountedPtr<CMCupStandingsRow>> kept;
    for (uint32_t i = 0; i < 4; ++i)
    {
        // The rows stand 30 apart, at 200, 230, 260 and 290.
        CMCountedPtr<CMCupStandingsRow> row(new CMCupStandingsRow(
            WindowManager(), 50.0f, 200.0f + 30.0f * static_cast<float>(i), rows[i].colour));
        row->SetText(CMCupStandingsRow::kRank, rows[i].rank);
        row->SetText(CMCupStandingsRow::kName, rows[i].name);
        row->SetNation(rows[i].nation);
        // Gives 400, 340, 280 and 220; the unsigned subtraction would wrap from an eighth row on.
        row->SetText(CMCupStandingsRow::kValue1, UnsignedToText(400 - 60 * i));
        row->SetText(CMCupStandingsRow::kValue2, i == 0 ? u"2" : u"-");
        row->SetText(CMCupStandingsRow::kValue3, i == 1 ? u"1" : u"-");
        row->SetText(CMCupStandingsRow::kValue4, u"-");
        row->SetHighlighted(rows[i].shaded);
        holder->AddChild(row.Get());
        kept.push_back(row);
    }
    EXPECT_TRUE(MatchesAlone(*holder, "standings-rows"));
}

// A further size needs twelve reference images of its own, one for each picture the tests take.
INSTANTIATE_TEST_SUITE_P(Sizes, CupPictures,
                         ::testing::Values(std::make_pair(1280u, 960u), std::make_pair(1920u, 1080u)));

} // namespace
