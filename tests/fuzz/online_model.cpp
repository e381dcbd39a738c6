// An individual or team cup (first byte) with players, results, FinishRound,
// NextRound and rankings in any order, all from the input, until the cup
// points end the competition; on the small built-in hill kept loaded from
// input to input. Every place is either none or within the entries.
#include <cstddef>
#include <cstdint>
#include <memory>

#include "core/exception.h"
#include "core/text_conversion.h"
#include "online/rooms/online_cup.h"
#include "tests/fuzz/fuzz_bytes.h"
#include "tests/fuzz/fuzz_target.h"
#include "tests/fuzz/room_model_fuzz.h"

namespace
{

using fuzztest::Bytes;

// Enough for every player's results in a round or two; longer inputs repeat
// what these do.
constexpr size_t kMostModelSteps = 160;
// FinishRound, NextRound and Rank sort every entry; an input ends at the
// next one after these (a few are enough for any order of rounds).
constexpr size_t kMostModelRankings = 12;
// Most cups are small, as the rankings work alike at any size; a kind byte
// with its high four bits set (one in sixteen) asks for a large cup, up to
// beyond the 50 a qualification lets through.
constexpr uint32_t kSmallCupPlayers = 32;

bool PlaceIsSound(uint32_t place, size_t entries)
{
    return place == kNoOnlinePlace || (place >= 1 && place <= entries);
}

template <typename Cup, typename Competition, typename Check>
void PlayCup(Bytes& bytes, Cup& cup, Competition& competition, Check check)
{
    std::vector<std::u16string> names;
    for (const auto& [name, entry] : competition.GetParticipants())
        names.push_back(name);
    size_t rankings = 0;
    for (size_t step = 0; step < kMostModelSteps && !bytes.Empty(); ++step)
    {
        const uint32_t op = bytes.Next() % 6;
        const bool ranks = op >= 1 && op <= 3;
        if (ranks && ++rankings > kMostModelRankings)
            return;
        if (op == 0 && !names.empty())
        {
            auto* entry = competition.FindParticipant(names[bytes.Next() % names.size()]);
            const uint32_t round = competition.GetRound();
            entry->SetJumped(round, true);
            entry->SetPoints(round, static_cast<float>(bytes.Next()) * 0.5f);
            entry->SetDistance(round, static_cast<float>(bytes.Next()));
            entry->SetFell(round, (bytes.Next() & 7) == 0);
        }
        else if (op == 1)
            competition.FinishRound();
        else if (op == 2)
            competition.NextRound();
        else if (op == 3)
            competition.Rank();
        else if (op == 4)
        {
            // As at FINISH COMPETITION: the cup points, and the competition is over.
            cup.AwardCupPoints(competition);
            check();
            return;
        }
        else if (op == 5 && !names.empty())
            competition.FindParticipant(names[bytes.Next() % names.size()])->SetPresent(false);
        fuzztest::Require(competition.GetRound() <= 2);
        // Only the rankings give places.
        if (ranks)
            check();
    }
}

} // namespace

HVR4_FUZZ_TARGET(online_model)
{
    roommodelfuzz::Environment& environment = roommodelfuzz::Get();
    environment.Start();
    Bytes bytes(data, size);
    const uint32_t kind = bytes.Next();
    const uint32_t players = bytes.Next() % kSmallCupPlayers + ((kind & 0xF0) == 0xF0 ? kSmallCupPlayers : 0);
    const uint32_t seed = bytes.Next();
    const std::u16string nations[] = {u"AUT", u"NOR", u"GER", u"SLO"};
    if (kind & 1)
    {
        CMOnlineTeamCup cup;
        environment.ServeHills(cup);
        for (uint32_t i = 0; i < players; ++i)
            cup.AddPlayer(u"P" + UnsignedToText(i), nations[bytes.Next() % 4], UnsignedToText(bytes.Next()));
        cup.AddHill(u"Lindvika-HS104-NOR", u"Lindvika-HS104-NOR", u"");
        cup.AddHillOrder(0);
        std::unique_ptr<CMOnlineTeamCompetition> competition(cup.StartCompetition(1, seed, 0, false));
        competition->Start();
        PlayCup(bytes, cup, *competition, [&] {
            const size_t count = competition->GetParticipants().size();
            for (const auto& [name, entry] : competition->GetParticipants())
                fuzztest::Require(PlaceIsSound(entry->GetQualificationPlace(), count) &&
                                  PlaceIsSound(entry->GetRoundPlace(), count));
            for (const auto& [name, standing] : cup.GetTeamStandings())
                fuzztest::Require(PlaceIsSound(standing->GetPlace(), cup.GetTeamStandings().size()));
        });
        return 0;
    }
    CMOnlineIndividualCup cup;
    environment.ServeHills(cup);
    cup.SetQualification((kind & 2) != 0);
    cup.SetPrequalifiedCount(bytes.Next() % 8);
    cup.SetFallExemptions(bytes.Next() % 8);
    for (uint32_t i = 0; i < players; ++i)
        cup.AddPlayer(u"P" + UnsignedToText(i), nations[bytes.Next() % 4], UnsignedToText(bytes.Next()));
    cup.AddHill(u"Lindvika-HS104-NOR", u"Lindvika-HS104-NOR", u"");
    cup.AddHillOrder(0, (kind & 4) != 0);
    std::unique_ptr<CMOnlineIndividualCompetition> competition(cup.StartCompetition(1, seed, 0, false));
    competition->Start();
    PlayCup(bytes, cup, *competition, [&] {
        const size_t count = competition->GetParticipants().size();
        for (const auto& [name, entry] : competition->GetParticipants())
            fuzztest::Require(PlaceIsSound(entry->GetQualificationPlace(), count) &&
                              PlaceIsSound(entry->GetCompetitionPlace(), count));
        for (const auto& [name, slot] : cup.GetPlayers())
            fuzztest::Require(slot->GetPlace() >= 0 &&
                              static_cast<size_t>(slot->GetPlace()) <= cup.GetPlayers().size());
    });
    return 0;
}
