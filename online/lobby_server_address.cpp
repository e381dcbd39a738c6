/*
 * Finds the lobby server in the server settings and splits its text into host and port. Settings
 * that cannot be opened, a missing value and text that does not parse all give false.
 */
#include "online/lobby_server_address.h"

#include <memory>

#include "engine/net/host_port.h"
#include "engine/net/server_settings.h"
#include "platform/settings_store.h"

namespace
{

const char* const kLobbyValue = "Lobby Server";

} // namespace

bool ParseLobbyServerAddress(const std::string& text, CMLobbyServerAddress& address)
{
    return ParseHostPort(text, kLobbyServerPort, address.host, address.port);
}

bool ReadLobbyServerAddress(CMLobbyServerAddress& address)
{
    const std::unique_ptr<CMSettingsFile> key = OpenSettingsKey(kServerSettingsFolder);
    std::string text;
    if (!key || !key->ReadString(kLobbyValue, &text))
        return false;
    return ParseLobbyServerAddress(text, address);
}
