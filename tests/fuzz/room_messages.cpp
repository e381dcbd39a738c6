// A room entered from a small snapshot, then messages and chat lines from the
// input (separated by NUL bytes; a leading byte picks the message name, or a
// chat line). Bad values throw CMException subclasses and nothing else; the
// players stay within their bound and at most one screen is shown.
#include <cstddef>
#include <cstdint>

#include "core/exception.h"
#include "jumpers/outfit.h"
#include "online/rooms/online_individual_room.h"
#include "online/rooms/online_team_room.h"
#include "online/screens/competition_screen.h"
#include "online/screens/online_jump_screen.h"
#include "online/screens/room_screen_frame.h"
#include "online/screens/room_standings_screen.h"
#include "tests/fuzz/fuzz_bytes.h"
#include "tests/fuzz/fuzz_target.h"
#include "tests/fuzz/online_room_fuzz.h"

HVR4_FUZZ_TARGET(room_messages)
{
    roomfuzz::Environment& environment = roomfuzz::Get();
    CMWindowManager* windowManager = environment.fixture.GetWindowManager();
    static CMOnlineIndividualRoom* individual = new CMOnlineIndividualRoom(windowManager);
    static CMOnlineTeamRoom* team = new CMOnlineTeamRoom(windowManager);
    const bool isTeam = size > 0 && (data[0] & 1);
    CMOnlineRoomBase& room = isTeam ? static_cast<CMOnlineRoomBase&>(*team) : *individual;
    room.SetConnection(environment.connection);
    environment.connection->sent.clear();
    CMOutfit outfit;
    room.Enter(u"Fuzz Cup", isTeam ? roomfuzz::kTeamSnapshot : roomfuzz::kIndividualSnapshot,
               environment.playerPath, outfit, u"", false, u"Ann", u"NOR", true, nullptr);
    const std::string input(reinterpret_cast<const char*>(data), size);
    size_t start = size > 0 ? 1 : 0;
    while (start < input.size())
    {
        size_t end = input.find('\0', start);
        if (end == std::string::npos)
            end = input.size();
        const std::string piece = input.substr(start, end - start);
        start = end + 1;
        if (piece.empty())
            continue;
        const size_t pick = static_cast<unsigned char>(piece[0]);
        try
        {
            if (pick < roomfuzz::kMessageNameCount * 7)
                room.HandleMessage(
                    std::u16string(roomfuzz::kMessageNames[pick % roomfuzz::kMessageNameCount]) + u"\n" +
                    fuzztest::MessageText(piece.substr(1)));
            else
                room.HandleChatLine(fuzztest::MessageText(piece.substr(1)));
        }
        catch (const CMException&)
        {
        }
        int shown = 0;
        for (CMUiElement* screen : {static_cast<CMUiElement*>(room.GetPlayersScreen()),
                                   &room.GetQualificationScreen()->GetElement(),
                                   static_cast<CMUiElement*>(room.GetCompetitionScreen()),
                                   static_cast<CMUiElement*>(room.GetJumpScreen()),
                                   static_cast<CMUiElement*>(room.GetCupStandingsScreen())})
            shown += screen->GetParent() == &room;
        fuzztest::Require(shown <= 1);
    }
    return 0;
}
