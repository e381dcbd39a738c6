#pragma once

#include <cstdint>

#include "core/counted_ptr.h"
#include "platform/graphics_device.h"

class CMRenderDevice;

// A static buffer of 16-bit indices for `quads` quads of four vertices each:
// quad q is the triangles (4q, 4q + 1, 4q + 3) and (4q, 4q + 3, 4q + 2), that
// is top-left, top-right, bottom-right and top-left, bottom-right,
// bottom-left. Throws CMExceptionGraphicsDevice when the buffer cannot be made or
// filled; `quads` must stay at 16384 or below.
CMCountedPtr<platform::IndexBuffer> CreateQuadIndexBuffer(CMRenderDevice* device, uint32_t quads);
