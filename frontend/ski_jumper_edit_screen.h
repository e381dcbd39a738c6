#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>

#include "core/counted_ptr.h"
#include "core/file_list.h"
#include "gui/menu_screen.h"

class CMDropDownList;
class CMEditBox;
class CMFileChanges;
class CMFrontEnd;
class CMJumperPreview;
class CMLabel;
class CMMessageBox;
class CMOutfitEditor;
class CMSelectionDialog;
class CMSelectionListItem;
class CMSkiJumper;
class CMSlider;
class CMTextButton;

// A stored ski jumper about to live under another file name (key), while
// kSkiJumperRenamedEvent is told: the listener adds the files that name him
// to `changes`, which are then made whole with his own or not at all, and
// tells how the player knows them (`showFile`: the file at a path as he
// knows it, empty for one that is not the listener's). A listener that
// cannot carry its files along throws a CMException whose message is what
// the player reads, and nothing is written.
struct CMSkiJumperRename
{
    std::u16string oldKey;
    std::u16string newKey;
    CMFileChanges* changes = nullptr;
    std::function<std::u16string(const std::u16string& path)> showFile;
};

// One ski jumper's name, nation, year of birth, controlling player
// (or the computer, with its three skills) and outfit, with a turning
// preview. Leaving saves, except after a delete. kSkiJumperRenamedEvent is
// fired at once inside the save, before anything is written, when a stored
// jumper is to get another file name (GetRename).
class CMSkiJumperEditScreen : public CMMenuScreen, public CMFileListListener
{
public:
    enum Event : uint32_t
    {
        kSkiJumperRenamedEvent = 15
    };

    explicit CMSkiJumperEditScreen(CMFrontEnd* frontEnd);
    ~CMSkiJumperEditScreen() override;

    // A stored jumper by its key, or a new one with an empty key. A jumper
    // file that cannot be read throws its error and leaves the screen as it
    // was.
    void Edit(const std::u16string& key);

    void OnPushed() override;
    // Saves unless the argument is 1 or nothing was changed since the push,
    // writing only the files the change reaches: the new file first, then
    // the map, then the files a renamed jumper's listeners add, the old file
    // deleted last, whole or not at all; then the key listeners are told. A
    // failure leaves every file as it was and is told by the file as the
    // player knows it.
    void OnPopped(PopArgument argument) override;
    // Escape leaves as "BACK" does.
    bool OnKeyDown(uint32_t key, uint16_t repeatCount, uint16_t keyFlags, uint8_t modifiers) override;
    void OnListChanged(CMFileList& list) override;
    void FillPlayerList();
    void UpdateSkillVisibility(int32_t unused = 0);
    void OnSkillChanged(int32_t skill);
    void OnYearChanged(int32_t unused = 0);
    void OnNationClicked(int32_t unused = 0);
    void OnNationChosen(bool cancelled);
    void OnDeleteClicked(int32_t unused = 0);
    void OnDeleteAnswered(int32_t answer);
    void OnBack(int32_t unused);

    const std::u16string& GetKey() const { return m_key; }
    // While kSkiJumperRenamedEvent is told, else null.
    CMSkiJumperRename* GetRename() const { return m_rename; }
    CMEditBox* GetNameBox() const { return m_nameBox.Get(); }
    CMSelectionListItem* GetNationField() const { return m_nation.Get(); }
    const std::u16string& GetNationCode() const { return m_nationCode; }
    CMEditBox* GetYearBox() const { return m_yearBox.Get(); }
    CMDropDownList* GetPlayerList() const { return m_playerList.Get(); }
    CMLabel* GetSkillHeading() const { return m_skillHeading.Get(); }
    CMLabel* GetSkillLabel(uint32_t k) const { return m_skillLabels[k].Get(); }
    CMLabel* GetSkillValue(uint32_t k) const { return m_skillValues[k].Get(); }
    CMSlider* GetSkillSlider(uint32_t k) const { return m_skillSliders[k].Get(); }
    CMOutfitEditor* GetOutfitEditor() const { return m_outfitEditor.Get(); }
    CMJumperPreview* GetPreview() const { return m_preview.Get(); }
    CMSelectionDialog* GetNationDialog() const { return m_nationDialog.Get(); }
    CMMessageBox* GetDeleteQuestion() const { return m_deleteQuestion.Get(); }

private:
    // The nation field's two texts: the code and its country ("-" when the
    // language has no text for it).
    void SetNation(const std::u16string& code);
    // The jumper as the controls hold it, and what saving would write of it
    // (the jumper's file text, its name and nation).
    void FillJumper(CMSkiJumper& jumper) const;
    std::u16string DescribeJumper() const;
    // The chosen player's key, empty for the computer (and while the map
    // cannot be read).
    std::u16string SelectedPlayer() const;
    bool IsChanged() const;
    // The player list while the map cannot be read: no player shown.
    void ShowPlayerUnread();
    // The jumper's file as the player knows it.
    std::u16string ShownJumper(const std::u16string& key, const std::u16string& path) const;
    // A jumper may not be stored without a name: none is made up for it.
    bool NeedsName() const;
    void Save();

    CMFrontEnd* m_owner;
    CMCountedPtr<CMLabel> m_nameLabel;
    CMCountedPtr<CMEditBox> m_nameBox;
    CMCountedPtr<CMLabel> m_nationLabel;
    CMCountedPtr<CMSelectionListItem> m_nation;
    CMCountedPtr<CMLabel> m_yearLabel;
    CMCountedPtr<CMEditBox> m_yearBox;
    CMCountedPtr<CMLabel> m_playerLabel;
    CMCountedPtr<CMDropDownList> m_playerList;
    CMCountedPtr<CMLabel> m_skillHeading;
    std::array<CMCountedPtr<CMLabel>, 3> m_skillLabels;
    std::array<CMCountedPtr<CMLabel>, 3> m_skillValues;
    std::array<CMCountedPtr<CMSlider>, 3> m_skillSliders;
    CMCountedPtr<CMJumperPreview> m_preview;
    CMCountedPtr<CMOutfitEditor> m_outfitEditor;
    CMCountedPtr<CMTextButton> m_delete;
    CMCountedPtr<CMTextButton> m_back;
    CMCountedPtr<CMMessageBox> m_deleteQuestion;
    CMCountedPtr<CMSelectionDialog> m_nationDialog;
    std::u16string m_key;
    std::u16string m_nationCode;
    // What the controls held when the screen was pushed: leaving without a
    // change writes nothing, and an unchanged name and nation keep the file's
    // own name (which need not be one the controls can hold).
    std::u16string m_pushedJumper;
    std::u16string m_pushedPlayer;
    std::u16string m_pushedName;
    std::u16string m_pushedNation;
    CMFileList* m_listenedPlayers = nullptr;
    // The player map could not be read when the jumper was opened: its
    // player is not shown and cannot be chosen.
    bool m_mapUnread = false;
    CMSkiJumperRename* m_rename = nullptr;
};
