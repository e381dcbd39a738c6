#pragma once

#include <cstdint>
#include <string>

// Reads "host" or "host:port" as the server settings hold a server's
// address. The web servers and the lobby server are set alike, so one reader
// keeps them to one rule: nothing but a plain host name (letters, digits,
// "." and "-", at most 253 characters) reaches the resolver, and a given
// port is decimal, 1-65535. Without a port, `defaultPort`. False (and
// `host` and `port` untouched) for anything else.
bool ParseHostPort(const std::string& text, uint16_t defaultPort, std::string& host, uint16_t& port);
