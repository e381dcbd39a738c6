// Loads arbitrary bytes as a custom hill file (custom hills are downloaded)
// and builds both scene models of it in summer and winter, without a display
// (no fonts, so no text meshes). Every refusal must be a CMException;
// anything else (a crash, a leak, another exception, an unbounded run) is a
// finding.
//
// The seeds carry no terrain profile: building a terrain takes about a second
// here, and the terrain has fuzz coverage of its own.
#include <cstddef>
#include <cstdint>

#include "core/exception.h"
#include "core/file_reader.h"
#include "hill/hill.h"
#include "hill/scenery/hill_blend_model.h"
#include "hill/scenery/hill_model.h"
#include "hill/scenery/placement_grid.h"
#include "tests/fuzz/fuzz_target.h"

HVR4_FUZZ_TARGET(hill_scenery)
{
    if (size > 65536)
        return 0;
    CMHill hill;
    try
    {
        hill.LoadFromMemory(u"Fuzz-HS100-NOR.xml", true, 300.0f, false, CMByteBuffer(data, data + size));
    }
    catch (const CMException&)
    {
        return 0;
    }
    for (const float snowiness : {0.0f, 0.5f})
    {
        try
        {
            CMPlacementGrid grid;
            CMResourceRef<CMHillModel> model(new CMHillModel(hill, nullptr, grid, snowiness));
            CMResourceRef<CMHillBlendModel> blend(new CMHillBlendModel(hill, snowiness, snowiness > 0.0f));
        }
        catch (const CMException&)
        {
        }
    }
    return 0;
}
