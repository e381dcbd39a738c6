/*
 * Binds the fields of the marking records to the attribute names of the hill file, one table per
 * record type, each entry giving a field, its name or names and often a default. Some entries
 * carry a condition that asks the record itself, so the season, the line type or the grass flag
 * has to be set before the table is used. Step entries call a method that corrects a field and
 * therefore stand behind the entries that fill it.
 */
#include "hill/hill_marking_records.h"

#include "core/text_conversion.h"

using namespace hill_attribute;

// Stores the values as given: a colour without alpha stays that way here, because AddSeasonAlpha
// is run from the attribute table and not from this method.
void CMHillLabel::Set(int32_t summer, float d, const std::u16string& text, float textsize, uint32_t colour,
                      const std::u16string& alignment, float z, const std::u16string& refz,
                      const std::u16string& refd)
{
    m_summer = summer;
    m_d = d;
    m_text = text;
    m_textsize = textsize;
    m_colour = colour;
    m_alignment = alignment;
    m_z = z;
    m_refz = refz;
    m_refd = refd;
}

// IsSummer and IsWinter exclude each other, so just one of the paired entries for the colour and
// for the distance applies. They read m_summer, which starts at 0, so a label whose season was not
// set counts as a winter label.
const CMHillAttributeTable<CMHillLabel> CMHillLabel::kAttributes = {
    Text(&CMHillLabel::m_alignment, u"alignment", u"center"),
    Dword(&CMHillLabel::m_colour, u"c", 0xEEFFFFFF).When(&CMHillLabel::IsSummer),
    Dword(&CMHillLabel::m_colour, u"c", 0x99131A0E).When(&CMHillLabel::IsWinter),
    Step(&CMHillLabel::AddSeasonAlpha),
    Lines(&CMHillLabel::m_text, u"text", u""),
    Text(&CMHillLabel::m_refd, u"refd", u""),
    Text(&CMHillLabel::m_refz, u"refz", u""),
    Float(&CMHillLabel::m_z, u"z", 0.0f),
    Float(&CMHillLabel::m_textsize, u"textsize", 0.0f),
    Float(&CMHillLabel::m_d, {u"summer-d", u"d"}, 0.0f).When(&CMHillLabel::IsSummer),
    Float(&CMHillLabel::m_d, {u"winter-d", u"d"}, 0.0f).When(&CMHillLabel::IsWinter),
};

void CMHillLabel::AddSeasonAlpha()
{
    // Below 0x1000000 the top byte is zero, so or-ing in the season's alpha leaves the colour
    // itself alone: 0xFF0000 becomes 0xEEFF0000 in summer and 0x99FF0000 in winter. Both season
    // defaults already have alpha and pass unchanged. An alpha written as 00 cannot be told from a
    // missing one.
    if (m_colour < 0x1000000)
        m_colour |= IsSummer() ? 0xEE000000 : 0x99000000;
}

const CMHillAttributeTable<CMHillMarkingLines> CMHillMarkingLines::kAttributes = {
    Integer(&CMHillMarkingLines::m_winterMax, u"winter-max", 0),
    Integer(&CMHillMarkingLines::m_winterMin, u"winter-min", 0),
    Integer(&CMHillMarkingLines::m_summerMax, u"summer-max", 0),
    Integer(&CMHillMarkingLines::m_summerMin, u"summer-min", 0),
};

// The defaults equal the initial values of the members, so keep the two in step when one changes.
const CMHillAttributeTable<CMHillDistanceNumbers> CMHillDistanceNumbers::kAttributes = {
    Float(&CMHillDistanceNumbers::m_h2, u"h2", 0.75f),
    Float(&CMHillDistanceNumbers::m_h1, u"h1", 0.5f),
    Integer(&CMHillDistanceNumbers::m_max, u"max", 0),
    Integer(&CMHillDistanceNumbers::m_min, u"min", 0),
};

// The conditions compare m_type, so SetType has to come first. IsPainted holds for every type
// except "twigs", even an empty one. Fields whose condition fails keep their initial values: a
// summer line has fades of 0, not 0.2, and a twig row has width and colour 0.
const CMHillAttributeTable<CMHillCustomLine> CMHillCustomLine::kAttributes = {
    Float(&CMHillCustomLine::m_d, u"d", 0.0f),
    Float(&CMHillCustomLine::m_d1, u"d1", 0.0f),
    Float(&CMHillCustomLine::m_d2, u"d2", 0.0f),
    Float(&CMHillCustomLine::m_z1, u"z1", 0.0f),
    Float(&CMHillCustomLine::m_z2, u"z2", 0.0f),
    Text(&CMHillCustomLine::m_refz1, u"refz1", u""),
    Text(&CMHillCustomLine::m_refz2, u"refz2", u""),
    Float(&CMHillCustomLine::m_w, u"w").When(&CMHillCustomLine::IsPainted),
    Dword(&CMHillCustomLine::m_c, u"c").When(&CMHillCustomLine::IsPainted),
    Float(&CMHillCustomLine::m_step, u"step", 5.0f),
    Integer(&CMHillCustomLine::m_count, u"count", 1),
    Text(&CMHillCustomLine::m_refd, u"refd", u""),
    Text(&CMHillCustomLine::m_refd1, u"refd1", u""),
    Text(&CMHillCustomLine::m_refd2, u"refd2", u""),
    Float(&CMHillCustomLine::m_fade1, u"fade1", 0.2f).When(&CMHillCustomLine::IsSpray),
    Float(&CMHillCustomLine::m_fade2, u"fade2", 0.2f).When(&CMHillCustomLine::IsSpray),
    Float(&CMHillCustomLine::m_size, u"size", 0.15f).When(&CMHillCustomLine::IsTwigs),
    Float(&CMHillCustomLine::m_space, u"space", 0.45f).When(&CMHillCustomLine::IsTwigs),
    Boolean(&CMHillCustomLine::m_forceDetailed, u"forcedetailed", false).When(&CMHillCustomLine::IsTwigs),
};

// SetGrass has to come first, since a grass strip skips the colour and keeps 0. The default side
// here is "both", while a banner that was not filled from the table says "custom".
const CMHillAttributeTable<CMHillCustomBanner> CMHillCustomBanner::kAttributes = {
    Text(&CMHillCustomBanner::m_side, u"side", u"both"),
    Float(&CMHillCustomBanner::m_d1, u"d1", 0.0f),
    Float(&CMHillCustomBanner::m_d2, u"d2", 0.0f),
    Float(&CMHillCustomBanner::m_w, u"w", 0.0f),
    Float(&CMHillCustomBanner::m_margin, u"margin", 0.0f),
    Dword(&CMHillCustomBanner::m_c, u"c").When(&CMHillCustomBanner::IsBanner),
    Text(&CMHillCustomBanner::m_refd1, u"refd1", u""),
    Text(&CMHillCustomBanner::m_refd2, u"refd2", u""),
    Float(&CMHillCustomBanner::m_z1, u"z1", 0.0f),
    Float(&CMHillCustomBanner::m_z2, u"z2", 0.0f),
    Text(&CMHillCustomBanner::m_refz1, u"refz1", u""),
    Text(&CMHillCustomBanner::m_refz2, u"refz2", u""),
};

// Where several names are listed they run from the most specific to the most general, as in r1b,
// r1, rb, r. ClampDigits has to stay behind the digits entry, whose value it limits.
const CMHillAttributeTable<CMHillDistanceMarker> CMHillDistanceMarker::kAttributes = {
    Text(&CMHillDistanceMarker::refz, u"refz"),
    Text(&CMHillDistanceMarker::refy, u"refy", u"dhill-top"),
    Float(&CMHillDistanceMarker::r1, {u"r1", u"r"}, 0.2f),
    Float(&CMHillDistanceMarker::r2, {u"r2", u"r"}, 0.2f),
    Float(&CMHillDistanceMarker::r1b, {u"r1b", u"r1", u"rb", u"r"}, 0.2f),
    Float(&CMHillDistanceMarker::r2b, {u"r2b", u"r2", u"rb", u"r"}, 0.2f),
    Float(&CMHillDistanceMarker::angle, u"angle", 0.0f),
    Integer(&CMHillDistanceMarker::edges, u"edges", 4),
    Boolean(&CMHillDistanceMarker::smooth, u"smooth", false),
    Boolean(&CMHillDistanceMarker::rear, u"rear", false),
    Float(&CMHillDistanceMarker::thickness, u"thickness", 0.015f),
    Float(&CMHillDistanceMarker::dx, u"dx", 0.0f),
    Float(&CMHillDistanceMarker::dy, u"dy", 0.0f),
    Float(&CMHillDistanceMarker::dz, u"dz", 0.0f),
    Float(&CMHillDistanceMarker::nz, u"nz", 0.0f),
    Float(&CMHillDistanceMarker::ny, u"ny", 0.0f),
    Float(&CMHillDistanceMarker::fontSize, u"font-size", 0.15f),
    Dword(&CMHillDistanceMarker::fontColor, u"font-color", 0),
    Dword(&CMHillDistanceMarker::frontColor, {u"front-color", u"color"}, 0xFFFFFF),
    Dword(&CMHillDistanceMarker::rearColor, {u"rear-color", u"color"}, 0xFFFFFF),
    Dword(&CMHillDistanceMarker::sideColor, {u"side-color", u"color"}, 0xFFFFFF),
    Boolean(&CMHillDistanceMarker::invert, u"invert", false),
    Integer(&CMHillDistanceMarker::digits, u"digits", 0),
    Step(&CMHillDistanceMarker::ClampDigits),
    Text(&CMHillDistanceMarker::label, u"label", u""),
    Float(&CMHillDistanceMarker::zbias, {u"z-bias", u"zbias"}, 0.0f),
    Boolean(&CMHillDistanceMarker::pole, u"pole", false),
    Float(&CMHillDistanceMarker::poleR, u"pole-r", 0.02f),
    Float(&CMHillDistanceMarker::poleRb, {u"pole-rb", u"pole-r"}, 0.02f),
    Integer(&CMHillDistanceMarker::poleEdges, u"pole-edges", 4),
    Float(&CMHillDistanceMarker::poleDheight, u"pole-dheight", 0.0f),
    Float(&CMHillDistanceMarker::poleDdepth, u"pole-ddepth", 0.0f),
    Dword(&CMHillDistanceMarker::poleColor, u"pole-color", 0xFFFFFF),
    Boolean(&CMHillDistanceMarker::poleSmooth, u"pole-smooth", false),
};

void CMHillDistanceMarker::ClampDigits()
{
    // Clamp takes the two limits first and the value last. The detour through float does no harm,
    // as whole numbers from 0 to 6 are exact there: 9 becomes 6, -2 becomes 0 and 3 stays 3.
    digits = static_cast<int32_t>(Clamp(0.0f, 6.0f, static_cast<float>(digits)));
}
