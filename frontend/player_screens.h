#pragma once

#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "core/counted_ptr.h"
#include "core/file_list.h"
#include "gui/menu_screen.h"

class CMDropDownList;
class CMEditBox;
class CMFrontEnd;
class CMHorizontalScrollBar;
class CMLanguageTable;
class CMLabel;
class CMListView;
class CMMessageBox;
class CMPlayerFileButton;
class CMSlider;
class CMTextButton;

// Every player file in columns of 22, and a new player.
class CMPlayerListScreen : public CMMenuScreen, public CMFileListListener
{
public:
    explicit CMPlayerListScreen(CMFrontEnd* frontEnd);
    ~CMPlayerListScreen() override;

    void OnPushed() override;
    void OnPopped(PopArgument argument) override;
    void OnListChanged(CMFileList& list) override;
    void RebuildList();
    void OnNewPlayer(int32_t unused = 0);
    // Opens the player in the editor; a player file that cannot be read is
    // reported and the editor is not shown.
    void OnEntryClicked(int32_t index);
    void OnBack(int32_t unused);

    size_t GetEntryCount() const { return m_entries.size(); }
    CMPlayerFileButton* GetEntry(size_t index) const { return m_entries[index].Get(); }
    CMListView* GetListView() const { return m_listView.Get(); }
    CMHorizontalScrollBar* GetScrollBar() const { return m_scrollBar.Get(); }

private:
    CMFrontEnd* m_owner;
    std::vector<CMCountedPtr<CMPlayerFileButton>> m_entries;
    CMCountedPtr<CMHorizontalScrollBar> m_scrollBar;
    CMCountedPtr<CMListView> m_listView;
    CMCountedPtr<CMTextButton> m_newButton;
    CMCountedPtr<CMTextButton> m_back;
};

// A player's name, starting camera and mouse sensitivity; deletes
// the player or the data of custom hills that are gone. Leaving saves what
// the player changed, except after a delete.
class CMPlayerEditScreen : public CMMenuScreen
{
public:
    explicit CMPlayerEditScreen(CMFrontEnd* frontEnd);
    ~CMPlayerEditScreen() override;

    // A stored player by its key (its file's name), or a new one with an
    // empty key. A file that cannot be read throws its error and leaves the
    // screen as it was.
    void SetPlayer(const std::u16string& key);
    // Saves unless the argument is 1 or nothing was changed (a new player is
    // always saved). The new file is written before the old one goes; a
    // failure leaves the files and the map as they were and is shown, the
    // player's file named as he knows it.
    void OnPopped(PopArgument argument) override;
    void UpdateSensitivityText(int32_t unused = 0);
    void OnDeleteClicked(int32_t unused = 0);
    void OnDeleteAnswered(int32_t answer);
    void OnCleanUpClicked(int32_t unused = 0);
    void OnCleanUpAnswered(int32_t answer);
    void OnBack(int32_t unused);

    const std::u16string& GetKey() const { return m_key; }
    bool IsNewPlayer() const { return m_newPlayer; }
    CMEditBox* GetNameBox() const { return m_nameBox.Get(); }
    CMDropDownList* GetCameraList() const { return m_cameraList.Get(); }
    CMSlider* GetSensitivitySlider() const { return m_slider.Get(); }
    CMLabel* GetSensitivityText() const { return m_sensitivityText.Get(); }
    CMTextButton* GetCleanUpButton() const { return m_cleanUp.Get(); }
    CMTextButton* GetDeleteButton() const { return m_delete.Get(); }
    CMMessageBox* GetDeleteQuestion() const { return m_deleteQuestion.Get(); }
    CMMessageBox* GetCleanUpQuestion() const { return m_cleanUpQuestion.Get(); }

private:
    // The ids of the custom hills present, each followed by "*".
    std::set<std::u16string> CustomHillIds() const;
    // Whether the fields differ from what SetPlayer showed; a new player
    // counts as changed.
    bool IsChanged() const;
    void Save();

    CMFrontEnd* m_owner;
    CMCountedPtr<CMLabel> m_nameLabel;
    CMCountedPtr<CMEditBox> m_nameBox;
    CMCountedPtr<CMLabel> m_cameraLabel;
    CMCountedPtr<CMDropDownList> m_cameraList;
    CMCountedPtr<CMLabel> m_sensitivityLabel;
    CMCountedPtr<CMLabel> m_sensitivityText;
    CMCountedPtr<CMSlider> m_slider;
    CMCountedPtr<CMTextButton> m_cleanUp;
    CMCountedPtr<CMTextButton> m_delete;
    CMCountedPtr<CMTextButton> m_back;
    CMCountedPtr<CMMessageBox> m_deleteQuestion;
    CMCountedPtr<CMMessageBox> m_cleanUpQuestion;
    std::u16string m_key;
    std::u16string m_password;
    bool m_newPlayer = true;
    // The fields as SetPlayer showed them.
    std::u16string m_shownName;
    int32_t m_shownCamera = 0;
    float m_shownSensitivity = 0.0f;
};

// The ids of the custom hills of the front end's custom hill list that its
// catalogue knows, each followed by "*" as the player's hill keys have them.
std::set<std::u16string> GetCustomHillIds(const CMFrontEnd& frontEnd);

// What the player reads when the player file at `path`, which a screen
// needs for the player chosen there (the practice settings' player), could
// not be read: the file as he knows it, what stands in the way, and the ways
// on (another player, a new one). Nothing is moved.
std::u16string DescribeUnreadPlayerFile(const CMLanguageTable& texts, const std::u16string& path);
