#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <variant>

#include "core/xml_element.h"
#include "hill/hill_attribute.h"

class CMHill;

// Reads an element's attributes into a record through the record's table
// (Record::kAttributes), row by row: the typed attribute readers' errors pass
// out at the first faulty row, an undefined x reference throws GetRefX's
// error, and a row whose condition fails reads nothing.
class CMHillAttributeReader
{
public:
    using Value =
        std::variant<std::monostate, float, int32_t, uint32_t, bool, std::u16string, CMHillMaterial>;

    // hill resolves the x references.
    CMHillAttributeReader(const CMXmlElement& element, const CMHill& hill) : m_element(element), m_hill(hill)
    {
    }

    template <class Record> void Read(Record& record)
    {
        for (const CMHillAttribute<Record>& row : Record::kAttributes)
        {
            if (row.when != nullptr && !(record.*row.when)())
                continue;
            if (row.kind == CMHillAttributeKind::Step)
            {
                (record.*row.step)();
                continue;
            }
            Value value = row.held ? ReadValue(WithHeldDefault(row, record)) : ReadValue(row);
            std::visit(Store<Record>{record, value}, row.target);
        }
    }

private:
    template <class Record> struct Store
    {
        Record& record;
        Value& value;

        void operator()(std::monostate) const {}
        void operator()(const CMHillFloatField<Record>& field) const
        {
            field.Of(record) = std::get<float>(value);
        }
        template <class T> void operator()(T Record::*field) const
        {
            record.*field = std::get<T>(std::move(value));
        }
    };

    // The row with the record's present value as its default.
    template <class Record>
    static CMHillAttributeSpec WithHeldDefault(const CMHillAttribute<Record>& row, Record& record)
    {
        CMHillAttributeSpec spec = row;
        if (const auto* field = std::get_if<CMHillFloatField<Record>>(&row.target))
            spec.number = field->Of(record);
        else if (const auto* integer = std::get_if<int32_t Record::*>(&row.target))
            spec.integer = static_cast<uint32_t>(record.**integer);
        return spec;
    }

    Value ReadValue(const CMHillAttributeSpec& row);
    CMHillMaterial ReadSurface(const CMHillSurfaceNames& names) const;

    const CMXmlElement& m_element;
    const CMHill& m_hill;
    // The x references of the element's two ends.
    float m_refx[2] = {0.0f, 0.0f};
};
