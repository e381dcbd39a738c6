/*
 * Lists the player files in columns and opens the hill records of the one clicked, or clears the
 * records of all players after a question. The list is filled on push and again whenever the
 * player files change, with m_items linking a click's index to its file. A click loads the player
 * into the records screen first and pushes that screen only if the load worked.
 */
#include "records/personal_hill_records_screen.h"

#include "core/exception.h"
#include "core/language_table.h"
#include "core/text_conversion.h"
#include "engine/app/window_manager.h"
#include "frontend/front_end.h"
#include "frontend/kept_file.h"
#include "frontend/player_columns.h"
#include "frontend/screen_log.h"
#include "frontend/unwritten_file.h"
#include "gui/buttons.h"
#include "gui/grid_viewport.h"
#include "gui/modal_box.h"
#include "gui/scroll_bars.h"
#include "jumpers/player.h"
#include "records/online_hill_records_screen.h"

CMPersonalHillRecordsScreen::CMPersonalHillRecordsScreen(CMFrontEnd* frontEnd) : CMMenuScreen(frontEnd)
{
    CMWindowManager* windowManager = GetWindowManager();
    CMLanguageTable* texts = windowManager->GetLanguageTable();
    SetTitle(texts->GetText(u"PHRTIT"));
    m_bar.Reset(new CMHorizontalScrollBar(windowManager, 50.0f, 820.0f, 1180.0f));
    m_grid.Reset(new CMListView(windowManager, 50.0f, 160.0f, 1180.0f, 660.0f, 295.0f, 0.0f));
    m_bar->SetTarget(m_grid.Get());
    AddChild(m_grid.Get());
    AddChild(m_bar.Get());
    m_clearButton.Reset(new CMTextButton(windowManager, texts->GetText(u"PHR001"), 1040.0f, 892.0f, 190.0f, 35.0f));
    m_clearButton->Connect(CMUiEvent::kClick, this, &CMPersonalHillRecordsScreen::OnClearAllClicked, 0);
    AddChild(m_clearButton.Get());
    m_back.Reset(new CMTextButton(windowManager, texts->GetText(u"BACK"), 50.0f, 892.0f, 280.0f, 35.0f));
    m_back->Connect(CMUiEvent::kClick, this, &CMPersonalHillRecordsScreen::OnBack, 0);
    AddChild(m_back.Get());
    const std::u16string yes = texts->GetText(u"YES");
    const std::u16string no = texts->GetText(u"NO");
    m_clearAll.Reset(new CMMessageBox(windowManager, texts->GetText(u"PHR002"), this,
                                      &CMPersonalHillRecordsScreen::OnClearAllConfirmed, yes.c_str(), no.c_str()));
}

CMPersonalHillRecordsScreen::~CMPersonalHillRecordsScreen()
{
    // The items in the grid are detached before the members holding them are destroyed.
    m_grid->RemoveAllChildren();
}

CMFrontEnd* CMPersonalHillRecordsScreen::FrontEnd() const
{
    return static_cast<CMFrontEnd*>(GetFrontEnd());
}

void CMPersonalHillRecordsScreen::OnPushed()
{
    // Listening starts with the push and ends in OnPopped, so a screen that is not shown does not
    // refill itself.
    FrontEnd()->GetPlayerFiles()->AddListener(this);
    Fill();
}

void CMPersonalHillRecordsScreen::OnPopped(PopArgument)
{
    FrontEnd()->GetPlayerFiles()->RemoveListener(this);
}

void CMPersonalHillRecordsScreen::OnListChanged(CMFileList& list)
{
    if (&list == FrontEnd()->GetPlayerFiles())
        Fill();
    m_bar->ScrollToStart();
}

void CMPersonalHillRecordsScreen::Fill()
{
    // The returned items replace the old ones, and the index passed to OnPlayerClicked is looked
    // up in this new list.
    m_items = FillPlayerColumns(this, *m_grid, *m_bar, *FrontEnd()->GetPlayerFiles(),
                                CMBoundMethod<void(int32_t)>(this, &CMPersonalHillRecordsScreen::OnPlayerClicked));
}

void CMPersonalHillRecordsScreen::OnPlayerClicked(int32_t index)
{
    // An index outside the present list is ignored.
    if (index < 0 || static_cast<size_t>(index) >= m_items.size())
        return;
    CMFrontEnd* frontEnd = FrontEnd();
    auto* screen = dynamic_cast<CMOnlineHillRecordsScreen*>(frontEnd->GetScreen(ScreenId::OnlineHillRecords));
    if (screen == nullptr)
        return;
    const std::u16string path = frontEnd->GetPlayerFiles()->GetPath(m_items[static_cast<size_t>(index)]->GetFileName());
    try
    {
        // The load has to come before PushScreen, because the records screen fills its rows from
        // the loaded player as soon as it is pushed.
        screen->SetPlayer(path);
    }
    catch (const CMException&)
    {
        // A damaged profile is told and not opened.
        frontEnd->ShowMessage(
            DescribeUnreadFile(*GetWindowManager()->GetLanguageTable(), ShownUserFile(path), path));
        return;
    }
    frontEnd->PushScreen(ScreenId::OnlineHillRecords);
}

void CMPersonalHillRecordsScreen::OnClearAllClicked(int32_t)
{
    AddChild(m_clearAll.Get());
    ShowModalBox(m_clearAll.Get());
}

void CMPersonalHillRecordsScreen::OnClearAllConfirmed(int32_t index)
{
    // Yes is button 0; any other answer leaves the files alone.
    if (index != 0)
        return;
    const CMFileList& players = *FrontEnd()->GetPlayerFiles();
    std::u16string failure;
    for (uint32_t i = 0; i < players.GetCount(); ++i)
    {
        // Each player has a try block of its own. With three players and the second unreadable,
        // the first and third are cleared and saved, and the second's error is reported after the
        // loop. A failed Load skips Save, so that file is not written.
        try
        {
            CMPlayer player;
            player.Load(players.GetPathAt(i));
            player.ClearHillRecords();
            player.Save();
        }
        catch (const CMException& error)
        {
            // The other players are still cleared; the first failure is told.
            if (failure.empty())
                failure = error.GetMessage();
        }
    }
    if (!failure.empty())
    {
        LogScreen("message " + WideToUtf8(failure));
        FrontEnd()->QueueMessage(failure);
    }
}

void CMPersonalHillRecordsScreen::OnBack(int32_t)
{
    GetFrontEnd()->PopScreen(kPopDone);
}
