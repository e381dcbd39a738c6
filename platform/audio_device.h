#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// Sound output through OpenAL Soft: the output devices the settings can name,
// a device with its mixing context, and voices (a source playing one buffer
// of PCM). Every call comes from one thread at a time; a device makes its
// context current before it touches OpenAL, so several devices may live side
// by side (tests render from a loopback device next to the real one).
namespace platform
{

// One output device as the sound settings name it.
struct AudioOutput
{
    std::string description; // what the settings show and store as the driver's name
    std::string guidText;    // 8-4-4-4-12 upper-case hexadecimal digits, no braces
    std::string deviceName;  // the OpenAL device name; empty for the default device
};

// The description and identifier of the default device.
extern const char* const kDefaultAudioOutputDescription; // "Primary Sound Driver"
extern const char* const kDefaultAudioOutputGuidText;    // all zero

// The identifier of an output device: the first 16 bytes of the MD5 of its
// name (UTF-8), written as 8-4-4-4-12 upper-case hexadecimal digits in byte
// order. The game and the setup program both name devices by it.
std::string ComputeAudioOutputGuidText(const std::string& deviceName);

// The default device first, then every output device OpenAL lists, in its
// order. False when the system cannot list its devices.
bool ListAudioOutputs(std::vector<AudioOutput>& outputs);

// The driver that plays nothing: it opens no device.
extern const char* const kNoSoundDriverDescription; // "No sounds"
extern const char* const kNoSoundDriverGuidText;    // all zero but the last digit, 1

// The sound drivers the settings offer, the same for the game and the setup
// program: "No sounds" first, then the outputs.
std::vector<AudioOutput> MakeSoundDriverEntries(const std::vector<AudioOutput>& outputs);
// The same for the outputs of ListAudioOutputs. False when the system cannot
// list its devices.
bool ListSoundDriverEntries(std::vector<AudioOutput>& entries);

// The PCM a voice plays: 1 or 2 channels of 8-bit unsigned or 16-bit signed
// little-endian samples, interleaved.
struct AudioPcmFormat
{
    uint32_t channels = 0;
    uint32_t samplesPerSecond = 0;
    uint32_t bitsPerSample = 0;
};

class AudioVoice;
struct AudioDeviceState;

// An open output device with its mixing context.
class AudioDevice
{
public:
    ~AudioDevice();
    AudioDevice(const AudioDevice&) = delete;
    AudioDevice& operator=(const AudioDevice&) = delete;

    // Opens the named device (empty: the default one); null when it cannot be
    // opened.
    static std::unique_ptr<AudioDevice> Open(const std::string& deviceName);
    // A device that plays nothing by itself: Render mixes its output into
    // memory. Starts as 2 channels, 44100 Hz, 16 bit. Null when the library
    // offers no loopback devices.
    static std::unique_ptr<AudioDevice> OpenLoopback();

    // The output format: 1 or 2 channels, 8 or 16 bits, 100 to 200000 Hz.
    // A loopback device mixes exactly in it; an ordinary device takes the
    // rate and converts the rest itself. False for other values or when the
    // device refuses.
    bool SetOutputFormat(uint32_t channels, uint32_t samplesPerSecond, uint32_t bitsPerSample);

    // Loopback devices: mixes `frames` frames of the output format into
    // `out` (frames x channels x bits / 8 bytes). False on other devices.
    bool Render(void* out, uint32_t frames);

    // A stopped voice for PCM of that format with room for `bytes` bytes
    // (rounded down to whole frames). Null for formats outside
    // AudioPcmFormat's, rates outside 100 to 200000 Hz, less than one frame,
    // or when OpenAL has no source or buffer left. The voice keeps the
    // device's context alive.
    std::unique_ptr<AudioVoice> CreateVoice(const AudioPcmFormat& format, uint32_t bytes);

private:
    explicit AudioDevice(std::shared_ptr<AudioDeviceState> state);

    std::shared_ptr<AudioDeviceState> m_state;
};

// A source with its buffer, behaving as a sound buffer of the game expects:
// stopping keeps the play position and playing resumes from it; playing a
// voice that plays changes only its looping; a voice that played to its end
// starts again from the beginning. Every call returns false when OpenAL
// reports an error.
class AudioVoice
{
public:
    AudioVoice(std::shared_ptr<AudioDeviceState> state, const AudioPcmFormat& format, uint32_t size,
               uint32_t source, uint32_t buffer);
    ~AudioVoice();
    AudioVoice(const AudioVoice&) = delete;
    AudioVoice& operator=(const AudioVoice&) = delete;

    // The voice's size in bytes (whole frames).
    uint32_t GetSize() const { return m_size; }

    // Copies the voice's size in bytes from `pcm` into its buffer. A playing
    // voice is stopped and rewound first.
    bool Fill(const uint8_t* pcm);
    bool Play(bool loop);
    // Stops a playing voice where it is.
    bool Stop();
    // Volume in hundredths of a decibel (0 full, -10000 silent): gain 10^(v / 2000).
    bool SetVolume(int32_t hundredthsOfDb);
    // Playback rate in Hz, 100 to 200000 (the pitch is hertz / the data's
    // rate); 0 goes back to the data's own rate. False for other values.
    bool SetFrequency(uint32_t hertz);
    // The play position as a byte offset into the PCM; false beyond its end.
    bool SetPosition(uint32_t byteOffset);
    bool GetPlaying(bool& playing);

private:
    std::shared_ptr<AudioDeviceState> m_state;
    AudioPcmFormat m_format;
    uint32_t m_size;
    uint32_t m_source;
    uint32_t m_buffer;
};

} // namespace platform
