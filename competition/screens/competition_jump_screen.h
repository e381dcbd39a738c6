#pragma once

#include <cstdint>
#include <memory>

#include "core/counted_ptr.h"
#include "jump/screen/player_jump_screen.h"

class CMBib;
class CMCompetitionRun;
class CMJumperInfoBar;
class CMMouseInput;
class CMPlayer;
class CMSkiJumper;

// What the jump screens of the offline competitions (individual, team) have
// in common, so that a player's jump counts alike in both: the day's weather
// and scene of the competition, the player's mouse, cameras and records, the
// start gate keys, and the info bar. Each screen takes a jump's result in its
// OnJumpScored, which the jump screen calls once a jump.
class CMCompetitionJumpScreen : public CMPlayerJumpScreen
{
public:
    ~CMCompetitionJumpScreen() override;

    void Update() override;
    bool OnKeyDown(uint32_t key, uint16_t repeatCount, uint16_t keyFlags, uint8_t modifiers) override;

    // Tests drive the jumps with an input of their own; null goes back to the
    // mouse.
    void SetInputForTesting(CMJumperInput* input) { m_testInput = input; }

    // The bib of the jump prepared last.
    const CMBib& GetJumpBib() const { return *m_jumpBib; }
    CMJumperInfoBar* GetInfoBar() const { return m_infoBar.Get(); }
    int32_t GetRequestedGate() const { return m_requestedGate; }
    int32_t GetJuryGate() const { return m_juryGate; }

protected:
    explicit CMCompetitionJumpScreen(CMWindowManager* windowManager);

    // The competition (borrowed) with the weather and scene of its day. The
    // scene's errors pass on.
    void SetUpDay(CMCompetitionRun* competition);
    // The player's mouse, cameras and best on the hill (none without a
    // player), and the global record; returns the hill's local best.
    float PreparePlayer(CMPlayer* player);
    // The test's input, else the mouse.
    CMJumperInput* GetJumpInput() const;
    // The start of the jumper's jump as both competitions fill it: the input,
    // the names, the outfit, the bib prepared and the records (after
    // PreparePlayer); the mode adds the gates, nation, bib number, member,
    // cup and targets.
    CMJumpStart MakeJumpStart(const CMSkiJumper& jumper, float localBest) const;
    // The player's records and statistics of the scored jump.
    void RecordPlayerJump(CMPlayer& player, float distance, bool fallen, float personalRecord);

    CMCountedPtr<CMJumperInfoBar> m_infoBar;
    const CMBib* m_jumpBib = nullptr;
    // The gate the player asks for with Page Up and Page Down, and the
    // jury's gate of the jump: the request goes up to it at most and five
    // below it at least, and a player's jump counts in the statistics when
    // it starts from it. An individual competition's jury keeps one gate for
    // the round; a team competition's gives each jump the gate of its wind.
    int32_t m_requestedGate = 1;
    int32_t m_juryGate = 1;
    float m_personalRecord = 0.0f;
    float m_globalRecord = 0.0f;
    // Set by SetUpDay; each screen's GetCompetition gives it typed.
    CMCompetitionRun* m_competition = nullptr;

private:
    std::unique_ptr<CMMouseInput> m_mouseInput;
    CMJumperInput* m_testInput = nullptr;
};
