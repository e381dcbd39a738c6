/*
 * Composes the textures of an outfit on work surfaces: flat outfit colours first, then the
 * design's picture layers, then shading pictures from the resource pack where a part has them, and
 * last a copy into the texture. Build runs the steps in turn; a step asks IsUnchanged whether its
 * design and colours differ from the outfit built last and returns early if they do not. The work
 * surfaces, the last outfit and the mark of a half-done build are statics shared by the builders.
 * A canvas is composed between BeginCanvas, which locks it, and FinishCanvas, which unlocks and
 * copies it.
 */
#include "jumpers/outfit_texture_builder.h"

#include <algorithm>

#include "core/exception.h"
#include "core/file_globals.h"
#include "core/load_timer.h"
#include "core/resource_pack.h"
#include "core/text_conversion.h"
#include "engine/graphics/image_surface.h"
#include "engine/graphics/render_device.h"
#include "engine/graphics/texture.h"

namespace
{

// The textures, in step order, with their sides.
enum TextureIndex : uint32_t
{
    // These values index both kTextures and m_textures, so an entry added or moved here must be
    // added or moved in kTextures as well.
    kHelmetTop,
    kHelmetBottom,
    kHelmetPaddingTexture,
    kHelmetStrapTexture,
    kGoggles,
    kGoggleStrap,
    kFace,
    kCollar,
    kGloves,
    kPants,
    kSleeves,
    kNeckline,
    kLeftBoot,
    kRightBoot,
    kBindingStick,
    kBindingClip,
    kLeftSki,
    kRightSki,
    kLeftBindingFront,
    kLeftBindingRear,
    kRightBindingFront,
    kRightBindingRear,
};

struct CMOutfitTextureSpec
{
    // The name the texture is created under in the device's texture cache.
    const char16_t* name;
    uint32_t size;
};

// A texture's side equals that of the canvas it is copied from: %lski, for example, is composed on
// the 1024 canvas and %collar on the 256 one. Changing a size here means changing the step's
// canvas and its pixel positions too.
const CMOutfitTextureSpec kTextures[CMOutfitTextureBuilder::kTextureCount] = {
    {u"%helmet-top", 512},
    {u"%helmet-bottom", 512},
    {u"%helmet-padding", 512},
    {u"%helmet-strap", 256},
    {u"%goggles", 512},
    {u"%goggle-strap", 256},
    {u"%face", 512},
    {u"%collar", 256},
    {u"%gloves", 512},
    {u"%pants", 512},
    {u"%sleeves", 512},
    {u"%neckline", 512},
    {u"%lboot", 256},
    {u"%rboot", 256},
    {u"%binding-stick", 32},
    {u"%binding-clip", 32},
    {u"%lski", 1024},
    {u"%rski", 1024},
    {u"%left-binding-front", 128},
    {u"%left-binding-rear", 256},
    {u"%right-binding-front", 128},
    {u"%right-binding-rear", 256},
};

struct CMWorkSurfaceSpec
{
    // The key GetSurface looks the surface up by. Layer steps build some of these names from a
    // prefix, such as "lski" + "-" + "top", so the spelling matters.
    const char16_t* name;
    uint32_t width;
    uint32_t height;
};

// The canvases, and one surface per kind of layer at the size its layer is
// loaded at.
const CMWorkSurfaceSpec kWorkSurfaces[] = {
    {u"32", 32, 32},
    {u"128", 128, 128},
    {u"256", 256, 256},
    {u"512", 512, 512},
    {u"1024", 1024, 1024},
    {u"helmet-top", 512, 512},
    {u"helmet-bottom", 1008, 146},
    {u"helmet-padding", 298, 512},
    {u"helmet-strap", 440, 48},
    {u"helmet-strap-inner", 440, 48},
    {u"goggles-visor", 512, 240},
    {u"goggles-frame", 512, 240},
    {u"goggles-interior", 512, 240},
    {u"goggles-strap", 758, 48},
    {u"face", 512, 416},
    {u"neck", 512, 96},
    {u"collar", 480, 64},
    {u"collar-shading", 480, 64},
    {u"left-sleeve", 256, 512},
    {u"right-sleeve", 256, 512},
    {u"sleeves-shading", 512, 512},
    {u"sleeves-edges", 512, 512},
    {u"sleeves-zips", 512, 512},
    {u"lglove-top", 209, 256},
    {u"rglove-top", 209, 256},
    {u"lglove-bottom", 211, 241},
    {u"rglove-bottom", 211, 241},
    {u"gloves-shading", 512, 512},
    {u"neckline", 320, 512},
    {u"neckline-shading", 512, 512},
    {u"neckline-edges", 320, 512},
    {u"neckline-zip", 320, 512},
    {u"pants-front", 256, 512},
    {u"pants-rear", 256, 512},
    {u"pants-shading", 512, 512},
    {u"pants-edges", 512, 512},
    {u"pants-zips", 512, 512},
    {u"lboot-top", 146, 256},
    {u"rboot-top", 146, 256},
    {u"lboot-bottom", 89, 256},
    {u"rboot-bottom", 89, 256},
    {u"leg-straps", 256, 256},
    {u"lski-top", 128, 2894},
    {u"lski-bottom", 128, 2894},
    {u"rski-top", 128, 2894},
    {u"rski-bottom", 128, 2894},
    {u"lski-left", 20, 2894},
    {u"lski-right", 20, 2894},
    {u"rski-left", 20, 2894},
    {u"rski-right", 20, 2894},
    {u"lski-front", 62, 2},
    {u"rski-front", 62, 2},
    {u"lski-rear", 122, 8},
    {u"rski-rear", 122, 8},
    {u"ski-grooving", 128, 2894},
    {u"left-binding-front-top", 128, 85},
    {u"right-binding-front-top", 128, 85},
    {u"left-binding-front-interior", 128, 16},
    {u"right-binding-front-interior", 128, 16},
    {u"left-binding-rear-top", 132, 256},
    {u"right-binding-rear-top", 132, 256},
    {u"left-binding-rear-sides", 512, 32},
    {u"right-binding-rear-sides", 512, 32},
};

// The same text as CMCachedXmlFile::kImpliedVersion, so a helmet or suit design without a
// definition file is also laid out the old way.
constexpr const char16_t* kOldLayout = u"HVR4-1.11.0";
// The face step uses no colour slot of the outfit, so this opaque colour is what shows where a
// face design has no picture.
constexpr uint32_t kSkin = 0xffa57562u;
constexpr uint32_t kNoTint = 0xffffffffu;
constexpr uint32_t kOver = 0;
// The mode for the shading pictures and the ski grooving, which change the colours already on the
// canvas; they must therefore come after the fills and the design's layers.
constexpr uint32_t kAddSigned = 2;

// The inclusive pixel rectangle as fractions of a surface.
CMSurfaceRect Pixels(const CMImageSurface& surface, uint32_t x0, uint32_t y0, uint32_t x1, uint32_t y1)
{
    // The end gets + 1 because the given last pixel belongs to the rectangle: columns 128 to 255
    // of a 512-pixel surface become 0.25 to 0.5.
    const float w = static_cast<float>(surface.GetWidth());
    const float h = static_cast<float>(surface.GetHeight());
    return {static_cast<float>(x0) / w, static_cast<float>(y0) / h, static_cast<float>(x1 + 1) / w,
            static_cast<float>(y1 + 1) / h};
}

void Fill(CMImageSurface& canvas, uint32_t x0, uint32_t y0, uint32_t x1, uint32_t y1, uint32_t colour)
{
    // Both corners are included, so a block of 48 rows from row 64 ends at 64 + 47 = 111.
    const CMSurfaceRect rect = Pixels(canvas, x0, y0, x1, y1);
    canvas.FillRect(&rect, colour);
}

// Copies the source rectangle one to one with its top-left corner at (x, y).
void Place(CMImageSurface& canvas, const CMImageSurface& source, const CMSurfaceRect& from, uint32_t x,
           uint32_t y, uint32_t mode = kOver, uint32_t tint = kNoTint, bool transpose = false)
{
    // The target is a single pixel and gives only the corner; the extent of the copy follows from
    // the source rectangle.
    const CMSurfaceRect to = Pixels(canvas, x, y, x, y);
    canvas.Blit(source, &from, &to, mode, tint, transpose);
}

// Columns first .. last of the source (all rows) with their top-left corner at (x, y).
void PlaceColumns(CMImageSurface& canvas, const CMImageSurface& source, uint32_t first, uint32_t last,
                  uint32_t x, uint32_t y, uint32_t mode = kOver)
{
    // Copies last - first + 1 columns, since both ends are included; columns 496 to 1007 make a
    // piece 512 wide.
    Place(canvas, source, Pixels(source, first, 0, last, source.GetHeight() - 1), x, y, mode);
}

void PlaceWhole(CMImageSurface& canvas, const CMImageSurface& source, uint32_t x, uint32_t y,
                uint32_t tint = kNoTint)
{
    // A default CMSurfaceRect stands for the whole source.
    Place(canvas, source, CMSurfaceRect{}, x, y, kOver, tint);
}

// Rows first .. last bleed from a row, over all columns.
void BleedRows(CMImageSurface& canvas, uint32_t source, uint32_t first, uint32_t last)
{
    // Texture filtering also reads pixels just beyond the edge of a piece. Repeating the edge row
    // there keeps the cleared background from showing as a seam. Bleeding has to follow the layers
    // and shading, or the copied rows would hold an unfinished colour.
    canvas.FillRowsFrom(source, first, last, 0, canvas.GetWidth() - 1);
}

void BleedColumns(CMImageSurface& canvas, uint32_t source, uint32_t first, uint32_t last)
{
    // The counterpart of BleedRows for the left and right edges; it runs over the full height, so
    // it also touches whatever else lies in those columns.
    canvas.FillColumnsFrom(source, first, last, 0, canvas.GetHeight() - 1);
}

// The four 48-row bands of a strap texture and the rows bled around them.
constexpr uint32_t kBands[4] = {0, 64, 128, 192};

// A start is the band's first row; the band covers 48 rows and the full width.
void FillBands(CMImageSurface& canvas, std::initializer_list<uint32_t> starts, uint32_t colour)
{
    for (uint32_t start : starts)
        Fill(canvas, 0, start, canvas.GetWidth() - 1, start + 47, colour);
}

void BleedBands(CMImageSurface& canvas)
{
    for (uint32_t start : kBands)
    {
        // Wraps at the top of a 256-row canvas: for start 0 it gives 248, so the band's first row
        // is repeated in rows 248 to 255, which adjoin row 0 when the texture repeats. For start
        // 64 it gives 56. With the 8 rows below a band, the 16-row gaps are filled half from
        // either neighbour.
        const uint32_t above = (start + 256 - 8) % 256;
        BleedRows(canvas, start, above, above + 7);
        BleedRows(canvas, start + 47, start + 48, start + 55);
    }
}

uint32_t VisorColour(const CMOutfit& outfit)
{
    // Transparency 0.25 gives 0.75 * 255 = 191.25, cut to an alpha of 191. The clamp keeps a
    // transparency outside 0 to 1 from yielding a number that does not fit the top byte. The
    // slot's own alpha is dropped in the next line.
    const float opacity = std::clamp((1.0f - outfit.GetVisorTransparency()) * 255.0f, 0.0f, 255.0f);
    return static_cast<uint32_t>(opacity) << 24 | (outfit.GetColour(kGogglesVisor) & 0x00ffffffu);
}

// The three pieces a ski strip is cut into, as fractions of its height, and
// the rows they are placed at.
struct CMSkiPiece
{
    // A piece runs from first to last, both fractions of the strip's height, so that a strip of
    // another height is cut in the same proportions.
    float first;
    float last;
    uint32_t y;
};
// On a strip of 2894 rows the pieces are rows 1934 to 2893 (960 rows), 990 to 2013 and 0 to 1023
// (1024 rows each). Neighbouring pieces share rows, 80 at one joint and 34 at the other. The first
// piece starts at row 64, which leaves room above it for the ski's small end pictures.
const CMSkiPiece kSkiPieces[3] = {{0.6682792f, 1.0f, 64}, {0.3420871f, 0.6959226f, 0}, {0.0f, 0.3538355f, 0}};

struct CMSkiGroup
{
    const char16_t* layer;
    uint32_t slot;
    uint32_t width;
    // The left column of the three pieces, in the order of kSkiPieces.
    uint32_t x[3];
};
// The pieces stand side by side with gaps of 8 columns: the first covers 4 to 131 and the second
// starts at 140. BuildSki bleeds 4 columns from either side into a gap, so a changed width or
// position must keep that room. Both sides of the ski take their colour from the same slot.
const CMSkiGroup kSkiGroups[4] = {{u"top", kSkisTop, 128, {4, 140, 276}},
                                  {u"bottom", kSkisBottom, 128, {412, 548, 684}},
                                  {u"right", kSkisSides, 20, {820, 848, 876}},
                                  {u"left", kSkisSides, 20, {904, 932, 960}}};

void PlaceSkiPieces(CMImageSurface& canvas, const CMImageSurface& strip, const uint32_t (&x)[3],
                    uint32_t mode)
{
    for (uint32_t piece = 0; piece < 3; ++piece)
    {
        // The full width of the strip and the piece's share of its height.
        const CMSurfaceRect from{0.0f, kSkiPieces[piece].first, 1.0f, kSkiPieces[piece].last};
        Place(canvas, strip, from, x[piece], kSkiPieces[piece].y, mode);
    }
}

CMOutfit& LastBuiltOutfit()
{
    // One outfit for all builders, because the textures it describes are shared through the
    // device's cache by name.
    static CMOutfit outfit;
    return outfit;
}

// The work surfaces of all builders by name and size ("512-512x512"). They
// outlive the builders: the jump view makes a builder for every jump, and
// allocating and clearing some 25 MB of canvases and layer surfaces each
// time (most designs leave most layers unused) cost more than the build.
// Builders share them as they would share the device's cached surfaces;
// builders run on one thread at a time (made on the main thread before the
// window manager's thread starts, used on that thread afterwards). Every step
// clears or fully covers its canvas, so what a surface held before does not
// show.
CMImageSurface& WorkSurface(const std::u16string& name, uint32_t width, uint32_t height)
{
    static std::map<std::u16string, CMResourceRef<CMImageSurface>> surfaces;
    // The size is part of the key, so a surface asked for in another size becomes a new one
    // instead of resizing one in use.
    const std::u16string key = name + u"-" + UnsignedToText(width) + u"x" + UnsignedToText(height);
    CMResourceRef<CMImageSurface>& surface = surfaces[key];
    if (surface.Get() == nullptr)
    {
        // The surface enters the map only once it has its size. If Resize throws, the entry stays
        // empty and the next call tries again.
        CMResourceRef<CMImageSurface> made(new CMImageSurface(nullptr, key));
        made->Resize(width, height, true);
        surface = made;
    }
    return *surface;
}

// Set while a Build that failed has left the shared textures partly
// recomposed, so that they no longer show the outfit built last: every
// builder then composes all of them again.
bool& OutfitTexturesPartlyBuilt()
{
    // Cleared only by a Build that runs to its end, whichever builder does it.
    static bool partly = false;
    return partly;
}

} // namespace

CMOutfitTextureBuilder::CMOutfitTextureBuilder(CMRenderDevice* device)
{
    CMTextureCache* textures = device->GetTextureCache();
    // Textures are created by their fixed names, in the order of TextureIndex.
    for (uint32_t i = 0; i < kTextureCount; ++i)
        m_textures[i].Reset(
            textures->CreateTexture(kTextures[i].name, 3, kTextures[i].size, kTextures[i].size));
    // After this loop the builder knows the names of kWorkSurfaces; GetSurface throws for others.
    for (const CMWorkSurfaceSpec& surface : kWorkSurfaces)
        AddSurface(surface.name, surface.width, surface.height);
}

CMOutfitTextureBuilder::~CMOutfitTextureBuilder() = default;

const char16_t* CMOutfitTextureBuilder::GetTextureName(uint32_t index)
{
    // An index past the last texture gives an empty name, and GetTextureSize gives 0 for it.
    return index < kTextureCount ? kTextures[index].name : u"";
}

uint32_t CMOutfitTextureBuilder::GetTextureSize(uint32_t index)
{
    return index < kTextureCount ? kTextures[index].size : 0;
}

const CMOutfit& CMOutfitTextureBuilder::GetLastBuiltOutfit()
{
    return LastBuiltOutfit();
}

void CMOutfitTextureBuilder::AddSurface(const std::u16string& name, uint32_t width, uint32_t height)
{
    CMImageSurface& surface = WorkSurface(name, width, height);
    // A new builder reads its layers afresh, as it did on surfaces of its
    // own: a custom design may have changed on disk, or the archive with it.
    surface.ForgetLoadedFile();
    // Here the bare name is the key, while the shared map behind WorkSurface uses name and size.
    // This builder holds its own reference to the surface.
    m_surfaces[name] = CMResourceRef<CMImageSurface>::Share(&surface);
}

CMImageSurface& CMOutfitTextureBuilder::GetSurface(const std::u16string& name) const
{
    // An unknown name is an error in the calling step, not something a design can cause, so it is
    // not treated as a missing layer.
    auto found = m_surfaces.find(name);
    if (found == m_surfaces.end())
        throw CMExceptionInvalidData(u"Surface not found");
    return *found->second;
}

// Brings the textures up to date with the outfit. Errors other than a design's missing layer file
// pass on to the caller after the mark for a full rebuild is set.
void CMOutfitTextureBuilder::Build(const CMOutfit& outfit)
{
    const CMLoadTimer timer(CMLoadTimer::kOutfit);
    try
    {
        BuildHelmetShell(outfit);
        BuildHelmetPadding(outfit);
        BuildHelmetStrap(outfit);
        BuildGoggles(outfit);
        BuildGogglesStrap(outfit);
        BuildFace(outfit);
        BuildCollar(outfit);
        BuildSuit(outfit);
        BuildPants(outfit);
        BuildGloves(outfit);
        BuildBoots(outfit);
        BuildBindings(outfit);
        BuildSkis(outfit);
    }
    catch (...)
    {
        // Steps before the failing one have already changed their textures, while LastBuiltOutfit
        // still describes the old ones. Without this mark, going back to the old outfit would look
        // unchanged and leave those textures wrong.
        OutfitTexturesPartlyBuilt() = true;
        throw;
    }
    // From here on this builder may skip steps; until its first success it composes everything,
    // since its layers were to be read afresh.
    m_firstBuild = false;
    OutfitTexturesPartlyBuilt() = false;
    // Recorded only after the last step, because several steps compare the same slots. BuildPants,
    // for one, would miss a new edge colour if BuildSuit had already recorded it.
    LastBuiltOutfit().CopyFrom(outfit);
}

// True when the step may be skipped: same design name, same custom flag and the same value in the
// listed slots. othersEqual carries comparisons that are not colour slots, such as the visor's
// transparency or the suit cut. A slot that a step uses but does not list would leave its texture
// stale.
bool CMOutfitTextureBuilder::IsUnchanged(const CMOutfit& outfit, uint32_t part,
                                         std::initializer_list<uint32_t> colours, bool othersEqual) const
{
    if (m_firstBuild || !othersEqual || OutfitTexturesPartlyBuilt())
        return false;
    const CMOutfit& last = LastBuiltOutfit();
    if (outfit.GetTexture(part) != last.GetTexture(part) ||
        outfit.IsTextureCustom(part) != last.IsTextureCustom(part))
        return false;
    for (uint32_t slot : colours)
    {
        if (outfit.GetColour(slot) != last.GetColour(slot))
            return false;
    }
    return true;
}

CMOutfitTextureBuilder::Design CMOutfitTextureBuilder::ChooseDesign(const CMOutfit& outfit, uint32_t part)
{
    Design design{part, ChooseOutfitPartDesign(outfit, part), false};
    // The part's cached definition is left holding this design's version, which the helmet and
    // suit steps read right afterwards to choose the layout.
    design.layersUsed = AreOutfitPartLayersUsed(part, design.design, m_definitions[part]);
    return design;
}

// Loads a design's picture into a work surface without drawing it. False means the design's layers
// do not count or the file is missing, and the caller's flat colour stays; other read errors pass
// on and end the build.
bool CMOutfitTextureBuilder::LoadLayer(const Design& design, const std::u16string& surface,
                                       const std::u16string& file, uint32_t width, uint32_t height)
{
    if (!design.layersUsed)
        return false;
    const CMOutfitPartKind& kind = GetOutfitPartKind(design.part);
    try
    {
        GetSurface(surface).LoadImage(
            *gPlainFileReader, OutfitPartFile(kind.folder, design.design.name, design.design.custom, file),
            width, height);
    }
    catch (const CMExceptionFileNotFound&)
    {
        // A design need not have every layer.
        return false;
    }
    return true;
}

bool CMOutfitTextureBuilder::LayLayer(CMImageSurface& canvas, const Design& design,
                                      const std::u16string& surface, const std::u16string& file,
                                      uint32_t width, uint32_t height, uint32_t x, uint32_t y, uint32_t tint)
{
    if (!LoadLayer(design, surface, file, width, height))
        return false;
    // Reached only after a successful load: the work surfaces are shared, so after a missing file
    // this one may still hold another design's picture.
    PlaceWhole(canvas, GetSurface(surface), x, y, tint);
    return true;
}

CMImageSurface& CMOutfitTextureBuilder::LoadShade(const std::u16string& surface, const std::u16string& file,
                                                  uint32_t width, uint32_t height)
{
    // Shading is not optional as a design's layer is: without the pack this throws, and a file
    // missing from the pack is not caught here either.
    if (gResourcePack == nullptr)
        throw CMExceptionFileNotFound(file);
    CMImageSurface& shade = GetSurface(surface);
    shade.LoadImage(*gResourcePack, file, width, height);
    return shade;
}

// The canvas comes back locked and needs a FinishCanvas. Steps that use the same name get the same
// surface, so one texture must be finished before the next is begun on it.
CMImageSurface& CMOutfitTextureBuilder::BeginCanvas(const std::u16string& name, bool clear)
{
    CMImageSurface& canvas = GetSurface(name);
    canvas.Lock();
    if (clear)
        canvas.FillRect(nullptr, 0);
    return canvas;
}

void CMOutfitTextureBuilder::FinishCanvas(CMImageSurface& canvas, uint32_t texture)
{
    // Unlocked before the copy. The picture stays on the canvas, so a step that goes on to a
    // second texture has to lock it again and clear or cover it.
    canvas.Unlock();
    m_textures[texture]->CopyFromSurface(canvas);
}

void CMOutfitTextureBuilder::BuildHelmetShell(const CMOutfit& outfit)
{
    if (IsUnchanged(outfit, kOutfitHelmet, {kHelmetShell}))
        return;
    const Design design = ChooseDesign(outfit, kOutfitHelmet);
    // The version is asked for only when the layers count; a design without usable layers takes
    // the newer layout.
    const bool oldLayout = design.layersUsed && m_definitions[kOutfitHelmet].GetVersion() == kOldLayout;
    const uint32_t shell = outfit.GetColour(kHelmetShell);

    CMImageSurface& canvas = BeginCanvas(u"512", true);
    canvas.FillRect(nullptr, shell);
    LayLayer(canvas, design, u"helmet-top", u"top.png", 512, 512, 0, 0);
    FinishCanvas(canvas, kHelmetTop);

    canvas.Lock();
    canvas.FillRect(nullptr, 0);
    // The bottom texture holds two halves of the shell, 146 rows each, at rows 0 and 256. The old
    // layout has them exchanged.
    const uint32_t yA = oldLayout ? 256 : 0;
    const uint32_t yB = oldLayout ? 0 : 256;
    Fill(canvas, 0, yA, 511, yA + 145, shell);
    Fill(canvas, 0, yB, 511, yB + 145, shell);
    if (LoadLayer(design, u"helmet-bottom", u"bottom.png", 1008, 146))
    {
        const CMImageSurface& bottom = GetSurface(u"helmet-bottom");
        // The strip of 1008 columns is wider than the texture, so it is cut into two pieces of
        // 512; columns 496 to 511 are in both, which lets the halves meet without a gap.
        PlaceColumns(canvas, bottom, 496, 1007, 0, yA);
        PlaceColumns(canvas, bottom, 0, 511, 0, yB);
    }
    // Row 256 starts the lower half in either layout, so this works whichever half lies there.
    BleedRows(canvas, 256, 248, 255);
    // Old designs need the finished picture flipped as well, so this comes after the pieces and
    // the bleed and turns the whole canvas at once.
    if (oldLayout)
        canvas.MirrorHorizontally();
    FinishCanvas(canvas, kHelmetBottom);
}

void CMOutfitTextureBuilder::BuildHelmetPadding(const CMOutfit& outfit)
{
    if (IsUnchanged(outfit, kOutfitHelmet, {kHelmetPadding}))
        return;
    const Design design = ChooseDesign(outfit, kOutfitHelmet);
    CMImageSurface& canvas = BeginCanvas(u"512", true);
    // Only columns 0 to 297 carry the padding, the width of its picture; the rest stays cleared.
    Fill(canvas, 0, 0, 297, 511, outfit.GetColour(kHelmetPadding));
    LayLayer(canvas, design, u"helmet-padding", u"padding.png", 298, 512, 0, 0);
    FinishCanvas(canvas, kHelmetPaddingTexture);
}

void CMOutfitTextureBuilder::BuildHelmetStrap(const CMOutfit& outfit)
{
    if (IsUnchanged(outfit, kOutfitHelmet, {kHelmetStrap}))
        return;
    const Design design = ChooseDesign(outfit, kOutfitHelmet);
    const uint32_t strap = outfit.GetColour(kHelmetStrap);
    CMImageSurface& canvas = BeginCanvas(u"256", true);
    // Bands 0 and 64 hold the outer side of the strap, bands 128 and 192 the inner side. The two
    // pictures are optional independently, so one side may be plain.
    FillBands(canvas, {0, 64}, strap);
    if (LoadLayer(design, u"helmet-strap", u"strap.png", 440, 48))
    {
        PlaceColumns(canvas, GetSurface(u"helmet-strap"), 0, 255, 0, 0);
        // The strip has 440 columns and a band 256, so the second piece starts at 440 - 256 = 184
        // and repeats columns 184 to 255 of the first.
        PlaceColumns(canvas, GetSurface(u"helmet-strap"), 184, 439, 0, 64);
    }
    FillBands(canvas, {128, 192}, strap);
    if (LoadLayer(design, u"helmet-strap-inner", u"strap-inner.png", 440, 48))
    {
        PlaceColumns(canvas, GetSurface(u"helmet-strap-inner"), 0, 255, 0, 128);
        PlaceColumns(canvas, GetSurface(u"helmet-strap-inner"), 184, 439, 0, 192);
    }
    // Once, after both sides are laid, because a gap takes rows from the band above and from the
    // one below.
    BleedBands(canvas);
    FinishCanvas(canvas, kHelmetStrapTexture);
}

void CMOutfitTextureBuilder::BuildGoggles(const CMOutfit& outfit)
{
    const CMOutfit& last = LastBuiltOutfit();
    // The transparency is no colour slot but goes into the visor's alpha, so it is compared
    // separately.
    if (IsUnchanged(outfit, kOutfitGoggles, {kGogglesFrame, kGogglesVisor},
                    outfit.GetVisorTransparency() == last.GetVisorTransparency()))
        return;
    const Design design = ChooseDesign(outfit, kOutfitGoggles);
    const uint32_t visor = VisorColour(outfit);
    const uint32_t frame = outfit.GetColour(kGogglesFrame);
    // Judged by the design chosen after the fallback: a custom @Template whose folder is missing
    // has become Default here and is drawn normally.
    const bool isTemplate = design.design.custom && design.design.name == u"@Template";

    CMImageSurface& canvas = BeginCanvas(u"512", true);
    if (isTemplate)
        Fill(canvas, 0, 0, 511, 239, visor);
    const bool visorLaid = LoadLayer(design, u"goggles-visor", u"visor.png", 512, 240);
    if (visorLaid)
    {
        if (isTemplate)
        {
            Fill(canvas, 0, 0, 511, 239, visor);
            // A template's visor picture keeps its own colours and lies over the visor colour; the
            // visor picture of another design is itself tinted with that colour, alpha included.
            PlaceWhole(canvas, GetSurface(u"goggles-visor"), 0, 0);
        }
        else
            PlaceWhole(canvas, GetSurface(u"goggles-visor"), 0, 0, visor);
    }
    // For a template the frame picture is not even loaded.
    const bool frameLaid = !isTemplate && LoadLayer(design, u"goggles-frame", u"frame.png", 512, 240);
    if (frameLaid)
        PlaceWhole(canvas, GetSurface(u"goggles-frame"), 0, 0, frame);
    // Keeps the visor area from staying cleared when the design offers neither picture. If only
    // the frame was laid, nothing is filled.
    if (!visorLaid && !frameLaid)
        Fill(canvas, 0, 0, 511, 239, visor);
    // The interior lies in rows 256 to 495 and takes the frame's colour as its tint; when it is
    // missing, those rows stay cleared.
    LayLayer(canvas, design, u"goggles-interior", u"interior.png", 512, 240, 0, 256, frame);
    // The 16 rows between the visor area and the interior are filled 8 from above and 8 from
    // below.
    BleedRows(canvas, 239, 240, 247);
    BleedRows(canvas, 256, 248, 255);
    BleedRows(canvas, 495, 496, 503);
    FinishCanvas(canvas, kGoggles);
}

void CMOutfitTextureBuilder::BuildGogglesStrap(const CMOutfit& outfit)
{
    if (IsUnchanged(outfit, kOutfitGoggles, {kGogglesStrap}))
        return;
    const Design design = ChooseDesign(outfit, kOutfitGoggles);
    CMImageSurface& canvas = BeginCanvas(u"256", true);
    FillBands(canvas, {0, 64, 128, 192}, outfit.GetColour(kGogglesStrap));
    if (LoadLayer(design, u"goggles-strap", u"strap.png", 758, 48))
    {
        const CMImageSurface& strap = GetSurface(u"goggles-strap");
        // The strip of 758 columns is spread over four bands of 256. The pieces overlap by 68, 81
        // and 117 columns, and the last ends at the strip's final column, 757.
        PlaceColumns(canvas, strap, 0, 255, 0, 0);
        PlaceColumns(canvas, strap, 188, 443, 0, 64);
        PlaceColumns(canvas, strap, 363, 618, 0, 128);
        PlaceColumns(canvas, strap, 502, 757, 0, 192);
    }
    BleedBands(canvas);
    FinishCanvas(canvas, kGoggleStrap);
}

void CMOutfitTextureBuilder::BuildFace(const CMOutfit& outfit)
{
    // No slots are listed, so only another design or a changed custom flag leads to a new face.
    if (IsUnchanged(outfit, kOutfitFace, {}))
        return;
    const Design design = ChooseDesign(outfit, kOutfitFace);
    CMImageSurface& canvas = BeginCanvas(u"512", true);
    // The face takes 416 rows from row 96 and the neck the 96 rows above it, together the full
    // 512.
    Fill(canvas, 0, 96, 511, 511, kSkin);
    Fill(canvas, 0, 0, 511, 95, kSkin);
    LayLayer(canvas, design, u"face", u"face.png", 512, 416, 0, 96);
    LayLayer(canvas, design, u"neck", u"neck.png", 512, 96, 0, 0);
    FinishCanvas(canvas, kFace);
}

void CMOutfitTextureBuilder::BuildCollar(const CMOutfit& outfit)
{
    if (IsUnchanged(outfit, kOutfitCollar, {kCollarMain}))
        return;
    const Design design = ChooseDesign(outfit, kOutfitCollar);
    const uint32_t colour = outfit.GetColour(kCollarMain);
    CMImageSurface& canvas = BeginCanvas(u"256", true);
    Fill(canvas, 4, 0, 255, 63, colour);
    Fill(canvas, 0, 128, 251, 191, colour);
    Fill(canvas, 0, 0, 3, 63, colour);
    Fill(canvas, 252, 128, 255, 191, colour);
    // The 480-column strip goes round the neck in two rows of the texture.
    auto placePieces = [&canvas](const CMImageSurface& strip, uint32_t mode)
    {
        // The upper row shows columns 0 to 251 from x = 4, the lower row columns 228 to 479 from x
        // = 0. The 4 columns left over in either row come from the strip's other end: column 479
        // stands directly left of column 0, as it does where the collar closes, so no seam shows.
        PlaceColumns(canvas, strip, 0, 251, 4, 0, mode);
        PlaceColumns(canvas, strip, 228, 479, 0, 128, mode);
        PlaceColumns(canvas, strip, 476, 479, 0, 0, mode);
        PlaceColumns(canvas, strip, 0, 3, 252, 128, mode);
    };
    if (LoadLayer(design, u"collar", u"collar.png", 480, 64))
        placePieces(GetSurface(u"collar"), kOver);
    // The shading is cut by the same pieces as the collar picture, so its folds fall on the same
    // places in both rows.
    placePieces(LoadShade(u"collar-shading", u"Textures\\collar.png", 480, 64), kAddSigned);
    // Rows 240 to 255 adjoin row 0 when the texture repeats, so they take its colours.
    BleedRows(canvas, 0, 240, 255);
    BleedRows(canvas, 63, 64, 79);
    BleedRows(canvas, 128, 112, 127);
    BleedRows(canvas, 191, 192, 207);
    FinishCanvas(canvas, kCollar);
}

void CMOutfitTextureBuilder::BuildSuit(const CMOutfit& outfit)
{
    const CMOutfit& last = LastBuiltOutfit();
    const uint32_t cut = outfit.GetSuitCut();
    // With cut 1 the rear sleeve colour is not used below, so a change of it alone causes no
    // rebuild.
    const bool rearEqual = cut == 1 || outfit.GetColour(kSuitSleevesRear) == last.GetColour(kSuitSleevesRear);
    if (IsUnchanged(outfit, kOutfitSuit,
                    {kSuitSleevesFront, kSuitPantsFront, kSuitPantsRear, kSuitEdges, kSuitZips},
                    rearEqual && cut == last.GetSuitCut()))
        return;
    const Design design = ChooseDesign(outfit, kOutfitSuit);
    const bool oldLayout = design.layersUsed && m_definitions[kOutfitSuit].GetVersion() == kOldLayout;
    const bool modern = cut != 0;
    const uint32_t sleevesFront = outfit.GetColour(kSuitSleevesFront);
    // The sleeves' outer quarters and the neckline change colours with the cut. In the classic cut
    // (0) they use the front and rear sleeve colours; otherwise the outer quarters take the front
    // sleeve colour and the neckline the two pants colours.
    const uint32_t a = modern ? sleevesFront : outfit.GetColour(kSuitSleevesRear);
    const uint32_t b = modern ? outfit.GetColour(kSuitPantsFront) : sleevesFront;
    const uint32_t c = modern ? outfit.GetColour(kSuitPantsRear) : outfit.GetColour(kSuitSleevesRear);
    const uint32_t edges = outfit.GetColour(kSuitEdges);
    const uint32_t zips = outfit.GetColour(kSuitZips);

    CMImageSurface& canvas = BeginCanvas(u"512", true);
    Fill(canvas, 0, 0, 127, 511, a);
    Fill(canvas, 128, 0, 255, 511, sleevesFront);
    Fill(canvas, 256, 0, 383, 511, sleevesFront);
    Fill(canvas, 384, 0, 511, 511, a);
    // The old layout has the left sleeve in the left half of the texture, the newer one the right
    // sleeve. The surface names tell only the half: "left-sleeve" may hold right-sleeve.png.
    const std::u16string firstSleeve = oldLayout ? u"left-sleeve.png" : u"right-sleeve.png";
    const std::u16string secondSleeve = oldLayout ? u"right-sleeve.png" : u"left-sleeve.png";
    LayLayer(canvas, design, u"left-sleeve", firstSleeve, 256, 512, 0, 0);
    LayLayer(canvas, design, u"right-sleeve", secondSleeve, 256, 512, 256, 0);
    Place(canvas,
          LoadShade(u"sleeves-shading",
                    modern ? u"Textures\\sleeves-modern.png" : u"Textures\\sleeves-classic.png", 512, 512),
          CMSurfaceRect{}, 0, 0, kAddSigned);
    // Edges and zips are laid after the shading, tinted with their own slots, so the shading does
    // not alter them.
    PlaceWhole(canvas, LoadShade(u"sleeves-edges", u"Textures\\sleeves-edges.png", 512, 512), 0, 0, edges);
    PlaceWhole(canvas, LoadShade(u"sleeves-zips", u"Textures\\sleeves-zips.png", 512, 512), 0, 0, zips);
    FinishCanvas(canvas, kSleeves);

    // The same canvas is used again for the neckline, so the sleeves must be cleared from it; they
    // are already in their texture.
    canvas.Lock();
    canvas.FillRect(nullptr, 0);
    Fill(canvas, 0, 0, 27, 255, c);
    Fill(canvas, 292, 0, 319, 255, c);
    Fill(canvas, 0, 256, 27, 511, b);
    Fill(canvas, 292, 256, 319, 511, b);
    // This block between the two neckline strips takes the pants colours in either cut.
    Fill(canvas, 64, 128, 255, 255, outfit.GetColour(kSuitPantsRear));
    Fill(canvas, 64, 256, 255, 383, outfit.GetColour(kSuitPantsFront));
    LayLayer(canvas, design, u"neckline", u"neckline.png", 320, 512, 0, 0);
    Place(canvas,
          LoadShade(u"neckline-shading",
                    modern ? u"Textures\\neckline-modern.png" : u"Textures\\neckline-classic.png", 512, 512),
          CMSurfaceRect{}, 0, 0, kAddSigned);
    PlaceWhole(canvas, LoadShade(u"neckline-edges", u"Textures\\neckline-edges.png", 320, 512), 0, 0, edges);
    PlaceWhole(canvas, LoadShade(u"neckline-zip", u"Textures\\neckline-zip.png", 320, 512), 0, 0, zips);
    // The bleeds come last so that they repeat shaded colours. The final one fills the rest of the
    // canvas from column 319 and covers what the 512-wide shading left there.
    BleedColumns(canvas, 27, 28, 43);
    BleedColumns(canvas, 292, 276, 291);
    BleedColumns(canvas, 319, 320, 511);
    FinishCanvas(canvas, kNeckline);
}

void CMOutfitTextureBuilder::BuildPants(const CMOutfit& outfit)
{
    const uint32_t edges = outfit.GetColour(kSuitEdges);
    const uint32_t zips = outfit.GetColour(kSuitZips);
    // Neither the cut nor the sleeve colours matter to the pants, so changing those rebuilds the
    // suit's textures but not this one.
    if (IsUnchanged(outfit, kOutfitSuit, {kSuitPantsFront, kSuitPantsRear, kSuitEdges, kSuitZips}))
        return;
    const Design design = ChooseDesign(outfit, kOutfitSuit);
    CMImageSurface& canvas = BeginCanvas(u"512", true);
    // The front takes the left half and the rear the right half. They meet at column 256 without a
    // gap, so there is nothing to bleed.
    Fill(canvas, 0, 0, 255, 511, outfit.GetColour(kSuitPantsFront));
    LayLayer(canvas, design, u"pants-front", u"pants-front.png", 256, 512, 0, 0);
    Fill(canvas, 256, 0, 511, 511, outfit.GetColour(kSuitPantsRear));
    LayLayer(canvas, design, u"pants-rear", u"pants-rear.png", 256, 512, 256, 0);
    Place(canvas, LoadShade(u"pants-shading", u"Textures\\pants.png", 512, 512), CMSurfaceRect{}, 0, 0,
          kAddSigned);
    PlaceWhole(canvas, LoadShade(u"pants-edges", u"Textures\\pants-edges.png", 512, 512), 0, 0, edges);
    PlaceWhole(canvas, LoadShade(u"pants-zips", u"Textures\\pants-zips.png", 512, 512), 0, 0, zips);
    FinishCanvas(canvas, kPants);
}

void CMOutfitTextureBuilder::BuildGloves(const CMOutfit& outfit)
{
    if (IsUnchanged(outfit, kOutfitGloves, {kGlovesMain, kGlovesPalm}))
        return;
    const Design design = ChooseDesign(outfit, kOutfitGloves);
    const uint32_t main = outfit.GetColour(kGlovesMain);
    const uint32_t palm = outfit.GetColour(kGlovesPalm);
    CMImageSurface& canvas = BeginCanvas(u"512", true);
    // The glove tops stand in the upper corners and the palms in the lower ones, flush with the
    // edges: 303 + 209 = 512, 301 + 211 = 512 and 271 + 241 = 512.
    Fill(canvas, 0, 0, 208, 255, main);
    Fill(canvas, 303, 0, 511, 255, main);
    Fill(canvas, 0, 271, 210, 511, palm);
    Fill(canvas, 301, 271, 511, 511, palm);
    LayLayer(canvas, design, u"lglove-top", u"lglove-top.png", 209, 256, 0, 0);
    LayLayer(canvas, design, u"lglove-bottom", u"lglove-bottom.png", 211, 241, 0, 271);
    LayLayer(canvas, design, u"rglove-top", u"rglove-top.png", 209, 256, 303, 0);
    LayLayer(canvas, design, u"rglove-bottom", u"rglove-bottom.png", 211, 241, 301, 271);
    Place(canvas, LoadShade(u"gloves-shading", u"Textures\\gloves.png", 512, 512), CMSurfaceRect{}, 0, 0,
          kAddSigned);
    // Limited to the rows of the piece, because the tops are 209 columns wide and the palms 211; a
    // bleed over the full height would write into the other pair.
    canvas.FillColumnsFrom(208, 209, 216, 0, 255);
    canvas.FillColumnsFrom(303, 295, 302, 0, 255);
    canvas.FillColumnsFrom(210, 211, 218, 271, 511);
    canvas.FillColumnsFrom(301, 293, 300, 271, 511);
    // After the column bleeds, so that the widened pieces are continued downwards and upwards
    // including their corners.
    BleedRows(canvas, 255, 256, 262);
    BleedRows(canvas, 271, 265, 270);
    FinishCanvas(canvas, kGloves);
}

void CMOutfitTextureBuilder::BuildBoots(const CMOutfit& outfit)
{
    if (IsUnchanged(outfit, kOutfitBoots, {kBootsMain, kBootsOutsole}))
        return;
    const Design design = ChooseDesign(outfit, kOutfitBoots);
    // Loaded once and laid on both boots; the layers loaded in the loop go to other surfaces and
    // leave it intact.
    const CMImageSurface& straps = LoadShade(u"leg-straps", u"Textures\\leg-straps.png", 256, 256);
    struct Boot
    {
        const char16_t* prefix;
        uint32_t texture;
    };
    for (const Boot& boot : {Boot{u"lboot", kLeftBoot}, Boot{u"rboot", kRightBoot}})
    {
        const std::u16string top = std::u16string(boot.prefix) + u"-top";
        const std::u16string bottom = std::u16string(boot.prefix) + u"-bottom";
        CMImageSurface& canvas = BeginCanvas(u"256", true);
        Fill(canvas, 0, 0, 145, 255, outfit.GetColour(kBootsMain));
        Fill(canvas, 167, 0, 255, 255, outfit.GetColour(kBootsOutsole));
        LayLayer(canvas, design, top, top + u".png", 146, 256, 0, 0);
        LayLayer(canvas, design, bottom, bottom + u".png", 89, 256, 167, 0);
        // Laid over the boot and before the bleeds, so that the repeated columns include the
        // straps.
        PlaceWhole(canvas, straps, 0, 0);
        BleedColumns(canvas, 145, 146, 153);
        BleedColumns(canvas, 167, 159, 166);
        FinishCanvas(canvas, boot.texture);
    }
}

void CMOutfitTextureBuilder::BuildBindings(const CMOutfit& outfit)
{
    // One test covers both bindings with their stick and clip, so a change in one of the four
    // slots composes them all again.
    if (IsUnchanged(outfit, kOutfitBindings, {kBindingsFront, kBindingsRear, kBindingsStick, kBindingsClip}))
        return;
    const Design design = ChooseDesign(outfit, kOutfitBindings);
    BuildBinding(design, outfit, u"left-binding", kLeftBindingFront, kLeftBindingRear);
    BuildBinding(design, outfit, u"right-binding", kRightBindingFront, kRightBindingRear);
}

void CMOutfitTextureBuilder::BuildBinding(const Design& design, const CMOutfit& outfit,
                                          const std::u16string& prefix, uint32_t frontTexture,
                                          uint32_t rearTexture)
{
    const uint32_t front = outfit.GetColour(kBindingsFront);
    CMImageSurface& frontCanvas = BeginCanvas(u"128", false);
    // The top part has 85 rows, 0 to 84, and the interior 16, 112 to 127; the bleeds below repeat
    // their facing edges by 8 rows.
    Fill(frontCanvas, 0, 0, 127, 84, front);
    Fill(frontCanvas, 0, 112, 127, 127, front);
    LayLayer(frontCanvas, design, prefix + u"-front-top", prefix + u"-front-top.png", 128, 85, 0, 0);
    LayLayer(frontCanvas, design, prefix + u"-front-interior", prefix + u"-front-interior.png", 128, 16, 0,
             112);
    BleedRows(frontCanvas, 84, 85, 92);
    BleedRows(frontCanvas, 112, 104, 111);
    FinishCanvas(frontCanvas, frontTexture);

    CMImageSurface& rearCanvas = BeginCanvas(u"256", true);
    rearCanvas.FillRect(nullptr, outfit.GetColour(kBindingsRear));
    LayLayer(rearCanvas, design, prefix + u"-rear-top", prefix + u"-rear-top.png", 132, 256, 0, 0);
    if (LoadLayer(design, prefix + u"-rear-sides", prefix + u"-rear-sides.png", 512, 32))
    {
        // The two sides lie across the texture, one source row per column.
        const CMImageSurface& sides = GetSurface(prefix + u"-rear-sides");
        // Columns 0 to 255 of the strip become the 256 rows of texture columns 160 to 191; the
        // second half goes to columns 224 to 255 in the same way.
        Place(rearCanvas, sides, Pixels(sides, 0, 0, 255, 31), 160, 0, kOver, kNoTint, true);
        Place(rearCanvas, sides, Pixels(sides, 256, 0, 511, 31), 224, 0, kOver, kNoTint, true);
    }
    BleedColumns(rearCanvas, 131, 132, 139);
    BleedColumns(rearCanvas, 160, 152, 159);
    BleedColumns(rearCanvas, 191, 192, 199);
    BleedColumns(rearCanvas, 224, 216, 223);
    FinishCanvas(rearCanvas, rearTexture);

    // Stick and clip are plain colours, and the fill covers the whole canvas, so it needs no
    // clearing before either of them.
    CMImageSurface& plain = BeginCanvas(u"32", false);
    plain.FillRect(nullptr, outfit.GetColour(kBindingsStick));
    FinishCanvas(plain, kBindingStick);
    plain.Lock();
    plain.FillRect(nullptr, outfit.GetColour(kBindingsClip));
    FinishCanvas(plain, kBindingClip);
}

void CMOutfitTextureBuilder::BuildSkis(const CMOutfit& outfit)
{
    if (IsUnchanged(outfit, kOutfitSkis, {kSkisTop, kSkisBottom, kSkisSides}))
        return;
    const Design design = ChooseDesign(outfit, kOutfitSkis);
    if (gResourcePack == nullptr)
        throw CMExceptionFileNotFound(u"Textures\\ski-grooving.png");
    // Both skis use this picture, so it is loaded before the first BuildSki. It keeps its own
    // size; PlaceSkiPieces cuts it by fractions of its height.
    GetSurface(u"ski-grooving").LoadImageNativeSize(*gResourcePack, u"Textures\\ski-grooving.png");
    BuildSki(design, outfit, kLeftSki, u"lski");
    BuildSki(design, outfit, kRightSki, u"rski");
}

void CMOutfitTextureBuilder::BuildSki(const Design& design, const CMOutfit& outfit, uint32_t texture,
                                      const std::u16string& prefix)
{
    CMImageSurface& canvas = BeginCanvas(u"1024", true);
    for (const CMSkiGroup& group : kSkiGroups)
    {
        const uint32_t colour = outfit.GetColour(group.slot);
        for (uint32_t piece = 0; piece < 3; ++piece)
            Fill(canvas, group.x[piece], kSkiPieces[piece].y, group.x[piece] + group.width - 1, 1023, colour);
        const std::u16string surface = prefix + u"-" + group.layer;
        if (LoadLayer(design, surface, surface + u".png", group.width, 2894))
            PlaceSkiPieces(canvas, GetSurface(surface), group.x, kOver);
        // The grooves belong to the running surface only. They go over the design's picture, so
        // they show on it as well as on the plain colour.
        if (group.slot == kSkisBottom)
            PlaceSkiPieces(canvas, GetSurface(u"ski-grooving"), group.x, kAddSigned);
    }
    // Must run before the end pictures are drawn: the bleed left of column 4 covers columns 0 to 3
    // over the full height and would overwrite their left edge.
    for (const CMSkiGroup& group : kSkiGroups)
    {
        for (uint32_t x0 : group.x)
        {
            BleedColumns(canvas, x0, x0 - 4, x0 - 1);
            BleedColumns(canvas, x0 + group.width - 1, x0 + group.width, x0 + group.width + 3);
        }
    }
    // The ski's ends lie in the rows left free above the first piece: the rear in rows 0 to 7, the
    // front in rows 32 and 33.
    Fill(canvas, 0, 0, 121, 7, outfit.GetColour(kSkisSides));
    LayLayer(canvas, design, prefix + u"-rear", prefix + u"-rear.png", 122, 8, 0, 0);
    Fill(canvas, 0, 32, 61, 33, outfit.GetColour(kSkisSides));
    LayLayer(canvas, design, prefix + u"-front", prefix + u"-front.png", 62, 2, 0, 32);
    // Rows are bled first; the column bleeds then take in the added rows (0 to 11 and 28 to 37),
    // which fills the outer corners too.
    canvas.FillRowsFrom(7, 8, 11, 0, 121);
    canvas.FillRowsFrom(32, 28, 31, 0, 61);
    canvas.FillRowsFrom(33, 34, 37, 0, 61);
    canvas.FillColumnsFrom(121, 122, 125, 0, 11);
    canvas.FillColumnsFrom(61, 62, 65, 28, 37);
    FinishCanvas(canvas, texture);
}
