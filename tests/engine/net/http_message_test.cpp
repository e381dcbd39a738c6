/*
 * Checks how HTTP messages are put together and taken apart, purely in memory. Requests are built
 * with setters and compared with the exact rendered text. Replies go through a helper that turns
 * the thrown error code into a result, and are then read back by status, reason, headers and body.
 * Rendering gives the first line and the headers and leaves out the body.
 */
#include "engine/net/http_message.h"

#include <gtest/gtest.h>

#include <string>

using namespace std::string_literals;

namespace
{

// Parses a reply; true when it parsed.
bool Parse(CMHttpResponse& response, const std::string& text)
{
    try
    {
        // The length is passed along with the pointer, so NUL bytes inside the text reach the
        // parser.
        response.Parse(text.c_str(), text.size());
        return true;
    }
    catch (int error)
    {
        // A refusal has to be an int equal to kHttpParseError; an exception of another type is not
        // caught here and fails the test.
        EXPECT_EQ(error, kHttpParseError);
        return false;
    }
}

std::string Body(const CMHttpMessage& message)
{
    return std::string(reinterpret_cast<const char*>(message.GetBody()), message.GetBodyLength());
}

} // namespace

TEST(HttpMessageTest, RequestWithoutHeadersIsTheLineAndTwoLineEnds)
{
    CMHttpRequest request;
    request.SetMethod("GET");
    request.SetUri("/x");
    request.SetVersion("HTTP/1.0");
    EXPECT_EQ(request.Render(), "GET /x HTTP/1.0\r\n\r\n");
}

TEST(HttpMessageTest, FirstValueOfANameStaysInAnyLetterCase)
{
    CMHttpRequest request;
    request.SetMethod("GET");
    request.SetUri("/");
    request.SetVersion("HTTP/1.0");
    // Names are compared without regard to case and the first one set wins, its spelling included:
    // three calls leave the single line "Host: first".
    request.SetHeader("Host", "first");
    request.SetHeader("host", "second");
    request.SetHeader("HOST", "third");
    EXPECT_EQ(request.Render(), "GET / HTTP/1.0\r\nHost: first\r\n\r\n");
}

TEST(HttpMessageTest, GoldenPostListsHeadersInNameOrder)
{
    CMHttpRequest request;
    request.SetMethod("POST");
    request.SetUri("/download-hills/");
    request.SetVersion("HTTP/1.0");
    // The headers are set in another order than they are rendered in. Content-Length is plain text
    // from the caller: 12 is rendered although no body is set.
    request.SetHeader("Host", "stats.example");
    request.SetHeader("User-Agent", "HVR4/1.10.0");
    request.SetHeader("Content-Type", "text/html; charset=utf-8");
    request.SetHeader("Content-Length", "12");
    EXPECT_EQ(request.Render(), "POST /download-hills/ HTTP/1.0\r\n"
                                "Content-Length: 12\r\n"
                                "Content-Type: text/html; charset=utf-8\r\n"
                                "Host: stats.example\r\n"
                                "User-Agent: HVR4/1.10.0\r\n"
                                "\r\n");
}

TEST(HttpMessageTest, ResponseRendersItsHead)
{
    CMHttpResponse response;
    ASSERT_TRUE(Parse(response, "HTTP/1.0 404 Not Found\r\nServer: x\r\n\r\nbody"));
    EXPECT_EQ(response.Render(), "HTTP/1.0 404 Not Found\r\nServer: x\r\n\r\n");
}

// The fields after parses are looked at only when it is true; refused cases just fill them in.
struct ParseCase
{
    const char* name;
    std::string text;
    bool parses;
    uint32_t status;
    std::string reason;
    std::string body;
};

TEST(HttpMessageTest, ParsesRepliesAsDesigned)
{
    // A reply needs two spaces in its status line, a number between them and an empty line after
    // the head, while 999999 passes as a status and the version may even be empty. The NUL
    // literals end in s, since a plain literal would be cut at the NUL, and "2\0" is split from
    // "00 OK" because \000 would be read as one octal escape.
    const ParseCase cases[] = {
        {"minimal", "HTTP/1.0 200 OK\r\n\r\n", true, 200, "OK", ""},
        {"status line only", "HTTP/1.0 200 OK\r\n", false, 0, "", ""},
        {"empty", "", false, 0, "", ""},
        {"no space", "HTTP/1.0\r\n\r\n", false, 0, "", ""},
        {"nothing after the first space", "HTTP/1.0 ", false, 0, "", ""},
        {"one space only", "HTTP/1.0 200\r\n\r\n", false, 0, "", ""},
        {"no number", "HTTP/1.0 abc OK\r\n\r\n", false, 0, "", ""},
        {"nothing after the second space", "HTTP/1.0 200 ", false, 0, "", ""},
        {"reason without line end", "HTTP/1.0 200 OK", false, 0, "", ""},
        {"last header without empty line", "HTTP/1.0 200 OK\r\nA: b\r\n", false, 0, "", ""},
        {"header without colon", "HTTP/1.0 200 OK\r\nAb\r\n\r\n", false, 0, "", ""},
        {"one-byte body", "HTTP/1.0 200 OK\r\n\r\nx", true, 200, "OK", "x"},
        {"any status", "HTTP/1.1 999999 Whatever\r\n\r\n", true, 999999, "Whatever", ""},
        {"other version", "ICY 302 Found\r\n\r\nz", true, 302, "Found", "z"},
        {"empty version", " 200 OK\r\n\r\n", true, 200, "OK", ""},
        {"NUL in the status line", "HTTP/1.0 2\0" "00 OK\r\n\r\n"s, false, 0, "", ""},
        {"NUL in a header", "HTTP/1.0 200 OK\r\nA: \0b\r\n\r\n"s, false, 0, "", ""},
        {"NUL in the body", "HTTP/1.0 200 OK\r\n\r\na\0b"s, true, 200, "OK",
         "a\0b"s},
    };
    for (const ParseCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        CMHttpResponse response;
        ASSERT_EQ(Parse(response, c.text), c.parses);
        if (!c.parses)
            continue;
        EXPECT_EQ(response.GetStatus(), c.status);
        EXPECT_EQ(response.GetReason(), c.reason);
        EXPECT_EQ(Body(response), c.body);
    }
}

TEST(HttpMessageTest, HeaderValuesAreTrimmedAndFolded)
{
    CMHttpResponse response;
    ASSERT_TRUE(Parse(response, "HTTP/1.0 200 OK\r\n"
                                "Spaced:   value \t\r\n"
                                "Folded: first\r\n   second\r\n"
                                "Blank: \t \r\n"
                                "spaced: later\r\n"
                                "\r\nrest"));
    // Blanks and tabs are trimmed on both sides, and a continuation line is joined on with its
    // line end and indent reduced to one space. The second "spaced" loses to the first, so three
    // headers are counted, not four.
    EXPECT_EQ(*response.FindHeader("spaced"), "value");
    EXPECT_EQ(*response.FindHeader("FOLDED"), "first second");
    EXPECT_EQ(*response.FindHeader("Blank"), "");
    EXPECT_EQ(response.GetHeaderCount(), 3u);
    EXPECT_EQ(Body(response), "rest");
}
