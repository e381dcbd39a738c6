/*
 * Keeps a vector of row elements in step with a viewport and a scroll bar. SetParts has to run
 * first, since AddRow and Clear use both parts without a check. AddRow then gets an element from
 * the virtual CreateRow, places it under the last one and updates the bar's count. CMCheckList
 * passes its parts in from its constructor and creates rows made of a check box and a label.
 */
#include "gui/row_list.h"

#include <algorithm>

#include "engine/graphics/render_device.h"
#include "gui/check_box.h"
#include "gui/grid_viewport.h"
#include "gui/label.h"
#include "gui/scroll_bars.h"
#include "gui/string_order.h"
#include "gui/widget_sheet.h"

CMCheckListRowBase::CMCheckListRowBase(CMWindowManager* windowManager, float width, float height,
                                       const std::u16string& key)
    : CMUiElement(windowManager, 0.0f, 0.0f, width, height), m_key(key)
{
}

CMCheckListRowBase::~CMCheckListRowBase() = default;

CMCheckListRow::CMCheckListRow(CMWindowManager* windowManager, float width, float height,
                               const std::u16string& text, const std::u16string& key, bool checked)
    : CMCheckListRowBase(windowManager, width, height, key)
{
    m_checkBox.Reset(new CMCheckBox(windowManager, 0.0f, 2.5f, 25.0f, 25.0f));
    m_checkBox->SetChecked(checked);
    AddChild(m_checkBox.Get());
    // The text's x shrinks as the UI scale grows: at a scale of 1.25 it starts at 28.
    m_label.Reset(new CMLabel(windowManager, 35.0f / DeviceOf(windowManager)->GetUiScale(), 2.5f, text,
                              kDefaultFont, 24.0f, 0xFFFF77u, 1.0f, 1.0f, 0, 0, -1.0f, -1.0f));
    AddChild(m_label.Get());
}

CMCheckListRow::~CMCheckListRow() = default;

bool CMCheckListRow::IsChecked() const
{
    return m_checkBox->IsChecked();
}

void CMCheckListRow::SetChecked(bool checked)
{
    m_checkBox->SetChecked(checked);
}

std::u16string CMCheckListRow::GetText() const
{
    return m_label->GetText();
}

CMRowList::CMRowList(CMWindowManager* windowManager, float x, float y, float listWidth, float scrollBarWidth,
                     float height, float rowHeight)
    : CMUiElement(windowManager, x, y, listWidth + scrollBarWidth, height), m_listWidth(listWidth),
      m_rowHeight(rowHeight)
{
}

CMRowList::~CMRowList()
{
    // The viewport is null if SetParts never ran. The rows leave it here while m_rows still holds
    // them; the vector is declared last and so is destroyed first.
    if (m_viewport)
        m_viewport->RemoveAllChildren();
}

void CMRowList::SetParts(CMGridViewport* viewport, CMVerticalScrollBar* scrollBar)
{
    m_viewport.Reset(viewport);
    m_scrollBar.Reset(scrollBar);
    AddChild(viewport);
    // Also works out the bar's page size from the viewport, whose height and cell height must
    // therefore be set by now.
    scrollBar->SetTarget(viewport);
    AddChild(scrollBar);
}

CMCheckListRowBase* CMRowList::AddRow(const std::u16string& text, const std::u16string& key, bool checked)
{
    CMCountedPtr<CMCheckListRowBase> row(CreateRow(text, key, checked));
    // The size before the push is the new row's index: with rows 30 high, the fourth goes to 90.
    row->SetPosition(0.0f, static_cast<float>(m_rows.size()) * m_rowHeight);
    m_rows.push_back(row);
    m_viewport->AddChild(row.Get());
    m_scrollBar->SetItemCount(static_cast<uint32_t>(m_rows.size()));
    return row.Get();
}

void CMRowList::Clear()
{
    m_viewport->RemoveAllChildren();
    m_rows.clear();
    // A count of 0 forces the track back to position 0, which scrolls the viewport too if it stood
    // further down.
    m_scrollBar->SetItemCount(0);
}

void CMRowList::Sort()
{
    // Sorting the vector moves nothing on screen; the loop below does that. Rows with equal texts
    // may change places, as std::sort is not stable.
    std::sort(m_rows.begin(), m_rows.end(),
              [](const CMCountedPtr<CMCheckListRowBase>& a, const CMCountedPtr<CMCheckListRowBase>& b)
              { return WStringLess(a->GetText(), b->GetText()); });
    for (size_t i = 0; i < m_rows.size(); ++i)
        m_rows[i]->SetPosition(0.0f, static_cast<float>(i) * m_rowHeight);
}

CMCheckList::CMCheckList(CMWindowManager* windowManager, float x, float y, float listWidth,
                         float scrollBarWidth, float height, float rowHeight)
    : CMRowList(windowManager, x, y, listWidth, scrollBarWidth, height, rowHeight)
{
    // The bar starts at x = listWidth, directly right of the view.
    SetParts(new CMListView(windowManager, 0.0f, 0.0f, listWidth, height, 0.0f, rowHeight),
             new CMVerticalScrollBar(windowManager, listWidth, 0.0f, height));
}

CMCheckListRowBase* CMCheckList::CreateRow(const std::u16string& text, const std::u16string& key,
                                           bool checked)
{
    return new CMCheckListRow(GetWindowManager(), GetListWidth(), GetRowHeight(), text, key, checked);
}
