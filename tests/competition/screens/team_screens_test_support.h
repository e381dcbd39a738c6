/*
 * Builds teams in memory and a competition run over them. MakeTeams fills the fixture's vectors,
 * and MakeTeamRun enters whatever teams stand there at that moment, so MakeTeams comes first.
 * Teams and runs are given raw pointers to objects the vectors own, so the teams must not be made
 * anew while a run still uses them.
 */
#pragma once

// Teams and team runs for the team screens' tests, on the screens' fixture.
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "competition/team_competition.h"
#include "jumpers/season/team.h"
#include "tests/competition/screens/screens_test_support.h"

namespace screenstest
{

class TeamScreensTest : public ScreensTest
{
protected:
    static CMCompetitionSettings TeamSettings(bool superTeam, bool trial)
    {
        CMCompetitionSettings settings(false);
        settings.SetType(superTeam ? CMCompetitionSettings::kSuperTeam : CMCompetitionSettings::kTeam);
        // The rounds follow from the type, so the type is set before this call, and the trial flag
        // after it so that the caller's choice has the last word.
        settings.ResetRoundsForType(false);
        settings.SetQualificationRound(trial);
        return settings;
    }

    // Teams named after the codes, members "<code>1" ...; the (team, member)
    // pairs listed get a player of their own.
    void MakeTeams(const std::vector<std::u16string>& codes, bool superTeam,
                   const std::vector<std::pair<uint32_t, uint32_t>>& people = {})
    {
        m_teams.clear();
        m_teamJumpers.clear();
        for (const std::u16string& code : codes)
        {
            auto team = std::make_unique<CMTeam>(superTeam);
            team->SetName(code);
            for (uint32_t m = 0; m < team->GetMemberCount(); ++m)
            {
                auto jumper = std::make_unique<CMSkiJumper>();
                jumper->SetName(code + UnsignedToText(m + 1));
                jumper->SetNation(code);
                // Equal skills keep the jumpers from differing by anything but name and nation.
                for (uint32_t s = 0; s < CMSkiJumper::kSkillCount; ++s)
                    jumper->SetSkill(s, 1000.0f);
                // The pointer stays valid when the owner moves into the vector, since only the
                // unique_ptr moves and not the jumper.
                team->SetMemberJumper(m, jumper.get());
                m_teamJumpers.push_back(std::move(jumper));
            }
            m_teams.push_back(std::move(team));
        }
        for (const auto& [t, m] : people)
        {
            // The players are not cleared above, so a second call goes on numbering them. The
            // indices are not checked and must name a team and member just made.
            m_players.push_back(std::make_unique<CMPlayer>());
            m_players.back()->SetName(u"Player" + UnsignedToText(static_cast<uint32_t>(m_players.size())));
            m_teams[t]->GetMemberJumper(m)->SetPlayer(m_players.back().get());
        }
    }

    // A run of the teams; the first team has the highest key and starts last.
    std::unique_ptr<CMTeamCompetition> MakeTeamRun(const CMCompetitionSettings& settings,
                                                   const CMCountedPtr<CMHill>& hill, float cpuDistance = 100.0f)
    {
        auto run = std::make_unique<CMTeamCompetition>(
            hill, competitiontest::FlatCpuTable(*hill, cpuDistance, 18.0f), &settings);
        // The keys fall from the number of teams to 1: three teams get 3, 2 and 1.
        for (uint32_t t = 0; t < m_teams.size(); ++t)
            run->AddTeam(m_teams[t].get(), static_cast<uint32_t>(m_teams.size()) - t, 0, t);
        return run;
    }

    std::vector<std::unique_ptr<CMTeam>> m_teams;
    std::vector<std::unique_ptr<CMSkiJumper>> m_teamJumpers;
};

} // namespace screenstest
