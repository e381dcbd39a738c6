#pragma once

#include <cstdint>
#include <string>

#include "core/counted_ptr.h"
#include "engine/graphics/resource.h"

class CMRenderDevice;
class CMNineSliceFrame;
class CMSound;
class CMSpriteQuad;
class CMWindowManager;

// The widget sheet every control is cut from, and small helpers shared by
// the widgets that cut it.
inline constexpr const char16_t* kWidgetSheet = u"Sprites\\common-v2.png";
inline constexpr const char16_t* kDefaultFont = u"Fonts\\default.xml";
inline constexpr const char16_t* kHighlightSound = u"Sounds\\highlight.ogg";
inline constexpr const char16_t* kPressSound = u"Sounds\\down.ogg";

// A texel rectangle of the sheet, inclusive.
struct CMSheetRect
{
    float left;
    float top;
    float right;
    float bottom;
};

// The nine cells of a sheet patch: columns and rows of `border` texels at
// the patch's edges around a middle of `middle` texels, from the patch's
// top-left texel (x0, y0). Without centre the middle cell stays empty.
struct CMSheetPatch
{
    CMSheetRect cells[3][3];
    CMSheetPatch(float x0, float y0, float border, float middle, bool centre = true);
};
// The 4 x 4 patches with one-texel borders (panels, list views, arrows,
// tracks) and the 5 x 5 patch at (0, 229) with two-texel borders (edit
// boxes, check boxes, drop-down captions).
inline CMSheetPatch ThinPatch(float x0, float y0, bool centre = true)
{
    return CMSheetPatch(x0, y0, 1.0f, 2.0f, centre);
}
inline CMSheetPatch FieldPatch(bool centre = true)
{
    return CMSheetPatch(0.0f, 229.0f, 2.0f, 1.0f, centre);
}

// A frame of the sheet's cells whose borders are `pixels` screen pixels
// thick: pixels x units per pixel across / A wide, pixels x units per pixel
// down high; the middle takes the rest of width x height.
CMCountedPtr<CMNineSliceFrame> CreatePixelFrame(CMWindowManager* windowManager, float width, float height,
                                                float pixels, const CMSheetRect (&cells)[3][3],
                                                uint32_t colourKey = 0);

// A small button's frame of one-pixel borders from the 4 x 4 patches at
// (36, 200), (40, 200) and (44, 200) for looks 0, 1 and 2 (normal,
// highlighted, pressed); without centre its middle stays empty.
CMCountedPtr<CMNineSliceFrame> ThinFrame(CMWindowManager* windowManager, float width, float height,
                                         uint32_t look, bool centre = true);

// Sets the cells of a frame from the sheet: cells[row][column], rows and
// columns from the top left; a rectangle whose right is below its left
// leaves its cell empty.
void SetSheetCells(CMNineSliceFrame& frame, const CMSheetRect (&cells)[3][3], uint32_t colourKey = 0);

// The device of the window manager.
CMRenderDevice* DeviceOf(CMWindowManager* windowManager);

// A widget's sound from the sound cache (flags 0), none before the sound
// device has its caches; the cache's errors pass on. Played from its position, priority 0, not looping.
CMResourceRef<CMSound> GetWidgetSound(CMWindowManager* windowManager, const char16_t* file);
void PlayWidgetSound(const CMResourceRef<CMSound>& sound);

// The width of a button caption as the dialogs measure it: the first line in
// the default font at size 24, spacing 1.
float MeasureCaption(CMWindowManager* windowManager, const std::u16string& text);

// A quad of the sheet (colour key none) of natural size with its pivot at the
// top-left corner; the caller owns it.
CMSpriteQuad* CreateSheetSprite(CMWindowManager* windowManager, const CMSheetRect& rect,
                                uint32_t colourKey = 0);
