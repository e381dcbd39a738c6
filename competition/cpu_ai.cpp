/*
 * Turns a hill's table file into four blocks of floats and draws CPU jumps from them. A file
 * passes through a size limit, for custom hills a protective outer layer, then the signature
 * check, and Parse fills m_table only when size and version line fit. ComputeJump blends the cells
 * around the given skill, wind and a random position, then draws distance, fall and style from the
 * blended values. WriteImage is the reverse of Parse.
 */
#include "competition/cpu_ai.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "core/exception.h"
#include "core/file_globals.h"
#include "core/file_system.h"
#include "core/program_keys.h"
#include "core/shown_path.h"
#include "core/signed_file_reader.h"
#include "core/text_conversion.h"
#include "core/user_file_codec.h"

namespace
{

// The stored units of the four blocks: value = stored x scale + offset.
constexpr float kScale[CMCpuAi::kBlocks] = {0.01f, 1.0f / 2550.0f, 0.1f, 0.02f};
constexpr float kOffset[CMCpuAi::kBlocks] = {0.0f, 0.0f, 40.0f, 0.0f};
// The largest stored numbers cap the values at 655.35 m, a fall probability of 0.1, a style mean
// of 65.5 and a style spread of 5.1.
constexpr uint32_t kLargest[CMCpuAi::kBlocks] = {65535, 255, 255, 255};
constexpr float kMaxWind = 2.2f;

} // namespace

CMCpuAi::CMCpuAi(int32_t kPoint, int32_t hillSize, float meterValue, bool skiFlying)
    : m_random(std::make_unique<CMRandom>(true)), m_kPoint(kPoint), m_hillSize(hillSize), m_meterValue(meterValue),
      m_skiFlying(skiFlying), m_table(kBlocks * kCells, 0.0f)
{
    m_random->SeedFromClock();
}

CMCpuAi::~CMCpuAi() = default;

void CMCpuAi::ReadLimited(const std::u16string& path, CMByteBuffer& out)
{
    if (!gPlainFileReader->ReadWithin(path, out, kMaxFileSize))
        throw CMExceptionInvalidVersion(PathForMessage(path));
}

void CMCpuAi::ParseOrThrow(const CMByteBuffer& image, const std::u16string& path)
{
    if (!Parse(image.data(), static_cast<uint32_t>(image.size())))
        throw CMExceptionInvalidVersion(PathForMessage(path));
}

void CMCpuAi::LoadShipped(const std::u16string& path)
{
    if (!FileExists(path))
        return;
    CMByteBuffer file;
    ReadLimited(path, file);
    const CMRsaPublicKey& key = gProgramKeys->GetRsaKey(program_key::kCpuTables);
    const CMSignedFileReader reader(key.exponent, key.modulus);
    CMByteBuffer image;
    reader.Decode(path, file.data(), static_cast<uint32_t>(file.size()), image);
    ParseOrThrow(image, path);
}

void CMCpuAi::LoadCustom(const std::u16string& path)
{
    if (!FileExists(path))
        return;
    CMByteBuffer file;
    ReadLimited(path, file);
    const CMUserFileReader userReader(gProgramKeys->GetKeyText(program_key::kAiTimestamps),
                                      gProgramKeys->GetBindingPrefix());
    // Both layers are decoded under the path relative to the user folder, while the errors raised
    // here show the full path.
    const std::u16string name = GetUserFileRelativePath(path);
    CMByteBuffer signedImage;
    // A damaged or foreign file is reported: read as "no table" its jumpers
    // would all jump 0 m without a word.
    if (!userReader.Decode(name, file.data(), static_cast<uint32_t>(file.size()), signedImage))
        throw CMExceptionInvalidFile(PathForMessage(path));
    const CMRsaPublicKey& key = gProgramKeys->GetRsaKey(program_key::kCustomCpuTables);
    const CMSignedFileReader reader(key.exponent, key.modulus);
    CMByteBuffer image;
    reader.Decode(name, signedImage.data(), static_cast<uint32_t>(signedImage.size()), image);
    ParseOrThrow(image, path);
}

bool CMCpuAi::Parse(const uint8_t* bytes, uint32_t size)
{
    // The exact size is tested before the version line is compared, so nothing is read past the
    // end. Nothing has been written yet, so a refusal keeps an earlier table intact.
    if (bytes == nullptr || size != kImageSize || std::memcmp(bytes, kVersionLine, kHeaderSize) != 0)
        return false;
    const uint8_t* p = bytes + kHeaderSize;
    // Distances are two bytes, low byte first, in centimetres: 0x10 0x27 is 10000, which gives 100
    // m.
    for (uint32_t n = 0; n < kCells; ++n, p += 2)
        m_table[n] = static_cast<float>(static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8) * kScale[0];
    for (uint32_t block = 1; block < kBlocks; ++block)
    {
        for (uint32_t n = 0; n < kCells; ++n, ++p)
        {
            const float stored = static_cast<float>(*p);
            // Block 1 divides by 2550 instead of multiplying by kScale, whose float is a rounded
            // reciprocal; the two can differ in the last bit.
            m_table[block * kCells + n] = block == 1 ? stored / 2550.0f : stored * kScale[block] + kOffset[block];
        }
    }
    m_loaded = true;
    return true;
}

float CMCpuAi::GetValue(uint32_t block, uint32_t k, uint32_t j, uint32_t i) const
{
    return m_table.at(block * kCells + CellIndex(k, j, i));
}

// The generator is used in a fixed order: table position, distance, fall, style. Reordering the
// draws changes the result for a given seed and for tests that feed their own. Without a table
// nothing is drawn.
CpuJumpResult CMCpuAi::ComputeJump(uint32_t skill, float wind)
{
    CpuJumpResult result;
    if (!m_loaded)
        return result;
    // Skills outside the table's range would find no cell at all.
    skill = std::clamp<uint32_t>(skill, 600, 1600);
    // An infinite wind also becomes calm here instead of being clamped to the limit, and a NaN
    // never reaches the integer casts below.
    if (!std::isfinite(wind))
        wind = 0.0f;
    // Positions are counted in cells: skill 850 gives 2.5, halfway between cells 2 and 3, and calm
    // wind gives 2.2 x 4.772727 = 10.5 of 0 to 21.
    const float a = static_cast<float>(skill - 600) * 0.01f;
    const float b = (Clamp(-kMaxWind, kMaxWind, wind) + kMaxWind) * 4.772727f;
    const float c = m_random->Uniform(0.0f, 1.0f) * 19.0f;

    float values[kBlocks] = {};
    // At a whole position floor and ceil agree, so that axis visits one cell with weight 1 rather
    // than two. The max and min keep a rounding error at either end inside the table.
    const int32_t k0 = std::max(0, static_cast<int32_t>(std::floor(a)));
    const int32_t k1 = std::min(static_cast<int32_t>(kSkillCells) - 1, static_cast<int32_t>(std::ceil(a)));
    const int32_t j0 = std::max(0, static_cast<int32_t>(std::floor(b)));
    const int32_t j1 = std::min(static_cast<int32_t>(kWindCells) - 1, static_cast<int32_t>(std::ceil(b)));
    const int32_t i0 = std::max(0, static_cast<int32_t>(std::floor(c)));
    const int32_t i1 = std::min(static_cast<int32_t>(kRandomCells) - 1, static_cast<int32_t>(std::ceil(c)));
    for (int32_t k = k0; k <= k1; ++k)
    {
        const float wk = 1.0f - std::fabs(a - static_cast<float>(k));
        for (int32_t j = j0; j <= j1; ++j)
        {
            const float wj = 1.0f - std::fabs(b - static_cast<float>(j));
            for (int32_t i = i0; i <= i1; ++i)
            {
                // The weight is the product of the closeness on the three axes; the weights of the
                // visited cells add up to 1.
                const float w = (1.0f - std::fabs(c - static_cast<float>(i))) * wj * wk;
                const uint32_t cell = CellIndex(static_cast<uint32_t>(k), static_cast<uint32_t>(j),
                                                static_cast<uint32_t>(i));
                for (uint32_t block = 0; block < kBlocks; ++block)
                    values[block] += m_table[block * kCells + cell] * w;
            }
        }
    }

    // The distance scatters with the hill's size: at hill size 140 one standard deviation is 0.35
    // m.
    const float spread = static_cast<float>(m_hillSize) * 0.0025f;
    // A short mean with a large draw could fall below the take-off.
    result.distance = Max(0.0f, std::floor((values[0] + m_random->Gaussian() * spread) * 100.0f) * 0.01f);
    result.fallen = m_random->Uniform(0.0f, 1.0f) <= values[1];
    const float fallCost = result.fallen ? 24.8f : 0.0f;
    // Adding 0.25 before the floor rounds to the nearest half point: 52.4 becomes 52.5. With a
    // fall, 52.4 - 24.8 = 27.6 becomes 27.5.
    const float style =
        Clamp(0.0f, 60.0f, std::floor((values[2] + m_random->Gaussian() * values[3] + 0.25f - fallCost) * 2.0f) * 0.5f);
    const float base = m_skiFlying ? 120.0f : 60.0f;
    // Points count the distance down to the half metre; the 0.005 keeps a float just under 123.5
    // from dropping to 123.0. With K 120, 1.8 points per metre and style 52.5, a jump of 125.3 m
    // counts as 125.0 and gives 9 + 60 + 52.5 = 121.5.
    const float counted = std::floor((result.distance + 0.005f) * 2.0f) * 0.5f;
    result.points = Max(0.0f, (counted - static_cast<float>(m_kPoint)) * m_meterValue + base + style);
    return result;
}

void CMCpuAi::WriteImage(const std::vector<float>& blocks, CMByteBuffer& out)
{
    if (blocks.size() != kBlocks * kCells)
        throw CMExceptionInvalidData(u"A CPU table holds 4 x 4840 values.");
    out.assign(kVersionLine, kVersionLine + kHeaderSize);
    out.reserve(kImageSize);
    for (uint32_t block = 0; block < kBlocks; ++block)
    {
        for (uint32_t n = 0; n < kCells; ++n)
        {
            const float value = blocks[block * kCells + n];
            // Clamping comes before the cast, because converting a negative or too large double to
            // an unsigned integer is undefined. A style mean of 52.53 is stored as 125 and read
            // back as 52.5.
            const double stored = std::isfinite(value) ? std::round((value - kOffset[block]) / kScale[block]) : 0.0;
            const uint32_t clamped = static_cast<uint32_t>(std::clamp(stored, 0.0, static_cast<double>(kLargest[block])));
            out.push_back(static_cast<uint8_t>(clamped & 0xff));
            if (block == 0)
                out.push_back(static_cast<uint8_t>(clamped >> 8));
        }
    }
}
