#pragma once

#include <cstdint>

// The current jump camera and the cameras' zooms, as the jump view reads and
// restores them. Cameras are numbered 0 to 11.
class CMCameraSettings
{
public:
    virtual ~CMCameraSettings() = default;
    virtual void SetCamera(uint32_t index) = 0;
    virtual uint32_t GetCamera() const = 0;
    virtual void SetCameraZoom(uint32_t camera, float zoom) = 0;
    virtual float GetCameraZoom(uint32_t camera) const = 0;
};
