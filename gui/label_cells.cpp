/*
 * Keeps a label and a fitting rule for each column in two vectors that share one index and keep
 * the size given at construction. A row hands over its labels first, then sets fitting widths and
 * adds the labels to itself. Later reads and writes go through Get, which gives null for an unset
 * or out-of-range column.
 */
#include "gui/label_cells.h"

#include <algorithm>
#include <utility>

#include "gui/label.h"

CMLabelCells::CMLabelCells(uint32_t count) : m_labels(count), m_fits(count) {}

CMLabelCells::~CMLabelCells() = default;

void CMLabelCells::Set(uint32_t column, CMLabel* label, float width)
{
    // The reference is taken before the range check, so the early return lets go of a label that
    // no column takes.
    CMCountedPtr<CMLabel> held(label);
    if (column >= m_labels.size())
        return;
    if (width > 0.0f)
        label->SetClipWidth(width);
    m_labels[column] = std::move(held);
}

void CMLabelCells::SetFitWidth(uint32_t column, float width)
{
    if (CMLabel* label = Get(column))
        m_fits[column] = {width, label->GetTextSize()};
}

void CMLabelCells::AddTo(CMUiElement& row, uint32_t first, uint32_t end) const
{
    end = std::min<uint32_t>(end, GetCount());
    for (uint32_t column = first; column < end; ++column)
        if (m_labels[column])
            row.AddChild(m_labels[column].Get());
}

void CMLabelCells::SetText(uint32_t column, const std::u16string& text)
{
    CMLabel* label = Get(column);
    if (label == nullptr)
        return;
    const Fit& fit = m_fits[column];
    // The fit starts from the recorded size, not the current one, so a short text after a long one
    // gets its larger letters back.
    if (fit.width > 0.0f)
        label->SetTextSizeInPlace(label->GetSizeToFit(text, fit.size, fit.width));
    label->SetText(text);
}

const std::u16string& CMLabelCells::GetText(uint32_t column) const
{
    static const std::u16string kEmpty;
    const CMLabel* label = Get(column);
    return label ? label->GetText() : kEmpty;
}

void CMLabelCells::SetColour(uint32_t column, uint32_t colour)
{
    if (CMLabel* label = Get(column))
        label->SetColour(colour);
}

void CMLabelCells::SetColourAll(uint32_t colour)
{
    for (uint32_t column = 0; column < GetCount(); ++column)
        SetColour(column, colour);
}

CMLabel* CMLabelCells::Get(uint32_t column) const
{
    return column < m_labels.size() ? m_labels[column].Get() : nullptr;
}
