#pragma once

#include <cstdint>
#include <string>

// Where the lobby server is: the value "Lobby Server" ("host" or
// "host:port", port 7780 when not given) of the server settings
// (kServerSettingsFolder). No public lobby server exists; the
// player sets the address of one.
struct CMLobbyServerAddress
{
    std::string host;
    uint16_t port = 7780;
};

constexpr uint16_t kLobbyServerPort = 7780;

// A host of letters, digits, "." and "-" with an optional port 1-65535;
// false for anything else.
bool ParseLobbyServerAddress(const std::string& text, CMLobbyServerAddress& address);
// False when the value is missing or not a valid address.
bool ReadLobbyServerAddress(CMLobbyServerAddress& address);
