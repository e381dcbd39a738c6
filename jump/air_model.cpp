#include "jump/air_model.h"

#include <cmath>

#include "core/text_conversion.h"
#include "hill/hill.h"
#include "jump/geom_data.h"
#include "jump/ode_conversion.h"
#include "jump/wind.h"

#pragma clang fp contract(off)

namespace
{

constexpr float kPi = 3.14159265358979323846f;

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
const DirectionTable kDirections;

CMMatrix4 GeomTransform(dGeomID geom)
{
    const dReal* r = dGeomGetRotation(geom);
    const dReal* p = dGeomGetPosition(geom);
    CMMatrix4 m;
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 3; ++column)
            m(row, column) = static_cast<float>(r[4 * column + row]);
    m(3, 0) = static_cast<float>(p[0]);
    m(3, 1) = static_cast<float>(p[1]);
    m(3, 2) = static_cast<float>(p[2]);
    m(3, 3) = 1.0f;
    return m;
}

CMVector3 TransformPoint(const CMVector3& p, const CMMatrix4& m)
{
    const CMVector4 r = CMVector4(p, 1.0f).Transform(m);
    return CMVector3(r.x, r.y, r.z);
}

CMVector3 TransformDirection(const CMVector3& d, const CMMatrix4& m)
{
    const CMVector4 r = CMVector4(d, 0.0f).Transform(m);
    return CMVector3(r.x, r.y, r.z);
}

// What every patch of one geom shares.
struct PatchContext
{
    dBodyID body;
    CMMatrix4 transform;
    CMVector3 wind;
    float density;
    float lift;
};

// Patches of coefficient 0 are left out: their force is exactly zero.
void AddPatch(const PatchContext& context, CMVector3& sum, const CMVector3& point, const CMVector3& normal,
              float area, float coefficient)
{
    if (coefficient == 0.0f)
        return;
    sum += ApplyPatchAirForce(context.body, context.transform, point, normal, area, coefficient, context.wind,
                              context.density, context.lift);
}

CMVector3 BoxForces(const PatchContext& context, dGeomID geom, const float* c)
{
    dVector3 lengths;
    dGeomBoxGetLengths(geom, lengths);
    const float lx = static_cast<float>(lengths[0]);
    const float ly = static_cast<float>(lengths[1]);
    const float lz = static_cast<float>(lengths[2]);
    CMVector3 sum;
    for (int i = 0; i < 2; ++i)
    {
        for (int j = 0; j < 2; ++j)
        {
            const float u = 0.5f * static_cast<float>(i) - 0.25f;
            const float v = 0.5f * static_cast<float>(j) - 0.25f;
            AddPatch(context, sum, CMVector3(lx / 2.0f, ly * u, lz * v), CMVector3(1, 0, 0), ly * lz / 4.0f,
                     c[0]);
            AddPatch(context, sum, CMVector3(-lx / 2.0f, ly * u, lz * v), CMVector3(-1, 0, 0), ly * lz / 4.0f,
                     c[1]);
            AddPatch(context, sum, CMVector3(lx * u, ly / 2.0f, lz * v), CMVector3(0, 1, 0), lx * lz / 4.0f,
                     c[2]);
            AddPatch(context, sum, CMVector3(lx * u, -ly / 2.0f, lz * v), CMVector3(0, -1, 0), lx * lz / 4.0f,
                     c[3]);
            AddPatch(context, sum, CMVector3(lx * u, ly * v, lz / 2.0f), CMVector3(0, 0, 1), lx * ly / 4.0f,
                     c[4]);
            AddPatch(context, sum, CMVector3(lx * u, ly * v, -lz / 2.0f), CMVector3(0, 0, -1), lx * ly / 4.0f,
                     c[5]);
        }
    }
    return sum;
}

CMVector3 CapsuleForces(const PatchContext& context, dGeomID geom, const float* c)
{
    dReal radius = 0.0;
    dReal length = 0.0;
    dGeomCapsuleGetParams(geom, &radius, &length);
    const float r = static_cast<float>(radius);
    const float l = static_cast<float>(length);
    CMVector3 sum;
    const float sideArea = kPi * r * l / 8.0f;
    for (int k = 0; k < 8; ++k)
    {
        const float ck = kDirections.cosines[k];
        const float sk = kDirections.sines[k];
        for (int h = 0; h < 2; ++h)
        {
            const float z = (0.5f * static_cast<float>(h) - 0.25f) * l;
            AddPatch(context, sum, CMVector3(r * ck, r * sk, z), CMVector3(ck, sk, 0.0f), sideArea, c[0]);
        }
    }
    const float capArea = kPi * r * r / 8.0f;
    for (const float phi : {0.2f * kPi, 0.4f * kPi})
    {
        const float cp = std::cos(phi);
        const float sp = std::sin(phi);
        for (int k = 0; k < 8; ++k)
        {
            const float ck = kDirections.cosines[k];
            const float sk = kDirections.sines[k];
            AddPatch(context, sum, CMVector3(r * cp * ck, r * cp * sk, r * sp + l / 2.0f),
                     CMVector3(cp * ck, cp * sk, sp), capArea, c[4]);
            AddPatch(context, sum, CMVector3(r * cp * ck, r * cp * sk, -(r * sp + l / 2.0f)),
                     CMVector3(cp * ck, cp * sk, -sp), capArea, c[5]);
        }
    }
    return sum;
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
    const PatchContext context{body, GeomTransform(geom), GetWind(position.x, position.y, position.z),
                               GetDensity(position.x, position.y, position.z) * scale, data->GetLiftFactor()};
    if (geomClass == dBoxClass)
        return BoxForces(context, geom, data->GetCoefficients());
    return CapsuleForces(context, geom, data->GetCoefficients());
}

CMAtmosphere::CMAtmosphere(const CMHill* hill, const CMWind* wind, float altitude, float temperature,
                           float pressure)
    : m_altitude(altitude), m_hill(hill), m_wind(wind)
{
    m_densityAtZero = pressure * 28.9644f / (temperature * 8314.3203125f);
    const double lapse =
        std::pow(static_cast<double>(temperature) / (temperature - 13.0f), -4.255902352148277);
    m_densityGradient = (m_densityAtZero * static_cast<float>(lapse) - m_densityAtZero) * 0.0005f;
}

CMVector3 CMAtmosphere::GetWind(float x, float /*y*/, float /*z*/) const
{
    const float a = m_hill->GetHeightProfileAt(x)->GetExactAngle(x) - 0.03f;
    const CMVector3 w = m_wind->GetCurrentWind();
    const CMVector3 v(std::cos(a) * w.x, std::sin(a) * w.x, w.z);
    const float fade = (Clamp(0.0f, 1.0f, 0.2f * x + 1.0f) + 1.0f) / 2.0f;
    return v * fade;
}

float CMAtmosphere::GetDensity(float /*x*/, float /*y*/, float z) const
{
    return (z + m_altitude) * m_densityGradient + m_densityAtZero;
}

CMVector3 ApplyPatchAirForce(dBodyID body, const CMMatrix4& transform, const CMVector3& point,
                             const CMVector3& normal, float area, float coefficient, const CMVector3& wind,
                             float density, float liftFactor)
{
    const CMVector3 p = TransformPoint(point, transform);
    const CMVector3 n = TransformDirection(normal, transform);
    dVector3 velocity;
    dBodyGetPointVel(body, p.x, p.y, p.z, velocity);
    const CMVector3 u = VectorFromOde(velocity) - wind;
    const CMVector3 f = -0.5f * n * n.Dot(u) * u.Length() * density * area * coefficient;
    const CMVector3 z(transform(2, 0), transform(2, 1), transform(2, 2));
    const float s = f.y * z.x - f.x * z.y;
    const float lift = s > 0.0f ? -liftFactor : liftFactor;
    const float angle = n.Cross(u.Normalized()).Length() * lift;
    CMVector3 turned = f;
    // No lift leaves the drag as it is (cos 0 = 1, sin 0 = 0 exactly).
    if (angle != 0.0f)
    {
        const float c = std::cos(angle);
        const float sn = std::sin(angle);
        turned = CMVector3(f.x * c + f.y * sn, f.y * c - f.x * sn, f.z);
    }
    dBodyAddForceAtPos(body, turned.x, turned.y, turned.z, p.x, p.y, p.z);
    return turned;
}
