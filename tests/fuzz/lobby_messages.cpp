// Gives a lobby a snapshot and then lobby messages taken from the input
// (separated by NUL bytes; a leading byte picks the message name). Bad
// values throw CMExceptionInvalidData and nothing else; the lists stay in
// step with their rows and within their bounds.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "core/exception.h"
#include "core/text_conversion.h"
#include "gui/grid_viewport.h"
#include "gui/screen_stack.h"
#include "online/chat_panel.h"
#include "online/lobby_screen.h"
#include "online/message_connection.h"
#include "online/online_login_info.h"
#include "tests/fuzz/fuzz_bytes.h"
#include "tests/fuzz/fuzz_target.h"
#include "tests/online/lobby_doubles.h"
#include "tests/gui/widget_fixture.h"

namespace
{




// Indexed by the leading byte modulo 21, the number of names here, so that constant must change
// with the list. Byte 10 picks SAY PUBLIC, and byte 21 is back at ADD SERVER.
const char16_t* const kLobbyMessageNames[] = {
    u"ADD SERVER",     u"REMOVE SERVER",     u"UPDATE PLAYERS",       u"UPDATE STATE",
    u"ADD FRIEND RESULT", u"UPDATE FRIEND ELO", u"UPDATE FRIEND SERVER",
    u"ADD CHATTER",    u"REMOVE CHATTER",    u"REMOVE JOINED PLAYER",
    u"SAY PUBLIC",     u"SAY PRIVATE",       u"SAID PRIVATE",         u"ME",
    u"STOP FLOODING",  u"IGNORE",            u"UNIGNORE",             u"SYSTEM MESSAGE",
    u"CHAT ON",        u"CHAT OFF",          u"RESET HILL RECORDS"};

using fuzztest::MessageText;

} // namespace

HVR4_FUZZ_TARGET(lobby_messages)
{
    static guitest::WidgetFixture* fixture = new guitest::WidgetFixture();
    fuzztest::StartInput(*fixture->GetWindowManager());
    // Built anew for each input, while the fixture stays.
    onlinetest::StubbedLobby stubbed(fixture->GetWindowManager());
    CMCountedPtr<CMLobbyScreen>& lobby = stubbed.lobby;
    const std::string input(reinterpret_cast<const char*>(data), size);
    size_t start = 0;
    bool first = true;
    // With <= an empty input still gives one empty piece, so Enter runs every time. The loop ends
    // once start is past the size.
    while (start <= input.size())
    {
        size_t end = input.find('\0', start);
        if (end == std::string::npos)
            end = input.size();
        const std::string piece = input.substr(start, end - start);
        try
        {
            // The first piece is the whole snapshot and has no name byte. A later empty piece has
            // no byte to pick a name with, so it sends nothing.
            if (first)
                lobby->Enter(MessageText(piece));
            else if (!piece.empty())
                lobby->HandleMessage(
                    std::u16string(kLobbyMessageNames[static_cast<unsigned char>(piece[0]) % 21]) + u"\n" +
                    MessageText(piece.substr(1)));
        }
        catch (const CMExceptionInvalidData&)
        {
        }
        // Set even when Enter threw: the messages that follow then meet a lobby whose snapshot was
        // refused partway.
        first = false;
        start = end + 1;
        // Must come before the comparisons below, which need the rows brought up to date, also
        // after a message that threw.
        lobby->LayoutChangedLists();
        // Three servers need exactly three children in list view 0. List view 2 is held against
        // the chatter rows, not the chatters, which only have their own limit.
        if (lobby->GetServers().size() > CMLobbyScreen::kMaxServers ||
            lobby->GetChatters().size() > CMLobbyScreen::kMaxEntries ||
            lobby->GetListView(0)->GetChildren().size() != lobby->GetServers().size() ||
            lobby->GetListView(1)->GetChildren().size() != lobby->GetFriends().size() ||
            lobby->GetListView(2)->GetChildren().size() != lobby->GetChatterRows().size() ||
            lobby->GetChatPanel()->GetLines().size() > CMChatPanel::kMaxLines)
            std::abort();
    }
    return 0;
}
