/*
 * Tests sound buffers by pulling mixed frames from a test mixer by hand and comparing samples,
 * status flags and result codes. The fixture owns the mixer and a device over it. Each test makes
 * buffers through that device, fills them under a lock, plays them and pulls an exact number of
 * output frames, so time advances only as far as the test asks. Output is interleaved stereo, so a
 * pull of n frames gives 2n samples. Faults such as lost buffers or a refused device are injected
 * through the mixer.
 */
#include "platform/audio/sound_buffer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "support/platform/audio_pull.h"

namespace {

namespace E = GxSysAudioError;

constexpr uint32_t kPlain = kGxSysSoundCtrlVolume | kGxSysSoundCtrlPan | kGxSysSoundCtrlFrequency |
                            kGxSysSoundCtrlPositionNotify | kGxSysSoundGetCurrentPosition2;

// Members are destroyed in reverse order, so the device goes before the mixer it was created over.
// Keep pull declared first.
struct SoundBufferTest : ::testing::Test {
    GxTestPullMixer pull;
    std::unique_ptr<GxSysSoundDevice> device = GxSysSoundDevice::Create(nullptr, pull.Mixer());

    std::unique_ptr<GxSysSoundBuffer> Make(const GxSysWaveFormat& format, uint32_t bytes,
                                           uint32_t flags = kPlain) {
        GxSysSoundBufferDesc desc;
        desc.flags = flags;
        desc.bytes = bytes;
        desc.format = format;
        GxSysAudioResult r = 1;
        auto b = device->CreateBuffer(desc, &r);
        EXPECT_EQ(r, E::kOk);
        return b;
    }

    // Writes 16-bit samples at the start of the buffer through one lock.
    static void Write(GxSysSoundBuffer& b, const std::vector<int16_t>& samples) {
        void* p = nullptr;
        uint32_t got = 0;
        // A failed ASSERT leaves only this helper, not the calling test. The copy length is what
        // Lock granted, so the write stays inside the locked region.
        ASSERT_EQ(b.Lock(0, static_cast<uint32_t>(samples.size() * 2), &p, &got), E::kOk);
        std::memcpy(p, samples.data(), got);
        ASSERT_EQ(b.Unlock(p, got), E::kOk);
    }
};

}  // namespace

TEST_F(SoundBufferTest, PlaysOnceFromTheCursorOrLoopsUntilStopped) {
    std::vector<int16_t> samples;
    // The 200 samples make 100 stereo frames, or 400 bytes, which fills the buffer exactly. They
    // run from 10 to 2000 with no zero among them, so silence after the sound can be told from the
    // sound itself.
    for (int16_t i = 1; i <= 200; ++i) samples.push_back(static_cast<int16_t>(i * 10));
    auto b = Make(GxSysMakePcmFormat(2, 44100, 16), 400);
    Write(*b, samples);

    ASSERT_EQ(b->Play(0, 0, 0), E::kOk);
    std::vector<int16_t> out = pull.Pull(150);
    EXPECT_EQ(std::vector<int16_t>(out.begin(), out.begin() + 200), samples);
    EXPECT_EQ(GxTestSoundLength(out), 100u);
    // Both start at 9 so that the zeros expected below can only come from the calls. After a
    // one-shot the play cursor is back at the start.
    uint32_t status = 9, play = 9;
    b->GetStatus(&status);
    EXPECT_EQ(status, 0u) << "a one-shot stops at its end";
    b->GetCurrentPosition(&play, nullptr);
    EXPECT_EQ(play, 0u);

    ASSERT_EQ(b->SetCurrentPosition(360), E::kOk);  // the last 10 frames, then around
    ASSERT_EQ(b->Play(0, 0, kGxSysSoundPlayLooping), E::kOk);
    out = pull.Pull(260);
    b->GetStatus(&status);
    EXPECT_EQ(status, kGxSysSoundStatusPlaying | kGxSysSoundStatusLooping);
    // Byte 360 is frame 90, or sample 180, so the first 20 samples come from the tail. Three full
    // passes bring the list to 620 samples, cut to the 520 that 260 pulled frames hold.
    std::vector<int16_t> expected(samples.begin() + 180, samples.end());
    for (int pass = 0; pass < 3; ++pass) expected.insert(expected.end(), samples.begin(), samples.end());
    expected.resize(520);
    EXPECT_EQ(out, expected);
    b->Stop();
    b->GetStatus(&status);
    EXPECT_EQ(status, 0u);
}

TEST_F(SoundBufferTest, VolumeIsInHundredthsOfADecibelAndPanLowersTheOtherSide) {
    struct Case {
        int32_t volume, pan;
        double left, right;
    };
    // Levels follow 10^(hundredths / 2000): -600 gives about 0.501, so 16000 becomes about 8019,
    // and -2000 gives 0.1, so 1600. A positive pan attenuates the left side and a negative one the
    // right: -4000 is 40 dB, which leaves 160 of 16000 on the right. The lowest volume, -10000, is
    // expected as silence.
    const Case cases[] = {
        {0, 0, 16000, 16000},   {-600, 0, 16000 * std::pow(10.0, -0.3), 16000 * std::pow(10.0, -0.3)},
        {-2000, 0, 1600, 1600}, {0, 2000, 1600, 16000},
        {0, -4000, 16000, 160}, {-10000, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "volume " << c.volume << " pan " << c.pan);
        auto b = Make(GxSysMakePcmFormat(1, 44100, 16), 200);
        Write(*b, std::vector<int16_t>(100, 16000));
        ASSERT_EQ(b->SetVolume(c.volume), E::kOk);
        ASSERT_EQ(b->SetPan(c.pan), E::kOk);
        b->Play(0, 0, 0);
        // The source is constant, so one frame is enough to read the level. Samples 4 and 5 are
        // the left and right of the third frame.
        std::vector<int16_t> out = pull.Pull(4);
        EXPECT_NEAR(out[4], c.left, 1.0);
        EXPECT_NEAR(out[5], c.right, 1.0);
    }
    // This buffer has only the volume control. A volume above 0 is refused because the range only
    // attenuates, and pan 0 is refused although it would change nothing, since the missing control
    // is what counts.
    auto b = Make(GxSysMakePcmFormat(1, 44100, 16), 200, kGxSysSoundCtrlVolume);
    EXPECT_EQ(b->SetVolume(1), E::kBufferInvalidParam);
    EXPECT_EQ(b->SetPan(0), E::kControlUnavailable) << "made without the pan control";
    EXPECT_EQ(b->SetNotificationPositions(nullptr, 0), E::kControlUnavailable);
}

TEST_F(SoundBufferTest, ALoopingBufferSignalsItsSixteenNotificationsInOrder) {
    // 16 segments of 1,000 frames; an event in the middle of each, as a
    // streaming buffer sets them up.
    const uint32_t segment = 4000;
    auto b = Make(GxSysMakePcmFormat(2, 44100, 16), 16 * segment);
    std::vector<std::unique_ptr<GxSysEvent>> events;
    std::vector<GxSysSoundNotify> positions;
    for (uint32_t j = 0; j < 16; ++j) {
        events.push_back(std::make_unique<GxSysEvent>());
        // Positions are byte offsets: 2002 for the first event, 6002 for the second, up to 62002
        // in a buffer of 64000 bytes. Each falls inside a frame rather than on its first byte, so
        // the buffer must signal when the frame holding the offset is passed.
        positions.push_back({segment / 2 + j * segment + 2, events.back().get()});
    }
    GxSysEvent stopped;
    positions.push_back({kGxSysSoundNotifyStop, &stopped});
    ASSERT_EQ(b->SetNotificationPositions(positions.data(), static_cast<uint32_t>(positions.size())), E::kOk);
    ASSERT_EQ(b->Play(0, 0, kGxSysSoundPlayLooping), E::kOk);
    EXPECT_EQ(b->SetNotificationPositions(positions.data(), 1), E::kBufferInvalidCall) << "not while playing";

    std::vector<int> order;
    for (int step = 0; step < 2 * 16 * 4; ++step) {  // two turns, a quarter segment at a time
        // 250 frames are 1000 bytes, so a step crosses at most one position and the recorded order
        // is the true one. The 128 steps cover 32000 frames, two full turns. The zero-timeout wait
        // also has to consume the signal, or an event would be recorded again on the next step.
        pull.Pull(250);
        for (int j = 0; j < 16; ++j) {
            if (GxSysWaitEvent(*events[static_cast<size_t>(j)], 0)) order.push_back(j);
        }
    }
    std::vector<int> expected;
    for (int turn = 0; turn < 2; ++turn) {
        for (int j = 0; j < 16; ++j) expected.push_back(j);
    }
    EXPECT_EQ(order, expected);
    // Wrapping around in a loop is not a stop. Only the explicit Stop below may set this event.
    EXPECT_FALSE(stopped.IsSet());
    b->Stop();
    EXPECT_TRUE(stopped.IsSet());
}

TEST_F(SoundBufferTest, ALostBufferRefusesUntilRestored) {
    auto b = Make(GxSysMakePcmFormat(2, 44100, 16), 400);
    b->Play(0, 0, kGxSysSoundPlayLooping);
    // The count of 2 makes the next two Restore calls fail and the third succeed. Until then Lock
    // and Play are refused as well, and the status shows the loss in place of the playing and
    // looping flags.
    GxSysSoundLoseBuffers(pull.Mixer(), 2);
    uint32_t status = 0;
    b->GetStatus(&status);
    EXPECT_EQ(status, kGxSysSoundStatusBufferLost);
    void* p = nullptr;
    uint32_t got = 0;
    EXPECT_EQ(b->Lock(0, 4, &p, &got), E::kBufferLost);
    EXPECT_EQ(b->Play(0, 0, 0), E::kBufferLost);
    EXPECT_EQ(b->Restore(), E::kBufferLost);
    EXPECT_EQ(b->Restore(), E::kBufferLost);
    EXPECT_EQ(b->Restore(), E::kOk);
    // Restoring does not resume playback: the looping play from before the loss is gone and needs
    // a new Play.
    b->GetStatus(&status);
    EXPECT_EQ(status, 0u);
    EXPECT_EQ(b->Lock(0, 4, &p, &got), E::kOk);
    // Bytes 398 to 401 would run past the 400-byte end. The lock returns a single pointer, so it
    // refuses such a range instead of wrapping around.
    EXPECT_EQ(b->Lock(398, 4, &p, &got), E::kBufferInvalidParam) << "one region only";
}

TEST_F(SoundBufferTest, FrequencyChangesThePitch) {
    auto b = Make(GxSysMakePcmFormat(1, 22050, 16), 2000);
    Write(*b, std::vector<int16_t>(1000, 1000));
    ASSERT_EQ(b->SetFrequency(44100), E::kOk);
    b->Play(0, 0, 0);
    // At its own 22050 Hz the 1000 frames would last 2000 output frames. At 44100 Hz they are read
    // one for one and last 1000.
    EXPECT_EQ(GxTestSoundLength(pull.Pull(3000)), 1000u);
    uint32_t f = 0;
    // Zero is not an error but a request for the format's own rate, whereas 50 is refused as out
    // of range.
    b->SetFrequency(0);
    b->GetFrequency(&f);
    EXPECT_EQ(f, 22050u);
    EXPECT_EQ(b->SetFrequency(50), E::kBufferInvalidParam);
}

TEST_F(SoundBufferTest, PositionalBuffersFollowTheListenerAndDeferredChanges) {
    const uint32_t flags = kGxSysSoundCtrl3D | kGxSysSoundCtrlVolume | kGxSysSoundMute3DAtMaxDistance;
    GxSysSoundBufferDesc stereo;
    stereo.flags = flags;
    stereo.bytes = 400;
    stereo.format = GxSysMakePcmFormat(2, 44100, 16);
    GxSysAudioResult r = 0;
    EXPECT_EQ(device->CreateBuffer(stereo, &r), nullptr);
    EXPECT_EQ(r, E::kBufferInvalidParam) << "positional buffers are mono";

    auto b = Make(GxSysMakePcmFormat(1, 44100, 16), 20000, flags);
    Write(*b, std::vector<int16_t>(10000, 10000));
    GxSysSound3DParams p;
    ASSERT_EQ(b->Get3DParameters(p), E::kOk);
    p.minDistance = 100.0f;
    p.maxDistance = 500.0f;
    p.position = {200.0f, 0.0f, 0.0f};  // to the right, twice the minimum distance
    ASSERT_EQ(b->Set3DParameters(p, kGxSysSound3DDeferred), E::kOk);
    b->Play(0, 0, kGxSysSoundPlayLooping);
    std::vector<int16_t> out = pull.Pull(1);
    // With the new position still pending the sound is centred, and each side gets 10000 × √0.5,
    // about 7071, so that the power of both sides together stays constant.
    const double centre = 10000 * std::sqrt(0.5);
    EXPECT_NEAR(out[0], centre, 2.0) << "deferred: not applied yet";

    auto primary = device->CreatePrimaryBuffer(kGxSysSoundCtrl3D);
    GxSysSoundListener* listener = primary->GetListener();
    ASSERT_NE(listener, nullptr);
    ASSERT_EQ(listener->CommitDeferredSettings(), E::kOk);
    out = pull.Pull(1);
    EXPECT_NEAR(out[0], 0.0, 2.0);
    // The level falls as minimum distance over distance: 100 / 200 halves 10000 to 5000. The
    // commit on the primary buffer's listener is what applies the buffer's deferred parameters.
    EXPECT_NEAR(out[1], 5000.0, 2.0) << "half the level at twice the distance, all to the right";

    // Facing along +x puts the source straight ahead, so the 5000 is shared equally, about 3536 a
    // side. Distance, and with it the attenuation, is unchanged.
    listener->SetOrientation({1.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f}, kGxSysSound3DImmediate);  // face it
    out = pull.Pull(1);
    EXPECT_NEAR(out[0], 5000 * std::sqrt(0.5), 2.0);
    EXPECT_NEAR(out[1], 5000 * std::sqrt(0.5), 2.0);

    listener->SetPosition({-400.0f, 0.0f, 0.0f}, kGxSysSound3DImmediate);  // 600 away: past the maximum
    EXPECT_EQ(GxTestSoundLength(pull.Pull(4)), 0u) << "muted at the maximum distance";

    // An inside cone wider than the outside one is contradictory and refused.
    p.outsideConeAngle = 10;
    p.insideConeAngle = 20;
    EXPECT_EQ(b->Set3DParameters(p, kGxSysSound3DImmediate), E::kBufferInvalidParam);
    auto plain = Make(GxSysMakePcmFormat(1, 44100, 16), 200);
    EXPECT_EQ(plain->Get3DParameters(p), E::kControlUnavailable);
}

TEST_F(SoundBufferTest, CooperativeLevelsCanBeRefused) {
    // The fault is a bit mask indexed by level, so only the priority level is refused and the
    // normal one still works.
    pull.Mixer().Faults().refusedCooperativeLevels = 1u << kGxSysSoundLevelPriority;
    EXPECT_NE(device->SetCooperativeLevel(kGxSysSoundLevelPriority), E::kOk);
    EXPECT_EQ(device->SetCooperativeLevel(kGxSysSoundLevelNormal), E::kOk);
    GxSysSoundCaps caps;
    ASSERT_EQ(device->GetCaps(caps), E::kOk);
    EXPECT_TRUE(caps.flags & kGxSysSoundCapsSecondary16Bit);
    EXPECT_EQ(caps.maxSecondarySampleRate, 200000u);

    // The fixture's device was created before this fault was set, so only the new Create below
    // fails.
    pull.Mixer().Faults().refuseDeviceOpen = true;
    GxSysAudioResult r = 0;
    EXPECT_EQ(GxSysSoundDevice::Create(&r, pull.Mixer()), nullptr);
    EXPECT_EQ(r, E::kNoDriver);
}
