#include "gui/unread_entry.h"

std::u16string NameWithUnreadCause(const std::u16string& name, const std::u16string& cause)
{
    return cause.empty() ? name : name + u" (" + cause + u")";
}
