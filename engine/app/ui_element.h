#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <vector>

#include "engine/app/bound_method.h"
#include "engine/app/ui_event.h"

class CMLazyChildIndex;
class CMWindowManager;
class CMUiElement;

// The children of an element, the first in front. A deque: adding in front
// costs the same however many children there are.
using CMChildList = std::deque<CMUiElement*>;

// An event handler: a member function taking one integer.
using CMEventMethod = CMBoundMethod<void(int32_t)>;
// A drag-and-drop callback: (dragged element, target element or none, x, y),
// returning whether it accepts.
using CMDragMethod = CMBoundMethod<bool(CMUiElement*, CMUiElement*, float, float)>;

// One input message as the window manager hands it to an element: for mouse
// messages x and y hold the position in virtual units, for key messages packed
// holds the repeat count (low word) and the key flags (high word).
struct CMUiMessage
{
    uint32_t message = 0;
    uint32_t param = 0;
    uint32_t packed = 0;
    float x = 0.0f;
    float y = 0.0f;
    uint8_t modifiers = 0;
};

// The base of every screen, dialog and widget: a rectangle on the virtual
// screen of 1280 x 960 units with a parent, an ordered list of children (the
// first is in front), visibility, a layer number for depth, an event table and
// drag-and-drop callbacks. The base draws nothing; subclasses attach drawables
// and follow the hooks. Everything runs on the window manager thread.
//
// The child list does not own the children. An element that is destroyed
// while still in the tree leaves it: it is taken out of its parent's list and
// its children become detached.
class CMUiElement
{
public:
    // Throws CMExceptionNullPointer without a window manager.
    CMUiElement(CMWindowManager* windowManager, float x, float y, float width, float height);
    virtual ~CMUiElement();

    CMUiElement(const CMUiElement&) = delete;
    CMUiElement& operator=(const CMUiElement&) = delete;

    // Position relative to the parent origin.
    virtual void SetPosition(float x, float y);
    virtual void SetSize(float width, float height);
    virtual void SetVisible(bool visible);

    // Input handlers: true when the element took the message. Mouse handlers
    // get the position in virtual units, the key-state word and the modifier
    // bits (Alt 4, Ctrl 2, Shift 1).
    virtual bool OnLeftDown(float, float, uint32_t, uint8_t) { return false; }
    virtual bool OnLeftUp(float, float, uint32_t, uint8_t) { return false; }
    virtual bool OnLeftDoubleClick(float, float, uint32_t, uint8_t) { return false; }
    virtual bool OnMiddleDown(float, float, uint32_t, uint8_t) { return false; }
    virtual bool OnMiddleUp(float, float, uint32_t, uint8_t) { return false; }
    virtual bool OnMiddleDoubleClick(float, float, uint32_t, uint8_t) { return false; }
    virtual bool OnRightDown(float, float, uint32_t, uint8_t) { return false; }
    virtual bool OnRightUp(float, float, uint32_t, uint8_t) { return false; }
    virtual bool OnRightDoubleClick(float, float, uint32_t, uint8_t) { return false; }
    // notches = signed wheel delta / 120.
    virtual bool OnWheel(float, float, float, int16_t, uint8_t) { return false; }
    virtual bool OnMouseMove(float, float, uint32_t, uint8_t) { return false; }
    virtual bool OnMouseEnter(float, float, uint32_t, uint8_t) { return false; }
    virtual bool OnMouseLeave(float, float, uint32_t, uint8_t) { return false; }
    virtual bool OnKeyDown(uint32_t, uint16_t, uint16_t, uint8_t) { return false; }
    virtual bool OnKeyUp(uint32_t, uint16_t, uint16_t, uint8_t) { return false; }
    virtual bool OnChar(char16_t, uint16_t, uint16_t, uint8_t) { return false; }
    // The window manager drops the element as an input target.
    virtual void OnCancel();
    // Once a frame, before layout and drawing.
    virtual void Update();
    // Once a frame, after drawing (a lazy parent's hidden children are left
    // out, as from the update).
    virtual void PostRender();
    // Stores the number and calls OnLayerChanged, also when it is unchanged.
    virtual void SetLayer(uint32_t layer);
    // Whether a child rectangle, in this element's client coordinates, counts
    // as inside: always without clipping, else within a margin of half a unit.
    virtual bool IsRectInside(float x, float y, float width, float height) const;
    // For a lazy parent: the band of child y positions, in client
    // coordinates, outside which IsRectInside accepts no child. The default
    // has none (false): every hidden child is then tested when the view
    // changes.
    virtual bool GetShownBand(float& top, float& bottom) const;
    // Hooks: the absolute position, the opacity, the layer, the size, or the
    // visible or shown flag changed.
    virtual void OnMoved();
    virtual void OnOpacityChanged();
    virtual void OnLayerChanged();
    virtual void OnResized();
    virtual void OnVisibilityChanged();

    // Tree. AddChild puts the child in front of the others; a child of this
    // element stays where it is; a child of another parent, this element
    // itself or one of its ancestors throws CMExceptionInvalidData.
    void AddChild(CMUiElement* child);
    // Detaches the child (parent none, not shown, origin 0, 0) without
    // destroying it; an element that is not a child is left alone.
    void RemoveChild(CMUiElement* child);
    void RemoveFromParent();
    void RemoveAllChildren();
    // Moves the element, and its parents up to the root, to the front.
    void BringToFront();

    // Geometry and visibility.
    void SetShown(bool shown);
    void SetParentOrigin(float x, float y);
    void SetChildOffset(float x, float y);
    void SetClipChildren(bool clip);
    // For views of many rows: children that are not shown are left out of
    // the per-frame update, the layer numbering and the hit search, and a
    // move or a new child offset re-places only the children that are or
    // become shown; the others get their origin when they are shown again
    // (their origin is stale while hidden, and nothing hits or draws a
    // hidden element). With a shown band, a frame and a scroll look only at
    // the shown children and those in the band, however many there are.
    void SetLazyChildren(bool lazy);
    void SetStayOnTop(bool stayOnTop);

    float GetX() const { return m_x; }
    float GetY() const { return m_y; }
    float GetWidth() const { return m_width; }
    float GetHeight() const { return m_height; }
    float GetParentOriginX() const { return m_parentOriginX; }
    float GetParentOriginY() const { return m_parentOriginY; }
    float GetChildOffsetX() const { return m_childOffsetX; }
    float GetChildOffsetY() const { return m_childOffsetY; }
    bool IsVisible() const { return m_visible; }
    bool IsShown() const { return m_shown; }
    bool IsMouseInside() const { return m_mouseInside; }
    bool IsStayOnTop() const { return m_stayOnTop; }
    bool GetClipChildren() const { return m_clipChildren; }
    bool HasLazyChildren() const { return m_lazy != nullptr; }
    uint32_t GetLayer() const { return m_layer; }
    float GetOpacity() const { return m_opacity; }
    float GetOpacity2() const { return m_opacity2; }
    CMUiElement* GetParent() const { return m_parent; }
    const CMChildList& GetChildren() const { return m_children; }
    CMWindowManager* GetWindowManager() const { return m_windowManager; }

    // Input targets: on makes this element the window manager's capture,
    // keyboard-focus or hover element; off clears it only when it is this one.
    void SetMouseCapture(bool on);
    void SetKeyboardFocus(bool on);
    void SetHover(bool on);
    void ClearMouseInside() { m_mouseInside = false; }

    // Events, by id (the widgets' in CMUiEvent, a screen's own in its class).
    // Handlers of one id run in the order they were connected.
    template <typename Target, typename Class>
    void Connect(uint32_t id, Target* target, void (Class::*method)(int32_t), int32_t argument)
    {
        Connect(id, CMEventMethod(target, method), argument);
    }
    void Connect(uint32_t id, const CMEventMethod& method, int32_t argument);
    template <typename Target, typename Class>
    void Disconnect(uint32_t id, Target* target, void (Class::*method)(int32_t))
    {
        Disconnect(id, CMEventMethod(target, method));
    }
    void Disconnect(uint32_t id, const CMEventMethod& method);
    void DisconnectAll(uint32_t id);
    // Posts the handlers as deferred calls: they run after the current input
    // record, never inside this call.
    void FireEvent(uint32_t id);
    // The same, every handler getting `value` instead of its own argument.
    void FireEventWithValue(uint32_t id, int32_t value);
    // Calls the handlers now, in order; their errors reach the caller.
    void FireEventNow(uint32_t id);

    // Drag and drop callbacks; an unset callback answers false.
    enum DragCallback
    {
        kDragBegin,
        kDragEnd,
        kDragEnter,
        kDragOver,
        kDragLeave,
        kDrop,
        kDragCallbackCount
    };
    template <typename Target, typename Class>
    void SetDragHandler(DragCallback kind, Target* target,
                        bool (Class::*method)(CMUiElement*, CMUiElement*, float, float))
    {
        m_dragCallbacks[kind] = CMDragMethod(target, method);
    }
    template <typename Target, typename Method> void SetDragBeginHandler(Target* target, Method method)
    {
        SetDragHandler(kDragBegin, target, method);
    }
    template <typename Target, typename Method> void SetDragEndHandler(Target* target, Method method)
    {
        SetDragHandler(kDragEnd, target, method);
    }
    template <typename Target, typename Method> void SetDragEnterHandler(Target* target, Method method)
    {
        SetDragHandler(kDragEnter, target, method);
    }
    template <typename Target, typename Method> void SetDragOverHandler(Target* target, Method method)
    {
        SetDragHandler(kDragOver, target, method);
    }
    template <typename Target, typename Method> void SetDragLeaveHandler(Target* target, Method method)
    {
        SetDragHandler(kDragLeave, target, method);
    }
    template <typename Target, typename Method> void SetDropHandler(Target* target, Method method)
    {
        SetDragHandler(kDrop, target, method);
    }
    // A drag source's callbacks get (this element, none, x, y).
    bool OnDragBegin(float x, float y) { return CallDragHandler(kDragBegin, this, nullptr, x, y); }
    bool OnDragEnd(float x, float y) { return CallDragHandler(kDragEnd, this, nullptr, x, y); }
    // A drop target's callbacks get (dragged element, this element, x, y).
    bool OnDragEnter(CMUiElement* dragged, float x, float y)
    {
        return CallDragHandler(kDragEnter, dragged, this, x, y);
    }
    bool OnDragOver(CMUiElement* dragged, float x, float y)
    {
        return CallDragHandler(kDragOver, dragged, this, x, y);
    }
    bool OnDragLeave(CMUiElement* dragged, float x, float y)
    {
        return CallDragHandler(kDragLeave, dragged, this, x, y);
    }
    bool OnDrop(CMUiElement* dragged, float x, float y)
    {
        return CallDragHandler(kDrop, dragged, this, x, y);
    }

    // Delivery, called by the window manager.
    // Maps one message to the handlers, wherever the position lies.
    bool DispatchMessage(const CMUiMessage& message);
    // Offers the message to this element, then to each child's subtree in
    // list order, until one takes it; visibility and position are not looked at.
    bool DispatchToTree(const CMUiMessage& message);
    // Enter and leave detection, then the move.
    bool HandleMouseMove(float x, float y, uint32_t keyState, uint8_t modifiers);
    // Whether the element is visible, shown and under the absolute point. While
    // the cursor is hidden it must also accept the whole virtual screen.
    bool HitTest(float x, float y) const;
    // The deepest element under the point, front-most first, or none.
    CMUiElement* FindDeepestAt(float x, float y);
    // This element when it stays on top, else the first such in its subtree;
    // subtrees without one are not walked.
    CMUiElement* FindStayOnTop();
    // Numbers the subtree counting down from `layer`; returns the last number.
    uint32_t AssignLayers(uint32_t layer);
    void UpdateTree();
    void PostRenderTree();

private:
    struct Handler
    {
        CMEventMethod method;
        int32_t argument = 0;
    };

    // Whether a child is shown by this element's state and inside test.
    bool IsChildInside(const CMUiElement* child) const;
    // A child's shown flag from this element's state and inside test.
    void UpdateChildShown(CMUiElement* child);
    // Passes this element's origin and/or shown state on to every child.
    void RefreshChildren(bool origin, bool shown);
    // The same for a lazy parent: only the children that are shown or may
    // become so.
    void RefreshLazyChildren(bool origin, bool shown);
    // The place in the list of the child of that sibling order, or of the
    // first child with a smaller one.
    size_t PlaceOf(uint64_t order) const;
    // The child of that sibling order, or none when it has left.
    CMUiElement* FindChild(uint64_t order) const;
    uint32_t AssignLazyLayers(uint32_t layer);
    // The shown children's orders, in list order (a lazy parent only).
    std::vector<uint64_t> ShownOrders() const;
    void WalkTree(void (CMUiElement::*step)());
    // Adds to the stay-on-top count of this element and its ancestors.
    void AddStayOnTopCount(int64_t delta);
    // Takes a leaving child out of the index and the counts.
    void ForgetChild(CMUiElement* child);
    bool CallDragHandler(DragCallback kind, CMUiElement* dragged, CMUiElement* target, float x, float y);
    // Takes the window manager's role (capture, focus, hover) or gives it up.
    void SetRole(bool on, CMUiElement* (CMWindowManager::*get)() const,
                 void (CMWindowManager::*set)(CMUiElement*));
    void PassOriginToChild(CMUiElement* child);
    void Detach();

    std::multimap<uint32_t, Handler> m_handlers;
    CMUiElement* m_parent = nullptr;
    CMChildList m_children;
    CMDragMethod m_dragCallbacks[kDragCallbackCount];
    float m_x;
    float m_y;
    float m_width;
    float m_height;
    float m_parentOriginX = 0.0f;
    float m_parentOriginY = 0.0f;
    float m_childOffsetX = 0.0f;
    float m_childOffsetY = 0.0f;
    float m_opacity = 1.0f;
    float m_opacity2 = 1.0f;
    uint32_t m_layer = 0xFFFFFFFFu;
    bool m_visible = true;
    bool m_shown = false;
    bool m_mouseInside = false;
    bool m_stayOnTop = false;
    bool m_clipChildren = true;
    // Set while the children are lazy.
    std::unique_ptr<CMLazyChildIndex> m_lazy;
    // Grows with every AddChild: the list runs from the largest to the
    // smallest among siblings.
    uint64_t m_siblingOrder = 0;
    // Stay-on-top elements in the subtree, this one included.
    int64_t m_stayOnTopCount = 0;
    CMWindowManager* m_windowManager;
};
