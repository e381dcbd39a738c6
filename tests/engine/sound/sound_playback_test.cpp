/*
 * Plays sounds through the whole engine and checks what comes out by level and pitch instead of
 * comparing samples. The fixture builds an archive of sine tones and a device on a loopback
 * output; tests take sounds from its cache, play them, and pull mixed frames with Render. Playback
 * time moves on only through Render, so frame counts serve as the clock. Volume, frequency and
 * position calls act on the sound between renders, and the next render shows their effect.
 */
#include <cmath>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/exception.h"
#include "engine/sound/sound.h"
#include "engine/sound/sound_device.h"
#include "platform/audio_device.h"
#include "tests/engine/graphics_test_support.h"
#include "tests/engine/sound_test_support.h"

// Sounds played on a loopback output: the test mixes the output into memory
// and measures it.
namespace
{

using gfxtest::ArchiveScope;
using soundtest::Tone;

// Rate of the output, so kRate rendered frames are one second of play.
constexpr uint32_t kRate = 44100;
// OpenAL ramps gain changes in; measurements start after this many frames.
constexpr uint32_t kSettle = 2048;

class SoundPlayback : public ::testing::Test
{
protected:
    SoundPlayback()
        : m_archive({
              // One second of 441 Hz: a whole number of periods, so loops join.
              {u"Sounds\\tone.wav", soundtest::Wave16(1, kRate, Tone(1, kRate, 441.0, kRate))},
              {u"Sounds\\slow.wav", soundtest::Wave16(1, 22050, Tone(1, 22050, 441.0, 22050))},
              {u"Sounds\\short.wav", soundtest::Wave16(2, kRate, Tone(2, kRate, 441.0, kRate / 10))},
              {u"Sounds\\tone.ogg", soundtest::EncodeOgg(2, kRate, Tone(2, kRate, 441.0, kRate / 2))},
          })
    {
        m_device.InitWithOutput(platform::AudioDevice::OpenLoopback(), 2, kRate, 16);
    }

    CMResourceRef<CMSound> Sound(const char16_t* file, uint32_t flags = 0)
    {
        return CMResourceRef<CMSound>(m_device.GetSoundCache()->GetSound(file, flags));
    }

    // The next `frames` frames of the stereo output.
    std::vector<int16_t> Render(uint32_t frames)
    {
        // Two samples a frame, left then right, as the device was opened with two channels.
        std::vector<int16_t> samples(static_cast<size_t>(frames) * 2);
        EXPECT_TRUE(m_device.GetAudioDevice()->Render(samples.data(), frames));
        return samples;
    }

    // Measures the left channel only; the tones are the same on both.
    double RenderedRms(uint32_t frames) { return soundtest::Rms(Render(frames), 2, 0); }

    // The level of a looping sound after it settled.
    double SettledRms(CMSound& sound)
    {
        // Rewinding makes repeated measurements start at the same point, and looping keeps the
        // sound from ending during them.
        sound.StopAndRewind();
        sound.Play(0, true);
        Render(kSettle);
        // 8820 frames are 0.2 s, or about 88 periods of 441 Hz, enough for a partial period at the
        // end to hardly change the level.
        return RenderedRms(8820);
    }

    // Declared before m_device, so the files are in place before the device opens and stay until
    // it is destroyed.
    ArchiveScope m_archive;
    CMSoundDevice m_device;
};

TEST_F(SoundPlayback, APlayedSoundIsHeard)
{
    ASSERT_TRUE(m_device.IsInitialised());
    CMResourceRef<CMSound> sound = Sound(u"Sounds\\tone.wav");
    // Only the output's dither.
    EXPECT_LT(RenderedRms(4410), 2.0);
    EXPECT_FALSE(sound->IsPlaying());
    sound->Play(0, false);
    EXPECT_TRUE(sound->IsPlaying());
    const std::vector<int16_t> samples = Render(4410);
    // The tone's amplitude of 16000 has an RMS of about 11300; 3000 leaves room for the mixer's
    // own scaling while lying far above the dither.
    EXPECT_GT(soundtest::Rms(samples, 2, 0, kSettle), 3000.0);
    EXPECT_GT(soundtest::Rms(samples, 2, 1, kSettle), 3000.0);
    EXPECT_NEAR(soundtest::MeasureFrequency(samples, 2, kRate, kSettle), 441.0, 2.0);
}

TEST_F(SoundPlayback, OggSoundsPlayToo)
{
    CMResourceRef<CMSound> sound = Sound(u"Sounds\\tone.ogg");
    sound->Play(0, false);
    // 0.2 s of a file that lasts 0.5 s, so the tone does not end within the measurement. Vorbis is
    // lossy, so the samples themselves could not be compared.
    const std::vector<int16_t> samples = Render(8820);
    EXPECT_GT(soundtest::Rms(samples, 2, 0, kSettle), 3000.0);
    EXPECT_NEAR(soundtest::MeasureFrequency(samples, 2, kRate, kSettle), 441.0, 2.0);
}

TEST_F(SoundPlayback, GainFollowsTheAttenuation)
{
    CMResourceRef<CMSound> sound = Sound(u"Sounds\\tone.wav");
    const double full = SettledRms(*sound);
    // Fatal, because the levels below are divided by this one.
    ASSERT_GT(full, 3000.0);
    struct Case
    {
        float volume;
        float master;
    };
    const Case cases[] = {{0.5f, 1.0f}, {1.0f, 0.5f}, {0.25f, 1.0f},
                          {0.7f, 0.5f}, {0.1f, 1.0f}, {0.01f, 1.0f}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.volume << " x " << c.master);
        m_device.SetMasterVolume(c.master);
        sound->SetVolume(c.volume);
        // The two volumes are multiplied before the conversion, and hundredths of a decibel become
        // an amplitude factor. For 0.7 x 0.5 = 0.35 the attenuation is -1514 and the factor about
        // 0.175.
        const double expected = std::pow(10.0, VolumeToAttenuation(c.volume * c.master) / 2000.0);
        // The fixed 0.01 matters for the quiet rows: at volume 0.01 the expected factor is about
        // 0.0005, where dither would swamp a purely relative margin.
        EXPECT_NEAR(SettledRms(*sound) / full, expected, 0.01 + 0.02 * expected);
    }
    m_device.SetMasterVolume(1.0f);
    sound->SetVolume(0.0f);
    EXPECT_LT(SettledRms(*sound), 2.0);
}

TEST_F(SoundPlayback, PitchFollowsTheFrequency)
{
    CMResourceRef<CMSound> sound = Sound(u"Sounds\\tone.wav", kSoundFrequencyControl);
    struct Case
    {
        uint32_t hertz;
        double heard;
    };
    // The pitch heard is 441 x hertz / 44100, so 30000 gives 300 Hz; the 0 then goes back from
    // 30000 to the data's rate.
    const Case cases[] = {{44100, 441.0}, {22050, 220.5}, {66150, 661.5}, {30000, 300.0}, {0, 441.0}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.hertz);
        sound->SetFrequency(c.hertz);
        sound->StopAndRewind();
        sound->Play(0, true);
        Render(kSettle);
        EXPECT_NEAR(soundtest::MeasureFrequency(Render(kRate / 2), 2, kRate), c.heard, c.heard * 0.005);
    }
}

TEST_F(SoundPlayback, TheDataRateIsTheNaturalPitch)
{
    CMResourceRef<CMSound> sound = Sound(u"Sounds\\slow.wav", kSoundFrequencyControl);
    sound->Play(0, true);
    Render(kSettle);
    EXPECT_NEAR(soundtest::MeasureFrequency(Render(kRate / 2), 2, kRate), 441.0, 2.0);
    // 44100 Hz for data of 22050 Hz: twice as fast, an octave up.
    sound->SetFrequency(44100);
    // The sound was not stopped: a new frequency takes effect in the running voice.
    Render(kSettle);
    EXPECT_NEAR(soundtest::MeasureFrequency(Render(kRate / 4), 2, kRate), 882.0, 4.0);
}

TEST_F(SoundPlayback, StopKeepsThePositionAndPlayGoesOn)
{
    CMResourceRef<CMSound> sound = Sound(u"Sounds\\tone.wav");
    sound->Play(0, false);
    Render(kRate / 2);
    sound->Stop();
    EXPECT_FALSE(sound->IsPlaying());
    // A stopped voice fades out within a few hundred frames.
    Render(kSettle);
    EXPECT_LT(RenderedRms(4410), 2.0);
    sound->Play(0, false);
    // 0.4 s more, which reaches 0.9 s of the one-second tone if play went on from 0.5 s.
    EXPECT_GT(RenderedRms(kRate * 4 / 10), 3000.0);
    // The half second left is over in less than 0.2 s more.
    Render(kRate / 5);
    // Had Play started over, only 0.6 s would have been played and the sound would still be
    // running.
    EXPECT_FALSE(sound->IsPlaying());
    EXPECT_LT(RenderedRms(4410), 2.0);
}

TEST_F(SoundPlayback, StopAndRewindStartsOverAndAFinishedSoundPlaysAgain)
{
    CMResourceRef<CMSound> sound = Sound(u"Sounds\\tone.wav");
    sound->Play(0, false);
    Render(kRate / 2);
    sound->StopAndRewind();
    sound->Play(0, false);
    // With the position kept, 0.5 s plus 0.8 s would have passed the end; still playing here
    // proves the rewind.
    Render(kRate * 8 / 10);
    EXPECT_TRUE(sound->IsPlaying());
    Render(kRate * 3 / 10);
    EXPECT_FALSE(sound->IsPlaying());
    // Played to its end: the next Play starts from the beginning.
    sound->Play(0, false);
    EXPECT_TRUE(sound->IsPlaying());
    Render(kRate * 8 / 10);
    EXPECT_TRUE(sound->IsPlaying());
}

TEST_F(SoundPlayback, PlayingAPlayingSoundDoesNotRestartIt)
{
    CMResourceRef<CMSound> sound = Sound(u"Sounds\\tone.wav");
    sound->Play(0, false);
    Render(kRate * 6 / 10);
    sound->Play(0, false);
    // 0.6 s plus 0.5 s passes the end of the tone. A restart at the second Play would leave it at
    // 0.5 s, still playing.
    Render(kRate / 2);
    EXPECT_FALSE(sound->IsPlaying());
}

TEST_F(SoundPlayback, LoopsGoOnUntilPlayedWithoutLooping)
{
    CMResourceRef<CMSound> sound = Sound(u"Sounds\\short.wav");
    sound->Play(0, true);
    // The file lasts 0.1 s, so this covers five passes.
    Render(kRate / 2);
    EXPECT_TRUE(sound->IsPlaying());
    EXPECT_GT(RenderedRms(4410), 3000.0);
    // Ends the looping of a sound that is still playing; the pass under way is over within 0.1 s,
    // inside the 0.2 s rendered next.
    sound->Play(0, false);
    Render(kRate / 5);
    EXPECT_FALSE(sound->IsPlaying());
}

TEST_F(SoundPlayback, PositionIsAByteOffset)
{
    CMResourceRef<CMSound> sound = Sound(u"Sounds\\tone.wav");
    // 0.9 s into a mono 16-bit second.
    sound->SetPosition(kRate * 9 / 10 * 2);
    sound->Play(0, false);
    // The offset is 79380 bytes, or frame 39690, which leaves 4410 frames: 0.05 s is within them
    // and the next 0.1 s runs past the end.
    Render(kRate / 20);
    EXPECT_TRUE(sound->IsPlaying());
    Render(kRate / 10);
    EXPECT_FALSE(sound->IsPlaying());
}

TEST_F(SoundPlayback, OtherOutputFormats)
{
    CMResourceRef<CMSound> sound = Sound(u"Sounds\\tone.wav");
    // Changes the format of the open output. Render then delivers one byte a frame, so the buffer
    // of 22050 bytes holds one second.
    m_device.SetPrimaryFormat(1, 22050, 8);
    sound->Play(0, true);
    std::vector<uint8_t> bytes(22050);
    ASSERT_TRUE(m_device.GetAudioDevice()->Render(bytes.data(), 22050));
    // 8-bit PCM is unsigned with silence at 128; subtracting that gives the signed samples the
    // measuring helpers expect.
    std::vector<int16_t> centred;
    for (size_t i = kSettle; i < bytes.size(); ++i)
        centred.push_back(static_cast<int16_t>(bytes[i] - 128));
    // One 8-bit step is worth 256 steps of 16 bits, so this limit is close to the 3000 of the
    // other tests divided by 256.
    EXPECT_GT(soundtest::Rms(centred, 1, 0), 10.0);
    EXPECT_NEAR(soundtest::MeasureFrequency(centred, 1, 22050), 441.0, 2.0);
    EXPECT_THROW(m_device.SetPrimaryFormat(2, 44100, 32), CMExceptionSoundInit);
}

} // namespace
