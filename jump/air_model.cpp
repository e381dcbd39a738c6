/*
 * Computes air drag and lift on ODE boxes and capsules by cutting their surfaces into small flat
 * patches. ComputeSurfaceAerodynamics walks through spaces, samples wind and density once per geom
 * through the virtual getters, and passes a PatchContext to BoxForces or CapsuleForces. These feed
 * AddPatch, which sums force and torque, and the totals go to the body in one step. CMAtmosphere
 * supplies hill-dependent wind and density by overriding the getters. ApplyPatchAirForce handles a
 * single patch with the same force formula but applies it at once.
 */
#include "jump/air_model.h"
#include "core/math_constants.h"

#include <cmath>

#include "core/text_conversion.h"
#include "hill/hill.h"
#include "jump/geom_data.h"
#include "jump/ode_conversion.h"
#include "jump/wind.h"

#pragma clang fp contract(off)

namespace
{

// The eight capsule directions k x 45 degrees, filled once at start.
struct DirectionTable
{
    float cosines[8];
    float sines[8];
    DirectionTable()
    {
        for (int k = 0; k < 8; ++k)
        {
            cosines[k] = std::cos(static_cast<float>(k) * (kPi / 4.0f));
            sines[k] = std::sin(static_cast<float>(k) * (kPi / 4.0f));
        }
    }
};
// Filled during static initialisation, so static initialisers in other source files must not
// depend on it.
const DirectionTable kDirections;

// The two rings of cap patches at the elevations 0.2 pi and 0.4 pi.
struct RingTable
{
    float cosines[2];
    float sines[2];
    RingTable()
    {
        for (int ring = 0; ring < 2; ++ring)
        {
            // Ring 0 lies at 36 degrees (cosine 0.809, sine 0.588), ring 1 at 72 degrees (0.309,
            // 0.951).
            cosines[ring] = std::cos(0.2f * kPi * static_cast<float>(ring + 1));
            sines[ring] = std::sin(0.2f * kPi * static_cast<float>(ring + 1));
        }
    }
};
const RingTable kRings;

// The vector operations of the patch loop, here to be inlined: it runs some
// 400 times a step.
float Dot3(const CMVector3& a, const CMVector3& b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

CMVector3 Cross3(const CMVector3& a, const CMVector3& b)
{
    return CMVector3(a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x);
}

float Length3(const CMVector3& a)
{
    return std::sqrt(Dot3(a, a));
}

// A geom's frame and its body's motion, read once for all its patches.
struct PatchFrame
{
    // Reading the motion once is enough: ODE only accumulates added forces, and the velocities
    // change at the next world step.
    PatchFrame(dBodyID body, const CMMatrix4& transform) : body(body)
    {
        for (int row = 0; row < 3; ++row)
            axes[row] = CMVector3(transform(row, 0), transform(row, 1), transform(row, 2));
        position = CMVector3(transform(3, 0), transform(3, 1), transform(3, 2));
        bodyPosition = VectorFromOde(dBodyGetPosition(body));
        linearVelocity = VectorFromOde(dBodyGetLinearVel(body));
        angularVelocity = VectorFromOde(dBodyGetAngularVel(body));
    }

    // Rotates without translating, so it serves normals as well as points; for a point the caller
    // adds the position.
    CMVector3 Direction(const CMVector3& local) const
    {
        return axes[0] * local.x + axes[1] * local.y + axes[2] * local.z;
    }

    dBodyID body;
    CMVector3 axes[3];
    // The geom's own position, which differs from bodyPosition when the geom is offset from its
    // body.
    CMVector3 position;
    CMVector3 bodyPosition;
    CMVector3 linearVelocity;
    CMVector3 angularVelocity;
};

CMMatrix4 GeomTransform(dGeomID geom)
{
    const dReal* r = dGeomGetRotation(geom);
    const dReal* p = dGeomGetPosition(geom);
    CMMatrix4 m;
    // ODE stores rotations row by row with a stride of 4. Reading them transposed puts the geom's
    // local axis number `row`, in world coordinates, into that row of m, as PatchFrame expects.
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 3; ++column)
            m(row, column) = static_cast<float>(r[4 * column + row]);
    m(3, 0) = static_cast<float>(p[0]);
    m(3, 1) = static_cast<float>(p[1]);
    m(3, 2) = static_cast<float>(p[2]);
    m(3, 3) = 1.0f;
    return m;
}

// The force of the air on one patch at the world point p with the world
// normal n (the drag turned about the world z axis by the lift angle).
CMVector3 PatchForce(const PatchFrame& frame, const CMVector3& p, const CMVector3& n, float area,
                     float coefficient, const CMVector3& wind, float density, float liftFactor)
{
    // Velocity of the patch relative to the air: the body's linear motion, plus the part due to
    // its spin at p, minus the wind.
    const CMVector3 u = frame.linearVelocity + Cross3(frame.angularVelocity, p - frame.bodyPosition) - wind;
    const float speed = Length3(u);
    // The force acts along the normal only, and its sign follows n . u. With u = (10, 0, 0),
    // density 1.2, area 0.5 and coefficient 1, a patch facing +x gets -30 in x. One facing -x also
    // gets -30, so the lee side pulls backwards as well.
    const CMVector3 f = -0.5f * n * Dot3(n, u) * speed * density * area * coefficient;
    const CMVector3& z = frame.axes[2];
    // The sign tells on which side of the geom's local z axis the force lies, seen in the world
    // x-y plane. It picks the turning direction so that a positive lift factor turns the force
    // away from that axis.
    const float s = f.y * z.x - f.x * z.y;
    const float lift = s > 0.0f ? -liftFactor : liftFactor;
    // No lift leaves the drag as it is.
    if (lift == 0.0f)
        return f;
    // |n x unit(u)|; no lift without a speed to turn.
    const CMVector3 direction = speed > 0.0f ? u / speed : CMVector3();
    // With a unit normal this is the sine between normal and flow times the lift factor: a patch
    // met head-on is not turned, one met edge-on is turned by the whole factor, in radians. The
    // zero direction used at zero speed avoids a 0 / 0 that would make the angle NaN.
    const float angle = Length3(Cross3(n, direction)) * lift;
    const float c = std::cos(angle);
    const float sn = std::sin(angle);
    // A rotation about world z, clockwise for a positive angle, so the force keeps its magnitude
    // and its z component.
    return CMVector3(f.x * c + f.y * sn, f.y * c - f.x * sn, f.z);
}

// What every patch of one geom shares; its forces and their torque about the
// body's centre are summed and applied once.
struct PatchContext
{
    PatchFrame frame;
    CMVector3 wind;
    // Already multiplied by the caller's scale.
    float density;
    float lift;
    // Both sums are in world coordinates and have to start at zero.
    CMVector3 force;
    CMVector3 torque;
};

// Patches of coefficient 0 are left out: their force is exactly zero.
void AddPatch(PatchContext& context, const CMVector3& point, const CMVector3& normal, float area,
              float coefficient)
{
    if (coefficient == 0.0f)
        return;
    const PatchFrame& frame = context.frame;
    const CMVector3 p = frame.position + frame.Direction(point);
    const CMVector3 force = PatchForce(frame, p, frame.Direction(normal), area, coefficient, context.wind,
                                       context.density, context.lift);
    context.force += force;
    // A force at p acts like the same force at the body's centre plus this torque, which is what
    // allows one application per geom. An arm of (0, 1, 0) and a force of (-30, 0, 0) give a
    // torque of (0, 0, 30).
    context.torque += Cross3(p - frame.bodyPosition, force);
}

// Cuts each face into 2 x 2 equal patches, 24 in all, so that a spinning box meets different air
// speeds across a face. The coefficients are ordered +x, -x, +y, -y, +z, -z.
void BoxForces(PatchContext& context, dGeomID geom, const float* c)
{
    dVector3 lengths;
    dGeomBoxGetLengths(geom, lengths);
    const float lx = static_cast<float>(lengths[0]);
    const float ly = static_cast<float>(lengths[1]);
    const float lz = static_cast<float>(lengths[2]);
    for (int i = 0; i < 2; ++i)
    {
        for (int j = 0; j < 2; ++j)
        {
            // Patch centres lie a quarter of the side length from the middle. For ly = 0.4 and lz
            // = 0.2 an x face has centres at y = +-0.1 and z = +-0.05, each with an area of 0.02.
            const float u = 0.5f * static_cast<float>(i) - 0.25f;
            const float v = 0.5f * static_cast<float>(j) - 0.25f;
            AddPatch(context, CMVector3(lx / 2.0f, ly * u, lz * v), CMVector3(1, 0, 0), ly * lz / 4.0f, c[0]);
            AddPatch(context, CMVector3(-lx / 2.0f, ly * u, lz * v), CMVector3(-1, 0, 0), ly * lz / 4.0f,
                     c[1]);
            AddPatch(context, CMVector3(lx * u, ly / 2.0f, lz * v), CMVector3(0, 1, 0), lx * lz / 4.0f, c[2]);
            AddPatch(context, CMVector3(lx * u, -ly / 2.0f, lz * v), CMVector3(0, -1, 0), lx * lz / 4.0f,
                     c[3]);
            AddPatch(context, CMVector3(lx * u, ly * v, lz / 2.0f), CMVector3(0, 0, 1), lx * ly / 4.0f, c[4]);
            AddPatch(context, CMVector3(lx * u, ly * v, -lz / 2.0f), CMVector3(0, 0, -1), lx * ly / 4.0f,
                     c[5]);
        }
    }
}

// The curved side uses coefficient 0 all round; the caps use 4 and 5, the same places as a box's
// +z and -z faces. Coefficients 1 to 3 are not read here.
void CapsuleForces(PatchContext& context, dGeomID geom, const float* c)
{
    dReal radius = 0.0;
    dReal length = 0.0;
    dGeomCapsuleGetParams(geom, &radius, &length);
    const float r = static_cast<float>(radius);
    const float l = static_cast<float>(length);
    // The side area 2 pi r l, shared by 8 directions times 2 halves. ODE's length leaves out the
    // caps.
    const float sideArea = kPi * r * l / 8.0f;
    for (int k = 0; k < 8; ++k)
    {
        const float ck = kDirections.cosines[k];
        const float sk = kDirections.sines[k];
        for (int h = 0; h < 2; ++h)
        {
            const float z = (0.5f * static_cast<float>(h) - 0.25f) * l;
            AddPatch(context, CMVector3(r * ck, r * sk, z), CMVector3(ck, sk, 0.0f), sideArea, c[0]);
        }
    }
    // The caps, when they meet the air at all.
    if (c[4] == 0.0f && c[5] == 0.0f)
        return;
    // Half a sphere, 2 pi r^2, shared by the 2 x 8 patches of one cap.
    const float capArea = kPi * r * r / 8.0f;
    for (int ring = 0; ring < 2; ++ring)
    {
        const float cp = kRings.cosines[ring];
        const float sp = kRings.sines[ring];
        for (int k = 0; k < 8; ++k)
        {
            const float ck = kDirections.cosines[k];
            const float sk = kDirections.sines[k];
            // Points on the half sphere that starts at l / 2. With r = 0.1 and l = 0.4, ring 0
            // lies at z = 0.259, about 0.081 from the axis.
            AddPatch(context, CMVector3(r * cp * ck, r * cp * sk, r * sp + l / 2.0f),
                     CMVector3(cp * ck, cp * sk, sp), capArea, c[4]);
            AddPatch(context, CMVector3(r * cp * ck, r * cp * sk, -(r * sp + l / 2.0f)),
                     CMVector3(cp * ck, cp * sk, -sp), capArea, c[5]);
        }
    }
}

} // namespace

CMAirModel::CMAirModel(const CMVector3& wind, float density) : m_wind(wind), m_density(density) {}

CMVector3 CMAirModel::GetWind(float /*x*/, float /*y*/, float /*z*/) const
{
    return m_wind;
}

float CMAirModel::GetDensity(float /*x*/, float /*y*/, float /*z*/) const
{
    return m_density;
}

// The forces are already applied to each geom's own body, so the caller must not add the returned
// sum again. ODE accumulates forces until the world step, so a second call before that step would
// double them.
CMVector3 CMAirModel::ComputeSurfaceAerodynamics(dGeomID geom, float scale) const
{
    if (dGeomIsSpace(geom))
    {
        const dSpaceID space = reinterpret_cast<dSpaceID>(geom);
        CMVector3 sum;
        const int count = dSpaceGetNumGeoms(space);
        for (int i = 0; i < count; ++i)
            sum += ComputeSurfaceAerodynamics(dSpaceGetGeom(space, i), scale);
        return sum;
    }
    const dBodyID body = dGeomGetBody(geom);
    const auto* data = static_cast<const CMGeomData*>(dGeomGetData(geom));
    if (body == nullptr || data == nullptr)
        return CMVector3();
    const int geomClass = dGeomGetClass(geom);
    if (geomClass != dBoxClass && geomClass != dCapsuleClass)
        return CMVector3();
    const CMVector3 position = VectorFromOde(dGeomGetPosition(geom));
    // Aggregate initialisation: the values must stay in the order of PatchContext's fields.
    PatchContext context{PatchFrame(body, GeomTransform(geom)),
                         GetWind(position.x, position.y, position.z),
                         GetDensity(position.x, position.y, position.z) * scale,
                         data->GetLiftFactor(),
                         CMVector3(),
                         CMVector3()};
    if (geomClass == dBoxClass)
        BoxForces(context, geom, data->GetCoefficients());
    else
        CapsuleForces(context, geom, data->GetCoefficients());
    if (!context.force.IsZero())
        dBodyAddForce(body, context.force.x, context.force.y, context.force.z);
    // Tested apart from the force, because patch forces can cancel in the sum and still leave a
    // torque.
    if (!context.torque.IsZero())
        dBodyAddTorque(body, context.torque.x, context.torque.y, context.torque.z);
    return context.force;
}

CMAtmosphere::CMAtmosphere(const CMHill* hill, const CMWind* wind, float altitude, float temperature,
                           float pressure)
    : m_altitude(altitude), m_hill(hill), m_wind(wind)
{
    // Pressure 101325 and temperature 288.15 give about 1.225.
    m_densityAtZero = pressure * 28.9644f / (temperature * 8314.3203125f);
    // The temperature must be above 13, or the base of the power is not a positive number. At
    // 288.15 the factor is about 0.822.
    const double lapse =
        std::pow(static_cast<double>(temperature) / (temperature - 13.0f), -4.255902352148277);
    // Straight line through the density at height 0 and the reduced density at height 2000, hence
    // the factor 0.0005. The values above give about -0.000109 per unit of height.
    m_densityGradient = (m_densityAtZero * static_cast<float>(lapse) - m_densityAtZero) * 0.0005f;
}

CMVector3 CMAtmosphere::GetWind(float x, float /*y*/, float /*z*/) const
{
    const float a = m_hill->GetHeightProfileAt(x)->GetExactAngle(x) - 0.03f;
    const CMVector3 w = m_wind->GetCurrentWind();
    // Only the wind's x part is turned into the slope direction, keeping its strength; its z part
    // passes unchanged and its y part is dropped.
    const CMVector3 v(std::cos(a) * w.x, std::sin(a) * w.x, w.z);
    // Full wind from x = 0 on, half of it at x = -5 and before, linear in between: x = -2.5 gives
    // 0.75.
    const float fade = (Clamp(0.0f, 1.0f, 0.2f * x + 1.0f) + 1.0f) / 2.0f;
    return v * fade;
}

float CMAtmosphere::GetDensity(float /*x*/, float /*y*/, float z) const
{
    return (z + m_altitude) * m_densityGradient + m_densityAtZero;
}

// Unlike AddPatch it does not skip a zero coefficient, and it reads the body's state anew on each
// call.
CMVector3 ApplyPatchAirForce(dBodyID body, const CMMatrix4& transform, const CMVector3& point,
                             const CMVector3& normal, float area, float coefficient, const CMVector3& wind,
                             float density, float liftFactor)
{
    const PatchFrame frame(body, transform);
    const CMVector3 p = frame.position + frame.Direction(point);
    const CMVector3 force =
        PatchForce(frame, p, frame.Direction(normal), area, coefficient, wind, density, liftFactor);
    // Given the point of attack, ODE works out the torque about the body's centre itself.
    dBodyAddForceAtPos(body, force.x, force.y, force.z, p.x, p.y, p.z);
    return force;
}

// The contraction setting above ends with this file.
#pragma STDC FP_CONTRACT DEFAULT
