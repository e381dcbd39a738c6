#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <type_traits>
#include <variant>
#include <vector>

#include "core/vector.h"
#include "hill/hill_material.h"

// How the hill loader reads the attributes of one element kind into its
// record. Each record class lists its attributes in a table beside its fields
// (a static kAttributes member, whose definition may name private members);
// the loader's CMHillAttributeReader reads them in table order. The order is
// the file format's: when an element has several faults, the one the table
// reaches first is reported.

enum class CMHillAttributeKind : uint8_t
{
    // A float, under the first of its names the element carries.
    Float,
    // Degrees in the file, radians in the record.
    Angle,
    // A float plus the x reference of its end (an XReference row before it).
    X,
    // 32 bits through the dword reader, kept signed.
    Integer,
    Dword,
    Boolean,
    Text,
    // Text whose "|" become line breaks.
    Lines,
    // "normal", "blend" or "glass" (CMHill::ParseRenderingType).
    RenderingType,
    // The id of an x reference, resolved for the X rows of its end.
    XReference,
    // Required colour, material file and texture; pt false, scale 1.
    Material,
    // A structure part's look: texture angle, texture profile, scale, pt,
    // colour, material file and texture, each falling back to the element's
    // general attribute of that kind.
    Surface,
    // A record-specific fix-up of the values read before it.
    Step,
};

// Up to four alternative names of one attribute, tried in order; the last one
// given when the element carries none.
struct CMHillAttributeNames
{
    CMHillAttributeNames(const char16_t* a, const char16_t* b = nullptr, const char16_t* c = nullptr,
                         const char16_t* d = nullptr)
        : name{a, b, c, d}
    {
    }

    const char16_t* name[4];
};

// The names a Surface row reads, each falling back to the general one
// ("texture-refy", "scale", "pt", "c", "m", "t"); a null angle, profile or pt
// name leaves that value at 0, "" or false.
struct CMHillSurfaceNames
{
    const char16_t* angle;
    const char16_t* textureRefY;
    const char16_t* scale;
    const char16_t* pt;
    const char16_t* colour;
    const char16_t* material;
    const char16_t* texture;
};

// What a row reads, apart from where the value goes.
struct CMHillAttributeSpec
{
    CMHillAttributeKind kind = CMHillAttributeKind::Step;
    CMHillAttributeNames names{nullptr};
    CMHillSurfaceNames surface{};
    // Without a default a missing attribute is an error.
    bool required = true;
    // The default is the value the record holds before the row is read.
    bool held = false;
    float number = 0.0f;
    uint32_t integer = 0;
    bool flag = false;
    // The text default; null for a required text.
    const char16_t* text = nullptr;
    // The end (0 or 1) of an X or XReference row.
    uint8_t end = 0;
};

// A float of a record: a member, or one component of a vector member.
template <class Record> struct CMHillFloatField
{
    CMHillFloatField(float Record::*member) : member(member) {}
    CMHillFloatField(CMVector3 Record::*vector, float CMVector3::*component)
        : vector(vector), component(component)
    {
    }

    float& Of(Record& record) const { return member ? record.*member : (record.*vector).*component; }

    float Record::*member = nullptr;
    CMVector3 Record::*vector = nullptr;
    float CMVector3::*component = nullptr;
};

// One row of a record's table: what to read, where it goes, and when. The
// factories of hill_attribute make them.
template <class Record> struct CMHillAttribute : CMHillAttributeSpec
{
    using Target =
        std::variant<std::monostate, CMHillFloatField<Record>, int32_t Record::*, uint32_t Record::*,
                     bool Record::*, std::u16string Record::*, CMHillMaterial Record::*>;

    CMHillAttribute() = default;
    CMHillAttribute(const CMHillAttributeSpec& spec, Target target)
        : CMHillAttributeSpec(spec), target(target)
    {
    }
    // A row of a base record's table, for the derived record.
    template <class Base,
              typename = std::enable_if_t<std::is_base_of_v<Base, Record> && !std::is_same_v<Base, Record>>>
    CMHillAttribute(const CMHillAttribute<Base>& row)
        : CMHillAttributeSpec(row), target(std::visit(Rebase<Base>(), row.target)), when(row.when),
          step(row.step)
    {
    }

    // The row read only when the condition holds for the values read before.
    CMHillAttribute When(bool (Record::*condition)() const) const
    {
        CMHillAttribute row = *this;
        row.when = condition;
        return row;
    }

    Target target;
    bool (Record::*when)() const = nullptr;
    void (Record::*step)() = nullptr;

private:
    template <class Base> struct Rebase
    {
        Target operator()(std::monostate) const { return std::monostate(); }
        Target operator()(const CMHillFloatField<Base>& field) const
        {
            return field.member ? CMHillFloatField<Record>(field.member)
                                : CMHillFloatField<Record>(field.vector, field.component);
        }
        template <class T> Target operator()(T Base::*field) const { return static_cast<T Record::*>(field); }
    };
};

// A record's rows, in the order they are read.
template <class Record> class CMHillAttributeTable
{
public:
    using Row = CMHillAttribute<Record>;

    CMHillAttributeTable(std::initializer_list<Row> rows) : m_rows(rows) {}
    // A base record's table, for the derived record.
    template <class Base,
              typename = std::enable_if_t<std::is_base_of_v<Base, Record> && !std::is_same_v<Base, Record>>>
    CMHillAttributeTable(const CMHillAttributeTable<Base>& table) : m_rows(table.begin(), table.end())
    {
    }

    // The rows of the pieces one after the other: element kinds that share
    // attributes share their pieces.
    static CMHillAttributeTable Join(std::initializer_list<CMHillAttributeTable> pieces)
    {
        CMHillAttributeTable joined;
        for (const CMHillAttributeTable& piece : pieces)
            joined.m_rows.insert(joined.m_rows.end(), piece.begin(), piece.end());
        return joined;
    }

    typename std::vector<Row>::const_iterator begin() const { return m_rows.begin(); }
    typename std::vector<Row>::const_iterator end() const { return m_rows.end(); }

private:
    CMHillAttributeTable() = default;

    std::vector<Row> m_rows;
};

// The rows, each named after the kind it reads; the record is the one whose
// member the row fills. Without a default a value is required.
namespace hill_attribute
{

template <class Record>
CMHillAttribute<Record> Row(CMHillAttributeKind kind, CMHillAttributeNames names,
                            typename CMHillAttribute<Record>::Target target)
{
    CMHillAttributeSpec spec;
    spec.kind = kind;
    spec.names = names;
    return CMHillAttribute<Record>(spec, target);
}

template <class Record> CMHillAttribute<Record> WithNumber(CMHillAttribute<Record> row, float defaultValue)
{
    row.required = false;
    row.number = defaultValue;
    return row;
}

template <class Record>
CMHillAttribute<Record> WithInteger(CMHillAttribute<Record> row, uint32_t defaultValue)
{
    row.required = false;
    row.integer = defaultValue;
    return row;
}

template <class Record>
CMHillAttribute<Record> WithText(CMHillAttribute<Record> row, const char16_t* defaultValue)
{
    row.required = defaultValue == nullptr;
    row.text = defaultValue;
    return row;
}

template <class Record> CMHillAttribute<Record> Held(CMHillAttribute<Record> row)
{
    row.required = false;
    row.held = true;
    return row;
}

template <class Record> CMHillAttribute<Record> AtEnd(CMHillAttribute<Record> row, uint8_t end)
{
    row.end = end;
    return row;
}

template <class Record> CMHillAttribute<Record> Float(float Record::*field, CMHillAttributeNames names)
{
    return Row<Record>(CMHillAttributeKind::Float, names, CMHillFloatField<Record>(field));
}

template <class Record>
CMHillAttribute<Record> Float(float Record::*field, CMHillAttributeNames names, float defaultValue)
{
    return WithNumber(Float(field, names), defaultValue);
}

template <class Record>
CMHillAttribute<Record> Float(CMVector3 Record::*vector, float CMVector3::*component,
                              CMHillAttributeNames names, float defaultValue)
{
    const CMHillFloatField<Record> field(vector, component);
    return WithNumber(Row<Record>(CMHillAttributeKind::Float, names, field), defaultValue);
}

// Without the attribute the record keeps the value it holds.
template <class Record> CMHillAttribute<Record> FloatOrHeld(float Record::*field, CMHillAttributeNames names)
{
    return Held(Float(field, names));
}

template <class Record> CMHillAttribute<Record> Angle(float Record::*field, CMHillAttributeNames names)
{
    return Row<Record>(CMHillAttributeKind::Angle, names, CMHillFloatField<Record>(field));
}

template <class Record>
CMHillAttribute<Record> X(float Record::*field, uint8_t end, CMHillAttributeNames names)
{
    return AtEnd(Row<Record>(CMHillAttributeKind::X, names, CMHillFloatField<Record>(field)), end);
}

template <class Record>
CMHillAttribute<Record> X(float Record::*field, uint8_t end, CMHillAttributeNames names, float defaultValue)
{
    return WithNumber(X(field, end, names), defaultValue);
}

template <class Record>
CMHillAttribute<Record> X(CMVector3 Record::*vector, float CMVector3::*component, uint8_t end,
                          CMHillAttributeNames names, float defaultValue)
{
    const CMHillFloatField<Record> field(vector, component);
    return AtEnd(WithNumber(Row<Record>(CMHillAttributeKind::X, names, field), defaultValue), end);
}

template <class Record> CMHillAttribute<Record> Integer(int32_t Record::*field, CMHillAttributeNames names)
{
    return Row<Record>(CMHillAttributeKind::Integer, names, field);
}

template <class Record>
CMHillAttribute<Record> Integer(int32_t Record::*field, CMHillAttributeNames names, int32_t defaultValue)
{
    return WithInteger(Integer(field, names), static_cast<uint32_t>(defaultValue));
}

template <class Record>
CMHillAttribute<Record> IntegerOrHeld(int32_t Record::*field, CMHillAttributeNames names)
{
    return Held(Integer(field, names));
}

template <class Record> CMHillAttribute<Record> Dword(uint32_t Record::*field, CMHillAttributeNames names)
{
    return Row<Record>(CMHillAttributeKind::Dword, names, field);
}

template <class Record>
CMHillAttribute<Record> Dword(uint32_t Record::*field, CMHillAttributeNames names, uint32_t defaultValue)
{
    return WithInteger(Dword(field, names), defaultValue);
}

template <class Record>
CMHillAttribute<Record> Boolean(bool Record::*field, CMHillAttributeNames names, bool defaultValue)
{
    CMHillAttribute<Record> row = Row<Record>(CMHillAttributeKind::Boolean, names, field);
    row.required = false;
    row.flag = defaultValue;
    return row;
}

template <class Record>
CMHillAttribute<Record> Text(std::u16string Record::*field, CMHillAttributeNames names,
                             const char16_t* defaultValue = nullptr)
{
    return WithText(Row<Record>(CMHillAttributeKind::Text, names, field), defaultValue);
}

template <class Record>
CMHillAttribute<Record> Lines(std::u16string Record::*field, CMHillAttributeNames names,
                              const char16_t* defaultValue)
{
    return WithText(Row<Record>(CMHillAttributeKind::Lines, names, field), defaultValue);
}

// "type", "normal" without it.
template <class Record> CMHillAttribute<Record> RenderingType(int32_t Record::*field)
{
    return WithText(Row<Record>(CMHillAttributeKind::RenderingType, u"type", field), u"normal");
}

template <class Record>
CMHillAttribute<Record> XReference(uint8_t end, CMHillAttributeNames names, const char16_t* defaultId)
{
    return AtEnd(WithText(Row<Record>(CMHillAttributeKind::XReference, names, std::monostate()), defaultId),
                 end);
}

template <class Record>
CMHillAttribute<Record> Material(CMHillMaterial Record::*field, const char16_t* c, const char16_t* m,
                                 const char16_t* t)
{
    return Row<Record>(CMHillAttributeKind::Material, CMHillAttributeNames(c, m, t), field);
}

template <class Record>
CMHillAttribute<Record> Surface(CMHillMaterial Record::*field, const CMHillSurfaceNames& names)
{
    CMHillAttribute<Record> row = Row<Record>(CMHillAttributeKind::Surface, nullptr, field);
    row.surface = names;
    return row;
}

template <class Record> CMHillAttribute<Record> Step(void (Record::*step)())
{
    CMHillAttribute<Record> row = Row<Record>(CMHillAttributeKind::Step, nullptr, std::monostate());
    row.step = step;
    return row;
}

// The rows of the pieces one after the other.
template <class Record>
CMHillAttributeTable<Record> Join(std::initializer_list<CMHillAttributeTable<Record>> pieces)
{
    return CMHillAttributeTable<Record>::Join(pieces);
}

// The x references of a structure's two ends: "refx1" and "refx2", each
// falling back to "refx", "inrun" without either.
template <class Record> CMHillAttributeTable<Record> StructureXReferences()
{
    return {XReference<Record>(0, {u"refx1", u"refx"}, u"inrun"),
            XReference<Record>(1, {u"refx2", u"refx"}, u"inrun")};
}

} // namespace hill_attribute
