#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/counted_ptr.h"
#include "engine/graphics/resource.h"
#include "gui/button_base.h"

class CMButtonGroup;
class CMLabel;
class CMNineSlicePanel;
class CMSound;

// A button that becomes selected when pressed and stays so until another
// member of its group is chosen. Its looks come from the four Show
// operations below; a selected button does not react to hovering.
class CMToggleButton : public CMButtonBase
{
public:
    CMToggleButton(CMWindowManager* windowManager, float x, float y, float width, float height);
    ~CMToggleButton() override;

    // Selected without sound (and the group told), unless already selected.
    void Select();
    // Deselected without event.
    void Deselect();
    bool IsSelected() const { return m_selected; }
    void SetGroup(CMButtonGroup* group, int32_t index)
    {
        m_group = group;
        m_index = index;
    }
    int32_t GetIndex() const { return m_index; }

    void OnClick() override;
    void ShowHighlighted() override;
    void ShowPressed() override;
    void ShowNormal() override;

    virtual void ShowSelected(bool withSound);
    virtual void ShowDeselected();
    virtual void ShowHover();
    virtual void ShowIdle();

private:
    void BecomeSelected(bool withSound);

    bool m_selected = false;
    int32_t m_index = 0;
    CMButtonGroup* m_group = nullptr;
};

// The toggle button with a centred caption and a panel shown while it is
// selected.
class CMTabButton : public CMToggleButton
{
public:
    CMTabButton(CMWindowManager* windowManager, const std::u16string& text, float x, float y, float width,
                float height);
    ~CMTabButton() override;

    void SetCaption(const std::u16string& text);
    CMLabel* GetCaption() const { return m_caption.Get(); }
    CMNineSlicePanel* GetFrame() const { return m_frame.Get(); }

    void ShowSelected(bool withSound) override;
    void ShowDeselected() override;
    void ShowHover() override;
    void ShowIdle() override;

private:
    CMCountedPtr<CMLabel> m_caption;
    CMCountedPtr<CMNineSlicePanel> m_frame;
    CMResourceRef<CMSound> m_highlightSound;
    CMResourceRef<CMSound> m_pressSound;
};

// Radio-style tabs: one page per member, only the selected member's page
// shown; kChange when the selection changes. The members are placed and
// owned by the caller; the pages belong to the group.
class CMButtonGroup : public CMUiElement
{
public:
    CMButtonGroup(CMWindowManager* windowManager, float x, float y, float width, float height);
    ~CMButtonGroup() override;

    // The member's page; the first member is selected at once (no event).
    CMUiElement* AddButton(CMToggleButton* button);
    // Another member selected silently (kChange); an index past the members
    // does nothing.
    void Select(int32_t index);
    void OnButtonSelected(int32_t index);
    int32_t GetSelectedIndex() const { return m_selectedIndex; }
    size_t GetCount() const { return m_members.size(); }
    CMUiElement* GetPage(size_t index) const
    {
        return index < m_pages.size() ? m_pages[index].Get() : nullptr;
    }

private:
    std::vector<CMCountedPtr<CMUiElement>> m_pages;
    std::vector<CMToggleButton*> m_members;
    int32_t m_selectedIndex = 0;
};
