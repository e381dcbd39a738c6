#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "platform/input_translator.h"

// The main thread's event loop and the ways the drawing thread reaches it:
// the per-frame question whether a frame may be drawn (a blocking call,
// answered by the loop), the notice that the drawing thread has ended (which
// ends the loop), a request to move the mouse pointer and the clipboard
// (blocking calls too: the clipboard belongs to the main thread).
namespace platform
{

class MainWindow;
class InstanceLock;

// What the loop hands on; every call comes on the main thread.
class EventLoopClient
{
public:
    virtual ~EventLoopClient() = default;
    // One input record, in the order of the events.
    virtual void OnInput(const InputMessage& message) = 0;
    // Relative mouse motion or a button change for the raw mouse.
    virtual void OnMouseMotion(const MouseMotion& motion) = 0;
    // The drawing thread asks whether it may draw; its errors leave Run.
    virtual bool OnFrameQuestion() = 0;
    // The window gained (true) or lost the keyboard focus.
    virtual void OnActivateApp(bool active) = 0;
    // The user asked to end the game: the window was closed, or SIGTERM or
    // SIGINT came.
    virtual void OnCloseRequest() = 0;
    // A second start asked this copy to come to the front.
    virtual void OnActivationRequest() = 0;
};

class EventLoop
{
public:
    // Needs the video system started.
    explicit EventLoop(MainWindow& window);
    EventLoop(const EventLoop&) = delete;
    EventLoop& operator=(const EventLoop&) = delete;

    // Mouse positions are handed on in pixels of this back buffer.
    void SetBackBufferSize(uint32_t width, uint32_t height);
    // Requests to come to the front arrive through this lock (or none).
    void SetInstanceLock(InstanceLock* lock) { m_instanceLock = lock; }

    // Drawing thread: blocks until the main loop has answered. Answers false
    // at once after CancelFrameQuestions, and when the question cannot be
    // posted.
    bool AskFrameQuestion();
    // Drawing thread: the thread has ended; Run returns.
    void PostThreadEnded();
    // Drawing thread: moves the pointer to a back-buffer pixel (done by the
    // main loop). False when the request cannot be posted.
    bool PostPointerMove(uint32_t x, uint32_t y);
    // Drawing thread: the clipboard's text as UTF-8, read by the main loop;
    // empty once shutdown has begun or when the request cannot be posted.
    std::string ReadClipboard();
    // Drawing thread: puts UTF-8 text on the clipboard through the main loop;
    // false once shutdown has begun or when it failed.
    bool WriteClipboard(const std::string& text);

    // Main thread: handles events until the drawing thread has ended. The
    // client's errors pass out. A stop signal is handed to the client as a
    // close request; when the drawing thread has not ended a few seconds
    // later (a frame that does not end), the process ends without it.
    void Run(EventLoopClient& client);
    // Main thread: answers a waiting question with no, and every later one at
    // once, so that the drawing thread can always be stopped.
    void CancelFrameQuestions();

private:
    void Handle(const void* event, EventLoopClient& client);
    void AnswerFrameQuestion(bool answer);
    // One blocking clipboard request; false when it was not answered.
    bool RunClipboardRequest(bool write, std::string& text);
    void AnswerClipboardRequest();

    MainWindow& m_window;
    InstanceLock* m_instanceLock = nullptr;
    InputTranslator m_translator;
    uint32_t m_backBufferWidth = 1;
    uint32_t m_backBufferHeight = 1;
    uint32_t m_userEventBase = 0;
    std::vector<InputMessage> m_records;

    std::mutex m_mutex;
    std::condition_variable m_answered;
    bool m_questionOpen = false;
    bool m_hasAnswer = false;
    bool m_answer = false;
    bool m_cancelled = false;
    // The clipboard request being answered: its kind, its text (in and out)
    // and whether the main loop has done it.
    bool m_clipboardOpen = false;
    bool m_clipboardWrite = false;
    bool m_clipboardDone = false;
    bool m_clipboardResult = false;
    std::string m_clipboardText;
    std::mutex m_clipboardMutex;
    std::atomic<bool> m_threadEnded{false};
    bool m_quitSignalHandled = false;
};

} // namespace platform
