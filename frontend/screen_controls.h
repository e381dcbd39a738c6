#pragma once

#include <string>

#include "core/counted_ptr.h"

class CMLabel;
class CMUiElement;
class CMWindowManager;

// The labels of the front end's editing screens: "Fonts\default.xml", size
// 24, letter and line spacing 1, added to `parent`. Alignment 0 left, 2 right
// of x.
CMCountedPtr<CMLabel> AddScreenLabel(CMUiElement* parent, float x, float y, const std::u16string& text,
                                     uint32_t colour = 0xFFFF77u, uint32_t alignment = 0);
