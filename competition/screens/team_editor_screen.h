#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/counted_ptr.h"
#include "core/file_list.h"
#include "frontend/front_end.h"
#include "gui/menu_screen.h"
#include "jumpers/player_map.h"
#include "jumpers/season/team.h"

class CMFileWatcher;
class CMFlagSprite;
class CMLabel;
class CMMessageBox;
class CMNameSetDialog;
class CMTeamMemberRow;
class CMTextButton;

// The team and super team editors: the members of one nation's team (4 ski jumpers) or
// super team (2), chosen among that nation's jumpers and ordered by
// dragging. The team selection screens open a team with EditTeam and push
// the screen; leaving it writes the team file when the members changed or
// the team is new, DELETE removes it. A member whose ski jumper file is
// missing keeps his place, drawn red, until the player clears or replaces him.
class CMTeamEditorScreen : public CMMenuScreen, public CMFileListListener, public CMSkiJumperKeyListener
{
public:
    CMTeamEditorScreen(CMFrontEnd* frontEnd, bool superTeam);
    ~CMTeamEditorScreen() override;

    // Opens the nation's team: its file when the folder has one, else a new
    // team without members. A file that cannot be read is told and the
    // screen keeps what it had: false, and the caller does not push it.
    bool EditTeam(const std::u16string& nationCode);

    void OnPushed() override;
    void OnPopped(PopArgument argument) override;
    void OnListChanged(CMFileList& list) override;
    void UpdateSkiJumper(const std::u16string& oldId, const std::u16string& newId) override;

    uint32_t GetSlotCount() const { return CMTeam::MemberCount(m_superTeam); }
    // The ski jumper id of a slot, empty for an empty slot.
    std::u16string GetMemberId(uint32_t slot) const;
    const std::u16string& GetTeamId() const { return m_teamId; }
    const std::u16string& GetTeamName() const { return m_teamName; }

    void OnChooseClicked(int32_t slot);
    void OnJumperChosen(bool cancelled);
    void OnEditClicked(int32_t slot);
    void OnDeleteClicked(int32_t);
    void OnDeleteAnswered(int32_t answer);
    void OnSkiJumpersClicked(int32_t);
    void OnBack(int32_t);
    void OnPlayerMapChanged(uint32_t);

    bool OnDragBegin(CMUiElement* row, CMUiElement*, float x, float y);
    bool OnDragOver(CMUiElement* row, CMUiElement*, float x, float y);
    bool OnDragEnd(CMUiElement* row, CMUiElement*, float x, float y);
    bool OnDragAccept(CMUiElement*, CMUiElement*, float, float) { return true; }

    CMTeamMemberRow* GetRow(uint32_t slot) const { return slot < m_rows.size() ? m_rows[slot].Get() : nullptr; }
    CMLabel* GetCountryLabel() const { return m_country.Get(); }
    CMLabel* GetSlotLabel(uint32_t slot) const
    {
        return slot < m_slotLabels.size() ? m_slotLabels[slot].Get() : nullptr;
    }
    CMFlagSprite* GetFlag() const { return m_flag.Get(); }
    CMUiElement* GetMemberArea() const { return m_area.Get(); }
    CMNameSetDialog* GetChooser() const { return m_chooser.Get(); }
    CMMessageBox* GetDeleteQuestion() const { return m_deleteQuestion.Get(); }
    const CMPlayerMap& GetPlayerMap() const { return m_playerMap; }

private:
    CMFileList* TeamList() const;
    void SetSlot(CMTeamMemberRow& row, const std::u16string& id);
    void ClearSlot(CMTeamMemberRow& row);
    // The row's colour and edit button from the ski jumper files and the
    // player map as they are now.
    void ShowMember(CMTeamMemberRow& row);
    void ShowMembers();
    std::vector<std::u16string> GetMemberIds() const;
    void ConnectSlots();
    void LayOutRows();
    uint32_t SlotAt(float y) const;
    void Register(bool on);

    CMFrontEnd* m_owner;
    CMCountedPtr<CMLabel> m_country;
    CMCountedPtr<CMFlagSprite> m_flag;
    CMCountedPtr<CMLabel> m_membersCaption;
    std::vector<CMCountedPtr<CMLabel>> m_slotLabels;
    CMCountedPtr<CMUiElement> m_area;
    // In slot order.
    std::vector<CMCountedPtr<CMTeamMemberRow>> m_rows;
    CMCountedPtr<CMTextButton> m_delete;
    CMCountedPtr<CMTextButton> m_skiJumpers;
    CMCountedPtr<CMTextButton> m_back;
    std::u16string m_teamId;
    CMCountedPtr<CMMessageBox> m_deleteQuestion;
    CMCountedPtr<CMNameSetDialog> m_chooser;
    uint32_t m_chosenSlot = 0;
    std::u16string m_teamName;
    // The members as the team was opened, and whether it had no file yet:
    // leaving an opened file's team without a change writes nothing.
    std::vector<std::u16string> m_openedMembers;
    bool m_newTeam = false;
    bool m_superTeam;
    CMPlayerMap m_playerMap;
    bool m_registered = false;
    // What this screen listens to while pushed (the mode may change).
    CMFileList* m_skiJumperList = nullptr;
    CMFileList* m_playerList = nullptr;
    CMFileWatcher* m_watcher = nullptr;
};
