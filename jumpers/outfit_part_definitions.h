#pragma once

#include <cstdint>
#include <string>

class CMOutfit;

// Where the part designs of outfits live and whether a design's picture
// layers may be used. A design is a folder named after it, below the part
// kind's folder: built-in ones in "Data Files\Outfits", the user's own in
// "Hovarin\Custom Outfits". Its definition file decides by its presence and
// version whether and how the layers count.

// The fixed facts of one part kind.
struct CMOutfitPartKind
{
    const char16_t* folder;         // "Helmets", "Goggles", ...
    const char16_t* definitionFile; // "Helmet.xml", ...
    const char16_t* rootWord;       // "helmet", ... (by convention; not checked)
    const char16_t* versions[2];    // the accepted definition versions; null ends the list
    bool defaultFallback;           // a missing design folder falls back to "Default"
};

// The kind of a part (CMOutfitPart 0 to 8).
const CMOutfitPartKind& GetOutfitPartKind(uint32_t part);
bool IsAcceptedPartVersion(const CMOutfitPartKind& kind, const std::u16string& version);

// The design folder; empty for an empty design name.
std::u16string OutfitPartFolder(const std::u16string& kindFolder, const std::u16string& design, bool custom);
// A file of the design folder; empty for an empty design name.
std::u16string OutfitPartFile(const std::u16string& kindFolder, const std::u16string& design, bool custom,
                              const std::u16string& fileName);
// A layer of the design folder: prefix + "-" + file name ("lski-top.png").
std::u16string OutfitPartLayerFile(const std::u16string& kindFolder, const std::u16string& design,
                                   bool custom, const std::u16string& prefix, const std::u16string& fileName);

// One remembered part definition: the outcome of the last file read, kept
// until another path is asked for, so that a design's definition is read only
// when the design changes.
class CMCachedXmlFile
{
public:
    static constexpr const char16_t* kImpliedVersion = u"HVR4-1.11.0";

    virtual ~CMCachedXmlFile() = default;

    // The remembered outcome for the same path (compared exactly), else reads
    // the file: true with the root's "version" for a definition whose root
    // holds nothing but comments; true with "HVR4-1.11.0" for a missing file;
    // false with no version for anything that is not such a definition
    // (syntax, no "version", other children, a file above 16 MiB). Other read
    // errors (access) throw, and the path is remembered with a false outcome.
    bool Load(const std::u16string& path);
    void Clear();
    const std::u16string& GetVersion() const { return m_version; }

private:
    std::u16string m_version;
    std::u16string m_path;
    bool m_result = false;
};

// The design an outfit names for a part, after the "Default" fallback of the
// goggles, face and skis (a named design whose folder is missing).
struct CMOutfitPartDesign
{
    std::u16string name;
    bool custom = false;
};
CMOutfitPartDesign ChooseOutfitPartDesign(const CMOutfit& outfit, uint32_t part);

// Whether the design's layers are used: its definition (read through the
// part's reader) loads and has a version the kind accepts. An empty design
// has no layers.
bool AreOutfitPartLayersUsed(uint32_t part, const CMOutfitPartDesign& design, CMCachedXmlFile& definition);

// A custom goggles design of this name is drawn as a template (visor filled
// with its colour, no frame layer).
bool IsTemplateGoggles(const CMOutfit& outfit);
