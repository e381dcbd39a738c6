#pragma once

#include <cstdint>
#include <cstring>

#include "hill/hill.h"
#include "tests/hill/hill_test_access.h"

// Fixture hills for the terrain, mask and camera tests, built in code as the
// loader would build them.

// The loader sorts the constructed profiles once their elements are read.
inline void SortConstructedProfiles(CMHill& hill)
{
    for (const char16_t* id : {u"inrun-top", u"dhill-top", u"dhill-left", u"dhill-right"})
        hill.GetProfile(id, true)->SortPoints();
}

// Straight inrun sides `halfWidth` from the axis, from the inrun start to x 0.
inline void AddStraightInrunSides(CMHill& hill, float halfWidth)
{
    const float start = hill.GetInrunStartX();
    CMHillProfile* left = hill.AddProfile(u"inrun-left", 3.0f, 0.5f, 1.0f);
    left->SetStart(start, halfWidth);
    left->AddLine(0.0f, halfWidth);
    CMHillProfile* right = hill.AddProfile(u"inrun-right", 3.0f, 0.5f, -1.0f);
    right->SetStart(start, -halfWidth);
    right->AddLine(0.0f, -halfWidth);
}

// P 103, K 115, HS 125: the landing area is 10 m wide at the table, 30 m at
// K, 40 m further down, closing in a half circle of radius 20 around the
// outrun centre (x about 241); the inrun runs from x -93.18 to 0, 4 m wide.
inline void BuildTerrainTestHill(CMHill& hill)
{
    hill.BuildInrun(2.0f, 10.0f, 90.0f, 5.0f, Degrees(35.0f), 100.0f, 6.5f, Degrees(11.0f), 3.0f, 0.0f, 0.0f);
    hill.BuildLandingHill(Degrees(11.0f), Degrees(37.0f), Degrees(35.0f), Degrees(32.0f), 58.0f, 100.0f, 0.0f,
                          0.0f, 0.0f, 0.0f, 12.0f, 10.0f, 100.0f, 0.0f, 0.0f, 100.0f, 2.0f, 30.0f,
                          Degrees(3.0f), 10.0f, 30.0f, 40.0f, 0, 0);
    SortConstructedProfiles(hill);
    AddStraightInrunSides(hill, 2.0f);
    CMHillTestAccess::SetTerrainX0(hill, hill.GetInrunStartX());
}

// A ski-flying hill (the hill benchmark's).
inline void BuildFlyingTestHill(CMHill& hill)
{
    hill.BuildInrun(2.0f, 20.0f, 120.0f, 8.0f, Degrees(36.0f), 120.0f, 8.0f, Degrees(11.0f), 4.0f, 0.0f,
                    0.0f);
    hill.BuildLandingHill(Degrees(11.0f), Degrees(38.0f), Degrees(36.0f), Degrees(33.0f), 120.0f, 200.0f,
                          0.0f, 0.0f, 0.0f, 0.0f, 18.0f, 20.0f, 150.0f, 0.0f, 0.0f, 120.0f, 3.0f, 40.0f,
                          Degrees(3.0f), 12.0f, 45.0f, 60.0f, 0, 0);
    SortConstructedProfiles(hill);
    AddStraightInrunSides(hill, 2.5f);
    CMHillTestAccess::SetTerrainX0(hill, hill.GetInrunStartX());
}

// The terrain with the loader's defaults (sd 10, fd 300, sc 0.1, sm 0.5,
// c1 0x4B4111, c2 0x6E7745, tsc 0.008, tsm 0.4, x1 the inrun start, fill
// raised), in 0.8, y0 -20, seed 1234, and the given reach.
inline CMHillTerrain* AttachTerrain(CMHill& hill, float reach, uint32_t seed = 1234)
{
    CMCountedPtr<CMHillTerrain> terrain(new CMHillTerrain(hill, 0.8f, hill.GetInrunStartX(), -20.0f, 10.0f,
                                                          300.0f, 0.1f, 0.5f, 0x4B4111, 0x6E7745, 0.008f,
                                                          0.4f, seed, reach, true));
    hill.SetTerrain(terrain);
    return terrain.Get();
}

inline uint32_t FloatBits(float value)
{
    uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

// FNV-1a over the bits of every vertex position and every triangle index.
inline uint64_t MeshChecksum(const CMHillTerrain& terrain)
{
    uint64_t hash = 14695981039346656037ull;
    const auto add = [&hash](uint32_t word)
    {
        for (int i = 0; i < 4; ++i)
        {
            hash ^= (word >> (8 * i)) & 0xFF;
            hash *= 1099511628211ull;
        }
    };
    for (uint32_t i = 0; i < terrain.GetVertexCount(); ++i)
    {
        const CMVector3& p = terrain.GetVertex(i).GetPosition();
        add(FloatBits(p.x));
        add(FloatBits(p.y));
        add(FloatBits(p.z));
    }
    for (uint32_t i = 0; i < terrain.GetTriangleCount(); ++i)
    {
        for (int corner = 0; corner < 3; ++corner)
            add(terrain.GetTriangle(i).GetVertex(corner));
    }
    return hash;
}
