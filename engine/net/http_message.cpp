/*
 * Renders HTTP messages to text and parses a received reply back into its parts. Parsing walks
 * NUL-terminated text: the response takes version, status and reason from the first line, then
 * passes the position after it to the shared header parser, which fills the header map and keeps
 * the remaining bytes as the body. A head that is cut off ends in a thrown kHttpParseError, and
 * what was stored before the throw stays stored.
 */
#include "engine/net/http_message.h"

#include <cstring>

namespace
{

// Works without the locale; bytes outside A to Z pass unchanged.
char LowerAscii(char c)
{
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

// The position of the byte, searching the NUL-terminated text from `from`;
// npos when a NUL comes first.
size_t FindByte(const char* text, size_t from, char wanted)
{
    for (size_t i = from; text[i] != '\0'; ++i)
    {
        if (text[i] == wanted)
            return i;
    }
    return std::string::npos;
}

// Finds CR LF pairs only; a lone CR or LF counts as text. Reading text[i + 1] stays in bounds,
// since text[i] is not the NUL and the next byte is at worst the terminator.
size_t FindLineEnd(const char* text, size_t from)
{
    for (size_t i = from; text[i] != '\0'; ++i)
    {
        if (text[i] == '\r' && text[i + 1] == '\n')
            return i;
    }
    return std::string::npos;
}

bool IsBlank(char c)
{
    return c == ' ' || c == '\t';
}

// The range from tab to CR also covers line feed, vertical tab and form feed.
bool IsCSpace(char c)
{
    return c == ' ' || (c >= '\t' && c <= '\r');
}

// What "%lu" reads from the text: blanks, an optional sign, decimal digits.
// False when no digit follows. Wraps like the 32-bit reading it stands for;
// a number too large for it reads as the largest.
bool ReadUnsignedLong(const char* text, uint32_t& value)
{
    size_t i = 0;
    while (IsCSpace(text[i]))
        ++i;
    bool negative = false;
    if (text[i] == '+' || text[i] == '-')
    {
        negative = text[i] == '-';
        ++i;
    }
    if (text[i] < '0' || text[i] > '9')
        return false;
    uint64_t number = 0;
    bool overflow = false;
    for (; text[i] >= '0' && text[i] <= '9'; ++i)
    {
        number = number * 10 + static_cast<uint64_t>(text[i] - '0');
        // Clamping after each digit keeps the next multiplication by ten well inside 64 bits,
        // however many digits follow.
        if (number > 0xFFFFFFFFull)
        {
            overflow = true;
            number = 0xFFFFFFFFull;
        }
    }
    // Overflow is settled before the sign: "-2" wraps to 4294967294, but "-5000000000" gives
    // 4294967295.
    if (overflow)
    {
        value = 0xFFFFFFFFu;
        return true;
    }
    value = negative ? static_cast<uint32_t>(0u - static_cast<uint32_t>(number)) : static_cast<uint32_t>(number);
    return true;
}

} // namespace

// Orders the header map, so "HOST" and "host" are one key. When one name is the start of the
// other, the shorter comes first: "Content" before "Content-Type".
bool CMHttpHeaderNameLess::operator()(const std::string& a, const std::string& b) const
{
    const size_t count = a.size() < b.size() ? a.size() : b.size();
    for (size_t i = 0; i < count; ++i)
    {
        const unsigned char x = static_cast<unsigned char>(LowerAscii(a[i]));
        const unsigned char y = static_cast<unsigned char>(LowerAscii(b[i]));
        if (x != y)
            return x < y;
    }
    return a.size() < b.size();
}

void CMHttpMessage::SetHeader(const char* name, const char* value)
{
    m_headers.emplace(name, value);
}

// The pointer leads into the map, so it must not outlive the message.
const std::string* CMHttpMessage::FindHeader(const std::string& name) const
{
    const auto found = m_headers.find(name);
    return found != m_headers.end() ? &found->second : nullptr;
}

void CMHttpMessage::SetBody(const void* bytes, uint32_t length)
{
    const auto* first = static_cast<const uint8_t*>(bytes);
    m_body.assign(first, first + length);
}

std::string CMHttpMessage::RenderHeaders() const
{
    std::string text;
    for (const auto& [name, value] : m_headers)
        text += name + ": " + value + "\r\n";
    return text;
}

// `position` must be the start of a line. Each round of the outer loop reads one header, until an
// empty line ends the block.
void CMHttpMessage::ParseHeaders(const char* text, size_t position, size_t end)
{
    size_t p = position;
    while (!(text[p] == '\r' && text[p + 1] == '\n'))
    {
        const size_t colon = FindByte(text, p, ':');
        if (colon == std::string::npos)
            throw kHttpParseError;
        const std::string name(text + p, colon - p);
        if (text[colon + 1] == '\0')
            throw kHttpParseError;
        std::string value;
        size_t from = colon + 1;
        // Joins folded values: a line that starts with a blank continues the one before, and its
        // leading blanks shrink to one space. "A: b", CR LF, "  c" gives " b c", which the
        // trimming below turns into "b c".
        for (;;)
        {
            const size_t lineEnd = FindLineEnd(text, from);
            if (lineEnd == std::string::npos)
                throw kHttpParseError;
            value.append(text + from, lineEnd - from);
            const size_t next = lineEnd + 2;
            // The block must end with an empty line.
            if (text[next] == '\0')
                throw kHttpParseError;
            if (!IsBlank(text[next]))
            {
                p = next;
                break;
            }
            from = next;
            while (IsBlank(text[from]))
                ++from;
            value += ' ';
        }
        size_t first = 0;
        while (first < value.size() && IsBlank(value[first]))
            ++first;
        size_t last = value.size();
        while (last > first && IsBlank(value[last - 1]))
            --last;
        SetHeader(name.c_str(), value.substr(first, last - first).c_str());
    }
    // Steps over the empty line. The body is measured by `end` and not by a NUL, so it may contain
    // NUL bytes; nothing left gives an empty body.
    p += 2;
    const size_t bodyLength = p < end ? end - p : 0;
    SetBody(text + p, static_cast<uint32_t>(bodyLength));
}

std::string CMHttpRequest::Render() const
{
    return m_method + " " + m_uri + " " + m_version + "\r\n" + RenderHeaders() + "\r\n";
}

// For "HTTP/1.0 200 OK" the spaces are at 8 and 12 and the line ends at 15, so the reason is the
// 15 - 12 - 1 = 2 bytes from 13.
void CMHttpResponse::Parse(const char* text, size_t length)
{
    const size_t firstSpace = FindByte(text, 0, ' ');
    if (firstSpace == std::string::npos)
        throw kHttpParseError;
    m_version.assign(text, firstSpace);
    if (text[firstSpace + 1] == '\0')
        throw kHttpParseError;
    const size_t secondSpace = FindByte(text, firstSpace + 1, ' ');
    if (secondSpace == std::string::npos)
        throw kHttpParseError;
    uint32_t status = 0;
    if (!ReadUnsignedLong(text + firstSpace + 1, status))
        throw kHttpParseError;
    m_status = status;
    if (text[secondSpace + 1] == '\0')
        throw kHttpParseError;
    const size_t lineEnd = FindLineEnd(text, secondSpace + 1);
    if (lineEnd == std::string::npos)
        throw kHttpParseError;
    m_reason.assign(text + secondSpace + 1, lineEnd - secondSpace - 1);
    if (text[lineEnd + 2] == '\0')
        throw kHttpParseError;
    ParseHeaders(text, lineEnd + 2, length);
}

// The status is written as a plain number, so a parsed "007" comes out as "7".
std::string CMHttpResponse::Render() const
{
    return m_version + " " + std::to_string(m_status) + " " + m_reason + "\r\n" + RenderHeaders() + "\r\n";
}
