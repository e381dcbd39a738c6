#pragma once

#include <cstdint>
#include <memory>

#include "core/counted_ptr.h"
#include "engine/app/ui_element.h"
#include "engine/graphics/resource.h"

class CMDimOverlay;
class CMIntroJumper;
class CMIntroLogoAppear;
class CMIntroLogoFade;
class CMIntroText;
class CMLabel;
class CMMakerLogo;
class CMProductLogo;
class CMSound;

// The title sequence shown once before the menus: the ski jumper coming out
// of the dark, the maker's logo, the product logo, the notice typed out and
// the intro music. A left click or any key ends it early; the picture and the
// music then fade out together, and kFinishedEvent follows.
class CMIntroScreen : public CMUiElement
{
public:
    // The intro's length without a skip, in ms from the start.
    static constexpr uint32_t kEnd = 11250;
    static constexpr uint32_t kFadeLength = 512;
    enum Event : uint32_t
    {
        kFinishedEvent = 15
    };

    explicit CMIntroScreen(CMWindowManager* windowManager);
    ~CMIntroScreen() override;

    // Called right after the screen was added to the tree.
    void Start();
    void Update() override;
    // Moves the end to now unless it is earlier already.
    bool Skip();
    // Stops the music and gives back the clear colour.
    void Stop();
    void Finish();

    bool OnLeftDown(float, float, uint32_t, uint8_t) override { return Skip(); }
    bool OnKeyDown(uint32_t, uint16_t, uint16_t, uint8_t) override { return Skip(); }

    uint32_t GetEndTime() const { return m_end; }
    // Ms since Start at the current frame.
    uint32_t GetTime() const;
    CMIntroJumper* GetFigure() const { return m_figure.Get(); }
    CMMakerLogo* GetMakerLogo() const { return m_makerLogo.Get(); }
    CMProductLogo* GetProductLogo() const { return m_productLogo.Get(); }
    CMLabel* GetNotice() const { return m_notice.Get(); }
    CMDimOverlay* GetOverlay() const { return m_overlay.Get(); }
    CMSound* GetSound() const { return m_sound.Get(); }
    bool IsMusicPending() const { return m_musicPending; }

private:
    CMCountedPtr<CMIntroJumper> m_figure;
    CMCountedPtr<CMMakerLogo> m_makerLogo;
    CMCountedPtr<CMProductLogo> m_productLogo;
    CMCountedPtr<CMLabel> m_notice;
    std::unique_ptr<CMIntroLogoFade> m_makerTrack;
    std::unique_ptr<CMIntroLogoAppear> m_productTrack;
    std::unique_ptr<CMIntroText> m_noticeTrack;
    CMCountedPtr<CMDimOverlay> m_overlay;
    CMResourceRef<CMSound> m_sound;
    bool m_musicPending = false;
    bool m_finished = false;
    uint32_t m_start = 0;
    uint32_t m_end = kEnd;
};
