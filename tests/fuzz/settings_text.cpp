// Parses arbitrary text as a settings file, checks that no two values share a
// name (ASCII case aside) and that the values survive a format and parse round
// trip unchanged.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <unordered_set>
#include <vector>

#include "platform/settings_store.h"
#include "tests/fuzz/fuzz_target.h"

namespace
{

std::string Folded(std::string name)
{
    for (char& c : name)
    {
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    }
    return name;
}

} // namespace

HVR4_FUZZ_TARGET(settings_text)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::vector<platform::SettingValue> values;
    platform::ParseSettingsText(text, values);

    std::unordered_set<std::string> names;
    for (const platform::SettingValue& value : values)
    {
        if (!names.insert(Folded(value.name)).second)
            abort();
    }

    std::vector<platform::SettingValue> back;
    if (!platform::ParseSettingsText(platform::FormatSettingsText(values), back) ||
        back.size() != values.size())
        abort();
    for (size_t i = 0; i < values.size(); ++i)
    {
        if (back[i].name != values[i].name || back[i].type != values[i].type ||
            back[i].data != values[i].data)
            abort();
    }
    return 0;
}
