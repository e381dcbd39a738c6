/*
 * Keeps a list button's name and unread cause apart and builds the caption from both whenever
 * either changes, so neither setter loses the other's part.
 */
#include "gui/unread_entry.h"

#include "gui/label.h"

std::u16string NameWithUnreadCause(const std::u16string& name, const std::u16string& cause)
{
    return cause.empty() ? name : name + u" (" + cause + u")";
}

CMListEntryButton::CMListEntryButton(CMWindowManager* windowManager, const std::u16string& name, float x,
                                     float y, float width, float height)
    : CMMenuItemButton(windowManager, name, x, y, width, height), m_name(name)
{
}

void CMListEntryButton::SetName(const std::u16string& name)
{
    m_name = name;
    GetCaption()->SetText(NameWithUnreadCause(m_name, m_unreadCause));
}

void CMListEntryButton::SetUnreadCause(const std::u16string& cause)
{
    m_unreadCause = cause;
    GetCaption()->SetText(NameWithUnreadCause(m_name, m_unreadCause));
    // Only the resting look depends on the cause; a highlighted or pressed button takes the new
    // colour when ShowNormal next runs.
    if (GetVisualState() == kNormal)
        ShowNormal();
}

void CMListEntryButton::ShowNormal()
{
    CMMenuItemButton::ShowNormal();
    if (!m_unreadCause.empty())
        GetCaption()->SetColour(kUnreadEntryColour);
}
