/*
 * Appends records to the hill's lists and reads two kinds of text into values. Each Add method
 * puts a new record at the end of its own list and returns it; apart from labels it still has its
 * default values. ParseDistanceList applies a comma-separated text to a set the caller owns,
 * adding or removing values, so the result of several calls depends on their order.
 */
#include <cstdint>
#include <string>

#include "core/exception.h"
#include "core/text_conversion.h"
#include "hill/hill.h"

namespace
{

// The most values one distance set holds.
constexpr size_t kMaxDistanceCount = 10000;
// The widest range one item may name.
constexpr uint32_t kMaxDistanceSpan = 10000;

// The list holds counted pointers, so the returned reference is to the record itself and stays
// valid when the list grows and moves its slots.
template <typename T> T& Append(std::vector<CMCountedPtr<T>>& list)
{
    list.emplace_back(new T());
    return *list.back();
}

[[noreturn]] void FailRange()
{
    throw CMExceptionInvalidData(u"Invalid range in distance marker distances");
}

// A number of an item; the text holds only digits, "-" and "@" here. A number
// that is missing (empty, or the text begins with "-" or "@") is refused like
// a bad range.
uint32_t ReadDistance(const std::u16string& text)
{
    if (text.empty() || text[0] < u'0' || text[0] > u'9')
        FailRange();
    return TextToUnsigned(text);
}

} // namespace

CMHillRailing& CMHill::AddRailing()
{
    return Append(m_railings);
}

CMHillGateNumbers& CMHill::AddGateNumbers()
{
    return Append(m_gateNumbers);
}

CMHillInrunLights& CMHill::AddInrunLights()
{
    return Append(m_inrunLights);
}

CMHillLandingLights& CMHill::AddLandingLights()
{
    return Append(m_landingLights);
}

CMHillCustomLine& CMHill::AddCustomLine()
{
    return Append(m_customLines);
}

CMHillCustomBanner& CMHill::AddCustomBanner()
{
    return Append(m_customBanners);
}

CMHillStairs& CMHill::AddStairs()
{
    return Append(m_stairs);
}

CMHillPillar& CMHill::AddPillar()
{
    return Append(m_pillars);
}

CMHillBeam& CMHill::AddBeam()
{
    return Append(m_beams);
}

CMHillBeamGroup& CMHill::AddBeamGroup()
{
    return Append(m_beamGroups);
}

CMHillDistanceMarker& CMHill::AddDistanceMarker()
{
    return Append(m_distanceMarkers);
}

CMHillLabel& CMHill::AddLabel(int32_t summer, float d, const std::u16string& text, float textsize,
                              uint32_t colour, const std::u16string& alignment, float z,
                              const std::u16string& refz, const std::u16string& refd)
{
    CMHillLabel& label = Append(m_labels);
    label.Set(summer, d, text, textsize, colour, alignment, z, refz, refd);
    return label;
}

void CMHill::ParseDistanceList(const std::u16string& text, std::set<uint32_t>& distances, bool add)
{
    // The whole text is checked before the set is touched; errors found further on leave the items
    // before them already applied.
    if (text.find_first_not_of(u"0123456789, -@") != std::u16string::npos)
        throw CMExceptionInvalidData(u"Invalid character in distance marker distances");

    size_t begin = 0;
    while (begin < text.size())
    {
        size_t end = text.find(u',', begin);
        if (end == std::u16string::npos)
            end = text.size();
        std::u16string item;
        for (size_t i = begin; i < end; ++i)
        {
            // Spaces are dropped anywhere in an item, so "1 0" reads as 10.
            if (text[i] != u' ')
                item += text[i];
        }
        begin = end + 1;
        // An empty item (",," or a leading ",") names nothing.
        if (item.empty())
            continue;

        const size_t dash = item.find(u'-');
        const uint32_t a = ReadDistance(item.substr(0, dash));
        uint32_t b = a;
        uint32_t step = 1;
        // A dash with nothing behind it leaves a single value, and an "@" with nothing behind it
        // leaves step 1. For example "100-109@5" gives a = 100, b = 109 and step 5, so the values
        // are 100 and 105.
        if (dash != std::u16string::npos && dash + 1 < item.size())
        {
            const std::u16string rest = item.substr(dash + 1);
            const size_t at = rest.find(u'@');
            b = ReadDistance(rest.substr(0, at));
            if (at != std::u16string::npos && at + 1 < rest.size())
            {
                const std::u16string stepText = rest.substr(at + 1);
                if (stepText[0] < u'0' || stepText[0] > u'9')
                    throw CMExceptionInvalidData(u"Invalid step in distance marker distances");
                step = TextToUnsigned(stepText);
            }
            if (step == 0)
                throw CMExceptionInvalidData(u"Invalid step in distance marker distances");
            if (b < a)
                FailRange();
        }
        // Limits the distance between the ends, not the number of values: "0-20000@5000" is
        // refused although it names only five. b is not below a here, so the subtraction cannot
        // wrap.
        if (b - a > kMaxDistanceSpan)
            FailRange();

        // 64-bit, so that a step beyond the top of the unsigned range ends
        // the walk instead of wrapping around.
        for (uint64_t v = a; v <= b; v += step)
        {
            if (add)
            {
                distances.insert(static_cast<uint32_t>(v));
                // Tested on the set's size, so values already present cost nothing. The set keeps
                // what was inserted before the throw.
                if (distances.size() > kMaxDistanceCount)
                    throw CMExceptionInvalidData(u"Too many distance markers");
            }
            else
            {
                // Removing a value that is not in the set does nothing.
                distances.erase(static_cast<uint32_t>(v));
            }
        }
    }
}

int32_t CMHill::ParseRenderingType(const std::u16string& type)
{
    // The words must match exactly, case included.
    if (type == u"normal")
        return kHillRenderNormal;
    if (type == u"blend")
        return kHillRenderBlend;
    if (type == u"glass")
        return kHillRenderGlass;
    throw CMExceptionInvalidData(u"Unknown rendering type: \"" + type + u"\".");
}
