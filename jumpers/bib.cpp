/*
 * Reads one variant of a bib from XML into memory and works out the paths of its files. Both loads
 * clear the bib, refuse empty names, resolve the path and pass it to LoadFrom, which calls
 * ReadFile; that hands the front and rear elements to the sides, and each side builds its labels.
 * The names are stored after the read has succeeded, so a throw can leave sides with content but
 * no name. ResolveResourcePath depends on those stored names, so it belongs after a successful
 * load.
 */
#include "jumpers/bib.h"

#include "core/exception.h"
#include "core/file_globals.h"
#include "core/file_system.h"
#include "core/text_conversion.h"
#include "core/user_folders.h"
#include "core/xml_attribute_readers.h"
#include "jumpers/jumper_files.h"

namespace
{

constexpr uint32_t kDefaultWeight = 400;
constexpr uint32_t kMaxWeight = 1000;
constexpr size_t kMaxFontLength = 31;
constexpr uint32_t kAlphaMask = 0xff000000u;

// Comments and words of text between the elements carry nothing.
bool IsCommentOrText(const CMXmlElement& element)
{
    // Elements named "!" or without a name must pass here, or the two readers would reject them as
    // unknown.
    return element.GetName() == u"!" || element.GetName().empty();
}

[[noreturn]] void ThrowUnknownElement(const CMXmlElement& element)
{
    throw CMExceptionXMLSyntaxError::FromElement(u"Unknown element <" + element.GetName() + u">",
                                                 element.GetLine());
}

[[noreturn]] void ThrowLabelError(const char16_t* what, const std::u16string& value, uint32_t line)
{
    throw CMExceptionXMLSyntaxError::FromElement(
        std::u16string(u"Invalid ") + what + u" value \"" + value + u"\" for label", line);
}

// A name that becomes one folder or file of a path.
void CheckName(const std::u16string& name, const char16_t* kind)
{
    // Names are joined into paths by plain concatenation, so each one must pass here before the
    // path is used.
    if (!jumper_files::IsUsableFileName(name))
        throw CMExceptionInvalidFile(std::u16string(u"Invalid ") + kind + u" name \"" + name + u"\"");
}

// Labels report the line of their side element.
CMCountedPtr<CMBibLabel> ReadLabel(const CMXmlElement& label, uint32_t line)
{
    const std::u16string alignment = label.GetAttributeOrDefault(u"alignment", u"center");
    // Matching is exact, so "Left" throws. DrawBibLabel centres any value it does not know, which
    // makes this the place where a misspelling is caught.
    if (alignment != u"center" && alignment != u"left" && alignment != u"right")
        ThrowLabelError(u"alignment", alignment, line);
    const uint32_t weight = ReadDwordAttributeOr(label, u"weight", kDefaultWeight);
    // The default of 400 passes this test, so a failing weight came from the attribute and the
    // message can quote its text.
    if (weight > kMaxWeight)
        ThrowLabelError(u"weight", label.GetAttribute(u"weight"), line);
    // 0x00ff0000 becomes 0xffff0000, while 0x80ff0000 keeps its alpha of 0x80. An alpha of zero
    // therefore cannot be asked for.
    uint32_t colour = ReadDwordAttribute(label, u"color");
    // A colour written without alpha is meant opaque.
    if ((colour & kAlphaMask) == 0)
        colour |= kAlphaMask;
    const std::u16string font = label.GetAttribute(u"font");
    if (font.size() > kMaxFontLength)
        ThrowLabelError(u"font", font, line);
    const float maxWidth = ReadFloatAttributeOr(label, u"maxwidth", 0.0f);
    const float angle = ReadFloatAttributeOr(label, u"angle", 0.0f);
    // The size is brought into range rather than rejected, unlike alignment, weight and font: 1.5
    // becomes 1 and 0 becomes 0.01.
    const float size = Clamp(0.01f, 1.0f, ReadFloatAttribute(label, u"size"));
    const std::u16string text = label.GetAttribute(u"text");
    const float y = ReadFloatAttribute(label, u"y");
    const float x = ReadFloatAttribute(label, u"x");
    return CMCountedPtr<CMBibLabel>(
        new CMBibLabel(x, y, text, font, size, colour, angle, alignment, weight, maxWidth));
}

} // namespace

CMBibLabel::CMBibLabel(float x, float y, std::u16string text, std::u16string font, float size,
                       uint32_t colour, float angle, std::u16string alignment, uint32_t weight,
                       float maxWidth)
    : m_x(x), m_y(y), m_text(std::move(text)), m_font(std::move(font)), m_size(size), m_colour(colour),
      m_angle(angle), m_alignment(std::move(alignment)), m_weight(weight), m_maxWidth(maxWidth)
{
}

void CMBibSide::Clear()
{
    m_texture.clear();
    m_labels.clear();
}

void CMBibSide::Read(const CMXmlElement& element)
{
    // Clearing first means that a second front element in one file replaces the first instead of
    // adding to its labels.
    Clear();
    m_texture = element.GetAttributeOrDefault(u"texture", u"");
    // The picture is looked up beside the bib file.
    if (!jumper_files::IsUsableFileName(m_texture))
    {
        throw CMExceptionXMLSyntaxError::FromElement(
            u"Invalid texture file name \"" + m_texture + u"\" in bib", element.GetLine());
    }
    for (uint32_t i = 0; i < element.GetChildCount(); ++i)
    {
        const CMXmlElement& child = *element.GetChild(i);
        if (child.GetName() == u"label")
            m_labels.push_back(ReadLabel(child, element.GetLine()));
        else if (!IsCommentOrText(child))
            ThrowUnknownElement(child);
    }
}

void CMBib::Clear()
{
    m_front.Clear();
    m_rear.Clear();
    m_design.clear();
    m_variant.clear();
    m_custom = false;
    m_leaderBib.clear();
}

bool CMBib::Load(const std::u16string& design, const std::u16string& variant, bool custom)
{
    // Clearing before the name test makes a refused load leave an empty bib rather than the
    // previous one.
    Clear();
    if (design.empty() || variant.empty())
        return false;
    return LoadFrom(ResolveBibPath(design, custom, variant + u".xml"), design, variant, custom, u"");
}

bool CMBib::LoadLeaderBib(const std::u16string& design, const std::u16string& variant, bool custom,
                          const std::u16string& leaderBib)
{
    Clear();
    if (design.empty() || variant.empty())
        return false;
    // The design takes no part in the path here; it is stored for GetName, while leaderBib picks
    // the folder.
    return LoadFrom(ResolveLeaderBibPath(leaderBib, variant + u".xml"), design, variant, custom, leaderBib);
}

bool CMBib::LoadFrom(const std::u16string& path, const std::u16string& design, const std::u16string& variant,
                     bool custom, const std::u16string& leaderBib)
{
    // "." and ".." would make a file name of the folder's own name.
    CheckName(variant, u"bib variant");
    if (!ReadFile(path))
        return false;
    m_design = design;
    m_variant = variant;
    m_custom = custom;
    m_leaderBib = leaderBib;
    return true;
}

bool CMBib::ReadFile(const std::u16string& path)
{
    // Absence is the one outcome reported as false; whatever LoadDocument throws for an existing
    // file passes on to the caller.
    if (!gPlainFileReader->Exists(path))
        return false;
    const std::unique_ptr<CMXmlElement> root = jumper_files::LoadDocument(*gPlainFileReader, path);
    if (root->GetName() != u"bib")
        throw CMExceptionInvalidData(u"Root element of bib is not <bib>.");
    if (root->GetAttribute(u"version") != std::u16string_view(kVersion))
        throw CMExceptionInvalidVersion(u"Unsupported bib version.");
    // The two sides may come in either order or be left out; a side without an element stays empty
    // from the earlier Clear.
    for (uint32_t i = 0; i < root->GetChildCount(); ++i)
    {
        const CMXmlElement& child = *root->GetChild(i);
        if (child.GetName() == u"front")
            m_front.Read(child);
        else if (child.GetName() == u"rear")
            m_rear.Read(child);
        else if (!IsCommentOrText(child))
            ThrowUnknownElement(child);
    }
    return true;
}

std::u16string CMBib::ResolveResourcePath(const std::u16string& fileName) const
{
    // A leader bib name wins over design and custom flag, so pictures come from the folder the XML
    // was read from.
    if (!m_leaderBib.empty())
        return ResolveLeaderBibPath(m_leaderBib, fileName);
    return ResolveBibPath(m_design, m_custom, fileName);
}

std::u16string ResolveBibPath(const std::u16string& design, bool custom, const std::u16string& fileName)
{
    CheckName(design, u"bib");
    CheckName(fileName, u"bib resource");
    const std::u16string folder =
        custom ? GetDocumentsPath(kCustomBibsFolder, true) : u"Data Files\\Outfits\\Bibs\\";
    // The folder must end in a separator, as none is added here: the built-in design "Blue" with
    // "Default.xml" gives "Data Files\Outfits\Bibs\Blue\Default.xml".
    return folder + design + u"\\" + fileName;
}

std::u16string ResolveLeaderBibPath(const std::u16string& leaderBib, const std::u16string& fileName)
{
    CheckName(leaderBib, u"leader bib");
    CheckName(fileName, u"bib resource");
    return GetUserFilePath(kCustomLeaderBibsFolder, leaderBib + u"\\" + fileName);
}
