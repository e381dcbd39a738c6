/*
 * Keeps the given device pointer without owning it; the defaulted destructor does not delete it.
 */
#include "engine/material_cache.h"

CMMaterialCache::CMMaterialCache(CMD3DDevice* device) : m_device(device) {}

CMMaterialCache::~CMMaterialCache() = default;
