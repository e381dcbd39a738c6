#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/app/window_manager.h"
#include "gui/screen_stack.h"
#include "online/lobby_screen.h"
#include "online/message_connection.h"
#include "online/online_login_info.h"

// Stand-ins for what a lobby screen works with, for the tests, the fuzz
// targets and the benchmark that drive a lobby without a front end.
namespace onlinetest
{

// A screen stack that notes pops.
class StackStub : public CMScreenStack
{
public:
    explicit StackStub(CMWindowManager* windowManager) : CMScreenStack(windowManager, 0.0f, 0.0f, 1280.0f, 960.0f)
    {
    }
    void PopScreen(PopArgument argument) override { popped.push_back(argument); }
    std::vector<int32_t> popped;
};

// The answers of a login.
class LoginStub : public CMOnlineLoginInfo
{
public:
    const std::u16string& GetLoginName() const override { return name; }
    const std::u16string& GetNation() const override { return nation; }
    uint32_t GetRating() const override { return rating; }
    std::u16string name = u"Me";
    std::u16string nation = u"FIN";
    uint32_t rating = 1500;
};

// A connection that keeps what is sent instead of sending it, and is
// behind when the test says so.
class RecordingConnection : public CMMessageConnection
{
public:
    explicit RecordingConnection(CMNetwork& network) : CMMessageConnection(network) {}
    void Send(const std::u16string& text) override { sent.push_back(text); }
    bool IsBehind() const override { return behind; }
    std::vector<std::u16string> sent;
    bool behind = false;
};

// A lobby screen on these stand-ins, connected and logged in.
struct StubbedLobby
{
    explicit StubbedLobby(CMWindowManager* windowManager)
        : stack(new StackStub(windowManager)), connection(*windowManager->GetNetwork()),
          lobby(new CMLobbyScreen(stack.Get()))
    {
        lobby->SetConnection(&connection);
        lobby->SetLoginInfo(&login);
    }

    CMCountedPtr<StackStub> stack;
    RecordingConnection connection;
    LoginStub login;
    CMCountedPtr<CMLobbyScreen> lobby;
};

} // namespace onlinetest
