#pragma once

#include <cstdint>
#include <string>

#include "core/counted_ptr.h"

class CMRenderDevice;
class CMSpriteQuad;

// The mouse pointer the game draws itself: a sprite whose top-left corner
// (the hot spot) follows the mouse on the virtual screen, drawn in front of
// every element. Held by the render device.
//
// Visible while the current screen asks for it or a modal box forces it. While
// it is hidden the window manager drops mouse moves and elements are hit only
// when they cover the whole virtual screen.
class CMCursor
{
public:
    explicit CMCursor(CMRenderDevice* device);
    virtual ~CMCursor();

    CMCursor(const CMCursor&) = delete;
    CMCursor& operator=(const CMCursor&) = delete;

    // Makes the sprite from a texel rectangle (inclusive) of a texture, drawn
    // width x height virtual units large, and replaces the previous one. The
    // new sprite is in front of every element and hidden until the next
    // request. Lets the texture cache's errors through; CMExceptionNullPointer
    // before the device is initialised.
    void Load(const std::u16string& textureFile, float left, float top, float right, float bottom,
              float width, float height);

    // The pointer's position in back-buffer pixels; the sprite moves there in
    // virtual units, shown or not.
    void SetPosition(uint32_t x, uint32_t y);
    // The current screen's request.
    void SetVisible(bool show);
    // Set while a modal box is open.
    void SetModalOverride(bool on);
    // Whether the sprite is shown. Before a sprite is loaded: whether it
    // would be, from the two requests.
    bool IsVisible() const;

    bool GetScreenRequest() const { return m_screenRequest; }
    bool GetModalOverride() const { return m_modalOverride; }
    // Where the last SetPosition put the hot spot, in virtual units.
    float GetX() const { return m_x; }
    float GetY() const { return m_y; }
    // Null until Load.
    CMSpriteQuad* GetSprite() const { return m_sprite.Get(); }

private:
    void ApplyVisibility();

    bool m_modalOverride = false;
    bool m_screenRequest = false;
    CMCountedPtr<CMSpriteQuad> m_sprite;
    CMRenderDevice* m_device;
    float m_x = 0.0f;
    float m_y = 0.0f;
};
