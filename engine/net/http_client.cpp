#include "engine/net/http_client.h"

#include <cstring>
#include <algorithm>
#include <memory>
#include <utility>

#include "engine/net/http_message.h"
#include "engine/net/http_reply_reader.h"
#include "engine/net/network.h"
#include "engine/net/socket.h"
#include "platform/hex_digits.h"

namespace
{

// Bytes that would end or split the request line become %XX.
std::string EncodeRequestPath(const char* path)
{
    std::string text;
    for (const char* p = path; *p != '\0'; ++p)
    {
        const auto byte = static_cast<unsigned char>(*p);
        if (byte <= 0x20 || byte == 0x7F)
        {
            text += '%';
            platform::AppendHexDigits(text, byte, 2);
        }
        else
        {
            text += static_cast<char>(byte);
        }
    }
    return text;
}

} // namespace

CMHttpClient::CMHttpClient(CMNetwork* network) : m_network(network), m_socket(network->CreateSocket())
{
    m_socket->SetErrorHandler(&CMHttpClient::OnSocketError, this);
    m_socket->SetRemoteCloseHandler(&CMHttpClient::OnRemoteClose, this);
    m_socket->SetTickHandler(&CMHttpClient::OnTick, this);
}

CMHttpClient::~CMHttpClient()
{
    m_exchange.reset();
    m_socket.Reset();
}

void CMHttpClient::Get(const char* host, const char* path, uint16_t port, const DoneHandler& done,
                       const ErrorHandler& error)
{
    Start("GET", host, path, port, nullptr, nullptr, 0, done, error);
}

void CMHttpClient::Post(const char* host, const char* path, uint16_t port, const char* contentType,
                        const void* body, uint32_t length, const DoneHandler& done, const ErrorHandler& error)
{
    Start("POST", host, path, port, contentType, body, length, done, error);
}

void CMHttpClient::Start(const char* method, const char* host, const char* path, uint16_t port,
                         const char* contentType, const void* body, uint32_t length, const DoneHandler& done,
                         const ErrorHandler& error)
{
    m_doneHandler = done;
    m_errorHandler = error;
    // The running exchange ends without a callback.
    m_exchange = std::make_shared<char>(0);
    m_socket->Close();
    m_status = 0;
    m_done = false;
    m_errorCode = 0;
    m_reply.Reset();
    m_idle = 0;
    m_traffic = false;
    m_unacknowledged = 0;
    m_total = 0;
    m_running = true;

    const std::string hostText = host != nullptr ? host : "";
    const std::string pathText = EncodeRequestPath(path != nullptr ? path : "");
    CMHttpRequest request;
    request.SetMethod(method);
    std::string uri = pathText;
    if (GetHttpProxyEnabled())
        uri = "http://" + hostText + ":" + std::to_string(port) + pathText;
    request.SetUri(uri.c_str());
    request.SetVersion("HTTP/1.0");
    request.SetHeader("Host", hostText.c_str());
    if (!m_userAgent.empty())
        request.SetHeader("User-Agent", m_userAgent.c_str());
    if (contentType != nullptr)
    {
        request.SetHeader("Content-Type", contentType);
        request.SetHeader("Content-Length", std::to_string(length).c_str());
    }
    m_requestText = request.Render();
    if (body != nullptr && length != 0)
        m_requestText.append(static_cast<const char*>(body), length);

    if (hostText.empty())
    {
        // A server that is not set: nothing goes out.
        m_network->CallAtNextTick(m_exchange, [this] { Fail(kHostNotFound); });
        return;
    }
    if (GetHttpProxyEnabled())
        m_socket->Connect(GetHttpProxyHost().c_str(), static_cast<uint16_t>(GetHttpProxyPort() & 0xFFFF), &CMHttpClient::OnConnected,
                          this);
    else
        m_socket->Connect(hostText.c_str(), port, &CMHttpClient::OnConnected, this);
}

void CMHttpClient::Abort()
{
    m_exchange.reset();
    m_socket->Close();
    m_running = false;
    m_done = false;
    m_errorCode = kAborted;
}

bool CMHttpClient::IsActive() const
{
    return m_socket->IsConnecting() || m_socket->IsConnected();
}

void CMHttpClient::Fail(int32_t error)
{
    // Closed first, so that the owner may start its next exchange from the
    // callback.
    m_socket->Close();
    m_running = false;
    m_exchange.reset();
    m_errorCode = error;
    if (m_errorHandler.IsSet())
        m_errorHandler(error);
}

void CMHttpClient::QueueNextReceive()
{
    m_socket->QueueReceive(m_receiveBuffer, sizeof(m_receiveBuffer), &CMHttpClient::OnReceived, this);
}

void CMHttpClient::OnConnected(void* context)
{
    auto* self = static_cast<CMHttpClient*>(context);
    self->MarkTraffic();
    self->QueueNextReceive();
    // In blocks, so that no single copy or send holds a whole large body.
    const std::string& text = self->m_requestText;
    for (size_t offset = 0; offset < text.size(); offset += kSendBlock)
    {
        const size_t count = std::min(kSendBlock, text.size() - offset);
        self->m_socket->QueueSend(text.data() + offset, count, &CMHttpClient::OnSent, self);
    }
}

void CMHttpClient::MarkTraffic()
{
    m_idle = 0;
    m_traffic = true;
}

void CMHttpClient::OnSent(void* context)
{
    static_cast<CMHttpClient*>(context)->MarkTraffic();
}

void CMHttpClient::OnReceived(void* context, uint32_t count)
{
    auto* self = static_cast<CMHttpClient*>(context);
    self->MarkTraffic();
    if (!self->m_reply.Append(self->m_receiveBuffer, count))
    {
        self->Fail(kBadReply);
        return;
    }
    self->QueueNextReceive();
}

void CMHttpClient::OnRemoteClose(void* context)
{
    auto* self = static_cast<CMHttpClient*>(context);
    self->m_socket->Shutdown(nullptr, nullptr);
    if (!self->m_running || self->m_errorCode != 0)
        return;
    if (!self->m_reply.Finish())
    {
        self->Fail(kBadReply);
        return;
    }
    self->m_running = false;
    self->m_exchange.reset();
    self->m_status = self->m_reply.GetStatus();
    self->m_done = true;
    if (self->m_doneHandler.IsSet())
    {
        // Held here: the handler may start the next exchange, which empties
        // the reader.
        const std::string body = self->m_reply.TakeBody();
        self->m_reply.Reset();
        self->m_doneHandler(self->m_status, reinterpret_cast<const uint8_t*>(body.c_str()),
                            static_cast<uint32_t>(body.size()));
    }
}

void CMHttpClient::OnSocketError(void* context, int32_t error)
{
    auto* self = static_cast<CMHttpClient*>(context);
    if (!self->m_running)
        return;
    self->m_running = false;
    self->m_exchange.reset();
    self->m_errorCode = error;
    if (self->m_errorHandler.IsSet())
        self->m_errorHandler(error);
}

void CMHttpClient::OnTick(void* context, uint32_t elapsed)
{
    auto* self = static_cast<CMHttpClient*>(context);
    if (!self->m_running)
        return;
    // Socket records are handed out at the start of a frame and the tick
    // that follows covers the time in which they arrived: traffic since the
    // last tick means the line was not idle, however long the frame was.
    // Bytes the system still held at the last tick and the peer has since
    // acknowledged are traffic too: a large body on a slow line leaves the
    // game at once and the line for a long while after.
    const uint64_t unacknowledged = self->m_socket->GetUnacknowledgedBytes();
    if (unacknowledged < self->m_unacknowledged)
        self->m_traffic = true;
    self->m_unacknowledged = unacknowledged;
    if (self->m_traffic)
        self->m_idle = 0;
    else
        self->m_idle += elapsed;
    self->m_traffic = false;
    self->m_total += elapsed;
    if (self->m_idle >= kIdleLimit || self->m_total >= kTotalLimit)
        self->Fail(kTimedOut);
}
