#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "core/vector.h"
#include "jumpers/camera_view.h"

class CMXmlElement;

// The viewer's camera settings for replays (replays are watched without a
// player profile): the active camera, each of the twelve cameras' zoom,
// angles, distance, position and free look, and the mouse sensitivity.
// Stored as the protected file "Replay.cfg" of "Hovarin\Settings".
class CMReplaySettings
{
public:
    static constexpr uint32_t kCameraCount = 12;
    static constexpr const char16_t* kVersion = u"HVR4-1.0.0";

    CMReplaySettings() = default;
    virtual ~CMReplaySettings() = default;

    uint32_t GetCamera() const { return m_camera; }
    void SetCamera(uint32_t camera) { m_camera = camera; }
    float GetSensitivity() const { return m_sensitivity; }
    void SetSensitivity(float value) { m_sensitivity = value; }

    // Per camera (index below 12, not checked).
    float GetZoom(uint32_t i) const { return m_cameras[i].zoom; }
    void SetZoom(uint32_t i, float v) { m_cameras[i].zoom = v; }
    float GetAlpha(uint32_t i) const { return m_cameras[i].alpha; }
    void SetAlpha(uint32_t i, float v) { m_cameras[i].alpha = v; }
    float GetBeta(uint32_t i) const { return m_cameras[i].beta; }
    void SetBeta(uint32_t i, float v) { m_cameras[i].beta = v; }
    float GetDistance(uint32_t i) const { return m_cameras[i].distance; }
    void SetDistance(uint32_t i, float v) { m_cameras[i].distance = v; }
    CMVector3 GetPosition(uint32_t i) const { return m_cameras[i].position; }
    void SetPosition(uint32_t i, const CMVector3& v) { m_cameras[i].position = v; }
    bool GetFreeLook(uint32_t i) const { return m_cameras[i].freeLook; }
    void SetFreeLook(uint32_t i, bool on) { m_cameras[i].freeLook = on; }
    float GetAlpha2(uint32_t i) const { return m_cameras[i].alpha2; }
    void SetAlpha2(uint32_t i, float v) { m_cameras[i].alpha2 = v; }
    float GetBeta2(uint32_t i) const { return m_cameras[i].beta2; }
    void SetBeta2(uint32_t i, float v) { m_cameras[i].beta2 = v; }

    // Replaces the values from the file. The reader's errors pass out
    // (CMExceptionFileNotFound for a missing file); so do those of ReadXml.
    void Read(const std::u16string& path);
    // Replaces the values from a document, only when the whole document could
    // be read: wrong root "Invalid file: " + path, another version "Invalid
    // version: " + path, missing required attributes and unreadable numbers
    // their own errors. Cameras without an element keep their values;
    // elements for cameras 12 and above, and other elements, are skipped.
    void ReadXml(const CMXmlElement& root, const std::u16string& path);
    void Write(const std::u16string& path) const;
    std::unique_ptr<CMXmlElement> BuildXml() const;

private:
    uint32_t m_camera = 1;
    std::array<CMCameraView, kCameraCount> m_cameras{};
    float m_sensitivity = 3.0f;
};
