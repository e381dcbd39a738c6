#pragma once

#include <cstdint>
#include <string>

// Whether downloaded bytes are a custom hill's CPU table that CMCpuAi::LoadCustom
// will read once they are stored at `path`: an image signed with the key of
// the custom tables under the name that path gives, of the table format.
// Tables from a server are checked with it before anything is stored.
bool IsValidCustomCpuTable(const std::u16string& path, const uint8_t* bytes, uint32_t size);
