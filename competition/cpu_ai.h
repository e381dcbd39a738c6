#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/file_reader.h"
#include "core/random.h"

// What one CPU jump gives.
struct CpuJumpResult
{
    float distance = 0.0f;
    float points = 0.0f;
    bool fallen = false;
};

// The CPU jumper table of one hill: for skill, wind and a random draw, the
// mean distance, the fall probability and the style marks' mean and spread.
// A CPU jumper's jump is drawn from it instead of being flown.
class CMCpuAi
{
public:
    static constexpr uint32_t kSkillCells = 11; // skills 600, 700, ..., 1600
    static constexpr uint32_t kWindCells = 22;  // -2.2 to +2.2 m/s
    static constexpr uint32_t kRandomCells = 20;
    static constexpr uint32_t kCells = kSkillCells * kWindCells * kRandomCells; // 4840
    static constexpr uint32_t kBlocks = 4; // distance, fall, style mean, style spread
    static constexpr const char kVersionLine[] = "HVR4-1.9.0\n";
    static constexpr uint32_t kHeaderSize = 11;
    static constexpr uint32_t kImageSize = kHeaderSize + kCells * 5; // 24,211
    // A table file larger than this is refused without being decoded.
    static constexpr uint32_t kMaxFileSize = 64u * 1024u;

    CMCpuAi(int32_t kPoint, int32_t hillSize, float meterValue, bool skiFlying);
    virtual ~CMCpuAi();

    // A built-in hill's signed table; a missing file leaves no table. A
    // signature that fails: CMExceptionInvalidFile; a wrong size or version:
    // CMExceptionInvalidVersion "Invalid version: " + path.
    void LoadShipped(const std::u16string& path);
    // A custom hill's downloaded table (a protected file around a signed
    // image); a missing file leaves no table. A file the protected reader
    // refuses: CMExceptionInvalidFile "Invalid file: " + path; signature and
    // version errors as LoadShipped's.
    void LoadCustom(const std::u16string& path);
    // Checks and unpacks a decoded image; false leaves the table as it was.
    bool Parse(const uint8_t* bytes, uint32_t size);
    bool IsLoaded() const { return m_loaded; }

    // A jump at this skill (clamped to 600-1600) and wind along the hill
    // (clamped to +-2.2 m/s; not finite: calm). Four draws of the table's
    // own generator. Without a table: 0 m, 0 points.
    CpuJumpResult ComputeJump(uint32_t skill, float wind);

    // The value of block b at skill cell k, wind cell j, random cell i.
    float GetValue(uint32_t block, uint32_t k, uint32_t j, uint32_t i) const;
    static uint32_t CellIndex(uint32_t k, uint32_t j, uint32_t i) { return (k * kWindCells + j) * kRandomCells + i; }

    // Tests feed their own draws.
    void SetRandomForTesting(std::unique_ptr<CMRandom> random) { m_random = std::move(random); }

    // The decoded image of four blocks of kCells values each (distance in
    // metres, fall probability, style mean, style spread), each value
    // rounded to the format's step and clamped to its range.
    static void WriteImage(const std::vector<float>& blocks, CMByteBuffer& out);

private:
    // Reads a file of at most kMaxFileSize bytes.
    static void ReadLimited(const std::u16string& path, CMByteBuffer& out);
    void ParseOrThrow(const CMByteBuffer& image, const std::u16string& path);

    std::unique_ptr<CMRandom> m_random;
    int32_t m_kPoint;
    int32_t m_hillSize;
    float m_meterValue;
    bool m_skiFlying;
    std::vector<float> m_table;
    bool m_loaded = false;
};
