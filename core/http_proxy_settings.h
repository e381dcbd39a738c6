#pragma once

#include <cstdint>
#include <string>

// The HTTP proxy the game's requests go through, process-wide beside the
// display settings: the settings screen sets it, the HTTP client reads it for
// each request. Window-manager thread only. Before anything is set the proxy
// is off, its host empty and its port 80.

void SetHttpProxyEnabled(bool on);
bool GetHttpProxyEnabled();
// A host name in the ANSI code page.
void SetHttpProxyHost(const std::string& host);
const std::string& GetHttpProxyHost();
void SetHttpProxyPort(uint32_t port);
uint32_t GetHttpProxyPort();
