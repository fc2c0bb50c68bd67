/*
 * Tests source voices end to end: PCM pieces are queued, the mixer is pulled by hand for a chosen
 * number of frames, and the resulting samples, voice state and recorded callbacks are compared.
 * The fixture holds a test mixer, an engine over it and the mastering voice without which no
 * source voice can be made. Pieces only point at their bytes, so each test keeps its byte vectors
 * alive while they play. The last test runs the pull on a second thread to check destruction
 * against a running callback.
 */
#include "platform/audio/voice.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <numbers>
#include <string>
#include <thread>
#include <vector>

#include "support/platform/audio_pull.h"
#include "support/platform/sound_signal.h"

namespace {

// Splits each sample low byte first, as PCM wave data is laid out. The sample -2 becomes 0xFE,
// 0xFF.
std::vector<uint8_t> S16Bytes(const std::vector<int16_t>& samples) {
    std::vector<uint8_t> bytes;
    for (int16_t s : samples) {
        bytes.push_back(static_cast<uint8_t>(s & 0xFF));
        bytes.push_back(static_cast<uint8_t>((static_cast<uint16_t>(s) >> 8) & 0xFF));
    }
    return bytes;
}

// Interleaved stereo frames whose left and right samples differ and vary.
std::vector<int16_t> StereoPattern(uint32_t frames, int32_t seed) {
    std::vector<int16_t> s;
    for (uint32_t i = 0; i < frames; ++i) {
        // A rising sawtooth on the left and a falling line on the right, so a swapped channel or a
        // frame skipped or repeated shows up in a comparison. With seed 12345, frame 0 is -20423
        // on the left and 12345 on the right.
        s.push_back(static_cast<int16_t>((static_cast<int32_t>(i) * 37 + seed) % 65536 - 32768));
        s.push_back(static_cast<int16_t>(seed - static_cast<int32_t>(i) * 11));
    }
    return s;
}

// The result points into bytes, so the vector must outlive playback and must not be resized
// meanwhile. The region and loop fields stay at their defaults: the whole data, played once.
GxSysAudioPiece Piece(const std::vector<uint8_t>& bytes, void* context = nullptr, uint32_t flags = 0) {
    GxSysAudioPiece p;
    p.bytes = static_cast<uint32_t>(bytes.size());
    p.data = bytes.data();
    p.context = context;
    p.flags = flags;
    return p;
}

// Records the callbacks in the order they came.
struct Recorder : GxSysAudioVoiceCallback {
    // Filled while the mixer is being pulled and read without a lock, so tests look at it only
    // between pulls.
    std::vector<std::string> calls;
    void OnBufferStart(void* c) override { calls.push_back("start " + Name(c)); }
    void OnBufferEnd(void* c) override { calls.push_back("end " + Name(c)); }
    void OnStreamEnd() override { calls.push_back("stream end"); }
    void OnLoopEnd(void* c) override { calls.push_back("loop " + Name(c)); }
    // Contexts must be null or point to C strings, since the cast cannot check it.
    static std::string Name(void* c) { return c ? static_cast<const char*>(c) : "-"; }
};

// The order of members matters for destruction, which runs backwards: the mastering voice uses the
// engine in its destructor, and the engine refers to the mixer.
struct AudioVoiceTest : ::testing::Test {
    GxTestPullMixer pull;
    GxSysAudioEngine engine{pull.Mixer()};
    std::unique_ptr<GxSysAudioMasteringVoice> master = engine.CreateMasteringVoice();

    std::unique_ptr<GxSysAudioSourceVoice> Voice(const GxSysWaveFormat& f,
                                                 GxSysAudioVoiceCallback* cb = nullptr) {
        GxSysAudioResult r = 1;
        auto v = engine.CreateSourceVoice(f, 2.0f, cb, &r);
        EXPECT_EQ(r, GxSysAudioError::kOk);
        return v;
    }
};

}  // namespace

TEST_F(AudioVoiceTest, SixteenBitStereoAtTheOutputRatePassesBitExact) {
    std::vector<int16_t> in = StereoPattern(3000, 12345);
    std::vector<uint8_t> bytes = S16Bytes(in);
    auto voice = Voice(GxSysMakePcmFormat(2, 44100, 16));
    ASSERT_EQ(voice->SubmitSourceBuffer(Piece(bytes)), GxSysAudioError::kOk);
    ASSERT_EQ(voice->Start(), GxSysAudioError::kOk);
    // The piece fills 3000 of the 3500 frames, or 6000 samples. The remaining 500 frames have to
    // be silent.
    std::vector<int16_t> out = pull.Pull(3500);
    EXPECT_EQ(std::vector<int16_t>(out.begin(), out.begin() + 6000), in);
    EXPECT_EQ(GxTestSoundLength(out), 3000u) << "silence after the piece";
}

TEST_F(AudioVoiceTest, EightBitAndMonoSourcesAreWidened) {
    struct Case {
        const char* name;
        GxSysWaveFormat format;
        std::vector<uint8_t> bytes;
        std::vector<int16_t> expected;  // stereo frames
    };
    // 8-bit samples are unsigned around 0x80 and widen as (value - 128) × 256: 0xFF gives 127 ×
    // 256 = 32512 and 0x00 gives -32768. Mono values appear on both sides. The 16-bit bytes 0xCC,
    // 0xED read as 0xEDCC, which is -0x1234.
    const Case cases[] = {
        {"8-bit mono",
         GxSysMakePcmFormat(1, 44100, 8),
         {0x80, 0xFF, 0x00, 0x81},
         {0, 0, 32512, 32512, -32768, -32768, 256, 256}},
        {"8-bit stereo",
         GxSysMakePcmFormat(2, 44100, 8),
         {0x80, 0xC0, 0x40, 0xFF},
         {0, 16384, -16384, 32512}},
        {"16-bit mono",
         GxSysMakePcmFormat(1, 44100, 16),
         {0x34, 0x12, 0xCC, 0xED},
         {0x1234, 0x1234, -0x1234, -0x1234}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto voice = Voice(c.format);
        ASSERT_EQ(voice->SubmitSourceBuffer(Piece(c.bytes)), GxSysAudioError::kOk);
        voice->Start();
        // Two frames beyond the data are pulled, and the four zeros added to the expectation check
        // that nothing follows the last sample.
        std::vector<int16_t> out = pull.Pull(static_cast<uint32_t>(c.expected.size() / 2) + 2);
        out.resize(c.expected.size() + 4);
        std::vector<int16_t> expected = c.expected;
        expected.resize(expected.size() + 4, 0);
        EXPECT_EQ(out, expected);
    }
}

TEST_F(AudioVoiceTest, VolumeAndOutputMatrixScaleAndRouteTheChannels) {
    std::vector<int16_t> in = {1000, -2000, 3000, 400};
    std::vector<uint8_t> bytes = S16Bytes(in);
    auto voice = Voice(GxSysMakePcmFormat(2, 44100, 16));
    voice->SubmitSourceBuffer(Piece(bytes));
    // The piece is already queued at this point. Gains belong to the voice and not to the piece,
    // so setting them before Start covers all of it.
    const float swap[] = {0.0f, 1.0f, 1.0f, 0.0f};  // left -> right, right -> left
    ASSERT_EQ(voice->SetOutputMatrix(2, 2, swap), GxSysAudioError::kOk);
    ASSERT_EQ(voice->SetVolume(0.5f), GxSysAudioError::kOk);
    voice->Start();
    std::vector<int16_t> out = pull.Pull(2);
    // Swapping the first frame gives -2000 and 1000, halved to -1000 and 500. The second frame,
    // 3000 and 400, becomes 200 and 1500.
    EXPECT_EQ(out, (std::vector<int16_t>{-1000, 500, 200, 1500}));
    float v = 0;
    voice->GetVolume(v);
    EXPECT_EQ(v, 0.5f);
    EXPECT_EQ(voice->SetOutputMatrix(1, 2, swap), GxSysAudioError::kInvalidArg)
        << "source channels must match";
}

TEST_F(AudioVoiceTest, LoudVoicesAreClippedNotWrapped) {
    std::vector<uint8_t> bytes = S16Bytes({30000, -30000});
    auto a = Voice(GxSysMakePcmFormat(2, 44100, 16));
    auto b = Voice(GxSysMakePcmFormat(2, 44100, 16));
    a->SubmitSourceBuffer(Piece(bytes));
    b->SubmitSourceBuffer(Piece(bytes));
    a->Start();
    b->Start();
    // The sums are 60000 and -60000. Cut to 16 bits without clipping they would wrap to -5536 and
    // 5536.
    EXPECT_EQ(pull.Pull(1), (std::vector<int16_t>{32767, -32768}));
}

TEST_F(AudioVoiceTest, A22050HzSineIsResampledToItsPitchAndLength) {
    struct Case {
        uint32_t rate;
        float ratio;
        double toneHz;       // in the source's own time
        uint32_t outFrames;  // expected length
        double heardHz;      // expected pitch at 44,100 Hz
    };
    // Each source lasts one second at its own rate. Ratio 2 halves the length to 22050 output
    // frames and doubles 441 Hz to 882, and ratio 0.5 stretches the third to 88200 frames and
    // lowers 1000 Hz to 500.
    const Case cases[] = {
        {22050, 1.0f, 441.0, 44100, 441.0},
        {22050, 2.0f, 441.0, 22050, 882.0},
        {44100, 0.5f, 1000.0, 88200, 500.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.rate << " Hz at ratio " << c.ratio);
        std::vector<uint8_t> bytes = S16Bytes(GxTestSine(c.rate, 1, c.rate, c.toneHz, 20000.0));
        auto voice = Voice(GxSysMakePcmFormat(1, c.rate, 16));
        voice->SetFrequencyRatio(c.ratio);
        voice->SubmitSourceBuffer(Piece(bytes));
        voice->Start();
        std::vector<int16_t> out = pull.Pull(c.outFrames + 2000);
        size_t length = GxTestSoundLength(out);
        // Two frames of tolerance allow for the resampler's edges at the start and end of the
        // sound.
        EXPECT_NEAR(static_cast<double>(length), c.outFrames, 2.0);
        std::vector<int16_t> left = GxTestChannel(out, 0);
        left.resize(length);
        double at = GxTestToneLevel(left, c.heardHz, 44100.0);
        EXPECT_GT(at, 8000.0) << "the tone is there";
        // A level at the expected pitch alone would not prove the pitch. Ten percent above and
        // below it, less than a tenth of that level may remain.
        EXPECT_LT(GxTestToneLevel(left, c.heardHz * 1.1, 44100.0), at / 10.0);
        EXPECT_LT(GxTestToneLevel(left, c.heardHz / 1.1, 44100.0), at / 10.0);
    }
}

TEST_F(AudioVoiceTest, ThreePiecesPlayWithoutAGapAndEachRaisesItsEnd) {
    // Declared before the voice and so destroyed after it, as a callback has to outlive its voice.
    Recorder rec;
    std::vector<int16_t> a = StereoPattern(1000, 1), b = StereoPattern(333, 2), c = StereoPattern(2000, 3);
    std::vector<uint8_t> ba = S16Bytes(a), bb = S16Bytes(b), bc = S16Bytes(c);
    auto voice = Voice(GxSysMakePcmFormat(2, 44100, 16), &rec);
    voice->SubmitSourceBuffer(Piece(ba, const_cast<char*>("a"), kGxSysAudioEndOfStream));
    voice->SubmitSourceBuffer(Piece(bb, const_cast<char*>("b"), kGxSysAudioEndOfStream));
    voice->SubmitSourceBuffer(Piece(bc, const_cast<char*>("c"), kGxSysAudioEndOfStream));
    GxSysAudioVoiceState state;
    voice->GetState(state);
    EXPECT_EQ(state.buffersQueued, 3u);
    voice->Start();

    // 1200 frames take all 1000 of a and 200 of the 333 in b, so b is the current piece and c
    // still waits.
    std::vector<int16_t> out = pull.Pull(1200);
    voice->GetState(state);
    EXPECT_EQ(state.buffersQueued, 2u) << "an end-of-stream flag does not stop a voice with more queued";
    EXPECT_STREQ(static_cast<const char*>(state.currentContext), "b");
    // 2133 frames are left to play, so this pull also runs past the end of the queue.
    std::vector<int16_t> rest = pull.Pull(2500);
    out.insert(out.end(), rest.begin(), rest.end());

    std::vector<int16_t> expected = a;
    expected.insert(expected.end(), b.begin(), b.end());
    expected.insert(expected.end(), c.begin(), c.end());
    EXPECT_EQ(std::vector<int16_t>(out.begin(), out.begin() + expected.size()), expected);
    EXPECT_EQ(GxTestSoundLength(out), 3333u);
    // The three calls of a piece stay together, and the next piece starts only after the previous
    // one's stream end. The flag sits on every piece here, yet none of them stops the voice.
    EXPECT_EQ(rec.calls, (std::vector<std::string>{"start a", "end a", "stream end", "start b", "end b",
                                                   "stream end", "start c", "end c", "stream end"}));
    voice->GetState(state);
    EXPECT_EQ(state.buffersQueued, 0u);
    EXPECT_EQ(state.samplesPlayed, 3333u);
}

TEST_F(AudioVoiceTest, PlayRegionAndLoopCountChooseTheFrames) {
    std::vector<int16_t> mono;
    for (int16_t i = 0; i < 10; ++i) mono.push_back(static_cast<int16_t>(100 * i));
    std::vector<uint8_t> bytes = S16Bytes(mono);
    Recorder rec;
    auto voice = Voice(GxSysMakePcmFormat(1, 44100, 16), &rec);
    GxSysAudioPiece p = Piece(bytes);
    p.playBegin = 1;
    p.playLength = 8;  // frames 1-8
    p.loopBegin = 3;
    p.loopLength = 3;  // frames 3-5
    p.loopCount = 2;
    ASSERT_EQ(voice->SubmitSourceBuffer(p), GxSysAudioError::kOk);
    voice->Start();
    std::vector<int16_t> left = GxTestChannel(pull.Pull(20), 0);
    // Frames 1 to 5 play first, then 3 to 5, then 3 to 8, where the final pass runs on into the
    // rest of the region: 5 + 3 + 6 = 14 frames. Frames 0 and 9 lie outside the region and are not
    // heard.
    std::vector<int16_t> expected = {100, 200, 300, 400, 500, 300, 400, 500, 300, 400, 500, 600, 700, 800};
    expected.resize(20, 0);
    EXPECT_EQ(left, expected);
    // The loop callback comes once per jump back, so two further passes give two calls. Context is
    // null here, which the recorder writes as a dash.
    EXPECT_EQ(std::count(rec.calls.begin(), rec.calls.end(), "loop -"), 2);

    GxSysAudioPiece bad = Piece(bytes);
    // There are 10 frames, numbered 0 to 9, so a begin of 10 leaves nothing to play.
    bad.playBegin = 10;
    EXPECT_EQ(voice->SubmitSourceBuffer(bad), GxSysAudioError::kInvalidArg) << "play begin past the data";
    bad = Piece(bytes);
    bad.bytes = 3;
    EXPECT_EQ(voice->SubmitSourceBuffer(bad), GxSysAudioError::kInvalidArg) << "not whole frames";
}

TEST_F(AudioVoiceTest, StopKeepsTheQueueAndFlushDropsWhatIsNotPlaying) {
    Recorder rec;
    std::vector<int16_t> a = StereoPattern(500, 7), b = StereoPattern(500, 8);
    std::vector<uint8_t> ba = S16Bytes(a), bb = S16Bytes(b);
    auto voice = Voice(GxSysMakePcmFormat(2, 44100, 16), &rec);
    voice->SubmitSourceBuffer(Piece(ba, const_cast<char*>("a")));
    voice->SubmitSourceBuffer(Piece(bb, const_cast<char*>("b")));
    voice->Start();
    std::vector<int16_t> out = pull.Pull(200);
    voice->Stop();
    EXPECT_FALSE(voice->IsStarted());
    std::vector<int16_t> paused = pull.Pull(100);
    EXPECT_LE(GxTestSoundLength(paused), 2u) << "at most the frames already read finish";
    voice->Start();
    std::vector<int16_t> more = pull.Pull(1000);
    // Up to two frames may still sound after Stop. They belong to the stream, so they are joined
    // in before comparing, while the silence of the pause is left out. The length is in frames,
    // hence the factor 2 for samples.
    out.insert(out.end(), paused.begin(), paused.begin() + 2 * GxTestSoundLength(paused));
    out.insert(out.end(), more.begin(), more.end());
    std::vector<int16_t> expected = a;
    expected.insert(expected.end(), b.begin(), b.end());
    // The last pull asks for more than the two pieces hold, so the trailing silence is cut to
    // leave 1000 frames.
    out.resize(expected.size());
    EXPECT_EQ(out, expected) << "a pause loses and repeats nothing";

    // Started: the playing piece stays; stopped: everything goes.
    voice->SubmitSourceBuffer(Piece(ba, const_cast<char*>("a2")));
    voice->SubmitSourceBuffer(Piece(bb, const_cast<char*>("b2")));
    // Cleared after the submits and before the pull, so the list holds just the start of a2 and
    // what the flush raises.
    rec.calls.clear();
    pull.Pull(10);
    ASSERT_EQ(voice->FlushSourceBuffers(), GxSysAudioError::kOk);
    GxSysAudioVoiceState state;
    voice->GetState(state);
    EXPECT_EQ(state.buffersQueued, 1u);
    // The end of b2 is already recorded when the flush returns, without another pull. The piece a2
    // is playing and so has no end yet.
    EXPECT_EQ(rec.calls, (std::vector<std::string>{"start a2", "end b2"}));
    // Stopping first makes the flush drop the piece that was playing as well, so the queue becomes
    // empty.
    voice->Stop();
    voice->FlushSourceBuffers();
    voice->GetState(state);
    EXPECT_EQ(state.buffersQueued, 0u);
    voice->Start();
    EXPECT_EQ(GxTestSoundLength(pull.Pull(600)), 0u) << "nothing of the flushed pieces plays";
}

TEST_F(AudioVoiceTest, RefusedStartsAndMissingOutputFail) {
    auto voice = Voice(GxSysMakePcmFormat(2, 44100, 16));
    // The refusal comes before the voice changes any state, so a failed Start leaves it not
    // started.
    pull.Mixer().Faults().refuseVoiceStart = true;
    EXPECT_NE(voice->Start(), GxSysAudioError::kOk);
    EXPECT_FALSE(voice->IsStarted());
    pull.Mixer().Faults().refuseVoiceStart = false;

    GxSysAudioResult r = 0;
    // The fixture's mastering voice is still alive, and that is what makes the engine refuse
    // another.
    EXPECT_EQ(engine.CreateMasteringVoice(&r), nullptr);
    EXPECT_EQ(r, GxSysAudioError::kInvalidCall) << "one output per engine";
    EXPECT_EQ(engine.CreateSourceVoice(GxSysMakePcmFormat(3, 44100, 16), 2.0f, nullptr, &r), nullptr);
    EXPECT_EQ(r, GxSysAudioError::kInvalidArg);
    GxSysWaveFormat floats = GxSysMakePcmFormat(2, 44100, 16);
    // Only the tag differs from a playable format, so the tag must be what gets this one refused.
    floats.formatTag = kGxSysWaveFormatFloat;
    EXPECT_EQ(engine.CreateSourceVoice(floats, 2.0f, nullptr, &r), nullptr);

    // The flag for an existing output belongs to the engine, not to the mixer. This engine is
    // refused a source voice although the fixture's engine already has the same mixer's output
    // open.
    GxSysAudioEngine second(pull.Mixer());
    EXPECT_EQ(second.CreateSourceVoice(GxSysMakePcmFormat(2, 44100, 16), 2.0f, nullptr, &r), nullptr);
    EXPECT_EQ(r, GxSysAudioError::kInvalidCall) << "a source voice needs the output";
    pull.Mixer().Faults().refuseDeviceOpen = true;
    EXPECT_EQ(second.CreateMasteringVoice(&r), nullptr);
    EXPECT_EQ(r, GxSysAudioError::kNoDriver);
    pull.Mixer().Faults().refuseDeviceOpen = false;
}

// A callback may destroy its own voice; destroying a voice from another thread
// waits until a callback in flight has returned.
TEST_F(AudioVoiceTest, DestroyingAVoiceWaitsForItsCallback) {
    // Holds the mixing thread inside OnBufferEnd until the test releases it. The returned flag is
    // set as the last step, so reading it as true means the callback had finished its work.
    struct Blocking : GxSysAudioVoiceCallback {
        GxSysEvent entered, release;
        std::atomic<bool> returned{false};
        void OnBufferEnd(void*) override {
            entered.Set();
            GxSysWaitEvent(release, kGxSysWaitInfinite);
            returned = true;
        }
    } cb;
    std::vector<uint8_t> bytes = S16Bytes(StereoPattern(10, 1));
    auto voice = Voice(GxSysMakePcmFormat(2, 44100, 16), &cb);
    voice->SubmitSourceBuffer(Piece(bytes));
    voice->Start();
    // Needs a thread of its own, because this pull blocks in the callback until release is set.
    std::thread mixing([&] { pull.Pull(64); });
    ASSERT_TRUE(GxSysWaitEvent(cb.entered, 5000));
    GxSysEvent destroyed;
    std::atomic<bool> returnedFirst{false};
    std::thread destroying([&] {
        voice.reset();
        // Read straight after the voice is gone. It is true only if the destructor waited for the
        // callback to finish.
        returnedFirst = cb.returned.load();
        destroyed.Set();
    });
    // Absence can only be tested for a limited time: for 20 ms the destroying thread must not get
    // through.
    EXPECT_FALSE(GxSysWaitEvent(destroyed, 20)) << "still waiting for the callback";
    // Releasing the callback lets the destructor complete. Both threads are joined before the
    // result is checked.
    cb.release.Set();
    destroying.join();
    mixing.join();
    EXPECT_TRUE(returnedFirst);

    struct SelfDestroying : GxSysAudioVoiceCallback {
        std::unique_ptr<GxSysAudioSourceVoice>* voice = nullptr;
        // Here the destructor runs inside the callback it would normally wait for. Waiting would
        // block the thread on itself, so destruction from within the voice's own callback has to
        // go through at once.
        void OnBufferEnd(void*) override { voice->reset(); }
    } self;
    auto own = Voice(GxSysMakePcmFormat(2, 44100, 16), &self);
    self.voice = &own;
    own->SubmitSourceBuffer(Piece(bytes));
    own->Start();
    pull.Pull(64);
    // Reached only if the pull returned, so this also shows that the mixer got through the rest of
    // its pass after the voice had vanished in the middle of it.
    EXPECT_EQ(own, nullptr);
}
