#include "records/local_hill_row.h"

#include "core/search_filter.h"
#include "engine/app/window_manager.h"
#include "engine/graphics/render_device.h"
#include "engine/sound/sound.h"
#include "gui/flag_sprite.h"
#include "gui/label.h"
#include "gui/row_bands.h"
#include "gui/widget_sheet.h"
#include "records/record_labels.h"

CMLocalHillRow::CMLocalHillRow(CMWindowManager* windowManager, bool custom)
    : CMButtonBase(windowManager, 0.0f, 0.0f, 1180.0f - 16.0f / DeviceOf(windowManager)->GetUiScale(), 24.0f),
      m_highlightSound(GetWidgetSound(windowManager, kHighlightSound)),
      m_pressSound(GetWidgetSound(windowManager, kPressSound)), m_custom(custom)
{
    const float b = DeviceOf(windowManager)->GetHalfwayUiScale();
    m_shade.Reset(new CMHighlightBox(windowManager, 0.0f, 0.0f, GetWidth(), 24.0f));
    m_place.Reset(MakeRecordLabel(windowManager, 4.0f, 0.0f, u"", 0xFFFF77u));
    m_flag.Reset(new CMFlagSprite(windowManager, 320.0f - 85.0f / b, 4.0f, 16.0f));
    m_size.Reset(MakeRecordLabel(windowManager, 320.0f, 0.0f, u"", 0xFFFF77u, 2));
    m_holder.Reset(MakeRecordLabel(windowManager, 370.0f, 0.0f, u"", 0xFFFF77u));
    m_date.Reset(MakeRecordLabel(windowManager, 810.0f, 0.0f, u"", 0xFFFF77u));
    m_length.Reset(MakeRecordLabel(windowManager, 1144.0f, 0.0f, u"", 0xFFFF77u, 2));
    for (CMUiElement* child : {static_cast<CMUiElement*>(m_shade.Get()), static_cast<CMUiElement*>(m_place.Get()),
                               static_cast<CMUiElement*>(m_flag.Get()), static_cast<CMUiElement*>(m_size.Get()),
                               static_cast<CMUiElement*>(m_holder.Get()), static_cast<CMUiElement*>(m_date.Get()),
                               static_cast<CMUiElement*>(m_length.Get())})
        AddChild(child);
    ApplyLook(0xFFFF77u, 204);
}

CMLocalHillRow::~CMLocalHillRow() = default;

void CMLocalHillRow::SetPlace(const std::u16string& text)
{
    m_place->SetText(m_custom ? text + u"*" : text);
}

void CMLocalHillRow::SetNation(const std::u16string& code)
{
    m_nation = code;
    m_flag->SetNation(code);
}

void CMLocalHillRow::SetSize(const std::u16string& text)
{
    m_size->SetText(text);
    PlaceFlagBeforeText(*m_flag, *m_size, 320.0f - 85.0f / DeviceOf(GetWindowManager())->GetHalfwayUiScale());
}

void CMLocalHillRow::SetHolder(const std::u16string& text)
{
    m_holder->SetText(text);
}

void CMLocalHillRow::SetDate(const std::u16string& text)
{
    m_date->SetText(text);
}

void CMLocalHillRow::SetLength(const std::u16string& text)
{
    m_length->SetText(text);
}

void CMLocalHillRow::SetShaded(bool shaded)
{
    m_shade->SetHighlighted(shaded);
}

bool CMLocalHillRow::Matches(const CMSearchFilter& filter) const
{
    return filter.Matches(m_place->GetText().c_str(), m_nation.c_str(), m_size->GetText().c_str(),
                          m_holder->GetText().c_str(), m_date->GetText().c_str());
}

void CMLocalHillRow::ApplyLook(uint32_t colour, uint32_t flagAlpha)
{
    for (CMLabel* label : {m_place.Get(), m_size.Get(), m_holder.Get(), m_date.Get(), m_length.Get()})
        label->SetColour(colour);
    m_flag->SetAlpha(flagAlpha);
}

void CMLocalHillRow::ShowNormal()
{
    ApplyLook(0xFFFF77u, 204);
}

void CMLocalHillRow::ShowHighlighted()
{
    ApplyLook(0x77FFFFu, 255);
    PlayWidgetSound(m_highlightSound);
}

void CMLocalHillRow::ShowPressed()
{
    ApplyLook(0xEEFFFFu, 255);
    PlayWidgetSound(m_pressSound);
}
