// The reply reader over replies cut at every point: the body and status do
// not depend on how the bytes arrived, and a refused reply leaves no status.
#include <string>

#include <gtest/gtest.h>

#include "engine/net/http_reply_reader.h"

namespace
{

struct ReplyCase
{
    const char* name;
    std::string reply;
    bool accepted;
    uint32_t status;
    std::string body;
};

// Feeds the reply as two pieces and tells whether it was accepted. A refusal may come from either
// Append or only from Finish, since a body shorter than declared is not known to be short until
// the end; a refusal skips the steps after it.
bool ReadInPieces(CMHttpReplyReader& reader, const std::string& reply, size_t cut)
{
    const auto* bytes = reinterpret_cast<const uint8_t*>(reply.data());
    if (!reader.Append(bytes, cut))
        return false;
    return reader.Append(bytes + cut, reply.size() - cut) && reader.Finish();
}

TEST(HttpReplyReader, TheBodyAndStatusDoNotDependOnWhereTheBytesWereCut)
{
    // The strings with a NUL are given their lengths, 22 and 27, since the constructor would
    // otherwise stop at the NUL. 4294967295 is the largest 32-bit value, so adding a head length
    // to it in 32 bits would wrap.
    const ReplyCase cases[] = {
        {"declared length", "HTTP/1.0 200 OK\r\nContent-Length: 5\r\n\r\nhello", true, 200, "hello"},
        {"no length", "HTTP/1.0 404 Not Found\r\nServer: x\r\n\r\nnone here", true, 404, "none here"},
        {"no headers", "HTTP/1.0 200 OK\r\n\r\n\r\n\r\nab", true, 200, "\r\n\r\nab"},
        {"bytes after the head that look like one", "HTTP/1.0 200 OK\r\nContent-Length: 8\r\n\r\nX: y\r\n\r\n", true,
         200, "X: y\r\n\r\n"},
        {"a NUL in the body", std::string("HTTP/1.0 200 OK\r\n\r\na\0b", 22), true, 200, std::string("a\0b", 3)},
        {"length short", "HTTP/1.0 200 OK\r\nContent-Length: 3\r\n\r\nhello", false, 0, ""},
        {"length long", "HTTP/1.0 200 OK\r\nContent-Length: 9\r\n\r\nhello", false, 0, ""},
        {"length past the bound", "HTTP/1.0 200 OK\r\nContent-Length: 4294967295\r\n\r\nhello", false, 0, ""},
        {"a NUL in the head", std::string("HTTP/1.0 200 OK\r\nX: \0\r\n\r\nab", 27), false, 0, ""},
        {"no status line", "garbage\r\n\r\nab", false, 0, ""},
        {"head never ends", "HTTP/1.0 200 OK\r\nX: y\r\n", false, 0, ""},
    };
    for (const ReplyCase& c : cases)
    {
        // Both ends are included, so either piece may be empty. The 43 bytes of the first reply
        // give 44 cuts, some of them in the middle of a line end.
        for (size_t cut = 0; cut <= c.reply.size(); ++cut)
        {
            SCOPED_TRACE(std::string(c.name) + ", cut at " + std::to_string(cut));
            CMHttpReplyReader reader;
            ASSERT_EQ(ReadInPieces(reader, c.reply, cut), c.accepted);
            EXPECT_EQ(reader.GetStatus(), c.status);
            if (c.accepted)
                EXPECT_EQ(reader.GetBody(), c.body);
        }
    }
}

TEST(HttpReplyReader, ResetForgetsTheHeadOfTheLastReply)
{
    CMHttpReplyReader reader;
    ASSERT_TRUE(ReadInPieces(reader, "HTTP/1.0 200 OK\r\nContent-Length: 2\r\n\r\nab", 10));
    reader.Reset();
    EXPECT_EQ(reader.GetStatus(), 0u);
    // This reply declares no length and has 3 body bytes; a length of 2 left over from the first
    // reply would get it refused.
    ASSERT_TRUE(ReadInPieces(reader, "HTTP/1.0 201 Made\r\n\r\nxyz", 3));
    EXPECT_EQ(reader.GetStatus(), 201u);
    EXPECT_EQ(reader.GetBody(), "xyz");
}

} // namespace
