#include "jump/hill_profile_geom.h"

#include <cmath>

#include "core/vector.h"
#include "hill/hill_profile.h"
#include "jump/geom_points.h"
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
};

struct GuardGeomData
{
    const CMHillProfile* profile;
    float offset;
    float maxDepth;
};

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

// Colliders run inside ODE: nothing may escape them (see
// physics_callback_failure.h).
template <typename Body> int Guarded(Body body)
{
    if (HasParkedPhysicsException())
        return 0;
    try
    {
        return body();
    }
    catch (...)
    {
        ParkPhysicsException();
        return 0;
    }
}

int ProfileCapsule(dGeomID self, dGeomID other, int flags, dContactGeom* contacts, int skip)
{
    return Guarded(
        [&]
        {
            ContactWriter writer(flags, contacts, skip);
            CMVector3 first;
            CMVector3 second;
            float radius = 0.0f;
            CapsuleEnds(other, first, second, radius);
            TestPoint(&CMHillProfileGeom::CollidePoint, self, other, first, radius, writer);
            TestPoint(&CMHillProfileGeom::CollidePoint, self, other, second, radius, writer);
            return writer.GetCount();
        });
}

int ProfileBox(dGeomID self, dGeomID other, int flags, dContactGeom* contacts, int skip)
{
    return Guarded(
        [&]
        {
            ContactWriter writer(flags, contacts, skip);
            CMVector3 corners[8];
            SurfaceBoxCorners(other, corners);
            for (int i = 0; i < 8 && !writer.IsFull(); ++i)
                TestPoint(&CMHillProfileGeom::CollidePoint, self, other, corners[i], 0.0f, writer);
            return writer.GetCount();
        });
}

int GuardCapsule(dGeomID self, dGeomID other, int flags, dContactGeom* contacts, int skip)
{
    return Guarded(
        [&]
        {
            ContactWriter writer(flags, contacts, skip);
            CMVector3 first;
            CMVector3 second;
            float radius = 0.0f;
            CapsuleEnds(other, first, second, radius);
            // Two passes over the two cap centres: a touching centre gives two
            // equal contacts, which the jump's motion depends on.
            for (int pass = 0; pass < 2; ++pass)
            {
                TestPoint(&CMGuardProfileGeom::CollidePoint, self, other, first, radius, writer);
                TestPoint(&CMGuardProfileGeom::CollidePoint, self, other, second, radius, writer);
            }
            return writer.GetCount();
        });
}

int GuardBox(dGeomID self, dGeomID other, int flags, dContactGeom* contacts, int skip)
{
    return Guarded(
        [&]
        {
            ContactWriter writer(flags, contacts, skip);
            CMVector3 corners[8];
            SurfaceBoxCorners(other, corners);
            // The guards take the corners in the sign order (x, y, z) = (+, +, +),
            // (+, +, -), ..., (-, -, -).
            static const int kGuardOrder[8] = {7, 5, 3, 1, 6, 4, 2, 0};
            for (int i = 0; i < 8 && !writer.IsFull(); ++i)
                TestPoint(&CMGuardProfileGeom::CollidePoint, self, other, corners[kGuardOrder[i]], 0.0f,
                          writer);
            return writer.GetCount();
        });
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
        ProfileGeomData{profile, offset, maxDepth, rippleAmplitude, xFrom, xTo};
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
        return &ProfileBox;
    if (geomClass == dCapsuleClass)
        return &ProfileCapsule;
    return nullptr;
}

dGeomID CMGuardProfileGeom::Create(dSpaceID space, const CMHillProfile* profile, float offset, float maxDepth)
{
    const dGeomID geom = dCreateGeom(GuardClass());
    *static_cast<GuardGeomData*>(dGeomGetClassData(geom)) = GuardGeomData{profile, offset, maxDepth};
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
    const float g = data.profile->GetY(x);
    const float s = data.profile->GetSlope(x);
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
        return &GuardBox;
    if (geomClass == dCapsuleClass)
        return &GuardCapsule;
    return nullptr;
}
