/*
 * Shows the stored records of one hill in 25 fixed rows and can delete the file behind them. The
 * rows are made once, hidden, and Show refills them for each hill, so it has to run before the
 * screen is pushed. Show also keeps the file name, the custom flag and the path for the deletion.
 * A YES to the question deletes that file, fills the table again from the kept values and leaves
 * the screen.
 */
#include "records/local_hill_record_screen.h"

#include "core/exception.h"
#include "core/file_system.h"
#include "core/language_table.h"
#include "core/text_conversion.h"
#include "engine/app/window_manager.h"
#include "engine/graphics/render_device.h"
#include "frontend/front_end.h"
#include "frontend/screen_log.h"
#include "gui/buttons.h"
#include "gui/label.h"
#include "gui/modal_box.h"
#include "gui/widget_sheet.h"
#include "hill/hill_name.h"
#include "hill/hill_records.h"
#include "records/record_labels.h"

// The width gives up 16 divided by the UI scale: at scale 2 a row is 1180 - 8 = 1172 wide.
CMLocalRecordRow::CMLocalRecordRow(CMWindowManager* windowManager, float x, float y)
    : CMHighlightBox(windowManager, x, y, 1180.0f - 16.0f / DeviceOf(windowManager)->GetUiScale(), 24.0f)
{
    // Cell positions count from the row's left edge, and the screen puts rows at x 50. So 28, 50,
    // 810 and 1144 land on 78, 100, 860 and 1194, the places of the headers; moving one means
    // moving the other.
    MakeRecordCells(m_cells, windowManager,
                    {{kPosition, 28.0f, 2, 0.0f},
                     {kName, 50.0f, 0, 810.0f - kColumnGap - 50.0f},
                     {kDate, 810.0f, 0, 0.0f},
                     {kLength, 1144.0f, 2, 0.0f}});
    m_cells.AddTo(*this);
}

CMLocalRecordRow::~CMLocalRecordRow() = default;

void CMLocalRecordRow::Clear()
{
    for (uint32_t cell = 0; cell < kCellCount; ++cell)
        m_cells.SetText(cell, u"");
}

CMLocalHillRecordScreen::CMLocalHillRecordScreen(CMFrontEnd* frontEnd) : CMMenuScreen(frontEnd)
{
    CMWindowManager* windowManager = GetWindowManager();
    CMLanguageTable* texts = windowManager->GetLanguageTable();
    AddRecordHeader(this, m_headers, 78.0f, texts->GetText(u"LHRT001"), 2);
    AddRecordHeader(this, m_headers, 100.0f, texts->GetText(u"LHRT002"));
    AddRecordHeader(this, m_headers, 860.0f, texts->GetText(u"LHRT004"));
    AddRecordHeader(this, m_headers, 1194.0f, texts->GetText(u"LHRT005"), 2);
    for (uint32_t k = 0; k < kRowCount; ++k)
    {
        m_rows[k].Reset(new CMLocalRecordRow(windowManager, 50.0f, 200.0f + 24.0f * static_cast<float>(k)));
        m_rows[k]->SetVisible(false);
        AddChild(m_rows[k].Get());
    }
    m_delete.Reset(new CMTextButton(windowManager, texts->GetText(u"LHRT006"), 1040.0f, 892.0f, 190.0f, 35.0f));
    m_delete->Connect(CMUiEvent::kClick, this, &CMLocalHillRecordScreen::OnDeleteClicked, 0);
    AddChild(m_delete.Get());
    m_back.Reset(new CMTextButton(windowManager, texts->GetText(u"BACK"), 50.0f, 892.0f, 280.0f, 35.0f));
    m_back->Connect(CMUiEvent::kClick, this, &CMLocalHillRecordScreen::OnBack, 0);
    AddChild(m_back.Get());
    const std::u16string yes = texts->GetText(u"YES");
    const std::u16string no = texts->GetText(u"NO");
    m_deleteQuestion.Reset(new CMMessageBox(windowManager, texts->GetText(u"LHRT007"), this,
                                            &CMLocalHillRecordScreen::OnDeleteAnswer, yes.c_str(), no.c_str()));
}

CMLocalHillRecordScreen::~CMLocalHillRecordScreen() = default;

void CMLocalHillRecordScreen::Show(const std::u16string& fileName, bool custom, const std::u16string& recordPath)
{
    // Read before anything changes, so that a file that cannot be read
    // leaves the screen as it was.
    CMHillRecords records;
    // An empty path comes from a custom hill without a catalogue id; nothing is loaded and the
    // table stays empty.
    if (!recordPath.empty())
    {
        // Only a missing file is absorbed. Other errors go to the caller: the hill list turns them
        // into a message, OnDeleteAnswer drops them.
        try
        {
            records.Load(recordPath, false);
        }
        catch (const CMExceptionFileNotFound&)
        {
            // No file yet: no entries.
        }
    }
    // OnDeleteAnswer passes these same members in by reference, so each may be assigned to itself,
    // which is harmless for a string.
    m_fileName = fileName;
    m_custom = custom;
    m_recordPath = recordPath;
    SetTitle(GetWindowManager()->GetLanguageTable()->GetText(u"LHRTTIT") + u" - " +
             CMHillName(fileName, custom).GetDisplayName());
    for (uint32_t k = 0; k < kRowCount; ++k)
    {
        CMLocalRecordRow& row = *m_rows[k];
        // An earlier hill may have filled more rows. With 3 entries, rows 3 to 24 are emptied and
        // hidden; entries beyond the 25th are not shown.
        if (k >= records.GetCount())
        {
            row.Clear();
            row.SetVisible(false);
            continue;
        }
        const CMHillRecordEntry& entry = *records.GetEntry(k);
        // Position 4 reads "4."; position 0 leaves the cell blank.
        row.SetText(CMLocalRecordRow::kPosition,
                    entry.GetPosition() != 0 ? UnsignedToText(entry.GetPosition()) + u"." : u"");
        row.SetText(CMLocalRecordRow::kName, entry.GetName());
        row.SetText(CMLocalRecordRow::kDate, entry.GetDate());
        row.SetText(CMLocalRecordRow::kLength, RecordLengthText(entry.GetLength()));
        row.SetHighlighted(k % 2 == 1);
        row.SetVisible(true);
    }
}

void CMLocalHillRecordScreen::OnDeleteClicked(int32_t)
{
    AddChild(m_deleteQuestion.Get());
    ShowModalBox(m_deleteQuestion.Get());
}

void CMLocalHillRecordScreen::OnDeleteAnswer(int32_t answer)
{
    // 0 is YES, the first of the two answers given to the box. Anything else keeps the file and
    // stays on this screen.
    if (answer != 0)
        return;
    auto* frontEnd = static_cast<CMFrontEnd*>(GetFrontEnd());
    if (!m_recordPath.empty() && FileExists(m_recordPath))
    {
        // The file can still vanish between the check above and the deletion; that counts as
        // deleted.
        try
        {
            FileDelete(m_recordPath);
        }
        catch (const CMExceptionFileNotFound&)
        {
        }
        catch (const CMException& error)
        {
            // The file stays; the player learns why, back in the browser.
            LogScreen("message " + WideToUtf8(error.GetMessage()));
            frontEnd->QueueMessage(error.GetMessage());
        }
        // Empties the table after a deletion, or reads the entries again if the file stayed. A
        // read error is dropped here so that the refresh and the pop below still happen.
        try
        {
            Show(m_fileName, m_custom, m_recordPath);
        }
        catch (const CMException&)
        {
        }
        frontEnd->RefreshHillRecords();
    }
    frontEnd->PopScreen(kPopDone);
}

void CMLocalHillRecordScreen::OnBack(int32_t)
{
    GetFrontEnd()->PopScreen(kPopDone);
}
