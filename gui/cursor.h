#pragma once

#include <cstdint>
#include <string>

class CMD3DDevice;

// The mouse cursor the game draws itself (the system pointer stays hidden).
// A screen shows or hides it; a modal box may force it visible. Held by the
// Direct3D device.
//
// For now the cursor keeps its state only: the sprite is not drawn yet, and
// Load records what it was asked to load.
class CMCursor
{
public:
    explicit CMCursor(CMD3DDevice* device);
    virtual ~CMCursor();

    CMCursor(const CMCursor&) = delete;
    CMCursor& operator=(const CMCursor&) = delete;

    // Visible when a screen shows it or a modal box forces it.
    bool IsVisible() const { return m_visible || m_modalOverride; }
    void SetVisible(bool visible) { m_visible = visible; }
    void SetModalOverride(bool on) { m_modalOverride = on; }

    // The sprite from a texture's texel rectangle, drawn width x height
    // virtual units large.
    void Load(const std::u16string& textureName, float left, float top, float right, float bottom,
              float width, float height);
    const std::u16string& GetTextureName() const { return m_textureName; }
    float GetWidth() const { return m_width; }
    float GetHeight() const { return m_height; }

    // Places the cursor at a back-buffer pixel, kept in virtual units.
    void SetPosition(uint32_t x, uint32_t y);
    float GetX() const { return m_x; }
    float GetY() const { return m_y; }

private:
    CMD3DDevice* m_device;
    bool m_visible = false;
    bool m_modalOverride = false;
    std::u16string m_textureName;
    float m_texels[4] = {};
    float m_width = 0.0f;
    float m_height = 0.0f;
    float m_x = 0.0f;
    float m_y = 0.0f;
};
