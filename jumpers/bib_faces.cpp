/*
 * Turns a label's font name and weight into a loaded face. Get keys its cache by the chosen file,
 * so different names that fall back to one file share one face.
 */
#include "jumpers/bib_faces.h"

#include <utility>

#include "core/exception.h"
#include "core/file_globals.h"
#include "core/resource_pack.h"
#include "platform/truetype_face.h"

namespace
{

std::u16string AsciiLower(const std::u16string& text)
{
    std::u16string lower = text;
    for (char16_t& c : lower)
    {
        if (c >= u'A' && c <= u'Z')
            c = static_cast<char16_t>(c + (u'a' - u'A'));
    }
    return lower;
}

} // namespace

// Defined here, where TrueTypeFace is complete, as its unique_ptr needs for deletion.
CMBibFaces::CMBibFaces() = default;

CMBibFaces::~CMBibFaces() = default;

std::u16string CMBibFaces::ChooseFile(const std::u16string& faceName, uint32_t weight)
{
    const std::u16string family = AsciiLower(faceName);
    std::u16string stem = u"DejaVuSans";
    if (family == u"dejavu serif")
        stem = u"DejaVuSerif";
    else if (family == u"dejavu sans mono")
        stem = u"DejaVuSansMono";
    return u"Fonts\\" + stem + (weight >= 600 ? u"-Bold" : u"") + u".ttf";
}

const platform::TrueTypeFace& CMBibFaces::Get(const std::u16string& faceName, uint32_t weight)
{
    const std::u16string file = ChooseFile(faceName, weight);
    auto found = m_faces.find(file);
    if (found != m_faces.end())
        return *found->second;
    if (gResourcePack == nullptr)
        throw CMExceptionFileNotFound(file);
    CMByteBuffer bytes;
    gResourcePack->Read(file, bytes);
    auto face = std::make_unique<platform::TrueTypeFace>();
    if (!face->Load(std::move(bytes)))
        throw CMExceptionInvalidFile(file);
    // Stored only after a successful load, so a failed file is read again on the next call. The
    // map owns the face and Get never removes one, so returned references last as long as this
    // object.
    return *m_faces.emplace(file, std::move(face)).first->second;
}
