/*
 * Checks the tree of UI elements: which children are shown, where their origins lie, who is hit,
 * and how events and input messages reach their handlers. The elements are RecordingElements that
 * count their hook calls and write the handlers they run into one shared log, so a test can
 * compare both the calls and their order. The tests own their elements through unique_ptr, while
 * AddChild and the window manager only link them by raw pointer. Destroying an element must
 * therefore take it out of its parent, its children and every input role. Showing and hitting
 * depend on a root being set in the window manager, so tests of these call SetRoot first.
 */
#include "engine/app/ui_element.h"

#include <gtest/gtest.h>

#include <memory>

#include "core/exception.h"
#include "engine/app/window_manager.h"
#include "engine/graphics/render_device.h"
#include "engine/sprites/cursor.h"
#include "platform/input_messages.h"
#include "tests/engine/ui_test_support.h"

namespace
{

// Ids of the tests' own events (any ids do).
constexpr uint32_t kEventA = 1;
constexpr uint32_t kEventB = 3;
constexpr uint32_t kEventC = 4;

// The child list in front-to-back order.
std::vector<CMUiElement*> Children(const CMUiElement& element)
{
    // Copied into a vector so that a test can compare the whole order with a braced list.
    return std::vector<CMUiElement*>(element.GetChildren().begin(), element.GetChildren().end());
}

// Gives each test its own window manager and an empty log.
class UiElementTest : public ::testing::Test
{
protected:
    // With a hidden cursor, HitTest refuses elements that do not take the whole screen, so the hit
    // tests need it visible from the start.
    UiElementTest() { wm.GetRenderDevice()->GetCursor()->SetVisible(true); }

    // The caller owns the element. It keeps a pointer to the fixture's window manager and log, so
    // it must be destroyed before them, as locals of a test body are.
    std::unique_ptr<RecordingElement> Make(const std::string& name, float x, float y, float width,
                                           float height)
    {
        return std::make_unique<RecordingElement>(&wm, name, &log, x, y, width, height);
    }

    // Declared before wm, which is built with its address. Members are destroyed in reverse order,
    // so the link also outlives the window manager.
    FakeMainWindowLink link;
    CMWindowManager wm{&link};
    std::vector<std::string> log;
};

} // namespace

TEST_F(UiElementTest, NeedsAWindowManager)
{
    EXPECT_THROW(CMUiElement(nullptr, 0, 0, 10, 10), CMExceptionNullPointer);
}

TEST_F(UiElementTest, ChildIsShownOnlyWithinHalfAUnitOfItsParent)
{
    // The child's position and size relative to a parent of 100 by 50, and whether it should be
    // shown there.
    struct Case
    {
        float x, y, width, height;
        bool shown;
    };
    // Both the position and the far corner may lie up to 0.5 outside: 90.5 + 10 = 100.5 passes,
    // 90.6 + 10 does not. With a negative size the position itself is the far side, so 100.6 fails
    // although 100.6 - 5 lies inside.
    const Case cases[] = {
        {-0.5f, 0, 10, 10, true},  {-0.6f, 0, 10, 10, false}, {0, -0.5f, 10, 10, true},
        {0, -0.6f, 10, 10, false}, {90.5f, 0, 10, 10, true},  {90.6f, 0, 10, 10, false},
        {0, 40.5f, 10, 10, true},  {0, 40.6f, 10, 10, false}, {100.4f, 50.4f, -5, -5, true},
        {100.6f, 0, -5, 0, false},
    };
    auto parent = Make("parent", 0, 0, 100, 50);
    // A child is shown only below a parent that is shown itself, so the parent has to be the root
    // here.
    wm.SetRoot(parent.get());
    for (const Case& c : cases)
    {
        auto child = Make("child", c.x, c.y, c.width, c.height);
        parent->AddChild(child.get());
        EXPECT_EQ(child->IsShown(), c.shown) << c.x << ", " << c.y << ", " << c.width << ", " << c.height;
        parent->RemoveChild(child.get());
    }
}

TEST_F(UiElementTest, ParentWithoutClippingShowsAndHitsChildrenOutsideIt)
{
    auto root = Make("root", 0, 0, 1280, 960);
    auto parent = Make("parent", 100, 100, 50, 50);
    auto child = Make("child", 200, 0, 30, 30);
    wm.SetRoot(root.get());
    root->AddChild(parent.get());
    parent->AddChild(child.get());
    // The child starts at x 200 in a parent only 50 wide.
    EXPECT_FALSE(child->IsShown());

    // Taken off while the setting changes, so that adding it again tests it with clipping off.
    parent->RemoveChild(child.get());
    parent->SetClipChildren(false);
    parent->AddChild(child.get());
    EXPECT_TRUE(child->IsShown());
    // On screen the child covers x 300 to 330 and y 100 to 130, its parent's position plus its
    // own. 330 is the right edge and no longer belongs to it.
    EXPECT_TRUE(child->HitTest(310, 110));
    EXPECT_FALSE(child->HitTest(330, 110));
}

TEST_F(UiElementTest, HidingAParentHidesDescendantsWithoutTouchingTheirVisibleFlags)
{
    auto root = Make("root", 0, 0, 1280, 960);
    auto parent = Make("parent", 0, 0, 100, 100);
    auto inside = Make("inside", 10, 10, 10, 10);
    auto grandchild = Make("grandchild", 1, 1, 5, 5);
    wm.SetRoot(root.get());
    root->AddChild(parent.get());
    parent->AddChild(inside.get());
    inside->AddChild(grandchild.get());
    EXPECT_TRUE(grandchild->IsShown());

    parent->SetVisible(false);
    // IsShown tells whether the element's surroundings let it be seen. Its own visible flag does
    // not count, so it stays true here while everything below turns false.
    EXPECT_TRUE(parent->IsShown());
    EXPECT_FALSE(inside->IsShown());
    EXPECT_FALSE(grandchild->IsShown());
    EXPECT_TRUE(inside->IsVisible());
    EXPECT_TRUE(grandchild->IsVisible());

    // Moved outside while hidden: stays not shown when the parent shows again.
    inside->SetPosition(200, 10);
    // Shows the children again only after a new inside test, and inside now lies at x 200 in a
    // parent 100 wide.
    parent->SetVisible(true);
    EXPECT_FALSE(inside->IsShown());
    EXPECT_FALSE(grandchild->IsShown());
    // Moving back in repeats the inside test and passes the result down, so the grandchild returns
    // as well.
    inside->SetPosition(10, 10);
    EXPECT_TRUE(inside->IsShown());
    EXPECT_TRUE(grandchild->IsShown());
}

TEST_F(UiElementTest, AddingAChildAgainChangesNothing)
{
    auto parent = Make("parent", 0, 0, 100, 100);
    auto a = Make("a", 0, 0, 10, 10);
    auto b = Make("b", 0, 0, 10, 10);
    parent->AddChild(a.get());
    parent->AddChild(b.get());
    // A new child goes to the front, so the list runs from the last one added to the first.
    ASSERT_EQ(Children(*parent), (std::vector<CMUiElement*>{b.get(), a.get()}));
    // Does not bring a to the front either; the order stays as it was.
    parent->AddChild(a.get());
    EXPECT_EQ(Children(*parent), (std::vector<CMUiElement*>{b.get(), a.get()}));
}

TEST_F(UiElementTest, ChildOfAnotherParentAndCyclesAreRefused)
{
    auto a = Make("a", 0, 0, 10, 10);
    auto b = Make("b", 0, 0, 10, 10);
    auto c = Make("c", 0, 0, 10, 10);
    a->AddChild(c.get());
    // A child has to leave its old parent before another one can take it. The refused call leaves
    // the old link in place.
    EXPECT_THROW(b->AddChild(c.get()), CMExceptionInvalidData);
    EXPECT_EQ(c->GetParent(), a.get());
    // a is already the parent of c, so this would close a loop that no walk through the tree could
    // leave.
    EXPECT_THROW(c->AddChild(a.get()), CMExceptionInvalidData);
    EXPECT_THROW(a->AddChild(a.get()), CMExceptionInvalidData);
    EXPECT_EQ(a->GetParent(), nullptr);
    EXPECT_THROW(a->AddChild(nullptr), CMExceptionNullPointer);
}

TEST_F(UiElementTest, RemovingDetachesWithoutDestroying)
{
    auto root = Make("root", 0, 0, 1280, 960);
    auto parent = Make("parent", 100, 200, 300, 300);
    auto child = Make("child", 10, 10, 10, 10);
    auto stranger = Make("stranger", 0, 0, 10, 10);
    wm.SetRoot(root.get());
    root->AddChild(parent.get());
    parent->AddChild(child.get());
    EXPECT_FLOAT_EQ(child->GetParentOriginX(), 100);
    EXPECT_FLOAT_EQ(child->GetParentOriginY(), 200);

    // Not a child of this parent, so the call has no effect.
    parent->RemoveChild(stranger.get());
    EXPECT_EQ(parent->GetChildren().size(), 1u);

    child->RemoveFromParent();
    EXPECT_EQ(child->GetParent(), nullptr);
    EXPECT_FALSE(child->IsShown());
    // Without a parent the origin falls back to 0 and does not keep the old place.
    EXPECT_FLOAT_EQ(child->GetParentOriginX(), 0);
    EXPECT_FLOAT_EQ(child->GetParentOriginY(), 0);
    EXPECT_TRUE(parent->GetChildren().empty());
    // A second call with no parent left is allowed and does nothing.
    child->RemoveFromParent();

    parent->AddChild(child.get());
    parent->AddChild(stranger.get());
    // Detaches the children in the same way as a single removal: parent cleared and no longer
    // shown.
    parent->RemoveAllChildren();
    EXPECT_TRUE(parent->GetChildren().empty());
    EXPECT_EQ(child->GetParent(), nullptr);
    EXPECT_FALSE(stranger->IsShown());
}

TEST_F(UiElementTest, OriginsFollowPositionsAndChildOffsets)
{
    auto root = Make("root", 0, 0, 1280, 960);
    auto panel = Make("panel", 100, 50, 200, 100);
    auto row = Make("row", 10, 90, 50, 10);
    auto icon = Make("icon", 2, 3, 4, 4);
    wm.SetRoot(root.get());
    root->AddChild(panel.get());
    panel->AddChild(row.get());
    row->AddChild(icon.get());
    // The origin is where the parent starts on screen, without the icon's own position: 100 + 10
    // and 50 + 90.
    EXPECT_FLOAT_EQ(icon->GetParentOriginX(), 110);
    EXPECT_FLOAT_EQ(icon->GetParentOriginY(), 140);

    // The move is passed on to all levels below: the icon's origin becomes 200 + 10 and 60 + 90.
    panel->SetPosition(200, 60);
    EXPECT_FLOAT_EQ(row->GetParentOriginX(), 200);
    EXPECT_FLOAT_EQ(icon->GetParentOriginX(), 210);
    EXPECT_FLOAT_EQ(icon->GetParentOriginY(), 150);

    // Scrolling moves the origins below; whether a child is shown still
    // depends on its own position only.
    int panelMoves = panel->moves;
    // Shifts only what lies below the panel: 60 - 20 = 40 for the row and 40 + 90 = 130 for the
    // icon. The panel itself has not moved, so its move hook does not run.
    panel->SetChildOffset(0, -20);
    EXPECT_EQ(panel->moves, panelMoves);
    EXPECT_FLOAT_EQ(row->GetParentOriginY(), 40);
    EXPECT_FLOAT_EQ(icon->GetParentOriginY(), 130);
    EXPECT_TRUE(row->IsShown());
    panel->SetChildOffset(0, 20);
    // The inside test looks at the row's own position, not the offset.
    EXPECT_TRUE(row->IsShown());
    // 95 + 10 = 105 is beyond the panel's height of 100 and the half unit allowed.
    row->SetPosition(10, 95);
    EXPECT_FALSE(row->IsShown());
}

TEST_F(UiElementTest, HooksRunOnlyOnChanges)
{
    auto element = Make("e", 0, 0, 10, 10);
    // These three calls set the values the element already has, so no hook may run.
    element->SetPosition(0, 0);
    element->SetSize(10, 10);
    element->SetVisible(true);
    EXPECT_EQ(element->moves, 0);
    EXPECT_EQ(element->resizes, 0);
    EXPECT_EQ(element->visibilityChanges, 0);
    element->SetPosition(1, 0);
    element->SetSize(10, 11);
    element->SetVisible(false);
    EXPECT_EQ(element->moves, 1);
    EXPECT_EQ(element->resizes, 1);
    EXPECT_EQ(element->visibilityChanges, 1);

    // Unlike the other setters, SetLayer runs its hook even when the value stays the same, so two
    // calls count as two.
    element->SetLayer(7);
    element->SetLayer(7);
    EXPECT_EQ(element->layerChanges, 2);
    EXPECT_EQ(element->GetLayer(), 7u);
}

TEST_F(UiElementTest, FrontChildIsHitFirstAfterNumberingAndLaterOneBefore)
{
    auto root = Make("root", 0, 0, 1280, 960);
    auto first = Make("first", 0, 0, 100, 100);
    auto second = Make("second", 50, 50, 100, 100);
    wm.SetRoot(root.get());
    root->AddChild(second.get());
    root->AddChild(first.get()); // first is now in front
    // Both children cover this point. Until the layers are numbered, the later child in the list
    // wins, although first stands in front.
    EXPECT_EQ(root->FindDeepestAt(60, 60), second.get());
    // From here on the front child has the lowest layer number and wins where both overlap.
    root->AssignLayers(0xFFFFFFFFu);
    EXPECT_EQ(root->FindDeepestAt(60, 60), first.get());
    EXPECT_EQ(root->FindDeepestAt(120, 120), second.get());
    EXPECT_EQ(root->FindDeepestAt(10, 10), first.get());
    EXPECT_EQ(root->FindDeepestAt(1279, 959), root.get());
    // The right edge is excluded, so x 1280 misses even the root.
    EXPECT_EQ(root->FindDeepestAt(1280, 10), nullptr);
}

TEST_F(UiElementTest, LayersCountDownFromTheRootLastChildFirst)
{
    auto root = Make("root", 0, 0, 1280, 960);
    auto a = Make("a", 0, 0, 10, 10);
    auto b = Make("b", 0, 0, 10, 10);
    auto c = Make("c", 0, 0, 5, 5);
    root->AddChild(b.get());
    root->AddChild(a.get());
    b->AddChild(c.get());
    // Numbers the root, then its children from the back of the list forward, each with its
    // subtree: root, b, c, a. The return value is the last number given out, here -4 for four
    // elements.
    EXPECT_EQ(root->AssignLayers(0xFFFFFFFFu), static_cast<uint32_t>(-4));
    EXPECT_EQ(root->GetLayer(), static_cast<uint32_t>(-1));
    EXPECT_EQ(b->GetLayer(), static_cast<uint32_t>(-2));
    EXPECT_EQ(c->GetLayer(), static_cast<uint32_t>(-3));
    EXPECT_EQ(a->GetLayer(), static_cast<uint32_t>(-4));
}

TEST_F(UiElementTest, StayOnTopIsFoundDepthFirstAndBroughtToTheFront)
{
    auto root = Make("root", 0, 0, 1280, 960);
    auto a = Make("a", 0, 0, 100, 100);
    auto b = Make("b", 0, 0, 100, 100);
    auto inB = Make("inB", 0, 0, 10, 10);
    auto other = Make("other", 0, 0, 10, 10);
    root->AddChild(a.get());
    root->AddChild(b.get()); // b, a
    b->AddChild(other.get());
    b->AddChild(inB.get()); // inB, other
    EXPECT_EQ(root->FindStayOnTop(), nullptr);
    other->SetStayOnTop(true);
    a->SetStayOnTop(true);
    // The search goes through b and its subtree before it looks at a, so other is found although a
    // lies higher in the tree.
    EXPECT_EQ(root->FindStayOnTop(), other.get());

    // Taken off and added again to put a in front, so that BringToFront has to move b as well.
    root->RemoveChild(a.get());
    root->AddChild(a.get()); // a, b
    // Raises other within b and also b within the root. Raising it in its own parent alone would
    // leave it behind a.
    other->BringToFront();
    EXPECT_EQ(b->GetChildren().front(), other.get());
    EXPECT_EQ(root->GetChildren().front(), b.get());
}

TEST_F(UiElementTest, StayOnTopLeavesWithItsSubtreeAndWhenCleared)
{
    auto root = Make("root", 0, 0, 1280, 960);
    auto box = Make("box", 0, 0, 100, 100);
    auto inner = Make("inner", 0, 0, 10, 10);
    auto dialog = Make("dialog", 0, 0, 10, 10);
    box->AddChild(inner.get());
    inner->AddChild(dialog.get());
    // Set while the subtree is still detached. The root must find it once box is added.
    dialog->SetStayOnTop(true);
    root->AddChild(box.get());
    EXPECT_EQ(root->FindStayOnTop(), dialog.get());
    box->RemoveFromParent();
    EXPECT_EQ(root->FindStayOnTop(), nullptr);
    // The flag stays with the dialog; only the root can no longer reach it.
    EXPECT_EQ(box->FindStayOnTop(), dialog.get());
    root->AddChild(box.get());
    dialog->SetStayOnTop(false);
    EXPECT_EQ(root->FindStayOnTop(), nullptr);
    dialog->SetStayOnTop(true);
    // The dialog keeps its flag but is no longer below the root.
    inner->RemoveAllChildren();
    EXPECT_EQ(root->FindStayOnTop(), nullptr);
    inner->AddChild(dialog.get());
    // Destroyed while linked and flagged, so the root must not be left with a pointer to it.
    dialog.reset();
    EXPECT_EQ(root->FindStayOnTop(), nullptr);
    // The root's direct child is found too, not only elements deeper down.
    box->SetStayOnTop(true);
    EXPECT_EQ(root->FindStayOnTop(), box.get());
}

TEST_F(UiElementTest, HiddenCursorHitsOnlyElementsThatTakeTheWholeScreen)
{
    auto screen = Make("screen", 0, 0, 1280, 960);
    auto button = Make("button", 100, 100, 200, 100);
    wm.SetRoot(screen.get());
    screen->AddChild(button.get());
    EXPECT_TRUE(button->HitTest(150, 150));
    // Now the button misses at the same point, while the screen-sized root is still hit. The
    // search from the root therefore stops at the root.
    wm.GetRenderDevice()->GetCursor()->SetVisible(false);
    EXPECT_FALSE(button->HitTest(150, 150));
    EXPECT_TRUE(screen->HitTest(150, 150));
    EXPECT_EQ(screen->FindDeepestAt(150, 150), screen.get());
    // An element that does not clip counts as taking the whole screen.
    button->SetClipChildren(false);
    EXPECT_TRUE(button->HitTest(150, 150));
}

TEST_F(UiElementTest, HitTestExcludesRightAndBottomEdgesAndNeedsShown)
{
    auto root = Make("root", 0, 0, 1280, 960);
    auto e = Make("e", 10, 20, 30, 40);
    EXPECT_FALSE(e->HitTest(15, 25)); // detached: not shown
    wm.SetRoot(root.get());
    root->AddChild(e.get());
    EXPECT_TRUE(e->HitTest(10, 20));
    // Just inside the far corner, which lies at 10 + 30 = 40 and 20 + 40 = 60. The two checks
    // after it show that the edges themselves miss.
    EXPECT_TRUE(e->HitTest(39.9f, 59.9f));
    EXPECT_FALSE(e->HitTest(40, 30));
    EXPECT_FALSE(e->HitTest(20, 60));
    EXPECT_FALSE(e->HitTest(9.9f, 30));
    // HitTest also looks at the element's own visible flag, which IsShown leaves out.
    e->SetVisible(false);
    EXPECT_FALSE(e->HitTest(15, 25));
}

TEST_F(UiElementTest, FiredEventsRunLaterInOrderWithTheirArguments)
{
    auto source = Make("source", 0, 0, 10, 10);
    auto target = Make("target", 0, 0, 10, 10);
    source->Connect(kEventB, target.get(), &RecordingElement::Handler, 30);
    source->Connect(kEventB, source.get(), &RecordingElement::Handler, 31);
    source->Connect(kEventC, target.get(), &RecordingElement::Handler, 40);
    // Only queues the handlers; nothing runs before RunDeferredCalls.
    source->FireEvent(kEventB);
    EXPECT_TRUE(log.empty());
    // The value given here replaces the 40 set when the handler was connected.
    source->FireEventWithValue(kEventC, -7);
    wm.RunDeferredCalls();
    // The handlers run in the order of firing and, within one event, in the order of connecting.
    EXPECT_EQ(log, (std::vector<std::string>{"target handler 30", "source handler 31", "target handler -7"}));

    log.clear();
    // Runs the handlers inside the call, without the queue.
    source->FireEventNow(kEventB);
    EXPECT_EQ(log, (std::vector<std::string>{"target handler 30", "source handler 31"}));
}

TEST_F(UiElementTest, DisconnectRemovesOnlyThatHandlerAndNotQueuedCalls)
{
    auto source = Make("source", 0, 0, 10, 10);
    auto target = Make("target", 0, 0, 10, 10);
    source->Connect(kEventA, target.get(), &RecordingElement::Handler, 1);
    source->Connect(kEventA, source.get(), &RecordingElement::Handler, 2);
    source->Connect(kEventA, target.get(), &RecordingElement::Handler, 3);
    source->FireEvent(kEventA);
    // Matches by target and method and not by argument, so both 1 and 3 go. The three calls queued
    // before are not affected and still run.
    source->Disconnect(kEventA, target.get(), &RecordingElement::Handler);
    wm.RunDeferredCalls();
    EXPECT_EQ(log.size(), 3u);

    log.clear();
    source->FireEvent(kEventA);
    wm.RunDeferredCalls();
    EXPECT_EQ(log, (std::vector<std::string>{"source handler 2"}));

    log.clear();
    // Leaves no handler for the event, so neither the queued nor the immediate way logs anything.
    source->DisconnectAll(kEventA);
    source->FireEvent(kEventA);
    source->FireEventNow(kEventA);
    wm.RunDeferredCalls();
    EXPECT_TRUE(log.empty());
}

TEST_F(UiElementTest, KeysReachEveryElementOfTheTreeInListOrder)
{
    auto root = Make("root", 0, 0, 1280, 960);
    auto a = Make("a", 0, 0, 10, 10);
    auto b = Make("b", 5000, 0, 10, 10); // outside: not shown
    auto c = Make("c", 0, 0, 10, 10);
    root->AddChild(a.get());
    root->AddChild(b.get()); // b, a
    b->AddChild(c.get());
    // Keys do not depend on being shown: a is hidden, b lies outside, and both still get the
    // message.
    a->SetVisible(false);
    // These three decline the key so that it travels on. Only a, the last in the order, takes it,
    // which makes the result true.
    root->takes = false;
    b->takes = false;
    c->takes = false;
    CMUiMessage key;
    key.message = kInputKeyDown;
    key.param = kKeyReturn;
    // The handlers get this as two halves: the low word 1 and the high word 0x1C = 28.
    key.packed = 0x001C0001;
    key.modifiers = kModifierShift;
    EXPECT_TRUE(root->DispatchToTree(key));
    EXPECT_EQ(log, (std::vector<std::string>{"root keydown 13 1 28 1", "b keydown 13 1 28 1",
                                             "c keydown 13 1 28 1", "a keydown 13 1 28 1"}));
}

TEST_F(UiElementTest, MessagesMapToTheirHandlers)
{
    auto e = Make("e", 0, 0, 10, 10);
    CMUiMessage message;
    message.x = 2.5f;
    message.y = 3;
    message.modifiers = kModifierControl;

    message.message = kInputMouseWheel;
    // The high word is the signed wheel distance, passed on in steps of 120: -240 gives -2. The
    // low word, 8, arrives unchanged as the state value.
    message.param = (static_cast<uint32_t>(static_cast<uint16_t>(-240)) << 16) | 0x0008;
    EXPECT_TRUE(e->DispatchMessage(message));
    message.message = kInputLeftButtonDown;
    // The message object is reused, so the right and middle button messages below carry this state
    // too, and the position and modifiers stay as set above.
    message.param = kMouseStateLeft;
    e->DispatchMessage(message);
    message.message = kInputRightButtonDown;
    e->DispatchMessage(message);
    message.message = kInputMiddleButtonUp;
    e->DispatchMessage(message);
    message.message = kInputSystemKeyUp;
    message.param = 'A';
    // The low word is 3 and the high word 0xC002 = 49154. The character message after it keeps
    // this value and logs the same two numbers.
    message.packed = 0xC0020003;
    e->DispatchMessage(message);
    message.message = kInputChar;
    message.param = 0x00E9;
    e->DispatchMessage(message);
    // Has no handler in the element, so it is not taken and adds no line to the log.
    message.message = kInputHostResolved;
    EXPECT_FALSE(e->DispatchMessage(message));
    EXPECT_EQ(log, (std::vector<std::string>{"e wheel 2.5,3 -2 8 2", "e leftdown 2.5,3 1 2",
                                             "e rightdown 2.5,3 1 2", "e middleup 2.5,3 1 2",
                                             "e keyup 65 3 49154 2", "e char 233 3 49154 2"}));
}

TEST_F(UiElementTest, MouseMoveReportsEnterAndLeave)
{
    auto root = Make("root", 0, 0, 1280, 960);
    auto e = Make("e", 10, 10, 10, 10);
    wm.SetRoot(root.get());
    root->AddChild(e.get());
    e->logsEnterLeave = true;
    // Enter and leave are reported whether or not the element takes the move; this only makes
    // HandleMouseMove return false.
    e->takes = false;
    EXPECT_FALSE(e->HandleMouseMove(15, 15, 0, 0));
    EXPECT_TRUE(e->IsMouseInside());
    e->HandleMouseMove(16, 15, 0, 0);
    // The element covers x 10 to 20, so 30 is outside. The leave is logged before the move that
    // caused it.
    e->HandleMouseMove(30, 15, 0, 0);
    EXPECT_FALSE(e->IsMouseInside());
    e->HandleMouseMove(15, 15, 0, 0);
    // Forgets the state without reporting a leave, so the next move inside counts as a new enter.
    e->ClearMouseInside();
    e->HandleMouseMove(15, 16, 0, 0);
    EXPECT_EQ(log, (std::vector<std::string>{"e enter 15,15 0 0", "e move 15,15 0 0", "e move 16,15 0 0",
                                             "e leave 30,15 0 0", "e move 30,15 0 0", "e enter 15,15 0 0",
                                             "e move 15,15 0 0", "e enter 15,16 0 0", "e move 15,16 0 0"}));
}

TEST_F(UiElementTest, InputTargetSettersClearOnlyTheirOwnRole)
{
    auto a = Make("a", 0, 0, 10, 10);
    auto b = Make("b", 0, 0, 10, 10);
    a->SetMouseCapture(true);
    a->SetKeyboardFocus(true);
    a->SetHover(true);
    // b holds none of the roles, so giving them up must not take them away from a.
    b->SetMouseCapture(false);
    b->SetKeyboardFocus(false);
    b->SetHover(false);
    EXPECT_EQ(wm.GetMouseCapture(), a.get());
    EXPECT_EQ(wm.GetKeyboardFocus(), a.get());
    EXPECT_EQ(wm.GetHover(), a.get());
    a->SetMouseCapture(false);
    a->SetKeyboardFocus(false);
    a->SetHover(false);
    EXPECT_EQ(wm.GetMouseCapture(), nullptr);
    EXPECT_EQ(wm.GetKeyboardFocus(), nullptr);
    EXPECT_EQ(wm.GetHover(), nullptr);
}

TEST_F(UiElementTest, DestroyedElementsLeaveTheTreeAndEveryRole)
{
    auto root = Make("root", 0, 0, 1280, 960);
    auto parent = Make("parent", 0, 0, 100, 100);
    auto child = Make("child", 0, 0, 10, 10);
    auto sibling = Make("sibling", 0, 0, 10, 10);
    wm.SetRoot(root.get());
    root->AddChild(parent.get());
    parent->AddChild(child.get());
    parent->AddChild(sibling.get());
    // One element takes all five roles, so that its destruction has to clear each of them.
    wm.SetMouseCapture(child.get());
    wm.SetPopup(child.get());
    wm.SetKeyboardFocus(child.get());
    wm.SetModal(child.get());
    wm.SetHover(child.get());

    // The window manager and the parent hold plain pointers, which would dangle if the destructor
    // did not clear them.
    child.reset();
    EXPECT_EQ(Children(*parent), (std::vector<CMUiElement*>{sibling.get()}));
    EXPECT_EQ(wm.GetMouseCapture(), nullptr);
    EXPECT_EQ(wm.GetPopup(), nullptr);
    EXPECT_EQ(wm.GetKeyboardFocus(), nullptr);
    EXPECT_EQ(wm.GetModal(), nullptr);
    EXPECT_EQ(wm.GetHover(), nullptr);

    // The children are only detached, not destroyed: the sibling still belongs to its own
    // unique_ptr and can be asked afterwards.
    parent.reset();
    EXPECT_EQ(sibling->GetParent(), nullptr);
    EXPECT_FALSE(sibling->IsShown());
    EXPECT_TRUE(root->GetChildren().empty());

    // The window manager lets go of a destroyed root too.
    root.reset();
    EXPECT_EQ(wm.GetRoot(), nullptr);
}

namespace
{

// A view whose inside test follows its child offset, as scrolled lists do.
class ScrolledElement : public RecordingElement
{
public:
    using RecordingElement::RecordingElement;
    // Moves the tested rectangle by the offset before the usual test. With an offset of -100, a
    // child at y 100 is tested at y 0 and counts as inside.
    bool IsRectInside(float x, float y, float width, float height) const override
    {
        return RecordingElement::IsRectInside(x + GetChildOffsetX(), y + GetChildOffsetY(), width, height);
    }
};

TEST_F(UiElementTest, ALazyParentLeavesHiddenChildrenOutOfUpdatesLayersAndScrolling)
{
    auto root = Make("root", 0, 0, 1280, 960);
    wm.SetRoot(root.get());
    auto view = std::make_unique<ScrolledElement>(&wm, "view", &log, 100.0f, 100.0f, 200.0f, 100.0f);
    root->AddChild(view.get());
    // Set before the rows are added, so they are under the lazy rule from the start.
    view->SetLazyChildren(true);
    std::vector<std::unique_ptr<RecordingElement>> rows;
    for (int i = 0; i < 6; ++i)
    {
        // The rows stack downwards, 50 high each. Row 1 ends at 100, the view's height, and row 2
        // ends at 150, outside it.
        rows.push_back(std::make_unique<RecordingElement>(&wm, "row" + std::to_string(i), &log, 0.0f,
                                                          50.0f * static_cast<float>(i), 200.0f, 50.0f));
        view->AddChild(rows.back().get());
    }
    // Rows 0 and 1 fit the 100-high view.
    root->UpdateTree();
    root->AssignLayers(0xFFFFFFFFu);
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(rows[i]->updates, i < 2 ? 1 : 0) << i;
    // The root took 0xFFFFFFFF and the numbers count down from there, so a numbered row would have
    // a lower one. Row 5 was left out.
    EXPECT_EQ(rows[5]->GetLayer(), 0xFFFFFFFFu);
    // Scrolled down by two rows: rows 2 and 3 come in, at their screen place;
    // rows 4 and 5, which stay hidden, are not moved.
    const int movesOf5 = rows[5]->moves;
    // Row 2 is now tested at 100 - 100 = 0 and row 3 ends at 150 + 50 - 100 = 100, so both fit.
    view->SetChildOffset(0.0f, -100.0f);
    EXPECT_EQ(rows[5]->moves, movesOf5);
    EXPECT_TRUE(rows[2]->IsShown());
    EXPECT_FALSE(rows[0]->IsShown());
    EXPECT_EQ(rows[2]->GetParentOriginY(), 0.0f);
    // On screen the row starts at origin 0 plus its own 100 and ends at 150, so y 110 hits it.
    EXPECT_TRUE(rows[2]->HitTest(150.0f, 110.0f));
    root->UpdateTree();
    EXPECT_EQ(rows[2]->updates, 1);
    // Shown again through the parent, a stale child takes its origin first.
    view->SetVisible(false);
    // Scrolled while the view is hidden, so row 4 is not shown yet and its origin may lag behind.
    view->SetChildOffset(0.0f, -200.0f);
    view->SetVisible(true);
    EXPECT_TRUE(rows[4]->IsShown());
    // The view's 100 plus the offset of -200. A stale origin would draw and hit the row at the
    // wrong place.
    EXPECT_EQ(rows[4]->GetParentOriginY(), -100.0f);
    for (auto& row : rows)
        row->RemoveFromParent();
    // The rows are off the view by now, and the window manager drops the root before the locals
    // are destroyed.
    wm.SetRoot(nullptr);
}

} // namespace
