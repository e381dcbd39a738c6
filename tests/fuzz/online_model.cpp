// An individual or team cup (first byte) with players, results, FinishRound,
// NextRound, rankings and cup points in any order, all from the input. Every
// place is either none or within the entries.
#include <cstddef>
#include <cstdint>
#include <memory>

#include "core/exception.h"
#include "core/text_conversion.h"
#include "online/rooms/online_cup.h"
#include "tests/fuzz/fuzz_bytes.h"
#include "tests/fuzz/fuzz_target.h"
#include "tests/fuzz/fuzz_user_folder.h"
#include "tests/support/builtin_hills.h"

namespace
{

using fuzztest::Bytes;

struct OnlineModelEnvironment
{
    OnlineModelEnvironment()
    {
        std::filesystem::create_directories(fuzzfolder::OnDisk(fuzzfolder::UserPath(u"Hill Records")));
    }
    fuzzfolder::UserFolder folder;
    hvr4test::ProgramFolder program;
};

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
    while (!bytes.Empty())
    {
        const uint32_t op = bytes.Next() % 6;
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
            cup.AwardCupPoints(competition);
        else if (op == 5 && !names.empty())
            competition.FindParticipant(names[bytes.Next() % names.size()])->SetPresent(false);
        fuzztest::Require(competition.GetRound() <= 2);
        check();
    }
}

} // namespace

HVR4_FUZZ_TARGET(online_model)
{
    static OnlineModelEnvironment* environment = new OnlineModelEnvironment();
    (void)environment;
    Bytes bytes(data, size);
    const uint32_t kind = bytes.Next();
    const uint32_t players = bytes.Next() % 80;
    const uint32_t seed = bytes.Next();
    const std::u16string nations[] = {u"AUT", u"NOR", u"GER", u"SLO"};
    if (kind & 1)
    {
        CMOnlineTeamCup cup;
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
