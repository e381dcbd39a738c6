#pragma once

#include <cstdint>
#include <string>

// Where a web server of the game is: a host name or dotted address and a
// port. An empty host means the server is not set.
struct CMServerAddress
{
    std::string host;
    uint16_t port = 80;

    bool IsSet() const { return !host.empty(); }
};

// The web servers the user has set, and the values the game sends to them.
// Read once at start from the settings of the folder "Quillaron/Hovarin/Servers":
// "Statistics Server" and "Hills Server" (host[:port], the host of letters,
// digits, "." and "-"), "Client Identity 1", "Client Identity 2" and
// "CPU Request" (texts without line breaks or tabs). A value that is
// missing or not of that form leaves its field unset; the game then works
// offline.
struct CMServerSettings
{
    CMServerAddress statistics;
    CMServerAddress hills;
    std::string clientIdentity1;
    std::string clientIdentity2;
    std::string cpuRequest;
};

constexpr const char* kServerSettingsFolder = "Quillaron/Hovarin/Servers";

// "host[:port]" into an address; false (and `address` unset) for anything
// else: an empty or over-long host, other characters, a port of 0, over
// 65535 or not decimal.
bool ParseServerAddress(const std::string& text, CMServerAddress& address);
// A value that may stand on a line of a request body.
bool IsServerValueText(const std::string& text);

// Reads the key; without one, nothing is set.
CMServerSettings ReadServerSettings();
// The settings of this run (read by LoadServerSettings; tests set their own).
const CMServerSettings& GetServerSettings();
void SetServerSettings(const CMServerSettings& settings);
void LoadServerSettings();
