/*
 * Composes a bib from layers and copies it into 512 by 512 textures. Render builds one macro table
 * from the jumper's data and runs RenderSide for the front, then the rear. Both sides are put
 * together on the same canvas surface, so each must reach its texture before the next one starts.
 * The country names sit in a static table that the constructor fills when none is held and that
 * Render hands to the macros.
 */
#include "jumpers/bib_renderer.h"

#include "core/exception.h"
#include "core/file_globals.h"
#include "core/language_table.h"
#include "core/resource_pack.h"
#include "engine/graphics/image_surface.h"
#include "engine/graphics/render_device.h"
#include "engine/graphics/texture.h"
#include "jumpers/bib.h"
#include "jumpers/bib_label.h"

namespace
{

constexpr uint32_t kSize = 512;
constexpr uint32_t kBackground = 0xffddddddu;
constexpr uint32_t kNoPicture = 0xffff0000u;
constexpr const char16_t* kCountryFile = u"Language\\countries.xml";
constexpr const char16_t* kCountryVersion = u"HVR4-1.12.3";

} // namespace

CMCountedPtr<CMLanguageTable> CMBibRenderer::s_countryNames;

CMBibRenderer::CMBibRenderer(CMRenderDevice* device)
{
    CMTextureCache* textures = device->GetTextureCache();
    m_frontTexture.Reset(textures->CreateTexture(u"%bib-front", 3, kSize, kSize));
    m_rearTexture.Reset(textures->CreateTexture(u"%bib-rear", 3, kSize, kSize));
    CMImageSurfaceCache* surfaces = device->GetImageSurfaceCache();
    m_frontPicture.Reset(surfaces->GetSurface(u"bib-front", kSize, kSize));
    m_rearPicture.Reset(surfaces->GetSurface(u"bib-rear", kSize, kSize));
    m_frontShading.Reset(surfaces->GetSurface(u"bib-front-shading", kSize, kSize));
    m_rearShading.Reset(surfaces->GetSurface(u"bib-rear-shading", kSize, kSize));
    m_canvas.Reset(surfaces->GetSurface(u"512", kSize, kSize));
    if (!s_countryNames)
    {
        if (gResourcePack == nullptr)
            throw CMExceptionFileNotFound(kCountryFile);
        // The table is filled through a local pointer and stored only once Load has returned, so a
        // load that throws leaves the static null and the next renderer tries again.
        CMCountedPtr<CMLanguageTable> table(new CMLanguageTable);
        table->Load(*gResourcePack, kCountryFile, kCountryVersion);
        s_countryNames = table;
    }
}

CMBibRenderer::~CMBibRenderer() = default;

void CMBibRenderer::ReleaseCountryNames()
{
    // A renderer made after this loads the table anew; one that already exists passes null to
    // MakeBibMacroTable from here on.
    s_countryNames.Reset();
}

const CMLanguageTable* CMBibRenderer::GetCountryNames()
{
    return s_countryNames.Get();
}

void CMBibRenderer::Render(const CMBib& bib, uint32_t number, uint32_t member, const std::u16string& name,
                           const std::u16string& nation, const std::u16string& location,
                           const std::u16string& cup)
{
    const BibMacroTable macros =
        MakeBibMacroTable(number, member, name, nation, location, cup, s_countryNames.Get());
    RenderSide(bib, bib.GetFrontSide(), macros, u"Textures\\bib-front.png", *m_frontPicture, *m_frontShading,
               *m_frontTexture);
    RenderSide(bib, bib.GetRearSide(), macros, u"Textures\\bib-rear.png", *m_rearPicture, *m_rearShading,
               *m_rearTexture);
}

void CMBibRenderer::RenderSide(const CMBib& bib, const CMBibSide& side, const BibMacroTable& macros,
                               const std::u16string& shadingFile, CMImageSurface& picture,
                               CMImageSurface& shading, CMTexture& texture)
{
    CMImageSurface& canvas = *m_canvas;
    const CMLockedRect& locked = canvas.Lock();

    // The picture surface outlives this call and can still hold an earlier bib's pixels, so this
    // flag decides whether it is drawn. It also stays false for a side that names no picture.
    bool pictureLoaded = false;
    if (!side.GetTexture().empty())
    {
        try
        {
            picture.LoadImage(*gPlainFileReader, bib.ResolveResourcePath(side.GetTexture()), kSize, kSize);
            pictureLoaded = true;
        }
        catch (const CMExceptionFileNotFound&)
        {
            // A missing picture only leaves the side red.
        }
    }
    canvas.FillRect(nullptr, kBackground);
    if (pictureLoaded)
        canvas.Blit(picture, nullptr, nullptr, 0, 0xffffffffu, false);
    else
        canvas.FillRect(nullptr, kNoPicture);

    // The pitch counts bytes while the canvas steps in four-byte pixels: a pitch of 2048 becomes
    // 512.
    const CMBibCanvas pixels{locked.bits, static_cast<int32_t>(kSize), static_cast<int32_t>(kSize),
                             locked.pitch / 4};
    // Labels are drawn in index order, so a later one lands on top where two overlap.
    for (uint32_t i = 0; i < side.GetLabelCount(); ++i)
    {
        const CMBibLabel& label = side.GetLabel(i);
        DrawBibLabel(pixels, label, ExpandBibMacros(label.GetText(), macros), m_faces);
    }

    if (gResourcePack == nullptr)
        throw CMExceptionFileNotFound(shadingFile);
    shading.LoadImage(*gResourcePack, shadingFile, kSize, kSize);
    // The shading goes on after the labels, so that it falls on them as well as on the picture.
    canvas.Blit(shading, nullptr, nullptr, 2, 0xffffffffu, false);
    canvas.Unlock();
    texture.CopyFromSurface(canvas);
}
