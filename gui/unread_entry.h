#pragma once

#include <cstdint>
#include <string>

#include "gui/buttons.h"

// A list's entry whose file cannot be read stands out the same way in every
// list: its name red, followed by a few words on why.
constexpr uint32_t kUnreadEntryColour = 0xFF0000u;

// `name` as the entry's row shows it: followed by `cause` in brackets, or as
// it is when `cause` is empty (the file reads).
std::u16string NameWithUnreadCause(const std::u16string& name, const std::u16string& cause);

// The button of a list's entry that shows its name as NameWithUnreadCause
// does, red at rest while the cause is not empty; pointed at or pressed it
// answers as any other.
class CMListEntryButton : public CMMenuItemButton
{
public:
    CMListEntryButton(CMWindowManager* windowManager, const std::u16string& name, float x, float y,
                      float width, float height);

    void SetName(const std::u16string& name);
    const std::u16string& GetName() const { return m_name; }
    void SetUnreadCause(const std::u16string& cause);
    const std::u16string& GetUnreadCause() const { return m_unreadCause; }

    void ShowNormal() override;

private:
    std::u16string m_name;
    std::u16string m_unreadCause;
};
