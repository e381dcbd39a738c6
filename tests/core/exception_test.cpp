/*
 * Checks the texts, fields and class relations of the exceptions. A table compares the message of
 * many kinds with its exact wording, and the other tests cover the advice texts, the shortening of
 * long values, catching by a base class and copying. A changed wording must be changed in the
 * table as well.
 */
#include "core/exception.h"

#include <gtest/gtest.h>

namespace
{

TEST(Exception, EmptyMessageIsNeverNull)
{
    CMException e(u"");
    ASSERT_NE(e.GetMessageText(), nullptr);
    EXPECT_EQ(e.GetMessageText()[0], u'\0');
    EXPECT_STREQ(e.GetSource(), "");
    EXPECT_EQ(e.GetLine(), 0);
}

TEST(Exception, FixedAndComposedTexts)
{
    struct Case
    {
        // Held as the base class by value, so what a derived class adds is cut off. The message
        // must therefore be complete in the CMException part once the constructor has run.
        CMException error;
        std::u16string text;
    };
    const Case cases[] = {
        {CMExceptionOutOfMemory(), u"Out of memory."},
        {CMExceptionInvalidData(), u"Invalid data exception."},
        {CMExceptionInvalidFile(u"a.xml"), u"Invalid file: a.xml"},
        {CMExceptionInvalidVersion(u"a.xml"), u"Invalid version: a.xml"},
        {CMExceptionNullPointer(), u"Null pointer exception."},
        {CMExceptionFileNotFound(u"x\\y"), u"File not found:\nx\\y"},
        {CMExceptionFileAccess(u"p"), u"File access denied:\np"},
        {CMExceptionFileLoad(u"p"), u"Could not load the file:\np"},
        {CMExceptionFileSave(u"p"), u"Could not save the file:\np"},
        {CMExceptionFileDelete(u"p"), u"Could not delete the file:\np"},
        {CMExceptionFileRename(u"p"), u"Could not rename the file:\np"},
        {CMExceptionFileMove(u"a", u"b"), u"Could not move the file:\na -> b"},
        {CMExceptionFileCopy(u"a", u"b"), u"Could not copy the file:\na -> b"},
        {CMExceptionFileLoad(u"p", u"Permission denied"), u"Could not load the file:\np\nPermission denied"},
        {CMExceptionFileMove(u"a", u"b", u"File exists"), u"Could not move the file:\na -> b\nFile exists"},
        {CMExceptionDirCreate(u"p"), u"Could not create the directory:\np"},
        {CMExceptionDirRemove(u"p"), u"Could not remove the directory:\np"},
        {CMExceptionDirectoryMonitor(), u"Directory monitoring failed."},
        {CMExceptionFilesMonitor(), u"Directory monitoring failed."},
        {CMExceptionGraphicsDevice(), u"Graphics device exception."},
        {CMExceptionGraphicsCreate(), u"Could not initialize the graphics system."},
        {CMExceptionGraphicsCreateDevice(), u"Could not create the graphics device."},
        {CMExceptionGraphicsAdapterNotFound(),
         u"Could not find the selected video adapter.\n" + GetSettingsAdvice(false)},
        {CMExceptionSoundInit(), u"Could not initialize the sound device."},
        {CMExceptionSoundCreate(), u"Could not open the sound device."},
        {CMExceptionSoundDriverNotFound(),
         u"Could not find the selected audio driver.\n" + GetSettingsAdvice(false)},
        {CMExceptionSoundBuffer(), u"Sound buffer failure."},
        {CMExceptionSoundEnumerate(), u"Could not list the sound devices"},
        {CMExceptionInputCreate(), u"Could not initialize the input devices."},
        {CMExceptionMouseInit(), u"Failed to initialize the mouse."},
        {CMExceptionMouseCreate(), u"Could not open the mouse."},
        {CMExceptionNetworkInit(), u"Could not initialize the sockets."},
        {CMExceptionTimer(), u"Clock error!"},
        {CMExceptionXMLSyntaxError::FromElement(u"Bad thing", 12), u"Bad thing at line 12."},
    };
    // The message is turned into a string because comparing it as a pointer would compare
    // addresses and not characters.
    for (const Case& c : cases)
        EXPECT_EQ(std::u16string(c.error.GetMessageText()), c.text);
}

TEST(Exception, SettingsAdviceNamesTheProgramThatWritesSettings)
{
    EXPECT_EQ(GetSettingsAdvice(false), u"Please run Setup.");
    EXPECT_EQ(GetSettingsAdvice(true), u"Please run Setup again.");
    EXPECT_EQ(GetLanguageAdvice(), u"Please choose a language in Setup.");
}

TEST(Exception, ShownValuesAreCutTo200Characters)
{
    // Exactly 200 units stay as they are; from 201 on the text is cut and three dots follow, so a
    // result can be up to 203 units long.
    EXPECT_EQ(ShortenForMessage(std::u16string(200, u'a')), std::u16string(200, u'a'));
    EXPECT_EQ(ShortenForMessage(std::u16string(201, u'a')), std::u16string(200, u'a') + u"...");
    // A pair of surrogates is never split.
    const std::u16string pairs = std::u16string(199, u'a') + u"\U0001F600\U0001F600";
    // The text has 199 + 2 + 2 = 203 units. A cut at 200 would keep the first half of the first
    // pair, so it moves back to 199.
    EXPECT_EQ(ShortenForMessage(pairs), std::u16string(199, u'a') + u"...");
}

// Each throw is caught by reference to a base class. If a kind stopped deriving from that base,
// the exception would leave the test and fail it.
TEST(Exception, KindsCatchAsTheirBases)
{
    try
    {
        throw CMExceptionFileNotFound(u"f");
    }
    catch (const CMExceptionFile& e)
    {
        // Caught through the base, the message is still the one the derived class composed.
        EXPECT_EQ(e.GetMessage(), u"File not found:\nf");
    }
    try
    {
        throw CMExceptionMouseInit();
    }
    catch (const CMExceptionMouse&)
    {
        SUCCEED();
    }
    try
    {
        throw CMExceptionXMLSyntaxError(u"m");
    }
    catch (const CMExceptionXML&)
    {
        SUCCEED();
    }
}

// Throwing and catching can copy an exception, so message, source and line must all survive a
// copy. The source is compared by content, not by address.
TEST(Exception, CopyKeepsAllFields)
{
    CMException original(u"msg", "src.cpp", 42);
    CMException copy = original;
    EXPECT_EQ(copy.GetMessage(), u"msg");
    EXPECT_STREQ(copy.GetSource(), "src.cpp");
    EXPECT_EQ(copy.GetLine(), 42);
}

} // namespace
