/*
 * Loads key files through the plain reader and checks what CMProgramKeys gives back or refuses.
 * Load checks the root, the version, the ids and the RSA numbers, and a failed load leaves the
 * earlier keys in place. The rules for the lengths of the binding prefix and the login texts apply
 * only when their getters are called. Most refusals are compared with the full message, which
 * names the file and often the key.
 */
#include "core/program_keys.h"

#include <string>

#include <gtest/gtest.h>

#include "core/exception.h"
#include "core/file_globals.h"
#include "tests/core/codec_test_support.h"

namespace
{

using codectest::ExpectThrowWithMessage;
using hvr4test::TempFolder;

// Wraps the body in a root element with a version. The defaults are the accepted values, so a case
// that passes another version or root is wrong in just that one point.
std::string KeysXml(const std::string& body, const std::string& version = "HVR4-1.13.0",
                    const std::string& root = "keys")
{
    return "<" + root + " version=\"" + version + "\">\n" + body + "</" + root + ">\n";
}

// After C++ unescaping the binding prefix ends in one backslash, and the quote after it closes the
// attribute. The comment element has to be skipped by the loader.
const std::string kGood = "<rsa id=\"archive\" exponent=\"10001\" modulus=\"C4F3\"/>\n"
                          "<rsa id=\"data\" exponent=\"3\" modulus=\"abcdef\"/>\n"
                          "<text id=\"user\" value=\"some key text\"/>\n"
                          "<text id=\"binding-prefix\" value=\"Quillaron4\\\"/>\n"
                          "<!-- comment -->\n";

TEST(ProgramKeys, ReadsKeysAndTexts)
{
    TempFolder temp;
    temp.WriteFile("Keys.xml", KeysXml(kGood));
    CMProgramKeys keys;
    keys.Load(*gPlainFileReader, temp.Wide("Keys.xml"));
    EXPECT_EQ(keys.GetRsaKey(program_key::kArchive).exponent, u"10001");
    EXPECT_EQ(keys.GetRsaKey(program_key::kArchive).modulus, u"C4F3");
    EXPECT_EQ(keys.GetRsaKey(u"data").modulus, u"abcdef");
    EXPECT_EQ(keys.GetKeyText(program_key::kUser), u"some key text");
    EXPECT_EQ(keys.GetBindingPrefix(), "Quillaron4\\");
    ExpectThrowWithMessage<CMExceptionInvalidFile>([&] { keys.GetRsaKey(u"hills"); },
                                                   u"Invalid file: " + temp.Wide("Keys.xml") +
                                                       u"\nMissing key \"hills\".");
    // RSA keys and texts are looked up separately: "archive" exists as an RSA key but is still
    // missing as a text.
    ExpectThrowWithMessage<CMExceptionInvalidFile>([&] { keys.GetKeyText(u"archive"); },
                                                   u"Invalid file: " + temp.Wide("Keys.xml") +
                                                       u"\nMissing key \"archive\".");
}

TEST(ProgramKeys, RefusesBadFilesAndKeepsWhatItHad)
{
    TempFolder temp;
    temp.WriteFile("Keys.xml", KeysXml(kGood));
    CMProgramKeys keys;
    keys.Load(*gPlainFileReader, temp.Wide("Keys.xml"));
    const std::u16string bad = temp.Wide("Bad.xml");
    // In order: a wrong root, a modulus with the non-hex digit G, an empty exponent, an empty id,
    // and an id used twice among the texts and then among the RSA keys. A wrong root has no key to
    // name, so its message stops after the path.
    const std::pair<std::string, std::u16string> cases[] = {
        {KeysXml(kGood, "HVR4-1.13.0", "settings"), u"Invalid file: " + bad},
        {KeysXml("<rsa id=\"x\" exponent=\"10001\" modulus=\"12G4\"/>"),
         u"Invalid file: " + bad + u"\nInvalid key \"x\"."},
        {KeysXml("<rsa id=\"x\" exponent=\"\" modulus=\"1234\"/>"),
         u"Invalid file: " + bad + u"\nInvalid key \"x\"."},
        {KeysXml("<text id=\"\" value=\"v\"/>"), u"Invalid file: " + bad + u"\nInvalid key \"\"."},
        {KeysXml("<text id=\"user\" value=\"a\"/><text id=\"user\" value=\"b\"/>"),
         u"Invalid file: " + bad + u"\nDuplicate key \"user\"."},
        {KeysXml("<rsa id=\"a\" exponent=\"3\" modulus=\"5\"/><rsa id=\"a\" exponent=\"3\" modulus=\"7\"/>"),
         u"Invalid file: " + bad + u"\nDuplicate key \"a\"."},
    };
    for (const auto& [text, message] : cases)
    {
        temp.WriteFile("Bad.xml", text);
        // Each bad file is loaded into the object that already holds the good keys, so the check
        // at the end of the test covers all these failures.
        ExpectThrowWithMessage<CMExceptionInvalidFile>([&] { keys.Load(*gPlainFileReader, bad); }, message);
    }
    temp.WriteFile("Bad.xml", KeysXml(kGood, "HVR4-1.12.3"));
    ExpectThrowWithMessage<CMExceptionInvalidVersion>([&] { keys.Load(*gPlainFileReader, bad); },
                                                      u"Invalid version: " + bad);
    // An absent id attribute raises the XML exception, whereas the empty id above counts as an
    // invalid key.
    temp.WriteFile("Bad.xml", KeysXml("<rsa exponent=\"3\" modulus=\"5\"/>"));
    EXPECT_THROW(keys.Load(*gPlainFileReader, bad), CMExceptionXMLMissingAttribute);
    EXPECT_THROW(keys.Load(*gPlainFileReader, temp.Wide("Missing.xml")), CMExceptionFileNotFound);
    // One of the refused files gave "user" the value "a" before its duplicate was met. The old
    // text must still be here, so a load may not change the stored keys until the whole file has
    // passed.
    EXPECT_EQ(keys.GetKeyText(u"user"), u"some key text");
}

TEST(ProgramKeys, BindingPrefixMustBeTenCharactersAndABackslash)
{
    // One value lacks the backslash, one has eleven characters before it, one ends in a slash and
    // one is too short. The one with a-umlaut has ten characters before its backslash and is
    // refused all the same.
    TempFolder temp;
    const std::string values[] = {"Quillaron4", "Quillaron45\\", "Quillaron4/", "Quill\xC3\xA4ron4\\",
                                  "Short\\"};
    for (const std::string& value : values)
    {
        temp.WriteFile("Keys.xml", KeysXml("<text id=\"binding-prefix\" value=\"" + value + "\"/>"));
        CMProgramKeys keys;
        // Load accepts these files; the exception comes from the getter alone.
        keys.Load(*gPlainFileReader, temp.Wide("Keys.xml"));
        EXPECT_THROW(keys.GetBindingPrefix(), CMExceptionInvalidFile) << value;
    }
}

TEST(ProgramKeys, LoginTextsHaveTheirLengths)
{
    TempFolder temp;
    struct Case
    {
        std::string prefix;
        std::string separator;
        bool usable;
    };
    // The prefix must have five characters and the separator one, counted after decoding: a-umlaut
    // is two bytes in the file but one character. The first literal is split because the hex
    // escape would otherwise take the letters "bcde" as further digits.
    const Case cases[] = {{"Ab#4z", "|", true},
                          {"\xC3\xA4"
                           "bcde",
                           "\xC3\xA4", true},
                          {"Abcd", "|", false},
                          {"Abcdef", "|", false},
                          {"Abcde", "", false},
                          {"Abcde", "||", false}};
    for (const Case& c : cases)
    {
        temp.WriteFile("Keys.xml",
                       KeysXml("<text id=\"login-prefix\" value=\"" + c.prefix +
                               "\"/><text id=\"login-separator\" value=\"" + c.separator + "\"/>"));
        CMProgramKeys keys;
        keys.Load(*gPlainFileReader, temp.Wide("Keys.xml"));
        if (c.usable)
        {
            EXPECT_EQ(hvr4test::U8(keys.GetLoginPrefix()), c.prefix);
            EXPECT_EQ(hvr4test::U8(keys.GetLoginSeparator()), c.separator);
            continue;
        }
        // Each unusable case has one bad text, and either getter may be the one that throws. With
        // "Abcde" the prefix passes and the separator call has to fail.
        EXPECT_THROW(
            {
                keys.GetLoginPrefix();
                keys.GetLoginSeparator();
            },
            CMExceptionInvalidFile)
            << c.prefix << " " << c.separator;
    }
}

} // namespace
