#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/counted_ptr.h"
#include "core/file_list.h"
#include "frontend/front_end.h"
#include "gui/menu_screen.h"
#include "jumpers/player_map.h"

class CMEditBox;
class CMFileNameDialog;
class CMLabel;
class CMListRowWidget;
class CMListView;
class CMNameListDialog;
class CMParticipantRow;
class CMTextButton;
class CMVerticalScrollBar;

// Screen 5: the ski jumpers of the season's individual competitions and
// their start order ("Individual Start List.xml" of the season folder). The
// available jumpers stand on the left, sorted by name and nation; the
// participants on the right in start order, reordered by dragging. Named
// start lists are loaded and saved from "Hovarin\Start Lists\Individual".
class CMParticipantsScreen : public CMMenuScreen, public CMFileListListener, public CMSkiJumperKeyListener
{
public:
    explicit CMParticipantsScreen(CMFrontEnd* frontEnd);
    ~CMParticipantsScreen() override;

    // "Hovarin\Runtime\" in runtime mode, else "Hovarin\Offline Game\".
    std::u16string GetSeasonFolder() const;

    void OnPushed() override;
    void OnPopped(int32_t argument) override;
    void OnListChanged(CMFileList& list) override;
    void UpdateSkiJumper(const std::u16string& oldId, const std::u16string& newId) override;

    // Errors of reading pass on with no participants shown.
    void LoadStartList(const std::u16string& path);
    void SaveStartList(const std::u16string& path) const;
    // The participants' ids in order.
    std::vector<std::u16string> GetParticipantIds() const;
    std::vector<std::u16string> GetAvailableIds() const;

    void OnAddClicked(int32_t index);
    void OnRemoveClicked(int32_t index);
    void OnAddAll(int32_t);
    void OnRemoveAll(int32_t);
    void OnEditAvailable(int32_t index);
    void OnEditParticipant(int32_t index);
    void OnNewSkiJumper(int32_t);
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

    bool OnDragBegin(CMUiElement* row, CMUiElement*, float x, float y);
    bool OnDragEnd(CMUiElement* row, CMUiElement*, float x, float y);
    bool OnDragOver(CMUiElement* row, CMUiElement*, float x, float y);
    bool OnDragAccept(CMUiElement*, CMUiElement*, float, float) { return true; }

    CMListView* GetAvailableView() const { return m_availableView.Get(); }
    CMListView* GetParticipantView() const { return m_participantView.Get(); }
    CMVerticalScrollBar* GetAvailableBar() const { return m_availableBar.Get(); }
    CMVerticalScrollBar* GetParticipantBar() const { return m_participantBar.Get(); }
    CMLabel* GetAvailableCount() const { return m_availableCount.Get(); }
    CMLabel* GetParticipantCount() const { return m_participantCount.Get(); }
    CMEditBox* GetFilterBox() const { return m_filter.Get(); }
    const std::vector<CMCountedPtr<CMListRowWidget>>& GetAvailableRows() const { return m_available; }
    const std::vector<CMCountedPtr<CMParticipantRow>>& GetParticipantRows() const { return m_participants; }
    const CMPlayerMap& GetPlayerMap() const { return m_playerMap; }
    CMNameListDialog* GetSaveDialog() const { return m_saveDialog.Get(); }
    CMFileNameDialog* GetLoadDialog() const { return m_loadDialog.Get(); }

private:
    struct Identity
    {
        std::u16string name;
        std::u16string nation;
        std::u16string id;
    };
    static Identity Split(const std::u16string& id);
    static const std::u16string& RowId(const CMUiElement& row);
    std::u16string PlayerOf(const std::u16string& id) const;
    CMCountedPtr<CMListRowWidget> MakeAvailable(const std::u16string& id);
    void RebuildAvailable();
    // The season's own file: a damaged one is moved aside (and the player
    // told) before the pop writes over it.
    void LoadSeasonStartList();
    void RemoveMissingParticipants();
    void LayoutAvailable();
    void LayoutParticipants();
    void ApplyFilter(bool keepPosition);
    void UpdateCounts();
    void UpdateLists();
    void AddParticipant(size_t index);
    void RemoveParticipant(size_t index);
    void ClearParticipants();
    void ReadPlayerMap();
    void RefreshPlayers();
    uint32_t SlotAt(float y) const;
    void OpenDialog(CMUiElement& dialog);
    void Register(bool on);

    CMFrontEnd* m_owner;
    std::vector<CMCountedPtr<CMListRowWidget>> m_available;
    std::vector<CMCountedPtr<CMParticipantRow>> m_participants;
    CMCountedPtr<CMLabel> m_availableCaption;
    CMCountedPtr<CMLabel> m_availableCount;
    CMCountedPtr<CMLabel> m_participantCaption;
    CMCountedPtr<CMLabel> m_participantCount;
    CMCountedPtr<CMVerticalScrollBar> m_availableBar;
    CMCountedPtr<CMListView> m_availableView;
    CMCountedPtr<CMVerticalScrollBar> m_participantBar;
    CMCountedPtr<CMListView> m_participantView;
    CMCountedPtr<CMTextButton> m_load;
    CMCountedPtr<CMTextButton> m_save;
    CMCountedPtr<CMTextButton> m_addAll;
    CMCountedPtr<CMTextButton> m_removeAll;
    CMCountedPtr<CMTextButton> m_newJumper;
    CMCountedPtr<CMTextButton> m_back;
    CMCountedPtr<CMEditBox> m_filter;
    CMCountedPtr<CMNameListDialog> m_saveDialog;
    CMCountedPtr<CMFileNameDialog> m_loadDialog;
    bool m_autoScroll = false;
    CMPlayerMap m_playerMap;
    bool m_registered = false;
    // The lists this screen listens to while pushed (the mode may change).
    CMFileList* m_skiJumperList = nullptr;
    CMFileList* m_playerList = nullptr;
    CMFileWatcher* m_watcher = nullptr;
};
