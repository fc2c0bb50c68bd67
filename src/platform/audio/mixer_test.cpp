#include "platform/audio/mixer.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>
#include <vector>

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
