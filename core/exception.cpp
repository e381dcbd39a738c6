#include "core/exception.h"

CMException::CMException(std::u16string message, std::string source, int32_t line)
    : m_source(std::move(source)), m_line(line), m_message(std::move(message))
{
}

CMException::~CMException() = default;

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
