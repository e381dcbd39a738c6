// The model of an individual or a team room (first byte), without its
// screens, entered from a small snapshot, then messages and chat lines from
// the input (separated by NUL bytes; a leading byte picks the message name, or
// a chat line). Bad values throw CMException subclasses and nothing else;
// the model shows one of its five states with the competition a state needs,
// every entry's player stays readable and the players stay within their
// bound. The room's screens are the room_screens target's.
#include <cstddef>
#include <cstdint>
#include <memory>

#include "core/exception.h"
#include "jumpers/outfit.h"
#include "online/rooms/online_individual_room_model.h"
#include "online/rooms/online_team_room_model.h"
#include "tests/fuzz/fuzz_target.h"
#include "tests/fuzz/room_inputs.h"
#include "tests/fuzz/room_model_fuzz.h"

namespace
{

// Enough for a whole cup of a few rounds; longer inputs repeat what these do.
constexpr size_t kMostRoomMessages = 256;

} // namespace

HVR4_FUZZ_TARGET(room_messages)
{
    roommodelfuzz::Environment& environment = roommodelfuzz::Get();
    environment.Start();
    // A model and a view of their own for each input: nothing they made
    // outlives the input (libFuzzer looks for leaks in an input that keeps
    // memory), and no input meets what one before it left.
    const bool isTeam = size > 0 && (data[0] & 1);
    roommodelfuzz::CheckingView view;
    std::unique_ptr<CMOnlineRoomModel> model;
    if (isTeam)
        model = std::make_unique<CMOnlineTeamRoomModel>(environment.texts);
    else
        model = std::make_unique<CMOnlineIndividualRoomModel>(environment.texts);
    CMOnlineRoomModel& room = *model;
    environment.ServeHills(room.GetCupBase());
    room.SetView(&view);
    view.SetModel(&room);
    const CMOutfit outfit;
    room.Enter(u"Fuzz Cup", isTeam ? roomfuzz::kTeamSnapshot : roomfuzz::kIndividualSnapshot, outfit, u"",
               false, u"Ann", u"NOR", true, nullptr);
    auto check = [&]
    {
        fuzztest::Require(room.GetState() >= kRoomNoState && room.GetState() <= kRoomCupStats);
        fuzztest::Require(room.GetCompetitionBase() == nullptr || room.GetCompetitionBase()->GetRound() <= 2);
        size_t players = 0;
        room.ForEachPlayer([&](CMOnlinePlayer&) { ++players; });
        fuzztest::Require(players <= CMOnlineCupBase::kMaxPlayers);
    };
    roomfuzz::FeedRoom(room, data, size, kMostRoomMessages, check);
    room.Leave();
    return 0;
}
