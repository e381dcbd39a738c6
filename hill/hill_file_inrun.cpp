/*
 * Reads the inrun part of a hill file into the hill. ReadInrun hands the child elements by name to
 * their readers and sorts the profile's points once the children are done. Simple elements go
 * through ReadSingle to one hill member, while the profile is first gathered in an InrunDesign and
 * then built by the hill. Some readers lean on what the hill already holds: the twigs take their
 * place from the guardrail, the gate numbers take their max from the start gate, and the first
 * gate is set from the inrun's top.
 */
#include <cmath>

#include "core/exception.h"
#include "core/xml_attribute_readers.h"
#include "hill/hill.h"
#include "hill/hill_loader.h"

using namespace hill_attribute;
using namespace hill_file;

void CMHillLoader::ReadInrun(const CMXmlElement& element)
{
    static const ChildReader kReaders[] = {
        {u"profile", &CMHillLoader::ReadInrunProfile},
        {u"guardrail", &CMHillLoader::ReadGuardrail},
        {u"twigs", &CMHillLoader::ReadSingle<&CMHill::m_twigs>},
        {u"track", &CMHillLoader::ReadSingle<&CMHill::m_track>},
        {u"frame", &CMHillLoader::ReadFrame},
        {u"startgate", &CMHillLoader::ReadStartGate},
        {u"gatenumbers", &CMHillLoader::ReadGateNumbers},
        {u"startbanner", &CMHillLoader::ReadSingle<&CMHill::m_startBanner>},
        {u"flag", &CMHillLoader::ReadSingle<&CMHill::m_flag>},
    };
    ReadChildren(element, kReaders);
    // An inrun element without a profile leaves the pointer empty, and then there is nothing to
    // sort.
    if (!m_hill.m_inrunProfile.IsEmpty())
        m_hill.m_inrunProfile->SortPoints();
}

namespace
{

// The inrun's design as its profile element gives it (CMHill::BuildInrun).
struct InrunDesign
{
    float b1 = 0.0f;
    float z0 = 0.0f;
    float s = 0.0f;
    float alpha = 0.0f;
    float t = 0.0f;
    float r1 = 0.0f;
    float gamma = 0.0f;
    float es = 0.0f;
    float e = 0.0f;
    float l = 0.0f;
    float f = 0.0f;

    static const CMHillAttributeTable<InrunDesign> kAttributes;
};

// The rows are read in this order, so of several faulty attributes the first one listed here is
// reported. Only l has a default.
const CMHillAttributeTable<InrunDesign> InrunDesign::kAttributes = {
    Float(&InrunDesign::b1, u"b1"),       Float(&InrunDesign::z0, u"z0"), Float(&InrunDesign::s, u"s"),
    Angle(&InrunDesign::alpha, u"alpha"), Float(&InrunDesign::t, u"t"),   Float(&InrunDesign::r1, u"r1"),
    Angle(&InrunDesign::gamma, u"gamma"), Float(&InrunDesign::es, u"es"), Float(&InrunDesign::e, u"e"),
    Float(&InrunDesign::l, u"l", 0.0f),   Float(&InrunDesign::f, u"f"),
};

} // namespace

void CMHillLoader::ReadInrunProfile(const CMXmlElement& element)
{
    // The landing hill stands on the table the inrun ends in: built on another
    // inrun, it would no longer meet this one.
    if (!m_hill.m_landingProfile.IsEmpty())
        FailAtLine(u"Inrun profile defined after downhill profile", element);
    // The design is gathered in a local record, so a faulty attribute throws before BuildInrun has
    // changed the hill.
    InrunDesign d;
    ReadRecord(element, d);
    // The arguments run in the reverse order of the struct's fields. They are all floats, so a
    // swapped pair would still compile.
    m_hill.BuildInrun(d.f, d.l, d.e, d.es, d.gamma, d.r1, d.t, d.alpha, d.s, d.z0, d.b1);
}

void CMHillLoader::ReadGuardrail(const CMXmlElement& element)
{
    ReadSingle<&CMHill::m_guardrail>(element);
    // Twigs set before keep their places.
    if (m_hill.m_twigs.lz == 0.0f && m_hill.m_twigs.rz == 0.0f)
    {
        // Both places at zero count as not set. The twigs then go 0.15 inside the rails: with z1 =
        // -1.5 and z2 = 1.5, rz becomes -1.35 and lz becomes 1.35.
        m_hill.m_twigs.lz = m_hill.m_guardrail.GetZ2() - 0.15f;
        m_hill.m_twigs.rz = m_hill.m_guardrail.GetZ1() + 0.15f;
    }
}

void CMHillLoader::ReadFrame(const CMXmlElement& element)
{
    ReadSingle<&CMHill::m_frame>(element);

    // Each material falls back to the general colour, material and texture;
    // only material 2 has a pt.
    static const char16_t* const kColours[] = {u"c0", u"c1", u"c2", u"c3"};
    static const char16_t* const kMaterials[] = {u"m0", u"m1", u"m2", u"m3"};
    static const char16_t* const kTextures[] = {u"t0", u"t1", u"t2", u"t3"};
    for (uint32_t k = 0; k < 4; ++k)
    {
        const uint32_t colour =
            ReadDwordAttributeOr(element, element.ChooseAttributeName(kColours[k], u"c"), 0);
        // The inner ReadText supplies the general value as the default of the outer one: with m =
        // "a" and m2 = "b", material 2 gets "b" and the other three get "a". With neither
        // attribute the text is empty.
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
    // The third material has no need of its own attributes: its colour, material and texture each
    // fall back to those of the second.
    const uint32_t c3 = ReadDwordAttribute(element, element.ChooseAttributeName(u"c3", u"c2"));
    const std::u16string m3 = ReadText(element, u"m3", element.GetAttribute(u"m2"));
    const std::u16string t3 = ReadText(element, u"t3", element.GetAttribute(u"t2"));
    gate.GetThirdMaterial().Set(t3, m3, c3, false, 1.0f, u"", 0.0f);
    gate.Set(defaultGate, max, step, z1, z2, pz1, pz2, wind, min, pdy);

    // Holds until a steps child is found; that child then defines the spacing itself.
    m_hill.m_uniformGates = true;
    for (uint32_t i = 0; i < element.GetChildCount(); ++i)
    {
        const CMXmlElement& child = *element.GetChild(i);
        // Other children are ignored here.
        if (child.GetName() != u"steps")
            continue;
        const float stepsStep = ReadFloatAttribute(child, u"step");
        const uint32_t n = ReadDwordAttribute(child, u"n");
        // Several steps children add up in file order, each with its own count and spacing.
        gate.AddSteps(n, stepsStep);
        m_hill.m_uniformGates = false;
    }
    // Without steps children the gates form one even run: max = 20 and step = 0.5 add 20 steps of
    // 0.5.
    if (m_hill.m_uniformGates)
        gate.AddSteps(max, step);

    // Gate 1 onto the step grid counted from the inrun's top, or just moved.
    const float top = m_hill.m_inrunTopX;
    if (ReadBooleanAttributeOr(element, u"default-adjust", true))
    {
        // Counts the whole steps from the top to gate 1, rounding down. With top = -100, gate 1 at
        // -98.3 and step = 0.5, 1.7 / 0.5 = 3.4 gives 3 steps, and gate 1 moves to -100 + 1.5 +
        // 0.11 = -98.39. The step is the element's own attribute, also when steps children give
        // other spacings.
        const double steps =
            std::floor(static_cast<double>(m_hill.m_gate1X - top) / static_cast<double>(step));
        m_hill.m_gate1X = static_cast<float>(top + step * steps + 0.11f);
    }
    else
    {
        // Without the adjustment gate 1 keeps its place off the grid and gets just the same 0.11
        // offset: -98.3 becomes -98.19.
        m_hill.m_gate1X = m_hill.m_gate1X + 0.11f;
    }
}

void CMHillLoader::ReadGateNumbers(const CMXmlElement& element)
{
    // Without a max the boards number every gate.
    CMHillGateNumbers numbers;
    // The max is set before the record is read, so that it can serve as the default. It is the
    // value the start gate holds at this moment; a start gate read later does not change it.
    numbers.SetMax(static_cast<int32_t>(m_hill.m_startGate.GetMaxGate()));
    AppendRecord(m_hill.m_gateNumbers, element, numbers);
}
