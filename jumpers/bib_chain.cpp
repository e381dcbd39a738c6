/*
 * Builds ordered lists of bibs to try and loads the first one that works. The builders go from the
 * most specific variant of the chosen design to the stock design, and LoadFirstBib walks the list
 * in order, so position is priority.
 */
#include "jumpers/bib_chain.h"

#include "core/exception.h"
#include "core/text_conversion.h"
#include "jumpers/bib.h"

namespace
{

std::u16string Numbered(const char16_t* variant, uint32_t member)
{
    // Member indexes start at 0 but the variant names at 1: member 0 gives "Team-1".
    return variant + UnsignedToText(member + 1);
}

} // namespace

CMBibChain TeamBibChain(const std::u16string& design, bool custom, uint32_t member)
{
    // The stock entry is built-in whatever the caller passed for custom.
    return {{design, Numbered(u"Team-", member), custom, {}},
            {design, u"Team", custom, {}},
            {design, u"Default", custom, {}},
            {u"Default", Numbered(u"Team-", member), false, {}}};
}

CMBibChain TeamLeaderBibChain(const std::u16string& design, bool custom, uint32_t member)
{
    return {{design, Numbered(u"Team-Leader-", member), custom, {}},
            {design, u"Team-Leader", custom, {}},
            {design, Numbered(u"Team-", member), custom, {}},
            {design, u"Team", custom, {}},
            {design, u"Default", custom, {}},
            {u"Default", Numbered(u"Team-Leader-", member), false, {}}};
}

CMBibChain VariantBibChain(const std::u16string& design, bool custom, const std::u16string& variant)
{
    CMBibChain chain{{design, variant, custom, {}}};
    // The default variant is tried once.
    if (variant != u"Default")
        chain.push_back({design, u"Default", custom, {}});
    chain.push_back({u"Default", variant, false, {}});
    return chain;
}

bool LoadFirstBib(CMBib& bib, const CMBibChain& chain)
{
    for (const CMBibTry& attempt : chain)
    {
        try
        {
            const bool loaded =
                attempt.leaderBib.empty()
                    ? bib.Load(attempt.design, attempt.variant, attempt.custom)
                    : bib.LoadLeaderBib(attempt.design, attempt.variant, attempt.custom, attempt.leaderBib);
            if (loaded)
                return true;
        }
        catch (const CMException&)
        {
            // A damaged or unreadable bib counts as missing: the next one is tried.
        }
    }
    // A last try that threw may have left the sides partly read, so the bib is emptied here;
    // between tries the loads do this themselves.
    bib.Clear();
    return false;
}
