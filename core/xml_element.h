#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/counted_ptr.h"

// One node of a document in the game's XML dialect. Comments and words of
// text are nodes too: a comment is named "!" and a word has the empty name;
// both keep their text in the attribute "data".
class CMXmlElement
{
public:
    // `line` is the line on which the element's name stood in the text it was
    // read from; 0 for elements built by code.
    explicit CMXmlElement(uint32_t line = 0);
    // Destroys the whole subtree without recursion, so any depth is safe.
    virtual ~CMXmlElement();

    CMXmlElement(const CMXmlElement&) = delete;
    CMXmlElement& operator=(const CMXmlElement&) = delete;

    void SetName(std::u16string name);
    const std::u16string& GetName() const { return m_name; }
    uint32_t GetLine() const { return m_line; }

    CMXmlElement* GetParent() const { return m_parent; }
    // Sets the link only; no children list is touched.
    void SetParent(CMXmlElement* parent) { m_parent = parent; }

    // A new element with line 0 as the last child; the caller names it.
    CMXmlElement* CreateChild();
    // Takes ownership of a newly built element and appends it as the last child.
    void AppendChild(std::unique_ptr<CMXmlElement> child);

    // Appends an attribute; a name the element already has throws
    // CMExceptionXMLDuplicateAttribute.
    void AddAttribute(std::u16string name, std::u16string value);
    // Replaces the value in place when the name exists, else appends.
    void SetAttribute(std::u16string name, std::u16string value);

    // The value, valid while the element lives and the attribute is not set
    // again. A missing name throws CMExceptionXMLMissingAttribute.
    const char16_t* GetAttribute(std::u16string_view name) const;
    // The value, or `defaultValue` itself for a missing name; with a null
    // default a missing name throws as GetAttribute does.
    const char16_t* GetAttributeOrDefault(std::u16string_view name, const char16_t* defaultValue) const;
    bool HasAttribute(std::u16string_view name) const;

    // Picks which spelling of an attribute to read: a when b is null or the
    // element has a; else b when c is null or the element has b; else c when
    // d is null or the element has c; else d.
    const char16_t* ChooseAttributeName(const char16_t* a, const char16_t* b = nullptr,
                                        const char16_t* c = nullptr, const char16_t* d = nullptr) const;

    // Children, comments and words of text included.
    uint32_t GetChildCount() const { return static_cast<uint32_t>(m_children.size()); }
    // An index at or past the count throws std::out_of_range.
    CMXmlElement* GetChild(uint32_t index);
    const CMXmlElement* GetChild(uint32_t index) const;

    // Appends the element and its subtree in the written form, indented by
    // `depth` tabs: one element per line, attribute values escaped; comments
    // as held and words of text with "&", "<" and ">" escaped, neither
    // followed by a line feed.
    void Write(std::u16string& out, uint32_t depth) const;

private:
    // An attribute's value and the next attribute in document order.
    struct Attribute
    {
        std::u16string value;
        const std::pair<const std::u16string, Attribute>* next = nullptr;
    };
    using AttributeIndex = std::map<std::u16string, Attribute, std::less<>>;

    std::u16string m_name;
    uint32_t m_line;
    // The attributes by name. Map nodes never move, so value pointers stay
    // valid while other attributes are added, and the nodes themselves are
    // chained in the order the attributes were added.
    AttributeIndex m_index;
    AttributeIndex::value_type* m_firstAttribute = nullptr;
    AttributeIndex::value_type* m_lastAttribute = nullptr;
    std::vector<CMCountedPtr<CMXmlElement>> m_children;
    CMXmlElement* m_parent = nullptr;
};

// "&" becomes "&amp;" and the double quote "&quot;"; nothing else changes.
std::u16string EscapeXmlAttribute(std::u16string_view text);
// Replaces "&amp;", "&quot;", "&lt;", "&gt;" and "&apos;"; any other "&"
// throws CMExceptionXMLSyntaxError "Invalid escape sequence at line 0.".
std::u16string UnescapeXml(std::u16string_view text);
