#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "core/xml_element.h"

// The nine textured parts of a jumper's outfit, in file order.
enum CMOutfitPart : uint32_t
{
    kOutfitHelmet = 0,
    kOutfitGoggles = 1,
    kOutfitFace = 2,
    kOutfitCollar = 3,
    kOutfitSuit = 4,
    kOutfitGloves = 5,
    kOutfitBoots = 6,
    kOutfitBindings = 7,
    kOutfitSkis = 8,
};
constexpr uint32_t kOutfitPartCount = 9;

// The 24 colour slots of an outfit.
enum CMOutfitColour : uint32_t
{
    kHelmetShell = 0,
    kHelmetPadding,
    kHelmetStrap,
    kGogglesFrame,
    kGogglesVisor,
    kGogglesStrap,
    kCollarMain,
    kSuitSleevesFront,
    kSuitSleevesRear,
    kSuitPantsFront,
    kSuitPantsRear,
    kSuitEdges,
    kSuitZips,
    kGlovesMain,
    kGlovesPalm,
    kBootsMain,
    kBootsOutsole,
    kBindingsFront,
    kBindingsRear,
    kBindingsStick,
    kBindingsClip,
    kSkisTop,
    kSkisBottom,
    kSkisSides,
};
constexpr uint32_t kOutfitColourCount = 24;

// The look of one jumper: 24 ARGB colours, a design per part, the suit cut
// and the visor's transparency. A plain value, kept inside every record that
// shows a jumper and stored as an "outfit" element.
class CMOutfit
{
public:
    static constexpr const char16_t* kVersion = u"HVR4-1.11.0";

    // The defaults.
    CMOutfit();
    virtual ~CMOutfit() = default;

    void SetDefaults();
    void CopyFrom(const CMOutfit& other);

    // The slot is not checked: callers pass 0 to 23.
    uint32_t GetColour(uint32_t slot) const { return m_colours[slot]; }
    void SetColour(uint32_t slot, uint32_t argb) { m_colours[slot] = argb; }

    // The design name of a part (empty: plain colours) and whether it is one of
    // the user's own. A name that could not serve as a folder name throws
    // CMExceptionInvalidFile "Invalid file: Invalid outfit texture name "name"".
    const std::u16string& GetTexture(uint32_t part) const { return m_textures[part]; }
    bool IsTextureCustom(uint32_t part) const { return m_custom[part]; }
    void SetTexture(uint32_t part, const std::u16string& name, bool custom);

    // 0 classic, 1 modern.
    uint32_t GetSuitCut() const { return m_suitCut; }
    void SetSuitCut(uint32_t cut) { m_suitCut = cut; }
    // 0 to 1 when read from a file; the setter does not clamp.
    float GetVisorTransparency() const { return m_visorTransparency; }
    void SetVisorTransparency(float value) { m_visorTransparency = value; }

    // New opaque colours from a generator seeded from the clock; designs, cut
    // and visor stay.
    void Randomize();

    // Fills the outfit from an "outfit" element, starting from the defaults.
    // Another tag: CMExceptionInvalidFile "Invalid file: "; another version:
    // CMExceptionInvalidVersion "Invalid version: " (callers that know the
    // file name their own errors). Missing attributes and unreadable values
    // throw the XML readers' errors; what was read before stays.
    void Read(const CMXmlElement& element);
    // Fills the outfit from the "colors" element of older files; any other
    // tag leaves the defaults.
    void ReadLegacyColors(const CMXmlElement& element);
    // A new "outfit" element; the caller owns it.
    std::unique_ptr<CMXmlElement> Write() const;

    // An outfit file through the plain reader and writer. Invalid content is
    // reported as "Invalid file: " + path or "Invalid version: " + path.
    void LoadFile(const std::u16string& path);
    void SaveFile(const std::u16string& path) const;

    // The per-part forms of the texture accessors.
    void SetHelmetTexture(const std::u16string& name, bool custom)
    {
        SetTexture(kOutfitHelmet, name, custom);
    }
    void SetGogglesTexture(const std::u16string& name, bool custom)
    {
        SetTexture(kOutfitGoggles, name, custom);
    }
    void SetFaceTexture(const std::u16string& name, bool custom) { SetTexture(kOutfitFace, name, custom); }
    void SetCollarTexture(const std::u16string& name, bool custom)
    {
        SetTexture(kOutfitCollar, name, custom);
    }
    void SetSuitTexture(const std::u16string& name, bool custom) { SetTexture(kOutfitSuit, name, custom); }
    void SetGlovesTexture(const std::u16string& name, bool custom)
    {
        SetTexture(kOutfitGloves, name, custom);
    }
    void SetBootsTexture(const std::u16string& name, bool custom) { SetTexture(kOutfitBoots, name, custom); }
    void SetBindingsTexture(const std::u16string& name, bool custom)
    {
        SetTexture(kOutfitBindings, name, custom);
    }
    void SetSkisTexture(const std::u16string& name, bool custom) { SetTexture(kOutfitSkis, name, custom); }
    const std::u16string& GetHelmetTexture() const { return GetTexture(kOutfitHelmet); }
    const std::u16string& GetGogglesTexture() const { return GetTexture(kOutfitGoggles); }
    const std::u16string& GetFaceTexture() const { return GetTexture(kOutfitFace); }
    const std::u16string& GetCollarTexture() const { return GetTexture(kOutfitCollar); }
    const std::u16string& GetSuitTexture() const { return GetTexture(kOutfitSuit); }
    const std::u16string& GetGlovesTexture() const { return GetTexture(kOutfitGloves); }
    const std::u16string& GetBootsTexture() const { return GetTexture(kOutfitBoots); }
    const std::u16string& GetBindingsTexture() const { return GetTexture(kOutfitBindings); }
    const std::u16string& GetSkisTexture() const { return GetTexture(kOutfitSkis); }
    bool IsHelmetTextureCustom() const { return IsTextureCustom(kOutfitHelmet); }
    bool IsGogglesTextureCustom() const { return IsTextureCustom(kOutfitGoggles); }
    bool IsFaceTextureCustom() const { return IsTextureCustom(kOutfitFace); }
    bool IsCollarTextureCustom() const { return IsTextureCustom(kOutfitCollar); }
    bool IsSuitTextureCustom() const { return IsTextureCustom(kOutfitSuit); }
    bool IsGlovesTextureCustom() const { return IsTextureCustom(kOutfitGloves); }
    bool IsBootsTextureCustom() const { return IsTextureCustom(kOutfitBoots); }
    bool IsBindingsTextureCustom() const { return IsTextureCustom(kOutfitBindings); }
    bool IsSkisTextureCustom() const { return IsTextureCustom(kOutfitSkis); }

private:
    void ReadPart(uint32_t part, const CMXmlElement& element);

    uint32_t m_colours[kOutfitColourCount];
    std::u16string m_textures[kOutfitPartCount];
    bool m_custom[kOutfitPartCount];
    uint32_t m_suitCut;
    float m_visorTransparency;
};

// The element name of a part ("helmet" ... "skis").
const char16_t* GetOutfitPartName(uint32_t part);
