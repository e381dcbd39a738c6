#pragma once

#include <cstdint>

class CMRenderDevice;
class CMSpriteControl;

// What the intro's two logo parts share: the logo, shown from S to
// S + 4.5 s, fading in over its first 2.1 s and keeping its proportions on
// wide displays.
class CMIntroLogoTrack
{
public:
    CMIntroLogoTrack(CMSpriteControl* logo, CMRenderDevice* device, uint32_t start);
    virtual ~CMIntroLogoTrack() = default;

protected:
    // 255 alpha steps over 2100 ms.
    static constexpr float kFadeRate = 0.12142857f;

    // Hides the logo before S and shows it from S to S + 4.5 s.
    void ShowFromStart(uint32_t t);
    // The alpha of the first 2.1 s after S.
    void FadeIn(uint32_t t);
    void SetZoom(float zoom);

    CMSpriteControl* m_logo;
    CMRenderDevice* m_device;
    uint32_t m_start;
};
