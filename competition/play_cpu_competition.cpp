/*
 * Plays runs with CPU jumps alone. Both overloads share one pattern: prepare the wind, set the
 * gate at the first jump, refuse a person, simulate the jump; the team version repeats this for
 * each member group within a round. The run itself holds the round, the start order and the
 * results.
 */
#include "competition/play_cpu_competition.h"

#include "competition/individual_competition.h"
#include "competition/team_competition.h"
#include "core/exception.h"
#include "core/random.h"
#include "hill/hill.h"
#include "jump/wind.h"
#include "jumpers/season/team.h"
#include "jumpers/ski_jumper.h"

namespace
{

// A missing jumper passes. The check comes right before each jump, so earlier jumps of the run
// have already been played when it throws.
void RefusePerson(const CMSkiJumper* jumper)
{
    if (jumper != nullptr && jumper->GetPlayer() != nullptr)
        throw CMException(u"A person's jump cannot be played without the jump screen: " + jumper->GetId());
}

int32_t GateForNextJump(const CMCompetitionRun& run)
{
    // Reads the wind as it stands, so PrepareJump must come first.
    return run.GetHill()->ComputeStartGate(run.GetWind()->GetMeanWind().x);
}

} // namespace

void PlayCpuCompetition(CMIndividualCompetition& run)
{
    run.Begin();
    for (;;)
    {
        for (uint32_t position = 0; position < run.GetStartOrderCount(); ++position)
        {
            CMIndividualResult* entry = run.GetStartOrderEntry(position);
            run.GetWind()->PrepareJump(GetClockSeed());
            // Later jumps get new wind but keep this gate.
            if (position == 0)
                run.SetRoundGate(run.GetRound(), GateForNextJump(run));
            RefusePerson(entry->GetSkiJumper());
            run.SimulateCpuJump(entry);
        }
        run.FinishRound();
        // Leaving before NextRound keeps the run in its last, finished round.
        if (run.GetRound() >= run.GetSettings().GetRoundCount())
            return;
        run.NextRound();
    }
}

void PlayCpuCompetition(CMTeamCompetition& run)
{
    run.Begin();
    for (;;)
    {
        // With 4 members and 8 teams, a round has 32 jumps and sets 4 gates.
        for (uint32_t member = 0; member < run.GetMemberCount(); ++member)
        {
            for (uint32_t position = 0; position < run.GetStartOrderCount(); ++position)
            {
                CMTeamResult* entry = run.GetStartOrderEntry(position);
                run.GetWind()->PrepareJump(GetClockSeed());
                if (position == 0)
                {
                    run.SetCurrentGroup(member);
                    run.SetGroupGate(run.GetRound(), member, GateForNextJump(run));
                }
                RefusePerson(entry->GetTeam()->GetMemberJumper(member));
                run.SimulateCpuJump(entry, member);
            }
            run.FinishGroup();
        }
        if (run.GetRound() >= run.GetSettings().GetRoundCount())
            return;
        run.NextRound();
    }
}
