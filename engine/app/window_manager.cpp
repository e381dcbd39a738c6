/*
 * Runs the game's frame loop on its own thread and routes input to the UI elements. The main
 * thread puts records into a queue under a lock. Each frame takes them out, sends them to elements
 * or sockets, runs the handler calls that events have posted, then updates the tree and asks the
 * main thread whether it may draw. The input targets are plain pointers shared by all routing
 * methods, so an element that goes away must first be passed to ForgetElement. An exception that
 * ends the loop is stored, and the done event is set last, after which the main thread may read
 * it.
 */
#include "engine/app/window_manager.h"

#include <stdexcept>
#include <system_error>
#include <typeinfo>

#include "core/language_table.h"
#include "core/text_conversion.h"
#include "engine/app/clock.h"
#include "engine/app/input_devices.h"
#include "engine/app/main_window_link.h"
#include "engine/app/mouse.h"
#include "engine/app/ui_element.h"
#include "engine/graphics/render_device.h"
#include "engine/net/network.h"
#include "engine/net/socket.h"
#include "engine/sound/sound_device.h"
#include "engine/sprites/cursor.h"
#include "platform/input_messages.h"
#include "platform/thread_affinity.h"

namespace
{

// Socket events in the low word of a socket record's packed.
constexpr uint32_t kSocketEventRead = 1;
constexpr uint32_t kSocketEventWrite = 2;
constexpr uint32_t kSocketEventConnect = 16;
constexpr uint32_t kSocketEventClose = 32;

// A frame lasts at least this long without vertical sync.
constexpr uint32_t kShortestFrame = 5;
// The wait when the main thread refuses a frame.
constexpr uint32_t kRefusedFrameSleep = 10;

bool IsKeyMessage(uint32_t message)
{
    return message == kInputKeyDown || message == kInputKeyUp || message == kInputChar ||
           message == kInputSystemKeyDown || message == kInputSystemKeyUp;
}

// A range test: it relies on the mouse message ids being contiguous from move to wheel, so a new
// mouse id must lie between those two.
bool IsMouseMessage(uint32_t message)
{
    return message >= kInputMouseMove && message <= kInputMouseWheel;
}

// Also a range test, from host resolved to socket created; the socket event id has to lie inside
// it to get past QueueMessage.
bool IsSocketMessage(uint32_t message)
{
    return message >= kInputHostResolved && message <= kInputSocketCreated;
}

// The shift is done on the unsigned value, so the result lies between 0 and 65535 and is never
// negative.
int32_t HighWord(uint32_t value)
{
    return static_cast<int32_t>(value >> 16);
}

} // namespace

void CMDoneEvent::Set()
{
    {
        std::lock_guard<std::mutex> guard(m_mutex);
        m_set = true;
    }
    // Notified after the mutex is released, so a woken waiter can take it at once. All waiters are
    // woken because the event stays set for each of them.
    m_changed.notify_all();
}

void CMDoneEvent::Reset()
{
    std::lock_guard<std::mutex> guard(m_mutex);
    m_set = false;
}

bool CMDoneEvent::IsSet() const
{
    std::lock_guard<std::mutex> guard(m_mutex);
    return m_set;
}

void CMDoneEvent::Wait() const
{
    std::unique_lock<std::mutex> lock(m_mutex);
    // The predicate makes the wait return at once when the event is already set, and sends it back
    // to sleep after a spurious wakeup.
    m_changed.wait(lock, [this] { return m_set; });
}

// The link is kept as a plain pointer and may be null; each use in this class tests for that. No
// thread runs yet, and the done event starts out set, so destroying a manager that was never
// started does not block.
CMWindowManager::CMWindowManager(CMMainWindowLink* link) : m_storedError(std::u16string()), m_link(link)
{
    m_clock.Reset(new CMClock());
    m_languageTable.Reset(new CMLanguageTable());
    m_renderDevice.Reset(new CMRenderDevice());
    m_soundDevice.Reset(new CMSoundDevice());
    m_inputDevices.Reset(new CMInputDevices());
    m_network.Reset(new CMNetwork());
}

CMWindowManager::~CMWindowManager()
{
    // The thread uses everything below; it must be gone first.
    StopThread();
}

// The previous root is only replaced, not hidden or destroyed. Setting null makes the next frame
// request the quit.
void CMWindowManager::SetRoot(CMUiElement* element)
{
    m_root = element;
    if (element != nullptr)
    {
        element->SetShown(true);
    }
}

// A null element ends a drag silently: neither the dragged element nor the drop target gets a
// callback.
void CMWindowManager::BeginDrag(CMUiElement* element)
{
    m_dragged = element;
    if (element != nullptr)
    {
        element->OnDragBegin(0.0f, 0.0f);
    }
    m_dropTarget = nullptr;
}

void CMWindowManager::ForgetElement(CMUiElement* element)
{
    CMUiElement** references[] = {&m_mouseCapture, &m_popup,   &m_keyboardFocus, &m_modal,
                                  &m_hover,        &m_dragged, &m_dropTarget,    &m_root};
    // One element can hold several roles at once, so the search goes through all of them instead
    // of stopping at the first match.
    for (CMUiElement** reference : references)
    {
        if (*reference == element)
        {
            *reference = nullptr;
        }
    }
    // The atomic flag mirrors m_modal for other threads and must be recomputed wherever m_modal
    // changes.
    m_hasModal = m_modal != nullptr;
    const void* target = element;
    auto dropCallsToElement = [target](std::vector<CMDeferredCall>& calls)
    {
        for (CMDeferredCall& call : calls)
        {
            if (call.method.GetTarget() == target)
            {
                // The entry is emptied, not erased: a pass in RunDeferredCalls may be walking this
                // list by index, and erasing would shift the calls behind it. Run skips an empty
                // method.
                call.method = {};
            }
        }
    };
    dropCallsToElement(m_deferredCalls);
    // Calls already swapped out of m_deferredCalls live in the local lists of the running passes,
    // so those are searched as well.
    for (std::vector<CMDeferredCall>* calls : m_runningCalls)
    {
        dropCallsToElement(*calls);
    }
}

void CMWindowManager::ClearInputTargets()
{
    CMUiElement** references[] = {&m_mouseCapture, &m_popup, &m_keyboardFocus, &m_modal, &m_hover};
    for (CMUiElement** reference : references)
    {
        // The pointer is read only when its turn comes, so an element that an earlier OnCancel has
        // made the manager forget is not called. The slot is cleared after the callback, which
        // also discards a target that OnCancel set in the same slot.
        if (CMUiElement* element = *reference)
        {
            element->OnCancel();
            *reference = nullptr;
        }
    }
    m_hasModal = m_modal != nullptr;
}

void CMWindowManager::StartThread()
{
    // A std::thread stays joinable after its function has returned, and assigning a new thread to
    // a joinable one terminates the program. The done event tells a thread that is still running,
    // which is an error here, from one that only needs joining.
    if (m_thread.joinable())
    {
        // The thread runs once; an ended one is collected before a new start.
        if (!m_doneEvent.IsSet())
        {
            throw CMException(u"Failed to create window manager thread");
        }
        m_thread.join();
    }
    // Reset before the thread exists: done afterwards, it could erase the Set of a thread that
    // ended quickly, and StopThread would wait forever.
    m_doneEvent.Reset();
    try
    {
        m_thread = std::thread([this] { ThreadBody(); });
    }
    catch (const std::system_error&)
    {
        // No thread will ever set the event now, so it is set here to let a later StopThread, also
        // the one in the destructor, return.
        m_doneEvent.Set();
        throw CMException(u"Failed to create window manager thread");
    }
}

void CMWindowManager::StopThread()
{
    m_quit = true;
    // The window manager thread cannot wait for itself: only the end of ThreadBody sets the done
    // event. A later call from another thread does the join.
    if (m_thread.joinable() && m_thread.get_id() == std::this_thread::get_id())
    {
        // Called from a frame: the loop ends after it.
        return;
    }
    // Returns at once when no thread was started or the thread has already ended, because the
    // event is then set.
    m_doneEvent.Wait();
    if (m_thread.joinable())
    {
        m_thread.join();
    }
}

// Runs the start function, then frames until m_quit is set or an exception escapes. Both ways lead
// through EndRenderThread, the message to the main thread and the done event, in that order. The
// catch clauses go from derived to base types, since the first match wins: std::out_of_range must
// come before std::logic_error, and std::exception after all the standard types, or the more exact
// kind would be lost.
void CMWindowManager::ThreadBody()
{
    if (m_threadStart)
        m_threadStart();
    // Failing to pin is harmless: the thread then runs wherever it is put.
    PinCurrentThreadToLowestProcessor();
    try
    {
        m_renderDevice->BeginRenderThread();
        while (!m_quit)
        {
            Frame();
        }
    }
    catch (const CMException& error)
    {
        // Only the message, source and line travel: the main thread sees a
        // plain CMException.
        StoreError(error);
    }
    catch (const std::domain_error& error)
    {
        StoreStdException("Domain error", error.what());
    }
    catch (const std::invalid_argument& error)
    {
        StoreStdException("Invalid argument", error.what());
    }
    catch (const std::length_error& error)
    {
        StoreStdException("Length error", error.what());
    }
    catch (const std::out_of_range& error)
    {
        StoreStdException("Out of range", error.what());
    }
    catch (const std::overflow_error& error)
    {
        StoreStdException("Overflow error", error.what());
    }
    catch (const std::range_error& error)
    {
        StoreStdException("Range error", error.what());
    }
    catch (const std::underflow_error& error)
    {
        StoreStdException("Underflow error", error.what());
    }
    catch (const std::bad_alloc& error)
    {
        StoreStdException("Bad alloc", error.what());
    }
    catch (const std::bad_cast& error)
    {
        StoreStdException("Bad cast", error.what());
    }
    catch (const std::bad_typeid& error)
    {
        StoreStdException("Bad typeid", error.what());
    }
    catch (const std::bad_exception& error)
    {
        StoreStdException("Bad exception", error.what());
    }
    catch (const std::logic_error& error)
    {
        StoreStdException("Logic error", error.what());
    }
    catch (const std::runtime_error& error)
    {
        StoreStdException("Runtime error", error.what());
    }
    catch (const std::exception& error)
    {
        StoreStdException("Unknown error", error.what());
    }
    catch (...)
    {
        StoreError(CMException(u"Unexpected internal error!"));
    }
    try
    {
        // Reached after an error too, even one thrown by BeginRenderThread. It has its own try
        // block because an exception leaving the thread function would terminate the program.
        m_renderDevice->EndRenderThread();
    }
    catch (const CMException& error)
    {
        // The first error is the one worth reporting; a failure during the shutdown that follows
        // must not replace it.
        if (!m_hasStoredError)
        {
            StoreError(error);
        }
    }
    catch (...)
    {
        if (!m_hasStoredError)
        {
            StoreError(CMException(u"Unexpected internal error!"));
        }
    }
    if (m_link != nullptr)
    {
        m_link->PostThreadEnded();
    }
    // Last step, because a waiter may go on to read the stored error or destroy the manager once
    // it has joined the thread.
    m_doneEvent.Set();
}

void CMWindowManager::StoreError(const CMException& error)
{
    m_storedError = CMException(error.GetMessage(), error.GetSource(), error.GetLine());
    m_hasStoredError = true;
}

void CMWindowManager::StoreStdException(const char* kind, const char* what)
{
    // Source and line are not passed on, since a standard exception carries neither. A null what
    // counts as empty text.
    m_storedError = CMException(u"Unexpected standard library exception!\n" + AnsiToWide(kind) + u": " +
                                AnsiToWide(what != nullptr ? what : ""));
    m_hasStoredError = true;
}

void CMWindowManager::RethrowStoredError() const
{
    // The stored error is copied and kept, so a second call throws it again.
    if (m_hasStoredError)
    {
        throw CMException(m_storedError);
    }
}

void CMWindowManager::RequestClose(bool bySignal)
{
    // The signal flag is written before the request flag: the frame thread looks at the request
    // first, and once it sees it, the reason is already in place.
    if (bySignal)
    {
        m_closeBySignal = true;
    }
    m_closeRequested = true;
}

bool CMWindowManager::HandleCloseRequest()
{
    // The exchange takes the request and clears it in one step, so the handler is asked once per
    // request, not in each frame after a refusal, and a request made while the handler runs is
    // kept for the next frame.
    if (!m_closeRequested.exchange(false))
    {
        return false;
    }
    if (m_closeHandler && !m_closeHandler(m_closeBySignal))
    {
        return false;
    }
    RequestQuit();
    return true;
}

// The order matters: input goes first so that the update sees its effects, layers are assigned
// after the update and the stay-on-top change, and the mouse is refreshed against the finished
// tree just before drawing.
void CMWindowManager::Frame()
{
    if (m_root == nullptr)
    {
        RequestQuit();
        return;
    }
    if (HandleCloseRequest())
    {
        return;
    }
    DispatchQueuedMessages();
    // Measured after the input was handled and before the sleep below. With a delta of 2 the
    // thread sleeps for 3 to fill up the shortest frame of 5; from 5 on it does not sleep.
    const uint32_t delta = m_clock->Tick();
    // A frame left undrawn did not wait for the display either.
    if ((!m_renderDevice->IsVerticalSync() || m_renderDevice->SkippedLastFrame()) && delta < kShortestFrame)
    {
        PreciseSleep(kShortestFrame - delta);
    }
    m_network->Tick(delta);
    if (CMMouse* mouse = m_inputDevices->GetMouse())
    {
        mouse->UpdateFrame();
    }
    // Handlers may remove the root at any step; the next frame then ends the
    // thread.
    if (m_root != nullptr)
    {
        m_root->UpdateTree();
    }
    BringStayOnTopToFront();
    if (m_root != nullptr)
    {
        m_root->AssignLayers(0xFFFFFFFFu);
    }
    RefreshMouse();
    AskAndRender();
    if (m_root != nullptr)
    {
        m_root->PostRenderTree();
    }
}

// Goes through the same question to the main thread as a normal frame, so a refusal costs the
// short sleep and returns 0.
int CMWindowManager::Redraw()
{
    if (m_root != nullptr)
    {
        m_root->AssignLayers(0xFFFFFFFFu);
    }
    BringStayOnTopToFront();
    return AskAndRender();
}

void CMWindowManager::BringStayOnTopToFront()
{
    if (m_root == nullptr)
    {
        return;
    }
    if (CMUiElement* element = m_root->FindStayOnTop())
    {
        element->BringToFront();
    }
}

int CMWindowManager::AskAndRender()
{
    // Once quitting, the main thread may no longer answer: the question is
    // not asked and the thread goes on to its end.
    if (m_quit)
    {
        return 0;
    }
    // The main thread is asked before each drawn frame. Without a link there is nobody to ask, and
    // nothing is drawn.
    if (m_link != nullptr && m_link->AskFrameQuestion())
    {
        return m_renderDevice->RenderFrame();
    }
    // Checked again because the quit may have been requested while the question was pending.
    // Otherwise the sleep keeps refused frames from spinning the processor.
    if (!m_quit)
    {
        PreciseSleep(kRefusedFrameSleep);
    }
    return 0;
}

void CMWindowManager::QueueMessage(const CMInputRecord& record)
{
    if (!IsKeyMessage(record.message) && !IsMouseMessage(record.message) && !IsSocketMessage(record.message))
    {
        return;
    }
    // Socket records come from the network threads, which know nothing of the
    // keyboard: only input records carry the modifier state.
    if (!IsSocketMessage(record.message))
    {
        m_lastModifiers = record.modifiers;
    }
    // Only the queue needs the lock; the modifier state above is atomic because RefreshMouse reads
    // it on the window manager thread.
    std::lock_guard<CMCriticalSection> guard(m_queueLock);
    m_inputQueue.push_back(record);
}

// Copies the queue under the lock and delivers without it, so handlers do not hold up the threads
// that queue records. What arrives meanwhile waits for the next frame. Because the spare buffer is
// moved into a local variable, a nested call from a handler works on its own buffer and leaves the
// batch being walked alone.
void CMWindowManager::DispatchQueuedMessages()
{
    // The batch reuses the buffer of the frame before: no allocation per frame.
    std::vector<CMInputRecord> batch = std::move(m_dispatchBatch);
    {
        std::lock_guard<CMCriticalSection> guard(m_queueLock);
        batch.assign(m_inputQueue.begin(), m_inputQueue.end());
        m_inputQueue.clear();
    }
    bool movePending = false;
    uint32_t pendingPosition = 0;
    for (const CMInputRecord& record : batch)
    {
        const uint32_t message = record.message;
        if (IsKeyMessage(message))
        {
            DispatchKey(message, record.param, record.packed, record.modifiers);
        }
        else if (message == kInputMouseMove)
        {
            // Moves are coalesced: only the last position before each button or
            // wheel record, and the last one of the batch, is delivered.
            movePending = true;
            pendingPosition = record.packed;
        }
        else if (IsMouseMessage(message))
        {
            if (movePending)
            {
                DispatchMouse(kInputMouseMove, 0, pendingPosition, 0);
            }
            DispatchMouse(message, record.param, record.packed, record.modifiers);
        }
        else if (message == kInputSocketEvent)
        {
            CMSocket* socket = m_network->FindSocket(record.param);
            // A socket may be gone, or not registered yet, by the time its event is taken from the
            // queue; such an event is dropped.
            if (socket != nullptr && socket->IsRegistered())
            {
                const int32_t error = HighWord(record.packed);
                // The low word is the event and the high word the error: 0x00050010 is a connect
                // event (16) with error 5. The whole low word is compared, so each record must
                // carry exactly one event.
                switch (record.packed & 0xFFFFu)
                {
                case kSocketEventRead:
                    socket->OnReadable(error);
                    break;
                case kSocketEventWrite:
                    socket->OnWritable(error);
                    break;
                case kSocketEventConnect:
                    socket->OnConnected(error);
                    break;
                case kSocketEventClose:
                    socket->OnClosed(error);
                    break;
                default:
                    break;
                }
            }
        }
        else if (message == kInputSocketCreated)
        {
            // Events of an earlier socket with the same handle come before this
            // record and are dropped; only the socket's own number registers it.
            CMSocket* socket = m_network->FindSocket(record.param);
            if (socket != nullptr && socket->GetSequenceNumber() == record.packed)
            {
                socket->SetRegistered(true);
            }
        }
        else if (message == kInputHostResolved)
        {
            if (CMSocket* socket = m_network->TakeLookup(record.param))
            {
                socket->OnHostResolved(HighWord(record.packed));
            }
        }
        // Run after each record so that what a handler changes, such as a new modal element or a
        // destroyed one, already holds when the next record is routed.
        RunDeferredCalls();
    }
    if (movePending)
    {
        DispatchMouse(kInputMouseMove, 0, pendingPosition, 0);
    }
    // Also runs when the batch is empty, which delivers calls posted since the last dispatch, for
    // example by the tree update of the previous frame.
    RunDeferredCalls();
    batch.clear();
    m_dispatchBatch = std::move(batch);
}

// The focused element is asked first and may decline. An open modal element then gets the key with
// its tree, and its answer is final: the rest of the UI does not see the key even if the modal
// leaves it unused.
bool CMWindowManager::DispatchKey(uint32_t message, uint32_t param, uint32_t packed, uint8_t modifiers)
{
    CMUiMessage uiMessage{.message = message, .param = param, .packed = packed, .modifiers = modifiers};
    if (m_keyboardFocus != nullptr && m_keyboardFocus->DispatchMessage(uiMessage))
    {
        return true;
    }
    if (m_modal != nullptr)
    {
        return m_modal->DispatchToTree(uiMessage);
    }
    if (m_root != nullptr)
    {
        return m_root->DispatchToTree(uiMessage);
    }
    return false;
}

bool CMWindowManager::IsCursorVisible() const
{
    return m_renderDevice->GetCursor()->IsVisible();
}

// Routes one mouse message: to the drag if there is one, otherwise to the keyboard focus, the
// capture, the popup and at last the element under the mouse and its parents. The hover element is
// served separately beforehand. The modal element plays no part in this order.
bool CMWindowManager::DispatchMouse(uint32_t message, uint32_t param, uint32_t packed, uint8_t modifiers)
{
    // The packed position is in back buffer pixels, x in the low word and y in the high word.
    // 0x012C0190 is x 400, y 300; with an 800 by 600 back buffer and a 1024 by 768 virtual screen
    // the elements get 512, 384.
    m_lastMouseX = packed & 0xFFFFu;
    m_lastMouseY = packed >> 16;
    const float x = static_cast<float>(m_renderDevice->GetVirtualWidth()) * static_cast<float>(m_lastMouseX) /
                    static_cast<float>(m_renderDevice->GetBackBufferWidth());
    const float y = static_cast<float>(m_renderDevice->GetVirtualHeight()) *
                    static_cast<float>(m_lastMouseY) /
                    static_cast<float>(m_renderDevice->GetBackBufferHeight());

    // The position is remembered even though the move is dropped, and button and wheel messages
    // still pass while the cursor is hidden.
    if (message == kInputMouseMove && !IsCursorVisible())
    {
        return false;
    }
    if (m_dragged != nullptr)
    {
        return DispatchDrag(message, param, x, y, modifiers);
    }

    CMUiMessage uiMessage{
        .message = message, .param = param, .packed = packed, .x = x, .y = y, .modifiers = modifiers};

    // Decides whether the mouse is still inside the hover element. It is when the deepest element
    // hit is the hover element or one of its descendants, so moving onto a child is no leave. A
    // capture is searched before the root. Either way the message then continues on its normal
    // route.
    if (m_hover != nullptr && message == kInputMouseMove)
    {
        CMUiElement* hit = nullptr;
        if (m_mouseCapture != nullptr)
        {
            hit = m_mouseCapture->FindDeepestAt(x, y);
        }
        if (hit == nullptr && m_root != nullptr)
        {
            hit = m_root->FindDeepestAt(x, y);
        }
        bool onChain = false;
        for (CMUiElement* element = hit; element != nullptr; element = element->GetParent())
        {
            if (element == m_hover)
            {
                onChain = true;
                break;
            }
        }
        if (onChain)
        {
            m_hover->DispatchMessage(uiMessage);
        }
        else
        {
            // The hover element clears the reference itself, as a rule in its
            // own leave handler.
            m_hover->ClearMouseInside();
            m_hover->OnMouseLeave(x, y, kInputMouseMove, modifiers);
        }
    }

    // The keyboard focus may also take mouse messages, and does so ahead of the capture.
    if (m_keyboardFocus != nullptr && m_keyboardFocus->DispatchMessage(uiMessage))
    {
        return true;
    }
    if (m_mouseCapture != nullptr)
    {
        // Nothing below a capture sees the mouse.
        return m_mouseCapture->DispatchMessage(uiMessage);
    }
    if (m_popup != nullptr && m_popup->DispatchMessage(uiMessage))
    {
        return true;
    }
    if (m_root == nullptr)
    {
        return false;
    }
    // Starts at the deepest element under the mouse and climbs to the root until one takes the
    // message, so a parent handles what its children decline.
    for (CMUiElement* element = m_root->FindDeepestAt(x, y); element != nullptr;
         element = element->GetParent())
    {
        if (element->DispatchMessage(uiMessage))
        {
            return true;
        }
    }
    return false;
}

// Stands in for the normal routing while an element is dragged. The drop candidate is the deepest
// element under the mouse, or its nearest ancestor, whose OnDragOver accepts the dragged one.
// Enter and leave callbacks are sent only when the candidate changes. The result is true even
// without a candidate, so no message of a drag reaches the UI in the usual way.
bool CMWindowManager::DispatchDrag(uint32_t message, uint32_t param, float x, float y, uint8_t modifiers)
{
    CMUiElement* candidate = nullptr;
    if (m_root != nullptr)
    {
        for (CMUiElement* element = m_root->FindDeepestAt(x, y); element != nullptr;
             element = element->GetParent())
        {
            if (element->OnDragOver(m_dragged, x, y))
            {
                candidate = element;
                break;
            }
        }
    }
    // Each callback may end the drag (by destroying an element, say); the
    // references are read again after every call.
    if (candidate != nullptr)
    {
        if (m_dropTarget != nullptr && m_dropTarget != candidate)
        {
            CMUiElement* left = m_dropTarget;
            left->OnDragLeave(m_dragged, x, y);
            m_dropTarget = nullptr;
        }
        if (m_dropTarget == nullptr && m_dragged != nullptr)
        {
            candidate->OnDragEnter(m_dragged, x, y);
            m_dropTarget = candidate;
        }
        // The wheel is the one message passed on to the candidate during a drag.
        if (message == kInputMouseWheel)
        {
            CMUiMessage uiMessage;
            uiMessage.message = message;
            uiMessage.param = param;
            uiMessage.x = x;
            uiMessage.y = y;
            uiMessage.modifiers = modifiers;
            candidate->DispatchMessage(uiMessage);
        }
    }
    else if (m_dropTarget != nullptr)
    {
        CMUiElement* left = m_dropTarget;
        left->OnDragLeave(m_dragged, x, y);
        m_dropTarget = nullptr;
    }
    // Releasing the left button ends the drag whether or not anything accepts it. The target hears
    // of the drop before the dragged element hears of the end, and only if the drag still exists.
    if (message == kInputLeftButtonUp)
    {
        if (candidate != nullptr && m_dragged != nullptr)
        {
            candidate->OnDrop(m_dragged, x, y);
        }
        if (m_dragged != nullptr)
        {
            m_dragged->OnDragEnd(x, y);
        }
        m_dragged = nullptr;
        m_dropTarget = nullptr;
    }
    return true;
}

// Repeats the last position in each frame because elements can move, appear or vanish under a
// mouse that stands still, and hover has to follow. The cursor takes the position after the
// dispatch, so a handler that called SetCursorPos is already accounted for.
void CMWindowManager::RefreshMouse()
{
    DispatchMouse(kInputMouseMove, 0, (m_lastMouseY << 16) | (m_lastMouseX & 0xFFFFu), m_lastModifiers);
    m_renderDevice->GetCursor()->SetPosition(m_lastMouseX, m_lastMouseY);
}

void CMWindowManager::SetCursorPos(uint32_t x, uint32_t y)
{
    // The reverse of the scaling in DispatchMouse, in whole numbers rounded down: x 512 on a
    // virtual width of 1024 becomes pixel 400 of 800. The product is formed in 64 bits so that it
    // cannot overflow.
    const uint64_t pixelX =
        static_cast<uint64_t>(x) * m_renderDevice->GetBackBufferWidth() / m_renderDevice->GetVirtualWidth();
    const uint64_t pixelY =
        static_cast<uint64_t>(y) * m_renderDevice->GetBackBufferHeight() / m_renderDevice->GetVirtualHeight();
    m_lastMouseX = static_cast<uint32_t>(pixelX);
    m_lastMouseY = static_cast<uint32_t>(pixelY);
    // The remembered position has already changed at this point, also when the move fails and the
    // exception is thrown.
    if (m_link == nullptr || !m_link->MoveSystemCursor(m_lastMouseX, m_lastMouseY))
    {
        throw CMExceptionInvalidData();
    }
}

// The list has no lock, so calls must be posted on the thread that runs them.
void CMWindowManager::PostDeferredCall(const CMBoundMethod<void(int32_t)>& method, int32_t argument)
{
    m_deferredCalls.push_back(CMDeferredCall{method, argument});
}

// Each pass swaps the list into a local one, so calls posted by a handler go to the emptied member
// and do not disturb the walk. Passes repeat until nothing new was posted; a call that always
// posts another would keep the loop from ending.
void CMWindowManager::RunDeferredCalls()
{
    while (!m_deferredCalls.empty())
    {
        std::vector<CMDeferredCall> calls;
        calls.swap(m_deferredCalls);
        // Registered so that ForgetElement can reach the rest of this pass. The pointer refers to
        // a local list, so it must be removed on every way out, including an exception.
        m_runningCalls.push_back(&calls);
        try
        {
            // A copy of each call: a call may destroy an element and so clear
            // later entries of this pass.
            for (size_t i = 0; i < calls.size(); ++i)
            {
                const CMDeferredCall call = calls[i];
                call.Run();
            }
        }
        catch (...)
        {
            m_runningCalls.pop_back();
            throw;
        }
        m_runningCalls.pop_back();
    }
}
