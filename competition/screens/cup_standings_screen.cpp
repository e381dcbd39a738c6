/*
 * Shows the standings of one cup at a time as a scrolling list and writes the shown page as a text
 * report. The caller fills the page list and calls ShowPages to build the selector; pushing the
 * screen then loads the player map and renders the selected page. The rows on screen and the
 * report both take their texts from MakeLines, so they agree in order, ranks and points. A new
 * selection and a changed player map both end in OnPageChanged, which rebuilds the rows.
 */
#include "competition/screens/cup_standings_screen.h"

#include <algorithm>

#include "competition/cup_entrants.h"
#include "competition/individual_cup_standings.h"
#include "competition/nations_cup_standings.h"
#include "competition/screens/cup_standings_row.h"
#include "competition/screens/result_sheet.h"
#include "competition/screens/screen_colours.h"
#include "competition/screens/season_screen_checks.h"
#include "competition/season_file_error.h"
#include "competition/season_state.h"
#include "core/date.h"
#include "core/exception.h"
#include "core/file_list.h"
#include "core/file_system.h"
#include "core/language_table.h"
#include "core/text_conversion.h"
#include "core/user_folders.h"
#include "engine/app/window_manager.h"
#include "engine/graphics/render_device.h"
#include "frontend/file_watcher.h"
#include "frontend/front_end.h"
#include "frontend/screen_log.h"
#include "gui/buttons.h"
#include "gui/drop_down_list.h"
#include "gui/grid_viewport.h"
#include "gui/label.h"
#include "gui/scroll_bars.h"
#include "gui/widget_sheet.h"
#include "jumpers/season/cup.h"
#include "jumpers/season/cup_standings.h"
#include "platform/input_messages.h"

namespace
{

constexpr uint32_t kColour = 0xFFFF77u;

struct Header
{
    const char16_t* key; // null: the literal text
    const char16_t* literal;
    float x;
    bool right;
};

// The order counts: each entry keeps its index in m_headers, and Render and GetPointsHeader take
// number 6, the points heading. A column put in before it shifts that index.
constexpr Header kHeaders[] = {
    {LanguageKey(u"WCS001"), nullptr, 88.0f, true}, {LanguageKey(u"WCS002"), nullptr, 110.0f, false},
    {LanguageKey(u"WCS003"), nullptr, 460.0f, false}, {nullptr, u"I", 800.0f, true},
    {nullptr, u"II", 880.0f, true},                  {nullptr, u"III", 960.0f, true},
    {LanguageKey(u"WCS004"), nullptr, 1194.0f, true},
};

std::u16string MedalText(uint32_t count)
{
    return count == 0 ? std::u16string(u"-") : UnsignedToText(count);
}

// The cup's scoring decides what counts as points. With 3 gold, 2 silver and 1 bronze, scoring 2
// gives "6"; scoring 1 gives the jump points with one decimal. Any other value, including the 0
// that MakeLines passes for a page without a cup, gives the cup points.
std::u16string PointsText(const CMCupEntrant& entrant, uint32_t scoring)
{
    switch (scoring)
    {
        case 1:
            return FloatToText(entrant.GetJumpPoints(), 1);
        case 2:
            return UnsignedToText(entrant.GetGold() + entrant.GetSilver() + entrant.GetBronze());
        default:
            return UnsignedToText(entrant.GetCupPoints());
    }
}

// Brings equal ranks next to each other, which MakeLines needs to blank the repeated ones. Ties go
// by sort name, and entrants equal in both keep the order they came in.
template <typename Entrant> void SortByRank(std::vector<Entrant*>& entrants)
{
    std::stable_sort(entrants.begin(), entrants.end(),
                     [](const Entrant* a, const Entrant* b)
                     {
                         if (a->GetRank() != b->GetRank())
                             return a->GetRank() < b->GetRank();
                         return a->GetSortName() < b->GetSortName();
                     });
}

} // namespace

CMCupStandingsScreen::CMCupStandingsScreen(CMFrontEnd* frontEnd) : CMMenuScreen(frontEnd), m_owner(frontEnd)
{
    CMWindowManager* windowManager = GetWindowManager();
    const float f = windowManager->GetRenderDevice()->GetUiScale();
    for (const Header& header : kHeaders)
    {
        const std::u16string text = header.key != nullptr ? Text(header.key) : std::u16string(header.literal);
        m_headers.emplace_back(new CMLabel(windowManager, header.x, 160.0f, text, kDefaultFont, 24.0f, 0xFFFF00u,
                                           1.0f, 1.0f, header.right ? 2u : 0u, 0, -1.0f, -1.0f));
        AddChild(m_headers.back().Get());
    }
    // The 16 units set aside at the right shrink with the UI scale. At scale 1 the list is 1164
    // wide and ends at 1214, where the scroll bar starts; at scale 2 it is 1172 wide and both meet
    // at 1222. The bar's x below uses the same term, so change the two together.
    const float width = 1164.0f + 16.0f - 16.0f / f;
    m_list.Reset(new CMListView(windowManager, 50.0f, 200.0f, width, 625.0f, width, 25.0f));
    AddChild(m_list.Get());
    m_scrollBar.Reset(new CMVerticalScrollBar(windowManager, 1214.0f + 16.0f - 16.0f / f, 200.0f, 625.0f));
    AddChild(m_scrollBar.Get());
    m_scrollBar->SetTarget(m_list.Get());
    m_exportMessage.Reset(new CMLabel(windowManager, 600.0f, 830.0f, std::u16string(), kDefaultFont, 24.0f,
                                      0xFFFF00u, 1.0f, 1.0f, 0, 0, -1.0f, -1.0f));
    // A long file name wraps before the right edge of the screen.
    m_exportMessage->SetWrapWidth(630.0f);
    m_exportMessage->SetVisible(false);
    AddChild(m_exportMessage.Get());
    m_continue.Reset(new CMTextButton(windowManager, Text(u"BACK"), 50.0f, 892.0f, 280.0f, 35.0f));
    m_continue->Connect(CMUiEvent::kClick, this, &CMCupStandingsScreen::OnContinue, 0);
    AddChild(m_continue.Get());
    m_export.Reset(new CMTextButton(windowManager, Text(u"EXPORT"), 340.0f, 892.0f, 200.0f, 35.0f));
    m_export->Connect(CMUiEvent::kClick, this, &CMCupStandingsScreen::OnExport, 0);
    AddChild(m_export.Get());
    // Last, so that its open list lies over the buttons.
    m_selector.Reset(new CMDropDownList(windowManager, 50.0f, 830.0f, 380.0f, 4, true, 30.0f, 25.0f));
    AddChild(m_selector.Get());
    m_selector->Connect(CMUiEvent::kChange, this, &CMCupStandingsScreen::OnPageChanged, 0);
}

CMCupStandingsScreen::~CMCupStandingsScreen()
{
    // The watcher's listener is bound to this object, so a screen destroyed before it was popped
    // has to take it out, or the next change of the map would call into a dead object.
    if (m_watching)
        m_owner->GetFileWatcher()->RemoveListener(u"Player Map.xml", this,
                                                  &CMCupStandingsScreen::OnPlayerMapChanged);
    RemoveAllChildren();
}

const std::u16string& CMCupStandingsScreen::Text(const std::u16string& key) const
{
    return GetWindowManager()->GetLanguageTable()->GetText(key);
}

// The mode is read again in OnPopped, where only the continue mode places the cursor.
void CMCupStandingsScreen::SetContinueMode(bool continueAfterCompetition)
{
    m_continueMode = continueAfterCompetition;
    m_continue->SetCaption(Text(continueAfterCompetition ? u"CONT" : u"BACK"));
}

void CMCupStandingsScreen::ShowPages(CMCupStandings* select)
{
    // The handler is off while the list is rebuilt, so that no change event from clearing or
    // selecting renders a page halfway through. This also means that nothing is drawn here: the
    // page appears with OnPushed or the next call of OnPageChanged.
    m_selector->Disconnect(CMUiEvent::kChange, this, &CMCupStandingsScreen::OnPageChanged);
    m_selector->Clear();
    for (size_t k = 0; k < m_pages.size(); ++k)
    {
        const CMCupStandings& page = *m_pages[k];
        const std::u16string name = page.GetCup() != nullptr ? page.GetCup()->GetName() : std::u16string();
        // Items are added in page order, so an item's index is also its index in m_pages;
        // GetCurrentPage depends on that. A cup with 3 of 10 competitions held reads as its name
        // followed by " (3/10)".
        m_selector->AddItem(name + u" (" + UnsignedToText(page.GetHeldCount()) + u"/" +
                            UnsignedToText(page.GetScheduledCount()) + u")");
        if (m_pages[k] == select)
            m_selector->Select(static_cast<int32_t>(k));
    }
    // This placeholder has no page behind it, which is why GetCurrentPage tests for an empty page
    // list before it looks at the selected index.
    if (m_pages.empty())
        m_selector->AddItem(u"-");
    m_selector->Connect(CMUiEvent::kChange, this, &CMCupStandingsScreen::OnPageChanged, 0);
}

// Null only when there are no pages. An index outside the list, such as -1, falls back to the
// first page. After pages are added or cleared, ShowPages has to run again so that items and pages
// match.
CMCupStandings* CMCupStandingsScreen::GetCurrentPage() const
{
    if (m_pages.empty())
        return nullptr;
    const int32_t index = m_selector->GetSelectedIndex();
    return index >= 0 && static_cast<size_t>(index) < m_pages.size() ? m_pages[static_cast<size_t>(index)]
                                                                       : m_pages.front();
}

void CMCupStandingsScreen::OnPushed()
{
    // The flag keeps a second push without a pop between from registering the listener twice.
    // Listening starts before the map is loaded, so a change that falls between the two can still
    // be reported.
    if (!m_watching)
    {
        m_owner->GetFileWatcher()->AddListener(u"Player Map.xml", this, &CMCupStandingsScreen::OnPlayerMapChanged);
        m_watching = true;
    }
    // The map has to be in place before the page is rendered, because MakeLines asks it which
    // jumpers to highlight.
    LoadPlayerMap();
    OnPageChanged();
}

void CMCupStandingsScreen::OnPopped(PopArgument argument)
{
    if (m_watching)
    {
        m_owner->GetFileWatcher()->RemoveListener(u"Player Map.xml", this,
                                                  &CMCupStandingsScreen::OnPlayerMapChanged);
        m_watching = false;
    }
    // The next push loads the map afresh, so nothing is kept while the screen is away and no
    // longer listening.
    m_playerMap.Clear();
    // OnContinue pops with kPopDone and Escape with kPopDiscard, so leaving by Escape does not
    // move the cursor.
    if (m_continueMode && argument == kPopDone)
        GetWindowManager()->SetCursorPos(190, 177);
}

bool CMCupStandingsScreen::OnKeyDown(uint32_t key, uint16_t, uint16_t, uint8_t)
{
    if (key != kKeyEscape)
        return false;
    m_owner->PopScreen(kPopDiscard);
    return true;
}

void CMCupStandingsScreen::OnContinue(int32_t)
{
    m_owner->PopScreen(kPopDone);
}

void CMCupStandingsScreen::LoadPlayerMap()
{
    m_playerMap.Clear();
    try
    {
        ReadSeasonFile(SeasonFile::kPlayerMap, {},
                       [this] { m_playerMap.Load(CMSeasonState::GetRuntimeFolder() + u"Player Map.xml"); });
        m_playerMap.RemoveMissingPlayers(*m_owner->GetPlayerFiles());
        m_playerMap.RemoveMissingSkiJumpers(*m_owner->GetSkiJumperFiles());
    }
    catch (const CMSeasonFileError& error)
    {
        // A damaged map highlights nobody; the standings are still worth
        // seeing. It is told as what it is, not by its path; one that is
        // away is the season screen's to tell before a start.
        m_playerMap.Clear();
        if (error.GetFault() != SeasonFileFault::kAway)
            m_owner->QueueMessage(DescribeSeasonError(*GetWindowManager()->GetLanguageTable(), error));
    }
    catch (const CMException& error)
    {
        // Loading or pruning may have stopped partway, so whatever was read by then is dropped
        // here as well. This error's own message is shown unchanged.
        m_playerMap.Clear();
        m_owner->QueueMessage(error.GetMessage());
    }
}

// Called by the watcher between push and pop. Rendering again updates the highlights, but also
// scrolls the list back to the top and hides the export message.
void CMCupStandingsScreen::OnPlayerMapChanged(uint32_t)
{
    LoadPlayerMap();
    OnPageChanged();
}

// With 3 of 10 held, an individual cup takes WCSTIT1 with "3/10", or with "3" when withScheduled
// is false. At 10 of 10 the long form changes to WCSTIT2, while the short one stays with WCSTIT1.
// A cup with nothing scheduled counts as finished. OnExport uses the short form for the file name,
// which keeps the slash out of the count.
std::u16string CMCupStandingsScreen::MakeTitle(const CMCupStandings& page, bool withScheduled) const
{
    const bool nations = page.GetCupType() == 1;
    const bool finished = page.GetHeldCount() >= page.GetScheduledCount();
    const char16_t* key = nations ? (finished && withScheduled ? u"TCSTIT2" : u"TCSTIT1")
                                  : (finished && withScheduled ? u"WCSTIT2" : u"WCSTIT1");
    const std::u16string count = withScheduled ? UnsignedToText(page.GetHeldCount()) + u"/" +
                                                     UnsignedToText(page.GetScheduledCount())
                                               : UnsignedToText(page.GetHeldCount());
    return ReplaceAll(Text(key), u"%1", count);
}

// Has to agree with PointsText: scoring 2 counts medals there and takes the "B" heading here,
// while jump points and cup points share the other one.
std::u16string CMCupStandingsScreen::PointsHeader(const CMCupStandings& page) const
{
    const bool medals = page.GetCup() != nullptr && page.GetCup()->GetScoring() == 2;
    if (page.GetCupType() == 1)
        return Text(medals ? u"TCS004B" : u"TCS004");
    return Text(medals ? u"WCS004B" : u"WCS004");
}

// Gives one line of finished texts per entrant, in rank order. The cup type alone tells which
// class the page is, and the casts below rely on it unchecked. A type other than 0 or 1 leaves the
// list empty.
void CMCupStandingsScreen::MakeLines(const CMCupStandings& page, std::vector<Line>& lines) const
{
    lines.clear();
    const uint32_t scoring = page.GetCup() != nullptr ? page.GetCup()->GetScoring() : 0;
    std::u16string lastRank;
    // The caller fills in what differs between jumpers and nations (name, nation, player); this
    // adds the rank, medals and points that both share.
    auto add = [&](const CMCupEntrant& entrant, Line line)
    {
        // Ranks 1, 2, 2, 4 come out as "1.", "2.", "" and "4.". The full text is remembered even
        // when the cell stays blank, so a third entrant with the same rank is blank too.
        const std::u16string rank = UnsignedToText(entrant.GetRank()) + u".";
        // Tied entrants after the first show no rank.
        line.rank = rank != lastRank ? rank : std::u16string();
        lastRank = rank;
        line.gold = MedalText(entrant.GetGold());
        line.silver = MedalText(entrant.GetSilver());
        line.bronze = MedalText(entrant.GetBronze());
        line.points = PointsText(entrant, scoring);
        lines.push_back(line);
    };
    if (page.GetCupType() == 0)
    {
        std::vector<CMIndividualCupEntrant*> entrants;
        static_cast<const CMIndividualCupStandings&>(page).GetSortedEntrants(entrants);
        SortByRank(entrants);
        for (const CMIndividualCupEntrant* entrant : entrants)
        {
            Line line;
            line.name = entrant->GetName();
            line.nation = entrant->GetNation();
            // The map is asked by display name, while the cell shows GetName. An empty answer
            // means that the jumper belongs to no player. Nation lines leave the flag false and so
            // keep the normal colour.
            line.player = !m_playerMap.GetPlayer(entrant->GetDisplayName()).empty();
            add(*entrant, line);
        }
    }
    else if (page.GetCupType() == 1)
    {
        std::vector<CMNationsCupEntrant*> entrants;
        static_cast<const CMNationsCupStandings&>(page).GetSortedEntrants(entrants);
        SortByRank(entrants);
        for (const CMNationsCupEntrant* entrant : entrants)
        {
            Line line;
            // A nation's name comes from the language table, under "CC-" and its code; the code
            // itself goes into the nation cell.
            line.name = Text(u"CC-" + entrant->GetNation());
            line.nation = entrant->GetNation();
            add(*entrant, line);
        }
    }
}

void CMCupStandingsScreen::OnPageChanged(int32_t)
{
    CMCupStandings* page = GetCurrentPage();
    // Emphasis serves as the button's blocked state: OnExport returns at once while it is set. It
    // is set when there is no page to write and lifted as soon as there is one.
    m_export->SetEmphasis(page == nullptr);
    if (page == nullptr)
    {
        m_titleText = u"-";
        SetTitle(m_titleText);
        m_list->RemoveAllChildren();
        m_rows.clear();
        m_scrollBar->SetItemCount(0);
        LogScreen("standings page -");
        return;
    }
    if (page->GetCupType() > 1)
        return;
    Render();
}

// Needs a current page, since the pointer is used without a check; OnPageChanged makes sure of it
// first.
void CMCupStandingsScreen::Render()
{
    const CMCupStandings& page = *GetCurrentPage();
    // The message belongs to an earlier export, perhaps of another page, so each new rendering
    // hides it.
    m_exportMessage->SetVisible(false);
    const std::u16string name = page.GetCup() != nullptr ? page.GetCup()->GetName() : std::u16string();
    m_titleText = name + u" - " + MakeTitle(page, true);
    SetTitle(m_titleText);
    m_headers[6]->SetText(PointsHeader(page));
    // The list and m_rows refer to the same row objects and are emptied together, so that GetRows
    // matches what is shown.
    m_list->RemoveAllChildren();
    m_rows.clear();
    std::vector<Line> lines;
    MakeLines(page, lines);
    const bool nations = page.GetCupType() == 1;
    for (size_t i = 0; i < lines.size(); ++i)
    {
        const Line& line = lines[i];
        // Rows are placed by hand in steps of 25, the height the row class gives its box, so index
        // 3 starts at y 75. A change of the row height has to be made in both places.
        const float y = 25.0f * static_cast<float>(i);
        const uint32_t colour = line.player ? kPlayerColour : kColour;
        CMCountedPtr<CMCupStandingsRow> row(
            nations ? new CMNationsCupStandingsRow(GetWindowManager(), 0.0f, y, colour)
                    : new CMCupStandingsRow(GetWindowManager(), 0.0f, y, colour));
        row->SetText(CMCupStandingsRow::kRank, line.rank);
        row->SetText(CMCupStandingsRow::kName, line.name);
        row->SetNation(line.nation);
        row->SetText(CMCupStandingsRow::kValue1, line.gold);
        row->SetText(CMCupStandingsRow::kValue2, line.silver);
        row->SetText(CMCupStandingsRow::kValue3, line.bronze);
        row->SetText(CMCupStandingsRow::kValue4, line.points);
        // The bar is only the striping of every second line; the players' jumpers are told apart
        // by text colour.
        row->SetHighlighted(i % 2 == 1);
        m_list->AddChild(row.Get());
        m_rows.push_back(row);
    }
    m_scrollBar->SetItemCount(static_cast<uint32_t>(lines.size()));
    // Without this a page could open at the offset left by the longer one before it.
    m_scrollBar->ScrollToTop();
    LogScreen("standings page " + WideToUtf8(m_titleText) + " rows " + std::to_string(lines.size()));
    for (const Line& line : lines)
        LogScreen("standings row " + WideToUtf8(line.rank + u" " + line.name + u" " + line.nation + u" " +
                                                line.points));
}

std::u16string CMCupStandingsScreen::MakeReport(const CMCupStandings& page) const
{
    const bool nations = page.GetCupType() == 1;
    const std::u16string name = page.GetCup() != nullptr ? page.GetCup()->GetName() : std::u16string();
    std::u16string text = name + u" " + GetTodayText() + u"\r\n";
    text += MakeTitle(page, true) + u"\r\n\r\n";
    // The heading and the lines below use the same widths (5, 30, 8, 5, 5, 5, 10) with a space
    // between, which keeps the columns aligned. Change both together.
    text += FitExportLeft(Text(nations ? u"TCS001" : u"WCS001"), 5) + u" " +
            FitExportLeft(Text(nations ? u"TCS002" : u"WCS002"), 30) + u" " +
            FitExportLeft(Text(nations ? u"TCS003" : u"WCS003"), 8) + u" " + FitExportRight(u"I", 5) + u" " +
            FitExportRight(u"II", 5) + u" " + FitExportRight(u"III", 5) + u" " +
            FitExportRight(PointsHeader(page), 10);
    std::vector<Line> lines;
    MakeLines(page, lines);
    for (const Line& line : lines)
    {
        // The line break goes in front of each line, so the report ends without one.
        text += u"\r\n" + FitExportLeft(line.rank, 5) + u" " + FitExportLeft(line.name, 30) + u" " +
                FitExportLeft(line.nation, 8) + u" " + FitExportRight(line.gold, 5) + u" " +
                FitExportRight(line.silver, 5) + u" " + FitExportRight(line.bronze, 5) + u" " +
                FitExportRight(line.points, 10);
    }
    return text;
}

void CMCupStandingsScreen::OnExport(int32_t)
{
    CMCupStandings* page = GetCurrentPage();
    if (m_export->IsEmphasised() || page == nullptr || page->GetCupType() > 1)
        return;
    const std::u16string name = page->GetCup() != nullptr ? page->GetCup()->GetName() : std::u16string();
    try
    {
        // A folder the player removed while the game ran comes back.
        DirCreate(GetDocumentsPath(kStatsFolder, false));
        const std::u16string folder = GetDocumentsPath(kStatsFolder, true);
        const std::u16string base = name + u" " + GetTodayText() + u" " + MakeTitle(*page, false);
        // Only the name is encoded, since the folder's separators must stay. Two exports on one
        // day with the same number of competitions held give the same base name, so the final path
        // is left to MakeUniquePath.
        const std::u16string path = MakeUniquePath(folder + EncodeFileName(base) + u".txt");
        // The three bytes in front are the UTF-8 byte-order mark, by which text editors recognise
        // the encoding.
        const std::string bytes = "\xEF\xBB\xBF" + WideToUtf8(MakeReport(*page));
        FileSave(path, reinterpret_cast<const uint8_t*>(bytes.data()), static_cast<uint32_t>(bytes.size()));
        // Set only once the file is saved, so after a failed export it still names the last one
        // that succeeded.
        m_exportedPath = path;
        m_exportMessage->SetText(ReplaceAll(Text(u"EXPORTED"), u"%1", GetFileName(path, true)));
        LogScreen("export " + WideToUtf8(GetFileName(path, true)));
    }
    catch (const CMException& error)
    {
        // Nothing was written; the player may free the folder and try again.
        m_exportMessage->SetText(error.GetMessage());
        LogScreen("export failed");
    }
    m_exportMessage->SetVisible(true);
}
