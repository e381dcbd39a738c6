/*
 * Reads the landing hill part of a hill file: its profile, the fittings along it, and the labels,
 * lines, banners and distance markers. ReadLandingHill hands the child elements by name to their
 * readers, then sorts the points of the middle, left and right profiles. The profile is gathered
 * in a LandingDesign and built by the hill, which needs the inrun profile first. Readers of
 * repeated elements preset a local record with what the element's place or season implies, read
 * the attributes over it and then append it. Limits on their number are checked along the way.
 */
#include "core/exception.h"
#include "core/xml_attribute_readers.h"
#include "hill/hill.h"
#include "hill/hill_loader.h"

using namespace hill_attribute;
using namespace hill_file;

void CMHillLoader::ReadLandingHill(const CMXmlElement& element)
{
    static const ChildReader kReaders[] = {
        {u"profile", &CMHillLoader::ReadLandingProfile},
        {u"lights", &CMHillLoader::ReadListed<&CMHill::m_landingLights>},
        {u"plastic", &CMHillLoader::ReadPlastic},
        {u"measurers", &CMHillLoader::ReadSingle<&CMHill::m_measurers>},
        {u"fence", &CMHillLoader::ReadSingle<&CMHill::m_fence>},
        {u"judgetower", &CMHillLoader::ReadSingle<&CMHill::m_judgeTower>},
        {u"windflags", &CMHillLoader::ReadSingle<&CMHill::m_windFlags>},
        {u"label", &CMHillLoader::ReadLabel},
        {u"lines", &CMHillLoader::ReadSingle<&CMHill::m_markingLines>},
        {u"custom-markings", &CMHillLoader::ReadCustomMarkings},
        {u"numbers", &CMHillLoader::ReadSingle<&CMHill::m_distanceNumbers>},
        {u"distance-marker", &CMHillLoader::ReadDistanceMarker},
    };
    ReadChildren(element, kReaders);
    for (const CMCountedPtr<CMHillProfile>* profile :
         {&m_hill.m_landingProfile, &m_hill.m_landingLeftProfile, &m_hill.m_landingRightProfile})
    {
        // Sorting waits until the children are read; a profile that was never made is left out.
        if (!profile->IsEmpty())
            (*profile)->SortPoints();
    }
}

namespace
{

// The landing hill's design as its profile element gives it
// (CMHill::BuildLandingHill).
struct LandingDesign
{
    uint32_t hs = 0;
    uint32_t k = 0;
    float ba = 0.0f;
    float bk = 0.0f;
    float b0 = 0.0f;
    float ar = 0.0f;
    float nr = 0.0f;
    float hr = 0.0f;
    float a = 0.0f;
    float r2y = 0.0f;
    float r2x = 0.0f;
    float r2 = 0.0f;
    float l2 = 0.0f;
    float l1 = 0.0f;
    float nL = 0.0f;
    float hL = 0.0f;
    float nP = 0.0f;
    float hP = 0.0f;
    float n = 0.0f;
    float h = 0.0f;
    float betaL = 0.0f;
    float beta = 0.0f;
    float betaP = 0.0f;
    float alpha = 0.0f;

    static const CMHillAttributeTable<LandingDesign> kAttributes;
};

// The order of the rows decides which of several faulty attributes is reported. The rows with a
// trailing 0 are optional; the lengths, radii and side values among them read as 0 when absent.
const CMHillAttributeTable<LandingDesign> LandingDesign::kAttributes = {
    Dword(&LandingDesign::hs, u"hs", 0),      Dword(&LandingDesign::k, u"k", 0),
    Float(&LandingDesign::ba, u"ba"),         Float(&LandingDesign::bk, u"bk"),
    Float(&LandingDesign::b0, u"b0"),         Angle(&LandingDesign::ar, u"ar"),
    Float(&LandingDesign::nr, u"nr"),         Float(&LandingDesign::hr, u"hr"),
    Float(&LandingDesign::a, u"a"),           Float(&LandingDesign::r2y, u"r2y", 0.0f),
    Float(&LandingDesign::r2x, u"r2x", 0.0f), Float(&LandingDesign::r2, u"r2", 0.0f),
    Float(&LandingDesign::l2, u"l2", 0.0f),   Float(&LandingDesign::l1, u"l1", 0.0f),
    Float(&LandingDesign::nL, u"n-l", 0.0f),  Float(&LandingDesign::hL, u"h-l", 0.0f),
    Float(&LandingDesign::nP, u"n-p", 0.0f),  Float(&LandingDesign::hP, u"h-p", 0.0f),
    Float(&LandingDesign::n, u"n"),           Float(&LandingDesign::h, u"h"),
    Angle(&LandingDesign::betaL, u"beta-l"),  Angle(&LandingDesign::beta, u"beta"),
    Angle(&LandingDesign::betaP, u"beta-p"),  Angle(&LandingDesign::alpha, u"alpha"),
};

} // namespace

void CMHillLoader::ReadLandingProfile(const CMXmlElement& element)
{
    // The landing hill begins below the table edge of the inrun.
    if (m_hill.m_inrunProfile.IsEmpty())
        FailAtLine(u"Downhill profile defined before inrun profile", element);
    // A faulty attribute throws while this local record is being filled, before BuildLandingHill
    // has changed the hill.
    LandingDesign d;
    ReadRecord(element, d);
    // The arguments run in the exact reverse of the struct's fields. Nearly all are floats, so a
    // swapped pair would compile unnoticed; change the struct, the table and this call together.
    m_hill.BuildLandingHill(d.alpha, d.betaP, d.beta, d.betaL, d.h, d.n, d.hP, d.nP, d.hL, d.nL, d.l1, d.l2,
                            d.r2, d.r2x, d.r2y, d.a, d.hr, d.nr, d.ar, d.b0, d.bk, d.ba, d.k, d.hs);
    // The start x is no part of the design: it goes straight into the hill, after the profile has
    // been built.
    m_hill.m_landingProfileStartX = ReadFloatAttributeOr(element, u"x0", 0.0f);
}

void CMHillLoader::ReadPlastic(const CMXmlElement& element)
{
    m_hill.m_plasticColour = ReadDwordAttribute(element, u"c");
}

void CMHillLoader::ReadLabel(const CMXmlElement& element)
{
    // Alignment and season are checked before a label is made, so a wrong word in either adds no
    // label for one season while the other fails.
    const std::u16string alignment = ReadText(element, u"alignment", u"center");
    if (alignment != u"center" && alignment != u"left" && alignment != u"right")
    {
        throw CMExceptionXMLSyntaxError::FromElement(
            u"Invalid alignment attribute \"" + alignment + u"\" for label", element.GetLine());
    }
    const std::u16string season = ReadText(element, u"season", u"both");
    if (season != u"both" && season != u"summer" && season != u"winter")
    {
        throw CMExceptionXMLSyntaxError::FromElement(
            u"Invalid season attribute \"" + season + u"\" for label", element.GetLine());
    }
    // Season "both" adds two labels, so room is asked for one more than the present count. The
    // same check applies to an element for a single season.
    CheckRoom(m_hill.m_labels.size() + 1, element);

    // One label per season, each reading the attributes with its own colour
    // and distance.
    for (const bool summer : {true, false})
    {
        // Skips the pass that the element excludes: "summer" equals the word compared in the
        // second pass and so gives one summer label, while "both" equals neither word and gives
        // two labels.
        if (season == (summer ? u"winter" : u"summer"))
            continue;
        CMHillLabel label;
        // The season must be set before ReadRecord, because the conditions of the table's rows are
        // asked of the record while it is being read.
        label.SetSummer(summer ? 1 : 0);
        ReadRecord(element, label);
        m_hill.m_labels.emplace_back(new CMHillLabel(label));
    }
}

void CMHillLoader::ReadCustomMarkings(const CMXmlElement& element)
{
    for (uint32_t i = 0; i < element.GetChildCount(); ++i)
    {
        const CMXmlElement& season = *element.GetChild(i);
        const bool winter = season.GetName() == u"winter";
        if (!winter && season.GetName() != u"summer")
        {
            // If the check lets an unknown element pass, its children are skipped with it.
            CMHill::CheckUnknownElement(season);
            continue;
        }
        // The flag is set by the season element itself, so an empty one also switches that season
        // to custom markings.
        if (winter)
            m_hill.SetWinterMarkings(true);
        else
            m_hill.SetSummerMarkings(true);
        for (uint32_t j = 0; j < season.GetChildCount(); ++j)
        {
            const CMXmlElement& child = *season.GetChild(j);
            const std::u16string& name = child.GetName();
            // Spray and twigs belong to winter, line and grass to summer, and banner to both. One
            // in the wrong season, such as a line under winter, ends in CheckUnknownElement like
            // an unknown name.
            if (winter && name == u"spray")
                ReadCustomLine(child, u"spray");
            else if (winter && name == u"twigs")
                ReadCustomLine(child, u"twigs");
            else if (!winter && name == u"line")
                ReadCustomLine(child, u"summer");
            else if (name == u"banner")
                ReadCustomBanner(child, winter ? u"winter" : u"summer", false);
            else if (!winter && name == u"grass")
                ReadCustomBanner(child, u"summer", true);
            else
                CMHill::CheckUnknownElement(child);
        }
    }
}

void CMHillLoader::ReadCustomLine(const CMXmlElement& element, const char16_t* type)
{
    CMHillCustomLine line;
    // The type comes from the element's name and season, not from an attribute, and is set before
    // the read so that the table's conditions can depend on it.
    line.SetType(type);
    AppendRecord(m_hill.m_customLines, element, line);
}

void CMHillLoader::ReadCustomBanner(const CMXmlElement& element, const char16_t* season, bool grass)
{
    CMHillCustomBanner banner;
    // Season and grass are preset for the same reason as a custom line's type.
    banner.SetSeason(season);
    banner.SetGrass(grass);
    AppendRecord(m_hill.m_customBanners, element, banner);
}

void CMHillLoader::ReadDistanceMarker(const CMXmlElement& element)
{
    CheckRoom(m_hill.m_distanceMarkers.size(), element);
    // The attributes are read into a local marker and the two lists fetched first, so a fault in
    // them leaves the hill's markers as they were.
    CMHillDistanceMarker marker;
    ReadRecord(element, marker);
    const std::u16string distances = element.GetAttribute(u"distances");
    const std::u16string skipDistances = ReadText(element, u"skip-distances", u"");

    CMHillDistanceMarker& added = m_hill.AddDistanceMarker();
    added = marker;
    try
    {
        // The skip list has to come second, as it can only take out distances that the first list
        // has put in.
        CMHill::ParseDistanceList(distances, added.distances, true);
        CMHill::ParseDistanceList(skipDistances, added.distances, false);
    }
    catch (const CMExceptionInvalidData& error)
    {
        // The list parser knows nothing of the element, so its message is thrown again with the
        // element's line.
        throw CMExceptionXMLSyntaxError::FromElement(error.GetMessage(), element.GetLine());
    }
    // The sum runs over the markers of the whole load, not just this one: markers of 30 and 50
    // distances count as 80. A total equal to the limit still passes.
    m_distanceCount += added.distances.size();
    if (m_distanceCount > kMaxDistanceTotal)
        throw CMExceptionXMLSyntaxError::FromElement(u"Too many distance markers", element.GetLine());
}
