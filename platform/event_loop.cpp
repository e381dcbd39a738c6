#include "platform/event_loop.h"

#include <chrono>

#include <SDL.h>

#include "platform/clipboard.h"
#include "platform/gl_target.h"
#include "platform/key_snapshot.h"
#include "platform/main_window.h"
#include "platform/process.h"
#include "platform/single_instance.h"

namespace platform
{
namespace
{

enum UserEvent : uint32_t
{
    kFrameQuestion = 0,
    kThreadEnded = 1,
    kPointerMove = 2,
    kClipboard = 3,
    kUserEventCount = 4
};

// Also the longest a stop signal or a second start waits to be noticed.
constexpr int kWaitMilliseconds = 100;
// How long a stop signal lets the drawing thread take to end its frame
// before the process ends without it: a frame that never ends (a hang, or
// work without end) must not keep the game from being stopped.
constexpr auto kQuitGrace = std::chrono::seconds(3);

} // namespace

EventLoop::EventLoop(MainWindow& window) : m_window(window)
{
    m_userEventBase = SDL_RegisterEvents(kUserEventCount);
    m_translator.SetModifierState(static_cast<uint16_t>(SDL_GetModState()));
    SetBackBufferSize(1, 1);
}

void EventLoop::SetBackBufferSize(uint32_t width, uint32_t height)
{
    m_backBufferWidth = width;
    m_backBufferHeight = height;
    uint32_t windowWidth = 0;
    uint32_t windowHeight = 0;
    m_window.GetSize(windowWidth, windowHeight);
    m_translator.SetScale(windowWidth, windowHeight, width, height);
}

bool EventLoop::AskFrameQuestion()
{
    std::unique_lock<std::mutex> lock(m_mutex);
    if (m_cancelled || m_userEventBase == static_cast<uint32_t>(-1))
        return false;
    m_questionOpen = true;
    m_hasAnswer = false;
    lock.unlock();

    SDL_Event event = {};
    event.type = m_userEventBase + kFrameQuestion;
    bool posted = SDL_PushEvent(&event) == 1;

    lock.lock();
    if (posted)
        m_answered.wait(lock, [this] { return m_hasAnswer || m_cancelled; });
    bool answer = posted && m_hasAnswer && m_answer;
    m_questionOpen = false;
    m_hasAnswer = false;
    return answer;
}

void EventLoop::AnswerFrameQuestion(bool answer)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!m_questionOpen)
        return;
    m_answer = answer;
    m_hasAnswer = true;
    m_answered.notify_all();
}

void EventLoop::CancelFrameQuestions()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_cancelled = true;
    m_answered.notify_all();
}

void EventLoop::PostThreadEnded()
{
    // The flag alone ends the loop within one wait; the event only wakes it.
    m_threadEnded = true;
    if (m_userEventBase == static_cast<uint32_t>(-1))
        return;
    SDL_Event event = {};
    event.type = m_userEventBase + kThreadEnded;
    SDL_PushEvent(&event);
}

bool EventLoop::PostPointerMove(uint32_t x, uint32_t y)
{
    if (m_userEventBase == static_cast<uint32_t>(-1))
        return false;
    SDL_Event event = {};
    event.type = m_userEventBase + kPointerMove;
    event.user.code = 0;
    event.user.data1 = reinterpret_cast<void*>(static_cast<uintptr_t>(x));
    event.user.data2 = reinterpret_cast<void*>(static_cast<uintptr_t>(y));
    return SDL_PushEvent(&event) == 1;
}

std::string EventLoop::ReadClipboard()
{
    std::string text;
    if (!RunClipboardRequest(false, text))
        return std::string();
    return text;
}

bool EventLoop::WriteClipboard(const std::string& text)
{
    std::string copy = text;
    return RunClipboardRequest(true, copy);
}

bool EventLoop::RunClipboardRequest(bool write, std::string& text)
{
    // One request at a time; the frame question's lock guards the answer.
    std::lock_guard<std::mutex> serial(m_clipboardMutex);
    std::unique_lock<std::mutex> lock(m_mutex);
    if (m_cancelled || m_userEventBase == static_cast<uint32_t>(-1))
        return false;
    m_clipboardOpen = true;
    m_clipboardWrite = write;
    m_clipboardDone = false;
    m_clipboardText = write ? text : std::string();
    lock.unlock();

    SDL_Event event = {};
    event.type = m_userEventBase + kClipboard;
    const bool posted = SDL_PushEvent(&event) == 1;

    lock.lock();
    if (posted)
        m_answered.wait(lock, [this] { return m_clipboardDone || m_cancelled; });
    const bool answered = posted && m_clipboardDone;
    m_clipboardOpen = false;
    if (answered && !write)
        text = std::move(m_clipboardText);
    m_clipboardText.clear();
    return answered && m_clipboardResult;
}

void EventLoop::AnswerClipboardRequest()
{
    std::unique_lock<std::mutex> lock(m_mutex);
    if (!m_clipboardOpen || m_clipboardDone)
        return;
    const bool write = m_clipboardWrite;
    std::string text = m_clipboardText;
    lock.unlock();
    bool result = true;
    if (write)
        result = SetClipboardUtf8(text);
    else
        text = GetClipboardUtf8();
    lock.lock();
    if (!m_clipboardOpen)
        return;
    m_clipboardText = std::move(text);
    m_clipboardResult = result;
    m_clipboardDone = true;
    m_answered.notify_all();
}

void EventLoop::Handle(const void* rawEvent, EventLoopClient& client)
{
    const SDL_Event& event = *static_cast<const SDL_Event*>(rawEvent);
    if (m_userEventBase != static_cast<uint32_t>(-1) && event.type >= m_userEventBase &&
        event.type < m_userEventBase + kUserEventCount)
    {
        switch (event.type - m_userEventBase)
        {
        case kFrameQuestion:
            AnswerFrameQuestion(client.OnFrameQuestion());
            break;
        case kClipboard:
            AnswerClipboardRequest();
            break;
        case kPointerMove:
        {
            int32_t x = 0;
            int32_t y = 0;
            m_translator.BackBufferToWindow(
                static_cast<uint32_t>(reinterpret_cast<uintptr_t>(event.user.data1)),
                static_cast<uint32_t>(reinterpret_cast<uintptr_t>(event.user.data2)), x, y);
            m_window.WarpMouse(x, y);
            break;
        }
        default:
            break;
        }
        return;
    }
    switch (event.type)
    {
    case SDL_QUIT:
        client.OnCloseRequest();
        return;
    case SDL_WINDOWEVENT:
        switch (event.window.event)
        {
        case SDL_WINDOWEVENT_FOCUS_GAINED:
            client.OnActivateApp(true);
            break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
            // Key releases while another window has the focus never arrive.
            ReleaseHeldKeys();
            client.OnActivateApp(false);
            break;
        case SDL_WINDOWEVENT_SIZE_CHANGED:
            SetBackBufferSize(m_backBufferWidth, m_backBufferHeight);
            GlTarget::NoteWindowDamaged();
            break;
        case SDL_WINDOWEVENT_SHOWN:
        case SDL_WINDOWEVENT_EXPOSED:
        case SDL_WINDOWEVENT_RESTORED:
            // The window's pixels may be gone: the next frame is drawn even
            // when nothing in it changed.
            GlTarget::NoteWindowDamaged();
            break;
        default:
            break;
        }
        return;
    default:
        break;
    }
    m_records.clear();
    MouseMotion motion;
    bool moved = m_translator.Translate(event, m_records, motion);
    if (moved)
        client.OnMouseMotion(motion);
    for (const InputMessage& record : m_records)
        client.OnInput(record);
}

void EventLoop::Run(EventLoopClient& client)
{
    // Only while this loop runs can a stop signal be noticed and handled as a
    // close request; before and after it (also after a client's error) the
    // signal ends the process.
    struct Deferral
    {
        Deferral() { DeferQuitSignals(true); }
        ~Deferral() { DeferQuitSignals(false); }
    } deferral;
    std::chrono::steady_clock::time_point quitDeadline;
    while (!m_threadEnded)
    {
        SDL_Event event;
        if (SDL_WaitEventTimeout(&event, kWaitMilliseconds) == 1)
        {
            Handle(&event, client);
            while (!m_threadEnded && SDL_PollEvent(&event) == 1)
                Handle(&event, client);
        }
        if (QuitSignalReceived() && !m_quitSignalHandled)
        {
            m_quitSignalHandled = true;
            quitDeadline = std::chrono::steady_clock::now() + kQuitGrace;
            client.OnCloseRequest();
        }
        if (m_quitSignalHandled && !m_threadEnded && std::chrono::steady_clock::now() >= quitDeadline)
            EndProcessNow();
        // Several second starts within one pass raise the window once.
        if (m_instanceLock != nullptr && m_instanceLock->TakeActivationRequests() > 0)
            client.OnActivationRequest();
    }
}

} // namespace platform
