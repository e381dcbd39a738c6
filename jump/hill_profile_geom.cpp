#include "jump/hill_profile_geom.h"

#include <cmath>

#include "core/vector.h"
#include "hill/hill_profile.h"
#include "jump/geom_points.h"
#include "jump/ode_conversion.h"
#include "jump/physics_callback_failure.h"

#pragma clang fp contract(off)

namespace
{

struct ProfileGeomData
{
    const CMHillProfile* profile;
    float offset;
    float maxDepth;
    float rippleAmplitude;
    float xFrom;
    float xTo;
    // A bound of the profile's exact slope, for the quick test of a whole geom.
    float maxSlope;
};

// A bound of |exact slope| over the whole profile: the steepest slope at a
// sample point turned further by the profile's largest turn between samples
// (and a little more).
float MaxExactSlope(const CMHillProfile& profile)
{
    // Without pieces every exact read fails (in the colliders, which park
    // the failure): nothing to bound.
    if (profile.GetSegmentCount() == 0)
        return HUGE_VALF;
    float steepest = 0.0f;
    for (uint32_t i = 0; i < profile.GetPointCount(); ++i)
    {
        const float slope = std::fabs(profile.GetExactSlope(profile.GetPoint(i).x));
        if (!(slope <= steepest))
            steepest = slope;
    }
    const float angle = std::atan(steepest) + profile.GetMaxTurn() + 0.05f;
    // Near vertical: no useful bound.
    if (!(angle < 1.5f))
        return HUGE_VALF;
    return std::tan(angle);
}

struct GuardGeomData
{
    const CMHillProfile* profile;
    float offset;
    float maxDepth;
    // The steepest chord of the profile's samples (infinite at a vertical
    // step), for the quick test of a whole geom.
    float maxSlope;
};

// The largest |dy/dx| between neighbouring sample points.
float MaxChordSlope(const CMHillProfile& profile)
{
    float steepest = 0.0f;
    for (uint32_t i = 1; i < profile.GetPointCount(); ++i)
    {
        const CMVector2 a = profile.GetPoint(i - 1);
        const CMVector2 b = profile.GetPoint(i);
        const float dx = b.x - a.x;
        const float slope = dx > 0.0f ? std::fabs((b.y - a.y) / dx) : HUGE_VALF;
        if (!(slope <= steepest))
            steepest = slope;
    }
    return steepest;
}

// The sampled value and slope at x from one lookup of the points around it,
// as CMHillProfile::GetY and GetSlope give them.
void SampledAt(const CMHillProfile& profile, float x, float& value, float& slope)
{
    const CMVector2 p0 = profile.GetPointBefore(x, true);
    const CMVector2 p1 = profile.GetPointAfter(x);
    if (p1.x == p0.x)
    {
        value = p0.y;
        slope = 0.0f;
        return;
    }
    value = p0.y + (p1.y - p0.y) * (x - p0.x) / (p1.x - p0.x);
    slope = (p1.y - p0.y) / (p1.x - p0.x);
}

// True when no point within `reach` of the centre (x, z), with a radius of
// at most `radius`, can touch the guard: the guard's distance at the centre
// less what the reach and the steepest chord can take off is beyond the
// radius. A centre outside the profile proves nothing.
bool GuardOutOfReach(const GuardGeomData& data, float x, float z, float reach, float radius)
{
    if (!data.profile->IsInRange(x))
        return false;
    float g = 0.0f;
    float slope = 0.0f;
    SampledAt(*data.profile, x, g, slope);
    const float side = data.profile->GetSide() > 0.0f ? 1.0f : -1.0f;
    const float gap = side > 0.0f ? g - data.offset - z : z - g - data.offset;
    // A millimetre against the roundings of the sums.
    const float margin = 0.001f;
    return gap - reach * (1.0f + data.maxSlope) >
           radius * std::sqrt(1.0f + data.maxSlope * data.maxSlope) + margin;
}

int RegisterClass(int bytes, dGetColliderFnFn* collider)
{
    dGeomClass geomClass{};
    geomClass.bytes = bytes;
    geomClass.collider = collider;
    geomClass.aabb = &dInfiniteAABB;
    return dCreateGeomClass(&geomClass);
}

int ProfileClass()
{
    static const int number = RegisterClass(sizeof(ProfileGeomData), &CMHillProfileGeom::GetColliderFn);
    return number;
}

int GuardClass()
{
    static const int number = RegisterClass(sizeof(GuardGeomData), &CMGuardProfileGeom::GetColliderFn);
    return number;
}

const ProfileGeomData& ProfileData(dGeomID geom)
{
    return *static_cast<const ProfileGeomData*>(dGeomGetClassData(geom));
}

const GuardGeomData& GuardData(dGeomID geom)
{
    return *static_cast<const GuardGeomData*>(dGeomGetClassData(geom));
}

void WriteContact(dContactGeom& contact, const CMVector3& position, const CMVector3& normal, float depth,
                  dGeomID first, dGeomID second)
{
    contact.pos[0] = position.x;
    contact.pos[1] = position.y;
    contact.pos[2] = position.z;
    contact.normal[0] = normal.x;
    contact.normal[1] = normal.y;
    contact.normal[2] = normal.z;
    contact.depth = depth;
    contact.g1 = first;
    contact.g2 = second;
    contact.side1 = -1;
    contact.side2 = -1;
}

// Collects a collider's contacts into ODE's array with its stride.
class ContactWriter
{
public:
    ContactWriter(int flags, dContactGeom* contacts, int skip)
        : m_max(flags & 0xffff), m_contacts(reinterpret_cast<char*>(contacts)), m_skip(skip)
    {
    }
    bool IsFull() const { return m_count >= m_max; }
    dContactGeom& Next() { return *reinterpret_cast<dContactGeom*>(m_contacts + m_count * m_skip); }
    void Commit() { ++m_count; }
    int GetCount() const { return m_count; }

private:
    int m_max;
    char* m_contacts;
    int m_skip;
    int m_count = 0;
};

using PointTest = bool (*)(dGeomID, dGeomID, float, float, float, float, dContactGeom&);

void TestPoint(PointTest test, dGeomID self, dGeomID other, const CMVector3& p, float r,
               ContactWriter& writer)
{
    if (!writer.IsFull() && test(self, other, p.x, p.y, p.z, r, writer.Next()))
        writer.Commit();
}

// True when no point within `reach` of the centre, with a radius of at most
// `radius`, can touch the surface: the height above the profile at the
// centre, less what the reach, the steepest slope and the ripples can take
// off, is beyond the radius. A centre outside the geom's range proves nothing.
bool ProfileOutOfReach(const ProfileGeomData& data, const CMVector3& centre, float reach, float radius)
{
    if (!(centre.x >= data.xFrom && centre.x <= data.xTo))
        return false;
    const float s = data.maxSlope;
    const float above = centre.y - data.profile->GetExactY(centre.x) - reach * (1.0f + s);
    // A millimetre against the roundings of the sums.
    const float margin = 0.001f;
    return above > 0.0f &&
           above / std::sqrt(1.0f + s * s) - data.offset - 5.0f * data.rippleAmplitude - radius > margin;
}

float BoxReach(dGeomID box)
{
    dVector3 lengths;
    dGeomBoxGetLengths(box, lengths);
    return static_cast<float>(
        std::sqrt(lengths[0] * lengths[0] + lengths[1] * lengths[1] + lengths[2] * lengths[2]) / 2.0);
}

int ProfileCapsuleContacts(dGeomID self, dGeomID other, ContactWriter& writer)
{
    CMVector3 first;
    CMVector3 second;
    float radius = 0.0f;
    CapsuleEnds(other, first, second, radius);
    if (ProfileOutOfReach(ProfileData(self), (first + second) * 0.5f, (second - first).Length() * 0.5f,
                          radius))
        return 0;
    TestPoint(&CMHillProfileGeom::CollidePoint, self, other, first, radius, writer);
    TestPoint(&CMHillProfileGeom::CollidePoint, self, other, second, radius, writer);
    return writer.GetCount();
}

int ProfileBoxContacts(dGeomID self, dGeomID other, ContactWriter& writer)
{
    if (ProfileOutOfReach(ProfileData(self), VectorFromOde(dGeomGetPosition(other)), BoxReach(other), 0.0f))
        return 0;
    CMVector3 corners[8];
    SurfaceBoxCorners(other, corners);
    for (int i = 0; i < 8 && !writer.IsFull(); ++i)
        TestPoint(&CMHillProfileGeom::CollidePoint, self, other, corners[i], 0.0f, writer);
    return writer.GetCount();
}

int GuardCapsuleContacts(dGeomID self, dGeomID other, ContactWriter& writer)
{
    CMVector3 first;
    CMVector3 second;
    float radius = 0.0f;
    CapsuleEnds(other, first, second, radius);
    const CMVector3 centre = (first + second) * 0.5f;
    if (GuardOutOfReach(GuardData(self), centre.x, centre.z, (second - first).Length() * 0.5f, radius))
        return 0;
    // Two passes over the two cap centres: a touching centre gives two equal
    // contacts, which the jump's motion depends on.
    for (int pass = 0; pass < 2; ++pass)
    {
        TestPoint(&CMGuardProfileGeom::CollidePoint, self, other, first, radius, writer);
        TestPoint(&CMGuardProfileGeom::CollidePoint, self, other, second, radius, writer);
    }
    return writer.GetCount();
}

int GuardBoxContacts(dGeomID self, dGeomID other, ContactWriter& writer)
{
    const dReal* centre = dGeomGetPosition(other);
    if (GuardOutOfReach(GuardData(self), static_cast<float>(centre[0]), static_cast<float>(centre[2]),
                        BoxReach(other), 0.0f))
        return 0;
    CMVector3 corners[8];
    SurfaceBoxCorners(other, corners);
    // The guards take the corners in the sign order (x, y, z) = (+, +, +),
    // (+, +, -), ..., (-, -, -).
    static const int kGuardOrder[8] = {7, 5, 3, 1, 6, 4, 2, 0};
    for (int i = 0; i < 8 && !writer.IsFull(); ++i)
        TestPoint(&CMGuardProfileGeom::CollidePoint, self, other, corners[kGuardOrder[i]], 0.0f, writer);
    return writer.GetCount();
}

// A collider as ODE calls it. Colliders run inside ODE: nothing may escape
// them (see physics_callback_failure.h).
template <int (*Contacts)(dGeomID, dGeomID, ContactWriter&)>
int Collider(dGeomID self, dGeomID other, int flags, dContactGeom* contacts, int skip)
{
    if (HasParkedPhysicsException())
        return 0;
    try
    {
        ContactWriter writer(flags, contacts, skip);
        return Contacts(self, other, writer);
    }
    catch (...)
    {
        ParkPhysicsException();
        return 0;
    }
}

} // namespace

float SnowRippleHeight(float a, float b)
{
    return std::sin(a + b) + std::sin(0.6f * a) + std::sin(0.6f * b) + std::sin(a) + std::sin(b);
}

dGeomID CMHillProfileGeom::Create(dSpaceID space, const CMHillProfile* profile, float xFrom, float xTo,
                                  float offset, float maxDepth, float rippleAmplitude)
{
    const dGeomID geom = dCreateGeom(ProfileClass());
    *static_cast<ProfileGeomData*>(dGeomGetClassData(geom)) =
        ProfileGeomData{profile, offset, maxDepth, rippleAmplitude, xFrom, xTo, MaxExactSlope(*profile)};
    dSpaceAdd(space, geom);
    return geom;
}

bool CMHillProfileGeom::IsProfileGeom(dGeomID geom)
{
    return dGeomGetClass(geom) == ProfileClass();
}

const CMHillProfile* CMHillProfileGeom::GetProfile(dGeomID geom)
{
    return ProfileData(geom).profile;
}

float CMHillProfileGeom::GetOffset(dGeomID geom)
{
    return ProfileData(geom).offset;
}

float CMHillProfileGeom::GetMaxDepth(dGeomID geom)
{
    return ProfileData(geom).maxDepth;
}

float CMHillProfileGeom::GetRippleAmplitude(dGeomID geom)
{
    return ProfileData(geom).rippleAmplitude;
}

float CMHillProfileGeom::GetStartX(dGeomID geom)
{
    return ProfileData(geom).xFrom;
}

float CMHillProfileGeom::GetEndX(dGeomID geom)
{
    return ProfileData(geom).xTo;
}

bool CMHillProfileGeom::CollidePoint(dGeomID geom, dGeomID other, float x, float y, float z, float r,
                                     dContactGeom& contact)
{
    const ProfileGeomData& data = ProfileData(geom);
    if (!(x >= data.xFrom && x <= data.xTo))
        return false;
    const float h = data.profile->GetExactY(x);
    const float s = data.profile->GetExactSlope(x);
    float d = (y - h) / std::sqrt(1.0f + s * s) - data.offset;
    if (d - r <= 5.0f * data.rippleAmplitude)
        d = d - data.rippleAmplitude * SnowRippleHeight(x, z);
    // Written so that a NaN coordinate never makes a contact.
    if (!(d - r <= 0.0f))
        return false;
    const float depth = r - d;
    if (!(depth <= data.maxDepth))
        return false;
    const CMVector2 n = data.profile->GetNormal(x);
    WriteContact(contact, CMVector3(x - r * n.x, y - r * n.y, z), CMVector3(-n.x, -n.y, 0.0f), depth, geom,
                 other);
    return true;
}

dColliderFn* CMHillProfileGeom::GetColliderFn(int geomClass)
{
    if (geomClass == dBoxClass)
        return &Collider<ProfileBoxContacts>;
    if (geomClass == dCapsuleClass)
        return &Collider<ProfileCapsuleContacts>;
    return nullptr;
}

dGeomID CMGuardProfileGeom::Create(dSpaceID space, const CMHillProfile* profile, float offset, float maxDepth)
{
    const dGeomID geom = dCreateGeom(GuardClass());
    *static_cast<GuardGeomData*>(dGeomGetClassData(geom)) =
        GuardGeomData{profile, offset, maxDepth, MaxChordSlope(*profile)};
    dSpaceAdd(space, geom);
    return geom;
}

bool CMGuardProfileGeom::IsGuardGeom(dGeomID geom)
{
    return dGeomGetClass(geom) == GuardClass();
}

const CMHillProfile* CMGuardProfileGeom::GetProfile(dGeomID geom)
{
    return GuardData(geom).profile;
}

float CMGuardProfileGeom::GetOffset(dGeomID geom)
{
    return GuardData(geom).offset;
}

float CMGuardProfileGeom::GetMaxDepth(dGeomID geom)
{
    return GuardData(geom).maxDepth;
}

bool CMGuardProfileGeom::CollidePoint(dGeomID geom, dGeomID other, float x, float y, float z, float r,
                                      dContactGeom& contact)
{
    const GuardGeomData& data = GuardData(geom);
    if (!data.profile->IsInRange(x))
        return false;
    float g = 0.0f;
    float s = 0.0f;
    SampledAt(*data.profile, x, g, s);
    const float side = data.profile->GetSide() > 0.0f ? 1.0f : -1.0f;
    const float root = std::sqrt(1.0f + s * s);
    const float d = side > 0.0f ? (g - data.offset - z) / root : (z - g - data.offset) / root;
    if (!(d - r <= 0.0f) || !(r - d <= data.maxDepth))
        return false;
    const CMVector2 n = data.profile->GetNormal(x) * side;
    WriteContact(contact, CMVector3(x + r * n.x, y, z + r * n.y), CMVector3(n.x, 0.0f, n.y), r - d, geom,
                 other);
    return true;
}

dColliderFn* CMGuardProfileGeom::GetColliderFn(int geomClass)
{
    if (geomClass == dBoxClass)
        return &Collider<GuardBoxContacts>;
    if (geomClass == dCapsuleClass)
        return &Collider<GuardCapsuleContacts>;
    return nullptr;
}

// The contraction setting above ends with this file.
#pragma STDC FP_CONTRACT DEFAULT
