/*
 * Checks the sound file readers against input built in memory. WaveBuilder and EncodeOgg make the
 * files, Wave and Ogg run the parser or decoder into a fresh Decoded, and the tests compare its
 * format, bytes and length. Besides good files they cover cut, damaged and mislabelled ones, the
 * read and seek functions of the memory source, and CMSoundData, which reports an unusable file by
 * throwing.
 */
#include <algorithm>
#include <cstdio>
#include <map>
#include <string>

#include <gtest/gtest.h>

#include "core/exception.h"
#include "engine/sound/sound_data.h"
#include "engine/sound/sound_decoders.h"
#include "tests/engine/sound_test_support.h"
#include "tests/support/expect_message.h"
#include "tests/support/memory_reader.h"

namespace
{

using soundtest::Tone;
using soundtest::WaveBuilder;

using hvr4test::MemoryReader;

// The result of one decode. The tests read the other fields only when ok is true; length is kept
// apart from samples so that the two can be checked against each other.
struct Decoded
{
    bool ok = false;
    CMWaveFormat format;
    CMByteBuffer samples;
    uint32_t length = 0;
};

Decoded Wave(const CMByteBuffer& file)
{
    Decoded d;
    d.ok = ParseWave(file.data(), file.size(), d.format, d.samples, d.length);
    return d;
}

Decoded Ogg(const CMByteBuffer& file)
{
    Decoded d;
    d.ok = DecodeOggVorbis(file.data(), file.size(), d.format, d.samples, d.length);
    return d;
}

// Eight bytes: four frames of 16-bit mono, but two of 16-bit stereo and eight of 8-bit mono.
const CMByteBuffer kFourFrames = {1, 2, 3, 4, 5, 6, 7, 8};

TEST(WaveFiles, FormatAndSamplesComeFromTheChunks)
{
    const CMByteBuffer file = WaveBuilder(2, 22050, 16).Chunk("data", kFourFrames).Build();
    EXPECT_TRUE(IsWave(file.data(), file.size()));
    const Decoded d = Wave(file);
    ASSERT_TRUE(d.ok);
    EXPECT_EQ(d.format.formatTag, 1);
    EXPECT_EQ(d.format.channels, 2);
    EXPECT_EQ(d.format.samplesPerSecond, 22050u);
    // 22050 frames a second times 4 bytes a frame (two channels of 2 bytes).
    EXPECT_EQ(d.format.averageBytesPerSecond, 88200u);
    EXPECT_EQ(d.format.blockAlign, 4);
    EXPECT_EQ(d.format.bitsPerSample, 16);
    EXPECT_EQ(d.format.extraSize, 0);
    EXPECT_EQ(d.length, 8u);
    EXPECT_EQ(d.samples, kFourFrames);
}

// The format chunk of 18 bytes ends at 12 + 8 + 18 = 38, so LIST with its 8-byte header and 5
// bytes ends at 51. A reader that rounded 5 up to 6 would look for the next id at 52 and miss it.
TEST(WaveFiles, ChunksBeforeTheDataAreSkippedBySizeWithoutPadding)
{
    // An odd-sized chunk gets no padding byte: the next id follows at once.
    const CMByteBuffer file = WaveBuilder(1, 44100, 8, 1, 18)
                                  .Chunk("LIST", CMByteBuffer{'I', 'N', 'F', 'O', 'x'})
                                  .Chunk("fact", CMByteBuffer{0, 0, 0, 0})
                                  .Chunk("data", kFourFrames)
                                  .Build();
    const Decoded d = Wave(file);
    ASSERT_TRUE(d.ok);
    EXPECT_EQ(d.format.channels, 1);
    EXPECT_EQ(d.format.bitsPerSample, 8);
    EXPECT_EQ(d.samples, kFourFrames);
}

TEST(WaveFiles, DataStatedLongerThanTheFileKeepsWhatIsThere)
{
    // The header claims 1000 bytes but only 8 follow. The length must come from what is present,
    // or a reader would run past the buffer.
    const CMByteBuffer file = WaveBuilder(1, 44100, 16).Chunk("data", 1000, kFourFrames).Build();
    const Decoded d = Wave(file);
    ASSERT_TRUE(d.ok);
    EXPECT_EQ(d.length, 8u);
    EXPECT_EQ(d.samples, kFourFrames);
}

TEST(WaveFiles, BadFilesAreRefused)
{
    struct Case
    {
        const char* what;
        CMByteBuffer file;
        // The answer expected from IsWave. It may be true for a file that ParseWave refuses: a
        // good beginning satisfies the probe, while the parser also needs a format chunk it
        // accepts and some sample bytes.
        bool isWave;
    };
    CMByteBuffer truncatedFormat = WaveBuilder(1, 44100, 16).Build();
    truncatedFormat.resize(32); // the format chunk ends at 36
    CMByteBuffer notRiff = WaveBuilder(1, 44100, 16).Chunk("data", kFourFrames).Build();
    notRiff[0] = 'X';
    CMByteBuffer notWave = WaveBuilder(1, 44100, 16).Chunk("data", kFourFrames).Build();
    notWave[8] = 'X';
    CMByteBuffer formatNotFirst = WaveBuilder(1, 44100, 16).Chunk("data", kFourFrames).Build();
    std::copy_n("LIST", 4, formatNotFirst.begin() + 12);
    // In the last case LIST starts at 36. In 32 bits, 36 + 8 + 0xFFFFFFF8 wraps to 36 again, so a
    // walk with such a position would meet the same chunk forever.
    const Case cases[] = {
        {"empty", {}, false},
        {"shorter than a header", {'R', 'I', 'F', 'F'}, false},
        {"format chunk cut short", truncatedFormat, true},
        {"not RIFF", notRiff, false},
        {"not WAVE", notWave, false},
        {"format chunk not first", formatNotFirst, false},
        {"float samples", WaveBuilder(1, 44100, 32, 3).Chunk("data", kFourFrames).Build(), false},
        {"extensible format chunk", WaveBuilder(2, 44100, 16, 1, 40).Chunk("data", kFourFrames).Build(),
         true},
        {"format chunk of 20", WaveBuilder(2, 44100, 16, 1, 20).Chunk("data", kFourFrames).Build(), true},
        {"no data chunk", WaveBuilder(1, 44100, 16).Chunk("LIST", kFourFrames).Build(), true},
        {"empty data chunk", WaveBuilder(1, 44100, 16).Chunk("data", CMByteBuffer{}).Build(), true},
        {"data header without bytes", WaveBuilder(1, 44100, 16).Chunk("data", 8, {}).Build(), true},
        // A chunk size near 4 GB must not wrap the walk back into the file.
        {"chunk size wraps around",
         WaveBuilder(1, 44100, 16).Chunk("LIST", 0xFFFFFFF8u, {}).Chunk("data", kFourFrames).Build(), true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(IsWave(c.file.data(), c.file.size()), c.isWave);
        EXPECT_FALSE(Wave(c.file).ok);
    }
}

TEST(OggFiles, StereoSecondDecodesToItsFullLength)
{
    // One second of stereo is 44100 frames of 4 bytes, hence the 176400 expected below both as
    // length and as bytes per second.
    const CMByteBuffer file = soundtest::EncodeOgg(2, 44100, Tone(2, 44100, 440.0, 44100));
    ASSERT_FALSE(file.empty());
    EXPECT_FALSE(IsWave(file.data(), file.size()));
    EXPECT_TRUE(IsOggVorbis(file.data(), file.size()));
    const Decoded d = Ogg(file);
    ASSERT_TRUE(d.ok);
    EXPECT_EQ(d.format.formatTag, 1);
    EXPECT_EQ(d.format.channels, 2);
    EXPECT_EQ(d.format.samplesPerSecond, 44100u);
    EXPECT_EQ(d.format.blockAlign, 4);
    EXPECT_EQ(d.format.averageBytesPerSecond, 176400u);
    EXPECT_EQ(d.format.bitsPerSample, 16);
    EXPECT_EQ(d.length, 176400u);
    EXPECT_EQ(d.samples.size(), 176400u);
}

TEST(OggFiles, DecodedSamplesFollowTheTone)
{
    const std::vector<int16_t> tone = Tone(1, 22050, 441.0, 22050);
    const Decoded d = Ogg(soundtest::EncodeOgg(1, 22050, tone, 0.6f));
    ASSERT_TRUE(d.ok);
    ASSERT_EQ(d.length, 44100u);
    std::vector<int16_t> samples(d.length / 2);
    for (size_t i = 0; i < samples.size(); ++i)
        samples[i] = static_cast<int16_t>(d.samples[2 * i] | (d.samples[2 * i + 1] << 8));
    // Vorbis is lossy, so single samples may differ from the source. Pitch and loudness are
    // compared instead, within a margin.
    EXPECT_NEAR(soundtest::MeasureFrequency(samples, 1, 22050), 441.0, 1.0);
    EXPECT_NEAR(soundtest::Rms(samples, 1, 0, 1000), soundtest::Rms(tone, 1, 0, 1000), 1000.0);
}

TEST(OggFiles, DamagedStreamsAreRefusedOrEndEarly)
{
    const CMByteBuffer good = soundtest::EncodeOgg(1, 44100, Tone(1, 44100, 440.0, 44100));
    ASSERT_GT(good.size(), 5000u);

    // Cut inside the headers: nothing to open.
    for (size_t size : {size_t{0}, size_t{27}, size_t{100}, size_t{3000}})
    {
        SCOPED_TRACE(size);
        EXPECT_FALSE(IsOggVorbis(good.data(), size));
        CMWaveFormat format;
        CMByteBuffer samples;
        uint32_t length = 0;
        EXPECT_FALSE(DecodeOggVorbis(good.data(), size, format, samples, length));
    }

    // Cut in the audio: the samples end where the stream ends, never longer
    // than the decoded PCM.
    const CMByteBuffer cut(good.begin(), good.begin() + static_cast<long>(good.size() * 2 / 3));
    const Decoded shortened = Ogg(cut);
    // Refusing the cut file is accepted too. If it decodes, it must be shorter than the full 44100
    // * 2 = 88200 bytes and hold whole 16-bit samples.
    if (shortened.ok)
    {
        EXPECT_EQ(shortened.length, shortened.samples.size());
        EXPECT_LT(shortened.length, 88200u);
        EXPECT_EQ(shortened.length % 2, 0u);
    }

    // Damaged pages in the audio: any result is whole and consistent.
    CMByteBuffer damaged = good;
    // XOR with a nonzero value changes each byte it touches, so the damage is certain.
    for (size_t i = good.size() / 2; i < good.size(); i += 97)
        damaged[i] ^= 0x5A;
    const Decoded d = Ogg(damaged);
    if (d.ok)
        EXPECT_EQ(d.length, d.samples.size());

    CMByteBuffer noise(4000);
    // Neighbouring bytes differ by 131 modulo 256, so two equal ones never follow each other and
    // the page mark "OggS" cannot occur by chance.
    for (size_t i = 0; i < noise.size(); ++i)
        noise[i] = static_cast<uint8_t>(i * 131 + 7);
    EXPECT_FALSE(IsOggVorbis(noise.data(), noise.size()));
}

TEST(OggMemorySource, ReadsAreLimitedToTheBytesLeft)
{
    const uint8_t bytes[10] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
    CMOggMemorySource source{bytes, 10, 0};
    uint8_t out[16] = {};
    EXPECT_EQ(OggMemoryRead(out, 1, 4, &source), 4u);
    EXPECT_EQ(OggMemoryTell(&source), 4);
    EXPECT_EQ(OggMemoryRead(out, 1, 16, &source), 6u);
    EXPECT_EQ(out[0], 4);
    EXPECT_EQ(out[5], 9);
    EXPECT_EQ(OggMemoryRead(out, 1, 16, &source), 0u);
    // Past the end (seeks may go there): nothing.
    EXPECT_EQ(OggMemorySeek(&source, 50, SEEK_SET), 0);
    // The position is now 50 in a source of 10 bytes. Computed unsigned, 10 - 50 would wrap to a
    // huge count, so the end must be checked before subtracting.
    EXPECT_EQ(OggMemoryRead(out, 1, 16, &source), 0u);
    // The bytes are an array on the stack, so closing must not free them; it only clears the
    // fields.
    EXPECT_EQ(OggMemoryClose(&source), 0);
    EXPECT_EQ(source.data, nullptr);
    EXPECT_EQ(source.size, 0u);
    EXPECT_EQ(source.position, 0u);
}

TEST(OggMemorySource, SeeksFollowTheirOrigin)
{
    const uint8_t bytes[10] = {};
    CMOggMemorySource source{bytes, 10, 5};
    // 5 - 10 would land before the start. A refused seek returns -1 and leaves the position where
    // it was.
    EXPECT_EQ(OggMemorySeek(&source, -10, SEEK_CUR), -1);
    EXPECT_EQ(OggMemoryTell(&source), 5);
    EXPECT_EQ(OggMemorySeek(&source, -5, SEEK_CUR), 0);
    EXPECT_EQ(OggMemoryTell(&source), 0);
    EXPECT_EQ(OggMemorySeek(&source, 3, SEEK_CUR), 0);
    EXPECT_EQ(OggMemoryTell(&source), 3);
    EXPECT_EQ(OggMemorySeek(&source, -1, SEEK_SET), -1);
    EXPECT_EQ(OggMemoryTell(&source), 3);
    EXPECT_EQ(OggMemorySeek(&source, 7, SEEK_SET), 0);
    EXPECT_EQ(OggMemoryTell(&source), 7);
    EXPECT_EQ(OggMemorySeek(&source, -4, SEEK_END), 0);
    EXPECT_EQ(OggMemoryTell(&source), 10);
    EXPECT_EQ(OggMemorySeek(&source, 0, 99), -1);
    EXPECT_EQ(OggMemoryTell(&source), 10);
}

TEST(SoundData, DecodesEitherFormatFromTheReader)
{
    MemoryReader reader;
    reader.files[u"Sounds\\tone.wav"] = soundtest::Wave16(1, 44100, Tone(1, 44100, 440.0, 100));
    reader.files[u"Sounds\\tone.ogg"] = soundtest::EncodeOgg(2, 44100, Tone(2, 44100, 440.0, 4410));
    const CMSoundData wave(reader, u"Sounds\\tone.wav");
    EXPECT_EQ(wave.GetNameText(), u"Sounds\\tone.wav");
    EXPECT_EQ(wave.GetLength(), 200u);
    EXPECT_EQ(wave.GetFormat().channels, 1);
    const CMSoundData ogg(reader, u"Sounds\\tone.ogg");
    // 4410 frames of two 16-bit channels, 4 bytes each; the mono wave above has 100 frames of 2
    // bytes.
    EXPECT_EQ(ogg.GetLength(), 4410u * 4);
    EXPECT_EQ(ogg.GetFormat().channels, 2);
}

TEST(SoundData, UnusableFilesAreInvalidFiles)
{
    MemoryReader reader;
    reader.files[u"Sounds\\float.wav"] = WaveBuilder(1, 44100, 32, 3).Chunk("data", kFourFrames).Build();
    // This file has a format chunk but no data chunk. The next one starts with the Ogg page mark,
    // yet no stream follows it.
    reader.files[u"Sounds\\silent.wav"] = WaveBuilder(1, 44100, 16).Build();
    reader.files[u"Sounds\\text.ogg"] = CMByteBuffer{'O', 'g', 'g', 'S', ' ', 'n', 'o'};
    for (const std::u16string name : {u"Sounds\\float.wav", u"Sounds\\silent.wav", u"Sounds\\text.ogg"})
    {
        SCOPED_TRACE(hvr4test::U8(name));
        hvr4test::ExpectThrowWithMessage<CMExceptionInvalidFile>([&] { CMSoundData data(reader, name); },
                                                                 u"Invalid file: " + name);
    }
    // A name the reader does not hold gives a different exception from a file that cannot be
    // decoded, so callers can tell the two apart.
    hvr4test::ExpectThrowWithMessage<CMExceptionFileNotFound>(
        [&] { CMSoundData data(reader, u"Sounds\\none.ogg"); }, u"File not found:\nSounds\\none.ogg");
}

} // namespace
