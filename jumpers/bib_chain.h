#pragma once

#include <cstdint>
#include <string>
#include <vector>

class CMBib;

// One try of a bib chain: a design's variant, custom or built-in; with a
// leader bib name the leader-bib form of the load.
struct CMBibTry
{
    std::u16string design;
    std::u16string variant;
    bool custom = false;
    std::u16string leaderBib;
    bool operator==(const CMBibTry& other) const
    {
        return design == other.design && variant == other.variant && custom == other.custom &&
               leaderBib == other.leaderBib;
    }
};

using CMBibChain = std::vector<CMBibTry>;

// The team bibs of member index `member` (0 to 3): its numbered team variant,
// the plain team variant, the design's default and last the stock numbered
// bib; the leading team's chain starts with the leader variants.
CMBibChain TeamBibChain(const std::u16string& design, bool custom, uint32_t member);
CMBibChain TeamLeaderBibChain(const std::u16string& design, bool custom, uint32_t member);
// One variant of the design, then the design's default, then the stock
// design's variant.
CMBibChain VariantBibChain(const std::u16string& design, bool custom, const std::u16string& variant);

// Loads the first bib of the chain that can be loaded; a damaged or
// unreadable file counts as missing. None: the bib is cleared, false.
bool LoadFirstBib(CMBib& bib, const CMBibChain& chain);
