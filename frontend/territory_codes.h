#pragma once

#include <string>

// The three-letter country code of a two-letter territory code ("CH" ->
// "CHE"), or null for a code that names no country.
const char* FindCountryCode(const std::string& territory);
