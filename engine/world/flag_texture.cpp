/*
 * Picks the flag image for a nation and loads it into one texture shared by name, so a change of
 * nation shows wherever that texture is drawn.
 */
#include "engine/world/flag_texture.h"

#include "core/case_table.h"
#include "core/file_globals.h"
#include "core/resource_pack.h"
#include "engine/graphics/render_device.h"
#include "engine/graphics/texture.h"

namespace
{

const char16_t* const kNoFlagFile = u"Textures\\no-flag.png";

} // namespace

std::u16string LowerCaseNationCode(const std::u16string& code)
{
    if (gLowerCaseTable != nullptr)
        return gLowerCaseTable->Convert(code);
    std::u16string lower = code;
    for (char16_t& c : lower)
    {
        if (c >= u'A' && c <= u'Z')
            c = static_cast<char16_t>(c - u'A' + u'a');
    }
    return lower;
}

bool ArchiveHasEntry(const std::u16string& name)
{
    return gResourcePack != nullptr && gResourcePack->Exists(name);
}

CMFlagTexture::CMFlagTexture(CMRenderDevice* device)
    : m_texture(device->GetTextureCache()->GetNamedTexture(u"%flag"))
{
    // The texture may already hold a nation's flag from an earlier user of the name, which a fresh
    // load would replace.
    if (m_texture->GetDeviceTexture() == nullptr)
        m_texture->LoadFile(kNoFlagFile, 1, 0);
}

CMFlagTexture::~CMFlagTexture() = default;

std::u16string CMFlagTexture::GetTextureFile(const std::u16string& code)
{
    std::u16string name = LowerCaseNationCode(code);
    // The code is lowered first, so "SUI" matches too and gives flag-sui.png, while "GER" gives
    // flag-ger2.png.
    if (name != u"sui" && name != u"nep")
        name += u"2";
    return u"Textures\\flag-" + name + u".png";
}

void CMFlagTexture::SetNation(const std::u16string& code)
{
    const std::u16string file = GetTextureFile(code);
    if (ArchiveHasEntry(file))
        m_texture->LoadFile(file, 3, 0);
    else
        m_texture->LoadFile(kNoFlagFile, 1, 0);
}
