/*
 * Holds a plain pointer to the device, which the defaulted destructor leaves undeleted.
 */
#include "engine/model_cache.h"

CMModelCache::CMModelCache(CMD3DDevice* device) : m_device(device) {}

CMModelCache::~CMModelCache() = default;
