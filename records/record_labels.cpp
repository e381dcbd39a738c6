/*
 * Builds the labels of the record tables, so that headers and row cells share one font and size.
 * MakeRecordCells and AddRecordHeader both go through MakeRecordLabel and differ in colour, height
 * and who holds the result.
 */
#include "records/record_labels.h"

#include "core/text_conversion.h"
#include "gui/label.h"
#include "gui/label_cells.h"
#include "gui/widget_sheet.h"

CMLabel* MakeRecordLabel(CMWindowManager* windowManager, float x, float y, const std::u16string& text,
                         uint32_t colour, uint32_t alignment)
{
    // Comes back without a holder: the caller must put it in a counted pointer or hand it on.
    return new CMLabel(windowManager, x, y, text, kDefaultFont, 24.0f, colour, 1.0f, 1.0f, alignment, 0, -1.0f,
                       -1.0f);
}

void MakeRecordCells(CMLabelCells& cells, CMWindowManager* windowManager,
                     std::initializer_list<CMRecordCellPlace> places)
{
    // The cells start empty; a row sets their texts later.
    for (const CMRecordCellPlace& place : places)
        cells.Set(place.cell, MakeRecordLabel(windowManager, place.x, 0.0f, u"", 0xFFFF77u, place.alignment),
                  place.width);
}

void AddRecordHeader(CMUiElement* owner, std::vector<CMCountedPtr<CMLabel>>& held, float x,
                     const std::u16string& text, uint32_t alignment)
{
    CMCountedPtr<CMLabel> label(MakeRecordLabel(owner->GetWindowManager(), x, 160.0f, text, 0xFFFF00u, alignment));
    owner->AddChild(label.Get());
    held.push_back(label);
}

std::u16string RecordLengthText(float length)
{
    // For lengths held as numbers. Those in a player reply are text and get their suffix in
    // ReadPlayerReply.
    return FloatToText(length, 2) + u" m";
}
