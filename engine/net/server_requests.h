#pragma once

#include <cstdint>
#include <string>
#include <vector>

class CMByteReader;

// The conventions of the requests to the statistics server and of its
// replies: bodies of lines ended by "\n" that begin with the client
// identifier, replies whose first line is a reply word followed by data
// lines of tab-separated fields.
constexpr const char* kClientIdentifier = "HVR4/1.10.0";
constexpr const char* kServerContentType = "text/html; charset=utf-8";

// The failure keys of a request, shown after the request's own key.
constexpr const char16_t* kServerKeyConnection = u"GHR020";
constexpr const char16_t* kServerKeyBadReply = u"GHR021";
constexpr const char16_t* kServerKeyTooOld = u"GHR022";
constexpr const char16_t* kServerKeyRefused = u"GHR023";

// A request body. A line that would break the body's form (a line feed or
// carriage return in a line, a tab in a tab-joined field) makes the whole
// body invalid: it is then not sent.
class CMServerRequestBody
{
public:
    CMServerRequestBody() = default;
    virtual ~CMServerRequestBody() = default;

    void AddLine(const std::string& line);
    void AddNumber(uint32_t value);
    // One line of fields joined by tabs.
    void AddFields(const std::vector<std::string>& fields);

    bool IsValid() const { return m_valid; }
    const std::string& GetText() const { return m_text; }

private:
    std::string m_text;
    bool m_valid = true;
};

enum class CMServerReplyWord
{
    Ok,
    Update,
    Auth,
    Other
};

// The reply word of a completed exchange; a status other than 200 is Other.
// Reads the first line from the reader.
CMServerReplyWord ReadServerReplyWord(uint32_t status, CMByteReader& reader);
// The failure key of a reply word other than Ok.
const char16_t* GetServerFailureKey(CMServerReplyWord word);

// Every byte outside A-Z a-z 0-9 - . _ ~ as %XX, so that a server-given name
// stays one part of a path.
std::string EncodeUriPathPart(const std::string& text);

// The data lines of a reply, each split at its tabs, read into a temporary
// whole before anything is applied. A line over kMaxLineBytes or more than
// kMaxLines lines throw CMExceptionInvalidData.
constexpr size_t kMaxReplyLineBytes = 4096;
constexpr size_t kMaxReplyLines = 10000;
std::vector<std::vector<std::string>> ReadServerDataLines(CMByteReader& reader);
// A number field (read as TextToUnsigned reads it); no number throws
// CMExceptionInvalidData.
uint32_t ReadServerNumber(const std::string& field);
