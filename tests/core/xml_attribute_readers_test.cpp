/*
 * Checks the functions that read a typed value from an attribute of an XML element. A missing
 * attribute throws, or yields the given default in the variants ending in "Or"; text that can't be
 * read throws in both. The messages quote value, attribute, element and line, so PointElement
 * places its element on a known line.
 */
#include "core/xml_attribute_readers.h"

#include <gtest/gtest.h>

#include "tests/core/xml_test_support.h"

namespace
{

using namespace xmltest;

// The attributes are inserted as raw markup, so callers write the quotes themselves.
std::unique_ptr<CMXmlElement> PointElement(const std::string& attributes)
{
    // The name stands on line 12.
    return Parse(std::string(11, '\n') + "<point " + attributes + "/>");
}

TEST(XmlAttributeReaders, ReadValues)
{
    auto e =
        PointElement("f=\"2.5e1\" comma=\"1,5\" lead=\"  -1.5x\" hex=\"0xff00ff00\" oct=\"017\" neg=\"-1\" "
                     "t=\"TRUE\" f2=\"False\" odd=\"_!\"");
    EXPECT_EQ(ReadFloatAttribute(*e, u"f"), 25.0f);
    // A number ends at the first character that doesn't fit, so the comma leaves 1. In "lead" the
    // blanks in front are skipped and the x behind is ignored.
    EXPECT_EQ(ReadFloatAttribute(*e, u"comma"), 1.0f);
    EXPECT_EQ(ReadFloatAttribute(*e, u"lead"), -1.5f);
    EXPECT_EQ(ReadDwordAttribute(*e, u"hex"), 4278255360u);
    // The same 32 bits read as signed: 4278255360 - 4294967296 = -16711936.
    EXPECT_EQ(ReadLongAttribute(*e, u"hex"), -16711936);
    // A leading 0 means octal: 1 * 8 + 7 = 15.
    EXPECT_EQ(ReadDwordAttribute(*e, u"oct"), 15u);
    // A negative number is accepted for a dword and wraps around to all bits set.
    EXPECT_EQ(ReadDwordAttribute(*e, u"neg"), 0xFFFFFFFFu);
    EXPECT_EQ(ReadLongAttribute(*e, u"neg"), -1);
    // Upper and lower case don't matter for booleans.
    EXPECT_TRUE(ReadBooleanAttribute(*e, u"t"));
    EXPECT_FALSE(ReadBooleanAttribute(*e, u"f2"));
    // An attribute that is present wins over the default.
    EXPECT_EQ(ReadFloatAttributeOr(*e, u"f", 7.0f), 25.0f);
    EXPECT_EQ(ReadDwordAttributeOr(*e, u"hex", 7), 4278255360u);
    EXPECT_FALSE(ReadBooleanAttributeOr(*e, u"f2", true));
}

TEST(XmlAttributeReaders, MissingAttributes)
{
    auto e = PointElement("");
    EXPECT_EQ(ReadFloatAttributeOr(*e, u"x", 1.5f), 1.5f);
    EXPECT_EQ(ReadDwordAttributeOr(*e, u"x", 99), 99u);
    // Both defaults are tried, so a fixed answer would fail one of the two lines.
    EXPECT_TRUE(ReadBooleanAttributeOr(*e, u"x", true));
    EXPECT_FALSE(ReadBooleanAttributeOr(*e, u"x", false));
    const std::string missing = "Attribute \"x\" not defined for <point> at line 12.";
    EXPECT_EQ(MessageOf<CMExceptionXMLMissingAttribute>([&] { ReadFloatAttribute(*e, u"x"); }), missing);
    EXPECT_EQ(MessageOf<CMExceptionXMLMissingAttribute>([&] { ReadDwordAttribute(*e, u"x"); }), missing);
    EXPECT_EQ(MessageOf<CMExceptionXMLMissingAttribute>([&] { ReadLongAttribute(*e, u"x"); }), missing);
    EXPECT_EQ(MessageOf<CMExceptionXMLMissingAttribute>([&] { ReadBooleanAttribute(*e, u"x"); }), missing);
}

TEST(XmlAttributeReaders, UnreadableValuesNameThePlace)
{
    auto e =
        PointElement("x=\"n/a\" empty=\"\" blank=\" \" yes=\"yes\" padded=\" true\" odd=\"_!\" sign=\"-\"");
    struct Case
    {
        // Holds the call instead of running it; the loop below makes it inside MessageOf. The
        // lambdas refer to e, which has to live until then.
        std::function<void()> read;
        const char* message;
    };
    // The defaults in the "Or" rows don't help, as the attributes exist: even an empty value
    // counts as present. "padded" shows that booleans, unlike floats, don't skip a blank in front.
    const Case cases[] = {
        {[&] { ReadFloatAttribute(*e, u"x"); },
         "Invalid float value \"n/a\" for parameter \"x\" in element <point> at line 12."},
        {[&] { ReadFloatAttributeOr(*e, u"empty", 1.0f); },
         "Invalid float value \"\" for parameter \"empty\" in element <point> at line 12."},
        {[&] { ReadFloatAttribute(*e, u"sign"); },
         "Invalid float value \"-\" for parameter \"sign\" in element <point> at line 12."},
        {[&] { ReadDwordAttribute(*e, u"blank"); },
         "Invalid dword value \" \" for parameter \"blank\" in element <point> at line 12."},
        {[&] { ReadDwordAttributeOr(*e, u"odd", 3); },
         "Invalid dword value \"_!\" for parameter \"odd\" in element <point> at line 12."},
        {[&] { ReadLongAttribute(*e, u"empty"); },
         "Invalid long value \"\" for parameter \"empty\" in element <point> at line 12."},
        {[&] { ReadBooleanAttribute(*e, u"padded"); },
         "Invalid boolean value \" true\" for parameter \"padded\" in element <point> at line 12."},
        {[&] { ReadBooleanAttributeOr(*e, u"yes", true); },
         "Invalid boolean value \"yes\" for parameter \"yes\" in element <point> at line 12."},
        {[&] { ReadBooleanAttributeOr(*e, u"empty", false); },
         "Invalid boolean value \"\" for parameter \"empty\" in element <point> at line 12."},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MessageOf<CMExceptionXMLSyntaxError>(c.read), c.message);

    // An element built in code was not parsed from any text, so its line is reported as 0.
    CMXmlElement built;
    built.SetName(u"b");
    built.AddAttribute(u"v", u"x");
    EXPECT_EQ(MessageOf<CMExceptionXMLSyntaxError>([&] { ReadFloatAttribute(built, u"v"); }),
              "Invalid float value \"x\" for parameter \"v\" in element <b> at line 0.");
}

} // namespace
