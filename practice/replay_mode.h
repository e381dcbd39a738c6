#pragma once

#include <cstdint>
#include <string>

#include "core/counted_ptr.h"
#include "engine/app/ui_element.h"

class CMHill;
class CMInfoBox;
class CMJumpSimulation;
class CMLoadingScreen;
class CMMessageBox;
class CMReplay;
class CMReplayJumpScreen;
class CMWind;

// Plays a saved replay back: the hill, weather, wind and competition as
// recorded, the jump re-simulated step by step from the recorded controls.
// The game object makes one, sets the replay and its hill path, adds it and
// calls Start. A hill that cannot be loaded or built is told in an error box
// whose OK ends the playback with kDoneEvent.
class CMReplayMode : public CMUiElement
{
public:
    // The playback was left; the re-simulation departed from the recording.
    enum Event : uint32_t
    {
        kDoneEvent = 15,
        kMismatchEvent
    };

    explicit CMReplayMode(CMWindowManager* windowManager);
    ~CMReplayMode() override;

    // The replay is borrowed (it belongs to the replay information screen).
    void SetReplay(CMReplay* replay, const std::u16string& hillPath);
    void Start();
    void Leave();
    bool OnKeyDown(uint32_t key, uint16_t repeatCount, uint16_t keyFlags, uint8_t modifiers) override;
    void OnPauseResult(int32_t index);
    void OnReplayFinished(int32_t);
    void OnReplayMismatch(int32_t);

    // Competitions and online rooms record with a shuffled wind generator,
    // practice with a plain one, and a replay file does not say which: the
    // wind whose first recorded second comes back step by step is the one,
    // else the plain one (whose playback then reports the departure). The
    // simulation is set up for the replay and is left with the chosen wind;
    // it has to be prepared again before the playback.
    static CMCountedPtr<CMWind> ChooseRecordedWind(CMJumpSimulation& simulation, CMReplay& replay);
    // Prepares the simulation for the replay and plays its first second.
    static bool StartsAsRecorded(CMJumpSimulation& simulation, CMReplay& replay);

    // The hours of a replay on a hill's daylight range.
    static float ClampHours(float hours, float minimum, float maximum);

    CMReplayJumpScreen* GetJumpScreen() const { return m_jumpScreen.Get(); }
    CMLoadingScreen* GetLoadingScreen() const { return m_loadingScreen.Get(); }
    CMMessageBox* GetPauseMenu() const { return m_pauseMenu.Get(); }
    CMInfoBox* GetErrorBox() const { return m_errorBox.Get(); }
    CMHill* GetHill() const { return m_hill.Get(); }
    bool IsPlaying() const { return m_playing; }

private:
    void ShowError(const std::u16string& message);
    void StartPlayback();

    CMCountedPtr<CMReplayJumpScreen> m_jumpScreen;
    CMCountedPtr<CMLoadingScreen> m_loadingScreen;
    CMCountedPtr<CMMessageBox> m_pauseMenu;
    CMCountedPtr<CMInfoBox> m_errorBox;
    CMCountedPtr<CMHill> m_hill;
    CMCountedPtr<CMWind> m_wind;
    CMReplay* m_playedReplay = nullptr;
    std::u16string m_hillPath;
    // From Start until the playback ended once; later notices find nothing
    // to end.
    bool m_playing = false;
};
