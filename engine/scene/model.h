#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/counted_ptr.h"
#include "core/file_reader.h"
#include "core/vector.h"
#include "engine/graphics/resource.h"
#include "platform/graphics_types.h"

class CMXmlElement;

// Vertex format flags of the model files (the bit values the files store).
namespace fvf = platform::vertex_format;

// The components of a model vertex, in record order.
enum class CMVertexComponent : uint32_t
{
    X,
    Y,
    Z,
    Rhw,
    Weight1,
    Weight2,
    Weight3,
    NormalX,
    NormalY,
    NormalZ,
    PointSize,
    U0,
    V0,
    U1,
    V1,
    Color0,
    Color1,
    Bone1,
    Bone2,
    Bone3,
    Bone4,
    Count
};

// The in-memory record of a model vertex for one set of format flags: its
// size and the byte offset of every component (-1 where the format has
// none). Unlike the vertex-buffer layout it always has a normal and keeps the
// bone names of blended formats as text slots.
//
// Position type p = flags & 0x400E: XYZ, XYZRHW and XYZB1..XYZB5 have a
// position (XYZW and 0 have none); XYZRHW adds rhw. The blended types have
// weights and bone slots (L = LASTBETA_UBYTE4):
//   B1: L 0 weights / 1 slot, else 1 / 2;   B2: L 1 / 2, else 2 / 3;
//   B3: L 2 / 3, else 3 / 4;                B4: L 3 / 4, else rejected;
//   B5: rejected.
// Then the normal, point size (0x20), diffuse (0x40), specular (0x80), the u
// and v of texture sets 0 and 1 (later sets take no room; every set must be
// of two floats), and the bone slots. A rejected format throws
// CMExceptionInvalidData "Invalid data exception.".
class CMVertexFormat
{
public:
    explicit CMVertexFormat(uint32_t flags);
    virtual ~CMVertexFormat();

    uint32_t GetFlags() const { return m_flags; }
    // Bytes of the whole record, bone slots included.
    uint32_t GetSize() const { return m_size; }
    // Bytes of the numeric part (everything before the bone slots).
    uint32_t GetDataSize() const { return m_dataSize; }
    int16_t GetOffset(CMVertexComponent component) const
    {
        return m_offsets[static_cast<uint32_t>(component)];
    }
    bool Has(CMVertexComponent component) const { return GetOffset(component) >= 0; }
    uint32_t GetWeightCount() const { return m_weightCount; }
    uint32_t GetBoneSlotCount() const { return m_boneSlotCount; }

    // The size a bone slot takes in the record.
    static constexpr uint32_t kBoneSlotSize = sizeof(std::u16string);
    // The largest numeric part any format can have.
    static constexpr uint32_t kMaxDataSize = 64;

private:
    uint32_t m_flags;
    uint32_t m_size = 0;
    uint32_t m_dataSize = 0;
    uint32_t m_weightCount = 0;
    uint32_t m_boneSlotCount = 0;
    int16_t m_offsets[static_cast<uint32_t>(CMVertexComponent::Count)];
};

// One vertex of a batch. Freshly made every float is 0, both colours are
// 0xFFFFFFFF and bone names are empty; it takes part in the automatic normal
// computation. Setters of components the format lacks do nothing, getters of
// them return 0 (empty text for a bone name). Weights and bone names count
// from 1 (weights 1 to 3, bones 1 to 4); colours (0 diffuse, 1 specular) and
// texture stages (0, 1) from 0.
class CMModelVertex
{
public:
    CMModelVertex(const CMVertexFormat* format, uint32_t index);
    virtual ~CMModelVertex();
    CMModelVertex(const CMModelVertex&) = delete;
    CMModelVertex& operator=(const CMModelVertex&) = delete;

    void SetPosition(float x, float y, float z);
    void SetRhw(float rhw);
    void SetWeight(uint32_t i, float weight);
    void SetNormal(float x, float y, float z);
    void SetNormal(const CMVector3& normal) { SetNormal(normal.x, normal.y, normal.z); }
    void SetPointSize(float size);
    void SetColor(uint32_t i, uint32_t argb);
    void SetTexCoord(uint32_t stage, float u, float v);
    void SetBone(uint32_t i, const std::u16string& name);
    void SetAutoNormal(bool automatic) { m_autoNormal = automatic; }

    float GetX() const { return GetFloat(CMVertexComponent::X); }
    float GetY() const { return GetFloat(CMVertexComponent::Y); }
    float GetZ() const { return GetFloat(CMVertexComponent::Z); }
    CMVector3 GetPosition() const { return CMVector3(GetX(), GetY(), GetZ()); }
    float GetRhw() const { return GetFloat(CMVertexComponent::Rhw); }
    float GetWeight(uint32_t i) const;
    float GetNormalX() const { return GetFloat(CMVertexComponent::NormalX); }
    float GetNormalY() const { return GetFloat(CMVertexComponent::NormalY); }
    float GetNormalZ() const { return GetFloat(CMVertexComponent::NormalZ); }
    CMVector3 GetNormal() const { return CMVector3(GetNormalX(), GetNormalY(), GetNormalZ()); }
    float GetPointSize() const { return GetFloat(CMVertexComponent::PointSize); }
    uint32_t GetColor(uint32_t i) const;
    float GetTexU(uint32_t stage) const;
    float GetTexV(uint32_t stage) const;
    // Empty for a slot the format lacks.
    const std::u16string& GetBone(uint32_t i) const;
    bool GetAutoNormal() const { return m_autoNormal; }
    // The batch's vertex count when the vertex was added (0, 1, 2 ...).
    uint32_t GetIndex() const { return m_index; }
    const CMVertexFormat* GetFormat() const { return m_format; }

private:
    float GetFloat(CMVertexComponent component) const;
    void SetFloat(CMVertexComponent component, float value);
    // Sets `first` and the two components after it (x, y, z of a vector).
    void SetFloats(CMVertexComponent first, float x, float y, float z);

    const CMVertexFormat* m_format;
    uint32_t m_index;
    bool m_autoNormal = true;
    alignas(4) uint8_t m_data[CMVertexFormat::kMaxDataSize];
    // One text per bone slot of the format; null when it has none.
    std::unique_ptr<std::u16string[]> m_bones;
};

// A triangle of three vertices of one batch (not owned), in file order.
class CMModelFace
{
public:
    CMModelFace(CMModelVertex* a, CMModelVertex* b, CMModelVertex* c) : m_a(a), m_b(b), m_c(c) {}
    virtual ~CMModelFace() = default;
    CMModelFace(const CMModelFace&) = default;
    CMModelFace& operator=(const CMModelFace&) = default;

    CMModelVertex* GetA() const { return m_a; }
    CMModelVertex* GetB() const { return m_b; }
    CMModelVertex* GetC() const { return m_c; }

private:
    CMModelVertex* m_a;
    CMModelVertex* m_b;
    CMModelVertex* m_c;
};

// Two vertices, usually of different batches, whose normals are mixed so the
// crease between the batches disappears.
class CMModelSeam
{
public:
    CMModelSeam(CMModelVertex* vertex1, CMModelVertex* vertex2, float w1, float w2)
        : m_vertex1(vertex1), m_vertex2(vertex2), m_w1(w1), m_w2(w2)
    {
    }
    virtual ~CMModelSeam() = default;

    CMModelVertex* GetVertex1() const { return m_vertex1; }
    CMModelVertex* GetVertex2() const { return m_vertex2; }
    float GetW1() const { return m_w1; }
    float GetW2() const { return m_w2; }

private:
    CMModelVertex* m_vertex1;
    CMModelVertex* m_vertex2;
    float m_w1;
    float m_w2;
};

// A list of vertices and triangles drawn with one set of render settings.
// Stages count from 0 (texture, clamps); bone names from 1 to 4.
class CMModelBatch
{
public:
    using VertexMap = std::map<uint32_t, CMModelVertex>;

    // Throws CMExceptionInvalidData for a rejected format.
    CMModelBatch(std::u16string name, uint32_t vertexFormatFlags);
    virtual ~CMModelBatch();
    CMModelBatch(const CMModelBatch&) = delete;
    CMModelBatch& operator=(const CMModelBatch&) = delete;

    // The most vertices a batch takes: its vertices must be numbered by 16-bit
    // indices below 65535 in one vertex buffer.
    static constexpr uint32_t kMaxVertexCount = 65534;

    // A new vertex numbered by the vertex count. An id already present, or a
    // vertex beyond kMaxVertexCount, throws CMExceptionInvalidData
    // "Invalid data exception.".
    CMModelVertex* AddVertex(uint32_t id);
    CMModelVertex* FindVertex(uint32_t id);
    const CMModelVertex* FindVertex(uint32_t id) const;
    // Appends the triangle (id1, id2, id3) and returns the new face count. An
    // id not in the batch throws CMExceptionInvalidData
    // Reference to undefined vertex v1="7". (v2, v3 for the others; checked
    // in that order).
    uint32_t AddFace(uint32_t id1, uint32_t id2, uint32_t id3);

    // Adds each face's unit normal to its automatic vertices; normalises
    // every vertex normal.
    void ComputeNormals();
    void NormalizeNormals();

    const std::u16string& GetName() const { return m_name; }
    uint32_t GetVertexFormatFlags() const { return m_vertexFormatFlags; }
    const CMVertexFormat& GetVertexFormat() const { return *m_vertexFormat; }

    void SetTexture(uint32_t stage, const std::u16string& file);
    const std::u16string& GetTexture(uint32_t stage) const;
    void SetClampU(uint32_t stage, bool clamp);
    void SetClampV(uint32_t stage, bool clamp);
    bool GetClampU(uint32_t stage) const;
    bool GetClampV(uint32_t stage) const;
    void SetMaterial(const std::u16string& file) { m_material = file; }
    const std::u16string& GetMaterial() const { return m_material; }
    void SetBoneName(uint32_t i, const std::u16string& name);
    const std::u16string& GetBoneName(uint32_t i) const;
    void SetZBias(float bias) { m_zBias = bias; }
    float GetZBias() const { return m_zBias; }
    void SetOrder(int32_t order) { m_order = order; }
    int32_t GetOrder() const { return m_order; }
    void SetAlphaTest(uint32_t reference) { m_alphaTest = reference; }
    uint32_t GetAlphaTest() const { return m_alphaTest; }
    void SetBlending(bool blending) { m_blending = blending; }
    bool GetBlending() const { return m_blending; }
    void SetCulling(bool culling) { m_culling = culling; }
    bool GetCulling() const { return m_culling; }
    void SetZWrite(bool zWrite) { m_zWrite = zWrite; }
    bool GetZWrite() const { return m_zWrite; }
    void SetMultiTextureMode(uint32_t mode) { m_multiTextureMode = mode; }
    uint32_t GetMultiTextureMode() const { return m_multiTextureMode; }
    void SetBlendMode(uint32_t mode) { m_blendMode = mode; }
    uint32_t GetBlendMode() const { return m_blendMode; }
    // 0 triangles, 1 points; other values are not drawn.
    void SetPrimitiveType(uint32_t type) { m_primitiveType = type; }
    uint32_t GetPrimitiveType() const { return m_primitiveType; }
    void SetReference(float x, float y, float z) { m_reference = CMVector3(x, y, z); }
    const CMVector3& GetReference() const { return m_reference; }
    void SetReferenceBone(const std::u16string& name) { m_referenceBone = name; }
    const std::u16string& GetReferenceBone() const { return m_referenceBone; }
    void SetMipLodBias(float bias) { m_mipLodBias = bias; }
    void SetMipMapLodBias(float bias) { m_mipLodBias = bias; }
    float GetMipLodBias() const { return m_mipLodBias; }
    void SetStaticLighting(bool on) { m_staticLighting = on; }
    bool GetStaticLighting() const { return m_staticLighting; }
    // This batch is a second layer over `base` (of the same model): the same
    // vertices, numbered alike at the same positions, and the same faces,
    // blended over it. A renderer may draw the two in one pass; null: none.
    void SetLayerBase(const CMModelBatch* base) { m_layerBase = base; }
    const CMModelBatch* GetLayerBase() const { return m_layerBase; }

    uint32_t GetVertexCount() const { return m_vertexCount; }
    uint32_t GetFaceCount() const { return m_faceCount; }
    // By id; each vertex's GetIndex is its slot in the batch.
    const VertexMap& GetVertices() const { return m_vertices; }
    VertexMap& GetVertices() { return m_vertices; }
    // In the order added.
    const std::vector<CMModelFace>& GetFaces() const { return m_faces; }

private:
    std::u16string m_name;
    uint32_t m_vertexFormatFlags;
    CMCountedPtr<CMVertexFormat> m_vertexFormat;
    std::u16string m_textures[2];
    bool m_clampU[2] = {false, false};
    bool m_clampV[2] = {false, false};
    std::u16string m_material;
    std::u16string m_boneNames[4];
    float m_zBias = 0.0f;
    int32_t m_order = 0;
    uint32_t m_alphaTest = 0;
    bool m_blending = false;
    bool m_culling = true;
    bool m_zWrite = true;
    uint32_t m_multiTextureMode = 0;
    uint32_t m_blendMode = 0;
    uint32_t m_primitiveType = 0;
    CMVector3 m_reference;
    std::u16string m_referenceBone;
    uint32_t m_vertexCount = 0;
    uint32_t m_faceCount = 0;
    std::vector<CMModelFace> m_faces;
    VertexMap m_vertices;
    float m_mipLodBias;
    bool m_staticLighting = false;
    const CMModelBatch* m_layerBase = nullptr;
};

// A 3-D model: batches by name (iterated in name order) and the seams
// between them. Read from model files ("3dmodel" root, or "model" inside hill
// files) or built by code; finished by ComputeNormals, after which the mesh
// renderer takes it.
//
// A model made with new outside any cache is held through CMResourceRef (it
// is born with one reference and deletes itself at the last release).
class CMModel : public CMResource
{
public:
    using BatchMap = std::map<std::u16string, CMCountedPtr<CMModelBatch>>;

    explicit CMModel(std::u16string name);
    ~CMModel() override;

    // A null name becomes "_0", "_1" ... A name already present or a
    // rejected format throws CMExceptionInvalidData "Invalid data exception.".
    CMModelBatch* AddBatch(const char16_t* name, uint32_t vertexFormatFlags);
    CMModelBatch* AddBatch(const std::u16string& name, uint32_t vertexFormatFlags)
    {
        return AddBatch(name.c_str(), vertexFormatFlags);
    }
    CMModelBatch* FindBatch(const std::u16string& name) const;
    const BatchMap& GetBatches() const { return m_batches; }

    // Joins vertex v1 of batch b1 with vertex v2 of batch b2. Checks b1, b2,
    // v1, v2 in that order; an undefined one throws CMExceptionInvalidData:
    //   Reference to undefined batch b1="name".
    //   Reference to undefined vertex v2="12" in batch "suit".
    void AddSeam(const std::u16string& batch1, const std::u16string& batch2, uint32_t vertex1,
                 uint32_t vertex2, float w1, float w2);
    const std::vector<CMCountedPtr<CMModelSeam>>& GetSeams() const { return m_seams; }

    // Reads a model file through the resource archive (gResourcePack) or the
    // given reader and adds its batches and seams. CMExceptionInvalidData
    // from the reading becomes CMExceptionInvalidFile "Invalid file: " + file;
    // file, syntax and missing-attribute errors pass unchanged. What was read
    // before an error stays in the model.
    void LoadFile(const std::u16string& file);
    void LoadFile(CMFileReader& reader, const std::u16string& file);
    // Reads a "3dmodel" or "model" element (see model.cpp for the format).
    void ReadXml(const CMXmlElement& root);

    // Face normals into automatic vertices, then seams, then normalisation;
    // marks the model finished. Run once.
    void ComputeNormals();
    bool IsFinished() const { return m_finished; }
    // Takes the batches and seams of a finished model instead of reading
    // them: the two models then share them, so neither may change them. For
    // models read once and handed to several devices' caches.
    void ShareFinished(const CMModel& finished);

private:
    void ReadBatch(const CMXmlElement& element, const std::u16string& refx, const std::u16string& refy,
                   const std::u16string& refz, const std::u16string& refbone);
    void ReadSeam(const CMXmlElement& element);

    BatchMap m_batches;
    std::vector<CMCountedPtr<CMModelSeam>> m_seams;
    bool m_finished = false;
    uint32_t m_unnamedBatchCount = 0;
};
