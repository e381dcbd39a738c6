/*
 * Keeps a sprite fitted behind a label by comparing, on each Follow, the label's state with what
 * was last applied. Lines are measured again only after the text or its x has changed; alpha and
 * visibility are compared on each call.
 */
#include "gui/text_band.h"

#include <algorithm>

#include "engine/sprites/sprite_quad.h"
#include "gui/label.h"
#include "gui/widget_sheet.h"

namespace
{

// The band reaches this far beyond the text on each side.
constexpr float kTextBandMargin = 6.0f;
// The band's alpha behind a text drawn whole.
constexpr uint32_t kTextBandAlpha = 110;

} // namespace

CMTextBand::CMTextBand(CMWindowManager* windowManager, CMLabel* label)
    : CMSpriteControl(windowManager, nullptr, 0.0f, 0.0f, 0.0f, 0.0f), m_label(label),
      m_sprite(CreateSheetSprite(windowManager, {2, 212, 3, 213}))
{
    SetDrawable(m_sprite.Get());
    SetColour(0x000814u);
    SetAlpha(kTextBandAlpha);
    SetVisible(false);
}

CMTextBand::~CMTextBand()
{
    SetDrawable(nullptr);
}

void CMTextBand::Follow()
{
    const std::u16string& text = m_label->GetText();
    const bool shown = m_label->IsVisible() && !text.empty();
    // A text changed while the label is hidden still differs from m_sizedFor, so it is measured
    // once shown.
    if (shown && (text != m_sizedFor || m_label->GetX() != m_sizedAt))
    {
        // The widest line; the label's anchor is the text's top left.
        const auto lines = static_cast<uint32_t>(std::count(text.begin(), text.end(), u'\n')) + 1;
        float width = 0.0f;
        for (uint32_t line = 0; line < lines; ++line)
            width = std::max(width, m_label->GetTextWidth(line));
        const float size = m_label->GetTextSize();
        SetPosition(m_label->GetX() - kTextBandMargin, m_label->GetY() - 2.0f);
        // Two lines of size 20, the wider 100 long, give a band of 112 by 52.
        SetSize(width + 2.0f * kTextBandMargin, static_cast<float>(lines) * size * 1.2f + 4.0f);
        m_sizedFor = text;
        m_sizedAt = m_label->GetX();
    }
    // Multiplied before dividing: a label alpha of 128 gives 110 * 128 / 255 = 55.
    const uint32_t alpha = kTextBandAlpha * m_label->GetAlpha() / 255u;
    if (alpha != GetAlpha())
        SetAlpha(alpha);
    if (shown != IsVisible())
        SetVisible(shown);
}
