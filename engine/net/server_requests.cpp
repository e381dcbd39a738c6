/*
 * Builds request bodies line by line and takes replies apart again. A reply is read from one
 * reader in a fixed order: ReadServerReplyWord consumes the first line, and ReadServerDataLines
 * then takes all that is left.
 */
#include "engine/net/server_requests.h"

#include "core/byte_reader.h"
#include "core/exception.h"
#include "core/text_conversion.h"
#include "platform/hex_digits.h"

// A bad line is still appended; only the flag records it, and nothing sets the flag back.
void CMServerRequestBody::AddLine(const std::string& line)
{
    if (line.find_first_of("\r\n") != std::string::npos)
        m_valid = false;
    m_text += line;
    m_text += '\n';
}

void CMServerRequestBody::AddNumber(uint32_t value)
{
    AddLine(std::to_string(value));
}

// Checks for tabs only and leaves line breaks to AddLine. The fields "a", "" and "b" give two tabs
// in a row between a and b; no fields at all give an empty line.
void CMServerRequestBody::AddFields(const std::vector<std::string>& fields)
{
    std::string line;
    for (size_t i = 0; i < fields.size(); ++i)
    {
        if (fields[i].find('\t') != std::string::npos)
            m_valid = false;
        if (i != 0)
            line += '\t';
        line += fields[i];
    }
    AddLine(line);
}

CMServerReplyWord ReadServerReplyWord(uint32_t status, CMByteReader& reader)
{
    // The reader is not touched here, so the reply stays unread.
    if (status != 200)
        return CMServerReplyWord::Other;
    const std::string word = reader.ReadToken("\n");
    if (word == "OK")
        return CMServerReplyWord::Ok;
    if (word == "UPDATE")
        return CMServerReplyWord::Update;
    if (word == "AUTH")
        return CMServerReplyWord::Auth;
    return CMServerReplyWord::Other;
}

const char16_t* GetServerFailureKey(CMServerReplyWord word)
{
    switch (word)
    {
    case CMServerReplyWord::Update:
        return kServerKeyTooOld;
    case CMServerReplyWord::Auth:
        return kServerKeyRefused;
    default:
        return kServerKeyBadReply;
    }
}

std::string EncodeUriPathPart(const std::string& text)
{
    std::string encoded;
    for (const char c : text)
    {
        // Unsigned, so that bytes from 0x80 up do not turn negative where char is signed. A space,
        // 0x20, becomes %20.
        const auto byte = static_cast<unsigned char>(c);
        const bool plain = (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z') ||
                           (byte >= '0' && byte <= '9') || byte == '-' || byte == '.' || byte == '_' ||
                           byte == '~';
        if (plain)
        {
            encoded += c;
        }
        else
        {
            encoded += '%';
            platform::AppendHexDigits(encoded, byte, 2);
        }
    }
    return encoded;
}

std::vector<std::vector<std::string>> ReadServerDataLines(CMByteReader& reader)
{
    std::vector<std::vector<std::string>> lines;
    while (reader.HasMore())
    {
        if (lines.size() == kMaxReplyLines)
            throw CMExceptionInvalidData();
        const std::string line = reader.ReadToken("\n");
        if (line.size() > kMaxReplyLineBytes)
            throw CMExceptionInvalidData();
        std::vector<std::string> fields;
        size_t start = 0;
        for (;;)
        {
            const size_t tab = line.find('\t', start);
            // For the last field tab is npos, and substr cuts the oversized count at the end of
            // the line. An empty line therefore gives one empty field.
            fields.push_back(line.substr(start, tab - start));
            if (tab == std::string::npos)
                break;
            start = tab + 1;
        }
        lines.push_back(std::move(fields));
    }
    return lines;
}

uint32_t ReadServerNumber(const std::string& field)
{
    return TextToUnsigned(field.c_str());
}
