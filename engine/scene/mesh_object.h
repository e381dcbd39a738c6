#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "core/counted_ptr.h"
#include "core/matrix.h"
#include "core/vector.h"
#include "engine/graphics/resource.h"
#include "engine/scene/render_object.h"
#include "platform/graphics_device.h"

class CMDynamicIndexBuffer;
class CMDynamicVertexBuffer;
class CMMaterial;
class CMModel;
class CMModelBatch;
class CMScene;
class CMSkeleton;
class CMSkeletonJoint;
class CMTexture;

// One batch of an added model, placed with a transform of the mesh.
struct CMMeshBatchInstance
{
    const CMModelBatch* batch = nullptr;
    // None whenever the batch's positions are plain XYZ.
    CMSkeleton* skeleton = nullptr;
    uint32_t transformIndex = 0;
    // (0, 0, 0): the model's normals; anything else replaces them.
    CMVector3 normalOverride;
    // Skeletons ordered by their first use in the mesh (0 for none), so that
    // sorting never depends on addresses.
    uint32_t skeletonRank = 0;
};

// A static vertex buffer with its vertex count, size and format.
class CMStaticVertexBuffer
{
public:
    CMStaticVertexBuffer(CMCountedPtr<platform::VertexBuffer> buffer, uint32_t vertexCount,
                         uint32_t vertexSize, uint32_t format)
        : buffer(std::move(buffer)), vertexCount(vertexCount), vertexSize(vertexSize), format(format)
    {
    }
    virtual ~CMStaticVertexBuffer() = default;

    CMCountedPtr<platform::VertexBuffer> buffer;
    uint32_t vertexCount;
    uint32_t vertexSize;
    uint32_t format;
};

// 16-bit indices and how many.
struct CMMeshIndexBuffer
{
    CMCountedPtr<platform::IndexBuffer> buffer;
    uint32_t indexCount = 0;
};

// What a skinned vertex is blended from each frame.
struct CMSkinVertex
{
    CMVector4 position;  // w = 1
    CMVector4 normal;    // w = 0 for a model normal, 1 for a replaced one
    uint32_t joints = 0; // joint index of blend slot i in byte i
    float weights[3] = {0.0f, 0.0f, 0.0f};
};

// Faces of one batch instance that follow each other, with the box around
// their vertices as the vertex buffer holds them: a frame leaves out the
// runs the view cannot see.
struct CMMeshFaceRun
{
    uint32_t firstFace = 0; // in the group's order of faces
    uint32_t faceCount = 0;
    CMVector3 low;
    CMVector3 high;
};

// One draw call's worth of render settings, from the first of a run of
// equal batch instances.
struct CMMeshDrawBatch
{
    CMResourceRef<CMTexture> textures[2];
    bool clampU[2] = {false, false};
    bool clampV[2] = {false, false};
    CMResourceRef<CMMaterial> material;
    CMSkeleton* skeleton = nullptr;
    float zBias = 0.0f;
    uint32_t alphaTest = 0;
    bool culling = true;
    bool blending = false;
    bool preLit = false;
    bool zWrite = true;
    uint32_t multiTextureMode = 0;
    uint32_t blendMode = 0;
    uint32_t primitiveType = 0;
    uint32_t vertexCount = 0;
    uint32_t faceCount = 0;
    uint32_t joints = 0; // joint indices of the batch's bone names 1 to 4, bytes 0 to 3
    float mipLodBias = 0.0f;
    CMVector4 lightPoint;
    CMSkeletonJoint* lightJoint = nullptr;
    // A second layer drawn in the same pass (on a device that draws
    // layers): the batch laid over this one, whose vertices lie
    // `layerVertexOffset` further on in the group. The layer's own entry is
    // then passed over (`drawnAsLayer`).
    const CMMeshDrawBatch* layer = nullptr;
    uint32_t layerVertexOffset = 0;
    bool drawnAsLayer = false;
    // The batch's faces in runs; empty when they are always drawn whole.
    std::vector<CMMeshFaceRun> faceRuns;
};

// One vertex buffer of a mesh and what draws from it. Skinned groups (formats
// with LASTBETA_UBYTE4) hold one batch instance each and a dynamic buffer
// that the processor fills every frame; the others a static buffer.
struct CMMeshGroup
{
    CMCountedPtr<CMStaticVertexBuffer> staticBuffer;
    CMCountedPtr<CMDynamicVertexBuffer> dynamicBuffer;
    std::vector<CMSkinVertex> skinVertices;
    uint32_t format = 0;
    std::vector<CMCountedPtr<CMMeshIndexBuffer>> indexBuffers;
    std::vector<CMCountedPtr<CMMeshDrawBatch>> drawBatches;
    // Every index of the group in face order, kept where batches have face
    // runs.
    std::vector<uint16_t> indexCopy;
    // Totals of the group.
    uint32_t vertexCount = 0;
    uint32_t faceCount = 0;
};

// A render object made of model batches: each added model with its own
// transform, optional skeleton and optional replacement normal. Build turns
// all batches into a few vertex and index buffers: instances are sorted by
// their render settings (BatchOrderLess), runs of equal settings share a
// draw call, static geometry is moved into world space once, and vertex
// groups stay below 65535 vertices for 16-bit indices. Blended formats draw
// with the device's vertex blending (up to four matrices from the batch's
// bones) or, with LASTBETA_UBYTE4, are skinned on the processor each frame.
// With pre-lighting the vertex colours are lit once from the scene's lights.
//
// Use: construct, AddModel for each part, Build, SetRenderOrder,
// SetVisible(true); per frame SetTransform for moving objects.
class CMMeshObject : public CMRenderObject
{
public:
    explicit CMMeshObject(CMScene* scene);
    // A mesh of one model from the device's model cache, built at once
    // without keeping its sources.
    CMMeshObject(CMScene* scene, const std::u16string& modelFile, CMSkeleton* skeleton,
                 const CMMatrix4* transform, bool preLight);
    ~CMMeshObject() override;

    // Back to an empty, unbuilt mesh with no clip planes and fog on.
    void Clear();
    // Adds the model's batches (in name order) that have faces or draw
    // points. Refused with CMExceptionInvalidData when the mesh is built or
    // the model is not finished.
    void AddModel(CMModel* model, CMSkeleton* skeleton, const CMMatrix4* transform,
                  const CMVector3& normalOverride);
    // Makes the vertex groups. Without `keepSources` the models are let go
    // and a later Build is refused (CMExceptionInvalidData). A failure leaves
    // the groups made so far and the mesh unbuilt.
    void Build(bool preLight, bool keepSources);
    bool IsBuilt() const { return m_built; }

    // The world matrix of the next Render.
    void SetTransform(const CMMatrix4& transform) { m_world = transform; }
    const CMMatrix4& GetTransform() const { return m_world; }
    // Planes in world space (points with a x + b y + c z + d < 0 are cut);
    // index 0 to 5, else CMExceptionInvalidData.
    void SetClipPlane(uint32_t index, float a, float b, float c, float d);
    void EnableClipPlane(uint32_t index, bool enable);
    // Whether batches of blend mode 0 take part in the scene's fog.
    void SetFogEnabled(bool enabled) { m_fogEnabled = enabled; }

    uint32_t GetVertexCount() const { return m_vertexTotal; }
    uint32_t GetFaceCount() const { return m_faceTotal; }
    const std::vector<CMCountedPtr<CMMeshGroup>>& GetGroups() const { return m_groups; }

    // Draws the groups; CMExceptionInvalidData when not built. Draws the
    // scene's held backdrop before its first batch that blends or keeps its
    // depth.
    void Render() override;
    bool DrawsHeldBackdrop() const override { return true; }
    // Blends the skinned groups' vertices with their joints' poses.
    void UpdateSkinnedVertices();

    // The order of batch instances by render settings (glass last).
    static bool BatchOrderLess(const CMMeshBatchInstance& a, const CMMeshBatchInstance& b);

private:
    struct InstanceLess
    {
        bool operator()(const CMMeshBatchInstance* a, const CMMeshBatchInstance* b) const
        {
            return BatchOrderLess(*a, *b);
        }
    };

    void BuildGroup(const std::vector<const CMMeshBatchInstance*>& instances, bool preLight,
                    std::map<std::u16string, CMResourceRef<CMMaterial>>& materials);
    // Pairs the group's draw batches that are second layers (of batches
    // whose layer base is set) with their bases, where one pass draws both
    // as the two passes did. `runs` holds each draw batch's first instance
    // and count, `slots` each instance's first vertex in the group.
    void PairLayers(CMMeshGroup& group, const std::vector<const CMMeshBatchInstance*>& instances,
                    const std::vector<std::pair<size_t, size_t>>& runs, const std::vector<uint32_t>& slots);
    // Splits each triangle batch of a static group into face runs with their
    // boxes, where every vertex stays within its blend matrices' hull.
    void MakeFaceRuns(CMMeshGroup& group, const std::vector<const CMMeshBatchInstance*>& instances,
                      const std::vector<std::pair<size_t, size_t>>& runs,
                      const std::vector<uint32_t>& instanceFirstFace, const std::vector<CMVector3>& positions,
                      const std::vector<uint8_t>& boundable);
    struct StateCache;
    void ApplyClipPlanes();
    void DrawGroup(const CMMeshGroup& group, StateCache& cache);
    // The states of a second layer drawn with the next draw.
    void ApplyLayer(const CMMeshDrawBatch& layer, uint32_t sets, uint32_t vertexOffset);
    // Draws the batch's runs that the view may see, when that leaves some
    // out; false when the batch is to be drawn whole.
    bool DrawVisibleRuns(const CMMeshGroup& group, const CMMeshDrawBatch& batch, uint32_t firstVertex,
                         uint32_t matrices);

    float m_clipPlanes[6][4] = {};
    uint32_t m_clipPlaneMask = 0;
    bool m_fogEnabled = true;
    std::vector<CMCountedPtr<CMMeshBatchInstance>> m_instances;
    std::multiset<const CMMeshBatchInstance*, InstanceLess> m_instanceOrder;
    std::vector<CMResourceRef<CMModel>> m_models;
    std::vector<CMMatrix4> m_transforms;
    std::vector<CMCountedPtr<CMMeshGroup>> m_groups;
    CMMatrix4 m_world = CMMatrix4::Identity();
    bool m_built = false;
    bool m_sourcesKept = false;
    std::vector<CMSkeleton*> m_skeletons;
    uint32_t m_vertexTotal = 0;
    uint32_t m_faceTotal = 0;
    // The indices of the runs a frame draws.
    std::unique_ptr<CMDynamicIndexBuffer> m_visibleIndices;
    std::vector<uint16_t> m_visibleList;
};
