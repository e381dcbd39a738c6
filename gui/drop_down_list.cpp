/*
 * Runs a one-line selector with a pop-up list of rows, its framed look, and a variant that refills
 * itself from file listings. Mouse and key handlers turn input into calls to SetOpen, which sizes,
 * lifts and places the list, and to Select, which moves the selection and updates the caption
 * through virtual hooks. Rows, texts and keys are parallel vectors, so one index serves them all.
 * The index -1 means the custom text; cast to unsigned it lies past any row, which the range
 * checks rely on. A derived class builds its parts first and then passes them to Attach, before
 * any item is added.
 */
#include "gui/drop_down_list.h"

#include <algorithm>

#include "core/text_conversion.h"
#include "engine/app/clock.h"
#include "engine/app/window_manager.h"
#include "engine/graphics/render_device.h"
#include "engine/sound/sound.h"
#include "engine/sprites/nine_slice_frame.h"
#include "gui/grid_viewport.h"
#include "gui/label.h"
#include "gui/scroll_bars.h"
#include "gui/sprite_control.h"
#include "gui/text_colour.h"
#include "gui/widget_sheet.h"
#include "platform/input_messages.h"

namespace
{

// Shortest pause between two automatic scroll steps: while the pointer is dragged past an edge the
// list moves fewer than five rows a second.
constexpr uint32_t kAutoScrollMs = 200;

} // namespace

CMListBoxBase::CMListBoxBase(CMWindowManager* windowManager, float x, float y, float textWidth,
                             float buttonWidth, float height, float rowHeight, uint32_t visibleRows,
                             bool opensUpward)
    : CMUiElement(windowManager, x, y, textWidth + buttonWidth, height), m_visibleRows(visibleRows),
      m_scrollStamp(windowManager->GetClock()->GetFrameTime()), m_textWidth(textWidth),
      m_buttonWidth(buttonWidth), m_height(height), m_rowHeight(rowHeight), m_opensUpward(opensUpward)
{
    m_viewport.Reset(new CMGridViewport(windowManager, 0.0f, kListPaddingAbove, textWidth,
                                        static_cast<float>(visibleRows) * rowHeight, 0.0f, rowHeight));
}

CMListBoxBase::~CMListBoxBase()
{
    // Put back where it belongs before the parts go.
    if (m_open)
        ReleaseRoles();
    // m_rows is declared after m_viewport and so is destroyed before it. Taking the rows out here
    // keeps the viewport from still listing them once the vector has dropped its references.
    m_viewport->RemoveAllChildren();
}

// The list keeps plain pointers to the parts, so the derived class has to hold them for as long as
// the list lives. Only the toggle button may be null; the other parts are used without a check.
// The pointers are stored first because SetOpen and LayoutList at the end work through them.
void CMListBoxBase::Attach(CMUiElement* captionElement, CMUiElement* toggleButton,
                           CMUiElement* listFrameElement, CMVerticalScrollBar* scrollBar, CMLabel* label)
{
    m_captionElement = captionElement;
    m_toggleButton = toggleButton;
    m_listFrameElement = listFrameElement;
    m_scrollBar = scrollBar;
    m_label = label;
    AddChild(captionElement);
    AddChild(listFrameElement);
    if (toggleButton != nullptr)
        AddChild(toggleButton);
    AddChild(scrollBar);
    captionElement->AddChild(label);
    listFrameElement->AddChild(m_viewport.Get());
    scrollBar->SetTarget(m_viewport.Get());
    if (toggleButton != nullptr)
        toggleButton->Connect(CMUiEvent::kClick, this, &CMListBoxBase::OnToggleButtonClick, 0);
    SetOpen(false);
    LayoutList(false);
}

uint32_t CMListBoxBase::ShownRows() const
{
    return std::min(m_visibleRows, GetCount());
}

// The text and key go in before Select, which reads the new text for the caption. The first item
// is selected at once, and this also replaces a custom text set while the list was empty. Rows are
// stacked by index: with rows 25 high the third one lies at y 50.
void CMListBoxBase::AddItem(const std::u16string& text, const std::u16string& key)
{
    CMCountedPtr<CMUiElement> row(CreateRow(text));
    m_rows.push_back(row);
    m_texts.push_back(text);
    m_keys.push_back(key);
    if (m_rows.size() == 1)
        Select(0);
    row->SetPosition(row->GetX(), static_cast<float>(m_rows.size() - 1) * m_rowHeight);
    m_scrollBar->SetItemCount(GetCount());
    m_viewport->AddChild(row.Get());
    LayoutList(GetCount() > m_visibleRows);
}

// Sizes the list to the rows in use, not to the most it can show. Three rows of 25 give a viewport
// 74.5 high and a frame of 83, which is 75 plus the padding of 8. The half unit taken off keeps
// the next row, which would begin at 75, clear of the viewport.
void CMListBoxBase::LayoutList(bool scrollBarNeeded)
{
    const float shown = static_cast<float>(ShownRows()) * m_rowHeight;
    m_scrollBar->SetVisible(scrollBarNeeded && m_open);
    // Without a scroll bar the rows use its column too.
    const float width = m_textWidth + (scrollBarNeeded ? 0.0f : m_buttonWidth);
    m_viewport->SetSize(width, shown - 0.5f);
    m_listFrameElement->SetSize(width, shown + kListPaddingTotal);
}

void CMListBoxBase::SetCustomText(const std::u16string& text, const std::u16string& key)
{
    m_customText = text;
    m_customKey = key;
    // The index must be -1 before SetCaption runs, because the drop-down's caption takes its red
    // colour from it. No kChange is fired on this path.
    m_selectedIndex = -1;
    SetCaption(text);
}

// The cast turns -1 into the largest unsigned value, so the clamp picks the last item: with five
// items both -1 and 9 select index 4. An empty list ends at index 0 with its caption untouched.
void CMListBoxBase::Select(int32_t index)
{
    const uint32_t count = GetCount();
    uint32_t clamped = 0;
    if (count > 0)
        clamped = std::min(static_cast<uint32_t>(index), count - 1);
    // Only a real change is reported: callers listen for a new selection.
    if (static_cast<int32_t>(clamped) != m_selectedIndex)
        FireEvent(CMUiEvent::kChange);
    if (count == 0)
    {
        m_selectedIndex = 0;
        m_highlightedRow = 0;
        return;
    }
    m_selectedIndex = static_cast<int32_t>(clamped);
    SetCaption(m_texts[clamped]);
    // The highlighted row can lie past the items, for instance after the list was opened while it
    // showed a custom text.
    if (m_highlightedRow < count)
        UnhighlightRow(m_highlightedRow);
    HighlightRow(clamped);
    m_highlightedRow = clamped;
}

bool CMListBoxBase::SelectByText(const std::u16string& text)
{
    return SelectFirst(m_texts, text);
}

bool CMListBoxBase::SelectByKey(const std::u16string& key)
{
    return SelectFirst(m_keys, key);
}

// With duplicates the first match wins, and when nothing matches the selection stays as it was.
// Items added without a key share the empty key, so looking for that finds the first of them.
bool CMListBoxBase::SelectFirst(const std::vector<std::u16string>& values, const std::u16string& value)
{
    const auto found = std::find(values.begin(), values.end(), value);
    if (found == values.end())
        return false;
    Select(static_cast<int32_t>(found - values.begin()));
    return true;
}

std::u16string CMListBoxBase::GetSelectedText() const
{
    if (m_selectedIndex == -1)
        return m_customText;
    return GetItemText(static_cast<uint32_t>(m_selectedIndex));
}

std::u16string CMListBoxBase::GetSelectedKey() const
{
    if (m_selectedIndex == -1)
        return m_customKey;
    const auto index = static_cast<uint32_t>(m_selectedIndex);
    // An empty list keeps index 0, so the bounds check is what returns the empty key there.
    return index < m_keys.size() ? m_keys[index] : std::u16string();
}

CMUiElement* CMListBoxBase::GetRow(uint32_t index) const
{
    return index < m_rows.size() ? m_rows[index].Get() : nullptr;
}

std::u16string CMListBoxBase::GetItemText(uint32_t index) const
{
    return index < m_texts.size() ? m_texts[index] : std::u16string();
}

void CMListBoxBase::Clear()
{
    m_viewport->RemoveAllChildren();
    m_rows.clear();
    m_texts.clear();
    m_keys.clear();
    m_dragging = false;
    m_pressed = false;
    // Set before SetCaption, so that a list that showed a custom text does not keep the red colour
    // for its empty caption.
    m_selectedIndex = 0;
    m_highlightedRow = 0;
    // The bar forgets the old rows too, else a refilled list would open
    // scrolled past rows it no longer has.
    m_scrollBar->SetItemCount(0);
    SetCaption(std::u16string());
    // Closing comes before LayoutList: a list that opens upward moves back down by the viewport's
    // height, so the viewport must still have the height it was opened with.
    SetOpen(false);
    LayoutList(false);
    FireEvent(CMUiEvent::kChange);
}

void CMListBoxBase::SetEnabled(bool enabled)
{
    m_enabled = enabled;
    ShowEnabled(enabled);
}

uint32_t CMListBoxBase::GetScrollPosition() const
{
    return m_scrollBar->GetPosition();
}

void CMListBoxBase::SetScrollPosition(uint32_t position)
{
    m_scrollBar->ScrollTo(position);
}

// Opens or closes the list and may be called again with the same state. The element itself grows
// to cover the open list: a box 30 high with four rows of 25 becomes 138 high, the padding of 8
// included. Popup and modal roles are not touched here; the input handlers take and release them.
void CMListBoxBase::SetOpen(bool open)
{
    const bool wasOpen = m_open;
    const float listHeight = static_cast<float>(ShownRows()) * m_rowHeight + kListPaddingTotal;
    CMUiElement::SetSize(m_textWidth + m_buttonWidth, m_height + (open ? listHeight : 0.0f));
    m_listFrameElement->SetVisible(open);
    m_scrollBar->SetVisible(open && GetCount() > m_visibleRows);
    CMUiElement* root = GetWindowManager()->GetRoot();
    if (open)
    {
        // Lifted into the root so that it is drawn in front of everything.
        if (m_savedParent == nullptr && GetParent() != nullptr && root != nullptr && GetParent() != root)
        {
            // The absolute position is taken before the move and turned into the new parent's
            // coordinates after it, so the box stays put on the screen. With a parent origin of
            // 100 and x 20 the point is 120; under a root at 0 x becomes 120, and closing turns it
            // back into 20.
            const float x = GetParentOriginX() + GetX();
            const float y = GetParentOriginY() + GetY();
            m_savedParent = GetParent();
            RemoveFromParent();
            root->AddChild(this);
            SetPosition(x - root->GetParentOriginX() - root->GetX(),
                        y - root->GetParentOriginY() - root->GetY());
        }
        BringToFront();
        if (m_highlightedRow < GetCount())
            UnhighlightRow(m_highlightedRow);
        const auto selected = static_cast<uint32_t>(m_selectedIndex);
        if (selected < GetCount())
            HighlightRow(selected);
        // For a custom text this stores a value past the rows, so no row counts as highlighted
        // until the pointer reaches one.
        m_highlightedRow = selected;
        if (m_selectedIndex == -1)
        {
            m_scrollBar->ScrollTo(0);
        }
        else
        {
            // Scrolls just far enough to show the selected row. With a page of 8 at position 0 and
            // row 10 selected, the bar goes to 11 - 8 = 3, and rows 3 to 10 are visible.
            const uint32_t first = m_scrollBar->GetPosition();
            const uint32_t page = m_scrollBar->GetPageSize();
            if (selected < first)
                m_scrollBar->ScrollTo(selected);
            else if (selected >= first + page)
                m_scrollBar->ScrollTo(selected + 1 > page ? selected + 1 - page : 0);
        }
    }
    else if (m_savedParent != nullptr)
    {
        const float x = GetParentOriginX() + GetX();
        const float y = GetParentOriginY() + GetY();
        CMUiElement* parent = m_savedParent;
        m_savedParent = nullptr;
        RemoveFromParent();
        parent->AddChild(this);
        SetPosition(x - parent->GetParentOriginX() - parent->GetX(),
                    y - parent->GetParentOriginY() - parent->GetY());
    }
    // An upward list moves up by the height of its rows while the caption moves down inside it by
    // the same amount, so the caption stays where it was on the screen. Four rows of 25 give a
    // shift of 99.5 + 8 = 107.5. This must happen only on a real change, or repeated calls would
    // make the box wander.
    if (m_opensUpward && open != wasOpen)
    {
        const float shift = m_viewport->GetHeight() + kListPaddingTotal;
        SetPosition(GetX(), open ? GetY() - shift : GetY() + shift);
        m_captionElement->SetPosition(0.0f, open ? shift : 0.0f);
    }
    m_open = open;
}

// Takes absolute coordinates. Points exactly on an edge count as outside.
bool CMListBoxBase::IsInside(const CMUiElement* element, float x, float y) const
{
    const float left = element->GetParentOriginX() + element->GetX();
    const float top = element->GetParentOriginY() + element->GetY();
    return x > left && x < left + element->GetWidth() && y > top && y < top + element->GetHeight();
}

int64_t CMListBoxBase::RowAt(float x, float y) const
{
    if (GetCount() == 0)
        return -1;
    const float left = m_viewport->GetParentOriginX() + m_viewport->GetX();
    const float top = m_viewport->GetParentOriginY() + m_viewport->GetY();
    const float height = static_cast<float>(ShownRows()) * m_rowHeight;
    if (!(x > left && x < left + m_viewport->GetWidth() && y > top && y < top + height))
        return -1;
    // Whole rows below the viewport's top plus the rows scrolled away: 60 units down with rows of
    // 25 is row 2 on the screen, and with the bar at 4 that is item 6. The clamp keeps the result
    // within the items.
    const uint64_t row = static_cast<uint64_t>((y - top) / m_rowHeight) + m_scrollBar->GetPosition();
    return static_cast<int64_t>(std::min<uint64_t>(row, GetCount() - 1));
}

// Follows the pointer without touching the selection, which changes only when Select is called on
// release. SetOpen puts the highlight back on the selected row the next time the list opens.
void CMListBoxBase::MoveHighlight(uint32_t row)
{
    if (row == m_highlightedRow)
        return;
    if (m_highlightedRow < GetCount())
        UnhighlightRow(m_highlightedRow);
    if (row < GetCount())
        HighlightRow(row);
    m_highlightedRow = row;
}

// Each role is cleared only while this list holds it, so that another element which has taken it
// over keeps it.
void CMListBoxBase::ReleaseRoles()
{
    CMWindowManager* windowManager = GetWindowManager();
    if (windowManager->GetPopup() == this)
        windowManager->SetPopup(nullptr);
    if (windowManager->GetModal() == this)
        windowManager->SetModal(nullptr);
}

// A press on the caption toggles the list, and opening it this way makes it popup and modal so
// that it gets the input until it closes. A disabled list ignores presses.
bool CMListBoxBase::OnLeftDown(float x, float y, uint32_t, uint8_t)
{
    if (!m_enabled)
        return false;
    if (!HitTest(x, y))
    {
        // A press outside closes the list and goes on to what lies there.
        SetOpen(false);
        SetMouseCapture(false);
        ReleaseRoles();
        return false;
    }
    if (IsInside(m_captionElement, x, y))
    {
        m_pressed = true;
        SetOpen(!m_open);
        ShowPressed();
        if (m_open)
        {
            GetWindowManager()->SetPopup(this);
            GetWindowManager()->SetModal(this);
        }
        else
        {
            ReleaseRoles();
        }
        return true;
    }
    // A press over the rows arms m_pressed, which OnMouseMove needs before it starts a drag. The
    // column to the right of the text width is left out, so a press on the scroll bar there does
    // not start one.
    const float left = GetParentOriginX() + GetX();
    const float top = GetParentOriginY() + GetY();
    if (x > left && x < left + m_textWidth && y > top &&
        y < top + static_cast<float>(m_visibleRows) * m_rowHeight + kListPaddingTotal + m_height)
        m_pressed = true;
    return false;
}

// Picking happens on release, so both a second click and one press dragged from the caption to a
// row work. A release on the caption or past the list's edge finds no row and leaves the list
// open. m_rowPicked is settled before kClick goes out, so listeners can ask for it.
bool CMListBoxBase::OnLeftUp(float x, float y, uint32_t, uint8_t)
{
    m_pressed = false;
    m_dragging = false;
    m_rowPicked = false;
    if (m_open)
    {
        const int64_t row = RowAt(x, y);
        if (row >= 0)
        {
            Select(static_cast<int32_t>(row));
            SetOpen(false);
            ShowNormal();
            ReleaseRoles();
            m_rowPicked = true;
        }
    }
    SetMouseCapture(false);
    FireEvent(CMUiEvent::kClick);
    return true;
}

bool CMListBoxBase::OnMouseMove(float x, float y, uint32_t, uint8_t)
{
    if (m_open)
    {
        const int64_t row = RowAt(x, y);
        if (row >= 0)
        {
            MoveHighlight(static_cast<uint32_t>(row));
            if (m_pressed)
                m_dragging = true;
        }
    }
    CMClock* clock = GetWindowManager()->GetClock();
    // Scrolls one row per step while the pointer is dragged above or below the rows. A drag counts
    // only once the pointer has crossed a row with the button held. Going down stops when the last
    // item shows: with 12 items and 8 visible, position 3 still moves to 4, but 4 + 8 is no longer
    // below 12.
    if (m_open && m_dragging && clock->GetElapsed(m_scrollStamp) > kAutoScrollMs)
    {
        const float top = m_viewport->GetParentOriginY() + m_viewport->GetY();
        const float bottom = top + static_cast<float>(ShownRows()) * m_rowHeight;
        const uint32_t position = m_scrollBar->GetPosition();
        bool scrolled = false;
        if (y < top && position > 0)
        {
            m_scrollBar->ScrollTo(position - 1);
            scrolled = true;
        }
        else if (y > bottom && position + m_visibleRows < GetCount())
        {
            m_scrollBar->ScrollTo(position + 1);
            scrolled = true;
        }
        if (scrolled)
        {
            if (m_highlightedRow < GetCount())
                UnhighlightRow(m_highlightedRow);
            // Stamped only after an actual step, so the first one need not wait if the last lies
            // long enough back.
            m_scrollStamp = clock->GetFrameTime();
        }
    }
    return m_pressed;
}

bool CMListBoxBase::OnMouseEnter(float, float, uint32_t, uint8_t)
{
    // Presses call ShowPressed directly and leave m_visualState alone. A list pressed while
    // highlighted therefore still has state 2, and OnMouseLeave can bring it back to normal.
    if (m_visualState == 0)
    {
        SetHover(true);
        SetVisualState(2);
    }
    return true;
}

bool CMListBoxBase::OnMouseLeave(float, float, uint32_t, uint8_t)
{
    // While the button is held the look stays as it is, because a drag may run outside the
    // element.
    if (m_pressed)
        return true;
    if (m_visualState == 2)
    {
        SetHover(false);
        SetVisualState(0);
    }
    return false;
}

bool CMListBoxBase::OnWheel(float, float, float, int16_t, uint8_t)
{
    return false;
}

// Escape closes the list without changing the selection, wherever the highlight had moved.
bool CMListBoxBase::OnKeyDown(uint32_t key, uint16_t, uint16_t, uint8_t)
{
    if (key != kKeyEscape)
        return false;
    ReleaseRoles();
    SetOpen(false);
    m_dragging = false;
    m_pressed = false;
    return true;
}

void CMListBoxBase::OnCancel()
{
    m_pressed = false;
    m_dragging = false;
    // Restarts the pause, so a new drag does not scroll at once.
    m_scrollStamp = GetWindowManager()->GetClock()->GetFrameTime();
    ClearMouseInside();
    SetOpen(false);
}

// Opening by the button captures the mouse instead of taking the popup and modal roles. The
// capture is dropped by the next left release handled here or by a press outside.
void CMListBoxBase::OnToggleButtonClick(int32_t)
{
    if (!m_open)
        SetMouseCapture(true);
    SetOpen(!m_open);
}

void CMListBoxBase::SetVisualState(uint32_t state)
{
    m_visualState = state;
    if (state == 0)
        ShowNormal();
    else if (state == 1)
        ShowPressed();
    else if (state == 2)
        ShowHighlighted();
}

void CMListBoxBase::ShowHighlighted() {}
void CMListBoxBase::ShowNormal() {}
void CMListBoxBase::ShowPressed() {}
void CMListBoxBase::UnhighlightRow(uint32_t) {}
void CMListBoxBase::HighlightRow(uint32_t) {}

// The scroll bar's column is 16 divided by the interface scale, and the text gets the rest: at
// scale 2 a list 200 wide has 8 for the bar and 192 for the text. A box 20 high gets a caption
// size of 14, one of 30 or more gets 24.
CMDropDownList::CMDropDownList(CMWindowManager* windowManager, float x, float y, float width,
                               uint32_t visibleRows, bool opensUpward, float height, float rowHeight)
    : CMListBoxBase(windowManager, x, y, width - 16.0f / DeviceOf(windowManager)->GetUiScale(),
                    16.0f / DeviceOf(windowManager)->GetUiScale(), height, rowHeight, visibleRows,
                    opensUpward),
      m_highlightSound(GetWidgetSound(windowManager, kHighlightSound)),
      m_pressSound(GetWidgetSound(windowManager, kPressSound)), m_width(width),
      // Our letters, from the top of a capital to the foot of a "p", take
      // most of their size: a box lower than the usual 30 units keeps its
      // caption clear of its frame with smaller ones.
      m_captionSize(std::min(24.0f, height - 6.0f))
{
    const float listHeight = static_cast<float>(visibleRows) * rowHeight + kListPaddingTotal;
    m_captionFrame = CreatePixelFrame(windowManager, width, height, 2.0f, FieldPatch(false).cells);
    m_captionControl.Reset(
        new CMSpriteControl(windowManager, m_captionFrame.Get(), 0.0f, 0.0f, width, height));
    m_captionControl->SetAlpha(144);
    CMSheetPatch listPatch = FieldPatch();
    listPatch.cells[1][1] = {2, 214, 3, 215};
    m_listFrame = CreatePixelFrame(windowManager, width, listHeight, 2.0f, listPatch.cells);
    m_listControl.Reset(new CMSpriteControl(windowManager, m_listFrame.Get(), 0.0f,
                                            opensUpward ? 0.0f : height, width, listHeight));
    m_listControl->SetColour(0xCCCCCCu);
    // The open list lies over other controls: their text must not show
    // through it.
    m_listControl->SetAlpha(255);
    m_bar.Reset(new CMVerticalScrollBar(windowManager, width - GetButtonWidth(), opensUpward ? 0.0f : height,
                                        listHeight));
    m_caption.Reset(new CMLabel(windowManager, 5.0f, height / 2.0f - 1.0f, std::u16string(), kDefaultFont,
                                m_captionSize, kTextColour, 1.0f, 1.0f, 0, 1, -1.0f, -1.0f));
    m_caption->SetMaxWidth(width - 5.0f);
    // Comes after every part exists, since Attach links and sizes them. There is no toggle button:
    // a press on the caption opens the list.
    Attach(m_captionControl.Get(), nullptr, m_listControl.Get(), m_bar.Get(), m_caption.Get());
    ShowNormal();
}

CMDropDownList::~CMDropDownList()
{
    // The frames are declared after the controls that draw them and so would be destroyed first.
    // The controls let go of them here.
    m_captionControl->SetDrawable(nullptr);
    m_listControl->SetDrawable(nullptr);
}

void CMDropDownList::ShowHighlighted()
{
    m_captionControl->SetColour(0xFFFFFFu);
    m_listControl->SetColour(0xFFFFFFu);
    PlayWidgetSound(m_highlightSound);
}

void CMDropDownList::ShowNormal()
{
    m_captionControl->SetColour(0xCCCCCCu);
    m_listControl->SetColour(0xCCCCCCu);
}

void CMDropDownList::ShowPressed()
{
    PlayWidgetSound(m_pressSound);
}

void CMDropDownList::UnhighlightRow(uint32_t row)
{
    // The cast holds because CreateRow makes labels; a subclass that makes other rows must
    // override both highlight methods too. A row index past the items gives null and is skipped.
    if (auto* label = static_cast<CMLabel*>(GetRow(row)))
        label->SetColour(kTextColour);
}

void CMDropDownList::HighlightRow(uint32_t row)
{
    if (auto* label = static_cast<CMLabel*>(GetRow(row)))
        label->SetColour(0x77FFFFu);
}

CMUiElement* CMDropDownList::CreateRow(const std::u16string& text)
{
    // The bar's column is always kept free, so the text size need not change when a scroll bar
    // appears later. A list 200 wide at scale 1 leaves 200 - 16 - 5 = 179, and the text is fitted
    // into 177.
    const float room = m_width - GetButtonWidth() - 5.0f;
    auto* label = new CMLabel(GetWindowManager(), 5.0f, 0.0f, text, kDefaultFont, 24.0f, kTextColour, 1.0f,
                              1.0f, 0, 0, room, -1.0f);
    // An entry is read whole: a long one is written smaller, not cut.
    label->SetTextSize(label->GetSizeToFit(text, 24.0f, room - 2.0f));
    return label;
}

void CMDropDownList::SetCaption(const std::u16string& text)
{
    // The size is worked out anew from the full caption size each time, so a short text after a
    // long one grows back.
    m_caption->SetTextSize(m_caption->GetSizeToFit(text, m_captionSize, m_width - 12.0f));
    m_caption->SetText(text);
    m_caption->SetColour(GetSelectedIndex() == -1 ? 0xFF3333u : kTextColour);
}

void CMDropDownList::ShowEnabled(bool enabled)
{
    m_caption->SetColour(enabled ? kTextColour : 0xDEB702u);
}

CMBoundDropDownList::CMBoundDropDownList(CMWindowManager* windowManager, float x, float y, float width,
                                         uint32_t visibleRows, bool opensUpward)
    : CMDropDownList(windowManager, x, y, width, visibleRows, opensUpward, 30.0f, 25.0f)
{
}

CMBoundDropDownList::~CMBoundDropDownList()
{
    // The listing must not keep a listener that no longer exists.
    Unbind();
}

// Unbinding first means that binding the same listing again leaves one registration. The list is
// filled at once instead of waiting for the first change. Null only unbinds and keeps the items
// shown.
void CMBoundDropDownList::Bind(CMFileList* list)
{
    Unbind();
    if (list == nullptr)
        return;
    list->AddListener(this);
    OnListChanged(*list);
    m_boundList = list;
}

void CMBoundDropDownList::Unbind()
{
    if (m_boundList != nullptr)
        m_boundList->RemoveListener(this);
    m_boundList = nullptr;
}

// The marker in the key tells a custom entry from a fixed one of the same name: "Day" and "Day*"
// are different keys. A value not in the list is shown as custom text and keeps its key, so a
// later refill can find it.
void CMBoundDropDownList::SelectValue(const std::u16string& name, bool custom)
{
    const std::u16string key = AppendCustomMarker(name, custom);
    if (!SelectByKey(key))
        SetCustomText(name, key);
}

void CMBoundDropDownList::OnListChanged(CMFileList& list)
{
    // The key is read before Clear, which resets the selection, and adding the first item then
    // selects that one.
    const std::u16string key = GetSelectedKey();
    Clear();
    if (m_fixedList != nullptr)
    {
        for (uint32_t i = 0; i < m_fixedList->GetCount(); ++i)
            AddItem(m_fixedList->GetName(i), m_fixedList->GetName(i));
    }
    for (uint32_t i = 0; i < list.GetCount(); ++i)
        AddItem(list.GetName(i), AppendCustomMarker(list.GetName(i), true));
    // If "Day*" has gone, the caption reads "Day?" while the key stays "Day*", so the entry is
    // selected again when a later refill brings it back. With an empty key the first item stays
    // selected.
    if (!key.empty() && !SelectByKey(key))
        SetCustomText(StripCustomMarker(key) + u"?", key);
}
