#pragma once

#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "core/counted_ptr.h"
#include "core/file_list.h"
#include "engine/app/ui_element.h"
#include "gui/modal_box.h"
#include "gui/panel_dialog.h"
#include "gui/selection_dialog.h"
#include "gui/string_order.h"

class CMEditBox;
class CMListView;
class CMTextRow;
class CMVerticalScrollBar;

// What the dialogs over a watched folder share: the list of its files
// (decoded names, narrowed while the player types, rebuilt whenever the
// folder changes), a name box, OK and CANCEL, and the YES/NO question before
// a file is deleted. The dialogs never touch files: the owner reads the
// result in its result handler (false: confirmed, true: cancelled) and
// deletes in its delete handler.
class CMFolderDialog : public CMPanelDialog, public CMFileListListener
{
public:
    // The dialogs below take these as their own constructors.
    CMFolderDialog(CMWindowManager* windowManager, const std::u16string& title, float width, uint32_t rows,
                   uint32_t maxLength, CMFileList* fileList, const CMDialogHandler& handler);
    template <typename Target, typename Class>
    CMFolderDialog(CMWindowManager* windowManager, const std::u16string& title, float width, uint32_t rows,
                   uint32_t maxLength, CMFileList* fileList, Target* target, void (Class::*method)(bool))
        : CMFolderDialog(windowManager, title, width, rows, maxLength, fileList,
                         CMDialogHandler(target, method))
    {
    }
    ~CMFolderDialog() override;

    // Rows built after this get a delete icon.
    void SetDeleteHandler(const CMDialogHandler& handler) { m_deleteHandler = handler; }
    template <typename Target, typename Class>
    void SetDeleteHandler(Target* target, void (Class::*method)(bool))
    {
        SetDeleteHandler(CMDialogHandler(target, method));
    }
    void SetDeletePrompt(const std::u16string& text) { m_deletePrompt = text; }
    void SetTitle(const std::u16string& text);
    void SetFileList(CMFileList* list) { m_fileList = list; }

    // Modal with an empty name box that has the keyboard focus, listening to
    // the file list; the owner added the dialog to a parent first.
    void Show();
    // Stops listening and closes (not deleted).
    void Close();
    // The name box's text as typed.
    std::u16string GetText() const;
    // The full path of the file whose deletion is being asked.
    const std::u16string& GetDeletePath() const { return m_deletePath; }

    CMEditBox* GetNameBox() const { return m_nameBox.Get(); }
    CMListView* GetListView() const { return m_list.Get(); }
    CMVerticalScrollBar* GetScrollBar() const { return m_bar.Get(); }
    CMMessageBox* GetDeleteBox() const { return m_deleteBox.Get(); }
    size_t GetRowCount() const { return m_rows.size(); }
    CMTextRow* GetRow(size_t index) const;

    void OnListChanged(CMFileList& list) override;

    virtual void Accept() = 0;
    void Cancel();
    // Reset 0 scrolls to the top, 1 keeps the position.
    void UpdateFilter(int32_t reset);
    void OnRowClicked(int32_t index);
    void OnDeleteClicked(int32_t index);
    void OnDeleteAnswer(int32_t answer);

protected:
    void AnswerOk() override { Accept(); }
    void AnswerCancel() override { Cancel(); }
    // The text shown for a file; an empty text leaves the file out.
    virtual std::u16string GetDisplayText(const std::u16string& name) const;
    // Whether a file's row shows the emphasised caption.
    virtual bool IsMarked(const std::u16string& name) const;
    // Whether OK would be refused now (it is then emphasised).
    virtual bool IsOkRefused() const = 0;

    void Refresh();
    void Confirm();
    // A question box over the root element.
    void Ask(CMMessageBox& box, const std::u16string& text);
    // The dialog takes the keys again once a question has closed.
    void ResumeAfterQuestion();
    // A YES/NO question box reporting to `answer`.
    CMMessageBox* NewQuestion(const CMResultHandler& answer) const;
    // A box with OK alone reporting to `answer`.
    CMMessageBox* NewNote(const CMResultHandler& answer) const;
    CMFileList* GetFileList() const { return m_fileList; }
    const std::vector<CMCountedPtr<CMTextRow>>& GetRows() const { return m_rows; }

private:
    CMCountedPtr<CMVerticalScrollBar> m_bar;
    CMCountedPtr<CMListView> m_list;
    CMCountedPtr<CMEditBox> m_nameBox;
    CMCountedPtr<CMMessageBox> m_deleteBox;
    std::u16string m_deletePrompt;
    std::u16string m_deletePath;
    CMDialogHandler m_handler;
    CMDialogHandler m_deleteHandler;
    std::vector<CMCountedPtr<CMTextRow>> m_rows;
    CMFileList* m_fileList;
    bool m_listening = false;
};

// The dialog for saving under a name: the typed name without its trailing
// spaces. A name the folder's list would not show (".hidden" in a list of
// folders) is refused with a note before anything is saved, as what was saved
// under it could never be chosen again; a name that the name box left
// characters out of (the font cannot draw them) is asked about first (YES/NO,
// showing the name it will be saved as); a name of an existing file is asked
// about (overwrite YES/NO). On confirmation the name box holds the name.
class CMNameListDialog : public CMFolderDialog
{
public:
    enum Event : uint32_t
    {
        // A typed name was refused with the note.
        kNameRefusedEvent = 15
    };

    using CMFolderDialog::CMFolderDialog;
    ~CMNameListDialog() override;

    void SetOverwritePrompt(const std::u16string& text) { m_overwritePrompt = text; }
    CMMessageBox* GetOverwriteBox() const { return m_overwriteBox.Get(); }
    CMMessageBox* GetLeftOutBox() const { return m_leftOutBox.Get(); }
    CMMessageBox* GetRefusedBox() const { return m_refusedBox.Get(); }
    // The name to save under: the typed text without trailing spaces.
    std::u16string GetName() const;

    void Accept() override;
    void OnOverwriteAnswer(int32_t answer);
    void OnLeftOutAnswer(int32_t answer);
    void OnRefusedAnswer(int32_t answer);

protected:
    bool IsOkRefused() const override;

private:
    // Whether the folder's list would show a file saved under the name.
    bool IsListable(const std::u16string& name) const;
    // The last step: the overwrite question for a listed name, else done.
    void AskOverwriteOrConfirm();
    // The name box holds the name, and the owner is told.
    void ConfirmName();

    CMCountedPtr<CMMessageBox> m_overwriteBox{
        NewQuestion(CMResultHandler(this, &CMNameListDialog::OnOverwriteAnswer))};
    CMCountedPtr<CMMessageBox> m_leftOutBox{
        NewQuestion(CMResultHandler(this, &CMNameListDialog::OnLeftOutAnswer))};
    CMCountedPtr<CMMessageBox> m_refusedBox{
        NewNote(CMResultHandler(this, &CMNameListDialog::OnRefusedAnswer))};
    std::u16string m_overwritePrompt;
};

// The dialog for opening a file of the folder: only a listed name (or, when
// allowed, the empty name) is accepted; the owner reads the chosen file name.
class CMFileNameDialog : public CMFolderDialog
{
public:
    using CMFolderDialog::CMFolderDialog;
    ~CMFileNameDialog() override;

    void SetAllowEmpty(bool allow) { m_allowEmpty = allow; }
    // The file name chosen by the last accepted OK (empty before).
    const std::u16string& GetSelectedName() const { return m_selectedName; }

    void Accept() override;

protected:
    bool IsOkRefused() const override;

private:
    bool m_allowEmpty = false;
    std::u16string m_selectedName;
};

// The file dialog that lists only the files of one nation ("Name-NOR"),
// shows them by their name and marks those of a set.
class CMNameSetDialog : public CMFileNameDialog
{
public:
    using CMFileNameDialog::CMFileNameDialog;

    void SetNation(const std::u16string& nation) { m_nation = nation; }
    void ClearNames() { m_names.clear(); }
    void AddName(const std::u16string& fileName) { m_names.insert(fileName); }

protected:
    std::u16string GetDisplayText(const std::u16string& name) const override;
    bool IsMarked(const std::u16string& name) const override;

private:
    std::u16string m_nation;
    std::set<std::u16string, CMWStringLess> m_names;
};
