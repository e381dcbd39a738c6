#include "gui/list_buttons.h"

#include "core/search_filter.h"
#include "engine/graphics/d3d_device.h"
#include "engine/sound/sound.h"
#include "gui/flag_sprite.h"
#include "gui/label.h"
#include "gui/widget_sheet.h"

namespace
{

CMLabel* RowLabel(CMWindowManager* windowManager, float x, float y, const std::u16string& text,
                  uint32_t alignment, float size)
{
    return new CMLabel(windowManager, x, y, text, kDefaultFont, size, 0xFFFF77u, 1.0f, 1.0f, alignment, 1,
                       -1.0f, -1.0f);
}

} // namespace

CMFlagListButton::CMFlagListButton(CMWindowManager* windowManager, const std::u16string& name,
                                   const std::u16string& nationCode, const std::u16string& key, float x,
                                   float y, float width, float height, bool showNationCode, float rightMargin)
    : CMButtonBase(windowManager, x, y, width, height),
      m_highlightSound(GetWidgetSound(windowManager, kHighlightSound)),
      m_pressSound(GetWidgetSound(windowManager, kPressSound))
{
    const float a = DeviceOf(windowManager)->GetUiScale();
    m_nameLabel.Reset(RowLabel(windowManager, 4.0f, height / 2.0f, name, 0, 24.0f));
    if (showNationCode)
        m_nationLabel.Reset(RowLabel(windowManager, width - rightMargin - 44.0f - 24.0f / a, height / 2.0f,
                                     nationCode, 0, 24.0f));
    m_flag.Reset(new CMFlagSprite(windowManager, width - rightMargin - 4.0f - 24.0f / a, 5.0f, 16.0f));
    m_flag->SetNation(nationCode);
    m_nationCode = nationCode;
    m_key = key;
    AddChild(m_nameLabel.Get());
    if (m_nationLabel)
        AddChild(m_nationLabel.Get());
    AddChild(m_flag.Get());
    ShowNormal();
}

CMFlagListButton::~CMFlagListButton() = default;

void CMFlagListButton::SetName(const std::u16string& text)
{
    m_nameLabel->SetText(text);
}

const std::u16string& CMFlagListButton::GetName() const
{
    return m_nameLabel->GetText();
}

void CMFlagListButton::SetNationCode(const std::u16string& code)
{
    m_flag->SetNation(code);
    m_nationCode = code;
    if (m_nationLabel)
        m_nationLabel->SetText(code);
}

void CMFlagListButton::SetBaseColour(uint32_t colour)
{
    m_baseColour = colour;
    if (GetVisualState() == kNormal)
        ShowNormal();
}

bool CMFlagListButton::MatchesFilter(const CMSearchFilter& filter) const
{
    return filter.Matches(m_nameLabel->GetText().c_str(), m_nationCode.c_str(), nullptr, nullptr, nullptr);
}

void CMFlagListButton::ApplyLook(uint32_t colour, uint32_t flagAlpha)
{
    m_nameLabel->SetColour(colour);
    if (m_nationLabel)
        m_nationLabel->SetColour(colour);
    m_flag->SetAlpha(flagAlpha);
}

void CMFlagListButton::ShowNormal()
{
    ApplyLook(m_baseColour, 229);
}

void CMFlagListButton::ShowHighlighted()
{
    ApplyLook(0x77FFFFu, 255);
    PlayWidgetSound(m_highlightSound);
}

void CMFlagListButton::ShowPressed()
{
    ApplyLook(0xEEFFFFu, 255);
    PlayWidgetSound(m_pressSound);
}
