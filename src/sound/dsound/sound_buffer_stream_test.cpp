#include "sound/dsound/sound_buffer_stream.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "foundation/log.h"
#include "sound/decode/sound_loader_memory.h"
#include "sound/decode/wav_data.h"
#include "sound/dsound/sound_device.h"
#include "support/foundation/log_capture.h"
#include "support/platform/audio_pull.h"
#include "support/platform/fake_clock.h"

namespace {

// A decoded sound whose frame f holds level(f) in every channel (8-bit
// samples get its top byte, centred).
std::unique_ptr<GxWavData> MakeSound(const GxSysWaveFormat& format, uint32_t frames,
                                     const std::function<int16_t(uint32_t)>& level) {
    auto data = std::make_unique<GxWavData>();
    EXPECT_TRUE(data->Create(GxWString(u"test.wav"), format, frames * format.blockAlign));
    uint8_t* p = data->GetData();
    for (uint32_t f = 0; f < frames; ++f) {
        const int16_t v = level(f);
        for (uint16_t c = 0; c < format.channels; ++c) {
            if (format.bitsPerSample == 8) {
                *p++ = static_cast<uint8_t>((v >> 8) + 128);
            } else {
                *p++ = static_cast<uint8_t>(v & 0xFF);
                *p++ = static_cast<uint8_t>((v >> 8) & 0xFF);
            }
        }
    }
    return data;
}

// A decoder that passes another one's data through and can hold a read on
// the stream thread until the test lets it go, as a thread delayed by the
// system would be.
class GatedLoader final : public GxSoundLoaderBase {
public:
    explicit GatedLoader(GxSoundLoaderBase& inner) : m_Inner(inner) {}

    void Hold() {
        std::lock_guard<std::mutex> lock(m_Mutex);
        m_Held = true;
    }
    // Until a read waits at the gate.
    bool WaitUntilBlocked() {
        std::unique_lock<std::mutex> lock(m_Mutex);
        return m_Changed.wait_for(lock, std::chrono::seconds(10), [this] { return m_Blocked; });
    }
    void Let() {
        std::lock_guard<std::mutex> lock(m_Mutex);
        m_Held = false;
        m_Changed.notify_all();
    }
    int32_t ReadsDone() const { return m_ReadsDone; }
    // Lets a held read go when a test ends early, before the buffer closes.
    struct Opener {
        GatedLoader& gate;
        ~Opener() { gate.Let(); }
    };

    bool Read(void* buffer, uint32_t bytes, uint32_t* bytesRead) override {
        {
            std::unique_lock<std::mutex> lock(m_Mutex);
            if (m_Held) {
                m_Blocked = true;
                m_Changed.notify_all();
                m_Changed.wait(lock, [this] { return !m_Held; });
                m_Blocked = false;
            }
        }
        const bool ok = m_Inner.Read(buffer, bytes, bytesRead);
        ++m_ReadsDone;
        return ok;
    }
    bool IsOpen() const override { return m_Inner.IsOpen(); }
    bool SeekSample(uint32_t frame) override { return m_Inner.SeekSample(frame); }
    uint32_t TellSample() override { return m_Inner.TellSample(); }
    bool IsEndOfData() const override { return m_Inner.IsEndOfData(); }
    GxSysWaveFormat* GetFormat(GxSysWaveFormat* out) const override { return m_Inner.GetFormat(out); }
    uint32_t GetTotalSamples() const override { return m_Inner.GetTotalSamples(); }
    uint32_t GetTotalBytes() const override { return m_Inner.GetTotalBytes(); }

private:
    GxSoundLoaderBase& m_Inner;
    std::mutex m_Mutex;
    std::condition_variable m_Changed;
    bool m_Held = false;
    bool m_Blocked = false;
    std::atomic<int32_t> m_ReadsDone{0};
};

constexpr uint32_t kSegmentFrames = 11025;  // a quarter second at 44,100 Hz

// A mono sound of 40 segments, read through a gate into a stream buffer.
// The members end in reverse: a held read is let go before the buffer
// closes, and the buffer closes before its decoder goes.
struct GatedStream {
    explicit GatedStream(const std::function<int16_t(uint32_t)>& level)
        : data(MakeSound(GxSysMakePcmFormat(1, 44100, 16), 40 * kSegmentFrames, level)) {}
    // Opens the sound and plays it once from its start; false when a step fails.
    bool Play() {
        return memory.Open(data.get()) && buffer.Create(&decoder, false) && buffer.Play(0, 0, 0, 0);
    }

    std::unique_ptr<GxWavData> data;
    GxSoundLoaderMemory memory;
    GatedLoader decoder{memory};
    GxSoundBufferStream buffer;
    GatedLoader::Opener opener{decoder};
};

struct SoundBufferStreamTest : ::testing::Test {
    GxTestPullMixer pull;
    GxFakeClock clock;
    GxTestLogCapture log;
    uint32_t pulled = 0;  // output frames pulled since the last Restart

    SoundBufferStreamTest() {
        GxSetSkipSlightError(false);
        GxSoundSetDevice(GxSysSoundDevice::Create(nullptr, pull.Mixer()));
    }
    ~SoundBufferStreamTest() override {
        GxSetSkipSlightError(true);
        GxSoundSetDevice(nullptr);
    }

    // Pulls up to output frame `frame`, letting the stream thread keep up as
    // it would in real time.
    std::vector<int16_t> PullTo(GxSoundBufferStream& buffer, uint32_t frame, uint32_t step = 1000) {
        std::vector<int16_t> out;
        if (frame > pulled) out = pull.PullSettled(frame - pulled, step, buffer.GetNotifyEvent());
        pulled = std::max(pulled, frame);
        return out;
    }
};

}  // namespace

TEST_F(SoundBufferStreamTest, SegmentsAreAQuarterSecondAndRefillingStartsAfterSegmentZero) {
    struct Case {
        GxSysWaveFormat format;
        uint32_t segmentBytes;
    };
    const Case cases[] = {
        {GxSysMakePcmFormat(2, 44100, 16), 44100},
        {GxSysMakePcmFormat(1, 22050, 8), 5512},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.format.samplesPerSec);
        const uint32_t segmentFrames = c.segmentBytes / c.format.blockAlign;
        std::unique_ptr<GxWavData> data =
            MakeSound(c.format, 40 * segmentFrames, [](uint32_t) { return 4000; });
        GxSoundLoaderMemory decoder;
        ASSERT_TRUE(decoder.Open(data.get()));
        GxSoundBufferStream buffer;
        ASSERT_TRUE(buffer.Create(&decoder, false));
        EXPECT_EQ(buffer.GetSegmentBytes(), c.segmentBytes);
        EXPECT_EQ(buffer.GetBufferBytes(), 16 * c.segmentBytes);
        EXPECT_EQ(buffer.GetTotalBytes(), 40 * c.segmentBytes);

        pulled = 0;
        ASSERT_TRUE(buffer.Play(0, 0, 0, 0));
        EXPECT_EQ(decoder.TellSample(), 16 * segmentFrames) << "the play fills the whole buffer";
        // Output frames per frame of the sound.
        const uint32_t ratio = 44100 / c.format.samplesPerSec;
        const uint32_t middleOfSegment1 = ratio * (segmentFrames + segmentFrames / 2);
        PullTo(buffer, middleOfSegment1 - 8);
        EXPECT_EQ(decoder.TellSample(), 16 * segmentFrames)
            << "passing the middle of segment 0 refills nothing";
        PullTo(buffer, middleOfSegment1 + 8);
        EXPECT_EQ(decoder.TellSample(), 17 * segmentFrames) << "the middle of segment 1 refills segment 0";
        EXPECT_TRUE(buffer.IsPlaying());
        buffer.Close();
        EXPECT_FALSE(buffer.IsPlaying());
    }
}

// The stream's quarter seconds have the levels 100, 200, 300, ..., so each
// buffer segment shows which part of the stream was last written into it.
TEST_F(SoundBufferStreamTest, AThreadDelayedPastFourSegmentsRefillsOnlyTheLastFour) {
    GatedStream stream(
        [](uint32_t frame) { return static_cast<int16_t>(100 * (frame / kSegmentFrames + 1)); });
    ASSERT_TRUE(stream.Play());
    GatedLoader& decoder = stream.decoder;
    GxSoundBufferStream& buffer = stream.buffer;

    PullTo(buffer, 2 * kSegmentFrames);  // segment 0 refilled with the stream's 17th quarter
    decoder.Hold();
    pull.Pull(kSegmentFrames / 2 + 10);  // the middle of segment 2: segment 1 is being refilled
    ASSERT_TRUE(decoder.WaitUntilBlocked());
    // The cursor moves on to segment 7 while the thread waits.
    pull.Pull(5 * kSegmentFrames);
    pulled = 7 * kSegmentFrames + kSegmentFrames / 2 + 10;
    decoder.Let();
    ASSERT_TRUE(buffer.GetNotifyEvent().WaitUntilDrained(5000));
    EXPECT_EQ(stream.memory.TellSample(), 22 * kSegmentFrames) << "segments 0, 1 and then only 3 to 6";

    // The second turn plays what each segment holds.
    const uint32_t from = pulled;
    std::vector<int16_t> left = GxTestChannel(PullTo(buffer, 16 * kSegmentFrames + 7 * kSegmentFrames), 0);
    auto levelOfSegment = [&](uint32_t segment) {
        return left[16 * kSegmentFrames + segment * kSegmentFrames + kSegmentFrames / 2 - from];
    };
    EXPECT_EQ(levelOfSegment(0), 1700);
    EXPECT_EQ(levelOfSegment(1), 1800);
    EXPECT_EQ(levelOfSegment(2), 300) << "not refilled: the first turn's data plays again";
    EXPECT_EQ(levelOfSegment(3), 1900);
    EXPECT_EQ(levelOfSegment(6), 2200);
}

TEST_F(SoundBufferStreamTest, ASoundShorterThanTheBufferStopsOnceItsLastSampleHasBeenPlayed) {
    const GxSysWaveFormat format = GxSysMakePcmFormat(2, 44100, 16);
    const uint32_t frames = 2 * kSegmentFrames + 3 * kSegmentFrames / 10;
    std::unique_ptr<GxWavData> data =
        MakeSound(format, frames, [](uint32_t f) { return static_cast<int16_t>(f % 2000 + 1); });
    GxSoundLoaderMemory decoder;
    ASSERT_TRUE(decoder.Open(data.get()));
    GxSoundBufferStream buffer;
    ASSERT_TRUE(buffer.Create(&decoder, false));
    ASSERT_TRUE(buffer.Play(0, 0, 0, 0));

    std::vector<int16_t> out = PullTo(buffer, 2 * kSegmentFrames);
    EXPECT_TRUE(buffer.IsPlaying()) << "at the middle of segment 1 the sound still plays";
    std::vector<int16_t> rest = PullTo(buffer, 3 * kSegmentFrames);
    EXPECT_FALSE(buffer.IsPlaying()) << "at the middle of segment 2 the last sample has been played";
    out.insert(out.end(), rest.begin(), rest.end());

    std::vector<int16_t> expected;
    for (uint32_t f = 0; f < frames; ++f)
        expected.insert(expected.end(), 2, static_cast<int16_t>(f % 2000 + 1));
    expected.resize(out.size(), 0);
    EXPECT_EQ(out, expected);
}

// A sound of 3,000 frames with its loop position at frame 1,000.
TEST_F(SoundBufferStreamTest, LoopsReplayFromTheLoopFrame) {
    const GxSysWaveFormat format = GxSysMakePcmFormat(1, 44100, 16);
    auto level = [](uint32_t f) { return static_cast<int16_t>(f + 1); };
    std::unique_ptr<GxWavData> data = MakeSound(format, 3000, level);
    struct Case {
        int32_t loops;
        int32_t passes;  // -1: without end
    };
    for (const Case& c : {Case{0, 1}, Case{2, 3}, Case{-1, -1}}) {
        SCOPED_TRACE(c.loops);
        GxSoundLoaderMemory decoder;
        ASSERT_TRUE(decoder.Open(data.get()));
        GxSoundBufferStream buffer;
        ASSERT_TRUE(buffer.Create(&decoder, false));
        pulled = 0;
        ASSERT_TRUE(buffer.Play(c.loops, 0, 0, 1000));
        // Two turns of the buffer, so the endless sound plays refilled segments.
        const uint32_t total = 2 * 16 * kSegmentFrames + kSegmentFrames;
        std::vector<int16_t> left = GxTestChannel(PullTo(buffer, total, 4000), 0);

        std::vector<int16_t> expected;
        for (uint32_t f = 0; f < 3000; ++f) expected.push_back(level(f));
        for (int32_t pass = 1; c.passes < 0 ? expected.size() < total : pass < c.passes; ++pass) {
            for (uint32_t f = 1000; f < 3000; ++f) expected.push_back(level(f));
        }
        expected.resize(total, 0);
        EXPECT_EQ(left, expected);
        EXPECT_EQ(buffer.IsPlaying(), c.passes < 0);
        EXPECT_EQ(buffer.GetRemainingLoops(), c.passes < 0 ? -1 : 0);
    }
}

TEST_F(SoundBufferStreamTest, ALostBufferIsRestoredWhenPlayedAgain) {
    const GxSysWaveFormat format = GxSysMakePcmFormat(1, 44100, 16);
    std::unique_ptr<GxWavData> data =
        MakeSound(format, 500, [](uint32_t f) { return static_cast<int16_t>(f + 1); });
    GxSoundLoaderMemory decoder;
    ASSERT_TRUE(decoder.Open(data.get()));
    GxSoundBufferStream buffer;
    ASSERT_TRUE(buffer.Create(&decoder, false));
    ASSERT_TRUE(buffer.Play(0, 0, 0, 0));
    pull.Pull(100);
    GxSysSoundLoseBuffers(pull.Mixer(), 2);
    EXPECT_FALSE(buffer.IsPlaying());

    clock.ClearSleeps();
    ASSERT_TRUE(buffer.Play(0, 0, 0, 0));
    EXPECT_EQ(clock.Sleeps(), (std::vector<uint32_t>{10, 10})) << "refused twice, then restored";
    std::vector<int16_t> left = GxTestChannel(pull.Pull(500), 0);
    EXPECT_EQ(left.front(), 1);
    EXPECT_EQ(left.back(), 500);
}

// The thread is in the middle of a refill (holding the buffer's lock) when
// the buffer is closed: the close waits for it, so the refill never writes
// into a buffer that is gone.
TEST_F(SoundBufferStreamTest, CloseWaitsForARefillInProgress) {
    GatedStream stream([](uint32_t) { return int16_t{1000}; });
    ASSERT_TRUE(stream.Play());
    GatedLoader& decoder = stream.decoder;
    GxSoundBufferStream& buffer = stream.buffer;
    PullTo(buffer, kSegmentFrames + kSegmentFrames / 4);
    decoder.Hold();
    pull.Pull(kSegmentFrames / 2);  // past the middle of segment 1: segment 0 is being refilled
    ASSERT_TRUE(decoder.WaitUntilBlocked());
    const int32_t readsBefore = decoder.ReadsDone();

    std::atomic<int32_t> readsWhenClosed{-1};
    std::thread closer([&] {
        buffer.Close();
        readsWhenClosed = decoder.ReadsDone();
    });
    // The close has stopped the buffer (asking does not wait for the refill).
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (buffer.IsPlaying() && std::chrono::steady_clock::now() < deadline) std::this_thread::yield();
    EXPECT_FALSE(buffer.IsPlaying());
    EXPECT_EQ(readsWhenClosed, -1) << "the close waits";
    decoder.Let();
    closer.join();
    EXPECT_EQ(readsWhenClosed, readsBefore + 1) << "the refill's read ended before the close did";
    EXPECT_EQ(buffer.GetBufferBytes(), 0u);
}

TEST_F(SoundBufferStreamTest, CreateRefusesWhatCannotPlayAndMakesOnlyMonoSoundsPositional) {
    std::unique_ptr<GxWavData> mono =
        MakeSound(GxSysMakePcmFormat(1, 44100, 16), 1000, [](uint32_t) { return 1; });
    std::unique_ptr<GxWavData> stereo =
        MakeSound(GxSysMakePcmFormat(2, 44100, 16), 1000, [](uint32_t) { return 1; });
    GxSoundLoaderMemory monoDecoder, stereoDecoder, closed;
    ASSERT_TRUE(monoDecoder.Open(mono.get()));
    ASSERT_TRUE(stereoDecoder.Open(stereo.get()));
    GxSoundBufferStream buffer;

    EXPECT_FALSE(buffer.Create(nullptr, false));
    EXPECT_FALSE(buffer.Create(&closed, false));
    EXPECT_FALSE(buffer.Play(0, 0, 0, 0)) << "nothing made";

    ASSERT_TRUE(buffer.Create(&stereoDecoder, true));
    EXPECT_FALSE(buffer.Set3DPosition({1.0f, 0.0f, 0.0f})) << "stereo is never positional";
    ASSERT_TRUE(buffer.SetPan(300));
    int32_t pan = 0;
    ASSERT_TRUE(buffer.GetPan(&pan));
    EXPECT_EQ(pan, 300);

    ASSERT_TRUE(buffer.Create(&monoDecoder, true));
    EXPECT_FALSE(buffer.SetPan(300)) << "positional buffers have no pan";
    EXPECT_TRUE(buffer.Set3DPosition({1.0f, 0.0f, 0.0f}));
    EXPECT_FALSE(buffer.SetConeAngle(90, 45));
    EXPECT_TRUE(log.HasSlightError(
        u"Error/GxSoundBufferStream::SetConeAngle OutAngleはInAngle以上である必要があります\n"));
    EXPECT_TRUE(buffer.Commit3D(true));

    GxSysWaveFormat wide = GxSysMakePcmFormat(2, 44100, 24);
    GxWavData wideData;
    ASSERT_TRUE(wideData.Create(GxWString(u"wide.wav"), wide, 600));
    GxSoundLoaderMemory wideDecoder;
    ASSERT_TRUE(wideDecoder.Open(&wideData));
    EXPECT_FALSE(buffer.Create(&wideDecoder, false));
    EXPECT_TRUE(log.HasSlightError(
        u"Error/GxSoundBufferStream::Create セカンダリバッファ作成に失敗しました 80070057\n"));

    ASSERT_TRUE(buffer.Create(&monoDecoder, false));
    GxSoundSetDevice(nullptr);
    EXPECT_FALSE(buffer.Play(0, 0, 0, 0)) << "no device";
    EXPECT_FALSE(buffer.SetVolume(-100));
    buffer.Close();
}
