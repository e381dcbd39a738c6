// Parses arbitrary bytes as a document file, without and with a filter. Every
// document that reads is written, read again and written again: both written
// forms must agree.
#include "core/exception.h"
#include "core/xml_element.h"
#include "core/xml_parser.h"
#include "tests/fuzz/fuzz_target.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace
{

using fuzztest::Require;

// Decides from the names alone, so runs repeat exactly.
class NameFilter : public CMXmlFilter
{
public:
    bool AcceptElement(const CMXmlElement* parent, const std::u16string& name) override
    {
        size_t hash = name.size();
        for (char16_t c : name)
            hash = hash * 31 + c;
        if (parent && parent->GetParent())
            hash += parent->GetParent()->GetName().size();
        return hash % 4 != 0;
    }
    bool AcceptText(const CMXmlElement* parent) override
    {
        return !parent || parent->GetChildCount() % 2 == 0;
    }
    bool AcceptComment(const CMXmlElement* parent) override
    {
        return parent && parent->GetName().size() % 2 == 0;
    }
};

struct Shape
{
    size_t nodes = 0;
    size_t depth = 0;
    // An element that the written form turns into something else: one named
    // "!" whose data would end the comment early, or a name starting "!--".
    bool ambiguous = false;
};

Shape Measure(const CMXmlElement& root)
{
    Shape shape;
    std::vector<std::pair<const CMXmlElement*, size_t>> stack{{&root, 1}};
    while (!stack.empty())
    {
        auto [e, depth] = stack.back();
        stack.pop_back();
        ++shape.nodes;
        if (depth > shape.depth)
            shape.depth = depth;
        const std::u16string& name = e->GetName();
        if (name.rfind(u"!--", 0) == 0)
            shape.ambiguous = true;
        if (name == u"!" &&
            std::u16string(e->GetAttributeOrDefault(u"data", u"")).find(u"-->") != std::u16string::npos)
            shape.ambiguous = true;
        for (uint32_t i = 0; i < e->GetChildCount(); ++i)
            stack.push_back({e->GetChild(i), depth + 1});
    }
    return shape;
}

void RoundTrip(const CMXmlElement& root)
{
    const Shape shape = Measure(root);
    // The written form indents every line by its depth; keep it small.
    if (shape.nodes * shape.depth > 4000000)
        return;
    std::u16string written;
    try
    {
        root.Write(written, 0);
    }
    catch (const CMExceptionXMLMissingAttribute&)
    {
        // An element named "!" without "data" has no written form.
        return;
    }
    std::unique_ptr<CMXmlElement> again;
    try
    {
        again = ParseXmlText(written.c_str(), 1, nullptr);
    }
    catch (const CMException&)
    {
        Require(shape.ambiguous);
        return;
    }
    Require(again != nullptr);
    std::u16string rewritten;
    again->Write(rewritten, 0);
    Require(shape.ambiguous || rewritten == written);
}

void ParseOnce(const uint8_t* data, size_t size, CMXmlFilter* filter)
{
    std::unique_ptr<CMXmlElement> root;
    try
    {
        root = ParseXmlBuffer(data, static_cast<uint32_t>(size), filter);
    }
    catch (const CMExceptionXML&)
    {
        return;
    }
    catch (const CMExceptionInvalidFile&)
    {
        Require(size == 0 || size == 3);
        return;
    }
    if (root)
        RoundTrip(*root);
    else
        Require(filter != nullptr);
}

} // namespace

HVR4_FUZZ_TARGET(xml)
{
    ParseOnce(data, size, nullptr);
    NameFilter filter;
    ParseOnce(data, size, &filter);
    return 0;
}
