#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/counted_ptr.h"

class CMLabel;
class CMUiElement;

// The room a row keeps between the end of one column's text and the next
// column.
constexpr float kColumnGap = 8.0f;

// The text cells of a list row, one per column of the row's own `Cell`
// enum. A row fills and reads its columns through one pair of calls instead
// of a setter and a getter per column; a column the row leaves without a
// label reads as an empty text and ignores what is written to it.
class CMLabelCells
{
public:
    explicit CMLabelCells(uint32_t count);
    ~CMLabelCells();

    // Takes the label of a column. A width above 0 is the column's: the
    // label's text is clipped to it (CMLabel::SetClipWidth), so that a name
    // or a peer's text of any length never runs into the next column. A cell
    // whose texts the game makes from bounded numbers passes 0. A column
    // past the count is a fault of the row: the label is destroyed and
    // nothing changes.
    void Set(uint32_t column, CMLabel* label, float width);
    // A width above 0 makes a column's texts fit it whole: a wider text is
    // written in smaller letters (never larger than the label's own size)
    // instead of being cut, as a figure must be read whole. For the columns
    // of the row's own figures, whose length a peer decides (a place).
    void SetFitWidth(uint32_t column, float width);
    // Puts the labels of columns [first, end) into the row, in column order.
    void AddTo(CMUiElement& row, uint32_t first = 0, uint32_t end = UINT32_MAX) const;

    void SetText(uint32_t column, const std::u16string& text);
    const std::u16string& GetText(uint32_t column) const;
    void SetColour(uint32_t column, uint32_t colour);
    // Every cell of the row in one colour.
    void SetColourAll(uint32_t colour);
    CMLabel* Get(uint32_t column) const;
    uint32_t GetCount() const { return static_cast<uint32_t>(m_labels.size()); }

private:
    // A column whose texts fit its width: the width and the label's own size.
    struct Fit
    {
        float width = 0.0f;
        float size = 0.0f;
    };

    std::vector<CMCountedPtr<CMLabel>> m_labels;
    std::vector<Fit> m_fits;
};
