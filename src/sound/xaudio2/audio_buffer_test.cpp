/*
 * Plays generated sounds through the static and streaming players and compares the mixed output
 * sample by sample with what should be heard. The sounds are counting samples, so a wrong loop
 * start, a lost frame or an overwritten buffer shows up as a differing value. Stream tests pull
 * through PullStream, which ties the pull to the refill thread. The last test checks no samples,
 * but runs playing, stopping and destruction against a mixer on another thread.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

#include "sound/decode/sound_loader_wav.h"
#include "sound/xaudio2/audio_buffer_static.h"
#include "sound/xaudio2/audio_buffer_stream.h"
#include "sound/xaudio2/audio_player.h"
#include "support/sound/xaudio2/audio_test_fixture.h"

namespace {

class GxAudioBufferTest : public GxAudioBackEndTest {
protected:
    // EXPECT is used because the ASSERT macros return from the function and cannot stand in a
    // constructor.
    GxAudioBufferTest() { EXPECT_TRUE(manager.Init(false)); }

    // What a stream of `frames` frames plays: the whole sound, then `passes`
    // passes from `loopFrame`.
    static std::vector<int16_t> Expected(uint32_t frames, uint32_t loopFrame, int passes) {
        // With 30000 frames, a loop start at 8820 and 2 passes, this gives 30000 + 2 * 21180 =
        // 72360 samples.
        std::vector<int16_t> out = Counting(0, frames);
        for (int i = 0; i < passes; ++i) {
            std::vector<int16_t> pass = Counting(loopFrame, frames);
            out.insert(out.end(), pass.begin(), pass.end());
        }
        return out;
    }

    std::vector<int16_t> PullStream(GxAudioPlayerStream& player, uint32_t frames) {
        // The refill event lets the pull wait for the stream's thread. Otherwise the mixer could
        // outrun the refills, and gaps would appear depending on timing.
        return pull.PullSettled(frames, 4410, player.Buffer().RefillEvent());
    }
};

uint32_t LoopFrame(uint32_t ms) {
    // The fraction is cut off: 657 ms is 28973.7 frames and gives 28973. The comparisons are
    // exact, so this must agree to the frame with where the player loops.
    return static_cast<uint32_t>(static_cast<float>(ms) / 1000.0f * 44100.0f);
}

}  // namespace

TEST_F(GxAudioBufferTest, ReadBuffersHoldHalfASecondInWholeFrames) {
    struct Case {
        uint16_t channels;
        uint32_t rate;
        uint16_t bits;
        uint32_t readBuffer;
    };
    // The last case gives 11025 * 1 * 4 / 8 = 5512.5, cut to 5512; its frames are one byte, so no
    // rounding up follows.
    for (const Case& c : {Case{2, 44100, 16, 88200}, Case{1, 22050, 16, 22050}, Case{1, 11025, 8, 5512}}) {
        SCOPED_TRACE(c.readBuffer);
        game.Write("a.wav",
                   GxTestWavWriter(c.channels, c.rate, c.bits).Data(std::string(4000, '\x10')).Build());
        // Declared before the stream, so it is destroyed after it; the stream keeps a plain
        // pointer to its decoder.
        GxSoundLoaderWav wav;
        ASSERT_TRUE(wav.Open(u"a.wav"));
        GxAudioBufferStream stream;
        ASSERT_TRUE(stream.Create(&wav));
        EXPECT_EQ(stream.GetTotalFigure(), c.readBuffer * 8);
        EXPECT_EQ(stream.GetDataBytes(), 4000u);
    }
}

TEST_F(GxAudioBufferTest, StreamLoopCountsGiveTheirPassesFromTheLoopPosition) {
    const uint32_t frames = 30000, loopMs = 200;
    WriteCounting("bgm/count.wav", frames);
    struct Case {
        int32_t loops;
        int passes;
    };
    for (const Case& c : {Case{0, 0}, Case{2, 2}}) {
        SCOPED_TRACE(c.loops);
        GxAudioPlayerStream player;
        ASSERT_TRUE(player.PlayFromFile(GxWString(u"bgm/count.wav"), c.loops, 0, 0, 0, 1.0f, 0, loopMs, false,
                                        nullptr, nullptr));
        EXPECT_TRUE(player.IsPlaying());
        // 120000 frames are pulled, more than the 72360 of the longer case, so the stream has run
        // dry before IsPlaying is asked.
        std::vector<int16_t> heard = Heard(PullStream(player, frames * 4));
        EXPECT_EQ(heard, Expected(frames, LoopFrame(loopMs), c.passes));
        EXPECT_FALSE(player.IsPlaying()) << "nothing queued any more";
        EXPECT_EQ(player.GetLoopCount(), 0);
    }

    GxAudioPlayerStream endless;
    ASSERT_TRUE(endless.PlayFromFile(GxWString(u"bgm/count.wav"), -1, 0, 0, 0, 1.0f, 0, loopMs, false,
                                     nullptr, nullptr));
    std::vector<int16_t> heard = GxTestChannel(PullStream(endless, frames * 5), 0);
    // Eight passes give 30000 + 8 * 21180 = 199440 samples, more than the 150000 pulled. The
    // resize below therefore only cuts and does not pad with zeros.
    std::vector<int16_t> expected = Expected(frames, LoopFrame(loopMs), 8);
    expected.resize(heard.size());
    EXPECT_EQ(heard, expected);
    EXPECT_TRUE(endless.IsPlaying());
    EXPECT_EQ(endless.GetLoopCount(), -1);
    endless.Stop();
    EXPECT_FALSE(endless.IsPlaying());
}

// A loop region shorter than a read buffer: each refill fills one buffer with
// many passes, so no buffer still queued is written again.
TEST_F(GxAudioBufferTest, ALoopRegionShorterThanAPiecePlaysTheRightSamples) {
    // A read buffer holds 22050 frames at this rate, so one refill inside the loop covers about 21
    // passes.
    const uint32_t frames = 30000, loopMs = 657;  // the last 1,027 frames
    WriteCounting("bgm/count.wav", frames);
    GxAudioPlayerStream player;
    ASSERT_TRUE(player.PlayFromFile(GxWString(u"bgm/count.wav"), 60, 0, 0, 0, 1.0f, 0, loopMs, false, nullptr,
                                    nullptr));
    // The sound lasts 30000 + 60 * 1027 = 91620 frames, so this pull reaches past its end.
    std::vector<int16_t> heard = Heard(PullStream(player, 150000));
    EXPECT_EQ(heard, Expected(frames, LoopFrame(loopMs), 60));

    GxAudioPlayerStream endless;
    ASSERT_TRUE(endless.PlayFromFile(GxWString(u"bgm/count.wav"), -1, 0, 0, 0, 1.0f, 0, loopMs, false,
                                     nullptr, nullptr));
    heard = GxTestChannel(PullStream(endless, 200000), 0);
    // 200 passes give 235400 samples, enough to cover the 200000 pulled.
    std::vector<int16_t> expected = Expected(frames, LoopFrame(loopMs), 200);
    expected.resize(heard.size());
    EXPECT_EQ(heard, expected);
}

TEST_F(GxAudioBufferTest, AStreamStartsAtItsStartPositionAndStopsAtOnce) {
    WriteCounting("bgm/count.wav", 30000);
    GxAudioPlayerStream player;
    ASSERT_TRUE(
        player.PlayFromFile(GxWString(u"bgm/count.wav"), 0, 0, 500, 0, 1.0f, 0, 0, false, nullptr, nullptr));
    std::vector<int16_t> heard = Heard(PullStream(player, 40000));
    // A start position of 500 ms is frame 22050, which leaves 7950 frames to hear.
    EXPECT_EQ(heard, Counting(22050, 30000));

    GxAudioBufferStream& buffer = player.Buffer();
    // An endless loop is used so that the stream cannot end by itself; only Stop can make
    // IsPlaying false here.
    ASSERT_TRUE(
        player.PlayFromFile(GxWString(u"bgm/count.wav"), -1, 0, 0, 0, 1.0f, 0, 0, false, nullptr, nullptr));
    EXPECT_TRUE(buffer.Stop());
    EXPECT_FALSE(buffer.IsPlaying()) << "not playing at once after Stop";
    buffer.Reset();
    EXPECT_FALSE(buffer.Stop()) << "no voice";
}

TEST_F(GxAudioBufferTest, AStaticSoundLoopsOnlyForMinusOne) {
    WriteCounting("se/count.wav", 1000);
    struct Case {
        int32_t loops;
        bool endless;
    };
    for (const Case& c : {Case{0, false}, Case{3, false}, Case{-1, true}}) {
        SCOPED_TRACE(c.loops);
        GxAudioPlayerStatic player;
        ASSERT_TRUE(player.PlayFromFile(GxWString(u"se/count.wav"), c.loops, 0, 0, 0, 1.0f, 0, false, nullptr,
                                        nullptr));
        // The count comes back as it was given, even for 3, which plays only once.
        EXPECT_EQ(player.GetLoopCount(), c.loops);
        std::vector<int16_t> heard = GxTestChannel(pull.Pull(3500), 0);
        std::vector<int16_t> expected = Counting(0, 1000);
        for (int pass = 0; c.endless && pass < 3; ++pass) {
            std::vector<int16_t> again = Counting(0, 1000);
            expected.insert(expected.end(), again.begin(), again.end());
        }
        // The endless case has 4000 samples and is cut to 3500. The others have 1000 and are
        // filled with 2500 zeros, the silence after the sound's end.
        expected.resize(3500, 0);
        EXPECT_EQ(heard, expected);
        EXPECT_EQ(player.IsPlaying(), c.endless);
    }
}

// Streams are started, stopped and destroyed while their threads refill and
// the mixer pulls on another thread.
TEST_F(GxAudioBufferTest, StreamsComeAndGoWhileTheirThreadsRefill) {
    WriteCounting("bgm/a.wav", 6000);
    WriteCounting("bgm/b.wav", 30000, 22050);
    std::atomic<bool> done{false};
    std::thread mixing([&] {
        // 1024 samples hold the 512 frames of two channels pulled each time.
        std::vector<int16_t> out(1024);
        while (!done) pull.Mixer().Pull(out.data(), 512);
    });
    std::vector<std::unique_ptr<GxAudioPlayerStream>> players(6);
    for (int round = 0; round < 150; ++round) {
        // Six players and five actions have no common factor, so in 30 rounds each player meets
        // each action once, and in 150 rounds five times. The reference lets a case empty or fill
        // the slot itself.
        auto& p = players[static_cast<size_t>(round) % players.size()];
        switch (round % 5) {
            case 0:
                p.reset();  // destroyed, thread and all
                break;
            case 1:
            case 3:
                if (!p) p = std::make_unique<GxAudioPlayerStream>();
                p->PlayFromFile(GxWString(round % 3 ? u"bgm/a.wav" : u"bgm/b.wav"), round % 2 ? -1 : 1, 0, 0,
                                0, 0.5f, 0, 10, false, nullptr, nullptr);
                break;
            case 2:
                if (p) p->Stop();
                break;
            case 4:
                if (p) p->SetVolume(0.25f);
                break;
        }
        if (p) p->Update();
    }
    // The flag has to be set before the join, or the mixing loop would not end. A fatal assertion
    // above would return early and destroy a thread that is still joinable, which terminates the
    // program.
    done = true;
    mixing.join();
    for (auto& p : players) {
        if (!p) continue;
        p->Stop();
        EXPECT_FALSE(p->IsPlaying());
    }
}
