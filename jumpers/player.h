#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>

#include "core/counted_ptr.h"
#include "core/file_reader.h"
#include "core/vector.h"
#include "jumpers/camera_settings.h"
#include "jumpers/camera_view.h"
#include "jumpers/hill_statistics.h"
#include "jumpers/personal_hill_record.h"

class CMHillCatalogue;
class CMXmlElement;

// The person at the mouse: name and password for the statistics server, the
// twelve jump cameras as last left, mouse sensitivity, the automatic
// submission switch, a personal record and statistics per hill. Stored as a
// protected file ("name.plr" in "Hovarin\Players") that only opens at its
// place under the user folder.
class CMPlayer : public CMCameraSettings
{
public:
    static constexpr const char16_t* kVersion = u"HVR4-1.7.0";
    static constexpr uint32_t kCameraCount = 12;

    using HillRecords = std::map<std::u16string, CMCountedPtr<CMPersonalHillRecord>>;
    using HillStatistics = std::map<std::u16string, CMCountedPtr<CMHillStatistics>>;
    using HillIdSet = std::set<std::u16string>;

    // The defaults, with an empty name and password.
    CMPlayer();
    ~CMPlayer() override = default;
    CMPlayer(const CMPlayer&) = delete;
    CMPlayer& operator=(const CMPlayer&) = delete;

    // No file path, camera 1, every camera at its default view, mouse
    // sensitivity 3, no automatic submission, no personal records. Name,
    // password and statistics stay.
    void SetDefaults();

    const std::u16string& GetFilePath() const { return m_filePath; }
    const std::u16string& GetName() const { return m_name; }
    void SetName(const std::u16string& name) { m_name = name; }
    // Plain text; empty means none. Written only into the protected file.
    const std::u16string& GetPassword() const { return m_password; }
    void SetPassword(const std::u16string& password) { m_password = password; }
    float GetMouseSensitivity() const { return m_mouseSensitivity; }
    void SetMouseSensitivity(float value) { m_mouseSensitivity = value; }
    bool GetAutoSubmit() const { return m_autoSubmit; }
    void SetAutoSubmit(bool on) { m_autoSubmit = on; }

    // The camera views. A camera above 11 changes nothing and reads the
    // default view.
    void SetCamera(uint32_t index) override;
    uint32_t GetCamera() const override { return m_camera; }
    void SetCameraZoom(uint32_t camera, float zoom) override { SetView(camera, &CMCameraView::zoom, zoom); }
    float GetCameraZoom(uint32_t camera) const override { return GetView(camera).zoom; }
    void SetCameraAlpha(uint32_t camera, float value) { SetView(camera, &CMCameraView::alpha, value); }
    float GetCameraAlpha(uint32_t camera) const { return GetView(camera).alpha; }
    void SetCameraBeta(uint32_t camera, float value) { SetView(camera, &CMCameraView::beta, value); }
    float GetCameraBeta(uint32_t camera) const { return GetView(camera).beta; }
    void SetCameraDistance(uint32_t camera, float value) { SetView(camera, &CMCameraView::distance, value); }
    float GetCameraDistance(uint32_t camera) const { return GetView(camera).distance; }
    void SetCameraPosition(uint32_t camera, float x, float y, float z)
    {
        SetView(camera, &CMCameraView::position, CMVector3(x, y, z));
    }
    CMVector3 GetCameraPosition(uint32_t camera) const { return GetView(camera).position; }
    void SetCameraFreeLook(uint32_t camera, bool on) { SetView(camera, &CMCameraView::freeLook, on); }
    bool GetCameraFreeLook(uint32_t camera) const { return GetView(camera).freeLook; }
    void SetCameraAlpha2(uint32_t camera, float value) { SetView(camera, &CMCameraView::alpha2, value); }
    float GetCameraAlpha2(uint32_t camera) const { return GetView(camera).alpha2; }
    void SetCameraBeta2(uint32_t camera, float value) { SetView(camera, &CMCameraView::beta2, value); }
    float GetCameraBeta2(uint32_t camera) const { return GetView(camera).beta2; }

    // Stores the hill's record when it has none, when the length is longer
    // than the stored one, or with `force`; true when stored.
    bool SetHillRecord(const std::u16string& hillId, const std::u16string& date, float length,
                       const std::u16string& auth, const std::u16string& replayName,
                       const std::u16string& replayAuth, bool force);
    CMPersonalHillRecord* FindHillRecord(const std::u16string& hillId) const;
    void RemoveHillRecord(const std::u16string& hillId);
    void ClearHillRecords() { m_records.clear(); }
    const HillRecords& GetHillRecords() const { return m_records; }
    // Records of custom hills (ids ending in "*") whose id is not among the
    // custom hills present.
    bool HasMissingCustomHillRecords(const HillIdSet& present) const;
    void RemoveMissingCustomHillRecords(const HillIdSet& present);

    // One scored jump. Only a jump from the jury's gate adds to the counted
    // jumps, falls, length sum (hundredths of a metre) and style sum (half
    // points).
    void AddJumpStatistics(const std::u16string& hillId, bool fromJuryGate, float distance, float style,
                           bool fell);
    CMHillStatistics* FindStatistics(const std::u16string& hillId) const;
    void ClearStatistics() { m_statistics.clear(); }
    const HillStatistics& GetStatistics() const { return m_statistics; }
    bool HasMissingCustomHillStatistics(const HillIdSet& present) const;
    void RemoveMissingCustomHillStatistics(const HillIdSet& present);

    // Reads a player file through the protected reader. The profile changes
    // only when the whole file was read: after any error it is as before,
    // path included. Wrong root: "Invalid file: " + path; version not
    // accepted: "Invalid version: " + path; missing attributes and unreadable
    // values their own errors; a damaged or moved file the reader's error.
    void Load(const std::u16string& path);
    // Writes the profile as a protected file that only its owner may read
    // (the password is inside); the path becomes the profile's path first.
    void SaveAs(const std::u16string& path);
    void Save();

    // The record submission to the statistics server (byte strings, UTF-8
    // text, "\n" line ends, tab-separated fields).
    //
    // The 32 capital hexadecimal digits that prove the bytes were sent by the
    // holder of the password.
    std::string ComputeReplayToken(const void* bytes, uint32_t length) const;
    // The MD5 of the log-in text (program key prefix, name, program key
    // separator, password) as 32 capital hexadecimal digits.
    std::u16string GetLoginHash() const;
    // The announcement of the records whose replays are at hand. A name with
    // a line break, which would split the body's lines: CMExceptionInvalidData.
    std::string BuildPresubmitRequest(const CMHillCatalogue& customHills) const;
    // The records the server asked for, with their replays. A reply that does
    // not start with "OK": CMExceptionSubmitHR with its first line; a name
    // with a line break: CMExceptionInvalidData.
    std::string BuildSubmitRequest(const void* reply, uint32_t length) const;
    // Stores the accepted records' replays and takes the server's records.
    void ApplySubmitReply(const void* reply, uint32_t length, const CMHillCatalogue& customHills);

private:
    static CMCameraView DefaultView(uint32_t camera);
    // The camera's view; the default view for a camera above 11.
    CMCameraView GetView(uint32_t camera) const;
    // Sets one value of a camera's view; nothing for a camera above 11.
    template <typename T> void SetView(uint32_t camera, T CMCameraView::*field, T value)
    {
        if (camera < kCameraCount)
            m_cameras[camera].*field = value;
    }

    void CopySettingsFrom(const CMPlayer& other);
    void ReadDocument(const CMXmlElement& root, const std::u16string& path);
    void ReadCameraZoom(const CMXmlElement& element);
    std::unique_ptr<CMXmlElement> WriteDocument() const;
    // Whether the record's replay file exists unchanged; its bytes go to
    // `bytes` when that is not null.
    bool LoadReplay(const CMPersonalHillRecord& record, CMByteBuffer* bytes) const;
    // The name line of a request body; see BuildPresubmitRequest.
    std::string NameLine() const;
    // The token line followed by the body.
    std::string SignBody(const std::string& body) const;

    std::u16string m_filePath;
    std::u16string m_name;
    std::u16string m_password;
    uint32_t m_camera = 1;
    CMCameraView m_cameras[kCameraCount];
    float m_mouseSensitivity = 3.0f;
    HillRecords m_records;
    HillStatistics m_statistics;
    bool m_autoSubmit = false;
};

// A new profile read from the file (CMPlayer::Load's errors pass out).
std::unique_ptr<CMPlayer> LoadPlayerFile(const std::u16string& path);
