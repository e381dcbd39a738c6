/*
 * Stores what an error carries and composes the wording that several messages share. The helpers
 * return finished text and keep no state, so they can be used while an exception is being built.
 */
#include "core/exception.h"

CMException::CMException(std::u16string message, std::string source, int32_t line)
    : m_source(std::move(source)), m_line(line), m_message(std::move(message))
{
}

CMException::~CMException() = default;

std::u16string ShortenForMessage(const std::u16string& text)
{
    constexpr size_t kShown = 200;
    if (text.size() <= kShown)
        return text;
    // Lengths count UTF-16 units. If the 200th is the first half of a pair, 199 are kept; with the
    // dots the result has at most 203.
    size_t cut = kShown;
    // Never half a surrogate pair.
    if (text[cut - 1] >= 0xD800 && text[cut - 1] <= 0xDBFF)
        --cut;
    return text.substr(0, cut) + u"...";
}

namespace
{

// The settings program stands beside the game in its program folder.
const char16_t kSettingsProgram[] = u"Setup";

} // namespace

std::u16string GetSettingsAdvice(bool again)
{
    return u"Please run " + std::u16string(kSettingsProgram) + (again ? u" again." : u".");
}

std::u16string GetLanguageAdvice()
{
    return u"Please choose a language in " + std::u16string(kSettingsProgram) + u".";
}

std::u16string WithReasonLine(std::u16string message, const std::u16string& reason)
{
    // Without a reason no line break is added, so the message does not end in an empty line.
    if (!reason.empty())
        message += u"\n" + reason;
    return message;
}

CMExceptionXMLSyntaxError CMExceptionXMLSyntaxError::FromElement(const std::u16string& text, uint32_t line)
{
    std::u16string digits;
    do
    {
        digits.insert(digits.begin(), static_cast<char16_t>(u'0' + line % 10));
        line /= 10;
    } while (line != 0);
    return CMExceptionXMLSyntaxError(text + u" at line " + digits + u".");
}
