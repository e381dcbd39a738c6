/*
 * Gives the jumper's materials their names and lighting from one table. A row's index is also the
 * index for GetName and GetMaterial; the constructor fetches the materials by sorted name but
 * stores each under its row.
 */
#include "jumpers/jumper_materials.h"

#include <algorithm>
#include <array>

#include "engine/scene/material.h"
#include "engine/scene/material_cache.h"

namespace
{

struct CMJumperMaterialSpec
{
    const char16_t* name;
    float specular;
    float power;
};

// Fewer rows than kCount would still compile and leave null names, which the sort in the
// constructor cannot compare.
const CMJumperMaterialSpec kMaterials[CMJumperMaterials::kCount] = {
    {u"%collar", 0.1f, 20.0f},         {u"%face", 0.1f, 20.0f},          {u"%goggles", 0.2f, 30.0f},
    {u"%goggle-strap", 0.05f, 10.0f},  {u"%helmet", 0.5f, 30.0f},        {u"%helmet-padding", 0.05f, 10.0f},
    {u"%helmet-strap", 0.05f, 10.0f},  {u"%sleeve-front", 0.2f, 10.0f},  {u"%sleeve-rear", 0.2f, 10.0f},
    {u"%shoulder-front", 0.2f, 10.0f}, {u"%shoulder-rear", 0.2f, 10.0f}, {u"%pants-front", 0.2f, 10.0f},
    {u"%pants-rear", 0.2f, 10.0f},     {u"%glove", 0.1f, 20.0f},         {u"%shoe", 0.1f, 15.0f},
    {u"%ski-top", 0.3f, 30.0f},        {u"%ski-bottom", 0.15f, 30.0f},   {u"%binding", 0.1f, 15.0f},
};

} // namespace

const char16_t* CMJumperMaterials::GetName(uint32_t index)
{
    return index < kCount ? kMaterials[index].name : u"";
}

CMJumperMaterials::CMJumperMaterials(CMMaterialCache* cache)
{
    // Fetched in the order of their names, so the cache makes them in a
    // fixed order whoever comes first.
    std::array<uint32_t, kCount> order;
    for (uint32_t i = 0; i < kCount; ++i)
        order[i] = i;
    // Sorts indices, so the table itself keeps its order. Names compare by character code, and "-"
    // comes before letters: "%goggle-strap" precedes "%goggles".
    std::sort(order.begin(), order.end(),
              [](uint32_t a, uint32_t b)
              { return std::u16string_view(kMaterials[a].name) < std::u16string_view(kMaterials[b].name); });
    for (uint32_t index : order)
        m_materials[index].Reset(cache->CreateMaterial(kMaterials[index].name));

    // Runs for every new holder, so materials that are already shared are set back to these
    // values.
    for (uint32_t i = 0; i < kCount; ++i)
    {
        CMMaterial& material = *m_materials[i];
        const float s = kMaterials[i].specular;
        material.SetDiffuse(1.0f, 1.0f, 1.0f, 1.0f);
        material.SetAmbient(1.0f, 1.0f, 1.0f, 1.0f);
        material.SetEmissive(0.0f, 0.0f, 0.0f, 0.0f);
        // One strength serves red, green and blue, which keeps the highlight colourless: "%helmet"
        // gets 0.5 three times, with power 30.
        material.SetSpecular(s, s, s, 1.0f, kMaterials[i].power);
    }
}

CMJumperMaterials::~CMJumperMaterials() = default;
