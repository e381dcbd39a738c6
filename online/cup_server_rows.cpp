/*
 * Lays out two kinds of list row, one for a player and one for a hill, as text cells around a
 * flag. Each constructor works out the columns from fixed edges and the UI scale and gives every
 * cell the room left by its neighbours. The setters then fill in the values, and the hill row
 * moves its flag when the size text changes.
 */
#include "online/cup_server_rows.h"

#include "engine/graphics/render_device.h"
#include "gui/flag_sprite.h"
#include "gui/label.h"
#include "gui/widget_sheet.h"

namespace
{

constexpr uint32_t kRowColour = 0xFFFF77u;
constexpr uint32_t kHighlightColour = 0x93F67Cu;

// With `right` set, x is the column's right edge and the text extends to the left of it. Labels
// start empty.
CMLabel* RowLabel(CMWindowManager* windowManager, float x, uint32_t colour, bool right)
{
    return new CMLabel(windowManager, x, 0.0f, std::u16string(), kDefaultFont, 24.0f, colour, 1.0f, 1.0f,
                       right ? 2u : 0u, 0, -1.0f, -1.0f);
}

} // namespace

CMCupServerPlayerRow::CMCupServerPlayerRow(CMWindowManager* windowManager, float x, float y)
    : CMUiElement(windowManager, x, y, 714.0f, 24.0f)
{
    // The flag's place depends on the scale: 300 at scale 1, 280 at scale 2. The name and nation
    // columns are measured back from it.
    const float flagX = 260.0f + 40.0f / DeviceOf(windowManager)->GetHalfwayUiScale();
    // The server's peer sends every text: each is held to its column.
    m_cells.Set(kName, RowLabel(windowManager, 4.0f, kRowColour, false),
                flagX - kNationCodeGap - kNationCodeRoom - kColumnGap - 4.0f);
    m_cells.Set(kNation, RowLabel(windowManager, flagX - kNationCodeGap, kRowColour, true), kNationCodeRoom);
    // The flag must exist before the rating cell is set, whose room starts at the flag's right
    // edge.
    m_flag.Reset(new CMFlagSprite(windowManager, flagX, 4.0f, 16.0f));
    m_cells.Set(kRating, RowLabel(windowManager, 694.0f, kRowColour, true),
                694.0f - (flagX + m_flag->GetWidth() + kColumnGap));
    // The cells are added in two steps, split at kRating, so that the flag comes between them in
    // the child order.
    m_cells.AddTo(*this, kName, kRating);
    AddChild(m_flag.Get());
    m_cells.AddTo(*this, kRating);
}

CMCupServerPlayerRow::~CMCupServerPlayerRow() = default;

void CMCupServerPlayerRow::SetNation(const std::u16string& code)
{
    m_cells.SetText(kNation, code);
    m_flag->SetNation(code);
}

CMCupServerHillRow::CMCupServerHillRow(CMWindowManager* windowManager, float x, float y, bool highlighted)
    : CMUiElement(windowManager, x, y, 384.0f, 24.0f)
{
    const float m = DeviceOf(windowManager)->GetHalfwayUiScale();
    const uint32_t colour = highlighted ? kHighlightColour : kRowColour;
    // Made before the name cell, which takes its room from the flag. The flag starts at 279 for
    // scale 1 and at 321.5 for scale 2.
    m_flag.Reset(new CMFlagSprite(windowManager, 364.0f - 85.0f / m, 5.0f, 16.0f));
    m_cells.Set(kName, RowLabel(windowManager, 4.0f, colour, false),
                GetRoomBeforeHillSize(4.0f, 364.0f, *m_flag));
    m_cells.Set(kSize, RowLabel(windowManager, 364.0f, colour, true), kHillSizeRoom);
    AddChild(m_cells.Get(kName));
    AddChild(m_flag.Get());
    AddChild(m_cells.Get(kSize));
}

CMCupServerHillRow::~CMCupServerHillRow() = default;

void CMCupServerHillRow::SetNation(const std::u16string& code)
{
    m_flag->SetNation(code);
}

void CMCupServerHillRow::SetSize(const std::u16string& text)
{
    // The text goes in first, because the flag is then placed against the label that holds it. The
    // last argument is the flag position from the constructor, so both expressions must stay
    // alike.
    m_cells.SetText(kSize, text);
    PlaceFlagBeforeText(*m_flag, *m_cells.Get(kSize),
                        364.0f - 85.0f / DeviceOf(GetWindowManager())->GetHalfwayUiScale());
}
