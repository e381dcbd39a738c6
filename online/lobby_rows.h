/*
 * Declares the widgets that show servers, people and friends in the lobby, plus a plain record of
 * a person present. The lobby screen fills a row through its setters and reads the identity back
 * when the row is clicked: name, address and port from a server row, name or server name from a
 * friend's entry. Each list's row numbers its label columns with its own Cell enum, which the
 * constructors follow. Lobby pointers are plain, while the child widgets declared here are held by
 * counted pointers.
 */
#pragma once

#include <cstdint>
#include <string>

#include "core/counted_ptr.h"
#include "engine/graphics/resource.h"
#include "gui/button_base.h"
#include "gui/label_cells.h"
#include "gui/row_bands.h"
#include "online/nation_chat_row.h"

class CMCaptionButton;
class CMFlagSprite;
class CMLabel;
class CMLobbyScreen;
class CMSound;

// One clickable row of the lobby's server list.
class CMLobbyServerEntry : public CMButtonBase
{
public:
    CMLobbyServerEntry(CMWindowManager* windowManager, CMLobbyScreen* lobby, float x, float y);
    ~CMLobbyServerEntry() override;

    // Name, address and port are what the lobby passes on when the row is chosen. They are
    // separate from the cells, so setting them changes nothing on screen; kDisplay needs its own
    // SetText.
    void SetName(const std::u16string& name) { m_name = name; }
    const std::u16string& GetName() const { return m_name; }
    void SetAddress(const std::u16string& address) { m_address = address; }
    const std::u16string& GetAddress() const { return m_address; }
    void SetPort(uint16_t port) { m_port = port; }
    uint16_t GetPort() const { return m_port; }

    // The label columns; the state and players columns show "n/total".
    enum Cell : uint32_t
    {
        // The order is also that of the place table in the constructor, and kCellCount must stay
        // last because it sizes the cells.
        kDisplay,
        kNation,
        kType,
        kRating,
        kPassword,
        kKnockout,
        kState,
        kStateExtra,
        kPlayers,
        kCellCount
    };

    void SetText(Cell cell, const std::u16string& text) { m_cells.SetText(cell, text); }
    const std::u16string& GetText(Cell cell) const { return m_cells.GetText(cell); }
    void SetNationLimit(const std::u16string& text);
    void SetState(const std::u16string& text) { m_state = text; }
    void SetStateTotal(const std::u16string& text) { m_stateTotal = text; }
    void ShowState();
    void SetPlayers(const std::u16string& text) { m_players = text; }
    void SetPlayersTotal(const std::u16string& text) { m_playersTotal = text; }
    void ShowPlayers();
    void SetStateExtra(const std::u16string& text);
    // Besides the colours this decides the order, as the lobby sorts joinable servers first; the
    // setter itself does not ask for a new layout.
    void SetJoinable(bool joinable);
    bool IsJoinable() const { return m_joinable; }

    void OnClick() override;
    void ShowNormal() override;
    void ShowPressed() override;
    void ShowHighlighted() override;

    CMHighlightBox* GetBar() const { return m_bar.Get(); }
    CMLabel* GetLabel(Cell cell) const { return m_cells.Get(cell); }
    CMFlagSprite* GetFlag() const { return m_flag.Get(); }

private:
    void Colour(uint32_t colour);

    // Not owned, and may be null, in which case clicks do nothing.
    CMLobbyScreen* m_lobby;
    std::u16string m_name;
    std::u16string m_address;
    uint16_t m_port = 0;
    bool m_joinable = false;
    std::u16string m_state;
    std::u16string m_stateTotal;
    std::u16string m_stateExtra;
    std::u16string m_players;
    std::u16string m_playersTotal;
    CMCountedPtr<CMHighlightBox> m_bar;
    CMResourceRef<CMSound> m_highlightSound;
    CMResourceRef<CMSound> m_downSound;
    CMLabelCells m_cells{kCellCount};
    CMCountedPtr<CMFlagSprite> m_flag;
};

// A person present in the lobby.
class CMLobbyChatter
{
public:
    // Name, nation and rating are fixed at construction, so a changed rating needs a new object.
    // Only the chat flag can change later, and it starts on.
    CMLobbyChatter(const std::u16string& name, const std::u16string& nation, const std::u16string& rating)
        : m_name(name), m_nation(nation), m_rating(rating)
    {
    }
    virtual ~CMLobbyChatter() = default;

    void SetChatFlag(bool on) { m_chat = on; }
    bool GetChatFlag() const { return m_chat; }
    const std::u16string& GetName() const { return m_name; }
    const std::u16string& GetNation() const { return m_nation; }
    const std::u16string& GetRating() const { return m_rating; }

private:
    std::u16string m_name;
    std::u16string m_nation;
    std::u16string m_rating;
    bool m_chat = true;
};

// One row of the lobby's chatter list.
class CMLobbyChatterRow : public CMNationChatRow
{
public:
    CMLobbyChatterRow(CMWindowManager* windowManager, float x, float y, uint32_t colour);
    ~CMLobbyChatterRow() override;

    enum Cell : uint32_t
    {
        // The constructor hands kCellCount and kNation to the base class, which holds the cells
        // and the flag, so renumbering here reaches the base as well.
        kName,
        kNation,
        kRating,
        kCellCount
    };

    void SetText(Cell cell, const std::u16string& text) { m_cells.SetText(cell, text); }

    CMLabel* GetLabel(Cell cell) const { return m_cells.Get(cell); }
    CMFlagSprite* GetFlag() const { return m_flag.Get(); }
};

// The clickable part of a friend's row.
class CMLobbyListEntry : public CMButtonBase
{
public:
    CMLobbyListEntry(CMWindowManager* windowManager, float x, float y);
    ~CMLobbyListEntry() override;

    enum Cell : uint32_t
    {
        kName,
        kNation,
        kRating,
        kPresence,
        kCellCount
    };

    void SetText(Cell cell, const std::u16string& text) { m_cells.SetText(cell, text); }
    // Read back from the cell, as the entry keeps no other copy. The lobby looks the friend up by
    // this text when removing them, so the cell must hold the name exactly as it was added.
    const std::u16string& GetName() const { return m_cells.GetText(kName); }
    void SetNation(const std::u16string& code);
    // Not shown in a cell: the lobby looks this name up among its listed servers when the entry is
    // clicked, and a name that is not listed leads nowhere.
    void SetServerName(const std::u16string& name) { m_serverName = name; }
    const std::u16string& GetServerName() const { return m_serverName; }
    void SetJoinable(bool joinable);
    bool IsJoinable() const { return m_joinable; }

    void ShowNormal() override;
    void ShowPressed() override;
    void ShowHighlighted() override;

    CMLabel* GetLabel(Cell cell) const { return m_cells.Get(cell); }
    CMFlagSprite* GetFlag() const { return m_flag.Get(); }

private:
    void Colour(uint32_t colour, uint32_t flagAlpha);

    bool m_joinable = false;
    std::u16string m_serverName;
    CMResourceRef<CMSound> m_highlightSound;
    CMResourceRef<CMSound> m_downSound;
    CMLabelCells m_cells{kCellCount};
    CMCountedPtr<CMFlagSprite> m_flag;
};

// One row of the friend list: the entry and its remove button.
class CMLobbyFriendRow : public CMHighlightBox
{
public:
    CMLobbyFriendRow(CMWindowManager* windowManager, CMLobbyScreen* lobby, float x, float y);
    ~CMLobbyFriendRow() override;

    CMLobbyListEntry* GetEntry() const { return m_entry.Get(); }
    CMCaptionButton* GetRemoveButton() const { return m_remove.Get(); }

private:
    void OnEntryClicked(int32_t unused);
    void OnRemoveClicked(int32_t unused);

    // Not owned; both click handlers go through this pointer and do nothing when it is null.
    CMLobbyScreen* m_lobby;
    CMCountedPtr<CMLobbyListEntry> m_entry;
    CMCountedPtr<CMCaptionButton> m_remove;
};
