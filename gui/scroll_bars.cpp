/*
 * Implements scroll bars from arrow buttons, a track and a thumb, and ties them to a grid
 * viewport. The track holds the position, counted in items, and derives the thumb's place and size
 * from it. Held arrows, presses on the track and drags of the thumb all change that position; the
 * track's scroll event leads to ApplyToTarget, which gives it to the viewport as first row or
 * column and fires a change event. SetParts must come before other calls on a bar, and the two
 * concrete bars make it in their constructors.
 */
#include "gui/scroll_bars.h"

#include <algorithm>
#include <cmath>

#include "engine/app/clock.h"
#include "engine/app/window_manager.h"
#include "engine/graphics/render_device.h"
#include "engine/sound/sound.h"
#include "engine/sprites/nine_slice_frame.h"
#include "engine/sprites/sprite_quad.h"
#include "gui/grid_viewport.h"
#include "gui/widget_sheet.h"

namespace
{

// A held arrow steps again only after more than this many milliseconds.
constexpr uint32_t kStepGateMs = 50;

float AspectFactor(CMWindowManager* windowManager)
{
    return DeviceOf(windowManager)->GetUiScale();
}

// The page size of a view: floor(length / cell + 0.5), at least 1 (a view
// shorter than half a cell, or cells of size 0, show one).
uint32_t PageOf(float length, float cell)
{
    // Adding 0.5 rounds to the nearest count: a length of 300 with cells of 40 gives 7.5, so 8.
    const float page = std::floor(length / cell + 0.5f);
    // Division by 0 gives infinity or NaN, which isfinite catches. The cap keeps the cast within
    // the range of uint32_t.
    return std::isfinite(page) && page >= 1.0f ? static_cast<uint32_t>(std::min(page, 4.0e9f)) : 1u;
}

} // namespace

CMArrowButton::CMArrowButton(CMWindowManager* windowManager, uint32_t direction, float x, float y,
                             float width, float height)
    : CMFramedButton(windowManager, x, y, width, height)
{
    MakeFrames([&](uint32_t look) { return ThinFrame(windowManager, width, height, look); });
    static const CMSheetRect kIcons[4] = {
        {48, 200, 53, 210}, {54, 200, 59, 210}, {60, 200, 70, 205}, {60, 206, 70, 211}};
    const float a = AspectFactor(windowManager);
    // 0 is left, 1 right, 2 up and 3 down, as the bars below use them; larger values get the down
    // icon.
    const uint32_t d = std::min(direction, 3u);
    m_iconSprite.Reset(CreateSheetSprite(windowManager, kIcons[d]));
    // These are the values for left and right; up and down replace them below. Widths are divided
    // by the UI scale, heights are not.
    float iconX = (width - 5.0f / a) / 2.0f;
    float iconY = (height - 9.0f) / 2.0f;
    float iconWidth = 5.0f / a;
    float iconHeight = 9.0f;
    if (d >= 2)
    {
        iconWidth = 9.0f / a;
        iconHeight = 5.0f;
        iconX = (width - 9.0f / a) / 2.0f;
        // The two vertical icons are not centred alike: in a button 16 high, up sits at 5 and down
        // at 6.
        iconY = (height - (d == 2 ? 6.0f : 4.0f)) / 2.0f;
    }
    m_icon.Reset(new CMSpriteControl(windowManager, m_iconSprite.Get(), iconX, iconY, iconWidth, iconHeight));
    AddChild(m_icon.Get());
    ShowNormal();
}

CMArrowButton::~CMArrowButton()
{
    m_icon.Release();
}

CMScrollTrackBase::CMScrollTrackBase(CMWindowManager* windowManager, bool vertical, float x, float y,
                                     float width, float height)
    : CMSpriteControl(windowManager, nullptr, x, y, width, height), m_vertical(vertical)
{
}

CMScrollTrackBase::~CMScrollTrackBase()
{
    SetDrawable(nullptr);
}

float CMScrollTrackBase::GetLength() const
{
    return m_vertical ? GetHeight() : GetWidth();
}

float CMScrollTrackBase::GetAbsoluteStart() const
{
    // In the same absolute coordinates as the pointer, so the two can be subtracted.
    return m_vertical ? GetParentOriginY() + GetY() : GetParentOriginX() + GetX();
}

void CMScrollTrackBase::SetThumb(CMScrollThumbBase* thumb)
{
    m_thumb = thumb;
    if (thumb != nullptr)
    {
        thumb->SetTrack(this);
        AddChild(thumb);
    }
    Layout();
}

uint32_t CMScrollTrackBase::GetHighest() const
{
    // The test keeps the unsigned subtraction from wrapping: 20 items with a page of 8 give 12, 3
    // items give 0.
    return m_itemCount > m_pageSize ? m_itemCount - m_pageSize : 0;
}

void CMScrollTrackBase::Clamp()
{
    // The event fires only when the position had to be lowered. A SetPosition within range is
    // silent, which is why ScrollTo calls ApplyToTarget itself.
    if (m_position > GetHighest())
    {
        m_position = GetHighest();
        FireEvent(kScrollEvent);
    }
}

void CMScrollTrackBase::SetPageSize(uint32_t pageSize)
{
    // A page of 0 items would divide by zero in the layout.
    m_pageSize = std::max(pageSize, 1u);
    Clamp();
    Layout();
}

void CMScrollTrackBase::SetItemCount(uint32_t count)
{
    m_itemCount = count;
    Clamp();
    Layout();
}

void CMScrollTrackBase::SetPosition(uint32_t position)
{
    m_position = position;
    Clamp();
    Layout();
}

void CMScrollTrackBase::Layout()
{
    if (m_thumb == nullptr)
        return;
    // At least one page, so the thumb never outgrows the track and fills it when all items fit.
    // With a length of 200, 40 items, a page of 10 and position 20, the thumb is 50 long and
    // starts at 100.
    const float n = static_cast<float>(std::max(m_itemCount, m_pageSize));
    const float length = GetLength();
    const float size = length * static_cast<float>(m_pageSize) / n;
    const float offset = length * static_cast<float>(m_position) / n;
    if (m_vertical)
    {
        m_thumb->SetPosition(0.0f, offset);
        m_thumb->SetSize(GetWidth(), size);
    }
    else
    {
        m_thumb->SetPosition(offset, 0.0f);
        m_thumb->SetSize(size, GetHeight());
    }
}

void CMScrollTrackBase::StepBack()
{
    if (m_position == 0)
        return;
    --m_position;
    Layout();
    FireEvent(kScrollEvent);
}

void CMScrollTrackBase::StepForward()
{
    // The same limit as GetHighest; taking the larger value first keeps the subtraction from going
    // below 0.
    if (m_position >= std::max(m_itemCount, m_pageSize) - m_pageSize)
        return;
    ++m_position;
    Layout();
    FireEvent(kScrollEvent);
}

// Turns a thumb offset into the nearest item: with a length of 200 and 40 items, 52 gives 10 and
// 53 gives 11. The result is not clamped to GetHighest; the thumb's drag limits the offset
// beforehand.
void CMScrollTrackBase::SetPositionFromOffset(float offset)
{
    const float length = GetLength();
    // A track of length 0 maps everything to the start.
    const float exact = length > 0.0f ? static_cast<float>(m_itemCount) * offset / length + 0.5f : 0.0f;
    const auto position = exact > 0.0f ? static_cast<uint32_t>(std::min(exact, 4.0e9f)) : 0u;
    if (position == m_position)
        return;
    // No Layout here: it would pull the thumb to the item's exact place while the pointer is still
    // dragging it.
    m_position = position;
    FireEvent(kScrollEvent);
}

bool CMScrollTrackBase::OnLeftDown(float x, float y, uint32_t, uint8_t)
{
    // The press only records state; the paging itself happens in Update while the button stays
    // down.
    m_pressed = true;
    m_pointerX = x;
    m_pointerY = y;
    // Capture is held until OnLeftUp, so that the release is seen even if the pointer has left the
    // track.
    SetMouseCapture(true);
    SetHover(true);
    return true;
}

bool CMScrollTrackBase::OnLeftUp(float, float, uint32_t, uint8_t)
{
    m_pressed = false;
    SetMouseCapture(false);
    SetHover(false);
    return true;
}

bool CMScrollTrackBase::OnMouseMove(float x, float y, uint32_t, uint8_t)
{
    m_pointerX = x;
    m_pointerY = y;
    return true;
}

bool CMScrollTrackBase::OnMouseEnter(float, float, uint32_t, uint8_t)
{
    // Update pages only while this is set, so leaving the track pauses the paging and coming back
    // resumes it.
    m_mouseInside = true;
    return true;
}

bool CMScrollTrackBase::OnMouseLeave(float, float, uint32_t, uint8_t)
{
    m_mouseInside = false;
    return true;
}

void CMScrollTrackBase::OnCancel()
{
    // No button release may follow a cancel, so the press ends here and Update stops paging.
    m_pressed = false;
    m_mouseInside = false;
    ClearMouseInside();
}

// Moves one page towards the pointer on each call, until the thumb reaches it or the list ends.
void CMScrollTrackBase::Update()
{
    if (!m_pressed || !m_mouseInside || m_thumb == nullptr)
        return;
    const float p = Along(m_pointerX, m_pointerY) - GetAbsoluteStart();
    const float thumbStart = m_vertical ? m_thumb->GetY() : m_thumb->GetX();
    const float thumbSize = m_vertical ? m_thumb->GetHeight() : m_thumb->GetWidth();
    if (p < thumbStart && m_position > 0)
    {
        // Less than a page from the start goes to 0, where the unsigned subtraction would wrap.
        m_position = m_position >= m_pageSize ? m_position - m_pageSize : 0;
        FireEvent(kScrollEvent);
    }
    if (thumbStart + thumbSize < p)
    {
        const uint32_t before = m_position;
        // A whole page forward needs another full page after it; otherwise the position goes to
        // the last one. With 45 items and a page of 10, 20 goes to 30, 30 to 35, and 35 stays. The
        // 64-bit sums cannot wrap.
        if (static_cast<uint64_t>(m_position) + 2ull * m_pageSize <= m_itemCount)
            m_position += m_pageSize;
        else if (static_cast<uint64_t>(m_position) + m_pageSize != m_itemCount)
            m_position = GetHighest();
        // When everything fits on one page, the branch above assigns 0 again, and that must not
        // count as a scroll.
        if (m_position != before)
            FireEvent(kScrollEvent);
    }
    // Puts the thumb at its new place, against which the next call compares the pointer.
    Layout();
}

CMVerticalScrollTrack::CMVerticalScrollTrack(CMWindowManager* windowManager, float x, float y, float width,
                                             float height)
    : CMScrollTrackBase(windowManager, true, x, y, width, height)
{
}

CMScrollTrack::CMScrollTrack(CMWindowManager* windowManager, float x, float y, float width, float height)
    : CMScrollTrackBase(windowManager, false, x, y, width, height)
{
}

CMScrollThumbBase::CMScrollThumbBase(CMWindowManager* windowManager, float x, float y, float width,
                                     float height)
    : CMSpriteControl(windowManager, nullptr, x, y, width, height)
{
}

CMScrollThumbBase::~CMScrollThumbBase()
{
    SetDrawable(nullptr);
}

bool CMScrollThumbBase::OnLeftDown(float x, float y, uint32_t, uint8_t)
{
    if (m_track == nullptr)
        return false;
    m_dragging = true;
    const float start = m_track->IsVertical() ? GetParentOriginY() + GetY() : GetParentOriginX() + GetX();
    // Where on the thumb it was grabbed: with the thumb at 100 and the pointer at 112 this is 12,
    // and the drag keeps that distance so the thumb does not jump.
    m_grabOffset = m_track->Along(x, y) - start;
    SetMouseCapture(true);
    SetHover(true);
    return true;
}

bool CMScrollThumbBase::OnMouseMove(float x, float y, uint32_t, uint8_t)
{
    if (!m_dragging || m_track == nullptr)
        return true;
    const float size = m_track->IsVertical() ? GetHeight() : GetWidth();
    // The thumb's start can travel only the track's length less its own. At that end the offset
    // maps to the last full page: length 200, thumb 50, 40 items give 150 and item 30.
    const float room = std::max(m_track->GetLength() - size, 0.0f);
    const float offset =
        std::clamp(m_track->Along(x, y) - m_track->GetAbsoluteStart() - m_grabOffset, 0.0f, room);
    m_track->SetPositionFromOffset(offset);
    // The thumb follows the pointer smoothly, although the track's position moves in whole items.
    if (m_track->IsVertical())
        SetPosition(0.0f, offset);
    else
        SetPosition(offset, 0.0f);
    return true;
}

bool CMScrollThumbBase::OnLeftUp(float, float, uint32_t, uint8_t)
{
    m_dragging = false;
    // Snaps the thumb to the item reached: with a length of 200 and 40 items, a drag to 53 means
    // item 11 and ends at 55.
    if (m_track != nullptr)
        m_track->Layout();
    SetMouseCapture(false);
    SetHover(false);
    return true;
}

void CMScrollThumbBase::OnCancel()
{
    m_dragging = false;
    ClearMouseInside();
}

CMScrollBarBase::CMScrollBarBase(CMWindowManager* windowManager, bool vertical, float x, float y, float width,
                                 float height)
    : CMUiElement(windowManager, x, y, width, height),
      m_lastStepTime(windowManager->GetClock()->GetFrameTime()), m_vertical(vertical)
{
}

CMScrollBarBase::~CMScrollBarBase()
{
    if (m_target != nullptr)
    {
        // The viewport may have been given another bar since, so it is cleared only if it still
        // points to this one.
        if (m_vertical && m_target->GetVerticalScrollBar() == this)
            m_target->SetVerticalScrollBar(nullptr);
        if (!m_vertical && m_target->GetHorizontalScrollBar() == this)
            m_target->SetHorizontalScrollBar(nullptr);
    }
}

void CMScrollBarBase::SetParts(CMArrowButton* back, CMArrowButton* forward, CMScrollTrackBase* track,
                               CMScrollThumbBase* thumb)
{
    m_back = back;
    m_forward = forward;
    m_track = track;
    // Both arrows work through the held event, and TakeStep sets the pace of the repeats.
    back->Connect(CMUiEvent::kHeld, this, &CMScrollBarBase::RepeatBack, 0);
    forward->Connect(CMUiEvent::kHeld, this, &CMScrollBarBase::RepeatForward, 0);
    track->Connect(CMScrollTrackBase::kScrollEvent, this, &CMScrollBarBase::ApplyToTarget, 0);
    track->SetThumb(thumb);
    AddChild(back);
    AddChild(forward);
    AddChild(track);
}

void CMScrollBarBase::SetTarget(CMGridViewport* viewport)
{
    m_target = viewport;
    // Null just unties the bar; the track keeps its count, page and position.
    if (viewport == nullptr)
        return;
    if (m_vertical)
    {
        viewport->SetVerticalScrollBar(this);
        // The page is worked out at this moment, so the viewport needs its height and cell height
        // before the call.
        m_track->SetPageSize(PageOf(viewport->GetHeight(), viewport->GetCellHeight()));
    }
    else
    {
        viewport->SetHorizontalScrollBar(this);
        m_track->SetPageSize(PageOf(viewport->GetWidth(), viewport->GetCellWidth()));
    }
}

void CMScrollBarBase::SetItemCount(uint32_t count)
{
    // Fewer items may lower the position, and the track's event then scrolls the viewport as well.
    m_track->SetItemCount(count);
}

uint32_t CMScrollBarBase::GetItemCount() const
{
    return m_track->GetItemCount();
}

uint32_t CMScrollBarBase::GetPageSize() const
{
    return m_track->GetPageSize();
}

uint32_t CMScrollBarBase::GetPosition() const
{
    return m_track->GetPosition();
}

void CMScrollBarBase::ScrollTo(uint32_t position)
{
    m_track->SetPosition(position);
    // Needed because the track reports only a position it had to clamp; an ordinary move would not
    // reach the viewport.
    ApplyToTarget();
}

void CMScrollBarBase::ApplyToTarget(int32_t)
{
    if (m_target != nullptr)
    {
        if (m_vertical)
            m_target->SetFirstRow(m_track->GetPosition());
        else
            m_target->SetFirstColumn(m_track->GetPosition());
    }
    // Fired without a target too, so a listener can use the bar on its own.
    FireEvent(CMUiEvent::kChange);
}

bool CMScrollBarBase::TakeStep()
{
    CMClock* clock = GetWindowManager()->GetClock();
    // Exactly 50 ms is still refused. A refused call leaves m_lastStepTime alone, so the wait is
    // not prolonged.
    if (clock->GetElapsed(m_lastStepTime) <= kStepGateMs)
        return false;
    m_lastStepTime = clock->GetFrameTime();
    return true;
}

void CMScrollBarBase::RepeatBack(int32_t)
{
    if (!TakeStep())
        return;
    m_track->StepBack();
    // Also runs when the track was already at the start, so an accepted repeat there still fires
    // kChange.
    ApplyToTarget();
}

void CMScrollBarBase::RepeatForward(int32_t)
{
    if (!TakeStep())
        return;
    m_track->StepForward();
    ApplyToTarget();
}

CMVerticalScrollBar::CMVerticalScrollBar(CMWindowManager* windowManager, float x, float y, float height)
    : CMVerticalScrollBarBase(windowManager, true, x, y, 16.0f / AspectFactor(windowManager), height)
{
    // The arrows take 16 units at each end: in a bar 300 high the track is 268 high from y = 16,
    // and the down arrow starts at 284.
    const float w = GetWidth();
    m_trackFrame = CreatePixelFrame(windowManager, w, height - 32.0f, 1.0f, ThinPatch(36.0f, 204.0f).cells);
    m_thumbFrame = CreatePixelFrame(windowManager, w, 0.0f, 1.0f, ThinPatch(40.0f, 204.0f).cells);
    m_up.Reset(new CMArrowButton(windowManager, 2, 0.0f, 0.0f, w, 16.0f));
    m_down.Reset(new CMArrowButton(windowManager, 3, 0.0f, height - 16.0f, w, 16.0f));
    m_track.Reset(new CMVerticalScrollTrack(windowManager, 0.0f, 16.0f, w, height - 32.0f));
    m_track->SetDrawable(m_trackFrame.Get());
    // Height 0 is only a start; SetParts hands the thumb to the track, whose Layout sizes it.
    m_thumb.Reset(new CMVerticalScrollThumb(windowManager, 0.0f, 0.0f, w, 0.0f));
    m_thumb->SetDrawable(m_thumbFrame.Get());
    SetParts(m_up.Get(), m_down.Get(), m_track.Get(), m_thumb.Get());
}

CMVerticalScrollBar::~CMVerticalScrollBar()
{
    m_thumb.Release();
    m_track.Release();
}

void CMVerticalScrollBar::ScrollToEnd()
{
    const uint32_t count = GetItemCount();
    const uint32_t page = GetPageSize();
    // Shows the last full page: 40 items with a page of 10 scroll to 30, and a list shorter than a
    // page to 0.
    ScrollTo(count > page ? count - page : 0);
}

void CMVerticalScrollBar::SetSize(float width, float height)
{
    // The up arrow stays at 0 and both arrows keep their size, so the track alone takes up the
    // change in height.
    m_down->SetPosition(0.0f, height - m_down->GetHeight());
    m_track->SetSize(width, height - m_up->GetHeight() - m_down->GetHeight());
    // The thumb's size and offset are shares of the track's length, so they are worked out again
    // after it changes.
    m_track->Layout();
    CMUiElement::SetSize(width, height);
}

CMHorizontalScrollBar::CMHorizontalScrollBar(CMWindowManager* windowManager, float x, float y, float width)
    : CMHorizontalScrollBarBase(windowManager, false, x, y, width, 16.0f)
{
    // Arrow widths are divided by the UI scale. In a bar 300 wide at a scale of 1.25 each is 12.8,
    // which leaves 274.4 for the track.
    const float arrow = 16.0f / AspectFactor(windowManager);
    m_trackFrame =
        CreatePixelFrame(windowManager, width - 2.0f * arrow, 16.0f, 1.0f, ThinPatch(36.0f, 204.0f).cells);
    m_thumbFrame = CreatePixelFrame(windowManager, 0.0f, 16.0f, 1.0f, ThinPatch(40.0f, 204.0f).cells);
    m_left.Reset(new CMArrowButton(windowManager, 0, 0.0f, 0.0f, arrow, 16.0f));
    m_right.Reset(new CMArrowButton(windowManager, 1, width - arrow, 0.0f, arrow, 16.0f));
    m_track.Reset(new CMScrollTrack(windowManager, arrow, 0.0f, width - 2.0f * arrow, 16.0f));
    m_track->SetDrawable(m_trackFrame.Get());
    m_thumb.Reset(new CMScrollThumb(windowManager, 0.0f, 0.0f, 0.0f, 16.0f));
    m_thumb->SetDrawable(m_thumbFrame.Get());
    // Comes last, since the first Layout needs the finished track and thumb.
    SetParts(m_left.Get(), m_right.Get(), m_track.Get(), m_thumb.Get());
}

CMHorizontalScrollBar::~CMHorizontalScrollBar()
{
    m_thumb.Release();
    m_track.Release();
}

void CMHorizontalScrollBar::SetSize(float width, float height)
{
    // Keeps the right arrow against the new right edge; the track then fills what lies between the
    // arrows.
    m_right->SetPosition(width - m_right->GetWidth(), 0.0f);
    m_track->SetSize(width - m_left->GetWidth() - m_right->GetWidth(), height);
    m_track->Layout();
    CMUiElement::SetSize(width, height);
}
