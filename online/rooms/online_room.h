#pragma once

#include <cstdint>
#include <memory>
#include <set>
#include <string>

#include "core/counted_ptr.h"
#include "engine/app/ui_element.h"
#include "online/chat_panel.h"
#include "online/rooms/online_room_model.h"

class CMHillCatalogue;
class CMLoadingScreen;
class CMLobbyLines;
class CMMessageBox;
class CMMessageConnection;
class CMOnlineCompetitionBase;
class CMOnlineCompetitionScreenBase;
class CMOnlineCupBase;
class CMOnlineCupStandingsScreenBase;
class CMOnlineJumpScreen;
class CMOnlinePlayer;
class CMOnlinePlayersScreenBase;
class CMOnlineQualificationScreenBase;
class CMOnlineRoundResults;
class CMOnlineStandingsScreenBase;
class CMOutfit;
class CMPlayer;
class CMRoomScreenFrame;

// The window of an online cup's room, the view of its model (the cup, the
// competition and the state the server's messages make): the players,
// qualification, competition, jump and cup standings screens, the chat
// panel, the loading screen and the leaving dialogs. It ends when the
// player leaves, the connection breaks or the player is kicked out, and
// reports that by kLeftEvent.
class CMOnlineRoomBase : public CMUiElement, public CMOnlineRoomView
{
public:
    enum Event : uint32_t
    {
        kLeftEvent = 15
    };

    ~CMOnlineRoomBase() override;

    void SetConnection(CMMessageConnection* connection);
    // Errors of the snapshot, the profile and the hills pass out; the
    // connection handlers are then not installed.
    void Enter(const std::u16string& cupName, const std::u16string& snapshot, const std::u16string& playerFilePath,
               const CMOutfit& outfit, const std::u16string& bibName, bool customBib,
               const std::u16string& loginName, const std::u16string& nation, bool submitHillRecords,
               CMHillCatalogue* catalogue);
    void AddFriendName(const std::u16string& name) { m_model->AddFriendName(name); }

    // The server's messages and the player's chat lines.
    void HandleMessage(const std::u16string& text) { m_model->HandleMessage(text); }
    void HandleChatLine(const std::u16string& line) { m_model->HandleChatLine(line); }

    void RefreshStateScreen() { m_model->RefreshStateScreen(); }
    CMOnlinePlayer* FindOnlinePlayer(const std::u16string& name) const
    {
        return m_model->FindOnlinePlayer(name);
    }
    CMOnlinePlayer* FindPresentPlayer(const std::u16string& name) const
    {
        return m_model->FindPresentPlayer(name);
    }
    std::u16string MatchPlayerName(const std::u16string& text) const
    {
        return m_model->MatchPlayerName(text);
    }

    void ShowKickedDialog();
    void OnConnectionLost();
    // A close with the connection's failure (a refused message) refuses the
    // room; any other is a lost connection.
    void OnConnectionClosed(int32_t error);
    // Leaves the room at once (kLeftEvent) with the text of "OGS025", a line
    // break and `words`, kept for TakeRefusal; the owner shows it where the
    // player goes.
    void Refuse(const std::u16string& words);
    // The words of the last refusal, once; empty when the room was left
    // otherwise.
    std::u16string TakeRefusal();
    void OnLeaveDialogClosed(int32_t button);
    void OnJumpFinished(int32_t unused);
    void OnShowHillInfo(int32_t unused);
    void OnShowStandings(int32_t unused);
    void OnReplayRequested(int32_t unused);

    bool OnKeyDown(uint32_t key, uint16_t repeatCount, uint16_t keyFlags, uint8_t modifiers) override;
    void Update() override;
    void PostRender() override;

    // The view's side (CMOnlineRoomView).
    void AddChatText(const std::u16string& text, uint32_t colour) override;
    void AddChatNotice(const std::u16string& pattern, const std::vector<std::u16string>& values,
                       uint32_t colour) override;
    void AddChatMessage(const std::u16string& sender, const std::u16string& text, uint32_t senderColour,
                        uint32_t textColour) override;
    void LeaveOutChatLine() override;
    void AddCompletionName(const std::u16string& name) override;
    void RemoveCompletionName(const std::u16string& name) override;
    void SetChatInputLine(const std::u16string& line) override;
    void ClearForEntry() override;
    void HideScreens(OnlineRoomState state) override;
    void ShowState(OnlineRoomState previous, uint32_t countdown) override;
    void RefreshState() override;
    void SetRoundPhase(uint32_t round, StandingsPhase phase) override;
    void ShowRoundFinished(uint32_t round, StandingsPhase phase, uint32_t countdown) override;
    void BeginHillLoad(const std::u16string& hillName) override;
    void EndHillLoad() override;
    void CompetitionStarted() override;
    void CompetitionDropped() override;
    bool CanStartJump() const override;
    void ShowKicked() override { ShowKickedDialog(); }

    // For the tests and the screen log.
    CMOnlineRoomModel& GetModel() const { return *m_model; }
    OnlineRoomState GetState() const { return m_model->GetState(); }
    int32_t GetStepNumber() const { return m_model->GetStepNumber(); }
    bool TakesPart() const { return m_model->TakesPart(); }
    bool IsStillIn() const { return m_model->IsStillIn(); }
    const std::u16string& GetLoginName() const { return m_model->GetLoginName(); }
    const std::set<std::u16string>& GetIgnoredNames() const { return m_model->GetIgnoredNames(); }
    const std::set<std::u16string>& GetKickVotes() const { return m_model->GetKickVotes(); }
    const std::set<std::u16string>& GetFriendNames() const { return m_model->GetFriendNames(); }
    CMChatPanel* GetChatPanel() const { return m_chat.Get(); }
    CMRoomScreenFrame* GetPlayersScreen() const;
    CMOnlineQualificationScreenBase* GetQualificationScreen() const { return m_qualificationScreen.Get(); }
    CMOnlineCompetitionScreenBase* GetCompetitionScreen() const { return m_competitionScreen.Get(); }
    CMOnlineJumpScreen* GetJumpScreen() const { return m_jumpScreen.Get(); }
    CMRoomScreenFrame* GetCupStandingsScreen() const;
    CMMessageBox* GetAbortDialog() const { return m_abortDialog.Get(); }
    CMMessageBox* GetBreakDialog() const { return m_breakDialog.Get(); }
    CMMessageBox* GetKickedDialog() const { return m_kickedDialog.Get(); }
    CMUiElement* GetShownScreen() const;
    CMOnlineCupBase& GetCupBase() { return m_model->GetCupBase(); }
    CMOnlineCompetitionBase* GetCompetitionBase() const { return m_model->GetCompetitionBase(); }

protected:
    // The model of the room's kind, handed over by the derived room.
    CMOnlineRoomBase(CMWindowManager* windowManager, std::unique_ptr<CMOnlineRoomModel> model);
    // The screens of the room's kind, over the model's cup and competition;
    // the derived room's constructor hands them over once.
    void InstallScreens(CMOnlinePlayersScreenBase* players, CMOnlineCupStandingsScreenBase* cupStandings,
                        CMOnlineQualificationScreenBase* qualification,
                        CMOnlineCompetitionScreenBase* competition, CMOnlineJumpScreen* jumpScreen);

private:
    CMOnlineStandingsScreenBase* StandingsScreen() const;
    CMOnlineStandingsScreenBase* RoundScreen(uint32_t round) const;

    void ShowScreen(OnlineRoomState previous, CMUiElement* screen, CMChatPanel::Layout chatLayout);
    void ShowWaitPlayers(OnlineRoomState previous, uint32_t countdown);
    void ShowStartList(OnlineRoomState previous, uint32_t countdown);
    // The jump the state asks for shows the loading screen and starts once
    // that frame is drawn (StartPendingJump, from PostRender): a server that
    // moves on before then costs neither a scene nor a jump.
    void ShowJump(OnlineRoomState previous);
    void StartPendingJump();
    void ShowRoundStats(OnlineRoomState previous, uint32_t countdown);
    void ShowCupStats(OnlineRoomState previous, uint32_t countdown);
    void LeaveJump();
    void ShowCursor(bool show);
    void ShowLeaveDialog(CMMessageBox* dialog);
    void Leave();

    std::unique_ptr<CMOnlineRoomModel> m_model;
    CMCountedPtr<CMLoadingScreen> m_loadingScreen;
    CMCountedPtr<CMOnlinePlayersScreenBase> m_playersScreen;
    CMCountedPtr<CMOnlineQualificationScreenBase> m_qualificationScreen;
    CMCountedPtr<CMOnlineCompetitionScreenBase> m_competitionScreen;
    CMCountedPtr<CMOnlineJumpScreen> m_jumpScreen;
    CMCountedPtr<CMOnlineCupStandingsScreenBase> m_cupScreen;
    CMCountedPtr<CMMessageBox> m_abortDialog;
    CMCountedPtr<CMMessageBox> m_breakDialog;
    CMCountedPtr<CMMessageBox> m_kickedDialog;
    CMCountedPtr<CMChatPanel> m_chat;
    CMCountedPtr<CMPlayer> m_profile;
    CMMessageConnection* m_connection = nullptr;
    // The competition the server started (not the snapshot's, whose hill is
    // only partly loaded): the local player's jumps are in it. The jump
    // screen builds its scene for it when the first jump is shown; a scene
    // that cannot be built takes it back.
    const CMOnlineCompetitionBase* m_jumpCompetition = nullptr;
    // The state is the jump and the jump has not started yet.
    bool m_jumpPending = false;
    // FINISH ROUND's countdown came while the jump was pending.
    bool m_pendingCountdownOn = false;
    std::u16string m_refusal;
};
