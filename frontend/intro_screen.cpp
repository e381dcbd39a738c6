/*
 * Plays the intro on one clock: a flying jumper, two logos, a typed notice, music and a closing
 * fade to black. The constructor builds everything, Start sets the zero of the clock, and each
 * Update hands the same time to the three tracks. m_end marks where the fade begins, and Skip only
 * moves it forward to now. Once the fade and a short pause are over, Finish stops the sound and
 * fires kFinishedEvent a single time.
 */
#include "frontend/intro_screen.h"

#include <algorithm>
#include <cmath>

#include "core/language_table.h"
#include "engine/app/clock.h"
#include "engine/app/window_manager.h"
#include "engine/graphics/render_device.h"
#include "engine/sound/sound.h"
#include "engine/sound/sound_device.h"
#include "engine/sprites/bitmap_font.h"
#include "engine/sprites/cursor.h"
#include "engine/sprites/font_manager.h"
#include "frontend/intro_jumper.h"
#include "frontend/intro_logos.h"
#include "frontend/intro_tracks.h"
#include "gui/dim_overlay.h"
#include "gui/label.h"
#include "gui/widget_sheet.h"

namespace
{

// The intro sound is its own, not shared through the cache.
constexpr uint32_t kOwnSound = 4;

} // namespace

CMIntroScreen::CMIntroScreen(CMWindowManager* windowManager)
    : CMUiElement(windowManager, 0.0f, 0.0f, 1280.0f, 960.0f)
{
    CMRenderDevice* device = windowManager->GetRenderDevice();
    m_figure.Reset(new CMIntroJumper(windowManager, 0.0f, 0.0f, 1280.0f, 960.0f));
    AddChild(m_figure.Get());
    m_makerLogo.Reset(new CMMakerLogo(windowManager, 640.0f, 480.0f));
    m_makerLogo->SetVisible(false);
    AddChild(m_makerLogo.Get());
    m_productLogo.Reset(new CMProductLogo(windowManager, 640.0f, 480.0f));
    m_productLogo->SetVisible(false);
    AddChild(m_productLogo.Get());

    // Placed for the whole text, so the typed line grows to the right from
    // a start that centres the finished line.
    const std::u16string& text = windowManager->GetLanguageTable()->GetText(u"COPYRIGHT");
    CMResourceRef<CMBitmapFont> font(device->GetFontManager()->GetFont(kDefaultFont));
    const float width = std::fabs(
        font->MeasureText(static_cast<uint32_t>(text.size()), 0, text, 28.0f, 1.0f, 1.0f, 0, 0).first);
    // On a scale of 1, a text 600 units wide starts at 640 - 5 - 300 = 335.
    const float x = 640.0f - 5.0f / device->GetHalfwayUiScale() - width / 2.0f;
    // The notice's blue made light enough to read on the black screen; the
    // dark 0x072CA5 stood out from it by less than 2 : 1.
    m_notice.Reset(new CMLabel(windowManager, x, 546.0f, std::u16string(), kDefaultFont, 28.0f, 0x547AF8u,
                               1.0f, 1.0f, 0, 0, -1.0f, -1.0f));
    AddChild(m_notice.Get());

    // The last argument is the start in milliseconds since Start: the first logo's 4.5 s end at
    // 5500, before the second begins at 6300.
    m_makerTrack = std::make_unique<CMIntroLogoFade>(m_makerLogo.Get(), device, 1000);
    m_productTrack = std::make_unique<CMIntroLogoAppear>(m_productLogo.Get(), device, 6300);
    m_noticeTrack = std::make_unique<CMIntroText>(m_notice.Get(), text, 7800);

    m_overlay.Reset(new CMDimOverlay(windowManager));
    m_overlay->SetColour(0x000000u);
    AddChild(m_overlay.Get());

    m_end = kEnd;
    m_sound = CMResourceRef<CMSound>(
        windowManager->GetSoundDevice()->GetSoundCache()->CreateSound(u"Sounds\\intro.ogg", kOwnSound));
    m_musicPending = true;
}

CMIntroScreen::~CMIntroScreen()
{
    // The children leave the tree while the counted members still hold them.
    RemoveAllChildren();
}

uint32_t CMIntroScreen::GetTime() const
{
    return GetWindowManager()->GetClock()->GetElapsed(m_start);
}

void CMIntroScreen::Start()
{
    CMWindowManager* windowManager = GetWindowManager();
    // The figure keeps its own start time, so it is set up in the same frame in which m_start is
    // taken.
    m_figure->Setup();
    m_start = windowManager->GetClock()->GetFrameTime();
    m_musicPending = true;
    windowManager->GetRenderDevice()->SetClearColour(0xFF000000u);
    windowManager->GetRenderDevice()->GetCursor()->SetVisible(false);
    // Puts the tracks into their opening state before the first frame.
    Update();
}

void CMIntroScreen::Update()
{
    CMUiElement::Update();
    const uint32_t t = GetTime();
    m_makerTrack->Update(t);
    m_productTrack->Update(t);
    m_noticeTrack->Update(t);
    // Waits until time has moved on from Start, then plays the sound once.
    if (m_musicPending && t > 0)
    {
        m_musicPending = false;
        m_sound->Play(0, false);
    }
    if (t < m_end)
    {
        m_overlay->SetVisible(false);
    }
    else
    {
        // Picture and music fade out together.
        m_overlay->SetVisible(true);
        // The cap holds the alpha at 255 and the volume at 0 once the fade is over. Halfway
        // through, they are 127 and 0.5.
        const uint32_t d = std::min(t - m_end, kFadeLength);
        m_overlay->SetAlpha(d * 255 / kFadeLength);
        m_sound->SetVolume(1.0f - static_cast<float>(d) / static_cast<float>(kFadeLength));
    }
    // Once: the game object removes the screen only after this frame.
    if (t > m_end + kFadeLength + 500 && !m_finished)
        Finish();
}

bool CMIntroScreen::Skip()
{
    // Taking the smaller value keeps a second skip from restarting a fade that is already running.
    m_end = std::min(m_end, GetTime());
    return true;
}

void CMIntroScreen::Stop()
{
    GetWindowManager()->GetRenderDevice()->SetClearColour(0);
    m_sound->StopAndRewind();
    // Brings the volume back up after the fade.
    m_sound->SetVolume(0.9f);
}

void CMIntroScreen::Finish()
{
    // Set before the event, so that an Update that follows cannot finish the intro again.
    m_finished = true;
    Stop();
    FireEvent(kFinishedEvent);
}
