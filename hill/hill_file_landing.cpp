#include "core/exception.h"
#include "core/text_conversion.h"
#include "core/xml_attribute_readers.h"
#include "hill/hill.h"
#include "hill/hill_loader.h"

using namespace hill_file;

void CMHillLoader::ReadLandingHill(const CMXmlElement& element)
{
    for (uint32_t i = 0; i < element.GetChildCount(); ++i)
    {
        const CMXmlElement& child = *element.GetChild(i);
        const std::u16string& name = child.GetName();
        if (name == u"profile")
            ReadLandingProfile(child);
        else if (name == u"lights")
            ReadLandingLights(child);
        else if (name == u"plastic")
            m_hill.m_plasticColour = ReadDwordAttribute(child, u"c");
        else if (name == u"measurers")
        {
            const uint32_t c2 = ReadDwordAttribute(child, u"c2");
            const uint32_t c1 = ReadDwordAttribute(child, u"c1");
            m_hill.m_measurers.c1 = c1;
            m_hill.m_measurers.c2 = c2;
        }
        else if (name == u"fence")
            ReadFence(child);
        else if (name == u"judgetower")
            ReadJudgeTower(child);
        else if (name == u"windflags")
            ReadWindFlags(child);
        else if (name == u"label")
            ReadLabel(child);
        else if (name == u"lines")
            ReadLines(child);
        else if (name == u"custom-markings")
            ReadCustomMarkings(child);
        else if (name == u"numbers")
            ReadNumbers(child);
        else if (name == u"distance-marker")
            ReadDistanceMarker(child);
        else
            CMHill::CheckUnknownElement(child);
    }
    for (const CMCountedPtr<CMHillProfile>* profile :
         {&m_hill.m_landingProfile, &m_hill.m_landingLeftProfile, &m_hill.m_landingRightProfile})
    {
        if (!profile->IsEmpty())
            (*profile)->SortPoints();
    }
}

void CMHillLoader::ReadLandingProfile(const CMXmlElement& element)
{
    // The landing hill begins below the table edge of the inrun.
    if (m_hill.m_inrunProfile.IsEmpty())
        FailAtLine(u"Downhill profile defined before inrun profile", element);
    const uint32_t hs = ReadDwordAttributeOr(element, u"hs", 0);
    const uint32_t k = ReadDwordAttributeOr(element, u"k", 0);
    const float ba = ReadFloatAttribute(element, u"ba");
    const float bk = ReadFloatAttribute(element, u"bk");
    const float b0 = ReadFloatAttribute(element, u"b0");
    const float ar = ReadAngleAttribute(element, u"ar");
    const float nr = ReadFloatAttribute(element, u"nr");
    const float hr = ReadFloatAttribute(element, u"hr");
    const float a = ReadFloatAttribute(element, u"a");
    const float r2y = ReadFloatAttributeOr(element, u"r2y", 0.0f);
    const float r2x = ReadFloatAttributeOr(element, u"r2x", 0.0f);
    const float r2 = ReadFloatAttributeOr(element, u"r2", 0.0f);
    const float l2 = ReadFloatAttributeOr(element, u"l2", 0.0f);
    const float l1 = ReadFloatAttributeOr(element, u"l1", 0.0f);
    const float nL = ReadFloatAttributeOr(element, u"n-l", 0.0f);
    const float hL = ReadFloatAttributeOr(element, u"h-l", 0.0f);
    const float nP = ReadFloatAttributeOr(element, u"n-p", 0.0f);
    const float hP = ReadFloatAttributeOr(element, u"h-p", 0.0f);
    const float n = ReadFloatAttribute(element, u"n");
    const float h = ReadFloatAttribute(element, u"h");
    const float betaL = ReadAngleAttribute(element, u"beta-l");
    const float beta = ReadAngleAttribute(element, u"beta");
    const float betaP = ReadAngleAttribute(element, u"beta-p");
    const float alpha = ReadAngleAttribute(element, u"alpha");
    m_hill.BuildLandingHill(alpha, betaP, beta, betaL, h, n, hP, nP, hL, nL, l1, l2, r2, r2x, r2y, a, hr, nr,
                            ar, b0, bk, ba, k, hs);
    m_hill.m_landingProfileStartX = ReadFloatAttributeOr(element, u"x0", 0.0f);
}

void CMHillLoader::ReadLandingLights(const CMXmlElement& element)
{
    CheckRoom(m_hill.m_landingLights.size(), element);
    const bool left = ReadText(element, u"side", u"left") != u"right";
    const std::u16string brefy = ReadText(element, u"brefy", u"terrain");
    const std::u16string trefy = ReadText(element, u"trefy", u"terrain0");
    const float range = ReadFloatAttribute(element, u"range");
    const float attn = ReadFloatAttribute(element, u"attn");
    const float b = ReadFloatAttribute(element, u"b");
    const float g = ReadFloatAttribute(element, u"g");
    const float r = ReadFloatAttribute(element, u"r");
    const float d = ReadFloatAttribute(element, u"d");
    const float h = ReadFloatAttribute(element, u"h");
    const float size = ReadFloatAttribute(element, u"size");
    const float x0 = ReadFloatAttributeOr(element, u"x0", 10.0f);
    const float step = ReadFloatAttribute(element, u"step");
    CMHillMaterial material;
    ReadMaterial(material, element, u"c", u"m", u"t");
    CMHillLandingLights& lights = m_hill.AddLandingLights();
    lights.Set(step, x0, size, h, d, r, g, b, attn, range, left, trefy, brefy);
    lights.GetMaterial() = material;
}

void CMHillLoader::ReadFence(const CMXmlElement& element)
{
    const float h = ReadFloatAttributeOr(element, u"h", 1.0f);
    const float d0 = ReadFloatAttributeOr(element, u"d0", 0.0f);
    ReadMaterial(m_hill.m_fence.GetMaterial(), element, u"c", u"m", u"t");
    m_hill.m_fence.SetHeight(h);
    m_hill.m_fence.SetStartDistance(d0);
}

void CMHillLoader::ReadJudgeTower(const CMXmlElement& element)
{
    const float h = ReadFloatAttributeOr(element, u"h", 0.0f);
    const float q = ReadFloatAttribute(element, u"q");
    const float d = ReadFloatAttribute(element, u"d");
    CMHillJudgeTower& tower = m_hill.m_judgeTower;
    ReadMaterial(tower.GetFirstMaterial(), element, u"c1", u"m1", u"t1");
    ReadMaterial(tower.GetSecondMaterial(), element, u"c2", u"m2", u"t2");
    tower.Set(d, q, h);
}

void CMHillLoader::ReadWindFlags(const CMXmlElement& element)
{
    const int32_t count = ReadIntegerAttributeOr(element, u"count", 8);
    const float l = ReadFloatAttributeOr(element, u"l", 5.0f);
    const float d = ReadFloatAttributeOr(element, u"d", 0.6f);
    const float h = ReadFloatAttributeOr(element, u"h", 4.0f);
    ReadMaterial(m_hill.m_windFlags.GetMaterial(), element, u"c", u"m", u"t");
    m_hill.m_windFlags.Set(h, d, l, count);
}

void CMHillLoader::ReadLabel(const CMXmlElement& element)
{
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
    CheckRoom(m_hill.m_labels.size() + 1, element);

    // One label per season, each reading the attributes with its own colour
    // and distance.
    auto add = [&](bool summer)
    {
        uint32_t colour = ReadDwordAttributeOr(element, u"c", summer ? 0xEEFFFFFF : 0x99131A0E);
        if (colour < 0x1000000)
            colour |= summer ? 0xEE000000 : 0x99000000;
        const std::u16string text = ToLines(ReadText(element, u"text", u""));
        const std::u16string refd = ReadText(element, u"refd", u"");
        const std::u16string refz = ReadText(element, u"refz", u"");
        const float z = ReadFloatAttributeOr(element, u"z", 0.0f);
        const float textsize = ReadFloatAttributeOr(element, u"textsize", 0.0f);
        const float d = ReadFloatAttributeOr(
            element, element.ChooseAttributeName(summer ? u"summer-d" : u"winter-d", u"d"), 0.0f);
        m_hill.AddLabel(summer ? 1 : 0, d, text, textsize, colour, alignment, z, refz, refd);
    };
    if (season != u"winter")
        add(true);
    if (season != u"summer")
        add(false);
}

void CMHillLoader::ReadLines(const CMXmlElement& element)
{
    const int32_t winterMax = ReadIntegerAttributeOr(element, u"winter-max", 0);
    const int32_t winterMin = ReadIntegerAttributeOr(element, u"winter-min", 0);
    const int32_t summerMax = ReadIntegerAttributeOr(element, u"summer-max", 0);
    const int32_t summerMin = ReadIntegerAttributeOr(element, u"summer-min", 0);
    m_hill.m_markingLines.Set(summerMin, summerMax, winterMin, winterMax);
}

void CMHillLoader::ReadNumbers(const CMXmlElement& element)
{
    const float h2 = ReadFloatAttributeOr(element, u"h2", 0.75f);
    const float h1 = ReadFloatAttributeOr(element, u"h1", 0.5f);
    const int32_t max = ReadIntegerAttributeOr(element, u"max", 0);
    const int32_t min = ReadIntegerAttributeOr(element, u"min", 0);
    m_hill.m_distanceNumbers.Set(min, max, h1, h2);
}

void CMHillLoader::ReadCustomMarkings(const CMXmlElement& element)
{
    for (uint32_t i = 0; i < element.GetChildCount(); ++i)
    {
        const CMXmlElement& season = *element.GetChild(i);
        const bool winter = season.GetName() == u"winter";
        if (!winter && season.GetName() != u"summer")
        {
            CMHill::CheckUnknownElement(season);
            continue;
        }
        if (winter)
            m_hill.SetWinterMarkings(true);
        else
            m_hill.SetSummerMarkings(true);
        for (uint32_t j = 0; j < season.GetChildCount(); ++j)
        {
            const CMXmlElement& child = *season.GetChild(j);
            const std::u16string& name = child.GetName();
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
    CheckRoom(m_hill.m_customLines.size(), element);
    const std::u16string kind = type;
    const bool spray = kind == u"spray";
    const bool twigs = kind == u"twigs";

    const float d = ReadFloatAttributeOr(element, u"d", 0.0f);
    const float d1 = ReadFloatAttributeOr(element, u"d1", 0.0f);
    const float d2 = ReadFloatAttributeOr(element, u"d2", 0.0f);
    const float z1 = ReadFloatAttributeOr(element, u"z1", 0.0f);
    const float z2 = ReadFloatAttributeOr(element, u"z2", 0.0f);
    const std::u16string refz1 = ReadText(element, u"refz1", u"");
    const std::u16string refz2 = ReadText(element, u"refz2", u"");
    const float w = twigs ? 0.0f : ReadFloatAttribute(element, u"w");
    const uint32_t c = twigs ? 0 : ReadDwordAttribute(element, u"c");
    const float step = ReadFloatAttributeOr(element, u"step", 5.0f);
    const int32_t count = ReadIntegerAttributeOr(element, u"count", 1);
    const std::u16string refd = ReadText(element, u"refd", u"");
    const std::u16string refd1 = ReadText(element, u"refd1", u"");
    const std::u16string refd2 = ReadText(element, u"refd2", u"");

    CMHillCustomLine& line = m_hill.AddCustomLine();
    line.SetType(kind);
    line.SetD(d);
    line.SetD1(d1);
    line.SetD2(d2);
    line.SetZ1(z1);
    line.SetZ2(z2);
    line.SetRefZ1(refz1);
    line.SetRefZ2(refz2);
    if (!twigs)
    {
        line.SetWidth(w);
        line.SetColour(c);
    }
    line.SetStep(step);
    line.SetCount(count);
    line.SetRefD(refd);
    line.SetRefD1(refd1);
    line.SetRefD2(refd2);
    if (spray)
    {
        line.SetFade1(ReadFloatAttributeOr(element, u"fade1", 0.2f));
        line.SetFade2(ReadFloatAttributeOr(element, u"fade2", 0.2f));
    }
    if (twigs)
    {
        line.SetSize(ReadFloatAttributeOr(element, u"size", 0.15f));
        line.SetSpace(ReadFloatAttributeOr(element, u"space", 0.45f));
        line.SetForceDetailed(ReadBooleanAttributeOr(element, u"forcedetailed", false));
    }
}

void CMHillLoader::ReadCustomBanner(const CMXmlElement& element, const char16_t* season, bool grass)
{
    CheckRoom(m_hill.m_customBanners.size(), element);
    const std::u16string side = ReadText(element, u"side", u"both");
    const float d1 = ReadFloatAttributeOr(element, u"d1", 0.0f);
    const float d2 = ReadFloatAttributeOr(element, u"d2", 0.0f);
    const float w = ReadFloatAttributeOr(element, u"w", 0.0f);
    const float margin = ReadFloatAttributeOr(element, u"margin", 0.0f);
    const uint32_t c = grass ? 0 : ReadDwordAttribute(element, u"c");
    const std::u16string refd1 = ReadText(element, u"refd1", u"");
    const std::u16string refd2 = ReadText(element, u"refd2", u"");
    const float z1 = ReadFloatAttributeOr(element, u"z1", 0.0f);
    const float z2 = ReadFloatAttributeOr(element, u"z2", 0.0f);
    const std::u16string refz1 = ReadText(element, u"refz1", u"");
    const std::u16string refz2 = ReadText(element, u"refz2", u"");

    CMHillCustomBanner& banner = m_hill.AddCustomBanner();
    banner.SetSeason(season);
    banner.SetSide(side);
    banner.SetD1(d1);
    banner.SetD2(d2);
    banner.SetWidth(w);
    banner.SetMargin(margin);
    banner.SetColour(c);
    banner.SetRefD1(refd1);
    banner.SetRefD2(refd2);
    banner.SetZ1(z1);
    banner.SetZ2(z2);
    banner.SetRefZ1(refz1);
    banner.SetRefZ2(refz2);
    banner.SetGrass(grass);
}

void CMHillLoader::ReadDistanceMarker(const CMXmlElement& element)
{
    CheckRoom(m_hill.m_distanceMarkers.size(), element);
    CMHillDistanceMarker marker;
    marker.refz = element.GetAttribute(u"refz");
    marker.refy = ReadText(element, u"refy", u"dhill-top");
    marker.r1 = ReadFloatAttributeOr(element, element.ChooseAttributeName(u"r1", u"r"), 0.2f);
    marker.r2 = ReadFloatAttributeOr(element, element.ChooseAttributeName(u"r2", u"r"), 0.2f);
    marker.r1b = ReadFloatAttributeOr(element, element.ChooseAttributeName(u"r1b", u"r1", u"rb", u"r"), 0.2f);
    marker.r2b = ReadFloatAttributeOr(element, element.ChooseAttributeName(u"r2b", u"r2", u"rb", u"r"), 0.2f);
    marker.angle = ReadFloatAttributeOr(element, u"angle", 0.0f);
    marker.edges = ReadIntegerAttributeOr(element, u"edges", 4);
    marker.smooth = ReadBooleanAttributeOr(element, u"smooth", false);
    marker.rear = ReadBooleanAttributeOr(element, u"rear", false);
    marker.thickness = ReadFloatAttributeOr(element, u"thickness", 0.015f);
    marker.dx = ReadFloatAttributeOr(element, u"dx", 0.0f);
    marker.dy = ReadFloatAttributeOr(element, u"dy", 0.0f);
    marker.dz = ReadFloatAttributeOr(element, u"dz", 0.0f);
    marker.nz = ReadFloatAttributeOr(element, u"nz", 0.0f);
    marker.ny = ReadFloatAttributeOr(element, u"ny", 0.0f);
    marker.fontSize = ReadFloatAttributeOr(element, u"font-size", 0.15f);
    marker.fontColor = ReadDwordAttributeOr(element, u"font-color", 0);
    marker.frontColor =
        ReadDwordAttributeOr(element, element.ChooseAttributeName(u"front-color", u"color"), 0xFFFFFF);
    marker.rearColor =
        ReadDwordAttributeOr(element, element.ChooseAttributeName(u"rear-color", u"color"), 0xFFFFFF);
    marker.sideColor =
        ReadDwordAttributeOr(element, element.ChooseAttributeName(u"side-color", u"color"), 0xFFFFFF);
    marker.invert = ReadBooleanAttributeOr(element, u"invert", false);
    const float digits = static_cast<float>(ReadIntegerAttributeOr(element, u"digits", 0));
    marker.digits = static_cast<int32_t>(Clamp(0.0f, 6.0f, digits));
    marker.label = ReadText(element, u"label", u"");
    marker.zbias = ReadFloatAttributeOr(element, element.ChooseAttributeName(u"z-bias", u"zbias"), 0.0f);
    marker.pole = ReadBooleanAttributeOr(element, u"pole", false);
    marker.poleR = ReadFloatAttributeOr(element, u"pole-r", 0.02f);
    marker.poleRb = ReadFloatAttributeOr(element, element.ChooseAttributeName(u"pole-rb", u"pole-r"), 0.02f);
    marker.poleEdges = ReadIntegerAttributeOr(element, u"pole-edges", 4);
    marker.poleDheight = ReadFloatAttributeOr(element, u"pole-dheight", 0.0f);
    marker.poleDdepth = ReadFloatAttributeOr(element, u"pole-ddepth", 0.0f);
    marker.poleColor = ReadDwordAttributeOr(element, u"pole-color", 0xFFFFFF);
    marker.poleSmooth = ReadBooleanAttributeOr(element, u"pole-smooth", false);
    const std::u16string distances = element.GetAttribute(u"distances");
    const std::u16string skipDistances = ReadText(element, u"skip-distances", u"");

    CMHillDistanceMarker& added = m_hill.AddDistanceMarker();
    added = marker;
    try
    {
        CMHill::ParseDistanceList(distances, added.distances, true);
        CMHill::ParseDistanceList(skipDistances, added.distances, false);
    }
    catch (const CMExceptionInvalidData& error)
    {
        throw CMExceptionXMLSyntaxError::FromElement(error.GetMessage(), element.GetLine());
    }
    m_distanceCount += added.distances.size();
    if (m_distanceCount > kMaxDistanceTotal)
        throw CMExceptionXMLSyntaxError::FromElement(u"Too many distance markers", element.GetLine());
}
