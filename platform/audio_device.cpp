/*
 * Plays PCM through OpenAL, with one source and one buffer to a voice. Open and OpenLoopback build
 * an AudioDeviceState, CreateVoice shares it with the new voice, and whoever lets go of it last
 * closes the context and the device. Voice operations such as Fill and Play run through
 * RunOnContext, which makes the context current and turns OpenAL's error state into a bool. A new
 * voice holds no PCM, so Fill has to come before Play for anything to be heard.
 */
#include "platform/audio_device.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>

#include <cmath>
#include <cstring>

#include "platform/guid_text.h"

namespace platform
{

const char* const kDefaultAudioOutputDescription = "Primary Sound Driver";
const char* const kDefaultAudioOutputGuidText = "00000000-0000-0000-0000-000000000000";
const char* const kNoSoundDriverDescription = "No sounds";
const char* const kNoSoundDriverGuidText = "00000000-0000-0000-0000-000000000001";

// An OpenAL device with its one context; voices share it, so the context
// lives until the device and all its voices are gone.
struct AudioDeviceState
{
    ALCdevice* device = nullptr;
    ALCcontext* context = nullptr;
    bool loopback = false;
    LPALCRENDERSAMPLESSOFT renderSamples = nullptr;
    LPALCISRENDERFORMATSUPPORTEDSOFT isRenderFormatSupported = nullptr;
    // Stays null when the device lacks the extension; SetOutputFormat decides what that means for
    // each kind of device.
    LPALCRESETDEVICESOFT resetDevice = nullptr;

    AudioDeviceState() = default;
    // A copy would destroy the same context and close the same device a second time.
    AudioDeviceState(const AudioDeviceState&) = delete;
    AudioDeviceState& operator=(const AudioDeviceState&) = delete;

    // The order matters: a context should not be current when it is destroyed, and a device cannot
    // be closed while it still has a context. The null checks cover a state whose opening stopped
    // halfway.
    ~AudioDeviceState()
    {
        if (context != nullptr)
        {
            if (alcGetCurrentContext() == context)
                alcMakeContextCurrent(nullptr);
            alcDestroyContext(context);
        }
        if (device != nullptr)
            alcCloseDevice(device);
    }

    // AL calls act on the current context, which is process-wide.
    bool MakeCurrent() const
    {
        if (alcGetCurrentContext() == context)
            return true;
        return alcMakeContextCurrent(context) == ALC_TRUE;
    }
};

namespace
{

constexpr uint32_t kMinimumRate = 100;
constexpr uint32_t kMaximumRate = 200000;

bool IsPlayableFormat(uint32_t channels, uint32_t samplesPerSecond, uint32_t bitsPerSample)
{
    return (channels == 1 || channels == 2) && (bitsPerSample == 8 || bitsPerSample == 16) &&
           samplesPerSecond >= kMinimumRate && samplesPerSecond <= kMaximumRate;
}

// Expects a format that passed IsPlayableFormat: whatever is not 1 channel counts as stereo, and
// whatever is not 8 bits counts as 16.
ALenum BufferFormat(const AudioPcmFormat& format)
{
    if (format.channels == 1)
        return format.bitsPerSample == 8 ? AL_FORMAT_MONO8 : AL_FORMAT_MONO16;
    return format.bitsPerSample == 8 ? AL_FORMAT_STEREO8 : AL_FORMAT_STEREO16;
}

// Runs an AL call sequence on the device's context and tells whether OpenAL
// reported no error for it.
template <typename F> bool RunOnContext(const AudioDeviceState& state, F calls)
{
    if (!state.MakeCurrent())
        return false;
    // OpenAL keeps an error until it is read, so one left by an earlier call would otherwise be
    // blamed on this sequence.
    alGetError();
    calls();
    return alGetError() == AL_NO_ERROR;
}

// Sources play where the listener stands: no distance attenuation, no panning.
void PlaceAtListener(ALuint source)
{
    // Makes the position an offset from the listener, so zero stays at the listener even if the
    // listener moves.
    alSourcei(source, AL_SOURCE_RELATIVE, AL_TRUE);
    alSource3f(source, AL_POSITION, 0.0f, 0.0f, 0.0f);
    alSourcef(source, AL_ROLLOFF_FACTOR, 0.0f);
}

// The call that lets a device mix at another rate, when the device has it.
LPALCRESETDEVICESOFT FindResetDevice(ALCdevice* device)
{
    // alcResetDeviceSOFT belongs to the HRTF extension, which is why that name is tested although
    // only the rate is of interest here.
    if (alcIsExtensionPresent(device, "ALC_SOFT_HRTF") != ALC_TRUE)
        return nullptr;
    return reinterpret_cast<LPALCRESETDEVICESOFT>(alcGetProcAddress(device, "alcResetDeviceSOFT"));
}

} // namespace

std::string ComputeAudioOutputGuidText(const std::string& deviceName)
{
    return ComputeMd5GuidText(deviceName);
}

bool ListAudioOutputs(std::vector<AudioOutput>& outputs)
{
    outputs.clear();
    const ALCchar* names = nullptr;
    if (alcIsExtensionPresent(nullptr, "ALC_ENUMERATE_ALL_EXT") == ALC_TRUE)
        names = alcGetString(nullptr, ALC_ALL_DEVICES_SPECIFIER);
    else if (alcIsExtensionPresent(nullptr, "ALC_ENUMERATION_EXT") == ALC_TRUE)
        names = alcGetString(nullptr, ALC_DEVICE_SPECIFIER);
    if (names == nullptr)
        return false;
    // Added only once the names are known, so a failed listing leaves the vector empty.
    outputs.push_back({kDefaultAudioOutputDescription, kDefaultAudioOutputGuidText, std::string()});
    // A list of names, each ending in a 0, closed by an empty name.
    for (const ALCchar* name = names; *name != '\0'; name += std::strlen(name) + 1)
        outputs.push_back({name, ComputeAudioOutputGuidText(name), name});
    return true;
}

std::vector<AudioOutput> MakeSoundDriverEntries(const std::vector<AudioOutput>& outputs)
{
    std::vector<AudioOutput> entries;
    entries.reserve(outputs.size() + 1);
    // This entry has the same empty device name as the default output, so only its description or
    // identifier tells the two apart.
    entries.push_back({kNoSoundDriverDescription, kNoSoundDriverGuidText, std::string()});
    entries.insert(entries.end(), outputs.begin(), outputs.end());
    return entries;
}

bool ListSoundDriverEntries(std::vector<AudioOutput>& entries)
{
    std::vector<AudioOutput> outputs;
    if (!ListAudioOutputs(outputs))
        return false;
    // Assigned only on success: after a failure the caller's list is unchanged, whereas
    // ListAudioOutputs clears its list first.
    entries = MakeSoundDriverEntries(outputs);
    return true;
}

AudioDevice::AudioDevice(std::shared_ptr<AudioDeviceState> state) : m_state(std::move(state)) {}

// Gives up only the device's own reference; voices that are still alive keep the context and the
// OpenAL device open.
AudioDevice::~AudioDevice() = default;

std::unique_ptr<AudioDevice> AudioDevice::Open(const std::string& deviceName)
{
    // The state owns each handle from the moment it is stored, so the early returns below close
    // whatever was already opened.
    auto state = std::make_shared<AudioDeviceState>();
    state->device = alcOpenDevice(deviceName.empty() ? nullptr : deviceName.c_str());
    if (state->device == nullptr)
        return nullptr;
    state->context = alcCreateContext(state->device, nullptr);
    if (state->context == nullptr)
        return nullptr;
    state->resetDevice = FindResetDevice(state->device);
    // The constructor is private, which std::make_unique could not reach.
    return std::unique_ptr<AudioDevice>(new AudioDevice(std::move(state)));
}

std::unique_ptr<AudioDevice> AudioDevice::OpenLoopback()
{
    if (alcIsExtensionPresent(nullptr, "ALC_SOFT_loopback") != ALC_TRUE)
        return nullptr;
    // The loopback functions are looked up with a null device, because they are needed before
    // there is one.
    auto openLoopback = reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(
        alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
    auto state = std::make_shared<AudioDeviceState>();
    state->loopback = true;
    state->renderSamples =
        reinterpret_cast<LPALCRENDERSAMPLESSOFT>(alcGetProcAddress(nullptr, "alcRenderSamplesSOFT"));
    state->isRenderFormatSupported = reinterpret_cast<LPALCISRENDERFORMATSUPPORTEDSOFT>(
        alcGetProcAddress(nullptr, "alcIsRenderFormatSupportedSOFT"));
    if (openLoopback == nullptr || state->renderSamples == nullptr ||
        state->isRenderFormatSupported == nullptr)
        return nullptr;
    state->device = openLoopback(nullptr);
    if (state->device == nullptr)
        return nullptr;
    // A loopback device has no hardware to take a format from, so the context is given one: pairs
    // of name and value, ended by 0.
    const ALCint attributes[] = {ALC_FORMAT_CHANNELS_SOFT,
                                 ALC_STEREO_SOFT,
                                 ALC_FORMAT_TYPE_SOFT,
                                 ALC_SHORT_SOFT,
                                 ALC_FREQUENCY,
                                 44100,
                                 0};
    state->context = alcCreateContext(state->device, attributes);
    if (state->context == nullptr)
        return nullptr;
    state->resetDevice = FindResetDevice(state->device);
    return std::unique_ptr<AudioDevice>(new AudioDevice(std::move(state)));
}

bool AudioDevice::SetOutputFormat(uint32_t channels, uint32_t samplesPerSecond, uint32_t bitsPerSample)
{
    if (!IsPlayableFormat(channels, samplesPerSecond, bitsPerSample))
        return false;
    const ALCint rate = static_cast<ALCint>(samplesPerSecond);
    if (m_state->loopback)
    {
        const ALCenum layout = channels == 1 ? ALC_MONO_SOFT : ALC_STEREO_SOFT;
        const ALCenum type = bitsPerSample == 8 ? ALC_UNSIGNED_BYTE_SOFT : ALC_SHORT_SOFT;
        // Without the reset call the format cannot change, and here that is a failure: the caller
        // sizes the memory for Render by the format it asked for.
        if (m_state->resetDevice == nullptr ||
            m_state->isRenderFormatSupported(m_state->device, rate, layout, type) != ALC_TRUE)
            return false;
        const ALCint attributes[] = {
            ALC_FORMAT_CHANNELS_SOFT, layout, ALC_FORMAT_TYPE_SOFT, type, ALC_FREQUENCY, rate, 0};
        return m_state->resetDevice(m_state->device, attributes) == ALC_TRUE;
    }
    // A playback device mixes at the asked rate and converts the rest itself;
    // without the reset call it keeps the rate it has.
    if (m_state->resetDevice == nullptr)
        return true;
    // Only the rate is passed on. Channels and bits were checked above but do not change how an
    // ordinary device mixes.
    const ALCint attributes[] = {ALC_FREQUENCY, rate, 0};
    return m_state->resetDevice(m_state->device, attributes) == ALC_TRUE;
}

bool AudioDevice::Render(void* out, uint32_t frames)
{
    // On an ordinary device renderSamples is null, so this check must come before the call.
    if (!m_state->loopback)
        return false;
    // In the starting format a frame is 2 channels of 2 bytes, so 100 frames write 400 bytes to
    // `out`.
    m_state->renderSamples(m_state->device, out, static_cast<ALCsizei>(frames));
    return true;
}

std::unique_ptr<AudioVoice> AudioDevice::CreateVoice(const AudioPcmFormat& format, uint32_t bytes)
{
    if (!IsPlayableFormat(format.channels, format.samplesPerSecond, format.bitsPerSample))
        return nullptr;
    // Stereo at 16 bits gives 4 bytes a frame, so 1003 bytes become 1000, and 3 bytes become 0 and
    // make no voice. The format check above keeps the frame size from being 0.
    const uint32_t frameSize = format.channels * format.bitsPerSample / 8;
    const uint32_t size = bytes - bytes % frameSize;
    if (size == 0)
        return nullptr;
    // Until the voice is constructed nothing owns these two names, so each failing step below
    // deletes what the earlier ones made.
    ALuint source = 0;
    ALuint buffer = 0;
    const bool madeSource = RunOnContext(*m_state, [&] { alGenSources(1, &source); });
    if (!madeSource)
        return nullptr;
    const bool madeBuffer = RunOnContext(*m_state, [&] { alGenBuffers(1, &buffer); });
    if (!madeBuffer)
    {
        alDeleteSources(1, &source);
        return nullptr;
    }
    const bool placed = RunOnContext(*m_state, [&] { PlaceAtListener(source); });
    if (!placed)
    {
        alDeleteSources(1, &source);
        alDeleteBuffers(1, &buffer);
        return nullptr;
    }
    return std::make_unique<AudioVoice>(m_state, format, size, source, buffer);
}

// Takes ownership of the source and the buffer, which must belong to the context in `state`; the
// destructor deletes them.
AudioVoice::AudioVoice(std::shared_ptr<AudioDeviceState> state, const AudioPcmFormat& format, uint32_t size,
                       uint32_t source, uint32_t buffer)
    : m_state(std::move(state)), m_format(format), m_size(size), m_source(source), m_buffer(buffer)
{
}

AudioVoice::~AudioVoice()
{
    // Names are valid within a context, so deleting them while another one is current could hit
    // that context's sources and buffers.
    if (!m_state->MakeCurrent())
        return;
    alSourceStop(m_source);
    // OpenAL refuses to delete a buffer that is still attached to a source, so it is detached
    // first.
    alSourcei(m_source, AL_BUFFER, 0);
    alDeleteSources(1, &m_source);
    alDeleteBuffers(1, &m_buffer);
    alGetError();
}

bool AudioVoice::Fill(const uint8_t* pcm)
{
    // A buffer's storage can only change while no source holds it.
    return RunOnContext(*m_state,
                        [&]
                        {
                            // The attached buffer can only be changed on a source that is neither
                            // playing nor paused. The rewind ensures that and puts the position
                            // back to the start, so the voice is silent until the next Play.
                            alSourceRewind(m_source);
                            alSourcei(m_source, AL_BUFFER, 0);
                            alBufferData(m_buffer, BufferFormat(m_format), pcm, static_cast<ALsizei>(m_size),
                                         static_cast<ALsizei>(m_format.samplesPerSecond));
                            alSourcei(m_source, AL_BUFFER, static_cast<ALint>(m_buffer));
                        });
}

bool AudioVoice::Play(bool loop)
{
    return RunOnContext(*m_state,
                        [&]
                        {
                            // Set before the state is looked at, so that a voice already playing
                            // also takes the new looping.
                            alSourcei(m_source, AL_LOOPING, loop ? AL_TRUE : AL_FALSE);
                            ALint state = AL_INITIAL;
                            alGetSourcei(m_source, AL_SOURCE_STATE, &state);
                            // Playing again would restart a playing source; a paused one resumes.
                            if (state != AL_PLAYING)
                                alSourcePlay(m_source);
                        });
}

bool AudioVoice::Stop()
{
    return RunOnContext(*m_state,
                        [&]
                        {
                            ALint state = AL_INITIAL;
                            alGetSourcei(m_source, AL_SOURCE_STATE, &state);
                            // Paused, not stopped, because an OpenAL stop loses the position. A
                            // voice that has already ended is left alone, and the next Play starts
                            // it from the beginning.
                            if (state == AL_PLAYING)
                                alSourcePause(m_source);
                        });
}

bool AudioVoice::SetVolume(int32_t hundredthsOfDb)
{
    if (hundredthsOfDb > 0 || hundredthsOfDb < -10000)
        return false;
    // A gain factor of 10 is 20 dB, or 2000 hundredths: 0 gives 1.0, -2000 gives 0.1 and -10000
    // gives 0.00001.
    const float gain = static_cast<float>(std::pow(10.0, hundredthsOfDb / 2000.0));
    return RunOnContext(*m_state, [&] { alSourcef(m_source, AL_GAIN, gain); });
}

bool AudioVoice::SetFrequency(uint32_t hertz)
{
    if (hertz != 0 && (hertz < kMinimumRate || hertz > kMaximumRate))
        return false;
    // Data at 22050 Hz played at 44100 Hz gets pitch 2.0. The division is done in double, since
    // whole numbers would lose the fraction: 22050 / 44100 would give 0 instead of 0.5.
    const float pitch =
        hertz == 0 ? 1.0f : static_cast<float>(static_cast<double>(hertz) / m_format.samplesPerSecond);
    return RunOnContext(*m_state, [&] { alSourcef(m_source, AL_PITCH, pitch); });
}

bool AudioVoice::SetPosition(uint32_t byteOffset)
{
    // With a size of 1000 bytes, 999 is the last offset accepted; the size itself is already past
    // the end.
    if (byteOffset >= m_size)
        return false;
    return RunOnContext(*m_state,
                        [&] { alSourcei(m_source, AL_BYTE_OFFSET, static_cast<ALint>(byteOffset)); });
}

bool AudioVoice::GetPlaying(bool& playing)
{
    ALint state = AL_INITIAL;
    const bool ok = RunOnContext(*m_state, [&] { alGetSourcei(m_source, AL_SOURCE_STATE, &state); });
    // Set on failure too, so the caller always gets a defined value. Paused and finished voices
    // count as not playing.
    playing = ok && state == AL_PLAYING;
    return ok;
}

} // namespace platform
