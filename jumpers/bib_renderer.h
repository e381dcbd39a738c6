#pragma once

#include <cstdint>
#include <string>

#include "core/counted_ptr.h"
#include "engine/graphics/resource.h"
#include "jumpers/bib_faces.h"
#include "jumpers/bib_macros.h"

class CMBib;
class CMBibSide;
class CMRenderDevice;
class CMImageSurface;
class CMLanguageTable;
class CMTexture;

// Prints a bib for one jumper into the shared textures "%bib-front" and
// "%bib-rear" (512 x 512) that the jumper's body wears: each side's picture
// over light grey (opaque red without a picture), its labels with the
// jumper's number, name, nation, cup and place in the macros, and the side's
// shading layer from the archive. The textures are shared by name, so the
// last Render of any renderer is what every figure shows.
//
// The country names ("Language\countries.xml") are read once, by the first
// renderer made, and kept for every later one until ReleaseCountryNames.
class CMBibRenderer
{
public:
    // Read errors of the country table pass on.
    explicit CMBibRenderer(CMRenderDevice* device);
    virtual ~CMBibRenderer();
    CMBibRenderer(const CMBibRenderer&) = delete;
    CMBibRenderer& operator=(const CMBibRenderer&) = delete;

    // The front, then the rear. Invalid bib or file names, unreadable
    // pictures and a missing shading layer end it with their exception; a
    // side picture that does not exist only leaves that side red.
    void Render(const CMBib& bib, uint32_t number, uint32_t member, const std::u16string& name,
                const std::u16string& nation, const std::u16string& location, const std::u16string& cup);

    // Lets the process's country table go (the program's shutdown).
    static void ReleaseCountryNames();
    // Null while none is loaded.
    static const CMLanguageTable* GetCountryNames();

private:
    void RenderSide(const CMBib& bib, const CMBibSide& side, const BibMacroTable& macros,
                    const std::u16string& shadingFile, CMImageSurface& picture, CMImageSurface& shading,
                    CMTexture& texture);

    CMResourceRef<CMTexture> m_frontTexture;
    CMResourceRef<CMTexture> m_rearTexture;
    CMResourceRef<CMImageSurface> m_frontPicture;
    CMResourceRef<CMImageSurface> m_rearPicture;
    CMResourceRef<CMImageSurface> m_frontShading;
    CMResourceRef<CMImageSurface> m_rearShading;
    CMResourceRef<CMImageSurface> m_canvas;
    CMBibFaces m_faces;

    static CMCountedPtr<CMLanguageTable> s_countryNames;
};
