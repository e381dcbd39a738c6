#pragma once

#include <cstdint>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "online/chat_panel.h"
#include "online/peer_names.h"
#include "online/peer_number_bounds.h"
#include "online/rooms/standings_phase.h"

class CMHillCatalogue;
class CMLanguageTable;
class CMLobbyLines;
class CMMessageConnection;
class CMOnlineCompetitionBase;
class CMOnlineCupBase;
class CMOnlineHillRecords;
class CMOnlinePlayer;
class CMOnlineRoundResults;
class CMOutfit;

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

// The state's name as the cup server's snapshot gives it ("WAITPLAYERS",
// "STARTLIST", "JUMP", "ROUNDSTATS", "CUPSTATS"); empty for kRoomNoState.
std::u16string RoomStateName(OnlineRoomState state);
// The state a snapshot names; kRoomNoState for any other text.
OnlineRoomState RoomStateFromName(const std::u16string& name);

// What a room's model has its screens do. The room implements it; a harness
// without screens gives one of its own.
class CMOnlineRoomView
{
public:
    virtual ~CMOnlineRoomView() = default;

    // The chat panel.
    virtual void AddChatText(const std::u16string& text, uint32_t colour) = 0;
    // The game's text `pattern` with %1 ... %4 replaced by `values`, texts of
    // peers which the chat cuts (CMChatPanel::AddNotice).
    virtual void AddChatNotice(const std::u16string& pattern, const std::vector<std::u16string>& values,
                               uint32_t colour) = 0;
    virtual void AddChatMessage(const std::u16string& sender, const std::u16string& text,
                                uint32_t senderColour, uint32_t textColour) = 0;
    // A chat message dropped unshown (CMChatPanel::LeaveOut).
    virtual void LeaveOutChatLine() = 0;
    virtual void AddCompletionName(const std::u16string& name) = 0;
    virtual void RemoveCompletionName(const std::u16string& name) = 0;
    virtual void SetChatInputLine(const std::u16string& line) = 0;
    // A new entry: the chat and the standings rows emptied.
    virtual void ClearForEntry() = 0;
    // The screens taken down (the jump left when `state` is the jump).
    virtual void HideScreens(OnlineRoomState state) = 0;
    // The screen of the model's state shown, after the one of `previous`.
    virtual void ShowState(OnlineRoomState previous, uint32_t countdown) = 0;
    virtual void RefreshState() = 0;
    // The standings screen of a round (0: qualification) in a phase; at
    // FINISH ROUND also the countdown there and on the jump screen.
    virtual void SetRoundPhase(uint32_t round, StandingsPhase phase) = 0;
    virtual void ShowRoundFinished(uint32_t round, StandingsPhase phase, uint32_t countdown) = 0;
    // A competition's hill loads between these two.
    virtual void BeginHillLoad(const std::u16string& hillName) = 0;
    virtual void EndHillLoad() = 0;
    // A competition started by the server (not the snapshot's), and one
    // about to be dropped.
    virtual void CompetitionStarted() = 0;
    virtual void CompetitionDropped() = 0;
    // Whether the local player's jump can start in the current competition.
    virtual bool CanStartJump() const = 0;
    virtual void ShowKicked() = 0;
};

// What the team and the individual room share without their screens: the
// cup and competition the server's messages build, the room's state and
// step number, the chat's name sets and the player's chat commands. It
// follows the server: the entry snapshot puts it into the server's state
// and every later message moves it on; it never decides by itself when
// anything starts.
class CMOnlineRoomModel
{
public:
    // A reply to DOWNLOAD REPLAY longer than this is not sent (the peer's
    // frame limit); the server gets FAIL instead.
    static constexpr uint32_t kMaxReplayReply = 1u << 20;

    virtual ~CMOnlineRoomModel();

    void SetView(CMOnlineRoomView* view) { m_view = view; }
    void SetConnection(CMMessageConnection* connection) { m_connection = connection; }
    CMMessageConnection* GetConnection() const { return m_connection; }
    // A snapshot that cannot be read throws CMExceptionInvalidData: the text
    // of "OGS024" (the cup server sent a room this game cannot read), a line
    // break and the reader's words. Errors of the global hill records pass
    // out as they are.
    void Enter(const std::u16string& cupName, const std::u16string& snapshot, const CMOutfit& outfit,
               const std::u16string& bibName, bool customBib, const std::u16string& loginName,
               const std::u16string& nation, bool submitHillRecords, CMHillCatalogue* catalogue);
    void AddFriendName(const std::u16string& name);

    // The server's messages and the player's chat lines.
    void HandleMessage(const std::u16string& text);
    // Shows the public chat put aside while the connection was behind, once
    // a frame.
    void ShowChatBacklog();
    // Tells in the chat, once a frame, how many players a full room left out
    // and how many chat lines it left out for the names they named.
    void TellLeftOut();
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
    void ShowKickedDialog() { View().ShowKicked(); }
    // The jump screen was left already; the standings go on with the rest
    // of the countdown.
    void OnJumpLeft(uint32_t remaining);
    // The player asked the server for a jump's replay.
    void OnReplayRequested() { ++m_replayRequests; }
    // The room is left: no replays, no competition, no state.
    void Leave();

    OnlineRoomState GetState() const { return m_state; }
    int32_t GetStepNumber() const { return m_stepNumber; }
    bool TakesPart() const { return m_takesPart; }
    bool IsStillIn() const { return m_stillIn; }
    const std::u16string& GetLoginName() const { return m_loginName; }
    const std::u16string& GetNation() const { return m_nation; }
    const std::set<std::u16string>& GetIgnoredNames() const { return m_ignored; }
    const std::set<std::u16string>& GetKickVotes() const { return m_kickVotes; }
    const std::set<std::u16string>& GetFriendNames() const { return m_friends; }
    virtual CMOnlineCupBase& GetCupBase() = 0;
    virtual const CMOnlineCupBase& GetCupBase() const = 0;
    virtual CMOnlineCompetitionBase* GetCompetitionBase() const = 0;
    virtual CMOnlineRoundResults* FindEntry(const std::u16string& name) const = 0;
    virtual void
    ForEachEntry(const std::function<void(CMOnlineRoundResults&, CMOnlinePlayer&)>& each) const = 0;
    virtual void ForEachPlayer(const std::function<void(CMOnlinePlayer&)>& each) const = 0;
    // Whether the cup standings' READY and HOLD are for the local player.
    virtual bool IsLocalSlotEnabledForCup() const = 0;
    // A dropped competition is kept until this, at the next frame: freeing
    // its hill costs more than a message may take.
    virtual void ReleaseDroppedCompetition() = 0;

protected:
    explicit CMOnlineRoomModel(const CMLanguageTable& texts);

    CMOnlineRoomView& View() const { return *m_view; }

    // What the two rooms do each their own way.
    virtual void ResetCup(const std::u16string& bibName, bool customBib) = 0;
    virtual CMOnlinePlayer* AddCupPlayer(const std::u16string& name, const std::u16string& nation,
                                         const std::u16string& rating) = 0;
    virtual CMOnlinePlayer* FindCupPlayer(const std::u16string& name) const = 0;
    // Whether the cup has a slot for `name` or room for a new one
    // (CMOnlinePlayerRoster::MakeRoomFor).
    virtual bool MakeRoomForPlayer(const std::u16string& name) = 0;
    virtual void SetSlotFlags(const std::u16string& name, bool inCompetition, bool inCup) = 0;
    virtual void ClearReadyFlags() = 0;
    virtual void RankStandings() = 0;
    virtual void RemoveAbsentPlayers() = 0;
    virtual void ResetForNewCup() = 0;
    virtual void MarkPlayerAbsent(const std::u16string& name) = 0;
    // Snapshot parts: the qualification header line (individual), the rest
    // of a player block (individual), the team block (team), the settings
    // after the day (individual). A room whose snapshot lacks a part reads
    // nothing for it.
    virtual void ReadSnapshotHeader(CMLobbyLines& /*lines*/) {}
    virtual void ReadPlayerStandings(CMLobbyLines& /*lines*/, const std::u16string& /*name*/) {}
    // The lines ReadPlayerStandings reads, passed over for a player left out.
    virtual uint32_t GetPlayerStandingsLines() const { return 0; }
    virtual void ReadTeamStandings(CMLobbyLines& /*lines*/) {}
    virtual void ReadSettingsAfterDay(CMLobbyLines& /*lines*/) {}
    // A hill order entry (one line in a team cup, two in an individual cup)
    // and its line count.
    virtual void ReadOrderEntry(CMLobbyLines& lines) = 0;
    virtual uint32_t GetOrderEntryLines() const = 0;
    // The competition: started (false when the cup has none of that number),
    // its rounds, its end.
    virtual bool StartCompetition(uint32_t number, uint32_t seed, uint32_t weatherSeed,
                                  bool fromSnapshot) = 0;
    virtual void DropCompetition() = 0;
    virtual void AwardCupPoints() = 0;
    virtual void StartRounds() = 0;
    virtual void FinishRound() = 0;
    virtual void NextRound() = 0;
    // Whether the local entry stays in at START NEXT ROUND, judged before the
    // next round begins.
    virtual bool StaysIn(const CMOnlineRoundResults& entry) const = 0;
    // Whether the round just begun shows the start list instead of a jump.
    virtual bool ShowsStartListAtRoundStart() const { return false; }

    // The competitions the standings of the snapshot being read can count.
    uint32_t GetHeldCompetitions() const { return m_heldCompetitions; }
    // The figures of a standings entry of the snapshot, each entry possible
    // alone; once all are read they are checked together
    // (PeerNumbers::CheckCupStandings).
    void KeepStandingsFigures(const PeerNumbers::CMCupStandingsFigures& figures)
    {
        m_standingsFigures.push_back(figures);
    }
    // The one check of a peer's name, wherever the room shows it
    // (FindPeerNameFault); the player's own name always passes.
    PeerNameFault CheckPeerName(const std::u16string& name) const;
    // Whether a name is one the room lists (players, results, standings,
    // records, teams): one too long or one that would look like another is
    // left out, as the lobby leaves it out, and the chat says so once for
    // the message being read.
    bool AcceptsPlayerName(const std::u16string& name);

    CMHillCatalogue* m_catalogue = nullptr;

private:
    void Send(const std::u16string& text);
    const std::u16string& Text(const std::u16string& key) const;
    void Notice(const std::u16string& key, const std::u16string& first = {},
                const std::u16string& second = {}, const std::u16string& third = {},
                const std::u16string& fourth = {});
    // The next step; refuses the message when the step number would pass
    // the largest a signed 32-bit number holds.
    void IncreaseStep(const CMLobbyLines& lines);
    // Whether a chat line or a notice naming `name` is shown: one naming a
    // name that would look like another is left out, counted for TellLeftOut.
    // A name too long shows cut, ending in "...", which marks it.
    bool ShowsLineNaming(const std::u16string& name);
    // Whether a player the server announces fits the room: one more present
    // than the room holds is left out, counted for TellLeftOut.
    bool AdmitsPlayer();
    // Refuses the message or snapshot when the cup cannot keep a slot for a
    // new player (kMaxKeptPlayers).
    void CheckRoomForPlayer(const CMLobbyLines& lines, const std::u16string& name);
    // The players in the room now.
    uint32_t CountPresentPlayers() const;
    // Refuses the message (CMExceptionInvalidData) when a jump's points are
    // more than its distance can give on the current competition's hill.
    void CheckJumpPoints(const CMLobbyLines& lines, float distance, float points) const;
    // A name in the words of a refusal, quoted, cut after kMaxPeerNameLength.
    static std::u16string QuotedName(const std::u16string& name);
    // The model's state becomes `state` and its screen is shown.
    void Show(OnlineRoomState state, uint32_t countdown);

    // The entry snapshot in its order: the cup's settings with its hills
    // and their order, the players, the competition restored to the
    // server's round (its entries read and dropped when there is none), the
    // room with the records, and the state's screen shown. A state this game
    // does not know, and a start list or round of a competition the cup does
    // not hold, are refused like a broken snapshot (CMExceptionInvalidData):
    // every snapshot read shows a screen.
    void ReadSnapshot(const std::u16string& snapshot, const CMOutfit& outfit);
    void ReadSnapshotCup(CMLobbyLines& lines);
    // The order count and its entries: no more than a cup holds.
    void ReadHillOrder(CMLobbyLines& lines);
    void AddSnapshotHill(const std::u16string& line);
    void ReadSnapshotPlayers(CMLobbyLines& lines, const CMOutfit& outfit);
    bool RestoreCompetition(CMLobbyLines& lines, OnlineRoomState state, uint32_t competition, uint32_t round,
                            uint32_t seed, uint32_t weatherSeed);
    void ReadSnapshotEntries(CMLobbyLines& lines, bool restored);
    void ReadSnapshotRoom(CMLobbyLines& lines);
    void ShowSnapshotState(OnlineRoomState state, bool restored, uint32_t countdown);
    // A block of world or national records, or the player's own (which
    // leave out the name and nation).
    void ReadRecords(CMLobbyLines& lines, CMOnlineHillRecords& records, bool personal);

    void OnStartCup(CMLobbyLines& lines);
    void OnChatMessage(const std::u16string& name, CMLobbyLines& lines);
    void OnDownloadReplay(CMLobbyLines& lines);
    void OnReplay(CMLobbyLines& lines);
    void OnUpdateHillRecord(CMLobbyLines& lines);
    void OnResetHillRecords(CMLobbyLines& lines);

    const CMLanguageTable& m_texts;
    CMOnlineRoomView* m_view = nullptr;
    CMChatBacklog m_chatBacklog;
    CMMessageConnection* m_connection = nullptr;
    OnlineRoomState m_state = kRoomNoState;
    bool m_takesPart = false;
    bool m_stillIn = false;
    std::u16string m_cupName;
    std::u16string m_loginName;
    std::u16string m_nation;
    int32_t m_stepNumber = 0;
    // Whether the message being read has said that a name was too long.
    bool m_longNameReported = false;
    // Whether it has said that a name would look like another.
    bool m_lookalikeNameReported = false;
    std::set<std::u16string> m_ignored;
    std::set<std::u16string> m_kickVotes;
    std::set<std::u16string> m_friends;
    // Replays the player asked for and the server has not answered yet; a
    // REPLAY beyond them is not saved.
    uint32_t m_replayRequests = 0;
    // Players a full room left out since the chat last said so.
    uint32_t m_playersLeftOut = 0;
    // Chat lines and notices left out for a name they named, since then.
    uint32_t m_linesLeftOut = 0;
    uint32_t m_heldCompetitions = 0;
    std::vector<PeerNumbers::CMCupStandingsFigures> m_standingsFigures;
};
