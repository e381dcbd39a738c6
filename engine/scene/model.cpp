/*
 * Turns an XML model description into batches of packed vertices, faces and seams, and finishes
 * their normals. A vertex format translates a flag word into byte offsets, and vertices read and
 * write through those offsets, so a component the format lacks is dropped on writing and reads as
 * zero. Loading walks the XML in file order and resolves references at once: a face needs its
 * vertices, and a seam its batches, to come earlier. Computing the normals is a separate step
 * after loading, and it is what marks the model finished. A model can instead take over the
 * batches and seams of one that is finished already.
 */
#include "engine/scene/model.h"

#include <cstring>

#include "core/exception.h"
#include "core/file_globals.h"
#include "core/resource_pack.h"
#include "core/shown_path.h"
#include "core/text_conversion.h"
#include "core/xml_attribute_readers.h"
#include "core/xml_element.h"
#include "core/xml_file.h"
#include "engine/graphics/render_device.h"

namespace
{

// Steps through the enumeration by number, so related components must be declared one after the
// other: X, Y, Z, then likewise the weights and the bones. Texture coordinates must alternate as
// U0, V0, U1, V1, because set 1 is reached with a step of 2.
CMVertexComponent Component(CMVertexComponent first, uint32_t step)
{
    return static_cast<CMVertexComponent>(static_cast<uint32_t>(first) + step);
}

// The model files name at most eight texture coordinate sets.
constexpr uint32_t kMaxTextureSets = 8;

} // namespace

// Vertex format.

CMVertexFormat::CMVertexFormat(uint32_t flags) : m_flags(flags)
{
    // A negative offset marks a component the format does not have; the vertex accessors test for
    // it before touching their data.
    for (int16_t& offset : m_offsets)
        offset = -1;
    uint32_t offset = 0;
    // Each call puts its component right behind the previous one, so the order of the calls below
    // is the memory layout. Moving a call shifts the offset of everything after it.
    const auto place = [&](CMVertexComponent component, uint32_t bytes)
    {
        m_offsets[static_cast<uint32_t>(component)] = static_cast<int16_t>(offset);
        offset += bytes;
    };

    // The position bits form one code and not a set of independent flags, so they are compared as
    // a whole. A code outside the listed ones gets no position at all.
    const uint32_t position = flags & fvf::kPositionMask;
    const bool hasPosition = position == fvf::kXyz || position == fvf::kXyzRhw ||
                             (position >= fvf::kXyzB1 && position <= fvf::kXyzB5);
    if (hasPosition)
    {
        place(CMVertexComponent::X, 4);
        place(CMVertexComponent::Y, 4);
        place(CMVertexComponent::Z, 4);
    }
    if (position == fvf::kXyzRhw)
        place(CMVertexComponent::Rhw, 4);

    // With this flag the last blend value holds packed joint indices instead of a weight, so each
    // blended format has one weight fewer. For example kXyzB3 gives three weights without the flag
    // and two with it.
    const bool lastBetaIndices = (flags & fvf::kLastBetaUByte4) != 0;
    switch (position)
    {
    case fvf::kXyzB1:
        m_weightCount = lastBetaIndices ? 0 : 1;
        break;
    case fvf::kXyzB2:
        m_weightCount = lastBetaIndices ? 1 : 2;
        break;
    case fvf::kXyzB3:
        m_weightCount = lastBetaIndices ? 2 : 3;
        break;
    case fvf::kXyzB4:
        // Without the index flag this would mean four weights and five bones, more than the three
        // weights a vertex can be given.
        if (!lastBetaIndices)
            throw CMExceptionInvalidData();
        m_weightCount = 3;
        break;
    case fvf::kXyzB5:
        throw CMExceptionInvalidData();
    default:
        break;
    }
    // A blended vertex has one bone more than it has weights, since the last bone takes what the
    // weights leave of 1. kXyzB1 with the index flag thus has no weight and one bone.
    if (position >= fvf::kXyzB1 && position <= fvf::kXyzB4)
        m_boneSlotCount = m_weightCount + 1;
    for (uint32_t i = 0; i < m_weightCount; ++i)
        place(Component(CMVertexComponent::Weight1, i), 4);

    // Every model vertex has a normal, whatever the flags say.
    place(CMVertexComponent::NormalX, 4);
    place(CMVertexComponent::NormalY, 4);
    place(CMVertexComponent::NormalZ, 4);
    if ((flags & fvf::kPointSize) != 0)
        place(CMVertexComponent::PointSize, 4);
    if ((flags & fvf::kDiffuse) != 0)
        place(CMVertexComponent::Color0, 4);
    if ((flags & fvf::kSpecular) != 0)
        place(CMVertexComponent::Color1, 4);

    // The texture count is a number inside the flag word, so it is shifted down before it is
    // compared and used as a loop limit.
    const uint32_t textureSets = (flags & fvf::kTexCountMask) >> fvf::kTexCountShift;
    if (textureSets > kMaxTextureSets)
        throw CMExceptionInvalidData();
    for (uint32_t set = 0; set < textureSets; ++set)
    {
        // Only sets of two floats (size code 0) are understood.
        if (((flags >> (16 + 2 * set)) & 3) != 0)
            throw CMExceptionInvalidData();
        // Further sets are checked for their size code but get no place, so their coordinates take
        // no bytes and are not stored.
        if (set < 2)
        {
            place(Component(CMVertexComponent::U0, 2 * set), 4);
            place(Component(CMVertexComponent::V0, 2 * set), 4);
        }
    }
    // The numeric data ends here; the bone slots placed next count towards the full size only. For
    // example kXyzB2 without the index flag, with diffuse and one texture set, takes 12 + 8 + 12 +
    // 4 + 8 = 44 bytes of data, followed by three bone slots.
    m_dataSize = offset;
    for (uint32_t i = 0; i < m_boneSlotCount; ++i)
        place(Component(CMVertexComponent::Bone1, i), kBoneSlotSize);
    m_size = offset;
}

CMVertexFormat::~CMVertexFormat() = default;

// Vertex.

CMModelVertex::CMModelVertex(const CMVertexFormat* format, uint32_t index) : m_format(format), m_index(index)
{
    // Components that are not set later read as zero. The normal has to start at zero too, because
    // CMModelBatch::ComputeNormals adds face normals to it.
    std::memset(m_data, 0, sizeof m_data);
    // Colours start as opaque white instead of zero; for a colour the format lacks the call does
    // nothing.
    SetColor(0, 0xFFFFFFFFu);
    SetColor(1, 0xFFFFFFFFu);
    // Without bone slots there is no array. SetBone and GetBone compare with the slot count first,
    // so they do not reach the null pointer then.
    if (format->GetBoneSlotCount() > 0)
        m_bones = std::make_unique<std::u16string[]>(format->GetBoneSlotCount());
}

CMModelVertex::~CMModelVertex() = default;

float CMModelVertex::GetFloat(CMVertexComponent component) const
{
    const int16_t offset = m_format->GetOffset(component);
    if (offset < 0)
        return 0.0f;
    // Copying the bytes reads the float without depending on the alignment or the declared type of
    // the data block.
    float value;
    std::memcpy(&value, m_data + offset, sizeof value);
    return value;
}

// A missing component is ignored without an error, which lets ReadBatch set every attribute it
// knows without asking for the format first.
void CMModelVertex::SetFloat(CMVertexComponent component, float value)
{
    const int16_t offset = m_format->GetOffset(component);
    if (offset >= 0)
        std::memcpy(m_data + offset, &value, sizeof value);
}

void CMModelVertex::SetFloats(CMVertexComponent first, float x, float y, float z)
{
    SetFloat(first, x);
    SetFloat(Component(first, 1), y);
    SetFloat(Component(first, 2), z);
}

void CMModelVertex::SetPosition(float x, float y, float z)
{
    SetFloats(CMVertexComponent::X, x, y, z);
}

void CMModelVertex::SetRhw(float rhw)
{
    SetFloat(CMVertexComponent::Rhw, rhw);
}

// Weights are counted from 1. A number from 1 to 3 that the format has no room for is dropped by
// SetFloat.
void CMModelVertex::SetWeight(uint32_t i, float weight)
{
    if (i >= 1 && i <= 3)
        SetFloat(Component(CMVertexComponent::Weight1, i - 1), weight);
}

float CMModelVertex::GetWeight(uint32_t i) const
{
    if (i < 1 || i > 3)
        return 0.0f;
    return GetFloat(Component(CMVertexComponent::Weight1, i - 1));
}

void CMModelVertex::SetNormal(float x, float y, float z)
{
    SetFloats(CMVertexComponent::NormalX, x, y, z);
}

void CMModelVertex::SetPointSize(float size)
{
    SetFloat(CMVertexComponent::PointSize, size);
}

// The colour is stored as its raw 32 bits in the same kind of four-byte place as a float, so it
// must not go through SetFloat, which would convert the number.
void CMModelVertex::SetColor(uint32_t i, uint32_t argb)
{
    if (i > 1)
        return;
    const int16_t offset = m_format->GetOffset(Component(CMVertexComponent::Color0, i));
    if (offset >= 0)
        std::memcpy(m_data + offset, &argb, sizeof argb);
}

uint32_t CMModelVertex::GetColor(uint32_t i) const
{
    if (i > 1)
        return 0;
    const int16_t offset = m_format->GetOffset(Component(CMVertexComponent::Color0, i));
    if (offset < 0)
        return 0;
    uint32_t value;
    std::memcpy(&value, m_data + offset, sizeof value);
    return value;
}

// Each set covers two neighbouring components, so stage 1 lands on U0 + 2 and V0 + 2, which are U1
// and V1.
void CMModelVertex::SetTexCoord(uint32_t stage, float u, float v)
{
    if (stage > 1)
        return;
    SetFloat(Component(CMVertexComponent::U0, 2 * stage), u);
    SetFloat(Component(CMVertexComponent::V0, 2 * stage), v);
}

float CMModelVertex::GetTexU(uint32_t stage) const
{
    return stage > 1 ? 0.0f : GetFloat(Component(CMVertexComponent::U0, 2 * stage));
}

float CMModelVertex::GetTexV(uint32_t stage) const
{
    return stage > 1 ? 0.0f : GetFloat(Component(CMVertexComponent::V0, 2 * stage));
}

// Bones are counted from 1 up to the format's slot count; names for other numbers are ignored.
void CMModelVertex::SetBone(uint32_t i, const std::u16string& name)
{
    if (i >= 1 && i <= m_format->GetBoneSlotCount())
        m_bones[i - 1] = name;
}

const std::u16string& CMModelVertex::GetBone(uint32_t i) const
{
    // The function returns a reference, so the empty text must outlive the call.
    static const std::u16string empty;
    if (i >= 1 && i <= m_format->GetBoneSlotCount())
        return m_bones[i - 1];
    return empty;
}

// Batch.

CMModelBatch::CMModelBatch(std::u16string name, uint32_t vertexFormatFlags)
    : m_name(std::move(name)), m_vertexFormatFlags(vertexFormatFlags),
      m_vertexFormat(new CMVertexFormat(vertexFormatFlags)),
      m_mipLodBias(CMRenderDevice::GetDefaultMipLodBias())
{
}

CMModelBatch::~CMModelBatch() = default;

// The id is the caller's key and may have gaps, while the index handed to the vertex is its place
// in the order of adding: ids 10, 20 and 15 get indices 0, 1 and 2. A repeated id or a full batch
// throws before anything changes. Faces and seams keep pointers to the vertices, so the container
// must not move its elements.
CMModelVertex* CMModelBatch::AddVertex(uint32_t id)
{
    if (m_vertices.count(id) != 0 || m_vertexCount >= kMaxVertexCount)
        throw CMExceptionInvalidData();
    const auto [entry, added] = m_vertices.try_emplace(id, m_vertexFormat.Get(), m_vertexCount);
    ++m_vertexCount;
    return &entry->second;
}

CMModelVertex* CMModelBatch::FindVertex(uint32_t id)
{
    const auto found = m_vertices.find(id);
    return found == m_vertices.end() ? nullptr : &found->second;
}

const CMModelVertex* CMModelBatch::FindVertex(uint32_t id) const
{
    const auto found = m_vertices.find(id);
    return found == m_vertices.end() ? nullptr : &found->second;
}

// All three corners are looked up before the face is stored, so a bad id leaves the batch as it
// was. The error names the corner counted from 1, as the attributes v1 to v3 are. The result is
// the new number of faces, so the first face returns 1.
uint32_t CMModelBatch::AddFace(uint32_t id1, uint32_t id2, uint32_t id3)
{
    CMModelVertex* corners[3];
    const uint32_t ids[3] = {id1, id2, id3};
    for (uint32_t i = 0; i < 3; ++i)
    {
        corners[i] = FindVertex(ids[i]);
        if (corners[i] == nullptr)
        {
            throw CMExceptionInvalidData(u"Reference to undefined vertex v" + UnsignedToText(i + 1) + u"=\"" +
                                         UnsignedToText(ids[i]) + u"\".");
        }
    }
    m_faces.emplace_back(corners[0], corners[1], corners[2]);
    return ++m_faceCount;
}

void CMModelBatch::ComputeNormals()
{
    for (const CMModelFace& face : m_faces)
    {
        const CMVector3 a = face.GetA()->GetPosition();
        const CMVector3 b = face.GetB()->GetPosition();
        const CMVector3 c = face.GetC()->GetPosition();
        // The normal has length 1 before it is added, so a large face counts no more than a small
        // one. The order of the corners decides its side: a = (0, 0, 0), b = (1, 0, 0), c = (0, 1,
        // 0) gives (-1, 1, 0) x (-1, 0, 0) = (0, 0, 1).
        const CMVector3 normal = (c - b).Cross(a - b).Normalized();
        for (CMModelVertex* vertex : {face.GetA(), face.GetB(), face.GetC()})
        {
            // Normals given in the file are left as they are. The others add to what is stored, so
            // a second run would start from the earlier result and not from zero.
            if (vertex->GetAutoNormal())
                vertex->SetNormal(vertex->GetNormal() + normal);
        }
    }
}

// Covers every vertex, including those whose normal came from the file, since a seam may have
// changed their length as well.
void CMModelBatch::NormalizeNormals()
{
    for (auto& [id, vertex] : m_vertices)
        vertex.SetNormal(vertex.GetNormal().Normalized());
}

void CMModelBatch::SetTexture(uint32_t stage, const std::u16string& file)
{
    if (stage < 2)
        m_textures[stage] = file;
}

const std::u16string& CMModelBatch::GetTexture(uint32_t stage) const
{
    static const std::u16string empty;
    return stage < 2 ? m_textures[stage] : empty;
}

void CMModelBatch::SetClampU(uint32_t stage, bool clamp)
{
    if (stage < 2)
        m_clampU[stage] = clamp;
}

void CMModelBatch::SetClampV(uint32_t stage, bool clamp)
{
    if (stage < 2)
        m_clampV[stage] = clamp;
}

// The range test comes first and keeps the array from being read with a stage it does not have.
bool CMModelBatch::GetClampU(uint32_t stage) const
{
    return stage < 2 && m_clampU[stage];
}

bool CMModelBatch::GetClampV(uint32_t stage) const
{
    return stage < 2 && m_clampV[stage];
}

void CMModelBatch::SetBoneName(uint32_t i, const std::u16string& name)
{
    if (i >= 1 && i <= 4)
        m_boneNames[i - 1] = name;
}

const std::u16string& CMModelBatch::GetBoneName(uint32_t i) const
{
    static const std::u16string empty;
    return i >= 1 && i <= 4 ? m_boneNames[i - 1] : empty;
}

// Model.

CMModel::CMModel(std::u16string name) : CMResource(std::move(name)) {}

CMModel::~CMModel() = default;

// A null name gets a generated one, an underscore and the running count, so a count of 3 gives _3.
// A generated name can meet one given explicitly, and that is refused like any other duplicate.
CMModelBatch* CMModel::AddBatch(const char16_t* name, uint32_t vertexFormatFlags)
{
    std::u16string batchName;
    if (name != nullptr)
        batchName = name;
    else
        batchName = u"_" + UnsignedToText(m_unnamedBatchCount++);
    if (m_batches.count(batchName) != 0)
        throw CMExceptionInvalidData();
    CMCountedPtr<CMModelBatch> batch(new CMModelBatch(batchName, vertexFormatFlags));
    // The map holds its own reference, so the plain pointer returned stays valid after the local
    // one is gone.
    m_batches.emplace(batchName, batch);
    return batch.Get();
}

CMModelBatch* CMModel::FindBatch(const std::u16string& name) const
{
    const auto found = m_batches.find(name);
    return found == m_batches.end() ? nullptr : found->second.Get();
}

// Both batches and both vertices must exist before the seam is made, so a failed call adds
// nothing. The two batch names may be equal; the seam then joins two vertices of one batch.
void CMModel::AddSeam(const std::u16string& batch1, const std::u16string& batch2, uint32_t vertex1,
                      uint32_t vertex2, float w1, float w2)
{
    CMModelBatch* first = FindBatch(batch1);
    if (first == nullptr)
        throw CMExceptionInvalidData(u"Reference to undefined batch b1=\"" + batch1 + u"\".");
    CMModelBatch* second = FindBatch(batch2);
    if (second == nullptr)
        throw CMExceptionInvalidData(u"Reference to undefined batch b2=\"" + batch2 + u"\".");
    CMModelVertex* firstVertex = first->FindVertex(vertex1);
    if (firstVertex == nullptr)
    {
        throw CMExceptionInvalidData(u"Reference to undefined vertex v1=\"" + UnsignedToText(vertex1) +
                                     u"\" in batch \"" + batch1 + u"\".");
    }
    CMModelVertex* secondVertex = second->FindVertex(vertex2);
    if (secondVertex == nullptr)
    {
        throw CMExceptionInvalidData(u"Reference to undefined vertex v2=\"" + UnsignedToText(vertex2) +
                                     u"\" in batch \"" + batch2 + u"\".");
    }
    m_seams.emplace_back(new CMModelSeam(firstVertex, secondVertex, w1, w2));
}

void CMModel::LoadFile(const std::u16string& file)
{
    if (gResourcePack == nullptr)
        throw CMExceptionNullPointer();
    LoadFile(*gResourcePack, file);
}

void CMModel::LoadFile(CMFileReader& reader, const std::u16string& file)
{
    // Reading the file stands outside the try block, so its own exceptions reach the caller
    // unchanged. Invalid data found afterwards, or a missing root, becomes an invalid file error
    // that carries the file's name. Batches added before the failure stay in the model.
    const std::unique_ptr<CMXmlElement> root = LoadXmlFile(reader, file);
    try
    {
        if (!root)
            throw CMExceptionInvalidData();
        ReadXml(*root);
    }
    catch (const CMExceptionInvalidData&)
    {
        throw CMExceptionInvalidFile(NameForMessage(reader, file));
    }
}

namespace
{

// Comments arrive from the parser as elements named "!", so each loop over children has to let
// them pass before it reports an unknown element.
bool IsComment(const CMXmlElement& element)
{
    return element.GetName() == u"!";
}

[[noreturn]] void ThrowUnknownElement(const CMXmlElement& element)
{
    throw CMExceptionXMLSyntaxError::FromElement(u"Unknown element <" + element.GetName() + u">",
                                                 element.GetLine());
}

// A float attribute read by the typed reader under the first present one of
// two spellings.
float ReadEitherFloat(const CMXmlElement& element, const char16_t* name, const char16_t* shortName,
                      float defaultValue)
{
    return ReadFloatAttributeOr(element, element.ChooseAttributeName(name, shortName), defaultValue);
}

// The rethrow of a bad face or seam with the element's line.
template <typename Read>
void ReadReferenceElement(const CMXmlElement& element, const char16_t* tag, Read read)
{
    try
    {
        read();
    }
    catch (const CMExceptionInvalidData& error)
    {
        throw CMExceptionXMLSyntaxError(u"Invalid <" + std::u16string(tag) + u"> element at line " +
                                        UnsignedToText(element.GetLine()) + u": " + error.GetMessage());
    }
}

} // namespace

void CMModel::ReadXml(const CMXmlElement& root)
{
    if (root.GetName() != u"3dmodel" && root.GetName() != u"model")
        throw CMExceptionInvalidData();
    // These values stay text because they serve as defaults for the attributes of the same name in
    // each batch, which are converted there. With refx="2" on the root, a batch without refx gets
    // 2 and a batch with refx="5" gets 5.
    const std::u16string refx = root.GetAttributeOrDefault(u"refx", u"0");
    const std::u16string refy = root.GetAttributeOrDefault(u"refy", u"0");
    const std::u16string refz = root.GetAttributeOrDefault(u"refz", u"0");
    const std::u16string refbone = root.GetAttributeOrDefault(u"refbone", u"");

    for (uint32_t i = 0; i < root.GetChildCount(); ++i)
    {
        const CMXmlElement& child = *root.GetChild(i);
        if (child.GetName() == u"batch")
            ReadBatch(child, refx, refy, refz, refbone);
        else if (child.GetName() == u"seam")
            ReadSeam(child);
        else if (!IsComment(child))
            ThrowUnknownElement(child);
    }
}

void CMModel::ReadBatch(const CMXmlElement& element, const std::u16string& refx, const std::u16string& refy,
                        const std::u16string& refz, const std::u16string& refbone)
{
    const uint32_t flags = TextToUnsigned(element.GetAttributeOrDefault(u"fvf", u"0"));
    // The batch is in the model from here on, even if one of its attributes or children is refused
    // later. Flags the format rejects throw before it is added.
    CMModelBatch& batch = *AddBatch(element.GetAttribute(u"id"), flags);

    const std::u16string type = element.GetAttributeOrDefault(u"type", u"custom");
    if (type == u"custom")
    {
        batch.SetBlending(ReadBooleanAttributeOr(element, u"blending", false));
        // The order is signed but read as an unsigned number, so 0xFFFFFFFF comes out as -1.
        batch.SetOrder(static_cast<int32_t>(ReadDwordAttributeOr(element, u"order", 0)));
        batch.SetAlphaTest(ReadDwordAttributeOr(element, u"alphatest", 0));
        batch.SetBlendMode(ReadDwordAttributeOr(element, u"blendmode", 0));
        batch.SetCulling(ReadBooleanAttributeOr(element, u"culling", true));
        batch.SetZWrite(ReadBooleanAttributeOr(element, u"zwrite", true));
    }
    else if (type == u"normal" || type == u"blend" || type == u"glass")
    {
        // The presets fix these six settings and read none of them.
        const bool blend = type == u"blend";
        const bool glass = type == u"glass";
        batch.SetBlending(blend || glass);
        batch.SetOrder(blend ? 13 : (glass ? -1 : 0));
        batch.SetAlphaTest(blend ? 31 : 0);
        batch.SetBlendMode(glass ? 1 : 0);
        batch.SetCulling(!glass);
        batch.SetZWrite(!glass);
    }
    else
    {
        throw CMExceptionInvalidData(u"Unknown rendering type: \"" + type + u"\".");
    }

    batch.SetTexture(0, element.GetAttributeOrDefault(u"texture1", u""));
    batch.SetTexture(1, element.GetAttributeOrDefault(u"texture2", u""));
    batch.SetClampU(0, ReadBooleanAttributeOr(element, u"clamp-u1", false));
    batch.SetClampV(0, ReadBooleanAttributeOr(element, u"clamp-v1", false));
    batch.SetClampU(1, ReadBooleanAttributeOr(element, u"clamp-u2", false));
    batch.SetClampV(1, ReadBooleanAttributeOr(element, u"clamp-v2", false));
    batch.SetMaterial(element.GetAttributeOrDefault(u"material", u""));
    batch.SetZBias(TextToFloat(element.GetAttributeOrDefault(u"zbias", u"0")));
    batch.SetMultiTextureMode(TextToUnsigned(element.GetAttributeOrDefault(u"multitexturemode", u"0")));
    for (uint32_t i = 1; i <= 4; ++i)
    {
        // Builds the attribute names b1 to b4 with a closing zero; adding to the digit works for
        // single digits only.
        const char16_t name[] = {u'b', static_cast<char16_t>(u'0' + i), 0};
        batch.SetBoneName(i, element.GetAttributeOrDefault(name, u""));
    }
    batch.SetStaticLighting(ReadBooleanAttributeOr(element, u"staticlighting", false));
    // Without the attribute the batch keeps the device's default from its constructor.
    if (element.HasAttribute(u"mipmaplodbias"))
        batch.SetMipLodBias(TextToFloat(element.GetAttribute(u"mipmaplodbias")));
    batch.SetReference(TextToFloat(element.GetAttributeOrDefault(u"refx", refx.c_str())),
                       TextToFloat(element.GetAttributeOrDefault(u"refy", refy.c_str())),
                       TextToFloat(element.GetAttributeOrDefault(u"refz", refz.c_str())));
    batch.SetReferenceBone(element.GetAttributeOrDefault(u"refbone", refbone.c_str()));

    // Offsets and scales of the texture coordinates, applied as the vertices
    // are read.
    const float du1 = ReadEitherFloat(element, u"du1", u"du", 0.0f);
    const float dv1 = ReadEitherFloat(element, u"dv1", u"dv", 0.0f);
    const float ku1 = ReadEitherFloat(element, u"ku1", u"ku", 1.0f);
    const float kv1 = ReadEitherFloat(element, u"kv1", u"kv", 1.0f);
    // The second set falls back to the same short names as the first, so a plain du shifts both
    // sets unless du1 or du2 overrides it.
    const float du2 = ReadEitherFloat(element, u"du2", u"du", 0.0f);
    const float dv2 = ReadEitherFloat(element, u"dv2", u"dv", 0.0f);
    const float ku2 = ReadEitherFloat(element, u"ku2", u"ku", 1.0f);
    const float kv2 = ReadEitherFloat(element, u"kv2", u"kv", 1.0f);

    for (uint32_t i = 0; i < element.GetChildCount(); ++i)
    {
        const CMXmlElement& child = *element.GetChild(i);
        if (child.GetName() == u"vertex")
        {
            CMModelVertex& vertex = *batch.AddVertex(TextToUnsigned(child.GetAttribute(u"id")));
            // An absent attribute counts as 0. Values such as rhw or the weights are passed on
            // regardless of the format, and the vertex drops those it has no place for.
            const auto number = [&child](const char16_t* name)
            { return TextToFloat(child.GetAttributeOrDefault(name, u"0")); };
            const float x = number(u"x");
            const float y = number(u"y");
            const float z = number(u"z");
            vertex.SetPosition(x, y, z);
            vertex.SetRhw(number(u"rhw"));
            vertex.SetWeight(1, number(u"w1"));
            vertex.SetWeight(2, number(u"w2"));
            vertex.SetWeight(3, number(u"w3"));
            const float nx = number(u"nx");
            const float ny = number(u"ny");
            const float nz = number(u"nz");
            // A normal of (0, 0, 0) counts as not given: the vertex keeps its automatic setting.
            // Any other normal switches the automatic one off, so that face normals are not added
            // to it.
            if (nx != 0.0f || ny != 0.0f || nz != 0.0f)
            {
                vertex.SetNormal(nx, ny, nz);
                vertex.SetAutoNormal(false);
            }
            vertex.SetPointSize(number(u"psize"));
            vertex.SetColor(0, TextToUnsigned(child.GetAttributeOrDefault(u"diffuse", u"0xffffffff")));
            vertex.SetColor(1, TextToUnsigned(child.GetAttributeOrDefault(u"diffuse2", u"0xffffffff")));
            const float u1 = ReadEitherFloat(child, u"u1", u"u", 0.0f);
            const float v1 = ReadEitherFloat(child, u"v1", u"v", 0.0f);
            // The scale comes before the offset: u = 0.5 with ku = 2 and du = 0.25 gives 1.25. The
            // offset is therefore in final texture units and is not scaled.
            vertex.SetTexCoord(0, u1 * ku1 + du1, v1 * kv1 + dv1);
            // A vertex with just u and v feeds both sets from them, each with its own scale and
            // offset.
            const float u2 = ReadEitherFloat(child, u"u2", u"u", 0.0f);
            const float v2 = ReadEitherFloat(child, u"v2", u"v", 0.0f);
            vertex.SetTexCoord(1, u2 * ku2 + du2, v2 * kv2 + dv2);
            for (uint32_t bone = 1; bone <= 4; ++bone)
            {
                const char16_t name[] = {u'b', static_cast<char16_t>(u'0' + bone), 0};
                vertex.SetBone(bone, child.GetAttributeOrDefault(name, u""));
            }
        }
        else if (child.GetName() == u"face")
        {
            ReadReferenceElement(child, u"face",
                                 [&]
                                 {
                                     // The attributes are read from v3 back to v1 but passed on as
                                     // v1, v2, v3, so the side the face shows follows the names
                                     // and not the order of reading.
                                     const uint32_t v3 = TextToUnsigned(child.GetAttribute(u"v3"));
                                     const uint32_t v2 = TextToUnsigned(child.GetAttribute(u"v2"));
                                     const uint32_t v1 = TextToUnsigned(child.GetAttribute(u"v1"));
                                     batch.AddFace(v1, v2, v3);
                                 });
        }
        else if (!IsComment(child))
        {
            ThrowUnknownElement(child);
        }
    }
}

void CMModel::ReadSeam(const CMXmlElement& element)
{
    ReadReferenceElement(element, u"seam",
                         [&]
                         {
                             // A weight is the share a vertex keeps of its own normal, so the
                             // default of one half on both sides gives both vertices the same
                             // blend.
                             const float w2 = ReadFloatAttributeOr(element, u"w2", 0.5f);
                             const float w1 = ReadFloatAttributeOr(element, u"w1", 0.5f);
                             const uint32_t v2 = TextToUnsigned(element.GetAttribute(u"v2"));
                             const uint32_t v1 = TextToUnsigned(element.GetAttribute(u"v1"));
                             const std::u16string b2 = element.GetAttribute(u"b2");
                             const std::u16string b1 = element.GetAttribute(u"b1");
                             AddSeam(b1, b2, v1, v2, w1, w2);
                         });
}

void CMModel::ComputeNormals()
{
    // All batches must be summed before the first seam is handled, because a seam can join
    // vertices of two batches and needs the full sum on both sides.
    for (auto& [name, batch] : m_batches)
        batch->ComputeNormals();
    for (const CMCountedPtr<CMModelSeam>& seam : m_seams)
    {
        CMModelVertex* first = seam->GetVertex1();
        CMModelVertex* second = seam->GetVertex2();
        // Both normals are copied before either is written, otherwise the second blend would use
        // the first one's new value. With weights of 0.5, (2, 0, 0) and (0, 2, 0) both become (1,
        // 1, 0). Seams run in the order they were added, so a vertex in several seams carries each
        // result into the next.
        const CMVector3 n1 = first->GetNormal();
        const CMVector3 n2 = second->GetNormal();
        first->SetNormal(n1 * seam->GetW1() + n2 * (1.0f - seam->GetW1()));
        second->SetNormal(n2 * seam->GetW2() + n1 * (1.0f - seam->GetW2()));
    }
    // Normalizing has to wait until the seams are done, since a blend of two normals seldom has
    // length 1.
    for (auto& [name, batch] : m_batches)
        batch->NormalizeNormals();
    // CMMeshObject::AddModel refuses a model that is not finished, so this must come after the
    // last change to the normals.
    m_finished = true;
}

// Copies the containers but not the batches and seams in them: both models then refer to the same
// objects, and a change made through one shows in the other. Whatever this model held before is
// replaced. The source must have been through ComputeNormals, as this is not checked here.
void CMModel::ShareFinished(const CMModel& finished)
{
    m_batches = finished.m_batches;
    // Seams point at vertices inside the batches, so the two are taken over together.
    m_seams = finished.m_seams;
    // Taking the count along keeps later generated names from meeting those of the shared batches.
    m_unnamedBatchCount = finished.m_unnamedBatchCount;
    m_finished = true;
}
