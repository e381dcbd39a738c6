#pragma once

#include <cstdint>
#include <string>

#include "hill/hill_attribute.h"
#include "hill/hill_lamp_light.h"
#include "hill/hill_material.h"

// Records of the inrun's fittings, filled by the hill loader from the children
// of the hill file's inrun element (the inrun lights from the top-level lights
// element). They hold values only: no record checks what it is given, and
// the scenery builders and the 3-D view use them as stored.
//
// Fields named refy, refz hold profile ids ("terrain" for the terrain, empty
// for none); x1 and x2 are absolute (the loader has added the x references).
// Each record read from attributes lists them, in the file's order, in its
// kAttributes table.

// A row of lights along the inrun.
class CMHillInrunLights : public CMHillLampLight
{
public:
    CMHillInrunLights() : CMHillLampLight(0.2f, 0.18f, 0.16f, 0.1f, 10.0f) {}

    static const CMHillAttributeTable<CMHillInrunLights> kAttributes;

    const std::u16string& GetRefY() const { return m_refy; }
    const std::u16string& GetRefZ() const { return m_refz; }
    float GetStep() const { return m_step; }
    float GetL() const { return m_l; }
    float GetH() const { return m_h; }
    float GetN() const { return m_n; }
    float GetD() const { return m_d; }
    float GetX1() const { return m_x1; }
    float GetX2() const { return m_x2; }
    bool IsDay() const { return m_day; }
    float GetZMargin() const { return m_zmargin; }

private:
    std::u16string m_refy;
    std::u16string m_refz;
    float m_step = 5.0f;
    float m_l = 2.0f;
    float m_h = 0.3f;
    float m_n = 0.0f;
    float m_d = 0.0f;
    float m_x1 = 0.0f;
    float m_x2 = 100.0f;
    bool m_day = true;
    float m_zmargin = 0.05f;
};

// The guard rails of the inrun: z2 the left one, z1 the right one; the start
// bar spans between the legacy values.
class CMHillGuardrail
{
public:
    static const CMHillAttributeTable<CMHillGuardrail> kAttributes;

    float GetZ1() const { return m_z1; }
    float GetZ2() const { return m_z2; }
    float GetLegacyZ1() const { return m_legacyZ1; }
    float GetLegacyZ2() const { return m_legacyZ2; }
    float GetX() const { return m_x; }

private:
    float m_z1 = -2.0f;
    float m_z2 = 2.0f;
    float m_legacyZ1 = -2.0f;
    // Not +2: a record made without its element keeps this.
    float m_legacyZ2 = -2.0f;
    float m_x = 0.0f;
};

// The lateral positions of the inrun's twig rows (left, right).
struct CMHillTwigs
{
    static const CMHillAttributeTable<CMHillTwigs> kAttributes;

    float lz = 0.0f;
    float rz = 0.0f;
};

// The frame that closes the inrun at the table edge; materials 0 to 3.
class CMHillFrame
{
public:
    // The frame's values; its materials are read apart.
    static const CMHillAttributeTable<CMHillFrame> kAttributes;

    float GetBy() const { return m_by; }
    float GetBh() const { return m_bh; }
    float GetBdlz() const { return m_bdlz; }
    float GetBdrz() const { return m_bdrz; }
    bool HasSnow() const { return m_snow; }
    bool HasTopSnow() const { return m_topsnow; }
    bool HasLeft() const { return m_left; }
    bool HasRight() const { return m_right; }
    // index 0 to 3.
    CMHillMaterial& GetMaterial(uint32_t index) { return m_materials[index]; }
    const CMHillMaterial& GetMaterial(uint32_t index) const { return m_materials[index]; }

private:
    float m_by = 0.0f;
    float m_bh = 1.5f;
    float m_bdlz = 0.0f;
    float m_bdrz = 0.0f;
    bool m_snow = false;
    bool m_topsnow = true;
    bool m_left = false;
    bool m_right = false;
    CMHillMaterial m_materials[4];
};

// The track laid in the inrun.
class CMHillTrack
{
public:
    static const CMHillAttributeTable<CMHillTrack> kAttributes;

    const std::u16string& GetType() const { return m_type; }
    bool HasSnow() const { return m_snow; }

private:
    std::u16string m_type = u"default";
    bool m_snow = true;
};

// The flag at the inrun: pole and cloth.
class CMHillFlag
{
public:
    static const CMHillAttributeTable<CMHillFlag> kAttributes;

    // Stores hf x pf in place of pf.
    void Set(float x, float z, float hf, float pf, float hp, float rb, float rt, const std::u16string& tf,
             const std::u16string& mf, const std::u16string& tp, const std::u16string& mp, uint32_t cp);

    float GetX() const { return m_x; }
    float GetZ() const { return m_z; }
    // hf x pf.
    float GetHfPf() const { return m_hfpf; }
    float GetHf() const { return m_hf; }
    float GetHp() const { return m_hp; }
    float GetRb() const { return m_rb; }
    float GetRt() const { return m_rt; }
    const std::u16string& GetTf() const { return m_tf; }
    const std::u16string& GetMf() const { return m_mf; }
    const std::u16string& GetTp() const { return m_tp; }
    const std::u16string& GetMp() const { return m_mp; }
    uint32_t GetCp() const { return m_cp; }

private:
    // pf, read into m_hfpf, times hf.
    void MultiplyClothHeight() { m_hfpf = m_hf * m_hfpf; }

    float m_x = 0.0f;
    float m_z = 0.0f;
    float m_hfpf = 0.0f;
    float m_hf = 0.0f;
    float m_hp = 0.0f;
    float m_rb = 0.0f;
    float m_rt = 0.0f;
    std::u16string m_tf;
    std::u16string m_mf;
    std::u16string m_tp;
    std::u16string m_mp;
    uint32_t m_cp = 0;
};

// The banner above the start; its text has line breaks ("\n") where the file
// wrote "|".
class CMHillStartBanner
{
public:
    static const CMHillAttributeTable<CMHillStartBanner> kAttributes;

    float GetZ() const { return m_z; }
    const std::u16string& GetText() const { return m_text; }
    float GetTextSize() const { return m_textsize; }
    bool HasLight() const { return m_light; }

private:
    float m_z = 0.0f;
    std::u16string m_text;
    float m_textsize = 0.0f;
    bool m_light = true;
};

// Number boards beside the start gates, for the gates min to max.
class CMHillGateNumbers
{
public:
    // Without "max" the record keeps the max set before.
    static const CMHillAttributeTable<CMHillGateNumbers> kAttributes;
    void SetMax(int32_t max) { m_max = max; }

    float GetZ() const { return m_z; }
    float GetY() const { return m_y; }
    uint32_t GetC1() const { return m_c1; }
    uint32_t GetC2() const { return m_c2; }
    float GetSize() const { return m_size; }
    int32_t GetMin() const { return m_min; }
    int32_t GetMax() const { return m_max; }

private:
    float m_z = 1.0f;
    float m_y = 0.1f;
    uint32_t m_c1 = 0;
    uint32_t m_c2 = 0;
    float m_size = 0.1f;
    int32_t m_min = 0;
    int32_t m_max = 0;
};
