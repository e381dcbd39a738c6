#pragma once

#include <ode/ode.h>

#include "core/matrix.h"
#include "core/vector.h"

class CMHill;
class CMWind;

// The air around the jumper: how fast it moves and how dense it is at a
// point, and the forces it puts on the surface patches of every box and
// capsule of a body. The base has a constant wind and density; the jump uses
// CMAtmosphere.
class CMAirModel
{
public:
    explicit CMAirModel(const CMVector3& wind = CMVector3(), float density = 0.0f);
    virtual ~CMAirModel() = default;

    virtual CMVector3 GetWind(float x, float y, float z) const;
    virtual float GetDensity(float x, float y, float z) const;

    // Applies the air force to every patch of the geom, or of every geom of
    // the space (recursively, in order), and returns the summed force. Geoms
    // without a body, and geom classes other than boxes and capsules, get
    // none. The density is multiplied by scale.
    CMVector3 ComputeSurfaceAerodynamics(dGeomID geom, float scale) const;

private:
    CMVector3 m_wind;
    float m_density;
};

// The air of a jump: density from the hill's altitude and a standard
// temperature and pressure, and the current wind turned along the slope of
// the hill and weakened on the in-run. Hill and wind are borrowed.
class CMAtmosphere : public CMAirModel
{
public:
    CMAtmosphere(const CMHill* hill, const CMWind* wind, float altitude, float temperature, float pressure);

    // The wind along the hill's slope at x (y and z are not used). An x in a
    // gap between the hill's profiles throws CMExceptionInvalidData.
    CMVector3 GetWind(float x, float y, float z) const override;
    // (z + altitude) x gradient + density at height 0: the third coordinate,
    // across the hill, takes the place of the height.
    float GetDensity(float x, float y, float z) const override;

    float GetDensityAtZero() const { return m_densityAtZero; }
    float GetDensityGradient() const { return m_densityGradient; }

private:
    float m_densityGradient;
    float m_densityAtZero;
    float m_altitude;
    const CMHill* m_hill;
    const CMWind* m_wind;
};

// The force of the air on one patch of a geom on `body`: M is the geom's
// transform (rows: its local axes, then its position), point and normal are
// in the geom's frame. The drag on the patch is turned about the world z axis
// by the lift angle and applied to the body at the patch; returns it.
CMVector3 ApplyPatchAirForce(dBodyID body, const CMMatrix4& transform, const CMVector3& point,
                             const CMVector3& normal, float area, float coefficient, const CMVector3& wind,
                             float density, float liftFactor);
