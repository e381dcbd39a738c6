/*
 * Looks models up by name and creates them on a miss. A new model is registered before it loads,
 * so both creators return an object the cache already lists.
 */
#include "engine/scene/model_cache.h"

#include "core/load_timer.h"
#include "engine/scene/model.h"

CMModelCache::CMModelCache(CMRenderDevice* device) : m_device(device) {}

CMModelCache::~CMModelCache() = default;

CMModel* CMModelCache::GetModel(const std::u16string& file)
{
    if (CMResource* found = Find(file))
        return static_cast<CMModel*>(found);
    const CMLoadTimer timer(CMLoadTimer::kModels);
    auto* model = new CMModel(file);
    model->SetCache(this);
    Add(model);
    try
    {
        model->LoadFile(file);
        model->ComputeNormals();
    }
    catch (...)
    {
        // The entry went in before the load, so without this the next call would return the
        // half-loaded model.
        Remove(model);
        throw;
    }
    return model;
}

CMModel* CMModelCache::CreateModel(const std::u16string& name)
{
    if (CMResource* found = Find(name))
        return static_cast<CMModel*>(found);
    auto* model = new CMModel(name);
    model->SetCache(this);
    Add(model);
    return model;
}
