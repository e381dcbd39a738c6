#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "core/counted_ptr.h"
#include "core/file_reader.h"
#include "core/text_conversion.h"
#include "core/vector.h"
#include "jump/screen/player_jump_screen.h"
#include "jumpers/bib.h"
#include "jumpers/bib_chain.h"
#include "online/rooms/online_results.h"

class CMChatPanel;
class CMJumperInfoBar;
class CMJumperInput;
class CMMessageConnection;
class CMMouse;
class CMMouseInput;
class CMOnlineCompetitionBase;
class CMOnlineCupBase;
class CMOnlinePlayer;
class CMOnlineRoundResults;
class CMPlayer;

// The RESULT message of a jump: nine lines, each ended by "\n".
std::u16string MakeOnlineResultMessage(int32_t step, float distance, float points, bool fell, uint32_t gate,
                                       float gustX, float gustY, float gustZ);
// The record lines appended to RESULT: the three period masks and the
// replay's bytes in Base64. Lines that would take the message over `limit`
// bytes are left out (the peer's frame limit): false, the body unchanged.
bool AppendOnlineRecordLines(std::u16string& body, uint32_t world, uint32_t national, uint32_t personal,
                             const CMByteBuffer& replay, size_t limit);

// What the simulation reports of a scored jump.
struct CMOnlineJumpOutcome
{
    float distance = 0.0f;
    float points = 0.0f;
    bool fell = false;
    uint32_t gate = 1;
    float style = 0.0f;
    CMVector3 gust;
    std::u16string hillKey;
};

// What the team and the individual room's jump screens share: the local
// player's own jump in an online cup. The competition day (weather, date,
// time, wind) comes from the server's seeds, so every client jumps in the same
// conditions; with shared wind each jump of a round gets the same wind on
// every client. The first frame in which the jump is scored handles the result
// once: local records, personal best, the replay kept for downloads,
// statistics and the RESULT message to the cup server. The room's standings
// take the jump only when the server sends it back to every client (PL
// RESULT), so all of them show the same result.
class CMOnlineJumpScreen : public CMPlayerJumpScreen
{
public:
    static constexpr size_t kMaxResultBytes = size_t(1) << 20;

    ~CMOnlineJumpScreen() override;

    void SetConnection(CMMessageConnection* connection) { m_connection = connection; }
    void SetPlayer(CMPlayer* profile) { m_profile = profile; }
    void SetChatPanel(CMChatPanel* chat) { m_chat = chat; }
    void SetStepNumber(int32_t step) { m_stepNumber = step; }
    // Sets the screen up for the competition's hill and day; the scene's
    // errors pass on, and the screen then has no competition.
    void SetCompetition(CMOnlineCompetitionBase* competition, uint32_t startTimeLimit);
    // Prepares and starts the local player's jump; the entry is the room's
    // kind of result entry.
    virtual void StartJump(CMOnlineRoundResults* entry);
    // Whether the screen is set up for the competition (its scene built).
    bool IsSetUpFor(const CMOnlineCompetitionBase* competition) const
    {
        return competition != nullptr && m_competition == competition;
    }
    // The competition is going: its scene is let go (it borrows the hill),
    // and the screen is set up for none.
    void DropCompetition();
    void SetCountdown(uint32_t milliseconds);
    virtual void ShowCountdown(bool on);
    // Length minus the time since the countdown was set; 0 while it is off.
    int32_t GetRemainingCountdown() const;
    void RestorePanels();

    bool OnKeyDown(uint32_t key, uint16_t repeatCount, uint16_t keyFlags, uint8_t modifiers) override;
    void Update() override;
    void OnJumpScored() override;
    void SaveSettings() override;

    // The result handling of a scored jump, once per jump (also what tests
    // feed cases to): texts, then outside the replay view the records, the
    // kept replay, the statistics and RESULT.
    void HandleOutcome(const CMOnlineJumpOutcome& outcome, bool replayView);

    // Tests drive the jumps with an input of their own; null goes back to the
    // mouse.
    void SetInputForTesting(CMJumperInput* input) { m_testInput = input; }
    CMJumperInfoBar* GetInfoBar() const { return m_infoBar.Get(); }
    const CMBib& GetJumpBib() const { return m_bib; }
    bool IsCountdownOn() const { return m_countdownOn; }
    uint32_t GetProvisionalRank() const { return m_provisionalRank; }
    int32_t GetStepNumber() const { return m_stepNumber; }
    uint32_t GetGate() const { return m_gate; }
    CMOnlineRoundResults* GetEntry() const { return m_entry; }

protected:
    explicit CMOnlineJumpScreen(CMWindowManager* windowManager);

    // What the two screens do each their own way.
    virtual CMOnlinePlayer* GetEntryPlayer() const = 0;
    virtual void ChooseBib() = 0;
    virtual uint32_t GetBibNumber() const = 0;
    virtual uint32_t GetMemberNumber() const = 0;
    // 1 + the start-list entries other than the local one whose score is
    // higher than the total by more than 0.05.
    virtual uint32_t RankAmongStartList(float total) const = 0;
    virtual void ShowScoredTexts(const std::u16string& distance, const std::u16string& points,
                                 const std::u16string& rank);
    virtual void ShowCountdownText(const std::u16string& text);
    // Called by StartJump after BeginJump, before ShowJumperInfo.
    virtual void PreparePanels() {}

    template <class Competition, class Entry>
    static uint32_t CountProvisionalRank(const Competition& competition, const Entry* entry, float total)
    {
        const uint32_t round = competition.GetRound();
        uint32_t rank = 1;
        for (size_t i = 0; i < competition.GetStartListCount(); ++i)
        {
            const Entry* other = competition.GetStartListEntry(i);
            const float score = round == kQualificationRound ? other->GetPoints(0) : other->GetTotalPoints();
            if (other != entry && FloatCompare(score, total, 0.1f) > 0)
                ++rank;
        }
        return rank;
    }

    // The info bar before the jump: columns, bib, name, nation, and in
    // round 2 the round-1 distance, the points and the place after round 1.
    void FillInfoBar(const std::u16string& bib, const std::u16string& name, const std::u16string& nation,
                     uint32_t placeAfterRound1);
    CMOnlineCompetitionBase* GetCompetitionBase() const { return m_competition; }
    CMPlayer* GetPlayer() const override { return m_profile; }
    CMChatPanel* GetChatPanel() const { return m_chat; }
    void SetChatVisible(bool visible);

    CMBib m_bib;

private:
    void HandleResult();
    CMMouse* GetMouse() const;
    void UpdateLocalRecords(float distance, bool submit, const std::u16string& key);
    void SavePersonalBest(float distance, const std::u16string& key);
    // A write that fails costs a red chat line; the jump goes on, so the
    // server always gets the result.
    void ReportError(const std::u16string& message);

    CMCountedPtr<CMJumperInfoBar> m_infoBar;
    std::unique_ptr<CMMouseInput> m_mouseInput;
    CMJumperInput* m_testInput = nullptr;
    CMPlayer* m_profile = nullptr;
    CMMessageConnection* m_connection = nullptr;
    CMOnlineRoundResults* m_entry = nullptr;
    CMOnlineCompetitionBase* m_competition = nullptr;
    uint32_t m_countdownLength = 0;
    uint32_t m_countdownStart = 0;
    bool m_countdownOn = false;
    CMChatPanel* m_chat = nullptr;
    uint32_t m_provisionalRank = 0;
    int32_t m_stepNumber = 0;
    uint32_t m_gate = 1;
};
