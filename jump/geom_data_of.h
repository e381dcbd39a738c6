#pragma once

#include <ode/ode.h>

#include "jump/geom_data.h"

// The data a geom of a jump's world points at.
inline const CMGeomData* DataOf(dGeomID geom)
{
    return static_cast<const CMGeomData*>(dGeomGetData(geom));
}
