/*
 * Plays generated movies end to end through the slot functions, with the fixture's clock and sound
 * pull standing in for real time. A test writes a movie, opens it into a slot, plays it, moves
 * time on and then looks at the texture, the position or the log. Silent movies are driven by
 * Step, movies with sound by PullSound. Both wait for the graph to fall idle around the manager's
 * update, because frames arrive on another thread and a look taken earlier could see the previous
 * one.
 */
#include "sound/movie/movie_player.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "foundation/file_handle.h"
#include "sound/movie/movie_manager.h"
#include "support/foundation/pack_writer.h"
#include "support/sound/movie/movie_test_fixture.h"

namespace {

class MoviePlayerTest : public GxMovieTest {
protected:
    // The bytes depend on the options and not on the name, so the same content can be stored under
    // different extensions. A failed assertion here returns from this helper but not from the test
    // that called it.
    void WriteMovie(const std::string& name, const GxTestMovieOptions& options) {
        const std::string bytes = GxTestMakeMovie(options);
        ASSERT_FALSE(bytes.empty());
        game.Write(name, bytes);
    }
    // Without sound the position follows the injected clock. A frame lasts 40 ms, so 10 frames
    // make 0.4 s and 25 make one second.
    static GxTestMovieOptions Silent(int frames) {
        GxTestMovieOptions options;
        options.sound = false;
        options.frames = frames;
        return options;
    }
    // The cast gives null when the slot holds some other kind of player.
    GxMoviePlayerFile* Player(int32_t slot) {
        return dynamic_cast<GxMoviePlayerFile*>(manager.GetPlayer(slot));
    }
    // Nothing is checked here: the slot must hold a file player whose Open succeeded, as GetGraph
    // returns null otherwise.
    GxSysMediaGraph& Graph(int32_t slot) { return *Player(slot)->GetGraph(); }
    // Time moves on; the media thread catches up, then the main loop's update runs.
    void Step(int32_t slot, int ms) {
        clock.AdvanceMs(ms);
        // The first wait lets the frames and any end event due at the new time arrive before the
        // update looks for them. The second lets work started by the update finish, so a jump back
        // to the loop start already shows its frame when Step returns.
        ASSERT_TRUE(Graph(slot).WaitUntilIdle());
        manager.UpdateAll();
        ASSERT_TRUE(Graph(slot).WaitUntilIdle());
    }
    // Sound pulled in 10 ms steps, the media thread and the update keeping up.
    std::vector<int16_t> PullSound(int32_t slot, uint32_t ms) {
        std::vector<int16_t> all;
        for (uint32_t done = 0; done < ms; done += 10) {
            // 441 frames at 44100 Hz are 10 ms, so a request for 400 ms makes 40 pulls. A length
            // that is not a multiple of 10 is rounded up.
            const std::vector<int16_t> part = pull.Pull(441);
            clock.AdvanceMs(10);  // counts only once the sound has ended
            all.insert(all.end(), part.begin(), part.end());
            // An ASSERT needs a function returning void, so this one that returns the sound uses
            // EXPECT.
            EXPECT_TRUE(Graph(slot).WaitUntilIdle());
            manager.UpdateAll();
        }
        return all;
    }
    // Measures the 1000 Hz tone in the second half of the left channel, so that whatever the pull
    // begins with, such as a volume change settling, does not count. Of 400 ms, the last 200 ms
    // are measured.
    static double ToneLevel(const std::vector<int16_t>& frames) {
        const std::vector<int16_t> left = GxTestChannel(frames, 0);
        return GxTestToneLevel(
            std::vector<int16_t>(left.begin() + static_cast<ptrdiff_t>(left.size() / 2), left.end()), 1000.0,
            44100.0);
    }
};

TEST_F(MoviePlayerTest, TheExtensionChoosesTheContainerWithCaseIgnored) {
    struct Case {
        const char16_t* extension;
        GxSysMediaSubtype subtype;
    };
    // clang-format off
    const Case cases[] = {
        {u".avi", GxSysMediaSubtype::Avi},         {u".AVI", GxSysMediaSubtype::Avi},
        {u".mpg", GxSysMediaSubtype::Mpeg1System}, {u".MPG", GxSysMediaSubtype::Mpeg1System},
        {u".mpeg", GxSysMediaSubtype::Mpeg1System}, {u".mpv", GxSysMediaSubtype::Mpeg1Video},
        {u".dat", GxSysMediaSubtype::Mpeg1VideoCD}, {u".mov", GxSysMediaSubtype::QtMovie},
        {u".mpa", GxSysMediaSubtype::Mpeg1Audio},  {u".wav", GxSysMediaSubtype::Wave},
        {u".asf", GxSysMediaSubtype::Asf},         {u".WmV", GxSysMediaSubtype::Asf},
        {u".mpg2", GxSysMediaSubtype::Mpeg2Program},
        {u".ogv", GxSysMediaSubtype::None},        {u".mp4", GxSysMediaSubtype::None},
        {u"", GxSysMediaSubtype::None},            {u"mpg", GxSysMediaSubtype::None},
    };
    // clang-format on
    for (const Case& c : cases) {
        // The extension is printed on failure, since the loop would otherwise not tell which row
        // was wrong.
        EXPECT_EQ(GxMovieSubtypeFromExtension(c.extension), c.subtype) << GxWideToUtf8(c.extension);
    }

    // The table calls the function alone; this part shows that a real open hands the upper-case
    // extension through to the media type.
    WriteMovie("movies/OP.MPG", Silent(5));
    ASSERT_TRUE(GxMovieOpen(2, u"movies/OP.MPG", MakeTexture(160, 120), 1, false));
    EXPECT_EQ(Player(2)->GetSubtype(), GxSysMediaSubtype::Mpeg1System);
}

TEST_F(MoviePlayerTest, AnUnknownExtensionIsRefusedAndLeavesASilentPlayerInItsSlot) {
    WriteMovie("movies/op.ogv", Silent(5));
    // The file exists and holds a proper movie, so the refusal can come from its extension alone.
    EXPECT_FALSE(GxMovieOpen(1, u"movies/op.ogv", MakeTexture(160, 120), 1, false));
    EXPECT_TRUE(log.HasError(u"GxMoviePlayerFile::この形式は再生できません (File=movies/op.ogv)\n"));
    GxMoviePlayerBase* player = GxMovieGetPlayer(1);
    ASSERT_NE(player, nullptr);
    EXPECT_FALSE(GxMoviePlay(1, 0, 0));
    EXPECT_FALSE(player->IsPlaying());
    EXPECT_EQ(GxMovieGetPosition(1), 0.0);
    EXPECT_EQ(GxMovieGetLoopsLeft(1), 0);
    EXPECT_EQ(player->GetDuration(), 0.0);
    // Null even though the open was given a texture.
    EXPECT_EQ(player->GetTexture(), nullptr);
    EXPECT_TRUE(GxMovieUpdateAll());
}

TEST_F(MoviePlayerTest, FilesThatCannotBeReadFailWithTheirMessages) {
    EXPECT_FALSE(GxMovieOpen(0, u"movies/none.avi", nullptr, 1, false));
    EXPECT_TRUE(log.HasError(u"GxMoviePlayerFile::動画ファイルオープンに失敗 (File=movies/none.avi)\n"));
    // The extension is accepted and the file opens, so the failure moves on to the reader, whose
    // message also carries the result code. Slot 0 still holds the player of the failed open
    // before, which must not hinder this one.
    game.Write("movies/bad.wmv", std::string(3000, 'x'));
    EXPECT_FALSE(GxMovieOpen(0, u"movies/bad.wmv", nullptr, 1, false));
    EXPECT_TRUE(
        log.HasError(u"GxMoviePlayerFile::MovieReader作成失敗 (File=movies/bad.wmv/HRESULT 0x8004022F)\n"));
    EXPECT_FALSE(GxMoviePlay(0, 0, 0));
    EXPECT_EQ(GxMovieGetPosition(0), 0.0);
}

TEST_F(MoviePlayerTest, EmptySlotsAnswerFalseAndZero) {
    // 0 and 3 are empty slots within the range, -1 and 4 lie just outside it; both kinds must
    // answer alike.
    for (int32_t slot : {0, 3, -1, 4}) {
        SCOPED_TRACE(slot);
        EXPECT_EQ(GxMovieGetPlayer(slot), nullptr);
        EXPECT_FALSE(GxMoviePlay(slot, 0, 0));
        EXPECT_FALSE(GxMovieStop(slot));
        EXPECT_FALSE(GxMovieSeek(slot, 1.0));
        EXPECT_EQ(GxMovieGetPosition(slot), 0.0);
        EXPECT_EQ(GxMovieGetLoopsLeft(slot), 0);
        // These two return nothing, so here they pass simply by coming back.
        GxMovieSetLoopStart(slot, 1.0);
        GxMovieClose(slot);
    }
    EXPECT_FALSE(GxMovieOpen(4, u"movies/op.mpg", nullptr, 1, false));
    EXPECT_TRUE(GxMovieStopAll());
    EXPECT_TRUE(GxMovieUpdateAll());
}

TEST_F(MoviePlayerTest, AMovieFillsTheTopLeftOfItsTextureAndGivesItsUVScale) {
    GxTestMovieOptions options = Silent(3);
    options.width = 640;
    options.height = 360;
    WriteMovie("movies/wide.avi", options);
    // The opaque blue fill marks the texels that no frame has written.
    GxTextureMovie* texture = MakeTexture(640, 360, GxGpuFormat::A8R8G8B8, 0xFF0000FFu);
    ASSERT_TRUE(GxMovieOpen(1, u"movies/wide.avi", texture, 1, false));
    GxMoviePlayerBase* player = GxMovieGetPlayer(1);
    float u = 0.0f, v = 0.0f;
    player->GetUVScale(&u, &v);
    // The texture is 1024 by 512, so the picture covers 640 / 1024 = 0.625 of its width and 360 /
    // 512 = 0.703125 of its height.
    EXPECT_EQ(u, 0.625f);
    EXPECT_EQ(v, 0.703125f);
    EXPECT_EQ(player->GetVideoWidth(), 640);
    EXPECT_EQ(player->GetVideoHeight(), 360);
    // 640 pixels of three bytes, already a multiple of four.
    EXPECT_EQ(player->GetVideoPitch(), 1920);
    EXPECT_EQ(player->GetTexture(), texture);

    ASSERT_TRUE(GxMoviePlay(1, 0, 0));
    ASSERT_TRUE(Graph(1).WaitUntilIdle());
    EXPECT_EQ(player->GetD3DTexture(), texture->GetD3DTexture());
    // The first frame is on show after Play without the clock having moved.
    EXPECT_EQ(ShownFrame(*texture, 640, 360), 0);
    // Texels are indexed as row * 1024 + column, by the texture's width and not the picture's.
    const std::vector<uint32_t> texels = Shown(*texture);
    EXPECT_EQ(texels[0] >> 24, 0xFFu);
    EXPECT_EQ(texels[100 * 1024 + 600] & 0xFFFFFF, 0u);  // the black bar, at the right edge
    EXPECT_EQ(texels[100 * 1024 + 700], 0xFF0000FFu);    // beyond the picture
    EXPECT_EQ(texels[400 * 1024 + 10], 0xFF0000FFu);
}

TEST_F(MoviePlayerTest, LoopsRepeatFromTheLoopStartThroughEndEvents) {
    WriteMovie("movies/loop.mpg", Silent(10));  // 0.4 s; frame 5 starts at 0.2 s
    for (int32_t loops : {0, 2, -1}) {
        SCOPED_TRACE(loops);
        GxTextureMovie* texture = MakeTexture(160, 120);
        ASSERT_TRUE(GxMovieOpen(1, u"movies/loop.mpg", texture, 1, false));
        // Set between Open and Play, and used only from the second pass on: the first still begins
        // at frame 0.
        GxMovieSetLoopStart(1, 0.2);
        ASSERT_TRUE(GxMoviePlay(1, loops, 0));
        ASSERT_TRUE(Graph(1).WaitUntilIdle());
        std::vector<int> shown = {ShownFrame(*texture, 160, 120)};
        // The limit of 40 steps ends the endless case, which would otherwise never leave the loop.
        for (int step = 0; step < 40 && GxMovieGetPlayer(1)->IsPlaying(); ++step) {
            Step(1, 40);
            shown.push_back(ShownFrame(*texture, 160, 120));
        }
        std::vector<int> expected = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
        // With two loops the list is 10 frames, twice the 5 from the loop start and the closing 9,
        // 21 in all. The endless case collects 41 entries, the first frame and 40 steps; passes
        // are added until the list is at least that long (45), and it is then cut to 41.
        const int passes = loops < 0 ? 100 : loops;
        for (int pass = 0; pass < passes && expected.size() < shown.size(); ++pass) {
            for (int f = 5; f <= 9; ++f) expected.push_back(f);
        }
        if (loops >= 0) {
            expected.push_back(9);  // the step that meets the end stops the movie and shows nothing new
            EXPECT_FALSE(GxMovieGetPlayer(1)->IsPlaying());
            // Reaching the end puts the position back to zero, unlike GxMovieStop, which keeps it.
            EXPECT_EQ(GxMovieGetPosition(1), 0.0);
            EXPECT_EQ(GxMovieGetLoopsLeft(1), 0);
        } else {
            EXPECT_TRUE(GxMovieGetPlayer(1)->IsPlaying());
            EXPECT_EQ(GxMovieGetLoopsLeft(1), -1);
            expected.resize(shown.size());
        }
        EXPECT_EQ(shown, expected);
        GxMovieClose(1);
    }
}

TEST_F(MoviePlayerTest, SeekAndPositionFollowTheInjectableClock) {
    WriteMovie("movies/op.mpg", Silent(25));
    GxTextureMovie* texture = MakeTexture(160, 120);
    ASSERT_TRUE(GxMovieOpen(1, u"movies/op.mpg", texture, 1, false));
    GxMoviePlayerBase* player = GxMovieGetPlayer(1);
    EXPECT_NEAR(player->GetDuration(), 1.0, 0.05);
    EXPECT_EQ(player->GetStopTime(), player->GetDuration());
    ASSERT_TRUE(GxMoviePlay(1, 0, 0));
    Step(1, 100);
    EXPECT_NEAR(GxMovieGetPosition(1), 0.1, 1e-6);
    EXPECT_TRUE(GxMovieSeek(1, 0.6));
    // Read before the clock moves again, so the seek itself must have set the position.
    EXPECT_NEAR(GxMovieGetPosition(1), 0.6, 1e-6);
    Step(1, 100);
    EXPECT_NEAR(GxMovieGetPosition(1), 0.7, 1e-6);
    // 0.7 s at 40 ms a frame is 17.5, which falls within frame 17.
    EXPECT_EQ(ShownFrame(*texture, 160, 120), 17);
    EXPECT_TRUE(GxMovieStop(1));
    // The clock runs on after the stop, but the position must stay where it was.
    Step(1, 100);
    EXPECT_NEAR(GxMovieGetPosition(1), 0.7, 1e-6);
    EXPECT_EQ(GxMovieGetLoopsLeft(1), 0);
}

TEST_F(MoviePlayerTest, AMovieWithoutSoundPlaysAndIgnoresTheVolume) {
    WriteMovie("movies/quiet.avi", Silent(5));
    ASSERT_TRUE(GxMovieOpen(1, u"movies/quiet.avi", MakeTexture(160, 120), 1, false));
    ASSERT_TRUE(GxMoviePlay(1, 0, -600));
    GxMovieGetPlayer(1)->SetVolume(-2000);
    // Neither the volume given to Play nor the later one reaches a graph that has no sound.
    EXPECT_EQ(Graph(1).GetVolume(), 0);
    EXPECT_FALSE(Graph(1).HasAudio());
    // Ten steps make 0.4 s, twice the movie's length, so the end is surely met.
    for (int i = 0; i < 10; ++i) Step(1, 40);
    EXPECT_FALSE(GxMovieGetPlayer(1)->IsPlaying());
}

TEST_F(MoviePlayerTest, TheSoundReachesTheMixerAtTheMovieVolume) {
    GxTestMovieOptions options;
    options.kind = GxTestMovieKind::Wmv;
    WriteMovie("movies/tone.wmv", options);
    ASSERT_TRUE(GxMovieOpen(1, u"movies/tone.wmv", MakeTexture(160, 120), 1, false));
    ASSERT_TRUE(GxMoviePlay(1, 0, -1200));
    ASSERT_TRUE(Graph(1).WaitUntilIdle());
    // Both levels come from one playing movie, so the second also shows that a volume change takes
    // effect midway.
    const double soft = ToneLevel(PullSound(1, 400));
    GxMovieGetPlayer(1)->SetVolume(0);
    const double full = ToneLevel(PullSound(1, 400));
    EXPECT_NEAR(full, 0.5 * 32767 / 2, 0.05 * 32767);
    // Volumes are hundredths of a decibel: -1200 is -12 dB, an amplitude ratio of 10 to the power
    // -0.6, about 0.251.
    EXPECT_NEAR(soft / full, std::pow(10.0, -1200 / 2000.0), 0.02);
    // Two pulls of 400 ms.
    EXPECT_NEAR(GxMovieGetPosition(1), 0.8, 0.03);  // the sound's clock
}

TEST_F(MoviePlayerTest, AMovieInsideAPackPlaysToItsEnd) {
    GxTestMovieOptions options;
    options.kind = GxTestMovieKind::Wmv;
    options.frames = 10;
    const std::string movie = GxTestMakeMovie(options);
    game.Write("movies.gxp", GxTestPackWriter().SetScrambled(true).Add(u"movies/op.wmv", movie).Build());
    // No loose movies/op.wmv was written, so the open below can find that name only in the mounted
    // pack.
    ASSERT_TRUE(GxMountPackFile(u"movies.gxp"));
    GxTextureMovie* texture = MakeTexture(160, 120);
    ASSERT_TRUE(GxMovieOpen(0, u"movies/op.wmv", texture, 1, false));
    EXPECT_TRUE(Graph(0).HasAudio());
    ASSERT_TRUE(GxMoviePlay(0, 0, 0));
    // The movie lasts 0.4 s; the extra 200 ms carry it past its end so that the update can stop
    // it.
    PullSound(0, 600);
    EXPECT_FALSE(GxMovieGetPlayer(0)->IsPlaying());
    EXPECT_EQ(ShownFrame(*texture, 160, 120), 9);
}

TEST_F(MoviePlayerTest, OpeningAPlayingSlotClosesItsMovieFirst) {
    WriteMovie("movies/a.mpg", Silent(25));
    WriteMovie("movies/b.avi", Silent(5));
    GxTextureMovie* first = MakeTexture(160, 120);
    ASSERT_TRUE(GxMovieOpen(1, u"movies/a.mpg", first, 1, false));
    // Endless, so the first movie cannot have stopped by itself when the slot is opened again.
    ASSERT_TRUE(GxMoviePlay(1, -1, 0));
    Step(1, 200);
    EXPECT_EQ(ShownFrame(*first, 160, 120), 5);
    ASSERT_TRUE(GxMovieOpen(1, u"movies/b.avi", MakeTexture(160, 120), 1, false));
    EXPECT_FALSE(GxMovieGetPlayer(1)->IsPlaying());
    // Were the old movie still running, 200 ms more would bring it to frame 10. The graph waited
    // on here is already the new one.
    Step(1, 200);
    EXPECT_EQ(ShownFrame(*first, 160, 120), 5);  // the old movie is gone
    ASSERT_TRUE(GxMoviePlay(1, 0, 0));
    EXPECT_TRUE(GxMovieStopAll());
    EXPECT_FALSE(GxMovieGetPlayer(1)->IsPlaying());
}

}  // namespace
