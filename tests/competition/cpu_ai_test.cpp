/*
 * Checks that CPU jump tables keep their binary format, that jumps computed from them match
 * numbers worked by hand, and that signed table files are loaded or refused with the right
 * exception. The jump tests send a table with linear distances through WriteImage and Parse and
 * feed it chosen random draws, so results can be reckoned on paper. The file tests swap the global
 * program keys for test keys, sign images under chosen names and load them back. LinearTable and
 * Image serve both groups, so a change there moves expected numbers in both.
 */
#include "competition/cpu_ai.h"
#include "competition/cpu_table_check.h"

#include <cmath>
#include <deque>
#include <string>

#include <gtest/gtest.h>

#include "core/exception.h"
#include "core/file_system.h"
#include "core/program_keys.h"
#include "core/shown_path.h"
#include "core/signed_file_reader.h"
#include "core/user_file_codec.h"
#include "tests/support/codec_test_keys.h"
#include "tests/support/expect_message.h"
#include "tests/support/memory_reader.h"
#include "tests/support/user_folder_test.h"

namespace
{

using hvr4test::ExpectThrowWithMessage;
using hvr4test::U8;

constexpr uint32_t kHalf = 0x80000000u; // Uniform(0, 1) gives 0.5, a Gaussian of these 0

// Hands out chosen draws; after they run out, kHalf.
class FedRandom : public CMRandom
{
public:
    explicit FedRandom(std::deque<uint32_t> draws) : CMRandom(false), m_draws(std::move(draws)) {}
    uint32_t Next() override
    {
        // Going on with the middle value lets a test list only the draws up to the last one it
        // cares about. The list must follow the order in which ComputeJump draws.
        if (m_draws.empty())
            return kHalf;
        const uint32_t draw = m_draws.front();
        m_draws.pop_front();
        return draw;
    }

private:
    std::deque<uint32_t> m_draws;
};

// A table whose blocks are linear in the cell indices (so trilinear
// interpolation gives them exactly).
std::vector<float> LinearTable(float fall = 0.0f, float style = 50.0f, float spread = 0.0f)
{
    std::vector<float> blocks(CMCpuAi::kBlocks * CMCpuAi::kCells);
    for (uint32_t k = 0; k < CMCpuAi::kSkillCells; ++k)
        for (uint32_t j = 0; j < CMCpuAi::kWindCells; ++j)
            for (uint32_t i = 0; i < CMCpuAi::kRandomCells; ++i)
            {
                // One cell index serves all four blocks, which lie one after another. The last
                // cell, k 10, j 21, i 19, gets 100 + 100 + 42 + 9.5 = 251.5 m. These distances are
                // multiples of 0.5, so storing them as hundredths loses nothing.
                const uint32_t n = CMCpuAi::CellIndex(k, j, i);
                blocks[n] = 100.0f + 10.0f * k + 2.0f * j + 0.5f * i;
                blocks[CMCpuAi::kCells + n] = fall;
                blocks[2 * CMCpuAi::kCells + n] = style;
                blocks[3 * CMCpuAi::kCells + n] = spread;
            }
    return blocks;
}

CMByteBuffer Image(const std::vector<float>& blocks)
{
    CMByteBuffer image;
    CMCpuAi::WriteImage(blocks, image);
    return image;
}

std::unique_ptr<CMCpuAi> MakeAi(const std::vector<float>& blocks, std::deque<uint32_t> draws = {},
                                int32_t k = 120, bool flying = false)
{
    auto ai = std::make_unique<CMCpuAi>(k, 137, 1.8f, flying);
    const CMByteBuffer image = Image(blocks);
    // An ASSERT cannot stand in a function that returns a value, so a failed Parse is only
    // recorded here and the test goes on with an unloaded table, whose jumps give 0 m.
    EXPECT_TRUE(ai->Parse(image.data(), static_cast<uint32_t>(image.size())));
    ai->SetRandomForTesting(std::make_unique<FedRandom>(std::move(draws)));
    return ai;
}

// The draw that Uniform(0, 1) turns into u.
uint32_t DrawFor(double u)
{
    // Scales by 2^32, so 0.5 becomes 0x80000000. u must stay below 1: 1.0 would give 2^32, which
    // does not fit the result.
    return static_cast<uint32_t>(u * 4294967296.0);
}

// The draws of one jump: the random cell, sixteen for the distance's
// Gaussian (0 each), the fall draw; the style's Gaussian then gets 0 too.
std::deque<uint32_t> JumpDraws(uint32_t random, uint32_t fall)
{
    // Places 0 and 17 are the chosen ones. If ComputeJump took one draw more or less before the
    // fall, `fall` would be used for something else and the fall tests would lose their meaning.
    std::deque<uint32_t> draws(18, kHalf);
    draws.front() = random;
    draws.back() = fall;
    return draws;
}

TEST(CpuAi, TheImageHasItsSizeAndHeader)
{
    const CMByteBuffer image = Image(LinearTable());
    // 11 header bytes, then 11 x 22 x 20 = 4840 cells at five bytes each: two for the distance and
    // one for each other block. 11 + 24200 = 24211. An ASSERT, because the lines below index into
    // the image.
    ASSERT_EQ(image.size(), 24211u);
    EXPECT_EQ(std::string(image.begin(), image.begin() + 11), "HVR4-1.9.0\n");
    // Block 0 little-endian hundredths: cell 0 holds 100 m.
    EXPECT_EQ(image[11] | image[12] << 8, 10000);

    CMCpuAi ai(120, 137, 1.8f, false);
    EXPECT_FALSE(ai.IsLoaded());
    CMByteBuffer shorter(image.begin(), image.end() - 1);
    CMByteBuffer longer = image;
    longer.push_back(0);
    CMByteBuffer header = image;
    // Turns the version's last digit from 0 into 1 and leaves the size right, so the header alone
    // must cause the refusal.
    header[9] = '1';
    for (const CMByteBuffer* wrong : {&shorter, &longer, &header})
        EXPECT_FALSE(ai.Parse(wrong->data(), static_cast<uint32_t>(wrong->size()))) << wrong->size();
    // Three refused images leave the table unloaded, yet the same object still takes a good one
    // afterwards.
    EXPECT_FALSE(ai.IsLoaded());
    EXPECT_TRUE(ai.Parse(image.data(), static_cast<uint32_t>(image.size())));
    EXPECT_TRUE(ai.IsLoaded());
    // The highest index in each direction, which shows that the cells are read back in the order
    // they were written.
    EXPECT_FLOAT_EQ(ai.GetValue(0, 10, 21, 19), 100.0f + 100.0f + 42.0f + 9.5f);

    // Values beyond the format's ranges are clamped to them.
    std::vector<float> wild = LinearTable(0.5f, 80.0f, -3.0f);
    // 900 m does not fit: sixteen bits of hundredths end at 65535, which is 655.35 m. The other
    // blocks are wild in every cell, so cell 0 shows their limits too.
    wild[0] = 900.0f;
    // Parsing again replaces the values of a table already loaded. The temporary image lives until
    // the call is over.
    ASSERT_TRUE(ai.Parse(Image(wild).data(), 24211));
    EXPECT_FLOAT_EQ(ai.GetValue(0, 0, 0, 0), 655.35f);
    EXPECT_NEAR(ai.GetValue(1, 0, 0, 0), 0.1f, 1e-6f);
    EXPECT_FLOAT_EQ(ai.GetValue(2, 0, 0, 0), 65.5f);
    EXPECT_FLOAT_EQ(ai.GetValue(3, 0, 0, 0), 0.0f);
}

TEST(CpuAi, PinnedDrawsPickTheirCells)
{
    // Skill 1100, wind -2.2, draw 0.5: cell k 5, j 0, and i 9 and 10 at
    // half weight each.
    auto ai = MakeAi(LinearTable());
    // No draws are given, so each one is kHalf; 0.5 x 19 = 9.5 lies midway between two random
    // cells. The distance is 154.75 m, but the points count 154.5.
    const CpuJumpResult r = ai->ComputeJump(1100, -2.2f);
    EXPECT_FLOAT_EQ(r.distance, 100.0f + 50.0f + 0.5f * 9.5f);
    EXPECT_FALSE(r.fallen);
    // (154.5 - 120) x 1.8 + 60 + 50.
    EXPECT_NEAR(r.points, 172.1f, 1e-3f);

    // Between cells the linear table comes back exactly; past +-2.2 m/s the
    // wind counts as 2.2; a wind that is no number is calm; skills are
    // clamped to the table.
    struct Case
    {
        uint32_t skill;
        float wind;
        double draw;
        float a;
        float b;
    };
    // `a` is the skill's place, (1234 - 600) / 100 = 6.34, held to 0..10. `b` is the wind's: 4.4
    // m/s span 21 steps, 4.772727 for each m/s. Infinite wind is expected at 10.5, calm, and not
    // at the edge where 9 m/s goes.
    const Case cases[] = {
        {1234, 0.7f, 0.3, 6.34f, (0.7f + 2.2f) * 4.772727f},
        {600, 2.2f, 0.99, 0.0f, 21.0f},
        {1600, 9.0f, 0.0, 10.0f, 21.0f},
        {1600, -9.0f, 0.75, 10.0f, 0.0f},
        {100, std::nanf(""), 0.5, 0.0f, 2.2f * 4.772727f},
        {5000, INFINITY, 0.5, 10.0f, 2.2f * 4.772727f},
        {0xFFFFFFFFu, 0.0f, 0.5, 10.0f, 2.2f * 4.772727f},
    };
    for (const Case& c : cases)
    {
        auto table = MakeAi(LinearTable(), {DrawFor(c.draw)});
        // The first case gives 100 + 63.4 + 27.68 + 2.85 = 193.93 m. The draw is spread over 19
        // steps, as there are 20 random cells.
        const float expected = 100.0f + 10.0f * c.a + 2.0f * c.b + 0.5f * static_cast<float>(c.draw) * 19.0f;
        EXPECT_NEAR(table->ComputeJump(c.skill, c.wind).distance, expected, 0.011f) << c.skill << " " << c.wind;
    }
}

TEST(CpuAi, FallsStyleAndPoints)
{
    // A fall draw at or below the probability falls: 24.8 off the style
    // before the rounding to half points.
    auto falls = MakeAi(LinearTable(0.1f), JumpDraws(kHalf, 0u));
    // Style is 50 - 24.8 = 25.2, rounded to 25. The fall leaves the distance part of the points as
    // it was.
    CpuJumpResult r = falls->ComputeJump(1100, -2.2f);
    EXPECT_TRUE(r.fallen);
    EXPECT_NEAR(r.points, (154.5f - 120.0f) * 1.8f + 60.0f + 25.0f, 1e-3f);
    // 0.2 is above the stored probability of 0.1, the highest the format holds, so this jumper
    // stands.
    auto stands = MakeAi(LinearTable(0.1f), JumpDraws(kHalf, DrawFor(0.2)));
    EXPECT_FALSE(stands->ComputeJump(1100, -2.2f).fallen);

    // Style never leaves 0..60; points never fall below 0.
    std::deque<uint32_t> highest(40, 0xFFFFFFFFu);
    // Forty draws reach past the eighteen before the style's Gaussian, so it gets extreme values
    // as well. The check is an upper bound: the longest distance a table can store, with full
    // style marks.
    auto top = MakeAi(LinearTable(0.0f, 65.5f, 5.1f), highest);
    EXPECT_LE(top->ComputeJump(1100, 0.0f).points, (655.35f - 120.0f) * 1.8f + 60.0f + 60.0f);
    std::vector<float> short_ = LinearTable(0.1f, 40.0f, 5.1f);
    // Only the first block is overwritten; fall, style and spread stay as LinearTable set them.
    for (uint32_t n = 0; n < CMCpuAi::kCells; ++n)
        short_[n] = 20.0f;
    // Zero draws force the fall and the lowest Gaussians. At 20 m against a K of 200 the distance
    // costs about 180 x 1.8 = 324 points, far more than the rest can make up.
    auto low = MakeAi(short_, std::deque<uint32_t>(40, 0u), 200, true);
    r = low->ComputeJump(700, 0.0f);
    EXPECT_TRUE(r.fallen);
    EXPECT_GE(r.distance, 0.0f);
    EXPECT_FLOAT_EQ(r.points, 0.0f);

    // Without a table: 0 m, 0 points.
    CMCpuAi none(120, 137, 1.8f, false);
    r = none.ComputeJump(1100, 0.0f);
    EXPECT_FLOAT_EQ(r.distance, 0.0f);
    EXPECT_FLOAT_EQ(r.points, 0.0f);
    EXPECT_FALSE(r.fallen);
}

// Files signed and protected with the tests' own keys.
class CpuAiFiles : public hvr4test::UserFolderTest
{
protected:
    CpuAiFiles() : UserFolderTest({u"Custom Hills AI"}) {}

    void SetUp() override
    {
        UserFolderTest::SetUp();
        // The end is moved back by one to leave out the array's terminating zero, which would
        // otherwise end up inside the XML attribute.
        const std::string modulus(std::begin(hvr4test::kTestModulus), std::end(hvr4test::kTestModulus) - 1);
        const std::string other(std::begin(hvr4test::kOtherTestModulus), std::end(hvr4test::kOtherTestModulus) - 1);
        hvr4test::MemoryReader reader;
        reader.Add(u"Keys.xml", "<keys version=\"HVR4-1.13.0\">"
                                "<rsa id=\"cpu-tables\" exponent=\"10001\" modulus=\"" + modulus + "\"/>"
                                "<rsa id=\"custom-cpu-tables\" exponent=\"10001\" modulus=\"" + other + "\"/>"
                                "<text id=\"ai-timestamps\" value=\"test stamps\"/>"
                                "<text id=\"binding-prefix\" value=\"TestFolder\\\"/></keys>");
        // Built-in and custom tables get different moduli, so a file signed with the wrong one of
        // the two keys can be told apart.
        m_keys.Load(reader, u"Keys.xml");
        // The pointer is global and m_keys dies with the fixture, so TearDown must put the old one
        // back or later tests would read a destroyed object.
        m_oldKeys = gProgramKeys;
        gProgramKeys = &m_keys;
    }
    void TearDown() override
    {
        gProgramKeys = m_oldKeys;
        UserFolderTest::TearDown();
    }

    std::u16string Shipped() const { return m_temp.Wide("Hill.cpu"); }
    std::u16string Custom() const { return GetDocumentsPath(u"Hovarin\\Custom Hills AI\\ABCD.cpu", false); }

    void WriteShipped(const CMByteBuffer& image, const std::u16string& name)
    {
        CMByteBuffer file;
        // `name` goes into the signature, while the file is always saved at Shipped(). Passing
        // another name therefore makes a file whose signature does not match its place.
        EncodeSignedFile(name, image.data(), static_cast<uint32_t>(image.size()), hvr4test::TestSigner(), file);
        FileSave(Shipped(), file.data(), static_cast<uint32_t>(file.size()));
    }
    void WriteCustom(const CMByteBuffer& image)
    {
        // A custom table has two layers: the image signed under its relative name, then the
        // user-file protection around that.
        CMByteBuffer signedImage;
        EncodeSignedFile(u"Custom Hills AI\\ABCD.cpu", image.data(), static_cast<uint32_t>(image.size()),
                         hvr4test::TestSigner(hvr4test::kOtherTestModulus, hvr4test::kOtherTestPrivateExponent),
                         signedImage);
        // Both texts must equal the ai-timestamps and binding-prefix values in SetUp's Keys.xml,
        // or LoadCustom cannot undo the protection.
        CMUserFileWriter writer(u"test stamps", "TestFolder\\");
        writer.Write(Custom(), signedImage.data(), static_cast<uint32_t>(signedImage.size()), nullptr);
    }

    CMProgramKeys m_keys;
    CMProgramKeys* m_oldKeys = nullptr;
};

TEST_F(CpuAiFiles, LoadsTheShippedTable)
{
    CMCpuAi ai(120, 137, 1.8f, false);
    // A missing file is no error: the call returns and the table stays unloaded.
    ai.LoadShipped(Shipped());
    EXPECT_FALSE(ai.IsLoaded());

    WriteShipped(Image(LinearTable()), Shipped());
    ai.LoadShipped(Shipped());
    EXPECT_TRUE(ai.IsLoaded());
    EXPECT_FLOAT_EQ(ai.GetValue(0, 1, 0, 0), 110.0f);

    // Signed under another name, or a size the format does not have.
    CMCpuAi other(120, 137, 1.8f, false);
    WriteShipped(Image(LinearTable()), u"Data Files\\Hills\\Other.cpu");
    ExpectThrowWithMessage<CMExceptionInvalidFile>([&] { other.LoadShipped(Shipped()); },
                                                   u"Invalid file: " + PathForMessage(Shipped()));
    CMByteBuffer shorter = Image(LinearTable());
    shorter.pop_back();
    // The short image is properly signed, so it passes the signature and fails only on its size,
    // hence the other exception.
    WriteShipped(shorter, Shipped());
    ExpectThrowWithMessage<CMExceptionInvalidVersion>([&] { other.LoadShipped(Shipped()); },
                                                      u"Invalid version: " + PathForMessage(Shipped()));
    // A file above 64 KiB is refused unread.
    const CMByteBuffer huge(64 * 1024 + 1, 7);
    // These bytes carry no signature, yet the expected error is the version one, which shows that
    // the size is judged first.
    FileSave(Shipped(), huge.data(), static_cast<uint32_t>(huge.size()));
    ExpectThrowWithMessage<CMExceptionInvalidVersion>([&] { other.LoadShipped(Shipped()); },
                                                      u"Invalid version: " + PathForMessage(Shipped()));
    EXPECT_FALSE(other.IsLoaded());
}

TEST_F(CpuAiFiles, LoadsACustomTableAndReportsADamagedOne)
{
    CMCpuAi ai(120, 137, 1.8f, false);
    // As with shipped tables, a missing file means no table and does not throw.
    ai.LoadCustom(Custom());
    EXPECT_FALSE(ai.IsLoaded());

    WriteCustom(Image(LinearTable()));
    ai.LoadCustom(Custom());
    EXPECT_TRUE(ai.IsLoaded());
    EXPECT_FLOAT_EQ(ai.GetValue(0, 0, 1, 0), 102.0f);

    // A damaged file is reported, never read as "no table".
    CMByteBuffer bytes;
    FileLoad(Custom(), bytes);
    // Flips one bit of the stored file, beneath the protection, and keeps its length.
    bytes[300] ^= 1;
    FileSave(Custom(), bytes.data(), static_cast<uint32_t>(bytes.size()));
    CMCpuAi damaged(120, 137, 1.8f, false);
    ExpectThrowWithMessage<CMExceptionInvalidFile>([&] { damaged.LoadCustom(Custom()); },
                                                   u"Invalid file: " + PathForMessage(Custom()));
    EXPECT_FALSE(damaged.IsLoaded());

    CMByteBuffer longer = Image(LinearTable());
    longer.push_back(0);
    // Signature and protection are right here; one byte too many in the image is the whole
    // difference.
    WriteCustom(longer);
    ExpectThrowWithMessage<CMExceptionInvalidVersion>([&] { damaged.LoadCustom(Custom()); },
                                                      u"Invalid version: " + PathForMessage(Custom()));
}

} // namespace

// What the custom hills screen checks before it stores a downloaded table:
// the signed image LoadCustom will read at that path, and nothing else.
TEST_F(CpuAiFiles, DownloadedTablesAreCheckedBeforeTheyAreStored)
{
    const CMByteBuffer image = Image(LinearTable());
    CMByteBuffer signedImage;
    EncodeSignedFile(u"Custom Hills AI\\ABCD.cpu", image.data(), static_cast<uint32_t>(image.size()),
                     hvr4test::TestSigner(hvr4test::kOtherTestModulus, hvr4test::kOtherTestPrivateExponent),
                     signedImage);
    const auto size = static_cast<uint32_t>(signedImage.size());
    // The check takes the signed image without the user-file protection, which is added only when
    // the table is stored.
    EXPECT_TRUE(IsValidCustomCpuTable(Custom(), signedImage.data(), size));
    // Signed for another hill's name.
    EXPECT_FALSE(IsValidCustomCpuTable(GetDocumentsPath(u"Hovarin\\Custom Hills AI\\OTHER.cpu", false),
                                       signedImage.data(), size));
    // Signed with the built-in tables' key.
    CMByteBuffer wrongKey;
    EncodeSignedFile(u"Custom Hills AI\\ABCD.cpu", image.data(), static_cast<uint32_t>(image.size()),
                     hvr4test::TestSigner(), wrongKey);
    EXPECT_FALSE(IsValidCustomCpuTable(Custom(), wrongKey.data(), static_cast<uint32_t>(wrongKey.size())));
    // One byte changed, cut short, nothing at all.
    CMByteBuffer changed = signedImage;
    // The change keeps the length, so `size` still holds for the copy.
    changed[changed.size() / 2] ^= 1;
    EXPECT_FALSE(IsValidCustomCpuTable(Custom(), changed.data(), size));
    EXPECT_FALSE(IsValidCustomCpuTable(Custom(), signedImage.data(), size - 1));
    EXPECT_FALSE(IsValidCustomCpuTable(Custom(), signedImage.data(), 0));
    // A signed image that is no table.
    const std::string text = "not a table";
    // Name and key are right, so the refusal must come from the contents: the check goes on past
    // the signature to the image.
    CMByteBuffer notTable;
    EncodeSignedFile(u"Custom Hills AI\\ABCD.cpu", reinterpret_cast<const uint8_t*>(text.data()),
                     static_cast<uint32_t>(text.size()),
                     hvr4test::TestSigner(hvr4test::kOtherTestModulus, hvr4test::kOtherTestPrivateExponent), notTable);
    EXPECT_FALSE(IsValidCustomCpuTable(Custom(), notTable.data(), static_cast<uint32_t>(notTable.size())));

    // What passed the check loads once stored.
    CMUserFileWriter writer(u"test stamps", "TestFolder\\");
    // The same bytes that passed the check are stored, with the protection LoadCustom expects.
    writer.Write(Custom(), signedImage.data(), size, nullptr);
    // The hill size is 134 here and 137 in the other tests; the table loads all the same.
    CMCpuAi ai(120, 134, 1.8f, false);
    ai.LoadCustom(Custom());
    EXPECT_TRUE(ai.IsLoaded());
}
