/*
 * Records what the cursor should look like and where it is, converting pixel positions to the
 * device's virtual units.
 */
#include "gui/cursor.h"

#include "engine/d3d_device.h"

CMCursor::CMCursor(CMD3DDevice* device) : m_device(device) {}

CMCursor::~CMCursor() = default;

void CMCursor::Load(const std::u16string& textureName, float left, float top, float right, float bottom,
                    float width, float height)
{
    m_textureName = textureName;
    m_texels[0] = left;
    m_texels[1] = top;
    m_texels[2] = right;
    m_texels[3] = bottom;
    m_width = width;
    m_height = height;
}

void CMCursor::SetPosition(uint32_t x, uint32_t y)
{
    // With 1920 pixels across and 1280 virtual units, 960 becomes 640. The back-buffer size must
    // not be zero.
    m_x = static_cast<float>(x) * static_cast<float>(m_device->GetVirtualWidth()) /
          static_cast<float>(m_device->GetBackBufferWidth());
    m_y = static_cast<float>(y) * static_cast<float>(m_device->GetVirtualHeight()) /
          static_cast<float>(m_device->GetBackBufferHeight());
}
