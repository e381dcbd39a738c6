#pragma once

#include <cstdint>
#include <string>

#include "frontend/intro_logo_track.h"

class CMLabel;

// The timed parts of the intro. Each is driven once a frame with the intro
// time t in ms and sets what its element shows at that time.

// A logo that fades in from S over 2.1 s, stays 0.1 s, fades out by
// S + 4.3 s and grows all the while; shown from S to S + 4.5 s.
class CMIntroLogoFade : public CMIntroLogoTrack
{
public:
    using CMIntroLogoTrack::CMIntroLogoTrack;
    void Update(uint32_t t);
};

// A logo that comes in at ten times its size from S, shrinking to 1 / 0.7
// of it by S + 1.5 s, fading in over 2.1 s, and stays.
class CMIntroLogoAppear : public CMIntroLogoTrack
{
public:
    using CMIntroLogoTrack::CMIntroLogoTrack;
    void Update(uint32_t t);
};

// A text typed into a label from S, one character every 15 ms.
class CMIntroText
{
public:
    CMIntroText(CMLabel* label, const std::u16string& text, uint32_t start);
    virtual ~CMIntroText() = default;
    void Update(uint32_t t);

private:
    CMLabel* m_label;
    std::u16string m_text;
    uint32_t m_start;
};
