#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "core/counted_ptr.h"
#include "gui/menu_screen.h"
#include "online/screens/standings_export.h"

class CMChatPanel;
class CMLabel;
class CMListView;
class CMMessageConnection;
class CMOnlinePlayer;
class CMTextButton;
class CMVerticalScrollBar;

// What every list screen of an online room carries: the page, a scrolled
// list of rows, READY and HOLD for the local player's readiness for the
// room's next step, and the countdown to that step. The standings screens add
// the wait button in READY's place and EXPORT.
class CMRoomScreenFrame : public CMMenuPageFrame
{
public:
    ~CMRoomScreenFrame() override;

    void SetConnection(CMMessageConnection* connection) { m_connection = connection; }
    void SetChatPanel(CMChatPanel* chat) { m_chat = chat; }
    void SetStepNumber(int32_t step) { m_stepNumber = step; }
    void SetCountdown(uint32_t milliseconds);
    void ShowCountdown(bool on);
    void MarkForRefresh() { m_refreshPending = true; }
    // How the room shows the screen: its subject is already known, buttonsOn
    // says whether the local player may use READY and HOLD.
    virtual void ShowForRoom(bool buttonsOn) = 0;

    void Update() override;
    void OnReady(int32_t unused);
    void OnHold(int32_t unused);

    // The row colour and status text of a player.
    static uint32_t PlayerColour(const CMOnlinePlayer& player);
    const std::u16string& StatusText(const CMOnlinePlayer& player) const;

    // For the tests and the room.
    uint32_t GetCountdown() const { return m_countdownLength; }
    bool IsCountdownShown() const { return m_countdownOn; }
    int32_t GetStepNumber() const { return m_stepNumber; }
    bool IsRefreshPending() const { return m_refreshPending; }
    CMTextButton* GetReadyButton() const { return m_ready.Get(); }
    CMTextButton* GetHoldButton() const { return m_hold.Get(); }
    CMTextButton* GetWaitButton() const { return m_wait.Get(); }
    CMTextButton* GetExportButton() const { return m_export.Get(); }
    CMLabel* GetCountdownLabel() const { return m_countdownLabel.Get(); }
    CMListView* GetListView() const { return m_listView.Get(); }
    CMVerticalScrollBar* GetScrollBar() const { return m_scrollBar.Get(); }
    CMChatPanel* GetChatPanel() const { return m_chat; }

protected:
    // Standings screens have the wait button and EXPORT; the list stands at
    // y 200 under headers at y 160.
    CMRoomScreenFrame(CMWindowManager* windowManager, bool standings);

    void AddHeader(const std::u16string& text, float x, bool right);
    // Headers, list and scroll bar together (the information mode hides them).
    void SetStandingsVisible(bool visible);
    const std::u16string& Text(const std::u16string& key) const;
    // Sends on the room's connection, when there is one.
    void Send(const std::u16string& text);
    // The frame's part of a showing: buttons, countdown colour, list at the top.
    void ShowFrame(bool buttonsOn);
    // Rebuilds title and rows; runs only from Update.
    virtual void Refresh() = 0;
    // EXPORT's click; only the standings screens connect it.
    virtual void OnExport(int32_t /*unused*/) {}
    // EXPORT's work: the button is emphasised once the file is written; a
    // failed save (reported in the chat) leaves it usable for another try.
    // True when the file was written.
    bool ExportStandings(const CMOnlineCupBase& cup, const CMStandingsExport& standings);

private:
    CMCountedPtr<CMTextButton> m_ready;
    CMCountedPtr<CMTextButton> m_hold;
    CMCountedPtr<CMTextButton> m_wait;
    CMCountedPtr<CMTextButton> m_export;
    CMCountedPtr<CMListView> m_listView;
    CMCountedPtr<CMVerticalScrollBar> m_scrollBar;
    CMCountedPtr<CMLabel> m_countdownLabel;
    std::vector<CMCountedPtr<CMLabel>> m_headers;
    uint32_t m_countdownLength = 0;
    uint32_t m_countdownStart = 0;
    bool m_countdownOn = false;
    CMMessageConnection* m_connection = nullptr;
    CMChatPanel* m_chat = nullptr;
    int32_t m_stepNumber = 0;
    bool m_refreshPending = false;
};

// The rows of a list screen by key: a refresh takes the old rows aside, and
// each entry still listed gets its row back (same widgets, dimmed cells and
// all); rows of keys no longer listed go with the old map.
template <typename Row>
class CMKeyedRows
{
public:
    using Map = std::map<std::u16string, CMCountedPtr<Row>>;

    void Begin()
    {
        m_old.swap(m_rows);
        m_rows.clear();
    }
    // The kept row of the key, or null.
    Row* Take(const std::u16string& key)
    {
        auto found = m_old.find(key);
        if (found == m_old.end())
            return nullptr;
        Row* row = found->second.Get();
        m_rows[key] = found->second;
        return row;
    }
    void Put(const std::u16string& key, Row* row) { m_rows[key].Reset(row); }
    void End() { m_old.clear(); }
    void Clear()
    {
        m_rows.clear();
        m_old.clear();
    }
    const Map& Get() const { return m_rows; }

private:
    Map m_rows;
    Map m_old;
};
