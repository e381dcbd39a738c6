/*
 * Builds list rows from labels, flags and icons placed by the row's width, and recolours them when
 * the button's visual state changes. The constructors create the parts, add them as children and
 * end with ShowNormal, which needs them to exist. Name boxes and replay rows get their colours
 * from the markable base through ApplyLook, while flag rows and result rows choose their own. A
 * result row also turns period masks into a list of markers, which Update cross-fades through two
 * label slots.
 */
#include "gui/list_buttons.h"

#include <algorithm>

#include "core/language_table.h"
#include "core/search_filter.h"
#include "engine/app/clock.h"
#include "engine/app/window_manager.h"
#include "engine/graphics/render_device.h"
#include "engine/sound/sound.h"
#include "engine/sprites/sprite_quad.h"
#include "gui/colour_functions.h"
#include "gui/flag_sprite.h"
#include "gui/label.h"
#include "gui/label_cells.h"
#include "gui/sprite_control.h"
#include "gui/unread_entry.h"
#include "gui/widget_sheet.h"

namespace
{

// The text size of a record key, and the room between it and its period
// figure.
constexpr float kRecordKeySize = 18.0f;
constexpr float kRecordPeriodGap = 2.0f;

// The caller takes the new label into a counted pointer. The layouts below rely on alignment 0
// starting the text at x and alignment 2 ending it there.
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
    // The flag takes 24 / scale units of the row, so its left edge moves with the UI scale while
    // its right edge stays put. With width 400 and no margin, a scale of 1 gives 372 and a scale
    // of 2 gives 384.
    const float flagX = width - rightMargin - 4.0f - 24.0f / a;
    // The name ends before the nation code, or before the flag.
    m_nameLabel.Reset(RowLabel(windowManager, 4.0f, height / 2.0f, name, 0, 24.0f));
    const float nameEnd = showNationCode ? flagX - kNationCodeGap - kNationCodeRoom : flagX;
    // The label itself starts at 4, so that offset comes off along with the gap. A name that must
    // end before 372 gets 372 - 8 - 4 = 360.
    m_nameLabel->SetClipWidth(nameEnd - kColumnGap - 4.0f);
    if (showNationCode)
    {
        m_nationLabel.Reset(
            RowLabel(windowManager, flagX - kNationCodeGap, height / 2.0f, nationCode, 2, 24.0f));
        m_nationLabel->SetClipWidth(kNationCodeRoom);
    }
    m_flag.Reset(new CMFlagSprite(windowManager, flagX, 5.0f, 16.0f));
    m_flag->SetNation(nationCode);
    // The code is kept apart from its label, which exists only when the code is shown, so that the
    // getter and the filter work for both kinds of row.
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
    // In another look the new colour waits, since painting it now would take away the highlighted
    // or pressed colour.
    if (GetVisualState() == kNormal)
        ShowNormal();
}

bool CMFlagListButton::MatchesFilter(const CMSearchFilter& filter) const
{
    return filter.Matches(m_nameLabel->GetText().c_str(), m_nationCode.c_str(), nullptr, nullptr, nullptr);
}

// The flag rests slightly faded at 229 and becomes opaque in the other two looks. The nation label
// takes the name's colour if there is one.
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

std::u16string GetRecordPeriodName(uint32_t period)
{
    static const char16_t* const kNames[4] = {u"1", u"7", u"30", u"365"};
    return period < 4 ? kNames[period] : std::u16string();
}

namespace
{

CMSpriteControl* IconControl(CMWindowManager* windowManager, CMSpriteQuad* sprite, float x)
{
    auto* icon = new CMSpriteControl(windowManager, sprite, x, 8.0f, 11.0f, 11.0f);
    icon->SetColour(0x99AAFFu);
    return icon;
}

} // namespace

CMNameBox::CMNameBox(CMWindowManager* windowManager, const std::u16string& name,
                     const std::u16string& nationCode, const std::u16string& secondText, float x, float y,
                     float width, float height, bool custom, bool leftIconVisible, bool rightIconVisible)
    : CMMarkableRowButton(windowManager, x, y, width, height), m_custom(custom)
{
    // The name ends before the hill size, which ends before the flag.
    m_nameLabel.Reset(RowLabel(windowManager, 4.0f, height / 2.0f, std::u16string(), 0, 24.0f));
    // The second text ends at width - 85 and may reach kHillSizeRoom to the left of that, so the
    // name must stop one gap earlier, counted from its own start at 4.
    m_nameLabel->SetClipWidth(width - 85.0f - kHillSizeRoom - kColumnGap - 4.0f);
    // The label was made empty because SetName composes the shown text. It reads m_custom, which
    // the initialiser list has already set.
    SetName(name);
    m_flag.Reset(new CMFlagSprite(windowManager, width - 65.0f, 5.0f, 16.0f));
    m_flag->SetNation(nationCode);
    m_secondLabel.Reset(RowLabel(windowManager, width - 85.0f, height / 2.0f, secondText, 2, 24.0f));
    m_secondLabel->SetClipWidth(kHillSizeRoom);
    // Colour key none: as the first load of the sheet a key would make every
    // opaque white texel of it transparent for all widgets.
    m_rightSprite.Reset(CreateSheetSprite(windowManager, {49, 226, 80, 254}));
    m_rightIcon.Reset(IconControl(windowManager, m_rightSprite.Get(), width - 15.0f));
    m_leftSprite.Reset(CreateSheetSprite(windowManager, {85, 226, 114, 254}));
    m_leftIcon.Reset(IconControl(windowManager, m_leftSprite.Get(), width - 30.0f));
    AddChild(m_rightIcon.Get());
    AddChild(m_leftIcon.Get());
    m_nationCode = nationCode;
    AddChild(m_nameLabel.Get());
    AddChild(m_secondLabel.Get());
    AddChild(m_flag.Get());
    // Going through the setters keeps the stored flags and the visibility of the controls in step
    // from the start. Both icons must exist by now.
    SetRightIconVisible(rightIconVisible);
    SetLeftIconVisible(leftIconVisible);
    ShowNormal();
}

CMNameBox::~CMNameBox()
{
    // The icons were given their sprites as plain pointers, so these two references go before the
    // sprite members are destroyed.
    m_leftIcon.Release();
    m_rightIcon.Release();
}

void CMNameBox::SetName(const std::u16string& text)
{
    m_name = text;
    ShowName();
}

void CMNameBox::SetUnreadCause(const std::u16string& cause)
{
    m_unreadCause = cause;
    // The text changes at once in every look, but the colour only at rest. Clearing the cause
    // there paints the usual colour over the red one.
    ShowName();
    if (GetVisualState() == kNormal)
        ShowNormal();
}

void CMNameBox::ShowName()
{
    // The text is always composed from the bare m_name, so repeated calls never pile up marks. A
    // custom "Hill" is passed on as "Hill*", and the cause is joined to that.
    m_nameLabel->SetText(NameWithUnreadCause(m_custom ? m_name + u"*" : m_name, m_unreadCause));
}

void CMNameBox::ShowNormal()
{
    // The base look colours the name too, so the unread colour has to come after it or it would be
    // overwritten. A marked row with a cause therefore keeps a red name at rest.
    CMMarkableRowButton::ShowNormal();
    if (!m_unreadCause.empty())
        m_nameLabel->SetColour(kUnreadEntryColour);
}

const std::u16string& CMNameBox::GetText() const
{
    return m_nameLabel->GetText();
}

void CMNameBox::SetSecondText(const std::u16string& text)
{
    m_secondLabel->SetText(text);
}

const std::u16string& CMNameBox::GetSecondText() const
{
    return m_secondLabel->GetText();
}

void CMNameBox::SetNationCode(const std::u16string& code)
{
    m_flag->SetNation(code);
    m_nationCode = code;
}

void CMNameBox::SetLeftIconVisible(bool visible)
{
    m_leftIconVisible = visible;
    m_leftIcon->SetVisible(visible);
}

void CMNameBox::SetRightIconVisible(bool visible)
{
    m_rightIconVisible = visible;
    m_rightIcon->SetVisible(visible);
}

bool CMNameBox::MatchesFilter(const CMSearchFilter& filter) const
{
    // The name is searched as it is shown, so the words of an unread cause can match as well.
    return filter.Matches(GetText().c_str(), m_nationCode.c_str(), GetSecondText().c_str(), nullptr, nullptr);
}

void CMNameBox::ApplyLook(uint32_t colour, uint32_t alpha)
{
    m_nameLabel->SetColour(colour);
    m_secondLabel->SetColour(colour);
    // The flag and icons fade half as far from opaque as the look asks: an alpha of 204 gives (204
    // + 255) / 2 = 229, and 144 gives 199.
    const uint32_t faded = (alpha + 255u) / 2u;
    m_flag->SetAlpha(faded);
    m_leftIcon->SetAlpha(faded);
    m_rightIcon->SetAlpha(faded);
}

CMReplayListButton::CMReplayListButton(CMWindowManager* windowManager, const std::u16string& name,
                                       const std::u16string& nationCode, float x, float y, float width,
                                       float height)
    : CMMarkableRowButton(windowManager, x, y, width, height)
{
    const float u = DeviceOf(windowManager)->GetHalfwayUiScale();
    // The code ends one gap before the flag, whose left edge depends on the scale. With width 500,
    // the flag starts at 444 for a scale of 1 and at 424 for a scale of 2.
    const float nationRight = width - 96.0f + 40.0f / u - kNationCodeGap;
    m_nameLabel.Reset(RowLabel(windowManager, 0.0f, height / 2.0f, name, 0, 24.0f));
    // This name starts at 0, so no left offset is taken off its room.
    m_nameLabel->SetClipWidth(nationRight - kNationCodeRoom - kColumnGap);
    AddChild(m_nameLabel.Get());
    m_nationLabel.Reset(RowLabel(windowManager, nationRight, height / 2.0f, std::u16string(), 2, 24.0f));
    m_nationLabel->SetClipWidth(kNationCodeRoom);
    AddChild(m_nationLabel.Get());
    m_flag.Reset(new CMFlagSprite(windowManager, width - 96.0f + 40.0f / u, 5.0f, 16.0f));
    m_flag->SetNation(nationCode);
    AddChild(m_flag.Get());
    ShowNormal();
}

CMReplayListButton::~CMReplayListButton() = default;

void CMReplayListButton::SetName(const std::u16string& text)
{
    m_nameLabel->SetText(text);
}

void CMReplayListButton::SetNationCode(const std::u16string& code)
{
    m_nationLabel->SetText(code);
    m_flag->SetNation(code);
}

void CMReplayListButton::ApplyLook(uint32_t colour, uint32_t alpha)
{
    m_nameLabel->SetColour(colour);
    m_nationLabel->SetColour(colour);
    m_flag->SetAlpha((alpha + 255u) / 2u);
}

CMResultRowButton::CMResultRowButton(CMWindowManager* windowManager, float x, float y, float width,
                                     float height, uint32_t baseColour, float textSize)
    : CMButtonBase(windowManager, x, y, width, height), m_baseColour(baseColour),
      m_highlightSound(GetWidgetSound(windowManager, kHighlightSound)),
      m_pressSound(GetWidgetSound(windowManager, kPressSound))
{
    const float u = DeviceOf(windowManager)->GetHalfwayUiScale();
    // The left text ends at width - 40 and the right one begins a unit further on. They grow away
    // from each other, so a change in either never moves the point where they meet.
    m_left.Reset(RowLabel(windowManager, width - 40.0f, height / 2.0f - 2.0f, std::u16string(), 2, textSize));
    AddChild(m_left.Get());
    m_right.Reset(
        RowLabel(windowManager, width - 39.0f, height / 2.0f - 2.0f, std::u16string(), 0, textSize));
    AddChild(m_right.Get());
    // Both slots lie in the same place, so that one marker can fade out under the next. They stay
    // hidden until SetRecordMarkers has something to show.
    for (size_t slot = 0; slot < 2; ++slot)
    {
        m_markerKeys[slot].Reset(
            RowLabel(windowManager, width - 27.0f, 12.0f, std::u16string(), 0, kRecordKeySize));
        m_markerPeriods[slot].Reset(
            RowLabel(windowManager, width - 27.0f + 16.0f / u, 5.0f, std::u16string(), 0, 14.0f));
        m_markerKeys[slot]->SetVisible(false);
        m_markerPeriods[slot]->SetVisible(false);
        AddChild(m_markerKeys[slot].Get());
        AddChild(m_markerPeriods[slot].Get());
    }
    ShowNormal();
}

CMResultRowButton::~CMResultRowButton() = default;

void CMResultRowButton::SetLeftText(const std::u16string& text)
{
    m_left->SetText(text);
}

void CMResultRowButton::SetRightText(const std::u16string& text)
{
    m_right->SetText(text);
}

void CMResultRowButton::SetRecordMarkers(uint32_t worldMask, uint32_t nationalMask, uint32_t personalMask,
                                         uint32_t orderRow)
{
    // Each row lists period bits in the order they are tried. All start with 4 and end with 0; row
    // 1 tries 7 days before 30, and row 2 tries 7 days before 365 as well.
    static const uint32_t kOrders[3][5] = {{4, 3, 2, 1, 0}, {4, 3, 1, 2, 0}, {4, 1, 3, 2, 0}};
    m_markers.clear();
    // The masks and the order come from peers: only the five periods and the
    // three orders exist.
    const uint32_t masks[3] = {worldMask & 0x1Fu, nationalMask & 0x1Fu, personalMask & 0x1Fu};
    static const char16_t* const kKeys[3] = {u"OWR", u"ONR", u"OPB"};
    if (orderRow < 3 && (masks[0] | masks[1] | masks[2]) != 0)
    {
        const CMLanguageTable& texts = *GetWindowManager()->GetLanguageTable();
        // Each kind adds at most one marker, the first period of the order that its mask holds,
        // and a later kind must find one at an earlier position. In order row 0, a world mask of
        // 0x04 gives "30" at position 2. A national mask of 0x0C then gives "365" at position 1. A
        // personal mask of 0x04 gives nothing, as only position 0 is left. A kind that finds
        // nothing leaves the limit as it was.
        uint32_t limit = 5;
        for (int kind = 0; kind < 3; ++kind)
        {
            uint32_t found = limit;
            for (uint32_t i = 0; i < limit; ++i)
            {
                const uint32_t period = kOrders[orderRow][i];
                if ((masks[kind] & (1u << period)) != 0)
                {
                    m_markers.push_back({texts.GetText(kKeys[kind]), GetRecordPeriodName(period)});
                    found = i;
                    break;
                }
            }
            limit = found;
        }
    }
    for (size_t slot = 0; slot < 2; ++slot)
    {
        m_markerKeys[slot]->SetVisible(m_markers.size() > slot);
        m_markerPeriods[slot]->SetVisible(m_markers.size() > slot);
    }
    // Update leaves a single marker alone, so it is written here once, at full alpha in case an
    // earlier fade left the slot faint. With two or more, Update fills both slots.
    if (m_markers.size() == 1)
        ShowMarker(0, 0, 255);
}

void CMResultRowButton::ShowMarker(size_t slot, size_t marker, uint32_t alpha)
{
    CMLabel& key = *m_markerKeys[slot];
    CMLabel& period = *m_markerPeriods[slot];
    // Our font's record keys are wider than the room the period figure
    // leaves them: the figure moves right as far as its key needs. The cell
    // does not draw a label whose anchor lies past its edge, so a key too wide
    // for that is fitted to the room before the edge.
    key.SetTextSize(
        key.GetSizeToFit(m_markers[marker].key, kRecordKeySize, GetWidth() - key.GetX() - kRecordPeriodGap));
    key.SetText(m_markers[marker].key);
    period.SetText(m_markers[marker].period);
    // The width is measured after SetText, as it must be that of the new key. At a scale of 1 the
    // usual offset is 16: a key 10 wide keeps it, since 10 + 2 is less, while a key 30 wide moves
    // the figure to 32.
    const float usual = 16.0f / DeviceOf(GetWindowManager())->GetHalfwayUiScale();
    const float periodX = key.GetX() + std::max(usual, key.GetTextWidth(0) + kRecordPeriodGap);
    // Update comes through here again and again, so the label is moved only when its place
    // differs.
    if (period.GetX() != periodX)
        period.SetPosition(periodX, period.GetY());
    key.SetAlpha(alpha);
    period.SetAlpha(alpha);
}

void CMResultRowButton::Update()
{
    const size_t n = m_markers.size();
    if (n < 2)
        return;
    const uint32_t now = GetWindowManager()->GetClock()->GetTime();
    // Slot 0 fades out over the first 400 ms of each 1500, and slot 1 fades in from 100 to 500. At
    // t = 300 the factors are 0.25 and 0.5, which give alphas of 63 and 127.
    const uint32_t t = now % 1500u;
    const float fadeIn = t < 100 ? 0.0f : t < 500 ? static_cast<float>(t - 100) * 0.0025f : 1.0f;
    const float fadeOut = t < 400 ? static_cast<float>(400 - t) * 0.0025f : 0.0f;
    // Slot 1 holds the marker after slot 0's. When the period turns, slot 0 takes over that marker
    // at full alpha, so the change of slots does not show. With three markers at 3000 ms, slot 0
    // has marker 2 and slot 1 has marker 0.
    ShowMarker(0, (now / 1500u) % n, static_cast<uint32_t>(fadeOut * 255.0f));
    // The sum is made in 64 bits, because near the end of the 32-bit clock adding 1500 would wrap
    // and pick a wrong marker.
    ShowMarker(1, static_cast<size_t>((static_cast<uint64_t>(now) + 1500u) / 1500u % n),
               static_cast<uint32_t>(fadeIn * 255.0f));
}

void CMResultRowButton::SetBaseColour(uint32_t colour)
{
    m_baseColour = colour;
    if (GetVisualState() == kNormal)
        ShowNormal();
}

void CMResultRowButton::ApplyColour(uint32_t colour)
{
    // Hidden marker labels are coloured too, so a marker that appears later already has the colour
    // of the current look.
    for (CMLabel* label : {m_left.Get(), m_right.Get(), m_markerKeys[0].Get(), m_markerPeriods[0].Get(),
                           m_markerKeys[1].Get(), m_markerPeriods[1].Get()})
        label->SetColour(colour);
}

void CMResultRowButton::ShowNormal()
{
    ApplyColour(ScaleColour(m_baseColour, m_dimmed ? 0.7f : 1.0f));
}

void CMResultRowButton::ShowHighlighted()
{
    // A dimmed row keeps its dimmed resting colour when highlighted or pressed, and only the sound
    // answers.
    ApplyColour(m_dimmed ? ScaleColour(m_baseColour, 0.7f) : 0x77FFFFu);
    PlayWidgetSound(m_highlightSound);
}

void CMResultRowButton::ShowPressed()
{
    ApplyColour(m_dimmed ? ScaleColour(m_baseColour, 0.7f) : 0xEEFFFFu);
    PlayWidgetSound(m_pressSound);
}
