/*
 * Lays out one hill as a clickable item, and pairs such an item with a delete button for the
 * installed list. The constructor places the columns once, measured from the right edge, so a
 * wider item gives its extra room to the place name. After that only colour and alpha change:
 * ApplyLook passes them to the parts, and ShowNormal then puts the unread colour back on the place
 * label.
 */
#include "records/custom_hill_item.h"

#include "core/search_filter.h"
#include "engine/app/window_manager.h"
#include "engine/graphics/render_device.h"
#include "engine/sound/sound.h"
#include "engine/sprites/sprite_quad.h"
#include "gui/buttons.h"
#include "gui/flag_sprite.h"
#include "gui/label.h"
#include "gui/label_cells.h"
#include "gui/sprite_control.h"
#include "gui/unread_entry.h"
#include "gui/widget_sheet.h"

namespace
{

constexpr float kHeight = 25.0f;

// With alignment 0, x is the left edge of the text; with alignment 2 it is the right edge, as for
// the size and version columns.
CMLabel* ItemLabel(CMWindowManager* windowManager, float x, const std::u16string& text, uint32_t alignment)
{
    return new CMLabel(windowManager, x, kHeight / 2.0f, text, kDefaultFont, 24.0f, 0xFFFF77u, 1.0f, 1.0f,
                       alignment, 1, -1.0f, -1.0f);
}

CMSpriteControl* Indicator(CMWindowManager* windowManager, CMSpriteQuad* sprite, float x, bool shown)
{
    auto* icon = new CMSpriteControl(windowManager, sprite, x, 8.0f, 11.0f, 11.0f);
    icon->SetColour(0x99AAFFu);
    icon->SetVisible(shown);
    return icon;
}

} // namespace

CMCustomHillItem::CMCustomHillItem(CMWindowManager* windowManager, const CMCustomHillItemText& text, float x,
                                   float y, float width)
    : CMHillListButton(windowManager, x, y, width, kHeight, {0xFFFF77u, 0xEEFFFFu, 0x77FFFFu}), m_text(text)
{
    const float r = width;
    // A display text takes 100 units at the right and moves the other right-hand columns left by
    // as much: at width 540 the version ends at 425 instead of 525.
    const float e = text.display.empty() ? 0.0f : 100.0f;
    // The hills server names the hill and may add a text of its own: each
    // keeps to its column.
    m_place.Reset(ItemLabel(windowManager, 4.0f, NameWithUnreadCause(text.place, text.unreadCause), 0));
    // The place starts at 4, so this width ends it kColumnGap before the room kept for the size.
    m_place->SetClipWidth(r - 135.0f - e - kHillSizeRoom - kColumnGap - 4.0f);
    m_size.Reset(ItemLabel(windowManager, r - 135.0f - e, text.size, 2));
    m_size->SetClipWidth(kHillSizeRoom);
    m_flag.Reset(new CMFlagSprite(windowManager, r - 115.0f - e, 5.0f, 16.0f));
    m_flag->SetNation(text.nation);
    m_firstSprite.Reset(CreateSheetSprite(windowManager, {85, 226, 114, 254}));
    m_first.Reset(Indicator(windowManager, m_firstSprite.Get(), r - 80.0f - e, text.cpuTable));
    m_secondSprite.Reset(CreateSheetSprite(windowManager, {49, 226, 80, 254}));
    m_second.Reset(Indicator(windowManager, m_secondSprite.Get(), r - 65.0f - e, text.inRecords));
    m_version.Reset(ItemLabel(windowManager, r - 15.0f - e, text.version, 2));
    AddChild(m_place.Get());
    AddChild(m_size.Get());
    AddChild(m_flag.Get());
    AddChild(m_first.Get());
    AddChild(m_second.Get());
    AddChild(m_version.Get());
    if (!text.display.empty())
    {
        m_display.Reset(ItemLabel(windowManager, r - 15.0f, text.display, 2));
        m_display->SetClipWidth(e - kColumnGap);
        AddChild(m_display.Get());
    }
    // Comes after the parts are made: ShowNormal uses m_place, and ApplyLook uses the flag and
    // both indicators, without a null check.
    ShowNormal();
}

CMCustomHillItem::~CMCustomHillItem()
{
    m_first.Release();
    m_second.Release();
}

bool CMCustomHillItem::Matches(const CMSearchFilter& filter) const
{
    return filter.Matches(m_text.place.c_str(), m_text.nation.c_str(), m_text.size.c_str(),
                          m_text.display.c_str(), nullptr);
}

void CMCustomHillItem::ShowNormal()
{
    // The base class goes first, as its normal colour would otherwise replace the unread colour.
    CMHillListButton::ShowNormal();
    if (!m_text.unreadCause.empty())
        m_place->SetColour(kUnreadEntryColour);
}

void CMCustomHillItem::ApplyLook(uint32_t colour, uint32_t alpha)
{
    for (CMLabel* label : {m_place.Get(), m_size.Get(), m_version.Get(), m_display.Get()})
    {
        // m_display stays null for an item without a display text.
        if (label != nullptr)
        {
            label->SetColour(colour);
            label->SetAlpha(alpha);
        }
    }
    // The pictures fade half as far as the text: alpha 255 stays 255, 101 gives 178 and 0 gives
    // 127.
    const uint32_t faded = (alpha + 255u) / 2u;
    m_flag->SetAlpha(faded);
    m_first->SetAlpha(faded);
    m_second->SetAlpha(faded);
}

CMCustomHillRow::CMCustomHillRow(CMWindowManager* windowManager, const CMCustomHillItemText& text, float x,
                                 float y, float width)
    : CMUiElement(windowManager, x, y, width, kHeight)
{
    const float a = DeviceOf(windowManager)->GetUiScale();
    m_item.Reset(new CMCustomHillItem(windowManager, text, 0.0f, 0.0f, width - 35.0f));
    // The button's width is divided by the UI scale: in a row 495 wide it starts at 467 with scale
    // 1 and at 479 with scale 2, while the item ends at 460.
    m_delete.Reset(new CMIconButton(windowManager, width - 4.0f - 24.0f / a, 0.0f, 24.0f, 24.0f));
    AddChild(m_item.Get());
    AddChild(m_delete.Get());
    // The button is made for an unread row too and just hidden, so GetDeleteButton gives callers
    // an object to connect to.
    m_delete->SetVisible(text.unreadCause.empty());
}

CMCustomHillRow::~CMCustomHillRow() = default;
