/*
 * Shows the players in columns and, for the one clicked, a table with a row for each hill below a
 * totals row. The first screen loads the player into the second through SetPlayer and pushes it
 * only when that succeeds. SetPlayer builds the rows but leaves the list view empty; ApplyFilter
 * then puts the matching rows into the view and sums them, so it has to run after each SetPlayer.
 * Both screens listen to their file lists only between push and pop, and the player is saved on
 * pop and after a reset.
 */
#include "frontend/statistics_screens.h"

#include "core/exception.h"
#include "core/file_system.h"
#include "core/language_table.h"
#include "core/search_filter.h"
#include "core/text_conversion.h"
#include "engine/app/window_manager.h"
#include "engine/graphics/render_device.h"
#include "frontend/front_end.h"
#include "frontend/kept_file.h"
#include "frontend/player_columns.h"
#include "frontend/screen_controls.h"
#include "frontend/unwritten_file.h"
#include "gui/buttons.h"
#include "gui/edit_box.h"
#include "gui/flag_sprite.h"
#include "gui/grid_viewport.h"
#include "gui/label.h"
#include "gui/label_cells.h"
#include "gui/modal_box.h"
#include "gui/scroll_bars.h"
#include "hill/hill_catalogue.h"
#include "hill/hill_name.h"
#include "jumpers/hill_statistics.h"
#include "jumpers/personal_hill_record.h"

namespace
{

// Right edges of the columns inside a row, in the order of Column. The headings of the player
// screen repeat the last five plus the list's x of 50, for example 464 + 50 = 514, so both sets
// must change together.
const float kColumnRights[CMStatisticsRow::kColumnCount] = {320.0f, 464.0f, 634.0f, 804.0f, 974.0f, 1144.0f};

// The table's width: 1164 plus what the scroll bar leaves on wide screens.
float TableWidth(CMWindowManager* windowManager)
{
    // At a UI scale of 1 the last two terms cancel and leave 1164; at 2 the width is 1164 + 16 - 8
    // = 1172.
    return 1164.0f + 16.0f - 16.0f / windowManager->GetRenderDevice()->GetUiScale();
}

std::u16string Metres(float value)
{
    return FloatToText(value, 2) + u" m";
}

// Totals over the rows that pass the filter. They add up raw sums, not the rows' means, so a hill
// with many jumps weighs more in the totals row than one with few.
struct Sums
{
    uint32_t jumps = 0;
    uint32_t counted = 0;
    uint32_t falls = 0;
    uint32_t style = 0;
    uint32_t length = 0;
};

// The three means of counted jumps; empty texts without counted jumps.
void ShowMeans(CMStatisticsRow& row, uint32_t counted, uint32_t falls, uint32_t style, uint32_t length)
{
    // Keeps the means below from dividing by zero, and wipes earlier texts, since the totals row
    // is reused for each filter.
    if (counted == 0)
    {
        row.SetColumn(CMStatisticsRow::kFalls, std::u16string());
        row.SetColumn(CMStatisticsRow::kMark, std::u16string());
        row.SetColumn(CMStatisticsRow::kLength, std::u16string());
        return;
    }
    const float n = static_cast<float>(counted);
    row.SetColumn(CMStatisticsRow::kFalls, FloatToText(static_cast<float>(falls) / n * 100.0f, 1) + u"%");
    // The style sum is divided by 5 for each counted jump and then halved: 4 jumps with a sum of
    // 720 give 720 / 20 * 0.5 = 18.
    row.SetColumn(CMStatisticsRow::kMark, FloatToText(static_cast<float>(style) / (n * 5.0f) * 0.5f, 2));
    // The length sum is in hundredths of a metre: 4 jumps with 48000 give 12000 * 0.01 = 120 m.
    row.SetColumn(CMStatisticsRow::kLength, Metres(static_cast<float>(length) / n * 0.01f));
}

// The flag's place before the size column; a size wider than the room left
// there pushes it further left.
float StatisticsFlagX(CMWindowManager* windowManager)
{
    // At a halfway scale of 1 the flag stands at 320 - 85 = 235; at 2 it moves right to 277.5.
    return 320.0f - 85.0f / windowManager->GetRenderDevice()->GetHalfwayUiScale();
}

} // namespace

CMStatisticsRow::CMStatisticsRow(CMWindowManager* windowManager, bool custom)
    : CMHighlightBox(windowManager, 0.0f, 0.0f, TableWidth(windowManager), 24.0f), m_custom(custom)
{
    m_name = AddScreenLabel(this, 4.0f, 0.0f, std::u16string());
    // Made before the name's clip width is set, because that width is worked out from the flag.
    m_flag.Reset(new CMFlagSprite(windowManager, StatisticsFlagX(windowManager), 4.0f, 16.0f));
    AddChild(m_flag.Get());
    for (uint32_t column = 0; column < kColumnCount; ++column)
        m_columns[column] = AddScreenLabel(this, kColumnRights[column], 0.0f, std::u16string(), 0xFFFF77u, 2);
    // A hill's name and size, from its file's name, keep to their columns;
    // the figures fit theirs.
    m_name->SetClipWidth(GetRoomBeforeHillSize(4.0f, kColumnRights[kSize], *m_flag));
    m_columns[kSize]->SetClipWidth(kHillSizeRoom);
}

CMStatisticsRow::~CMStatisticsRow() = default;

// The star becomes part of the label's text, so GetName returns it and the filter sees it too.
// Pass the bare name each time: feeding GetName's result back would give a custom row a second
// star.
void CMStatisticsRow::SetName(const std::u16string& name)
{
    m_name->SetText(m_custom ? name + u"*" : name);
}

const std::u16string& CMStatisticsRow::GetName() const
{
    return m_name->GetText();
}

void CMStatisticsRow::SetNation(const std::u16string& code)
{
    // Kept beside the flag because MatchesFilter compares the code itself.
    m_nation = code;
    m_flag->SetNation(code);
}

void CMStatisticsRow::SetColumn(Column column, const std::u16string& text)
{
    m_columns[column]->SetText(text);
    // The flag stands to the left of the size text, so a new size has to place it again.
    if (column == kSize)
        PlaceFlagBeforeText(*m_flag, *m_columns[kSize], StatisticsFlagX(GetWindowManager()));
}

const std::u16string& CMStatisticsRow::GetColumn(Column column) const
{
    return m_columns[column]->GetText();
}

bool CMStatisticsRow::MatchesFilter(const CMSearchFilter& filter) const
{
    return filter.Matches(GetName().c_str(), m_nation.c_str(), GetColumn(kSize).c_str());
}

// Both paths write all the figure columns, so no text of an earlier call stays behind. The record
// does not depend on the statistics, and a hill with jumps but no counted ones shows the jumps
// with blank means.
void CMStatisticsRow::ShowFigures(const CMHillStatistics* statistics, const float* record)
{
    SetColumn(kRecord, record != nullptr ? Metres(*record) : std::u16string());
    if (statistics == nullptr)
    {
        SetColumn(kJumps, std::u16string());
        ShowMeans(*this, 0, 0, 0, 0);
        return;
    }
    SetColumn(kJumps, statistics->GetJumps() > 0 ? UnsignedToText(statistics->GetJumps()) : std::u16string());
    ShowMeans(*this, statistics->GetCountedJumps(), statistics->GetFalls(), statistics->GetStyleSum(),
              statistics->GetLengthSum());
}

// Builds the fixed controls only; the player buttons come with OnPushed, which fills the list from
// the files present then.
CMStatisticsScreen::CMStatisticsScreen(CMFrontEnd* frontEnd) : CMMenuScreen(frontEnd), m_owner(frontEnd)
{
    CMWindowManager* windowManager = GetWindowManager();
    const CMLanguageTable& texts = *windowManager->GetLanguageTable();
    SetTitle(texts.GetText(u"STATTIT"));
    m_listView.Reset(new CMListView(windowManager, 50.0f, 160.0f, 1180.0f, 660.0f, 295.0f, 30.0f));
    AddChild(m_listView.Get());
    m_scrollBar.Reset(new CMHorizontalScrollBar(windowManager, 50.0f, 820.0f, 1180.0f));
    m_scrollBar->SetTarget(m_listView.Get());
    AddChild(m_scrollBar.Get());
    m_back.Reset(new CMTextButton(windowManager, texts.GetText(u"BACK"), 50.0f, 892.0f, 280.0f, 35.0f));
    m_back->Connect(CMUiEvent::kClick, this, &CMStatisticsScreen::OnBack, 0);
    AddChild(m_back.Get());
}

// The front end drops its lists before its screens.
CMStatisticsScreen::~CMStatisticsScreen() = default;

void CMStatisticsScreen::OnPushed()
{
    m_owner->GetPlayerFiles()->AddListener(this);
    RebuildList();
    // Done on a push only: OnListChanged rebuilds the list without this call.
    m_scrollBar->ScrollToStart();
}

void CMStatisticsScreen::OnPopped(PopArgument)
{
    m_owner->GetPlayerFiles()->RemoveListener(this);
}

void CMStatisticsScreen::OnListChanged(CMFileList& list)
{
    if (&list == m_owner->GetPlayerFiles())
        RebuildList();
}

void CMStatisticsScreen::RebuildList()
{
    m_items = FillPlayerColumns(this, *m_listView, *m_scrollBar, *m_owner->GetPlayerFiles(),
                                CMBoundMethod<void(int32_t)>(this, &CMStatisticsScreen::OnPlayerClicked));
}

void CMStatisticsScreen::OnPlayerClicked(int32_t index)
{
    // The index is a position in m_items, which RebuildList replaces as a whole.
    if (index < 0 || static_cast<size_t>(index) >= m_items.size())
        return;
    const std::u16string path =
        m_owner->GetPlayerFiles()->GetPath(m_items[static_cast<size_t>(index)]->GetFileName());
    try
    {
        m_owner->GetPlayerStatisticsScreen()->SetPlayer(path);
    }
    catch (const CMException&)
    {
        m_owner->ShowMessage(
            DescribeUnreadFile(*GetWindowManager()->GetLanguageTable(), ShownUserFile(path), path));
        // Going on would show the other screen with the player it held before.
        return;
    }
    m_owner->PushScreen(ScreenId::PlayerStatistics);
}

void CMStatisticsScreen::OnBack(int32_t)
{
    m_owner->PopScreen(kPopDone);
}

CMPlayerStatisticsScreen::CMPlayerStatisticsScreen(CMFrontEnd* frontEnd)
    : CMMenuScreen(frontEnd), m_owner(frontEnd)
{
    CMWindowManager* windowManager = GetWindowManager();
    const CMLanguageTable& texts = *windowManager->GetLanguageTable();
    SetTitle(texts.GetText(u"STATTIT"));
    const float width = TableWidth(windowManager);
    const float aspect = windowManager->GetRenderDevice()->GetUiScale();

    m_headings[0] = AddScreenLabel(this, 54.0f, 160.0f, texts.GetText(u"STAT003"), 0xFFFF00u, 0);
    const char16_t* const keys[] = {LanguageKey(u"STAT004"), LanguageKey(u"STAT005"), LanguageKey(u"STAT006"),
                                    LanguageKey(u"STAT007"), LanguageKey(u"STAT008")};
    const float rights[] = {514.0f, 684.0f, 854.0f, 1024.0f, 1194.0f};
    for (uint32_t i = 0; i < 5; ++i)
        m_headings[i + 1] = AddScreenLabel(this, rights[i], 160.0f, texts.GetText(keys[i]), 0xFFFF00u, 2);

    // The 25 matches the row step in ApplyFilter; a height of 625 holds 25 such rows, the totals
    // row among them.
    m_listView.Reset(new CMListView(windowManager, 50.0f, 200.0f, width, 625.0f, width, 25.0f));
    AddChild(m_listView.Get());
    // The x is the list's 50 plus TableWidth, so the bar begins where the table ends at any scale.
    m_scrollBar.Reset(new CMVerticalScrollBar(windowManager, 1214.0f + 16.0f - 16.0f / aspect, 200.0f, 625.0f));
    m_scrollBar->SetTarget(m_listView.Get());
    AddChild(m_scrollBar.Get());
    m_reset.Reset(new CMTextButton(windowManager, texts.GetText(u"STAT001"), 1040.0f, 892.0f, 190.0f, 35.0f));
    m_reset->Connect(CMUiEvent::kClick, this, &CMPlayerStatisticsScreen::OnResetClicked, 0);
    AddChild(m_reset.Get());
    m_back.Reset(new CMTextButton(windowManager, texts.GetText(u"BACK"), 50.0f, 892.0f, 280.0f, 35.0f));
    m_back->Connect(CMUiEvent::kClick, this, &CMPlayerStatisticsScreen::OnBack, 0);
    AddChild(m_back.Get());
    m_filter.Reset(new CMEditBox(windowManager, 24, 1039.0f, 840.0f, 190.0f, 30.0f, texts.GetText(u"FILTER").c_str()));
    m_filter->SetNotifyEachChange(true);
    m_filter->SetTypeAhead(true);
    m_filter->SetClearOnClick(true);
    // The 0 is passed as keepScroll, so a change of the filter text scrolls back to the top.
    m_filter->Connect(CMUiEvent::kChange, this, &CMPlayerStatisticsScreen::ApplyFilter, 0);
    AddChild(m_filter.Get());
    m_resetQuestion.Reset(new CMMessageBox(windowManager, texts.GetText(u"STAT002"), this,
                                           &CMPlayerStatisticsScreen::OnResetAnswer, texts.GetText(u"YES").c_str(),
                                           texts.GetText(u"NO").c_str()));
    // Made once and kept out of m_rows, so SetPlayer does not drop it; ApplyFilter adds it to the
    // view again each time.
    m_totals.Reset(new CMStatisticsRow(windowManager, false));
    m_totals->ShowStrong();
    m_totals->SetName(texts.GetText(u"STAT009"));
}

// The front end drops its lists before its screens.
CMPlayerStatisticsScreen::~CMPlayerStatisticsScreen() = default;

void CMPlayerStatisticsScreen::SetPlayer(const std::u16string& path)
{
    // All or nothing: a damaged file leaves the held player as it was.
    if (!path.empty())
        m_player.Load(path);
    SetTitle(GetWindowManager()->GetLanguageTable()->GetText(u"STATTIT") + u" - " + m_player.GetName());
    // Takes the old rows out of the view before letting go of them. The view stays empty until
    // ApplyFilter runs.
    m_listView->RemoveAllChildren();
    m_rows.clear();
    BuildRows();
}

// Makes one row for each hill file, built-in hills first, whether or not the player has figures
// there. The texts are fixed at this point, so later changes to the player or the hill lists need
// a rebuild.
void CMPlayerStatisticsScreen::BuildRows()
{
    const struct
    {
        const CMFileList* list;
        bool custom;
    } passes[] = {{m_owner->GetHillFiles(), false}, {m_owner->GetCustomHillFiles(), true}};
    const CMHillCatalogue& catalogue = *m_owner->GetCustomHillCatalogue();
    for (const auto& pass : passes)
    {
        for (uint32_t i = 0; i < pass.list->GetCount(); ++i)
        {
            const std::u16string& file = pass.list->GetName(i);
            std::u16string key = file;
            if (pass.custom)
            {
                // A built-in hill is looked up by its file name, a custom one by its catalogue id
                // with a star: the id abc gives the key abc*.
                const std::u16string* id = catalogue.GetIdByFile(file);
                key = id != nullptr ? *id + u"*" : std::u16string();
            }
            const CMHillName name(file, pass.custom);
            CMCountedPtr<CMStatisticsRow> row(new CMStatisticsRow(GetWindowManager(), pass.custom));
            row->SetName(name.GetPlaceWithSuffix());
            row->SetNation(name.GetNation());
            row->SetColumn(CMStatisticsRow::kSize, name.GetSize());
            row->SetKey(key);
            // An unknown custom hill has no key and so no figures.
            const CMPersonalHillRecord* record = key.empty() ? nullptr : m_player.FindHillRecord(key);
            // A local copy, because ShowFigures takes a pointer and reads null as no record; it
            // only has to last for that call.
            const float length = record != nullptr ? record->GetLength() : 0.0f;
            row->ShowFigures(key.empty() ? nullptr : m_player.FindStatistics(key),
                             record != nullptr ? &length : nullptr);
            m_rows.push_back(row);
        }
    }
}

// Empties the view and adds the totals row and the matching rows afresh, summing the matches on
// the way. The totals therefore cover the shown hills only and change with the filter.
void CMPlayerStatisticsScreen::ApplyFilter(int32_t keepScroll)
{
    const CMSearchFilter filter(m_filter->GetText());
    m_listView->RemoveAllChildren();
    if (keepScroll == 0)
        m_scrollBar->ScrollToTop();
    m_totals->SetPosition(0.0f, 0.0f);
    m_listView->AddChild(m_totals.Get());

    Sums sums;
    float recordSum = 0.0f;
    uint32_t k = 0;
    for (const CMCountedPtr<CMStatisticsRow>& row : m_rows)
    {
        if (!row->MatchesFilter(filter))
            continue;
        ++k;
        // Counts shown rows, not positions in m_rows, so the bands alternate under any filter.
        row->SetHighlighted(k % 2 == 1);
        // The totals row takes y 0, so the first match stands at 25 and the third at 75.
        row->SetPosition(0.0f, 25.0f * static_cast<float>(k));
        m_listView->AddChild(row.Get());
        // A row without a key is still shown, but has nothing to add to the totals.
        if (row->GetKey().empty())
            continue;
        // Records are added up, not averaged: 120.5 and 98 give 218.5 m in the totals row.
        if (const CMPersonalHillRecord* record = m_player.FindHillRecord(row->GetKey()))
            recordSum += record->GetLength();
        if (const CMHillStatistics* statistics = m_player.FindStatistics(row->GetKey()))
        {
            sums.jumps += statistics->GetJumps();
            sums.counted += statistics->GetCountedJumps();
            sums.falls += statistics->GetFalls();
            sums.style += statistics->GetStyleSum();
            sums.length += statistics->GetLengthSum();
        }
    }
    // Includes the totals row: 3 matching hills give 4.
    m_shown = k + 1;

    m_totals->SetColumn(CMStatisticsRow::kJumps,
                        m_rows.empty() || sums.jumps == 0 ? std::u16string() : UnsignedToText(sums.jumps));
    ShowMeans(*m_totals, sums.counted, sums.falls, sums.style, sums.length);
    m_totals->SetColumn(CMStatisticsRow::kRecord, sums.counted > 0 ? Metres(recordSum) : std::u16string());
    m_scrollBar->SetItemCount(m_shown + 1);
}

void CMPlayerStatisticsScreen::OnPushed()
{
    // The pointers are kept so that OnPopped leaves the very lists joined here, whatever the front
    // end answers by then.
    m_hills = m_owner->GetCustomHillFiles();
    m_hillAi = m_owner->GetCustomHillAiFiles();
    m_hills->AddListener(this);
    m_hillAi->AddListener(this);
    // Cleared before ApplyFilter reads it, so each visit starts with all the hills.
    m_filter->SetText(std::u16string(), true);
    ApplyFilter(0);
}

void CMPlayerStatisticsScreen::OnPopped(PopArgument)
{
    if (m_hills != nullptr)
        m_hills->RemoveListener(this);
    if (m_hillAi != nullptr)
        m_hillAi->RemoveListener(this);
    // With null pointers OnListChanged matches no list, and a second pop removes no listener.
    m_hills = nullptr;
    m_hillAi = nullptr;
    SavePlayer();
}

void CMPlayerStatisticsScreen::SavePlayer()
{
    // A player without a file path has nowhere to be written.
    if (!m_player.GetFilePath().empty())
        m_owner->RunTellingErrors([this] { m_player.Save(); });
}

void CMPlayerStatisticsScreen::OnListChanged(CMFileList& list)
{
    if (&list != m_hills && &list != m_hillAi)
        return;
    // The empty path rebuilds the rows from the player in memory without reading the file again;
    // the 1 then keeps the scroll position.
    SetPlayer(std::u16string());
    ApplyFilter(1);
}

void CMPlayerStatisticsScreen::OnResetClicked(int32_t)
{
    // The question has a parent while it is shown, so a further click does not add it twice.
    if (m_resetQuestion->GetParent() != nullptr)
        return;
    AddChild(m_resetQuestion.Get());
    ShowModalBox(m_resetQuestion.Get());
}

void CMPlayerStatisticsScreen::OnResetAnswer(int32_t index)
{
    // Index 0 is YES, the first button given to the box; any other answer changes nothing.
    if (index != 0)
        return;
    m_player.ClearStatistics();
    // Saved at once, not left to the pop. The rows still hold the old texts, so they are rebuilt
    // and filtered again afterwards.
    SavePlayer();
    SetPlayer(std::u16string());
    ApplyFilter(1);
}

void CMPlayerStatisticsScreen::OnBack(int32_t)
{
    m_owner->PopScreen(kPopDone);
}
