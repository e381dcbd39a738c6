// The archive's models, materials and skeleton as the game reads them: the
// hand-written entries of data/archive and the generated ones of the build's
// data-gen folder.
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include <gtest/gtest.h>

#include "core/exception.h"
#include "core/file_reader.h"
#include "engine/scene/material.h"
#include "engine/scene/model.h"
#include "engine/graphics/resource.h"
#include "engine/scene/skeleton.h"
#include "tests/engine/data_folder.h"
#include "tests/support/temp_folder.h"

namespace
{

namespace fs = std::filesystem;

using datatest::Folder;

// Reads archive entry names ("3DModels\x.xml") from the two entry folders.
class ArchiveSources : public CMFileReader
{
public:
    // Find decides which folder serves the name, so a missing entry throws before anything is
    // opened and leaves the buffer untouched. The stream is binary so that no platform translates
    // line ends, and the assignment replaces whatever the buffer held.
    uint32_t Read(const std::u16string& name, CMByteBuffer& out) override
    {
        const fs::path path = Find(name);
        if (path.empty())
            throw CMExceptionFileNotFound(name);
        std::ifstream in(path, std::ios::binary);
        out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        return static_cast<uint32_t>(out.size());
    }
    bool Exists(const std::u16string& name) override { return !Find(name).empty(); }

private:
    // Entry names use backslashes and the file system here gets forward slashes, so
    // "3DModels\test-cube.xml" is looked up as "3DModels/test-cube.xml". An empty path is the
    // answer for a name that neither folder has; Read and Exists both rely on that.
    static fs::path Find(const std::u16string& name)
    {
        std::string relative = hvr4test::U8(name);
        for (char& c : relative)
        {
            if (c == '\\')
                c = '/';
        }
        // The order matters: a hand-written entry hides a generated one of the same name.
        for (const fs::path& folder :
             {Folder("HVR4_SOURCE_DIR", "data/archive"), Folder("HVR4_BUILD_DIR", "data-gen/archive")})
        {
            if (fs::exists(folder / relative))
                return folder / relative;
        }
        return {};
    }
};

// The faces must be read before the normals can be summed from them, so the two calls cannot
// change places. The returned reference keeps the model alive for the test.
CMResourceRef<CMModel> LoadModel(ArchiveSources& sources, const std::u16string& file)
{
    CMResourceRef<CMModel> model(new CMModel(file));
    model->LoadFile(sources, file);
    model->ComputeNormals();
    return model;
}

// Every texture and material a model names is an entry.
void ExpectEntriesExist(ArchiveSources& sources, const CMModel& model)
{
    for (const auto& [name, batch] : model.GetBatches())
    {
        for (const std::u16string* file :
             {&batch->GetTexture(0), &batch->GetTexture(1), &batch->GetMaterial()})
        {
            // A batch that sets no second texture or no material has an empty name there, which is
            // not an entry to look for.
            if (!file->empty())
                EXPECT_TRUE(sources.Exists(*file)) << hvr4test::U8(*file);
        }
    }
}

TEST(ArchiveModels, JumperSkeletonHasTheBodyPartJoints)
{
    ArchiveSources sources;
    CMSkeleton skeleton;
    skeleton.Load(sources, u"3DModels\\sj-skeleton.xml");
    const char16_t* names[] = {u"head",   u"neck",      u"back",   u"tail",   u"lshoulder", u"lelbow",
                               u"lwrist", u"rshoulder", u"relbow", u"rwrist", u"lhip",      u"lknee",
                               u"lankle", u"rhip",      u"rknee",  u"rankle"};
    // An assertion, because the loop below dereferences each joint up to index 15. The comparison
    // is by index, so the order of the joints in the file counts as well as their names.
    ASSERT_EQ(skeleton.GetJointCount(), 16);
    for (int32_t i = 0; i < 16; ++i)
        EXPECT_EQ(skeleton.GetJoint(i)->GetName(), names[i]) << i;
}

TEST(ArchiveModels, MaterialsLoad)
{
    ArchiveSources sources;
    for (const char16_t* name : {u"snow.xml", u"plastic.xml", u"spectator.xml", u"laser-snow.xml",
                                 u"laser-plastic.xml", u"splash-winter.xml", u"splash-summer.xml"})
    {
        // Names the material in a failure, since the seven files share the same checks.
        SCOPED_TRACE(hvr4test::U8(name));
        CMMaterial material(nullptr, name);
        material.Load(sources, std::u16string(u"Materials\\") + name);
        EXPECT_GT(material.GetDiffuse().r, 0.0f);
        EXPECT_GT(material.GetAmbient().g, 0.0f);
    }
    // The lasers glow; snow and plastic shine.
    CMMaterial laser(nullptr, u"%line");
    laser.Load(sources, u"Materials\\laser-snow.xml");
    EXPECT_GT(laser.GetEmissive().r, 0.5f);
    CMMaterial snow(nullptr, u"snow");
    snow.Load(sources, u"Materials\\snow.xml");
    EXPECT_TRUE(snow.HasSpecular());
}

TEST(ArchiveModels, TestCubeAndSquareFaceOutwards)
{
    ArchiveSources sources;
    const auto cube = LoadModel(sources, u"3DModels\\test-cube.xml");
    ExpectEntriesExist(sources, *cube);
    const CMModelBatch& sides = *cube->FindBatch(u"cube");
    // Six sides of four corners make 24 vertices, and two triangles a side make 12 faces. The
    // sides share no vertices, so each corner can carry the normal of its own side instead of a
    // blend of three.
    EXPECT_EQ(sides.GetVertexCount(), 24u);
    EXPECT_EQ(sides.GetFaceCount(), 12u);
    for (const auto& [id, vertex] : sides.GetVertices())
    {
        // Each corner's normal is the axis of its side: a unit vector that
        // points the way of the position along it.
        const CMVector3 n = vertex.GetNormal();
        EXPECT_NEAR(n.Length(), 1.0f, 1e-6f);
        // The cube reaches 0.5 from its centre along each axis. A side wound the wrong way would
        // give -0.5 here, so the sign tests the direction.
        EXPECT_NEAR(n.Dot(vertex.GetPosition()), 0.5f, 1e-6f) << id;
    }

    const auto square = LoadModel(sources, u"3DModels\\test-quad.xml");
    ExpectEntriesExist(sources, *square);
    for (const auto& [id, vertex] : square->FindBatch(u"quad")->GetVertices())
    {
        EXPECT_EQ(vertex.GetNormal(), CMVector3(0, 0, -1)) << id;
        // The square spans -1 to 1: x = -1 gives u = 0 and x = 1 gives u = 1. V runs downwards, so
        // y = 1 gives v = 0 and y = -1 gives v = 1.
        EXPECT_EQ(vertex.GetTexU(0), (vertex.GetX() + 1) / 2);
        EXPECT_EQ(vertex.GetTexV(0), (1 - vertex.GetY()) / 2);
    }
}

TEST(ArchiveModels, TestArmBlendsBetweenTwoJoints)
{
    ArchiveSources sources;
    const auto arm = LoadModel(sources, u"3DModels\\test-arm.xml");
    ExpectEntriesExist(sources, *arm);
    const CMModelBatch& soft = *arm->FindBatch(u"soft");
    const CMModelBatch& hard = *arm->FindBatch(u"hard");
    EXPECT_EQ(soft.GetVertexFormatFlags() & fvf::kLastBetaUByte4, fvf::kLastBetaUByte4);
    // The hard batch names its two bones once for the whole batch, while the soft one names them
    // on its vertices, as the last lines of this test check.
    EXPECT_EQ(hard.GetBoneName(1), u"lshoulder");
    EXPECT_EQ(hard.GetBoneName(2), u"lelbow");
    for (const CMModelBatch* batch : {&soft, &hard})
    {
        EXPECT_EQ(batch->GetVertexCount(), 12u);
        EXPECT_EQ(batch->GetFaceCount(), 16u);
        for (const auto& [id, vertex] : batch->GetVertices())
        {
            // Weight 1 of the shoulder at x = 0 falls to 0 at the wrist.
            EXPECT_NEAR(vertex.GetWeight(1), 1.0f - vertex.GetX() / 0.6f, 1e-6f);
            // Normals point away from the arm's axis.
            const CMVector3 n = vertex.GetNormal();
            EXPECT_NEAR(n.x, 0.0f, 1e-6f);
            // The axis of the hard arm lies at z = -0.3, that of the soft one at z = 0. This is
            // the offset from the axis: a hard vertex at z = -0.4 gives -0.1.
            const float z = vertex.GetZ() - (batch == &hard ? -0.3f : 0.0f);
            // The dot product of the normal with the offset from the axis, taken in y and z, is
            // positive when the normal points outwards.
            EXPECT_GT(n.y * vertex.GetY() + n.z * z, 0.0f) << id;
        }
    }
    const CMModelVertex& first = soft.GetVertices().begin()->second;
    EXPECT_EQ(first.GetBone(1), u"lshoulder");
    EXPECT_EQ(first.GetBone(2), u"lelbow");
}

} // namespace
