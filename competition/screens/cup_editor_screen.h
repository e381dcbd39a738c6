#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "core/counted_ptr.h"
#include "core/file_list.h"
#include "gui/menu_screen.h"
#include "jumpers/season/cup.h"

class CMCheckBox;
class CMDropDownList;
class CMEditBox;
class CMFileChanges;
class CMFrontEnd;
class CMLabel;
class CMMessageBox;
class CMTextButton;

// The cup editor: one custom cup of the cup folder, saved when the
// player leaves. kCupRenamedEvent (fired at once, inside the save, before
// anything is written) tells that an existing cup is to live under another
// file title: GetOldName and GetSavedName give both, and the listener adds
// the files that name the cup to GetChanges, the files of the rename, which
// are then written whole or not at all.
class CMCupEditorScreen : public CMMenuScreen, public CMFileListListener
{
public:
    enum Event : uint32_t
    {
        kCupRenamedEvent = 15
    };

    explicit CMCupEditorScreen(CMFrontEnd* frontEnd);
    ~CMCupEditorScreen() override;

    // An existing cup by its file title (CMCup::Load's errors pass on), or a
    // new one with the defaults.
    void Open(const std::u16string& fileTitle);
    void Open();

    const std::u16string& GetOldName() const { return m_oldName; }
    const std::u16string& GetSavedName() const { return m_savedName; }
    // While kCupRenamedEvent is told, else null.
    CMFileChanges* GetChanges() const { return m_changes; }
    bool IsNew() const { return m_new; }

    void OnPushed() override;
    // 0 saves (BACK, Escape); 1 is a confirmed deletion. A renamed cup's
    // files (its new and old file, the files that name it) are checked
    // before the first is written and change whole or not at all; the error,
    // naming the file that could not be written, is shown.
    void OnPopped(PopArgument argument) override;
    void OnResumed() override {}
    void OnListChanged(CMFileList& list) override;

    void FillLeaderBibs();
    void UpdateVisibility(int32_t = 0);
    void OnDelete(int32_t);
    void OnDeleteAnswer(int32_t answer);
    void OnBack(int32_t);

    CMEditBox* GetNameBox() const { return m_name.Get(); }
    CMDropDownList* GetTypeList() const { return m_type.Get(); }
    CMDropDownList* GetScoringList() const { return m_scoring.Get(); }
    CMCheckBox* GetQualificationBox() const { return m_qualification.Get(); }
    CMLabel* GetQualificationLabel() const { return m_qualificationLabel.Get(); }
    CMDropDownList* GetLeaderBibList() const { return m_leaderBib.Get(); }
    CMDropDownList* GetPriorityList() const { return m_priority.Get(); }
    CMLabel* GetPriorityLabel() const { return m_priorityLabel.Get(); }
    CMMessageBox* GetDeleteBox() const { return m_deleteBox.Get(); }

private:
    void Save();
    // The cup as the controls show it.
    CMCup GetShownCup() const;
    CMLabel* MakeLabel(float x, float y, const char16_t* key);

    CMFrontEnd* m_owner;
    std::u16string m_oldName;
    bool m_new = true;
    std::u16string m_savedName;
    CMFileChanges* m_changes = nullptr;
    // The cup as the controls showed it once opened, and the MD5 of the file
    // then: a cup the player changed nothing of is not written, and one
    // whose file was damaged while shown is not written over.
    std::optional<CMCup> m_shown;
    std::u16string m_readMd5;
    bool m_listening = false;
    CMCountedPtr<CMLabel> m_nameLabel;
    CMCountedPtr<CMEditBox> m_name;
    CMCountedPtr<CMLabel> m_typeLabel;
    CMCountedPtr<CMDropDownList> m_type;
    CMCountedPtr<CMLabel> m_scoringLabel;
    CMCountedPtr<CMDropDownList> m_scoring;
    CMCountedPtr<CMCheckBox> m_qualification;
    CMCountedPtr<CMLabel> m_qualificationLabel;
    CMCountedPtr<CMLabel> m_leaderBibLabel;
    CMCountedPtr<CMDropDownList> m_leaderBib;
    CMCountedPtr<CMLabel> m_priorityLabel;
    CMCountedPtr<CMDropDownList> m_priority;
    CMCountedPtr<CMTextButton> m_delete;
    CMCountedPtr<CMTextButton> m_back;
    CMCountedPtr<CMMessageBox> m_deleteBox;
};
