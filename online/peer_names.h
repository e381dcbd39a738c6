#pragma once

#include <cstddef>
#include <string>

// The longest name of a person or a server that the lobby and a room take
// from the server, in UTF-16 units. Real names are far shorter; without a
// bound a hostile server could make each of thousands of entries hold a
// megabyte. Both leave a longer name out of their lists and say so in the
// chat: a name cut to the bound would name someone else.
constexpr size_t kMaxPeerNameLength = 64;

// Why the lobby and a room leave a name the server sent out of their lists.
enum class PeerNameFault
{
    kNone,
    // Longer than kMaxPeerNameLength.
    kTooLong,
    // It would look like another name: a blank at its start or end, two
    // blanks in a row, or a character that shows nothing or turns the text
    // around (control, format and direction characters, a space other than
    // U+0020 anywhere, line and paragraph separators, half a surrogate
    // pair). "Bob ", "Bob" followed by a no-break space and "Ann  Lee" look
    // like "Bob", "Bob" and "Ann Lee".
    kLooksLikeAnother,
};

PeerNameFault FindPeerNameFault(const std::u16string& name);

inline bool IsPeerNameTooLong(const std::u16string& name)
{
    return name.size() > kMaxPeerNameLength;
}
