#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/app/ui_element.h"
#include "online/screens/room_standings_screen.h"

class CMMessageConnection;

// What a room shows in each of its states until the room's own screens exist:
// a full-screen element that takes what the room hands it (countdown, phase,
// step number, the refresh requests) and keeps a record of the calls, so that
// tests and the screen log see what the room asked for. As the jump screen it
// reports the end of the jump (event 15) on a click.
class CMRoomStandInScreen : public CMUiElement, public CMRoomStandingsScreen
{
public:
    CMRoomStandInScreen(CMWindowManager* windowManager, const std::u16string& name, bool jump);
    ~CMRoomStandInScreen() override;

    CMUiElement& GetElement() override { return *this; }
    void SetConnection(CMMessageConnection* connection) override { m_connection = connection; }
    void SetCountdown(uint32_t milliseconds) override;
    void ShowCountdown(bool on) override;
    void SetPhase(int32_t phase) override;
    void SetStepNumber(int32_t step) override;
    void Show();
    void ShowStandings(bool, const std::u16string&, const std::u16string&) override { Show(); }
    void MarkForRefresh() override;
    void SetInfoMode(bool on) override;
    void ClearRows() override;
    // As the jump screen.
    void StartJump(const std::u16string& jumper);
    int32_t GetRemainingCountdown() const { return static_cast<int32_t>(m_countdown); }
    void RestorePanels();
    void Leave();

    bool OnLeftDown(float x, float y, uint32_t keyState, uint8_t modifiers) override;

    const std::u16string& GetName() const { return m_name; }
    uint32_t GetCountdown() const override { return m_countdown; }
    bool IsCountdownShown() const { return m_countdownShown; }
    int32_t GetPhase() const override { return m_phase; }
    int32_t GetStepNumber() const { return m_step; }
    bool IsInfoMode() const { return m_infoMode; }
    const std::vector<std::u16string>& GetCalls() const { return m_calls; }
    void ClearCalls() { m_calls.clear(); }

private:
    void Record(const std::u16string& call);

    std::u16string m_name;
    bool m_jump;
    CMMessageConnection* m_connection = nullptr;
    uint32_t m_countdown = 0;
    bool m_countdownShown = false;
    int32_t m_phase = 0;
    int32_t m_step = 0;
    bool m_infoMode = false;
    std::vector<std::u16string> m_calls;
};
