/*
 * Turns the time t into a logo's visibility, alpha and size; the logo is changed only through
 * these helpers.
 */
#include "frontend/intro_logo_track.h"

#include "core/matrix.h"
#include "engine/graphics/render_device.h"
#include "gui/sprite_control.h"

CMIntroLogoTrack::CMIntroLogoTrack(CMSpriteControl* logo, CMRenderDevice* device, uint32_t start)
    : m_logo(logo), m_device(device), m_start(start)
{
}

void CMIntroLogoTrack::ShowFromStart(uint32_t t)
{
    const uint32_t s = m_start;
    if (t < s && m_logo->IsVisible())
        m_logo->SetVisible(false);
    // From S + 4500 on, neither branch changes the visibility.
    if (t >= s && t < s + 4500 && !m_logo->IsVisible())
        m_logo->SetVisible(true);
}

void CMIntroLogoTrack::FadeIn(uint32_t t)
{
    // 1050 ms after S the alpha is 127.
    if (t >= m_start && t < m_start + 2100)
        m_logo->SetAlpha(static_cast<uint32_t>(static_cast<float>(t - m_start) * kFadeRate));
}

void CMIntroLogoTrack::SetZoom(float zoom)
{
    // On 16 : 9 this is 1.33, so the width is scaled by 0.75 of the zoom.
    const float wide = 0.75f * m_device->GetAspectRatio();
    m_logo->SetTransform(CMMatrix4::Scaling(zoom / wide, zoom, 1.0f));
}
