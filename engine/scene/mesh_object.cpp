/*
 * Turns models into vertex and index buffers and draws them with few state changes. AddModel
 * records an instance for each drawable batch in a sorted set; Build walks that order and packs
 * neighbours of one format into groups, and BuildGroup fills the buffers, joins equal instances
 * into draw batches, pairs layers and cuts face runs. Render blends the skinned vertices, then
 * draws the groups with one shared state cache. Vertices and faces lie in draw batch order, so
 * drawing finds them by running offsets, which batches that are passed over must advance too.
 */
#include "engine/scene/mesh_object.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>

#include "core/exception.h"
#include "engine/graphics/device_matrix.h"
#include "engine/graphics/dynamic_index_buffer.h"
#include "engine/graphics/dynamic_vertex_buffer.h"
#include "engine/graphics/render_device.h"
#include "engine/graphics/texture.h"
#include "engine/graphics/vertex_layout.h"
#include "engine/scene/material.h"
#include "engine/scene/material_cache.h"
#include "engine/scene/model.h"
#include "engine/scene/model_cache.h"
#include "engine/scene/scene.h"
#include "engine/scene/skeleton.h"

namespace
{

using platform::RenderState;
using platform::SamplerState;
using platform::TextureArg;
using platform::TextureOp;
using platform::TextureStageState;

using platform::vertex_format::kLastBetaUByte4;
using platform::vertex_format::kNormal;
using platform::vertex_format::kPositionMask;
using platform::vertex_format::kXyz;
// A group holds fewer vertices than this, so 16-bit indices reach them all.
constexpr uint32_t kGroupVertexLimit = 65535;
// 65535 is a multiple of 3, so a full buffer holds exactly 21845 triangles and no triangle is
// split between two buffers.
constexpr uint32_t kMaxIndicesPerBuffer = 65535;

// Faces a run of a batch instance holds at most: small enough that the runs
// of a large model (the terrain) follow the view, large enough that testing
// them costs little.
constexpr uint32_t kFacesPerRun = 64;
// Vertices of such a format carry packed joint bytes. They are blended on the processor in each
// Render and live in a dynamic buffer; the other formats go into static buffers.
bool IsSkinnedFormat(uint32_t flags)
{
    return (flags & kLastBetaUByte4) != 0;
}

// -1, 0, 1 for a < b, equal, a > b.
template <typename T> int Compare(const T& a, const T& b)
{
    if (a < b)
        return -1;
    if (b < a)
        return 1;
    return 0;
}

// Flags sort with true first.
int CompareFlag(bool a, bool b)
{
    return a == b ? 0 : (a ? -1 : 1);
}

int CompareText(const std::u16string& a, const std::u16string& b)
{
    const int c = a.compare(b);
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

// Gives the order in which batches are built and drawn. The format comes right after the order
// number, so batches that can share a group become neighbours. A result of 0 lets BuildGroup draw
// both instances with the first one's settings. Transforms are not compared: the vertices are
// written already transformed, so equal batches at different places can still join.
int CompareInstances(const CMMeshBatchInstance& a, const CMMeshBatchInstance& b)
{
    const CMModelBatch& x = *a.batch;
    const CMModelBatch& y = *b.batch;
    int c;
    // The glass preset's order -1 sorts after everything.
    if ((c = Compare(static_cast<uint32_t>(x.GetOrder()), static_cast<uint32_t>(y.GetOrder()))) != 0)
        return c;
    if ((c = Compare(x.GetVertexFormatFlags(), y.GetVertexFormatFlags())) != 0)
        return c;
    for (uint32_t stage = 0; stage < 2; ++stage)
    {
        if ((c = CompareText(x.GetTexture(stage), y.GetTexture(stage))) != 0)
            return c;
    }
    if ((c = CompareFlag(x.GetClampU(0), y.GetClampU(0))) != 0 ||
        (c = CompareFlag(x.GetClampV(0), y.GetClampV(0))) != 0 ||
        (c = CompareFlag(x.GetClampU(1), y.GetClampU(1))) != 0 ||
        (c = CompareFlag(x.GetClampV(1), y.GetClampV(1))) != 0)
        return c;
    if ((c = Compare(x.GetMultiTextureMode(), y.GetMultiTextureMode())) != 0)
        return c;
    if ((c = CompareText(x.GetMaterial(), y.GetMaterial())) != 0)
        return c;
    // Ranks are compared instead of skeleton addresses, which could differ from run to run and
    // change the drawing order with them.
    if ((c = Compare(a.skeletonRank, b.skeletonRank)) != 0)
        return c;
    if ((c = Compare(x.GetReference().x, y.GetReference().x)) != 0 ||
        (c = Compare(x.GetReference().y, y.GetReference().y)) != 0 ||
        (c = Compare(x.GetReference().z, y.GetReference().z)) != 0)
        return c;
    if ((c = CompareText(x.GetReferenceBone(), y.GetReferenceBone())) != 0)
        return c;
    if ((c = Compare(x.GetZBias(), y.GetZBias())) != 0)
        return c;
    if ((c = Compare(x.GetAlphaTest(), y.GetAlphaTest())) != 0)
        return c;
    if ((c = CompareFlag(x.GetCulling(), y.GetCulling())) != 0 ||
        (c = CompareFlag(x.GetBlending(), y.GetBlending())) != 0 ||
        (c = CompareFlag(x.GetZWrite(), y.GetZWrite())) != 0)
        return c;
    if ((c = Compare(x.GetMipLodBias(), y.GetMipLodBias())) != 0)
        return c;
    if ((c = Compare(x.GetBlendMode(), y.GetBlendMode())) != 0)
        return c;
    if ((c = Compare(x.GetPrimitiveType(), y.GetPrimitiveType())) != 0)
        return c;
    for (uint32_t i = 1; i <= 4; ++i)
    {
        if ((c = CompareText(x.GetBoneName(i), y.GetBoneName(i))) != 0)
            return c;
    }
    return 0;
}

// A negative offset means that the layout lacks this element, so callers can write every element
// without testing the format. The copy by memcpy needs no alignment of the vertex bytes.
void PutFloat(uint8_t* vertex, int32_t offset, float value)
{
    if (offset >= 0)
        std::memcpy(vertex + offset, &value, sizeof value);
}

void PutWord(uint8_t* vertex, int32_t offset, uint32_t value)
{
    if (offset >= 0)
        std::memcpy(vertex + offset, &value, sizeof value);
}

// The joint index of a bone name, shifted into byte `slot`; an empty name
// adds nothing, a name the skeleton lacks is invalid data.
uint32_t PackJoint(const CMSkeleton& skeleton, const std::u16string& name, uint32_t slot)
{
    if (name.empty())
        return 0;
    const CMSkeletonJoint* joint = skeleton.FindJoint(name);
    if (joint == nullptr)
        throw CMExceptionInvalidData();
    // Joint 5 in slot 2 gives 5 << 16 = 0x00050000. The mask keeps an index inside its own byte,
    // so it cannot spill into the next slot when the four are combined with OR.
    return (static_cast<uint32_t>(joint->GetIndex()) & 0xFFu) << (8 * slot);
}

const CMMatrix4& JointPose(const CMSkeleton* skeleton, uint32_t index)
{
    // Static, so that the returned reference stays valid. It stands in when there is no skeleton
    // or the skeleton has no joint of that index; vertices then stay where the model's transform
    // put them.
    static const CMMatrix4 identity = CMMatrix4::Identity();
    const CMSkeletonJoint* joint =
        skeleton != nullptr ? skeleton->GetJoint(static_cast<int32_t>(index)) : nullptr;
    return joint != nullptr ? joint->GetPose() : identity;
}

// Whether `layer` repeats the vertices (numbered alike, at the same
// positions) and faces of `base`.
bool IsSameLayerGeometry(const CMModelBatch& base, const CMModelBatch& layer)
{
    // Equal counts come first because the face loop below indexes both lists with one counter.
    if (base.GetVertexCount() != layer.GetVertexCount() || base.GetFaceCount() != layer.GetFaceCount())
        return false;
    const CMModelBatch::VertexMap& baseVertices = base.GetVertices();
    const CMModelBatch::VertexMap& layerVertices = layer.GetVertices();
    // Both maps are walked in step. The positions are compared exactly, without a tolerance,
    // because the layer will be drawn at the base's depth and a small difference would show.
    for (auto b = baseVertices.begin(), l = layerVertices.begin(); b != baseVertices.end(); ++b, ++l)
    {
        if (l == layerVertices.end() || b->first != l->first ||
            b->second.GetIndex() != l->second.GetIndex() || b->second.GetX() != l->second.GetX() ||
            b->second.GetY() != l->second.GetY() || b->second.GetZ() != l->second.GetZ())
            return false;
    }
    const std::vector<CMModelFace>& baseFaces = base.GetFaces();
    const std::vector<CMModelFace>& layerFaces = layer.GetFaces();
    for (size_t i = 0; i < baseFaces.size(); ++i)
    {
        if (baseFaces[i].GetA()->GetIndex() != layerFaces[i].GetA()->GetIndex() ||
            baseFaces[i].GetB()->GetIndex() != layerFaces[i].GetB()->GetIndex() ||
            baseFaces[i].GetC()->GetIndex() != layerFaces[i].GetC()->GetIndex())
            return false;
    }
    return true;
}

// Blend matrices per vertex of a blended position type (0 for others).
uint32_t BlendMatrixCount(uint32_t flags)
{
    // The position codes rise by 2 for each weight: 0x6 has one and 0xC has four.
    switch (flags & kPositionMask)
    {
    case 0x6:
        return 1;
    case 0x8:
        return 2;
    case 0xA:
        return 3;
    case 0xC:
        return 4;
    default:
        return 0;
    }
}

// The world matrices the device blends a vertex of the format from: one
// more than its weights, up to four; 0 for the world matrix alone (the
// positions with more weights are blended on the processor).
uint32_t DeviceBlendMatrices(uint32_t format)
{
    // The last matrix has no stored weight, as it gets 1 minus the others. One weight thus means
    // two matrices and three weights mean four; four weights give 0 here.
    const uint32_t weights = BlendMatrixCount(format);
    return weights >= 1 && weights <= 3 ? weights + 1 : 0;
}

// A stage's texture addressing: clamped or wrapped in each direction.
void SetStageAddressing(CMRenderDevice* device, uint32_t sampler, bool clampU, bool clampV)
{
    device->SetSamplerState(sampler, SamplerState::AddressU,
                            clampU ? platform::TextureAddress::Clamp : platform::TextureAddress::Wrap);
    device->SetSamplerState(sampler, SamplerState::AddressV,
                            clampV ? platform::TextureAddress::Clamp : platform::TextureAddress::Wrap);
}

} // namespace

// The settings of the draw batch drawn last in one Render call.
struct CMMeshObject::StateCache
{
    // While true, DrawGroup sets most states whatever the fields below hold. It is true at the
    // start of a Render and again after a held backdrop has changed the device's states.
    bool first = true;
    uint32_t stageSets = 0;
    uint32_t stageMode = 0;
    // Compared even for the first batch, so null here stands for nothing being bound at stages 0
    // and 1, which is how Render leaves them.
    CMTexture* textures[2] = {nullptr, nullptr};
    CMMaterial* material = nullptr;
    float zBias = 0.0f;
    uint32_t alphaTest = 0xFFFFFFFFu;
    bool blending = false;
    bool culling = false;
    bool zWrite = true;
    uint32_t blendMode = 0;
    float mipLodBias = -1.0f;
    CMSkeleton* skeleton = nullptr;
    uint32_t joints = 0;
    CMVector4 lightPoint;
    CMSkeletonJoint* lightJoint = nullptr;
};

CMMeshObject::CMMeshObject(CMScene* scene) : CMRenderObject(scene)
{
    Clear();
}

CMMeshObject::CMMeshObject(CMScene* scene, const std::u16string& modelFile, CMSkeleton* skeleton,
                           const CMMatrix4* transform, bool preLight)
    : CMMeshObject(scene)
{
    // This local reference covers the model until AddModel has stored one of its own. Build is
    // told not to keep its sources, so the object lets go of the model once the buffers are
    // filled.
    CMResourceRef<CMModel> model(m_device->GetModelCache()->GetModel(modelFile));
    AddModel(model.Get(), skeleton, transform, CMVector3());
    Build(preLight, false);
}

CMMeshObject::~CMMeshObject() = default;

bool CMMeshObject::BatchOrderLess(const CMMeshBatchInstance& a, const CMMeshBatchInstance& b)
{
    return CompareInstances(a, b) < 0;
}

void CMMeshObject::Clear()
{
    m_groups.clear();
    m_visibleIndices.reset();
    // The order set holds bare pointers to the instances, so it is emptied before the instances
    // are released.
    m_instanceOrder.clear();
    m_instances.clear();
    m_transforms.clear();
    m_models.clear();
    m_skeletons.clear();
    m_world = CMMatrix4::Identity();
    for (auto& plane : m_clipPlanes)
        std::fill(std::begin(plane), std::end(plane), 0.0f);
    m_clipPlaneMask = 0;
    m_fogEnabled = true;
    m_vertexTotal = 0;
    m_faceTotal = 0;
    m_built = false;
    m_sourcesKept = false;
}

void CMMeshObject::AddModel(CMModel* model, CMSkeleton* skeleton, const CMMatrix4* transform,
                            const CMVector3& normalOverride)
{
    // A built object takes no more models, even when its sources were kept; Clear empties it and
    // opens it again. An unfinished model is refused because its batches are copied from as they
    // stand.
    if (m_built || model == nullptr || !model->IsFinished())
        throw CMExceptionInvalidData();
    // Held because the instances made below point to the model's batches, which Build still has to
    // read.
    m_models.push_back(CMResourceRef<CMModel>::Share(model));
    m_transforms.push_back(transform != nullptr ? *transform : CMMatrix4::Identity());
    // Instances remember the index and not the address, since the vector may move its elements
    // when another model is added.
    const auto transformIndex = static_cast<uint32_t>(m_transforms.size() - 1);

    for (const auto& [name, batch] : model->GetBatches())
    {
        // A batch without faces has nothing to draw, except for primitive type 1, which is drawn
        // as points straight from its vertices.
        if (batch->GetFaceCount() == 0 && batch->GetPrimitiveType() != 1)
            continue;
        auto instance = CMCountedPtr<CMMeshBatchInstance>(new CMMeshBatchInstance);
        instance->batch = batch.Get();
        // Plain positions follow no joints.
        const bool plain = (batch->GetVertexFormatFlags() & kPositionMask) == kXyz;
        instance->skeleton = plain ? nullptr : skeleton;
        instance->transformIndex = transformIndex;
        instance->normalOverride = normalOverride;
        if (instance->skeleton != nullptr)
        {
            auto found = std::find(m_skeletons.begin(), m_skeletons.end(), instance->skeleton);
            if (found == m_skeletons.end())
                found = m_skeletons.insert(m_skeletons.end(), instance->skeleton);
            // Ranks count from 1 in the order in which skeletons are first used: the second one
            // added gets 2. The same sequence of AddModel calls therefore sorts the same way each
            // time.
            instance->skeletonRank = static_cast<uint32_t>(found - m_skeletons.begin()) + 1;
        }
        m_instances.push_back(instance);
        m_instanceOrder.insert(instance.Get());
    }
}

void CMMeshObject::Build(bool preLight, bool keepSources)
{
    // A second Build works only when the last one kept its sources and this one keeps them too.
    // Once they have been dropped there would be nothing left to fill the buffers from.
    if (m_built && (!keepSources || !m_sourcesKept))
        throw CMExceptionInvalidData();
    m_groups.clear();
    m_visibleIndices.reset();
    m_vertexTotal = 0;
    m_faceTotal = 0;
    // Cleared until the end, so that if a group throws halfway, Render refuses the object instead
    // of drawing part of it.
    m_built = false;

    // A vector copy of the sorted set, so the loop can look ahead by index while it collects a
    // group.
    const std::vector<const CMMeshBatchInstance*> ordered(m_instanceOrder.begin(), m_instanceOrder.end());
    // Lives for this Build only. Each material used for baking is fetched once and stays
    // referenced until the last group is done.
    std::map<std::u16string, CMResourceRef<CMMaterial>> materials;
    size_t next = 0;
    while (next < ordered.size())
    {
        const CMMeshBatchInstance* start = ordered[next];
        const uint32_t flags = start->batch->GetVertexFormatFlags();
        const uint32_t primitive = start->batch->GetPrimitiveType();
        // 65534 vertices still pass and 65535 are refused, so a vertex index stays below 65535 and
        // fits into 16 bits.
        uint32_t vertices = start->batch->GetVertexCount();
        // A batch that cannot be numbered by 16-bit indices is refused.
        if (vertices >= kGroupVertexLimit)
            throw CMExceptionInvalidData();
        std::vector<const CMMeshBatchInstance*> group{start};
        ++next;
        // A skinned batch gets a group to itself: the loop that collects further batches is not
        // entered for it.
        const bool skinned = IsSkinnedFormat(flags);
        while (!skinned && next < ordered.size())
        {
            const CMModelBatch& batch = *ordered[next]->batch;
            // A group holding 40000 vertices takes another 25534, making 65534, but not 25535. The
            // group ends at the first batch that does not fit, even if a later one would, because
            // taking that one first would change the drawing order.
            if (batch.GetVertexFormatFlags() != flags || batch.GetPrimitiveType() != primitive ||
                vertices + batch.GetVertexCount() >= kGroupVertexLimit)
                break;
            vertices += batch.GetVertexCount();
            group.push_back(ordered[next]);
            ++next;
        }
        BuildGroup(group, preLight, materials);
    }

    // The buffers now hold what is drawn, so the models and instances can go. The skeletons stay,
    // because the draw batches read their joint poses in each Render.
    if (!keepSources)
    {
        m_instanceOrder.clear();
        m_instances.clear();
        m_transforms.clear();
        m_models.clear();
    }
    m_sourcesKept = keepSources;
    m_built = true;
}

void CMMeshObject::BuildGroup(const std::vector<const CMMeshBatchInstance*>& instances, bool preLight,
                              std::map<std::u16string, CMResourceRef<CMMaterial>>& materials)
{
    const uint32_t flags = instances.front()->batch->GetVertexFormatFlags();
    const bool skinned = IsSkinnedFormat(flags);
    // Formats with more than two coordinate sets are not drawn.
    if (((flags >> 8) & 0xFu) > 2)
        throw CMExceptionInvalidData();
    // Skinned vertices are written to the buffer already blended, so the device sees a plain
    // position: the weights and the joint bytes are taken out of the format. The original flags
    // stay in the group's format, from which UpdateSkinnedVertices learns how many joints to
    // blend.
    const uint32_t drawFormat = skinned ? (flags & ~0x500Cu) | kXyz : flags;
    const CMVertexLayout layout(drawFormat);

    uint32_t vertexCount = 0;
    uint32_t faceCount = 0;
    for (const CMMeshBatchInstance* instance : instances)
    {
        vertexCount += instance->batch->GetVertexCount();
        faceCount += instance->batch->GetFaceCount();
    }

    auto group = CMCountedPtr<CMMeshGroup>(new CMMeshGroup);
    group->format = flags;
    group->vertexCount = vertexCount;
    group->faceCount = faceCount;
    const uint32_t vertexSize = platform::GetVertexSize(drawFormat);
    // The stride must cover all elements of the layout, or the writes below would run into the
    // next vertex and, for the last one, past the buffer.
    if (vertexSize < layout.size)
        throw CMExceptionInvalidData();

    uint8_t* vertexData = nullptr;
    if (vertexCount > 0)
    {
        if (skinned)
        {
            // UpdateSkinnedVertices later rewrites positions and normals only, so the colours and
            // texture coordinates get their values here. The untouched positions go into
            // skinVertices as the starting point of each frame's blending.
            group->dynamicBuffer.Reset(new CMDynamicVertexBuffer(m_device, vertexCount, drawFormat));
            vertexData = group->dynamicBuffer->Lock(vertexCount);
            group->skinVertices.resize(vertexCount);
        }
        else
        {
            CMCountedPtr<platform::VertexBuffer> buffer =
                m_device->CreateVertexBuffer(vertexCount * vertexSize, platform::BufferUsage::Static);
            CheckDeviceCall(buffer.Get() != nullptr);
            vertexData = buffer->Lock(0, 0, 0);
            CheckDeviceCall(vertexData != nullptr);
            group->staticBuffer.Reset(new CMStaticVertexBuffer(buffer, vertexCount, vertexSize, drawFormat));
        }
    }

    // Where each static vertex lies and whether it stays within the hull of
    // its blend matrices' images (weights from 0 to 1), for the face runs.
    const uint32_t matrices = DeviceBlendMatrices(drawFormat);
    std::vector<CMVector3> positions;
    std::vector<uint8_t> boundable;
    // Each instance's first face and first vertex in the group.
    std::vector<uint32_t> instanceFirstFace;
    std::vector<uint32_t> slots;
    if (!skinned)
    {
        positions.resize(vertexCount);
        boundable.resize(vertexCount, 0);
        // A copy of the indices in ordinary memory, from which DrawVisibleRuns picks the visible
        // triangles; the index buffers are only written to.
        group->indexCopy.reserve(static_cast<size_t>(3) * faceCount);
    }

    CMMeshIndexBuffer* indices = nullptr;
    uint16_t* indexData = nullptr;
    uint32_t indexPosition = 0;
    // Counts down over the whole group. It sizes each new index buffer, and its distance from
    // faceCount is the number of faces written so far.
    uint32_t facesLeft = faceCount;
    // Serves both the normal end and the error path. It asks each buffer whether it is locked,
    // because an exception can come before or after any of the locks.
    auto unlockAll = [&]()
    {
        if (indices != nullptr && indices->buffer->IsLocked())
            CheckDeviceCall(indices->buffer->Unlock());
        if (group->staticBuffer && group->staticBuffer->buffer->IsLocked())
            CheckDeviceCall(group->staticBuffer->buffer->Unlock());
        if (group->dynamicBuffer && group->dynamicBuffer->GetBuffer()->IsLocked())
            group->dynamicBuffer->Unlock();
    };

    try
    {
        // The place of the current instance's first vertex in the group's buffer; vertex numbers
        // within a batch start at 0 and are shifted by it.
        uint32_t base = 0;
        for (const CMMeshBatchInstance* instance : instances)
        {
            const CMModelBatch& batch = *instance->batch;
            const CMMatrix4& transform = m_transforms[instance->transformIndex];
            CMSkeleton* skeleton = instance->skeleton;
            const CMMaterial* material = nullptr;
            if (preLight && !batch.GetMaterial().empty())
            {
                // Materials are needed here only to bake light into the vertex colours; batches
                // that are lit while drawing fetch theirs further below.
                auto found = materials.find(batch.GetMaterial());
                if (found == materials.end())
                {
                    CMResourceRef<CMMaterial> loaded(
                        m_device->GetMaterialCache()->GetMaterial(batch.GetMaterial()));
                    found = materials.emplace(batch.GetMaterial(), loaded).first;
                }
                material = found->second.Get();
            }
            // Light is baked in only where the surface will not turn under it: without a skeleton,
            // or when the batch itself asks for static lighting.
            const bool light =
                preLight && material != nullptr && (skeleton == nullptr || batch.GetStaticLighting());
            const bool hasOverride = !instance->normalOverride.IsZero();
            const uint32_t mode = batch.GetMultiTextureMode();

            for (const auto& [id, vertex] : batch.GetVertices())
            {
                // The place comes from the vertex's own number, not from its position in the map,
                // because the faces refer to vertices by that number.
                const uint32_t slot = base + vertex.GetIndex();
                uint8_t* out = vertexData + static_cast<size_t>(slot) * vertexSize;
                const CMVector4 q =
                    CMVector4(vertex.GetX(), vertex.GetY(), vertex.GetZ(), 1.0f).Transform(transform);
                // With w = 0 the transform's translation leaves the normal alone, and normalising
                // undoes any scaling. An override is taken as given, neither transformed nor
                // normalised.
                const CMVector4 normal =
                    hasOverride ? CMVector4(instance->normalOverride, 1.0f)
                                : CMVector4(vertex.GetNormal(), 0.0f).Transform(transform).Normalized();
                PutFloat(out, layout.x, q.x);
                PutFloat(out, layout.y, q.y);
                PutFloat(out, layout.z, q.z);
                PutFloat(out, layout.normalX, normal.x);
                PutFloat(out, layout.normalY, normal.y);
                PutFloat(out, layout.normalZ, normal.z);
                PutFloat(out, layout.rhw, vertex.GetRhw());
                for (uint32_t i = 0; i < 3; ++i)
                    PutFloat(out, layout.weight[i], vertex.GetWeight(i + 1));
                for (uint32_t stage = 0; stage < 2; ++stage)
                {
                    PutFloat(out, layout.u[stage], vertex.GetTexU(stage));
                    PutFloat(out, layout.v[stage], vertex.GetTexV(stage));
                }
                PutFloat(out, layout.pointSize, vertex.GetPointSize());

                if (light)
                {
                    const CMVector3 position(q.x, q.y, q.z);
                    const CMVector3 n(normal.x, normal.y, normal.z);
                    const platform::Material& deviceMaterial = material->GetDeviceMaterial();
                    PutWord(out, layout.diffuse,
                            m_scene->ComputeLighting(position, n, vertex.GetColor(0), deviceMaterial));
                    // Mode 0 blends two separately tinted textures, so the second colour has to be
                    // lit as well. In modes 1 and 2 the second texture multiplies the first, which
                    // is already lit; lighting its colour too would apply the light twice.
                    if (mode == 0)
                        PutWord(out, layout.specular,
                                m_scene->ComputeLighting(position, n, vertex.GetColor(1), deviceMaterial));
                    else if (mode == 1 || mode == 2)
                        PutWord(out, layout.specular, vertex.GetColor(1));
                }
                else
                {
                    PutWord(out, layout.diffuse, vertex.GetColor(0));
                    PutWord(out, layout.specular, vertex.GetColor(1));
                }

                uint32_t joints = 0;
                if (skeleton != nullptr)
                {
                    // Bone names are counted from 1 and byte slots from 0, so the first bone lands
                    // in the lowest byte, where JointPose callers look for matrix 0.
                    for (uint32_t i = 0; i < 4; ++i)
                        joints |= PackJoint(*skeleton, vertex.GetBone(i + 1), i);
                    PutWord(out, layout.jointIndices, joints);
                }
                if (!skinned)
                {
                    positions[slot] = CMVector3(q.x, q.y, q.z);
                    bool inHull = std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z);
                    float sum = 0.0f;
                    // Checks the stored weights, one fewer than the matrices. Weights 0.7 and 0.5
                    // add up to 1.2 and would leave -0.2 for the last matrix, which can push the
                    // vertex outside the hull of its images; a box test could then hide visible
                    // faces. Without blend matrices only the finite position counts.
                    for (uint32_t i = 0; i + 1 < matrices; ++i)
                    {
                        const float weight = vertex.GetWeight(i + 1);
                        inHull = inHull && weight >= 0.0f && weight <= 1.0f;
                        sum += weight;
                    }
                    boundable[slot] = inHull && sum <= 1.0f ? 1 : 0;
                }
                if (skinned)
                {
                    CMSkinVertex& skin = group->skinVertices[slot];
                    skin.position = q;
                    skin.normal = normal;
                    skin.joints = joints;
                    for (uint32_t i = 0; i < 3; ++i)
                        skin.weights[i] = vertex.GetWeight(i + 1);
                }
                ++m_vertexTotal;
            }

            // The number of faces written before this instance, which is the index of its first
            // one. MakeFaceRuns uses it to find the faces in indexCopy, PairLayers uses the
            // matching slot to find the vertices.
            instanceFirstFace.push_back(faceCount - facesLeft);
            slots.push_back(base);
            for (const CMModelFace& face : batch.GetFaces())
            {
                // Starts a new buffer when the next triangle no longer fits whole. DrawGroup makes
                // the same test while reading, and the two must stay alike for it to change
                // buffers at the same face.
                if (indices == nullptr || indexPosition + 3 > indices->indexCount)
                {
                    if (indices != nullptr)
                        CheckDeviceCall(indices->buffer->Unlock());
                    // With 30000 faces left the buffer gets 65535 indices, enough for 21845 faces;
                    // the next one is made for the remaining 8155 with 24465 indices.
                    const uint32_t capacity = std::min(3 * facesLeft, kMaxIndicesPerBuffer);
                    auto holder = CMCountedPtr<CMMeshIndexBuffer>(new CMMeshIndexBuffer);
                    holder->buffer = m_device->CreateIndexBuffer(capacity * 2, platform::BufferUsage::Static);
                    CheckDeviceCall(holder->buffer.Get() != nullptr);
                    holder->indexCount = capacity;
                    // The group takes its reference before the buffer is locked, which keeps the
                    // bare pointer below valid after the holder goes out of scope.
                    group->indexBuffers.push_back(holder);
                    indices = holder.Get();
                    indexData = reinterpret_cast<uint16_t*>(indices->buffer->Lock(0, 0, 0));
                    CheckDeviceCall(indexData != nullptr);
                    indexPosition = 0;
                }
                // Indices count from the start of the group's vertex buffer, not of the batch.
                // Build's vertex limit is what lets the sum fit into 16 bits.
                indexData[indexPosition++] = static_cast<uint16_t>(face.GetA()->GetIndex() + base);
                indexData[indexPosition++] = static_cast<uint16_t>(face.GetB()->GetIndex() + base);
                indexData[indexPosition++] = static_cast<uint16_t>(face.GetC()->GetIndex() + base);
                // The copy runs on without regard to where one index buffer ends and the next
                // begins, so face f is found at 3 * f.
                if (!skinned)
                    group->indexCopy.insert(group->indexCopy.end(), indexData + indexPosition - 3,
                                            indexData + indexPosition);
                --facesLeft;
                ++m_faceTotal;
            }
            base += batch.GetVertexCount();
        }
        unlockAll();
    }
    catch (...)
    {
        // Unlocking can fail and throw as well. That second error is swallowed so that the one
        // which stopped the build is passed on.
        try
        {
            unlockAll();
        }
        catch (...)
        {
        }
        throw;
    }

    // Runs of equivalent instances share a draw batch.
    std::vector<std::pair<size_t, size_t>> runs;
    size_t runStart = 0;
    while (runStart < instances.size())
    {
        const CMMeshBatchInstance& first = *instances[runStart];
        size_t runEnd = runStart + 1;
        // Comparing with the first instance alone is enough, because sorting has put equal
        // instances side by side.
        while (runEnd < instances.size() && CompareInstances(first, *instances[runEnd]) == 0)
            ++runEnd;
        const CMModelBatch& batch = *first.batch;
        auto draw = CMCountedPtr<CMMeshDrawBatch>(new CMMeshDrawBatch);
        // The joined instances lie one after another in the buffers, so their summed counts
        // describe one unbroken range for a single draw.
        for (size_t i = runStart; i < runEnd; ++i)
        {
            draw->vertexCount += instances[i]->batch->GetVertexCount();
            draw->faceCount += instances[i]->batch->GetFaceCount();
        }
        draw->zBias = batch.GetZBias();
        draw->alphaTest = batch.GetAlphaTest();
        draw->blending = batch.GetBlending();
        draw->culling = batch.GetCulling();
        draw->multiTextureMode = batch.GetMultiTextureMode();
        draw->blendMode = batch.GetBlendMode();
        draw->zWrite = batch.GetZWrite();
        draw->primitiveType = batch.GetPrimitiveType();
        draw->mipLodBias = batch.GetMipLodBias();
        draw->skeleton = first.skeleton;
        // The colours of a pre-lit batch already hold its lighting, so it gets no material below.
        // The flag also goes to SetupLights, which chooses the lights for the batch.
        draw->preLit = preLight && (first.skeleton == nullptr || batch.GetStaticLighting());
        if (!batch.GetMaterial().empty() && !draw->preLit)
            draw->material.Reset(m_device->GetMaterialCache()->GetMaterial(batch.GetMaterial()));
        for (uint32_t stage = 0; stage < 2; ++stage)
        {
            if (!batch.GetTexture(stage).empty())
                draw->textures[stage].Reset(
                    m_device->GetTextureCache()->GetTexture(batch.GetTexture(stage), 1, 0));
            draw->clampU[stage] = batch.GetClampU(stage);
            draw->clampV[stage] = batch.GetClampV(stage);
        }
        const CMVector3& reference = batch.GetReference();
        // The reference point is placed by the first instance's transform only. The joint's pose
        // and the object's world matrix can change between frames and are applied in DrawGroup.
        draw->lightPoint = CMVector4(reference, 1.0f).Transform(m_transforms[first.transformIndex]);
        if (first.skeleton != nullptr)
        {
            draw->lightJoint = first.skeleton->FindJoint(batch.GetReferenceBone());
            for (uint32_t i = 0; i < 4; ++i)
                draw->joints |= PackJoint(*first.skeleton, batch.GetBoneName(i + 1), i);
        }
        group->drawBatches.push_back(draw);
        // runs[i] tells which instances went into drawBatches[i]. PairLayers and MakeFaceRuns
        // index both lists with the same number, so the two must grow together.
        runs.emplace_back(runStart, runEnd - runStart);
        runStart = runEnd;
    }
    PairLayers(*group, instances, runs, slots);
    if (!skinned)
        MakeFaceRuns(*group, instances, runs, instanceFirstFace, positions, boundable);

    if (vertexCount > 0 || faceCount > 0)
        m_groups.push_back(group);
}

// Cuts the triangles of each draw batch into short runs with a bounding box each, measured in the
// space of the vertex buffer. One vertex that cannot be bounded leaves its whole batch without
// runs, and DrawVisibleRuns then has it drawn complete.
void CMMeshObject::MakeFaceRuns(CMMeshGroup& group, const std::vector<const CMMeshBatchInstance*>& instances,
                                const std::vector<std::pair<size_t, size_t>>& runs,
                                const std::vector<uint32_t>& instanceFirstFace,
                                const std::vector<CMVector3>& positions,
                                const std::vector<uint8_t>& boundable)
{
    bool anyRuns = false;
    for (size_t d = 0; d < runs.size(); ++d)
    {
        CMMeshDrawBatch& draw = *group.drawBatches[d];
        if (draw.primitiveType != 0)
            continue;
        std::vector<CMMeshFaceRun> faceRuns;
        bool boundableBatch = true;
        for (size_t i = runs[d].first; i < runs[d].first + runs[d].second && boundableBatch; ++i)
        {
            // Runs start anew with each instance, so a box does not stretch from one placed model
            // to another.
            const uint32_t first = instanceFirstFace[i];
            const uint32_t count = instances[i]->batch->GetFaceCount();
            // An instance of 150 faces gives runs of 64, 64 and 22.
            for (uint32_t f = 0; f < count && boundableBatch; f += kFacesPerRun)
            {
                CMMeshFaceRun run;
                run.firstFace = first + f;
                run.faceCount = std::min(kFacesPerRun, count - f);
                const size_t begin = static_cast<size_t>(3) * run.firstFace;
                const size_t end = begin + static_cast<size_t>(3) * run.faceCount;
                // The box starts at the run's first corner; starting at zero would draw the origin
                // into it and make it too large.
                run.low = positions[group.indexCopy[begin]];
                run.high = run.low;
                for (size_t k = begin; k < end; ++k)
                {
                    const uint16_t v = group.indexCopy[k];
                    if (boundable[v] == 0)
                    {
                        boundableBatch = false;
                        break;
                    }
                    const CMVector3& p = positions[v];
                    run.low = CMVector3(std::min(run.low.x, p.x), std::min(run.low.y, p.y),
                                        std::min(run.low.z, p.z));
                    run.high = CMVector3(std::max(run.high.x, p.x), std::max(run.high.y, p.y),
                                         std::max(run.high.z, p.z));
                }
                faceRuns.push_back(run);
            }
        }
        if (boundableBatch && !faceRuns.empty())
        {
            draw.faceRuns = std::move(faceRuns);
            anyRuns = true;
        }
    }
    // Without any runs nobody reads the copy. clear alone would keep the memory reserved, so
    // shrink_to_fit asks for it back; an empty copy also tells DrawVisibleRuns to leave the group
    // alone.
    if (!anyRuns)
    {
        group.indexCopy.clear();
        group.indexCopy.shrink_to_fit();
    }
}

// Draws only the runs that may be in view. False means that nothing was drawn and the caller has
// to draw the whole batch; true means that the batch is dealt with, even when no part of it was
// visible.
bool CMMeshObject::DrawVisibleRuns(const CMMeshGroup& group, const CMMeshDrawBatch& batch,
                                   uint32_t firstVertex, uint32_t matrices)
{
    if (batch.faceRuns.empty() || group.indexCopy.empty())
        return false;
    // The view's four sides, widened a little, and the plane through the eye
    // (clip-space w = 0), in world space.
    float world[5][4];
    // Tested in the vertex buffer's space, so that the boxes can be used as stored: the planes are
    // moved once per batch instead of moving each box.
    for (uint32_t p = 0; p < 4; ++p)
        m_scene->GetWidenedFrustumPlane(p, world[p]);
    m_scene->GetEyePlane(world[4]);
    // The planes in the vertex buffer's space under each matrix the vertices
    // are blended with: a vertex lies within the hull of its images, so a
    // run behind one plane under every matrix is out of view.
    const uint32_t count = std::max(1u, matrices);
    float local[4][5][4];
    for (uint32_t m = 0; m < count; ++m)
    {
        // Without blending the world matrix is the only one. Otherwise byte m of the joints names
        // the joint, whose pose applies before the world matrix, the same product that DrawGroup
        // gives to the device.
        const CMMatrix4 transform =
            matrices == 0 ? m_world : JointPose(batch.skeleton, (batch.joints >> (8 * m)) & 0xFFu) * m_world;
        for (uint32_t p = 0; p < 5; ++p)
        {
            // For a row vector v, the plane's value at v * M equals the value of M * plane at v,
            // so no inverse is needed. If M moves by 10 along x, the plane (1, 0, 0, -12) becomes
            // (1, 0, 0, -2): x = 2 in the buffer lies on x = 12 in the world.
            for (int k = 0; k < 4; ++k)
                local[m][p][k] = transform(k, 0) * world[p][0] + transform(k, 1) * world[p][1] +
                                 transform(k, 2) * world[p][2] + transform(k, 3) * world[p][3];
        }
    }

    m_visibleList.clear();
    bool leftOut = false;
    for (const CMMeshFaceRun& run : batch.faceRuns)
    {
        bool outside = false;
        // One and the same plane must have the box behind it under all matrices. A box left of the
        // view under one matrix and right of it under another may have blended vertices in
        // between, so it is kept.
        for (uint32_t p = 0; p < 5 && !outside; ++p)
        {
            outside = true;
            for (uint32_t m = 0; m < count && outside; ++m)
                outside = IsBoxBehindPlane(local[m][p], run.low, run.high);
        }
        if (outside)
        {
            leftOut = true;
            continue;
        }
        const auto begin = group.indexCopy.begin() + static_cast<std::ptrdiff_t>(3) * run.firstFace;
        m_visibleList.insert(m_visibleList.end(), begin,
                             begin + static_cast<std::ptrdiff_t>(3) * run.faceCount);
    }
    // With all runs in view the group's own index buffers serve as they are, and copying the
    // indices is saved.
    if (!leftOut)
        return false;
    // Nothing is in view: the batch counts as handled, and no draw of zero triangles is sent.
    if (m_visibleList.empty())
        return true;
    // Made when a batch is first partly hidden. It has room for all triangles of the object, so
    // the list of any one batch fits; the lower bound of 1 keeps the size above zero.
    if (!m_visibleIndices)
        m_visibleIndices = std::make_unique<CMDynamicIndexBuffer>(m_device, 3 * std::max(1u, m_faceTotal));
    const auto size = static_cast<uint32_t>(m_visibleList.size());
    uint16_t* out = m_visibleIndices->Lock(size);
    std::memcpy(out, m_visibleList.data(), size * sizeof(uint16_t));
    m_visibleIndices->Unlock();
    platform::GraphicsDevice* device = m_device->GetGraphicsDevice();
    // This replaces the group's index buffer on the device; drawVisibleFaces in DrawGroup binds
    // that one again afterwards.
    CheckDeviceCall(device->SetIndices(m_visibleIndices->GetBuffer()));
    CheckDeviceCall(device->DrawIndexedPrimitive(platform::PrimitiveType::TriangleList, 0, firstVertex,
                                                 batch.vertexCount, m_visibleIndices->GetRangeStart(),
                                                 size / 3));
    return true;
}

// Finds batches that lie as a second layer over another batch and marks the pair to be drawn in
// one pass. If a condition fails, the two simply stay separate draws, so a doubtful case has to be
// turned down.
void CMMeshObject::PairLayers(CMMeshGroup& group, const std::vector<const CMMeshBatchInstance*>& instances,
                              const std::vector<std::pair<size_t, size_t>>& runs,
                              const std::vector<uint32_t>& slots)
{
    const platform::GraphicsDevice* device = m_device->GetGraphicsDevice();
    if (device == nullptr || !device->DrawsLayers() || IsSkinnedFormat(group.format) ||
        (group.format & kNormal) != 0)
        return;
    std::vector<CMCountedPtr<CMMeshDrawBatch>>& draws = group.drawBatches;
    for (size_t l = 0; l < draws.size(); ++l)
    {
        const CMMeshBatchInstance& layerInstance = *instances[runs[l].first];
        const CMModelBatch* baseBatch = layerInstance.batch->GetLayerBase();
        // Only a batch made of a single instance qualifies, because the pair is described by one
        // vertex offset.
        if (runs[l].second != 1 || baseBatch == nullptr)
            continue;
        // The base: a draw batch of its own before the layer, of the same
        // placement.
        size_t b = l;
        // Searches backwards from the layer, so the nearest earlier match wins.
        while (b > 0)
        {
            --b;
            const CMMeshBatchInstance& candidate = *instances[runs[b].first];
            if (candidate.batch == baseBatch && candidate.transformIndex == layerInstance.transformIndex)
                break;
        }
        // The search also ends at batch 0 without a match, so the candidate is tested again here.
        // For the first draw batch b equals l, which means that there is nothing before it.
        const CMMeshBatchInstance& baseInstance = *instances[runs[b].first];
        if (b == l || runs[b].second != 1 || baseInstance.batch != baseBatch ||
            baseInstance.transformIndex != layerInstance.transformIndex)
            continue;
        CMMeshDrawBatch& base = *draws[b];
        CMMeshDrawBatch& layer = *draws[l];
        // One pass draws what the two did: the layer blends over an opaque
        // base by its alpha, both fogged alike, neither alpha tested, at the
        // same depth; what lies between them in the order neither blends
        // nor leaves the depth alone, so it covers both layers alike.
        bool same = !base.blending && base.zWrite && layer.blending && base.blendMode == 0 &&
                    layer.blendMode == 0 && base.alphaTest == 0 && layer.alphaTest == 0 &&
                    base.zBias == layer.zBias && base.culling == layer.culling && base.primitiveType == 0 &&
                    layer.primitiveType == 0 && base.layer == nullptr && !base.drawnAsLayer &&
                    base.vertexCount == layer.vertexCount && base.faceCount == layer.faceCount &&
                    base.multiTextureMode <= 2 && layer.multiTextureMode <= 2;
        // An opaque batch in between that writes its depth hides or is hidden by both layers in
        // the same way, so drawing the layer earlier changes nothing. One that blends would end up
        // on the wrong side of the layer.
        for (size_t between = b + 1; same && between < l; ++between)
            same = !draws[between]->blending && draws[between]->zWrite;
        if (!same || !IsSameLayerGeometry(*baseBatch, *layerInstance.batch))
            continue;
        base.layer = &layer;
        // A base starting at vertex 100 and its layer starting at 400 give 300. The layer comes
        // later in the buffer, so the unsigned difference does not wrap.
        base.layerVertexOffset = slots[runs[l].first] - slots[runs[b].first];
        // Makes DrawGroup pass over the layer in its own turn. It also bars the layer from
        // becoming the base of a third batch, so pairs do not form chains.
        layer.drawnAsLayer = true;
    }
}

void CMMeshObject::SetClipPlane(uint32_t index, float a, float b, float c, float d)
{
    // Storing a plane does not switch it on; EnableClipPlane does that, and the two can be called
    // in either order.
    if (index >= 6)
        throw CMExceptionInvalidData();
    m_clipPlanes[index][0] = a;
    m_clipPlanes[index][1] = b;
    m_clipPlanes[index][2] = c;
    m_clipPlanes[index][3] = d;
}

void CMMeshObject::EnableClipPlane(uint32_t index, bool enable)
{
    if (index >= 6)
        throw CMExceptionInvalidData();
    // Plane 2 is bit 4 of the mask, the form that the device's clip plane state takes as well.
    if (enable)
        m_clipPlaneMask |= 1u << index;
    else
        m_clipPlaneMask &= ~(1u << index);
}

// Blends positions and normals of the skinned groups from the joints' current poses. The world
// matrix is left out here, since DrawGroup gives it to the device.
void CMMeshObject::UpdateSkinnedVertices()
{
    for (const CMCountedPtr<CMMeshGroup>& group : m_groups)
    {
        CMDynamicVertexBuffer* buffer = group->dynamicBuffer.Get();
        if (buffer == nullptr)
            continue;
        // The weights are counted from the group's original format, because the buffer's own
        // format no longer has any. A format without weights still follows one joint.
        const uint32_t matrices = std::max(1u, BlendMatrixCount(group->format));
        const CMVertexLayout layout(buffer->GetFormat());
        const uint32_t vertexSize = buffer->GetVertexSize();
        uint8_t* data = buffer->Lock(group->vertexCount);
        size_t index = 0;
        for (const CMCountedPtr<CMMeshDrawBatch>& draw : group->drawBatches)
        {
            // The index runs on from one draw batch to the next, as the vertices lie in that
            // order; the draw batch supplies the skeleton whose poses are used.
            for (uint32_t n = 0; n < draw->vertexCount && index < group->skinVertices.size(); ++n, ++index)
            {
                const CMSkinVertex& skin = group->skinVertices[index];
                float weights[4];
                float sum = 0.0f;
                for (uint32_t j = 0; j + 1 < matrices; ++j)
                {
                    weights[j] = skin.weights[j];
                    sum += weights[j];
                }
                // The last weight is what the stored ones leave: 0.5 and 0.3 with three matrices
                // give 0.2. With a single matrix the loop above does not run and the weight is 1.
                weights[matrices - 1] = 1.0f - sum;
                CMVector4 position;
                CMVector4 normal;
                for (uint32_t j = 0; j < matrices; ++j)
                {
                    const CMMatrix4& pose = JointPose(draw->skeleton, (skin.joints >> (8 * j)) & 0xFFu);
                    position += skin.position.Transform(pose) * weights[j];
                    normal += skin.normal.Transform(pose) * weights[j];
                }
                uint8_t* out = data + index * vertexSize;
                PutFloat(out, layout.x, position.x);
                PutFloat(out, layout.y, position.y);
                PutFloat(out, layout.z, position.z);
                PutFloat(out, layout.normalX, normal.x);
                PutFloat(out, layout.normalY, normal.y);
                PutFloat(out, layout.normalZ, normal.z);
            }
        }
        buffer->Unlock();
    }
}

void CMMeshObject::Render()
{
    if (!m_built)
        throw CMExceptionInvalidData();
    // Comes before any drawing, so that the groups below are drawn with this frame's poses.
    UpdateSkinnedVertices();
    platform::GraphicsDevice* device = m_device->GetGraphicsDevice();
    ApplyClipPlanes();

    // One cache for all groups, so a state that the last batch of one group set is not set again
    // for the first batch of the next.
    StateCache cache;
    for (const CMCountedPtr<CMMeshGroup>& group : m_groups)
        DrawGroup(*group, cache);

    // Puts back what the batches changed. Fog needs it because blend modes 1 and 2 switch it off;
    // the clip planes, textures and buffers are taken off so that they do not reach whatever is
    // drawn next.
    m_device->SetRenderState(RenderState::ClipPlaneEnable, 0u);
    m_device->SetRenderState(RenderState::FogEnable, m_scene->HasFog() ? 1u : 0u);
    CheckDeviceCall(device->SetTexture(0, nullptr));
    CheckDeviceCall(device->SetTexture(1, nullptr));
    CheckDeviceCall(device->SetTexture(3, nullptr));
    CheckDeviceCall(device->SetStreamSource(nullptr, 0, 0));
    CheckDeviceCall(device->SetIndices(nullptr));
}

void CMMeshObject::ApplyClipPlanes()
{
    // With no plane enabled the device state is left alone, since Render switches clipping planes
    // off when it ends.
    if (m_clipPlaneMask == 0)
        return;
    platform::GraphicsDevice* device = m_device->GetGraphicsDevice();
    m_device->SetRenderState(RenderState::ClipPlaneEnable, m_clipPlaneMask);
    for (uint32_t i = 0; i < 6; ++i)
    {
        if ((m_clipPlaneMask & (1u << i)) != 0)
            CheckDeviceCall(device->SetClipPlane(i, m_clipPlanes[i]));
    }
}

namespace
{

void SetStage(CMRenderDevice* device, uint32_t stage, TextureStageState state, uint32_t value)
{
    device->SetTextureStageState(stage, state, value);
}

void SetStage(CMRenderDevice* device, uint32_t stage, TextureStageState state, TextureOp op)
{
    device->SetTextureStageState(stage, state, op);
}

void SetStage(CMRenderDevice* device, uint32_t stage, TextureStageState state, TextureArg arg)
{
    device->SetTextureStageState(stage, state, arg);
}

void ColourOp(CMRenderDevice* device, uint32_t stage, TextureOp op, TextureArg arg1, TextureArg arg2)
{
    SetStage(device, stage, TextureStageState::ColorOp, op);
    SetStage(device, stage, TextureStageState::ColorArg1, arg1);
    SetStage(device, stage, TextureStageState::ColorArg2, arg2);
}

void AlphaOp(CMRenderDevice* device, uint32_t stage, TextureOp op, TextureArg arg1, TextureArg arg2)
{
    SetStage(device, stage, TextureStageState::AlphaOp, op);
    SetStage(device, stage, TextureStageState::AlphaArg1, arg1);
    SetStage(device, stage, TextureStageState::AlphaArg2, arg2);
}

void DisableStage(CMRenderDevice* device, uint32_t stage)
{
    // In Direct3D a stage with its colour operation disabled ends the chain, so switching off one
    // stage is enough to silence those after it.
    SetStage(device, stage, TextureStageState::ColorOp, TextureOp::Disable);
    SetStage(device, stage, TextureStageState::AlphaOp, TextureOp::Disable);
}

// The texture stages for a vertex format's coordinate sets (bits 0x100 and
// 0x200) and a multi-texture mode, from stage `first` on (a second layer's
// chain starts at platform::kLayerStage).
void ApplyStageSetup(CMRenderDevice* device, uint32_t sets, uint32_t mode, uint32_t first = 0)
{
    const TextureArg current = TextureArg::Current;
    const TextureArg temp = TextureArg::Temp;
    const TextureArg texture = TextureArg::Texture;
    const TextureArg diffuse = TextureArg::Diffuse;
    const TextureArg specular = TextureArg::Specular;
    if ((sets & 0x200u) != 0)
    {
        if (mode > 2)
            return;
        // Stage 0: texture 0 lit by the diffuse colour; stage 1: texture 1
        // tinted by the specular colour; stage 2 puts the two together.
        SetStage(device, first, TextureStageState::ResultArg, mode == 2 ? current : temp);
        ColourOp(device, first, TextureOp::Modulate, texture, diffuse);
        if (mode == 0)
            AlphaOp(device, first, TextureOp::SelectArg1, current, diffuse);
        else
            AlphaOp(device, first, TextureOp::Modulate, texture, diffuse);
        SetStage(device, first, TextureStageState::TexCoordIndex, 0u);

        // Stages 0 and 1 write to different registers, so the second result does not overwrite the
        // first before stage 2 combines them. Mode 2 uses the two registers the other way round.
        SetStage(device, first + 1, TextureStageState::ResultArg, mode == 2 ? temp : current);
        ColourOp(device, first + 1, TextureOp::Modulate, texture, specular);
        if (mode == 0)
            AlphaOp(device, first + 1, TextureOp::Modulate, texture, diffuse);
        else
            SetStage(device, first + 1, TextureStageState::AlphaOp, TextureOp::Disable);
        SetStage(device, first + 1, TextureStageState::TexCoordIndex, 1u);

        SetStage(device, first + 2, TextureStageState::ResultArg, current);
        if (mode == 0)
        {
            // The alpha computed by stage 1 weighs the two: 0.25 takes a quarter of the first
            // texture's result, held in temp, and three quarters of the second's. The final alpha
            // then comes from the second vertex colour.
            ColourOp(device, first + 2, TextureOp::BlendCurrentAlpha, temp, current);
            AlphaOp(device, first + 2, TextureOp::SelectArg1, specular, diffuse);
        }
        else
        {
            // Both modes multiply the two results; the arguments only follow the registers that
            // stages 0 and 1 wrote to.
            if (mode == 1)
                ColourOp(device, first + 2, TextureOp::Modulate, temp, current);
            else
                ColourOp(device, first + 2, TextureOp::Modulate, current, temp);
            SetStage(device, first + 2, TextureStageState::AlphaOp, TextureOp::Disable);
        }
        DisableStage(device, first + 3);
        return;
    }
    // Set back to current because a chain with two coordinate sets may have left this stage
    // writing to temp, where nothing would read it.
    SetStage(device, first, TextureStageState::ResultArg, current);
    if ((sets & 0x100u) != 0)
    {
        ColourOp(device, first, TextureOp::Modulate, texture, diffuse);
        AlphaOp(device, first, TextureOp::Modulate, texture, diffuse);
    }
    else
    {
        // Without texture coordinates the vertex colour passes through unchanged; SelectArg1
        // ignores the second argument.
        ColourOp(device, first, TextureOp::SelectArg1, diffuse, TextureArg::Constant);
        AlphaOp(device, first, TextureOp::SelectArg1, diffuse, TextureArg::Constant);
    }
    SetStage(device, first, TextureStageState::TexCoordIndex, 0u);
    DisableStage(device, first + 1);
}

} // namespace

// Sets up the second layer's own stages and samplers next to those of the base. The base's stage
// states can be in place already, because the two chains use separate stage numbers. The
// coordinate sets are the base's, as both batches come from one group and share its format.
void CMMeshObject::ApplyLayer(const CMMeshDrawBatch& layer, uint32_t sets, uint32_t vertexOffset)
{
    platform::GraphicsDevice* device = m_device->GetGraphicsDevice();
    ApplyStageSetup(m_device, sets, layer.multiTextureMode, platform::kLayerStage);
    for (uint32_t stage = 0; stage < 2; ++stage)
    {
        const uint32_t sampler = platform::kLayerStage + stage;
        CMTexture* texture = layer.textures[stage].Get();
        CheckDeviceCall(
            device->SetTexture(sampler, texture != nullptr ? texture->GetDeviceTexture() : nullptr));
        // Filtered as the first layer's stage of the same number.
        m_device->CopySamplerFiltering(stage, sampler);
        SetStageAddressing(m_device, sampler, layer.clampU[stage], layer.clampV[stage]);
        m_device->SetSamplerState(sampler, SamplerState::MipMapLodBias,
                                  platform::FloatBits(layer.mipLodBias));
    }
    // Tells the device how far behind the base's vertices the layer's lie. It stays in force until
    // it is set to 0, which DrawGroup does right after the draw.
    m_device->SetRenderState(RenderState::LayerVertexOffset, vertexOffset);
}

// Draws a group's batches in order, setting only states that differ from the cached ones. The
// current index buffer, the position in it and the first vertex move along with the batches,
// whether they are drawn or passed over.
void CMMeshObject::DrawGroup(const CMMeshGroup& group, StateCache& cache)
{
    platform::GraphicsDevice* device = m_device->GetGraphicsDevice();
    const bool skinned = static_cast<bool>(group.dynamicBuffer);
    const uint32_t format = skinned ? group.dynamicBuffer->GetFormat() : group.staticBuffer->format;
    const uint32_t vertexSize =
        skinned ? group.dynamicBuffer->GetVertexSize() : group.staticBuffer->vertexSize;
    platform::VertexBuffer* buffer =
        skinned ? group.dynamicBuffer->GetBuffer() : group.staticBuffer->buffer.Get();

    const uint32_t matrices = DeviceBlendMatrices(format);
    const bool software = !m_device->HasHardwareTnL();
    const bool clippingOff = software && m_device->AllowsClippingOff();
    const bool hasNormal = (format & kNormal) != 0;
    // The group's own states; again after a held backdrop has drawn.
    const auto applyGroupStates = [&]()
    {
        // Only a group without blending gets its world matrix here. With two to four matrices each
        // batch has its own joints, so the batch loop sets them.
        switch (matrices)
        {
        case 2:
            m_device->SetRenderState(RenderState::VertexBlend, platform::VertexBlend::OneWeight);
            break;
        case 3:
            m_device->SetRenderState(RenderState::VertexBlend, platform::VertexBlend::TwoWeights);
            break;
        case 4:
            m_device->SetRenderState(RenderState::VertexBlend, platform::VertexBlend::ThreeWeights);
            break;
        default:
            m_device->SetRenderState(RenderState::VertexBlend, platform::VertexBlend::Disable);
            CheckDeviceCall(device->SetTransform(platform::TransformSlot::World, ToDeviceMatrix(m_world)));
            break;
        }
        CheckDeviceCall(device->SetSoftwareVertexProcessing(software));
        m_device->SetRenderState(RenderState::IndexedVertexBlendEnable, 0u);
        if (clippingOff)
            m_device->SetRenderState(RenderState::Clipping, 0u);
        // Lighting by the device needs normals. Formats without them show their vertex colours as
        // stored, baked light included.
        m_device->SetRenderState(RenderState::Lighting, hasNormal ? 1u : 0u);
        CheckDeviceCall(device->SetVertexFormat(format));
        CheckDeviceCall(device->SetStreamSource(buffer, 0, vertexSize));
    };
    applyGroupStates();
    uint32_t firstVertex = skinned ? group.dynamicBuffer->GetRangeStart() : 0;

    size_t nextIndexBuffer = 0;
    const CMMeshIndexBuffer* indices = nullptr;
    uint32_t indexPosition = 0;

    // The batch's faces from the group's index buffers in turn; `draw`
    // false only passes over them.
    const auto drawFaces = [&](const CMMeshDrawBatch& batch, bool draw)
    {
        // Takes the buffers apart the way BuildGroup filled them. A batch can span several: 30000
        // faces that start in a fresh buffer are drawn as 21845 and then 8155.
        uint32_t remaining = batch.faceCount;
        while (remaining > 0)
        {
            if (indices == nullptr || indexPosition + 3 > indices->indexCount)
            {
                if (nextIndexBuffer >= group.indexBuffers.size())
                    break;
                indices = group.indexBuffers[nextIndexBuffer++].Get();
                // Bound even when the faces are only passed over, so that the device's index
                // buffer agrees with `indices` for the next batch, which may carry on in the
                // middle of it.
                CheckDeviceCall(device->SetIndices(indices->buffer.Get()));
                indexPosition = 0;
            }
            const uint32_t triangles = std::min(remaining, (indices->indexCount - indexPosition) / 3);
            if (draw)
                CheckDeviceCall(device->DrawIndexedPrimitive(platform::PrimitiveType::TriangleList, 0,
                                                             firstVertex, batch.vertexCount, indexPosition,
                                                             triangles));
            remaining -= triangles;
            indexPosition += 3 * triangles;
        }
    };

    // The runs the view may see from their own indices; the group's index
    // buffers are passed over and bound again after.
    const auto drawVisibleFaces = [&](const CMMeshDrawBatch& batch)
    {
        if (skinned || !DrawVisibleRuns(group, batch, firstVertex, matrices))
        {
            drawFaces(batch, true);
            return;
        }
        // DrawVisibleRuns used indices of its own, so the group's position still has to move past
        // this batch, or the next one would draw its faces.
        drawFaces(batch, false);
        if (indices != nullptr)
            CheckDeviceCall(device->SetIndices(indices->buffer.Get()));
    };

    for (const CMCountedPtr<CMMeshDrawBatch>& pointer : group.drawBatches)
    {
        const CMMeshDrawBatch& batch = *pointer;
        if (batch.drawnAsLayer)
        {
            // Drawn with its base.
            drawFaces(batch, false);
            // Its vertices lie in the buffer like those of any other batch, so the next batch's
            // first vertex has to move past them.
            firstVertex += batch.vertexCount;
            continue;
        }
        // A held backdrop draws before the first batch that blends or keeps
        // its depth; the states it changed are set again.
        if ((batch.blending || !batch.zWrite) && m_scene->DrawHeldBackdrop())
        {
            ApplyClipPlanes();
            applyGroupStates();
            if (indices != nullptr)
                CheckDeviceCall(device->SetIndices(indices->buffer.Get()));
            // The backdrop's drawing has made the remembered states worthless; a fresh cache makes
            // the current batch set its states again.
            cache = StateCache();
        }
        const bool first = cache.first;

        const uint32_t sets = format & 0x300u;
        if (first || cache.stageSets != sets || cache.stageMode != batch.multiTextureMode)
        {
            ApplyStageSetup(m_device, sets, batch.multiTextureMode);
            cache.stageSets = sets;
            cache.stageMode = batch.multiTextureMode;
        }

        for (uint32_t stage = 0; stage < 2; ++stage)
        {
            CMTexture* texture = batch.textures[stage].Get();
            if (texture != cache.textures[stage])
            {
                CheckDeviceCall(
                    device->SetTexture(stage, texture != nullptr ? texture->GetDeviceTexture() : nullptr));
                cache.textures[stage] = texture;
            }
            // Addressing is not part of the cache and is therefore set for each batch, also when
            // the texture stays the same.
            SetStageAddressing(m_device, stage, batch.clampU[stage], batch.clampV[stage]);
        }

        CMMaterial* material = batch.material.Get();
        // Only lit formats use a material. A batch without one leaves the device's last material
        // in place, and the specular state below is switched off for it.
        if (hasNormal && material != cache.material)
        {
            if (material != nullptr)
                CheckDeviceCall(device->SetMaterial(material->GetDeviceMaterial()));
            cache.material = material;
        }
        m_device->SetRenderState(RenderState::SpecularEnable,
                                 hasNormal && material != nullptr && material->HasSpecular() ? 1u : 0u);

        if (first || batch.zBias != cache.zBias)
        {
            // The depth bias goes into the projection matrix, so a change of bias means a new
            // projection.
            m_scene->SetProjection(batch.zBias);
            cache.zBias = batch.zBias;
        }

        if (first || batch.alphaTest != cache.alphaTest)
        {
            if (batch.alphaTest == 0)
            {
                m_device->SetRenderState(RenderState::AlphaTestEnable, 0u);
            }
            else if (batch.alphaTest <= 255)
            {
                // A value of 128 lets alpha of 128 and above pass. A value of 384 takes the other
                // branch and passes alpha below 128, the exact complement, so two batches can
                // share a surface without overlap.
                m_device->SetRenderState(RenderState::AlphaTestEnable, 1u);
                m_device->SetRenderState(RenderState::AlphaFunc, platform::CompareFunc::GreaterEqual);
                m_device->SetRenderState(RenderState::AlphaRef, batch.alphaTest);
            }
            else
            {
                // Above 255: the reference less 256, passing what lies below it.
                m_device->SetRenderState(RenderState::AlphaTestEnable, 1u);
                m_device->SetRenderState(RenderState::AlphaFunc, platform::CompareFunc::Less);
                m_device->SetRenderState(RenderState::AlphaRef, std::min(batch.alphaTest - 256, 255u));
            }
            cache.alphaTest = batch.alphaTest;
        }

        if (first || batch.blending != cache.blending)
        {
            m_device->SetRenderState(RenderState::AlphaBlendEnable, batch.blending ? 1u : 0u);
            cache.blending = batch.blending;
        }

        if (first || batch.blendMode != cache.blendMode)
        {
            switch (batch.blendMode)
            {
            case 0:
                m_device->SetRenderState(RenderState::FogEnable, m_scene->HasFog() && m_fogEnabled ? 1u : 0u);
                m_device->SetRenderState(RenderState::BlendOp, platform::BlendOp::Add);
                m_device->SetRenderState(RenderState::SrcBlend, platform::BlendFactor::SrcAlpha);
                m_device->SetRenderState(RenderState::DestBlend, platform::BlendFactor::InvSrcAlpha);
                break;
            case 1:
                // Fog is off because this mode adds to a picture that is fogged already; mixing in
                // the fog colour would add it a second time and brighten the distance.
                m_device->SetRenderState(RenderState::FogEnable, 0u);
                m_device->SetRenderState(RenderState::BlendOp, platform::BlendOp::Add);
                m_device->SetRenderState(RenderState::SrcBlend, platform::BlendFactor::SrcAlpha);
                m_device->SetRenderState(RenderState::DestBlend, platform::BlendFactor::One);
                break;
            case 2:
                m_device->SetRenderState(RenderState::FogEnable, 0u);
                m_device->SetRenderState(RenderState::BlendOp, platform::BlendOp::Subtract);
                m_device->SetRenderState(RenderState::SrcBlend, platform::BlendFactor::SrcAlpha);
                m_device->SetRenderState(RenderState::DestBlend, platform::BlendFactor::One);
                break;
            default:
                break;
            }
            cache.blendMode = batch.blendMode;
        }

        if (first || batch.culling != cache.culling)
        {
            m_device->SetRenderState(RenderState::CullMode, batch.culling
                                                                ? platform::CullMode::CounterClockwise
                                                                : platform::CullMode::None);
            cache.culling = batch.culling;
        }
        if (first || batch.zWrite != cache.zWrite)
        {
            m_device->SetRenderState(RenderState::ZWriteEnable, batch.zWrite ? 1u : 0u);
            cache.zWrite = batch.zWrite;
        }

        if (first || batch.mipLodBias != cache.mipLodBias)
        {
            // The bias is a float, but the sampler state takes a 32-bit integer, so its bit
            // pattern is passed rather than a converted number.
            for (uint32_t sampler = 0; sampler < 3; ++sampler)
                m_device->SetSamplerState(sampler, SamplerState::MipMapLodBias,
                                          platform::FloatBits(batch.mipLodBias));
            cache.mipLodBias = batch.mipLodBias;
        }

        if (first || batch.skeleton != cache.skeleton || batch.joints != cache.joints)
        {
            if (skinned)
            {
                // The joints' poses are already in the vertices, so only the world matrix is left
                // for the device to apply.
                CheckDeviceCall(
                    device->SetTransform(platform::TransformSlot::World, ToDeviceMatrix(m_world)));
            }
            else
            {
                // Matrix i comes from byte i of the joints: the pose first, then the object's
                // world matrix. Without blend matrices the loop does nothing and the matrix from
                // applyGroupStates stays.
                for (uint32_t i = 0; i < matrices; ++i)
                {
                    const CMMatrix4& pose = JointPose(batch.skeleton, (batch.joints >> (8 * i)) & 0xFFu);
                    CheckDeviceCall(
                        device->SetTransform(platform::WorldMatrixSlot(i), ToDeviceMatrix(pose * m_world)));
                }
            }
            cache.skeleton = batch.skeleton;
            cache.joints = batch.joints;
        }

        if (hasNormal &&
            (first || batch.lightPoint != cache.lightPoint || batch.lightJoint != cache.lightJoint))
        {
            // The stored point is in the model's placed space. It follows its joint, if it has
            // one, and then the object into the world, where the scene's lights are chosen for it.
            CMVector4 point = batch.lightPoint;
            if (batch.lightJoint != nullptr)
                point = point.Transform(batch.lightJoint->GetPose());
            point = point.Transform(m_world);
            m_scene->SetupLights(point.x, point.y, point.z, batch.preLit);
            cache.lightPoint = batch.lightPoint;
            cache.lightJoint = batch.lightJoint;
        }

        if (batch.primitiveType == 1)
        {
            // Points take their vertices straight from the buffer in order and leave the index
            // position alone.
            CheckDeviceCall(
                device->DrawPrimitive(platform::PrimitiveType::PointList, firstVertex, batch.vertexCount));
        }
        else if (batch.primitiveType == 0 && batch.layer != nullptr)
        {
            ApplyLayer(*batch.layer, sets, batch.layerVertexOffset);
            drawVisibleFaces(batch);
            // Both resets belong to the pair just drawn: with the offset or the layer's textures
            // still set, the next batch could be drawn with this batch's layer.
            m_device->SetRenderState(RenderState::LayerVertexOffset, 0u);
            for (uint32_t stage = 0; stage < 2; ++stage)
                CheckDeviceCall(device->SetTexture(platform::kLayerStage + stage, nullptr));
        }
        else if (batch.primitiveType == 0)
        {
            drawVisibleFaces(batch);
        }
        if (batch.primitiveType <= 1)
            firstVertex += batch.vertexCount;
        cache.first = false;
    }

    // Clipping was switched off for this group alone; whatever is drawn after it expects it on.
    if (clippingOff)
        m_device->SetRenderState(RenderState::Clipping, 1u);
}
