#include <cmath>

#include "core/exception.h"
#include "core/xml_attribute_readers.h"
#include "hill/hill.h"
#include "hill/hill_loader.h"

using namespace hill_file;

void CMHillLoader::ReadInrun(const CMXmlElement& element)
{
    for (uint32_t i = 0; i < element.GetChildCount(); ++i)
    {
        const CMXmlElement& child = *element.GetChild(i);
        const std::u16string& name = child.GetName();
        if (name == u"profile")
            ReadInrunProfile(child);
        else if (name == u"guardrail")
            ReadGuardrail(child);
        else if (name == u"twigs")
            ReadTwigs(child);
        else if (name == u"track")
            ReadTrack(child);
        else if (name == u"frame")
            ReadFrame(child);
        else if (name == u"startgate")
            ReadStartGate(child);
        else if (name == u"gatenumbers")
            ReadGateNumbers(child);
        else if (name == u"startbanner")
            ReadStartBanner(child);
        else if (name == u"flag")
            ReadFlag(child);
        else
            CMHill::CheckUnknownElement(child);
    }
    if (!m_hill.m_inrunProfile.IsEmpty())
        m_hill.m_inrunProfile->SortPoints();
}

void CMHillLoader::ReadInrunProfile(const CMXmlElement& element)
{
    // The landing hill stands on the table the inrun ends in: built on another
    // inrun, it would no longer meet this one.
    if (!m_hill.m_landingProfile.IsEmpty())
        FailAtLine(u"Inrun profile defined after downhill profile", element);
    const float b1 = ReadFloatAttribute(element, u"b1");
    const float z0 = ReadFloatAttribute(element, u"z0");
    const float s = ReadFloatAttribute(element, u"s");
    const float alpha = ReadAngleAttribute(element, u"alpha");
    const float t = ReadFloatAttribute(element, u"t");
    const float r1 = ReadFloatAttribute(element, u"r1");
    const float gamma = ReadAngleAttribute(element, u"gamma");
    const float es = ReadFloatAttribute(element, u"es");
    const float e = ReadFloatAttribute(element, u"e");
    const float l = ReadFloatAttributeOr(element, u"l", 0.0f);
    const float f = ReadFloatAttribute(element, u"f");
    m_hill.BuildInrun(f, l, e, es, gamma, r1, t, alpha, s, z0, b1);
}

void CMHillLoader::ReadGuardrail(const CMXmlElement& element)
{
    const float x = ReadFloatAttribute(element, u"x");
    const float legacyZ2 = ReadFloatAttribute(element, element.ChooseAttributeName(u"legacy-z2", u"z2"));
    const float legacyZ1 = ReadFloatAttribute(element, element.ChooseAttributeName(u"legacy-z1", u"z1"));
    const float z2 = ReadFloatAttribute(element, u"z2");
    const float z1 = ReadFloatAttribute(element, u"z1");
    m_hill.m_guardrail.Set(z1, z2, legacyZ1, legacyZ2, x);
    // Twigs set before keep their places.
    if (m_hill.m_twigs.lz == 0.0f && m_hill.m_twigs.rz == 0.0f)
    {
        m_hill.m_twigs.lz = z2 - 0.15f;
        m_hill.m_twigs.rz = z1 + 0.15f;
    }
}

void CMHillLoader::ReadTwigs(const CMXmlElement& element)
{
    const float rz = ReadFloatAttribute(element, u"rz");
    const float lz = ReadFloatAttribute(element, u"lz");
    m_hill.m_twigs.rz = rz;
    m_hill.m_twigs.lz = lz;
}

void CMHillLoader::ReadTrack(const CMXmlElement& element)
{
    const bool snow = ReadBooleanAttributeOr(element, u"snow", false);
    const std::u16string type = element.GetAttribute(u"type");
    m_hill.m_track.Set(type, snow);
}

void CMHillLoader::ReadFrame(const CMXmlElement& element)
{
    const bool right = ReadBooleanAttributeOr(element, u"right", true);
    const bool left = ReadBooleanAttributeOr(element, u"left", true);
    const bool topsnow = ReadBooleanAttributeOr(element, u"topsnow", true);
    const bool snow = ReadBooleanAttributeOr(element, u"snow", false);
    const float bdrz = ReadFloatAttributeOr(element, u"bdrz", 0.0f);
    const float bdlz = ReadFloatAttributeOr(element, u"bdlz", 0.0f);
    const float bh = ReadFloatAttributeOr(element, u"bh", 1.5f);
    const float by = ReadFloatAttributeOr(element, u"by", 0.0f);
    m_hill.m_frame.Set(by, bh, bdlz, bdrz, snow, topsnow, left, right);

    static const char16_t* const kColours[] = {u"c0", u"c1", u"c2", u"c3"};
    static const char16_t* const kMaterials[] = {u"m0", u"m1", u"m2", u"m3"};
    static const char16_t* const kTextures[] = {u"t0", u"t1", u"t2", u"t3"};
    for (uint32_t k = 0; k < 4; ++k)
    {
        const uint32_t colour =
            ReadDwordAttributeOr(element, element.ChooseAttributeName(kColours[k], u"c"), 0);
        const std::u16string material =
            ReadText(element, kMaterials[k], ReadText(element, u"m", u"").c_str());
        const std::u16string texture = ReadText(element, kTextures[k], ReadText(element, u"t", u"").c_str());
        const bool pt = k == 2 && ReadBooleanAttributeOr(element, u"pt", false);
        m_hill.m_frame.GetMaterial(k).Set(texture, material, colour, pt, 1.0f, u"", 0.0f);
    }
}

void CMHillLoader::ReadStartGate(const CMXmlElement& element)
{
    const float pdy = ReadFloatAttributeOr(element, u"pdy", 0.0f);
    const uint32_t min = ReadDwordAttributeOr(element, u"min", 1);
    const float wind = ReadFloatAttribute(element, u"wind");
    const float pz2 = ReadFloatAttributeOr(element, u"pz2", 1.0f);
    const float pz1 = ReadFloatAttributeOr(element, u"pz1", -1.0f);
    const float z2 = ReadFloatAttributeOr(element, u"z2", 1.0f);
    const float z1 = ReadFloatAttributeOr(element, u"z1", -1.0f);
    const float step = ReadFloatAttributeOr(element, u"step", 0.5f);
    const uint32_t max = ReadDwordAttribute(element, u"max");
    const uint32_t defaultGate = ReadDwordAttribute(element, u"default");

    CMHillStartGate& gate = m_hill.m_startGate;
    ReadMaterial(gate.GetFirstMaterial(), element, u"c1", u"m1", u"t1");
    ReadMaterial(gate.GetSecondMaterial(), element, u"c2", u"m2", u"t2");
    const uint32_t c3 = ReadDwordAttribute(element, element.ChooseAttributeName(u"c3", u"c2"));
    const std::u16string m3 = ReadText(element, u"m3", element.GetAttribute(u"m2"));
    const std::u16string t3 = ReadText(element, u"t3", element.GetAttribute(u"t2"));
    gate.GetThirdMaterial().Set(t3, m3, c3, false, 1.0f, u"", 0.0f);
    gate.Set(defaultGate, max, step, z1, z2, pz1, pz2, wind, min, pdy);

    m_hill.m_uniformGates = true;
    for (uint32_t i = 0; i < element.GetChildCount(); ++i)
    {
        const CMXmlElement& child = *element.GetChild(i);
        // Other children are ignored here.
        if (child.GetName() != u"steps")
            continue;
        const float stepsStep = ReadFloatAttribute(child, u"step");
        const uint32_t n = ReadDwordAttribute(child, u"n");
        gate.AddSteps(n, stepsStep);
        m_hill.m_uniformGates = false;
    }
    if (m_hill.m_uniformGates)
        gate.AddSteps(max, step);

    // Gate 1 onto the step grid counted from the inrun's top, or just moved.
    const float top = m_hill.m_inrunTopX;
    if (ReadBooleanAttributeOr(element, u"default-adjust", true))
    {
        const double steps =
            std::floor(static_cast<double>(m_hill.m_gate1X - top) / static_cast<double>(step));
        m_hill.m_gate1X = static_cast<float>(top + step * steps + 0.11f);
    }
    else
    {
        m_hill.m_gate1X = m_hill.m_gate1X + 0.11f;
    }
}

void CMHillLoader::ReadGateNumbers(const CMXmlElement& element)
{
    CheckRoom(m_hill.m_gateNumbers.size(), element);
    const int32_t max =
        ReadIntegerAttributeOr(element, u"max", static_cast<int32_t>(m_hill.m_startGate.GetMaxGate()));
    const int32_t min = ReadIntegerAttributeOr(element, u"min", 1);
    const float size = ReadFloatAttributeOr(element, u"size", 0.1f);
    const uint32_t c2 = ReadDwordAttribute(element, u"c2");
    const uint32_t c1 = ReadDwordAttribute(element, u"c1");
    const float y = ReadFloatAttribute(element, u"y");
    const float z = ReadFloatAttribute(element, u"z");
    m_hill.AddGateNumbers().Set(z, y, c1, c2, size, min, max);
}

void CMHillLoader::ReadStartBanner(const CMXmlElement& element)
{
    const std::u16string text = ToLines(ReadText(element, u"text", u""));
    const bool light = ReadBooleanAttributeOr(element, u"light", true);
    const float textsize = ReadFloatAttributeOr(element, u"textsize", 0.0f);
    const float z = ReadFloatAttribute(element, u"z");
    m_hill.m_startBanner.Set(z, text, textsize, light);
}

void CMHillLoader::ReadFlag(const CMXmlElement& element)
{
    const uint32_t cp = ReadDwordAttribute(element, u"cp");
    const std::u16string mp = element.GetAttribute(u"mp");
    const std::u16string tp = element.GetAttribute(u"tp");
    const std::u16string mf = element.GetAttribute(u"mf");
    const std::u16string tf = element.GetAttribute(u"tf");
    const float rt = ReadFloatAttribute(element, u"rt");
    const float rb = ReadFloatAttribute(element, u"rb");
    const float hp = ReadFloatAttribute(element, u"hp");
    const float pf = ReadFloatAttribute(element, u"pf");
    const float hf = ReadFloatAttribute(element, u"hf");
    const float z = ReadFloatAttribute(element, u"z");
    const float x = ReadFloatAttribute(element, u"x");
    m_hill.m_flag.Set(x, z, hf, pf, hp, rb, rt, tf, mf, tp, mp, cp);
}
