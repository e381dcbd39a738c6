#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include "core/counted_ptr.h"
#include "core/critical_section.h"
#include "core/exception.h"
#include "engine/app/bound_method.h"

class CMClock;
class CMRenderDevice;
class CMInputDevices;
class CMLanguageTable;
class CMMainWindowLink;
class CMNetwork;
class CMSoundDevice;
class CMUiElement;

// One queued input message with the modifier bits read when it was queued
// (Alt 4, Ctrl 2, Shift 1).
struct CMInputRecord
{
    uint32_t message = 0;
    uint32_t param = 0;
    uint32_t packed = 0;
    uint8_t modifiers = 0;
};

// One queued event-handler call.
struct CMDeferredCall
{
    CMBoundMethod<void(int32_t)> method;
    int32_t argument = 0;

    void Run() const
    {
        if (method.IsSet())
        {
            method(argument);
        }
    }
};

// A signal that stays set until it is reset, so that any number of waits
// return once it has been set.
class CMDoneEvent
{
public:
    explicit CMDoneEvent(bool set) : m_set(set) {}
    void Set();
    void Reset();
    bool IsSet() const;
    void Wait() const;

private:
    mutable std::mutex m_mutex;
    mutable std::condition_variable m_changed;
    bool m_set;
};

// The application core: owns the devices and services (render device,
// sound device, raw mouse, network, language table, clock), holds the root of
// the UI tree and the elements that receive input specially, and runs the
// window manager thread, a loop of frames that takes the input queued by the
// main thread, ticks the clock, updates the network, the mouse and the UI tree
// and draws when the main thread says that it may. All game logic, UI and
// drawing run on that thread; an error that ends it is stored and re-thrown on
// the main thread.
class CMWindowManager
{
public:
    // Creates the clock, language table, render device, sound device, raw
    // input and network, none initialised yet.
    explicit CMWindowManager(CMMainWindowLink* link);
    virtual ~CMWindowManager();

    CMWindowManager(const CMWindowManager&) = delete;
    CMWindowManager& operator=(const CMWindowManager&) = delete;

    CMRenderDevice* GetRenderDevice() const { return m_renderDevice.Get(); }
    CMSoundDevice* GetSoundDevice() const { return m_soundDevice.Get(); }
    CMInputDevices* GetInputDevices() const { return m_inputDevices.Get(); }
    CMNetwork* GetNetwork() const { return m_network.Get(); }
    CMLanguageTable* GetLanguageTable() const { return m_languageTable.Get(); }
    CMClock* GetClock() const { return m_clock.Get(); }
    // The way to the main thread (the clipboard goes through it).
    CMMainWindowLink* GetMainWindowLink() const { return m_link; }

    // Input targets. The root is made shown; without a root the thread ends
    // after the current frame.
    void SetRoot(CMUiElement* element);
    CMUiElement* GetRoot() const { return m_root; }
    void SetMouseCapture(CMUiElement* element) { m_mouseCapture = element; }
    CMUiElement* GetMouseCapture() const { return m_mouseCapture; }
    void SetPopup(CMUiElement* element) { m_popup = element; }
    CMUiElement* GetPopup() const { return m_popup; }
    void SetKeyboardFocus(CMUiElement* element) { m_keyboardFocus = element; }
    CMUiElement* GetKeyboardFocus() const { return m_keyboardFocus; }
    void SetModal(CMUiElement* element)
    {
        m_modal = element;
        m_hasModal = element != nullptr;
    }
    CMUiElement* GetModal() const { return m_modal; }
    // Whether a modal element is open, safe to ask from another thread (the
    // test input on the main thread asks it).
    bool HasModal() const { return m_hasModal.load(); }
    void SetHover(CMUiElement* element) { m_hover = element; }
    CMUiElement* GetHover() const { return m_hover; }
    CMUiElement* GetDragged() const { return m_dragged; }
    CMUiElement* GetDropTarget() const { return m_dropTarget; }

    // The element becomes the dragged element, its drag-begin callback runs
    // with 0, 0 and the drop target is cleared.
    void BeginDrag(CMUiElement* element);
    // Clears every reference to an element that is going away: the input
    // targets, the dragged element, the drop target and the root; deferred
    // calls to it that have not run yet are dropped.
    void ForgetElement(CMUiElement* element);
    // Cancels (OnCancel) and clears the capture, popup, keyboard-focus, modal
    // and hover elements, in this order.
    void ClearInputTargets();

    // Main thread, before StartThread: what the thread runs first (the jump's
    // physics prepares its data for the thread there).
    void SetThreadStart(std::function<void()> start) { m_threadStart = std::move(start); }
    // Main thread. Starts the window manager thread; throws CMException
    // "Failed to create window manager thread" when it cannot.
    void StartThread();
    // Main thread. Sets the quit flag and waits until the thread has ended;
    // returns at once when no thread runs.
    void StopThread();
    // Any thread. The thread ends after the current frame.
    void RequestQuit() { m_quit = true; }
    bool IsQuitRequested() const { return m_quit; }
    // Any thread. The player asked from outside the game to end it: the
    // window was closed, or a stop signal came (`bySignal`). At the start of
    // the next frame the close handler decides; without one, or when it
    // answers true, the thread ends after that frame. A handler that answers
    // false has taken the request over (a question, something to write
    // first) and ends the game itself with RequestQuit.
    void RequestClose(bool bySignal);
    // Window manager thread, or before StartThread.
    void SetCloseHandler(std::function<bool(bool bySignal)> handler) { m_closeHandler = std::move(handler); }
    // One frame, on the window manager thread.
    void Frame();
    // Draws one frame without input, clock, network or UI update; the
    // device's result, or 0 when the frame was not drawn.
    int Redraw();
    // Main thread, after the thread has ended: throws a plain CMException
    // with the stored message, source and line when one is stored.
    void RethrowStoredError() const;
    bool HasStoredError() const { return m_hasStoredError; }
    // Stores "Unexpected standard library exception!\n" + kind + ": " + what.
    void StoreStdException(const char* kind, const char* what);

    // Main thread: keeps key, mouse and socket records and ignores the rest.
    void QueueMessage(const CMInputRecord& record);
    // Once a frame: delivers the queued records (moves coalesced), running
    // the deferred calls after each.
    void DispatchQueuedMessages();
    // Route one message; true when an element took it.
    bool DispatchMouse(uint32_t message, uint32_t param, uint32_t packed, uint8_t modifiers);
    bool DispatchKey(uint32_t message, uint32_t param, uint32_t packed, uint8_t modifiers);
    // Re-delivers the last mouse position as a move and places the cursor.
    void RefreshMouse();
    // Moves the system cursor to a virtual-screen position; the last mouse
    // position becomes the matching pixel position. Throws
    // CMExceptionInvalidData when the cursor cannot be moved.
    void SetCursorPos(uint32_t x, uint32_t y);
    uint32_t GetLastMouseX() const { return m_lastMouseX; }
    uint32_t GetLastMouseY() const { return m_lastMouseY; }

    // Deferred calls: appended by the events, run after each input record.
    void PostDeferredCall(const CMBoundMethod<void(int32_t)>& method, int32_t argument);
    template <typename Target, typename Class>
    void PostDeferredCall(Target* target, void (Class::*method)(int32_t), int32_t argument)
    {
        PostDeferredCall(CMBoundMethod<void(int32_t)>(target, method), argument);
    }
    // Runs the list until it stays empty; calls posted meanwhile run in the
    // next pass of the same call.
    void RunDeferredCalls();

private:
    void ThreadBody();
    // A close request waiting since the last frame goes to the close
    // handler; true when the game is to end now.
    bool HandleCloseRequest();
    void StoreError(const CMException& error);
    void BringStayOnTopToFront();
    // Asks the main thread and draws: the device's result, or 0.
    int AskAndRender();
    bool DispatchDrag(uint32_t message, uint32_t param, float x, float y, uint8_t modifiers);
    bool IsCursorVisible() const;

    CMException m_storedError;
    bool m_hasStoredError = false;
    CMCriticalSection m_queueLock;
    std::deque<CMInputRecord> m_inputQueue;
    // The spare buffer of DispatchQueuedMessages.
    std::vector<CMInputRecord> m_dispatchBatch;
    std::vector<CMDeferredCall> m_deferredCalls;
    // The passes being run (nested when a call runs the list itself), so that
    // calls to a destroyed element can be dropped.
    std::vector<std::vector<CMDeferredCall>*> m_runningCalls;
    CMMainWindowLink* m_link;
    uint32_t m_lastMouseX = 0;
    uint32_t m_lastMouseY = 0;
    std::atomic<uint8_t> m_lastModifiers{0};
    CMCountedPtr<CMRenderDevice> m_renderDevice;
    CMCountedPtr<CMSoundDevice> m_soundDevice;
    CMCountedPtr<CMInputDevices> m_inputDevices;
    CMCountedPtr<CMNetwork> m_network;
    CMCountedPtr<CMLanguageTable> m_languageTable;
    CMCountedPtr<CMClock> m_clock;
    CMUiElement* m_root = nullptr;
    CMUiElement* m_mouseCapture = nullptr;
    CMUiElement* m_popup = nullptr;
    CMUiElement* m_keyboardFocus = nullptr;
    CMUiElement* m_modal = nullptr;
    std::atomic<bool> m_hasModal{false};
    CMUiElement* m_hover = nullptr;
    CMUiElement* m_dragged = nullptr;
    CMUiElement* m_dropTarget = nullptr;
    std::atomic<bool> m_quit{false};
    std::atomic<bool> m_closeRequested{false};
    std::atomic<bool> m_closeBySignal{false};
    std::function<bool(bool)> m_closeHandler;
    CMDoneEvent m_doneEvent{true};
    std::thread m_thread;
    std::function<void()> m_threadStart;
};
