/*
 * Builds the rows of the start lists and keeps the colour of a row's main button in step with the
 * state of its entry. A row's constructor hands new buttons to Build, which must run before the
 * setters, as they use the main button without a check. The main colour, the missing flag and the
 * unread cause are stored apart and ShowMainColour chooses between them, so they may change in any
 * order. A team row uses an item list as its main button and colours its member markers through
 * it.
 */
#include "gui/team_rows.h"

#include "core/exception.h"
#include "core/search_filter.h"
#include "engine/sprites/sprite_quad.h"
#include "gui/buttons.h"
#include "gui/drag_handle.h"
#include "gui/unread_entry.h"
#include "gui/widget_sheet.h"

namespace
{

constexpr uint32_t kNoMember = 0xFF0000u;
constexpr uint32_t kPlayerColour = 0xCCFFFFu;
constexpr uint32_t kPlainColour = 0xFFFF77u;

uint32_t MarkerColour(const std::u16string& marker)
{
    return marker.empty() ? kPlainColour : kPlayerColour;
}

uint32_t MemberColour(const std::u16string* marker)
{
    // Null and empty are different answers: a null marker gives red, a marker with an empty text
    // gives 0xFFFF77.
    return marker == nullptr ? kNoMember : MarkerColour(*marker);
}

CMFlagListButton* MainButton(CMWindowManager* windowManager, const std::u16string& name,
                             const std::u16string& nationCode, const std::u16string& key, float width)
{
    return new CMFlagListButton(windowManager, name, nationCode, key, 0.0f, 0.0f, width, 25.0f, true, 0.0f);
}

} // namespace

CMTeamMemberBox::CMTeamMemberBox(CMWindowManager* windowManager, float x, float y)
    : CMSpriteControl(windowManager, nullptr, x, y, 9.0f, 23.0f),
      m_sprite(CreateSheetSprite(windowManager, {86, 152, 101, 183}))
{
    // The base is constructed before m_sprite, so it starts without a drawable and gets the sprite
    // only here.
    SetDrawable(m_sprite.Get());
}

CMTeamMemberBox::~CMTeamMemberBox()
{
    // Has to happen while m_sprite is still held: SetDrawable hides the old drawable before it
    // forgets the pointer.
    SetDrawable(nullptr);
}

CMItemList::CMItemList(CMWindowManager* windowManager, const std::u16string& name,
                       const std::u16string& nationCode, const std::u16string& key, uint32_t memberCount,
                       float x, float y, float width, float height, bool showNationCode)
    : CMFlagListButton(windowManager, name, nationCode, key, x, y, width, height, showNationCode,
                       static_cast<float>(memberCount) * 12.0f + 15.0f),
      m_count(memberCount)
{
    // It holds four markers; a team of more members cannot be shown.
    if (memberCount > kMaxMembers)
        throw CMExceptionInvalidData();
    for (uint32_t i = 0; i < memberCount; ++i)
    {
        // The markers are laid out from the right edge: with a width of 400 and 3 members they
        // stand at 364, 376 and 388.
        m_icons[i].Reset(new CMTeamMemberBox(
            windowManager, width - static_cast<float>(memberCount) * 12.0f + 12.0f * static_cast<float>(i),
            1.0f));
        // The same alpha as ShowNormal gives, so new markers match a button at rest.
        m_icons[i]->SetAlpha(204);
        AddChild(m_icons[i].Get());
    }
}

CMItemList::~CMItemList() = default;

void CMItemList::SetItemState(uint32_t index, uint32_t colour)
{
    if (index < m_count)
        m_icons[index]->SetColour(colour);
}

uint32_t CMItemList::GetItemState(uint32_t index) const
{
    // An index past the members gives 0, which a marker coloured black would give too.
    return index < m_count ? m_icons[index]->GetColour() : 0u;
}

// Stops at m_count because the slots after it hold no marker.
void CMItemList::SetIconAlpha(uint32_t alpha)
{
    for (uint32_t i = 0; i < m_count; ++i)
        m_icons[i]->SetAlpha(alpha);
}

// The markers are sprites of their own, so the three Show methods pass the button's look on to
// them: alpha 204 at rest, 226 when highlighted or pressed.
void CMItemList::ShowNormal()
{
    CMFlagListButton::ShowNormal();
    SetIconAlpha(204);
}

void CMItemList::ShowHighlighted()
{
    CMFlagListButton::ShowHighlighted();
    SetIconAlpha(226);
}

void CMItemList::ShowPressed()
{
    CMFlagListButton::ShowPressed();
    SetIconAlpha(226);
}

CMListRowBase::CMListRowBase(CMWindowManager* windowManager, float x, float y, float width, float height)
    : CMUiElement(windowManager, x, y, width, height)
{
}

CMListRowBase::~CMListRowBase()
{
    // The band's control only borrows m_bandSprite, so it is let go of while the sprite is still
    // held.
    m_band.Release();
}

// Takes over `main` and `action`, neither of which may be null. The order of the AddChild calls
// matters: the band comes first so that it is drawn behind the buttons.
void CMListRowBase::Build(bool draggable, CMFlagListButton* main, CMUiElement* action, float handleX)
{
    CMWindowManager* windowManager = GetWindowManager();
    // The draggable rows are 5 units narrower than their action button's
    // right edge at a UI scale of 1, which would hide the button; the list
    // view around them still clips whole rows.
    SetClipChildren(false);
    if (draggable)
    {
        m_bandSprite.Reset(CreateSheetSprite(windowManager, {2, 212, 3, 213}));
        m_band.Reset(
            new CMSpriteControl(windowManager, m_bandSprite.Get(), 0.0f, 0.0f, GetWidth(), GetHeight()));
        m_band->SetColour(0x6666CCu);
        m_band->SetAlpha(51);
        m_band->SetVisible(false);
        AddChild(m_band.Get());
    }
    m_main.Reset(main);
    // Kept apart from the button's own name, which SetUnreadCause overwrites with the cause added.
    m_name = main->GetName();
    AddChild(main);
    m_action.Reset(action);
    AddChild(action);
    if (draggable)
    {
        m_handle.Reset(new CMDragHandle(windowManager, handleX, 2.0f, 20.0f, 23.0f, this));
        AddChild(m_handle.Get());
    }
}

void CMListRowBase::SetMarker(const std::u16string& marker)
{
    SetMainColour(MarkerColour(marker));
}

// The colour is remembered even while the entry is missing or unread, and shows once neither
// holds.
void CMListRowBase::SetMainColour(uint32_t colour)
{
    m_mainColour = colour;
    ShowMainColour();
}

void CMListRowBase::SetMissing(bool missing)
{
    m_missing = missing;
    ShowMainColour();
}

void CMListRowBase::SetUnreadCause(const std::u16string& cause)
{
    m_unreadCause = cause;
    // Starts from m_name and not from the button's present name, so a second cause replaces the
    // first instead of following it.
    m_main->SetName(NameWithUnreadCause(m_name, cause));
    ShowMainColour();
}

void CMListRowBase::ShowMainColour()
{
    // Missing goes before unread, and unread before the main colour. A row of colour 0xCCFFFF
    // turns 0xFF0000 on SetMissing(true) and, with no unread cause, gets 0xCCFFFF back on
    // SetMissing(false).
    m_main->SetBaseColour(m_missing ? kNoMember : !m_unreadCause.empty() ? kUnreadEntryColour : m_mainColour);
}

void CMListRowBase::SetData(const std::u16string& name, const std::u16string& nationCode,
                            const std::u16string& key, const std::u16string& marker)
{
    // Set before SetUnreadCause, which writes the button's name from it. The missing flag and the
    // unread cause are not reset here: they carry over to the new data.
    m_name = name;
    m_main->SetNationCode(nationCode);
    m_main->SetKey(key);
    SetUnreadCause(m_unreadCause);
    SetMarker(marker);
}

void CMListRowBase::ShowBackground(bool show)
{
    // Rows built as not draggable have no band, so for them the call does nothing.
    if (m_band)
        m_band->SetVisible(show);
}

CMSkiJumperPoolRow::CMSkiJumperPoolRow(CMWindowManager* windowManager, const std::u16string& name,
                                       const std::u16string& nationCode, const std::u16string& key,
                                       const std::u16string& marker, float x, float y, float width,
                                       float height)
    : CMListRowBase(windowManager, x, y, width, height)
{
    // Not draggable, so the last argument, the handle's x, is unused. With a width of 300 the main
    // button ends at 240 and the action button spans 265 to 300.
    Build(false, MainButton(windowManager, name, nationCode, key, width - 60.0f),
          new CMImageButton(windowManager, width - 35.0f, 0.0f, 35.0f, 25.0f), 0.0f);
    SetMarker(marker);
}

bool CMSkiJumperPoolRow::MatchesFilter(const CMSearchFilter& filter) const
{
    return GetMainButton()->MatchesFilter(filter);
}

CMParticipantRow::CMParticipantRow(CMWindowManager* windowManager, const std::u16string& name,
                                   const std::u16string& nationCode, const std::u16string& key,
                                   const std::u16string& marker, float x, float y, float width, float height)
    : CMListRowBase(windowManager, x, y, width - 5.0f, height)
{
    // The positions count from the full width, not from the row's own. With a width of 400 the row
    // is 395 wide, the main button ends at 310, the handle starts at 335 and the action button
    // spans 365 to 400.
    Build(true, MainButton(windowManager, name, nationCode, key, width - 90.0f),
          new CMSheetButton(windowManager, width - 35.0f, 0.0f, 35.0f, 25.0f), width - 65.0f);
    SetMarker(marker);
}

CMTeamMemberRow::CMTeamMemberRow(CMWindowManager* windowManager, const std::u16string& name,
                                 const std::u16string& nationCode, const std::u16string& key, float x,
                                 float y, float width, float height)
    : CMListRowBase(windowManager, x, y, width, height), m_key(key)
{
    // Here the action button stands left of the handle: with a width of 300 it spans 240 to 265
    // and the handle starts at 270.
    Build(true, MainButton(windowManager, name, nationCode, key, width - 80.0f),
          new CMSquareSheetButton(windowManager, width - 60.0f, 0.0f, 25.0f, 25.0f), width - 30.0f);
}

// Hides the base's method of the same name, so that the key returned by GetKey changes together
// with the button's.
void CMTeamMemberRow::SetData(const std::u16string& name, const std::u16string& nationCode,
                              const std::u16string& key, const std::u16string& marker)
{
    CMListRowBase::SetData(name, nationCode, key, marker);
    m_key = key;
}

void CMTeamMemberRow::SetMemberState(const std::u16string* marker)
{
    // Goes straight to the button and leaves the stored main colour as it was, so the next
    // SetMarker, SetMissing or SetUnreadCause replaces this colour.
    GetMainButton()->SetBaseColour(MemberColour(marker));
}

CMTeamRow::CMTeamRow(CMWindowManager* windowManager, const std::u16string& name,
                     const std::u16string& nationCode, uint32_t memberCount, float x, float y, float width,
                     float height)
    : CMListRowBase(windowManager, x, y, width - 5.0f, height)
{
    // The nation code is passed twice, as the code and as the button's key.
    Build(true,
          new CMItemList(windowManager, name, nationCode, nationCode, memberCount, 0.0f, 0.0f, width - 80.0f,
                         25.0f, true),
          new CMSheetButton(windowManager, width - 35.0f, 0.0f, 35.0f, 25.0f), width - 65.0f);
}

CMItemList* CMTeamRow::GetItemList() const
{
    // The cast holds because the constructor gives Build a CMItemList and nothing else replaces
    // the main button.
    return static_cast<CMItemList*>(GetMainButton());
}

void CMTeamRow::SetMemberState(uint32_t index, const std::u16string* marker)
{
    GetItemList()->SetItemState(index, MemberColour(marker));
}

void CMTeamRow::SetBaseColour(uint32_t colour)
{
    SetMainColour(colour);
}
