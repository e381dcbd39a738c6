/*
 * Draws a single-line text field and maps screen positions to character positions, while
 * CMEditCore holds the text, cursor and selection. After an edit the core calls ShowText,
 * PlaceCaret and the selection display in that order, because each measures what the one before
 * left in the label. They share the index of the first shown character: PlaceCaret and the drag
 * scrolling move it, and text, caret, hit testing and selection box are worked out from it. A
 * subclass adds its own labels, then calls FinishConstruction, then sets the frame as its
 * drawable.
 */
#include "gui/edit_box.h"

#include <algorithm>
#include <cmath>

#include "engine/app/clock.h"
#include "engine/app/window_manager.h"
#include "engine/graphics/render_device.h"
#include "engine/sound/sound.h"
#include "engine/sprites/nine_slice_frame.h"
#include "engine/sprites/sprite_group.h"
#include "engine/sprites/sprite_quad.h"
#include "engine/sprites/sprite_renderer.h"
#include "gui/text_colour.h"

namespace
{

constexpr uint32_t kIdleColour = 0xCCCCCCu;
constexpr uint32_t kHoverColour = 0xFFFFFFu;

} // namespace

CMCaretLabel::CMCaretLabel(CMWindowManager* windowManager, float x, float y)
    : CMLabel(windowManager, x, y, u"|", kDefaultFont, 24.0f, kTextColour, 2.0f, 1.0f, 0, 1, -1.0f, -1.0f)
{
}

void CMCaretLabel::Update()
{
    // 2t - 255 is odd, so the alpha never reaches 0: t = 0 gives 255, t = 127 and t = 128 both
    // give 1, and t = 255 gives 255 again.
    const int32_t t = static_cast<int32_t>(GetWindowManager()->GetClock()->GetFrameTime() % 256);
    SetAlpha(static_cast<uint32_t>(std::abs(2 * t - 255)));
}

// The scroll step is cut to a whole number and kept at 1 or more, since PlaceCaret could not
// advance by 0: a width of 200 gives 4, a width of 30 gives 0.6 and so 1.
CMFramedEditField::CMFramedEditField(CMWindowManager* windowManager, uint32_t maxLength, float x, float y,
                                     float width, float height, const Style& style)
    : CMEditCore(windowManager, maxLength, x, y, width, height), m_style(style),
      m_scrollStep(std::max(1u, static_cast<uint32_t>(width * 0.020833334f)))
{
    // A border two screen pixels thick.
    CMSheetPatch patch = FieldPatch();
    patch.cells[1][1] = style.centre;
    m_frame = CreatePixelFrame(windowManager, width, height, 2.0f, patch.cells);
    m_selectionSprite.Reset(CreateSheetSprite(windowManager, {2, 212, 3, 213}));
    // ShowSelection later sets x and width but keeps this y and height; for a field 40 high they
    // are 3 and 32.
    m_selectionBox.Reset(new CMSpriteControl(windowManager, m_selectionSprite.Get(), 0.0f, 0.075f * height,
                                             0.0f, 0.8f * height));
    m_selectionBox->SetColour(style.selectionColour);
    m_selectionBox->SetAlpha(144);
    m_selectionBox->SetVisible(false);
    AddChild(m_selectionBox.Get());
    m_textLabel.Reset(new CMLabel(windowManager, 5.0f, 0.5f * height - 2.0f, std::u16string(), kDefaultFont,
                                  24.0f, kTextColour, 1.0f, 1.0f, 0, 1, width - style.textInset, -1.0f));
    AddChild(m_textLabel.Get());
}

// Must run before PlaceCaret, ShowCaret or ShowSelection is called, as they use m_caret without a
// null check.
void CMFramedEditField::FinishConstruction()
{
    m_caret.Reset(new CMCaretLabel(GetWindowManager(), m_textLabel->GetX(), m_textLabel->GetY()));
    m_caret->SetVisible(false);
    AddChild(m_caret.Get());
}

CMFramedEditField::~CMFramedEditField()
{
    SetDrawable(nullptr);
    // Members are destroyed in reverse order of declaration, so without this line
    // m_selectionSprite would go before the box built on it.
    m_selectionBox.Release();
}

// Counts past the shown text give its full width. The measured value is negated because callers
// add the result to the label's x.
float CMFramedEditField::ShownWidth(uint32_t count) const
{
    const uint32_t shown = ShownCount();
    return -m_textLabel->MeasureText(std::min(count, shown), 0).first;
}

uint32_t CMFramedEditField::ShownCount() const
{
    // Without a line break find() returns npos and the minimum is the whole size; "ab\ncd" counts
    // as 2.
    const std::u16string& text = m_textLabel->GetText();
    return static_cast<uint32_t>(std::min(text.find(u'\n'), text.size()));
}

// Changes the index alone; the label keeps its old text until the next ShowText.
void CMFramedEditField::ResetScroll()
{
    m_firstShown = 0;
}

void CMFramedEditField::ShowText(const std::u16string& text)
{
    // The test keeps substr from throwing when an edit has left the text shorter than the scroll
    // position.
    m_textLabel->SetText(m_firstShown < text.size() ? text.substr(m_firstShown) : std::u16string());
}

void CMFramedEditField::PlaceCaret(uint32_t position)
{
    const auto length = static_cast<uint32_t>(ShownText().size());
    position = std::min(position, length);
    if (position < m_firstShown)
    {
        // Scrolls one step further than needed, so some text left of the caret stays in view: with
        // a step of 4, position 9 makes 5 the first shown character.
        m_firstShown = position > m_scrollStep ? position - m_scrollStep : 0;
        ShowText(GetRawText());
    }
    const float limit = GetWidth() - m_style.scrollMargin;
    // The block above leaves position at or after m_firstShown, and the loop stops before passing
    // it, so this unsigned difference cannot wrap.
    float width = ShownWidth(position - m_firstShown);
    while (m_style.scrollAtMargin ? width >= limit : width > limit)
    {
        // The last jump is cut to the final character: with length 20, step 4 and first shown 18,
        // next is 19, not 22.
        const uint32_t next = m_firstShown + m_scrollStep < length ? m_firstShown + m_scrollStep
                                                                   : (length > 0 ? length - 1 : 0);
        // A box too narrow for even one glyph: the first shown character
        // cannot move on, so stop instead of looping.
        if (next <= m_firstShown || next > position)
            break;
        m_firstShown = next;
        ShowText(GetRawText());
        width = ShownWidth(position - m_firstShown);
    }
    const float gap = m_style.caretBeforeGap ? m_textLabel->GetSpacingWidth() : 0.0f;
    m_caret->SetPosition(m_textLabel->GetX() + width - gap, m_textLabel->GetY());
}

// Finds the caret place nearest to x by trying the shown widths from left to right. With places at
// 0, 10 and 20, an offset of 14 gives distances 14, 4 and 6, so the second place wins.
uint32_t CMFramedEditField::PositionFromX(float x)
{
    const float left = m_textLabel->GetParentOriginX() + m_textLabel->GetX();
    const float lx = std::min(x - left, GetWidth() - 15.0f);
    const uint32_t shown = ShownCount();
    uint32_t best = 0;
    float bestDistance = std::fabs(lx);
    for (uint32_t i = 1; i <= shown; ++i)
    {
        const float distance = std::fabs(lx - ShownWidth(i));
        // Widths grow with i, so once the distance stops shrinking no later place is nearer; on a
        // tie the left one stays.
        if (!(distance < bestDistance))
            break;
        best = i;
        bestDistance = distance;
    }
    return m_firstShown + best;
}

void CMFramedEditField::ShowCaret(bool on)
{
    m_caret->SetVisible(on);
}

bool CMFramedEditField::CanShowChar(char16_t character) const
{
    return m_textLabel->HasGlyph(character);
}

void CMFramedEditField::ShowSelection(uint32_t from, uint32_t to)
{
    const uint32_t last = m_firstShown + ShownCount();
    // Both ends are cut to the part in view: with characters 5 to 15 shown, a selection from 2 to
    // 8 is drawn from 5 to 8.
    const uint32_t a = std::clamp(from, m_firstShown, last);
    const uint32_t b = std::clamp(to, m_firstShown, last);
    const float wa = ShownWidth(a - m_firstShown);
    const float wb = ShownWidth(b - m_firstShown);
    const float gap = m_textLabel->GetSpacingWidth();
    const float x = m_textLabel->GetX() + std::min(wa, wb) - gap;
    float width = std::fabs(wa - wb);
    const CMSpriteGroup* drawable = m_textLabel->GetTextDrawable();
    const float end = m_textLabel->GetX() + (drawable != nullptr ? drawable->GetNaturalWidth() : 0.0f) + gap;
    // Keeps the highlight from running past the drawn text; without a drawable the text counts as
    // having no width.
    if (x + width > end)
        width = std::max(0.0f, end - x);
    m_selectionBox->SetPosition(x, m_selectionBox->GetY());
    m_selectionBox->SetSize(width, m_selectionBox->GetHeight());
    // The caret stands for an empty selection, but only while editing.
    m_caret->SetVisible(a == b && GetEditingState() == 1);
    m_selectionBox->SetVisible(a != b);
}

// Moves the view by one character during a drag. PlaceCaret is not called, since it could scroll
// straight back to the caret.
void CMFramedEditField::ScrollLeft()
{
    if (m_firstShown > 0)
        --m_firstShown;
    ShowText(GetRawText());
    ShowSelection(GetSelectionStart(), GetSelectionEnd());
}

void CMFramedEditField::ScrollRight()
{
    const auto length = static_cast<uint32_t>(ShownText().size());
    // Stops once the rest of the text fits, and keeps at least one character in view: with length
    // 12 the index ends at 11 at the latest.
    if (ShownWidth(ShownCount()) > GetWidth() - 10.0f && m_firstShown + 1 < length)
        ++m_firstShown;
    ShowText(GetRawText());
    ShowSelection(GetSelectionStart(), GetSelectionEnd());
}

float CMFramedEditField::GetTextRoom() const
{
    return GetWidth() - m_style.scrollMargin;
}

CMEditBox::CMEditBox(CMWindowManager* windowManager, uint32_t maxLength, float x, float y, float width,
                     float height, const char16_t* hint)
    : CMFramedEditField(windowManager, maxLength, x, y, width, height,
                        Style{{2, 231, 2, 231}, 0x7799FFu, 8.0f, 10.0f, false, true}),
      m_highlightSound(GetWidgetSound(windowManager, kHighlightSound)),
      m_pressSound(GetWidgetSound(windowManager, kPressSound))
{
    if (hint != nullptr)
    {
        // Same place and size as the text label, so typed text starts where the hint did. It goes
        // in before FinishConstruction to stay behind the caret.
        m_hint.Reset(new CMLabel(windowManager, 5.0f, 0.5f * height - 2.0f, hint, kDefaultFont, 24.0f,
                                 kTextColour, 1.0f, 1.0f, 0, 1, width - 10.0f, -1.0f));
        m_hint->SetAlpha(80);
        AddChild(m_hint.Get());
    }
    FinishConstruction();
    SetDrawable(GetFrame());
    ShowIdle();
    SetColour(kIdleColour);
}

CMEditBox::~CMEditBox() = default;

// The hint goes even while the text is still empty, so the caret stands in a clear field.
void CMEditBox::ShowEditing(bool withSound)
{
    if (withSound)
        PlayWidgetSound(m_pressSound);
    if (m_hint)
        m_hint->SetVisible(false);
}

void CMEditBox::ShowIdle()
{
    if (m_hint)
        m_hint->SetVisible(GetRawText().empty());
}

void CMEditBox::ShowHover(bool on)
{
    SetColour(on ? kHoverColour : kIdleColour);
    if (on)
        PlayWidgetSound(m_highlightSound);
}

void CMEditBox::ShowText(const std::u16string& text)
{
    CMFramedEditField::ShowText(text);
    // Covers text changed from outside: emptying an unfocused field brings the hint back, while
    // emptying it during typing does not.
    if (m_hint)
        m_hint->SetVisible(text.empty() && GetWindowManager()->GetKeyboardFocus() != this);
}

void CMEditBox::FitText(const std::u16string& longest)
{
    // Our font runs wider than the fields were laid out for: a field whose
    // whole value must be read writes smaller instead of scrolling.
    CMLabel* label = GetTextLabel();
    label->SetTextSize(label->GetSizeToFit(longest, label->GetTextSize(), GetTextRoom()));
    if (m_hint)
        m_hint->SetTextSize(m_hint->GetSizeToFit(m_hint->GetText(), m_hint->GetTextSize(), m_hint->GetMaxWidth()));
    // The new size makes the old scroll position meaningless, so the view starts again at 0 and
    // PlaceCaret scrolls from there if it still must.
    ResetScroll();
    ShowText(GetRawText());
    PlaceCaret(GetCursor());
}

CMChatEditBox::CMChatEditBox(CMWindowManager* windowManager, uint32_t maxLength, float x, float y,
                             float width, float height)
    : CMFramedEditField(windowManager, maxLength, x, y, width, height,
                        Style{{5, 219, 6, 220}, 0x7777FFu, 10.0f, 12.0f, true, false})
{
    FinishConstruction();
    SetDrawable(GetFrame());
}

CMChatEditBox::~CMChatEditBox() = default;

void CMChatEditBox::OnResized()
{
    // Called by the base before the parts exist.
    if (GetTextLabel() == nullptr)
    {
        CMSpriteControl::OnResized();
        return;
    }
    // The same inset of 10 as in the style given to the constructor.
    GetTextLabel()->SetMaxWidth(GetWidth() - 10.0f);
    GetFrame()->SetSize(GetWidth(), GetHeight());
    // The scroll limit depends on the width, so a narrower field may have to scroll to keep the
    // caret in view.
    PlaceCaret(GetCursor());
}
