/*
 * Lays out a caption and a value inside a framed panel and recolours both with the state. The
 * caption is anchored near the left edge and the value near the right, so a long value grows
 * towards the caption and its size is fitted to the gap.
 */
#include "gui/hud_text_box.h"

#include "engine/graphics/render_device.h"
#include "gui/label.h"
#include "gui/widget_sheet.h"

CMHudTextBox::CMHudTextBox(CMWindowManager* windowManager, float x, float y, const std::u16string& caption)
    : CMFramedPanel(windowManager, x, y, 120.0f / DeviceOf(windowManager)->GetHalfwayUiScale(), 30.0f)
{
    // Only horizontal measures are divided by the scale: at 1.25 the box is 96 wide and the
    // value's anchor is at 89.6.
    const float u = DeviceOf(windowManager)->GetHalfwayUiScale();
    m_caption.Reset(new CMLabel(windowManager, 8.0f / u, 14.0f, caption, kDefaultFont, 20.0f, 0xFFFFFFu, 1.0f,
                                1.0f, 0, 1, -1.0f, -1.0f));
    AddChild(m_caption.Get());
    m_value.Reset(new CMLabel(windowManager, 112.0f / u, 14.0f, std::u16string(), kDefaultFont, 26.0f,
                              0xFFFFFFu, 1.0f, 1.0f, 2, 1, -1.0f, -1.0f));
    AddChild(m_value.Get());
}

CMHudTextBox::~CMHudTextBox() = default;

void CMHudTextBox::SetText(const std::u16string& text, int32_t state, bool marked)
{
    // A long value ("+12.9") is written smaller rather than over the caption.
    const float u = DeviceOf(GetWindowManager())->GetHalfwayUiScale();
    const float captionEnd = m_caption->GetX() + m_caption->GetTextWidth(0);
    // Fitting starts from 26 each time, so a short value regains full size. With a room of 50, a
    // text 60 wide at 26 gets 21.5.
    m_value->SetTextSize(m_value->GetSizeToFit(text, 26.0f, m_value->GetX() - captionEnd - 4.0f / u));
    m_value->SetText(text);
    const uint32_t colour = marked ? 0xFF8888u : 0xFFFFFFu;
    m_caption->SetColour(colour);
    m_value->SetColour(colour);
    if (state == -1)
        SetColour(0x993344u);
    else if (state == 0)
        SetColour(0x334499u);
    else if (state == 1)
        SetColour(0x339944u);
}

void CMHudTextBox::SetOpacity(float factor)
{
    // A factor of 0.5 gives 127.
    const auto alpha = static_cast<uint32_t>(factor * 255.0f);
    SetPanelAlpha(alpha);
    m_caption->SetAlpha(alpha);
    m_value->SetAlpha(alpha);
}
