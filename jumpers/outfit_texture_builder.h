#pragma once

#include <cstdint>
#include <initializer_list>
#include <map>
#include <string>

#include "engine/graphics/resource.h"
#include "jumpers/outfit.h"
#include "jumpers/outfit_part_definitions.h"

class CMRenderDevice;
class CMImageSurface;
class CMTexture;

// Turns an outfit into the 22 named textures that dress the 3-D jumper
// ("%helmet-top" ... "%right-binding-rear"). Each is composed on a 32-bit
// canvas from the outfit's colours, the picture layers of the part's design
// (when its definition lets them count), shading layers of the archive and
// edge bleeding, then copied into its texture.
//
// The textures are shared by name, and so is the outfit built last by any
// builder (GetLastBuiltOutfit): a builder that has built before recomposes
// only the steps whose inputs differ from it, while a new builder composes
// everything once. Layers that do not exist, designs without a usable
// definition and missing design folders only leave plain colours; other read
// errors, image failures (a layer that cannot be decoded) and a missing
// shading layer end Build with the exception, and the outfit built last stays
// what it was. The textures composed before the failure then show neither
// outfit, so the next Build of any builder composes every texture again.
class CMOutfitTextureBuilder
{
public:
    static constexpr uint32_t kTextureCount = 22;

    explicit CMOutfitTextureBuilder(CMRenderDevice* device);
    virtual ~CMOutfitTextureBuilder();
    CMOutfitTextureBuilder(const CMOutfitTextureBuilder&) = delete;
    CMOutfitTextureBuilder& operator=(const CMOutfitTextureBuilder&) = delete;

    void Build(const CMOutfit& outfit);

    // Registers the work surface name-WxH under the name. The work surfaces
    // are made once for the process and shared by all builders; a builder
    // loads its layers into them afresh.
    void AddSurface(const std::u16string& name, uint32_t width, uint32_t height);
    // An unregistered name: CMExceptionInvalidData "Surface not found".
    CMImageSurface& GetSurface(const std::u16string& name) const;

    // The texture names, in the order of their steps.
    static const char16_t* GetTextureName(uint32_t index);
    // The texture side in pixels (square).
    static uint32_t GetTextureSize(uint32_t index);
    // The outfit of the last completed Build of any builder (the defaults
    // before the first).
    static const CMOutfit& GetLastBuiltOutfit();

private:
    // A part's design as one step sees it.
    struct Design
    {
        uint32_t part;
        CMOutfitPartDesign design;
        bool layersUsed;
    };

    void BuildHelmetShell(const CMOutfit& outfit);
    void BuildHelmetPadding(const CMOutfit& outfit);
    void BuildHelmetStrap(const CMOutfit& outfit);
    void BuildGoggles(const CMOutfit& outfit);
    void BuildGogglesStrap(const CMOutfit& outfit);
    void BuildFace(const CMOutfit& outfit);
    void BuildCollar(const CMOutfit& outfit);
    void BuildSuit(const CMOutfit& outfit);
    void BuildPants(const CMOutfit& outfit);
    void BuildGloves(const CMOutfit& outfit);
    void BuildBoots(const CMOutfit& outfit);
    void BuildBindings(const CMOutfit& outfit);
    void BuildBinding(const Design& design, const CMOutfit& outfit, const std::u16string& prefix,
                      uint32_t frontTexture, uint32_t rearTexture);
    void BuildSkis(const CMOutfit& outfit);
    void BuildSki(const Design& design, const CMOutfit& outfit, uint32_t texture,
                  const std::u16string& prefix);

    // True when the step may keep its textures: not the first build, and the
    // part's design and the given colours equal those of the outfit built
    // last (`othersEqual` covers the step's other inputs).
    bool IsUnchanged(const CMOutfit& outfit, uint32_t part, std::initializer_list<uint32_t> colours,
                     bool othersEqual = true) const;
    Design ChooseDesign(const CMOutfit& outfit, uint32_t part);
    // Loads a layer of the design into its work surface: false when the
    // layers are not used or the file does not exist.
    bool LoadLayer(const Design& design, const std::u16string& surface, const std::u16string& file,
                   uint32_t width, uint32_t height);
    // Loads a layer and lays it whole with its top-left corner at (x, y),
    // tinted unless the tint is 0xffffffff; false when it was not laid.
    bool LayLayer(CMImageSurface& canvas, const Design& design, const std::u16string& surface,
                  const std::u16string& file, uint32_t width, uint32_t height, uint32_t x, uint32_t y,
                  uint32_t tint = 0xffffffffu);
    // Loads a shading layer of the archive into its work surface.
    CMImageSurface& LoadShade(const std::u16string& surface, const std::u16string& file, uint32_t width,
                              uint32_t height);
    CMImageSurface& BeginCanvas(const std::u16string& name, bool clear);
    void FinishCanvas(CMImageSurface& canvas, uint32_t texture);

    CMResourceRef<CMTexture> m_textures[kTextureCount];
    CMCachedXmlFile m_definitions[kOutfitPartCount];
    bool m_firstBuild = true;
    std::map<std::u16string, CMResourceRef<CMImageSurface>> m_surfaces;
};
