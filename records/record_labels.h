#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/counted_ptr.h"

class CMLabel;
class CMUiElement;
class CMWindowManager;

// The texts of the record screens: "Fonts\default.xml" at size 24, anchored
// at their top; alignment 0 left, 2 right of the anchor.
CMLabel* MakeRecordLabel(CMWindowManager* windowManager, float x, float y, const std::u16string& text,
                         uint32_t colour, uint32_t alignment = 0);
// A column header (0xFFFF00) at y 160, added to the owner and kept in `held`.
void AddRecordHeader(CMUiElement* owner, std::vector<CMCountedPtr<CMLabel>>& held, float x,
                     const std::u16string& text, uint32_t alignment = 0);
// The length column's text: two decimals and " m".
std::u16string RecordLengthText(float length);
