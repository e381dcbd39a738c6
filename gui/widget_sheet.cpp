/*
 * Cuts the widgets' frames and sprites out of one shared sheet and wraps the sound and font
 * lookups they need. The patch constructor turns a corner and two sizes into nine rectangles,
 * CreatePixelFrame makes a frame whose borders are measured in screen pixels, and SetSheetCells
 * hands the rectangles to it. ThinFrame joins these steps for small buttons.
 */
#include "gui/widget_sheet.h"

#include <algorithm>

#include "engine/app/window_manager.h"
#include "engine/graphics/render_device.h"
#include "engine/sound/sound.h"
#include "engine/sound/sound_device.h"
#include "engine/sprites/bitmap_font.h"
#include "engine/sprites/font_manager.h"
#include "engine/sprites/nine_slice_frame.h"
#include "engine/sprites/sprite_renderer.h"

void SetSheetCells(CMNineSliceFrame& frame, const CMSheetRect (&cells)[3][3], uint32_t colourKey)
{
    for (uint32_t row = 0; row < 3; ++row)
    {
        for (uint32_t column = 0; column < 3; ++column)
        {
            const CMSheetRect& r = cells[row][column];
            // The edges are inclusive, so a cell one texel wide has right equal to left; only a
            // strictly smaller right marks an empty cell.
            if (r.right < r.left)
                continue;
            // The frame counts its cells from 1 and takes the column first, the array counts from
            // 0 and takes the row first: cells[0][2] becomes cell (3, 1).
            frame.SetCell(column + 1, row + 1, kWidgetSheet, colourKey, r.left, r.top, r.right, r.bottom);
        }
    }
}

CMRenderDevice* DeviceOf(CMWindowManager* windowManager)
{
    return windowManager->GetRenderDevice();
}

CMResourceRef<CMSound> GetWidgetSound(CMWindowManager* windowManager, const char16_t* file)
{
    // Before the sound device is set up there is no cache and no sound.
    CMSoundCache* cache = windowManager->GetSoundDevice()->GetSoundCache();
    return CMResourceRef<CMSound>(cache != nullptr ? cache->GetSound(file, 0) : nullptr);
}

void PlayWidgetSound(const CMResourceRef<CMSound>& sound)
{
    // An empty reference, as GetWidgetSound gives without a cache, plays nothing.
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

CMSheetPatch::CMSheetPatch(float x0, float y0, float border, float middle, bool centre)
{
    const float starts[3] = {0.0f, border, border + middle};
    const float lengths[3] = {border, middle, border};
    for (int row = 0; row < 3; ++row)
    {
        for (int column = 0; column < 3; ++column)
        {
            const float left = x0 + starts[column];
            const float top = y0 + starts[row];
            // Inclusive edges need the minus one: with x0 36, border 1 and middle 2 the columns
            // are 36 to 36, 37 to 38 and 39 to 39.
            cells[row][column] = {left, top, left + lengths[column] - 1.0f, top + lengths[row] - 1.0f};
        }
    }
    // Right below left makes SetSheetCells skip the middle cell.
    if (!centre)
        cells[1][1] = {1.0f, 0.0f, 0.0f, 0.0f};
}

CMCountedPtr<CMNineSliceFrame> CreatePixelFrame(CMWindowManager* windowManager, float width, float height,
                                                float pixels, const CMSheetRect (&cells)[3][3],
                                                uint32_t colourKey)
{
    CMRenderDevice* device = DeviceOf(windowManager);
    // Only the border across is divided by the UI scale. The middle gets what two borders leave,
    // so width must exceed 2 * bx and height 2 * by.
    const float bx = pixels * device->GetUnitsPerPixelX() / device->GetUiScale();
    const float by = pixels * device->GetUnitsPerPixelY();
    CMCountedPtr<CMNineSliceFrame> frame(device->GetSpriteRenderer()->CreateNineSliceFrame(
        bx, width - 2.0f * bx, bx, by, height - 2.0f * by, by, 0.0f, 0.0f));
    SetSheetCells(*frame, cells, colourKey);
    return frame;
}

CMCountedPtr<CMNineSliceFrame> ThinFrame(CMWindowManager* windowManager, float width, float height,
                                         uint32_t look, bool centre)
{
    // The looks lie side by side, four texels apart: look 2 starts at 36 + 8 = 44.
    return CreatePixelFrame(windowManager, width, height, 1.0f,
                            ThinPatch(36.0f + 4.0f * static_cast<float>(look), 200.0f, centre).cells);
}

float MeasureCaption(CMWindowManager* windowManager, const std::u16string& text)
{
    CMResourceRef<CMBitmapFont> font(DeviceOf(windowManager)->GetFontManager()->GetFont(kDefaultFont));
    // Without a line feed find returns npos, the largest size_t, and min then picks the whole
    // text.
    const size_t end = std::min(text.find(u'\n'), text.size());
    return -font->MeasureText(static_cast<uint32_t>(end), 0, text, 24.0f, 1.0f, 1.0f, 0, 0).first;
}
