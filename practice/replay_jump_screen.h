#pragma once

#include <cstdint>
#include <string>

#include "core/counted_ptr.h"
#include "jump/screen/jump_screen.h"
#include "practice/replay_settings.h"

class CMJumperInfoBar;

// The jump screen of replay playback: it plays a replay with the jump
// screen's own replay input, takes the viewer's cameras and mouse
// sensitivity from "Replay.cfg" of "Hovarin\Settings" and stores them back
// there, and shows the recorded result, marked with "*" when the
// re-simulated points differ from it.
class CMReplayJumpScreen : public CMJumpScreen
{
public:
    explicit CMReplayJumpScreen(CMWindowManager* windowManager);
    ~CMReplayJumpScreen() override;

    // The replay is borrowed; it belongs to the replay information screen.
    void Play(CMReplay* replay);
    // Reads the settings file (a missing one keeps the current values; a
    // damaged one is set aside, the defaults used and its message returned)
    // and puts the values into the view and the mouse.
    std::u16string LoadCameraSettings();

    void OnJumpScored() override;
    void ShowJumperInfo() override;
    bool StoreCameraSettings() override;
    void StoreCameraMode() override;
    void ShowJumperPanels(bool show) override;
    void StoreMouseSensitivity() override;
    void SaveSettings() override;

    // The bib text of a replay: the number, "-" and the member when there is
    // one, "V1" for number 0.
    static std::u16string BibText(uint32_t bibNumber, uint32_t member);
    // The recorded points with one decimal, "*" after them when the
    // re-simulated points differ by more than 0.05.
    static std::u16string PointsText(float recorded, float simulated);
    static std::u16string GetSettingsPath();

    CMReplaySettings& GetSettings() { return m_settings; }
    CMJumperInfoBar* GetInfoBar() const { return m_infoBar.Get(); }

private:
    CMCountedPtr<CMJumperInfoBar> m_infoBar;
    CMReplay* m_playedReplay = nullptr;
    CMReplaySettings m_settings;
    bool m_resultShown = false;
};
