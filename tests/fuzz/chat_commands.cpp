// Types lines taken from the input (separated by NUL bytes) into a lobby's
// chat: commands with any arguments, and the panel's keys (a line starting
// with byte 0x02 presses Up, Down, Tab, Page Up or Page Down). Nothing
// throws, the chat keeps at most 32 lines and the input at most 256
// characters.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "gui/edit_box.h"
#include "gui/screen_stack.h"
#include "online/chat_panel.h"
#include "online/lobby_screen.h"
#include "online/message_connection.h"
#include "online/online_login_info.h"
#include "tests/fuzz/fuzz_target.h"
#include "tests/gui/widget_fixture.h"
#include "tests/online/lobby_doubles.h"

HVR4_FUZZ_TARGET(chat_commands)
{
    static guitest::WidgetFixture* fixture = new guitest::WidgetFixture();
    fuzztest::StartInput(*fixture->GetWindowManager());
    onlinetest::StubbedLobby stubbed(fixture->GetWindowManager());
    CMCountedPtr<CMLobbyScreen>& lobby = stubbed.lobby;
    lobby->Enter(
        u"hi\n0\n3\nMe\nFIN\n1\ntrue\nBob\nUSA\n1\ntrue\nBob Jr\nUSA\n1\nfalse\n1\nBob\nUSA\n1\nlobby\n");
    CMChatPanel& chat = *lobby->GetChatPanel();
    const std::string input(reinterpret_cast<const char*>(data), size);
    size_t start = 0;
    while (start <= input.size())
    {
        size_t end = input.find('\0', start);
        if (end == std::string::npos)
            end = input.size();
        const std::string piece = input.substr(start, end - start);
        start = end + 1;
        if (!piece.empty() && piece[0] == '\x02')
        {
            static const uint32_t keys[] = {0x26, 0x28, 0x09, 0x21, 0x22};
            for (size_t i = 1; i < piece.size(); ++i)
                chat.OnKeyDown(keys[static_cast<unsigned char>(piece[i]) % 5], 1 + piece[i] % 3, 0, 0);
            continue;
        }
        std::u16string line;
        for (unsigned char c : piece)
            line.push_back(static_cast<char16_t>(c));
        chat.GetInput()->SetText(line, false);
        chat.GetInput()->SetCursor(static_cast<uint32_t>(line.size()) / 2);
        chat.OnKeyDown(0x09, 1, 0, 0);
        chat.OnInputEnter(0);
        if (chat.GetLines().size() > CMChatPanel::kMaxLines || chat.GetInput()->GetRawText().size() > 256 ||
            chat.GetHistory().size() > CMChatPanel::kMaxHistory)
            std::abort();
    }
    return 0;
}
