#pragma once

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "core/vector.h"
#include "engine/scene/model.h"
#include "tests/support/narrow_text.h"

// Helpers of the scenery tests: batches described as text for hand-checked
// dumps, and digests that tell two models apart.
namespace scenerytest
{

using hvr4test::Narrow;

inline std::string Number(float value)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.4g", static_cast<double>(value));
    return text;
}

inline std::string Hex(uint32_t value)
{
    char text[16];
    std::snprintf(text, sizeof text, "%08X", value);
    return text;
}

// "tex0 tex1 material | order zbias alpha blend mode cull zwrite mt" of a batch.
inline std::string Settings(const CMModelBatch& batch)
{
    return Narrow(batch.GetTexture(0)) + " " + Narrow(batch.GetTexture(1)) + " " +
           Narrow(batch.GetMaterial()) + " | o" + std::to_string(batch.GetOrder()) + " z" +
           Number(batch.GetZBias()) + " a" + std::to_string(batch.GetAlphaTest()) +
           (batch.GetBlending() ? " blend" : "") + " m" + std::to_string(batch.GetBlendMode()) +
           (batch.GetCulling() ? "" : " nocull") + (batch.GetZWrite() ? "" : " nozwrite") + " mt" +
           std::to_string(batch.GetMultiTextureMode());
}

// "id: (x, y, z) c=diffuse[/specular] t0=(u, v)[ t1=(u, v)]".
inline std::string Vertex(uint32_t id, const CMModelVertex& v)
{
    std::string text = std::to_string(id) + ": (" + Number(v.GetX()) + ", " + Number(v.GetY()) + ", " +
                       Number(v.GetZ()) + ") c=" + Hex(v.GetColor(0));
    if (v.GetFormat()->Has(CMVertexComponent::Color1))
        text += "/" + Hex(v.GetColor(1));
    text += " t0=(" + Number(v.GetTexU(0)) + ", " + Number(v.GetTexV(0)) + ")";
    if (v.GetFormat()->Has(CMVertexComponent::U1))
        text += " t1=(" + Number(v.GetTexU(1)) + ", " + Number(v.GetTexV(1)) + ")";
    return text;
}

// The vertex with that id; the test fails on a missing one.
inline const CMModelVertex& VertexById(const CMModelBatch& batch, uint32_t id)
{
    const CMModelVertex* vertex = batch.FindVertex(id);
    if (vertex == nullptr)
        throw std::runtime_error("no vertex " + std::to_string(id) + " in " + Narrow(batch.GetName()));
    return *vertex;
}

// The faces as "a b c" ids, in the order added.
inline std::vector<std::string> Faces(const CMModelBatch& batch)
{
    std::vector<std::string> faces;
    std::vector<uint32_t> ids(batch.GetVertexCount());
    for (const auto& [id, vertex] : batch.GetVertices())
        ids[vertex.GetIndex()] = id;
    for (const CMModelFace& face : batch.GetFaces())
        faces.push_back(std::to_string(ids[face.GetA()->GetIndex()]) + " " +
                        std::to_string(ids[face.GetB()->GetIndex()]) + " " +
                        std::to_string(ids[face.GetC()->GetIndex()]));
    return faces;
}

// The batches the model named itself ("_0", "_1" ...), in the order made.
inline std::vector<const CMModelBatch*> NumberedBatches(const CMModel& model)
{
    std::vector<std::pair<uint32_t, const CMModelBatch*>> numbered;
    for (const auto& [name, batch] : model.GetBatches())
    {
        if (name.size() > 1 && name[0] == u'_')
            numbered.emplace_back(static_cast<uint32_t>(std::stoul(Narrow(name.substr(1)))), batch.Get());
    }
    std::sort(numbered.begin(), numbered.end(),
              [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<const CMModelBatch*> batches;
    for (const auto& entry : numbered)
        batches.push_back(entry.second);
    return batches;
}

// The batches: named ones by name, then the model's own "_n" names in the
// order made.
inline std::vector<const CMModelBatch*> BatchesInOrder(const CMModel& model)
{
    std::vector<const CMModelBatch*> named;
    std::vector<std::pair<uint32_t, const CMModelBatch*>> numbered;
    for (const auto& [name, batch] : model.GetBatches())
    {
        if (name.size() > 1 && name[0] == u'_')
            numbered.emplace_back(static_cast<uint32_t>(std::stoul(Narrow(name.substr(1)))), batch.Get());
        else
            named.push_back(batch.Get());
    }
    std::sort(numbered.begin(), numbered.end(),
              [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const auto& entry : numbered)
        named.push_back(entry.second);
    return named;
}

// A 64-bit FNV-1a digest of everything the model holds: batch names and
// settings, vertices with all their values and ids, faces.
class Digest
{
public:
    void Add(const void* data, size_t size)
    {
        const auto* bytes = static_cast<const uint8_t*>(data);
        for (size_t i = 0; i < size; ++i)
        {
            m_value ^= bytes[i];
            m_value *= 1099511628211ull;
        }
    }
    void Add(const std::string& text) { Add(text.data(), text.size()); }
    void Add(float value) { Add(&value, sizeof value); }
    void Add(uint32_t value) { Add(&value, sizeof value); }
    uint64_t Get() const { return m_value; }

private:
    uint64_t m_value = 14695981039346656037ull;
};

inline uint64_t ModelDigest(const CMModel& model)
{
    Digest digest;
    for (const auto& [name, batch] : model.GetBatches())
    {
        digest.Add(Narrow(name) + " " + Settings(*batch));
        for (const auto& [id, v] : batch->GetVertices())
        {
            digest.Add(id);
            for (float value : {v.GetX(), v.GetY(), v.GetZ(), v.GetNormalX(), v.GetNormalY(), v.GetNormalZ(),
                                v.GetTexU(0), v.GetTexV(0), v.GetTexU(1), v.GetTexV(1)})
                digest.Add(value);
            digest.Add(v.GetColor(0));
            digest.Add(v.GetColor(1));
        }
        for (const std::string& face : Faces(*batch))
            digest.Add(face);
    }
    return digest.Get();
}

inline uint32_t VertexTotal(const CMModel& model)
{
    uint32_t total = 0;
    for (const auto& entry : model.GetBatches())
        total += entry.second->GetVertexCount();
    return total;
}

inline uint32_t FaceTotal(const CMModel& model)
{
    uint32_t total = 0;
    for (const auto& entry : model.GetBatches())
        total += entry.second->GetFaceCount();
    return total;
}

} // namespace scenerytest
