#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/counted_ptr.h"
#include "core/file_list.h"
#include "frontend/screen_buttons.h"
#include "gui/menu_screen.h"

class CMCompetitionHillPanel;
class CMException;
class CMFileNameDialog;
class CMFileWatcher;
class CMFrontEnd;
class CMLabel;
class CMMessageBox;
class CMTwoLineMessageBox;
class CMNameListDialog;
class CMSyncDialog;
class CMTextButton;

// The hub of a running offline season: names the next
// competition of the calendar with its hill panel, leads to the season's
// other screens, checks that the next competition can be held and reports
// the player's decisions to the season object through its events.
// It reads the season's files in "Hovarin\Runtime" and writes nothing there.
class CMOfflineGameScreen : public CMMenuScreen, public CMFileListListener
{
public:
    // Hold the next competition, show the standings, load the season named by
    // GetLoadName, save under GetSaveName (fired at once, inside the save
    // dialog's callback), ask whether to abort.
    enum Event : uint32_t
    {
        kNextCompetitionEvent = 15,
        kStandingsEvent,
        kLoadEvent,
        kSaveEvent,
        kAbortEvent
    };

    explicit CMOfflineGameScreen(CMFrontEnd* frontEnd);
    ~CMOfflineGameScreen() override;

    void SetCompetitionIndex(uint32_t index);
    uint32_t GetCompetitionIndex() const { return m_competitionIndex; }
    // The season could not be read: no competition is named, and CONTINUE
    // asks the season to read it again.
    void SetSeasonUnread(bool unread);
    bool IsSeasonUnread() const { return m_seasonUnread; }
    // A finished competition's files are not written yet: no next
    // competition is named, and CONTINUE does nothing.
    void SetCompetitionUnsaved(bool unsaved);
    // The last refresh found every competition of the calendar held.
    bool IsSeasonOver() const { return m_seasonOver; }
    bool IsRefreshPending() const { return m_refresh; }
    // When the last refresh began (PreciseTime).
    uint32_t GetRefreshTime() const { return m_refreshTime; }
    // Title, panel and buttons from the season's files. An unreadable
    // Runtime file shows its message and leaves continue inactive.
    void Refresh();
    // The continue checks; each failing one shows its message.
    void RequestNextCompetition(int32_t);
    std::u16string GetLoadName() const;
    // The listed name the load dialog chose (the folder's own name).
    const std::u16string& GetLoadFileName() const;
    std::u16string GetSaveName() const;
    void ShowLoadDialog(int32_t = 0);
    void ShowSaveDialog(int32_t = 0);
    void ShowSyncDialog(int32_t = 0);
    void OnSync(bool cancelled);
    // The message box with a text (the continue checks, errors the season
    // object reports).
    void ShowMessage(const std::u16string& text);
    // The message box with an error met on the season's files, told as the
    // player knows them (DescribeSeasonError).
    void ShowError(const CMException& error);
    // The failure box: a key's text (`name`, shortened, in place of its
    // "%1") and an error with the documents folder left out.
    void ShowFailure(const std::u16string& key, const std::u16string& error, const std::u16string& name = {});

    bool OnKeyDown(uint32_t key, uint16_t repeatCount, uint16_t keyFlags, uint8_t modifiers) override;
    void Update() override;
    void OnPopped(PopArgument argument) override;
    void OnPushed() override;
    void OnResumed() override;
    void OnListChanged(CMFileList& list) override;
    // The file watcher's call for "Calendar.xml" and "Settings.xml", which
    // the title and panel are made of.
    void OnCalendarChanged(uint32_t changeTime);
    // Whether the last refresh met a season file that cannot be read; CONTINUE
    // then reads the files again.
    bool IsFileUnread() const { return m_fileUnread; }

    // The click on the button at `index` that opens a screen.
    void OnScreenButton(int32_t index);
    void OnStandings(int32_t);
    void OnAbort(int32_t);
    void OnLoadDialogClosed(bool cancelled);
    void OnSaveDialogClosed(bool cancelled);
    void OnSaveNameRefused(int32_t);
    void DeleteLoadEntry(bool);
    void DeleteSaveEntry(bool);

    CMTextButton* GetButton(const std::u16string& key) const;
    const std::u16string& GetTitleText() const { return m_titleText; }
    // Why no next competition is available, where the hill panel stands
    // otherwise; hidden while one is named.
    CMLabel* GetReason() const { return m_reason.Get(); }
    CMCompetitionHillPanel* GetHillPanel() const { return m_hillPanel.Get(); }
    CMMessageBox* GetMessageBox() const { return m_messageBox.Get(); }
    CMTwoLineMessageBox* GetFailureBox() const { return m_failureBox.Get(); }
    CMFileNameDialog* GetLoadDialog() const { return m_loadDialog.Get(); }
    CMNameListDialog* GetSaveDialog() const { return m_saveDialog.Get(); }
    CMSyncDialog* GetSyncDialog() const { return m_syncDialog.Get(); }

private:
    void RefreshFromFiles();
    void SetScreenTitle(const std::u16string& title);
    void ShowNoCompetition(const std::u16string& title, const std::u16string& reason = {});
    // No next competition is available, for the reason of that key.
    void ShowUnavailable(const char16_t* reason);
    void ShowEntrantButton(uint32_t type);
    void DeleteEntry(const std::u16string& path);
    const std::u16string& Text(const std::u16string& key) const;

    CMFrontEnd* m_owner;
    CMScreenButtons m_buttons;
    CMCountedPtr<CMMessageBox> m_messageBox;
    CMCountedPtr<CMTwoLineMessageBox> m_failureBox;
    CMCountedPtr<CMFileNameDialog> m_loadDialog;
    CMCountedPtr<CMNameListDialog> m_saveDialog;
    CMCountedPtr<CMSyncDialog> m_syncDialog;
    CMCountedPtr<CMCompetitionHillPanel> m_hillPanel;
    CMCountedPtr<CMLabel> m_reason;
    uint32_t m_competitionIndex = 0;
    bool m_seasonUnread = false;
    bool m_competitionUnsaved = false;
    bool m_seasonOver = false;
    bool m_fileUnread = false;
    // Why CONTINUE starts nothing, where the screen tells it only then (the
    // calendar of a season under way is away).
    std::u16string m_continueRefusal;
    // The player was told that the player map is away; the next CONTINUE
    // plays with every ski jumper as the computer.
    bool m_mapAwayTold = false;
    bool m_refresh = true;
    bool m_listening = false;
    CMFileWatcher* m_watcher = nullptr;
    uint32_t m_refreshTime = 0;
    std::u16string m_titleText;
};
