#pragma once

#include <cstdint>
#include <functional>
#include <set>
#include <string>

#include "core/counted_ptr.h"
#include "engine/app/ui_element.h"

class CMChatPanel;
class CMHillCatalogue;
class CMLoadingScreen;
class CMLobbyLines;
class CMMessageBox;
class CMMessageConnection;
class CMOnlineCompetitionBase;
class CMOnlineCupBase;
class CMOnlineJumpScreen;
class CMOnlinePlayer;
class CMOnlineRoundResults;
class CMOutfit;
class CMPlayer;
class CMOnlineCompetitionScreenBase;
class CMOnlineQualificationScreenBase;
class CMRoomScreenFrame;
class CMRoomStandingsScreen;

// The states of an online room and the screen each one shows.
enum OnlineRoomState : int32_t
{
    kRoomNoState = 0,
    kRoomWaitPlayers = 1,
    kRoomStartList = 2,
    kRoomJump = 3,
    kRoomRoundStats = 4,
    kRoomCupStats = 5
};

// What the team and the individual room share: the window in which the
// player takes part in an online cup once the cup server accepted the join.
// The entry snapshot puts it into the server's state and every later message
// moves it on; it never decides by itself when anything starts. It ends when
// the player leaves, the connection breaks or the player is kicked out, and
// reports that by event 15.
class CMOnlineRoomBase : public CMUiElement
{
public:
    // A reply to DOWNLOAD REPLAY longer than this is not sent (the peer's
    // frame limit); the server gets FAIL instead.
    static constexpr uint32_t kMaxReplayReply = 1u << 20;

    ~CMOnlineRoomBase() override;

    void SetConnection(CMMessageConnection* connection);
    // Errors of the snapshot, the profile and the hills pass out; the
    // connection handlers are then not installed.
    void Enter(const std::u16string& cupName, const std::u16string& snapshot, const std::u16string& playerFilePath,
               const CMOutfit& outfit, const std::u16string& bibName, bool customBib,
               const std::u16string& loginName, const std::u16string& nation, bool submitHillRecords,
               CMHillCatalogue* catalogue);
    void AddFriendName(const std::u16string& name);

    // The server's messages and the player's chat lines.
    void HandleMessage(const std::u16string& text);
    void HandleChatLine(const std::u16string& line);

    void RefreshStateScreen();
    CMOnlinePlayer* FindOnlinePlayer(const std::u16string& name) const;
    CMOnlinePlayer* FindPresentPlayer(const std::u16string& name) const;
    std::u16string MatchPlayerName(const std::u16string& text) const;

    void OnWaitPlayers(uint32_t countdown);
    void BeginCompetition(uint32_t countdown, uint32_t seed, uint32_t weatherSeed);
    void OnStartJump(uint32_t countdown);
    void OnStartNextRound(uint32_t countdown);
    void OnFinishRound(uint32_t countdown);
    void OnFinishCompetition(uint32_t countdown);
    void ShowKickedDialog();
    void OnConnectionLost();
    void OnConnectionClosed(int32_t error);
    void OnLeaveDialogClosed(int32_t button);
    void OnJumpFinished(int32_t unused);
    void OnShowHillInfo(int32_t unused);
    void OnShowStandings(int32_t unused);
    void OnReplayRequested(int32_t unused);

    bool OnKeyDown(uint32_t key, uint16_t repeatCount, uint16_t keyFlags, uint8_t modifiers) override;

    // For the tests and the screen log.
    int32_t GetState() const { return m_state; }
    int32_t GetStepNumber() const { return m_stepNumber; }
    bool TakesPart() const { return m_takesPart; }
    bool IsStillIn() const { return m_stillIn; }
    const std::u16string& GetLoginName() const { return m_loginName; }
    const std::set<std::u16string>& GetIgnoredNames() const { return m_ignored; }
    const std::set<std::u16string>& GetKickVotes() const { return m_kickVotes; }
    const std::set<std::u16string>& GetFriendNames() const { return m_friends; }
    CMChatPanel* GetChatPanel() const { return m_chat.Get(); }
    CMRoomScreenFrame* GetPlayersScreen() const { return m_playersScreen.Get(); }
    CMRoomStandingsScreen* GetQualificationScreen() const;
    CMOnlineCompetitionScreenBase* GetCompetitionScreen() const { return m_competitionScreen.Get(); }
    CMOnlineJumpScreen* GetJumpScreen() const { return m_jumpScreen.Get(); }
    CMRoomScreenFrame* GetCupStandingsScreen() const { return m_cupScreen.Get(); }
    CMMessageBox* GetAbortDialog() const { return m_abortDialog.Get(); }
    CMMessageBox* GetBreakDialog() const { return m_breakDialog.Get(); }
    CMMessageBox* GetKickedDialog() const { return m_kickedDialog.Get(); }
    CMUiElement* GetShownScreen() const;
    virtual CMOnlineCupBase& GetCupBase() = 0;
    virtual CMOnlineCompetitionBase* GetCompetitionBase() const = 0;

protected:
    explicit CMOnlineRoomBase(CMWindowManager* windowManager);
    // The players and cup standings screens of the room's kind; the derived
    // room's constructor hands them over once.
    void InstallListScreens(CMRoomScreenFrame* players, CMRoomScreenFrame* cupStandings,
                            CMOnlineQualificationScreenBase* qualification);
    // The competition standings screen of the room's kind, handed over once.
    void InstallCompetitionScreen(CMOnlineCompetitionScreenBase* competition);
    // The jump screen of the room's kind, handed over once the same way.
    void InstallJumpScreen(CMOnlineJumpScreen* jumpScreen);

    // What the two rooms do each their own way.
    virtual void ResetCup(const std::u16string& bibName, bool customBib) = 0;
    virtual CMOnlinePlayer* AddCupPlayer(const std::u16string& name, const std::u16string& nation,
                                         const std::u16string& rating) = 0;
    virtual CMOnlinePlayer* FindCupPlayer(const std::u16string& name) const = 0;
    virtual void ForEachPlayer(const std::function<void(CMOnlinePlayer&)>& each) const = 0;
    virtual void SetSlotFlags(const std::u16string& name, bool inCompetition, bool inCup) = 0;
    virtual bool IsLocalSlotEnabledForCup() const = 0;
    virtual void ClearReadyFlags() = 0;
    virtual void RankStandings() = 0;
    virtual void RemoveAbsentPlayers() = 0;
    virtual void ResetForNewCup() = 0;
    virtual void MarkPlayerAbsent(const std::u16string& name) = 0;
    // Snapshot parts: the qualification header line (individual), the rest
    // of a player block, the team block, the settings after the day.
    virtual void ReadSnapshotHeader(CMLobbyLines& lines) = 0;
    virtual void ReadPlayerStandings(CMLobbyLines& lines, const std::u16string& name) = 0;
    virtual void ReadTeamStandings(CMLobbyLines& lines) = 0;
    virtual void ReadSettingsAfterDay(CMLobbyLines& lines) = 0;
    // A hill order entry (one line in a team cup, two in an individual cup)
    // and its line count.
    virtual void ReadOrderEntry(CMLobbyLines& lines) = 0;
    virtual uint32_t GetOrderEntryLines() const = 0;
    // The competition: started (false when the cup has none of that number),
    // its entries, its rounds, its end.
    virtual bool StartCompetition(uint32_t number, uint32_t seed, uint32_t weatherSeed, bool fromSnapshot) = 0;
    virtual void DropCompetition() = 0;
    virtual void AwardCupPoints() = 0;
    virtual CMOnlineRoundResults* FindEntry(const std::u16string& name) const = 0;
    virtual void ForEachEntry(const std::function<void(CMOnlineRoundResults&, CMOnlinePlayer&)>& each) const = 0;
    virtual void StartRounds() = 0;
    virtual void FinishRound() = 0;
    virtual void NextRound() = 0;
    // Whether the local entry stays in at START NEXT ROUND, judged before the
    // next round begins.
    virtual bool StaysIn(const CMOnlineRoundResults& entry) const = 0;
    // Whether the round just begun shows the start list instead of a jump.
    virtual bool ShowsStartListAtRoundStart() const { return false; }

    CMHillCatalogue* m_catalogue = nullptr;

private:
    void Send(const std::u16string& text);
    const std::u16string& Text(const std::u16string& key) const;
    void Notice(const std::u16string& key, const std::u16string& first = {}, const std::u16string& second = {},
                const std::u16string& third = {}, const std::u16string& fourth = {});
    CMRoomStandingsScreen* StandingsScreen() const;
    CMRoomStandingsScreen* RoundScreen(uint32_t round) const;
    void IncreaseStep();

    void ReadSnapshot(const std::u16string& snapshot, const CMOutfit& outfit);
    void AddSnapshotHill(const std::u16string& line);
    void ReadRecords(CMLobbyLines& lines, int kind);

    void HideAllScreens();
    void ShowScreen(int32_t state, CMUiElement* screen, int32_t chatLayout);
    void ShowWaitPlayers(uint32_t countdown);
    void ShowStartList(uint32_t countdown);
    void ShowJump();
    void ShowRoundStats(uint32_t countdown);
    void ShowCupStats(uint32_t countdown);
    void LeaveJump();
    void ShowCursor(bool show);
    void ShowLeaveDialog(CMMessageBox* dialog);
    void Leave();

    void OnStartCup(CMLobbyLines& lines);
    void OnChatMessage(const std::u16string& name, CMLobbyLines& lines);
    void OnDownloadReplay(CMLobbyLines& lines);
    void OnReplay(CMLobbyLines& lines);
    void OnUpdateHillRecord(CMLobbyLines& lines);
    void OnResetHillRecords(CMLobbyLines& lines);

    CMCountedPtr<CMLoadingScreen> m_loadingScreen;
    CMCountedPtr<CMRoomScreenFrame> m_playersScreen;
    CMCountedPtr<CMOnlineQualificationScreenBase> m_qualificationScreen;
    CMCountedPtr<CMOnlineCompetitionScreenBase> m_competitionScreen;
    CMCountedPtr<CMOnlineJumpScreen> m_jumpScreen;
    CMCountedPtr<CMRoomScreenFrame> m_cupScreen;
    CMCountedPtr<CMMessageBox> m_abortDialog;
    CMCountedPtr<CMMessageBox> m_breakDialog;
    CMCountedPtr<CMMessageBox> m_kickedDialog;
    CMCountedPtr<CMChatPanel> m_chat;
    CMCountedPtr<CMPlayer> m_profile;
    CMMessageConnection* m_connection = nullptr;
    int32_t m_state = kRoomNoState;
    bool m_takesPart = false;
    bool m_stillIn = false;
    std::u16string m_cupName;
    std::u16string m_loginName;
    std::u16string m_nation;
    int32_t m_stepNumber = 0;
    std::set<std::u16string> m_ignored;
    std::set<std::u16string> m_kickVotes;
    std::set<std::u16string> m_friends;
    // Replays the player asked for and the server has not answered yet; a
    // REPLAY beyond them is not saved.
    uint32_t m_replayRequests = 0;
};
