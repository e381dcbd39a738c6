#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/counted_ptr.h"
#include "engine/app/ui_element.h"

class CMCheckBox;
class CMCheckListRowBase;
class CMGridViewport;
class CMLabel;
class CMVerticalScrollBar;

// A row of a check list: a key text, a checked state and a displayed text.
class CMCheckListRowBase : public CMUiElement
{
public:
    CMCheckListRowBase(CMWindowManager* windowManager, float width, float height, const std::u16string& key);
    ~CMCheckListRowBase() override;

    const std::u16string& GetKey() const { return m_key; }
    virtual bool IsChecked() const = 0;
    virtual void SetChecked(bool checked) = 0;
    virtual std::u16string GetText() const = 0;

private:
    std::u16string m_key;
};

// A check box and a text.
class CMCheckListRow : public CMCheckListRowBase
{
public:
    CMCheckListRow(CMWindowManager* windowManager, float width, float height, const std::u16string& text,
                   const std::u16string& key, bool checked);
    ~CMCheckListRow() override;

    bool IsChecked() const override;
    void SetChecked(bool checked) override;
    std::u16string GetText() const override;
    CMLabel* GetLabel() const { return m_label.Get(); }
    CMCheckBox* GetCheckBox() const { return m_checkBox.Get(); }

private:
    CMCountedPtr<CMCheckBox> m_checkBox;
    CMCountedPtr<CMLabel> m_label;
};

// A scrolled list of equal rows in order, row i at i x row height, with the
// scroll bar's count kept current; the row type comes from CreateRow.
class CMRowList : public CMUiElement
{
public:
    CMRowList(CMWindowManager* windowManager, float x, float y, float listWidth, float scrollBarWidth,
              float height, float rowHeight);
    ~CMRowList() override;

    void SetParts(CMGridViewport* viewport, CMVerticalScrollBar* scrollBar);
    CMCheckListRowBase* AddRow(const std::u16string& text, const std::u16string& key, bool checked);
    void Clear();
    // Ordinal order of the texts (code units compared unsigned).
    void Sort();
    size_t GetCount() const { return m_rows.size(); }
    // None for an index past the rows.
    CMCheckListRowBase* GetRow(size_t index) const
    {
        return index < m_rows.size() ? m_rows[index].Get() : nullptr;
    }
    CMVerticalScrollBar* GetScrollBar() const { return m_scrollBar.Get(); }
    CMGridViewport* GetViewport() const { return m_viewport.Get(); }

    virtual CMCheckListRowBase* CreateRow(const std::u16string& text, const std::u16string& key,
                                          bool checked) = 0;

protected:
    float GetListWidth() const { return m_listWidth; }
    float GetRowHeight() const { return m_rowHeight; }

private:
    float m_listWidth;
    float m_rowHeight;
    CMCountedPtr<CMVerticalScrollBar> m_scrollBar;
    CMCountedPtr<CMGridViewport> m_viewport;
    std::vector<CMCountedPtr<CMCheckListRowBase>> m_rows;
};

// A list of named choices with check boxes; the screen reads the keys of the
// ticked rows.
class CMCheckList : public CMRowList
{
public:
    CMCheckList(CMWindowManager* windowManager, float x, float y, float listWidth, float scrollBarWidth,
                float height, float rowHeight);

    CMCheckListRowBase* CreateRow(const std::u16string& text, const std::u16string& key,
                                  bool checked) override;
};
