/*
 * Turns the intro time of each frame into alpha, zoom or typed text, worked out from the time
 * since the track's start rather than from a count of frames.
 */
#include "frontend/intro_tracks.h"

#include <algorithm>

#include "gui/label.h"
#include "gui/sprite_control.h"

void CMIntroLogoFade::Update(uint32_t t)
{
    const uint32_t s = m_start;
    ShowFromStart(t);
    if (t > s + 4500 && m_logo->IsVisible())
        m_logo->SetVisible(false);
    FadeIn(t);
    if (t >= s + 2100 && t < s + 2200)
        m_logo->SetAlpha(255);
    if (t >= s + 2200 && t < s + 4300)
        m_logo->SetAlpha(static_cast<uint32_t>(255.0f - static_cast<float>(t - s - 2200) * kFadeRate));
    // The divisor falls to 1 - 4300 * 0.0002 = 0.14, a zoom of about 7.1. It would reach zero at
    // 5000 ms, so the upper bound is needed.
    if (t > s && t <= s + 4300)
        SetZoom(1.0f / (1.0f - static_cast<float>(t - s) * 0.0002f));
}

void CMIntroLogoAppear::Update(uint32_t t)
{
    const uint32_t s = m_start;
    ShowFromStart(t);
    FadeIn(t);
    if (t >= s + 2100)
        m_logo->SetAlpha(255);
    if (t > s)
    {
        // Held at 1500 ms, where the divisor is 0.7; without the cap the logo would go on
        // shrinking.
        const float d = static_cast<float>(std::min<uint32_t>(t - s, 1500));
        SetZoom(1.0f / (0.0004f * d + 0.1f));
    }
}

CMIntroText::CMIntroText(CMLabel* label, const std::u16string& text, uint32_t start)
    : m_label(label), m_text(text), m_start(start)
{
}

void CMIntroText::Update(uint32_t t)
{
    // Keeps the unsigned subtraction below from wrapping before the start.
    if (t <= m_start)
        return;
    const float typed = static_cast<float>(t - m_start) * 0.06666667f;
    const size_t count = std::min(m_text.size(), static_cast<size_t>(typed));
    m_label->SetText(m_text.substr(0, count));
}
