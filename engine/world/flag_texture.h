#pragma once

#include <string>

#include "engine/graphics/resource.h"

class CMRenderDevice;
class CMTexture;

// The shared "%flag" texture that the 3-D flags and outfits draw with: the
// flag of one nation, or the plain "Textures\no-flag.png" for a nation the
// archive has no flag of.
class CMFlagTexture
{
public:
    // Takes the named texture and, while it holds no image yet, loads the
    // plain flag into it.
    explicit CMFlagTexture(CMRenderDevice* device);
    virtual ~CMFlagTexture();
    CMFlagTexture(const CMFlagTexture&) = delete;
    CMFlagTexture& operator=(const CMFlagTexture&) = delete;

    // Loads "Textures\flag-<code>2.png" (lower case; "sui" and "nep" without
    // the "2") when the archive has it, else the plain flag.
    void SetNation(const std::u16string& code);

    CMTexture* GetTexture() const { return m_texture.Get(); }

    // The archive entry of a nation's flag texture.
    static std::u16string GetTextureFile(const std::u16string& code);

private:
    CMResourceRef<CMTexture> m_texture;
};

// A nation code in lower case, as flag file names carry it: through the
// game's lower-case table when it is loaded, else ASCII letters only.
std::u16string LowerCaseNationCode(const std::u16string& code);

// Whether the resource archive holds the entry (false without an archive).
bool ArchiveHasEntry(const std::u16string& name);
