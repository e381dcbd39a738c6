/*
 * Builds a modal panel of check boxes, a grid of four folders by three kinds of change with six
 * single files below, and copies files by what is ticked. The buttons and the Return and Escape
 * keys all end in Close, which copies nothing and only tells the owner whether the answer was
 * cancel. The ticks live nowhere but in the boxes, so the option getters and Synchronise read them
 * from the dialog after it has closed, and the owner must keep it until then.
 */
#include "competition/screens/sync_dialog.h"

#include <algorithm>

#include "core/file_list.h"
#include "core/file_system.h"
#include "core/language_table.h"
#include "engine/app/window_manager.h"
#include "engine/graphics/render_device.h"
#include "gui/buttons.h"
#include "gui/check_box.h"
#include "gui/dim_overlay.h"
#include "gui/label.h"
#include "gui/modal_box.h"
#include "gui/panels.h"
#include "gui/widget_sheet.h"
#include "platform/input_messages.h"

namespace
{

// The index is the column number everywhere: Synchronise passes columns 0, 1 and 2 on as the new,
// modified and deleted flags, so a new order here would put captions over the wrong boxes.
constexpr const char16_t* kColumnKeys[] = {LanguageKey(u"SYNC-NEW"), LanguageKey(u"SYNC-MOD"),
                                           LanguageKey(u"SYNC-DEL")};
// Runs in step with kFolders, as one row index picks both the caption and the folder.
constexpr const char16_t* kRowKeys[] = {LanguageKey(u"SYNC1"), LanguageKey(u"SYNC2"), LanguageKey(u"SYNC3"),
                                        LanguageKey(u"SYNC4")};
// Runs in step with kFiles, as one index picks the caption, the box and the file.
constexpr const char16_t* kFileKeys[] = {LanguageKey(u"SYNC5"), LanguageKey(u"SYNC6"), LanguageKey(u"SYNC7"),
                                         LanguageKey(u"SYNC8"), LanguageKey(u"SYNC9"), LanguageKey(u"SYNC10")};

// The order in which the set-up files are copied back.
constexpr uint32_t kCopyOrder[] = {0, 4, 5, 1, 2, 3};

} // namespace

const char16_t* const CMSyncDialog::kFolders[kFolderCount] = {u"Ski Jumpers", u"Teams", u"Super Teams", u"Cups"};
// The header's getters use fixed positions in this table (the calendar 0, the settings 5), and so
// does kCopyOrder, so a file that moves here must move there too.
const char16_t* const CMSyncDialog::kFiles[kFileCount] = {
    u"Calendar.xml",        u"Individual Start List.xml", u"Team Start List.xml", u"Super Team Start List.xml",
    u"Player Map.xml", u"Settings.xml"};

CMSyncDialog::CMSyncDialog(CMWindowManager* windowManager, const CMDialogHandler& owner)
    : CMUiElement(windowManager, 0.0f, 0.0f, 1280.0f, 960.0f), m_owner(owner)
{
    const CMLanguageTable& texts = *windowManager->GetLanguageTable();
    // The small left margins and the least button widths are divided by the UI scale, while
    // heights and the 100-unit column step are not: at scale 2 a margin of 20 becomes 10.
    const float a = windowManager->GetRenderDevice()->GetUiScale();
    m_overlay.Reset(new CMDimOverlay(windowManager));
    m_overlay->SetColour(0x000000u);
    m_overlay->SetAlpha(85);
    AddChild(m_overlay.Get());
    m_panel.Reset(new CMNineSlicePanel(windowManager, 365.0f, 215.0f, 550.0f, 530.0f));
    m_panel->SetAlpha(kDialogPanelAlpha);
    AddChild(m_panel.Get());
    m_title.Reset(new CMLabel(windowManager, 20.0f / a, 20.0f, texts.GetText(u"SYNCTIT"), kDefaultFont, 28.0f,
                              0xFFFF77u, 1.0f, 1.0f, 0, 0, -1.0f, -1.0f));
    m_panel->AddChild(m_title.Get());
    for (uint32_t c = 0; c < 3; ++c)
    {
        m_columnCaptions[c].Reset(new CMCaptionButton(windowManager, texts.GetText(kColumnKeys[c]),
                                                      160.0f + 100.0f * c + 5.0f / a, 80.0f, 80.0f, 24.0f));
        m_columnCaptions[c]->Connect(CMUiEvent::kClick, this, &CMSyncDialog::ToggleColumn,
                                     static_cast<int32_t>(c));
        m_panel->AddChild(m_columnCaptions[c].Get());
    }
    // Rows stand at y 110, 140, 170 and 200, which leaves a gap before the file boxes start at
    // 250. At scale 1 the boxes stand at x 180, 280 and 380, under captions that start at 165, 265
    // and 365.
    for (uint32_t r = 0; r < kFolderCount; ++r)
    {
        const float y = 110.0f + 30.0f * r;
        m_rowCaptions[r].Reset(
            new CMCaptionButton(windowManager, texts.GetText(kRowKeys[r]), 5.0f / a, y, 140.0f, 24.0f));
        m_rowCaptions[r]->Connect(CMUiEvent::kClick, this, &CMSyncDialog::ToggleRow, static_cast<int32_t>(r));
        m_panel->AddChild(m_rowCaptions[r].Get());
        for (uint32_t c = 0; c < 3; ++c)
        {
            m_folderBoxes[r][c].Reset(
                new CMCheckBox(windowManager, 160.0f + 100.0f * c + 20.0f / a, y, 25.0f, 25.0f));
            m_panel->AddChild(m_folderBoxes[r][c].Get());
        }
    }
    for (uint32_t k = 0; k < kFileCount; ++k)
    {
        const float y = 250.0f + 30.0f * k;
        m_fileBoxes[k].Reset(new CMCheckBox(windowManager, 20.0f / a, y, 25.0f, 25.0f));
        m_panel->AddChild(m_fileBoxes[k].Get());
        m_fileCaptions[k].Reset(new CMLabel(windowManager, 55.0f / a, y, texts.GetText(kFileKeys[k]), kDefaultFont,
                                            24.0f, 0xFFFF77u, 1.0f, 1.0f, 0, 0, -1.0f, -1.0f));
        m_panel->AddChild(m_fileCaptions[k].Get());
    }
    const std::u16string& ok = texts.GetText(u"OK");
    const std::u16string& cancel = texts.GetText(u"CANCEL");
    // A long translation widens the button beyond its least width, and CANCEL is placed from the
    // resulting width: at scale 1 with a short caption it starts at 50 + 110 + 10 = 170.
    const float okWidth = std::max(110.0f / a, MeasureCaption(windowManager, ok));
    m_ok.Reset(new CMTextButton(windowManager, ok, 50.0f / a, 470.0f, okWidth, 35.0f));
    m_ok->Connect(CMUiEvent::kClick, this, &CMSyncDialog::Close, 0);
    m_panel->AddChild(m_ok.Get());
    const float cancelWidth = std::max(110.0f / a, MeasureCaption(windowManager, cancel));
    m_cancel.Reset(new CMTextButton(windowManager, cancel, 50.0f / a + okWidth + 10.0f, 470.0f, cancelWidth, 35.0f));
    m_cancel->Connect(CMUiEvent::kClick, this, &CMSyncDialog::Close, 1);
    m_panel->AddChild(m_cancel.Get());
}

CMSyncDialog::~CMSyncDialog()
{
    // Covers a dialog destroyed while still open; the owner is not called on this path.
    CloseModalDialog(this);
    RemoveAllChildren();
}

void CMSyncDialog::Open()
{
    CMWindowManager* windowManager = GetWindowManager();
    windowManager->ClearInputTargets();
    windowManager->SetModal(this);
}

void CMSyncDialog::Close(int32_t cancelled)
{
    // Copied to the stack first, so that nothing of this object is read once the dialog is closed,
    // and the owner's callback runs last.
    const CMDialogHandler owner = m_owner;
    CloseModalDialog(this);
    if (owner.IsSet())
        owner(cancelled != 0);
}

bool CMSyncDialog::IsTicked(uint32_t row, uint32_t column) const
{
    // The bounds are tested before the box is touched, so an index out of range answers false.
    return row < kFolderCount && column < 3 && m_folderBoxes[row][column]->IsChecked();
}

bool CMSyncDialog::IsFileTicked(uint32_t index) const
{
    return index < kFileCount && m_fileBoxes[index]->IsChecked();
}

void CMSyncDialog::ToggleRow(int32_t row)
{
    if (row < 0 || row >= static_cast<int32_t>(kFolderCount))
        return;
    // A row that is partly ticked is filled, and only a full one is cleared: 2 ticks give 2 < 3,
    // so all three are set, while 3 ticks clear them.
    uint32_t ticked = 0;
    for (uint32_t c = 0; c < 3; ++c)
        ticked += IsTicked(static_cast<uint32_t>(row), c) ? 1 : 0;
    for (uint32_t c = 0; c < 3; ++c)
        m_folderBoxes[row][c]->SetChecked(ticked < 3);
}

void CMSyncDialog::ToggleColumn(int32_t column)
{
    if (column < 0 || column >= 3)
        return;
    // The same rule as for a row: one unticked folder is enough to tick the whole column.
    bool all = true;
    for (uint32_t r = 0; r < kFolderCount; ++r)
        all = all && IsTicked(r, static_cast<uint32_t>(column));
    for (uint32_t r = 0; r < kFolderCount; ++r)
        m_folderBoxes[r][column]->SetChecked(!all);
}

bool CMSyncDialog::OnKeyDown(uint32_t key, uint16_t, uint16_t, uint8_t)
{
    if (key == kKeyEscape)
    {
        Close(1);
        return true;
    }
    if (key == kKeyReturn)
    {
        Close(0);
        return true;
    }
    return false;
}

void CMSyncDialog::Synchronise(const std::u16string& runtime, const std::u16string& user) const
{
    for (uint32_t r = 0; r < kFolderCount; ++r)
    {
        // Folder and file names are joined straight onto both roots, so `runtime` and `user` must
        // end with a separator.
        const std::u16string folder = std::u16string(kFolders[r]) + u"\\";
        // The player's folder is created only when something in its row is ticked. The call below
        // is made for every row, with all three flags false for an unticked one.
        if (IsTicked(r, 0) || IsTicked(r, 1) || IsTicked(r, 2))
            DirCreate(user + kFolders[r]);
        SyncFolderFiles(runtime + folder, user + folder, u"xml", IsTicked(r, 0), IsTicked(r, 1), IsTicked(r, 2));
    }
    // Follows kCopyOrder, not box order: calendar, player map, settings, then the three start
    // lists. An error thrown on the way leaves the earlier copies in place.
    for (uint32_t k : kCopyOrder)
    {
        if (IsFileTicked(k))
        {
            // The season keeps these files directly in its root, but the player's copies go one
            // folder down. Creating it inside the test means that no folder appears when no file
            // is ticked.
            DirCreate(user + u"Offline Game");
            FileMirror(runtime + kFiles[k], user + u"Offline Game\\" + kFiles[k]);
        }
    }
}
