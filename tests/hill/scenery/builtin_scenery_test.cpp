// Both scene models of every built-in hill, in summer and in winter: built
// twice they are the same vertex for vertex, random details included.
#include <gtest/gtest.h>

#include <memory>

#include "hill/scenery/hill_blend_model.h"
#include "hill/scenery/hill_model.h"
#include "hill/scenery/placement_grid.h"
#include "tests/support/builtin_hills.h"
#include "tests/hill/scenery/scenery_test_support.h"

namespace
{

using scenerytest::ModelDigest;

// Digests are kept apart per model, so a mismatch tells which one changed; the two counts are sums
// over both models.
struct Built
{
    uint64_t opaque;
    uint64_t blend;
    uint32_t vertices;
    uint32_t batches;
};

Built Build(CMHill& hill, float snowiness)
{
    // Each build needs a fresh grid: it refuses cells already taken, so one kept from the first
    // build could turn away objects in the second.
    CMPlacementGrid grid;
    CMResourceRef<CMHillModel> model(new CMHillModel(hill, nullptr, grid, snowiness));
    CMResourceRef<CMHillBlendModel> blend(new CMHillBlendModel(hill, snowiness, true));
    return {ModelDigest(*model), ModelDigest(*blend),
            scenerytest::VertexTotal(*model) + scenerytest::VertexTotal(*blend),
            static_cast<uint32_t>(model->GetBatches().size() + blend->GetBatches().size())};
}

} // namespace

TEST(BuiltinScenery, SameHillAndSeasonGiveTheSameModels)
{
    for (const char16_t* name : hvr4test::kBuiltinHillNames)
    {
        SCOPED_TRACE(scenerytest::Narrow(name));
        // Every build below works on this one hill object, so a build that altered it could show
        // up as a digest mismatch too.
        CMHill& hill = hvr4test::SharedBuiltinHill(name);
        for (float snowiness : {0.0f, 0.8f})
        {
            SCOPED_TRACE(snowiness);
            const Built first = Build(hill, snowiness);
            const Built second = Build(hill, snowiness);
            EXPECT_EQ(first.opaque, second.opaque);
            EXPECT_EQ(first.blend, second.blend);
            // Two empty models would also have equal digests; this makes sure that there was
            // something to compare.
            EXPECT_GT(first.vertices, 1000u);
            // Printed for information only: the batch count is not checked anywhere.
            std::printf("%s snowiness %.1f: %u vertices, %u batches\n", scenerytest::Narrow(name).c_str(),
                        snowiness, first.vertices, first.batches);
        }
        // Summer and winter differ.
        EXPECT_NE(Build(hill, 0.0f).opaque, Build(hill, 0.8f).opaque);
    }
}
