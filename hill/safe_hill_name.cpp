/*
 * Scans the name by UTF-16 units and rejects it at the first forbidden one.
 */
#include "hill/safe_hill_name.h"

bool IsSafeHillName(const std::u16string& name)
{
    if (name.find(u"..") != std::u16string::npos)
        return false;
    for (const char16_t c : name)
    {
        if (c == u'\\' || c == u'/' || c < 0x20 || (c >= 0x7F && c <= 0x9F))
            return false;
    }
    return true;
}
