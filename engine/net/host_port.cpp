/*
 * Splits the text at its first colon, checks both halves in local variables and writes the outputs
 * only after the last check.
 */
#include "engine/net/host_port.h"

namespace
{

bool IsHostCharacter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '-';
}

} // namespace

bool ParseHostPort(const std::string& text, uint16_t defaultPort, std::string& host, uint16_t& port)
{
    const size_t colon = text.find(':');
    // Without a colon, find returns npos and substr takes the whole text as the name.
    const std::string name = text.substr(0, colon);
    if (name.empty() || name.size() > 253)
        return false;
    for (const char c : name)
    {
        if (!IsHostCharacter(c))
            return false;
    }
    uint32_t number = defaultPort;
    if (colon != std::string::npos)
    {
        const std::string digits = text.substr(colon + 1);
        // Five digits reach 99999 at most, so the sum cannot overflow before the range check. A
        // second colon fails as a non-digit.
        if (digits.empty() || digits.size() > 5)
            return false;
        number = 0;
        for (const char c : digits)
        {
            if (c < '0' || c > '9')
                return false;
            number = number * 10 + static_cast<uint32_t>(c - '0');
        }
        if (number == 0 || number > 65535)
            return false;
    }
    host = name;
    port = static_cast<uint16_t>(number);
    return true;
}
