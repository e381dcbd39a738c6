/*
 * Puts an online room on the screen: the model holds the state, and this element shows the screen
 * that fits it, with the chat panel hung into that screen. Enter gives the model its snapshot and
 * hooks up the connection; ShowState then swaps screens by way of HideScreens and ShowScreen. A
 * jump starts in two steps, the loading screen first and the scene from PostRender, with
 * m_jumpPending marking the time between. Dialogs, a lost connection and a refused message lead to
 * Leave and the left event. InstallScreens has to come before SetConnection, Enter and the showing
 * methods, which use the screens unchecked.
 */
#include "online/rooms/online_room.h"

#include "core/exception.h"
#include "core/language_table.h"
#include "core/text_conversion.h"
#include "engine/app/window_manager.h"
#include "engine/graphics/render_device.h"
#include "engine/sprites/cursor.h"
#include "frontend/loading_screen.h"
#include "frontend/screen_log.h"
#include "gui/modal_box.h"
#include "hill/hill.h"
#include "hill/hill_name.h"
#include "jump/jumper_input.h"
#include "jumpers/outfit.h"
#include "jumpers/player.h"
#include "online/chat_panel.h"
#include "online/message_connection.h"
#include "online/rooms/online_competition.h"
#include "online/rooms/online_cup.h"
#include "online/screens/competition_screen.h"
#include "online/screens/cup_standings_screen.h"
#include "online/screens/online_jump_screen.h"
#include "online/screens/online_players_screen.h"
#include "online/screens/qualification_screen.h"
#include "online/screens/room_screen_frame.h"
#include "platform/input_messages.h"

CMOnlineRoomBase::CMOnlineRoomBase(CMWindowManager* windowManager, std::unique_ptr<CMOnlineRoomModel> model)
    : CMUiElement(windowManager, 0.0f, 0.0f, 1280.0f, 960.0f), m_model(std::move(model))
{
    m_model->SetView(this);
    const CMLanguageTable& texts = *windowManager->GetLanguageTable();
    m_loadingScreen.Reset(new CMLoadingScreen(windowManager));
    m_chat.Reset(new CMChatPanel(windowManager));
    m_chat->SetInputHandler(this, &CMOnlineRoomBase::HandleChatLine);
    // The three boxes share one handler, which leaves the room on button 0. This one alone has a
    // second button, with which the player can stay.
    m_abortDialog.Reset(new CMMessageBox(windowManager, texts.GetText(u"OGSABORT"), this,
                                         &CMOnlineRoomBase::OnLeaveDialogClosed, texts.GetText(u"YES").c_str(),
                                         texts.GetText(u"NO").c_str()));
    m_breakDialog.Reset(new CMMessageBox(windowManager, texts.GetText(u"OGSBREAK"), this,
                                         &CMOnlineRoomBase::OnLeaveDialogClosed, texts.GetText(u"OK").c_str()));
    m_kickedDialog.Reset(new CMMessageBox(windowManager, texts.GetText(u"OGSKICKED"), this,
                                          &CMOnlineRoomBase::OnLeaveDialogClosed, texts.GetText(u"OK").c_str()));
    // One profile object serves the whole life of the room: InstallScreens hands its address to
    // the jump screen, so Enter loads a player into it and must not replace it.
    m_profile.Reset(new CMPlayer);
}

void CMOnlineRoomBase::InstallScreens(CMOnlinePlayersScreenBase* players,
                                      CMOnlineCupStandingsScreenBase* cupStandings,
                                      CMOnlineQualificationScreenBase* qualification,
                                      CMOnlineCompetitionScreenBase* competition,
                                      CMOnlineJumpScreen* jumpScreen)
{
    m_playersScreen.Reset(players);
    m_playersScreen->SetCup(&m_model->GetCupBase());
    m_cupScreen.Reset(cupStandings);
    m_cupScreen->SetCup(&m_model->GetCupBase());
    m_cupScreen->SetChatPanel(m_chat.Get());
    m_qualificationScreen.Reset(qualification);
    m_competitionScreen.Reset(competition);
    for (CMOnlineStandingsScreenBase* screen : {static_cast<CMOnlineStandingsScreenBase*>(qualification),
                                                static_cast<CMOnlineStandingsScreenBase*>(competition)})
    {
        screen->SetChatPanel(m_chat.Get());
        screen->Connect(CMOnlineStandingsScreenBase::kHillInfoEvent, this, &CMOnlineRoomBase::OnShowHillInfo,
                        0);
        screen->Connect(CMOnlineStandingsScreenBase::kStandingsEvent, this,
                        &CMOnlineRoomBase::OnShowStandings, 0);
        screen->Connect(CMOnlineStandingsScreenBase::kReplayRequestedEvent, this,
                        &CMOnlineRoomBase::OnReplayRequested, 0);
    }
    m_jumpScreen.Reset(jumpScreen);
    m_jumpScreen->Connect(CMJumpScreen::kContinueEvent, this, &CMOnlineRoomBase::OnJumpFinished, 0);
    m_jumpScreen->SetPlayer(m_profile.Get());
    m_jumpScreen->SetChatPanel(m_chat.Get());
    SetConnection(m_connection);
}

CMRoomScreenFrame* CMOnlineRoomBase::GetPlayersScreen() const
{
    return m_playersScreen.Get();
}

CMRoomScreenFrame* CMOnlineRoomBase::GetCupStandingsScreen() const
{
    return m_cupScreen.Get();
}

CMOnlineRoomBase::~CMOnlineRoomBase()
{
    // The boxes call back into this room, so none may stay open as a modal box once the room is
    // gone.
    for (CMMessageBox* dialog : {m_abortDialog.Get(), m_breakDialog.Get(), m_kickedDialog.Get()})
        CloseModalBox(dialog);
}

void CMOnlineRoomBase::SetConnection(CMMessageConnection* connection)
{
    m_connection = connection;
    m_model->SetConnection(connection);
    m_jumpScreen->SetConnection(connection);
    for (CMRoomScreenFrame* screen : {static_cast<CMRoomScreenFrame*>(m_playersScreen.Get()),
                                      static_cast<CMRoomScreenFrame*>(m_cupScreen.Get()),
                                      static_cast<CMRoomScreenFrame*>(m_qualificationScreen.Get()),
                                      static_cast<CMRoomScreenFrame*>(m_competitionScreen.Get())})
        screen->SetConnection(connection);
}

void CMOnlineRoomBase::Enter(const std::u16string& cupName, const std::u16string& snapshot,
                             const std::u16string& playerFilePath, const CMOutfit& outfit,
                             const std::u16string& bibName, bool customBib, const std::u16string& loginName,
                             const std::u16string& nation, bool submitHillRecords, CMHillCatalogue* catalogue)
{
    // A refusal nobody took would make Refuse ignore the next one, since it returns while the text
    // is not empty.
    m_refusal.clear();
    m_profile->Load(playerFilePath);
    m_model->Enter(cupName, snapshot, outfit, bibName, customBib, loginName, nation, submitHillRecords,
                   catalogue);
    if (m_connection != nullptr)
    {
        // Hooked up after the model has taken its snapshot, so a message coming through these
        // handlers meets an entered room. If the model's Enter throws, this call sets none of
        // them.
        m_connection->SetMessageHandler(this, &CMOnlineRoomBase::HandleMessage);
        m_connection->SetCloseHandler(this, &CMOnlineRoomBase::OnConnectionClosed);
        m_connection->SetDisconnectHandler(this, &CMOnlineRoomBase::OnConnectionLost);
    }
}

void CMOnlineRoomBase::Update()
{
    // Before the chat panel makes this frame's lines.
    m_model->ShowChatBacklog();
    m_model->TellLeftOut();
    CMUiElement::Update();
    // Comes after the children's update, so a competition dropped while a screen is still at work
    // in it is let go only when that screen's calls have returned.
    m_model->ReleaseDroppedCompetition();
}

void CMOnlineRoomBase::PostRender()
{
    // Waiting for a render gives the loading screen its chance to be seen before the scene set-up
    // holds up the program. The flag is cleared on each way through StartPendingJump, so one jump
    // is started once.
    if (m_jumpPending)
        StartPendingJump();
}

// The chat ------------------------------------------------------------------------------

void CMOnlineRoomBase::AddChatText(const std::u16string& text, uint32_t colour)
{
    m_chat->AddText(text, colour);
}

void CMOnlineRoomBase::AddChatNotice(const std::u16string& pattern, const std::vector<std::u16string>& values,
                                     uint32_t colour)
{
    m_chat->AddNotice(pattern, values, colour);
}

void CMOnlineRoomBase::AddChatMessage(const std::u16string& sender, const std::u16string& text,
                                      uint32_t senderColour, uint32_t textColour)
{
    m_chat->AddMessage(sender, text, senderColour, textColour);
}

void CMOnlineRoomBase::LeaveOutChatLine()
{
    m_chat->LeaveOut();
}

void CMOnlineRoomBase::AddCompletionName(const std::u16string& name)
{
    m_chat->AddCompletionName(name);
}

void CMOnlineRoomBase::RemoveCompletionName(const std::u16string& name)
{
    m_chat->RemoveCompletionName(name);
}

void CMOnlineRoomBase::SetChatInputLine(const std::u16string& line)
{
    m_chat->SetInputLine(line);
}

void CMOnlineRoomBase::ClearForEntry()
{
    // The competition of the last visit goes with the entry.
    m_jumpScreen->DropCompetition();
    // With no competition noted, CanStartJump stays false until CompetitionStarted notes the new
    // one.
    m_jumpCompetition = nullptr;
    m_jumpPending = false;
    m_competitionScreen->ClearRows();
    m_qualificationScreen->ClearRows();
    m_chat->Clear();
}

// Showing the states ---------------------------------------------------------------------

CMOnlineStandingsScreenBase* CMOnlineRoomBase::RoundScreen(uint32_t round) const
{
    if (round == kQualificationRound)
        return m_qualificationScreen.Get();
    return m_competitionScreen.Get();
}

CMOnlineStandingsScreenBase* CMOnlineRoomBase::StandingsScreen() const
{
    const CMOnlineCompetitionBase* competition = GetCompetitionBase();
    // Without a competition, round 1 stands in and gives the competition screen, so callers need
    // no check of their own.
    return RoundScreen(competition != nullptr ? competition->GetRound() : 1);
}

CMUiElement* CMOnlineRoomBase::GetShownScreen() const
{
    for (CMUiElement* screen : {static_cast<CMUiElement*>(m_playersScreen.Get()),
                                static_cast<CMUiElement*>(m_qualificationScreen.Get()),
                                static_cast<CMUiElement*>(m_competitionScreen.Get()),
                                static_cast<CMUiElement*>(m_jumpScreen.Get()), static_cast<CMUiElement*>(m_cupScreen.Get())})
    {
        // Being attached to the room is the mark of the shown screen; no separate variable records
        // it. Between ShowJump and the start of the jump the loading screen stands alone and the
        // result is null.
        if (screen->GetParent() == this)
            return screen;
    }
    return nullptr;
}

void CMOnlineRoomBase::HideScreens(OnlineRoomState state)
{
    if (m_jumpPending)
    {
        // A jump that never started is not left.
        m_jumpPending = false;
        m_loadingScreen->RemoveFromParent();
        ShowCursor(true);
    }
    else if (state == kRoomJump)
    {
        LeaveJump();
    }
    // The chat panel is in the list because it hangs on a screen and not on the room; removing the
    // screen alone would leave it attached there.
    for (CMUiElement* element :
         {static_cast<CMUiElement*>(m_playersScreen.Get()),
          static_cast<CMUiElement*>(m_qualificationScreen.Get()),
          static_cast<CMUiElement*>(m_competitionScreen.Get()), static_cast<CMUiElement*>(m_jumpScreen.Get()),
          static_cast<CMUiElement*>(m_cupScreen.Get()), static_cast<CMUiElement*>(m_chat.Get())})
        element->RemoveFromParent();
}

void CMOnlineRoomBase::ShowState(OnlineRoomState previous, uint32_t countdown)
{
    // The model has already moved on: its state is the new one, while previous tells HideScreens
    // whether a jump has to be left.
    switch (m_model->GetState())
    {
    case kRoomWaitPlayers:
        ShowWaitPlayers(previous, countdown);
        break;
    case kRoomStartList:
        ShowStartList(previous, countdown);
        break;
    case kRoomJump:
        ShowJump(previous);
        break;
    case kRoomRoundStats:
        ShowRoundStats(previous, countdown);
        break;
    case kRoomCupStats:
        ShowCupStats(previous, countdown);
        break;
    default:
        HideScreens(previous);
        break;
    }
}

void CMOnlineRoomBase::ShowScreen(OnlineRoomState previous, CMUiElement* screen,
                                  CMChatPanel::Layout chatLayout)
{
    // Hiding comes first, since it also detaches the chat panel, and the very screen about to be
    // added when a state is shown again.
    HideScreens(previous);
    AddChild(screen);
    m_chat->SetLayout(chatLayout);
    screen->AddChild(m_chat.Get());
    LogScreen("room " + WideToUtf8(RoomStateName(m_model->GetState())));
}

void CMOnlineRoomBase::ShowWaitPlayers(OnlineRoomState previous, uint32_t countdown)
{
    ShowScreen(previous, m_playersScreen.Get(), CMChatPanel::kMenuLayout);
    m_playersScreen->SetCountdown(countdown);
    // A countdown of 0 means there is none, here and in the other showing methods.
    m_playersScreen->ShowCountdown(countdown != 0);
    m_playersScreen->SetStepNumber(m_model->GetStepNumber());
    m_playersScreen->ShowForRoom(true);
}

void CMOnlineRoomBase::ShowStartList(OnlineRoomState previous, uint32_t countdown)
{
    CMOnlineStandingsScreenBase* screen = StandingsScreen();
    ShowScreen(previous, screen, CMChatPanel::kMenuLayout);
    screen->SetStepNumber(m_model->GetStepNumber());
    screen->SetCountdown(countdown);
    screen->ShowCountdown(countdown != 0);
    screen->SetPhase(kPhaseStartList);
    screen->Show(GetCompetitionBase(), m_model->TakesPart() && m_model->IsStillIn(), m_model->GetLoginName(),
                 m_model->GetNation());
}

void CMOnlineRoomBase::ShowJump(OnlineRoomState previous)
{
    // Has to run before the flag is set, as HideScreens clears m_jumpPending. The competition is
    // then read without a check, so the model must have one when it enters this state.
    HideScreens(previous);
    m_jumpPending = true;
    m_pendingCountdownOn = false;
    // A new scene is built behind it, as a new hill loads.
    const CMHill& hill = *GetCompetitionBase()->GetHill();
    // Comes after HideScreens, which may turn the cursor on when it ends a running or waiting
    // jump.
    ShowCursor(false);
    m_loadingScreen->SetHillName(CMHillName(hill.GetFileName(), hill.IsCustom()).GetDisplayName());
    AddChild(m_loadingScreen.Get());
}

void CMOnlineRoomBase::StartPendingJump()
{
    CMOnlineCompetitionBase* competition = GetCompetitionBase();
    // Since ShowJump the state may have moved on or the competition may have gone. HideScreens
    // then takes its branch for a waiting jump and brings the cursor back.
    if (m_model->GetState() != kRoomJump || competition == nullptr)
    {
        HideScreens(kRoomNoState);
        return;
    }
    if (!m_jumpScreen->IsSetUpFor(competition))
    {
        try
        {
            m_jumpScreen->SetCompetition(competition, m_model->GetCupBase().GetStartTimeLimit());
        }
        catch (const CMException& error)
        {
            // The player watches this competition instead of jumping in it.
            m_jumpCompetition = nullptr;
            // m_jumpPending is still true here, so this clears it, removes the loading screen and
            // shows the cursor. Otherwise PostRender would try the same set-up again after the
            // next frame.
            HideScreens(kRoomNoState);
            AddChatText(error.GetMessage(), 0xFF0000u);
            m_model->OnJumpLeft(0);
            return;
        }
    }
    m_loadingScreen->RemoveFromParent();
    // Cleared before ShowScreen, or HideScreens would take this for a jump that never started and
    // bring the cursor back.
    m_jumpPending = false;
    CMOnlineRoundResults* entry = m_model->FindEntry(m_model->GetLoginName());
    GetWindowManager()->ClearInputTargets();
    // The model's state is already kRoomJump. Passing that as the previous one would make
    // HideScreens leave the jump screen just before StartJump, so kRoomNoState goes in its place.
    ShowScreen(kRoomNoState, m_jumpScreen.Get(), CMChatPanel::kJumpLayout);
    m_jumpScreen->SetStepNumber(m_model->GetStepNumber());
    m_jumpScreen->StartJump(entry);
    // FINISH ROUND's countdown, should it have come meanwhile.
    if (m_pendingCountdownOn)
        m_jumpScreen->ShowCountdown(true);
    ShowCursor(false);
    m_jumpScreen->ResetView();
}

void CMOnlineRoomBase::ShowRoundStats(OnlineRoomState previous, uint32_t countdown)
{
    ShowCursor(true);
    CMOnlineStandingsScreenBase* screen = StandingsScreen();
    ShowScreen(previous, screen, CMChatPanel::kMenuLayout);
    screen->SetStepNumber(m_model->GetStepNumber());
    screen->SetCountdown(countdown);
    screen->ShowCountdown(countdown != 0);
    // Unlike ShowStartList, this method sets no phase: the screen keeps the one it was last given,
    // for instance by ShowRoundFinished.
    screen->Show(GetCompetitionBase(), m_model->TakesPart() && m_model->IsStillIn(), m_model->GetLoginName(),
                 m_model->GetNation());
}

void CMOnlineRoomBase::ShowCupStats(OnlineRoomState previous, uint32_t countdown)
{
    ShowScreen(previous, m_cupScreen.Get(), CMChatPanel::kMenuLayout);
    m_cupScreen->SetCountdown(countdown);
    m_cupScreen->ShowCountdown(countdown != 0);
    m_cupScreen->SetStepNumber(m_model->GetStepNumber());
    m_cupScreen->ShowForRoom(m_model->IsLocalSlotEnabledForCup());
}

void CMOnlineRoomBase::RefreshState()
{
    switch (m_model->GetState())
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

void CMOnlineRoomBase::SetRoundPhase(uint32_t round, StandingsPhase phase)
{
    RoundScreen(round)->SetPhase(phase);
}

void CMOnlineRoomBase::ShowRoundFinished(uint32_t round, StandingsPhase phase, uint32_t countdown)
{
    // Both the jump screen and the round's standings get the countdown, whichever is on show, so
    // it is there when the player changes from one to the other.
    m_jumpScreen->SetCountdown(countdown);
    m_jumpScreen->ShowCountdown(countdown != 0);
    // A jump still behind the loading screen gets its countdown turned on after StartJump: a
    // countdown of 20 arriving now sets this flag, while 0, or a jump that is not waiting, clears
    // it.
    m_pendingCountdownOn = m_jumpPending && countdown != 0;
    CMOnlineStandingsScreenBase* screen = RoundScreen(round);
    screen->SetCountdown(countdown);
    screen->ShowCountdown(countdown != 0);
    screen->SetPhase(phase);
    screen->MarkForRefresh();
}

void CMOnlineRoomBase::BeginHillLoad(const std::u16string& hillName)
{
    ShowCursor(false);
    m_loadingScreen->SetHillName(hillName);
    AddChild(m_loadingScreen.Get());
    // Draws a frame at once, so the loading screen is up before the caller goes on. EndHillLoad
    // has to follow, to remove it and show the cursor.
    GetWindowManager()->Redraw();
}

void CMOnlineRoomBase::EndHillLoad()
{
    m_loadingScreen->RemoveFromParent();
    ShowCursor(true);
}

void CMOnlineRoomBase::CompetitionStarted()
{
    m_jumpCompetition = m_model->GetCompetitionBase();
}

void CMOnlineRoomBase::CompetitionDropped()
{
    // The jump screen lets go of the competition here, ahead of the ReleaseDroppedCompetition call
    // at the end of Update.
    m_jumpScreen->DropCompetition();
    m_jumpCompetition = nullptr;
}

bool CMOnlineRoomBase::CanStartJump() const
{
    // False when no competition was started, when a drop or a failed set-up cleared the pointer,
    // and when the model holds another competition by now. The comparison is by address.
    return m_jumpCompetition != nullptr && m_jumpCompetition == m_model->GetCompetitionBase();
}

void CMOnlineRoomBase::LeaveJump()
{
    m_jumpScreen->RestorePanels();
    m_jumpScreen->Leave();
    // While the abort box is open the player may be pointing at its buttons, so the cursor is left
    // where it is.
    if (m_abortDialog->GetParent() == nullptr)
    {
        GetWindowManager()->SetCursorPos(190, 907);
        ShowCursor(true);
    }
}

void CMOnlineRoomBase::ShowCursor(bool show)
{
    CMRenderDevice* device = GetWindowManager()->GetRenderDevice();
    if (CMCursor* cursor = device != nullptr ? device->GetCursor() : nullptr)
        cursor->SetVisible(show);
}

// Events ---------------------------------------------------------------------------------

void CMOnlineRoomBase::OnJumpFinished(int32_t)
{
    // Read before LeaveJump, so that leaving the screen cannot change the value.
    const int32_t remaining = m_jumpScreen->GetRemainingCountdown();
    LeaveJump();
    // A negative rest counts as 0; cast as it is, -1 would become 4294967295.
    m_model->OnJumpLeft(remaining < 0 ? 0u : static_cast<uint32_t>(remaining));
}

void CMOnlineRoomBase::OnShowHillInfo(int32_t)
{
    // Both screens switch together, so the choice still holds when the qualification gives way to
    // round 1.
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
    m_model->OnReplayRequested();
}

// Leaving --------------------------------------------------------------------------------

bool CMOnlineRoomBase::OnKeyDown(uint32_t key, uint16_t, uint16_t, uint8_t)
{
    if (key != kKeyEscape || m_abortDialog->GetParent() != nullptr)
        return false;
    SetInputFrozen(true);
    AddChild(m_abortDialog.Get());
    ShowModalBox(m_abortDialog.Get());
    LogScreen("box OGSABORT");
    return true;
}

void CMOnlineRoomBase::ShowLeaveDialog(CMMessageBox* dialog)
{
    // One of these two boxes is enough: when a lost connection follows a kick, the kicked box
    // stays and the break box is not added. An open abort box does not count here.
    if (m_breakDialog->GetParent() != nullptr || m_kickedDialog->GetParent() != nullptr)
        return;
    SetInputFrozen(true);
    AddChild(dialog);
    ShowModalBox(dialog);
    LogScreen("box " + std::string(dialog == m_breakDialog.Get() ? "OGSBREAK" : "OGSKICKED"));
}

void CMOnlineRoomBase::OnConnectionLost()
{
    if (m_breakDialog->GetParent() == nullptr && m_kickedDialog->GetParent() == nullptr)
        ShowCursor(true);
    ShowLeaveDialog(m_breakDialog.Get());
}

void CMOnlineRoomBase::OnConnectionClosed(int32_t)
{
    // A message the room refused, or a frame it could not read, ends the
    // room as a snapshot it cannot read does: the player is told what the
    // cup server sent, where the room was entered from.
    if (m_connection != nullptr && !m_connection->GetFailure().empty())
    {
        Refuse(m_connection->GetFailure());
        return;
    }
    OnConnectionLost();
}

void CMOnlineRoomBase::Refuse(const std::u16string& words)
{
    // The first refusal stands. Its text is set before Leave closes the connection, so if that
    // close comes back through OnConnectionClosed, the second call ends here instead of leaving
    // twice.
    if (!m_refusal.empty())
        return;
    m_refusal = GetWindowManager()->GetLanguageTable()->GetText(u"OGS025") + u"\n" + words;
    // A jump the refusal ends hid the cursor.
    ShowCursor(true);
    SetInputFrozen(false);
    Leave();
    FireEvent(kLeftEvent);
}

std::u16string CMOnlineRoomBase::TakeRefusal()
{
    std::u16string refusal;
    // The swap empties the member, so the text is handed out once; a second call, like one without
    // a refusal, gives an empty string.
    refusal.swap(m_refusal);
    return refusal;
}

void CMOnlineRoomBase::ShowKickedDialog()
{
    ShowLeaveDialog(m_kickedDialog.Get());
}

void CMOnlineRoomBase::OnLeaveDialogClosed(int32_t button)
{
    SetInputFrozen(false);
    // Another button, such as No in the abort box, keeps the player in the room with input working
    // again.
    if (button != 0)
        return;
    Leave();
    FireEvent(kLeftEvent);
}

void CMOnlineRoomBase::Leave()
{
    m_jumpScreen->Leave();
    // The boxes are closed as modal ones before RemoveAllChildren detaches them. Leave does not
    // touch m_refusal, so TakeRefusal can still fetch the text afterwards.
    for (CMMessageBox* dialog : {m_abortDialog.Get(), m_breakDialog.Get(), m_kickedDialog.Get()})
        CloseModalBox(dialog);
    RemoveAllChildren();
    m_jumpPending = false;
    m_model->Leave();
    if (m_connection != nullptr)
        m_connection->Close();
}
