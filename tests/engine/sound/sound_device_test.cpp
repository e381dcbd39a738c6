/*
 * Tests the sound engine without a sound card: the driver list and its lookup, opening the device,
 * the sound and data caches, and the volume and frequency rules. Output comes from OpenAL's null
 * backend, from a loopback that mixes only when asked, or is left out by the "No sounds" driver.
 * Tests that load files put an ArchiveScope in place before the device and take sounds through
 * CMResourceRef, whose release drives the counts the cache tests check. Because locals are
 * destroyed in reverse order, the references go first, then the device, then the archive.
 */
#include <cstdlib>
#include <limits>
#include <map>
#include <string>

#include <gtest/gtest.h>

#include "core/exception.h"
#include "engine/sound/sound.h"
#include "engine/sound/sound_data.h"
#include "engine/sound/sound_device.h"
#include "platform/audio_device.h"
#include "tests/engine/graphics_test_support.h"
#include "tests/engine/sound_test_support.h"
#include "tests/support/expect_message.h"

namespace
{

using gfxtest::ArchiveScope;
using soundtest::Tone;

// A malformed text fails the running test but still returns the object, because the fatal ASSERT
// macros cannot be used in a function with a return value.
CMGuid Guid(const std::string& text)
{
    CMGuid guid;
    EXPECT_TRUE(guid.Parse(text)) << text;
    return guid;
}

// Init with this identifier succeeds without opening an output; kDefault below opens the default
// device.
const std::string kNoSound = "00000000-0000-0000-0000-000000000001";
const std::string kDefault = "00000000-0000-0000-0000-000000000000";

// The archive of the sound tests.
std::map<std::u16string, CMByteBuffer> SoundFiles()
{
    // wind.ogg is 0.1 s of mono sound; down.wav is 441 stereo frames, which is 10 ms or 1764 bytes
    // of PCM. broken.wav ends after its "fmt " chunk, with no "data" chunk to play, and quad.wav
    // is well formed but has four channels.
    return {
        {u"Sounds\\wind.ogg", soundtest::EncodeOgg(1, 44100, Tone(1, 44100, 300.0, 4410))},
        {u"Sounds\\down.wav", soundtest::Wave16(2, 44100, Tone(2, 44100, 440.0, 441))},
        {u"Sounds\\broken.wav", soundtest::WaveBuilder(1, 44100, 16).Build()},
        {u"Sounds\\quad.wav", soundtest::Wave16(4, 44100, Tone(4, 44100, 440.0, 441))},
    };
}

TEST(SoundDrivers, UnderTheNullBackendTheListIsNoSoundsDefaultAndNoOutput)
{
    // The exact list below holds only for the null backend; with real drivers the entries would
    // depend on the machine, so the test stops here.
    const char* drivers = std::getenv("ALSOFT_DRIVERS");
    ASSERT_TRUE(drivers != nullptr && std::string(drivers) == "null")
        << "run under ctest, which sets ALSOFT_DRIVERS=null";
    const CMSoundDriverList list;
    // Fatal, since the indexes up to 2 below need three entries.
    ASSERT_EQ(list.GetCount(), 3u);
    EXPECT_EQ(list.GetDriver(0).GetDescription(), "No sounds");
    EXPECT_EQ(list.GetDriver(0).GetGuid().GetText(), kNoSound);
    EXPECT_EQ(list.GetDriver(1).GetDescription(), "Primary Sound Driver");
    EXPECT_EQ(list.GetDriver(1).GetGuid().GetText(), kDefault);
    EXPECT_EQ(list.GetDriver(1).GetDeviceName(), "");
    EXPECT_EQ(list.GetDriver(2).GetDescription(), "No Output");
    EXPECT_EQ(list.GetDriver(2).GetDeviceName(), "No Output");
    EXPECT_EQ(list.GetDriver(2).GetGuid().GetText(), platform::ComputeAudioOutputGuidText("No Output"));
}

// The list test computes its expected identifier with the same function, so it would miss a change
// in the derivation; the fixed texts here catch one.
TEST(SoundDrivers, IdentifiersComeFromTheDeviceName)
{
    // The first 16 bytes of MD5("No Output"), in byte order.
    EXPECT_EQ(platform::ComputeAudioOutputGuidText("No Output"), "3BD299ED-DD2E-DFE1-733E-669577BDEA19");
    EXPECT_EQ(platform::ComputeAudioOutputGuidText(""), "D41D8CD9-8F00-B204-E980-0998ECF8427E");
}

TEST(SoundDrivers, FindTakesTheIdentifierFirstThenAUniqueDescription)
{
    const CMSoundDriverList list({
        {"Primary Sound Driver", kDefault, ""},
        {"Card", "11111111-2222-3333-4444-555555555555", "Card"},
        {"Twin", "AAAAAAAA-0000-0000-0000-000000000001", "Twin"},
        {"Twin", "AAAAAAAA-0000-0000-0000-000000000002", "Twin #2"},
    });
    // Four drivers were given, yet the count is five: the list adds the "No sounds" entry itself,
    // which the last lookup finds by its identifier.
    ASSERT_EQ(list.GetCount(), 5u);
    // Matches no entry, so the lookups that use it must fall back to the description.
    const CMGuid unknown = Guid("5E0B41C6-2DA6-4C8E-9D07-3B4A4C1FDE21");

    // Identifier and description name different drivers here; the identifier wins.
    const CMSoundDriver* byGuid = list.FindDriver(Guid("AAAAAAAA-0000-0000-0000-000000000002"), "Card");
    ASSERT_NE(byGuid, nullptr);
    EXPECT_EQ(byGuid->GetDeviceName(), "Twin #2");
    const CMSoundDriver* byName = list.FindDriver(unknown, "Card");
    ASSERT_NE(byName, nullptr);
    EXPECT_EQ(byName->GetDeviceName(), "Card");
    // Compares addresses: Find returns a pointer to the identifier inside the list's entry, so it
    // must not outlive the list.
    EXPECT_EQ(list.Find(unknown, "Card"), &byName->GetGuid());
    // Two drivers share the description: none is taken.
    EXPECT_EQ(list.FindDriver(unknown, "Twin"), nullptr);
    // Descriptions are compared with case: "card" does not find "Card".
    EXPECT_EQ(list.FindDriver(unknown, "card"), nullptr);
    EXPECT_EQ(list.Find(unknown, ""), nullptr);
    EXPECT_EQ(list.FindDriver(Guid(kNoSound), "")->GetDescription(), "No sounds");
}

TEST(SoundDevice, NoSoundDriverLeavesTheDeviceSilentButUsable)
{
    ArchiveScope archive(SoundFiles());
    CMSoundDevice device;
    // The caches do not exist until Init, so the device must be initialised before sounds are
    // asked for.
    EXPECT_EQ(device.GetSoundCache(), nullptr);
    device.Init(Guid(kNoSound), "No sounds", 2, 44100, 16);
    EXPECT_FALSE(device.IsInitialised());
    EXPECT_EQ(device.GetAudioDevice(), nullptr);
    ASSERT_NE(device.GetSoundCache(), nullptr);
    ASSERT_NE(device.GetSoundDataCache(), nullptr);
    EXPECT_EQ(device.GetMasterVolume(), 1.0f);

    // Files are not even read: a broken or missing one makes a sound too.
    CMResourceRef<CMSound> sound(device.GetSoundCache()->GetSound(u"Sounds\\broken.wav", 6));
    // Flags of 0 leave out frequency control, which the last check of this test needs; the 6 of
    // the sound above contains the bit 2 that grants it.
    CMResourceRef<CMSound> missing(device.GetSoundCache()->GetSound(u"Sounds\\none.ogg", 0));
    EXPECT_EQ(sound->GetData(), nullptr);
    EXPECT_EQ(device.GetSoundDataCache()->GetCount(), 0u);
    sound->Play(0, true);
    EXPECT_FALSE(sound->IsPlaying());
    sound->SetVolume(0.5f);
    EXPECT_EQ(sound->GetVolume(), 0.5f);
    sound->SetFrequency(30000);
    EXPECT_EQ(sound->GetFrequency(), 30000u);
    // No PCM is loaded, so there is no length to check the offset against; with data, an offset
    // past the end throws.
    sound->SetPosition(123456);
    sound->Stop();
    sound->StopAndRewind();
    EXPECT_FALSE(sound->RestoreIfLost());
    sound->Fill();
    EXPECT_FALSE(sound->IsPlaying());
    device.SetMasterVolume(0.25f);
    EXPECT_EQ(sound->GetMasterVolume(), 0.25f);
    // With no output open these values raise no exception; on an open output an unsupported format
    // throws CMExceptionSoundInit.
    device.SetPrimaryFormat(7, 1, 3);
    // Frequency control is still checked.
    EXPECT_THROW(missing->SetFrequency(30000), CMExceptionSoundBuffer);
}

TEST(SoundDevice, DriversOfTheSettingsOpenTheOutput)
{
    const CMGuid unknown = Guid("5E0B41C6-2DA6-4C8E-9D07-3B4A4C1FDE21");
    struct Case
    {
        const char* what;
        CMGuid driver;
        std::string description;
        bool initialised;
    };
    // The identifier is tried first, and the description only when it is unknown. In the last row
    // the description leads to the "No sounds" entry, so Init returns normally but opens no
    // output.
    const Case cases[] = {
        {"default device", Guid(kDefault), "", true},
        {"device by identifier", Guid(platform::ComputeAudioOutputGuidText("No Output")), "", true},
        {"device by description", unknown, "No Output", true},
        {"unknown identifier naming no sound", unknown, "No sounds", false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // A new device for each row, so that an output opened by one cannot satisfy the checks of
        // the next.
        CMSoundDevice device;
        device.Init(c.driver, c.description, 2, 44100, 16);
        EXPECT_EQ(device.IsInitialised(), c.initialised);
        EXPECT_EQ(device.GetAudioDevice() != nullptr, c.initialised);
        // The caches are made with or without an output, so callers can load sounds in both cases.
        EXPECT_NE(device.GetSoundCache(), nullptr);
    }
}

TEST(SoundDevice, UnknownDriversAndFormatsAreRefused)
{
    const CMGuid unknown = Guid("5E0B41C6-2DA6-4C8E-9D07-3B4A4C1FDE21");
    {
        CMSoundDevice device;
        hvr4test::ExpectThrowWithMessage<CMExceptionSoundDriverNotFound>(
            [&] { device.Init(unknown, "Some Card", 2, 44100, 16); },
            u"Could not find the selected audio driver.\n" + GetSettingsAdvice(false));
        EXPECT_FALSE(device.IsInitialised());
        // The cache is there even though Init threw; only the output is absent.
        EXPECT_NE(device.GetSoundCache(), nullptr);
    }
    // The neighbours of the accepted counts, one and two.
    for (uint32_t channels : {0u, 3u})
    {
        CMSoundDevice device;
        hvr4test::ExpectThrowWithMessage<CMExceptionSoundInit>(
            [&] { device.Init(Guid(kDefault), "", channels, 44100, 16); },
            u"Could not initialize the sound device.");
    }
    CMSoundDevice device;
    // A sample size of 24 bits and a rate of 50 Hz are each refused; the same device takes the
    // calls in turn, so a failed Init does not rule out another.
    EXPECT_THROW(device.Init(Guid(kDefault), "", 2, 44100, 24), CMExceptionSoundInit);
    EXPECT_THROW(device.Init(Guid(kDefault), "", 2, 50, 16), CMExceptionSoundInit);
    // A null output gives CMExceptionSoundCreate, unlike a refused format, which gives
    // CMExceptionSoundInit.
    hvr4test::ExpectThrowWithMessage<CMExceptionSoundCreate>(
        [&] { device.InitWithOutput(nullptr, 2, 44100, 16); }, u"Could not open the sound device.");
}

TEST(SoundCache, KeysAreTheFileAndTheFlags)
{
    ArchiveScope archive(SoundFiles());
    CMSoundDevice device;
    // InitWithOutput is handed an output that is already open, so no driver lookup is involved.
    device.InitWithOutput(platform::AudioDevice::OpenLoopback(), 2, 44100, 16);
    CMSoundCache& cache = *device.GetSoundCache();

    CMResourceRef<CMSound> first(cache.GetSound(u"Sounds\\wind.ogg", 6));
    CMResourceRef<CMSound> second(cache.GetSound(u"Sounds\\wind.ogg", 6));
    CMResourceRef<CMSound> once(cache.GetSound(u"Sounds\\wind.ogg", 4));
    EXPECT_EQ(first.Get(), second.Get());
    EXPECT_NE(first.Get(), once.Get());
    EXPECT_EQ(first->GetNameText(), u"Sounds\\wind.ogg!0x00000006");
    EXPECT_EQ(once->GetNameText(), u"Sounds\\wind.ogg!0x00000004");
    EXPECT_TRUE(first->HasFrequencyControl());
    EXPECT_FALSE(once->HasFrequencyControl());
    CMResourceRef<CMSound> panned(cache.GetSound(u"Sounds\\down.wav", 8));
    EXPECT_EQ(panned->GetNameText(), u"Sounds\\down.wav!0x00000008");
    EXPECT_TRUE(panned->HasPanControl());
    // Four requests made three sounds: wind with 6, wind with 4 and down with 8.
    EXPECT_EQ(cache.GetCount(), 3u);
    EXPECT_EQ(device.GetSoundCount(), 3u);

    // Both wind sounds share one decoded file.
    EXPECT_EQ(first->GetData(), once->GetData());
    EXPECT_EQ(first->GetData()->GetNameText(), u"Sounds\\wind.ogg");
    // Data is keyed by the file alone: wind.ogg and down.wav, two entries for three sounds.
    EXPECT_EQ(device.GetSoundDataCache()->GetCount(), 2u);

    // A sound of its own is outside the cache.
    CMResourceRef<CMSound> own(cache.CreateSound(u"Sounds\\wind.ogg", 6));
    EXPECT_NE(own.Get(), first.Get());
    EXPECT_EQ(own->GetCache(), nullptr);
    EXPECT_EQ(cache.GetCount(), 3u);
    // The device counts sounds outside the cache too: three cached ones plus this one.
    EXPECT_EQ(device.GetSoundCount(), 4u);
    own.Release();
    EXPECT_EQ(device.GetSoundCount(), 3u);

    // The last holders let go: sounds and data leave their caches.
    first.Release();
    // first and second hold the same sound, so it leaves the cache only when both have let go.
    second.Release();
    EXPECT_EQ(cache.GetCount(), 2u);
    once.Release();
    // The last wind sound takes the decoded wind.ogg with it; down.wav stays for panned.
    EXPECT_EQ(device.GetSoundDataCache()->GetCount(), 1u);
    panned.Release();
    EXPECT_EQ(cache.GetCount(), 0u);
    EXPECT_EQ(device.GetSoundDataCache()->GetCount(), 0u);
    EXPECT_EQ(device.GetSoundCount(), 0u);
}

TEST(SoundCache, FilesThatCannotPlayLeaveNothingBehind)
{
    ArchiveScope archive(SoundFiles());
    CMSoundDevice device;
    device.InitWithOutput(platform::AudioDevice::OpenLoopback(), 2, 44100, 16);
    CMSoundCache& cache = *device.GetSoundCache();
    hvr4test::ExpectThrowWithMessage<CMExceptionInvalidFile>(
        [&] { cache.GetSound(u"Sounds\\broken.wav", 0); }, u"Invalid file: Sounds\\broken.wav");
    hvr4test::ExpectThrowWithMessage<CMExceptionFileNotFound>([&] { cache.GetSound(u"Sounds\\none.ogg", 0); },
                                                              u"File not found:\nSounds\\none.ogg");
    // Four channels decode, but the output plays one or two.
    hvr4test::ExpectThrowWithMessage<CMExceptionSoundBuffer>([&] { cache.GetSound(u"Sounds\\quad.wav", 0); },
                                                             u"Sound buffer failure.");
    // quad.wav was already decoded when its sound failed, so its data must have been released
    // again as the exception left GetSound.
    EXPECT_EQ(cache.GetCount(), 0u);
    EXPECT_EQ(device.GetSoundDataCache()->GetCount(), 0u);
    EXPECT_EQ(device.GetSoundCount(), 0u);
}

TEST(SoundVolume, AttenuationHalvesInStepsOfTenDecibels)
{
    struct Case
    {
        float volume;
        // In hundredths of a decibel: 0 is full level and -10000 is silence.
        int32_t attenuation;
    };
    // The value is 1000 times the base-2 logarithm of the volume, cut toward zero and held between
    // -10000 and 0. For 0.7 the logarithm is about -0.5146, giving -514.6 and then -514. For
    // 0.0009 it would be about -10118, so the floor applies. Volumes of zero or less and NaN have
    // no usable logarithm and count as silence.
    const Case cases[] = {
        {1.0f, 0},
        {2.0f, 0},
        {0.5f, -1000},
        {0.25f, -2000},
        {0.7f, -514},
        {0.001f, -9965},
        {0.0009f, -10000},
        {0.0f, -10000},
        {-1.0f, -10000},
        {std::numeric_limits<float>::quiet_NaN(), -10000},
        {std::numeric_limits<float>::infinity(), 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.volume);
        EXPECT_EQ(VolumeToAttenuation(c.volume), c.attenuation);
    }
}

TEST(SoundVolume, MasterVolumeReachesEveryLiveSound)
{
    ArchiveScope archive(SoundFiles());
    CMSoundDevice device;
    device.InitWithOutput(platform::AudioDevice::OpenLoopback(), 2, 44100, 16);
    CMResourceRef<CMSound> a(device.GetSoundCache()->GetSound(u"Sounds\\wind.ogg", 6));
    // Changed between the two loads: the sound already alive must be told, and the one made
    // afterwards must start with the current value.
    device.SetMasterVolume(0.5f);
    CMResourceRef<CMSound> b(device.GetSoundCache()->GetSound(u"Sounds\\down.wav", 0));
    EXPECT_EQ(a->GetMasterVolume(), 0.5f);
    EXPECT_EQ(b->GetMasterVolume(), 0.5f);
    device.SetMasterVolume(0.8f);
    EXPECT_EQ(a->GetMasterVolume(), 0.8f);
    EXPECT_EQ(b->GetMasterVolume(), 0.8f);
    EXPECT_EQ(device.GetMasterVolume(), 0.8f);
}

TEST(SoundFrequency, OnlySoundsWithFrequencyControlTakeOne)
{
    ArchiveScope archive(SoundFiles());
    CMSoundDevice device;
    device.InitWithOutput(platform::AudioDevice::OpenLoopback(), 2, 44100, 16);
    CMResourceRef<CMSound> plain(device.GetSoundCache()->GetSound(u"Sounds\\down.wav", 0));
    CMResourceRef<CMSound> pitched(device.GetSoundCache()->GetSound(u"Sounds\\down.wav", 2));
    // Until one is set, the frequency is the sample rate of the data.
    EXPECT_EQ(plain->GetFrequency(), 44100u);
    EXPECT_THROW(plain->SetFrequency(30000), CMExceptionSoundBuffer);
    pitched->SetFrequency(30000);
    EXPECT_EQ(pitched->GetFrequency(), 30000u);
    // Zero is accepted although the 99 below is refused as too low: it stands for the data's own
    // rate.
    pitched->SetFrequency(0);
    EXPECT_THROW(pitched->SetFrequency(99), CMExceptionSoundBuffer);
    EXPECT_THROW(pitched->SetFrequency(200001), CMExceptionSoundBuffer);
    // Positions lie inside the PCM (441 stereo frames of 16 bits).
    pitched->SetPosition(1760);
    // 441 frames of 4 bytes are 1764 bytes, so 1760 is the start of the last frame and 1764 is
    // already one past the end.
    EXPECT_THROW(pitched->SetPosition(1764), CMExceptionSoundBuffer);
}

} // namespace
