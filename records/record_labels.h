#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "core/counted_ptr.h"

class CMLabel;
class CMLabelCells;
class CMUiElement;
class CMWindowManager;

// The texts of the record screens: "Fonts\default.xml" at size 24, anchored
// at their top; alignment 0 left, 2 right of the anchor.
CMLabel* MakeRecordLabel(CMWindowManager* windowManager, float x, float y, const std::u16string& text,
                         uint32_t colour, uint32_t alignment = 0);
// Where a row's text cell stands: its column, x, alignment and the width its
// text is clipped to (0 for the game's own dates and lengths, which fit).
struct CMRecordCellPlace
{
    uint32_t cell;
    float x;
    uint32_t alignment;
    float width;
};
// Makes the row's text cell (0xFFFF77, at y 0) of every place.
void MakeRecordCells(CMLabelCells& cells, CMWindowManager* windowManager,
                     std::initializer_list<CMRecordCellPlace> places);
// A column header (0xFFFF00) at y 160, added to the owner and kept in `held`.
void AddRecordHeader(CMUiElement* owner, std::vector<CMCountedPtr<CMLabel>>& held, float x,
                     const std::u16string& text, uint32_t alignment = 0);
// The length column's text: two decimals and " m".
std::u16string RecordLengthText(float length);
