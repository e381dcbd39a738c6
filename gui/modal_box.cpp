/*
 * Puts up boxes that hold the input until they are answered, and builds the selectable rows of
 * list dialogs. The owner adds a box to a parent and calls ShowModalBox; a click or key then
 * copies the handler, closes the box and reports the index. The parent link tells an open box from
 * a closed one, so closing in the answer and again in the destructor gives the cursor back once.
 * Message boxes fit their panel to the text, whereas the notice writes straight onto its overlay
 * and places its button below the lines.
 */
#include "gui/modal_box.h"

#include <algorithm>
#include <cmath>

#include "engine/app/window_manager.h"
#include "engine/graphics/render_device.h"
#include "engine/sprites/bitmap_font.h"
#include "engine/sprites/cursor.h"
#include "engine/sprites/font_manager.h"
#include "engine/sprites/nine_slice_frame.h"
#include "gui/buttons.h"
#include "gui/create_row_marker.h"
#include "gui/dim_overlay.h"
#include "gui/label.h"
#include "gui/panels.h"
#include "gui/widget_sheet.h"
#include "platform/input_messages.h"

namespace
{

// The left margin shrinks as the UI scale grows: 20 units at scale 1, 16 at 1.25. The label comes
// back as a bare new object, which the caller puts in a counted pointer.
CMLabel* MessageLabel(CMWindowManager* windowManager, float y, const std::u16string& text, float size)
{
    return new CMLabel(windowManager, 20.0f / DeviceOf(windowManager)->GetUiScale(), y, text, kDefaultFont,
                       size, 0xFFFF77u, 1.0f, 1.0f, 0, 0, -1.0f, -1.0f);
}

CMDimOverlay* Overlay(CMWindowManager* windowManager, uint32_t alpha)
{
    auto* overlay = new CMDimOverlay(windowManager);
    overlay->SetColour(0x000000u);
    overlay->SetAlpha(alpha);
    return overlay;
}

} // namespace

// The box needs its parent before this call: CloseModalBox takes a box without one for closed and
// would leave the cursor override set.
void ShowModalBox(CMUiElement* box)
{
    CMWindowManager* windowManager = box->GetWindowManager();
    windowManager->ClearInputTargets();
    windowManager->SetModal(box);
    windowManager->GetRenderDevice()->GetCursor()->SetModalOverride(true);
}

void CloseModalBox(CMUiElement* box)
{
    CMWindowManager* windowManager = box->GetWindowManager();
    windowManager->ForgetElement(box);
    // Without a parent the box was closed before or never opened. Stopping here keeps the
    // destructor of an answered box from switching off an override that another box, perhaps
    // opened by the handler, has set since.
    if (box->GetParent() == nullptr)
        return;
    windowManager->GetRenderDevice()->GetCursor()->SetModalOverride(false);
    box->RemoveFromParent();
}

void CloseModalDialog(CMUiElement* dialog)
{
    dialog->GetWindowManager()->ForgetElement(dialog);
    dialog->RemoveFromParent();
}

CMMessageBox::CMMessageBox(CMWindowManager* windowManager, const std::u16string& message,
                           const CMResultHandler& handler, const char16_t* button0, const char16_t* button1,
                           const char16_t* button2)
    : CMUiElement(windowManager, 0.0f, 0.0f, 1280.0f, 960.0f), m_handler(handler)
{
    SetStayOnTop(true);
    const float a = DeviceOf(windowManager)->GetUiScale();
    const float u = DeviceOf(windowManager)->GetHalfwayUiScale();
    m_overlay.Reset(Overlay(windowManager, 85));
    AddChild(m_overlay.Get());
    // Half the width is taken off the screen's middle, so the panel stays centred at any scale: at
    // u = 1.25 it runs from 360 to 920.
    m_panel.Reset(new CMNineSlicePanel(windowManager, 640.0f - 350.0f / u, 392.0f, 700.0f / u, 175.0f));
    m_panel->SetAlpha(kDialogPanelAlpha);
    AddChild(m_panel.Get());
    m_message.Reset(MessageLabel(windowManager, 20.0f, message, 28.0f));
    m_message->SetWrapWidth(m_panel->GetWidth() - 40.0f / a);
    m_panel->AddChild(m_message.Get());
    const char16_t* texts[3] = {button0, button1, button2};
    float x = 20.0f / a;
    for (int32_t i = 0; i < 3; ++i)
    {
        // A missing button leaves no gap, because x moves on only for buttons that are made; the
        // others still report their own index. With texts 0 and 2 alone, button 2 stands right
        // after button 0 and Escape answers 2.
        if (texts[i] == nullptr)
            continue;
        m_escapeIndex = i;
        // At u = 1 a caption measuring 40 gets the minimum of 110 and one measuring 80 gets 130.
        // If a is 1 too, a first button of 130 puts the next at 20 + 130 + 10 = 160.
        const float width = std::max(110.0f / u, 50.0f / u + MeasureCaption(windowManager, texts[i]));
        m_buttons[i].Reset(new CMTextButton(windowManager, texts[i], x, 120.0f, width, 35.0f));
        m_buttons[i]->Connect(CMUiEvent::kClick, this, &CMMessageBox::OnButton, i);
        m_panel->AddChild(m_buttons[i].Get());
        x += width + 10.0f / a;
    }
    FitPanelToMessage();
}

// Works from the fixed layout values and not from the current size, so it can run again after each
// text change, and a shorter text shrinks the panel back. With four lines of 30 units, grow is 60:
// the panel moves up from 392 to 362, becomes 235 high and its buttons go to 180, so it gains 30
// at the top and 30 at the bottom.
void CMMessageBox::FitPanelToMessage()
{
    // The panel was laid out for two lines of message above the buttons; a
    // longer message grows it downwards and upwards alike.
    const std::u16string shown = m_message->GetShownText();
    const auto lines = static_cast<uint32_t>(std::count(shown.begin(), shown.end(), u'\n')) + 1;
    float grow = 0.0f;
    if (lines > 2)
    {
        const CMBitmapFont* font = m_message->GetFont();
        const float size = m_message->GetTextSize();
        // The height one line break adds is the difference between measuring the break and
        // measuring nothing; fabs makes the sign of the font's vertical result irrelevant.
        const float lineHeight = std::fabs(font->MeasureText(0, 1, u"\n", size, 1.0f, 1.0f, 0, 0).second -
                                           font->MeasureText(0, 0, u"\n", size, 1.0f, 1.0f, 0, 0).second);
        grow = static_cast<float>(lines - 2) * lineHeight;
    }
    const float height = 175.0f + grow;
    m_panel->SetPosition(m_panel->GetX(), 392.0f - grow / 2.0f);
    m_panel->SetSize(m_panel->GetWidth(), height);
    // The frame is sized along with the panel so that the drawn border matches the new height.
    m_panel->GetFrame()->SetSize(m_panel->GetWidth(), height);
    for (const CMCountedPtr<CMTextButton>& button : m_buttons)
    {
        if (button)
            button->SetPosition(button->GetX(), 120.0f + grow);
    }
}

CMMessageBox::~CMMessageBox()
{
    // An open box that goes away gives the cursor override back.
    CloseModalBox(this);
}

void CMMessageBox::SetText(const std::u16string& text)
{
    m_message->SetText(text);
    FitPanelToMessage();
}

// Clicks and keys both end here. The handler is copied to the stack first because the call may
// destroy the member it came from.
void CMMessageBox::Answer(int32_t index)
{
    // The owner may delete the box in its handler: nothing of it is touched
    // after the call.
    const CMResultHandler handler = m_handler;
    CloseModalBox(this);
    if (handler.IsSet())
        handler(index);
}

void CMMessageBox::OnButton(int32_t index)
{
    Answer(index);
}

bool CMMessageBox::OnKeyDown(uint32_t key, uint16_t, uint16_t, uint8_t)
{
    if (key == kKeyEscape)
        Answer(m_escapeIndex);
    else if (key == kKeyReturn)
        Answer(0);
    else
        return false;
    return true;
}

// The base constructor has built the panel by the time the second label is added. At 55 that label
// clears a first text of one line, which starts at 20 in size 28.
CMTwoLineMessageBox::CMTwoLineMessageBox(CMWindowManager* windowManager, const std::u16string& message,
                                         const CMResultHandler& handler, const char16_t* button0,
                                         const char16_t* button1, const char16_t* button2)
    : CMMessageBox(windowManager, message, handler, button0, button1, button2),
      m_secondMessage(MessageLabel(windowManager, 55.0f, message, 24.0f))
{
    GetPanel()->AddChild(m_secondMessage.Get());
}

CMTwoLineMessageBox::~CMTwoLineMessageBox() = default;

void CMTwoLineMessageBox::SetSecondText(const std::u16string& text)
{
    m_secondMessage->SetText(text);
}

CMInfoBox::CMInfoBox(CMWindowManager* windowManager, const std::u16string& message,
                     const CMResultHandler& handler, const std::u16string& buttonText)
    : CMUiElement(windowManager, 0.0f, 0.0f, 1280.0f, 960.0f), m_handler(handler)
{
    SetStayOnTop(true);
    m_overlay.Reset(Overlay(windowManager, 220));
    AddChild(m_overlay.Get());
    m_message.Reset(MessageLabel(windowManager, 20.0f, message, 20.0f));
    // A line longer than the screen is broken between its words, as far in
    // from the right edge as it starts from the left, rather than run off.
    m_message->SetWrapWidth(1280.0f - 40.0f / DeviceOf(windowManager)->GetUiScale());
    AddChild(m_message.Get());
    const std::u16string shown = m_message->GetShownText();
    const auto lines = static_cast<float>(1 + std::count(shown.begin(), shown.end(), u'\n'));
    // The button follows the number of lines shown, 21 units for each: one line puts it at 50,
    // three lines at 92.
    m_button.Reset(new CMTextButton(windowManager, buttonText, 20.0f / DeviceOf(windowManager)->GetUiScale(),
                                    21.0f * lines + 29.0f, 100.0f, 35.0f));
    m_button->Connect(CMUiEvent::kClick, this, &CMInfoBox::OnButton, 0);
    AddChild(m_button.Get());
}

std::u16string CutToInfoBoxWidth(CMWindowManager* windowManager, const std::u16string& message)
{
    // The message label stands 20 units in from the screen's left edge (size
    // 20, spacing 1); each line ends as far in from the right edge.
    CMRenderDevice* device = DeviceOf(windowManager);
    const CMResourceRef<CMBitmapFont> font(device->GetFontManager()->GetFont(kDefaultFont));
    const float width = 1280.0f - 40.0f / device->GetUiScale();
    std::u16string cut;
    size_t start = 0;
    while (true)
    {
        // The search finds nothing after the last line break, and the minimum then makes the end
        // of the message the end of the line. An empty message therefore passes once and comes
        // back empty, and a trailing break is kept, followed by an empty last line.
        const size_t end = std::min(message.find(u'\n', start), message.size());
        cut += CutTextToWidth(*font, 20.0f, 1.0f, message.substr(start, end - start), width);
        if (end == message.size())
            return cut;
        cut += u'\n';
        start = end + 1;
    }
}

CMInfoBox::~CMInfoBox()
{
    CloseModalBox(this);
}

// Follows the same order as CMMessageBox::Answer: copy, close, call. Nothing of the notice may be
// used after the handler, which may have deleted it.
void CMInfoBox::OnButton(int32_t index)
{
    const CMResultHandler handler = m_handler;
    CloseModalBox(this);
    if (handler.IsSet())
        handler(index);
}

bool CMInfoBox::OnKeyDown(uint32_t key, uint16_t, uint16_t, uint8_t)
{
    if (key != kKeyEscape && key != kKeyReturn)
        return false;
    OnButton(0);
    return true;
}

// The marker panel is added before the button so that it lies behind the text. The button leaves
// 35 units free at the right with or without an icon; in a row 400 wide at scale 1 it ends at 365
// and the icon starts at 372.
CMTextRow::CMTextRow(CMWindowManager* windowManager, const std::u16string& name, const std::u16string& text,
                     float x, float y, float width, float height, bool withIcon)
    : CMUiElement(windowManager, x, y, width, height), m_name(name), m_text(text)
{
    m_panel.Reset(CreateRowMarker(windowManager, width, height));
    AddChild(m_panel.Get());
    m_button.Reset(new CMMenuItemButton(windowManager, text, 0.0f, 0.0f, width - 35.0f, height));
    AddChild(m_button.Get());
    if (withIcon)
    {
        const float a = DeviceOf(windowManager)->GetUiScale();
        m_iconButton.Reset(new CMIconButton(windowManager, width - 4.0f - 24.0f / a, 0.0f, 24.0f, 24.0f));
        AddChild(m_iconButton.Get());
    }
}

CMTextRow::~CMTextRow() = default;

void CMTextRow::ShowPanel(bool show)
{
    m_panel->SetVisible(show);
}

void CMTextRow::SetEmphasis(bool emphasised)
{
    m_button->SetEmphasis(emphasised);
}
