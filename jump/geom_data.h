#pragma once

#include <cstdint>

// Surface materials of the geoms in a jump's world; a pair of them selects
// the contact handler (CMPhysicsWorld).
enum CMPhysicsMaterial : int32_t
{
    kMaterialBody = 0,        // every body part of the jumper but the feet
    kMaterialBoot = 1,        // the two feet
    kMaterialSki = 2,         // ski segments, tip plates and binding plates
    kMaterialInrun = 3,       // in-run surface and extension, take-off edge and face
    kMaterialLandingHill = 4, // the landing hill as one surface
    kMaterialGuard = 5,       // guards and the walls at both ends
    kMaterialTouchSensor = 6, // the touchdown sensors in the middle of the skis
    kMaterialInrunTrack = 7,  // the walls of the two in-run tracks
    kMaterialStartBar = 8,
    kMaterialLandingNear = 9, // the landing hill up to 20 m past F, when split
    kMaterialLandingFar = 10, // the landing hill beyond that
};

// Which side of a contact is which, for the handlers and the jumper body.
enum CMGeomKind : int32_t
{
    kGeomBodyPart = 0,
    kGeomLeftSki = 1,  // every geom of the left ski but its sensor
    kGeomRightSki = 2, // the same for the right ski
    kGeomHill = 3,
    kGeomSensor = 4,
};

// The user data of every geom of a jump's world: its material and kind, and
// what the aerodynamics need of it. Coefficients belong to the faces +x, -x,
// +y, -y, +z, -z of a box in its own frame; for a capsule the first is the
// cylindrical side, the fifth and sixth the caps at +z and -z. The object that
// builds a geom holds its data through a counted pointer; the geom only
// points at it.
class CMGeomData
{
public:
    CMGeomData(int32_t material, int32_t kind, const float (&coefficients)[6]);
    // The four side coefficients all `side`.
    CMGeomData(int32_t material, int32_t kind, float side, float capPlusZ, float capMinusZ);
    // All coefficients 0.
    CMGeomData(int32_t material, int32_t kind);
    virtual ~CMGeomData() = default;

    int32_t GetMaterial() const { return m_material; }
    int32_t GetKind() const { return m_kind; }
    const float* GetCoefficients() const { return m_coefficients; }
    // A pair collides even though its two bodies are joined when either geom
    // has this set.
    bool IsCollideConnected() const { return m_collideConnected; }
    void SetCollideConnected(bool on) { m_collideConnected = on; }
    // The share of a patch's drag the aerodynamics turn into lift.
    float GetLiftFactor() const { return m_liftFactor; }
    void SetLiftFactor(float factor) { m_liftFactor = factor; }

private:
    int32_t m_material;
    int32_t m_kind;
    float m_coefficients[6] = {};
    bool m_collideConnected = false;
    float m_liftFactor = 0.0f;
};

// The handler key of an unordered material pair: the larger id in the low
// 32 bits, the smaller in the high ones, so (a, b) and (b, a) meet.
uint64_t MakeMaterialPairKey(uint32_t a, uint32_t b);
