/*
 * Keeps a tree of rectangles consistent: each element caches its absolute origin and whether its
 * parent shows it, and a change to position, size, visibility or child offset is pushed down the
 * subtree from parent to child. Setters store the new value, refresh the children and then call
 * the element's own hook, and an unchanged value ends the recursion early. Input goes through the
 * tree by message dispatch or hit search, and layer numbers count down from back to front. A
 * parent with lazy children also keeps an index by sibling order and y, which must be updated
 * together with the child list. Hooks may alter the tree, so walks go by index or by sibling
 * order.
 */
#include "engine/app/ui_element.h"

#include <algorithm>
#include <functional>

#include "core/exception.h"
#include "engine/app/lazy_child_index.h"
#include "engine/app/window_manager.h"
#include "engine/graphics/render_device.h"
#include "engine/sprites/cursor.h"
#include "platform/input_messages.h"

// A new element has no parent and is not shown. AddChild on a parent that is visible and shown can
// raise the flag; a root has no parent to do so and needs a SetShown(true) call before HitTest or
// its children's inside test can succeed.
CMUiElement::CMUiElement(CMWindowManager* windowManager, float x, float y, float width, float height)
    : m_x(x), m_y(y), m_width(width), m_height(height), m_windowManager(windowManager)
{
    if (windowManager == nullptr)
    {
        throw CMExceptionNullPointer();
    }
}

namespace
{

// The source of sibling orders; the window manager thread alone builds trees.
uint64_t gNextSiblingOrder = 0;

// The most layer numbers a lazy parent spreads its children over.
constexpr uint64_t kMaxLayerSpread = uint64_t{1} << 24;

// Stores the pair; false when it held these values already.
bool ChangePair(float& first, float& second, float x, float y)
{
    // The comparison is exact, so the smallest difference counts as a change. A NaN never equals
    // anything, so passing one reports a change on every call.
    if (first == x && second == y)
        return false;
    first = x;
    second = y;
    return true;
}

// The handler of each mouse-button message.
struct MouseButtonRoute
{
    uint32_t message;
    bool (CMUiElement::*handler)(float, float, uint32_t, uint8_t);
};

// The entries point to virtual functions of the base, so a call through them still reaches a
// subclass's override. A message without an entry here or a case in DispatchMessage counts as not
// taken.
const MouseButtonRoute kMouseButtonRoutes[] = {
    {kInputLeftButtonDown, &CMUiElement::OnLeftDown},
    {kInputLeftButtonUp, &CMUiElement::OnLeftUp},
    {kInputLeftDoubleClick, &CMUiElement::OnLeftDoubleClick},
    {kInputRightButtonDown, &CMUiElement::OnRightDown},
    {kInputRightButtonUp, &CMUiElement::OnRightUp},
    {kInputRightDoubleClick, &CMUiElement::OnRightDoubleClick},
    {kInputMiddleButtonDown, &CMUiElement::OnMiddleDown},
    {kInputMiddleButtonUp, &CMUiElement::OnMiddleUp},
    {kInputMiddleDoubleClick, &CMUiElement::OnMiddleDoubleClick},
};

} // namespace

// The window manager is used here, so it must outlive its elements. Subclass parts are already
// gone at this point: a virtual call on this object would reach only the base version.
CMUiElement::~CMUiElement()
{
    m_windowManager->ForgetElement(this);
    Detach();
}

void CMUiElement::Detach()
{
    // Only the list entries are dropped here: this element's own hooks are not
    // called while it is being destroyed.
    if (m_parent != nullptr)
    {
        CMChildList& siblings = m_parent->m_children;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
        // This subtracts the count of the whole subtree from the ancestors, so it comes while the
        // children are still attached to this element.
        m_parent->ForgetChild(this);
        // Clearing the parent before RemoveAllChildren makes the count updates there stop at this
        // element; otherwise the ancestors would lose the children's counts twice.
        m_parent = nullptr;
    }
    RemoveAllChildren();
}

void CMUiElement::SetPosition(float x, float y)
{
    // The old y is kept because the lazy index needs it, along with the new one, to move the
    // entry.
    const float oldY = m_y;
    if (!ChangePair(m_x, m_y, x, y))
        return;
    if (m_parent != nullptr && m_parent->m_lazy)
        m_parent->m_lazy->Move(this, m_siblingOrder, oldY, m_y);
    // The children get their new origin first, then this element's shown flag is tested at the new
    // place, and the hook runs last, when both are up to date.
    RefreshChildren(true, false);
    if (m_parent != nullptr)
        m_parent->UpdateChildShown(this);
    OnMoved();
}

void CMUiElement::SetSize(float width, float height)
{
    if (!ChangePair(m_width, m_height, width, height))
        return;
    // The own shown flag is settled before the children are tested, since IsChildInside reads it
    // together with the new size.
    if (m_parent != nullptr)
        m_parent->UpdateChildShown(this);
    RefreshChildren(false, true);
    OnResized();
}

// Changes only this element's own flag; m_shown, which the parent sets, stays as it is. The
// children are affected through their shown flags: hiding this element turns them off all the way
// down, and showing it tests them again.
void CMUiElement::SetVisible(bool visible)
{
    if (visible == m_visible)
        return;
    m_visible = visible;
    RefreshChildren(false, true);
    OnVisibilityChanged();
}

void CMUiElement::OnCancel() {}

void CMUiElement::Update() {}

void CMUiElement::PostRender() {}

void CMUiElement::SetLayer(uint32_t layer)
{
    m_layer = layer;
    OnLayerChanged();
}

bool CMUiElement::IsRectInside(float x, float y, float width, float height) const
{
    if (!m_clipChildren)
    {
        return true;
    }
    // The whole rectangle must fit, so a child that sticks out is hidden, not cut. In an element
    // 100 wide, a child at x 60 with width 40.4 ends at 100.4 and passes the limit of 100.5; with
    // width 41 it ends at 101 and fails. A negative size counts as 0.
    return x >= -0.5f && y >= -0.5f && x + std::max(width, 0.0f) <= m_width + 0.5f &&
           y + std::max(height, 0.0f) <= m_height + 0.5f;
}

bool CMUiElement::GetShownBand(float&, float&) const
{
    return false;
}

void CMUiElement::OnMoved() {}

void CMUiElement::OnOpacityChanged() {}

void CMUiElement::OnLayerChanged() {}

void CMUiElement::OnResized() {}

void CMUiElement::OnVisibilityChanged() {}

void CMUiElement::AddChild(CMUiElement* child)
{
    if (child == nullptr)
    {
        throw CMExceptionNullPointer();
    }
    if (child->m_parent == this)
    {
        return;
    }
    if (child->m_parent != nullptr)
    {
        throw CMExceptionInvalidData();
    }
    // A cycle would make every tree walk endless.
    for (const CMUiElement* ancestor = this; ancestor != nullptr; ancestor = ancestor->m_parent)
    {
        if (ancestor == child)
        {
            throw CMExceptionInvalidData();
        }
    }
    // Adding in front together with the growing order number keeps the list sorted from largest to
    // smallest order, which the binary search in PlaceOf depends on.
    m_children.insert(m_children.begin(), child);
    child->m_parent = this;
    child->m_siblingOrder = ++gNextSiblingOrder;
    // The index must know the child before UpdateChildShown below, because the child's SetShown
    // reports the change to this same index.
    if (m_lazy)
        m_lazy->Add(child, child->m_siblingOrder, child->m_y, child->m_shown);
    AddStayOnTopCount(child->m_stayOnTopCount);
    // The origin is passed before the shown flag, so a visibility hook already sees the right
    // absolute position.
    PassOriginToChild(child);
    UpdateChildShown(child);
}

void CMUiElement::RemoveChild(CMUiElement* child)
{
    if (child == nullptr || child->m_parent != this)
    {
        return;
    }
    m_children.erase(std::remove(m_children.begin(), m_children.end(), child), m_children.end());
    // Must run before the child's y or order can change, as the index finds the entry by these two
    // values.
    ForgetChild(child);
    // With the parent cleared first, the SetShown call below no longer reaches for the index entry
    // that was just removed.
    child->m_parent = nullptr;
    child->SetShown(false);
    child->SetParentOrigin(0.0f, 0.0f);
}

void CMUiElement::RemoveFromParent()
{
    if (m_parent != nullptr)
    {
        m_parent->RemoveChild(this);
    }
}

void CMUiElement::RemoveAllChildren()
{
    // The list is emptied before any hook runs, and every parent link is cleared in a first pass.
    // A hook called in the second pass therefore finds all of these children detached, not half of
    // them.
    CMChildList children;
    children.swap(m_children);
    if (m_lazy)
        m_lazy->Clear();
    for (CMUiElement* child : children)
    {
        AddStayOnTopCount(-child->m_stayOnTopCount);
        child->m_parent = nullptr;
    }
    for (CMUiElement* child : children)
    {
        child->SetShown(false);
        child->SetParentOrigin(0.0f, 0.0f);
    }
}

// Works from the root downwards: the ancestors are moved first, then this element. Each move is a
// removal and a new AddChild, so the element gets a fresh sibling order, and a shown one sees its
// hooks called for hiding, for the origin reset and for coming back.
void CMUiElement::BringToFront()
{
    if (m_parent == nullptr)
    {
        return;
    }
    // Kept in a local because RemoveChild clears m_parent.
    CMUiElement* parent = m_parent;
    parent->BringToFront();
    parent->RemoveChild(this);
    parent->AddChild(this);
}

void CMUiElement::SetShown(bool shown)
{
    if (shown == m_shown)
        return;
    m_shown = shown;
    // The parent's index is updated before the children and the hook, so code run from them finds
    // the index in step with the flag.
    if (m_parent != nullptr && m_parent->m_lazy)
        m_parent->m_lazy->SetShown(this, m_siblingOrder, shown);
    RefreshChildren(false, true);
    OnVisibilityChanged();
}

void CMUiElement::SetParentOrigin(float x, float y)
{
    if (!ChangePair(m_parentOriginX, m_parentOriginY, x, y))
        return;
    RefreshChildren(true, false);
    OnMoved();
}

// Both states are refreshed: the base inside test ignores the offset, but IsRectInside is virtual
// and an override may take it into account.
void CMUiElement::SetChildOffset(float x, float y)
{
    if (ChangePair(m_childOffsetX, m_childOffsetY, x, y))
        RefreshChildren(true, true);
}

// Stores the flag only. The children's shown flags stay as they are until the next refresh tests
// them.
void CMUiElement::SetClipChildren(bool clip)
{
    m_clipChildren = clip;
}

void CMUiElement::SetLazyChildren(bool lazy)
{
    if (lazy == (m_lazy != nullptr))
        return;
    if (!lazy)
    {
        m_lazy.reset();
        return;
    }
    // A fresh index is filled from the present children with their current y and shown flag; from
    // here on AddChild, ForgetChild, SetPosition and SetShown keep it current.
    m_lazy = std::make_unique<CMLazyChildIndex>();
    for (CMUiElement* child : m_children)
        m_lazy->Add(child, child->m_siblingOrder, child->m_y, child->m_shown);
}

void CMUiElement::SetStayOnTop(bool stayOnTop)
{
    if (stayOnTop == m_stayOnTop)
        return;
    m_stayOnTop = stayOnTop;
    AddStayOnTopCount(stayOnTop ? 1 : -1);
}

// Each element holds the total for its subtree, so a change must reach every ancestor. For
// example, adding a subtree with two such elements raises the count by 2 on the new parent and on
// everything above it.
void CMUiElement::AddStayOnTopCount(int64_t delta)
{
    if (delta == 0)
        return;
    for (CMUiElement* element = this; element != nullptr; element = element->m_parent)
        element->m_stayOnTopCount += delta;
}

void CMUiElement::ForgetChild(CMUiElement* child)
{
    if (m_lazy)
        m_lazy->Remove(child->m_siblingOrder, child->m_y);
    AddStayOnTopCount(-child->m_stayOnTopCount);
}

void CMUiElement::SetMouseCapture(bool on)
{
    SetRole(on, &CMWindowManager::GetMouseCapture, &CMWindowManager::SetMouseCapture);
}

void CMUiElement::SetKeyboardFocus(bool on)
{
    SetRole(on, &CMWindowManager::GetKeyboardFocus, &CMWindowManager::SetKeyboardFocus);
}

void CMUiElement::SetHover(bool on)
{
    SetRole(on, &CMWindowManager::GetHover, &CMWindowManager::SetHover);
}

void CMUiElement::SetRole(bool on, CMUiElement* (CMWindowManager::*get)() const,
                          void (CMWindowManager::*set)(CMUiElement*))
{
    // Giving a role up only clears it while this element still holds it.
    if (on)
        (m_windowManager->*set)(this);
    else if ((m_windowManager->*get)() == this)
        (m_windowManager->*set)(nullptr);
}

void CMUiElement::Connect(uint32_t id, const CMEventMethod& method, int32_t argument)
{
    // A multimap keeps equal keys in insertion order.
    m_handlers.emplace(id, Handler{method, argument});
}

// Removes every connection of this id with an equal method, whatever its argument. Erasing from a
// multimap invalidates only the erased iterator, so `last` stays usable.
void CMUiElement::Disconnect(uint32_t id, const CMEventMethod& method)
{
    auto [first, last] = m_handlers.equal_range(id);
    while (first != last)
    {
        if (first->second.method == method)
        {
            first = m_handlers.erase(first);
        }
        else
        {
            ++first;
        }
    }
}

void CMUiElement::DisconnectAll(uint32_t id)
{
    m_handlers.erase(id);
}

void CMUiElement::FireEvent(uint32_t id)
{
    auto [first, last] = m_handlers.equal_range(id);
    for (; first != last; ++first)
    {
        m_windowManager->PostDeferredCall(first->second.method, first->second.argument);
    }
}

void CMUiElement::FireEventWithValue(uint32_t id, int32_t value)
{
    auto [first, last] = m_handlers.equal_range(id);
    for (; first != last; ++first)
    {
        m_windowManager->PostDeferredCall(first->second.method, value);
    }
}

void CMUiElement::FireEventNow(uint32_t id)
{
    // A copy: a handler may connect or disconnect handlers, or destroy this
    // element.
    std::vector<Handler> handlers;
    auto [first, last] = m_handlers.equal_range(id);
    for (; first != last; ++first)
    {
        handlers.push_back(first->second);
    }
    // From here on only the local copy is used and no member is touched, since this element may be
    // gone after any of the calls.
    for (const Handler& handler : handlers)
    {
        handler.method(handler.argument);
    }
}

bool CMUiElement::CallDragHandler(DragCallback kind, CMUiElement* dragged, CMUiElement* target, float x,
                                  float y)
{
    const CMDragMethod& callback = m_dragCallbacks[kind];
    return callback.IsSet() && callback(dragged, target, x, y);
}

bool CMUiElement::DispatchMessage(const CMUiMessage& message)
{
    const float x = message.x;
    const float y = message.y;
    const uint32_t param = message.param;
    const uint8_t modifiers = message.modifiers;
    // For key messages these are the repeat count and the key flags: packed 0xC0010001 gives
    // 0x0001 and 0xC001.
    const uint16_t lowWord = static_cast<uint16_t>(message.packed & 0xFFFFu);
    const uint16_t highWord = static_cast<uint16_t>(message.packed >> 16);
    switch (message.message)
    {
    case kInputKeyDown:
    case kInputSystemKeyDown:
        return OnKeyDown(param, lowWord, highWord, modifiers);
    case kInputKeyUp:
    case kInputSystemKeyUp:
        return OnKeyUp(param, lowWord, highWord, modifiers);
    case kInputChar:
        return OnChar(static_cast<char16_t>(param & 0xFFFFu), lowWord, highWord, modifiers);
    case kInputMouseMove:
        return HandleMouseMove(x, y, param, modifiers);
    case kInputMouseWheel:
    {
        // The cast to a signed type keeps the scroll direction. With param 0x00780004 the delta is
        // 120, about 1 notch, and the key state is 4; a high word of 0xFF88 is -120, about -1
        // notch.
        const int16_t delta = static_cast<int16_t>(param >> 16);
        const int16_t keyState = static_cast<int16_t>(param & 0xFFFFu);
        return OnWheel(x, y, static_cast<float>(delta) * 0.008333334f, keyState, modifiers);
    }
    default:
        break;
    }
    for (const MouseButtonRoute& route : kMouseButtonRoutes)
    {
        if (route.message == message.message)
            return (this->*route.handler)(x, y, param, modifiers);
    }
    return false;
}

bool CMUiElement::DispatchToTree(const CMUiMessage& message)
{
    if (DispatchMessage(message))
    {
        return true;
    }
    // By index: a handler may change the list while it is walked.
    for (size_t i = 0; i < m_children.size(); ++i)
    {
        if (m_children[i]->DispatchToTree(message))
        {
            return true;
        }
    }
    return false;
}

bool CMUiElement::HandleMouseMove(float x, float y, uint32_t keyState, uint8_t modifiers)
{
    const bool inside = HitTest(x, y);
    bool taken = false;
    if (inside && !m_mouseInside)
    {
        taken = OnMouseEnter(x, y, keyState, modifiers);
    }
    else if (!inside && m_mouseInside)
    {
        taken = OnMouseLeave(x, y, keyState, modifiers);
    }
    // Updated only after the enter or leave handler, so IsMouseInside still gives the previous
    // state within it. A handler that takes the message suppresses the move, but the flag is
    // stored either way.
    m_mouseInside = inside;
    if (taken)
    {
        return true;
    }
    return OnMouseMove(x, y, keyState, modifiers);
}

bool CMUiElement::HitTest(float x, float y) const
{
    if (!m_visible || !m_shown)
    {
        return false;
    }
    CMRenderDevice* device = m_windowManager->GetRenderDevice();
    if (!device->GetCursor()->IsVisible())
    {
        // Only elements that cover the whole screen (or do not clip) are hit.
        if (!IsRectInside(0.0f, 0.0f, static_cast<float>(device->GetVirtualWidth()),
                          static_cast<float>(device->GetVirtualHeight())))
        {
            return false;
        }
    }
    // The point is brought into the parent's client space, the space m_x and m_y are in.
    const float dx = x - m_parentOriginX;
    const float dy = y - m_parentOriginY;
    // The left and top edges belong to the element, the right and bottom edges do not. At x 10
    // with width 20, 10 is a hit and 30 is not, so two adjoining elements never both claim their
    // common edge.
    return m_x <= dx && dx < m_x + m_width && m_y <= dy && dy < m_y + m_height;
}

// Goes down one level at a time into the hit child with the smallest layer number, which is the
// front-most because AssignLayers counts down towards the front. It never backs up to try a
// sibling, and it relies on layers having been assigned.
CMUiElement* CMUiElement::FindDeepestAt(float x, float y)
{
    CMUiElement* current = this;
    for (;;)
    {
        CMUiElement* best = nullptr;
        const auto consider = [&](CMUiElement* child)
        {
            // On equal numbers the later child wins.
            if (child->HitTest(x, y) && (best == nullptr || child->m_layer <= best->m_layer))
            {
                best = child;
            }
        };
        // A lazy parent's hidden children fail the hit test anyway.
        if (current->m_lazy)
        {
            for (const CMLazyChildIndex::Entry& entry : current->m_lazy->GetShown())
                consider(entry.second);
        }
        else
        {
            for (CMUiElement* child : current->m_children)
                consider(child);
        }
        if (best == nullptr)
        {
            break;
        }
        current = best;
    }
    // Only the starting element can fail here, as every other one was hit on the way down. A child
    // can be found even where the starting element itself is not hit.
    return current->HitTest(x, y) ? current : nullptr;
}

CMUiElement* CMUiElement::FindStayOnTop()
{
    if (m_stayOnTopCount == 0)
    {
        return nullptr;
    }
    if (m_stayOnTop)
    {
        return this;
    }
    for (CMUiElement* child : m_children)
    {
        if (child->m_stayOnTopCount == 0)
            continue;
        if (CMUiElement* found = child->FindStayOnTop())
        {
            return found;
        }
    }
    return nullptr;
}

// Goes from the back of the list to the front, each subtree starting just below the last number
// used. Called with 100 on an element with three leaf children, it gives 99 to the rear one, 98 to
// the next, 97 to the front one, and returns 97.
uint32_t CMUiElement::AssignLayers(uint32_t layer)
{
    SetLayer(layer);
    if (m_lazy)
        return AssignLazyLayers(layer);
    uint32_t last = layer;
    for (size_t i = m_children.size(); i > 0; --i)
    {
        // A layer hook may have shortened the list since the index was taken.
        if (i - 1 < m_children.size())
        {
            last = m_children[i - 1]->AssignLayers(last - 1);
        }
    }
    return last;
}

uint32_t CMUiElement::AssignLazyLayers(uint32_t layer)
{
    // Only the shown children are numbered, from the back of the list. With a
    // shown band each child keeps a slot of numbers by its place in the whole
    // list, so that scrolling leaves the numbers (and the drawables' sort
    // keys) of the rows that stay in the window as they are; else they are
    // numbered one after the other.
    const std::vector<uint64_t> orders = ShownOrders();
    const uint64_t count = m_children.size();
    float top = 0.0f;
    float bottom = 0.0f;
    const bool slotted = GetShownBand(top, bottom);
    for (;;)
    {
        const uint64_t slot = m_lazy->GetLayerSlot();
        // A spread that could run past zero falls back to plain numbering.
        const bool spread = slotted && count * slot <= kMaxLayerSpread;
        uint32_t last = layer;
        bool fits = true;
        for (size_t i = orders.size(); i > 0 && m_lazy != nullptr; --i)
        {
            CMUiElement* child = m_lazy->FindShown(orders[i - 1]);
            if (child == nullptr)
                continue;
            if (!spread)
            {
                last = child->AssignLayers(last - 1);
                continue;
            }
            // The number of siblings behind this child, hidden ones included. With layer 1000, 50
            // children and a slot of 4, the rear child starts at 999 and the front one, with 49
            // behind it, at 1000 - 1 - 196 = 803.
            const uint64_t behind = count - 1 - PlaceOf(orders[i - 1]);
            const uint32_t first = layer - 1 - static_cast<uint32_t>(behind * slot);
            // Counts the numbers the child's subtree used, both ends included: 803 down to 799 is
            // 5, which does not fit a slot of 4.
            if (first - child->AssignLayers(first) + 1u > slot)
            {
                fits = false;
                break;
            }
        }
        if (!spread || m_lazy == nullptr)
            return last;
        // Returns the end of the whole spread, not the last number really used, so the result does
        // not depend on which rows are shown: 1000 - 50 * 4 = 800.
        if (fits)
            return layer - static_cast<uint32_t>(count * slot);
        // The doubled slot is stored in the index, so later calls start with it. The loop ends
        // when every subtree fits or when the spread passes its limit and plain numbering takes
        // over.
        m_lazy->SetLayerSlot(static_cast<uint32_t>(slot * 2));
    }
}

void CMUiElement::UpdateTree()
{
    WalkTree(&CMUiElement::Update);
}

void CMUiElement::PostRenderTree()
{
    WalkTree(&CMUiElement::PostRender);
}

// Runs the step on the element before its children. The call through the member pointer is
// virtual, so overrides of Update and PostRender are reached.
void CMUiElement::WalkTree(void (CMUiElement::*step)())
{
    (this->*step)();
    if (m_lazy)
    {
        // A lazy parent leaves its hidden children out. By order: a step may
        // change the tree, and a child that has left or hidden meanwhile is
        // skipped.
        for (uint64_t order : ShownOrders())
        {
            if (m_lazy == nullptr)
                break;
            if (CMUiElement* child = m_lazy->FindShown(order))
                child->WalkTree(step);
        }
        return;
    }
    // By index: a step may change the list while it is walked.
    for (size_t i = 0; i < m_children.size(); ++i)
    {
        m_children[i]->WalkTree(step);
    }
}

std::vector<uint64_t> CMUiElement::ShownOrders() const
{
    std::vector<uint64_t> orders;
    orders.reserve(m_lazy->GetShownCount());
    m_lazy->CollectShown(orders);
    return orders;
}

// With orders 9, 7, 4 in the list, 7 gives place 1, 8 also gives 1, and 3 gives 3, the size of the
// list. Callers that need an exact match must check for it, as FindChild does.
size_t CMUiElement::PlaceOf(uint64_t order) const
{
    // The list runs from the largest order to the smallest.
    const auto at = std::lower_bound(m_children.begin(), m_children.end(), order,
                                     [](const CMUiElement* child, uint64_t wanted)
                                     { return child->m_siblingOrder > wanted; });
    return static_cast<size_t>(at - m_children.begin());
}

CMUiElement* CMUiElement::FindChild(uint64_t order) const
{
    const size_t place = PlaceOf(order);
    return place < m_children.size() && m_children[place]->m_siblingOrder == order ? m_children[place]
                                                                                   : nullptr;
}

void CMUiElement::RefreshChildren(bool origin, bool shown)
{
    if (m_lazy)
    {
        RefreshLazyChildren(origin, shown);
        return;
    }
    // By index: a child's hooks may change the list.
    for (size_t i = 0; i < m_children.size(); ++i)
    {
        CMUiElement* child = m_children[i];
        if (origin)
            PassOriginToChild(child);
        if (shown)
            UpdateChildShown(child);
    }
}

void CMUiElement::RefreshLazyChildren(bool origin, bool shown)
{
    // A child that stays hidden is left alone.
    const auto refresh = [&](CMUiElement* child)
    {
        // The flag is still the old one, so a hidden child that now passes the test goes on and
        // gets its origin and flag.
        if (!child->m_shown && !IsChildInside(child))
            return;
        if (origin)
            PassOriginToChild(child);
        if (shown)
            UpdateChildShown(child);
    };
    float top = 0.0f;
    float bottom = 0.0f;
    // An origin-only refresh does not ask for the band: it concerns just the shown children, as an
    // unclipped move of the parent does not change who is inside.
    if (shown && !GetShownBand(top, bottom))
    {
        // No band: every child is tested. By index: a child's hooks may
        // change the list.
        for (size_t i = 0; m_lazy != nullptr && i < m_children.size(); ++i)
            refresh(m_children[i]);
        return;
    }
    // The shown children, which may hide, and those that may come in, in
    // list order. A hidden child keeps a stale origin: it is not moved.
    std::vector<uint64_t> orders = ShownOrders();
    // When this element is itself hidden, no child can become shown, so only those that must be
    // hidden are visited.
    if (shown && m_visible && m_shown)
    {
        m_lazy->CollectBand(top, bottom, orders);
        // Shown children can also lie in the band and then occur twice. Sorting restores the list
        // order and brings equal orders together, which std::unique needs.
        std::sort(orders.begin(), orders.end(), std::greater<uint64_t>());
        orders.erase(std::unique(orders.begin(), orders.end()), orders.end());
    }
    for (uint64_t order : orders)
    {
        // A child's hooks may change the tree: each child is looked up again.
        CMUiElement* child = FindChild(order);
        if (child != nullptr && m_lazy != nullptr)
            refresh(child);
    }
}

// The child's own visible flag plays no part here: an invisible child can have its shown flag set,
// which is why HitTest checks both.
bool CMUiElement::IsChildInside(const CMUiElement* child) const
{
    return m_visible && m_shown && IsRectInside(child->m_x, child->m_y, child->m_width, child->m_height);
}

void CMUiElement::UpdateChildShown(CMUiElement* child)
{
    const bool inside = IsChildInside(child);
    // A lazy parent's hidden child may hold a stale origin.
    if (m_lazy && inside && !child->m_shown)
        PassOriginToChild(child);
    child->SetShown(inside);
}

void CMUiElement::PassOriginToChild(CMUiElement* child)
{
    // The result is the absolute position of this element's client area. With a parent origin of
    // 100, x 20 and a child offset of -5, the child gets 115, and a child at x 10 lies at 125 on
    // the virtual screen.
    child->SetParentOrigin(m_parentOriginX + m_x + m_childOffsetX, m_parentOriginY + m_y + m_childOffsetY);
}
