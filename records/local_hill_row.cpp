/*
 * Fills and lays out one table row for a hill, made of text cells, a flag and a shade behind them.
 * The setters write straight into the cells, and Matches reads the same cells back, so a filter
 * sees what the row shows.
 */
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

// The row is narrower than 1180 by 16 divided by the UI scale: 1164 at scale 1, 1172 at scale 2.
CMLocalHillRow::CMLocalHillRow(CMWindowManager* windowManager, bool custom)
    : CMHillListButton(windowManager, 0.0f, 0.0f, 1180.0f - 16.0f / DeviceOf(windowManager)->GetUiScale(),
                       24.0f, {0xFFFF77u, 0x77FFFFu, 0xEEFFFFu}),
      m_custom(custom)
{
    const float b = DeviceOf(windowManager)->GetHalfwayUiScale();
    m_shade.Reset(new CMHighlightBox(windowManager, 0.0f, 0.0f, GetWidth(), 24.0f));
    m_flag.Reset(new CMFlagSprite(windowManager, 320.0f - 85.0f / b, 4.0f, 16.0f));
    // The flag must exist by now, because the room for the place is worked out from it.
    MakeRecordCells(m_cells, windowManager,
                    {{kPlace, 4.0f, 0, GetRoomBeforeHillSize(4.0f, 320.0f, *m_flag)},
                     {kSize, 320.0f, 2, kHillSizeRoom},
                     {kHolder, 370.0f, 0, 810.0f - kColumnGap - 370.0f},
                     {kDate, 810.0f, 0, 0.0f},
                     {kLength, 1144.0f, 2, 0.0f}});
    AddChild(m_shade.Get());
    AddChild(m_cells.Get(kPlace));
    AddChild(m_flag.Get());
    m_cells.AddTo(*this, kSize);
    ApplyLook(0xFFFF77u, 204);
}

CMLocalHillRow::~CMLocalHillRow() = default;

void CMLocalHillRow::SetPlace(const std::u16string& text)
{
    // The star becomes part of the cell text, so Matches sees it too.
    m_cells.SetText(kPlace, m_custom ? text + u"*" : text);
}

void CMLocalHillRow::SetNation(const std::u16string& code)
{
    // The code is kept beside the flag because Matches needs it as text.
    m_nation = code;
    m_flag->SetNation(code);
}

void CMLocalHillRow::SetSize(const std::u16string& text)
{
    m_cells.SetText(kSize, text);
    // The flag is placed again after each new text, as its position depends on the size cell.
    PlaceFlagBeforeText(*m_flag, *m_cells.Get(kSize),
                        320.0f - 85.0f / DeviceOf(GetWindowManager())->GetHalfwayUiScale());
}

void CMLocalHillRow::SetShaded(bool shaded)
{
    m_shade->SetHighlighted(shaded);
}

bool CMLocalHillRow::Matches(const CMSearchFilter& filter) const
{
    // Holder and date are filled only once the record file is read, so until then a row matches by
    // place, nation and size.
    return filter.Matches(m_cells.GetText(kPlace).c_str(), m_nation.c_str(), m_cells.GetText(kSize).c_str(),
                          m_cells.GetText(kHolder).c_str(), m_cells.GetText(kDate).c_str());
}

void CMLocalHillRow::ApplyLook(uint32_t colour, uint32_t flagAlpha)
{
    for (uint32_t cell = 0; cell < kCellCount; ++cell)
        m_cells.SetColour(cell, colour);
    m_flag->SetAlpha(flagAlpha);
}
