/*
 * Reads the hill's cameras, its terrain and the areas of trees, audience, houses and blocks on it.
 * The terrain is built from the inrun and landing profiles, so both must exist before its profile
 * element is met. An area is a record of attributes plus a mask of polygons, and AppendArea adds
 * it to its list when both have been read. CheckTerrain and CompleteCameras look at the finished
 * hill: the one demands a terrain, the other a view for the judges before it resolves the camera
 * positions.
 */
#include "core/exception.h"
#include "core/xml_attribute_readers.h"
#include "hill/hill.h"
#include "hill/hill_camera.h"
#include "hill/hill_loader.h"
#include "hill/hill_terrain.h"
#include "hill/terrain_mask.h"

using namespace hill_attribute;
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
    // The type is checked after the numbers, so a faulty coordinate is reported before an unknown
    // type.
    if (type != u"judge" && type != u"audience" && type != u"startgate" && type != u"takeoff")
    {
        throw CMExceptionXMLSyntaxError::FromElement(u"Unknown camera type \"" + type + u"\"",
                                                     element.GetLine());
    }
    m_hill.AddCamera(type, x, y, z, refx, refy, refz);
}

void CMHillLoader::CompleteCameras()
{
    // A defined judge tower makes the judge camera optional. The other camera types may be missing
    // without an error here.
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
    // Blocks have their own reader but end in the same list as houses.
    static const ChildReader kReaders[] = {
        {u"profile", &CMHillLoader::ReadTerrain},
        {u"trees", &CMHillLoader::ReadArea<&CMHill::m_trees>},
        {u"audience", &CMHillLoader::ReadArea<&CMHill::m_audience>},
        {u"blocks", &CMHillLoader::ReadBlocks},
        {u"houses", &CMHillLoader::ReadArea<&CMHill::m_houses>},
    };
    ReadChildren(element, kReaders);
}

namespace
{

// The terrain's design as its profile element gives it (CMHillTerrain); x1
// defaults to the inrun's start.
struct TerrainDesign
{
    bool fillraised = true;
    uint32_t rs = 0;
    float tsm = 0.0f;
    float tsc = 0.0f;
    uint32_t c2 = 0;
    uint32_t c1 = 0;
    float sm = 0.0f;
    float sc = 0.0f;
    float fd = 0.0f;
    float sd = 0.0f;
    float y0 = 0.0f;
    float x1 = 0.0f;
    float in = 0.0f;

    static const CMHillAttributeTable<TerrainDesign> kAttributes;
};

// The order of the rows decides which of several faulty attributes is reported. FloatOrHeld takes
// its default from the record itself, so x1 must be filled in before the read.
const CMHillAttributeTable<TerrainDesign> TerrainDesign::kAttributes = {
    Boolean(&TerrainDesign::fillraised, u"fillraised", true),
    Dword(&TerrainDesign::rs, u"rs"),
    Float(&TerrainDesign::tsm, u"tsm", 0.4f),
    Float(&TerrainDesign::tsc, u"tsc", 0.008f),
    Dword(&TerrainDesign::c2, u"c2", 0x6E7745),
    Dword(&TerrainDesign::c1, u"c1", 0x4B4111),
    Float(&TerrainDesign::sm, u"sm", 0.5f),
    Float(&TerrainDesign::sc, u"sc", 0.1f),
    Float(&TerrainDesign::fd, u"fd", 300.0f),
    Float(&TerrainDesign::sd, u"sd", 10.0f),
    Float(&TerrainDesign::y0, u"y0"),
    FloatOrHeld(&TerrainDesign::x1, u"x1"),
    Float(&TerrainDesign::in, u"in"),
};

} // namespace

void CMHillLoader::ReadTerrain(const CMXmlElement& element)
{
    // The terrain follows the inrun and is cut open along the landing hill.
    if (m_hill.m_inrunProfile.IsEmpty())
        FailAtLine(u"Terrain profile defined before inrun profile", element);
    if (m_hill.m_landingProfile.IsEmpty())
        FailAtLine(u"Terrain profile defined before downhill profile", element);
    // The count is compared before it goes up: with a limit of 3, the profiles counted as 0, 1 and
    // 2 pass and the fourth fails.
    if (m_terrainCount++ >= kMaxTerrainCount)
        FailAtLine(u"Too many terrain profiles", element);
    const float inrunStartX = m_hill.m_inrunProfile->GetFirstX();
    // Set before the terrain is constructed, since the constructor is handed the hill and can read
    // it from there.
    m_hill.m_terrainX0 = ReadFloatAttributeOr(element, u"x0", inrunStartX);
    TerrainDesign d;
    // This is the value that stays when the element has no x1.
    d.x1 = inrunStartX;
    ReadRecord(element, d);
    // The arguments run in the reverse order of the table, with the loader's own
    // m_terrainParameter put in before fillraised.
    m_hill.SetTerrain(CMCountedPtr<CMHillTerrain>(new CMHillTerrain(m_hill, d.in, d.x1, d.y0, d.sd, d.fd,
                                                                    d.sc, d.sm, d.c1, d.c2, d.tsc, d.tsm,
                                                                    d.rs, m_terrainParameter, d.fillraised)));
}

// The areas of the site.

template <class Area>
void CMHillLoader::AppendArea(std::vector<CMCountedPtr<Area>>& list, const CMXmlElement& element, Area area)
{
    // The area arrives by value with its presets, and attributes are read over them. The list
    // grows last, so an error in an attribute or a polygon leaves no half-read area in it.
    CheckRoom(list.size(), element);
    ReadRecord(element, area);
    area.SetMask(CMCountedPtr<CMTerrainMask>(ReadTerrainPolygons(element)));
    list.emplace_back(new Area(std::move(area)));
}

template <auto List> void CMHillLoader::ReadArea(const CMXmlElement& element)
{
    AppendArea(m_hill.*List, element);
}

void CMHillLoader::ReadBlocks(const CMXmlElement& element)
{
    CMHillHouses blocks;
    // Blocks are houses with this flag, set before the read so that the conditions of the table's
    // rows can see it.
    blocks.SetBlocks(true);
    AppendArea(m_hill.m_houses, element, blocks);
}

CMTerrainMask* CMHillLoader::ReadTerrainPolygons(const CMXmlElement& element)
{
    // Held by a counted pointer while the polygons are read, so the mask is released when a faulty
    // one throws.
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
        // The number of polygons is limited for each mask, and unknown elements that the check
        // lets pass do not count.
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
            // Passes the number of points before this one, summed over the area's polygons: with
            // polygons of 40 and 60 points, the last point is checked with 99.
            CheckRoom(pointCount++, point);
            const float z = ReadFloatAttribute(point, u"z");
            const float x = ReadFloatAttribute(point, u"x");
            polygon.AddPoint(x, z);
        }
    }
    // Detach gives up the reference without releasing the mask, so the caller must take it over,
    // as AppendArea does by wrapping it at once.
    return mask.Detach();
}
