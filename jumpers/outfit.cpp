/*
 * Holds one outfit's colours, designs, suit cut and visor value, and turns them into XML and back.
 * Two tables drive the work: part names indexed by CMOutfitPart and colour slots indexed by
 * CMOutfitColour. Read passes matching child elements to ReadPart, and Write walks the same
 * tables, so tag and attribute names agree in both directions. Read and ReadLegacyColors begin
 * with SetDefaults, so whatever the input does not mention has a known value. Designs that are
 * loaded or copied go through SetTexture, which refuses names that cannot be folders.
 */
#include "jumpers/outfit.h"

#include <algorithm>

#include "core/exception.h"
#include "core/file_globals.h"
#include "core/random.h"
#include "core/text_conversion.h"
#include "core/xml_attribute_readers.h"
#include "core/xml_file.h"
#include "gui/colour_functions.h"
#include "jumpers/jumper_files.h"

namespace
{

// The alpha byte at full. ReadPart and Randomize set it with OR, and Write masks it out again.
constexpr uint32_t kOpaque = 0xff000000u;

// Indexed by CMOutfitPart. These are the element names in the file too, so changing one stops
// existing files from matching in Read.
const char16_t* const kPartNames[kOutfitPartCount] = {u"helmet", u"goggles", u"face",     u"collar", u"suit",
                                                      u"gloves", u"boots",   u"bindings", u"skis"};

// Each slot's part, its attribute in the part's "colors" element and its
// default, in slot order (which is also the written order).
struct CMColourSlot
{
    // Decides which part's "colors" element holds the slot.
    uint32_t part;
    const char16_t* attribute;
    uint32_t defaultColour;
};

// Indexed by CMOutfitColour, so the rows must keep the order of that enum. An attribute is unique
// only within its part: "strap" occurs under both helmet and goggles.
const CMColourSlot kSlots[kOutfitColourCount] = {
    {kOutfitHelmet, u"shell", 0xffe46801u},
    {kOutfitHelmet, u"padding", 0xff111111u},
    {kOutfitHelmet, u"strap", 0xff111111u},
    {kOutfitGoggles, u"frame", 0xff0011aeu},
    {kOutfitGoggles, u"visor", 0xff030058u},
    {kOutfitGoggles, u"strap", 0xff111111u},
    {kOutfitCollar, u"collar", 0xffffffffu},
    {kOutfitSuit, u"sleeves-front", 0xffcc016bu},
    {kOutfitSuit, u"sleeves-rear", 0xff00129eu},
    {kOutfitSuit, u"pants-front", 0xffcc016bu},
    {kOutfitSuit, u"pants-rear", 0xff00129eu},
    {kOutfitSuit, u"edges", 0xff333333u},
    {kOutfitSuit, u"zips", 0xffccccccu},
    {kOutfitGloves, u"gloves", 0xffa9a9aau},
    // The gloves' colour at 0.8 brightness, which has no alpha byte.
    {kOutfitGloves, u"palm", 0x00878788u},
    {kOutfitBoots, u"boots", 0xffa9a9aau},
    {kOutfitBoots, u"outsole", 0xff333333u},
    {kOutfitBindings, u"front", 0xffb0ff26u},
    {kOutfitBindings, u"rear", 0xffb0ff26u},
    {kOutfitBindings, u"stick", 0xff777777u},
    {kOutfitBindings, u"clip", 0xffccccccu},
    {kOutfitSkis, u"top", 0xff090051u},
    {kOutfitSkis, u"bottom", 0xffb0ff26u},
    {kOutfitSkis, u"sides", 0xffeeeeeeu},
};

// The order in which Randomize draws the slots.
const uint32_t kRandomOrder[kOutfitColourCount] = {13, 14, 0,  1,  2,  3,  4,  5,  9,  10, 11, 12,
                                                   15, 16, 21, 22, 23, 17, 18, 19, 20, 7,  8,  6};

// True for goggles, face, boots and skis, which start with the design "Default"; the other parts
// start with an empty name, meaning plain colours.
const bool kDefaultDesign[kOutfitPartCount] = {false, true, true, false, false, false, true, false, true};

// Applies when no goggles settings are read. A "settings" element that lacks the attribute gives
// 0.5 instead, see ReadPart.
constexpr float kDefaultVisorTransparency = 0.25f;
constexpr uint32_t kDefaultSuitCut = 1;

// The attribute a slot falls back to when its own is missing: the palm takes
// the gloves' colour and the outsole the boots' colour.
const char16_t* FallbackAttribute(uint32_t slot)
{
    if (slot == kGlovesPalm)
        return u"gloves";
    if (slot == kBootsOutsole)
        return u"boots";
    return nullptr;
}

// Keeps the number as it stands in the element; unlike ReadPart, it does not force the alpha byte.
uint32_t ReadLegacyColour(const CMXmlElement& element, const char16_t* name)
{
    return TextToUnsigned(element.GetAttribute(name));
}

} // namespace

// A part outside 0 to 8 gives an empty string instead of reading past the table.
const char16_t* GetOutfitPartName(uint32_t part)
{
    return part < kOutfitPartCount ? kPartNames[part] : u"";
}

CMOutfit::CMOutfit()
{
    SetDefaults();
}

// Assigns every member. The constructor relies on this, because the colours, flags, cut and visor
// value have no initialisers of their own.
void CMOutfit::SetDefaults()
{
    for (uint32_t slot = 0; slot < kOutfitColourCount; ++slot)
        m_colours[slot] = kSlots[slot].defaultColour;
    for (uint32_t part = 0; part < kOutfitPartCount; ++part)
    {
        m_textures[part] = kDefaultDesign[part] ? u"Default" : u"";
        m_custom[part] = false;
    }
    m_suitCut = kDefaultSuitCut;
    m_visorTransparency = kDefaultVisorTransparency;
}

// Designs go through SetTexture and are checked again. A refused name would throw with the colours
// and earlier parts already copied.
void CMOutfit::CopyFrom(const CMOutfit& other)
{
    for (uint32_t slot = 0; slot < kOutfitColourCount; ++slot)
        m_colours[slot] = other.m_colours[slot];
    for (uint32_t part = 0; part < kOutfitPartCount; ++part)
        SetTexture(part, other.m_textures[part], other.m_custom[part]);
    m_suitCut = other.m_suitCut;
    m_visorTransparency = other.m_visorTransparency;
}

// The check comes before both assignments, so a refused name leaves the part's design and flag as
// they were. An empty name skips the check because it stands for no design.
void CMOutfit::SetTexture(uint32_t part, const std::u16string& name, bool custom)
{
    // The name becomes a folder below the outfit designs.
    if (!name.empty() && !jumper_files::IsUsableFileName(name))
        throw CMExceptionInvalidFile(u"Invalid outfit texture name \"" + name + u"\"");
    m_textures[part] = name;
    m_custom[part] = custom;
}

void CMOutfit::Randomize()
{
    CMRandom random(false);
    random.SeedFromClock();
    // The table names each slot once, so every colour is replaced. The first draw goes to slot 13,
    // the gloves, and the last to slot 6, the collar. A draw of 0x00123456 is stored as
    // 0xff123456.
    for (const uint32_t slot : kRandomOrder)
        m_colours[slot] = random.Next() | kOpaque;
}

void CMOutfit::Read(const CMXmlElement& element)
{
    // Done before the tag and version checks, so a refused element leaves the defaults and not the
    // earlier outfit.
    SetDefaults();
    if (element.GetName() != u"outfit")
        throw CMExceptionInvalidFile(u"");
    if (element.GetAttribute(u"version") != std::u16string_view(kVersion))
        throw CMExceptionInvalidVersion(u"");
    // Parts may come in any order, and children with unknown names are skipped. If a part occurs
    // twice, the later element overwrites what it repeats.
    for (uint32_t i = 0; i < element.GetChildCount(); ++i)
    {
        const CMXmlElement& child = *element.GetChild(i);
        for (uint32_t part = 0; part < kOutfitPartCount; ++part)
        {
            if (child.GetName() == kPartNames[part])
                ReadPart(part, child);
        }
    }
}

// Handles one part's children. Colours are ignored for the face, and settings count only for
// goggles and suit. Numbers out of range are pulled in: a visor value of 1.5 becomes 1, a cut of 7
// becomes 1.
void CMOutfit::ReadPart(uint32_t part, const CMXmlElement& element)
{
    for (uint32_t i = 0; i < element.GetChildCount(); ++i)
    {
        const CMXmlElement& child = *element.GetChild(i);
        const std::u16string& name = child.GetName();
        if (name == u"texturing")
        {
            const std::u16string texture = child.GetAttribute(u"name");
            SetTexture(part, texture, ReadBooleanAttribute(child, u"custom"));
        }
        else if (name == u"colors" && part != kOutfitFace)
        {
            for (uint32_t slot = 0; slot < kOutfitColourCount; ++slot)
            {
                if (kSlots[slot].part != part)
                    continue;
                const char16_t* attribute = kSlots[slot].attribute;
                const char16_t* fallback = FallbackAttribute(slot);
                // The fallback applies only if the slot's own attribute is absent. Gloves without
                // "palm" thus get the palm in the main glove colour, unscaled.
                if (fallback != nullptr && !child.HasAttribute(attribute))
                    attribute = fallback;
                // Write leaves the alpha byte out, so it is put back here: 0x00e46801 becomes
                // 0xffe46801.
                m_colours[slot] = ReadDwordAttribute(child, attribute) | kOpaque;
            }
        }
        else if (name == u"settings" && part == kOutfitGoggles)
            m_visorTransparency = Clamp(0.0f, 1.0f, ReadFloatAttributeOr(child, u"visor-transparency", 0.5f));
        else if (name == u"settings" && part == kOutfitSuit)
            m_suitCut = std::min(ReadDwordAttributeOr(child, u"cut", kDefaultSuitCut), 1u);
    }
}

// The older element has fewer colours, so one value may fill several slots and some shades are
// computed. Slots it does not cover, such as the zips or the binding clip, keep their defaults, as
// do the designs.
void CMOutfit::ReadLegacyColors(const CMXmlElement& element)
{
    SetDefaults();
    if (element.GetName() != u"colors")
        return;
    m_colours[kHelmetShell] = ReadLegacyColour(element, u"helmet");
    m_colours[kGogglesFrame] = ReadDwordAttribute(element, u"goggles");
    m_colours[kCollarMain] = ReadLegacyColour(element, u"collar");
    m_colours[kSuitSleevesFront] = ReadLegacyColour(element, u"sleeves");
    m_colours[kSuitPantsFront] = ReadLegacyColour(element, u"pants");
    m_colours[kGlovesMain] = ReadLegacyColour(element, u"gloves");
    const uint32_t binding = ReadLegacyColour(element, u"binding");
    m_colours[kBindingsFront] = binding;
    m_colours[kBindingsRear] = binding;
    const uint32_t skis = ReadDwordAttribute(element, u"skis");
    m_colours[kSkisTop] = skis;
    m_colours[kSkisBottom] = skis;
    m_colours[kSkisSides] = skis;
    m_colours[kBootsMain] = ReadLegacyColour(element, u"shoes");
    // The rear colours are optional and take the front colour when absent.
    m_colours[kSuitSleevesRear] =
        TextToUnsigned(element.GetAttributeOrDefault(u"sleeves-rear", element.GetAttribute(u"sleeves")));
    m_colours[kSuitPantsRear] =
        TextToUnsigned(element.GetAttributeOrDefault(u"pants-rear", element.GetAttribute(u"pants")));
    // The vest colour has no slot any more, but a bad value still refuses the element.
    TextToUnsigned(element.GetAttributeOrDefault(u"vest", u"0xffffffff"));
    // The three shades are derived from slots filled above, so they must come after them. With
    // gloves of 0xa9a9aa, 169 * 0.8 gives 135 and 170 * 0.8 gives 136, hence a palm of 0x878788.
    m_colours[kGlovesPalm] = ScaleColour(m_colours[kGlovesMain], 0.8f);
    m_colours[kBootsOutsole] = ScaleColour(m_colours[kBootsMain], 0.5f);
    m_colours[kGogglesVisor] = ScaleColour(m_colours[kGogglesFrame], 0.5f);
    m_visorTransparency = kDefaultVisorTransparency;
    // Replaces the cut of 1 that SetDefaults has just stored.
    m_suitCut = 0;
}

// Every part is written, even one with an empty design name, in enum order.
std::unique_ptr<CMXmlElement> CMOutfit::Write() const
{
    auto root = std::make_unique<CMXmlElement>();
    root->SetName(u"outfit");
    root->AddAttribute(u"version", kVersion);
    for (uint32_t part = 0; part < kOutfitPartCount; ++part)
    {
        CMXmlElement* element = root->CreateChild();
        element->SetName(kPartNames[part]);
        CMXmlElement* texturing = element->CreateChild();
        texturing->SetName(u"texturing");
        texturing->AddAttribute(u"name", m_textures[part]);
        texturing->AddAttribute(u"custom", BooleanToText(m_custom[part]));
        // The face has no colour slots, so it gets no "colors" element, and ReadPart would ignore
        // one.
        if (part != kOutfitFace)
        {
            CMXmlElement* colours = element->CreateChild();
            colours->SetName(u"colors");
            for (uint32_t slot = 0; slot < kOutfitColourCount; ++slot)
            {
                if (kSlots[slot].part == part)
                    colours->AddAttribute(kSlots[slot].attribute, ColorRgbToText(m_colours[slot] & ~kOpaque));
            }
        }
        if (part == kOutfitGoggles || part == kOutfitSuit)
        {
            CMXmlElement* settings = element->CreateChild();
            settings->SetName(u"settings");
            if (part == kOutfitGoggles)
                settings->AddAttribute(u"visor-transparency", FloatToText(m_visorTransparency, 2));
            else
                settings->AddAttribute(u"cut", UnsignedToText(m_suitCut));
        }
    }
    return root;
}

// Read works directly on this object, so a file that fails part-way leaves it partly filled. A
// caller that must keep its outfit loads into another one and then uses CopyFrom.
void CMOutfit::LoadFile(const std::u16string& path)
{
    jumper_files::ReadNamingThePath(path,
                                    [&] { Read(*jumper_files::LoadDocument(*gPlainFileReader, path)); });
}

void CMOutfit::SaveFile(const std::u16string& path) const
{
    SaveXmlFile(*gPlainFileWriter, *Write(), path);
}
