/*
 * Implements buttons that stay selected and the group that ties each of them to a page. A press
 * reaches BecomeSelected through ShowPressed, so the choice falls on the press and not on the
 * click; CMButtonGroup::Select takes the same path without sound. The button marks itself selected
 * and then calls OnButtonSelected, where the group deselects the old member, swaps the pages and
 * fires kChange. The group holds plain pointers to its members, the members one back to the group.
 */
#include "gui/button_group.h"

#include "engine/sound/sound.h"
#include "gui/label.h"
#include "gui/panels.h"
#include "gui/widget_sheet.h"

CMToggleButton::CMToggleButton(CMWindowManager* windowManager, float x, float y, float width, float height)
    : CMButtonBase(windowManager, x, y, width, height)
{
}

CMToggleButton::~CMToggleButton() = default;

void CMToggleButton::BecomeSelected(bool withSound)
{
    if (m_selected)
        return;
    ShowSelected(withSound);
    // Set before the group is told, so a kChange handler finds the button selected, and selecting
    // it again from there returns at once. ShowSelected above still sees the old value.
    m_selected = true;
    if (m_group != nullptr)
        m_group->OnButtonSelected(m_index);
}

void CMToggleButton::Select()
{
    BecomeSelected(false);
}

void CMToggleButton::Deselect()
{
    // The group is not told: a direct call leaves its selected index and the shown page as they
    // were.
    ShowDeselected();
    m_selected = false;
}

void CMToggleButton::OnClick() {}

void CMToggleButton::ShowHighlighted()
{
    if (!m_selected)
        ShowHover();
}

void CMToggleButton::ShowPressed()
{
    BecomeSelected(true);
}

void CMToggleButton::ShowNormal()
{
    if (!m_selected)
        ShowIdle();
}

void CMToggleButton::ShowSelected(bool) {}
void CMToggleButton::ShowDeselected() {}
void CMToggleButton::ShowHover() {}
void CMToggleButton::ShowIdle() {}

CMTabButton::CMTabButton(CMWindowManager* windowManager, const std::u16string& text, float x, float y,
                         float width, float height)
    : CMToggleButton(windowManager, x, y, width, height),
      m_highlightSound(GetWidgetSound(windowManager, kHighlightSound)),
      m_pressSound(GetWidgetSound(windowManager, kPressSound))
{
    m_frame.Reset(new CMNineSlicePanel(windowManager, 0.0f, 0.0f, width, height));
    m_frame->SetAlpha(96);
    m_frame->SetVisible(false);
    AddChild(m_frame.Get());
    m_caption.Reset(new CMLabel(windowManager, width / 2.0f, height / 2.0f - 1.0f, text, kDefaultFont, 24.0f,
                                0xFFFF77u, 1.0f, 1.0f, 1, 1, -1.0f, -1.0f));
    AddChild(m_caption.Get());
}

CMTabButton::~CMTabButton() = default;

void CMTabButton::SetCaption(const std::u16string& text)
{
    m_caption->SetText(text);
}

void CMTabButton::ShowSelected(bool withSound)
{
    m_caption->SetColour(0xEEFFFFu);
    if (withSound)
        PlayWidgetSound(m_pressSound);
    m_frame->SetVisible(true);
}

void CMTabButton::ShowDeselected()
{
    m_caption->SetColour(0xFFFF77u);
    m_frame->SetVisible(false);
}

void CMTabButton::ShowHover()
{
    m_caption->SetColour(0x77FFFFu);
    PlayWidgetSound(m_highlightSound);
}

void CMTabButton::ShowIdle()
{
    m_caption->SetColour(0xFFFF77u);
}

CMButtonGroup::CMButtonGroup(CMWindowManager* windowManager, float x, float y, float width, float height)
    : CMUiElement(windowManager, x, y, width, height)
{
}

CMButtonGroup::~CMButtonGroup()
{
    // The caller owns the members and may keep them longer than the group; without this a later
    // press would call into a destroyed group. Every member must still be alive here.
    for (CMToggleButton* member : m_members)
        member->SetGroup(nullptr, member->GetIndex());
}

CMUiElement* CMButtonGroup::AddButton(CMToggleButton* button)
{
    CMCountedPtr<CMUiElement> page(new CMUiElement(GetWindowManager(), 0.0f, 0.0f, GetWidth(), GetHeight()));
    m_pages.push_back(page);
    AddChild(page.Get());
    button->SetGroup(this, static_cast<int32_t>(m_members.size()));
    m_members.push_back(button);
    if (m_members.size() == 1)
    {
        // Set before Select, so that OnButtonSelected finds the index unchanged and returns
        // without kChange. That is also why the page is shown here by hand.
        m_selectedIndex = 0;
        button->Select();
        page->SetVisible(true);
    }
    else
    {
        page->SetVisible(false);
    }
    return page.Get();
}

void CMButtonGroup::Select(int32_t index)
{
    // An index past the members names none.
    if (index < 0 || static_cast<size_t>(index) >= m_members.size() || index == m_selectedIndex)
        return;
    m_members[static_cast<size_t>(index)]->Select();
}

void CMButtonGroup::OnButtonSelected(int32_t index)
{
    if (index == m_selectedIndex || index < 0 || static_cast<size_t>(index) >= m_members.size())
        return;
    // With member 0 selected and member 2 pressed, member 0 is deselected and page 0 hidden, then
    // page 2 is shown and the index becomes 2. Handlers of kChange therefore read the new index
    // and see the new page.
    if (static_cast<size_t>(m_selectedIndex) < m_members.size())
    {
        m_members[static_cast<size_t>(m_selectedIndex)]->Deselect();
        m_pages[static_cast<size_t>(m_selectedIndex)]->SetVisible(false);
    }
    m_pages[static_cast<size_t>(index)]->SetVisible(true);
    m_selectedIndex = index;
    FireEvent(CMUiEvent::kChange);
}
