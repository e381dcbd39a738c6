/*
 * Gives the record tests a running front end with the record screens and a few helpers to build
 * HTTP replies and take requests apart. SetUp starts the network with a lookup that always fails,
 * then builds the front end and puts it on the test's screen. After that a test pushes screens and
 * advances them with GameFrame or FramesUntil. Server settings are global, so TearDown puts the
 * defaults back.
 */
#pragma once

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>

#include "core/language_table.h"
#include "engine/net/network.h"
#include "engine/net/server_settings.h"
#include "frontend/front_end.h"
#include "gui/label.h"
#include "gui/modal_box.h"
#include "records/record_screens.h"
#include "tests/frontend/front_end_fixture.h"
#include "tests/frontend/screens_fixture.h"

namespace rectest
{

// Reads in binary, so line breaks stay as they are on disk. A file that cannot be opened gives an
// empty string.
inline std::string ReadFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The length is counted in bytes of the body, so Ok("OK\n") announces 3.
inline std::string Ok(const std::string& body)
{
    return "HTTP/1.0 200 OK\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
}

// The body of a request the peer kept.
inline std::string BodyOf(const std::string& request)
{
    // The request must contain the blank line that ends its header; the 4 skips those two line
    // breaks.
    return request.substr(request.find("\r\n\r\n") + 4);
}

inline std::string RequestLine(const std::string& request)
{
    return request.substr(0, request.find("\r\n"));
}

// A front end with the record screens on the test's screen, the network
// started and no server set until SetServer.
class RecordsFixture : public fetest::ScreenFixture
{
protected:
    explicit RecordsFixture(uint32_t width = 1280, uint32_t height = 960) : ScreenFixture(width, height) {}

    void SetUp() override
    {
        fetest::ScreenFixture::SetUp();
        // A skip in the base only ends the base's SetUp, so m_frontEnd stays null in that case.
        if (IsSkipped())
            return;
        CMNetwork* network = WindowManager()->GetNetwork();
        network->SetHostLookup([](const std::string&, uint32_t&) { return 11001; });
        network->Startup([this](const CMInputRecord& record) { WindowManager()->QueueMessage(record); });
        CMFrontEndParts parts;
        AddRecordScreens(parts);
        // The record screens never open the ski jumper editor.
        parts.leftOut.insert(ScreenId::SkiJumperEdit);
        m_frontEnd.Reset(new CMFrontEnd(WindowManager(), parts));
        m_screen->root->AddChild(m_frontEnd.Get());
        m_frontEnd->Restart();
    }

    void TearDown() override
    {
        // Null after a skipped SetUp, where there is nothing to take off the screen.
        if (m_frontEnd.Get() != nullptr)
        {
            m_frontEnd->RemoveFromParent();
            m_frontEnd.Reset();
        }
        SetServerSettings(CMServerSettings());
        fetest::ScreenFixture::TearDown();
    }

    // Both services share one port, so a single peer sees the requests for either.
    void SetServer(uint16_t port)
    {
        CMServerSettings settings;
        settings.statistics = {"127.0.0.1", port};
        settings.hills = {"127.0.0.1", port};
        settings.clientIdentity1 = "one";
        settings.clientIdentity2 = "two";
        SetServerSettings(settings);
    }

    // One frame of the game: the network's records, the tick, the tree and
    // the front end's lists.
    void GameFrame(uint32_t milliseconds = 16)
    {
        WindowManager()->DispatchQueuedMessages();
        WindowManager()->GetNetwork()->Tick(milliseconds);
        Frame(milliseconds);
        m_frontEnd->Update();
    }

    // The limit is real time. The condition is checked after each frame, never before the first.
    bool FramesUntil(const std::function<bool()>& done)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (std::chrono::steady_clock::now() < deadline)
        {
            GameFrame();
            if (done())
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return false;
    }

    std::u16string Text(const char16_t* key) { return WindowManager()->GetLanguageTable()->GetText(key); }
    // Gives an empty text when there is no box or it is not on the screen, so closed and never
    // shown look alike.
    std::u16string FrontEndMessage()
    {
        CMInfoBox* box = m_frontEnd->GetMessageBox();
        return box != nullptr && box->GetParent() != nullptr ? box->GetMessage()->GetText() : u"";
    }
    // The id must belong to a screen of the named type, since the result of the cast is used
    // without a check.
    template <typename Screen> Screen& ScreenOf(ScreenId id)
    {
        return *dynamic_cast<Screen*>(m_frontEnd->GetScreen(id));
    }
    // Finds the id by comparing each screen with the current one. If none matches it returns
    // kScreenCount, which equals no real id, so a comparison simply fails.
    ScreenId CurrentId()
    {
        for (uint32_t index = 0; index < CMFrontEnd::kScreenCount; ++index)
        {
            const auto id = static_cast<ScreenId>(index);
            if (m_frontEnd->GetScreen(id) == m_frontEnd->GetCurrentScreen())
                return id;
        }
        return static_cast<ScreenId>(CMFrontEnd::kScreenCount);
    }

    CMCountedPtr<CMFrontEnd> m_frontEnd;
};

} // namespace rectest
