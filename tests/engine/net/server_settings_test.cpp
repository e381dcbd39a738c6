/*
 * Checks how server settings are read from text and how messages to and from the servers are
 * formed and taken apart. Addresses and settings are parsed into plain values, with a bad value
 * ending up the same as one that was never set. Requests are built line by line into a body that
 * remembers whether a line broke its form. Replies go the other way through a byte reader: first a
 * word that decides the outcome, or lines of tab-separated fields with limits on length and count.
 */
#include "engine/net/server_settings.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/net/server_requests.h"
#include "core/byte_reader.h"
#include "core/exception.h"
#include "platform/settings_store.h"
#include "tests/support/environment_override.h"
#include "tests/support/temp_folder.h"

TEST(ServerSettingsTest, AddressesAreHostAndOptionalPort)
{
    const struct
    {
        const char* text;
        bool valid;
        const char* host;
        uint16_t port;
    } cases[] = {
        {"stats.example.org", true, "stats.example.org", 80},
        {"127.0.0.1:8080", true, "127.0.0.1", 8080},
        {"a-b:65535", true, "a-b", 65535},
        {"", false, "", 80},
        {":80", false, "", 80},
        {"host:", false, "", 80},
        {"host:0", false, "", 80},
        {"host:65536", false, "", 80},
        {"host:8x", false, "", 80},
        {"ho st", false, "", 80},
        {"host/path", false, "", 80},
        {"user@host", false, "", 80},
        {"h\r\nX: y", false, "", 80},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.text);
        // Made anew for each case, so a refused text must leave the host empty and the port at 80.
        CMServerAddress address;
        EXPECT_EQ(ParseServerAddress(c.text, address), c.valid);
        EXPECT_EQ(address.host, c.host);
        EXPECT_EQ(address.port, c.port);
    }
}

TEST(ServerSettingsTest, ReadsTheServersKeyAndLeavesBadValuesUnset)
{
    hvr4test::TempFolder temp;
    hvr4test::EnvironmentOverride environment;
    // Must come before the first read, since the settings path is derived from this variable;
    // otherwise the test would use the user's own configuration.
    environment.Set("XDG_CONFIG_HOME", temp.Path().string());
    EXPECT_FALSE(ReadServerSettings().statistics.IsSet());
    // Where the user finds the file.
    EXPECT_EQ(platform::GetSettingsFilePath(kServerSettingsFolder),
              (temp.Path() / "Quillaron/Hovarin/Servers/settings.conf").string());

    std::unique_ptr<CMSettingsFile> key = CreateSettingsKey(kServerSettingsFolder);
    ASSERT_TRUE(key);
    ASSERT_TRUE(key->WriteString("Statistics Server", "127.0.0.1:8123"));
    ASSERT_TRUE(key->WriteString("Hills Server", "bad host"));
    ASSERT_TRUE(key->WriteString("Client Identity 1", "one"));
    ASSERT_TRUE(key->WriteString("Client Identity 2", "two\nlines"));
    // Stored as a number where the reader wants text, so the value counts as unset instead of
    // turning into "5".
    ASSERT_TRUE(key->WriteDword("CPU Request", 5));
    // The key is still open here, so what was written must be visible to a separate read without
    // closing it first.
    const CMServerSettings settings = ReadServerSettings();
    EXPECT_EQ(settings.statistics.host, "127.0.0.1");
    EXPECT_EQ(settings.statistics.port, 8123);
    EXPECT_FALSE(settings.hills.IsSet());
    EXPECT_EQ(settings.clientIdentity1, "one");
    EXPECT_EQ(settings.clientIdentity2, "");
    EXPECT_EQ(settings.cpuRequest, "");
    environment.Restore();
}

TEST(ServerRequestsTest, BodiesRefuseLinesThatBreakTheirForm)
{
    CMServerRequestBody body;
    body.AddLine(kClientIdentifier);
    body.AddLine("");
    body.AddLine("");
    body.AddNumber(0);
    body.AddFields({"a", "b"});
    EXPECT_TRUE(body.IsValid());
    // Empty lines are kept, because the meaning of a line depends on its position: the two empty
    // ones give the two bare line ends before the 0.
    EXPECT_EQ(body.GetText(), "HVR4/1.10.0\n\n\n0\na\tb\n");
    for (const std::string bad : {"x\ny", "x\r", "\r\n"})
    {
        CMServerRequestBody broken;
        broken.AddLine(bad);
        EXPECT_FALSE(broken.IsValid());
    }
    CMServerRequestBody tabbed;
    // A tab inside a field would make two fields read as three: a, b and c.
    tabbed.AddFields({"a\tb", "c"});
    EXPECT_FALSE(tabbed.IsValid());
}

// The word is the whole first line, compared by case and only with status 200. "OK\r\n" yields
// "OK\r", which is no known word.
TEST(ServerRequestsTest, ReplyWords)
{
    const struct
    {
        uint32_t status;
        std::string body;
        CMServerReplyWord word;
        const char16_t* key;
    } cases[] = {
        {200, "OK\nline", CMServerReplyWord::Ok, u"GHR021"},
        {200, "OK", CMServerReplyWord::Ok, u"GHR021"},
        {200, "OK\r\n", CMServerReplyWord::Other, u"GHR021"},
        {200, "UPDATE\n", CMServerReplyWord::Update, u"GHR022"},
        {200, "AUTH\n", CMServerReplyWord::Auth, u"GHR023"},
        {200, "", CMServerReplyWord::Other, u"GHR021"},
        {200, "ok\n", CMServerReplyWord::Other, u"GHR021"},
        {404, "OK\n", CMServerReplyWord::Other, u"GHR021"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.body);
        CMByteReader reader(c.body.data(), static_cast<uint32_t>(c.body.size()));
        const CMServerReplyWord word = ReadServerReplyWord(c.status, reader);
        EXPECT_EQ(word, c.word);
        // Wrapped in a string so that the characters are compared, not the pointers.
        EXPECT_EQ(std::u16string(GetServerFailureKey(word)), c.key);
    }
}

TEST(ServerRequestsTest, DataLinesAreBounded)
{
    const std::string ok = "a\tb\nc\n";
    CMByteReader reader(ok.data(), static_cast<uint32_t>(ok.size()));
    const auto lines = ReadServerDataLines(reader);
    // The final line end closes the second line and does not start an empty third one.
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(lines[1], (std::vector<std::string>{"c"}));
    const std::string longLine(kMaxReplyLineBytes + 1, 'x');
    CMByteReader longReader(longLine.data(), static_cast<uint32_t>(longLine.size()));
    EXPECT_THROW(ReadServerDataLines(longReader), CMExceptionInvalidData);
    std::string many;
    // Runs one time more than the limit, so the text has kMaxReplyLines + 1 lines.
    for (size_t i = 0; i <= kMaxReplyLines; ++i)
        many += "x\n";
    CMByteReader manyReader(many.data(), static_cast<uint32_t>(many.size()));
    EXPECT_THROW(ReadServerDataLines(manyReader), CMExceptionInvalidData);
    EXPECT_THROW(ReadServerNumber("abc"), CMExceptionInvalidData);
    EXPECT_EQ(ReadServerNumber("17"), 17u);
}
