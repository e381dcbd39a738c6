/*
 * Cuts the territory out of the first usable locale variable and checks it as plain ASCII letters.
 */
#include "platform/user_locale.h"

#include <cstdlib>

namespace platform
{

std::string GetUserTerritory()
{
    for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"})
    {
        const char* value = std::getenv(variable);
        if (value == nullptr || *value == 0)
            continue;
        // language[_territory][.codeset][@modifier]
        const std::string name(value);
        const size_t underscore = name.find('_');
        // The first non-empty variable decides: LC_ALL=C gives an empty text here even when LANG
        // names a territory.
        if (underscore == std::string::npos)
            return std::string();
        // For "de_CH.UTF-8" the underscore is at 2 and the dot at 5, so two characters are cut.
        const size_t end = name.find_first_of(".@", underscore + 1);
        std::string territory =
            name.substr(underscore + 1, end == std::string::npos ? std::string::npos : end - underscore - 1);
        if (territory.size() != 2)
            return std::string();
        for (char& c : territory)
        {
            if (c >= 'a' && c <= 'z')
                c = static_cast<char>(c - 'a' + 'A');
            else if (c < 'A' || c > 'Z')
                return std::string();
        }
        return territory;
    }
    return std::string();
}

} // namespace platform
