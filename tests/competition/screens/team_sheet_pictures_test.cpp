// The team sheets as drawn: start list, live standings while CPU members
// jump (WAIT) and the result, on both screen shapes (reference images in
// tests/competition/screens/references/; HVR4_BLESS=1 writes them).
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "competition/screens/team_competition_sheet.h"
#include "competition/screens/team_qualification_sheet.h"
#include "competition/team_competition.h"
#include "core/random.h"
#include "jumpers/season/team.h"
#include "jumpers/ski_jumper.h"
#include "tests/competition/competition_test_support.h"
#include "tests/frontend/front_end_fixture.h"
#include "tests/support/reference_image.h"

namespace
{

// Draws both team sheets over one hand-made competition and compares each drawing with a stored
// picture. MakeRun must come first, then Group once for each member number in order, then
// NextRound before a further round. The sheets read everything from m_run, so a picture depends
// only on how far the run has been played when Fill is called.
class TeamSheetPictures : public fetest::ScreenFixture
{
protected:
    explicit TeamSheetPictures(uint32_t width = 1280, uint32_t height = 960) : ScreenFixture(width, height) {}

    // Four teams of four, with a trial round ahead of the competition if `trial` is set. The
    // second argument of AddTeam runs down from 4 to 1 while the last one runs up from 0 to 3.
    void MakeRun(bool trial)
    {
        m_settings = std::make_unique<CMCompetitionSettings>(false);
        m_settings->SetType(CMCompetitionSettings::kTeam);
        m_settings->ResetRoundsForType(false);
        m_settings->SetQualificationRound(trial);
        m_run = std::make_unique<CMTeamCompetition>(competitiontest::SmallHill(), CMCountedPtr<CMCpuAi>(),
                                                    m_settings.get());
        const char16_t* const codes[] = {u"AUT", u"FIN", u"GER", u"NOR"};
        for (uint32_t t = 0; t < 4; ++t)
        {
            m_teams.push_back(std::make_unique<CMTeam>(false));
            m_teams.back()->SetName(codes[t]);
            for (uint32_t m = 0; m < 4; ++m)
            {
                m_jumpers.push_back(std::make_unique<CMSkiJumper>());
                // Names carry the team code and count from 1, as in "AUT Jumper 1", so a row in
                // the wrong place shows in the picture.
                m_jumpers.back()->SetName(std::u16string(codes[t]) + u" Jumper " + UnsignedToText(m + 1));
                m_teams.back()->SetMemberJumper(m, m_jumpers.back().get());
            }
            m_run->AddTeam(m_teams.back().get(), 4 - t, 0, t);
        }
        m_run->Begin();
    }

    // One member group with distances and points by start position.
    void Group(uint32_t member)
    {
        m_run->SetCurrentGroup(member);
        // Values grow with start position and member, so no two teams tie within a group: position
        // 0 of member 0 gets 95 m and 100 points, position 3 of member 3 gets 95 + 3.5 * 6 = 116 m
        // and 136 points. Only position 1 of member 2 is recorded with the last argument true.
        for (uint32_t p = 0; p < m_run->GetStartOrderCount(); ++p)
            m_run->RecordJump(m_run->GetStartOrderEntry(p), member, 95.0f + 3.5f * static_cast<float>(p + member),
                              100.0f + 6.0f * static_cast<float>(p + member), p == 1 && member == 2);
        m_run->FinishGroup();
    }

    // A template because the two sheets are passed as their own types. The sheet is attached only
    // for the comparison, so a test can fill it again and call this repeatedly.
    template <typename Sheet> bool Matches(Sheet& sheet, const char* name)
    {
        m_screen->root->AddChild(&sheet);
        for (int i = 0; i < 4; ++i)
            Frame();
        const bool match = hvr4test::MatchesReferenceImage("tests/competition/screens/references", name,
                                                           m_screen->Draw(0xFF000000u), m_width, m_height, 4);
        // The outcome is kept in `match` first, so the sheet is detached after a mismatch as well.
        m_screen->root->RemoveChild(&sheet);
        return match;
    }

    competitiontest::PinnedClockSeed m_seed;
    // The run gets a bare pointer to the settings; declared before m_run, they are destroyed after
    // it.
    std::unique_ptr<CMCompetitionSettings> m_settings;
    std::unique_ptr<CMTeamCompetition> m_run;
    // Held through pointers because the run gets each team's address while the vector is still
    // growing; teams stored by value would move.
    std::vector<std::unique_ptr<CMTeam>> m_teams;
    std::vector<std::unique_ptr<CMSkiJumper>> m_jumpers;
};

// The same run on a 16:9 screen; the base fixture's default size is 4:3.
class WideTeamSheetPictures : public TeamSheetPictures
{
protected:
    WideTeamSheetPictures() : TeamSheetPictures(1920, 1080) {}
};

// One sheet goes through all three states. The live picture is taken with members 0 and 1 finished
// and member 2 next; the result comes after all four groups of a second round.
TEST_F(TeamSheetPictures, StartListLiveAndResult)
{
    MakeRun(false);
    CMCountedPtr<CMTeamCompetitionSheet> sheet(new CMTeamCompetitionSheet(WindowManager()));
    sheet->Fill(m_run.get(), m_run->GetStartOrderEntry(0), 0, kSheetStartList);
    EXPECT_TRUE(Matches(*sheet, "team-sheet-start-list"));
    Group(0);
    Group(1);
    sheet->Fill(m_run.get(), m_run->GetStartOrderEntry(1), 2, kSheetRoundRunning);
    sheet->SetWaiting(true);
    EXPECT_TRUE(Matches(*sheet, "team-sheet-live"));
    Group(2);
    Group(3);
    m_run->NextRound();
    for (uint32_t m = 0; m < 4; ++m)
        Group(m);
    // The sheet is reused, so the waiting state of the live picture is taken off before the result
    // is filled in.
    sheet->SetWaiting(false);
    sheet->Fill(m_run.get(), nullptr, 0, kSheetRoundResult);
    EXPECT_TRUE(Matches(*sheet, "team-sheet-result"));
}

// One run feeds both sheets: the trial is played to its end on the trial sheet, NextRound leads on
// to the competition, and the competition sheet then shows it with member 0 done and member 1
// under way.
TEST_F(WideTeamSheetPictures, TrialResultAndLiveRound)
{
    MakeRun(true);
    CMCountedPtr<CMTeamQualificationSheet> trial(new CMTeamQualificationSheet(WindowManager()));
    trial->Fill(m_run.get(), m_run->GetStartOrderEntry(0), 0, kSheetStartList);
    EXPECT_TRUE(Matches(*trial, "team-trial-start-list-wide"));
    for (uint32_t m = 0; m < 4; ++m)
        Group(m);
    trial->Fill(m_run.get(), nullptr, 0, kSheetRoundResult);
    EXPECT_TRUE(Matches(*trial, "team-trial-result-wide"));
    m_run->NextRound();
    Group(0);
    CMCountedPtr<CMTeamCompetitionSheet> sheet(new CMTeamCompetitionSheet(WindowManager()));
    sheet->Fill(m_run.get(), m_run->GetStartOrderEntry(2), 1, kSheetRoundRunning);
    sheet->SetWaiting(true);
    EXPECT_TRUE(Matches(*sheet, "team-sheet-live-wide"));
}

// The wide pictures of the competition sheet without a trial: once before any jump and once after
// two full rounds.
TEST_F(WideTeamSheetPictures, StartListAndResult)
{
    MakeRun(false);
    CMCountedPtr<CMTeamCompetitionSheet> sheet(new CMTeamCompetitionSheet(WindowManager()));
    sheet->Fill(m_run.get(), m_run->GetStartOrderEntry(0), 0, kSheetStartList);
    EXPECT_TRUE(Matches(*sheet, "team-sheet-start-list-wide"));
    for (uint32_t m = 0; m < 4; ++m)
        Group(m);
    m_run->NextRound();
    for (uint32_t m = 0; m < 4; ++m)
        Group(m);
    sheet->Fill(m_run.get(), nullptr, 0, kSheetRoundResult);
    EXPECT_TRUE(Matches(*sheet, "team-sheet-result-wide"));
}

// The trial sheet through the same three states, but within the trial alone: the result follows
// directly on its fourth group, with no NextRound.
TEST_F(TeamSheetPictures, TrialStartListLiveAndResult)
{
    MakeRun(true);
    CMCountedPtr<CMTeamQualificationSheet> trial(new CMTeamQualificationSheet(WindowManager()));
    trial->Fill(m_run.get(), m_run->GetStartOrderEntry(0), 0, kSheetStartList);
    EXPECT_TRUE(Matches(*trial, "team-trial-start-list"));
    Group(0);
    Group(1);
    trial->Fill(m_run.get(), m_run->GetStartOrderEntry(1), 2, kSheetRoundRunning);
    trial->SetWaiting(true);
    EXPECT_TRUE(Matches(*trial, "team-trial-live"));
    Group(2);
    Group(3);
    trial->SetWaiting(false);
    trial->Fill(m_run.get(), nullptr, 0, kSheetRoundResult);
    EXPECT_TRUE(Matches(*trial, "team-trial-result"));
}

} // namespace
