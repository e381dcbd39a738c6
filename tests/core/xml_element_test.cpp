/*
 * Exercises the XML element tree on its own: attribute storage, ownership of children, escaping,
 * and the text that writing a tree produces. Trees are built by hand with SetName, AddAttribute
 * and CreateChild, then compared as whole strings through Written, so a change in spacing or
 * attribute order fails here. Plain elements, comments and words share one class and differ by
 * name: "!" marks a comment and an empty name a word, both keeping their text in the attribute
 * "data". Error cases compare the exception type together with its full message.
 */
#include "core/xml_element.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "tests/core/xml_test_support.h"

namespace
{

using namespace xmltest;

TEST(XmlElement, BuiltElementStartsEmpty)
{
    CMXmlElement e;
    EXPECT_EQ(e.GetName(), u"");
    EXPECT_EQ(e.GetLine(), 0u);
    EXPECT_EQ(e.GetParent(), nullptr);
    EXPECT_EQ(e.GetChildCount(), 0u);
    EXPECT_FALSE(e.HasAttribute(u""));
}

// Setting "m" appends because it is absent, while setting "z" changes the value where it stands.
// The written order is therefore z, a, m, the order of first addition. Names are case sensitive.
TEST(XmlElement, AttributesKeepTheirOrderAndSetReplacesInPlace)
{
    CMXmlElement e;
    e.SetName(u"item");
    e.AddAttribute(u"z", u"1");
    e.AddAttribute(u"a", u"2");
    e.SetAttribute(u"m", u"3");
    e.SetAttribute(u"z", u"changed");
    EXPECT_EQ(Written(e), "<item z=\"changed\" a=\"2\" m=\"3\"/>\n");
    EXPECT_TRUE(e.HasAttribute(u"a"));
    EXPECT_FALSE(e.HasAttribute(u"A"));
    EXPECT_EQ(Attribute(e, u"a"), "2");
}

// Callers may hold the pointer from GetAttribute while the element grows. A hundred additions make
// reallocation of a contiguous store likely, and a value as short as this one usually lives inside
// its string object, so moving that object would change the address.
TEST(XmlElement, AttributePointersSurviveLaterAdditions)
{
    CMXmlElement e;
    e.AddAttribute(u"x", u"short");
    const char16_t* x = e.GetAttribute(u"x");
    for (int i = 0; i < 100; ++i)
        e.AddAttribute(U16("a" + std::to_string(i)), u"v");
    EXPECT_EQ(x, e.GetAttribute(u"x"));
    EXPECT_EQ(std::u16string(x), u"short");
}

TEST(XmlElement, DuplicateAndMissingAttributeMessagesQuoteTheElementLine)
{
    CMXmlElement built;
    built.SetName(u"point");
    built.AddAttribute(u"x", u"1");
    EXPECT_EQ(MessageOf<CMExceptionXMLDuplicateAttribute>([&] { built.AddAttribute(u"x", u"2"); }),
              "Attribute \"x\" is defined multiple times for <point> at line 0.");
    // The refused second value must leave the first one untouched.
    EXPECT_EQ(Attribute(built, u"x"), "1");
    EXPECT_EQ(MessageOf<CMExceptionXMLMissingAttribute>([&] { built.GetAttribute(u"y"); }),
              "Attribute \"y\" not defined for <point> at line 0.");
    // A null default counts as no default, so the call throws the same error as GetAttribute and
    // does not return null.
    EXPECT_EQ(MessageOf<CMExceptionXMLMissingAttribute>([&] { built.GetAttributeOrDefault(u"y", nullptr); }),
              "Attribute \"y\" not defined for <point> at line 0.");

    // The constructor argument is the source line, which error messages quote; elements built in
    // code quote 0.
    CMXmlElement parsed(17);
    parsed.SetName(u"hill");
    EXPECT_EQ(MessageOf<CMExceptionXMLMissingAttribute>([&] { parsed.GetAttribute(u"version"); }),
              "Attribute \"version\" not defined for <hill> at line 17.");
}

// The default comes back as the same pointer, not as a copy, so its lifetime stays with the
// caller. An attribute that is present but empty still wins over the default.
TEST(XmlElement, GetAttributeOrDefaultReturnsTheVeryDefaultPointer)
{
    CMXmlElement e;
    e.AddAttribute(u"present", u"");
    const char16_t* fallback = u"fallback";
    EXPECT_EQ(e.GetAttributeOrDefault(u"missing", fallback), fallback);
    EXPECT_EQ(std::u16string(e.GetAttributeOrDefault(u"present", fallback)), u"");
}

// Names are tried from left to right and the first one present is returned. This lets a reader
// accept a newer spelling and fall back to an older one.
TEST(XmlElement, ChooseAttributeNameTestsOnlyWhatItMust)
{
    CMXmlElement hasNew;
    hasNew.AddAttribute(u"du1", u"1");
    CMXmlElement hasOld;
    hasOld.AddAttribute(u"du", u"1");
    CMXmlElement hasNone;

    EXPECT_EQ(std::u16string(hasNew.ChooseAttributeName(u"du1", u"du")), u"du1");
    EXPECT_EQ(std::u16string(hasOld.ChooseAttributeName(u"du1", u"du")), u"du");
    // The last spelling is returned untested, so the read that follows fails
    // with the message for that name.
    EXPECT_EQ(std::u16string(hasNone.ChooseAttributeName(u"du1", u"du")), u"du");
    EXPECT_EQ(std::u16string(hasNone.ChooseAttributeName(u"only")), u"only");

    CMXmlElement hasSecond;
    hasSecond.AddAttribute(u"b", u"1");
    EXPECT_EQ(std::u16string(hasSecond.ChooseAttributeName(u"a", u"b", u"c")), u"b");
    EXPECT_EQ(std::u16string(hasNone.ChooseAttributeName(u"a", u"b", u"c")), u"c");
    // With only "c" present, "a" and "b" fail, "c" matches, and "d" is never reached.
    CMXmlElement hasThird;
    hasThird.AddAttribute(u"c", u"1");
    EXPECT_EQ(std::u16string(hasThird.ChooseAttributeName(u"a", u"b", u"c", u"d")), u"c");
    EXPECT_EQ(std::u16string(hasNone.ChooseAttributeName(u"a", u"b", u"c", u"d")), u"d");
}

TEST(XmlElement, ChildrenAreOwnedInOrderWithParentLinks)
{
    CMXmlElement root;
    root.SetName(u"root");
    CMXmlElement* first = root.CreateChild();
    first->SetName(u"first");
    auto adopted = std::make_unique<CMXmlElement>(5);
    adopted->SetName(u"second");
    // The raw pointer is taken before the move, since the unique_ptr is empty once AppendChild has
    // taken ownership.
    CMXmlElement* second = adopted.get();
    root.AppendChild(std::move(adopted));

    ASSERT_EQ(root.GetChildCount(), 2u);
    EXPECT_EQ(root.GetChild(0), first);
    EXPECT_EQ(root.GetChild(1), second);
    EXPECT_EQ(first->GetLine(), 0u);
    EXPECT_EQ(second->GetLine(), 5u);
    EXPECT_EQ(first->GetParent(), &root);
    EXPECT_EQ(second->GetParent(), &root);
    // Two children give the valid indexes 0 and 1, so 2 is the first that must throw. Both the
    // const and the non-const overload check the range.
    EXPECT_THROW(root.GetChild(2), std::out_of_range);
    const CMXmlElement& constRoot = root;
    EXPECT_THROW(constRoot.GetChild(7), std::out_of_range);

    // SetParent changes the back link alone. The child stays in its parent's list and is still
    // owned by it, so the count remains 2.
    second->SetParent(nullptr);
    EXPECT_EQ(second->GetParent(), nullptr);
    EXPECT_EQ(root.GetChildCount(), 2u);
}

TEST(XmlElement, EscapeAndUnescape)
{
    // Only the ampersand, the double quote and the opening angle bracket are replaced. The closing
    // bracket, the apostrophe and the tab pass through as they are.
    EXPECT_EQ(EscapeXmlAttribute(u"a&b\"c<d>e'\t"), u"a&amp;b&quot;c<d>e'\t");
    // Unescaping makes a single pass: "&amp;amp;" becomes "&amp;" and is not reduced again to "&".
    EXPECT_EQ(UnescapeXml(u"&amp;&quot;&lt;&gt;&apos;x&amp;amp;"), u"&\"<>'x&amp;");
    EXPECT_EQ(UnescapeXml(u""), u"");
    // An ampersand must begin one of the five named sequences, in lower case and closed by a
    // semicolon. Numeric references are refused like any unknown name.
    for (const char16_t* bad : {u"&", u"a&b", u"&#65;", u"&AMP;", u"&amp", u"&lt", u"x&quot"})
    {
        EXPECT_EQ(MessageOf<CMExceptionXMLSyntaxError>([&] { UnescapeXml(bad); }),
                  "Invalid escape sequence at line 0.")
            << U8(bad);
    }
}

// The written form, byte for byte.
TEST(XmlElement, WriteLayout)
{
    CMXmlElement a;
    a.SetName(u"a");
    a.AddAttribute(u"x", u"1");
    a.CreateChild()->SetName(u"b");
    EXPECT_EQ(Written(a), "<a x=\"1\">\n\t<b/>\n</a>\n");

    // A comment is not followed by a line feed: the next node's tabs continue
    // its line.
    CMXmlElement withComment;
    withComment.SetName(u"a");
    CMXmlElement* comment = withComment.CreateChild();
    comment->SetName(u"!");
    comment->AddAttribute(u"data", u"c");
    withComment.CreateChild()->SetName(u"b");
    EXPECT_EQ(Written(withComment), "<a>\n\t<!--c-->\t<b/>\n</a>\n");

    CMXmlElement doc;
    doc.SetName(u"doc");
    doc.AddAttribute(u"version", u"HVR4-1.13.0");
    doc.AddAttribute(u"empty", u"");
    doc.AddAttribute(u"tricky", u"a&b \"q\" <x> \t\nend");
    CMXmlElement* list = doc.CreateChild();
    list->SetName(u"list");
    CMXmlElement* item = list->CreateChild();
    item->SetName(u"item");
    item->AddAttribute(u"id", u"1");
    // Without a name this element is a word, so its "data" is written as escaped text and not as a
    // tag.
    CMXmlElement* word = item->CreateChild();
    word->AddAttribute(u"data", u"hello");
    CMXmlElement* word2 = item->CreateChild();
    word2->AddAttribute(u"data", u"a&b<c>");
    list->CreateChild()->SetName(u"item");
    CMXmlElement* last = doc.CreateChild();
    last->SetName(u"!");
    last->AddAttribute(u"data", u" note & <not escaped> ");
    // Words, like comments, get tabs but no line feed. Both words in the item therefore share a
    // line, each behind three tabs, and the item's end tag follows with its own two. The final
    // comment is directly followed by "</doc>" because the root has no tabs. Comment text is
    // written unescaped, unlike words and attribute values.
    EXPECT_EQ(Written(doc),
              "<doc version=\"HVR4-1.13.0\" empty=\"\" tricky=\"a&amp;b &quot;q&quot; <x> \t\nend\">\n"
              "\t<list>\n"
              "\t\t<item id=\"1\">\n"
              "\t\t\thello\t\t\ta&amp;b&lt;c&gt;\t\t</item>\n"
              "\t\t<item/>\n"
              "\t</list>\n"
              "\t<!-- note & <not escaped> -->"
              "</doc>\n");
    // Written at a depth, every line is indented further.
    EXPECT_EQ(Written(*list, 2), "\t\t<list>\n"
                                 "\t\t\t<item id=\"1\">\n"
                                 "\t\t\t\thello\t\t\t\ta&amp;b&lt;c&gt;\t\t\t</item>\n"
                                 "\t\t\t<item/>\n"
                                 "\t\t</list>\n");
    EXPECT_EQ(Written(*word, 1), "\thello");
}

// A comment or word has nothing to write without "data", so the lookup error comes through. The
// word's empty name shows up as "<>" in its message.
TEST(XmlElement, WritingACommentOrWordWithoutDataThrows)
{
    CMXmlElement comment;
    comment.SetName(u"!");
    EXPECT_EQ(MessageOf<CMExceptionXMLMissingAttribute>([&] { Written(comment); }),
              "Attribute \"data\" not defined for <!> at line 0.");
    CMXmlElement word;
    EXPECT_EQ(MessageOf<CMExceptionXMLMissingAttribute>([&] { Written(word); }),
              "Attribute \"data\" not defined for <> at line 0.");
}

TEST(XmlElement, VeryDeepTreesAreDestroyedAndWrittenWithoutRecursion)
{
    {
        auto root = std::make_unique<CMXmlElement>();
        CMXmlElement* e = root.get();
        // Each pass names the current element and steps into a new child, giving a chain of a
        // million levels above the leaf. Destruction that used a stack frame per level would
        // overflow here.
        for (int i = 0; i < 1000000; ++i)
        {
            e->SetName(u"n");
            e = e->CreateChild();
        }
        e->SetName(u"leaf");
        root.reset(); // must not overflow the stack
    }
    // The written form of a deep tree grows with the square of the depth
    // (one tab per level per line), so it is checked at a modest depth.
    const uint32_t depth = 3000;
    CMXmlElement root;
    CMXmlElement* e = &root;
    for (uint32_t i = 0; i < depth; ++i)
    {
        e->SetName(u"n");
        e = e->CreateChild();
    }
    e->SetName(u"n");
    std::u16string out;
    root.Write(out, 0);
    // Each level but the leaf writes "<n>\n" and "</n>\n" after its tabs.
    const size_t tabs = static_cast<size_t>(depth) * (depth - 1) + depth;
    // The two tag lines of a level take 4 + 5 = 9 characters, and the leaf's "<n/>\n" takes 5. The
    // expected size is 9,000,000 + 27,000 + 5 = 9,027,005.
    EXPECT_EQ(out.size(), tabs + depth * 9u + 5u);
    EXPECT_EQ(out.substr(out.size() - 5), u"</n>\n");
}

} // namespace
