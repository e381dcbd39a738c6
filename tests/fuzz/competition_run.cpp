// Bytes pick a competition's settings, its entrants with their start keys and
// prequalification, and every jump's result; the run is played to its end on
// the small built-in hill, individual or team by the first byte. After every
// jump each entry is in the start order once, knockout opponents name each
// other and ranks follow the totals (entrants whose jumps all ended at the
// gate after those whose jumps left it).
#include <cstddef>
#include <cstdint>
#include <memory>
#include <set>
#include <vector>

#include "competition/individual_competition.h"
#include "competition/team_competition.h"
#include "core/exception.h"
#include "core/random.h"
#include "jumpers/season/team.h"
#include "jumpers/ski_jumper.h"
#include "tests/fuzz/fuzz_bytes.h"
#include "tests/fuzz/fuzz_target.h"
#include "tests/support/builtin_hills.h"

namespace
{

using fuzztest::Require;

using fuzztest::Bytes;

// Points in half-point steps: within the ranking's tolerance only equal
// values are equal, so every order is a strict one.
float Points(Bytes& bytes)
{
    return static_cast<float>(bytes.Next() * 2 + (bytes.Next() & 1)) * 0.5f;
}

template <typename Run, typename Entry> void CheckStartOrder(const Run& run)
{
    std::set<const Entry*> seen;
    for (uint32_t p = 0; p < run.GetStartOrderCount(); ++p)
        Require(seen.insert(run.GetStartOrderEntry(p)).second);
}

// Whether an entrant's jumps count among those that left the gate: an
// individual entrant none of whose jumps started ranks below every one whose
// jump did; a team is ranked by its totals alone.
bool StartedInRounds(const CMIndividualResult* entry)
{
    return entry->HasStartedInRounds();
}
template <typename Entry> bool StartedInRounds(const Entry*)
{
    return true;
}

template <typename Run> void CheckRanks(const Run& run)
{
    if (run.GetRound() == 0)
        return;
    for (uint32_t a = 0; a < run.GetStartOrderCount(); ++a)
        for (uint32_t b = 0; b < run.GetStartOrderCount(); ++b)
        {
            const auto* x = run.GetStartOrderEntry(a);
            const auto* y = run.GetStartOrderEntry(b);
            if (StartedInRounds(x) != StartedInRounds(y))
            {
                Require((x->GetRank() < y->GetRank()) == StartedInRounds(x));
                continue;
            }
            if (x->GetTotalPoints() > y->GetTotalPoints() + 0.1f)
                Require(x->GetRank() < y->GetRank());
            if (x->GetTotalPoints() == y->GetTotalPoints())
                Require(x->GetRank() == y->GetRank());
        }
}

void CheckIndividual(const CMIndividualCompetition& run)
{
    CheckStartOrder<CMIndividualCompetition, CMIndividualResult>(run);
    for (uint32_t p = 0; p < run.GetStartOrderCount(); ++p)
    {
        const CMIndividualResult* entry = run.GetStartOrderEntry(p);
        if (entry->GetOpponent() != nullptr)
            Require(entry->GetOpponent()->GetOpponent() == entry);
    }
    // Every jumper of the round has jumped in round 1 by the time totals
    // are compared across all of them.
    bool allJumpedOnce = true;
    for (uint32_t p = 0; p < run.GetStartOrderCount(); ++p)
        allJumpedOnce = allJumpedOnce && run.GetStartOrderEntry(p)->HasJumped(1);
    if (allJumpedOnce)
        CheckRanks(run);
}

void PlayIndividual(Bytes& bytes, const CMCountedPtr<CMHill>& hill)
{
    CMCompetitionSettings settings(false);
    settings.SetQualificationRound((bytes.Next() & 1) != 0);
    settings.SetRoundCount(1 + bytes.Next() % 4);
    for (uint32_t r = 0; r < 4; ++r)
    {
        const uint32_t value = bytes.Next();
        settings.SetRoundEntrants(r, value == 255 ? -1 : static_cast<int32_t>(value % 64));
    }
    for (uint32_t k = 0; k < 3; ++k)
        settings.SetKnockout(k, (bytes.Next() & 1) != 0);
    const uint32_t count = 1 + bytes.Next() % 40;
    std::vector<std::unique_ptr<CMSkiJumper>> jumpers;
    CMIndividualCompetition run(hill, CMCountedPtr<CMCpuAi>(), &settings);
    run.SetDescendingBibNumbering((bytes.Next() & 1) != 0);
    run.SetQualificationStartOrder((bytes.Next() & 1) != 0);
    for (uint32_t i = 0; i < count; ++i)
    {
        jumpers.push_back(std::make_unique<CMSkiJumper>());
        const uint32_t key = bytes.Next();
        run.AddJumper(jumpers.back().get(), key == 255 ? CMCompetitionEntry::kNoRank : key, 0,
                      (bytes.Next() & 3) == 0, i);
    }
    run.Begin();
    CheckIndividual(run);
    for (;;)
    {
        for (uint32_t p = 0; p < run.GetStartOrderCount(); ++p)
        {
            const float distance = static_cast<float>(bytes.Next());
            run.RecordJump(run.GetStartOrderEntry(p), distance, Points(bytes),
                           static_cast<float>(static_cast<int8_t>(bytes.Next())), 0.0f, (bytes.Next() & 7) == 0);
            CheckIndividual(run);
            Require(run.GetStartOrderEntry(p)->GetCompensatedDistance(run.GetRound()) >= 0.0f);
        }
        run.FinishRound();
        if (run.GetRound() >= settings.GetRoundCount())
            break;
        run.NextRound();
        CheckIndividual(run);
    }
}

void PlayTeam(Bytes& bytes, const CMCountedPtr<CMHill>& hill)
{
    CMCompetitionSettings settings(false);
    settings.SetType((bytes.Next() & 1) != 0 ? CMCompetitionSettings::kTeam : CMCompetitionSettings::kSuperTeam);
    settings.ResetRoundsForType(false);
    settings.SetQualificationRound((bytes.Next() & 1) != 0);
    const uint32_t count = 1 + bytes.Next() % 16;
    std::vector<std::unique_ptr<CMTeam>> teams;
    CMTeamCompetition run(hill, CMCountedPtr<CMCpuAi>(), &settings);
    for (uint32_t t = 0; t < count; ++t)
    {
        teams.push_back(std::make_unique<CMTeam>(settings.GetType() == CMCompetitionSettings::kSuperTeam));
        run.AddTeam(teams.back().get(), bytes.Next(), 0, t);
    }
    run.Begin();
    for (;;)
    {
        for (uint32_t m = 0; m < run.GetMemberCount(); ++m)
        {
            run.SetCurrentGroup(m);
            for (uint32_t p = 0; p < run.GetStartOrderCount(); ++p)
            {
                run.RecordJump(run.GetStartOrderEntry(p), m, static_cast<float>(bytes.Next()), Points(bytes),
                               (bytes.Next() & 7) == 0);
                CheckStartOrder<CMTeamCompetition, CMTeamResult>(run);
            }
            run.FinishGroup();
            if (m == run.GetMemberCount() - 1)
                CheckRanks(run);
        }
        if (run.GetRound() >= settings.GetRoundCount())
            break;
        run.NextRound();
        CheckStartOrder<CMTeamCompetition, CMTeamResult>(run);
    }
}

} // namespace

HVR4_FUZZ_TARGET(competition_run)
{
    static const CMCountedPtr<CMHill> hill(
        hvr4test::LoadBuiltinHill(hvr4test::kBuiltinHillNames[0], true).release());
    if (size == 0 || size > 4096)
        return 0;
    SetClockSeedSourceForTesting(CMClockSeedReadings{1, 2});
    Bytes bytes(data + 1, size - 1);
    try
    {
        if ((data[0] & 1) == 0)
            PlayIndividual(bytes, hill);
        else
            PlayTeam(bytes, hill);
    }
    catch (const CMException&)
    {
        std::abort(); // nothing here reads a file: no error is expected
    }
    return 0;
}
