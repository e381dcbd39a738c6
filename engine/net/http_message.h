#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

// The failure of the HTTP parsers: a thrown plain integer, no message.
constexpr int kHttpParseError = 1;

// Compares header names without regard to the case of ASCII letters.
struct CMHttpHeaderNameLess
{
    bool operator()(const std::string& a, const std::string& b) const;
};

// What requests and replies share: the header lines and the body. All text is
// narrow and passes byte for byte.
class CMHttpMessage
{
public:
    CMHttpMessage() = default;
    virtual ~CMHttpMessage() = default;

    // A name already present (in any letter case) keeps its first value.
    void SetHeader(const char* name, const char* value);
    // The value of a header, or null.
    const std::string* FindHeader(const std::string& name) const;
    size_t GetHeaderCount() const { return m_headers.size(); }

    void SetBody(const void* bytes, uint32_t length);
    const uint8_t* GetBody() const { return m_body.data(); }
    uint32_t GetBodyLength() const { return static_cast<uint32_t>(m_body.size()); }

    // The header lines in name order, each ended by CR LF; no empty line.
    virtual std::string Render() const { return RenderHeaders(); }
    std::string RenderHeaders() const;
    // Reads header lines and the body from `text` (which a NUL byte follows
    // at `end`), starting at `position`. Throws kHttpParseError.
    void ParseHeaders(const char* text, size_t position, size_t end);

private:
    std::map<std::string, std::string, CMHttpHeaderNameLess> m_headers;
    std::vector<uint8_t> m_body;
};

class CMHttpRequest : public CMHttpMessage
{
public:
    void SetMethod(const char* method) { m_method = method; }
    void SetUri(const char* uri) { m_uri = uri; }
    void SetVersion(const char* version) { m_version = version; }

    // Request line, header lines, empty line; the sender appends the body.
    std::string Render() const override;

private:
    std::string m_method;
    std::string m_uri;
    std::string m_version;
};

class CMHttpResponse : public CMHttpMessage
{
public:
    // A whole received reply; a NUL byte must follow the `length` bytes.
    // Throws kHttpParseError. The head is read as NUL-terminated text, so a
    // NUL inside it makes the reply malformed; the body may hold any bytes.
    void Parse(const char* text, size_t length);

    const std::string& GetVersion() const { return m_version; }
    uint32_t GetStatus() const { return m_status; }
    const std::string& GetReason() const { return m_reason; }

    // Status line, header lines, empty line.
    std::string Render() const override;

private:
    std::string m_version;
    uint32_t m_status = 0;
    std::string m_reason;
};
