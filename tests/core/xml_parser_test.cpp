/*
 * Pins down what the XML parser accepts, what it builds and what it reports. Tests feed it wide
 * text through ParseXmlText or raw bytes through ParseXmlBuffer, which decodes the bytes first,
 * and then inspect the tree or the exact error message. Filters are asked about nodes during
 * parsing and decide which are built; rejected parts are still read for structure. Because
 * messages carry line numbers, many inputs contain line feeds purely to show where counting stands
 * when an error is raised.
 */
#include "core/xml_parser.h"

#include <gtest/gtest.h>

#include <vector>

#include "core/text_conversion.h"
#include "tests/core/xml_test_support.h"
#include "tests/support/text_bytes.h"

namespace
{

using namespace xmltest;
using hvr4test::Bytes;

// Rejects elements of one name and records every question it is asked.
class RecordingFilter : public CMXmlFilter
{
public:
    // By default elements named "drop" are rejected and all words and comments are accepted. The
    // two flags allow a test to refuse words or comments separately.
    explicit RecordingFilter(std::u16string rejected = u"drop", bool acceptText = true,
                             bool acceptComments = true)
        : m_rejected(std::move(rejected)), m_acceptText(acceptText), m_acceptComments(acceptComments)
    {
    }

    // The question is logged before the answer is given, so rejected nodes appear in the log too.
    bool AcceptElement(const CMXmlElement* parent, const std::u16string& name) override
    {
        m_log.push_back("element " + U8(name) + " in " + Describe(parent));
        return name != m_rejected;
    }
    bool AcceptText(const CMXmlElement* parent) override
    {
        m_log.push_back("text in " + Describe(parent));
        return m_acceptText;
    }
    bool AcceptComment(const CMXmlElement* parent) override
    {
        m_log.push_back("comment in " + Describe(parent));
        return m_acceptComments;
    }

    const std::vector<std::string>& Log() const { return m_log; }

private:
    // The parent's name and its own parent's, which must already be linked.
    static std::string Describe(const CMXmlElement* parent)
    {
        // The parser passes null for the root and for nodes inside a rejected element, since no
        // parent has been built in either case.
        if (!parent)
            return "null";
        std::string text = U8(parent->GetName());
        // Reading the grandparent's name works only if the parser links an element to its parent
        // before asking about its children. A node in "keep" under "root" is logged as
        // "keep/root".
        if (parent->GetParent())
            text += "/" + U8(parent->GetParent()->GetName()) + "";
        return text;
    }

    std::u16string m_rejected;
    bool m_acceptText;
    bool m_acceptComments;
    std::vector<std::string> m_log;
};

// Pairs an input with the complete message it must produce, line number included.
struct ErrorCase
{
    const char* text;
    const char* message;
};

// Every syntax error with the line it reports.
TEST(XmlParser, SyntaxErrorMessagesAndLines)
{
    const ErrorCase cases[] = {
        {"  /a", "Unexpected character \"/\" at line 1."},
        {"\n\n>", "Unexpected character \">\" at line 3."},
        {"\n<!-- not\nclosed --", "Comment not closed with \"-->\" at line 2."},
        {"\n</a>", "Unexpected character \"/\" at line 2."},
        {"<\n>", "Empty tag name at line 2."},
        {"<", "Empty tag name at line 1."},
        {"< /a>", "Empty tag name at line 1."},
        {"\n<a<b>", "Unexpected character \"<\" at line 2."},
        {"<a\n/ >", "Invalid closing tag at line 2."},
        {"<a x=\"1\"/", "Invalid closing tag at line 1."},
        {"<a\n\n<b>", "Unexpected character \"<\" at line 3."},
        {"<a\nb<", "Unexpected character \"<\" while reading parameters of <a> at line 2."},
        {"<a\nb/>", "Unexpected character \"/\" while reading parameters of <a> at line 2."},
        {"<a b>", "Unexpected character \">\" while reading parameters of <a> at line 1."},
        {"<a \nb", "Unexpected end of file while reading parameters of <a> at line 2."},
        {"<a ", "Unexpected end of file while reading parameters of <a> at line 1."},
        {"<a x=\"1\" ", "Unexpected end of file while reading parameters of <a> at line 1."},
        {"<a b\n c=\"1\"/>", "Equals sign missing in assignment of attribute \"b\" of <a> at line 2."},
        {"<a b \n", "Equals sign missing in assignment of attribute \"b\" of <a> at line 2."},
        {"<a b=\n1/>", "Leading double quote missing in assignment of attribute \"b\" of <a> at line 2."},
        {"<a\nb=\"1\n\n", "Trailing double quote missing in assignment of attribute \"b\" of <a> at line 2."},
        {"<a b=\"1\n\"c=\"2\"/>", "Invalid character after assignment of attribute \"b\" of <a> at line 2."},
        {"<a b=\"1\"", "Invalid character after assignment of attribute \"b\" of <a> at line 1."},
        {"<item a=\"1\"b=\"2\"/>",
         "Invalid character after assignment of attribute \"a\" of <item> at line 1."},
        {"<a b=\"x\n&bad;\"/>",
         "Invalid escape sequence \"x\n&bad;\" in assignment of \"b\" of <a> at line 2."},
        {"<a b=\"&#65;\"/>", "Invalid escape sequence \"&#65;\" in assignment of \"b\" of <a> at line 1."},
        {"<a>\n<b/>\n", "No end tag found for <a> at line 3."},
        {"<a", "No end tag found for <a> at line 1."},
        {"<a>", "No end tag found for <a> at line 1."},
        {"<a><b>\n</b>", "No end tag found for <a> at line 2."},
        {"<a>\n /", "Unexpected character \"/\" while reading child elements of <a> at line 2."},
        {"<a>x>", "Unexpected character \">\" while reading child elements of <a> at line 1."},
        {"<a>x/y</a>", "Unexpected character \"/\" while reading child elements of <a> at line 1."},
        {"<a>\n</\nb>", "Mismatching closing tag for <a> at line 3."},
        {"<a></b>", "Mismatching closing tag for <a> at line 1."},
        {"<a></A>", "Mismatching closing tag for <a> at line 1."},
        {"<ab></a>", "Mismatching closing tag for <ab> at line 1."},
        {"<a></ab>", "Invalid closing tag for <a> at line 1."},
        {"<a></a\n\nx", "Invalid closing tag for <a> at line 3."},
        {"<a></a", "Invalid closing tag for <a> at line 1."},
        {"<a>\n\nx&y</a>", "Invalid escape sequence \"x&y\" at line 3."},
        {"&", "Invalid escape sequence \"&\" at line 1."},
        {"<?xml version=\"1.0\"?><a/>",
         "Invalid character after assignment of attribute \"version\" of <?xml> at line 1."},
        {"<?xml version=\"1.0\" ?>\n<a/>",
         "Unexpected character \">\" while reading parameters of <?xml> at line 1."},
        // Line feeds inside values and comments count; carriage returns do not.
        {"<a>\r\n<b/>\r\n<c x=\"1\"y=\"\"/>",
         "Invalid character after assignment of attribute \"x\" of <c> at line 3."},
        {"<a x=\"1\n2\">\n<!--\n\n-->\n<b></c>", "Mismatching closing tag for <b> at line 6."},
    };
    for (const ErrorCase& c : cases)
    {
        // The input is attached to the assertion so that a failure shows which case it was.
        EXPECT_EQ(MessageOf<CMExceptionXMLSyntaxError>([&] { Parse(c.text); }), c.message) << c.text;
    }
}

TEST(XmlParser, FirstLineNumberIsTheCallers)
{
    // Counting starts at the number given, even 0, and the single line feed moves it to 1.
    EXPECT_EQ(MessageOf<CMExceptionXMLSyntaxError>([] { ParseXmlText(u"\n<a>", 0, nullptr); }),
              "No end tag found for <a> at line 1.");
    // Two line feeds before the root give 40 + 2 = 42, and the one before the child gives 43.
    auto root = ParseXmlText(u"\n\n<a>\n<b/></a>", 40, nullptr);
    EXPECT_EQ(root->GetLine(), 42u);
    EXPECT_EQ(root->GetChild(0)->GetLine(), 43u);
}

TEST(XmlParser, RepeatedAttributeIsADuplicateErrorWithTheElementsLine)
{
    EXPECT_EQ(MessageOf<CMExceptionXMLDuplicateAttribute>([] { Parse("<r>\n<a x=\"1\"\n x=\"2\"/></r>"); }),
              "Attribute \"x\" is defined multiple times for <a> at line 2.");
}

TEST(XmlParser, ReadsElementsAttributesCommentsAndWords)
{
    // The first node becomes the root whatever its kind, so a leading comment is returned as the
    // document.
    auto root = Parse("<!-- not the root -->");
    EXPECT_EQ(root->GetName(), u"!");
    EXPECT_EQ(Attribute(*root, u"data"), " not the root ");

    root = Parse("\n< item a = \"1\"\tb\n=\n\"x\ny\"  empty=\"\" >\n"
                 "<!-- a -- b -->one two\tthree\r\nfour&amp;&lt;&gt;&quot;&apos;"
                 "<child v=\"&amp;&quot;&lt;&gt;&apos;<>\"/></item\n > trailing </garbage");
    ASSERT_TRUE(root);
    EXPECT_EQ(root->GetName(), u"item");
    EXPECT_EQ(root->GetLine(), 2u);
    EXPECT_EQ(root->GetParent(), nullptr);
    EXPECT_EQ(Attribute(*root, u"a"), "1");
    EXPECT_EQ(Attribute(*root, u"b"), "x\ny");
    EXPECT_EQ(Attribute(*root, u"empty"), "");
    // The comment takes index 0, the words 1 to 4 and the child element 5. Blanks between them
    // separate words and leave no nodes of their own.
    ASSERT_EQ(root->GetChildCount(), 6u);
    const char* words[] = {"one", "two", "three", "four&<>\"'"};
    EXPECT_EQ(root->GetChild(0)->GetName(), u"!");
    EXPECT_EQ(Attribute(*root->GetChild(0), u"data"), " a -- b ");
    EXPECT_EQ(root->GetChild(0)->GetLine(), 6u);
    for (uint32_t i = 0; i < 4; ++i)
    {
        const CMXmlElement* word = root->GetChild(1 + i);
        EXPECT_EQ(word->GetName(), u"");
        EXPECT_EQ(Attribute(*word, u"data"), words[i]);
        EXPECT_EQ(word->GetParent(), root.get());
        EXPECT_EQ(word->GetLine(), i < 3 ? 6u : 7u);
    }
    const CMXmlElement* child = root->GetChild(5);
    EXPECT_EQ(child->GetName(), u"child");
    EXPECT_EQ(Attribute(*child, u"v"), "&\"<>'<>");
    EXPECT_EQ(child->GetParent(), root.get());
    // An attribute name may be empty.
    root = Parse("<a =\"v\"/>");
    EXPECT_EQ(Attribute(*root, u""), "v");
}

// Blanks may follow "<" or "</" and may precede ">". Once the root is closed, reading stops, so
// even broken text behind it raises no error.
TEST(XmlParser, AcceptedOddities)
{
    for (const char* text : {"<a></a >", "<a ></a>", "< a/>", "<a/> <b", "<a></ a\t>", "<a/>>>>"})
    {
        auto root = Parse(text);
        ASSERT_TRUE(root) << text;
        EXPECT_EQ(root->GetName(), u"a") << text;
        EXPECT_EQ(root->GetChildCount(), 0u) << text;
    }
    // "<!" without the dashes is just an element name.
    EXPECT_EQ(Parse("<!x/>")->GetName(), u"!x");
    // A value may hold angle brackets and slashes.
    EXPECT_EQ(Attribute(*Parse("<a v=\"</a>\"/>"), u"v"), "</a>");
}

TEST(XmlParser, BlankTextIsAnEmptyWord)
{
    // Null is accepted as empty text. The cast is needed because the braced list must deduce a
    // single pointer type, which a bare nullptr would prevent.
    for (const char16_t* text : {u"", u" \r\n\t", static_cast<const char16_t*>(nullptr)})
    {
        auto root = ParseXmlText(text, 1, nullptr);
        ASSERT_TRUE(root);
        EXPECT_EQ(root->GetName(), u"");
        EXPECT_EQ(Attribute(*root, u"data"), "");
        EXPECT_EQ(root->GetChildCount(), 0u);
    }
    // A word first is the whole document; the rest is not looked at.
    auto root = Parse("  word <a/> >>> &bad;");
    EXPECT_EQ(root->GetName(), u"");
    EXPECT_EQ(Attribute(*root, u"data"), "word");
}

// The filter is questioned in document order, also about nodes inside a rejected element, but
// accepting those builds nothing. Attributes of a rejected element are passed over without
// decoding or storing, so neither the bad escape nor the repeated "b" in "drop" is an error.
TEST(XmlParser, FilterIsAskedAboutEveryNodeAndRejectedPartsAreNotBuilt)
{
    RecordingFilter filter;
    auto root = Parse("<root>\n"
                      "  <keep a=\"1\"><x/>w<!--c--></keep>\n"
                      "  <drop b=\"&bad;\" b=\"again\"><y/>t&bad;<!--d--><z></z></drop>\n"
                      "  <after/>\n"
                      "</root>",
                      &filter);
    ASSERT_TRUE(root);
    // Nodes in "keep" are logged with a linked parent, nodes in "drop" with null. The entry for
    // "after" names root again, which shows that building resumes once the rejected element is
    // closed.
    const std::vector<std::string> expected = {
        "element root in null", "element keep in root", "element x in keep/root", "text in keep/root",
        "comment in keep/root", "element drop in root", "element y in null",      "text in null",
        "comment in null",      "element z in null",    "element after in root",
    };
    EXPECT_EQ(filter.Log(), expected);
    EXPECT_EQ(Written(*root), "<root>\n"
                              "\t<keep a=\"1\">\n"
                              "\t\t<x/>\n"
                              "\t\tw\t\t<!--c-->\t</keep>\n"
                              "\t<after/>\n"
                              "</root>\n");
}

// Dropped words and comments leave no gap, so the element "e" moves up to index 0.
TEST(XmlParser, FilterCanDropWordsAndComments)
{
    RecordingFilter filter(u"none", false, false);
    auto root = Parse("<r>a <!--c--> b<e/></r>", &filter);
    ASSERT_EQ(root->GetChildCount(), 1u);
    EXPECT_EQ(root->GetChild(0)->GetName(), u"e");

    RecordingFilter rejectsText(u"none", false, true);
    // When the first node is a rejected word or comment, there is no root and the result is null.
    EXPECT_EQ(Parse("word", &rejectsText), nullptr);
    EXPECT_EQ(Parse("<!--c-->", &filter), nullptr);
}

// Rejecting the root skips its contents but does not switch off checking: the bad escape is
// ignored, while the mismatched end tag below it still throws with its normal message.
TEST(XmlParser, RejectedRootGivesNothingButIsStillChecked)
{
    RecordingFilter filter(u"root");
    EXPECT_EQ(Parse("<root x=\"&bad;\"><a><b/></a></root>", &filter), nullptr);
    EXPECT_EQ(MessageOf<CMExceptionXMLSyntaxError>([&] { Parse("<root><a>\n</b></root>", &filter); }),
              "Mismatching closing tag for <a> at line 2.");
}

TEST(XmlParser, RejectedElementsReportAssignmentErrorsAsInvalidXml)
{
    // Inside a rejected element, a missing equals sign, a missing quote or a bad character after a
    // value gives the short message without names. This also holds for <in>, whose name the filter
    // would accept, because it sits in a rejected parent. Bad escapes in words are not examined
    // there, so "x&y" passes and the error is the missing end tag of <r>.
    const ErrorCase cases[] = {
        {"<r>\n<drop b c=\"1\"/></r>", "Invalid XML at line 2."},
        {"<r><drop b=\n1/></r>", "Invalid XML at line 2."},
        {"<r><drop\nb=\"1\n\n", "Invalid XML at line 2."},
        {"<r><drop b=\"1\n\"c=\"2\"/></r>", "Invalid XML at line 2."},
        {"<r><drop><in b c=\"1\"/></drop></r>", "Invalid XML at line 1."},
        // Other errors keep their messages inside rejected elements.
        {"<r><drop b></drop></r>",
         "Unexpected character \">\" while reading parameters of <drop> at line 1."},
        {"<r><drop>\n</x></r>", "Mismatching closing tag for <drop> at line 2."},
        {"<r><drop>x&y</drop>", "No end tag found for <r> at line 1."},
        {"<r><drop><in>\n</drop></r>", "Mismatching closing tag for <in> at line 2."},
        // Outside the rejected element the full messages apply again.
        {"<r><drop/><keep b c=\"1\"/></r>",
         "Equals sign missing in assignment of attribute \"b\" of <keep> at line 1."},
    };
    for (const ErrorCase& c : cases)
    {
        RecordingFilter filter;
        EXPECT_EQ(MessageOf<CMExceptionXMLSyntaxError>([&] { Parse(c.text, &filter); }), c.message) << c.text;
    }
}

// A filter that keeps only the first "entry" of a list, by looking at the
// parent it is given.
class FirstEntryFilter : public CMXmlFilter
{
public:
    bool AcceptElement(const CMXmlElement* parent, const std::u16string& name) override
    {
        // Null means the root, which must be accepted for anything to be built. Elements inside a
        // rejected entry arrive here as well, and accepting them has no effect.
        if (!parent)
            return true;
        // The name is tested first, so other elements do not advance the counter. The first entry
        // sees 0 and is kept, the second sees 1 and is rejected.
        return name == u"entry" && m_entries++ == 0;
    }
    bool AcceptText(const CMXmlElement*) override { return false; }
    bool AcceptComment(const CMXmlElement*) override { return false; }

private:
    // Carries over from one parse to the next, so a filter object serves one document.
    int m_entries = 0;
};

// The nested entry in the second one is asked about with a null parent and accepted, yet it does
// not appear in the output because its container was rejected.
TEST(XmlParser, FilterKeepsTheFirstEntryOnly)
{
    FirstEntryFilter filter;
    auto root =
        Parse("<list><entry n=\"1\"/><entry n=\"2\"><entry/></entry>text<!--c--><other/></list>", &filter);
    EXPECT_EQ(Written(*root), "<list>\n\t<entry n=\"1\"/>\n</list>\n");
}

// Parses a raw byte image without a filter. The byte count is narrowed to 32 bits, which is ample
// for these inputs.
std::unique_ptr<CMXmlElement> ParseBytes(const std::vector<uint8_t>& bytes)
{
    return ParseXmlBuffer(bytes.data(), static_cast<uint32_t>(bytes.size()), nullptr);
}

std::vector<uint8_t> Utf16le(const std::u16string& text, bool bom = true)
{
    std::vector<uint8_t> bytes;
    if (bom)
    {
        bytes.push_back(0xFF);
        bytes.push_back(0xFE);
    }
    for (char16_t c : text)
    {
        bytes.push_back(static_cast<uint8_t>(c & 0xFF));
        bytes.push_back(static_cast<uint8_t>(c >> 8));
    }
    return bytes;
}

TEST(XmlParser, DecodesUtf8WithAndWithoutByteOrderMark)
{
    // The value holds characters of two, three and four UTF-8 bytes. They decode to one, one and
    // two UTF-16 units, the last being a surrogate pair.
    const std::string text = "<a x=\"\xC3\xA9\xE2\x82\xAC\xF0\x9F\x8E\xBF\"/>";
    for (const std::string& image : {text, "\xEF\xBB\xBF" + text})
    {
        auto root = ParseBytes(Bytes(image));
        ASSERT_TRUE(root);
        EXPECT_EQ(std::u16string(root->GetAttribute(u"x")), u"\u00E9\u20AC\U0001F3BF");
    }
}

TEST(XmlParser, DecodesUtf16LittleEndianWithByteOrderMark)
{
    const std::u16string text = u"<a x=\"\u00E9\U0001F3BF\">\n<b/></a>";
    auto root = ParseBytes(Utf16le(text));
    ASSERT_TRUE(root);
    EXPECT_EQ(std::u16string(root->GetAttribute(u"x")), u"\u00E9\U0001F3BF");
    EXPECT_EQ(root->GetChild(0)->GetLine(), 2u);

    // The mark alone is an empty text, which reads as an empty word.
    root = ParseBytes({0xFF, 0xFE});
    ASSERT_TRUE(root);
    EXPECT_EQ(root->GetName(), u"");

    // Of odd size, the image is taken as UTF-8, which does not yield its text.
    std::vector<uint8_t> odd = Utf16le(u"<a/>");
    // The mark and four units make 10 bytes, and the extra one makes 11, which cannot be whole
    // UTF-16 units.
    odd.push_back(0);
    root = ParseBytes(odd);
    ASSERT_TRUE(root);
    EXPECT_EQ(root->GetName(), u"");
}

// An empty image and a UTF-8 mark with nothing behind it are refused, unlike the UTF-16 mark
// alone, which gives an empty word. A null pointer with size 0 counts as an empty image.
TEST(XmlParser, ImagesWithoutTextAreNotUtf8)
{
    for (const std::vector<uint8_t>& image : {std::vector<uint8_t>{}, std::vector<uint8_t>{0xEF, 0xBB, 0xBF}})
    {
        EXPECT_EQ(MessageOf<CMExceptionInvalidFile>([&] { ParseBytes(image); }),
                  "Invalid file: The file is not UTF8 encoded.");
    }
    EXPECT_EQ(MessageOf<CMExceptionInvalidFile>([] { ParseXmlBuffer(nullptr, 0, nullptr); }),
              "Invalid file: The file is not UTF8 encoded.");
}

TEST(XmlParser, MalformedUtf8BecomesReplacementCharacters)
{
    auto root = ParseBytes(Bytes("<a x=\"\xFF\" y=\"a\xC3\" z=\"\xE2\x82\"/>"));
    ASSERT_TRUE(root);
    EXPECT_EQ(std::u16string(root->GetAttribute(u"x")), u"\uFFFD");
    // Only the start of "y" is compared, and "z" need only contain a replacement character. How
    // many of them an incomplete sequence yields is left open.
    EXPECT_EQ(std::u16string(root->GetAttribute(u"y")).substr(0, 2), u"a\uFFFD");
    EXPECT_NE(std::u16string(root->GetAttribute(u"z")).find(u'\uFFFD'), std::u16string::npos);
}

TEST(XmlParser, TruncatedImagesAreSyntaxErrors)
{
    const std::string full = "\xEF\xBB\xBF<a>\n<b x=\"1\"/>\n</a>\n";
    // Cut at every length past the mark: each is refused or, once the end tag
    // is complete, read whole.
    for (size_t length = 4; length <= full.size(); ++length)
    {
        const std::vector<uint8_t> image = Bytes(full.substr(0, length));
        try
        {
            auto root = ParseBytes(image);
            EXPECT_GE(length, full.size() - 1);
            EXPECT_EQ(root->GetChildCount(), 1u);
        }
        catch (const CMExceptionXMLSyntaxError&)
        {
            EXPECT_LT(length, full.size() - 1);
        }
    }
    EXPECT_EQ(MessageOf<CMExceptionXMLSyntaxError>([&] { ParseBytes(Bytes(full.substr(0, 7))); }),
              "No end tag found for <a> at line 2.");
}

TEST(XmlParser, NulEndsTheText)
{
    // The explicit length of 8 carries the NUL and the bytes behind it into the image. Those bytes
    // would be ignored after a closed root anyway; the next two checks show that an end tag behind
    // a NUL is not seen, in UTF-8 or UTF-16.
    EXPECT_EQ(ParseBytes(Bytes(std::string("<a/>\0<<<", 8)))->GetName(), u"a");
    EXPECT_EQ(MessageOf<CMExceptionXMLSyntaxError>([] { ParseBytes(Bytes(std::string("<a>\0</a>", 8))); }),
              "No end tag found for <a> at line 1.");
    EXPECT_EQ(
        MessageOf<CMExceptionXMLSyntaxError>([] { ParseBytes(Utf16le(std::u16string(u"<a>\0</a>", 8))); }),
        "No end tag found for <a> at line 1.");
}

TEST(XmlParser, WriteThenParseGivesTheSameDocument)
{
    // Covers the characters that need escaping along with raw tabs and line breaks in values,
    // which must come back unchanged.
    const std::string text =
        "<doc version=\"HVR4-1.13.0\" amp=\"a &amp; b\" quote=\"&quot;q&quot;\" lt=\"<\" gt=\">\""
        " tab=\"\t\" lf=\"x\ny\" crlf=\"\r\n\" empty=\"\">\n"
        "<!-- comment & <stuff> -->\n"
        "<list><item id=\"1\">word &amp;more &lt;x&gt;</item><item/></list>\n"
        "<last a=\"1\" b=\"2\"></last>\n"
        "</doc>";
    auto first = Parse(text);
    const std::string written = Written(*first);
    auto second = Parse(written);
    ASSERT_TRUE(second);
    // The two written forms are compared with each other, not with the source text, because
    // writing sets its own layout and shortens "<last ...></last>" to a single tag.
    EXPECT_EQ(Written(*second), written);
    EXPECT_EQ(Attribute(*second, u"amp"), "a & b");
    EXPECT_EQ(Attribute(*second, u"quote"), "\"q\"");
    EXPECT_EQ(Attribute(*second, u"lf"), "x\ny");
    EXPECT_EQ(Attribute(*second, u"crlf"), "\r\n");
    EXPECT_EQ(Attribute(*second, u"tab"), "\t");
    // Child 0 of the document is the comment, so the list is child 1. Its first item holds three
    // words, as the blanks in the text split it.
    const CMXmlElement* item = second->GetChild(1)->GetChild(0);
    ASSERT_EQ(item->GetChildCount(), 3u);
    EXPECT_EQ(Attribute(*item->GetChild(1), u"data"), "&more");
    EXPECT_EQ(Attribute(*item->GetChild(2), u"data"), "<x>");
}

// Builds depth start tags followed by as many end tags. A level takes 3 + 4 = 7 characters, which
// is what the reservation counts.
std::u16string Nested(size_t depth)
{
    std::u16string text;
    text.reserve(depth * 7);
    for (size_t i = 0; i < depth; ++i)
        text += u"<a>";
    for (size_t i = 0; i < depth; ++i)
        text += u"</a>";
    return text;
}

TEST(XmlParser, ElementsNestedBeyondTheLimitAreRefused)
{
    // 256 levels are read whole.
    const size_t limit = 256;
    const std::u16string text = Nested(limit);
    auto root = ParseXmlText(text.c_str(), 1, nullptr);
    ASSERT_TRUE(root);
    // The root counts as the first level, and the loop adds one for each step down until it
    // reaches the innermost element, which has no child.
    size_t levels = 1;
    const CMXmlElement* e = root.get();
    while (e->GetChildCount() == 1)
    {
        EXPECT_EQ(e->GetChild(0)->GetParent(), e);
        e = e->GetChild(0);
        ++levels;
    }
    EXPECT_EQ(levels, limit);
    root.reset();

    // One more, a million more, unclosed or rejected by the filter: refused,
    // and everything built so far released. A reader never sees a root whose
    // contents could not be read.
    const std::u16string deeper = Nested(limit + 1);
    const std::u16string million = Nested(1000000);
    // Half of the 7,000,000 characters holds all the start tags and 125,000 end tags, so 875,000
    // elements remain open. The depth error must come before the missing end tags are noticed.
    const std::u16string open = million.substr(0, million.size() / 2);
    const std::string message = "Too deeply nested element <a> at line 1.";
    for (const std::u16string* refused : {&deeper, &million, &open})
    {
        EXPECT_EQ(MessageOf<CMExceptionXMLSyntaxError>([&] { ParseXmlText(refused->c_str(), 1, nullptr); }),
                  message);
        // Rejected elements count towards the depth as well, so a filter that builds nothing does
        // not lift the limit.
        RejectAll filter;
        EXPECT_EQ(MessageOf<CMExceptionXMLSyntaxError>([&] { ParseXmlText(refused->c_str(), 1, &filter); }),
                  message);
    }
    // The same nesting inside a sound root, passed as bytes. The exception must reach the caller,
    // with no partly filled calendar returned.
    const std::string bytes = "\xEF\xBB\xBF<calendar version=\"HVR4-1.13.0\">" + WideToUtf8(million) + "</calendar>";
    EXPECT_EQ(MessageOf<CMExceptionXMLSyntaxError>(
                  [&] { ParseXmlBuffer(reinterpret_cast<const uint8_t*>(bytes.data()), static_cast<uint32_t>(bytes.size())); }),
              message);
}

} // namespace
