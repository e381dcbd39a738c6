// Enters an individual or a team room (first byte) with a snapshot made of
// the input. Bad snapshots throw CMException subclasses and nothing else; a
// room shows at most one of its screens and no state beyond the five, and a
// snapshot it takes shows one: no entered room is left without a screen.
#include <cstddef>
#include <cstdint>

#include "core/exception.h"
#include "jumpers/outfit.h"
#include "online/screens/competition_screen.h"
#include "online/screens/online_jump_screen.h"
#include "online/screens/qualification_screen.h"
#include "online/screens/room_screen_frame.h"
#include "tests/fuzz/fuzz_bytes.h"
#include "tests/fuzz/fuzz_target.h"
#include "tests/fuzz/online_room_fuzz.h"

HVR4_FUZZ_TARGET(room_snapshot)
{
    roomfuzz::Environment& environment = roomfuzz::Get();
    environment.Start();
    const bool isTeam = size > 0 && (data[0] & 1);
    roomfuzz::Room made(environment, isTeam);
    CMOnlineRoomBase& room = made.Get();
    const std::string input(reinterpret_cast<const char*>(data), size);
    CMOutfit outfit;
    bool entered = false;
    try
    {
        room.Enter(u"Fuzz Cup", fuzztest::MessageText(input.substr(size > 0 ? 1 : 0)), environment.playerPath,
                   outfit, u"", false, u"Ann", u"NOR", true, nullptr);
        entered = true;
    }
    catch (const CMException&)
    {
    }
    fuzztest::Require(room.GetState() >= kRoomNoState && room.GetState() <= kRoomCupStats);
    int shown = 0;
    for (CMUiElement* screen : {static_cast<CMUiElement*>(room.GetPlayersScreen()),
                                static_cast<CMUiElement*>(room.GetQualificationScreen()),
                                static_cast<CMUiElement*>(room.GetCompetitionScreen()),
                                static_cast<CMUiElement*>(room.GetJumpScreen()),
                                static_cast<CMUiElement*>(room.GetCupStandingsScreen())})
        shown += screen->GetParent() == &room;
    fuzztest::Require(shown <= 1);
    fuzztest::Require(!entered || (shown == 1 && room.GetState() != kRoomNoState));
    return 0;
}
