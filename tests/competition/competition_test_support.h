#pragma once

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "competition/cpu_ai.h"
#include "core/counted_ptr.h"
#include "core/random.h"
#include "core/text_conversion.h"
#include "hill/hill.h"
#include "jumpers/season/competition_settings.h"
#include "jumpers/ski_jumper.h"
#include "tests/support/builtin_hills.h"

namespace competitiontest
{

// The small built-in hill, loaded once for the process (without terrain).
inline CMCountedPtr<CMHill> SmallHill()
{
    static CMCountedPtr<CMHill> hill(hvr4test::LoadBuiltinHill(hvr4test::kBuiltinHillNames[0], true).release());
    return hill;
}

// Jumpers "J1-NOR", "J2-NOR", ... with the given skill on every hill kind.
inline std::vector<std::unique_ptr<CMSkiJumper>> MakeJumpers(uint32_t count, float skill = 1000.0f,
                                                             const std::u16string& nation = u"NOR")
{
    std::vector<std::unique_ptr<CMSkiJumper>> jumpers;
    for (uint32_t i = 0; i < count; ++i)
    {
        auto jumper = std::make_unique<CMSkiJumper>();
        jumper->SetName(u"J" + UnsignedToText(i + 1));
        jumper->SetNation(nation);
        for (uint32_t s = 0; s < CMSkiJumper::kSkillCount; ++s)
            jumper->SetSkill(s, skill);
        jumpers.push_back(std::move(jumper));
    }
    return jumpers;
}

// Individual settings: qualification or not, round count, entrants of rounds
// 1..4 (index 0 = entering round 1) and knockout rounds.
inline CMCompetitionSettings Individual(bool qualification, uint32_t rounds, std::vector<int32_t> entrants,
                                        std::vector<uint32_t> knockoutRounds = {})
{
    CMCompetitionSettings settings(false);
    settings.SetQualificationRound(qualification);
    settings.SetRoundCount(rounds);
    for (uint32_t i = 0; i < CMCompetitionSettings::kMaxRounds; ++i)
        settings.SetRoundEntrants(i, i < entrants.size() ? entrants[i] : -1);
    for (uint32_t round : knockoutRounds)
        settings.SetKnockout(round - 1, true);
    return settings;
}

// A CPU table whose every cell gives the same distance, no falls and the
// same style marks, so a CPU jump's points are known up to the wind.
inline CMCountedPtr<CMCpuAi> FlatCpuTable(const CMHill& hill, float distance, float styleMean)
{
    std::vector<float> blocks(CMCpuAi::kCells * CMCpuAi::kBlocks, 0.0f);
    for (uint32_t i = 0; i < CMCpuAi::kCells; ++i)
    {
        blocks[i] = distance;
        blocks[2 * CMCpuAi::kCells + i] = styleMean;
    }
    CMByteBuffer image;
    CMCpuAi::WriteImage(blocks, image);
    CMCountedPtr<CMCpuAi> table(new CMCpuAi(static_cast<int32_t>(hill.GetK()), hill.GetHillSize(),
                                            hill.GetMeterValue(), hill.IsFlyingHill()));
    EXPECT_TRUE(table->Parse(image.data(), static_cast<uint32_t>(image.size())));
    return table;
}

// The clock seeds stay the same in every run of a test.
class PinnedClockSeed
{
public:
    PinnedClockSeed() { SetClockSeedSourceForTesting(CMClockSeedReadings{1000, 2000}); }
    ~PinnedClockSeed() { SetClockSeedSourceForTesting(std::nullopt); }
};

} // namespace competitiontest
