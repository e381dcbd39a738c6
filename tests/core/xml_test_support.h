#pragma once

#include <functional>
#include <memory>
#include <string>

#include "core/exception.h"
#include "core/xml_element.h"
#include "core/xml_parser.h"
#include "tests/support/temp_folder.h"

namespace xmltest
{

using hvr4test::U16;
using hvr4test::U8;

// Parses UTF-8 test text from line 1.
inline std::unique_ptr<CMXmlElement> Parse(const std::string& text, CMXmlFilter* filter = nullptr)
{
    return ParseXmlText(U16(text).c_str(), 1, filter);
}

inline std::string Written(const CMXmlElement& element, uint32_t depth = 0)
{
    std::u16string out;
    element.Write(out, depth);
    return U8(out);
}

inline std::string Attribute(const CMXmlElement& element, const char16_t* name)
{
    return U8(element.GetAttribute(name));
}

// The message of the exception of type E that `action` throws, or a note
// saying what happened instead.
template <typename E> std::string MessageOf(const std::function<void()>& action)
{
    try
    {
        action();
    }
    catch (const E& e)
    {
        return U8(e.GetMessage());
    }
    catch (const CMException& e)
    {
        return "<other exception: " + U8(e.GetMessage()) + ">";
    }
    return "<no exception>";
}

// A filter that keeps nothing: no element, no text, no comment.
class RejectAll : public CMXmlFilter
{
public:
    bool AcceptElement(const CMXmlElement*, const std::u16string&) override { return false; }
    bool AcceptText(const CMXmlElement*) override { return false; }
    bool AcceptComment(const CMXmlElement*) override { return false; }
};

} // namespace xmltest
