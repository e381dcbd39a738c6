#include "core/xml_parser.h"

#include <string_view>
#include <vector>

#include "core/exception.h"
#include "core/quoted_text.h"
#include "core/text_conversion.h"

namespace
{

bool IsWhite(char16_t c)
{
    return c == u' ' || c == u'\n' || c == u'\t' || c == u'\r';
}

// Deeper than any document the game writes; a document nested beyond it is
// damaged or made to hurt, and is refused rather than read as if its root
// held nothing.
constexpr size_t kMaxDepth = 256;

std::u16string Tag(const std::u16string& name)
{
    return u"<" + name + u">";
}

// One pass of a cursor over the text. Elements whose start tag has been read
// but not yet their end tag sit on a heap stack, so nesting depth never
// reaches the machine stack; on an error the stack and with it everything
// built so far is released.
class XmlParser
{
public:
    XmlParser(const char16_t* text, size_t size, uint32_t firstLine, CMXmlFilter* filter)
        : m_text(text, size), m_line(firstLine), m_filter(filter)
    {
    }

    std::unique_ptr<CMXmlElement> Parse()
    {
        std::unique_ptr<CMXmlElement> node;
        for (;;)
        {
            if (!ParseNode(node))
            {
                if (m_open.empty())
                    return node;
                Attach(std::move(node));
            }
            // The children of the innermost open element, up to its end tag
            // or the next child node.
            for (;;)
            {
                const Frame& frame = m_open.back();
                if (AtEnd())
                    Fail(u"No end tag found for " + Tag(frame.name), m_line);
                SkipWhite();
                const char16_t c = Peek();
                if (c == u'/' || c == u'>')
                {
                    Fail(u"Unexpected character \"" + std::u16string(1, c) +
                             u"\" while reading child elements of " + Tag(frame.name),
                         m_line);
                }
                if (c != u'<' || Peek(1) != u'/')
                    break;
                ParseEndTag(frame.name);
                std::unique_ptr<CMXmlElement> done = std::move(m_open.back().element);
                m_open.pop_back();
                if (m_open.empty())
                    return done;
                Attach(std::move(done));
            }
        }
    }

private:
    struct Frame
    {
        std::unique_ptr<CMXmlElement> element; // null when the filter rejected it
        std::u16string name;
        bool rejected;
    };

    bool AtEnd() const { return m_pos >= m_text.size(); }
    char16_t Peek(size_t ahead = 0) const
    {
        return m_pos + ahead < m_text.size() ? m_text[m_pos + ahead] : char16_t(0);
    }

    void SkipWhite()
    {
        while (m_pos < m_text.size() && IsWhite(m_text[m_pos]))
        {
            if (m_text[m_pos] == u'\n')
                ++m_line;
            ++m_pos;
        }
    }

    void CountLines(size_t from, size_t to)
    {
        for (size_t i = from; i < to; ++i)
        {
            if (m_text[i] == u'\n')
                ++m_line;
        }
    }

    // The longest run of characters that can form a name or a word.
    std::u16string_view ReadRun(bool stopAtEquals)
    {
        const size_t start = m_pos;
        while (m_pos < m_text.size())
        {
            const char16_t c = m_text[m_pos];
            if (IsWhite(c) || c == u'<' || c == u'/' || c == u'>' || (stopAtEquals && c == u'='))
                break;
            ++m_pos;
        }
        return m_text.substr(start, m_pos - start);
    }

    [[noreturn]] static void Fail(const std::u16string& text, uint32_t line)
    {
        throw CMExceptionXMLSyntaxError::FromElement(text, line);
    }

    bool InsideRejected() const { return !m_open.empty() && m_open.back().rejected; }
    CMXmlElement* CurrentParent() const { return m_open.empty() ? nullptr : m_open.back().element.get(); }

    // Whether a node under the current parent is kept. Inside a rejected
    // element the filter is still asked, with a null parent, and ignored.
    template <typename Ask> bool Keep(Ask ask)
    {
        const bool insideRejected = InsideRejected();
        if (!m_filter)
            return !insideRejected;
        const bool answer = ask(insideRejected ? nullptr : CurrentParent());
        return answer && !insideRejected;
    }

    std::unique_ptr<CMXmlElement> NewNode(uint32_t line, std::u16string name)
    {
        auto node = std::make_unique<CMXmlElement>(line);
        node->SetName(std::move(name));
        node->SetParent(CurrentParent());
        return node;
    }

    void Attach(std::unique_ptr<CMXmlElement> node)
    {
        if (node && !m_open.back().rejected)
            m_open.back().element->AppendChild(std::move(node));
    }

    // Reads one node. Returns true when an element's start tag was read and
    // its children follow (the element is then on the open stack); false when
    // a whole node was read into `node`, which is null when it was rejected.
    bool ParseNode(std::unique_ptr<CMXmlElement>& node)
    {
        node.reset();
        SkipWhite();
        const char16_t c = Peek();
        if (c == u'/' || c == u'>')
            Fail(u"Unexpected character \"" + std::u16string(1, c) + u"\"", m_line);
        if (m_text.substr(m_pos, 4) == u"<!--")
        {
            ParseComment(node);
            return false;
        }
        if (c == u'<')
        {
            if (Peek(1) == u'/')
                Fail(u"Unexpected character \"/\"", m_line);
            return ParseElement(node);
        }
        ParseWord(node);
        return false;
    }

    void ParseComment(std::unique_ptr<CMXmlElement>& node)
    {
        const uint32_t line = m_line;
        const size_t start = m_pos + 4;
        const size_t end = m_text.find(u"-->", start);
        if (end == std::u16string_view::npos)
            Fail(u"Comment not closed with \"-->\"", line);
        CountLines(start, end);
        m_pos = end + 3;
        if (Keep([this](const CMXmlElement* parent) { return m_filter->AcceptComment(parent); }))
        {
            node = NewNode(line, u"!");
            node->AddAttribute(u"data", std::u16string(m_text.substr(start, end - start)));
        }
    }

    void ParseWord(std::unique_ptr<CMXmlElement>& node)
    {
        const uint32_t line = m_line;
        const std::u16string_view word = ReadRun(false);
        if (!Keep([this](const CMXmlElement* parent) { return m_filter->AcceptText(parent); }))
            return;
        std::u16string data;
        try
        {
            data = UnescapeXml(word);
        }
        catch (const CMExceptionXMLSyntaxError&)
        {
            Fail(u"Invalid escape sequence " + Quoted(word), line);
        }
        node = NewNode(line, u"");
        node->AddAttribute(u"data", std::move(data));
    }

    bool ParseElement(std::unique_ptr<CMXmlElement>& node)
    {
        ++m_pos; // "<"
        SkipWhite();
        const uint32_t nameLine = m_line;
        std::u16string name(ReadRun(false));
        if (name.empty())
            Fail(u"Empty tag name", nameLine);
        const bool keep =
            Keep([this, &name](const CMXmlElement* parent) { return m_filter->AcceptElement(parent, name); });
        if (m_open.size() >= kMaxDepth)
            Fail(u"Too deeply nested element " + Tag(name), nameLine);
        Frame frame{keep ? NewNode(nameLine, name) : nullptr, std::move(name), !keep};
        if (Peek() == u'<')
            Fail(u"Unexpected character \"<\"", nameLine);
        if (AtEnd())
        {
            // Cut off right after the name: the children loop reports the
            // missing end tag.
            m_open.push_back(std::move(frame));
            return true;
        }
        for (;;)
        {
            SkipWhite();
            const char16_t c = Peek();
            if (c == u'>')
            {
                ++m_pos;
                m_open.push_back(std::move(frame));
                return true;
            }
            if (c == u'/')
            {
                if (Peek(1) != u'>')
                    Fail(u"Invalid closing tag", m_line);
                m_pos += 2;
                node = std::move(frame.element);
                return false;
            }
            if (c == u'<')
                Fail(u"Unexpected character \"<\"", m_line);
            ParseAttribute(frame);
        }
    }

    // The four errors of an assignment collapse into "Invalid XML" inside a
    // rejected element.
    [[noreturn]] static void FailAssignment(const Frame& frame, const char16_t* what,
                                            std::u16string_view attribute, uint32_t line)
    {
        if (frame.rejected)
            Fail(u"Invalid XML", line);
        Fail(what + Quoted(attribute) + u" of " + Tag(frame.name), line);
    }

    void ParseAttribute(Frame& frame)
    {
        const uint32_t nameLine = m_line;
        const std::u16string_view name = ReadRun(true);
        const char16_t after = Peek();
        if (after == u'<' || after == u'/' || after == u'>')
        {
            Fail(u"Unexpected character \"" + std::u16string(1, after) + u"\" while reading parameters of " +
                     Tag(frame.name),
                 nameLine);
        }
        if (AtEnd())
            Fail(u"Unexpected end of file while reading parameters of " + Tag(frame.name), nameLine);
        SkipWhite();
        if (Peek() != u'=')
            FailAssignment(frame, u"Equals sign missing in assignment of attribute ", name, m_line);
        ++m_pos;
        SkipWhite();
        if (Peek() != u'"')
            FailAssignment(frame, u"Leading double quote missing in assignment of attribute ", name, m_line);
        const uint32_t openLine = m_line;
        const size_t start = ++m_pos;
        const size_t end = m_text.find(u'"', start);
        if (end == std::u16string_view::npos)
            FailAssignment(frame, u"Trailing double quote missing in assignment of attribute ", name,
                           openLine);
        CountLines(start, end);
        const uint32_t closeLine = m_line;
        m_pos = end + 1;
        const char16_t next = Peek();
        if (!IsWhite(next) && next != u'/' && next != u'>')
            FailAssignment(frame, u"Invalid character after assignment of attribute ", name, closeLine);
        if (frame.rejected)
            return;
        const std::u16string_view raw = m_text.substr(start, end - start);
        std::u16string value;
        try
        {
            value = UnescapeXml(raw);
        }
        catch (const CMExceptionXMLSyntaxError&)
        {
            Fail(u"Invalid escape sequence " + Quoted(raw) + u" in assignment of " + Quoted(name) + u" of " +
                     Tag(frame.name),
                 closeLine);
        }
        frame.element->AddAttribute(std::u16string(name), std::move(value));
    }

    void ParseEndTag(const std::u16string& name)
    {
        m_pos += 2; // "</"
        SkipWhite();
        if (m_text.substr(m_pos, name.size()) != name)
            Fail(u"Mismatching closing tag for " + Tag(name), m_line);
        m_pos += name.size();
        SkipWhite();
        if (Peek() != u'>')
            Fail(u"Invalid closing tag for " + Tag(name), m_line);
        ++m_pos;
    }

    std::u16string_view m_text;
    size_t m_pos = 0;
    uint32_t m_line;
    CMXmlFilter* m_filter;
    std::vector<Frame> m_open;
};

std::unique_ptr<CMXmlElement> ParseWide(const char16_t* text, size_t size, uint32_t firstLine,
                                        CMXmlFilter* filter)
{
    // A NUL inside the text ends it.
    const std::u16string_view view(text, size);
    const size_t nul = view.find(u'\0');
    if (nul != std::u16string_view::npos)
        size = nul;
    return XmlParser(text, size, firstLine, filter).Parse();
}

} // namespace

std::unique_ptr<CMXmlElement> ParseXmlText(const char16_t* text, uint32_t firstLine, CMXmlFilter* filter)
{
    if (!text)
        text = u"";
    return ParseWide(text, std::char_traits<char16_t>::length(text), firstLine, filter);
}

std::unique_ptr<CMXmlElement> ParseXmlBuffer(const uint8_t* bytes, uint32_t size, CMXmlFilter* filter)
{
    if (size >= 2 && size % 2 == 0 && bytes[0] == 0xFF && bytes[1] == 0xFE)
    {
        // UTF-16 little-endian, taken as it is.
        std::u16string text((size - 2) / 2, u'\0');
        for (size_t i = 0; i < text.size(); ++i)
            text[i] = static_cast<char16_t>(bytes[2 + 2 * i] | (bytes[3 + 2 * i] << 8));
        return ParseWide(text.data(), text.size(), 1, filter);
    }
    const uint8_t* utf8 = bytes;
    size_t length = size;
    if (size > 2 && bytes[0] == 0xEF && bytes[1] == 0xBB && bytes[2] == 0xBF)
    {
        utf8 += 3;
        length -= 3;
    }
    if (length == 0)
        throw CMExceptionInvalidFile(u"The file is not UTF8 encoded.");
    std::u16string text;
    try
    {
        // Malformed sequences become U+FFFD; a conversion that fails outright
        // means the image is not text.
        text = Utf8ToWide(std::string(reinterpret_cast<const char*>(utf8), length));
    }
    catch (const CMExceptionInvalidData&)
    {
        throw CMExceptionInvalidFile(u"The file is not UTF8 encoded.");
    }
    return ParseWide(text.data(), text.size(), 1, filter);
}
