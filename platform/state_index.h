#pragma once

#include <cstdint>

#include "platform/graphics_types.h"

namespace platform
{

// The position of a state in the arrays of render, texture-stage and
// sampler states.
inline uint32_t Index(RenderState state)
{
    return static_cast<uint32_t>(state);
}

inline uint32_t Index(TextureStageState state)
{
    return static_cast<uint32_t>(state);
}

inline uint32_t Index(SamplerState state)
{
    return static_cast<uint32_t>(state);
}

} // namespace platform
