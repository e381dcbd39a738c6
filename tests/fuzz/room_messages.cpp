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
#include "tests/fuzz/online_room_fuzz.h"

namespace
{

const char16_t* const kNames[] = {
    u"ADD PLAYER",       u"REMOVE PLAYER",      u"PL READY",           u"PL HOLD",        u"PL RESULT",
    u"UPDATE ELO",       u"WAIT PLAYERS",       u"START CUP",          u"START JUMP",     u"FINISH ROUND",
    u"START NEXT ROUND", u"FINISH COMPETITION", u"START NEXT COMPETITION", u"SAY PUBLIC", u"SAY PRIVATE",
    u"SAID PRIVATE",     u"ME",                 u"STOP FLOODING",      u"IGNORE",         u"UNIGNORE",
    u"KICK",             u"UNKICK",             u"KICKED OUT",         u"ADD FRIEND RESULT", u"SYSTEM MESSAGE",
    u"DOWNLOAD REPLAY",  u"REPLAY",             u"CHAT ON",            u"CHAT OFF",       u"UPDATE HILL RECORD",
    u"RESET HILL RECORDS"};
constexpr size_t kNameCount = sizeof kNames / sizeof kNames[0];

const char16_t* const kIndividualSnapshot =
    u"1\nWAITPLAYERS\n0\nfalse\nx\nfalse\n10\n1\nLindvika-HS104-NOR\n2\n0\nfalse\n0\ntrue\n0\n0\n3\n"
    u"Ann\nNOR\n1500\ntrue\ntrue\nfalse\ntrue\ntrue\n0\n0\n0\n0\n0\n0\n"
    u"Bob\nAUT\n1400\ntrue\ntrue\nfalse\ntrue\ntrue\n0\n0\n0\n0\n0\n0\n"
    u"Cid\nNOR\n1300\ntrue\ntrue\nfalse\ntrue\ntrue\n0\n0\n0\n0\n0\n0\n"
    u"1\n2\n5000\n3\nLabel\n40\n5\n0\ntrue\ntrue\n0\n0\n0\n0\n";
const char16_t* const kTeamSnapshot =
    u"1\nWAITPLAYERS\n0\nx\nfalse\n10\n1\nLindvika-HS104-NOR\n1\n0\n0\n0\n3\n"
    u"Ann\nNOR\n1500\ntrue\ntrue\nfalse\ntrue\ntrue\n"
    u"Bob\nAUT\n1400\ntrue\ntrue\nfalse\ntrue\ntrue\n"
    u"Cid\nNOR\n1300\ntrue\ntrue\nfalse\ntrue\ntrue\n"
    u"0\n1\n2\n5000\n3\nLabel\n40\n0\n0\n0\n0\n";

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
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
    room.Enter(u"Fuzz Cup", isTeam ? kTeamSnapshot : kIndividualSnapshot, environment.playerPath, outfit, u"",
               false, u"Ann", u"NOR", true, nullptr);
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
            if (pick < kNameCount * 7)
                room.HandleMessage(std::u16string(kNames[pick % kNameCount]) + u"\n" + roomfuzz::Text(piece.substr(1)));
            else
                room.HandleChatLine(roomfuzz::Text(piece.substr(1)));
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
        fuzzfolder::Require(shown <= 1);
    }
    return 0;
}
