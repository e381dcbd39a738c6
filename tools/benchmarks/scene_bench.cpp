// A 3-D scene drawn by the OpenGL device into a hidden 1280 x 960 window:
// a textured, lit ground of 20 000 triangles in 10 batches (each with its own
// light reference point), a skinned figure of 16 joints blended on the
// processor every frame, and 8 lights (a plain sun, a combined moon and six
// combined point lights). Printed:
//   - the frame time (skin update, scene drawing and present; median and
//     mean over the frames);
//   - the processor time of the software skinning per frame (thread CPU
//     time of CMMeshObject::UpdateSkinnedVertices alone).
//
// Usage: scene_bench [frames]
// Needs a display (tools/bench runs it under Xvfb when there is none).
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/exception.h"
#include "core/text_conversion.h"
#include "engine/graphics/render_device.h"
#include "engine/scene/light.h"
#include "engine/scene/mesh_object.h"
#include "engine/scene/model.h"
#include "engine/scene/scene.h"
#include "engine/scene/skeleton.h"
#include "engine/sprites/sprite_renderer.h"
#include "platform/gl_device.h"
#include "platform/gl_target.h"
#include "platform/main_window.h"
#include "platform/timing.h"
#include "tests/engine/graphics_test_support.h"
#include "tools/benchmarks/bench_main.h"
#include "tools/benchmarks/bench_stats.h"
#include "tools/benchmarks/bench_window.h"

namespace
{

// The window shape is written a second time in Run, whose projection takes 4/3 as a constant. 1280
// / 960 gives the same ratio, so a change to either size has to keep it or change the
// SetPerspective call too.
constexpr uint32_t kWidth = 1280;
constexpr uint32_t kHeight = 960;
constexpr uint32_t kGroundBatches = 10;
constexpr uint32_t kGroundColumns = 100; // per batch: 100 x 10 quads = 2000 triangles
// Strips are laid 10 units apart by a literal in GroundModel, and rows are one unit deep. With 10
// rows the end of one strip meets the start of the next; another row count would leave gaps or
// overlaps unless that spacing follows.
constexpr uint32_t kGroundRows = 10;
// Joint names are one letter counted up from 'a', so 16 joints run from "ja" to "jp". FigureModel
// also counts on four joints for each of its four parts.
constexpr uint32_t kJoints = 16;
constexpr uint32_t kRingVertices = 24;
constexpr uint32_t kRingsPerJoint = 8;

// Pixels are stored row by row in squares of 8. The parity of the two square numbers picks the
// colour: pixel (8, 0) gives 1 + 0, which is odd, and takes the second colour, while (8, 8) gives
// 2 and takes the first.
std::vector<uint32_t> Checker(uint32_t size)
{
    std::vector<uint32_t> pixels(size * size);
    for (uint32_t y = 0; y < size; ++y)
        for (uint32_t x = 0; x < size; ++x)
            pixels[y * size + x] = ((x / 8 + y / 8) % 2 == 0) ? 0xFFE0E4E8u : 0xFF8890A0u;
    return pixels;
}

// The keys are the names that both models pass to SetTexture and SetMaterial, so a renamed entry
// has to be renamed there as well. Run puts these entries in place before it builds a model.
std::map<std::u16string, CMByteBuffer> ArchiveEntries()
{
    std::map<std::u16string, CMByteBuffer> entries;
    entries[u"Textures\\ground.png"] = gfxtest::Png(64, 64, Checker(64));
    // The text opens with the UTF-8 byte order mark. A hex escape in C++ swallows all hex digits
    // that follow it, and it ends properly here because '<' is not one.
    const std::string material = "\xEF\xBB\xBF<material>\n"
                                 "  <diffuse r=\"0.9\" g=\"0.9\" b=\"0.9\" a=\"1\"/>\n"
                                 "  <ambient r=\"1\" g=\"1\" b=\"1\" a=\"1\"/>\n"
                                 "  <specular r=\"0.3\" g=\"0.3\" b=\"0.3\" a=\"1\" p=\"20\"/>\n"
                                 "</material>\n";
    entries[u"Materials\\bench.xml"] = CMByteBuffer(material.begin(), material.end());
    return entries;
}

// The ground: 10 strips of 100 x 10 quads side by side, 2000 triangles each.
CMResourceRef<CMModel> GroundModel()
{
    CMResourceRef<CMModel> model(new CMModel(u"%ground"));
    for (uint32_t b = 0; b < kGroundBatches; ++b)
    {
        CMModelBatch* batch =
            model->AddBatch(u"strip" + std::u16string(1, static_cast<char16_t>(u'a' + b)), 0x112);
        batch->SetTexture(0, u"Textures\\ground.png");
        batch->SetMaterial(u"Materials\\bench.xml");
        const float z0 = static_cast<float>(b) * 10.0f;
        // The middle of the strip: x runs from -50 to 50 and z from z0 to z0 + 10. Strip 3 starts
        // at z 30 and so gets z 35.
        batch->SetReference(0.0f, 0.0f, z0 + 5.0f);
        for (uint32_t j = 0; j <= kGroundRows; ++j)
        {
            // Both vertex loops include their upper bound, since 100 quads need 101 corners. A
            // strip therefore has 11 rows of 101 vertices, 1111 in all.
            for (uint32_t i = 0; i <= kGroundColumns; ++i)
            {
                CMModelVertex* vertex = batch->AddVertex(j * (kGroundColumns + 1) + i);
                const float x = -50.0f + static_cast<float>(i);
                const float z = z0 + static_cast<float>(j);
                // The height depends on x and z alone, not on the strip, so the last row of one
                // strip and the first row of the next lie at the same heights and the ground
                // closes.
                vertex->SetPosition(x, 0.3f * std::sin(0.3f * x) * std::cos(0.2f * z), z);
                vertex->SetTexCoord(0, x * 0.25f, z * 0.25f);
            }
        }
        for (uint32_t j = 0; j < kGroundRows; ++j)
        {
            for (uint32_t i = 0; i < kGroundColumns; ++i)
            {
                // v01 is the vertex one row further along z. The first quad has v00 = 0 and v01 =
                // 101 and gives the faces (0, 101, 1) and (1, 101, 102), which share a diagonal
                // and turn the same way.
                const uint32_t v00 = j * (kGroundColumns + 1) + i;
                const uint32_t v01 = v00 + kGroundColumns + 1;
                batch->AddFace(v00, v01, v00 + 1);
                batch->AddFace(v00 + 1, v01, v01 + 1);
            }
        }
    }
    // No normal is set by hand above, so the lighting relies on this call, made once the vertices
    // and faces of all strips are in.
    model->ComputeNormals();
    return model;
}

// A tube along y bent by a chain of 16 joints, each ring following the two
// joints around it (format: two blend matrices by joint indices, normal, one
// texture set), in four batches like the parts of a figure.
CMResourceRef<CMModel> FigureModel()
{
    CMResourceRef<CMModel> model(new CMModel(u"%figure"));
    // 16 joints of 8 rings plus a closing ring make 129. The 128 steps between them split into 32
    // for each part, so the number of parts has to divide 128 or the top of the tube would be
    // missing.
    const uint32_t rings = kJoints * kRingsPerJoint + 1;
    const uint32_t parts = 4;
    const uint32_t ringsPerPart = (rings - 1) / parts;
    for (uint32_t part = 0; part < parts; ++part)
    {
        CMModelBatch* batch =
            model->AddBatch(u"part" + std::u16string(1, static_cast<char16_t>(u'0' + part)), 0x1118);
        batch->SetTexture(0, u"Textures\\ground.png");
        batch->SetMaterial(u"Materials\\bench.xml");
        // The first joint of the part. Part 1 begins at ring 32, and 32 / 8 is joint 4, which is
        // "je". The factor 4 is the joint count divided by the number of parts.
        batch->SetReferenceBone(u"j" + std::u16string(1, static_cast<char16_t>(u'a' + part * 4)));
        // The bound is included, so the last ring of a part is repeated as the first ring of the
        // next. The parts have no shared vertices, and the repeated ring keeps the tube closed
        // between them.
        for (uint32_t r = 0; r <= ringsPerPart; ++r)
        {
            const uint32_t ring = part * ringsPerPart + r;
            const float height = static_cast<float>(ring) / static_cast<float>(kRingsPerJoint);
            // The clamp matters at the top: ring 128 would give joint 16, which does not exist,
            // and falls back to 15. For the rings of joint 15 the next joint is clamped too, so
            // both bones are the same.
            const uint32_t joint = std::min(kJoints - 1, ring / kRingsPerJoint);
            const uint32_t next = std::min(kJoints - 1, joint + 1);
            const float t = static_cast<float>(ring % kRingsPerJoint) / static_cast<float>(kRingsPerJoint);
            for (uint32_t k = 0; k < kRingVertices; ++k)
            {
                const float a = 6.2831853f * static_cast<float>(k) / static_cast<float>(kRingVertices);
                CMModelVertex* vertex = batch->AddVertex(r * kRingVertices + k);
                vertex->SetPosition(0.3f * std::cos(a), height, 0.3f * std::sin(a));
                vertex->SetTexCoord(0, static_cast<float>(k) / kRingVertices, height);
                // The first joint's weight falls from 1 at its own height to 0.5625 on the last
                // ring before the next joint. Ring 12 lies halfway between joints 1 and 2, so t is
                // 0.5 and the weight 0.75.
                vertex->SetWeight(1, 1.0f - 0.5f * t);
                vertex->SetBone(1, u"j" + std::u16string(1, static_cast<char16_t>(u'a' + joint)));
                vertex->SetBone(2, u"j" + std::u16string(1, static_cast<char16_t>(u'a' + next)));
            }
        }
        for (uint32_t r = 0; r < ringsPerPart; ++r)
        {
            for (uint32_t k = 0; k < kRingVertices; ++k)
            {
                const uint32_t a = r * kRingVertices + k;
                // The remainder closes the tube. For k = 23 in the first ring, a is 23 and b
                // returns to 0, giving the faces (23, 47, 0) and (0, 47, 24).
                const uint32_t b = r * kRingVertices + (k + 1) % kRingVertices;
                batch->AddFace(a, a + kRingVertices, b);
                batch->AddFace(b, a + kRingVertices, b + kRingVertices);
            }
        }
    }
    model->ComputeNormals();
    return model;
}

int Run(CMRenderDevice& device, uint32_t frames)
{
    {
        // Declared first so that it is destroyed last, after the scene, lights and meshes below.
        // The inner block ends all of them before Run returns to the caller that owns the device.
        gfxtest::ArchiveScope archive(ArchiveEntries());
        std::unique_ptr<CMScene> scene(device.GetSpriteRenderer()->CreateScene());
        scene->SetPerspective(1.0f * 4.0f / 3.0f, 4.0f / 3.0f, 0.5f, 200.0f);

        std::vector<std::unique_ptr<CMLight>> lights;
        // The returned pointer stays good while more lights are added, because a growing vector
        // moves the owning pointers and not the lights themselves. The vector is declared after
        // the scene, so the lights go before the scene they were made with.
        auto light = [&](platform::LightType type, bool combined)
        {
            lights.push_back(std::make_unique<CMLight>(scene.get()));
            CMLight* l = lights.back().get();
            l->SetType(type);
            l->SetCombined(combined);
            l->Enable(true);
            return l;
        };
        CMLight* sun = light(platform::LightType::Directional, false);
        sun->SetDirection(0.3f, -1.0f, 0.5f);
        sun->SetDiffuse(0.9f, 0.85f, 0.8f);
        sun->SetSpecular(0.5f, 0.5f, 0.5f);
        sun->SetAmbient(0.2f, 0.2f, 0.25f);
        CMLight* moon = light(platform::LightType::Directional, true);
        moon->SetDirection(-0.5f, -1.0f, 0.2f);
        moon->SetDiffuse(0.2f, 0.2f, 0.3f);
        // The lamps step 12 units in x from -30 to 30, while z repeats 15, 30, 45. Lamp 4, for
        // example, stands at x 18 and z 30.
        for (uint32_t i = 0; i < 6; ++i)
        {
            CMLight* lamp = light(platform::LightType::Point, true);
            lamp->SetPosition(-30.0f + 12.0f * static_cast<float>(i), 4.0f,
                              15.0f * static_cast<float>(i % 3 + 1));
            lamp->SetRange(30.0f);
            lamp->SetAttenuation(0.0f, 0.0f, 0.001f);
            lamp->SetDiffuse(1.0f, 0.9f, 0.6f);
        }

        CMMeshObject ground(scene.get());
        {
            CMResourceRef<CMModel> model = GroundModel();
            ground.AddModel(model.Get(), nullptr, nullptr, CMVector3());
            ground.Build(true, false);
        }
        ground.SetVisible(true);

        CMSkeleton skeleton;
        std::vector<CMSkeletonJoint*> joints;
        // The names have to match those given to SetBone and SetReferenceBone in FigureModel. The
        // skeleton is filled before the figure is built on it, and the pointers are kept so that
        // the frame loop can pose each joint by its index.
        for (uint32_t j = 0; j < kJoints; ++j)
            joints.push_back(skeleton.AddJoint(u"j" + std::u16string(1, static_cast<char16_t>(u'a' + j))));
        CMMeshObject figure(scene.get());
        {
            CMResourceRef<CMModel> model = FigureModel();
            figure.AddModel(model.Get(), &skeleton, nullptr, CMVector3());
            figure.Build(true, false);
        }
        figure.SetTransform(CMMatrix4::Translation(0.0f, 0.0f, 20.0f));
        figure.SetRenderOrder(1);
        figure.SetVisible(true);

        std::printf("scene: %u ground triangles in %u batches, figure of %u vertices and %u triangles on %u "
                    "joints, %zu lights, %u x %u\n",
                    ground.GetFaceCount(), kGroundBatches, figure.GetVertexCount(), figure.GetFaceCount(),
                    kJoints, lights.size(), kWidth, kHeight);

        std::vector<double> frameTimes;
        std::vector<double> skinTimes;
        // These frames are drawn but not recorded, so costs of the first frames stay out of the
        // figures. With 200 frames asked for, the loop runs 220 times and records the last 200.
        const uint32_t warmUp = 20;
        for (uint32_t frame = 0; frame < frames + warmUp; ++frame)
        {
            // Time comes from the frame number and not from a clock, so the camera and the joints
            // go through the same poses however fast the machine draws.
            const float time = static_cast<float>(frame) / 60.0f;
            scene->SetLookAt(CMVector3(8.0f * std::sin(0.2f * time), 6.0f, -6.0f),
                             CMVector3(0.0f, 1.0f, 25.0f), CMVector3(0.0f, 1.0f, 0.0f));
            // Each joint swings a little about z, placed at its height.
            for (uint32_t j = 0; j < kJoints; ++j)
            {
                const float angle = 0.15f * std::sin(time * 2.0f + 0.4f * static_cast<float>(j));
                const float height = static_cast<float>(j);
                // Moves the joint's height to the origin, turns, and moves back, so joint 5 pivots
                // at y = 5. The phase step of 0.4 in the angle makes the swing run along the chain
                // instead of tilting all joints together.
                joints[j]->BlendToward(CMMatrix4::Translation(0.0f, -height, 0.0f) *
                                           CMMatrix4::RotationZ(angle) *
                                           CMMatrix4::Translation(0.0f, height, 0.0f),
                                       0.0f);
            }
            const double cpuStart = ReadThreadCpuSeconds();
            // Called by hand so that the skinning can be timed by itself, and after the joints are
            // posed so that it works on this frame's pose.
            figure.UpdateSkinnedVertices();
            const double cpuSkin = ReadThreadCpuSeconds() - cpuStart;

            const double wallStart = bench::WallSeconds();
            // One frame that is not shown ends the run with exit code 1 and no timings, as an
            // average over missing frames would mean nothing.
            if (device.RenderFrame() != CMRenderDevice::kFrameShown)
            {
                std::fprintf(stderr, "frame not shown\n");
                return 1;
            }
            const double wall = bench::WallSeconds() - wallStart;
            if (frame >= warmUp)
            {
                frameTimes.push_back(wall);
                skinTimes.push_back(cpuSkin);
            }
        }
        // Both lists hold seconds, so the factor 1e3 in the lines below turns them into
        // milliseconds.
        const bench::Timing frame = bench::Summarise(frameTimes);
        const bench::Timing skin = bench::Summarise(skinTimes);
        std::printf("frame time (skinning, drawing, present): median %.3f ms, mean %.3f ms over %u frames\n",
                    frame.median * 1e3, frame.mean * 1e3, frames);
        std::printf("software skinning per frame (processor time): median %.3f ms, mean %.3f ms\n",
                    skin.median * 1e3, skin.mean * 1e3);
    }
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    return bench::RunForFrames(argc, argv, 200, kWidth, kHeight, Run);
}
