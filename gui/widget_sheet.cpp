#include "gui/widget_sheet.h"

#include "engine/app/window_manager.h"
#include "engine/graphics/d3d_device.h"
#include "engine/sound/sound.h"
#include "engine/sound/sound_device.h"
#include "engine/sprites/nine_slice_frame.h"
#include "engine/sprites/sprite_renderer.h"

void SetSheetCells(CMNineSliceFrame& frame, const CMSheetRect (&cells)[3][3], uint32_t colourKey)
{
    for (uint32_t row = 0; row < 3; ++row)
    {
        for (uint32_t column = 0; column < 3; ++column)
        {
            const CMSheetRect& r = cells[row][column];
            if (r.right < r.left)
                continue;
            frame.SetCell(column + 1, row + 1, kWidgetSheet, colourKey, r.left, r.top, r.right, r.bottom);
        }
    }
}

CMD3DDevice* DeviceOf(CMWindowManager* windowManager)
{
    return windowManager->GetD3DDevice();
}

CMResourceRef<CMSound> GetWidgetSound(CMWindowManager* windowManager, const char16_t* file)
{
    // Before the sound device is set up there is no cache and no sound.
    CMSoundCache* cache = windowManager->GetSoundDevice()->GetSoundCache();
    return CMResourceRef<CMSound>(cache != nullptr ? cache->GetSound(file, 0) : nullptr);
}

void PlayWidgetSound(const CMResourceRef<CMSound>& sound)
{
    if (sound)
        sound->Play(0, false);
}

CMSpriteQuad* CreateSheetSprite(CMWindowManager* windowManager, const CMSheetRect& rect, uint32_t colourKey)
{
    return DeviceOf(windowManager)
        ->GetSpriteRenderer()
        ->CreateSprite(kWidgetSheet, colourKey, rect.left, rect.top, rect.right, rect.bottom, -1.0f, -1.0f,
                       0.0f, 0.0f);
}
