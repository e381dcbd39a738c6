/*
 * Holds the proxy choice in three file-local variables behind plain setters and getters. Values
 * are stored unchecked, and the host comes back as a reference to the stored string, so a later
 * set shows through it.
 */
#include "core/http_proxy_settings.h"

namespace
{

bool gProxyEnabled = false;
std::string gProxyHost;
uint32_t gProxyPort = 80;

} // namespace

void SetHttpProxyEnabled(bool on)
{
    gProxyEnabled = on;
}

bool GetHttpProxyEnabled()
{
    return gProxyEnabled;
}

void SetHttpProxyHost(const std::string& host)
{
    gProxyHost = host;
}

const std::string& GetHttpProxyHost()
{
    return gProxyHost;
}

void SetHttpProxyPort(uint32_t port)
{
    gProxyPort = port;
}

uint32_t GetHttpProxyPort()
{
    return gProxyPort;
}
