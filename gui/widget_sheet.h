#pragma once

#include <cstdint>

#include "engine/graphics/resource.h"

class CMD3DDevice;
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

// Sets the cells of a frame from the sheet: cells[row][column], rows and
// columns from the top left; a rectangle whose right is below its left
// leaves its cell empty.
void SetSheetCells(CMNineSliceFrame& frame, const CMSheetRect (&cells)[3][3], uint32_t colourKey = 0);

// The device of the window manager.
CMD3DDevice* DeviceOf(CMWindowManager* windowManager);

// A widget's sound from the sound cache (flags 0), none before the sound
// device has its caches; the cache's errors pass on. Played from its position, priority 0, not looping.
CMResourceRef<CMSound> GetWidgetSound(CMWindowManager* windowManager, const char16_t* file);
void PlayWidgetSound(const CMResourceRef<CMSound>& sound);

// A quad of the sheet (colour key none) of natural size with its pivot at the
// top-left corner; the caller owns it.
CMSpriteQuad* CreateSheetSprite(CMWindowManager* windowManager, const CMSheetRect& rect,
                                uint32_t colourKey = 0);
