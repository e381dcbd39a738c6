// Decode time of a 60-second Ogg Vorbis sound (stereo, 44100 Hz) as the game
// decodes a sound file from memory, beside oggdec decoding the same file in
// a process of its own. The sound is a tone sweep with some noise, written as
// a WAVE file and encoded by oggenc into the work folder at run time.
//
// Usage: sound_bench <work folder> [runs]
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/file_reader.h"
#include "engine/sound/sound_decoders.h"
#include "tools/benchmarks/bench_main.h"
#include "tools/benchmarks/bench_stats.h"

namespace
{

namespace fs = std::filesystem;

constexpr uint32_t kRate = 44100;
constexpr uint32_t kChannels = 2;
constexpr uint32_t kSeconds = 60;

using bench::Best;

void PutU16(std::string& out, uint32_t value)
{
    out.push_back(static_cast<char>(value & 0xFF));
    out.push_back(static_cast<char>((value >> 8) & 0xFF));
}

void PutU32(std::string& out, uint32_t value)
{
    PutU16(out, value & 0xFFFF);
    PutU16(out, value >> 16);
}

// A sweep from 200 to 2000 Hz, a different one on each channel, with quiet
// noise from a fixed generator so every run encodes the same file.
std::string MakeWave()
{
    const uint32_t frames = kRate * kSeconds;
    std::string pcm;
    pcm.reserve(static_cast<size_t>(frames) * kChannels * 2);
    uint32_t noise = 12345;
    double phase[kChannels] = {};
    for (uint32_t i = 0; i < frames; ++i)
    {
        const double t = static_cast<double>(i) / frames;
        for (uint32_t c = 0; c < kChannels; ++c)
        {
            const double hertz = c == 0 ? 200.0 + 1800.0 * t : 2000.0 - 1800.0 * t;
            phase[c] += 2.0 * 3.14159265358979 * hertz / kRate;
            noise = noise * 1664525u + 1013904223u;
            const double value = 12000.0 * std::sin(phase[c]) + static_cast<double>(noise >> 20) - 2048.0;
            PutU16(pcm, static_cast<uint16_t>(static_cast<int16_t>(std::lround(value))));
        }
    }
    std::string file = "RIFF";
    PutU32(file, static_cast<uint32_t>(36 + pcm.size()));
    file += "WAVEfmt ";
    PutU32(file, 16);
    PutU16(file, 1);
    PutU16(file, kChannels);
    PutU32(file, kRate);
    PutU32(file, kRate * kChannels * 2);
    PutU16(file, kChannels * 2);
    PutU16(file, 16);
    file += "data";
    PutU32(file, static_cast<uint32_t>(pcm.size()));
    return file + pcm;
}

bool HaveProgram(const char* name)
{
    return std::system(("command -v " + std::string(name) + " > /dev/null 2>&1").c_str()) == 0;
}

void Line(const char* what, double seconds)
{
    std::printf("  %-48s %8.1f ms  %6.0fx real time\n", what, seconds * 1000.0, kSeconds / seconds);
}

int Run(const fs::path& work, int runs)
{
    if (!HaveProgram("oggenc") || !HaveProgram("oggdec"))
    {
        std::fprintf(stderr, "sound_bench needs oggenc and oggdec (Debian package vorbis-tools)\n");
        return 1;
    }
    fs::create_directories(work);
    const fs::path wave = work / "sweep.wav";
    const fs::path ogg = work / "sweep.ogg";
    const fs::path raw = work / "sweep-oggdec.raw";
    {
        const std::string bytes = MakeWave();
        std::ofstream(wave, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }
    const std::string encode = "oggenc -Q -q 4 -o '" + ogg.string() + "' '" + wave.string() + "'";
    if (std::system(encode.c_str()) != 0)
    {
        std::fprintf(stderr, "oggenc failed\n");
        return 1;
    }
    CMByteBuffer file(static_cast<size_t>(fs::file_size(ogg)));
    std::ifstream(ogg, std::ios::binary)
        .read(reinterpret_cast<char*>(file.data()), static_cast<std::streamsize>(file.size()));
    std::printf("%u s of %u-channel %u Hz sound, Ogg Vorbis of %.1f KB; best of %d runs\n", kSeconds,
                kChannels, kRate, file.size() / 1024.0, runs);

    CMWaveFormat format;
    CMByteBuffer samples;
    uint32_t length = 0;
    bool decoded = false;
    // What the sound data does with a file: the format test, then the decode.
    Line("game decoder (test + decode, from memory)",
         Best(runs,
              [&]
              {
                  decoded = IsOggVorbis(file.data(), file.size()) &&
                            DecodeOggVorbis(file.data(), file.size(), format, samples, length);
              }));
    if (!decoded)
    {
        std::fprintf(stderr, "the game's decoder refused the file\n");
        return 1;
    }
    Line("game decoder (decode only)",
         Best(runs, [&] { DecodeOggVorbis(file.data(), file.size(), format, samples, length); }));

    // oggdec reads the file and writes raw 16-bit little-endian samples: once
    // into a file to compare the sample count, then timed into /dev/null, as
    // the game's decoder keeps its samples in memory.
    const std::string toFile = "oggdec -Q -R -o '" + raw.string() + "' '" + ogg.string() + "'";
    const std::string toNothing = "oggdec -Q -R -o /dev/null '" + ogg.string() + "'";
    int status = std::system(toFile.c_str());
    const double oggdecSeconds = Best(runs,
                                      [&]
                                      {
                                          if (status == 0)
                                              status = std::system(toNothing.c_str());
                                      });
    if (status != 0)
    {
        std::fprintf(stderr, "oggdec failed\n");
        return 1;
    }
    Line("oggdec (process, file to /dev/null)", oggdecSeconds);
    const uintmax_t oggdecBytes = fs::file_size(raw);
    std::printf("  PCM bytes: game %u, oggdec %ju%s\n", length, oggdecBytes,
                oggdecBytes == length ? " (equal)" : " (DIFFERENT)");
    std::printf("Socket input-queue latency on loopback: tools/bench network\n");
    fs::remove(wave);
    fs::remove(raw);
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2 || argc > 3)
        return bench::Usage("sound_bench <work folder> [runs]");
    const int runs = argc == 3 ? std::max(1, std::atoi(argv[2])) : 5;
    try
    {
        return Run(argv[1], runs);
    }
    catch (const std::exception& e)
    {
        std::fprintf(stderr, "%s\n", e.what());
    }
    return 1;
}
