#pragma once

#include <cstdint>
#include <string>

#include "hill/hill.h"

// Sets what the hill loader sets, for tests that build hills without a file.
struct CMHillTestAccess
{
    static void SetSource(CMHill& hill, const std::u16string& path, bool custom,
                          const std::u16string& identity, uint32_t version)
    {
        hill.SetSource(path, custom, identity, version);
    }
    static void SetSizes(CMHill& hill, uint32_t p, uint32_t k, uint32_t hs, float f)
    {
        hill.m_p = p;
        hill.m_k = k;
        hill.m_hs = hs;
        hill.m_f = f;
    }
    static void SetUniformGates(CMHill& hill, bool uniform) { hill.m_uniformGates = uniform; }
    static void SetGate1X(CMHill& hill, float x) { hill.m_gate1X = x; }
    static void SetTerrainX0(CMHill& hill, float x) { hill.m_terrainX0 = x; }
    static void SetLandingProfileStartX(CMHill& hill, float x) { hill.m_landingProfileStartX = x; }
    static void SetReferencePoints(CMHill& hill, float kx, float hsx)
    {
        hill.m_kPointX = kx;
        hill.m_hsPointX = hsx;
    }
    // Makes the map's profile of that id the inrun or the landing profile.
    static void SetInrunProfile(CMHill& hill, const std::u16string& id)
    {
        hill.m_inrunProfile = hill.m_profiles[id];
    }
    static void SetLandingProfile(CMHill& hill, const std::u16string& id)
    {
        hill.m_landingProfile = hill.m_profiles[id];
    }
    static void SetLandingSideProfiles(CMHill& hill, const std::u16string& left, const std::u16string& right)
    {
        hill.m_landingLeftProfile = hill.m_profiles[left];
        hill.m_landingRightProfile = hill.m_profiles[right];
    }
    static void AddModelInstance(CMHill& hill, const CMHillModelInstance& instance)
    {
        hill.m_modelInstances.emplace_back(new CMHillModelInstance(instance));
    }
};

// Degrees to radians, as the loader converts the file's angles.
inline float Degrees(float degrees)
{
    return degrees * 3.14159265358979f / 180.0f;
}
