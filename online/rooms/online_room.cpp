#include "online/rooms/online_room.h"

#include "core/exception.h"
#include "core/language_table.h"
#include "core/text_conversion.h"
#include "engine/app/window_manager.h"
#include "engine/graphics/d3d_device.h"
#include "engine/sprites/cursor.h"
#include "frontend/loading_screen.h"
#include "frontend/screen_log.h"
#include "gui/modal_box.h"
#include "hill/hill.h"
#include "hill/hill_catalogue.h"
#include "hill/hill_name.h"
#include "hill/hill_reference.h"
#include "hill/online_hill_records.h"
#include "hill/server_hills.h"
#include "jump/jumper_input.h"
#include "jumpers/outfit.h"
#include "jumpers/player.h"
#include "online/chat_panel.h"
#include "online/lobby_screen.h"
#include "online/message_connection.h"
#include "online/rooms/online_competition.h"
#include "online/rooms/online_cup.h"
#include "online/rooms/online_player.h"
#include "online/screens/competition_screen.h"
#include "online/screens/online_jump_screen.h"
#include "online/screens/qualification_screen.h"
#include "online/screens/room_screen_frame.h"
#include "platform/input_messages.h"

namespace
{

constexpr int32_t kSnapshotEntryLines = 23;


bool HasResultBlock(const std::u16string& state)
{
    return state == u"STARTLIST" || state == u"JUMP" || state == u"ROUNDSTATS" || state == u"CUPSTATS";
}

} // namespace

CMOnlineRoomBase::CMOnlineRoomBase(CMWindowManager* windowManager)
    : CMUiElement(windowManager, 0.0f, 0.0f, 1280.0f, 960.0f)
{
    const CMLanguageTable& texts = *windowManager->GetLanguageTable();
    m_loadingScreen.Reset(new CMLoadingScreen(windowManager));
    m_chat.Reset(new CMChatPanel(windowManager));
    m_chat->SetInputHandler(this, &CMOnlineRoomBase::HandleChatLine);
    m_abortDialog.Reset(new CMMessageBox(windowManager, texts.GetText(u"OGSABORT"), this,
                                         &CMOnlineRoomBase::OnLeaveDialogClosed, texts.GetText(u"YES").c_str(),
                                         texts.GetText(u"NO").c_str()));
    m_breakDialog.Reset(new CMMessageBox(windowManager, texts.GetText(u"OGSBREAK"), this,
                                         &CMOnlineRoomBase::OnLeaveDialogClosed, texts.GetText(u"OK").c_str()));
    m_kickedDialog.Reset(new CMMessageBox(windowManager, texts.GetText(u"OGSKICKED"), this,
                                          &CMOnlineRoomBase::OnLeaveDialogClosed, texts.GetText(u"OK").c_str()));
    m_profile.Reset(new CMPlayer);
}

void CMOnlineRoomBase::InstallListScreens(CMRoomScreenFrame* players, CMRoomScreenFrame* cupStandings,
                                          CMOnlineQualificationScreenBase* qualification)
{
    m_playersScreen.Reset(players);
    m_cupScreen.Reset(cupStandings);
    m_qualificationScreen.Reset(qualification);
    m_cupScreen->SetChatPanel(m_chat.Get());
    m_qualificationScreen->SetChatPanel(m_chat.Get());
    m_qualificationScreen->Connect(15, this, &CMOnlineRoomBase::OnShowHillInfo, 0);
    m_qualificationScreen->Connect(16, this, &CMOnlineRoomBase::OnShowStandings, 0);
    m_qualificationScreen->Connect(17, this, &CMOnlineRoomBase::OnReplayRequested, 0);
    for (CMRoomScreenFrame* screen : {m_playersScreen.Get(), m_cupScreen.Get(),
                                      static_cast<CMRoomScreenFrame*>(m_qualificationScreen.Get())})
        screen->SetConnection(m_connection);
}

void CMOnlineRoomBase::InstallCompetitionScreen(CMOnlineCompetitionScreenBase* competition)
{
    m_competitionScreen.Reset(competition);
    m_competitionScreen->SetChatPanel(m_chat.Get());
    m_competitionScreen->Connect(15, this, &CMOnlineRoomBase::OnShowHillInfo, 0);
    m_competitionScreen->Connect(16, this, &CMOnlineRoomBase::OnShowStandings, 0);
    m_competitionScreen->Connect(17, this, &CMOnlineRoomBase::OnReplayRequested, 0);
    m_competitionScreen->SetConnection(m_connection);
}

void CMOnlineRoomBase::InstallJumpScreen(CMOnlineJumpScreen* jumpScreen)
{
    m_jumpScreen.Reset(jumpScreen);
    m_jumpScreen->Connect(15, this, &CMOnlineRoomBase::OnJumpFinished, 0);
    m_jumpScreen->SetConnection(m_connection);
    m_jumpScreen->SetPlayer(m_profile.Get());
    m_jumpScreen->SetChatPanel(m_chat.Get());
}

CMRoomStandingsScreen* CMOnlineRoomBase::GetQualificationScreen() const
{
    return m_qualificationScreen.Get();
}

CMOnlineRoomBase::~CMOnlineRoomBase()
{
    for (CMMessageBox* dialog : {m_abortDialog.Get(), m_breakDialog.Get(), m_kickedDialog.Get()})
        CloseModalBox(dialog);
}

void CMOnlineRoomBase::SetConnection(CMMessageConnection* connection)
{
    m_connection = connection;
    if (m_competitionScreen)
        m_competitionScreen->SetConnection(connection);
    if (m_jumpScreen)
        m_jumpScreen->SetConnection(connection);
    for (CMRoomScreenFrame* screen : {m_playersScreen.Get(), m_cupScreen.Get(),
                                      static_cast<CMRoomScreenFrame*>(m_qualificationScreen.Get())})
        screen->SetConnection(connection);
}

const std::u16string& CMOnlineRoomBase::Text(const std::u16string& key) const
{
    return GetWindowManager()->GetLanguageTable()->GetText(key);
}

void CMOnlineRoomBase::Send(const std::u16string& text)
{
    if (m_connection != nullptr)
        m_connection->Send(text);
}

void CMOnlineRoomBase::Notice(const std::u16string& key, const std::u16string& first, const std::u16string& second,
                              const std::u16string& third, const std::u16string& fourth)
{
    // One pass: a name that itself reads "%2" stays as it is.
    const std::u16string values[4] = {first, second, third, fourth};
    const std::u16string& text = Text(key);
    std::u16string out;
    for (size_t i = 0; i < text.size(); ++i)
    {
        if (text[i] == u'%' && i + 1 < text.size() && text[i + 1] >= u'1' && text[i + 1] <= u'4')
        {
            out += values[text[i + 1] - u'1'];
            ++i;
            continue;
        }
        out += text[i];
    }
    m_chat->AddText(out, 0x00FF00u);
}

void CMOnlineRoomBase::IncreaseStep()
{
    // Signed, wrapping without overflow.
    m_stepNumber = static_cast<int32_t>(static_cast<uint32_t>(m_stepNumber) + 1u);
}

// Lookups -------------------------------------------------------------------------------

CMOnlinePlayer* CMOnlineRoomBase::FindOnlinePlayer(const std::u16string& name) const
{
    return FindCupPlayer(name);
}

CMOnlinePlayer* CMOnlineRoomBase::FindPresentPlayer(const std::u16string& name) const
{
    CMOnlinePlayer* player = FindCupPlayer(name);
    return player != nullptr && player->IsPresent() ? player : nullptr;
}

std::u16string CMOnlineRoomBase::MatchPlayerName(const std::u16string& text) const
{
    if (FindPresentPlayer(text) != nullptr)
        return text;
    for (size_t blank = text.rfind(u' '); blank != std::u16string::npos && blank > 0; blank = text.rfind(u' ', blank - 1))
    {
        const std::u16string candidate = text.substr(0, blank);
        if (FindPresentPlayer(candidate) != nullptr)
            return candidate;
    }
    return std::u16string();
}

void CMOnlineRoomBase::AddFriendName(const std::u16string& name)
{
    m_friends.insert(name);
    if (CMOnlinePlayer* player = FindCupPlayer(name))
        player->SetFriend(true);
}

// Entering -------------------------------------------------------------------------------

void CMOnlineRoomBase::Enter(const std::u16string& cupName, const std::u16string& snapshot,
                             const std::u16string& playerFilePath, const CMOutfit& outfit,
                             const std::u16string& bibName, bool customBib, const std::u16string& loginName,
                             const std::u16string& nation, bool submitHillRecords, CMHillCatalogue* catalogue)
{
    m_competitionScreen->ClearRows();
    m_qualificationScreen->ClearRows();
    m_cupName = cupName;
    m_loginName = loginName;
    m_nation = nation;
    m_catalogue = catalogue;
    m_profile->Load(playerFilePath);
    ResetCup(bibName, customBib);
    GetCupBase().SetCupName(cupName);
    GetCupBase().SetSubmitHillRecords(submitHillRecords);
    m_chat->Clear();
    for (const char16_t* command : {u"/help ", u"/ignore ", u"/kick ", u"/msg ", u"/me ", u"/who ", u"/unignore ",
                                    u"/unkick ", u"/friend ", u"/unfriend ", u"/chat "})
        m_chat->AddCompletionName(command);
    m_ignored.clear();
    m_kickVotes.clear();
    m_friends.clear();
    m_takesPart = false;
    m_stillIn = false;
    m_replayRequests = 0;
    GetCupBase().LoadGlobalHillRecords();
    ReadSnapshot(snapshot, outfit);
    if (m_connection != nullptr)
    {
        m_connection->SetMessageHandler(this, &CMOnlineRoomBase::HandleMessage);
        m_connection->SetCloseHandler(this, &CMOnlineRoomBase::OnConnectionClosed);
        m_connection->SetDisconnectHandler(this, &CMOnlineRoomBase::OnConnectionLost);
    }
}

void CMOnlineRoomBase::AddSnapshotHill(const std::u16string& line)
{
    const CMHillReference reference(line);
    // Names a hostile server gives must not reach file paths.
    if (!IsUsableServerName(reference.GetFileName()) ||
        (reference.HasHillId() && !IsUsableServerName(reference.GetHillId())))
        throw CMExceptionInvalidData(u"The cup server names an unsafe hill.");
    if (!reference.HasHillId())
    {
        GetCupBase().AddHill(line, line, u"");
        return;
    }
    const std::u16string* file = m_catalogue != nullptr ? m_catalogue->FindFileById(reference.GetHillId()) : nullptr;
    if (file == nullptr)
        throw CMExceptionFile(u"Hill not found!");
    if (file->empty())
        throw CMExceptionFile(u"Failed to resolve hill file!");
    GetCupBase().AddHill(reference.GetFileName(), *file, reference.GetHillId());
}

void CMOnlineRoomBase::ReadSnapshot(const std::u16string& snapshot, const CMOutfit& outfit)
{
    CMOnlineCupBase& cup = GetCupBase();
    CMLobbyLines lines(snapshot);
    m_stepNumber = TextToInteger(lines.Next());
    const std::u16string state = lines.Next();
    const std::u16string scoring = lines.Next();
    if (scoring == u"0" || scoring == u"1")
        cup.SetScoring(scoring == u"1" ? 1 : 0);
    ReadSnapshotHeader(lines);
    lines.Next();
    cup.SetSharedWind(lines.NextBoolean());
    cup.SetStartTimeLimit(lines.NextNumber());
    if (m_catalogue != nullptr)
        m_catalogue->ProcessChanges();
    const uint32_t hills = lines.NextCount(1);
    for (uint32_t i = 0; i < hills; ++i)
        AddSnapshotHill(lines.Next());
    const uint32_t order = lines.NextCount(GetOrderEntryLines());
    for (uint32_t i = 0; i < order; ++i)
        ReadOrderEntry(lines);
    const uint32_t competition = lines.NextNumber();
    const uint32_t round = lines.NextNumber();
    if (round > 2)
        throw CMExceptionInvalidData(u"A round beyond the second.");
    const uint32_t players = lines.NextCount(8);
    for (uint32_t i = 0; i < players; ++i)
    {
        const std::u16string name = lines.Next();
        const std::u16string nation = lines.Next();
        const std::u16string rating = lines.Next();
        CMOnlinePlayer* player = AddCupPlayer(name, nation, rating);
        m_chat->AddCompletionName(name);
        player->SetPresent(lines.NextBoolean());
        player->SetChatOn(lines.NextBoolean());
        player->SetReady(lines.NextBoolean());
        if (name == m_loginName)
        {
            player->SetLocal(true);
            player->GetOutfit().CopyFrom(outfit);
        }
        const bool inCompetition = lines.NextBoolean();
        SetSlotFlags(name, inCompetition, lines.NextBoolean());
        ReadPlayerStandings(lines, name);
    }
    ReadTeamStandings(lines);
    RankStandings();
    const uint32_t seed = lines.NextNumber();
    const uint32_t weatherSeed = lines.NextNumber();
    DropCompetition();
    bool restored = false;
    if (HasResultBlock(state))
    {
        restored = StartCompetition(competition, seed, weatherSeed, true);
        if (restored)
            StartRounds();
        const uint32_t entries = lines.NextCount(kSnapshotEntryLines);
        for (uint32_t i = 0; i < entries; ++i)
        {
            const std::u16string name = lines.Next();
            CMOnlineRoundResults* entry = restored ? FindEntry(name) : nullptr;
            if (entry == nullptr)
            {
                // Not a participant of this competition: its lines are read and dropped.
                for (int32_t k = 0; k < kSnapshotEntryLines - 1; ++k)
                    lines.Next();
                continue;
            }
            entry->SetPresent(lines.NextBoolean());
            for (uint32_t r = 0; r < 3; ++r)
            {
                entry->SetJumped(r, lines.NextBoolean());
                entry->SetDistance(r, TextToFloat(lines.Next()));
                entry->SetPoints(r, TextToFloat(lines.Next()));
                entry->SetFell(r, lines.NextBoolean());
                entry->SetWorldPeriods(r, lines.NextNumber());
                entry->SetNationalPeriods(r, lines.NextNumber());
                entry->SetPersonalPeriods(r, lines.NextNumber() & 16u);
            }
        }
        if (restored)
        {
            while (GetCompetitionBase()->GetRound() < round)
            {
                const uint32_t before = GetCompetitionBase()->GetRound();
                FinishRound();
                NextRound();
                if (GetCompetitionBase()->GetRound() == before)
                    break;
            }
            if (state == u"ROUNDSTATS" || state == u"CUPSTATS")
                FinishRound();
        }
    }
    const uint32_t countdown = lines.NextNumber();
    cup.SetRoomPlayerCount(lines.NextNumber());
    cup.SetCupLabel(lines.Next());
    cup.SetDay(lines.NextNumber());
    ReadSettingsAfterDay(lines);
    const int32_t periodOrder = static_cast<int32_t>(lines.NextNumber());
    for (const auto* records : {&cup.GetWorldRecords(), &cup.GetNationalRecords(), &cup.GetPersonalRecords()})
        (*records)->SetPeriodOrder(periodOrder);
    ReadRecords(lines, 0);
    ReadRecords(lines, 1);
    ReadRecords(lines, 2);

    const uint32_t shownRound = restored ? GetCompetitionBase()->GetRound() : 0;
    if (state == u"WAITPLAYERS")
    {
        ShowWaitPlayers(countdown);
    }
    else if (state == u"STARTLIST")
    {
        if (restored)
            ShowStartList(countdown);
    }
    else if (state == u"JUMP" || state == u"ROUNDSTATS")
    {
        if (restored)
        {
            const bool jump = state == u"JUMP";
            const int32_t phases[3] = {jump ? 1 : 2, jump ? 1 : 2, jump ? 3 : 4};
            RoundScreen(shownRound)->SetPhase(phases[shownRound]);
            ShowRoundStats(jump ? 0 : countdown);
        }
    }
    else if (state == u"CUPSTATS")
    {
        ShowCupStats(countdown);
    }
}

void CMOnlineRoomBase::ReadRecords(CMLobbyLines& lines, int kind)
{
    CMOnlineCupBase& cup = GetCupBase();
    const bool personal = kind == 2;
    const uint32_t count = lines.NextCount(personal ? 3 : 5);
    CMOnlineHillRecords& records =
        *(kind == 0 ? cup.GetWorldRecords() : kind == 1 ? cup.GetNationalRecords() : cup.GetPersonalRecords());
    for (uint32_t i = 0; i < count; ++i)
    {
        const uint32_t period = lines.NextNumber();
        const CMHillReference reference(lines.Next());
        const std::u16string name = personal ? m_loginName : lines.Next();
        const std::u16string nation = personal ? m_nation : lines.Next();
        const float distance = TextToFloat(lines.Next());
        // Only the five periods exist; a record of another is dropped.
        if (period <= 4)
            records.Add(1u << period, reference.GetKey(), name, nation, distance);
    }
}

// Showing the states ---------------------------------------------------------------------

CMRoomStandingsScreen* CMOnlineRoomBase::RoundScreen(uint32_t round) const
{
    if (round == 0)
        return m_qualificationScreen.Get();
    return m_competitionScreen.Get();
}

CMRoomStandingsScreen* CMOnlineRoomBase::StandingsScreen() const
{
    const CMOnlineCompetitionBase* competition = GetCompetitionBase();
    return RoundScreen(competition != nullptr && competition->GetRound() == 0 ? 0 : 1);
}

CMUiElement* CMOnlineRoomBase::GetShownScreen() const
{
    for (CMUiElement* screen : {static_cast<CMUiElement*>(m_playersScreen.Get()),
                                static_cast<CMUiElement*>(m_qualificationScreen.Get()),
                                static_cast<CMUiElement*>(m_competitionScreen.Get()),
                                static_cast<CMUiElement*>(m_jumpScreen.Get()), static_cast<CMUiElement*>(m_cupScreen.Get())})
    {
        if (screen->GetParent() == this)
            return screen;
    }
    return nullptr;
}

void CMOnlineRoomBase::HideAllScreens()
{
    if (m_state == kRoomJump)
        LeaveJump();
    for (CMUiElement* element : {static_cast<CMUiElement*>(m_playersScreen.Get()), static_cast<CMUiElement*>(m_qualificationScreen.Get()),
                                 static_cast<CMUiElement*>(m_competitionScreen.Get()), static_cast<CMUiElement*>(m_jumpScreen.Get()),
                                 static_cast<CMUiElement*>(m_cupScreen.Get()), static_cast<CMUiElement*>(m_chat.Get())})
        element->RemoveFromParent();
}

void CMOnlineRoomBase::ShowScreen(int32_t state, CMUiElement* screen, int32_t chatLayout)
{
    HideAllScreens();
    m_state = state;
    AddChild(screen);
    m_chat->SetLayout(chatLayout);
    screen->AddChild(m_chat.Get());
    static const char* const kStates[] = {"", "WAITPLAYERS", "STARTLIST", "JUMP", "ROUNDSTATS", "CUPSTATS"};
    LogScreen(std::string("room ") + kStates[state]);
}

void CMOnlineRoomBase::ShowWaitPlayers(uint32_t countdown)
{
    ShowScreen(kRoomWaitPlayers, m_playersScreen.Get(), 0);
    m_playersScreen->SetCountdown(countdown);
    m_playersScreen->ShowCountdown(countdown != 0);
    m_playersScreen->SetStepNumber(m_stepNumber);
    m_playersScreen->ShowForRoom(true);
}

void CMOnlineRoomBase::ShowStartList(uint32_t countdown)
{
    CMRoomStandingsScreen* screen = StandingsScreen();
    ShowScreen(kRoomStartList, &screen->GetElement(), 0);
    screen->SetStepNumber(m_stepNumber);
    screen->SetCountdown(countdown);
    screen->ShowCountdown(countdown != 0);
    screen->SetPhase(0);
    screen->ShowStandings(m_takesPart && m_stillIn, m_loginName, m_nation);
}

void CMOnlineRoomBase::ShowJump()
{
    CMOnlineRoundResults* entry = FindEntry(m_loginName);
    GetWindowManager()->ClearInputTargets();
    ShowScreen(kRoomJump, m_jumpScreen.Get(), 1);
    m_jumpScreen->SetStepNumber(m_stepNumber);
    m_jumpScreen->StartJump(entry);
    ShowCursor(false);
    m_jumpScreen->ResetView();
}

void CMOnlineRoomBase::ShowRoundStats(uint32_t countdown)
{
    ShowCursor(true);
    CMRoomStandingsScreen* screen = StandingsScreen();
    ShowScreen(kRoomRoundStats, &screen->GetElement(), 0);
    screen->SetStepNumber(m_stepNumber);
    screen->SetCountdown(countdown);
    screen->ShowCountdown(countdown != 0);
    screen->ShowStandings(m_takesPart && m_stillIn, m_loginName, m_nation);
}

void CMOnlineRoomBase::ShowCupStats(uint32_t countdown)
{
    ShowScreen(kRoomCupStats, m_cupScreen.Get(), 0);
    m_cupScreen->SetCountdown(countdown);
    m_cupScreen->ShowCountdown(countdown != 0);
    m_cupScreen->SetStepNumber(m_stepNumber);
    m_cupScreen->ShowForRoom(IsLocalSlotEnabledForCup());
}

void CMOnlineRoomBase::RefreshStateScreen()
{
    switch (m_state)
    {
    case kRoomWaitPlayers:
        m_playersScreen->MarkForRefresh();
        break;
    case kRoomStartList:
    case kRoomRoundStats:
        StandingsScreen()->MarkForRefresh();
        break;
    case kRoomCupStats:
        m_cupScreen->MarkForRefresh();
        break;
    default:
        break;
    }
}

void CMOnlineRoomBase::LeaveJump()
{
    m_jumpScreen->RestorePanels();
    m_jumpScreen->Leave();
    if (m_abortDialog->GetParent() == nullptr)
    {
        GetWindowManager()->SetCursorPos(190, 907);
        ShowCursor(true);
    }
}

void CMOnlineRoomBase::ShowCursor(bool show)
{
    CMD3DDevice* device = GetWindowManager()->GetD3DDevice();
    if (CMCursor* cursor = device != nullptr ? device->GetCursor() : nullptr)
        cursor->SetVisible(show);
}

// Transitions ----------------------------------------------------------------------------

void CMOnlineRoomBase::OnWaitPlayers(uint32_t countdown)
{
    ClearReadyFlags();
    RemoveAbsentPlayers();
    ShowWaitPlayers(countdown);
}

void CMOnlineRoomBase::BeginCompetition(uint32_t countdown, uint32_t seed, uint32_t weatherSeed)
{
    ClearReadyFlags();
    RankStandings();
    CMOnlineCupBase& cup = GetCupBase();
    // Beyond the cup's order there is no competition to show: the room stays
    // where it is.
    if (cup.GetCurrentCompetition() >= cup.GetHillOrderCount())
        return;
    m_takesPart = true;
    m_stillIn = true;
    HideAllScreens();
    ShowCursor(false);
    const CMOnlineCupHill& hill = cup.GetNextHill();
    m_loadingScreen->SetHillName(CMHillName(hill.fileName, !hill.identity.empty()).GetDisplayName());
    AddChild(m_loadingScreen.Get());
    GetWindowManager()->Redraw();
    try
    {
        StartCompetition(cup.GetCurrentCompetition() + 1, seed, weatherSeed, false);
    }
    catch (...)
    {
        m_loadingScreen->RemoveFromParent();
        ShowCursor(true);
        throw;
    }
    m_loadingScreen->RemoveFromParent();
    ShowCursor(true);
    StartRounds();
    ShowStartList(countdown);
}

void CMOnlineRoomBase::OnStartJump(uint32_t)
{
    ClearReadyFlags();
    CMOnlineCompetitionBase* competition = GetCompetitionBase();
    if (competition == nullptr)
        return;
    const uint32_t round = competition->GetRound();
    RoundScreen(round)->SetPhase(round == 2 ? 3 : 1);
    CMOnlineRoundResults* entry = FindEntry(m_loginName);
    CMOnlinePlayer* local = FindCupPlayer(m_loginName);
    if (entry != nullptr && local != nullptr && local->IsPresent() && m_takesPart && m_stillIn &&
        m_jumpScreen->IsSetUpFor(competition))
        ShowJump();
    else
        ShowRoundStats(0);
}

void CMOnlineRoomBase::OnStartNextRound(uint32_t countdown)
{
    ClearReadyFlags();
    CMOnlineCompetitionBase* competition = GetCompetitionBase();
    // Round 2 is the last: a further round is nothing to follow.
    if (competition == nullptr || competition->GetRound() >= 2)
        return;
    if (const CMOnlineRoundResults* entry = FindEntry(m_loginName))
        m_stillIn = StaysIn(*entry);
    NextRound();
    if (ShowsStartListAtRoundStart())
        ShowStartList(countdown);
    else
        OnStartJump(countdown);
}

void CMOnlineRoomBase::OnFinishRound(uint32_t countdown)
{
    CMOnlineCompetitionBase* competition = GetCompetitionBase();
    if (competition == nullptr)
        return;
    FinishRound();
    m_jumpScreen->SetCountdown(countdown);
    m_jumpScreen->ShowCountdown(countdown != 0);
    const uint32_t round = competition->GetRound();
    CMRoomStandingsScreen* screen = RoundScreen(round);
    screen->SetCountdown(countdown);
    screen->ShowCountdown(countdown != 0);
    screen->SetPhase(round == 2 ? 4 : 2);
    screen->MarkForRefresh();
}

void CMOnlineRoomBase::OnFinishCompetition(uint32_t countdown)
{
    ClearReadyFlags();
    if (GetCompetitionBase() != nullptr)
        AwardCupPoints();
    DropCompetition();
    ShowCupStats(countdown);
}

void CMOnlineRoomBase::OnJumpFinished(int32_t)
{
    const int32_t remaining = m_jumpScreen->GetRemainingCountdown();
    LeaveJump();
    m_state = kRoomNoState; // the jump is left already
    ShowRoundStats(remaining < 0 ? 0u : static_cast<uint32_t>(remaining));
}

void CMOnlineRoomBase::OnShowHillInfo(int32_t)
{
    m_qualificationScreen->SetInfoMode(true);
    m_competitionScreen->SetInfoMode(true);
}

void CMOnlineRoomBase::OnShowStandings(int32_t)
{
    m_qualificationScreen->SetInfoMode(false);
    m_competitionScreen->SetInfoMode(false);
}

void CMOnlineRoomBase::OnReplayRequested(int32_t)
{
    ++m_replayRequests;
}

// Leaving --------------------------------------------------------------------------------

bool CMOnlineRoomBase::OnKeyDown(uint32_t key, uint16_t, uint16_t, uint8_t)
{
    if (key != kKeyEscape || m_abortDialog->GetParent() != nullptr)
        return false;
    SetInputFrozen(true);
    AddChild(m_abortDialog.Get());
    ShowModalBox(m_abortDialog.Get());
    return true;
}

void CMOnlineRoomBase::ShowLeaveDialog(CMMessageBox* dialog)
{
    if (m_breakDialog->GetParent() != nullptr || m_kickedDialog->GetParent() != nullptr)
        return;
    SetInputFrozen(true);
    AddChild(dialog);
    ShowModalBox(dialog);
}

void CMOnlineRoomBase::OnConnectionLost()
{
    if (m_breakDialog->GetParent() == nullptr && m_kickedDialog->GetParent() == nullptr)
        ShowCursor(true);
    ShowLeaveDialog(m_breakDialog.Get());
}

void CMOnlineRoomBase::OnConnectionClosed(int32_t)
{
    OnConnectionLost();
}

void CMOnlineRoomBase::ShowKickedDialog()
{
    ShowLeaveDialog(m_kickedDialog.Get());
}

void CMOnlineRoomBase::OnLeaveDialogClosed(int32_t button)
{
    SetInputFrozen(false);
    if (button != 0)
        return;
    Leave();
    FireEvent(15);
}

void CMOnlineRoomBase::Leave()
{
    GetCupBase().ClearReplays();
    m_jumpScreen->Leave();
    for (CMMessageBox* dialog : {m_abortDialog.Get(), m_breakDialog.Get(), m_kickedDialog.Get()})
        CloseModalBox(dialog);
    RemoveAllChildren();
    DropCompetition();
    m_state = kRoomNoState;
    if (m_connection != nullptr)
        m_connection->Close();
}
