#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "core/counted_ptr.h"
#include "core/xml_element.h"
#include "core/xml_parser.h"
#include "hill/hill_attribute_reader.h"

class CMHill;
class CMHillMaterial;
class CMHillProfile;
class CMTerrainMask;

// Helpers shared by the element readers.
namespace hill_file
{

// The attribute's text, or `defaultValue` when it is missing; a null default
// makes the attribute required.
std::u16string ReadText(const CMXmlElement& element, std::u16string_view name, const char16_t* defaultValue);
// Degrees in the file, radians in the hill: x pi (4 atan 1) x 0.0055555557.
float DegreesToRadians(float degrees);
float ReadAngleAttribute(const CMXmlElement& element, std::u16string_view name);
float ReadAngleAttributeOr(const CMXmlElement& element, std::u16string_view name, float defaultValue);
// A 32-bit integer field read with the dword reader.
int32_t ReadIntegerAttribute(const CMXmlElement& element, std::u16string_view name);
int32_t ReadIntegerAttributeOr(const CMXmlElement& element, std::u16string_view name, int32_t defaultValue);
// Every "|" becomes a line break.
std::u16string ToLines(const std::u16string& text);
// Sets a material from the required colour, material file and texture named
// (read in this order), with pt false, scale 1, no texture profile, angle 0.
void ReadMaterial(CMHillMaterial& material, const CMXmlElement& element, const char16_t* c, const char16_t* m,
                  const char16_t* t);
// CMExceptionXMLSyntaxError "Unknown element <name> at line n.".
[[noreturn]] void FailUnknownElement(const CMXmlElement& element);
// CMExceptionInvalidData text + " at line " + n + ".".
[[noreturn]] void FailAtLine(const std::u16string& text, const CMXmlElement& element);
// Refuses one more entry when `count` entries are held already.
void CheckRoom(size_t count, const CMXmlElement& element);

} // namespace hill_file

// Keeps, while a hill file is parsed for a partial load, only what the partial
// load reads: the root, its location, time, factors, inrun and dhill children
// and the profile children of that inrun and dhill. Comments and text go too.
// Refused elements are still parsed, so their syntax errors count.
class CMHillXmlFilter : public CMXmlFilter
{
public:
    bool Accept(const CMXmlElement* parent, const std::u16string& name) const;

    bool AcceptElement(const CMXmlElement* parent, const std::u16string& name) override
    {
        return Accept(parent, name);
    }
    bool AcceptText(const CMXmlElement*) override { return false; }
    bool AcceptComment(const CMXmlElement*) override { return false; }
};

// The element readers of the hill file (hill_loader.cpp, hill_file_inrun.cpp,
// hill_file_landing.cpp, hill_file_structures.cpp, hill_file_terrain.cpp),
// applied in one pass in document order to an empty hill. Internal to the
// hill library: CMHill::Load is the way in.
//
// Bounds, each refused with CMExceptionInvalidData "Too many <" + element +
// "> elements at line " + n + ".": every list of records, every map of
// named entries (profiles, x references, transformations, 3-D models, model
// instances), the polygons of one area and their points together hold at
// most kMaxEntryCount entries. The distance sets of all distance markers of a
// hill hold at most kMaxDistanceTotal values together ("Too many distance
// markers at line n."). A real hill has a few hundred of each. Each terrain
// profile builds a whole terrain (about a second of work), so a file may give
// at most kMaxTerrainCount of them ("Too many terrain profiles at line n.").
class CMHillLoader
{
public:
    static constexpr size_t kMaxEntryCount = 10000;
    static constexpr size_t kMaxDistanceTotal = 100000;
    static constexpr size_t kMaxTerrainCount = 4;

    CMHillLoader(CMHill& hill, float terrainParameter);

    // Every child of the root element except hill-identity.
    void ReadElements(const CMXmlElement& root);
    // The checks after the last element, the guard profiles, the judge test,
    // the camera positions and the take-off face test of a full load.
    void Complete();
    // What a partial load needs: the inrun and the landing-hill profiles.
    void CompletePartial();

private:
    // The reader of one kind of child element; a null reader skips the kind.
    struct ChildReader
    {
        const char16_t* name;
        void (CMHillLoader::*read)(const CMXmlElement& element);
    };
    // Passes each child to the reader of its name, in document order; other
    // children must be comments or text (CMHill::CheckUnknownElement).
    void ReadChildren(const CMXmlElement& element, std::span<const ChildReader> readers);

    // Reads the element's attributes into the record through its table
    // (Record::kAttributes).
    template <class Record> void ReadRecord(const CMXmlElement& element, Record& record)
    {
        CMHillAttributeReader(element, m_hill).Read(record);
    }
    // Appends a record read from the element when the list has room.
    // `record` brings what the element's kind fixes (a type, a season).
    template <class Record>
    void AppendRecord(std::vector<CMCountedPtr<Record>>& list, const CMXmlElement& element,
                      Record record = Record())
    {
        hill_file::CheckRoom(list.size(), element);
        ReadRecord(element, record);
        list.emplace_back(new Record(std::move(record)));
    }
    // The element reader of a list of records that only the attributes fill.
    template <auto List> void ReadListed(const CMXmlElement& element) { AppendRecord(m_hill.*List, element); }
    // The element reader of a record the hill holds once: the hill's record
    // takes what the element gives once all of it is read.
    template <auto Member> void ReadSingle(const CMXmlElement& element)
    {
        auto record = m_hill.*Member;
        ReadRecord(element, record);
        m_hill.*Member = record;
    }

    // Top level (hill_loader.cpp).
    void ReadLocation(const CMXmlElement& element);
    void ReadTime(const CMXmlElement& element);
    void ReadWeather(const CMXmlElement& element);
    void ReadFactors(const CMXmlElement& element);
    void ReadRefX(const CMXmlElement& element);
    void ReadProfile(const CMXmlElement& element);
    void ReadProfileCopy(CMHillProfile& profile, const CMXmlElement& child, float ox, bool corner);
    void AddGuardProfile(const char16_t* id, float side, float z);

    // The inrun (hill_file_inrun.cpp).
    void ReadInrun(const CMXmlElement& element);
    void ReadInrunProfile(const CMXmlElement& element);
    void ReadGuardrail(const CMXmlElement& element);
    void ReadFrame(const CMXmlElement& element);
    void ReadStartGate(const CMXmlElement& element);
    void ReadGateNumbers(const CMXmlElement& element);

    // The landing hill (hill_file_landing.cpp).
    void ReadLandingHill(const CMXmlElement& element);
    void ReadLandingProfile(const CMXmlElement& element);
    void ReadPlastic(const CMXmlElement& element);
    void ReadLabel(const CMXmlElement& element);
    void ReadCustomMarkings(const CMXmlElement& element);
    void ReadCustomLine(const CMXmlElement& element, const char16_t* type);
    void ReadCustomBanner(const CMXmlElement& element, const char16_t* season, bool grass);
    void ReadDistanceMarker(const CMXmlElement& element);

    // Transformations and models (hill_file_structures.cpp); the structures
    // and model instances are listed records.
    void ReadTransformation(const CMXmlElement& element);
    void ReadModel(const CMXmlElement& element);

    // The terrain and the cameras (hill_file_terrain.cpp).
    void ReadCamera(const CMXmlElement& element);
    // Check 7 (the terrain was read).
    void CheckTerrain();
    // The judge test and the camera positions.
    void CompleteCameras();
    void ReadTerrainElement(const CMXmlElement& element);
    void ReadTerrain(const CMXmlElement& element);
    // Appends an area read from the element, with its polygons, when the list
    // has room.
    template <class Area>
    void AppendArea(std::vector<CMCountedPtr<Area>>& list, const CMXmlElement& element, Area area = Area());
    // The element reader of a list of areas.
    template <auto List> void ReadArea(const CMXmlElement& element);
    void ReadBlocks(const CMXmlElement& element);
    // A new mask with the area's polygons, owned by the caller.
    CMTerrainMask* ReadTerrainPolygons(const CMXmlElement& element);

    CMHill& m_hill;
    float m_terrainParameter;
    // The values of all distance sets so far.
    size_t m_distanceCount = 0;
    // The terrains built so far.
    size_t m_terrainCount = 0;
};
