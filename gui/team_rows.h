#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/counted_ptr.h"
#include "engine/app/ui_element.h"
#include "gui/list_buttons.h"
#include "gui/sprite_control.h"

class CMDragHandle;
class CMImageButton;
class CMSearchFilter;
class CMSheetButton;
class CMSquareSheetButton;
class CMSpriteQuad;

// One member marker of a team row: 9 x 23 units of the sheet's member box.
class CMTeamMemberBox : public CMSpriteControl
{
public:
    CMTeamMemberBox(CMWindowManager* windowManager, float x, float y);
    ~CMTeamMemberBox() override;

private:
    CMCountedPtr<CMSpriteQuad> m_sprite;
};

// A flag list button of a team with a row of member markers at its right end
// (12 units apart, the last one 12 units before the right edge). It holds at
// most 4 markers.
class CMItemList : public CMFlagListButton
{
public:
    static constexpr uint32_t kMaxMembers = 4;

    // More than 4 members: CMExceptionInvalidData.
    CMItemList(CMWindowManager* windowManager, const std::u16string& name, const std::u16string& nationCode,
               const std::u16string& key, uint32_t memberCount, float x, float y, float width, float height,
               bool showNationCode);
    ~CMItemList() override;

    // Colours marker i (0xRRGGBB); an index past the members does nothing.
    void SetItemState(uint32_t index, uint32_t colour);
    uint32_t GetItemState(uint32_t index) const;
    uint32_t GetMemberCount() const { return m_count; }
    CMTeamMemberBox* GetMarker(uint32_t index) const
    {
        return index < m_count ? m_icons[index].Get() : nullptr;
    }

    void ShowNormal() override;
    void ShowHighlighted() override;
    void ShowPressed() override;

private:
    void SetIconAlpha(uint32_t alpha);

    CMCountedPtr<CMTeamMemberBox> m_icons[kMaxMembers];
    uint32_t m_count;
};

// The parts shared by the rows of the start-list screens: the main button,
// the action button and, for the rows moved by hand, a drag handle and a
// band shown while the row is dragged.
class CMListRowBase : public CMUiElement
{
public:
    ~CMListRowBase() override;

    // The main button's base colour: 0xCCFFFF for a player's name, 0xFFFF77
    // for the empty text (red while the entry is missing).
    void SetMarker(const std::u16string& marker);
    // An entry whose file is gone: it keeps its place, its name red, until
    // the player removes it or the file comes back.
    void SetMissing(bool missing);
    bool IsMissing() const { return m_missing; }
    // An entry whose file cannot be read: its name red and followed by
    // `cause` in brackets, until it is set empty once the file reads again.
    // The row stays where it is and may be removed or opened (which tells why
    // it cannot be).
    void SetUnreadCause(const std::u16string& cause);
    const std::u16string& GetUnreadCause() const { return m_unreadCause; }
    void ShowBackground(bool show);
    CMFlagListButton* GetMainButton() const { return m_main.Get(); }
    CMUiElement* GetActionButton() const { return m_action.Get(); }
    CMDragHandle* GetDragHandle() const { return m_handle.Get(); }
    CMSpriteControl* GetBand() const { return m_band.Get(); }

protected:
    CMListRowBase(CMWindowManager* windowManager, float x, float y, float width, float height);
    // The main button's name, nation code and key, and the marker.
    void SetData(const std::u16string& name, const std::u16string& nationCode, const std::u16string& key,
                 const std::u16string& marker);
    // The band (for draggable rows), then the main and action buttons, then
    // the handle at (handleX, 2).
    void Build(bool draggable, CMFlagListButton* main, CMUiElement* action, float handleX);
    // The main button's base colour while the entry is not missing.
    void SetMainColour(uint32_t colour);

private:
    void ShowMainColour();

    CMCountedPtr<CMSpriteQuad> m_bandSprite;
    CMCountedPtr<CMSpriteControl> m_band;
    CMCountedPtr<CMFlagListButton> m_main;
    CMCountedPtr<CMUiElement> m_action;
    CMCountedPtr<CMDragHandle> m_handle;
    // The name as the entry has it, without the unread cause.
    std::u16string m_name;
    std::u16string m_unreadCause;
    uint32_t m_mainColour = 0xFFFF77u;
    bool m_missing = false;
};

// A plain row of the ski jumpers' pool (the participants screen's left list).
class CMSkiJumperPoolRow : public CMListRowBase
{
public:
    CMSkiJumperPoolRow(CMWindowManager* windowManager, const std::u16string& name,
                       const std::u16string& nationCode, const std::u16string& key,
                       const std::u16string& marker, float x, float y, float width, float height);
    bool MatchesFilter(const CMSearchFilter& filter) const;
};

// A draggable row of the participants list.
class CMParticipantRow : public CMListRowBase
{
public:
    CMParticipantRow(CMWindowManager* windowManager, const std::u16string& name,
                     const std::u16string& nationCode, const std::u16string& key,
                     const std::u16string& marker, float x, float y, float width, float height);
    using CMListRowBase::SetData;
};

// A draggable row of a team's members while teams are edited.
class CMTeamMemberRow : public CMListRowBase
{
public:
    CMTeamMemberRow(CMWindowManager* windowManager, const std::u16string& name,
                    const std::u16string& nationCode, const std::u16string& key, float x, float y,
                    float width, float height);
    void SetData(const std::u16string& name, const std::u16string& nationCode, const std::u16string& key,
                 const std::u16string& marker);
    // The name's colour as a team row's member cell has it: red for a member
    // without a ski jumper file (none), else the marker's colour.
    void SetMemberState(const std::u16string* marker);
    const std::u16string& GetKey() const { return m_key; }

private:
    std::u16string m_key;
};

// A draggable row of a list of teams: an item list with one marker per
// member.
class CMTeamRow : public CMListRowBase
{
public:
    CMTeamRow(CMWindowManager* windowManager, const std::u16string& name, const std::u16string& nationCode,
              uint32_t memberCount, float x, float y, float width, float height);
    // Marker i: red without a marker (none), 0xCCFFFF for a player's name,
    // 0xFFFF77 for the empty text; an index past the members does nothing.
    void SetMemberState(uint32_t index, const std::u16string* marker);
    void SetBaseColour(uint32_t colour);
    CMItemList* GetItemList() const;
};
