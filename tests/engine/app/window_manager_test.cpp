/*
 * Feeds input records and direct dispatch calls to a CMWindowManager and compares the exact order
 * in which a tree of recording elements hears of them. In the first fixture everything runs on the
 * test's own thread: elements append lines to one shared log, which is checked after a dispatch or
 * a run of the deferred calls. Socket and host lookup records go through the same queue but end at
 * fake sockets instead of elements. The last fixture starts the manager's real thread against a
 * fake main window link, and a script in the root decides by frame number when to quit, throw or
 * remove the root. The threaded tests read counters and logs only after that thread has ended,
 * since neither has a lock.
 */
#include "engine/app/window_manager.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stdexcept>
#include <thread>
#include <typeinfo>

#include "core/exception.h"
#include "engine/app/clock.h"
#include "engine/app/input_devices.h"
#include "engine/app/mouse.h"
#include "engine/graphics/render_device.h"
#include "engine/net/network.h"
#include "engine/net/socket.h"
#include "engine/sprites/cursor.h"
#include "platform/input_messages.h"
#include "tests/engine/ui_test_support.h"

namespace
{

class WindowManagerTest : public ::testing::Test
{
protected:
    WindowManagerTest()
    {
        // With a hidden cursor moves are dropped and clicks pass over smaller elements, so nearly
        // every routing test needs it visible.
        wm.GetRenderDevice()->GetCursor()->SetVisible(true);
        root = Make("root", 0, 0, 1280, 960);
        wm.SetRoot(root.get());
    }

    // Returns the owner of the new element. The parent is handed a raw pointer, so the test must
    // keep the result alive for as long as it routes input. Positions are relative to the parent:
    // a child at 10,10 in a panel at 100,100 is hit at 120,120.
    std::unique_ptr<RecordingElement> Make(const std::string& name, float x, float y, float width,
                                           float height, CMUiElement* parent = nullptr)
    {
        auto element = std::make_unique<RecordingElement>(&wm, name, &log, x, y, width, height);
        if (parent != nullptr)
        {
            parent->AddChild(element.get());
        }
        return element;
    }

    // Delivers nothing by itself; records wait for the next dispatch. The meaning of the two
    // numbers depends on the message: button state and packed position for the mouse, key and
    // repeat count for keys, socket number and event for sockets. A wheel record has its turn in
    // the upper 16 bits of param.
    void Queue(uint32_t message, uint32_t param, uint32_t packed, uint8_t modifiers = 0)
    {
        wm.QueueMessage(CMInputRecord{message, param, packed, modifiers});
    }

    // Order matters here: members are destroyed from the last to the first, so the root goes
    // before the log it writes to and the manager it was made with, and the manager before the
    // link it points to.
    FakeMainWindowLink link;
    CMWindowManager wm{&link};
    std::vector<std::string> log;
    std::unique_ptr<RecordingElement> root;
};

} // namespace

TEST_F(WindowManagerTest, TenMovesDeliverOne)
{
    for (uint32_t i = 0; i < 10; ++i)
    {
        Queue(kInputMouseMove, kMouseStateLeft, MousePosition(100 + i, 200), kModifierShift);
    }
    wm.DispatchQueuedMessages();
    // One move is left of the ten, at 100 + 9 = 109. The two zeros are button state and modifiers:
    // a move delivered from the queue carries neither, although each record had the left button
    // and Shift.
    EXPECT_EQ(log, (std::vector<std::string>{"root move 109,200 0 0"}));
    EXPECT_EQ(wm.GetLastMouseX(), 109u);
    EXPECT_EQ(wm.GetLastMouseY(), 200u);
}

TEST_F(WindowManagerTest, ClicksComeAfterThePositionBeforeThem)
{
    Queue(kInputMouseMove, 0, MousePosition(10, 20));
    Queue(kInputLeftButtonDown, kMouseStateLeft, MousePosition(10, 20), kModifierControl);
    Queue(kInputMouseMove, kMouseStateLeft, MousePosition(30, 40));
    Queue(kInputLeftButtonUp, 0, MousePosition(30, 40));
    wm.DispatchQueuedMessages();
    // Two move records give three moves. The pending position is delivered before each button,
    // 10,20 before the press and 30,40 before the release, and once more at the end of the pass.
    // The press itself keeps its own state, 1 for the left button and 2 for Control.
    EXPECT_EQ(log, (std::vector<std::string>{"root move 10,20 0 0", "root leftdown 10,20 1 2",
                                             "root move 30,40 0 0", "root leftup 30,40 0 0",
                                             "root move 30,40 0 0"}));
}

TEST_F(WindowManagerTest, PendingMoveIsRepeatedBeforeEachLaterButton)
{
    Queue(kInputMouseMove, 0, MousePosition(5, 6));
    Queue(kInputRightButtonDown, kMouseStateRight, MousePosition(5, 6));
    Queue(kInputKeyDown, 'K', 1);
    // A turn of 120 in the upper half arrives as 1 in the log.
    Queue(kInputMouseWheel, 120u << 16, MousePosition(5, 6));
    wm.DispatchQueuedMessages();
    // The single move record is delivered three times: before the right button, before the wheel
    // and at the end. The key between them triggers no move, so only mouse buttons and the wheel
    // need the position brought up to date first.
    EXPECT_EQ(
        log, (std::vector<std::string>{"root move 5,6 0 0", "root rightdown 5,6 2 0", "root keydown 75 1 0 0",
                                       "root move 5,6 0 0", "root wheel 5,6 1 0 0", "root move 5,6 0 0"}));
}

TEST_F(WindowManagerTest, OnlyInputRecordsAreQueued)
{
    // Numbers beside and between the events' ranges are none.
    Queue(0, 0, 0, kModifierAlt);
    Queue(kInputSystemKeyUp + 1, 0, 0);
    Queue(kInputMouseWheel + 1, 0, 0);
    Queue(kInputSocketCreated + 1, 0, 0);
    wm.DispatchQueuedMessages();
    EXPECT_TRUE(log.empty());
    // Real input on the same queue shows that the empty log above came from the filter and not
    // from a dead queue. Characters and system keys keep their modifiers, here 4 for Alt.
    Queue(kInputChar, 'x', 1, kModifierAlt);
    Queue(kInputSystemKeyDown, kKeyF1, 1, kModifierAlt);
    wm.DispatchQueuedMessages();
    EXPECT_EQ(log, (std::vector<std::string>{"root char 120 1 0 4", "root keydown 112 1 0 4"}));
}

namespace
{

// Ids of the tests' own events (any ids do).
constexpr uint32_t kFirstEvent = 1;
constexpr uint32_t kSecondEvent = 2;
constexpr uint32_t kOtherEvent = 5;

// Fires kFirstEvent on its first key; that event's handler fires kSecondEvent.
class ChainElement : public RecordingElement
{
public:
    using RecordingElement::RecordingElement;

    // Logs before firing, so the key's line stands ahead of whatever the event causes. Returning
    // true marks the key as taken.
    bool OnKeyDown(uint32_t key, uint16_t repeat, uint16_t flags, uint8_t modifiers) override
    {
        RecordingElement::OnKeyDown(key, repeat, flags, modifiers);
        if (key == 'A')
        {
            FireEvent(kFirstEvent);
        }
        return true;
    }
    // Ignores the value it was connected with. The 22 it fires takes the place of the 0 given when
    // the second handler was connected, which is why the log shows "handler 22".
    void First(int32_t)
    {
        Log("first");
        FireEventWithValue(kSecondEvent, 22);
    }
};

} // namespace

TEST_F(WindowManagerTest, DeferredCallsAndTheCallsTheyPostRunBeforeTheNextRecord)
{
    ChainElement chain(&wm, "chain", &log, 0, 0, 10, 10);
    root->AddChild(&chain);
    // The focus element is asked first for keys, so both records reach chain without passing
    // through the root.
    wm.SetKeyboardFocus(&chain);
    chain.Connect(kFirstEvent, &chain, &ChainElement::First, 0);
    chain.Connect(kSecondEvent, &chain, &RecordingElement::Handler, 0);
    Queue(kInputKeyDown, 'A', 1);
    Queue(kInputKeyDown, 'B', 1);
    wm.DispatchQueuedMessages();
    // Handling A posts First, and First posts the second event while the deferred calls are
    // already running. That late call still runs in the same round, so B is delivered only when no
    // call is left waiting.
    EXPECT_EQ(log, (std::vector<std::string>{"chain keydown 65 1 0 0", "chain first", "chain handler 22",
                                             "chain keydown 66 1 0 0"}));
}

TEST_F(WindowManagerTest, DeferredCallsPostedOutsideInputRunAtTheNextDispatch)
{
    root->Connect(kOtherEvent, root.get(), &RecordingElement::Handler, 9);
    root->FireEvent(kOtherEvent);
    // Firing only posts the call. The dispatch below has no input to deliver and still runs it,
    // with the connected value 9 because FireEvent passes none of its own.
    EXPECT_TRUE(log.empty());
    wm.DispatchQueuedMessages();
    EXPECT_EQ(log, (std::vector<std::string>{"root handler 9"}));
}

namespace
{

// Its handler destroys another element.
class Destroyer : public RecordingElement
{
public:
    using RecordingElement::RecordingElement;
    void DestroyVictim(int32_t)
    {
        Log("destroys");
        victim.reset();
    }
    // Owned by the element whose handler destroys it, so that the destruction can happen in the
    // middle of a pass over the waiting calls.
    std::unique_ptr<RecordingElement> victim;
};

} // namespace

TEST_F(WindowManagerTest, DeferredCallsToADestroyedElementAreDropped)
{
    Destroyer destroyer(&wm, "destroyer", &log, 0, 0, 10, 10);
    destroyer.victim = Make("victim", 0, 0, 10, 10);
    RecordingElement* victim = destroyer.victim.get();
    destroyer.Connect(kFirstEvent, &destroyer, &Destroyer::DestroyVictim, 0);
    victim->Connect(kSecondEvent, victim, &RecordingElement::Handler, 2);
    destroyer.FireEvent(kFirstEvent);
    victim->FireEvent(kSecondEvent); // queued in the same pass, after the destroying call
    // Both calls are waiting when the pass begins. The first destroys the target of the second, so
    // the pass has to notice the loss while it runs, not just at its start.
    wm.RunDeferredCalls();
    EXPECT_EQ(log, (std::vector<std::string>{"destroyer destroys"}));

    log.clear();
    // Now the victim goes before the pass starts. The destroyer's call has the same event id and
    // was posted later, so this also shows that calls are dropped by element and not by event.
    destroyer.victim = Make("victim", 0, 0, 10, 10);
    // The earlier pointer dangles since the pass destroyed its element, so it has to be taken
    // again before use.
    victim = destroyer.victim.get();
    victim->Connect(kSecondEvent, victim, &RecordingElement::Handler, 2);
    destroyer.Connect(kSecondEvent, &destroyer, &RecordingElement::Handler, 3);
    victim->FireEvent(kSecondEvent);
    destroyer.FireEvent(kSecondEvent);
    destroyer.victim.reset();
    wm.RunDeferredCalls();
    EXPECT_EQ(log, (std::vector<std::string>{"destroyer handler 3"}));
}

TEST_F(WindowManagerTest, CaptureBlocksEverythingBelowIt)
{
    auto button = Make("button", 500, 500, 100, 50, root.get());
    auto capture = Make("capture", 0, 0, 100, 100, root.get());
    capture->takes = false;
    wm.SetMouseCapture(capture.get());
    // The point 510,510 lies inside the button and far outside the capture element, which still is
    // the only one asked. Its refusal ends the routing: neither button nor root hears of the
    // click, and the result is false.
    EXPECT_FALSE(wm.DispatchMouse(kInputLeftButtonDown, kMouseStateLeft, MousePosition(510, 510), 0));
    EXPECT_EQ(log, (std::vector<std::string>{"capture leftdown 510,510 1 0"}));
}

TEST_F(WindowManagerTest, FocusTakesMouseFirstThenPopupThenTheTreeUpwards)
{
    auto panel = Make("panel", 100, 100, 300, 300, root.get());
    auto button = Make("button", 10, 10, 50, 50, panel.get());
    auto focus = Make("focus", 600, 600, 10, 10, root.get());
    auto popup = Make("popup", 700, 700, 10, 10, root.get());
    wm.SetKeyboardFocus(focus.get());
    wm.SetPopup(popup.get());
    focus->takes = false;
    popup->takes = false;
    button->takes = false;
    panel->takes = true;
    // Focus and popup are asked although the point is outside both. After them the tree is walked
    // from the deepest element hit, the button covering 110 to 160, up to its parents. The panel
    // takes the click, so the root is not reached and the result is true.
    EXPECT_TRUE(wm.DispatchMouse(kInputLeftButtonUp, 0, MousePosition(120, 120), 0));
    EXPECT_EQ(log, (std::vector<std::string>{"focus leftup 120,120 0 0", "popup leftup 120,120 0 0",
                                             "button leftup 120,120 0 0", "panel leftup 120,120 0 0"}));

    // Each stage can end the routing: a popup that takes the click keeps it from the tree, and
    // below a focus element that takes it keeps it even from the popup.
    log.clear();
    popup->takes = true;
    wm.DispatchMouse(kInputLeftButtonUp, 0, MousePosition(120, 120), 0);
    EXPECT_EQ(log, (std::vector<std::string>{"focus leftup 120,120 0 0", "popup leftup 120,120 0 0"}));

    log.clear();
    focus->takes = true;
    wm.DispatchMouse(kInputLeftButtonUp, 0, MousePosition(120, 120), 0);
    EXPECT_EQ(log, (std::vector<std::string>{"focus leftup 120,120 0 0"}));
}

TEST_F(WindowManagerTest, KeysGoToFocusThenModalSubtreeNeverTheRoot)
{
    auto modal = Make("modal", 100, 100, 300, 300, root.get());
    auto inModal = Make("inModal", 10, 10, 50, 50, modal.get());
    auto focus = Make("focus", 600, 600, 10, 10, root.get());
    focus->takes = false;
    modal->takes = false;
    inModal->takes = false;
    wm.SetKeyboardFocus(focus.get());
    wm.SetModal(modal.get());
    // Keys have no position, so the modal element's subtree is walked from the top down, parent
    // before child, the reverse of the mouse's way. With everyone refusing, the result is false
    // and the root, which lies outside the modal subtree, is never asked.
    EXPECT_FALSE(wm.DispatchKey(kInputKeyDown, kKeyEscape, 1, 0));
    EXPECT_EQ(log, (std::vector<std::string>{"focus keydown 27 1 0 0", "modal keydown 27 1 0 0",
                                             "inModal keydown 27 1 0 0"}));

    log.clear();
    // With neither focus nor modal element the walk starts at the root, so here the root does get
    // the key.
    wm.SetModal(nullptr);
    wm.SetKeyboardFocus(nullptr);
    wm.DispatchKey(kInputKeyUp, kKeyEscape, 1, 0);
    EXPECT_EQ(log, (std::vector<std::string>{"root keyup 27 1 0 0"}));
}

TEST_F(WindowManagerTest, HoverElementGetsTheMoveOrItsLeaveNotice)
{
    auto item = Make("item", 100, 100, 100, 20, root.get());
    auto inner = Make("inner", 0, 0, 10, 10, item.get());
    // Enter and leave notices are written to the log only by elements that ask for it, which keeps
    // them out of the other tests' expected lists.
    item->logsEnterLeave = true;
    // All three refuse the move, so that the routing passes through the whole chain and each stop
    // shows in the log.
    root->takes = false;
    item->takes = false;
    inner->takes = false;
    wm.SetHover(item.get());

    // On the hover element's chain: it gets the move first, then the routing.
    wm.DispatchMouse(kInputMouseMove, 0, MousePosition(105, 105), kModifierShift);
    // The item appears twice as a receiver of the move: once as the hover element, straight after
    // its enter notice, and once when the routing climbs from inner through item to the root. The
    // final 1 is Shift, which a directly dispatched move keeps.
    EXPECT_EQ(log, (std::vector<std::string>{"item enter 105,105 0 1", "item move 105,105 0 1",
                                             "inner move 105,105 0 1", "item move 105,105 0 1",
                                             "root move 105,105 0 1"}));

    log.clear();
    wm.DispatchMouse(kInputMouseMove, 0, MousePosition(300, 300), kModifierShift);
    // The leave notice carries the move's event number in place of the key state.
    EXPECT_EQ(log, (std::vector<std::string>{"item leave 300,300 " + std::to_string(kInputMouseMove) + " 1",
                                             "root move 300,300 0 1"}));
    // Leaving clears the inside mark but not the role, so the item is still the hover element and
    // can be entered again by a later move.
    EXPECT_FALSE(item->IsMouseInside());
    EXPECT_EQ(wm.GetHover(), item.get());

    // Buttons do not look at the hover element.
    log.clear();
    wm.DispatchMouse(kInputLeftButtonDown, 0, MousePosition(300, 300), 0);
    EXPECT_EQ(log, (std::vector<std::string>{"root leftdown 300,300 0 0"}));
}

TEST_F(WindowManagerTest, HoverLooksUnderTheCaptureFirst)
{
    auto capture = Make("capture", 0, 0, 100, 100, root.get());
    auto inCapture = Make("inCapture", 0, 0, 50, 50, capture.get());
    capture->takes = false;
    wm.SetMouseCapture(capture.get());
    wm.SetHover(inCapture.get());
    inCapture->logsEnterLeave = true;
    wm.DispatchMouse(kInputMouseMove, 0, MousePosition(10, 10), 0);
    // The capture narrows the routing to itself but does not shut out a hover element below it.
    // That one gets its enter notice and the move first; then the capture element is asked,
    // refuses, and the root hears nothing.
    EXPECT_EQ(log, (std::vector<std::string>{"inCapture enter 10,10 0 0", "inCapture move 10,10 0 0",
                                             "capture move 10,10 0 0"}));
}

TEST_F(WindowManagerTest, HiddenCursorDropsMovesButRoutesClicksToWholeScreenElements)
{
    auto button = Make("button", 100, 100, 200, 100, root.get());
    wm.GetRenderDevice()->GetCursor()->SetVisible(false);
    // A dropped move still updates the last position, so nothing that relies on it later works
    // with an old one.
    EXPECT_FALSE(wm.DispatchMouse(kInputMouseMove, 0, MousePosition(150, 150), 0));
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(wm.GetLastMouseX(), 150u);
    EXPECT_EQ(wm.GetLastMouseY(), 150u);
    wm.DispatchMouse(kInputLeftButtonDown, kMouseStateLeft, MousePosition(150, 150), 0);
    // The point is inside the button, but with the cursor hidden only an element covering the
    // whole 1280 by 960 screen qualifies, and that is the root.
    EXPECT_EQ(log, (std::vector<std::string>{"root leftdown 150,150 1 0"}));
}

TEST_F(WindowManagerTest, DragEntersLeavesDropsAndEnds)
{
    auto source = Make("source", 0, 0, 50, 50, root.get());
    auto a = Make("a", 100, 0, 50, 50, root.get());
    auto b = Make("b", 200, 0, 50, 50, root.get());
    auto inB = Make("inB", 0, 0, 10, 10, b.get());
    auto plain = Make("plain", 300, 0, 50, 50, root.get());
    // Elements that should get no drag notice are prepared as well, so that a wrong one sent to
    // inB, plain or the root would show up in the log.
    for (RecordingElement* element : {source.get(), a.get(), b.get(), inB.get(), plain.get(), root.get()})
    {
        element->HandleDrags();
    }
    a->acceptsDrag = true;
    b->acceptsDrag = true;

    // The begin notice goes to the source with position 0,0 and no target. In each drag line the
    // receiver and event are followed by the dragged element, the drop target and the position.
    wm.BeginDrag(source.get());
    wm.DispatchMouse(kInputMouseMove, 0, MousePosition(110, 10), 0);
    // The point is over inB, which does not accept drags, so the search goes up to its parent b.
    // The old target hears of the leave before the new one hears of the enter, and both notices
    // carry the new position.
    wm.DispatchMouse(kInputMouseMove, 0, MousePosition(205, 5), 0);
    // During a drag the wheel goes to the drop target b, not to inB under the mouse.
    wm.DispatchMouse(kInputMouseWheel, 120u << 16, MousePosition(205, 5), 0);
    // Neither plain nor the root accepts the drag, so b is left and no target takes its place.
    // Releasing here gives no drop, just the end notice to the source.
    wm.DispatchMouse(kInputMouseMove, 0, MousePosition(310, 10), 0);
    EXPECT_EQ(wm.GetDropTarget(), nullptr);
    wm.DispatchMouse(kInputLeftButtonUp, 0, MousePosition(310, 10), 0);
    EXPECT_EQ(log, (std::vector<std::string>{
                       "source dragbegin source none 0,0", "a dragenter source a 110,10",
                       "a dragleave source a 205,5", "b dragenter source b 205,5", "b wheel 205,5 1 0 0",
                       "b dragleave source b 310,10", "source dragend source none 310,10"}));
    EXPECT_EQ(wm.GetDragged(), nullptr);

    log.clear();
    // This time the release is over an accepting element: it gets the drop first, then the source
    // its end notice. That notice names no target even after a successful drop.
    wm.BeginDrag(source.get());
    wm.DispatchMouse(kInputMouseMove, 0, MousePosition(120, 10), 0);
    wm.DispatchMouse(kInputLeftButtonUp, 0, MousePosition(120, 10), 0);
    EXPECT_EQ(log,
              (std::vector<std::string>{"source dragbegin source none 0,0", "a dragenter source a 120,10",
                                        "a drop source a 120,10", "source dragend source none 120,10"}));
    EXPECT_EQ(wm.GetDragged(), nullptr);
    EXPECT_EQ(wm.GetDropTarget(), nullptr);

    // Without a drag the tree gets the mouse again.
    log.clear();
    wm.DispatchMouse(kInputLeftButtonUp, 0, MousePosition(120, 10), 0);
    EXPECT_EQ(log, (std::vector<std::string>{"a leftup 120,10 0 0"}));
}

TEST_F(WindowManagerTest, DestroyedDragSourceAndDropTargetAreForgotten)
{
    auto source = Make("source", 0, 0, 50, 50, root.get());
    auto target = Make("target", 100, 0, 50, 50, root.get());
    source->HandleDrags();
    target->HandleDrags();
    target->acceptsDrag = true;
    wm.BeginDrag(source.get());
    wm.DispatchMouse(kInputMouseMove, 0, MousePosition(110, 10), 0);
    EXPECT_EQ(wm.GetDropTarget(), target.get());
    // Each role has to be dropped when its element is destroyed, or the next mouse event would go
    // through a dangling pointer. Losing the target leaves the drag itself running; losing the
    // source ends it.
    target.reset();
    EXPECT_EQ(wm.GetDropTarget(), nullptr);
    source.reset();
    EXPECT_EQ(wm.GetDragged(), nullptr);

    log.clear();
    wm.DispatchMouse(kInputLeftButtonUp, 0, MousePosition(110, 10), 0);
    // With the source gone the release is an ordinary click for the tree, and no drop or end
    // notice appears.
    EXPECT_EQ(log, (std::vector<std::string>{"root leftup 110,10 0 0"}));
}

TEST_F(WindowManagerTest, ClearInputTargetsCancelsEachRoleInOrder)
{
    // None of these has a parent: an element can hold an input role without being in the root's
    // tree.
    auto capture = Make("capture", 0, 0, 10, 10);
    auto popup = Make("popup", 0, 0, 10, 10);
    auto focus = Make("focus", 0, 0, 10, 10);
    auto modal = Make("modal", 0, 0, 10, 10);
    wm.SetMouseCapture(capture.get());
    wm.SetPopup(popup.get());
    wm.SetKeyboardFocus(focus.get());
    wm.SetModal(modal.get());
    // Capture holds two roles on purpose. It is cancelled once for each, first as mouse capture
    // and last as hover element, so the log has five lines for four elements.
    wm.SetHover(capture.get());
    wm.ClearInputTargets();
    EXPECT_EQ(log, (std::vector<std::string>{"capture cancel", "popup cancel", "focus cancel", "modal cancel",
                                             "capture cancel"}));
    EXPECT_EQ(wm.GetMouseCapture(), nullptr);
    EXPECT_EQ(wm.GetPopup(), nullptr);
    EXPECT_EQ(wm.GetKeyboardFocus(), nullptr);
    EXPECT_EQ(wm.GetModal(), nullptr);
    EXPECT_EQ(wm.GetHover(), nullptr);
    log.clear();
    // The roles are empty now, so a second call must notify no one.
    wm.ClearInputTargets();
    EXPECT_TRUE(log.empty());
}

TEST_F(WindowManagerTest, SetCursorPosMovesTheSystemCursorAndTheLastPosition)
{
    wm.SetCursorPos(640, 480);
    EXPECT_EQ(wm.GetLastMouseX(), 640u);
    EXPECT_EQ(wm.GetLastMouseY(), 480u);
    // The request goes to the main window link, which records it as a pair of x and y.
    EXPECT_EQ(link.GetCursorMoves(), (std::vector<std::pair<uint32_t, uint32_t>>{{640, 480}}));
    // A link that cannot move the cursor makes the call throw. What the last position holds
    // afterwards is not checked.
    link.SetCursorMoveSucceeds(false);
    EXPECT_THROW(wm.SetCursorPos(1, 2), CMExceptionInvalidData);
}

TEST_F(WindowManagerTest, RefreshMouseRedeliversTheLastPositionWithTheLastModifiers)
{
    // There is no move record, so the position and the modifiers to be repeated both come from
    // this click.
    Queue(kInputLeftButtonDown, 0, MousePosition(50, 60), kModifierControl);
    wm.DispatchQueuedMessages();
    log.clear();
    wm.RefreshMouse();
    // Unlike a move from the queue, which has 0 here, the repeated one carries the remembered
    // modifiers, 2 for Control. The drawn cursor is brought to the same position.
    EXPECT_EQ(log, (std::vector<std::string>{"root move 50,60 0 2"}));
    EXPECT_FLOAT_EQ(wm.GetRenderDevice()->GetCursor()->GetX(), 50.0f);
    EXPECT_FLOAT_EQ(wm.GetRenderDevice()->GetCursor()->GetY(), 60.0f);
}

TEST_F(WindowManagerTest, SocketRecordsLeaveTheModifiersOfTheLastInput)
{
    Queue(kInputLeftButtonDown, 0, MousePosition(50, 60), kModifierShift);
    // Its modifiers are 0. If socket records counted as input, they would wipe out the remembered
    // Shift and the move below would end in 0.
    Queue(kInputSocketEvent, 7, 1, 0);
    wm.DispatchQueuedMessages();
    log.clear();
    wm.RefreshMouse();
    EXPECT_EQ(log, (std::vector<std::string>{"root move 50,60 0 1"}));
}

namespace
{

// Writes each notice with its error code to the test's log, which it does not own and which has to
// outlive it.
class FakeSocket : public CMSocket
{
public:
    FakeSocket(CMNetwork* network, uint32_t sequenceNumber, std::vector<std::string>* log)
        : CMSocket(network), m_log(log)
    {
        // Set by hand so that a test can decide which registration record belongs to this socket.
        m_sequenceNumber = sequenceNumber;
    }
    void OnHostResolved(int32_t error) override { Log("resolved", error); }
    void OnReadable(int32_t error) override { Log("readable", error); }
    void OnWritable(int32_t error) override { Log("writable", error); }
    void OnConnected(int32_t error) override { Log("connected", error); }
    void OnClosed(int32_t error) override { Log("closed", error); }

private:
    void Log(const char* what, int32_t error)
    {
        m_log->push_back(std::string(what) + " " + std::to_string(error));
    }
    std::vector<std::string>* m_log;
};

// Packs the error into the upper 16 bits and the event into the lower ones, so neither may exceed
// 65535. SocketEvent(32, 10054) reaches OnClosed with 10054.
constexpr uint32_t SocketEvent(uint32_t event, uint32_t error)
{
    return (error << 16) | event;
}

} // namespace

TEST_F(WindowManagerTest, SocketEventsWaitForTheSocketsOwnRegistration)
{
    FakeSocket socket(wm.GetNetwork(), 5, &log);
    // Number 7 alone does not identify the socket, as an earlier one may have had it too. The
    // sequence number 5 tells them apart: events count only after a registration record that
    // carries both.
    wm.GetNetwork()->RegisterSocket(7, &socket);
    Queue(kInputSocketEvent, 7, SocketEvent(1, 0));  // an earlier socket's read
    Queue(kInputSocketCreated, 7, 4);                // an earlier socket's registration
    Queue(kInputSocketEvent, 7, SocketEvent(32, 0)); // still not this socket's
    wm.DispatchQueuedMessages();
    // These records are dropped, not kept for later: after the right registration below, neither
    // the read nor the close from here turns up.
    EXPECT_TRUE(log.empty());
    EXPECT_FALSE(socket.IsRegistered());

    Queue(kInputSocketCreated, 7, 5);
    Queue(kInputSocketEvent, 7, SocketEvent(16, 0));
    Queue(kInputSocketEvent, 7, SocketEvent(2, 0));
    Queue(kInputSocketEvent, 7, SocketEvent(8, 0)); // accept: ignored
    Queue(kInputSocketEvent, 7, SocketEvent(1, 0));
    Queue(kInputSocketEvent, 7, SocketEvent(32, 10054));
    Queue(kInputSocketEvent, 8, SocketEvent(1, 0)); // no such socket
    wm.DispatchQueuedMessages();
    EXPECT_TRUE(socket.IsRegistered());
    // The notices come in queue order: 16 is connected, 2 writable, 1 readable and 32 closed, the
    // last with the error from the upper half.
    EXPECT_EQ(log, (std::vector<std::string>{"connected 0", "writable 0", "readable 0", "closed 10054"}));
}

TEST_F(WindowManagerTest, HostLookupsAreDeliveredOnceAndNeverByARegistration)
{
    FakeSocket socket(wm.GetNetwork(), 1, &log);
    // Lookups and sockets are separate tables. The registration record below matches both the
    // number 9 and the sequence number 1 and still must not touch the lookup.
    wm.GetNetwork()->RegisterLookup(9, &socket);
    Queue(kInputSocketCreated, 9, 1);
    Queue(kInputHostResolved, 3, SocketEvent(0, 0)); // another lookup
    wm.DispatchQueuedMessages();
    EXPECT_TRUE(log.empty());

    // The first answer removes the lookup, so the second one with the same number finds nobody.
    // Were it kept, "resolved 0" would follow.
    Queue(kInputHostResolved, 9, SocketEvent(4, 11001));
    Queue(kInputHostResolved, 9, SocketEvent(4, 0));
    wm.DispatchQueuedMessages();
    EXPECT_EQ(log, (std::vector<std::string>{"resolved 11001"}));
}

TEST_F(WindowManagerTest, StandardLibraryErrorsAreStoredWithTheirKind)
{
    EXPECT_FALSE(wm.HasStoredError());
    // With nothing stored the call simply returns, so it can be made without asking first.
    EXPECT_NO_THROW(wm.RethrowStoredError());
    wm.StoreStdException("Out of range", "vector::at");
    try
    {
        wm.RethrowStoredError();
        FAIL() << "nothing thrown";
    }
    catch (const CMException& error)
    {
        EXPECT_EQ(error.GetMessage(), u"Unexpected standard library exception!\nOut of range: vector::at");
    }
}

TEST_F(WindowManagerTest, RedrawAsksTheMainThreadAndNumbersTheTree)
{
    auto child = Make("child", 0, 0, 10, 10, root.get());
    // A no means that this frame may not be drawn: Redraw returns 0 and no element logs anything.
    // The layers are numbered all the same.
    link.SetAnswer(false);
    EXPECT_EQ(wm.Redraw(), 0);
    EXPECT_EQ(link.GetQuestionCount(), 1);
    // Numbers count down from the largest unsigned value, parent before child, so the root has
    // 0xFFFFFFFF and its child 0xFFFFFFFE.
    EXPECT_EQ(root->GetLayer(), static_cast<uint32_t>(-1));
    EXPECT_EQ(child->GetLayer(), static_cast<uint32_t>(-2));
    EXPECT_TRUE(log.empty());
}

TEST_F(WindowManagerTest, FrameWithoutRootRequestsQuit)
{
    wm.SetRoot(nullptr);
    wm.Frame();
    EXPECT_TRUE(wm.IsQuitRequested());
    // The frame gives up before it gets to the question for the main thread.
    EXPECT_EQ(link.GetQuestionCount(), 0);
}

// A close request from outside the game (the window, a signal) reaches the
// close handler at the next frame, which may take it over; without one, or
// when it agrees, the game ends after that frame.
TEST_F(WindowManagerTest, ACloseRequestIsTheCloseHandlersToTakeOver)
{
    std::vector<bool> asked;
    bool agree = false;
    wm.SetCloseHandler(
        [&](bool bySignal)
        {
            asked.push_back(bySignal);
            return agree;
        });
    wm.Frame();
    EXPECT_TRUE(asked.empty());
    wm.RequestClose(false);
    // Two frames follow one request, yet the handler is asked once: the request is used up by the
    // first frame, whatever the answer was.
    wm.Frame();
    wm.Frame();
    EXPECT_EQ(asked, std::vector<bool>{false});
    EXPECT_FALSE(wm.IsQuitRequested());
    agree = true;
    wm.RequestClose(true);
    wm.Frame();
    EXPECT_EQ(asked, (std::vector<bool>{false, true}));
    EXPECT_TRUE(wm.IsQuitRequested());

    CMWindowManager plain(&link);
    RecordingElement plainRoot(&plain, "plain", &log, 0, 0, 1280, 960);
    plain.SetRoot(&plainRoot);
    plain.RequestClose(false);
    plain.Frame();
    EXPECT_TRUE(plain.IsQuitRequested());
    // Being declared later, plainRoot is destroyed before its manager, so the manager lets go of
    // it while both still exist.
    plain.SetRoot(nullptr);
}

// The window manager thread, run against the fake main thread. Every frame
// reads a clock that advances 16 ms per reading, so no frame sleeps.
namespace
{

// Runs a script in its Update: the frame number decides what happens.
class ScriptedRoot : public CMUiElement
{
public:
    ScriptedRoot(CMWindowManager* windowManager, std::function<void(int)> script)
        : CMUiElement(windowManager, 0, 0, 1280, 960), m_script(std::move(script))
    {
    }
    // Counts before calling, so the script sees 1 in its first frame.
    void Update() override { m_script(++frames); }
    void PostRender() override { ++postRenders; }
    // Plain integers written by the manager's thread. The test may read them only when that thread
    // has ended.
    int frames = 0;
    int postRenders = 0;

private:
    std::function<void(int)> m_script;
};

class WindowManagerThreadTest : public ::testing::Test
{
protected:
    WindowManagerThreadTest()
    {
        // Called on the manager's thread. The counter is declared before the manager, so it is
        // still there when the manager is destroyed.
        wm.GetClock()->SetTimeSource([this] { return m_raw += 16; });
        wm.GetInputDevices()->Create();
        wm.GetInputDevices()->GetMouse()->Init(100);
    }
    // Ends the thread while the members it uses still exist. After a test that has already stopped
    // it this is a second stop, which must do no harm.
    ~WindowManagerThreadTest() override { wm.StopThread(); }

    // Starts the thread with a root running the script and waits until it
    // has ended by itself.
    void RunUntilEnded(ScriptedRoot& root)
    {
        wm.SetRoot(&root);
        wm.StartThread();
        link.WaitForThreadEnded();
        wm.StopThread();
    }

    uint32_t m_raw = 1000;
    FakeMainWindowLink link;
    CMWindowManager wm{&link};
};

void ExpectStoredError(CMWindowManager& wm, const std::u16string& message)
{
    try
    {
        wm.RethrowStoredError();
        ADD_FAILURE() << "nothing stored";
    }
    catch (const CMException& error)
    {
        // The catch also accepts derived classes, so the type is compared exactly: whatever a
        // frame throws is stored as a plain CMException and only its text survives.
        EXPECT_EQ(typeid(error), typeid(CMException));
        EXPECT_EQ(error.GetMessage(), message);
    }
}

} // namespace

TEST_F(WindowManagerThreadTest, StopBeforeStartReturnsAtOnceAndStopsTwice)
{
    wm.StopThread();
    wm.StopThread();
    EXPECT_EQ(link.GetThreadEndedCount(), 0);
}

// What the thread must prepare for itself (the physics' per-thread data)
// runs on it before its first frame.
TEST_F(WindowManagerThreadTest, TheThreadStartRunsOnTheThreadBeforeTheFirstFrame)
{
    std::thread::id startedOn;
    // Stays at -1 if the start function never runs; 0 proves that it ran before the first Update.
    int framesBefore = -1;
    std::thread::id framedOn;
    ScriptedRoot* running = nullptr;
    ScriptedRoot root(&wm,
                      [&](int frame)
                      {
                          framedOn = std::this_thread::get_id();
                          if (frame == 1)
                              wm.RequestQuit();
                      });
    running = &root;
    wm.SetThreadStart(
        [&]
        {
            startedOn = std::this_thread::get_id();
            framesBefore = running->frames;
        });
    RunUntilEnded(root);
    EXPECT_EQ(framesBefore, 0);
    EXPECT_EQ(startedOn, framedOn);
    EXPECT_NE(startedOn, std::this_thread::get_id());
}

TEST_F(WindowManagerThreadTest, FramesRunUntilQuitIsRequested)
{
    ScriptedRoot root(&wm,
                      [this](int frame)
                      {
                          if (frame == 3)
                          {
                              wm.RequestQuit();
                          }
                      });
    wm.GetInputDevices()->GetMouse()->AddRelativeMotion(4, 5, 0, 0);
    RunUntilEnded(root);
    EXPECT_EQ(root.frames, 3);
    EXPECT_EQ(root.postRenders, 3);
    // The quitting frame does not ask any more.
    EXPECT_EQ(link.GetQuestionCount(), 2);
    EXPECT_EQ(link.GetThreadEndedCount(), 1);
    EXPECT_FALSE(wm.HasStoredError());
    // Motion added before the start must not linger: two frames later none of it is left.
    EXPECT_FLOAT_EQ(wm.GetInputDevices()->GetMouse()->GetFrameMotionX(), 0.0f);
    EXPECT_EQ(wm.GetClock()->GetFrameDelta(), 16u);
}

TEST_F(WindowManagerThreadTest, QueuedInputReachesTheTreeInTheNextFrame)
{
    std::vector<std::string> log;
    ScriptedRoot root(&wm,
                      [this](int frame)
                      {
                          if (frame == 2)
                          {
                              wm.RequestQuit();
                          }
                      });
    RecordingElement child(&wm, "child", &log, 0, 0, 100, 100);
    root.AddChild(&child);
    wm.GetRenderDevice()->GetCursor()->SetVisible(true);
    // Queued before the thread exists, so the first frame finds it waiting.
    wm.QueueMessage(
        CMInputRecord{kInputLeftButtonDown, kMouseStateLeft, MousePosition(10, 10), kModifierAlt});
    RunUntilEnded(root);
    // The click, then the position re-delivered once a frame.
    EXPECT_EQ(log, (std::vector<std::string>{"child leftdown 10,10 1 4", "child move 10,10 0 4",
                                             "child move 10,10 0 4"}));
}

TEST_F(WindowManagerThreadTest, AnErrorOfAFrameIsStoredAsAPlainException)
{
    ScriptedRoot root(&wm,
                      [](int frame)
                      {
                          // Throwing in the second frame shows that the error ends the thread at
                          // once, with no third frame, and that the link is still told of the end.
                          if (frame == 2)
                          {
                              throw CMExceptionInvalidFile(u"Hills\\x.hil");
                          }
                      });
    RunUntilEnded(root);
    EXPECT_EQ(root.frames, 2);
    EXPECT_EQ(link.GetThreadEndedCount(), 1);
    ExpectStoredError(wm, u"Invalid file: Hills\\x.hil");
}

TEST_F(WindowManagerThreadTest, StandardLibraryErrorsOfAFrameNameTheirKind)
{
    ScriptedRoot root(&wm, [](int) { throw std::out_of_range("map::at"); });
    RunUntilEnded(root);
    ExpectStoredError(wm, u"Unexpected standard library exception!\nOut of range: map::at");
}

TEST_F(WindowManagerThreadTest, OtherThrownValuesAreInternalErrors)
{
    // A value that is no exception has nothing to quote, so the message names neither type nor
    // content.
    ScriptedRoot root(&wm, [](int) { throw 42; });
    RunUntilEnded(root);
    ExpectStoredError(wm, u"Unexpected internal error!");
}

TEST_F(WindowManagerThreadTest, RemovingTheRootEndsTheThreadNormally)
{
    ScriptedRoot root(&wm,
                      [this](int frame)
                      {
                          if (frame == 2)
                          {
                              // Called from inside the root's own Update, so the rest of this
                              // frame has to cope with having no root. That counts as a quit, not
                              // as an error.
                              wm.SetRoot(nullptr);
                          }
                      });
    RunUntilEnded(root);
    EXPECT_EQ(root.frames, 2);
    // The frame that removed the root ends without its after-render pass.
    EXPECT_EQ(root.postRenders, 1);
    EXPECT_FALSE(wm.HasStoredError());
    EXPECT_TRUE(wm.IsQuitRequested());
}

TEST_F(WindowManagerThreadTest, StopWhileTheFrameQuestionWaitsEndsOnANoAnswer)
{
    ScriptedRoot root(&wm, [](int) {});
    link.HoldQuestions();
    wm.SetRoot(&root);
    wm.StartThread();
    // From here on frame 1 has done its Update and the thread is blocked in its question.
    link.WaitForHeldQuestion();
    // What the shutdown does: quit, answer the waiting question with no, wait.
    wm.RequestQuit();
    // The order matters. With the quit requested first, the thread cannot begin a second frame
    // once it is released; and it must be released before StopThread, which would otherwise wait
    // for a blocked thread.
    link.AnswerHeldQuestion(false);
    wm.StopThread();
    EXPECT_EQ(root.frames, 1);
    EXPECT_EQ(link.GetQuestionCount(), 1);
    EXPECT_EQ(link.GetThreadEndedCount(), 1);
}
