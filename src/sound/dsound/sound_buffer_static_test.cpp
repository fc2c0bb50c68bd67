/*
 * Plays static sound buffers through a mixer that the tests pull by hand and compares the output
 * with the samples that went in. The fixture writes the same 300 values as a stereo and as a mono
 * file and installs a sound device on that mixer; a test then opens a source, creates a buffer
 * from it, plays it and pulls output frames. Because the test decides how many frames are pulled,
 * whole outputs can be compared value by value. The device and the slight-error switch are global,
 * so the fixture sets them before each test and takes them back afterwards.
 */
#include "sound/dsound/sound_buffer_static.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/log.h"
#include "sound/decode/sound_cache.h"
#include "sound/decode/sound_loader_memory.h"
#include "sound/decode/sound_loader_wav.h"
#include "sound/dsound/sound_device.h"
#include "support/foundation/game_folder.h"
#include "support/foundation/log_capture.h"
#include "support/foundation/wav_writer.h"
#include "support/platform/audio_pull.h"
#include "support/platform/sound_signal.h"

namespace {

struct SoundBufferStaticTest : ::testing::Test {
    GxTestGameFolder game;
    GxTestPullMixer pull;
    GxTestLogCapture log;
    std::vector<int16_t> samples;

    SoundBufferStaticTest() {
        // Slight errors must not be skipped here, as some tests look for their text in the log.
        GxSetSkipSlightError(false);
        GxSoundSetDevice(GxSysSoundDevice::Create(nullptr, pull.Mixer()));
        // A ramp from -7000 to 7950 in steps of 50. Each value occurs once, so a wrong start or a
        // lost frame shows up in a comparison. As stereo the values make 150 frames, as mono 300;
        // both take 600 bytes.
        for (int i = 0; i < 300; ++i) samples.push_back(static_cast<int16_t>(i * 50 - 7000));
        game.Write("se/beep.wav", GxTestWavWriter(2, 44100, 16).Data(GxTestPcm16(samples)).Build());
        game.Write("se/mono.wav", GxTestWavWriter(1, 44100, 16).Data(GxTestPcm16(samples)).Build());
    }
    ~SoundBufferStaticTest() override {
        GxSetSkipSlightError(true);
        // The device goes while the mixer it was made on still exists, since the members end only
        // after this body.
        GxSoundSetDevice(nullptr);
    }
};

}  // namespace

TEST_F(SoundBufferStaticTest, PlaysOnceUnlessTheLoopCountIsMinusOne) {
    GxSoundLoaderWav wav;
    ASSERT_TRUE(wav.Open(u"se/beep.wav"));
    GxSoundBufferStatic buffer;
    ASSERT_TRUE(buffer.Create(&wav, false));
    EXPECT_EQ(buffer.GetBufferBytes(), 600u);

    struct Case {
        int32_t loops;
        uint32_t start;
        bool endless;
    };
    // The start counts frames, so 100 skips 200 stereo values and leaves 50 frames to hear. The
    // count of 3 shows that a positive count is reported back but still plays once.
    for (const Case& c : {Case{0, 0, false}, Case{3, 0, false}, Case{-1, 0, true}, Case{0, 100, false}}) {
        SCOPED_TRACE(c.loops);
        ASSERT_TRUE(buffer.PlayWith(c.loops, 0, c.start, 0, 0));
        EXPECT_EQ(buffer.GetLoopCount(), c.loops);
        // 800 stereo frames are 1600 values, more than five passes of the 300, so the endless case
        // has to wrap and the others have to end in silence.
        std::vector<int16_t> out = pull.Pull(800);
        std::vector<int16_t> expected(samples.begin() + 2 * c.start, samples.end());
        while (c.endless && expected.size() < 1600)
            expected.insert(expected.end(), samples.begin(), samples.end());
        expected.resize(1600, 0);
        EXPECT_EQ(out, expected);
        EXPECT_EQ(buffer.IsPlaying(), c.endless);
        buffer.Stop();
        EXPECT_FALSE(buffer.IsPlaying());
    }
}

TEST_F(SoundBufferStaticTest, ARangeIsCutAtTheEndOfTheSound) {
    GxWavData data;
    ASSERT_TRUE(data.Load(GxWString(u"se/mono.wav")));
    GxSoundLoaderMemory memory;
    ASSERT_TRUE(memory.Open(&data));
    GxSoundBufferStatic buffer;
    EXPECT_FALSE(buffer.CreateRange(&memory, false, 301, 10)) << "starts beyond the sound";
    // Frame 299 is the last one, so a range from 300 is empty and is refused like one that starts
    // further out.
    EXPECT_FALSE(buffer.CreateRange(&memory, false, 300, 10)) << "nothing left";
    // Only 50 of the 1000 frames asked for remain after frame 250; at 2 bytes each they give the
    // 100 bytes expected below.
    ASSERT_TRUE(buffer.CreateRange(&memory, false, 250, 1000));
    EXPECT_EQ(buffer.GetBufferBytes(), 100u);
    ASSERT_TRUE(buffer.Play(0, 0, 0));
    // The output is stereo even for a mono sound, so one channel is picked. The ten frames pulled
    // beyond the 50 must be silent.
    std::vector<int16_t> left = GxTestChannel(pull.Pull(60), 0);
    std::vector<int16_t> expected(samples.begin() + 250, samples.end());
    expected.resize(60, 0);
    EXPECT_EQ(left, expected);
}

TEST_F(SoundBufferStaticTest, VolumePanAndPositionalValues) {
    GxSoundLoaderWav mono, stereo;
    ASSERT_TRUE(mono.Open(u"se/mono.wav"));
    ASSERT_TRUE(stereo.Open(u"se/beep.wav"));
    GxSoundBufferStatic flat, positional;
    // Asking for a positional buffer with a stereo sound is no error: the buffer is made, but
    // flat, so it keeps its pan.
    ASSERT_TRUE(flat.Create(&stereo, true));
    EXPECT_FALSE(flat.Set3DPosition({1.0f, 2.0f, 3.0f})) << "a stereo sound is never positional";
    ASSERT_TRUE(flat.SetVolume(-2000));
    int32_t v = 0;
    ASSERT_TRUE(flat.GetVolume(&v));
    EXPECT_EQ(v, -2000);
    ASSERT_TRUE(flat.SetPan(500));
    ASSERT_TRUE(flat.GetPan(&v));
    EXPECT_EQ(v, 500);

    ASSERT_TRUE(positional.Create(&mono, true));
    EXPECT_FALSE(positional.SetPan(100)) << "positional buffers have no pan";
    ASSERT_TRUE(positional.Set3DPosition({200.0f, 0.0f, 0.0f}));
    GxVector3 p;
    ASSERT_TRUE(positional.Get3DPosition(&p));
    EXPECT_EQ(p, GxVector3(200.0f, 0.0f, 0.0f));
    float untouched = -1.0f;
    EXPECT_TRUE(positional.GetMinDistance(&untouched));
    EXPECT_EQ(untouched, -1.0f);
    // The inner angle of 90 is wider than the outer one of 45, which is refused and logged.
    EXPECT_FALSE(positional.SetConeAngle(90, 45));
    EXPECT_TRUE(log.HasSlightError(
        u"Error/GxSoundBufferStatic::::SetConeAngle OutAngleはInAngle以上である必要があります\n"));
    ASSERT_TRUE(positional.Commit3D(true));
    ASSERT_TRUE(positional.Play(0, 0, 0));
    std::vector<int16_t> out = pull.Pull(40);
    // Twice the minimum distance of 100, to the right: half the level, right only.
    EXPECT_EQ(out[2 * 30], 0);
    // Left and right alternate, so this is the right value of frame 30. Its sample is 30 * 50 -
    // 7000 = -5500, which makes about -2750 at half the level; the tolerance of 1 allows for
    // rounding.
    EXPECT_NEAR(out[2 * 30 + 1], samples[30] / 2.0, 1.0);
}

TEST_F(SoundBufferStaticTest, FailuresWithoutADeviceOrWithABadSound) {
    GxSoundLoaderWav wav;
    ASSERT_TRUE(wav.Open(u"se/beep.wav"));
    GxSoundBufferStatic buffer;
    EXPECT_FALSE(buffer.Play(0, 0, 0)) << "no buffer yet";
    EXPECT_EQ(buffer.GetLoopCount(), 0);

    // Sixty bytes are ten frames of six bytes. The source itself opens such a file, so the refusal
    // comes only when the buffer is made.
    game.Write("se/wide.wav", GxTestWavWriter(2, 44100, 24).Data(std::string(60, '\0')).Build());
    GxSoundLoaderWav wide;
    ASSERT_TRUE(wide.Open(u"se/wide.wav"));
    EXPECT_FALSE(buffer.Create(&wide, false)) << "24-bit samples cannot be played";
    EXPECT_TRUE(
        log.HasSlightError(u"Error/GxSoundBufferStatic::Create セカンダリバッファ作成に失敗しました\n"));

    ASSERT_TRUE(buffer.Create(&wav, false));
    // The loss follows a successful Create, so the play fails on the buffer itself. Unlike the
    // streaming buffer, this one is not restored by a play.
    GxSysSoundLoseBuffers(pull.Mixer(), 0);
    EXPECT_FALSE(buffer.Play(0, 0, 0));
    EXPECT_TRUE(log.HasSlightError(u"Error/GxSoundBufferStatic::Play 失敗 88780096\n"));

    // The buffer is still held at this point, yet its calls must fail without a device, while
    // ReleaseBuffer still has to clear it.
    GxSoundSetDevice(nullptr);
    EXPECT_FALSE(buffer.SetVolume(0));
    EXPECT_FALSE(buffer.IsPlaying());
    EXPECT_FALSE(buffer.Create(&wav, false));
    buffer.ReleaseBuffer();
    EXPECT_EQ(buffer.GetBufferBytes(), 0u);
}

// A sound in the cache is taken by a memory source: a purge while the source
// is open leaves it, and the static buffer copies the samples for itself.
TEST_F(SoundBufferStaticTest, ACachedSoundSurvivesAPurgeWhileASourceReadsIt) {
    GxSoundCache cache;
    GxWavData* data = cache.Get(u"se/beep.wav");
    ASSERT_NE(data, nullptr);
    GxSoundLoaderMemory memory;
    ASSERT_TRUE(memory.Open(data));
    // Gives up the cache's hold by name, so that the open source is what keeps the purge from
    // succeeding.
    cache.ReleaseByName(u"se/beep.wav");
    EXPECT_FALSE(cache.Purge());
    GxSoundBufferStatic buffer;
    ASSERT_TRUE(buffer.Create(&memory, false));
    memory.Close();
    // The cached data must not be used after this purge, so the play below can draw only on the
    // buffer's own copy.
    EXPECT_TRUE(cache.Purge());
    ASSERT_TRUE(buffer.Play(0, 0, 0));
    EXPECT_EQ(pull.Pull(150), samples);
}
