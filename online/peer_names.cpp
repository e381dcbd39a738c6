#include "online/peer_names.h"

#include <cstdint>

#include "core/text_conversion.h"

namespace
{

struct CodeRange
{
    uint32_t first;
    uint32_t last;
};

// The characters no name may hold anywhere: the control characters, the
// format characters (general category Cf, Unicode 15: zero-width space,
// joiners and marks, the direction embeddings, overrides and isolates, the
// soft hyphen, the byte-order mark, the tags ...), every space but U+0020
// (a no-break space draws as a space does) and the line and paragraph
// separators. The game's font draws none of them as a mark of its own.
constexpr CodeRange kHiddenCharacters[] = {
    {0x0000, 0x001F},   {0x007F, 0x009F},   {0x00A0, 0x00A0},   {0x00AD, 0x00AD},   {0x0600, 0x0605},
    {0x061C, 0x061C},   {0x06DD, 0x06DD},   {0x070F, 0x070F},   {0x0890, 0x0891},   {0x08E2, 0x08E2},
    {0x1680, 0x1680},   {0x180E, 0x180E},   {0x2000, 0x200F},   {0x2028, 0x202F},   {0x205F, 0x2064},
    {0x2066, 0x206F},   {0x3000, 0x3000},   {0xFEFF, 0xFEFF},   {0xFFF9, 0xFFFB},   {0x110BD, 0x110BD},
    {0x110CD, 0x110CD}, {0x13430, 0x1343F}, {0x1BCA0, 0x1BCA3}, {0x1D173, 0x1D17A}, {0xE0001, 0xE0001},
    {0xE0020, 0xE007F},
};

bool IsHidden(uint32_t code)
{
    for (const CodeRange& range : kHiddenCharacters)
    {
        if (code >= range.first && code <= range.last)
            return true;
    }
    return false;
}

} // namespace

PeerNameFault FindPeerNameFault(const std::u16string& name)
{
    if (IsPeerNameTooLong(name))
        return PeerNameFault::kTooLong;
    if (!name.empty() && (name.front() == u' ' || name.back() == u' '))
        return PeerNameFault::kLooksLikeAnother;
    // A gap of two blanks or more draws only a little wider than one.
    if (name.find(u"  ") != std::u16string::npos)
        return PeerNameFault::kLooksLikeAnother;
    for (size_t i = 0; i < name.size(); ++i)
    {
        uint32_t code = name[i];
        if (IsHighSurrogate(name[i]) || IsLowSurrogate(name[i]))
        {
            // Half a pair is no character at all.
            if (!IsHighSurrogate(name[i]) || i + 1 >= name.size() || !IsLowSurrogate(name[i + 1]))
                return PeerNameFault::kLooksLikeAnother;
            code = CodePointOfPair(name[i], name[i + 1]);
            ++i;
        }
        if (IsHidden(code))
            return PeerNameFault::kLooksLikeAnother;
    }
    return PeerNameFault::kNone;
}
