/*
 * Builds the rows of the lobby's server, chatter and friend lists and paints them by state. Each
 * constructor fixes its column positions, and one shared helper places the flag, so that nation
 * code, flag and neighbouring columns stay in step. In the clickable rows the joinable flag and
 * the button state together pick the colour, and changing the flag repaints at once. Clicks end in
 * the lobby screen: a server row calls it directly, while a friend's entry signals its enclosing
 * row, which passes the call on.
 */
#include "online/lobby_rows.h"

#include "core/language_table.h"
#include "engine/app/window_manager.h"
#include "engine/graphics/render_device.h"
#include "engine/sound/sound.h"
#include "gui/buttons.h"
#include "gui/flag_sprite.h"
#include "gui/label.h"
#include "gui/widget_sheet.h"
#include "online/lobby_screen.h"

namespace
{


// With right set, x is the column's right edge, where the text ends; otherwise the text begins at
// x.
CMLabel* MakeRowLabel(CMWindowManager* windowManager, float x, uint32_t colour, bool right)
{
    return new CMLabel(windowManager, x, 0.0f, std::u16string(), kDefaultFont, 24.0f, colour, 1.0f, 1.0f,
                       right ? 2u : 0u, 0, -1.0f, -1.0f);
}

// The offset from the column shrinks as the scale grows: for column 350 the flag stands at 390
// with a scale of 1 and at 370 with a scale of 2.
float LobbyFlagX(CMWindowManager* windowManager, float column)
{
    return column + 40.0f / DeviceOf(windowManager)->GetHalfwayUiScale();
}

CMFlagSprite* MakeFlag(CMWindowManager* windowManager, float column)
{
    return new CMFlagSprite(windowManager, LobbyFlagX(windowManager, column), 4.0f, 16.0f);
}

// The nation code of a column ends just before the column's flag: our font's
// codes are wider than the room the column leaves before the flag.
CMLabel* MakeNationLabel(CMWindowManager* windowManager, float column, uint32_t colour)
{
    return MakeRowLabel(windowManager, LobbyFlagX(windowManager, column) - kNationCodeGap, colour, true);
}

// Colours of the clickable rows by look and joinable flag.
struct Look
{
    uint32_t joinable;
    uint32_t closed;
};
constexpr Look kLookNormal = {0xFFFF77u, 0xDEB702u};
constexpr Look kLookPressed = {0xEEFFFFu, 0xCDB78Au};
constexpr Look kLookHighlighted = {0x77FFFFu, 0x56B78Au};

} // namespace

// --- server entry -----------------------------------------------------------

CMLobbyServerEntry::CMLobbyServerEntry(CMWindowManager* windowManager, CMLobbyScreen* lobby, float x, float y)
    : CMButtonBase(windowManager, x, y, 1164.0f, 24.0f), m_lobby(lobby)
{
    m_bar.Reset(new CMHighlightBox(windowManager, 0.0f, 0.0f, 1164.0f, 24.0f));
    AddChild(m_bar.Get());
    m_highlightSound = GetWidgetSound(windowManager, u"Sounds\\highlight.ogg");
    m_downSound = GetWidgetSound(windowManager, u"Sounds\\down.ogg");
    // The server's peer sends every text but the type and the password (the
    // game's own words): each is held to its column. The state and its extra
    // text share the state column: the extra text may reach back over the
    // state, as its place always let it.
    const float nationRight = LobbyFlagX(windowManager, 350.0f) - kNationCodeGap;
    // One place per Cell in the order of the enum, since the loop below uses the index as the
    // cell. The widths follow from the neighbours: the rating may run from 600 to kColumnGap
    // before 740, while the extra text gets 1030 - 908 = 122 and the state 990 - 908 = 82, both
    // reaching back to 908.
    const struct
    {
        float x;
        bool right;
        float width;
    } places[kCellCount] = {{4.0f, false, nationRight - kNationCodeRoom - kColumnGap - 4.0f},
                            {350.0f, false, kNationCodeRoom},
                            {450.0f, false, 0.0f},
                            {600.0f, false, 740.0f - kColumnGap - 600.0f},
                            {740.0f, false, 0.0f},
                            {900.0f, true, 900.0f - 808.0f},
                            {990.0f, true, 990.0f - 908.0f},
                            {1030.0f, true, 1030.0f - 908.0f},
                            {1144.0f, true, 1144.0f - 1030.0f - kColumnGap}};
    // The nation's x is the column start, not the label's edge: MakeNationLabel moves it to just
    // before the flag and aligns it right, so that entry's right value goes unread.
    for (uint32_t i = 0; i < kCellCount; ++i)
        m_cells.Set(i,
                    i == kNation
                        ? MakeNationLabel(windowManager, places[i].x, kLookNormal.closed)
                        : MakeRowLabel(windowManager, places[i].x, kLookNormal.closed, places[i].right),
                    places[i].width);
    m_cells.AddTo(*this);
    m_flag.Reset(MakeFlag(windowManager, 350.0f));
    AddChild(m_flag.Get());
    m_joinable = false;
    ShowNormal();
}

CMLobbyServerEntry::~CMLobbyServerEntry() = default;

// Code and flag change together here; SetText on kNation would leave the old flag standing.
void CMLobbyServerEntry::SetNationLimit(const std::u16string& text)
{
    m_cells.SetText(kNation, text);
    m_flag->SetNation(text);
}

// SetState and SetStateTotal only store their halves, so nothing changes on screen until this
// joins them: 3 and 8 become 3/8.
void CMLobbyServerEntry::ShowState()
{
    m_cells.SetText(kState, m_state + u"/" + m_stateTotal);
}

void CMLobbyServerEntry::ShowPlayers()
{
    m_cells.SetText(kPlayers, m_players + u"/" + m_playersTotal);
}

// Unlike the state's halves this shows at once. The brackets belong to the cell only, the field
// keeps the plain text, and an empty text still shows as ().
void CMLobbyServerEntry::SetStateExtra(const std::u16string& text)
{
    m_stateExtra = text;
    m_cells.SetText(kStateExtra, u"(" + text + u")");
}

// Repaints with the normal look, so a row that is highlighted at that moment loses its highlight
// until ShowHighlighted is called again.
void CMLobbyServerEntry::SetJoinable(bool joinable)
{
    m_joinable = joinable;
    ShowNormal();
}

void CMLobbyServerEntry::Colour(uint32_t colour)
{
    m_cells.SetColourAll(colour);
}

void CMLobbyServerEntry::OnClick()
{
    if (m_lobby != nullptr)
        m_lobby->OnServerChosen(this);
}

void CMLobbyServerEntry::ShowNormal()
{
    Colour(m_joinable ? kLookNormal.joinable : kLookNormal.closed);
}

// The sound goes with the call, not with a change of colour, so calling this merely to repaint
// would be heard.
void CMLobbyServerEntry::ShowPressed()
{
    Colour(m_joinable ? kLookPressed.joinable : kLookPressed.closed);
    PlayWidgetSound(m_downSound);
}

void CMLobbyServerEntry::ShowHighlighted()
{
    Colour(m_joinable ? kLookHighlighted.joinable : kLookHighlighted.closed);
    PlayWidgetSound(m_highlightSound);
}

// --- chatter row --------------------------------------------------------------

CMLobbyChatterRow::CMLobbyChatterRow(CMWindowManager* windowManager, float x, float y, uint32_t colour)
    : CMNationChatRow(windowManager, x, y, 1164.0f + 16.0f - 16.0f / DeviceOf(windowManager)->GetUiScale(),
                      24.0f, kCellCount, kNation)
{
    // The name ends before the chat-off dot, the rating after the flag.
    m_cells.Set(kName, MakeRowLabel(windowManager, 4.0f, colour, false), 270.0f - 4.0f - 4.0f);
    AddChild(m_cells.Get(kName));
    m_marker.Reset(MakeChatOffMarker(windowManager, 270.0f));
    AddChild(m_marker.Get());
    m_cells.Set(kNation, MakeNationLabel(windowManager, 300.0f, colour), kNationCodeRoom);
    AddChild(m_cells.Get(kNation));
    m_flag.Reset(MakeFlag(windowManager, 300.0f));
    AddChild(m_flag.Get());
    // The flag must exist first: the rating's room is what remains between the flag's right edge
    // plus kColumnGap and the right end at 1144.
    m_cells.Set(kRating, MakeRowLabel(windowManager, 1144.0f, colour, true),
                1144.0f - (m_flag->GetX() + m_flag->GetWidth() + kColumnGap));
    AddChild(m_cells.Get(kRating));
}

CMLobbyChatterRow::~CMLobbyChatterRow() = default;

// --- friend entry ---------------------------------------------------------------

CMLobbyListEntry::CMLobbyListEntry(CMWindowManager* windowManager, float x, float y)
    : CMButtonBase(windowManager, x, y, 960.0f, 20.0f)
{
    m_highlightSound = GetWidgetSound(windowManager, u"Sounds\\highlight.ogg");
    m_downSound = GetWidgetSound(windowManager, u"Sounds\\down.ogg");
    const float nationRight = LobbyFlagX(windowManager, 300.0f) - kNationCodeGap;
    m_cells.Set(kName, MakeRowLabel(windowManager, 4.0f, kLookNormal.closed, false),
                nationRight - kNationCodeRoom - kColumnGap - 4.0f);
    m_cells.Set(kNation, MakeNationLabel(windowManager, 300.0f, kLookNormal.closed), kNationCodeRoom);
    m_cells.Set(kRating, MakeRowLabel(windowManager, 450.0f, kLookNormal.closed, false),
                610.0f - kColumnGap - 450.0f);
    m_cells.Set(kPresence, MakeRowLabel(windowManager, 610.0f, kLookNormal.closed, false),
                GetWidth() - 610.0f);
    // The cells go in as two runs, the second starting at kRating, so the flag comes between
    // nation and rating in the child order.
    m_cells.AddTo(*this, kName, kRating);
    m_flag.Reset(MakeFlag(windowManager, 300.0f));
    AddChild(m_flag.Get());
    m_cells.AddTo(*this, kRating);
    m_joinable = false;
    ShowNormal();
}

CMLobbyListEntry::~CMLobbyListEntry() = default;

void CMLobbyListEntry::SetNation(const std::u16string& code)
{
    m_cells.SetText(kNation, code);
    m_flag->SetNation(code);
    m_flag->SetAlpha(m_joinable ? 238u : 144u);
}

void CMLobbyListEntry::SetJoinable(bool joinable)
{
    m_joinable = joinable;
    ShowNormal();
}

// The flag is given an alpha rather than the text colour; in all three looks a closed friend's
// flag is fainter than a joinable one's.
void CMLobbyListEntry::Colour(uint32_t colour, uint32_t flagAlpha)
{
    m_cells.SetColourAll(colour);
    m_flag->SetAlpha(flagAlpha);
}

void CMLobbyListEntry::ShowNormal()
{
    if (m_joinable)
        Colour(kLookNormal.joinable, 204);
    else
        Colour(kLookNormal.closed, 144);
}

void CMLobbyListEntry::ShowPressed()
{
    if (m_joinable)
        Colour(kLookPressed.joinable, 255);
    else
        Colour(kLookPressed.closed, 221);
    PlayWidgetSound(m_downSound);
}

void CMLobbyListEntry::ShowHighlighted()
{
    if (m_joinable)
        Colour(kLookHighlighted.joinable, 255);
    else
        Colour(kLookHighlighted.closed, 204);
    PlayWidgetSound(m_highlightSound);
}

// --- friend row -------------------------------------------------------------------

CMLobbyFriendRow::CMLobbyFriendRow(CMWindowManager* windowManager, CMLobbyScreen* lobby, float x, float y)
    : CMHighlightBox(windowManager, x, y, 1164.0f, 24.0f), m_lobby(lobby)
{
    m_entry.Reset(new CMLobbyListEntry(windowManager, 0.0f, 0.0f));
    // The entry has no lobby pointer of its own, so the row listens for its clicks.
    m_entry->Connect(CMUiEvent::kClick, this, &CMLobbyFriendRow::OnEntryClicked, 0);
    AddChild(m_entry.Get());
    const std::u16string& text = windowManager->GetLanguageTable()->GetText(u"OGLR01");
    const float w = MeasureCaption(windowManager, text);
    // The right end stays at 1159 whatever the caption's width: with w = 100 the button starts at
    // 1029 and is 130 wide. A caption wider than 169 would start it left of 960, inside the entry.
    m_remove.Reset(new CMCaptionButton(windowManager, text, 1129.0f - w, 0.0f, w + 30.0f, 20.0f));
    m_remove->Connect(CMUiEvent::kClick, this, &CMLobbyFriendRow::OnRemoveClicked, 0);
    AddChild(m_remove.Get());
}

CMLobbyFriendRow::~CMLobbyFriendRow() = default;

void CMLobbyFriendRow::OnEntryClicked(int32_t)
{
    if (m_lobby != nullptr)
        m_lobby->JoinServerByName(m_entry.Get());
}

// This only raises the question; the row stays until the lobby gets a yes.
void CMLobbyFriendRow::OnRemoveClicked(int32_t)
{
    if (m_lobby != nullptr)
        m_lobby->AskRemoveFriend(m_entry.Get());
}
