// A cup-server screen keyed by a HELLO, then cup-server messages from the
// input (separated by NUL bytes; a leading byte picks the message name). Bad
// values throw CMExceptionInvalidData and nothing else; the player rows stay
// within their bound and in step with the list view, and only an answer to a
// join the screen sent hands anything over.
#include <cstddef>
#include <cstdint>
#include <string>

#include "core/exception.h"
#include "gui/grid_viewport.h"
#include "online/cup_server_screen.h"
#include "tests/fuzz/fuzz_bytes.h"
#include "tests/fuzz/fuzz_target.h"
#include "tests/fuzz/fuzz_user_folder.h"
#include "tests/gui/widget_fixture.h"
#include "tests/online/lobby_doubles.h"

namespace
{

const char16_t* const kServerMessageNames[] = {
    u"HELLO", u"INIT", u"ADD PLAYER", u"REMOVE PLAYER", u"UPDATE ELO", u"UPDATE STATE", u"JOIN RESULT"};

using fuzztest::MessageText;

struct Handover
{
    void OnRoom(int32_t) { ++rooms; }
    int rooms = 0;
};

} // namespace

HVR4_FUZZ_TARGET(cup_server_messages)
{
    static guitest::WidgetFixture* fixture = new guitest::WidgetFixture();
    fuzztest::StartInput(*fixture->GetWindowManager());
    CMCountedPtr<onlinetest::StackStub> stack(new onlinetest::StackStub(fixture->GetWindowManager()));
    onlinetest::RecordingConnection lobby(*fixture->GetWindowManager()->GetNetwork());
    CMCountedPtr<CMCupServerScreen> screen(new CMCupServerScreen(stack.Get()));
    screen->SetLobby(nullptr, &lobby);
    Handover handover;
    screen->Connect(CMCupServerScreen::kEnterRoomEvent, &handover, &Handover::OnRoom, 0);
    screen->Connect(CMCupServerScreen::kEnterTeamRoomEvent, &handover, &Handover::OnRoom, 0);
    screen->HandleMessage(u"HELLO\nHVR4 Online Cup Server\n1\na\nb");
    const std::string input(reinterpret_cast<const char*>(data), size);
    size_t start = 0;
    while (start < input.size())
    {
        size_t end = input.find('\0', start);
        if (end == std::string::npos)
            end = input.size();
        const std::string piece = input.substr(start, end - start);
        start = end + 1;
        if (piece.empty())
            continue;
        try
        {
            screen->HandleMessage(
                std::u16string(kServerMessageNames[static_cast<unsigned char>(piece[0]) % 7]) + u"\n" +
                MessageText(piece.substr(1)));
        }
        catch (const CMExceptionInvalidData&)
        {
        }
        fuzztest::Require(screen->GetPlayerRows().size() <= CMCupServerScreen::kMaxPlayers);
        fuzztest::Require(screen->GetPlayerView()->GetChildren().size() == screen->GetPlayerRows().size());
        fuzztest::Require(handover.rooms == 0); // no join was sent
    }
    return 0;
}
