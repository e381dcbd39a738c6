#include "gui/label.h"

#include <algorithm>
#include <cmath>

#include "engine/app/window_manager.h"
#include "engine/graphics/render_device.h"
#include "engine/sprites/bitmap_font.h"
#include "engine/sprites/font_manager.h"
#include "engine/sprites/sprite_group.h"

uint64_t CMLabel::s_totalLayouts = 0;

CMLabel::CMLabel(CMWindowManager* windowManager, float x, float y, const std::u16string& text,
                 const std::u16string& fontFile, float size, uint32_t colour, float spacing,
                 float lineSpacing, uint32_t horizontalAlignment, uint32_t verticalAlignment, float maxWidth,
                 float maxHeight)
    : CMSpriteControl(windowManager, nullptr, x, y, 0.0f, 0.0f),
      m_font(windowManager->GetRenderDevice()->GetFontManager()->GetFont(fontFile)), m_text(text),
      m_size(size), m_spacing(spacing), m_lineSpacing(lineSpacing),
      m_horizontalAlignment(horizontalAlignment), m_verticalAlignment(verticalAlignment),
      m_maxWidth(maxWidth), m_maxHeight(maxHeight)
{
    SetColour(colour);
}

CMLabel::~CMLabel()
{
    // The base keeps a plain pointer to the drawable: let go of it first.
    SetDrawable(nullptr);
    m_textDrawable.Release();
}

void CMLabel::SetText(const std::u16string& text)
{
    if (text == m_text)
        return;
    m_text = text;
    LayOutWhenShown();
}

void CMLabel::SetMaxWidth(float width)
{
    if (width == m_maxWidth)
        return;
    m_maxWidth = width;
    LayOut();
}

void CMLabel::SetTextSize(float size)
{
    if (size == m_size)
        return;
    m_size = size;
    LayOutWhenShown();
}

float CMLabel::GetSizeToFit(const std::u16string& text, float size, float room) const
{
    float widest = 0.0f;
    uint32_t line = 0;
    size_t start = 0;
    while (start <= text.size())
    {
        const size_t end = std::min(text.find(u'\n', start), text.size());
        const auto length = static_cast<uint32_t>(end - start);
        widest = std::max(widest, -m_font->MeasureText(length, line, text, size, m_spacing, m_lineSpacing, 0,
                                                       m_verticalAlignment)
                                       .first);
        start = end + 1;
        ++line;
    }
    if (widest <= room || widest <= 0.0f || room <= 0.0f)
        return size;
    // In quarter steps, down, so that rounding never lets it spill again.
    return std::floor(size * room / widest * 4.0f) / 4.0f;
}

void CMLabel::FitTextBefore(float right)
{
    SetTextSizeInPlace(GetSizeToFit(m_text, m_size, right - GetX()));
}

void CMLabel::SetTextSizeInPlace(float size)
{
    // A text hung from its top moves down by half the change, one standing on
    // its bottom up; a centred one stays.
    const float shift = (m_size - size) / 2.0f;
    if (m_verticalAlignment == 0)
        SetPosition(GetX(), GetY() + shift);
    else if (m_verticalAlignment == 2)
        SetPosition(GetX(), GetY() - shift);
    SetTextSize(size);
}

void CMLabel::SetWrapWidth(float width)
{
    if (width == m_wrapWidth)
        return;
    m_wrapWidth = width;
    LayOutWhenShown();
}

void CMLabel::SetClipWidth(float width)
{
    if (width == m_clipWidth)
        return;
    m_clipWidth = width;
    LayOutWhenShown();
}

std::u16string CutTextToWidth(const CMBitmapFont& font, float size, float spacing, const std::u16string& text,
                              float width)
{
    const float dots = 3.0f * font.GetCharAdvance(size, spacing, u'.');
    float taken = 0.0f;
    // How many characters still leave room for the dots after them.
    size_t keep = 0;
    size_t at = 0;
    for (; at < text.size() && text[at] != u'\n'; ++at)
    {
        taken += font.GetCharAdvance(size, spacing, text, at);
        if (taken > width)
            break;
        if (taken + dots <= width)
            keep = at + 1;
    }
    if (at == text.size())
        return text;
    // A cut between words leaves no blank before the dots.
    while (keep > 0 && text[keep - 1] == u' ')
        --keep;
    return text.substr(0, keep) + u"...";
}

std::u16string CMLabel::ClipToWidth(const std::u16string& text) const
{
    return CutTextToWidth(*m_font, m_size, m_spacing, text, m_clipWidth);
}

float CMLabel::GetShownLineWidth() const
{
    const std::u16string clipped = m_clipWidth > 0.0f ? ClipToWidth(m_text) : std::u16string();
    const std::u16string& shown = m_clipWidth > 0.0f ? clipped : m_text;
    const auto length = static_cast<uint32_t>(std::min(shown.find(u'\n'), shown.size()));
    // The offsets at the start and the end of the line give its width
    // whatever the alignment.
    return m_font
               ->MeasureText(0, 0, shown, m_size, m_spacing, m_lineSpacing, m_horizontalAlignment,
                             m_verticalAlignment)
               .first -
           m_font
               ->MeasureText(length, 0, shown, m_size, m_spacing, m_lineSpacing, m_horizontalAlignment,
                             m_verticalAlignment)
               .first;
}

std::u16string CMLabel::GetShownText() const
{
    // A cell keeps to one line: nothing to wrap.
    if (m_clipWidth > 0.0f)
        return ClipToWidth(m_text);
    if (m_wrapWidth <= 0.0f)
        return m_text;
    std::u16string shown;
    size_t lineStart = 0;
    size_t lastBlank = std::u16string::npos;
    float width = 0.0f;
    float widthAtBlank = 0.0f;
    for (size_t at = 0; at < m_text.size(); ++at)
    {
        const char16_t character = m_text[at];
        if (character == u'\n')
        {
            shown += character;
            lineStart = shown.size();
            lastBlank = std::u16string::npos;
            width = 0.0f;
            continue;
        }
        const float advance = m_font->GetCharAdvance(m_size, m_spacing, m_text, at);
        // Nothing breaks before what takes no room (a pair's second half).
        if (character != u' ' && advance > 0.0f && width + advance > m_wrapWidth && shown.size() > lineStart)
        {
            if (lastBlank != std::u16string::npos)
            {
                // The last blank becomes the break; the word after it moves down.
                shown[lastBlank] = u'\n';
                lineStart = lastBlank + 1;
                width -= widthAtBlank;
            }
            else
            {
                shown += u'\n';
                lineStart = shown.size();
                width = 0.0f;
            }
            lastBlank = std::u16string::npos;
        }
        if (character == u' ')
        {
            lastBlank = shown.size();
            widthAtBlank = width + advance;
        }
        shown += character;
        width += advance;
    }
    return shown;
}

void CMLabel::OnVisibilityChanged()
{
    if (!m_laidOut && IsVisible() && IsShown())
        LayOut();
    CMSpriteControl::OnVisibilityChanged();
}

void CMLabel::LayOutWhenShown()
{
    if (IsVisible() && IsShown())
        LayOut();
    else
        m_laidOut = false;
}

void CMLabel::LayOut()
{
    m_laidOut = true;
    ++m_layouts;
    ++s_totalLayouts;
    // A plain label lays out its own text: no copy of a long one.
    const bool plain = m_wrapWidth <= 0.0f && m_clipWidth <= 0.0f;
    const std::u16string changed = plain ? std::u16string() : GetShownText();
    CMCountedPtr<CMSpriteGroup> drawable(
        m_font->CreateTextDrawable(plain ? m_text : changed, m_size, m_spacing, m_lineSpacing,
                                   m_horizontalAlignment, m_verticalAlignment, m_maxWidth, m_maxHeight));
    drawable->SetColour(GetColour());
    drawable->SetAlpha(GetAlpha());
    SetSize(drawable->GetWidth(), drawable->GetHeight());
    SetDrawable(drawable.Get());
    m_textDrawable = drawable;
}

std::pair<float, float> CMLabel::MeasureText(uint32_t column, uint32_t line) const
{
    return m_font->MeasureText(column, line, m_text, m_size, m_spacing, m_lineSpacing, m_horizontalAlignment,
                               m_verticalAlignment);
}

float CMLabel::GetTextWidth(uint32_t line) const
{
    // The length of that line, so that a caption with several lines measures
    // the one asked for instead of refusing the whole text.
    size_t start = 0;
    for (uint32_t skipped = 0; skipped < line && start != std::u16string::npos; ++skipped)
    {
        start = m_text.find(u'\n', start);
        if (start != std::u16string::npos)
            ++start;
    }
    size_t length = 0;
    if (start != std::u16string::npos)
    {
        const size_t end = m_text.find(u'\n', start);
        length = (end == std::u16string::npos ? m_text.size() : end) - start;
    }
    return -MeasureText(static_cast<uint32_t>(length), line).first;
}

float CMLabel::GetSpacingWidth() const
{
    return m_spacing * m_size / m_font->GetSize() /
           GetWindowManager()->GetRenderDevice()->GetHalfwayUiScale();
}

bool CMLabel::HasGlyph(char16_t character) const
{
    return m_font->HasGlyph(character);
}

CMScreenTitleLabel::CMScreenTitleLabel(CMWindowManager* windowManager, const std::u16string& text)
    : CMLabel(windowManager, 30.0f, 92.0f, text, u"Fonts\\default.xml", 28.0f, 0xFFFF00u, 5.0f, 1.0f, 0, 0,
              -1.0f, -1.0f)
{
    // Titles carry names of the player's (a custom hill's, up to its file
    // name's length): one ends before the screen's right margin, as its left.
    SetClipWidth(1280.0f - 2.0f * 30.0f);
}
