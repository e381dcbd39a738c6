/*
 * Builds sound files in memory and measures rendered sound, so tests need no audio files on disk.
 * Tone supplies the samples, Wave16 or EncodeOgg wraps them as a file, and Rms and
 * MeasureFrequency judge what was played. WaveBuilder works one level lower and writes chunks
 * exactly as told, which also allows malformed files. Samples are interleaved throughout, so the
 * channel count passed to a function must be the one the samples were made with.
 */
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <numbers>
#include <string>
#include <vector>

#include <ogg/ogg.h>
#include <vorbis/vorbisenc.h>

#include "core/file_reader.h"

// Sound files made in the tests: PCM tones, RIFF WAVE files built chunk by
// chunk, and Ogg Vorbis streams encoded with libvorbisenc.
namespace soundtest
{

// Interleaved 16-bit samples of a sine tone, the same on every channel.
inline std::vector<int16_t> Tone(uint32_t channels, uint32_t rate, double hertz, uint32_t frames,
                                 double amplitude = 16000.0)
{
    std::vector<int16_t> samples;
    samples.reserve(static_cast<size_t>(frames) * channels);
    for (uint32_t i = 0; i < frames; ++i)
    {
        // The phase comes from the frame index and not from a running sum, so rounding does not
        // build up. At 441 Hz and 44100 frames a second a period is 100 frames, and frame 25 holds
        // the peak of 16000. Amplitudes above 32767 do not fit the sample type.
        const auto value = static_cast<int16_t>(
            std::lround(amplitude * std::sin(2.0 * std::numbers::pi * hertz * i / rate)));
        for (uint32_t c = 0; c < channels; ++c)
            samples.push_back(value);
    }
    return samples;
}

inline CMByteBuffer Bytes(const std::vector<int16_t>& samples)
{
    CMByteBuffer bytes(samples.size() * 2);
    for (size_t i = 0; i < samples.size(); ++i)
    {
        // Low byte first, whatever the byte order of the host, as WAVE requires: -2 is 0xFFFE and
        // becomes FE FF.
        bytes[2 * i] = static_cast<uint8_t>(samples[i] & 0xFF);
        bytes[2 * i + 1] = static_cast<uint8_t>((static_cast<uint16_t>(samples[i]) >> 8) & 0xFF);
    }
    return bytes;
}

inline void PutU16(CMByteBuffer& out, uint32_t value)
{
    // The casts keep one byte at a time; bits above the lowest 16 are dropped.
    out.push_back(static_cast<uint8_t>(value));
    out.push_back(static_cast<uint8_t>(value >> 8));
}

inline void PutU32(CMByteBuffer& out, uint32_t value)
{
    // Low half first keeps the whole number little-endian: 44100 is 0x0000AC44 and becomes 44 AC
    // 00 00.
    PutU16(out, value & 0xFFFF);
    PutU16(out, value >> 16);
}

inline void PutId(CMByteBuffer& out, const char* id)
{
    // Copies exactly four characters, so id must have at least that many; the terminator is not
    // written.
    out.insert(out.end(), id, id + 4);
}

// A RIFF WAVE file: "RIFF", size, "WAVE", the "fmt " chunk, then the chunks
// added (each id, size and bytes as given, so sizes may lie).
class WaveBuilder
{
public:
    WaveBuilder(uint32_t channels, uint32_t rate, uint32_t bits, uint16_t formatTag = 1,
                uint32_t formatSize = 16)
    {
        PutId(m_bytes, "RIFF");
        // A placeholder; Build fills in the size once the chunks are known.
        PutU32(m_bytes, 0);
        PutId(m_bytes, "WAVE");
        PutId(m_bytes, "fmt ");
        PutU32(m_bytes, formatSize);
        PutU16(m_bytes, formatTag);
        PutU16(m_bytes, channels);
        PutU32(m_bytes, rate);
        // Bytes a second, then bytes a frame: 44100 Hz, two channels and 16 bits give 176400 and
        // 4.
        PutU32(m_bytes, rate * channels * bits / 8);
        PutU16(m_bytes, channels * bits / 8);
        PutU16(m_bytes, bits);
        // A longer format chunk is filled with zeros up to its stated size. Below 16 nothing is
        // cut: the 16 bytes above stay and only the stated size is smaller.
        for (uint32_t i = 16; i < formatSize; ++i)
            m_bytes.push_back(0);
    }

    WaveBuilder& Chunk(const char* id, const CMByteBuffer& bytes)
    {
        return Chunk(id, static_cast<uint32_t>(bytes.size()), bytes);
    }
    // Writes the data unchanged and adds no pad byte after an odd length, so the layout is left to
    // the caller.
    WaveBuilder& Chunk(const char* id, uint32_t statedSize, const CMByteBuffer& bytes)
    {
        PutId(m_bytes, id);
        PutU32(m_bytes, statedSize);
        m_bytes.insert(m_bytes.end(), bytes.begin(), bytes.end());
        return *this;
    }

    CMByteBuffer Build() const
    {
        // Works on a copy, so more chunks can be added afterwards and Build called again.
        CMByteBuffer bytes = m_bytes;
        // The RIFF size leaves out the id and the size field itself. With a plain format chunk and
        // nothing added, the file has 36 bytes and the size is 28.
        const uint32_t riffSize = static_cast<uint32_t>(bytes.size() - 8);
        for (int i = 0; i < 4; ++i)
            bytes[4 + i] = static_cast<uint8_t>(riffSize >> (8 * i));
        return bytes;
    }

private:
    CMByteBuffer m_bytes;
};

// A whole WAVE file of 16-bit samples.
inline CMByteBuffer Wave16(uint32_t channels, uint32_t rate, const std::vector<int16_t>& samples)
{
    return WaveBuilder(channels, rate, 16).Chunk("data", Bytes(samples)).Build();
}

// An Ogg Vorbis stream of the interleaved samples (quality -0.1 to 1.0).
inline CMByteBuffer EncodeOgg(uint32_t channels, uint32_t rate, const std::vector<int16_t>& samples,
                              float quality = 0.3f)
{
    CMByteBuffer out;
    // libogg owns the memory of a page and reuses it on later calls, so the bytes are copied at
    // once.
    auto appendPage = [&out](const ogg_page& page)
    {
        out.insert(out.end(), page.header, page.header + page.header_len);
        out.insert(out.end(), page.body, page.body + page.body_len);
    };
    vorbis_info info;
    vorbis_info_init(&info);
    // Settings the encoder refuses give an empty buffer, not an error.
    if (vorbis_encode_init_vbr(&info, static_cast<long>(channels), static_cast<long>(rate), quality) != 0)
    {
        vorbis_info_clear(&info);
        return out;
    }
    vorbis_comment comment;
    vorbis_comment_init(&comment);
    vorbis_dsp_state dsp;
    vorbis_analysis_init(&dsp, &info);
    vorbis_block block;
    vorbis_block_init(&dsp, &block);
    ogg_stream_state stream;
    ogg_stream_init(&stream, 1);

    ogg_packet header;
    ogg_packet commentHeader;
    ogg_packet codeHeader;
    vorbis_analysis_headerout(&dsp, &comment, &header, &commentHeader, &codeHeader);
    ogg_stream_packetin(&stream, &header);
    ogg_stream_packetin(&stream, &commentHeader);
    ogg_stream_packetin(&stream, &codeHeader);
    ogg_page page;
    // Flushing forces the three headers out, so the audio starts on a new page, as Vorbis in Ogg
    // requires.
    while (ogg_stream_flush(&stream, &page) != 0)
        appendPage(page);

    const size_t frames = samples.size() / channels;
    size_t done = 0;
    bool ended = false;
    while (!ended)
    {
        // 4410 frames go in as 4096, 314 and then 0. The final 0 tells the encoder that the stream
        // ends, so it releases what it still holds and marks the last packet.
        const size_t count = std::min<size_t>(4096, frames - done);
        if (count == 0)
        {
            vorbis_analysis_wrote(&dsp, 0);
        }
        else
        {
            // The encoder takes one float array per channel, from -1 to 1, so the interleaved
            // samples are split and scaled.
            float** buffer = vorbis_analysis_buffer(&dsp, static_cast<int>(count));
            for (size_t i = 0; i < count; ++i)
                for (uint32_t c = 0; c < channels; ++c)
                    buffer[c][i] = samples[(done + i) * channels + c] / 32768.0f;
            vorbis_analysis_wrote(&dsp, static_cast<int>(count));
            done += count;
        }
        while (vorbis_analysis_blockout(&dsp, &block) == 1)
        {
            vorbis_analysis(&block, nullptr);
            vorbis_bitrate_addblock(&block);
            ogg_packet packet;
            while (vorbis_bitrate_flushpacket(&dsp, &packet) != 0)
            {
                ogg_stream_packetin(&stream, &packet);
                // Gives out only pages that are ready; what is left goes out in the flush after
                // the loop.
                while (ogg_stream_pageout(&stream, &page) != 0)
                    appendPage(page);
            }
        }
        // Set after the blocks were drained, so the packets released by the end mark are still
        // written.
        if (count == 0)
            ended = true;
    }
    while (ogg_stream_flush(&stream, &page) != 0)
        appendPage(page);

    // Cleared in reverse order of setup, since the block refers to the analysis state and that
    // state to info.
    ogg_stream_clear(&stream);
    vorbis_block_clear(&block);
    vorbis_dsp_clear(&dsp);
    vorbis_comment_clear(&comment);
    vorbis_info_clear(&info);
    return out;
}

// Root mean square of one channel of interleaved samples, from frame `first`.
inline double Rms(const std::vector<int16_t>& samples, uint32_t channels, uint32_t channel, size_t first = 0)
{
    double sum = 0.0;
    size_t count = 0;
    // The start is frame times channels plus the channel: stereo, frame 2048 and channel 1 begin
    // at index 4097.
    for (size_t i = first * channels + channel; i < samples.size(); i += channels)
    {
        sum += static_cast<double>(samples[i]) * samples[i];
        ++count;
    }
    // An empty range counts as silence, which a check for a low level would accept.
    return count == 0 ? 0.0 : std::sqrt(sum / count);
}

// The tone's frequency from the upward zero crossings of one channel from
// frame `first` on (with some hysteresis, so dither near zero counts once).
inline double MeasureFrequency(const std::vector<int16_t>& samples, uint32_t channels, uint32_t rate,
                               size_t first = 0)
{
    constexpr int kThreshold = 16;
    size_t firstCrossing = 0;
    size_t lastCrossing = 0;
    int crossings = 0;
    bool below = false;
    for (size_t frame = first; frame < samples.size() / channels; ++frame)
    {
        // Reads the first channel only.
        const int value = samples[frame * channels];
        // A crossing counts only after a dip below -16, so a signal that starts above zero must
        // first go down.
        if (value < -kThreshold)
            below = true;
        else if (below && value >= 0)
        {
            below = false;
            if (crossings == 0)
                firstCrossing = frame;
            lastCrossing = frame;
            ++crossings;
        }
    }
    // Silence has no crossing, and a single one gives no distance to divide by.
    if (crossings < 2)
        return 0.0;
    // n crossings span n - 1 periods: 23 crossings from frame 100 to frame 2300 give 22 x 44100 /
    // 2200 = 441 Hz.
    return (crossings - 1) * static_cast<double>(rate) / static_cast<double>(lastCrossing - firstCrossing);
}

} // namespace soundtest
