/*
 * Lists the player files and edits one of them. A player's key is his file name, the encoded form
 * of the name shown; the list hands it to the editor's SetPlayer before it pushes that screen.
 * SetPlayer fills the widgets and remembers what they show, and popping the editor saves if they
 * differ by then. A new name means a new file, so a rename also rewrites the player map, which
 * refers to players by key. Deleting and cleaning up act on the files at once, without waiting for
 * the screen to be left.
 */
#include "frontend/player_screens.h"

#include <algorithm>

#include "core/exception.h"
#include "core/file_system.h"
#include "core/language_table.h"
#include "core/text_conversion.h"
#include "engine/app/window_manager.h"
#include "frontend/front_end.h"
#include "frontend/kept_file.h"
#include "frontend/player_columns.h"
#include "frontend/player_map_file.h"
#include "frontend/screen_controls.h"
#include "frontend/unwritten_file.h"
#include "gui/buttons.h"
#include "gui/drop_down_list.h"
#include "gui/edit_box.h"
#include "gui/grid_viewport.h"
#include "gui/label.h"
#include "gui/modal_box.h"
#include "gui/row_bands.h"
#include "gui/scroll_bars.h"
#include "gui/sliders.h"
#include "hill/hill_catalogue.h"
#include "jumpers/player.h"
#include "jumpers/player_map.h"

namespace
{

// The position in this table is the camera number stored in a player file: index 1, CAM002, is
// what a new player starts with. Another order would change the camera of saved players.
const char16_t* const kCameraKeys[] = {LanguageKey(u"CAM001"), LanguageKey(u"CAM002"), LanguageKey(u"CAM003"),
                                       LanguageKey(u"CAM004"), LanguageKey(u"CAM005"), LanguageKey(u"CAM006"),
                                       LanguageKey(u"CAM007"), LanguageKey(u"CAM008"), LanguageKey(u"CAM009"),
                                       LanguageKey(u"CAM010"), LanguageKey(u"CAM011"), LanguageKey(u"CAM012")};

} // namespace

// Walks the listed files rather than the catalogue, so an id counts only while its file is in the
// list. A file the catalogue has no id for is skipped.
std::set<std::u16string> GetCustomHillIds(const CMFrontEnd& frontEnd)
{
    std::set<std::u16string> ids;
    const CMFileList& hills = *frontEnd.GetCustomHillFiles();
    for (uint32_t i = 0; i < hills.GetCount(); ++i)
    {
        if (const std::u16string* id = frontEnd.GetCustomHillCatalogue()->GetIdByFile(hills.GetName(i)))
            ids.insert(*id + u"*");
    }
    return ids;
}

CMPlayerListScreen::CMPlayerListScreen(CMFrontEnd* frontEnd) : CMMenuScreen(frontEnd), m_owner(frontEnd)
{
    CMWindowManager* windowManager = GetWindowManager();
    const CMLanguageTable& texts = *windowManager->GetLanguageTable();
    SetTitle(texts.GetText(u"PLTIT"));
    m_listView.Reset(new CMListView(windowManager, 50.0f, 160.0f, 1180.0f, 660.0f, 296.0f, 30.0f));
    AddChild(m_listView.Get());
    m_scrollBar.Reset(new CMHorizontalScrollBar(windowManager, 50.0f, 820.0f, 1180.0f));
    m_scrollBar->SetTarget(m_listView.Get());
    AddChild(m_scrollBar.Get());
    m_newButton.Reset(new CMTextButton(windowManager, texts.GetText(u"PL001"), 1040.0f, 892.0f, 190.0f, 35.0f));
    m_newButton->Connect(CMUiEvent::kClick, this, &CMPlayerListScreen::OnNewPlayer, 0);
    AddChild(m_newButton.Get());
    m_back.Reset(new CMTextButton(windowManager, texts.GetText(u"BACK"), 50.0f, 892.0f, 280.0f, 35.0f));
    m_back->Connect(CMUiEvent::kClick, this, &CMPlayerListScreen::OnBack, 0);
    AddChild(m_back.Get());
    // Comes last because filling the list needs both the view and the bar.
    RebuildList();
}

// The front end drops its lists before its screens.
CMPlayerListScreen::~CMPlayerListScreen() = default;

// The screen listens only between push and pop, so the rebuild picks up what changed in the
// meantime.
void CMPlayerListScreen::OnPushed()
{
    m_owner->GetPlayerFiles()->AddListener(this);
    RebuildList();
    m_scrollBar->ScrollToStart();
}

void CMPlayerListScreen::OnPopped(PopArgument)
{
    m_owner->GetPlayerFiles()->RemoveListener(this);
}

void CMPlayerListScreen::OnListChanged(CMFileList& list)
{
    if (&list == m_owner->GetPlayerFiles())
        RebuildList();
}

// The entries keep the order of the file list, which is what lets OnEntryClicked use the index of
// a click directly.
void CMPlayerListScreen::RebuildList()
{
    m_entries = FillPlayerColumns(this, *m_listView, *m_scrollBar, *m_owner->GetPlayerFiles(),
                                  CMBoundMethod<void(int32_t)>(this, &CMPlayerListScreen::OnEntryClicked));
}

// The empty key puts the editor into its new-player state and clears what an earlier player left
// in the fields.
void CMPlayerListScreen::OnNewPlayer(int32_t)
{
    m_owner->GetPlayerEditScreen()->SetPlayer(std::u16string());
    m_owner->PushScreen(ScreenId::PlayerEdit);
}

void CMPlayerListScreen::OnEntryClicked(int32_t index)
{
    if (index < 0 || static_cast<size_t>(index) >= m_entries.size())
        return;
    const std::u16string& key = m_entries[static_cast<size_t>(index)]->GetFileName();
    try
    {
        // Filled before the push: if the file cannot be read, this throws and the list stays in
        // front with the message.
        m_owner->GetPlayerEditScreen()->SetPlayer(key);
    }
    catch (const CMException&)
    {
        const std::u16string path = m_owner->GetPlayerFiles()->GetPath(key);
        m_owner->ShowMessage(
            DescribeUnreadFile(*GetWindowManager()->GetLanguageTable(), ShownUserFile(path), path));
        return;
    }
    m_owner->PushScreen(ScreenId::PlayerEdit);
}

void CMPlayerListScreen::OnBack(int32_t)
{
    m_owner->PopScreen(kPopDone);
}

// The two questions are built here but not added to the screen. They become children only when
// asked, and the click handlers take a parent as the sign that a question is already open.
CMPlayerEditScreen::CMPlayerEditScreen(CMFrontEnd* frontEnd) : CMMenuScreen(frontEnd), m_owner(frontEnd)
{
    CMWindowManager* windowManager = GetWindowManager();
    const CMLanguageTable& texts = *windowManager->GetLanguageTable();
    SetTitle(texts.GetText(u"PLETIT"));
    m_nameLabel = AddScreenLabel(this, 50.0f, 160.0f, texts.GetText(u"PLE001"));
    m_nameBox.Reset(new CMEditBox(windowManager, 24, 170.0f, 160.0f, 305.0f, 30.0f));
    AddChild(m_nameBox.Get());
    m_cameraLabel = AddScreenLabel(this, 50.0f, 200.0f, texts.GetText(u"PLE002"));
    m_cameraList.Reset(new CMDropDownList(windowManager, 170.0f, 200.0f, 305.0f, 12, false, 30.0f, 25.0f));
    AddChild(m_cameraList.Get());
    m_sensitivityLabel = AddScreenLabel(this, 50.0f, 240.0f, texts.GetText(u"PLE003"));
    m_sensitivityText = AddScreenLabel(this, 475.0f, 240.0f, std::u16string(), 0xFFFF77u, 2);
    m_slider.Reset(new CMSlider(windowManager, 50.0f, 270.0f, 425.0f, 0.05f, 10.0f, 200));
    m_slider->Connect(CMUiEvent::kChanging, this, &CMPlayerEditScreen::UpdateSensitivityText, 0);
    AddChild(m_slider.Get());
    m_cleanUp.Reset(new CMTextButton(windowManager, texts.GetText(u"PLE012"), 840.0f, 892.0f, 190.0f, 35.0f));
    m_cleanUp->Connect(CMUiEvent::kClick, this, &CMPlayerEditScreen::OnCleanUpClicked, 0);
    AddChild(m_cleanUp.Get());
    m_delete.Reset(new CMTextButton(windowManager, texts.GetText(u"PLE006"), 1040.0f, 892.0f, 190.0f, 35.0f));
    m_delete->Connect(CMUiEvent::kClick, this, &CMPlayerEditScreen::OnDeleteClicked, 0);
    AddChild(m_delete.Get());
    m_back.Reset(new CMTextButton(windowManager, texts.GetText(u"BACK"), 50.0f, 892.0f, 280.0f, 35.0f));
    m_back->Connect(CMUiEvent::kClick, this, &CMPlayerEditScreen::OnBack, 0);
    AddChild(m_back.Get());
    m_deleteQuestion.Reset(new CMMessageBox(windowManager, texts.GetText(u"PLE010"), this,
                                            &CMPlayerEditScreen::OnDeleteAnswered, texts.GetText(u"YES").c_str(),
                                            texts.GetText(u"NO").c_str()));
    m_cleanUpQuestion.Reset(new CMMessageBox(windowManager, texts.GetText(u"PLE013"), this,
                                             &CMPlayerEditScreen::OnCleanUpAnswered, texts.GetText(u"YES").c_str(),
                                             texts.GetText(u"NO").c_str()));
    m_slider->SetValue(3.0f);
    for (const char16_t* key : kCameraKeys)
        m_cameraList->AddItem(texts.GetText(key));
    UpdateSensitivityText();
    m_newPlayer = true;
}

CMPlayerEditScreen::~CMPlayerEditScreen() = default;

std::set<std::u16string> CMPlayerEditScreen::CustomHillIds() const
{
    return GetCustomHillIds(*m_owner);
}

// Must be called before each showing of the editor, since Save leaves the key and the new-player
// flag as they were.
void CMPlayerEditScreen::SetPlayer(const std::u16string& key)
{
    if (!key.empty())
    {
        // Read first: a damaged file leaves the screen as it was.
        CMPlayer player;
        // Loads into a local player, so a throw comes before any member or widget is touched.
        player.Load(m_owner->GetPlayerFiles()->GetPath(key));
        m_newPlayer = false;
        m_key = key;
        m_nameBox->SetText(DecodeFileName(key), true);
        m_cameraList->Select(static_cast<int32_t>(player.GetCamera()));
        m_slider->SetValue(player.GetMouseSensitivity());
        // The password has no field on this screen; it is carried along so that Save can write it
        // back.
        m_password = player.GetPassword();
        const std::set<std::u16string> present = CustomHillIds();
        // Emphasis marks that there is nothing to clean up, and OnCleanUpClicked ignores the
        // button in that state. One missing hill in either the statistics or the records is enough
        // to make it work.
        m_cleanUp->SetEmphasis(!player.HasMissingCustomHillStatistics(present) &&
                               !player.HasMissingCustomHillRecords(present));
    }
    else
    {
        m_newPlayer = true;
        m_key.clear();
        m_nameBox->SetText(std::u16string(), true);
        m_cameraList->Select(1);
        m_slider->SetValue(3.0f);
        m_password.clear();
        // A new player has no file and so no hill data to remove.
        m_cleanUp->SetEmphasis(true);
    }
    UpdateSensitivityText();
    // As the widgets hold them: a stored value beyond the slider's range
    // shows clamped, and leaving without a change must not count that as one.
    m_shownName = m_nameBox->GetText();
    m_shownCamera = m_cameraList->GetSelectedIndex();
    m_shownSensitivity = m_slider->GetValue();
}

// Comparing the floats exactly is right here, as both come from the slider's own GetValue. A value
// changed and then put back counts as unchanged.
bool CMPlayerEditScreen::IsChanged() const
{
    return m_newPlayer || m_nameBox->GetText() != m_shownName ||
           m_cameraList->GetSelectedIndex() != m_shownCamera || m_slider->GetValue() != m_shownSensitivity;
}

// Runs while the slider is moved, and is also called directly after the code sets a value, in the
// constructor and in SetPlayer.
void CMPlayerEditScreen::UpdateSensitivityText(int32_t)
{
    m_sensitivityText->SetText(FloatToText(m_slider->GetValue(), 2));
}

// Nothing is saved here: the argument is not kPopDiscard, so OnPopped does it.
void CMPlayerEditScreen::OnBack(int32_t)
{
    m_owner->PopScreen(kPopDone);
}

// After a delete the fields still hold the player, and saving a new player then would create the
// very file he chose not to have. Save can throw, for one when the map is written, so it runs
// inside RunTellingErrors.
void CMPlayerEditScreen::OnPopped(PopArgument argument)
{
    if (argument != kPopDiscard)
        m_owner->RunTellingErrors([this] { Save(); });
}

// Handles three cases: a new player gets a free file name, a renamed one gets a new file and his
// map entries follow, and one whose key stays the same is written over in place.
void CMPlayerEditScreen::Save()
{
    if (!IsChanged())
        return;
    CMFileList& players = *m_owner->GetPlayerFiles();
    const CMLanguageTable& texts = *GetWindowManager()->GetLanguageTable();
    const std::u16string name = m_nameBox->GetText();
    const std::u16string oldPath = m_key.empty() ? std::u16string() : players.GetPath(m_key);
    // Only a first guess, used to see whether the key would change. If it does, or the player is
    // new, both values are replaced below by a name that is free.
    std::u16string newKey = EncodeFileName(name);
    std::u16string newPath = players.GetPath(newKey);

    CMPlayer player;
    // Gives a new player values for what the editor does not show. For a stored player the file is
    // loaded over them.
    player.SetDefaults();
    bool changed = true;
    if (!m_newPlayer)
    {
        // Everything the editor does not show stays as the file has it. A
        // file that can no longer be read (damaged, or a folder or a pipe in
        // its place since the editor opened) is left as it is: without its
        // records and statistics the change cannot be written.
        try
        {
            player.Load(oldPath);
        }
        catch (const CMException&)
        {
            m_owner->QueueMessage(DescribeLeftFile(texts, ShownUserFile(oldPath), oldPath));
            return;
        }
        // Compares encoded names, since the key decides whether a new file is needed.
        changed = newKey != m_key;
    }
    if (changed)
    {
        // The name typed may already belong to another player's file. The key is read back from
        // the path actually chosen, so the file, the stored name and the map agree.
        newPath = MakeUniqueFileName(players.GetFolder(), name, u".plr", 24);
        newKey = GetFileName(newPath, false);
    }
    else
        newPath = oldPath;
    // Taken from the key and not from the box, because the free name found above can differ from
    // the one typed.
    player.SetName(DecodeFileName(newKey));
    player.SetPassword(m_password);
    // Guards the cast: a selection of -1 would turn into 4294967295, whereas this stores camera 0.
    player.SetCamera(static_cast<uint32_t>(std::max(m_cameraList->GetSelectedIndex(), 0)));
    player.SetMouseSensitivity(m_slider->GetValue());

    // The new file, then the map, then the old file: a failed write leaves the
    // old file and the map; a failed map leaves both files, the map naming the
    // old one; a failed delete leaves a spare copy of the old file. Whatever
    // fails, the players the map names have their files.
    if (!WriteTellingTheFile(*m_owner, ShownUserFile(newPath), newPath, [&] { player.SaveAs(newPath); }))
        return;
    // Comes before the map is cleaned up, which compares its entries with this list.
    m_owner->RefreshPlayers();
    if (!m_newPlayer && changed)
    {
        // Only a rename needs the map: a new player has no entries yet, and an unchanged key still
        // fits. It is the set-up's map that is rewritten, whatever mode the front end is in.
        CMPlayerMap map;
        const std::u16string mapPath = player_map_file::GetPath(false);
        // A map left where it is (no file, or not readable) is not written
        // over: both player files stay, as after a failed write.
        if (player_map_file::LoadForWriting(*m_owner, map, mapPath, ShownUserFile(mapPath)) ==
            player_map_file::WriteStart::kLeft)
        {
            m_owner->QueueMessage(DescribeLeftFile(texts, ShownUserFile(mapPath), mapPath));
            return;
        }
        // The list still holds the old key, so its entries survive this.
        map.RemoveMissingPlayers(players);
        map.RemoveMissingSkiJumpers(*m_owner->GetSkiJumperFiles());
        map.RenamePlayer(m_key, newKey);
        // A throw here leaves the method before the delete below and is reported by OnPopped, so
        // the old file the map still names is kept.
        map.Save(mapPath);
        DeleteTellingTheFile(*m_owner, ShownUserFile(oldPath), oldPath);
    }
}

// A second click while the question is open must not add the box again.
void CMPlayerEditScreen::OnDeleteClicked(int32_t)
{
    if (m_deleteQuestion->GetParent() != nullptr)
        return;
    AddChild(m_deleteQuestion.Get());
    ShowModalBox(m_deleteQuestion.Get());
}

// Answer 0 goes ahead and any other leaves everything as it is. A new player has no file or map
// entries, so for him the screen is simply dropped.
void CMPlayerEditScreen::OnDeleteAnswered(int32_t answer)
{
    if (answer != 0)
        return;
    if (!m_newPlayer)
    {
        // The file first: a player that could not be deleted stays open with
        // its changes and keeps its map entries, while a map that fails after
        // the delete only names a missing player, dropped by its next save.
        CMFileList& players = *m_owner->GetPlayerFiles();
        const std::u16string path = players.GetPath(m_key);
        // Returning without a pop keeps the editor open, and with it the changes not yet saved.
        if (!DeleteTellingTheFile(*m_owner, ShownUserFile(path), path))
            return;
        // The return inside leaves only the lambda. Whatever happens to the map, the list is
        // refreshed and the screen popped, as the file is already gone.
        m_owner->RunTellingErrors(
            [&]
            {
                CMPlayerMap map;
                const std::u16string mapPath = player_map_file::GetPath(false);
                if (player_map_file::LoadForWriting(*m_owner, map, mapPath, ShownUserFile(mapPath)) ==
                    player_map_file::WriteStart::kLeft)
                {
                    m_owner->QueueMessage(DescribeLeftFile(*GetWindowManager()->GetLanguageTable(),
                                                           ShownUserFile(mapPath), mapPath));
                    return;
                }
                map.RemoveMissingPlayers(players);
                map.RemoveMissingSkiJumpers(*m_owner->GetSkiJumperFiles());
                // The list is refreshed only further down and may still hold the deleted file, so
                // the removal of missing players cannot be relied on to drop this one.
                map.RemovePlayer(m_key);
                map.Save(mapPath);
            });
        m_owner->RefreshPlayers();
    }
    // Keeps OnPopped from saving the player just deleted.
    m_owner->PopScreen(kPopDiscard);
}

void CMPlayerEditScreen::OnCleanUpClicked(int32_t)
{
    if (m_cleanUp->IsEmphasised() || m_cleanUpQuestion->GetParent() != nullptr)
        return;
    AddChild(m_cleanUpQuestion.Get());
    ShowModalBox(m_cleanUpQuestion.Get());
}

// Works on the file and not on the widgets: changes to name, camera or sensitivity stay unsaved on
// the screen. When they are saved on leaving, Save loads the file again and so keeps the clean-up.
void CMPlayerEditScreen::OnCleanUpAnswered(int32_t answer)
{
    if (answer != 0 || m_newPlayer)
        return;
    // Collected anew, since the hills may have changed since SetPlayer set the button.
    const std::set<std::u16string> present = CustomHillIds();
    const std::u16string path = m_owner->GetPlayerFiles()->GetPath(m_key);
    CMPlayer player;
    try
    {
        player.Load(path);
    }
    catch (const CMException&)
    {
        m_owner->QueueMessage(
            DescribeLeftFile(*GetWindowManager()->GetLanguageTable(), ShownUserFile(path), path));
        return;
    }
    player.RemoveMissingCustomHillStatistics(present);
    player.RemoveMissingCustomHillRecords(present);
    // The button goes idle only once the file is written; after a failed write it can be tried
    // again.
    if (WriteTellingTheFile(*m_owner, ShownUserFile(path), path, [&] { player.Save(); }))
        m_cleanUp->SetEmphasis(true);
}

// The fault found at the path is the index into the table, so the keys must stay in the order of
// UnreadFault, with one for each of its values.
std::u16string DescribeUnreadPlayerFile(const CMLanguageTable& texts, const std::u16string& path)
{
    static const char16_t* const kKeys[] = {LanguageKey(u"PLRDBAD"), LanguageKey(u"PLRDDIR"),
                                            LanguageKey(u"PLRDNOFILE"), LanguageKey(u"PLRDNOACCESS")};
    return ReplaceAll(texts.GetText(kKeys[static_cast<size_t>(FindUnreadFault(path))]), u"%1",
                      ShownUserFile(path));
}
