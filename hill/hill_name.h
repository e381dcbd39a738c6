#pragma once

#include <string>

// A hill's file name taken apart by the naming convention place, size,
// three-letter nation code and an optional suffix ("Lillehammer-HS138-NOR",
// "Lillehammer-HS138-NOR - night"). A name that does not follow the
// convention is shown unchanged. Built-in hills get a few published sizes
// corrected for display; custom hills are shown as their names say.
class CMHillName
{
public:
    // name: a file name without folder and extension; it is decoded
    // (DecodeFileName) before it is parsed. Parsing never fails.
    CMHillName(const std::u16string& name, bool custom);
    virtual ~CMHillName() = default;

    // The place, or the whole decoded name when it does not follow the
    // convention.
    const std::u16string& GetPlace() const { return m_place; }
    // "Place (suffix)", or the place when there is no suffix.
    const std::u16string& GetPlaceWithSuffix() const { return m_placeWithSuffix; }
    const std::u16string& GetNation() const { return m_nation; }
    // "HS" or "K" followed by digits.
    const std::u16string& GetSize() const { return m_size; }
    const std::u16string& GetSuffix() const { return m_suffix; }
    // "Place Size (suffix)".
    const std::u16string& GetDisplayName() const { return m_displayName; }
    bool IsFlyingHill() const;

private:
    std::u16string m_place;
    std::u16string m_placeWithSuffix;
    std::u16string m_nation;
    std::u16string m_size;
    std::u16string m_suffix;
    std::u16string m_displayName;
};

// The ski-flying test on a size text: "HS" with a number of 200 or more, or
// "K" with 180 or more. The number is read as TextToUnsigned reads it; text
// that is no number there throws its CMExceptionInvalidData, and a bare "HS"
// or "K" is no flying hill.
bool IsFlyingHillSize(const std::u16string& size);
