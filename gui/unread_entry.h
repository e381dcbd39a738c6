#pragma once

#include <cstdint>
#include <string>

// A list's entry whose file cannot be read stands out the same way in every
// list: its name red, followed by a few words on why.
constexpr uint32_t kUnreadEntryColour = 0xFF0000u;

// `name` as the entry's row shows it: followed by `cause` in brackets, or as
// it is when `cause` is empty (the file reads).
std::u16string NameWithUnreadCause(const std::u16string& name, const std::u16string& cause);
