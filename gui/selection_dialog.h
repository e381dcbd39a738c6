#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "core/counted_ptr.h"
#include "engine/app/bound_method.h"
#include "engine/app/ui_element.h"
#include "engine/graphics/resource.h"
#include "gui/button_base.h"
#include "gui/panel_dialog.h"
#include "gui/string_order.h"

class CMEditBox;
class CMFlagListButton;
class CMFlagSprite;
class CMLabel;
class CMListView;
class CMNineSlicePanel;
class CMNineSliceFrame;
class CMSound;
class CMTextButton;
class CMVerticalScrollBar;

// Where a dialog reports how it closed: true when the player cancelled.
using CMDialogHandler = CMBoundMethod<void(bool)>;

// A row of the selection dialog: a flag-list button of the display text and
// its key (as nation code) over a marker panel.
class CMTwoLineListItem : public CMUiElement
{
public:
    CMTwoLineListItem(CMWindowManager* windowManager, const std::u16string& key, const std::u16string& text,
                      float x, float y, float width, float height);
    ~CMTwoLineListItem() override;

    const std::u16string& GetText() const { return m_text; }
    const std::u16string& GetKey() const { return m_key; }
    void SetMarked(bool marked);
    bool IsMarked() const;
    CMFlagListButton* GetButton() const { return m_button.Get(); }

private:
    CMCountedPtr<CMNineSlicePanel> m_marker;
    CMCountedPtr<CMFlagListButton> m_button;
    std::u16string m_text;
    std::u16string m_key;
};

// A modal dialog in which the player picks one entry of a named set by
// typing or clicking: the list shows the entries whose text or key matches
// the typed words, and only a text equal to an entry's text (or the empty
// text, when allowed) is accepted. The handler gets false when accepted,
// true when cancelled; the owner then asks for the key.
class CMSelectionDialog : public CMPanelDialog
{
public:
    CMSelectionDialog(CMWindowManager* windowManager, const std::u16string& title, float width,
                      uint32_t visibleRows, const CMDialogHandler& handler);
    template <typename Target, typename Class>
    CMSelectionDialog(CMWindowManager* windowManager, const std::u16string& title, float width,
                      uint32_t visibleRows, Target* target, void (Class::*method)(bool))
        : CMSelectionDialog(windowManager, title, width, visibleRows, CMDialogHandler(target, method))
    {
    }
    ~CMSelectionDialog() override;

    // A display text already present keeps its first key.
    void AddItem(const std::u16string& key, const std::u16string& text);
    void ClearItems() { m_entries.clear(); }
    void SetAllowEmpty(bool allow) { m_allowEmpty = allow; }
    // Modal, an empty field with the keyboard focus, the rows rebuilt.
    void Show();
    // The key of the typed text, or the empty text.
    std::u16string GetSelectedKey() const;

    CMEditBox* GetEditBox() const { return m_edit.Get(); }
    CMListView* GetListView() const { return m_list.Get(); }
    size_t GetRowCount() const { return m_rows.size(); }
    CMTwoLineListItem* GetRow(size_t index) const
    {
        return index < m_rows.size() ? m_rows[index].Get() : nullptr;
    }

    void Accept(int32_t unused = 0);
    void Cancel(int32_t unused = 0);
    void FilterPass(int32_t unused = 0);
    void OnRowClick(int32_t index);

protected:
    void AnswerOk() override { Accept(); }
    void AnswerCancel() override { Cancel(); }

private:
    void Close(bool cancelled);

    CMCountedPtr<CMVerticalScrollBar> m_bar;
    CMCountedPtr<CMListView> m_list;
    CMCountedPtr<CMEditBox> m_edit;
    CMDialogHandler m_handler;
    std::vector<CMCountedPtr<CMTwoLineListItem>> m_rows;
    std::map<std::u16string, std::u16string, CMWStringLess> m_entries;
    bool m_allowEmpty = false;
};

// The one-line field a screen shows for the current choice: the text, the key
// text and the key's flag; the screen opens the dialog on its click.
class CMSelectionListItem : public CMButtonBase
{
public:
    CMSelectionListItem(CMWindowManager* windowManager, const std::u16string& key, const std::u16string& text,
                        float x, float y, float width, float height);
    ~CMSelectionListItem() override;

    void SetTexts(const std::u16string& key, const std::u16string& text);
    // Both labels take the colour; the flag (alpha + 255) / 2.
    void SetTextLook(uint32_t colour, uint32_t alpha);
    const std::u16string& GetKey() const { return m_key; }
    CMLabel* GetTextLabel() const { return m_text.Get(); }
    CMLabel* GetKeyLabel() const { return m_keyLabel.Get(); }
    CMFlagSprite* GetFlag() const { return m_flag.Get(); }

    void ShowNormal() override;
    void ShowHighlighted() override;
    void ShowPressed() override;

private:
    CMCountedPtr<CMNineSliceFrame> m_frame;
    CMCountedPtr<CMLabel> m_text;
    CMCountedPtr<CMLabel> m_keyLabel;
    CMCountedPtr<CMFlagSprite> m_flag;
    CMResourceRef<CMSound> m_highlightSound;
    CMResourceRef<CMSound> m_pressSound;
    std::u16string m_key;
};
