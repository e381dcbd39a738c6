#pragma once

#include <memory>

#include "core/counted_ptr.h"
#include "jump/screen/jump_screen.h"

class CMHill;
class CMJumperInfoBar;
class CMMouseInput;
class CMWind;

// A jump on the normal built-in hill straight from the start, until the
// practice mode exists: noon of 2011-01-01 in snow, no wind, both
// compensations, the player's mouse. A click after the score starts the next
// jump; Escape raises kLeftEvent.
class CMQuickJumpScreen : public CMJumpScreen
{
public:
    static constexpr const char16_t* kHillPath = u"Data Files\\Hills\\Lindvika-HS104-NOR.hil";
    enum Event : uint32_t
    {
        kLeftEvent = 17
    };

    // Loads the hill and builds its scene; their errors pass on.
    explicit CMQuickJumpScreen(CMWindowManager* windowManager);
    ~CMQuickJumpScreen() override;

    void StartJump();
    // The base's frame, then "jump scored" in the screen log once a jump is
    // scored (the process tests wait for it).
    void Update() override;
    bool OnKeyDown(uint32_t key, uint16_t repeatCount, uint16_t keyFlags, uint8_t modifiers) override;
    void ShowJumperPanels(bool show) override;

private:
    void OnContinue(int32_t);

    std::unique_ptr<CMHill> m_hill;
    std::unique_ptr<CMWind> m_wind;
    std::unique_ptr<CMMouseInput> m_mouseInput;
    CMCountedPtr<CMJumperInfoBar> m_infoBar;
    bool m_scoreLogged = false;
};
