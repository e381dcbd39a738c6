#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "competition/season_file_error.h"
#include "core/counted_ptr.h"
#include "core/file_list.h"
#include "gui/menu_screen.h"
#include "jumpers/player_map.h"

class CMEditBox;
class CMFileNameDialog;
class CMFileWatcher;
class CMFrontEnd;
class CMLabel;
class CMListView;
class CMNameListDialog;
class CMStringList;
class CMTextButton;
class CMVerticalScrollBar;

// The frame the season's start-list screens (ski jumpers, teams, super
// teams) share, so that they look and answer alike: a filtered pool on the
// left, the start list on the right in start order (reordered by dragging),
// named start lists loaded and saved through dialogs. The rule it keeps: the
// season's own start list is read on push and written on pop when it
// changed; the set-up's damaged one is set aside and told before the pop
// writes over it (a running season's, and anything in the set-up's place
// that is no file, are told, left where they are and never written), and a
// named list that cannot be read leaves the start list as it is. An entry
// whose file is gone stays, shown missing, until the player removes it. The
// rows themselves are CMTypedStartListScreen's.
class CMStartListScreen : public CMMenuScreen, public CMFileListListener
{
public:
    ~CMStartListScreen() override;

    // The season's own start list, in the season folder.
    virtual const char16_t* GetStartListFileName() const = 0;

    void OnPushed() override;
    void OnPopped(PopArgument argument) override;

    // The pool, then the file's rows in its order (ids without a file shown
    // missing, repeated ids dropped): the ids as the file holds them. A
    // missing file is an empty list; other reading errors pass on with the
    // start list empty.
    std::vector<std::u16string> LoadStartList(const std::u16string& path);
    void SaveStartList(const std::u16string& path) const;

    void OnLoadClicked(int32_t);
    void OnSaveClicked(int32_t);
    void OnLoadChosen(bool cancelled);
    void OnSaveChosen(bool cancelled);
    void OnDeleteFromLoadDialog(bool);
    void OnDeleteFromSaveDialog(bool);
    void OnFilterChanged(int32_t);
    void OnBack(int32_t);
    void OnPlayerMapChanged(uint32_t);
    void OnStartListFileChanged(uint32_t);
    // The season file of a start list's file name.
    static SeasonFile SeasonFileOfList(const std::u16string& name);

    bool OnDragBegin(CMUiElement* row, CMUiElement*, float x, float y);
    bool OnDragEnd(CMUiElement* row, CMUiElement*, float x, float y);
    bool OnDragOver(CMUiElement* row, CMUiElement*, float x, float y);
    bool OnDragAccept(CMUiElement*, CMUiElement*, float, float) { return true; }

    CMEditBox* GetFilterBox() const { return m_filter.Get(); }
    CMListView* GetPoolView() const { return m_poolView.Get(); }
    CMListView* GetStartListView() const { return m_startListView.Get(); }
    CMVerticalScrollBar* GetPoolBar() const { return m_poolBar.Get(); }
    CMVerticalScrollBar* GetStartListBar() const { return m_startListBar.Get(); }
    CMLabel* GetPoolCount() const { return m_poolCount.Get(); }
    CMLabel* GetStartListCount() const { return m_startListCount.Get(); }
    const CMPlayerMap& GetPlayerMap() const { return m_playerMap; }
    CMNameListDialog* GetSaveDialog() const { return m_saveDialog.Get(); }
    CMFileNameDialog* GetLoadDialog() const { return m_loadDialog.Get(); }
    bool IsSeasonListUnread() const { return m_unreadSeason; }

protected:
    // Where the start list scrolls after an add.
    enum class StartListScroll
    {
        kStay,
        kToTop,
        kToEnd
    };
    // What tells the screens apart: the language keys of the texts, where
    // LOAD and SAVE stand, how often a drag at a list's edge scrolls it (0:
    // on every move), and where a row's add and ADD ALL leave the start list.
    struct Look
    {
        const char16_t* title;
        const char16_t* poolCaption;
        const char16_t* startListCaption;
        const char16_t* newItem;
        const char16_t* addAll;
        const char16_t* removeAll;
        float loadSaveY;
        uint32_t scrollPace;
        StartListScroll afterAdd;
        StartListScroll afterAddAll;
    };

    // Builds the widgets as its children and answers LOAD, SAVE, BACK and the
    // filter; the screen connects NEW.
    CMStartListScreen(CMFrontEnd* frontEnd, const Look& look, CMFileList* startLists);
    // For the screen's destructor, while its rows still live.
    void TearDown();

    // The season's start list on push; a damaged one is told and kept aside.
    void LoadSeasonStartList();
    // An entry renamed by the ski jumper editor: when the season's start
    // list on disk changed with it (a running season carries its files
    // along with a rename), what the screen read follows, so that neither
    // the file's change nor leaving the screen takes the rename for one of
    // the player's own.
    void FollowRenamedId(const std::u16string& oldId, const std::u16string& newId);
    void Register(bool on);
    // Points a row's two buttons at `onMain` and `onAction` with its index,
    // in place of earlier handlers (the indexes change as rows come and go).
    static void ConnectRow(size_t index, CMUiElement& main, CMUiElement& action, const CMEventMethod& onMain,
                           const CMEventMethod& onAction);
    // Sets a row at its place in its list and connects it (ConnectRow).
    static void PlaceRow(CMUiElement& row, size_t index, CMUiElement& main, CMUiElement& action,
                         const CMEventMethod& onMain, const CMEventMethod& onAction);

    // The folder of named start lists of the screen's kind.
    CMFileList* StartListFiles() const { return m_startListFiles; }
    virtual void RefreshStartListFiles() const = 0;
    // A list of the file's kind.
    virtual std::unique_ptr<CMStringList> NewStartList() const = 0;
    virtual size_t GetStartListSize() const = 0;
    virtual CMUiElement* GetStartListRow(size_t index) const = 0;
    virtual void ClearStartList() = 0;
    virtual void RebuildPool() = 0;
    // Both lists' bars, rows and counts after rows came or went.
    virtual void RefreshLists() = 0;
    virtual void ApplyFilter(bool keepPosition) = 0;
    // The list's ids that find a pool row join the start list.
    virtual void AddListed(const CMStringList& list) = 0;
    virtual void FillStartList(CMStringList& list) const = 0;
    virtual void MoveStartListRow(CMUiElement* dragged, uint32_t slot) = 0;
    // After the season's player map was read again.
    virtual void ShowPlayers() = 0;
    // A folder of teams heard besides the ski jumpers and players.
    virtual CMFileList* WatchedTeamFiles() const { return nullptr; }

    const Look m_look;
    CMFrontEnd* m_owner;
    CMFileList* m_startListFiles;
    CMCountedPtr<CMLabel> m_poolCaption;
    CMCountedPtr<CMLabel> m_poolCount;
    CMCountedPtr<CMLabel> m_startListCaption;
    CMCountedPtr<CMLabel> m_startListCount;
    CMCountedPtr<CMVerticalScrollBar> m_poolBar;
    CMCountedPtr<CMListView> m_poolView;
    CMCountedPtr<CMVerticalScrollBar> m_startListBar;
    CMCountedPtr<CMListView> m_startListView;
    CMCountedPtr<CMTextButton> m_load;
    CMCountedPtr<CMTextButton> m_save;
    CMCountedPtr<CMTextButton> m_addAll;
    CMCountedPtr<CMTextButton> m_removeAll;
    CMCountedPtr<CMTextButton> m_new;
    CMCountedPtr<CMTextButton> m_back;
    CMCountedPtr<CMEditBox> m_filter;
    CMCountedPtr<CMNameListDialog> m_saveDialog;
    CMCountedPtr<CMFileNameDialog> m_loadDialog;
    CMPlayerMap m_playerMap;

private:
    // The start list's ids as the screen would write them.
    std::vector<std::u16string> GetListedIds() const;
    // The ids of the season's start list file as it is now; none when it
    // cannot be read.
    std::optional<std::vector<std::u16string>> ReadSeasonIds() const;
    uint32_t SlotAt(float relativeY) const;
    // Shows or hides what would fill a start list that is not written.
    void SetSeasonListUnread(bool unread);
    void OpenDialog(CMUiElement& dialog);

    // The season's start list file as read, none when it could not be: the
    // pop leaves a file alone that holds the start list as it stands.
    std::optional<std::vector<std::u16string>> m_readIds;
    // A start list that could not be read and stays where it is (a running
    // season's, or anything in the set-up's place that is no damaged file to
    // move aside): shown empty, not to be filled, and not written when the
    // screen is left.
    bool m_unreadSeason = false;
    // The set-up's damaged start list was moved aside by this screen.
    bool m_keptAside = false;
    bool m_autoScroll = false;
    uint32_t m_lastScrollTime = 0;
    bool m_registered = false;
    // What this screen listens to while pushed (the mode may change).
    CMFileList* m_teamList = nullptr;
    CMFileList* m_skiJumperList = nullptr;
    CMFileList* m_playerList = nullptr;
    CMFileWatcher* m_watcher = nullptr;
};
