/*
 * Runs modal dialogs that list files and let the user type or pick a name. Refresh builds a row
 * for each shown file, and UpdateFilter narrows the rows to the typed text on every change;
 * clicking a row writes its text into the name box. Derived dialogs decide through their overrides
 * which names appear, when OK is refused and what accepting does. Questions open as separate modal
 * boxes, and their answer methods carry the flow on or give the modal place back. Confirm and
 * Cancel close the dialog before calling the handler.
 */
#include "gui/folder_dialogs.h"

#include <algorithm>

#include "core/file_system.h"
#include "core/language_table.h"
#include "core/name_with_nation.h"
#include "core/search_filter.h"
#include "engine/app/window_manager.h"
#include "engine/graphics/render_device.h"
#include "gui/buttons.h"
#include "gui/dialog_rows.h"
#include "gui/edit_box.h"
#include "gui/grid_viewport.h"
#include "gui/label.h"
#include "gui/modal_box.h"
#include "gui/panels.h"
#include "gui/row_at.h"
#include "gui/scroll_bars.h"
#include "gui/show_matching_rows.h"

CMFolderDialog::CMFolderDialog(CMWindowManager* windowManager, const std::u16string& title, float width,
                               uint32_t rows, uint32_t maxLength, CMFileList* fileList,
                               const CMDialogHandler& handler)
    : CMPanelDialog(windowManager, 640.0f - width / 2.0f, 480.0f - DialogListPanelHeight(rows) / 2.0f, width,
                    DialogListPanelHeight(rows), title, 20.0f / DeviceOf(windowManager)->GetUiScale()),
      m_handler(handler), m_fileList(fileList)
{
    const float a = DeviceOf(windowManager)->GetUiScale();
    const float listHeight = static_cast<float>(rows) * kDialogRowHeight;
    m_list.Reset(new CMListView(windowManager, 20.0f / a, 60.0f, width - 56.0f / a, listHeight, 0.0f,
                                kDialogRowHeight));
    GetPanel()->AddChild(m_list.Get());
    m_bar.Reset(new CMVerticalScrollBar(windowManager, width - 36.0f / a, 60.0f, listHeight));
    m_bar->SetTarget(m_list.Get());
    GetPanel()->AddChild(m_bar.Get());
    m_nameBox.Reset(
        new CMEditBox(windowManager, maxLength, 20.0f / a, listHeight + 80.0f, width - 40.0f / a, 30.0f));
    // With this the list is filtered at each keystroke, not only when editing ends; type-ahead
    // lets typing start without a click on the box.
    m_nameBox->SetNotifyEachChange(true);
    m_nameBox->SetTypeAhead(true);
    m_nameBox->Connect(CMUiEvent::kChange, this, &CMFolderDialog::UpdateFilter, 0);
    AddField(*m_nameBox);
    AddButtons(20.0f / a, listHeight + 120.0f, DeviceOf(windowManager)->GetHalfwayUiScale());
    m_deleteBox.Reset(NewQuestion(CMResultHandler(this, &CMFolderDialog::OnDeleteAnswer)));
}

CMFolderDialog::~CMFolderDialog()
{
    // The file list may outlive the dialog, so it must not be left with a listener that is gone.
    if (m_listening && m_fileList != nullptr)
        m_fileList->RemoveListener(this);
    m_list->RemoveAllChildren();
}

CMTextRow* CMFolderDialog::GetRow(size_t index) const
{
    return index < m_rows.size() ? m_rows[index].Get() : nullptr;
}

void CMFolderDialog::SetTitle(const std::u16string& text)
{
    GetTitle()->SetText(text);
}

std::u16string CMFolderDialog::GetDisplayText(const std::u16string& name) const
{
    return DecodeFileName(name);
}

bool CMFolderDialog::IsMarked(const std::u16string&) const
{
    return false;
}

void CMFolderDialog::Show()
{
    OpenModal(m_nameBox.Get());
    if (m_fileList != nullptr && !m_listening)
    {
        m_fileList->AddListener(this);
        m_listening = true;
    }
    Refresh();
    // Refresh scrolls back to the position it found, so the return to the top has to come after
    // it.
    m_bar->ScrollToTop();
}

void CMFolderDialog::Close()
{
    if (m_listening && m_fileList != nullptr)
        m_fileList->RemoveListener(this);
    m_listening = false;
    CloseModalDialog(this);
}

std::u16string CMFolderDialog::GetText() const
{
    return m_nameBox->GetRawText();
}

void CMFolderDialog::OnListChanged(CMFileList&)
{
    Refresh();
}

void CMFolderDialog::Refresh()
{
    const uint32_t position = m_bar->GetPosition();
    m_list->RemoveAllChildren();
    m_rows.clear();
    const uint32_t names = m_fileList != nullptr ? m_fileList->GetCount() : 0;
    const bool withIcon = m_deleteHandler.IsSet();
    for (uint32_t i = 0; i < names; ++i)
    {
        const std::u16string& name = m_fileList->GetName(i);
        const std::u16string text = GetDisplayText(name);
        if (text.empty())
            continue;
        CMCountedPtr<CMTextRow> row(new CMTextRow(GetWindowManager(), name, text, 0.0f, 0.0f,
                                                  m_list->GetWidth(), kDialogRowHeight, withIcon));
        row->SetEmphasis(IsMarked(name));
        // The index counts rows, not files: of three names whose second has no display text, the
        // third gets index 1. The click methods look it up in m_rows, so i would pick the wrong
        // row.
        const auto index = static_cast<int32_t>(m_rows.size());
        row->GetButton()->Connect(CMUiEvent::kClick, this, &CMFolderDialog::OnRowClicked, index);
        if (withIcon)
            row->GetIconButton()->Connect(CMUiEvent::kClick, this, &CMFolderDialog::OnDeleteClicked, index);
        m_rows.push_back(row);
    }
    m_bar->SetItemCount(names);
    m_bar->ScrollTo(position);
    UpdateFilter(1);
}

void CMFolderDialog::UpdateFilter(int32_t reset)
{
    const bool refused = IsOkRefused();
    if (GetOkButton()->IsEmphasised() != refused)
        GetOkButton()->SetEmphasis(refused);
    const std::u16string& typed = m_nameBox->GetRawText();
    const CMSearchFilter filter(typed);
    ShowMatchingRows(
        *m_list, *m_bar, reset != 0, m_rows, kDialogRowHeight,
        [&](const CMTextRow& row) { return filter.Matches(row.GetText().c_str()); },
        [&](CMTextRow& row) { row.ShowPanel(row.GetText() == typed); });
}

void CMFolderDialog::OnRowClicked(int32_t index)
{
    // The kChange this fires runs UpdateFilter, which highlights the clicked row and narrows the
    // list to the rows matching its text.
    if (const CMTextRow* row = RowAt(m_rows, index))
        m_nameBox->SetText(row->GetText(), true);
}

void CMFolderDialog::Confirm()
{
    // Copied before closing, so that the call needs nothing from the dialog any more. The handler
    // gets false here and true from Cancel.
    const CMDialogHandler handler = m_handler;
    Close();
    if (handler.IsSet())
        handler(false);
}

void CMFolderDialog::Cancel()
{
    const CMDialogHandler handler = m_handler;
    Close();
    if (handler.IsSet())
        handler(true);
}

// The box becomes the modal widget in the dialog's place, so an answer method that leaves the
// dialog open must call ResumeAfterQuestion.
void CMFolderDialog::Ask(CMMessageBox& box, const std::u16string& text)
{
    box.SetText(text);
    GetWindowManager()->GetRoot()->AddChild(&box);
    ShowModalBox(&box);
}

void CMFolderDialog::ResumeAfterQuestion()
{
    // Without this, Escape after a question reached the screen behind the
    // still open dialog, which then left with the dialog on it.
    if (GetParent() != nullptr)
        GetWindowManager()->SetModal(this);
}

CMMessageBox* CMFolderDialog::NewQuestion(const CMResultHandler& answer) const
{
    const CMLanguageTable& texts = *GetWindowManager()->GetLanguageTable();
    return new CMMessageBox(GetWindowManager(), std::u16string(), answer, texts.GetText(u"YES").c_str(),
                            texts.GetText(u"NO").c_str(), nullptr);
}

CMMessageBox* CMFolderDialog::NewNote(const CMResultHandler& answer) const
{
    const CMLanguageTable& texts = *GetWindowManager()->GetLanguageTable();
    return new CMMessageBox(GetWindowManager(), std::u16string(), answer, texts.GetText(u"OK").c_str(),
                            nullptr, nullptr);
}

void CMFolderDialog::OnDeleteClicked(int32_t index)
{
    const CMTextRow* row = RowAt(m_rows, index);
    if (row == nullptr || m_fileList == nullptr)
        return;
    // Kept as a path and not as a row index, because a Refresh while the question is open rebuilds
    // the rows. It comes from the file's name, not from the text shown.
    m_deletePath = m_fileList->GetPath(row->GetName());
    Ask(*m_deleteBox, m_deletePrompt + u"\n" + row->GetText());
}

void CMFolderDialog::OnDeleteAnswer(int32_t answer)
{
    m_deleteBox->SetText(std::u16string());
    ResumeAfterQuestion();
    // Answer 0 is YES. m_deletePath is cleared right after the handler returns, so the handler
    // must read it during the call.
    if (answer == 0 && m_deleteHandler.IsSet())
        m_deleteHandler(false);
    m_deletePath.clear();
}

CMNameListDialog::~CMNameListDialog() = default;

std::u16string CMNameListDialog::GetName() const
{
    // "Hill  " gives "Hill", and a text of spaces alone gives an empty name; leading spaces stay.
    std::u16string name = GetText();
    // A trailing space would end the file or folder name unseen.
    while (!name.empty() && name.back() == u' ')
        name.pop_back();
    return name;
}

bool CMNameListDialog::IsListable(const std::u16string& name) const
{
    // Without a file list every name passes. The list judges names in their encoded form, hence
    // the encoding first.
    return GetFileList() == nullptr || GetFileList()->WouldList(EncodeFileName(name));
}

bool CMNameListDialog::IsOkRefused() const
{
    const std::u16string name = GetName();
    return name.empty() || !IsListable(name);
}

// The checks run in a fixed order: empty, not listable, characters left out, already present. Each
// question ends this call, and its answer method resumes the chain at the next step, so a name can
// raise the left-out question and then the overwrite question before ConfirmName closes the
// dialog.
void CMNameListDialog::Accept()
{
    const std::u16string name = GetName();
    if (name.empty())
        return;
    const CMLanguageTable& texts = *GetWindowManager()->GetLanguageTable();
    if (!IsListable(name))
    {
        Ask(*m_refusedBox, texts.GetText(u"NAMEHIDDEN"));
        FireEvent(kNameRefusedEvent);
        return;
    }
    if (GetNameBox()->HasLeftOut())
    {
        Ask(*m_leftOutBox, texts.GetText(u"NAMELEFTOUT") + u"\n" + name);
        return;
    }
    AskOverwriteOrConfirm();
}

void CMNameListDialog::AskOverwriteOrConfirm()
{
    const std::u16string name = GetName();
    if (GetFileList() != nullptr && GetFileList()->Contains(EncodeFileName(name)))
    {
        Ask(*m_overwriteBox, m_overwritePrompt + u"\n" + name);
        return;
    }
    ConfirmName();
}

void CMNameListDialog::ConfirmName()
{
    const std::u16string name = GetName();
    // The box gets the trimmed name so that GetText, too, returns the name that was confirmed.
    if (name != GetText())
        GetNameBox()->SetText(name, false);
    Confirm();
}

void CMNameListDialog::OnOverwriteAnswer(int32_t answer)
{
    m_overwriteBox->SetText(std::u16string());
    // Only a refusal resumes: after YES, ConfirmName closes the dialog, which must not become
    // modal again.
    if (answer == 0)
        ConfirmName();
    else
        ResumeAfterQuestion();
}

void CMNameListDialog::OnLeftOutAnswer(int32_t answer)
{
    m_leftOutBox->SetText(std::u16string());
    // Resumed first, since the next step may open the overwrite question; resuming afterwards
    // would take the modal place from that box.
    ResumeAfterQuestion();
    if (answer == 0)
        AskOverwriteOrConfirm();
}

void CMNameListDialog::OnRefusedAnswer(int32_t)
{
    m_refusedBox->SetText(std::u16string());
    ResumeAfterQuestion();
}

CMFileNameDialog::~CMFileNameDialog() = default;

bool CMFileNameDialog::IsOkRefused() const
{
    const std::u16string typed = GetText();
    const bool listed =
        std::any_of(GetRows().begin(), GetRows().end(),
                    [&](const CMCountedPtr<CMTextRow>& row) { return row->GetText() == typed; });
    return !listed && !(m_allowEmpty && typed.empty());
}

void CMFileNameDialog::Accept()
{
    const std::u16string typed = GetText();
    if (typed.empty() && !m_allowEmpty)
        return;
    // The typed text is compared with what the rows show, but the file's own name is kept; of two
    // rows with equal text the first wins. A text matching no row leaves the dialog open with no
    // name selected.
    m_selectedName.clear();
    for (const CMCountedPtr<CMTextRow>& row : GetRows())
    {
        if (row->GetText() == typed)
        {
            m_selectedName = row->GetName();
            break;
        }
    }
    if (!m_selectedName.empty() || (m_allowEmpty && typed.empty()))
        Confirm();
}

std::u16string CMNameSetDialog::GetDisplayText(const std::u16string& name) const
{
    const CMNameWithNation split(name);
    // A name of another nation gives an empty text, which makes Refresh skip it, so only
    // m_nation's names get rows, shown without their nation.
    return split.GetNation() == m_nation ? split.GetName() : std::u16string();
}

bool CMNameSetDialog::IsMarked(const std::u16string& name) const
{
    // The name arrives as the file list gives it, so m_names must hold names in that form, not the
    // shortened text shown.
    return m_names.count(name) != 0;
}
