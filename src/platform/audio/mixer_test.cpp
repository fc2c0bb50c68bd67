#include "platform/audio/mixer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/audio/sound_buffer.h"
#include "platform/audio/voice.h"

// The device path with SDL's dummy driver: the output opens with the first
// user, the driver's thread pulls mixed frames, the tap sees them, and the
// device closes with the last user.
TEST(AudioMixerTest, DeviceModeMixesOnTheDriversThreadAndTheTapSeesIt) {
    GxSysAudioMixer mixer(GxSysAudioMixer::Mode::Device);
    std::mutex m;
    std::condition_variable cv;
    size_t frames = 0, loud = 0;
    mixer.SetCaptureTap([&](const int16_t* out, uint32_t count) {
        std::lock_guard<std::mutex> lock(m);
        frames += count;
        for (uint32_t i = 0; i < count; ++i) loud += out[2 * i] == 1234 && out[2 * i + 1] == -1234;
        cv.notify_all();
    });
    int16_t pull[4];
    EXPECT_FALSE(mixer.Pull(pull, 2)) << "no pulling while a device pulls";

    {
        GxSysAudioEngine engine(mixer);
        auto master = engine.CreateMasteringVoice();
        ASSERT_NE(master, nullptr) << "the dummy driver opens";
        EXPECT_TRUE(mixer.IsDeviceOpen());
        std::vector<int16_t> samples;
        for (int i = 0; i < 4000; ++i) {
            samples.push_back(1234);
            samples.push_back(-1234);
        }
        auto voice = engine.CreateSourceVoice(GxSysMakePcmFormat(2, 44100, 16), 2.0f, nullptr);
        GxSysAudioPiece piece;
        piece.bytes = static_cast<uint32_t>(samples.size() * 2);
        piece.data = reinterpret_cast<const uint8_t*>(samples.data());
        ASSERT_EQ(voice->SubmitSourceBuffer(piece), GxSysAudioError::kOk);
        voice->Start();
        std::unique_lock<std::mutex> lock(m);
        EXPECT_TRUE(cv.wait_for(lock, std::chrono::seconds(10), [&] { return loud >= 4000; }))
            << frames << " frames mixed, " << loud << " of them the voice's";
        lock.unlock();
        voice.reset();
    }
    EXPECT_FALSE(mixer.IsDeviceOpen()) << "closed with its last user";
    mixer.SetCaptureTap(nullptr);
}

// A silent game mixes nothing: the device opens paused, a started voice with
// something queued resumes it, it pauses again once the voice ran dry, a voice
// fed again resumes it, and so does a ring buffer's play.
TEST(AudioMixerTest, TheDevicePausesWhileNothingPlaysAndResumesAtTheNextPlay) {
    GxSysAudioMixer mixer(GxSysAudioMixer::Mode::Device);
    std::mutex m;
    std::condition_variable cv;
    size_t loud = 0, mixed = 0;
    mixer.SetCaptureTap([&](const int16_t* out, uint32_t count) {
        std::lock_guard<std::mutex> lock(m);
        mixed += count;
        for (uint32_t i = 0; i < count; ++i) loud += out[2 * i] == 1234;
        cv.notify_all();
    });
    auto waitFor = [&](auto done) {
        std::unique_lock<std::mutex> lock(m);
        return cv.wait_for(lock, std::chrono::seconds(10), [&] { return done(loud); });
    };
    // Paused is reached on the device's thread, after the render the tap saw.
    // and a paused device mixes nothing more, not even silence.
    auto waitPaused = [&] {
        for (int i = 0; i < 1000 && !mixer.IsDevicePaused(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        if (!mixer.IsDevicePaused()) return false;
        size_t before = 0;
        {
            std::lock_guard<std::mutex> lock(m);
            before = mixed;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        std::lock_guard<std::mutex> lock(m);
        return mixed == before;
    };
    std::vector<int16_t> samples(2000, 1234);  // 1000 stereo frames
    GxSysAudioPiece piece;
    piece.bytes = static_cast<uint32_t>(samples.size() * 2);
    piece.data = reinterpret_cast<const uint8_t*>(samples.data());

    GxSysAudioEngine engine(mixer);
    auto master = engine.CreateMasteringVoice();
    ASSERT_NE(master, nullptr);
    EXPECT_TRUE(mixer.IsDevicePaused()) << "nothing plays yet";
    auto voice = engine.CreateSourceVoice(GxSysMakePcmFormat(2, 44100, 16), 2.0f, nullptr);
    voice->Start();
    EXPECT_TRUE(mixer.IsDevicePaused()) << "started, but nothing queued";

    ASSERT_EQ(voice->SubmitSourceBuffer(piece), GxSysAudioError::kOk);
    EXPECT_FALSE(mixer.IsDevicePaused());
    EXPECT_TRUE(waitFor([](size_t n) { return n >= 990; }));
    ASSERT_TRUE(waitPaused()) << "the voice ran dry";

    ASSERT_EQ(voice->SubmitSourceBuffer(piece), GxSysAudioError::kOk);
    EXPECT_TRUE(waitFor([](size_t n) { return n >= 1980; })) << "fed again, it resumes";
    ASSERT_TRUE(waitPaused());
    voice.reset();

    auto device = GxSysSoundDevice::Create(nullptr, mixer);
    GxSysSoundBufferDesc desc;
    desc.flags = kGxSysSoundCtrlVolume;
    desc.bytes = piece.bytes;
    desc.format = GxSysMakePcmFormat(2, 44100, 16);
    auto buffer = device->CreateBuffer(desc, nullptr);
    ASSERT_NE(buffer, nullptr);
    void* p = nullptr;
    uint32_t got = 0;
    ASSERT_EQ(buffer->Lock(0, piece.bytes, &p, &got), GxSysAudioError::kOk);
    std::memcpy(p, samples.data(), got);
    buffer->Unlock(p, got);
    EXPECT_TRUE(waitPaused()) << "a buffer that does not play leaves it paused";
    ASSERT_EQ(buffer->Play(0, 0, 0), GxSysAudioError::kOk);
    EXPECT_TRUE(waitFor([](size_t n) { return n >= 2970; })) << "a play resumes it";
    EXPECT_TRUE(waitPaused());
    mixer.SetCaptureTap(nullptr);
}

// A device left paused for long is closed at its owner's asking, so no sound
// thread wakes while the game is silent; the next play opens it again and is
// heard whole.
TEST(AudioMixerTest, ADevicePausedForLongIsSuspendedAndTheNextPlayOpensItAgain) {
    GxSysAudioMixer mixer(GxSysAudioMixer::Mode::Device);
    std::mutex m;
    std::condition_variable cv;
    size_t loud = 0;
    mixer.SetCaptureTap([&](const int16_t* out, uint32_t count) {
        std::lock_guard<std::mutex> lock(m);
        for (uint32_t i = 0; i < count; ++i) loud += out[2 * i] == 1234;
        cv.notify_all();
    });
    auto waitLoud = [&](size_t n) {
        std::unique_lock<std::mutex> lock(m);
        return cv.wait_for(lock, std::chrono::seconds(10), [&] { return loud >= n; });
    };
    auto waitPaused = [&] {
        for (int i = 0; i < 1000 && !mixer.IsDevicePaused(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        return mixer.IsDevicePaused();
    };
    std::vector<int16_t> samples(2000, 1234);
    GxSysAudioPiece piece;
    piece.bytes = static_cast<uint32_t>(samples.size() * 2);
    piece.data = reinterpret_cast<const uint8_t*>(samples.data());

    EXPECT_EQ(mixer.SuspendIfIdle(0), -1) << "no device yet";
    GxSysAudioEngine engine(mixer);
    auto master = engine.CreateMasteringVoice();
    ASSERT_NE(master, nullptr);
    auto voice = engine.CreateSourceVoice(GxSysMakePcmFormat(2, 44100, 16), 2.0f, nullptr);
    voice->Start();

    // Paused just now: not yet idle for an hour; the wait left is told.
    ASSERT_TRUE(waitPaused());
    const int32_t left = mixer.SuspendIfIdle(3'600'000);
    EXPECT_GT(left, 3'500'000);
    EXPECT_LE(left, 3'600'000);
    EXPECT_FALSE(mixer.IsDeviceSuspended());

    EXPECT_EQ(mixer.SuspendIfIdle(0), -1) << "closed now: nothing more to ask";
    EXPECT_TRUE(mixer.IsDeviceSuspended());
    EXPECT_TRUE(mixer.IsDeviceOpen()) << "still attached";
    EXPECT_EQ(mixer.SuspendIfIdle(0), -1);

    ASSERT_EQ(voice->SubmitSourceBuffer(piece), GxSysAudioError::kOk);
    EXPECT_FALSE(mixer.IsDeviceSuspended());
    EXPECT_TRUE(waitLoud(990)) << "the play after the suspend is heard";
    ASSERT_TRUE(waitPaused());
    EXPECT_EQ(mixer.SuspendIfIdle(0), -1);
    EXPECT_TRUE(mixer.IsDeviceSuspended());

    mixer.SetCaptureTap(nullptr);
}
