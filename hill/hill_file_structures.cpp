#include <cmath>

#include "core/exception.h"
#include "core/xml_attribute_readers.h"
#include "hill/hill.h"
#include "hill/hill_loader.h"

using namespace hill_file;

namespace
{

// A float read under the first of the alternative names the element carries.
float ReadChoice(const CMXmlElement& element, const char16_t* a, const char16_t* b,
                 const char16_t* c = nullptr, const char16_t* d = nullptr)
{
    return ReadFloatAttribute(element, element.ChooseAttributeName(a, b, c, d));
}

float ReadChoiceOr(const CMXmlElement& element, float defaultValue, const char16_t* a, const char16_t* b,
                   const char16_t* c = nullptr, const char16_t* d = nullptr)
{
    return ReadFloatAttributeOr(element, element.ChooseAttributeName(a, b, c, d), defaultValue);
}

std::u16string ReadTextChoice(const CMXmlElement& element, const char16_t* defaultValue, const char16_t* a,
                              const char16_t* b, const char16_t* c = nullptr, const char16_t* d = nullptr)
{
    return ReadText(element, element.ChooseAttributeName(a, b, c, d), defaultValue);
}

// A rectangular beam's radii reach its corners: r x sqrt 2, formed in
// extended precision.
float BeamRadius(float r, bool rect)
{
    if (!rect)
        return r;
    return static_cast<float>(static_cast<long double>(r) * static_cast<long double>(std::sqrt(2.0)));
}

} // namespace

void CMHillLoader::ReadStructureRefX(const CMXmlElement& element, float& refx1, float& refx2)
{
    const std::u16string refx = ReadText(element, u"refx", u"inrun");
    const std::u16string name1 = ReadText(element, u"refx1", refx.c_str());
    const std::u16string name2 = ReadText(element, u"refx2", refx.c_str());
    refx1 = m_hill.GetRefX(name1);
    refx2 = m_hill.GetRefX(name2);
}

void CMHillLoader::ReadStairs(const CMXmlElement& element)
{
    CheckRoom(m_hill.m_stairs.size(), element);
    float refx1 = 0.0f;
    float refx2 = 0.0f;
    ReadStructureRefX(element, refx1, refx2);
    const bool right = ReadBooleanAttributeOr(element, u"right", true);
    const bool left = ReadBooleanAttributeOr(element, u"left", true);
    const float d = ReadFloatAttributeOr(element, u"d", 0.0f);
    const float s = ReadFloatAttributeOr(element, u"s", 0.5f);
    const float rz2 = ReadChoice(element, u"rz2", u"rz");
    const float lz2 = ReadChoice(element, u"lz2", u"lz");
    const float rz1 = ReadChoice(element, u"rz1", u"rz");
    const float lz1 = ReadChoice(element, u"lz1", u"lz");
    const float z2 = ReadChoiceOr(element, 0.0f, u"z2", u"z");
    const float z1 = ReadChoiceOr(element, 0.0f, u"z1", u"z");
    const float y2 = ReadChoiceOr(element, 0.0f, u"y2", u"y");
    const float y1 = ReadChoiceOr(element, 0.0f, u"y1", u"y");
    const float x2 = ReadChoiceOr(element, 0.0f, u"x2", u"x") + refx2;
    const float x1 = ReadChoiceOr(element, 0.0f, u"x1", u"x") + refx1;
    const std::u16string refy = ReadText(element, u"refy", u"inrun-top");
    const std::u16string refz = ReadText(element, u"refz", u"");
    const std::u16string refz2 = ReadText(element, u"refz2", refz.c_str());
    const std::u16string refz1 = ReadText(element, u"refz1", refz.c_str());
    CMHillMaterial first;
    CMHillMaterial second;
    ReadMaterial(first, element, u"c1", u"m1", u"t1");
    ReadMaterial(second, element, u"c2", u"m2", u"t2");

    CMHillStairs& stairs = m_hill.AddStairs();
    stairs.Set(refz1, refz2, refy, x1, x2, y1, y2, z1, z2, lz1, rz1, lz2, rz2, s, d, left, right);
    stairs.GetFirstMaterial() = first;
    stairs.GetSecondMaterial() = second;
}

void CMHillLoader::ReadInrunLights(const CMXmlElement& element)
{
    CheckRoom(m_hill.m_inrunLights.size(), element);
    float refx1 = 0.0f;
    float refx2 = 0.0f;
    ReadStructureRefX(element, refx1, refx2);
    const float zmargin = ReadFloatAttributeOr(element, u"zmargin", 0.05f);
    const bool day = ReadBooleanAttributeOr(element, u"day", true);
    const float range = ReadFloatAttribute(element, u"range");
    const float attn = ReadFloatAttribute(element, u"attn");
    const float b = ReadFloatAttribute(element, u"b");
    const float g = ReadFloatAttribute(element, u"g");
    const float r = ReadFloatAttribute(element, u"r");
    const float x2 = ReadFloatAttributeOr(element, u"x2", 100.0f) + refx2;
    const float x1 = ReadFloatAttributeOr(element, u"x1", 0.0f) + refx1;
    const float d = ReadFloatAttributeOr(element, u"d", 0.1f);
    const float n = ReadFloatAttributeOr(element, u"n", 0.0f);
    const float h = ReadFloatAttributeOr(element, u"h", 0.0f);
    const float l = ReadFloatAttribute(element, u"l");
    const float step = ReadFloatAttribute(element, u"step");
    const std::u16string refz = element.GetAttribute(u"refz");
    const std::u16string refy = ReadText(element, u"refy", u"inrun-top");
    m_hill.AddInrunLights().Set(refy, refz, step, l, h, n, d, x1, x2, r, g, b, attn, range, day, zmargin);
}

void CMHillLoader::ReadRailing(const CMXmlElement& element)
{
    CheckRoom(m_hill.m_railings.size(), element);
    float refx1 = 0.0f;
    float refx2 = 0.0f;
    ReadStructureRefX(element, refx1, refx2);
    const float zbias = ReadFloatAttributeOr(element, u"zbias", 0.0f);
    const bool guard = ReadBooleanAttributeOr(element, u"guard", false);
    const bool rear = ReadBooleanAttributeOr(element, u"rear", true);
    const bool front = ReadBooleanAttributeOr(element, u"front", true);
    const bool bottom = ReadBooleanAttributeOr(element, u"bottom", true);
    const bool top = ReadBooleanAttributeOr(element, u"top", true);
    const bool right = ReadBooleanAttributeOr(element, u"right", true);
    const bool left = ReadBooleanAttributeOr(element, u"left", true);
    const float n2 = ReadFloatAttributeOr(element, u"n2", 0.0f);
    const float n1 = ReadFloatAttributeOr(element, u"n1", 0.0f);
    const float z2 = ReadChoiceOr(element, 0.0f, u"z2", u"z");
    const float z1 = ReadChoiceOr(element, 0.0f, u"z1", u"z");
    const float y2 = ReadChoiceOr(element, 0.0f, u"y2", u"y");
    const float y1 = ReadChoiceOr(element, 0.0f, u"y1", u"y");
    const float x2 = ReadChoiceOr(element, 0.0f, u"x2", u"x") + refx2;
    const float x1 = ReadChoiceOr(element, 0.0f, u"x1", u"x") + refx1;
    const float h2 = ReadFloatAttributeOr(element, u"h2", 0.0f);
    const float w = ReadFloatAttributeOr(element, u"w", 0.1f);
    const float d = ReadFloatAttributeOr(element, u"d", 0.0f);
    const float h = ReadFloatAttributeOr(element, u"h", 0.0f);
    const std::u16string refz = ReadText(element, u"refz", u"");
    const std::u16string refy = ReadText(element, u"refy", u"inrun-top");
    const std::u16string brefy = ReadText(element, u"brefy", refy.c_str());
    const std::u16string trefy = ReadText(element, u"trefy", refy.c_str());
    const int32_t type = CMHill::ParseRenderingType(ReadText(element, u"type", u"normal"));

    // A part's material is read only when the part is there: 1 left, 2 right,
    // 3 top, 4 bottom, 5 rear, 6 front. 3 and 4 have no angle, no texture
    // profile and pt false; only 1 and 2 have an angle.
    struct Part
    {
        bool on;
        const char16_t* ta;
        const char16_t* textureRefy;
        const char16_t* scale;
        const char16_t* pt;
        const char16_t* c;
        const char16_t* m;
        const char16_t* t;
    };
    const Part parts[6] = {
        {left, u"ta1", u"texture1-refy", u"scale1", u"pt1", u"c1", u"m1", u"t1"},
        {right, u"ta2", u"texture2-refy", u"scale2", u"pt2", u"c2", u"m2", u"t2"},
        {top, nullptr, nullptr, u"scale3", nullptr, u"c3", u"m3", u"t3"},
        {bottom, nullptr, nullptr, u"scale4", nullptr, u"c4", u"m4", u"t4"},
        {rear, nullptr, u"texture5-refy", u"scale5", u"pt5", u"c5", u"m5", u"t5"},
        {front, nullptr, u"texture6-refy", u"scale6", u"pt6", u"c6", u"m6", u"t6"},
    };
    CMHillMaterial materials[6];
    for (int k = 0; k < 6; ++k)
    {
        const Part& part = parts[k];
        if (!part.on)
            continue;
        const float ta = part.ta != nullptr ? ReadAngleAttributeOr(element, part.ta, 0.0f) : 0.0f;
        const std::u16string textureRefy =
            part.textureRefy != nullptr
                ? ReadText(element, part.textureRefy, ReadText(element, u"texture-refy", u"").c_str())
                : std::u16string();
        const float scale = ReadChoiceOr(element, 1.0f, part.scale, u"scale");
        const bool pt =
            part.pt != nullptr &&
            ReadBooleanAttributeOr(element, part.pt, ReadBooleanAttributeOr(element, u"pt", true));
        const uint32_t generalColour = ReadDwordAttribute(element, u"c");
        const uint32_t colour = ReadDwordAttributeOr(element, part.c, generalColour);
        const std::u16string m = ReadText(element, part.m, element.GetAttribute(u"m"));
        const std::u16string t = ReadText(element, part.t, element.GetAttribute(u"t"));
        materials[k].Set(t, m, colour, pt, scale, textureRefy, ta);
    }

    CMHillRailing& railing = m_hill.AddRailing();
    railing.Set(type, trefy, brefy, refz, h, d, w, h2, x1, x2, y1, y2, z1, z2, n1, n2, left, right, top,
                bottom, front, rear, guard, zbias);
    for (uint32_t k = 0; k < 6; ++k)
        railing.GetMaterial(k + 1) = materials[k];
}

void CMHillLoader::ReadPillar(const CMXmlElement& element)
{
    CheckRoom(m_hill.m_pillars.size(), element);
    float refx1 = 0.0f;
    float refx2 = 0.0f;
    ReadStructureRefX(element, refx1, refx2);
    const float zbias = ReadFloatAttributeOr(element, u"zbias", 0.0f);
    const int32_t count = ReadIntegerAttributeOr(element, u"count", 1);
    const float step = ReadFloatAttributeOr(element, u"step", 0.0f);
    const bool rear = ReadBooleanAttributeOr(element, u"rear", true);
    const bool front = ReadBooleanAttributeOr(element, u"front", true);
    const bool bottom = ReadBooleanAttributeOr(element, u"bottom", true);
    const bool top = ReadBooleanAttributeOr(element, u"top", true);
    const bool right = ReadBooleanAttributeOr(element, u"right", true);
    const bool left = ReadBooleanAttributeOr(element, u"left", true);
    const float nbottom = ReadFloatAttributeOr(element, u"nbottom", 0.0f);
    const float ntop = ReadFloatAttributeOr(element, u"ntop", 0.0f);
    const float bry2 = ReadChoiceOr(element, 0.0f, u"bry2", u"bry", u"by2", u"by");
    const float bry1 = ReadChoiceOr(element, 0.0f, u"bry1", u"bry", u"by1", u"by");
    const float bly2 = ReadChoiceOr(element, 0.0f, u"bly2", u"bly", u"by2", u"by");
    const float bly1 = ReadChoiceOr(element, 0.0f, u"bly1", u"bly", u"by1", u"by");
    const std::u16string refy = ReadText(element, u"refy", u"");
    const std::u16string brefy = ReadText(element, u"brefy", refy.c_str());
    const float try2 = ReadChoiceOr(element, 0.0f, u"try2", u"try", u"ty2", u"ty");
    const float try1 = ReadChoiceOr(element, 0.0f, u"try1", u"try", u"ty1", u"ty");
    const float tly2 = ReadChoiceOr(element, 0.0f, u"tly2", u"tly", u"ty2", u"ty");
    const float tly1 = ReadChoiceOr(element, 0.0f, u"tly1", u"tly", u"ty1", u"ty");
    const std::u16string trefy = ReadText(element, u"trefy", refy.c_str());
    const float brz2 = ReadChoiceOr(element, 0.0f, u"brz2", u"rz2", u"brz", u"rz");
    const float blz2 = ReadChoiceOr(element, 0.0f, u"blz2", u"lz2", u"blz", u"lz");
    const float brz1 = ReadChoiceOr(element, 0.0f, u"brz1", u"rz1", u"brz", u"rz");
    const float blz1 = ReadChoiceOr(element, 0.0f, u"blz1", u"lz1", u"blz", u"lz");
    const std::u16string brefrz = ReadTextChoice(element, u"", u"brefrz", u"refrz", u"brefz", u"refz");
    const std::u16string breflz = ReadTextChoice(element, u"", u"breflz", u"reflz", u"brefz", u"refz");
    const float trz2 = ReadChoiceOr(element, 0.0f, u"trz2", u"rz2", u"trz", u"rz");
    const float tlz2 = ReadChoiceOr(element, 0.0f, u"tlz2", u"lz2", u"tlz", u"lz");
    const float trz1 = ReadChoiceOr(element, 0.0f, u"trz1", u"rz1", u"trz", u"rz");
    const float tlz1 = ReadChoiceOr(element, 0.0f, u"tlz1", u"lz1", u"tlz", u"lz");
    const std::u16string trefrz = ReadTextChoice(element, u"", u"trefrz", u"refrz", u"trefz", u"refz");
    const std::u16string treflz = ReadTextChoice(element, u"", u"treflz", u"reflz", u"trefz", u"refz");
    // Pillars take no general x.
    const float x2 = ReadFloatAttribute(element, u"x2") + refx2;
    const float x1 = ReadFloatAttribute(element, u"x1") + refx1;
    const int32_t type = CMHill::ParseRenderingType(ReadText(element, u"type", u"normal"));

    const std::u16string textureRefy = ReadText(element, u"texture-refy", u"");
    const float scale = ReadFloatAttributeOr(element, u"scale", 1.0f);
    const bool pt = ReadBooleanAttributeOr(element, u"pt", true);
    const uint32_t c = ReadDwordAttribute(element, u"c");
    const std::u16string m = element.GetAttribute(u"m");
    const std::u16string t = element.GetAttribute(u"t");

    CMHillPillar& pillar = m_hill.AddPillar();
    pillar.Set(type, x1, x2, treflz, trefrz, tlz1, trz1, tlz2, trz2, breflz, brefrz, blz1, brz1, blz2, brz2,
               trefy, tly1, tly2, try1, try2, brefy, bly1, bly2, bry1, bry2, ntop, nbottom, left, right, top,
               bottom, front, rear, step, count, zbias);
    pillar.GetMaterial().Set(t, m, c, pt, scale, textureRefy, 0.0f);
}

void CMHillLoader::ReadBeam(const CMXmlElement& element)
{
    CheckRoom(m_hill.m_beams.size(), element);
    float refx1 = 0.0f;
    float refx2 = 0.0f;
    ReadStructureRefX(element, refx1, refx2);
    const bool rect = ReadBooleanAttributeOr(element, u"rect", false);
    const bool invert = ReadBooleanAttributeOr(element, u"invert", false);
    const float nZ = ReadFloatAttributeOr(element, u"n_z", 0.0f);
    const float nY = ReadFloatAttributeOr(element, u"n_y", 1.0f);
    const float nX = ReadFloatAttributeOr(element, u"n_x", 0.0f);
    const float zbias = ReadFloatAttributeOr(element, u"zbias", 0.0f);
    const bool end2 = ReadBooleanAttributeOr(element, u"end2", false);
    const bool end1 = ReadBooleanAttributeOr(element, u"end1", false);
    const bool side = ReadBooleanAttributeOr(element, u"side", true);
    const bool smooth = ReadBooleanAttributeOr(element, u"smooth", false);
    const int32_t edges = ReadIntegerAttribute(element, u"edges");
    const float r2b = BeamRadius(ReadChoice(element, u"r2b", u"r2", u"rb", u"r"), rect);
    const float r2 = BeamRadius(ReadChoice(element, u"r2", u"r"), rect);
    const float nz2 = ReadChoiceOr(element, 0.0f, u"nz2", u"nz");
    const float ny2 = ReadChoiceOr(element, 0.0f, u"ny2", u"ny");
    const float z2 = ReadChoiceOr(element, 0.0f, u"z2", u"z");
    const float y2 = ReadChoiceOr(element, 0.0f, u"y2", u"y");
    const float x2 = ReadChoiceOr(element, 0.0f, u"x2", u"x") + refx2;
    const float r1b = BeamRadius(ReadChoice(element, u"r1b", u"r1", u"rb", u"r"), rect);
    const float r1 = BeamRadius(ReadChoice(element, u"r1", u"r"), rect);
    const float nz1 = ReadChoiceOr(element, 0.0f, u"nz1", u"nz");
    const float ny1 = ReadChoiceOr(element, 0.0f, u"ny1", u"ny");
    const float z1 = ReadChoiceOr(element, 0.0f, u"z1", u"z");
    const float y1 = ReadChoiceOr(element, 0.0f, u"y1", u"y");
    const float x1 = ReadChoiceOr(element, 0.0f, u"x1", u"x") + refx1;
    const std::u16string refz = ReadText(element, u"refz", u"");
    const std::u16string refz2 = ReadText(element, u"refz2", refz.c_str());
    const std::u16string refz1 = ReadText(element, u"refz1", refz.c_str());
    const std::u16string refy = ReadText(element, u"refy", u"");
    const std::u16string refy2 = ReadText(element, u"refy2", refy.c_str());
    const std::u16string refy1 = ReadText(element, u"refy1", refy.c_str());
    CMHillMaterial material;
    ReadMaterial(material, element, u"c", u"m", u"t");

    CMHillBeam& beam = m_hill.AddBeam();
    beam.Set(refy1, refy2, refz1, refz2, x1, y1, z1, ny1, nz1, r1, r1b, x2, y2, z2, ny2, nz2, r2, r2b, edges,
             smooth, side, end1, end2, zbias, nX, nY, nZ, invert);
    beam.GetMaterial() = material;
}

void CMHillLoader::ReadBeamGroup(const CMXmlElement& element)
{
    CheckRoom(m_hill.m_beamGroups.size(), element);
    float refx1 = 0.0f;
    float refx2 = 0.0f;
    ReadStructureRefX(element, refx1, refx2);
    const bool rect = ReadBooleanAttributeOr(element, u"rect", false);
    const float nZ = ReadFloatAttributeOr(element, u"n_z", 0.0f);
    const float nY = ReadFloatAttributeOr(element, u"n_y", 1.0f);
    const float nX = ReadFloatAttributeOr(element, u"n_x", 0.0f);
    const float zbias = ReadFloatAttributeOr(element, u"zbias", 0.0f);
    const bool end2 = ReadBooleanAttributeOr(element, u"end2", false);
    const bool end1 = ReadBooleanAttributeOr(element, u"end1", false);
    const bool side = ReadBooleanAttributeOr(element, u"side", true);
    const bool smooth = ReadBooleanAttributeOr(element, u"smooth", false);
    const int32_t edges = ReadIntegerAttribute(element, u"edges");
    const float r2b = BeamRadius(ReadChoice(element, u"r2b", u"r2", u"rb", u"r"), rect);
    const float r2 = BeamRadius(ReadChoice(element, u"r2", u"r"), rect);
    const float nz2 = ReadChoiceOr(element, 0.0f, u"nz2", u"nz");
    const float ny2 = ReadChoiceOr(element, 0.0f, u"ny2", u"ny");
    const float dz2 = ReadChoiceOr(element, 0.0f, u"dz2", u"dz");
    const float dy2 = ReadChoiceOr(element, 0.0f, u"dy2", u"dy");
    const float dx2 = ReadChoiceOr(element, 0.0f, u"dx2", u"dx");
    const float r1b = BeamRadius(ReadChoice(element, u"r1b", u"r1", u"rb", u"r"), rect);
    const float r1 = BeamRadius(ReadChoice(element, u"r1", u"r"), rect);
    const float nz1 = ReadChoiceOr(element, 0.0f, u"nz1", u"nz");
    const float ny1 = ReadChoiceOr(element, 0.0f, u"ny1", u"ny");
    const float dz1 = ReadChoiceOr(element, 0.0f, u"dz1", u"dz");
    const float dy1 = ReadChoiceOr(element, 0.0f, u"dy1", u"dy");
    const float dx1 = ReadChoiceOr(element, 0.0f, u"dx1", u"dx");
    const bool fitstep = ReadBooleanAttributeOr(element, u"fitstep", false);
    const int32_t stepper = ReadIntegerAttribute(element, u"stepper");
    const float step = ReadFloatAttribute(element, u"step");
    const float z2 = ReadChoiceOr(element, 0.0f, u"z2", u"z");
    const float z1 = ReadChoiceOr(element, 0.0f, u"z1", u"z");
    const float y2 = ReadChoiceOr(element, 0.0f, u"y2", u"y");
    const float y1 = ReadChoiceOr(element, 0.0f, u"y1", u"y");
    const float x2 = ReadChoiceOr(element, 0.0f, u"x2", u"x") + refx2;
    const float x1 = ReadChoiceOr(element, 0.0f, u"x1", u"x") + refx1;
    const bool last = ReadBooleanAttributeOr(element, u"last", true);
    const bool first = ReadBooleanAttributeOr(element, u"first", true);
    const std::u16string refz = ReadText(element, u"refz", u"");
    const std::u16string refz2 = ReadText(element, u"refz2", refz.c_str());
    const std::u16string refz1 = ReadText(element, u"refz1", refz.c_str());
    const std::u16string refy = ReadText(element, u"refy", u"");
    const std::u16string refy2 = ReadText(element, u"refy2", refy.c_str());
    const std::u16string refy1 = ReadText(element, u"refy1", refy.c_str());
    CMHillMaterial material;
    ReadMaterial(material, element, u"c", u"m", u"t");

    CMHillBeamGroup& group = m_hill.AddBeamGroup();
    group.Set(refy1, refy2, refz1, refz2, first, last, x1, x2, y1, y2, z1, z2, step, stepper, fitstep, dx1,
              dy1, dz1, ny1, nz1, r1, r1b, dx2, dy2, dz2, ny2, nz2, r2, r2b, edges, smooth, side, end1, end2,
              zbias, nX, nY, nZ);
    group.GetMaterial() = material;
}

void CMHillLoader::ReadTransformation(const CMXmlElement& element)
{
    const std::u16string id = element.GetAttribute(u"id");
    CMMatrix4 matrix = CMMatrix4::Identity();
    for (uint32_t i = 0; i < element.GetChildCount(); ++i)
    {
        const CMXmlElement& child = *element.GetChild(i);
        const std::u16string& name = child.GetName();
        if (name == u"rotate")
        {
            const float angle = ReadAngleAttribute(child, u"angle");
            const std::u16string axis = child.GetAttribute(u"axis");
            if (axis == u"x")
                matrix *= CMMatrix4::RotationX(angle);
            else if (axis == u"y")
                matrix *= CMMatrix4::RotationY(angle);
            else if (axis == u"z")
                matrix *= CMMatrix4::RotationZ(angle);
            else
                throw CMExceptionXMLSyntaxError::FromElement(
                    u"Invalid axis attribute \"" + axis + u"\" for <" + name + u">", child.GetLine());
        }
        else if (name == u"translate")
        {
            const float z = ReadFloatAttributeOr(child, u"z", 0.0f);
            const float y = ReadFloatAttributeOr(child, u"y", 0.0f);
            const float x = ReadFloatAttributeOr(child, u"x", 0.0f);
            matrix *= CMMatrix4::Translation(x, y, z);
        }
        else if (name == u"scale")
        {
            const float z = ReadFloatAttributeOr(child, u"z", 1.0f);
            const float y = ReadFloatAttributeOr(child, u"y", 1.0f);
            const float x = ReadFloatAttributeOr(child, u"x", 1.0f);
            matrix *= CMMatrix4::Scaling(x, y, z);
        }
        else if (name == u"transform")
        {
            matrix *= m_hill.GetTransformation(child.GetAttribute(u"id"));
        }
        else if (name == u"matrix")
        {
            // Read from m44 back to m11; missing entries are 0.
            CMMatrix4 given;
            for (int row = 3; row >= 0; --row)
            {
                for (int column = 3; column >= 0; --column)
                {
                    const char16_t attribute[] = {u'm', static_cast<char16_t>(u'1' + row),
                                                  static_cast<char16_t>(u'1' + column), 0};
                    given(row, column) = ReadFloatAttributeOr(child, attribute, 0.0f);
                }
            }
            matrix *= given;
        }
        else
        {
            CMHill::CheckUnknownElement(child);
        }
    }
    if (m_hill.m_transformations.count(id) == 0)
        CheckRoom(m_hill.m_transformations.size(), element);
    m_hill.AddTransformation(id, matrix);
}

void CMHillLoader::ReadModel(const CMXmlElement& element)
{
    const std::u16string id = element.GetAttribute(u"id");
    if (m_hill.m_models.count(id) == 0)
        CheckRoom(m_hill.m_models.size(), element);
    // The new model replaces an earlier one of that id even when reading it
    // fails: the load ends then anyway.
    CMResourceRef<CMModel>& model = m_hill.m_models[id];
    model.Reset(new CMModel(id));
    model->ReadXml(element);
    model->ComputeNormals();
}

void CMHillLoader::ReadModelInstance(const CMXmlElement& element)
{
    CheckRoom(m_hill.m_modelInstances.size(), element);
    const std::u16string transformation = ReadText(element, u"transformation", u"");
    const float z = ReadFloatAttributeOr(element, u"z", 0.0f);
    const float y = ReadFloatAttributeOr(element, u"y", 0.0f);
    const float refx = m_hill.GetRefX(ReadText(element, u"refx", u"dhill"));
    const float x = ReadFloatAttributeOr(element, u"x", 0.0f) + refx;
    const std::u16string refz = ReadText(element, u"refz", u"");
    const std::u16string refy = ReadText(element, u"refy", u"");
    const std::u16string id = element.GetAttribute(u"id");
    CMCountedPtr<CMHillModelInstance> instance(new CMHillModelInstance());
    instance->Set(id, refy, refz, x, y, z, transformation);
    m_hill.m_modelInstances.push_back(instance);
}
