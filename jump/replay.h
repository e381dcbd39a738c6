#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/file_reader.h"
#include "core/vector.h"
#include "jumpers/outfit.h"

class CMXmlElement;

// The whole record of one jump: what the simulation needs to run it again
// step by step (seeds, gates, wind, weather, one control frame per physics
// step) and what the replay screens show (hill, jumper, bib, outfit, records
// at the time, result). Stored as a scrambled XML file ("rpl") that also
// travels as a memory buffer.
//
// A control frame is one uint16 per 1/150 s step: bit 0 the left button, bit
// 1 the right button, bits 2-7 the simulation's state checksum after the
// step, bits 8-15 the vertical mouse delta as a signed byte.
class CMReplay
{
public:
    static constexpr const char16_t* kFormatVersion = u"HVR4-1.1.0";
    static constexpr const char16_t* kPlayVersion = u"HVR4-1.13.0";
    static constexpr const char16_t* kGameVersion = u"v1.13.0";
    // Replays come from users, downloads and online rooms; a larger file or
    // buffer is refused before it is decoded.
    static constexpr uint32_t kMaxFileSize = 4u * 1024u * 1024u;

    CMReplay();
    virtual ~CMReplay() = default;

    // Frames.
    void ClearFrames() { m_frames.clear(); }
    // Keeps the low 6 bits of the checksum and the low 8 bits of the delta.
    void AddFrame(int32_t delta, bool left, bool right, uint32_t checksum);
    uint32_t GetFrameCount() const { return static_cast<uint32_t>(m_frames.size()); }
    // Frame i below the count (not checked).
    int8_t GetFrameDelta(uint32_t i) const;
    bool GetFrameLeftButton(uint32_t i) const { return (m_frames[i] & 1u) != 0; }
    bool GetFrameRightButton(uint32_t i) const { return (m_frames[i] & 2u) != 0; }
    uint32_t GetFrameChecksum(uint32_t i) const { return (m_frames[i] & 0xFFu) >> 2; }
    const std::vector<uint16_t>& GetFrames() const { return m_frames; }

    // Files and buffers. Load and LoadFromMemory read with the scrambled
    // replay codec keyed by the program's "user" key text.
    void Load(const std::u16string& path);
    void LoadFromMemory(const uint8_t* bytes, uint32_t size);
    void ReadXml(const CMXmlElement& root);
    // The bytes produced; a null path writes no file, a null copy makes none.
    uint32_t Write(const std::u16string* path, CMByteBuffer* copy) const;
    // The element tree Write stores.
    std::unique_ptr<CMXmlElement> BuildXml() const;

    // Header.
    void SetHillFile(const std::u16string& path, const std::u16string& hash)
    {
        m_hillFile = path;
        m_hillHash = hash;
    }
    const std::u16string& GetHillFile() const { return m_hillFile; }
    const std::u16string& GetHillHash() const { return m_hillHash; }
    bool IsCustomHill() const { return !m_hillHash.empty(); }
    // The hash + "*" of a custom hill, else the file name without folder and
    // extension.
    std::u16string GetHillId() const;
    void SetGameVersion(const std::u16string& text) { m_gameVersion = text; }
    const std::u16string& GetGameVersion() const { return m_gameVersion; }
    void SetPlayVersion(const std::u16string& text) { m_playVersion = text; }
    const std::u16string& GetPlayVersion() const { return m_playVersion; }
    void SetPlayable(bool on) { m_playable = on; }
    bool IsPlayable() const { return m_playable; }
    void SetLocalRecord(float v) { m_localRecord = v; }
    void SetGlobalRecord(float v) { m_globalRecord = v; }
    void SetPersonalRecord(float v) { m_personalRecord = v; }
    float GetLocalRecord() const { return m_localRecord; }
    float GetGlobalRecord() const { return m_globalRecord; }
    float GetPersonalRecord() const { return m_personalRecord; }
    void SetDate(const std::u16string& text) { m_date = text; }
    const std::u16string& GetDate() const { return m_date; }
    void SetLength(float v) { m_length = v; }
    void SetPoints(float v) { m_points = v; }
    float GetLength() const { return m_length; }
    float GetPoints() const { return m_points; }
    void SetWindFactorHead(float v) { m_windFactorHead = v; }
    void SetWindFactorTail(float v) { m_windFactorTail = v; }
    void SetGateFactor(float v) { m_gateFactor = v; }
    float GetWindFactorHead() const { return m_windFactorHead; }
    float GetWindFactorTail() const { return m_windFactorTail; }
    float GetGateFactor() const { return m_gateFactor; }
    void SetWindCompensation(bool on) { m_windCompensation = on; }
    void SetGateCompensation(bool on) { m_gateCompensation = on; }
    bool GetWindCompensation() const { return m_windCompensation; }
    bool GetGateCompensation() const { return m_gateCompensation; }
    void SetWindStart(float x, float y, float z) { m_windStart = CMVector3(x, y, z); }
    void SetWindTarget(float x, float y, float z) { m_windTarget = CMVector3(x, y, z); }
    void SetWindSeed(uint32_t v) { m_windSeed = v; }
    CMVector3 GetWindStart() const { return m_windStart; }
    CMVector3 GetWindTarget() const { return m_windTarget; }
    uint32_t GetWindSeed() const { return m_windSeed; }
    void SetJumpSeed(uint32_t v) { m_jumpSeed = v; }
    void SetJumpTime(uint32_t v) { m_jumpTime = v; }
    void SetStartLightTime(uint32_t v) { m_startLightTime = v; }
    void SetJudgeSeed(uint32_t v) { m_judgeSeed = v; }
    uint32_t GetJumpSeed() const { return m_jumpSeed; }
    uint32_t GetJumpTime() const { return m_jumpTime; }
    uint32_t GetStartLightTime() const { return m_startLightTime; }
    uint32_t GetJudgeSeed() const { return m_judgeSeed; }
    void SetSnowiness(float v) { m_snowiness = v; }
    void SetTime(float v) { m_timeOfDay = v; }
    void SetTurbidity(float v) { m_turbidity = v; }
    void SetPrecipitation(float v) { m_precipitation = v; }
    void SetCloudiness(float v) { m_cloudiness = v; }
    float GetSnowiness() const { return m_snowiness; }
    float GetTime() const { return m_timeOfDay; }
    float GetTurbidity() const { return m_turbidity; }
    float GetPrecipitation() const { return m_precipitation; }
    float GetCloudiness() const { return m_cloudiness; }
    void SetGameDate(int32_t year, int32_t month, int32_t day)
    {
        m_year = year;
        m_month = month;
        m_day = day;
    }
    int32_t GetYear() const { return m_year; }
    int32_t GetMonth() const { return m_month; }
    int32_t GetDay() const { return m_day; }
    void SetGate(uint32_t v) { m_gate = v; }
    void SetBaseGate(uint32_t v) { m_baseGate = v; }
    void SetJuryGate(uint32_t v) { m_juryGate = v; }
    uint32_t GetGate() const { return m_gate; }
    uint32_t GetBaseGate() const { return m_baseGate; }
    uint32_t GetJuryGate() const { return m_juryGate; }
    void SetPersonalBest(bool on) { m_personalBest = on; }
    bool IsPersonalBest() const { return m_personalBest; }
    void SetJumperName(const std::u16string& text) { m_jumperName = text; }
    void SetPlayer(const std::u16string& text) { m_player = text; }
    void SetCountry(const std::u16string& text) { m_country = text; }
    const std::u16string& GetJumperName() const { return m_jumperName; }
    const std::u16string& GetPlayer() const { return m_player; }
    const std::u16string& GetCountry() const { return m_country; }
    void SetOutfit(const CMOutfit& outfit) { m_outfit.CopyFrom(outfit); }
    CMOutfit& GetOutfit() { return m_outfit; }
    const CMOutfit& GetOutfit() const { return m_outfit; }
    void SetBibNumber(uint32_t v) { m_bibNumber = v; }
    void SetMember(uint32_t v) { m_member = v; }
    void SetBib(const std::u16string& name, const std::u16string& variant, bool custom,
                const std::u16string& leader)
    {
        m_bibName = name;
        m_bibVariant = variant;
        m_customBib = custom;
        m_leaderBib = leader;
    }
    void SetBibCup(const std::u16string& text) { m_bibCup = text; }
    uint32_t GetBibNumber() const { return m_bibNumber; }
    uint32_t GetMember() const { return m_member; }
    const std::u16string& GetBibName() const { return m_bibName; }
    const std::u16string& GetBibVariant() const { return m_bibVariant; }
    bool IsCustomBib() const { return m_customBib; }
    const std::u16string& GetBibCup() const { return m_bibCup; }
    const std::u16string& GetLeaderBib() const { return m_leaderBib; }
    const std::u16string& GetFilePath() const { return m_filePath; }

private:
    void ReadRoot(const CMXmlElement& root);
    void ReadJumper(const CMXmlElement& element, uint32_t& legacyVest);
    void ReadJump(const CMXmlElement& element);
    void CheckHillPath(const std::u16string& stored) const;
    [[noreturn]] void ThrowInvalidFile() const;

    std::vector<uint16_t> m_frames;
    std::u16string m_jumperName;
    std::u16string m_player;
    std::u16string m_country;
    CMOutfit m_outfit;
    uint32_t m_bibNumber = 0;
    uint32_t m_member = 0;
    std::u16string m_bibName;
    std::u16string m_bibVariant;
    bool m_customBib = false;
    std::u16string m_bibCup;
    std::u16string m_leaderBib;
    std::u16string m_hillFile;
    std::u16string m_hillHash;
    float m_localRecord = 0.0f;
    float m_globalRecord = 0.0f;
    float m_personalRecord = 0.0f;
    std::u16string m_date;
    float m_length = 0.0f;
    float m_points = 0.0f;
    CMVector3 m_windStart;
    CMVector3 m_windTarget;
    uint32_t m_windSeed = 0;
    uint32_t m_jumpSeed = 0;
    uint32_t m_jumpTime = 0;
    uint32_t m_startLightTime = 0;
    float m_snowiness = 1.0f;
    int32_t m_year = 2011;
    int32_t m_month = 1;
    int32_t m_day = 1;
    float m_timeOfDay = 0.0f;
    float m_turbidity = 2.0f;
    float m_precipitation = 0.0f;
    float m_cloudiness = 0.0f;
    std::u16string m_filePath;
    std::u16string m_gameVersion;
    std::u16string m_playVersion;
    bool m_playable = false;
    bool m_personalBest = false;
    uint32_t m_judgeSeed = 0;
    uint32_t m_gate = 0;
    uint32_t m_baseGate = 0;
    uint32_t m_juryGate = 0;
    bool m_windCompensation = false;
    bool m_gateCompensation = false;
    float m_windFactorHead = 0.0f;
    float m_windFactorTail = 0.0f;
    float m_gateFactor = 0.0f;
};
