#include "competition/screens/team_selection_screen.h"

#include <algorithm>
#include <cmath>
#include <set>

#include "competition/screens/list_screens.h"
#include "competition/screens/screen_colours.h"
#include "competition/screens/season_player_map.h"
#include "competition/screens/team_editor_screen.h"
#include "competition/screens/team_pool_row.h"
#include "competition/screens/unread_entry.h"
#include "competition/season_file_error.h"
#include "core/exception.h"
#include "core/file_system.h"
#include "core/language_table.h"
#include "core/search_filter.h"
#include "core/shown_path.h"
#include "core/text_conversion.h"
#include "engine/app/clock.h"
#include "engine/app/window_manager.h"
#include "frontend/file_watcher.h"
#include "frontend/front_end.h"
#include "frontend/kept_file.h"
#include "frontend/screen_log.h"
#include "gui/buttons.h"
#include "gui/edit_box.h"
#include "gui/folder_dialogs.h"
#include "gui/grid_viewport.h"
#include "gui/label.h"
#include "gui/list_buttons.h"
#include "gui/scroll_bars.h"
#include "gui/selection_dialog.h"
#include "gui/team_rows.h"
#include "gui/widget_sheet.h"
#include "jumpers/season/start_lists.h"
#include "jumpers/season/team_database.h"

namespace
{

constexpr uint32_t kScrollPace = 51;
constexpr uint32_t kPlainColour = 0xFFFF77u;
// The refused team files a message names; more are counted.
constexpr size_t kNamedRefusedFiles = 3;

constexpr const char16_t* kNationTable =
    u"AFG ALB ALG AND ANG ANT ARG ARM AUS AUT AZE BAH BAN BAR BDI BEL BEN BHU BIH BIZ BKF BLR BOL BOT BRA BRN "
    u"BRU BUL CAF CAM CAN CGO CHA CHI CHN CIV CMR COD COL COM CPV CRC CRO CUB CYP CZE DEN DJI DMA DOM ECU EGY "
    u"ERI ESA ESP EST ETH FIJ FIN FRA FSM GAB GAM GBR GBS GEO GEQ GER GHA GRE GRN GUA GUI GUY HAI HON HUN INA "
    u"IND IRL IRN IRQ ISL ISR ITA JAM JOR JPN KAZ KEN KGZ KIR KOR KOS KSA KUW LAO LAT LBA LBR LCA LES LIB LIE "
    u"LTU LUX MAD MAR MAS MAW MDA MDV MEX MGL MKD MLI MLT MNE MON MOZ MRI MSH MTN MYA NAM NCA NED NEP NGR NIG "
    u"NOR NRU NZL OMA PAK PAN PAR PER PHI PLE PLW PNG POL POR PRK QAT ROU RSA RUS RWA SAM SEN SEY SIN SKN SLE "
    u"SLO SMR SOL SOM SRB SRI SSD STP SUD SUI SUR SVK SWE SWZ SYR TAN THA TJK TKM TLS TOG TON TPE TRI TUN TUR "
    u"TUV UAE UGA UKR URU USA UZB VAN VEN VIE VIN YEM ZAM ZIM";

const std::u16string& PoolId(const CMTeamPoolRow& entry)
{
    return entry.GetListButton()->GetKey();
}

const std::u16string& EntryId(const CMTeamRow& entry)
{
    return entry.GetMainButton()->GetKey();
}

CMFileList* StartListsOf(CMFrontEnd& frontEnd, bool superTeam)
{
    return superTeam ? frontEnd.GetSuperTeamStartListFiles() : frontEnd.GetTeamStartListFiles();
}

} // namespace

const std::vector<std::u16string>& CMTeamSelectionScreen::GetNationCodes()
{
    static const std::vector<std::u16string> codes = []
    {
        std::vector<std::u16string> table;
        const std::u16string text(kNationTable);
        for (size_t at = 0; at < text.size(); at += 4)
            table.push_back(text.substr(at, 3));
        return table;
    }();
    return codes;
}

CMTeamSelectionScreen::CMTeamSelectionScreen(CMFrontEnd* frontEnd, bool superTeam)
    : CMTypedStartListScreen(frontEnd,
                             Look{.title = superTeam ? u"TCSTTIT" : u"TCTTIT",
                                  .poolCaption = superTeam ? u"TCT004B" : u"TCT004",
                                  .startListCaption = superTeam ? u"TCT005B" : u"TCT005",
                                  .newItem = u"TCT001",
                                  .addAll = u"HILLS002",
                                  .removeAll = u"HILLS003",
                                  .loadSaveY = 852.0f,
                                  .scrollPace = kScrollPace,
                                  .afterAdd = StartListScroll::kToTop,
                                  .afterAddAll = StartListScroll::kStay},
                             StartListsOf(*frontEnd, superTeam),
                             CMEventMethod(this, &CMTeamSelectionScreen::OnTeamNameClick),
                             CMEventMethod(this, &CMTeamSelectionScreen::OnStartListNameClick)),
      m_superTeam(superTeam)
{
    m_new->Connect(CMUiEvent::kClick, this, &CMTeamSelectionScreen::OnNewTeamClick, 0);

    const CMLanguageTable& texts = *GetWindowManager()->GetLanguageTable();
    m_nationDialog.Reset(new CMSelectionDialog(GetWindowManager(), texts.GetText(u"SELNAT"), 370.0f, 10, this,
                                               &CMTeamSelectionScreen::OnNationChosen));
}

CMTeamSelectionScreen::~CMTeamSelectionScreen()
{
    TearDown();
}

const char16_t* CMTeamSelectionScreen::GetStartListFileName() const
{
    return m_superTeam ? u"Super Team Start List.xml" : u"Team Start List.xml";
}

CMFileList* CMTeamSelectionScreen::TeamFiles() const
{
    return m_superTeam ? m_owner->GetSuperTeamFiles() : m_owner->GetTeamFiles();
}

CMTeamDatabase* CMTeamSelectionScreen::TeamCatalogue() const
{
    return m_superTeam ? m_owner->GetSuperTeamCatalogue() : m_owner->GetTeamCatalogue();
}

void CMTeamSelectionScreen::RefreshStartListFiles() const
{
    if (m_superTeam)
        m_owner->RefreshSuperTeamStartLists();
    else
        m_owner->RefreshTeamStartLists();
}

CMTeamEditorScreen* CMTeamSelectionScreen::Editor() const
{
    return dynamic_cast<CMTeamEditorScreen*>(m_owner->GetScreen(GetEditorScreenId()));
}

std::u16string CMTeamSelectionScreen::DisplayName(const std::u16string& teamId) const
{
    // A team named for no nation (a start-list id without a file, say) has no
    // country name: it shows its id, not the table's "!".
    const CMLanguageTable& texts = *GetWindowManager()->GetLanguageTable();
    const std::u16string key = u"CC-" + teamId;
    return texts.HasText(key) ? texts.GetText(key) : teamId;
}

std::u16string CMTeamSelectionScreen::FileOf(const std::u16string& teamId) const
{
    const auto found = m_files.find(teamId);
    if (found != m_files.end())
        return found->second;
    const auto gone = m_goneFiles.find(teamId);
    return gone != m_goneFiles.end() ? gone->second : EncodeFileName(teamId);
}

void CMTeamSelectionScreen::OnListChanged(CMFileList& list)
{
    if (&list == TeamFiles() || &list == m_owner->GetSkiJumperFiles() || &list == m_owner->GetPlayerFiles())
        RebuildPool();
}

bool CMTeamSelectionScreen::GetMemberPlayer(const std::u16string& teamId, uint32_t member,
                                            std::u16string& playerId) const
{
    const CMTeam* team = TeamCatalogue()->FindTeam(FileOf(teamId));
    if (team == nullptr || member >= team->GetMemberCount())
        return false;
    const std::u16string& jumper = team->GetMember(member);
    if (jumper.empty() || !m_owner->GetSkiJumperFiles()->Contains(jumper))
        return false;
    playerId = m_playerMap.GetPlayer(jumper);
    return true;
}

template <typename Entry> void CMTeamSelectionScreen::RefreshColours(Entry& entry, const std::u16string& teamId) const
{
    uint32_t players = 0;
    // What the cells tell, for the process tests.
    std::string cells = "team cells " + WideToUtf8(teamId);
    for (uint32_t j = 0; j < GetMemberCount(); ++j)
    {
        std::u16string player;
        if (GetMemberPlayer(teamId, j, player))
        {
            entry.SetMemberState(j, &player);
            players += player.empty() ? 0u : 1u;
            cells += player.empty() ? " cpu" : " player";
        }
        else
        {
            entry.SetMemberState(j, nullptr);
            cells += " missing";
        }
    }
    entry.SetBaseColour(players != 0 ? kPlayerColour : kPlainColour);
    LogScreen(cells);
}

CMCountedPtr<CMTeamPoolRow> CMTeamSelectionScreen::MakePoolRow(const std::u16string& teamId) const
{
    CMCountedPtr<CMTeamPoolRow> entry(new CMTeamPoolRow(GetWindowManager(), DisplayName(teamId), teamId,
                                                        GetMemberCount(), 0.0f, 0.0f, 470.0f, 25.0f));
    RefreshColours(*entry, teamId);
    entry->SetUnreadCause(UnreadCause(teamId));
    return entry;
}

std::u16string CMTeamSelectionScreen::UnreadCause(const std::u16string& teamId) const
{
    const std::u16string path = TeamFiles()->GetPath(FileOf(teamId));
    if (!FileExists(path))
        return std::u16string();
    CMTeam team(m_superTeam);
    try
    {
        team.Load(path);
        return std::u16string();
    }
    catch (const CMException&)
    {
        return DescribeUnreadCause(*GetWindowManager()->GetLanguageTable(), FindUnreadFault(path));
    }
}

void CMTeamSelectionScreen::ShowUnreadCause(const std::u16string& teamId, const std::u16string& cause)
{
    for (const auto& entry : m_pool)
    {
        if (PoolId(*entry) == teamId)
            entry->SetUnreadCause(cause);
    }
    for (const auto& entry : m_startList)
    {
        if (EntryId(*entry) == teamId)
            entry->SetUnreadCause(cause);
    }
}

void CMTeamSelectionScreen::RebuildPool()
{
    m_poolView->RemoveAllChildren();
    m_pool.clear();
    std::set<std::u16string> chosen;
    // One team per nation code: the start list's entry of a team stands for
    // its file whatever the case of either ("NOR" for "nor.xml" once
    // "NOR.xml" went), as the season plays it.
    std::map<std::u16string, std::u16string> chosenByName;
    for (const auto& entry : m_startList)
    {
        chosen.insert(EntryId(*entry));
        chosenByName.emplace(CMTeam::MakeDisplayName(EntryId(*entry)), EntryId(*entry));
    }
    const std::map<std::u16string, std::u16string> before = std::move(m_files);
    m_files.clear();
    // Files of one team name are one team, as in the catalogue: the first in
    // the list's order is the team, the others are refused.
    std::map<std::u16string, std::u16string> holders;
    std::vector<std::pair<std::u16string, std::u16string>> refused;
    const CMFileList& teams = *TeamFiles();
    for (uint32_t i = 0; i < teams.GetCount(); ++i)
    {
        const std::u16string& file = teams.GetName(i);
        const auto [holder, first] = holders.emplace(CMTeam::MakeDisplayName(file), file);
        if (!first)
        {
            refused.emplace_back(file, holder->second);
            continue;
        }
        const std::u16string id = DecodeFileName(file);
        const auto entry = chosenByName.find(CMTeam::MakeDisplayName(id));
        if (entry != chosenByName.end())
        {
            m_files.emplace(entry->second, file);
            continue;
        }
        m_files.emplace(id, file);
        m_pool.push_back(MakePoolRow(id));
    }
    for (const auto& entry : m_startList)
        RefreshColours(*entry, EntryId(*entry));
    TellRefusedFiles(refused);
    TellUnreadableTeams();
    // A start-list team whose file went keeps the file's name, which the
    // start list is written with.
    for (const auto& [id, file] : before)
    {
        if (chosen.count(id) != 0 && m_files.count(id) == 0)
            m_goneFiles[id] = file;
    }
    // Read anew at each change of the folder: a mended file shows as it is.
    for (const auto& entry : m_startList)
        entry->SetUnreadCause(UnreadCause(EntryId(*entry)));
    MarkGoneInStartList([this](const CMTeamRow& entry) { return m_files.count(EntryId(entry)) == 0; });
    LayOutPool();
    ApplyFilter(true);
}

void CMTeamSelectionScreen::TellRefusedFiles(
    const std::vector<std::pair<std::u16string, std::u16string>>& refused)
{
    // Told when a file is refused that was not refused at the last telling:
    // the pool is built anew at every change of the folder.
    std::set<std::u16string> files;
    for (const auto& entry : refused)
        files.insert(entry.first);
    const bool fresh =
        std::any_of(files.begin(), files.end(),
                    [this](const std::u16string& file) { return m_toldRefused.count(file) == 0; });
    m_toldRefused = std::move(files);
    if (!fresh)
        return;
    const CMLanguageTable& texts = *GetWindowManager()->GetLanguageTable();
    const std::u16string extension = u"." + TeamFiles()->GetExtension();
    // A running season reads its own copies, kept in no folder the player
    // chose: the season names the team and the two files' names, not their
    // folder.
    const bool season = m_owner->IsRuntimeMode();
    std::u16string text;
    for (size_t i = 0; i < refused.size() && i < kNamedRefusedFiles; ++i)
    {
        if (season)
            text += ReplaceAll(ReplaceAll(ReplaceAll(texts.GetText(u"TEAMCASER"), u"%1",
                                                     ShortenForMessage(CMTeam::MakeDisplayName(refused[i].second))),
                                          u"%2", ShortenForMessage(refused[i].second + extension)),
                               u"%3", ShortenForMessage(refused[i].first + extension));
        else
            text += ReplaceAll(ReplaceAll(texts.GetText(u"TEAMCASE"), u"%1",
                                          ShortenForMessage(refused[i].first + extension)),
                               u"%2", ShortenForMessage(refused[i].second + extension));
        text += u"\n";
    }
    if (refused.size() > kNamedRefusedFiles)
        text += ReplaceAll(texts.GetText(u"MOREENTRIES"), u"%1",
                           UnsignedToText(static_cast<uint32_t>(refused.size() - kNamedRefusedFiles))) +
                u"\n";
    if (season)
        text.pop_back();
    else
        text += WithoutDocumentsFolder(PathForMessage(TeamFiles()->GetFolder()));
    m_owner->QueueMessage(text);
}

void CMTeamSelectionScreen::TellUnreadableTeams()
{
    // Only the running season's: the player's own team files are the team
    // editor's to mend, and show their vacant places there.
    std::set<std::u16string> unreadable;
    if (m_owner->IsRuntimeMode())
    {
        for (const auto& [id, file] : m_files)
        {
            if (TeamCatalogue()->IsUnreadable(file))
                unreadable.insert(file);
        }
    }
    std::u16string text;
    for (const std::u16string& file : unreadable)
    {
        // Told once a visit, and again after it was mended and broke anew.
        if (m_toldUnreadable.count(file) != 0)
            continue;
        // As a click on its row tells it: a file closed to the game is told
        // as that, which the season's words for a damaged one are not.
        const SeasonFile kind = m_superTeam ? SeasonFile::kSuperTeam : SeasonFile::kTeam;
        text += (text.empty() ? u"" : u"\n\n") +
                DescribeUnopenedEntry(*m_owner, kind, file, TeamFiles()->GetPath(file));
    }
    m_toldUnreadable = std::move(unreadable);
    if (!text.empty())
        m_owner->QueueMessage(text);
}

void CMTeamSelectionScreen::OnPushed()
{
    // Each visit tells the refused files anew.
    m_toldRefused.clear();
    m_toldUnreadable.clear();
    CMTypedStartListScreen::OnPushed();
}

void CMTeamSelectionScreen::LayOutPool()
{
    std::stable_sort(m_pool.begin(), m_pool.end(),
                     [](const CMCountedPtr<CMTeamPoolRow>& a, const CMCountedPtr<CMTeamPoolRow>& b)
                     { return a->GetName() < b->GetName(); });
    for (size_t i = 0; i < m_pool.size(); ++i)
        ConnectPoolRow(i, *m_pool[i]->GetListButton(), *m_pool[i]->GetArrowButton());
}

CMCountedPtr<CMTeamRow> CMTeamSelectionScreen::MakeStartRow(const std::u16string& teamId) const
{
    return CMCountedPtr<CMTeamRow>(new CMTeamRow(GetWindowManager(), DisplayName(teamId), teamId,
                                                 GetMemberCount(), 0.0f,
                                                 kRowStep * static_cast<float>(m_startList.size()), 500.0f,
                                                 25.0f));
}

CMCountedPtr<CMTeamRow> CMTeamSelectionScreen::MakeStartRow(const CMTeamPoolRow& from) const
{
    const CMCountedPtr<CMTeamRow> entry = MakeStartRow(PoolId(from));
    // The pool entry's colours and cause, without asking the catalogue or
    // the file again.
    const CMItemList& states = *from.GetListButton();
    for (uint32_t j = 0; j < GetMemberCount(); ++j)
        entry->GetItemList()->SetItemState(j, states.GetItemState(j));
    entry->SetBaseColour(from.GetBaseColour());
    entry->SetUnreadCause(from.GetUnreadCause());
    return entry;
}

CMCountedPtr<CMTeamPoolRow> CMTeamSelectionScreen::MakePoolRow(const CMTeamRow& from) const
{
    const std::u16string id = EntryId(from);
    CMCountedPtr<CMTeamPoolRow> entry(new CMTeamPoolRow(GetWindowManager(), DisplayName(id), id,
                                                        GetMemberCount(), 0.0f, 0.0f, 470.0f, 25.0f));
    const CMItemList& states = *from.GetItemList();
    for (uint32_t j = 0; j < GetMemberCount(); ++j)
        entry->GetListButton()->SetItemState(j, states.GetItemState(j));
    // An unread team's row shows red, whatever colour its name has behind.
    if (from.GetUnreadCause().empty())
        entry->SetBaseColour(states.GetBaseColour());
    else
        RefreshColours(*entry, id);
    entry->SetUnreadCause(from.GetUnreadCause());
    return entry;
}

void CMTeamSelectionScreen::AddTeamById(const std::u16string& teamId)
{
    const auto found = std::find_if(m_pool.begin(), m_pool.end(),
                                    [&teamId](const CMCountedPtr<CMTeamPoolRow>& entry)
                                    { return PoolId(*entry) == teamId; });
    if (found != m_pool.end())
        AddToStartList(static_cast<size_t>(found - m_pool.begin()));
}

void CMTeamSelectionScreen::OpenEditor(const std::u16string& teamId)
{
    CMTeamEditorScreen* editor = Editor();
    if (editor == nullptr)
        return;
    // A team file that cannot be read is told by the editor, which is then
    // not shown; its row tells why from now on, until it reads again.
    if (!editor->EditTeam(teamId))
    {
        ShowUnreadCause(teamId, UnreadCause(teamId));
        return;
    }
    ShowUnreadCause(teamId, std::u16string());
    m_owner->PushScreen(GetEditorScreenId());
}

void CMTeamSelectionScreen::OnTeamNameClick(int32_t index)
{
    if (index >= 0 && static_cast<size_t>(index) < m_pool.size())
        OpenEditor(PoolId(*m_pool[static_cast<size_t>(index)]));
}

void CMTeamSelectionScreen::OnStartListNameClick(int32_t index)
{
    if (index < 0 || static_cast<size_t>(index) >= m_startList.size())
        return;
    const CMTeamRow& entry = *m_startList[static_cast<size_t>(index)];
    if (!entry.IsMissing())
    {
        OpenEditor(EntryId(entry));
        return;
    }
    // A missing team has no file to edit; the editor would make a new one
    // over it when it comes back. What stands at its file's place instead
    // is told.
    if (!entry.GetUnreadCause().empty())
    {
        const std::u16string file = FileOf(EntryId(entry));
        m_owner->ShowMessage(DescribeUnopenedEntry(*m_owner,
                                                   m_superTeam ? SeasonFile::kSuperTeam : SeasonFile::kTeam,
                                                   file, TeamFiles()->GetPath(file)));
    }
}

void CMTeamSelectionScreen::OnNewTeamClick(int32_t)
{
    const CMLanguageTable& texts = *GetWindowManager()->GetLanguageTable();
    const CMFileList& teams = *TeamFiles();
    // A nation whose team has a file in other letters has its team: a new
    // file beside it would be a second file of one team.
    std::set<std::u16string> taken;
    for (uint32_t i = 0; i < teams.GetCount(); ++i)
        taken.insert(CMTeam::MakeDisplayName(teams.GetName(i)));
    m_nationDialog->ClearItems();
    for (const std::u16string& code : GetNationCodes())
    {
        if (taken.count(CMTeam::MakeDisplayName(EncodeFileName(code))) == 0)
            m_nationDialog->AddItem(code, texts.GetText(u"CC-" + code));
    }
    if (m_nationDialog->GetParent() == nullptr)
        AddChild(m_nationDialog.Get());
    m_nationDialog->Show();
}

void CMTeamSelectionScreen::OnNationChosen(bool cancelled)
{
    if (cancelled)
        return;
    const std::u16string code = m_nationDialog->GetSelectedKey();
    if (!code.empty())
        OpenEditor(code);
}

void CMTeamSelectionScreen::AddListed(const CMStringList& list)
{
    // The file names the teams by their file names, as the season reads it.
    // Repeated ids find their entry taken already; ids of no team are
    // missing entries.
    // One team per nation code: an id of the list finds its team whatever
    // its case, as the season's start plays it.
    std::map<std::u16string, std::u16string> ids;
    for (const auto& entry : m_files)
        ids.emplace(CMTeam::MakeDisplayName(entry.second), entry.first);
    for (uint32_t i = 0; i < list.GetCount(); ++i)
    {
        const std::u16string& file = list.Get(i);
        const auto found = ids.find(CMTeam::MakeDisplayName(file));
        if (found != ids.end())
        {
            AddTeamById(found->second);
            continue;
        }
        const std::u16string id = DecodeFileName(file);
        if (std::any_of(m_startList.begin(), m_startList.end(),
                        [&id](const CMCountedPtr<CMTeamRow>& entry) { return EntryId(*entry) == id; }))
            continue;
        m_goneFiles[id] = file;
        const CMCountedPtr<CMTeamRow> entry = MakeStartRow(id);
        RefreshColours(*entry, id);
        entry->SetUnreadCause(UnreadCause(id));
        AddMissingToStartList(entry);
    }
}

void CMTeamSelectionScreen::FillStartList(CMStringList& list) const
{
    for (const auto& entry : m_startList)
        list.Add(FileOf(EntryId(*entry)));
}

std::u16string CMTeamSelectionScreen::GetStartListTeamId(uint32_t index) const
{
    return index < m_startList.size() ? EntryId(*m_startList[index]) : std::u16string();
}

std::vector<std::u16string> CMTeamSelectionScreen::GetPoolIds() const
{
    std::vector<std::u16string> ids;
    for (const auto& entry : m_pool)
        ids.push_back(PoolId(*entry));
    return ids;
}
