/*
 * Fills a sideways scrolling list with the built-in and custom hills and reports the one the user
 * picks. RebuildList makes the entries from the front end's file lists and keeps them in
 * m_entries; LayoutList then puts those that match the filter into the list view. An entry's index
 * in m_entries is also the argument of its click events, so the two must stay in step. The screen
 * listens to the custom file lists between OnPushed and OnPopped and rebuilds when one changes.
 */
#include "practice/practice_hill_screen.h"

#include "core/exception.h"
#include "core/file_system.h"
#include "core/language_table.h"
#include "core/search_filter.h"
#include "core/text_conversion.h"
#include "core/user_folders.h"
#include "engine/app/window_manager.h"
#include "frontend/front_end.h"
#include "frontend/hill_info_target.h"
#include "frontend/kept_file.h"
#include "frontend/screen_log.h"
#include "frontend/unread_hill.h"
#include "gui/buttons.h"
#include "gui/edit_box.h"
#include "gui/grid_viewport.h"
#include "gui/list_buttons.h"
#include "gui/scroll_bars.h"
#include "hill/global_hill_records.h"
#include "hill/hill_catalogue.h"
#include "hill/hill_name.h"
#include "practice/list_view_rows.h"

namespace
{

// The distance from one row to the next: an entry is 25 high, which leaves a gap of 5. It must
// agree with kRowsPerUnit, which LayoutList uses to count the rows of a column.
constexpr float kRowHeight = 30.0f;

} // namespace

CMHillListEntry::CMHillListEntry(CMPracticeHillScreen* owner, float x, float y, uint32_t index, bool custom,
                                 bool cpuData, bool globalRecords)
    : CMUiElement(owner->GetWindowManager(), x, y, kWidth, kHeight), m_customHill(custom)
{
    m_nameBox.Reset(new CMNameBox(GetWindowManager(), u"", u"", u"", 0.0f, 0.0f, 368.0f, kHeight, custom, cpuData,
                                  globalRecords));
    AddChild(m_nameBox.Get());
    // The index comes back as the handler's argument, which is how the owner finds the entry
    // again. It is fixed here, so an entry must not move within m_entries afterwards.
    m_nameBox->Connect(CMUiEvent::kClick, owner, &CMPracticeHillScreen::OnEntryClicked,
                       static_cast<int32_t>(index));
    m_nameBox->Connect(CMUiEvent::kRightClick, owner, &CMPracticeHillScreen::OnEntryRightClicked,
                       static_cast<int32_t>(index));
}

CMHillListEntry::~CMHillListEntry() = default;

void CMHillListEntry::SetHill(const std::u16string& fileName)
{
    // The custom flag given to the constructor takes part in splitting the file name, so an entry
    // cannot change between built-in and custom. The box gets the parts to show, while m_hillFile
    // keeps the whole name for loading.
    const CMHillName name(fileName, m_customHill);
    m_nameBox->SetName(name.GetPlaceWithSuffix());
    m_nameBox->SetNationCode(name.GetNation());
    m_nameBox->SetSecondText(name.GetSize());
    m_hillFile = fileName;
}

bool CMHillListEntry::Matches(const CMSearchFilter& filter) const
{
    // The filter sees the texts the box shows (name, nation and size), not the file name. The last
    // two texts it could compare do not exist for a hill and are passed as null.
    return filter.Matches(m_nameBox->GetText().c_str(), m_nameBox->GetNationCode().c_str(),
                          m_nameBox->GetSecondText().c_str(), nullptr, nullptr);
}

CMPracticeHillScreen::CMPracticeHillScreen(CMFrontEnd* frontEnd) : CMMenuScreen(frontEnd)
{
    CMWindowManager* windowManager = GetWindowManager();
    const CMLanguageTable& texts = *windowManager->GetLanguageTable();
    SetTitle(texts.GetText(u"PRATIT"));
    // The width of 1179 is three columns of 393, and the height of 660 is 22 rows of 30.
    m_listView.Reset(new CMListView(windowManager, 50.0f, 160.0f, 1179.0f, 660.0f, CMHillListEntry::kWidth,
                                    kRowHeight));
    m_scrollBar.Reset(new CMHorizontalScrollBar(windowManager, 50.0f, 820.0f, 1179.0f));
    m_scrollBar->SetTarget(m_listView.Get());
    AddChild(m_listView.Get());
    AddChild(m_scrollBar.Get());
    m_backButton.Reset(new CMTextButton(windowManager, texts.GetText(u"BACK"), 50.0f, 892.0f, 280.0f, 35.0f));
    m_backButton->Connect(CMUiEvent::kClick, this, &CMPracticeHillScreen::OnBack, 0);
    AddChild(m_backButton.Get());
    m_settingsButton.Reset(
        new CMTextButton(windowManager, texts.GetText(u"PRA001"), 1040.0f, 892.0f, 190.0f, 35.0f));
    m_settingsButton->Connect(CMUiEvent::kClick, this, &CMPracticeHillScreen::OnSettings, 0);
    AddChild(m_settingsButton.Get());
    m_filterBox.Reset(
        new CMEditBox(windowManager, 24, 1039.0f, 843.0f, 190.0f, 30.0f, texts.GetText(u"FILTER").c_str()));
    m_filterBox->SetNotifyEachChange(true);
    m_filterBox->SetTypeAhead(true);
    m_filterBox->SetClearOnClick(true);
    // A change of the filter runs LayoutList, not RebuildList: the existing entries are placed
    // anew and no files or records are looked at while the user types.
    m_filterBox->Connect(CMUiEvent::kChange, this, &CMPracticeHillScreen::LayoutList, 0);
    AddChild(m_filterBox.Get());
}

CMPracticeHillScreen::~CMPracticeHillScreen()
{
    // m_entries is declared before m_listView and is therefore destroyed after it. Emptying the
    // view first means no entry is left in a view that is already gone.
    m_listView->RemoveAllChildren();
}

CMFrontEnd* CMPracticeHillScreen::FrontEnd() const
{
    // The cast holds because the constructor takes nothing but a CMFrontEnd.
    return static_cast<CMFrontEnd*>(GetFrontEnd());
}

void CMPracticeHillScreen::OnBack(int32_t)
{
    FrontEnd()->PopScreen(kPopDone);
}

void CMPracticeHillScreen::OnSettings(int32_t)
{
    if (FrontEnd()->HasScreen(ScreenId::PracticeSettings))
        FrontEnd()->PushScreen(ScreenId::PracticeSettings);
}

void CMPracticeHillScreen::OnPushed()
{
    // These registrations are undone in OnPopped; a change made in both must stay paired, or a
    // list would go on calling a screen that has left.
    FrontEnd()->GetCustomHillFiles()->AddListener(this);
    FrontEnd()->GetCustomHillAiFiles()->AddListener(this);
    // The filter is emptied before the rebuild, because RebuildList ends in LayoutList, which
    // reads it.
    m_filterBox->SetText(u"", false);
    RebuildList();
}

void CMPracticeHillScreen::OnPopped(PopArgument)
{
    FrontEnd()->GetCustomHillFiles()->RemoveListener(this);
    FrontEnd()->GetCustomHillAiFiles()->RemoveListener(this);
}

void CMPracticeHillScreen::OnListChanged(CMFileList& list)
{
    // The lists are told apart by address. The filter text is left alone here, so a rebuild while
    // the screen is open keeps what the user typed.
    if (&list == FrontEnd()->GetCustomHillFiles() || &list == FrontEnd()->GetCustomHillAiFiles())
        RebuildList();
}

void CMPracticeHillScreen::RebuildList()
{
    CMFrontEnd* frontEnd = FrontEnd();
    const CMFileList& hills = *frontEnd->GetHillFiles();
    const CMFileList& customHills = *frontEnd->GetCustomHillFiles();
    const CMFileList& customAi = *frontEnd->GetCustomHillAiFiles();
    const CMHillCatalogue& catalogue = *frontEnd->GetCustomHillCatalogue();
    // The view lets go of the old entries before m_entries drops them.
    m_listView->RemoveAllChildren();
    m_entries.clear();

    // The icons only: a file that cannot be read shows no global records.
    CMGlobalHillRecords records;
    try
    {
        records.Load(GetUserFilePath(kHillRecordsFolder, u"Global Hill Records.ghr"));
    }
    catch (const CMException&)
    {
        // Load leaves no records after an error.
    }

    // The files are not read here: only a folder in a hill file's place,
    // which the listing tells, is shown as the entry it cannot be.
    const std::u16string folderCause =
        DescribeUnreadCause(*GetWindowManager()->GetLanguageTable(), UnreadFault::kFolder);
    // m_entries was just cleared, so i is also the entry's position in it. Built-in hills look for
    // their CPU data on disk and have the global-records icon in every case.
    for (uint32_t i = 0; i < hills.GetEntryCount(); ++i)
    {
        const std::u16string& name = hills.GetEntryName(i);
        const bool cpuData = FileExists(u"Data Files\\Hills\\" + name + u".cpu");
        CMCountedPtr<CMHillListEntry> entry(new CMHillListEntry(this, 0.0f, 0.0f, i, false, cpuData, true));
        entry->SetHill(name);
        if (hills.HasFolderInPlace(name))
            entry->GetNameBox()->SetUnreadCause(folderCause);
        m_entries.push_back(entry);
    }
    for (uint32_t j = 0; j < customHills.GetEntryCount(); ++j)
    {
        const std::u16string& name = customHills.GetEntryName(j);
        // CPU data and records of a custom hill go by its catalogue id, not its file name. A file
        // without an id shows neither icon.
        const std::u16string* id = catalogue.GetIdByFile(name);
        const bool cpuData = id != nullptr && customAi.Contains(*id);
        // The global records hold custom hills under the id with a star behind it, so an id "abc"
        // is looked up as "abc*".
        const std::u16string key = id != nullptr ? *id + u"*" : std::u16string();
        const bool globalRecords = !key.empty() && records.HasHill(key);
        // Custom hills continue the numbering: after 40 built-in hills the first one gets index
        // 40.
        CMCountedPtr<CMHillListEntry> entry(new CMHillListEntry(
            this, 0.0f, 0.0f, static_cast<uint32_t>(m_entries.size()), true, cpuData, globalRecords));
        entry->SetHill(name);
        if (customHills.HasFolderInPlace(name))
            entry->GetNameBox()->SetUnreadCause(folderCause);
        m_entries.push_back(entry);
    }
    LayoutList();
}

void CMPracticeHillScreen::LayoutList(int32_t)
{
    const CMSearchFilter filter(m_filterBox->GetText());
    m_listView->RemoveAllChildren();
    // A shorter result could otherwise leave the view scrolled past its last column.
    m_scrollBar->ScrollToStart();
    // 660 times the factor truncates to 22. The divisions below need at least one row, so the view
    // must stay 30 high or more.
    const auto rows = static_cast<uint32_t>(m_listView->GetHeight() * kRowsPerUnit);
    uint32_t placed = 0;
    for (const CMCountedPtr<CMHillListEntry>& entry : m_entries)
    {
        if (!entry->Matches(filter))
            continue;
        // Columns fill from top to bottom. With 22 rows, the entry placed as number 25 (counted
        // from 0) goes to column 1, row 3, which is x = 393 and y = 90.
        entry->SetPosition(static_cast<float>(placed / rows) * CMHillListEntry::kWidth,
                           static_cast<float>(placed % rows) * kRowHeight);
        m_listView->AddChild(entry.Get());
        ++placed;
    }
    // The bar counts columns, rounded up: 44 entries make 2, 45 make 3 and none make 0.
    m_scrollBar->SetItemCount((placed + rows - 1) / rows);
}

void CMPracticeHillScreen::OnEntryClicked(int32_t index)
{
    if (index < 0 || static_cast<size_t>(index) >= m_entries.size())
        return;
    const CMHillListEntry& entry = *m_entries[static_cast<size_t>(index)];
    // A hill file that cannot be read is told here, before the menus are
    // left for a practice that could not start.
    std::u16string unread;
    if (!CheckHillReads(*GetWindowManager()->GetLanguageTable(), entry.GetHillFile(), entry.IsCustom(), true,
                        unread))
    {
        FrontEnd()->ShowMessage(unread);
        return;
    }
    // The choice is stored before the event fires, because the receiver asks the getters for it. A
    // hill that fails the check above leaves the earlier choice in place.
    m_selectedHill = entry.GetHillFile();
    m_selectedCustom = entry.IsCustom();
    LogScreen("practice hill " + WideToUtf8(m_selectedHill));
    FireEvent(kHillChosenEvent);
}

void CMPracticeHillScreen::OnEntryRightClicked(int32_t index)
{
    if (index < 0 || static_cast<size_t>(index) >= m_entries.size())
        return;
    // The hill information screen, when the game has one.
    auto* target = dynamic_cast<CMHillInfoTarget*>(FrontEnd()->GetScreen(ScreenId::EditComp));
    // Null also when the screen exists but does not take hill information; the click then does
    // nothing.
    if (target == nullptr)
        return;
    const CMHillListEntry& entry = *m_entries[static_cast<size_t>(index)];
    try
    {
        // The loading comes before the push, so an error leaves this list on top with the message
        // over it.
        target->LoadHillInfo(entry.GetHillFile(), entry.IsCustom());
        FrontEnd()->PushScreen(ScreenId::EditComp);
    }
    catch (const CMException& error)
    {
        FrontEnd()->ShowMessage(error.GetMessageText());
    }
}
