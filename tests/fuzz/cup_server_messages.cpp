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
#include "tests/fuzz/fuzz_user_folder.h"
#include "tests/gui/widget_fixture.h"
#include "tests/online/lobby_doubles.h"

namespace
{

const char16_t* const kNames[] = {u"HELLO",        u"INIT",        u"ADD PLAYER", u"REMOVE PLAYER",
                                  u"UPDATE ELO",   u"UPDATE STATE", u"JOIN RESULT"};

std::u16string Text(const std::string& bytes)
{
    std::u16string text;
    for (unsigned char c : bytes)
        text.push_back(c == 0x01 ? u'\n' : static_cast<char16_t>(c));
    return text;
}

struct Handover
{
    void OnRoom(int32_t) { ++rooms; }
    int rooms = 0;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static guitest::WidgetFixture* fixture = new guitest::WidgetFixture();
    static auto* stack = new onlinetest::StackStub(fixture->GetWindowManager());
    static auto* lobby = new onlinetest::RecordingConnection(*fixture->GetWindowManager()->GetNetwork());
    CMCountedPtr<CMCupServerScreen> screen(new CMCupServerScreen(stack));
    screen->SetLobby(nullptr, lobby);
    Handover handover;
    screen->Connect(15, &handover, &Handover::OnRoom, 0);
    screen->Connect(16, &handover, &Handover::OnRoom, 0);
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
            screen->HandleMessage(std::u16string(kNames[static_cast<unsigned char>(piece[0]) % 7]) + u"\n" +
                                  Text(piece.substr(1)));
        }
        catch (const CMExceptionInvalidData&)
        {
        }
        fuzzfolder::Require(screen->GetPlayerRows().size() <= CMCupServerScreen::kMaxPlayers);
        fuzzfolder::Require(screen->GetPlayerView()->GetChildren().size() == screen->GetPlayerRows().size());
        fuzzfolder::Require(handover.rooms == 0); // no join was sent
    }
    lobby->sent.clear();
    return 0;
}
