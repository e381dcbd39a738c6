#include "core/exception.h"
#include "core/text_conversion.h"
#include "core/xml_attribute_readers.h"
#include "hill/hill.h"
#include "hill/hill_camera.h"
#include "hill/hill_loader.h"
#include "hill/hill_terrain.h"
#include "hill/terrain_mask.h"

using namespace hill_file;

// Cameras.

void CMHillLoader::ReadCamera(const CMXmlElement& element)
{
    const std::u16string type = element.GetAttribute(u"type");
    const std::u16string refz = ReadText(element, u"refz", u"");
    const std::u16string refy = ReadText(element, u"refy", u"");
    const std::u16string refx = ReadText(element, u"refx", u"");
    const float z = ReadFloatAttribute(element, u"z");
    const float y = ReadFloatAttribute(element, u"y");
    const float x = ReadFloatAttribute(element, u"x");
    if (type != u"judge" && type != u"audience" && type != u"startgate" && type != u"takeoff")
    {
        throw CMExceptionXMLSyntaxError::FromElement(u"Unknown camera type \"" + type + u"\"",
                                                     element.GetLine());
    }
    m_hill.AddCamera(type, x, y, z, refx, refy, refz);
}

void CMHillLoader::CompleteCameras()
{
    if (!m_hill.m_judgeTower.IsDefined() && m_hill.GetCamera(u"judge") == nullptr)
        throw CMExceptionInvalidData(u"Judge camera position not defined .");
    m_hill.ResolveCameraPositions();
}

// The terrain.

void CMHillLoader::CheckTerrain()
{
    if (m_hill.GetTerrain() == nullptr)
        throw CMExceptionInvalidData(u"No terrain profile defined.");
}

void CMHillLoader::ReadTerrainElement(const CMXmlElement& element)
{
    for (uint32_t i = 0; i < element.GetChildCount(); ++i)
    {
        const CMXmlElement& child = *element.GetChild(i);
        const std::u16string& name = child.GetName();
        if (name == u"profile")
            ReadTerrain(child);
        else if (name == u"trees")
            ReadTrees(child);
        else if (name == u"audience")
            ReadAudience(child);
        else if (name == u"blocks")
            ReadHouses(child, true);
        else if (name == u"houses")
            ReadHouses(child, false);
        else
            CMHill::CheckUnknownElement(child);
    }
}

void CMHillLoader::ReadTerrain(const CMXmlElement& element)
{
    // The terrain follows the inrun and is cut open along the landing hill.
    if (m_hill.m_inrunProfile.IsEmpty())
        FailAtLine(u"Terrain profile defined before inrun profile", element);
    if (m_hill.m_landingProfile.IsEmpty())
        FailAtLine(u"Terrain profile defined before downhill profile", element);
    if (m_terrainCount++ >= kMaxTerrainCount)
        FailAtLine(u"Too many terrain profiles", element);
    const float inrunStartX = m_hill.m_inrunProfile->GetFirstX();
    m_hill.m_terrainX0 = ReadFloatAttributeOr(element, u"x0", inrunStartX);
    const bool fillraised = ReadBooleanAttributeOr(element, u"fillraised", true);
    const uint32_t rs = ReadDwordAttribute(element, u"rs");
    const float tsm = ReadFloatAttributeOr(element, u"tsm", 0.4f);
    const float tsc = ReadFloatAttributeOr(element, u"tsc", 0.008f);
    const uint32_t c2 = ReadDwordAttributeOr(element, u"c2", 0x6E7745);
    const uint32_t c1 = ReadDwordAttributeOr(element, u"c1", 0x4B4111);
    const float sm = ReadFloatAttributeOr(element, u"sm", 0.5f);
    const float sc = ReadFloatAttributeOr(element, u"sc", 0.1f);
    const float fd = ReadFloatAttributeOr(element, u"fd", 300.0f);
    const float sd = ReadFloatAttributeOr(element, u"sd", 10.0f);
    const float y0 = ReadFloatAttribute(element, u"y0");
    const float x1 = ReadFloatAttributeOr(element, u"x1", inrunStartX);
    const float in = ReadFloatAttribute(element, u"in");
    m_hill.SetTerrain(CMCountedPtr<CMHillTerrain>(new CMHillTerrain(
        m_hill, in, x1, y0, sd, fd, sc, sm, c1, c2, tsc, tsm, rs, m_terrainParameter, fillraised)));
}

// The areas of the site.

void CMHillLoader::ReadTrees(const CMXmlElement& element)
{
    CheckRoom(m_hill.m_trees.size(), element);
    const float mindistance = Max(1.0f, ReadFloatAttributeOr(element, u"mindistance", 20.0f));
    const int32_t seed = ReadIntegerAttributeOr(element, u"seed", 0);
    const float normalaltitude = ReadFloatAttribute(element, u"normalaltitude");
    const float maxaltitude = ReadFloatAttribute(element, u"maxaltitude");
    const float fractalthreshold = ReadFloatAttribute(element, u"fractalthreshold");
    const float maxheight = ReadFloatAttribute(element, u"maxheight");
    const float minheight = ReadFloatAttribute(element, u"minheight");
    const int32_t count = ReadIntegerAttribute(element, u"count");
    const CMCountedPtr<CMTerrainMask> mask(ReadTerrainPolygons(element));
    CMCountedPtr<CMHillTrees> trees(new CMHillTrees());
    trees->Set(count, minheight, maxheight, fractalthreshold, maxaltitude, normalaltitude, seed, mindistance);
    trees->SetMask(mask);
    m_hill.m_trees.push_back(trees);
}

void CMHillLoader::ReadAudience(const CMXmlElement& element)
{
    CheckRoom(m_hill.m_audience.size(), element);
    const int32_t seed = ReadIntegerAttribute(element, u"seed");
    const float x0 = ReadFloatAttribute(element, u"x0");
    const float d = ReadFloatAttribute(element, u"d");
    const int32_t count = ReadIntegerAttribute(element, u"count");
    const CMCountedPtr<CMTerrainMask> mask(ReadTerrainPolygons(element));
    CMCountedPtr<CMHillAudience> audience(new CMHillAudience());
    audience->Set(count, d, x0, seed);
    audience->SetMask(mask);
    m_hill.m_audience.push_back(audience);
}

void CMHillLoader::ReadHouses(const CMXmlElement& element, bool blocks)
{
    CheckRoom(m_hill.m_houses.size(), element);
    const float mindistance = ReadFloatAttributeOr(element, u"mindistance", blocks ? 100.0f : 30.0f);
    const int32_t seed = ReadIntegerAttribute(element, u"seed");
    const float fractalthreshold = ReadFloatAttribute(element, u"fractalthreshold");
    const float normalaltitude = ReadFloatAttribute(element, u"normalaltitude");
    const float maxaltitude = ReadFloatAttribute(element, u"maxaltitude");
    const int32_t maxfloors = ReadIntegerAttribute(element, u"maxfloors");
    const int32_t minfloors = ReadIntegerAttribute(element, u"minfloors");
    const float maxsaturation = ReadFloatAttribute(element, u"maxsaturation");
    const float minsaturation = ReadFloatAttribute(element, u"minsaturation");
    const int32_t count = ReadIntegerAttribute(element, u"count");
    const CMCountedPtr<CMTerrainMask> mask(ReadTerrainPolygons(element));
    CMCountedPtr<CMHillHouses> houses(new CMHillHouses());
    houses->Set(count, minsaturation, maxsaturation, minfloors, maxfloors, maxaltitude, normalaltitude,
                fractalthreshold, seed, mindistance, blocks);
    houses->SetMask(mask);
    m_hill.m_houses.push_back(houses);
}

CMTerrainMask* CMHillLoader::ReadTerrainPolygons(const CMXmlElement& element)
{
    CMCountedPtr<CMTerrainMask> mask(new CMTerrainMask());
    bool first = true;
    // The points of all polygons: filling the raster walks every edge once
    // per row.
    size_t pointCount = 0;
    for (uint32_t i = 0; i < element.GetChildCount(); ++i)
    {
        const CMXmlElement& child = *element.GetChild(i);
        if (child.GetName() != u"polygon")
        {
            CMHill::CheckUnknownElement(child);
            continue;
        }
        const std::u16string type = child.GetAttribute(u"type");
        if (type != u"include" && type != u"exclude")
        {
            throw CMExceptionXMLSyntaxError::FromElement(
                u"Invalid type attribute \"" + type + u"\" for <" + child.GetName() + u">", child.GetLine());
        }
        CheckRoom(mask->GetPolygonCount(), child);
        CMTerrainPolygon& polygon = *mask->AddPolygon();
        polygon.SetInclude(type == u"include");
        // The first polygon decides how the raster starts, also when comments
        // or text come before it.
        if (first)
            mask->SetFirstInclude(polygon.IsInclude());
        first = false;
        for (uint32_t j = 0; j < child.GetChildCount(); ++j)
        {
            const CMXmlElement& point = *child.GetChild(j);
            if (point.GetName() != u"point")
            {
                CMHill::CheckUnknownElement(point);
                continue;
            }
            CheckRoom(pointCount++, point);
            const float z = ReadFloatAttribute(point, u"z");
            const float x = ReadFloatAttribute(point, u"x");
            polygon.AddPoint(x, z);
        }
    }
    return mask.Detach();
}
