/*
 * Turns one table row into a value read from the current element, choosing the reader by the row's
 * kind. Rows that fill no field give an empty value. XReference rows leave their result in m_refx,
 * which later X rows add to their own number, so calls must follow table order.
 */
#include "hill/hill_attribute_reader.h"

#include "core/xml_attribute_readers.h"
#include "hill/hill.h"
#include "hill/hill_loader.h"

using namespace hill_file;

// Neither row.held nor a condition is looked at here: for a held row the fallback must already be
// in row.number or row.integer.
CMHillAttributeReader::Value CMHillAttributeReader::ReadValue(const CMHillAttributeSpec& row)
{
    const CMXmlElement& element = m_element;
    const char16_t* const* names = row.names.name;
    // Runs for every kind, also for Step and Surface rows, whose four names are all null; those
    // kinds and Material ignore the result.
    const char16_t* name = element.ChooseAttributeName(names[0], names[1], names[2], names[3]);
    switch (row.kind)
    {
    case CMHillAttributeKind::Float:
        return row.required ? ReadFloatAttribute(element, name)
                            : ReadFloatAttributeOr(element, name, row.number);
    case CMHillAttributeKind::Angle:
        return row.required ? ReadAngleAttribute(element, name)
                            : ReadAngleAttributeOr(element, name, row.number);
    case CMHillAttributeKind::X:
    {
        const float x = row.required ? ReadFloatAttribute(element, name)
                                     : ReadFloatAttributeOr(element, name, row.number);
        // The reference is added to a default too: default 5 with a reference at 100 gives 105.
        return x + m_refx[row.end];
    }
    case CMHillAttributeKind::Integer:
        // The cast restores the sign: a default of -1 is kept as 4294967295 and comes back as -1.
        return row.required ? ReadIntegerAttribute(element, name)
                            : ReadIntegerAttributeOr(element, name, static_cast<int32_t>(row.integer));
    case CMHillAttributeKind::Dword:
        return row.required ? ReadDwordAttribute(element, name)
                            : ReadDwordAttributeOr(element, name, row.integer);
    case CMHillAttributeKind::Boolean:
        return ReadBooleanAttributeOr(element, name, row.flag);
    case CMHillAttributeKind::Text:
        return ReadText(element, name, row.text);
    case CMHillAttributeKind::Lines:
        return ToLines(ReadText(element, name, row.text));
    case CMHillAttributeKind::RenderingType:
        return CMHill::ParseRenderingType(ReadText(element, name, row.text));
    case CMHillAttributeKind::XReference:
        // Kept per end, so this row must precede the X rows of the same end.
        m_refx[row.end] = m_hill.GetRefX(ReadText(element, name, row.text));
        return std::monostate();
    case CMHillAttributeKind::Material:
    {
        CMHillMaterial material;
        // The names are three separate attributes here, not alternatives, hence names and not the
        // chosen name.
        ReadMaterial(material, element, names[0], names[1], names[2]);
        return material;
    }
    case CMHillAttributeKind::Surface:
        return ReadSurface(row.surface);
    case CMHillAttributeKind::Step:
        break;
    }
    return std::monostate();
}

// Reads in a fixed order, angle first and texture last, which decides which of several faults is
// met first.
CMHillMaterial CMHillAttributeReader::ReadSurface(const CMHillSurfaceNames& names) const
{
    const CMXmlElement& element = m_element;
    // Unlike the other values, the angle has no general attribute to fall back to, only 0.
    const float angle = names.angle != nullptr ? ReadAngleAttributeOr(element, names.angle, 0.0f) : 0.0f;
    const std::u16string textureRefY =
        names.textureRefY != nullptr
            ? ReadText(element, names.textureRefY, ReadText(element, u"texture-refy", u"").c_str())
            : std::u16string();
    // The part's own scale wins, then "scale", then 1.
    const float scale =
        ReadFloatAttributeOr(element, element.ChooseAttributeName(names.scale, u"scale"), 1.0f);
    // The general values are read (and must be sound) even where the part's
    // own ones are given.
    const bool pt = names.pt != nullptr &&
                    ReadBooleanAttributeOr(element, names.pt, ReadBooleanAttributeOr(element, u"pt", true));
    // Read without a default, so "c" is required even when the part has its own colour.
    const uint32_t generalColour = ReadDwordAttribute(element, u"c");
    const uint32_t colour = ReadDwordAttributeOr(element, names.colour, generalColour);
    const std::u16string material = ReadText(element, names.material, element.GetAttribute(u"m"));
    const std::u16string texture = ReadText(element, names.texture, element.GetAttribute(u"t"));
    CMHillMaterial surface;
    surface.Set(texture, material, colour, pt, scale, textureRefY, angle);
    return surface;
}
