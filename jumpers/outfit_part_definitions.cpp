/*
 * Turns the design an outfit names for a part into folder and file paths, and decides from the
 * design's definition file whether its picture layers count. ChooseOutfitPartDesign picks the
 * design, with a fallback for the kinds that have one; AreOutfitPartLayersUsed then has a
 * CMCachedXmlFile read the definition and compares the version found with those the kind accepts.
 * The facts of the kinds stand in one constant table, and the remembered read belongs to the
 * caller's CMCachedXmlFile.
 */
#include "jumpers/outfit_part_definitions.h"

#include "core/exception.h"
#include "core/file_globals.h"
#include "core/file_system.h"
#include "core/user_folders.h"
#include "jumpers/jumper_files.h"
#include "jumpers/outfit.h"

namespace
{

// Indexed by part number, so the rows must keep the order of CMOutfitPart. Gloves, boots and
// bindings do not accept HVR4-1.11.0, the version a missing definition file counts as, so a design
// of these kinds without that file gets no layers.
const CMOutfitPartKind kKinds[kOutfitPartCount] = {
    {u"Helmets", u"Helmet.xml", u"helmet", {u"HVR4-1.11.0", u"HVR4-1.11.2"}, false},
    {u"Goggles", u"Goggles.xml", u"goggles", {u"HVR4-1.11.0", nullptr}, true},
    {u"Faces", u"Face.xml", u"face", {u"HVR4-1.11.0", nullptr}, true},
    {u"Collars", u"Collar.xml", u"collar", {u"HVR4-1.11.0", nullptr}, false},
    {u"Suits", u"Suit.xml", u"suit", {u"HVR4-1.11.0", u"HVR4-1.11.2"}, false},
    {u"Gloves", u"Gloves.xml", u"gloves", {u"HVR4-1.11.2", nullptr}, false},
    {u"Boots", u"Boots.xml", u"boots", {u"HVR4-1.11.2", nullptr}, false},
    {u"Bindings", u"Bindings.xml", u"bindings", {u"HVR4-1.11.2", nullptr}, false},
    {u"Skis", u"Skis.xml", u"skis", {u"HVR4-1.11.0", nullptr}, true},
};

constexpr char16_t kDefaultDesignName[] = u"Default";
constexpr char16_t kTemplateGoggles[] = u"@Template";

// The definition's version. A file that is no definition throws
// CMExceptionXML (syntax, no version, a child other than a comment) or
// CMExceptionInvalidFile (not UTF-8, too large).
std::u16string ReadDefinitionVersion(const std::u16string& path)
{
    const std::unique_ptr<CMXmlElement> root = jumper_files::LoadDocument(*gPlainFileReader, path);
    std::u16string version = root->GetAttribute(u"version");
    // Only comments may stand inside the root.
    for (uint32_t i = 0; i < root->GetChildCount(); ++i)
    {
        // Comments arrive as children named "!"; a child of another name is reported with its
        // line.
        const CMXmlElement& child = *root->GetChild(i);
        if (child.GetName() != u"!")
            throw CMExceptionXMLSyntaxError::FromElement(u"Unknown element <" + child.GetName() + u">",
                                                         child.GetLine());
    }
    return version;
}

} // namespace

const CMOutfitPartKind& GetOutfitPartKind(uint32_t part)
{
    // A number out of range gets the helmet row, so the reference is valid for any argument.
    return kKinds[part < kOutfitPartCount ? part : 0];
}

bool IsAcceptedPartVersion(const CMOutfitPartKind& kind, const std::u16string& version)
{
    for (const char16_t* accepted : kind.versions)
    {
        if (accepted != nullptr && version == accepted)
            return true;
    }
    return false;
}

std::u16string OutfitPartFolder(const std::u16string& kindFolder, const std::u16string& design, bool custom)
{
    if (design.empty())
        return u"";
    const std::u16string root =
        custom ? GetDocumentsPath(kCustomOutfitsFolder, true) : u"Data Files\\Outfits\\";
    return root + kindFolder + u"\\" + design;
}

std::u16string OutfitPartFile(const std::u16string& kindFolder, const std::u16string& design, bool custom,
                              const std::u16string& fileName)
{
    // Tested here as well, since the joined text would otherwise be a backslash and the file name
    // instead of an empty path.
    if (design.empty())
        return u"";
    return OutfitPartFolder(kindFolder, design, custom) + u"\\" + fileName;
}

std::u16string OutfitPartLayerFile(const std::u16string& kindFolder, const std::u16string& design,
                                   bool custom, const std::u16string& prefix, const std::u16string& fileName)
{
    return OutfitPartFile(kindFolder, design, custom, prefix + u"-" + fileName);
}

void CMCachedXmlFile::Clear()
{
    m_version.clear();
    m_path.clear();
    m_result = false;
}

bool CMCachedXmlFile::Load(const std::u16string& path)
{
    // Failed reads are remembered too, so a broken file is not parsed again until another path or
    // Clear comes between.
    if (path == m_path)
        return m_result;
    Clear();
    // Set before the read: when an exception not caught below leaves this method, the same path
    // then answers false without a new read.
    m_path = path;
    try
    {
        m_version = ReadDefinitionVersion(path);
        m_result = true;
    }
    catch (const CMExceptionFileNotFound&)
    {
        // A design without a definition is one of the first kind.
        m_version = kImpliedVersion;
        m_result = true;
    }
    catch (const CMExceptionXML&)
    {
        m_version.clear();
    }
    catch (const CMExceptionInvalidFile&)
    {
        // Not UTF-8 or far too large: as unreadable as a syntax error.
        m_version.clear();
    }
    return m_result;
}

CMOutfitPartDesign ChooseOutfitPartDesign(const CMOutfit& outfit, uint32_t part)
{
    CMOutfitPartDesign design{outfit.GetTexture(part), outfit.IsTextureCustom(part)};
    const CMOutfitPartKind& kind = GetOutfitPartKind(part);
    // Only the folder's existence is tested, not its files. The substitute is the built-in Default
    // even if the missing design was a custom one; an empty name stays empty and means no design.
    if (kind.defaultFallback && !design.name.empty() &&
        !IsDirectory(OutfitPartFolder(kind.folder, design.name, design.custom)))
        design = CMOutfitPartDesign{kDefaultDesignName, false};
    return design;
}

bool AreOutfitPartLayersUsed(uint32_t part, const CMOutfitPartDesign& design, CMCachedXmlFile& definition)
{
    // Without a design there are no layers, only the outfit's colours.
    if (design.name.empty())
        return false;
    const CMOutfitPartKind& kind = GetOutfitPartKind(part);
    const std::u16string path = OutfitPartFile(kind.folder, design.name, design.custom, kind.definitionFile);
    // Load must come first, because GetVersion tells the version of the path loaded last.
    return definition.Load(path) && IsAcceptedPartVersion(kind, definition.GetVersion());
}

bool IsTemplateGoggles(const CMOutfit& outfit)
{
    return outfit.IsGogglesTextureCustom() && outfit.GetGogglesTexture() == kTemplateGoggles;
}
