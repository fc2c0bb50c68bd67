/*
 * Plays small generated movies through the graph and checks what reaches a recording sink, the
 * mixer and the event queue. The fixture moves a fake clock or pulls sound from the mixer and then
 * calls WaitUntilIdle, so the media thread has caught up before a test looks at the results.
 * Silent movies follow the fake clock alone and allow exact times; with sound, the frames pulled
 * drive the movie. The pictures show their own number, and at 25 a second picture n is due at n *
 * 0.04 s.
 */
#include "platform/media/media_graph.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

#include "support/platform/audio_pull.h"
#include "support/platform/fake_clock.h"
#include "support/platform/sound_signal.h"
#include "support/platform/test_movie.h"

namespace {

// Takes 24-bit bottom-up frames and remembers what they showed.
class RecordingSink : public GxSysMediaVideoSink {
public:
    GxSysMediaResult CheckMediaType(const GxSysMediaType& type) override {
        return type.subtype == GxSysMediaSubtype::Rgb24 ? GxSysMediaError::kOk : GxSysMediaError::kFail;
    }
    GxSysMediaResult SetMediaType(const GxSysMediaType& type) override {
        m_Type = type;
        return GxSysMediaError::kOk;
    }
    GxSysMediaResult DoRenderSample(const GxSysMediaSample* sample) override {
        std::lock_guard<std::mutex> guard(m_Mutex);
        // Copies the bytes, since Present converts the next picture into the same buffer. This
        // runs on the media thread, hence the mutex.
        m_Last.assign(sample->data, sample->data + sample->size);
        // Reads through PixelLocked, as Pixel would lock m_Mutex a second time and hang.
        m_Numbers.push_back(GxTestMovieFrameNumber([this](int x, int y) { return PixelLocked(x, y); },
                                                   m_Type.width, m_Type.height));
        m_Times.push_back(sample->startTime);
        return GxSysMediaError::kOk;
    }

    // 0xRRGGBB of the last frame at (x, y), y = 0 at the top.
    uint32_t Pixel(int x, int y) {
        std::lock_guard<std::mutex> guard(m_Mutex);
        return PixelLocked(x, y);
    }
    std::vector<int> Numbers() {
        std::lock_guard<std::mutex> guard(m_Mutex);
        return m_Numbers;
    }
    int LastNumber() {
        std::vector<int> n = Numbers();
        return n.empty() ? -1 : n.back();
    }
    const GxSysMediaType& Type() const { return m_Type; }

private:
    // m_Mutex must be held and a frame must have arrived. Rows are padded to 4 bytes: a width of 5
    // gives 15, rounded up to 16, while 160 gives 480 as it is. The last row in memory is the top
    // one, so y = 0 at height 120 reads row 119; the bytes are blue, green, red.
    uint32_t PixelLocked(int x, int y) const {
        const size_t pitch = (static_cast<size_t>(m_Type.width) * 3 + 3) & ~size_t{3};
        const uint8_t* p = m_Last.data() + (static_cast<size_t>(m_Type.height) - 1 - y) * pitch + x * 3;
        return uint32_t{p[2]} << 16 | uint32_t{p[1]} << 8 | p[0];
    }

    std::mutex m_Mutex;
    GxSysMediaType m_Type;
    std::vector<uint8_t> m_Last;
    std::vector<int> m_Numbers;
    std::vector<int64_t> m_Times;
};

// Compares red, green and blue each on its own, because lossy coding and colour conversion shift
// them slightly; one channel off by more than the tolerance fails.
bool Near(uint32_t a, uint32_t b, int tolerance) {
    for (int shift : {0, 8, 16}) {
        if (std::abs(static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF)) >
            tolerance) {
            return false;
        }
    }
    return true;
}

std::string SilentMovie(int frames = 25) {
    GxTestMovieOptions options;
    options.sound = false;
    options.frames = frames;
    return GxTestMakeMovie(options);
}

class MediaGraphTest : public ::testing::Test {
protected:
    // Opens and renders the movie; true when both succeeded.
    bool Build(const std::string& bytes, GxSysMediaSubtype container = GxSysMediaSubtype::Mpeg1System) {
        // Replacing m_Source deletes the old one, so a movie that is still open must be closed
        // before the next Build.
        m_Source = std::make_unique<GxTestMovieBytes>(bytes);
        return GxSysMediaSucceeded(m_Graph.Open(m_Source.get(), container)) &&
               GxSysMediaSucceeded(m_Graph.Render(&m_Sink));
    }
    // Moving the fake clock does not wake the media thread; WaitUntilIdle does, and waits for it
    // to catch up.
    void Advance(int ms) {
        m_Clock.AdvanceMs(ms);
        ASSERT_TRUE(m_Graph.WaitUntilIdle());
    }
    // Pulls sound in 10 ms steps, letting the media thread catch up after each.
    std::vector<int16_t> PullSound(uint32_t ms) {
        std::vector<int16_t> all;
        for (uint32_t done = 0; done < ms; done += 10) {
            // 441 frames are 10 ms at 44100 Hz. Sound is pulled much faster than it would play, so
            // without the wait in every round the voice could run dry.
            std::vector<int16_t> part = m_Mixer.Pull(441);
            m_Clock.AdvanceMs(10);  // counts only once the sound has ended
            all.insert(all.end(), part.begin(), part.end());
            EXPECT_TRUE(m_Graph.WaitUntilIdle());
        }
        return all;
    }
    std::vector<int32_t> TakeEvents() {
        std::vector<int32_t> codes;
        GxSysMediaEvent event;
        while (m_Graph.GetEvent(&event, 0) == GxSysMediaError::kOk) codes.push_back(event.code);
        return codes;
    }

    GxFakeClock m_Clock;
    GxTestPullMixer m_Mixer;
    RecordingSink m_Sink;
    std::unique_ptr<GxTestMovieBytes> m_Source;
    GxSysMediaGraph m_Graph;  // declared last: closed before the sink and the source go
};

TEST_F(MediaGraphTest, EachKindOpensDecodesAndConvertsToBottomUpBgrRows) {
    struct Case {
        GxTestMovieKind kind;
        bool sound;
    };
    for (const Case& c : {Case{GxTestMovieKind::Mpeg1, true}, Case{GxTestMovieKind::Wmv, true},
                          Case{GxTestMovieKind::Avi, true}, Case{GxTestMovieKind::Mpeg1, false}}) {
        SCOPED_TRACE(static_cast<int>(c.kind) * 2 + c.sound);
        GxTestMovieOptions options;
        options.kind = c.kind;
        options.sound = c.sound;
        ASSERT_TRUE(Build(GxTestMakeMovie(options)));
        EXPECT_TRUE(m_Graph.HasVideo());
        EXPECT_EQ(m_Graph.HasAudio(), c.sound);
        EXPECT_NEAR(m_Graph.GetDuration(), 1.0, 0.1);
        EXPECT_EQ(m_Graph.GetStopTime(), m_Graph.GetDuration());
        EXPECT_EQ(m_Sink.Type().major, GxSysMediaMajorType::Video);
        EXPECT_EQ(m_Sink.Type().formatType, GxSysMediaFormatType::VideoInfo);
        EXPECT_EQ(m_Sink.Type().width, 160);
        EXPECT_EQ(m_Sink.Type().height, 120);  // positive: bottom-up rows
        EXPECT_EQ(m_Sink.Type().bitCount, 24);

        ASSERT_EQ(m_Graph.Run(), GxSysMediaError::kOk);
        ASSERT_TRUE(m_Graph.WaitUntilIdle());
        ASSERT_EQ(m_Sink.LastNumber(), 0);
        // Eight bars across 160 pixels are 20 wide each; the probe sits in the middle of a bar,
        // away from the edges where colours blend.
        for (int bar = 0; bar < 8; ++bar) {
            EXPECT_TRUE(Near(m_Sink.Pixel(bar * 20 + 10, 45), GxTestMovieBarColour(bar), 24))
                << "bar " << bar << ": " << std::hex << m_Sink.Pixel(bar * 20 + 10, 45);
        }
        m_Graph.Close();
    }
}

TEST_F(MediaGraphTest, FramesComeAtTheirTimeAndLateOnesAreSkipped) {
    ASSERT_TRUE(Build(SilentMovie()));
    EXPECT_FALSE(m_Graph.IsRunning());
    ASSERT_TRUE(m_Graph.WaitUntilIdle());
    EXPECT_TRUE(m_Sink.Numbers().empty());  // nothing before Run

    ASSERT_EQ(m_Graph.Run(), GxSysMediaError::kOk);
    ASSERT_TRUE(m_Graph.WaitUntilIdle());
    // A picture up to 1 ms early counts as due: 0.038 + 0.001 is still below the 0.04 of picture
    // 1, and the next 2 ms bring it.
    Advance(38);
    EXPECT_EQ(m_Sink.Numbers(), std::vector<int>({0}));
    Advance(2);
    Advance(100);  // 0.14 s: frames 2 (0.08) and 3 (0.12) are due, only 3 is shown
    EXPECT_EQ(m_Sink.Numbers(), std::vector<int>({0, 1, 3}));
    EXPECT_NEAR(m_Graph.GetPosition(), 0.14, 1e-6);
}

TEST_F(MediaGraphTest, StopKeepsThePositionAndRunGoesOnFromIt) {
    ASSERT_TRUE(Build(SilentMovie()));
    m_Graph.Run();
    Advance(200);
    m_Graph.Stop();
    EXPECT_FALSE(m_Graph.IsRunning());
    // The clock is paused, so these 500 ms do not count. After Run, 100 ms lead to 0.3, where
    // picture 7 (0.28) is the newest, 8 being due at 0.32.
    Advance(500);
    EXPECT_NEAR(m_Graph.GetPosition(), 0.2, 1e-6);
    EXPECT_EQ(m_Sink.LastNumber(), 5);
    m_Graph.Run();
    Advance(100);
    EXPECT_NEAR(m_Graph.GetPosition(), 0.3, 1e-6);
    EXPECT_EQ(m_Sink.LastNumber(), 7);
}

TEST_F(MediaGraphTest, TheEndIsReportedOnceAndASeekPlaysOnFromThePosition) {
    ASSERT_TRUE(Build(SilentMovie()));
    m_Graph.Run();
    // Runs well past the last picture, which ends at 1.0. The clock stops at 2.0, and GetPosition
    // cuts that to the duration.
    Advance(2000);
    EXPECT_EQ(TakeEvents(), std::vector<int32_t>({kGxSysMediaEventComplete}));
    EXPECT_EQ(m_Sink.LastNumber(), 24);
    EXPECT_NEAR(m_Graph.GetPosition(), m_Graph.GetDuration(), 1e-6);
    Advance(1000);
    EXPECT_TRUE(TakeEvents().empty());

    // Frame 12 covers 0.48 to 0.52; the key frames are 0 and 12 and 24.
    for (double at : {0.5, 0.3}) {
        // The graph is still running after its end, so a seek alone restarts it. 0.3 * 25 = 7.5
        // gives picture 7, which is not a key frame and needs decoding from picture 0.
        ASSERT_EQ(m_Graph.SetPosition(at), GxSysMediaError::kOk);
        EXPECT_NEAR(m_Graph.GetPosition(), at, 1e-6);
        ASSERT_TRUE(m_Graph.WaitUntilIdle());
        EXPECT_EQ(m_Sink.LastNumber(), static_cast<int>(at * 25));
    }
    Advance(2000);
    EXPECT_EQ(TakeEvents(), std::vector<int32_t>({kGxSysMediaEventComplete}));
}

TEST_F(MediaGraphTest, AStopTimeEndsTheStreamThereOnce) {
    ASSERT_TRUE(Build(SilentMovie()));
    ASSERT_EQ(m_Graph.SetStopTime(0.3), GxSysMediaError::kOk);
    EXPECT_EQ(m_Graph.GetStopTime(), 0.3);
    m_Graph.Run();
    // The steps go on to 1 s, but 0.3 falls between pictures 7 (0.28) and 8 (0.32), so 7 is the
    // last one shown.
    for (int i = 0; i < 10; ++i) Advance(100);
    EXPECT_EQ(TakeEvents(), std::vector<int32_t>({kGxSysMediaEventComplete}));
    EXPECT_NEAR(m_Graph.GetPosition(), 0.3, 1e-6);
    EXPECT_EQ(m_Sink.LastNumber(), 7);
    // Played again from the start, it ends there again.
    m_Graph.SetPosition(0.0);
    // The stop time outlasts the seek, and no new Run is needed because the graph was never
    // stopped.
    Advance(1000);
    EXPECT_EQ(TakeEvents(), std::vector<int32_t>({kGxSysMediaEventComplete}));
}

TEST_F(MediaGraphTest, TheRateScalesTheClockAndMustBePositive) {
    ASSERT_TRUE(Build(SilentMovie()));
    for (double bad : {0.0, -1.0, std::nan("")})
        EXPECT_EQ(m_Graph.SetRate(bad), GxSysMediaError::kInvalidArg);
    EXPECT_EQ(m_Graph.GetRate(), 1.0);
    ASSERT_EQ(m_Graph.SetRate(2.5), GxSysMediaError::kOk);
    m_Graph.Run();
    // 100 ms at 2.5 make 0.25 s of movie: picture 6 (0.24) is due, 7 (0.28) is not.
    Advance(100);
    EXPECT_NEAR(m_Graph.GetPosition(), 0.25, 1e-6);
    EXPECT_EQ(m_Sink.LastNumber(), 6);
}

TEST(MediaReaderRateTest, AWindowsMediaReaderPlaysAtNormalOrFastSpeed) {
    const std::pair<double, double> cases[] = {{0.5, 1.0},     {1.0, 1.0},    {2.5, 1.0},   {9.99, 1.0},
                                               {10.0, 10.0},   {12.0, 10.0},  {-0.5, -1.0}, {-3.0, -3.0},
                                               {-10.0, -10.0}, {-12.0, -10.0}};
    for (const auto& [rate, reader] : cases) EXPECT_EQ(GxSysMediaReaderRate(rate), reader) << rate;
}

// Key frames every 12 pictures: 0, 12 and 24. The clock steps by 1 ms, so
// without the fast reader every picture would come at its time.
TEST_F(MediaGraphTest, AnAsfMovieStartedAtTenTimesOrMoreShowsItsKeyFramesOnly) {
    GxTestMovieOptions options;
    options.kind = GxTestMovieKind::Wmv;
    options.sound = false;
    ASSERT_TRUE(Build(GxTestMakeMovie(options), GxSysMediaSubtype::Asf));
    ASSERT_EQ(m_Graph.SetRate(12.0), GxSysMediaError::kOk);
    EXPECT_EQ(m_Graph.GetReaderRate(), 1.0) << "taken at the start";
    m_Graph.Run();
    EXPECT_EQ(m_Graph.GetReaderRate(), 10.0);
    EXPECT_EQ(m_Graph.GetRate(), 12.0) << "the clock keeps the rate asked for";
    // Each 1 ms is 12 ms of movie, less than the 40 of a picture, and 100 of them make 1.2 s, past
    // the end.
    for (int i = 0; i < 100; ++i) Advance(1);
    EXPECT_EQ(m_Sink.Numbers(), std::vector<int>({0, 12, 24}));

    // At 2.5 the reader plays at normal speed: every picture.
    m_Graph.Stop();
    // Changed while stopped, because Run takes the reader rate only when the graph is not already
    // running.
    m_Graph.SetRate(2.5);
    m_Graph.SetPosition(0.0);
    m_Graph.Run();
    EXPECT_EQ(m_Graph.GetReaderRate(), 1.0);
    for (int i = 0; i < 110; ++i) Advance(4);  // a picture every 16 ms
    std::vector<int> numbers = m_Sink.Numbers();
    // The sink still holds the three pictures of the fast run, so only the last five are compared;
    // 3 + 5 gives the 8 required.
    ASSERT_GE(numbers.size(), 8u);
    EXPECT_EQ(std::vector<int>(numbers.end() - 5, numbers.end()), std::vector<int>({20, 21, 22, 23, 24}));
    m_Graph.Close();

    // Other containers have no such reader.
    ASSERT_TRUE(Build(SilentMovie()));
    m_Graph.SetRate(12.0);
    m_Graph.Run();
    EXPECT_EQ(m_Graph.GetReaderRate(), 1.0);
}

TEST_F(MediaGraphTest, SoundPlaysOnAMixerVoiceAtTheMovieVolumeAndDrivesTheClock) {
    GxTestMovieOptions options;
    options.frames = 50;
    ASSERT_TRUE(Build(GxTestMakeMovie(options)));
    EXPECT_EQ(m_Graph.SetVolume(-10001), GxSysMediaError::kInvalidArg);
    EXPECT_EQ(m_Graph.SetVolume(1), GxSysMediaError::kInvalidArg);
    EXPECT_EQ(m_Graph.GetVolume(), 0);
    m_Graph.Run();
    ASSERT_TRUE(m_Graph.WaitUntilIdle());
    m_Clock.AdvanceMs(5000);  // the injectable clock does not drive a movie with sound
    // The sound pulled, not the 5 s just added, sets the position: 0.8 s is picture 20, with one
    // either way allowed.
    const std::vector<int16_t> loud = PullSound(800);
    EXPECT_NEAR(m_Graph.GetPosition(), 0.8, 0.03);
    EXPECT_NEAR(m_Sink.LastNumber(), 20, 1);

    ASSERT_EQ(m_Graph.SetVolume(-600), GxSysMediaError::kOk);
    const std::vector<int16_t> soft = PullSound(800);
    // Keeps the second half only, so the start and the change of volume are not measured. The loud
    // part is judged on channel 0 and the soft one on channel 1, which covers both.
    const auto tail = [](const std::vector<int16_t>& frames) {
        return std::vector<int16_t>(frames.begin() + static_cast<ptrdiff_t>(frames.size() / 2), frames.end());
    };
    const double loudLevel = GxTestToneLevel(GxTestChannel(tail(loud), 0), 1000.0, 44100.0);
    const double softLevel = GxTestToneLevel(GxTestChannel(tail(soft), 1), 1000.0, 44100.0);
    EXPECT_NEAR(loudLevel, 0.5 * 32767 / 2, 0.05 * 32767);  // a sine of amplitude A gives A / 2
    EXPECT_NEAR(softLevel / loudLevel, std::pow(10.0, -600 / 2000.0), 0.02);
    // Next to nothing at 1500 Hz shows that the level above comes from a tone of the right pitch
    // and not from noise.
    EXPECT_LT(GxTestToneLevel(GxTestChannel(tail(loud), 0), 1500.0, 44100.0), loudLevel / 20);

    // Brings the sound pulled to 2.2 s, past the movie's 2 s. Once the sound has run out, the fake
    // clock, which PullSound also moves, can carry the movie to its end.
    PullSound(600);
    EXPECT_EQ(TakeEvents(), std::vector<int32_t>({kGxSysMediaEventComplete}));
    EXPECT_EQ(m_Sink.LastNumber(), 49);
}

TEST_F(MediaGraphTest, AMovieWithoutSoundHasNoVolume) {
    ASSERT_TRUE(Build(SilentMovie()));
    EXPECT_EQ(m_Graph.SetVolume(-600), GxSysMediaError::kNotImpl);
}

TEST_F(MediaGraphTest, CloseJoinsTheMediaThreadAndTheGraphOpensAgain) {
    ASSERT_TRUE(Build(SilentMovie()));
    m_Graph.Run();
    Advance(100);
    const size_t shown = m_Sink.Numbers().size();
    m_Graph.Close();
    m_Clock.AdvanceMs(500);
    EXPECT_EQ(m_Sink.Numbers().size(), shown);
    EXPECT_FALSE(m_Graph.HasVideo());
    EXPECT_EQ(m_Graph.GetPosition(), 0.0);
    // Run needs the media thread and Render an open movie; Close has taken both away.
    EXPECT_EQ(m_Graph.Run(), GxSysMediaError::kWrongState);
    EXPECT_EQ(m_Graph.Render(&m_Sink), GxSysMediaError::kWrongState);

    ASSERT_TRUE(Build(SilentMovie()));
    m_Graph.Run();
    Advance(0);
    // The sink still has the numbers of the first movie, which had got to picture 2, so a last
    // number of 0 comes from the new one.
    EXPECT_EQ(m_Sink.LastNumber(), 0);
}

TEST_F(MediaGraphTest, ASourceThatFailsAbortsWithItsCodeAndThenEnds) {
    GxTestMovieOptions options;
    options.frames = 100;
    options.sound = false;
    options.gop = 1;  // large enough not to be read whole while it opens
    ASSERT_TRUE(Build(GxTestMakeMovie(options)));
    m_Graph.Run();
    Advance(100);
    m_Source->FailFromNowOn();
    // 5 s are more than the movie's 4 s, so the end must come even though the input broke off.
    for (int i = 0; i < 50; ++i) Advance(100);
    GxSysMediaEvent event;
    // The abort must be first in the queue and carry the source's code; the end follows as the
    // only other event.
    ASSERT_EQ(m_Graph.GetEvent(&event, 0), GxSysMediaError::kOk);
    EXPECT_EQ(event.code, kGxSysMediaEventErrorAbort);
    EXPECT_EQ(event.param1, GxSysMediaError::kFail);
    EXPECT_EQ(TakeEvents(), std::vector<int32_t>({kGxSysMediaEventComplete}));
    EXPECT_LT(m_Sink.LastNumber(), 99);
}

TEST_F(MediaGraphTest, ContainersOutsideTheMovieFormatsAreRefused) {
    GxTestMovieBytes ogg(GxTestEncodeOgg(GxTestSine(4410, 2, 44100, 440.0, 8000.0), 2, 44100));
    EXPECT_EQ(m_Graph.Open(&ogg, GxSysMediaSubtype::Avi), GxSysMediaError::kInvalidFileFormat);
    GxTestMovieBytes empty("");
    // Getting the format error again, and not kWrongState, also shows that a failed Open leaves
    // the graph closed.
    EXPECT_EQ(m_Graph.Open(&empty, GxSysMediaSubtype::Avi), GxSysMediaError::kInvalidFileFormat);
    EXPECT_EQ(m_Graph.Open(nullptr, GxSysMediaSubtype::Avi), GxSysMediaError::kPointer);
    EXPECT_EQ(m_Graph.Render(&m_Sink), GxSysMediaError::kWrongState);
}

// Damaged files either fail to open or play to an end; nothing crashes (the
// sanitizers watch).
TEST_F(MediaGraphTest, DamagedMoviesFailToOpenOrPlayToTheirEnd) {
    // Both counters must end above 0: if the damage were always refused, or never, one of the two
    // outcomes would go untested.
    int opened = 0;
    int refused = 0;
    for (GxTestMovieKind kind : {GxTestMovieKind::Mpeg1, GxTestMovieKind::Wmv, GxTestMovieKind::Avi}) {
        GxTestMovieOptions options;
        options.kind = kind;
        options.frames = 10;
        const std::string good = GxTestMakeMovie(options);
        ASSERT_FALSE(good.empty());
        std::vector<std::string> damaged = {good.substr(0, 16), good.substr(0, good.size() / 3),
                                            good.substr(0, good.size() - 7)};
        for (size_t step : {97u, 13u}) {
            std::string flipped = good;
            // Starts at 64 to spare the first bytes, which leaves the movie a chance to open; XOR
            // with a nonzero value changes every byte it touches.
            for (size_t i = 64; i < flipped.size(); i += step)
                flipped[i] = static_cast<char>(flipped[i] ^ 0x5A);
            damaged.push_back(flipped);
        }
        std::string header = good;
        for (size_t i = 8; i < 200 && i < header.size(); i += 3) header[i] = static_cast<char>(0xFF);
        damaged.push_back(header);
        for (size_t i = 0; i < damaged.size(); ++i) {
            SCOPED_TRACE(static_cast<int>(kind) * 100 + static_cast<int>(i));
            // Also needed after a refusal: if Open worked and Render failed, the movie is still
            // open and the next Open would give kWrongState.
            m_Graph.Close();
            if (!Build(damaged[i])) {
                ++refused;
                continue;
            }
            ++opened;
            m_Graph.Run();
            bool ended = false;
            // Up to 3 s for a movie of 0.4 s. Advance moves a movie on the system clock and Pull
            // one on its voice, 4410 frames being the same 100 ms.
            for (int step = 0; step < 30 && !ended; ++step) {
                Advance(100);
                m_Mixer.Pull(4410);
                for (int32_t code : TakeEvents()) ended = ended || code == kGxSysMediaEventComplete;
            }
            EXPECT_TRUE(ended);
        }
    }
    EXPECT_GT(opened, 0);
    EXPECT_GT(refused, 0);
}

}  // namespace
