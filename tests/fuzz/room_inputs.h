#pragma once

// What the online room fuzz targets feed a room: its message names, the
// snapshots to enter it with, and an input cut into messages and chat lines.
#include <cstddef>
#include <cstdint>
#include <string>

#include "core/exception.h"
#include "tests/fuzz/fuzz_bytes.h"

namespace roomfuzz
{

// The messages a room handles, by name.
inline const char16_t* const kMessageNames[] = {
    u"ADD PLAYER",       u"REMOVE PLAYER",      u"PL READY",           u"PL HOLD",        u"PL RESULT",
    u"UPDATE ELO",       u"WAIT PLAYERS",       u"START CUP",          u"START JUMP",     u"FINISH ROUND",
    u"START NEXT ROUND", u"FINISH COMPETITION", u"START NEXT COMPETITION", u"SAY PUBLIC", u"SAY PRIVATE",
    u"SAID PRIVATE",     u"ME",                 u"STOP FLOODING",      u"IGNORE",         u"UNIGNORE",
    u"KICK",             u"UNKICK",             u"KICKED OUT",         u"ADD FRIEND RESULT", u"SYSTEM MESSAGE",
    u"DOWNLOAD REPLAY",  u"REPLAY",             u"CHAT ON",            u"CHAT OFF",       u"UPDATE HILL RECORD",
    u"RESET HILL RECORDS"};
inline constexpr size_t kMessageNameCount = sizeof kMessageNames / sizeof kMessageNames[0];

// Rooms waiting for players on the small built-in hill, with Ann, Bob and Cid.
inline const char16_t* const kIndividualSnapshot =
    u"1\nWAITPLAYERS\n0\nfalse\nx\nfalse\n10\n1\nLindvika-HS104-NOR\n2\n0\nfalse\n0\ntrue\n0\n0\n3\n"
    u"Ann\nNOR\n1500\ntrue\ntrue\nfalse\ntrue\ntrue\n0\n0\n0\n0\n0\n0\n"
    u"Bob\nAUT\n1400\ntrue\ntrue\nfalse\ntrue\ntrue\n0\n0\n0\n0\n0\n0\n"
    u"Cid\nNOR\n1300\ntrue\ntrue\nfalse\ntrue\ntrue\n0\n0\n0\n0\n0\n0\n"
    u"1\n2\n5000\n3\nLabel\n40\n5\n0\ntrue\ntrue\n0\n0\n0\n0\n";
inline const char16_t* const kTeamSnapshot =
    u"1\nWAITPLAYERS\n0\nx\nfalse\n10\n1\nLindvika-HS104-NOR\n1\n0\n0\n0\n3\n"
    u"Ann\nNOR\n1500\ntrue\ntrue\nfalse\ntrue\ntrue\n"
    u"Bob\nAUT\n1400\ntrue\ntrue\nfalse\ntrue\ntrue\n"
    u"Cid\nNOR\n1300\ntrue\ntrue\nfalse\ntrue\ntrue\n"
    u"0\n1\n2\n5000\n3\nLabel\n40\n0\n0\n0\n0\n";

// Calls `message` (name and text) or `chat` (a typed line) for each piece
// of the input after its first byte, the pieces separated by NUL bytes: a
// piece's first byte picks a message name, or a chat line from 7 times the
// name count on. At most `limit` pieces are taken.
template <typename Message, typename Chat>
void ForEachPiece(const uint8_t* data, size_t size, size_t limit, Message message, Chat chat)
{
    const std::string input(reinterpret_cast<const char*>(data), size);
    size_t start = size > 0 ? 1 : 0;
    size_t taken = 0;
    while (start < input.size() && taken < limit)
    {
        size_t end = input.find('\0', start);
        if (end == std::string::npos)
            end = input.size();
        const std::string piece = input.substr(start, end - start);
        start = end + 1;
        if (piece.empty())
            continue;
        ++taken;
        const size_t pick = static_cast<unsigned char>(piece[0]);
        if (pick < kMessageNameCount * 7)
            message(std::u16string(kMessageNames[pick % kMessageNameCount]) + u"\n" +
                    fuzztest::MessageText(piece.substr(1)));
        else
            chat(fuzztest::MessageText(piece.substr(1)));
    }
}

// Feeds each piece to a room (a room with its screens or the room's model)
// as a server message or a typed chat line; what the room refuses is its
// own business, and `check` runs after every piece.
template <typename Room, typename Check>
void FeedRoom(Room& room, const uint8_t* data, size_t size, size_t limit, Check check)
{
    ForEachPiece(
        data, size, limit,
        [&](const std::u16string& message)
        {
            try
            {
                room.HandleMessage(message);
            }
            catch (const CMException&)
            {
            }
            check();
        },
        [&](const std::u16string& line)
        {
            try
            {
                room.HandleChatLine(line);
            }
            catch (const CMException&)
            {
            }
            check();
        });
}

} // namespace roomfuzz
