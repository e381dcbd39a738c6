/*
 * Keeps a tree of elements whose attributes can be looked up by name yet are written in the order
 * they were added, and turns such a tree back into text. An element holds its children through
 * counted pointers and its parent through a plain one, so ownership runs downwards only.
 * Destruction and writing both walk the tree with a work list of their own instead of the call
 * stack. Attribute lookups that fail and duplicate additions throw with the element's name and
 * line in the message.
 */
#include "core/xml_element.h"

#include <stdexcept>

#include "core/append_replacing.h"
#include "core/exception.h"
#include "core/quoted_text.h"

namespace
{

// The message form of the XML errors: the text, " at line ", the line and a
// full stop.
std::u16string AtLine(const std::u16string& text, uint32_t line)
{
    std::u16string digits;
    do
    {
        digits.insert(digits.begin(), static_cast<char16_t>(u'0' + line % 10));
        line /= 10;
    } while (line != 0);
    return text + u" at line " + digits + u".";
}

// Words of text cannot hold the characters that end a word, so "&", "<" and
// ">" are written as escapes; otherwise a parsed word such as "&amp;" would be
// saved in a form that no longer reads back.
void AppendEscapedWord(std::u16string& out, std::u16string_view word)
{
    AppendReplacing(out, word, {{u'&', u"&amp;"}, {u'<', u"&lt;"}, {u'>', u"&gt;"}});
}

// Values are written between double quotes, so a quote inside one would end it early; "<" and ">"
// stay as they are.
void AppendEscapedAttribute(std::u16string& out, std::u16string_view value)
{
    AppendReplacing(out, value, {{u'&', u"&amp;"}, {u'"', u"&quot;"}});
}

} // namespace

CMXmlElement::CMXmlElement(uint32_t line) : m_line(line) {}

CMXmlElement::~CMXmlElement()
{
    // A document may be nested deeper than the stack allows recursion, so the
    // subtree is taken apart with a work list: a child that only this tree
    // holds hands its own children over before it is released, so its
    // destructor finds nothing left to descend into.
    std::vector<CMCountedPtr<CMXmlElement>> pending;
    pending.reserve(m_children.size());
    // Pushed in reverse because the list is popped from the back: the first child is taken apart
    // first, and each subtree is finished before the next sibling.
    for (auto it = m_children.rbegin(); it != m_children.rend(); ++it)
        pending.push_back(std::move(*it));
    m_children.clear();
    while (!pending.empty())
    {
        CMCountedPtr<CMXmlElement> child = std::move(pending.back());
        pending.pop_back();
        if (!child)
            continue;
        if (child.GetCount() == 1)
        {
            std::vector<CMCountedPtr<CMXmlElement>>& grandChildren = child->m_children;
            for (auto it = grandChildren.rbegin(); it != grandChildren.rend(); ++it)
                pending.push_back(std::move(*it));
            grandChildren.clear();
        }
        else if (child->m_parent == this)
        {
            // Someone else keeps the child alive; it must not point at us.
            child->m_parent = nullptr;
        }
    }
}

void CMXmlElement::SetName(std::u16string name)
{
    m_name = std::move(name);
}

CMXmlElement* CMXmlElement::CreateChild()
{
    auto child = std::make_unique<CMXmlElement>(0);
    // Taken before ownership moves on. It stays valid as more children are added, since a growing
    // vector relocates the counted pointers and not the elements.
    CMXmlElement* result = child.get();
    AppendChild(std::move(child));
    return result;
}

void CMXmlElement::AppendChild(std::unique_ptr<CMXmlElement> child)
{
    if (!child)
        return;
    child->m_parent = this;
    // The counted pointer takes hold before the unique_ptr lets go, so the element is never
    // without an owner; should push_back throw, `held` releases it.
    CMCountedPtr<CMXmlElement> held(child.get());
    child.release();
    m_children.push_back(std::move(held));
}

void CMXmlElement::AddAttribute(std::u16string name, std::u16string value)
{
    // For a name already present the map keeps the old value, and the throw below comes before any
    // link changes, so the element stays as it was.
    auto [it, inserted] = m_index.try_emplace(std::move(name), Attribute{std::move(value)});
    if (!inserted)
    {
        throw CMExceptionXMLDuplicateAttribute(AtLine(
            u"Attribute " + Quoted(it->first) + u" is defined multiple times for <" + m_name + u">", m_line));
    }
    // Chains the new node behind the last one, because the map itself iterates by name. Adding "y"
    // and then "x" leaves the map as x, y but the chain as y, x, which is the order Write follows.
    if (m_lastAttribute)
        m_lastAttribute->second.next = &*it;
    else
        m_firstAttribute = &*it;
    m_lastAttribute = &*it;
}

void CMXmlElement::SetAttribute(std::u16string name, std::u16string value)
{
    auto it = m_index.find(name);
    if (it != m_index.end())
    {
        // Only the text changes; the node keeps its `next` link and so its place in the written
        // order.
        it->second.value = std::move(value);
        return;
    }
    AddAttribute(std::move(name), std::move(value));
}

const char16_t* CMXmlElement::GetAttribute(std::u16string_view name) const
{
    return GetAttributeOrDefault(name, nullptr);
}

const char16_t* CMXmlElement::GetAttributeOrDefault(std::u16string_view name,
                                                    const char16_t* defaultValue) const
{
    auto it = m_index.find(name);
    if (it != m_index.end())
        return it->second.value.c_str();
    if (defaultValue)
        return defaultValue;
    throw CMExceptionXMLMissingAttribute(
        AtLine(u"Attribute " + Quoted(name) + u" not defined for <" + m_name + u">", m_line));
}

bool CMXmlElement::HasAttribute(std::u16string_view name) const
{
    return m_index.find(name) != m_index.end();
}

const char16_t* CMXmlElement::ChooseAttributeName(const char16_t* a, const char16_t* b, const char16_t* c,
                                                  const char16_t* d) const
{
    // The first null ends the list, and the last name before it is returned without a check. With
    // only a and b given and neither present, the result is b, so a following GetAttribute reports
    // b as missing.
    if (!b || HasAttribute(a))
        return a;
    if (!c || HasAttribute(b))
        return b;
    if (!d || HasAttribute(c))
        return c;
    return d;
}

CMXmlElement* CMXmlElement::GetChild(uint32_t index)
{
    return m_children.at(index).Get();
}

const CMXmlElement* CMXmlElement::GetChild(uint32_t index) const
{
    return m_children.at(index).Get();
}

void CMXmlElement::Write(std::u16string& out, uint32_t depth) const
{
    // Writes the opening part of one node; true when its children follow.
    auto open = [&out](const CMXmlElement& e, uint32_t tabs)
    {
        out.append(tabs, u'\t');
        // A comment or a word yields only its "data" text; its children and other attributes are
        // not written. Without "data", GetAttribute throws.
        if (e.m_name == u"!")
        {
            out += u"<!--";
            out += e.GetAttribute(u"data");
            out += u"-->";
            return false;
        }
        if (e.m_name.empty())
        {
            AppendEscapedWord(out, e.GetAttribute(u"data"));
            return false;
        }
        out += u'<';
        out += e.m_name;
        for (const AttributeIndex::value_type* attribute = e.m_firstAttribute; attribute;
             attribute = attribute->second.next)
        {
            out += u' ';
            out += attribute->first;
            out += u"=\"";
            AppendEscapedAttribute(out, attribute->second.value);
            out += u'"';
        }
        if (e.m_children.empty())
        {
            out += u"/>\n";
            return false;
        }
        out += u">\n";
        return true;
    };

    // An explicit stack instead of recursion: any depth is safe.
    struct Open
    {
        const CMXmlElement* element;
        // Index of the child to write next; once it reaches the child count, the closing tag is
        // due.
        size_t next;
    };
    if (!open(*this, depth))
        return;
    std::vector<Open> stack{{this, 0}};
    while (!stack.empty())
    {
        // The stack holds the open elements from the starting one down to `top`, so its size gives
        // the indentation. With depth 0 and three open elements, `top` sits at 2 tabs and its
        // children at 3.
        const uint32_t tabs = depth + static_cast<uint32_t>(stack.size() - 1);
        Open& top = stack.back();
        if (top.next < top.element->m_children.size())
        {
            // The index advances before the push below, which may reallocate the stack and leave
            // `top` dangling; `top` must not be used after that push.
            const CMXmlElement* child = top.element->m_children[top.next++].Get();
            if (open(*child, tabs + 1))
                stack.push_back({child, 0});
        }
        else
        {
            out.append(tabs, u'\t');
            out += u"</";
            out += top.element->m_name;
            out += u">\n";
            stack.pop_back();
        }
    }
}

std::u16string EscapeXmlAttribute(std::u16string_view text)
{
    std::u16string result;
    result.reserve(text.size());
    AppendEscapedAttribute(result, text);
    return result;
}

// Works in one pass from left to right and does not look again at what it has produced, so
// "&amp;lt;" becomes "&lt;" and not "<".
std::u16string UnescapeXml(std::u16string_view text)
{
    static constexpr struct
    {
        std::u16string_view escape;
        char16_t character;
    } kEscapes[] = {
        {u"&amp;", u'&'}, {u"&quot;", u'"'}, {u"&lt;", u'<'}, {u"&gt;", u'>'}, {u"&apos;", u'\''},
    };
    std::u16string result;
    result.reserve(text.size());
    size_t pos = 0;
    while (pos < text.size())
    {
        const size_t amp = text.find(u'&', pos);
        if (amp == std::u16string_view::npos)
        {
            result.append(text.substr(pos));
            break;
        }
        result.append(text.substr(pos, amp - pos));
        bool known = false;
        for (const auto& entry : kEscapes)
        {
            // substr shortens the piece at the end of the text, so a cut-off escape such as "&am"
            // matches no entry and ends in the throw below.
            if (text.substr(amp, entry.escape.size()) == entry.escape)
            {
                result += entry.character;
                pos = amp + entry.escape.size();
                known = true;
                break;
            }
        }
        if (!known)
            throw CMExceptionXMLSyntaxError::FromElement(u"Invalid escape sequence", 0);
    }
    return result;
}
