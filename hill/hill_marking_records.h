#pragma once

#include <cstdint>
#include <set>
#include <string>

#include "hill/hill_attribute.h"

// The markings of the landing hill: painted labels, the standard marking
// lines and distance numbers, the file's own lines and banners, and the
// distance boards. Filled by the hill loader from the dhill element; values
// only, nothing is checked. Each lists its attributes, in the file's order, in
// its kAttributes table.
//
// refd, refd1, refd2 hold reference-distance ids ("", "k", "hs", "p", "f")
// that the builders add to d, d1, d2; refz, refz1, refz2 hold profile ids.

// A text painted on the landing hill; one per season.
class CMHillLabel
{
public:
    // summer: 1 for the summer label, 0 for the winter one. text has line
    // breaks where the file wrote "|"; alignment is "center", "left" or "right".
    void Set(int32_t summer, float d, const std::u16string& text, float textsize, uint32_t colour,
             const std::u16string& alignment, float z, const std::u16string& refz,
             const std::u16string& refd);
    // The label's attributes for the season set before: each season has its
    // own default colour and distance.
    static const CMHillAttributeTable<CMHillLabel> kAttributes;
    void SetSummer(int32_t summer) { m_summer = summer; }

    float GetD() const { return m_d; }
    int32_t GetSummer() const { return m_summer; }
    bool IsSummer() const { return m_summer != 0; }
    const std::u16string& GetText() const { return m_text; }
    float GetTextSize() const { return m_textsize; }
    uint32_t GetColour() const { return m_colour; }
    const std::u16string& GetAlignment() const { return m_alignment; }
    float GetZ() const { return m_z; }
    const std::u16string& GetRefZ() const { return m_refz; }
    const std::u16string& GetRefD() const { return m_refd; }

private:
    bool IsWinter() const { return m_summer == 0; }
    // A colour without alpha takes the season's.
    void AddSeasonAlpha();

    float m_d = 0.0f;
    int32_t m_summer = 0;
    std::u16string m_text;
    float m_textsize = 0.0f;
    uint32_t m_colour = 0;
    std::u16string m_alignment;
    float m_z = 0.0f;
    std::u16string m_refz;
    std::u16string m_refd;
};

// The range of the standard marking lines per season, in metres.
class CMHillMarkingLines
{
public:
    virtual ~CMHillMarkingLines() = default;

    static const CMHillAttributeTable<CMHillMarkingLines> kAttributes;

    int32_t GetSummerMin() const { return m_summerMin; }
    int32_t GetSummerMax() const { return m_summerMax; }
    int32_t GetWinterMin() const { return m_winterMin; }
    int32_t GetWinterMax() const { return m_winterMax; }

private:
    int32_t m_summerMin = 0;
    int32_t m_summerMax = 0;
    int32_t m_winterMin = 0;
    int32_t m_winterMax = 0;
};

// The distance number boards: the range (0 = not given) and the board
// heights of ordinary numbers (h1) and of the K and HS numbers (h2).
class CMHillDistanceNumbers
{
public:
    virtual ~CMHillDistanceNumbers() = default;

    static const CMHillAttributeTable<CMHillDistanceNumbers> kAttributes;

    int32_t GetMin() const { return m_min; }
    int32_t GetMax() const { return m_max; }
    float GetH1() const { return m_h1; }
    float GetH2() const { return m_h2; }

private:
    int32_t m_min = 0;
    int32_t m_max = 0;
    float m_h1 = 0.5f;
    float m_h2 = 0.75f;
};

// A custom marking line: "summer" (a summer line), "spray" (a winter spray
// line) or "twigs" (a winter twig row).
class CMHillCustomLine
{
public:
    virtual ~CMHillCustomLine() = default;

    // The line's attributes for the type set before.
    static const CMHillAttributeTable<CMHillCustomLine> kAttributes;
    void SetType(const std::u16string& type) { m_type = type; }

    const std::u16string& GetType() const { return m_type; }
    float GetD() const { return m_d; }
    float GetD1() const { return m_d1; }
    float GetD2() const { return m_d2; }
    float GetZ1() const { return m_z1; }
    float GetZ2() const { return m_z2; }
    const std::u16string& GetRefZ1() const { return m_refz1; }
    const std::u16string& GetRefZ2() const { return m_refz2; }
    float GetWidth() const { return m_w; }
    uint32_t GetColour() const { return m_c; }
    float GetStep() const { return m_step; }
    int32_t GetCount() const { return m_count; }
    const std::u16string& GetRefD() const { return m_refd; }
    const std::u16string& GetRefD1() const { return m_refd1; }
    const std::u16string& GetRefD2() const { return m_refd2; }
    float GetFade1() const { return m_fade1; }
    float GetFade2() const { return m_fade2; }
    float GetSize() const { return m_size; }
    float GetSpace() const { return m_space; }
    bool IsForceDetailed() const { return m_forceDetailed; }

private:
    // Spray lines fade at their ends; twig rows have neither width nor
    // colour but twig sizes.
    bool IsSpray() const { return m_type == u"spray"; }
    bool IsTwigs() const { return m_type == u"twigs"; }
    bool IsPainted() const { return !IsTwigs(); }

    std::u16string m_type;
    float m_d = 0.0f;
    float m_d1 = 0.0f;
    float m_d2 = 0.0f;
    float m_z1 = 0.0f;
    float m_z2 = 0.0f;
    std::u16string m_refz1;
    std::u16string m_refz2;
    float m_w = 0.0f;
    uint32_t m_c = 0;
    float m_step = 0.0f;
    int32_t m_count = 1;
    std::u16string m_refd;
    std::u16string m_refd1;
    std::u16string m_refd2;
    float m_fade1 = 0.0f;
    float m_fade2 = 0.0f;
    float m_size = 0.0f;
    float m_space = 0.0f;
    bool m_forceDetailed = false;
};

// A custom banner or (grass set) a summer grass strip beside the landing hill.
class CMHillCustomBanner
{
public:
    virtual ~CMHillCustomBanner() = default;

    // The banner's attributes for the kind set before; grass has no colour.
    static const CMHillAttributeTable<CMHillCustomBanner> kAttributes;
    // "summer" or "winter".
    void SetSeason(const std::u16string& season) { m_season = season; }
    void SetGrass(bool on) { m_grass = on; }

    const std::u16string& GetSeason() const { return m_season; }
    // "left", "right", "both" or "custom".
    const std::u16string& GetSide() const { return m_side; }
    float GetD1() const { return m_d1; }
    float GetD2() const { return m_d2; }
    float GetWidth() const { return m_w; }
    float GetMargin() const { return m_margin; }
    uint32_t GetColour() const { return m_c; }
    const std::u16string& GetRefD1() const { return m_refd1; }
    const std::u16string& GetRefD2() const { return m_refd2; }
    float GetZ1() const { return m_z1; }
    float GetZ2() const { return m_z2; }
    const std::u16string& GetRefZ1() const { return m_refz1; }
    const std::u16string& GetRefZ2() const { return m_refz2; }
    bool IsGrass() const { return m_grass; }

private:
    bool IsBanner() const { return !m_grass; }

    std::u16string m_season;
    std::u16string m_side = u"custom";
    float m_d1 = 0.0f;
    float m_d2 = 0.0f;
    float m_w = 0.0f;
    float m_margin = 0.0f;
    uint32_t m_c = 0;
    std::u16string m_refd1;
    std::u16string m_refd2;
    float m_z1 = 0.0f;
    float m_z2 = 0.0f;
    std::u16string m_refz1;
    std::u16string m_refz2;
    bool m_grass = false;
};

// Distance boards on poles beside the landing hill, one per distance of the
// set (metres along the landing profile). The loader writes the fields
// directly; the distance-marker builder reads them.
struct CMHillDistanceMarker
{
    // All but the distance sets, which the loader parses.
    static const CMHillAttributeTable<CMHillDistanceMarker> kAttributes;
    // 0 to 6.
    void ClampDigits();

    std::u16string refz;
    std::u16string refy;
    std::set<uint32_t> distances;
    float r1 = 0.0f;
    float r1b = 0.0f;
    float r2 = 0.0f;
    float r2b = 0.0f;
    int32_t edges = 0;
    bool smooth = false;
    float thickness = 0.0f;
    float dx = 0.0f;
    float dy = 0.0f;
    float dz = 0.0f;
    float nz = 0.0f;
    float ny = 0.0f;
    float fontSize = 0.0f;
    uint32_t fontColor = 0;
    bool rear = false;
    uint32_t frontColor = 0;
    uint32_t rearColor = 0;
    uint32_t sideColor = 0;
    float angle = 0.0f;
    bool invert = false;
    // 0 to 6.
    int32_t digits = 0;
    std::u16string label;
    float zbias = 0.0f;
    bool pole = false;
    float poleR = 0.0f;
    float poleRb = 0.0f;
    int32_t poleEdges = 0;
    bool poleSmooth = false;
    float poleDheight = 0.0f;
    float poleDdepth = 0.0f;
    uint32_t poleColor = 0;
};
