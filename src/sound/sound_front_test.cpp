/*
 * Runs every test twice, once with each back end behind the sound front, and expects the same
 * channels, loop counts, records and answers from both. The fixture writes silent sound files of
 * known lengths, starts both back ends on a pull mixer and a fake clock, and sets the flag that
 * chooses between them. The tests then call the front's functions and look at the chosen back
 * end's channels through small helpers, and at the records in the game data and the front's own
 * state. Time moves when a test advances the clock, and a following update lets fades finish.
 */
#include "sound/sound_front.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "core/core.h"
#include "core/db_engine_tables.h"
#include "core/system_config.h"
#include "foundation/log.h"
#include "foundation/random.h"
#include "sound/dsound/sound_manager.h"
#include "sound/dsound/sound_player_stream.h"
#include "sound/xaudio2/audio_manager.h"
#include "support/core/engine_tables_scope.h"
#include "support/foundation/game_folder.h"
#include "support/foundation/log_capture.h"
#include "support/foundation/wav_writer.h"
#include "support/platform/audio_pull.h"
#include "support/platform/fake_clock.h"

namespace {

enum class BackEnd { Voice, Ring };

// Gives the core a game data object, so that the plays have track records to write into. No test
// here restores a sequence, so an empty one is enough.
class FrontUserData final : public GxUserDataBase {
public:
    GxWString GetRestoreSequence() const override { return {}; }
};

// A volume as each back end takes it.
struct Volume {
    float linear;
    // Hundredths of a decibel, so -1536 is -15.36 dB; the linear value beside it is the one
    // checked for the voice back end.
    int32_t attenuation;
};

// The user's volumes of these tests and what they give (master 80, the
// factors 100): music 50 -> 0.4 (level 40), background voice 60 -> 0.48 (48),
// effects 70 -> 0.56 (56), system voices 40 -> 0.32 (32), voice master 50
// with slot 3 at 90 -> 0.36 (36) and slot 0 at 100 -> 0.4 (40).
constexpr Volume kBGM{0.4f, -1536};
constexpr Volume kBGV{0.48f, -1248};
constexpr Volume kSE{0.56f, -960};
constexpr Volume kSystemVoice{0.32f, -1920};
constexpr Volume kSlot3{0.36f, -1728};
constexpr Volume kSlot0{0.4f, -1536};
// What the silent refresh of the background voice must give: -9600 is -96 dB, the ring-buffer back
// end's value for silence.
constexpr Volume kSilent{0.0f, -9600};

// Both back ends started on one pull-mode mixer, a core with the user's
// settings, a game data record and tables in which character 5 speaks in
// voice slot 3; the parameter chooses the back end the front uses. Each sound
// file has a length of its own, so a channel's length names its file.
class GxSoundFrontTest : public ::testing::TestWithParam<BackEnd> {
protected:
    // The order matters: the audio manager and the core are registered before the front or the
    // back ends are used, and settings, tables and files are in place before the first play.
    GxSoundFrontTest() {
        // Slight errors have to be let through, because the range test counts them; the destructor
        // turns the skipping back on.
        GxSetSkipSlightError(false);
        GxAudioSetManager(&audio);
        GxCore::SetInstance(&core);
        GxSystemConfig* config = core.CreateSystemConfig();
        config->m_UseXAudio2 = GetParam() == BackEnd::Voice;
        user = core.CreateUserConfig();
        user->m_Volume_Master = 80;
        user->m_Volume_BGM = 50;
        user->m_Volume_BGV = 60;
        user->m_Volume_Sound = 70;
        user->m_Volume_SystemVoice = 40;
        user->m_Volume_VoiceMaster = 50;
        user->m_Volume_Voice[3] = 90;
        core.SetUserData(std::make_unique<FrontUserData>());
        data = core.GetUserData();
        tables.Tables().m_VynChar.GetRecord(5)->VoiceVolumeID = 3;
        // Slot 40 lies outside 0-31, which makes character 6 the case of a valid character whose
        // slot must be refused.
        tables.Tables().m_VynChar.GetRecord(6)->VoiceVolumeID = 40;
        for (const auto& [name, ms] : kFiles) Sound(name, ms);
        // The front's state is a static that outlives each test. A slot left in the table by an
        // earlier test would draw a character voice to that slot's old channel instead of the
        // first free one.
        GxResetCharacterVoiceTable();
        GxSoundGetFrontState().m_TestedVoice = GxVoiceRecord{};
        // Both back ends start whatever the parameter is, so the front's choice rests on the
        // configuration flag and not on which one happens to be running.
        EXPECT_TRUE(GxAudioInit(false));
        EXPECT_TRUE(GxSoundInit(nullptr, false));
    }
    // The back ends are shut down while the manager and the core are still registered. The global
    // pointers are cleared next, since the members they refer to are destroyed right after this
    // body.
    ~GxSoundFrontTest() override {
        GxSoundTerm();
        GxAudioTerm();
        GxAudioSetManager(nullptr);
        GxCore::SetInstance(nullptr);
        GxSetSkipSlightError(true);
    }

    // A silent mono sound of `ms` milliseconds. Sounds that must outlast what
    // the back ends read ahead (loop counts are counted down as the passes
    // are read) are long, at a low rate.
    void Sound(const std::string& name, uint32_t ms) {
        // At 44100 Hz a millisecond is 44.1 samples, so multiplying before dividing keeps the
        // length exact for multiples of 10: 150 ms gives 6615 samples.
        if (ms < 10'000) {
            game.Write(
                name,
                GxTestWavWriter(1, 44100, 16).Data(GxTestPcm16(std::vector<int16_t>(ms * 441 / 10))).Build());
        } else {
            // At 8000 Hz and 8 bits a millisecond is 8 bytes, so 12,000 ms takes 96,000 bytes.
            // Unsigned 8-bit samples have their midpoint at 0x80, which is silence.
            game.Write(name, GxTestWavWriter(1, 8000, 8).Data(std::string(ms * 8, '\x80')).Build());
        }
    }

    bool Voice() const { return GetParam() == BackEnd::Voice; }
    bool Plays(int32_t channel) {
        return Voice() ? GxAudioIsPlaying(static_cast<uint32_t>(channel)) : GxSoundIsPlaying(channel);
    }
    // Collects the playing channels as a set, so that one comparison shows both a missing channel
    // and an unexpected one. The range covers the front's channels, of which the last is 25.
    std::set<int32_t> Playing() {
        std::set<int32_t> channels;
        for (int32_t c = 0; c < 32; ++c) {
            if (Plays(c)) channels.insert(c);
        }
        return channels;
    }
    uint32_t Length(int32_t c) {
        return Voice() ? audio.GetStreamPlayer(static_cast<uint32_t>(c)).GetLength()
                       : GxSoundGetStreamPlayer(c)->GetLength();
    }
    // Further passes still to come, not plays: 0 is the last pass and -1 is endless.
    int32_t Loops(int32_t c) {
        return Voice() ? audio.GetStreamPlayer(static_cast<uint32_t>(c)).GetLoopCount()
                       : GxSoundGetStreamPlayer(c)->GetLoopCount();
    }
    // The tests read 0 as no fade, 1 as fading in and 2 as fading out.
    int32_t Fade(int32_t c) {
        return Voice() ? audio.GetStreamPlayer(static_cast<uint32_t>(c)).GetFadeState()
                       : GxSoundGetStreamPlayer(c)->GetFadeState();
    }
    void ExpectVolume(int32_t c, const Volume& v, const std::string& what) {
        if (Voice()) {
            EXPECT_FLOAT_EQ(audio.GetStreamPlayer(static_cast<uint32_t>(c)).GetVolume(), v.linear) << what;
        } else {
            // Starts at 1, which no test expects as an attenuation, so a read that leaves it
            // untouched cannot match by chance.
            int32_t attenuation = 1;
            EXPECT_TRUE(GxSoundGetStreamPlayer(c)->GetVolume(&attenuation)) << what;
            EXPECT_EQ(attenuation, v.attenuation) << what;
        }
    }
    // Looks for the file in the chosen back end's cache. That shows the sound was loaded, not that
    // it can still be heard, so the test must ask for a name that nothing else in it has played.
    bool OneShotPlayed(const GxWString& name) {
        return Voice() ? audio.GetCache().Contains(name) : GxSoundGetCache().Contains(name);
    }
    // The managers' update of every fourth main-loop pass.
    static void Update() {
        // Both managers are updated although just one carries the test's sounds. Call this after
        // advancing the clock, so that a fade whose time has run out takes effect.
        GxAudioUpdate();
        GxSoundUpdate();
    }

    // The lengths must stay distinct, since they tell which file a channel took. The three hello
    // files show which character was picked. The music c.wav and wind.wav are long because their
    // loop counts are read back after they start.
    static constexpr std::pair<const char*, uint32_t> kFiles[] = {
        {"bgm/a.wav", 100},          {"bgm/b.wav", 110},          {"bgm/c.wav", 12'000},
        {"bgv/wind.wav", 13'000},    {"se/rain.wav", 140},        {"se/test.wav", 150},
        {"voice/v1.wav", 160},       {"voice/test.wav", 170},     {"sv/test.wav", 180},
        {"sv/c0/hello.wav", 300},    {"sv/c1/hello.wav", 310},    {"sv/c2/hello.wav", 320},
        {"sounds/sys/push.wav", 50}, {"sounds/sys/open.wav", 60},
    };

    // Members are destroyed in reverse order, so the core and the audio manager go before the
    // mixer, the clock and the folder that they were set up on.
    GxTestGameFolder game;
    GxFakeClock clock;
    GxTestPullMixer pull;
    GxTestLogCapture log;
    GxAudioManager audio;
    GxTestEngineTablesScope tables;
    GxCore core;
    GxUserConfigBase* user = nullptr;
    // Borrowed: the core took over the object through a unique_ptr, so this pointer is valid as
    // long as the core keeps it.
    GxUserDataBase* data = nullptr;
};

INSTANTIATE_TEST_SUITE_P(BothBackEnds, GxSoundFrontTest, ::testing::Values(BackEnd::Voice, BackEnd::Ring),
                         [](const auto& info) { return info.param == BackEnd::Voice ? "Voice" : "Ring"; });

// Plays one sound of each kind on top of the ones before it and checks the channel it took.
// Afterwards the records are compared with the arguments of the calls.
TEST_P(GxSoundFrontTest, EachSoundTakesItsChannelLoopsAndVolume) {
    struct Case {
        const char* what;
        std::function<bool()> play;
        int32_t channel;
        uint32_t length;
        // Further passes, one less than the plays asked for: 3 plays give 2, one play gives 0, and
        // 0 plays, meaning endless, gives -1.
        int32_t loops;
        Volume volume;
    };
    const Case kCases[] = {
        {"music, endless", [] { return GxPlayBGM(u"bgm/a.wav", 0, 20, 0, 10, false); }, 0, 100, -1, kBGM},
        {"background voice, 3 plays", [] { return GxPlayBGV(u"bgv/wind.wav", 3, 0, 0, 0); }, 2, 13'000, 2,
         kBGV},
        {"effect track 2, once", [] { return GxPlaySETrack(2, u"se/rain.wav", 1, 0, 0, 30); }, 6, 140, 0,
         kSE},
        {"effect test", [] { return GxPlayTestSE(u"se/test.wav"); }, 8, 150, 0, kSE},
        {"voice track 1", [] { return GxPlayVoiceTrack(1, 5, u"voice/v1.wav", false); }, 11, 160, 0, kSlot3},
        {"unrecorded voice track 3", [] { return GxPlayVoiceTrackUnrecorded(3, 5, u"voice/v1.wav"); }, 13,
         160, 0, kSlot3},
        {"voice test of slot 0", [] { return GxPlayTestVoice(0, u"voice/test.wav"); }, 14, 170, 0, kSlot0},
        {"system-voice test", [] { return GxPlayTestSystemVoice(u"sv/test.wav"); }, 16, 180, 0, kSystemVoice},
        {"character voice of slot 3", [] { return GxPlayCharacterVoice(3, u"voice/test.wav"); }, 17, 170, 0,
         kSlot3},
    };
    for (const Case& c : kCases) {
        // Taken before the play, so the comparison fails if the new sound stops another channel or
        // starts on more than its own.
        std::set<int32_t> expected = Playing();
        expected.insert(c.channel);
        ASSERT_TRUE(c.play()) << c.what;
        EXPECT_EQ(Playing(), expected) << c.what;
        EXPECT_EQ(Length(c.channel), c.length) << c.what;
        EXPECT_EQ(Loops(c.channel), c.loops) << c.what;
        ExpectVolume(c.channel, c.volume, c.what);
    }
    EXPECT_TRUE(GxIsBGMPlaying());
    EXPECT_TRUE(GxIsBGVPlaying());
    EXPECT_TRUE(GxIsSEPlaying());
    EXPECT_TRUE(GxIsVoicePlaying());

    // A record keeps the plays as they were asked for, not the converted pass count. After the
    // name come plays, start, loop time, fade-in and character, so the loop time 10 stands before
    // the fade-in 0 although the call passes them the other way round.
    EXPECT_EQ(data->m_BGMTrack, (GxSoundTrackState{u"bgm/a.wav", 0, 20, 10, 0, 0}));
    EXPECT_EQ(data->m_BGVTrack, (GxSoundTrackState{u"bgv/wind.wav", 3, 0, 0, 0, 0}));
    EXPECT_EQ(data->m_SETracks[2], (GxSoundTrackState{u"se/rain.wav", 1, 0, 30, 0, 0}));
    // A voice track is recorded as one play together with its character, 5, from which a replay
    // finds the volume again.
    EXPECT_EQ(data->m_VoiceTracks[1], (GxSoundTrackState{u"voice/v1.wav", 1, 0, 0, 0, 5}));
    EXPECT_EQ(data->m_VoiceTracks[3], GxSoundTrackState{}) << "the unrecorded voice leaves no record";
    // Compared field by field, which leaves the start time out of the check.
    const GxVoiceRecord& tested = GxSoundGetFrontState().m_TestedVoice;
    EXPECT_EQ(tested.m_FileName, u"voice/test.wav");
    EXPECT_EQ(tested.m_Slot, 0);
    EXPECT_TRUE(tested.m_Playing);
}

// Fills the front's channels except the second music channel, then stops one group after another.
// Each stop must end exactly its own channels, clear its own records and leave the rest playing.
TEST_P(GxSoundFrontTest, StopsClearTheirRecordsAndSilenceTheirChannels) {
    ASSERT_TRUE(GxPlayBGM(u"bgm/a.wav", 0, 0, 0, 0, false));
    ASSERT_TRUE(GxPlayBGV(u"bgv/wind.wav", 0, 0, 0, 0));
    for (int32_t track = 0; track < 4; ++track) {
        ASSERT_TRUE(GxPlaySETrack(track, u"se/rain.wav", 0, 0, 0, 0));
        ASSERT_TRUE(GxPlayVoiceTrack(track, 5, u"voice/v1.wav", false));
    }
    ASSERT_TRUE(GxPlayTestSE(u"se/test.wav"));
    ASSERT_TRUE(GxPlayTestVoice(3, u"voice/test.wav"));
    ASSERT_TRUE(GxPlayTestSystemVoice(u"sv/test.wav"));
    ASSERT_TRUE(GxPlayCharacterVoice(3, u"voice/test.wav"));
    // A second slot takes the next free channel, so slots 3 and 4 play on 17 and 18.
    ASSERT_TRUE(GxPlayCharacterVoice(4, u"voice/test.wav"));

    struct Case {
        const char* what;
        std::function<bool()> stop;
        std::set<int32_t> stopped;
        std::function<bool()> cleared;
    };
    // The order of the cases counts: effect track 1 and voice track 2 are stopped singly first, so
    // the stops of all tracks that follow find only 4, 6, 7 and 10, 11, 13 still playing.
    const Case kCases[] = {
        {"music", [] { return GxStopBGM(0); }, {0}, [&] { return data->m_BGMTrack.m_FileName.empty(); }},
        {"background voice",
         [] { return GxStopBGV(0); },
         {2},
         [&] { return data->m_BGVTrack.m_FileName.empty(); }},
        {"effect track 1",
         [] { return GxStopSETrack(1, 0); },
         {5},
         [&] { return data->m_SETracks[1].m_FileName.empty() && !data->m_SETracks[0].m_FileName.empty(); }},
        {"every effect track",
         [] { return GxStopAllSETracks(); },
         {4, 6, 7},
         [&] {
             return data->m_SETracks[0] == GxSoundTrackState{} && data->m_SETracks[3] == GxSoundTrackState{};
         }},
        {"voice track 2",
         [] { return GxStopVoiceTrack(2); },
         {12},
         [&] {
             // Track 1 must still hold character 5, which shows that the single stop cleared no
             // neighbour.
             return data->m_VoiceTracks[2] == GxSoundTrackState{} && data->m_VoiceTracks[1].m_CharID == 5;
         }},
        {"every voice track",
         [] { return GxStopAllVoiceTracks(); },
         {10, 11, 13},
         [&] { return data->m_VoiceTracks[0] == GxSoundTrackState{}; }},
        {"character voices",
         [] { return GxStopCharacterVoices(); },
         {17, 18},
         [] { return GxSoundGetFrontState().m_CharacterVoices[0] == GxVoiceRecord{}; }},
        {"tests",
         [] { return GxStopTestSounds(); },
         {8, 14, 16},
         [] { return GxSoundGetFrontState().m_TestedVoice == GxVoiceRecord{}; }},
    };
    for (const Case& c : kCases) {
        std::set<int32_t> expected;
        // The expectation is built from what plays just before the stop, less the channels of this
        // case. No update runs in between, so a stop that merely began a fade would fail.
        for (int32_t channel : Playing()) {
            if (!c.stopped.contains(channel)) expected.insert(channel);
        }
        EXPECT_TRUE(c.stop()) << c.what;
        EXPECT_EQ(Playing(), expected) << c.what << ": stopped at once";
        EXPECT_TRUE(c.cleared()) << c.what;
    }
    EXPECT_TRUE(Playing().empty());
    EXPECT_FALSE(GxIsBGMPlaying() || GxIsBGVPlaying() || GxIsSEPlaying() || GxIsVoicePlaying());
}

// Music alternates between channels 0 and 1, so that the old piece can fade out while the new one
// fades in.
TEST_P(GxSoundFrontTest, ANewMusicCrossFadesWithTheOldOverItsFadeIn) {
    ASSERT_TRUE(GxPlayBGM(u"bgm/a.wav", 0, 0, 0, 0, false));
    ASSERT_TRUE(GxPlayBGM(u"bgm/b.wav", 0, 0, 1000, 0, false));
    EXPECT_EQ(Playing(), (std::set<int32_t>{0, 1}));
    EXPECT_EQ(Length(1), 110u);
    EXPECT_EQ(Fade(0), 2) << "the old music fades out";
    EXPECT_EQ(Fade(1), 1) << "the new one fades in";
    // Exactly the length of the fade-in: the update that follows must end the old music and leave
    // the new one at its full volume.
    clock.AdvanceMs(1000);
    Update();
    EXPECT_EQ(Playing(), (std::set<int32_t>{1}));
    ExpectVolume(1, kBGM, "after the fade-in");
    // With fade-in 0 the old music stops at once; the new one takes channel 0.
    ASSERT_TRUE(GxPlayBGM(u"bgm/c.wav", 2, 0, 0, 0, false));
    EXPECT_EQ(Playing(), (std::set<int32_t>{0}));
    EXPECT_EQ(Length(0), 12'000u);
    // Two plays leave one further pass.
    EXPECT_EQ(Loops(0), 1);
    EXPECT_EQ(data->m_BGMTrack.m_FileName, u"bgm/c.wav");
}

// The last argument asks to skip music that is already on. The comparison goes by the music
// record, so a stop, which clears that record, lets the same name start again.
TEST_P(GxSoundFrontTest, TheSameMusicIsSkippedOnlyWhileItIsRecorded) {
    ASSERT_TRUE(GxPlayBGM(u"bgm/a.wav", 0, 0, 0, 0, false));
    // Without the skip, the fade-in of 500 would start a cross-fade and channel 1 would play as
    // well.
    ASSERT_TRUE(GxPlayBGM(u"bgm/a.wav", 0, 0, 500, 0, true));
    EXPECT_EQ(Playing(), (std::set<int32_t>{0}));
    EXPECT_EQ(Fade(0), 0) << "nothing touched the channels";
    ASSERT_TRUE(GxStopBGM(0));
    ASSERT_TRUE(GxPlayBGM(u"bgm/a.wav", 0, 0, 0, 0, true));
    EXPECT_EQ(Playing(), (std::set<int32_t>{0}));
    EXPECT_EQ(data->m_BGMTrack.m_FileName, u"bgm/a.wav");
}

// Sound is switched off after both back ends have started, which works because the front reads the
// flag on every call. Nothing may be heard, but the track records must be written as usual.
TEST_P(GxSoundFrontTest, WithSoundDisabledEveryPlayStillRecordsAndAnswersTrue) {
    core.GetSystemConfig()->m_NoSound = true;
    // Planted so that the disabled character voice below has something to clear.
    GxSoundGetFrontState().m_CharacterVoices[2] = GxVoiceRecord{u"old", true, 6, 1};
    EXPECT_TRUE(GxPlayBGM(u"bgm/a.wav", 0, 5, 1000, 7, false));
    EXPECT_TRUE(GxPlayBGV(u"bgv/wind.wav", 2, 0, 0, 0));
    EXPECT_TRUE(GxPlaySETrack(0, u"se/rain.wav", 3, 0, 0, 0));
    EXPECT_TRUE(GxPlayVoiceTrack(0, 5, u"voice/v1.wav", false));
    EXPECT_TRUE(GxReplayVoiceTrack(0));
    EXPECT_TRUE(GxPlaySystemVoice(3));
    EXPECT_TRUE(GxPlaySystemSound(0, 3));
    EXPECT_TRUE(GxPlaySE(u"se/test.wav"));
    EXPECT_TRUE(GxPlayCharacterVoice(3, u"voice/test.wav"));
    EXPECT_TRUE(GxStopSETrack(1, 0));
    EXPECT_TRUE(Playing().empty());
    EXPECT_FALSE(GxIsBGMPlaying() || GxIsBGVPlaying() || GxIsSEPlaying() || GxIsVoicePlaying());
    // The call gave start 5, fade-in 1000 and loop time 7; the record holds the loop time before
    // the fade-in.
    EXPECT_EQ(data->m_BGMTrack, (GxSoundTrackState{u"bgm/a.wav", 0, 5, 7, 1000, 0})) << "saved and restored";
    EXPECT_EQ(data->m_BGVTrack.m_Loop, 2);
    EXPECT_EQ(data->m_SETracks[0].m_Loop, 3);
    EXPECT_EQ(data->m_VoiceTracks[0].m_CharID, 5);
    EXPECT_EQ(GxSoundGetFrontState().m_CharacterVoices[2], GxVoiceRecord{}) << "the table is cleared";
    // A stop clears the record even while sound is disabled.
    GxStopBGM(0);
    EXPECT_TRUE(data->m_BGMTrack.m_FileName.empty());
}

// Tries values just outside each range, and two characters that lead to no usable slot. Each call
// must answer false and name itself or the bad number in its message.
TEST_P(GxSoundFrontTest, ArgumentsOutsideTheirRangesAreRefusedWithASlightError) {
    struct Case {
        const char* what;
        std::function<bool()> call;
        // A part of the message that must appear: the name of the refusing function, or the number
        // it refused.
        const char16_t* message;
    };
    const Case kCases[] = {
        {"effect track 4", [] { return GxPlaySETrack(4, u"se/rain.wav", 1, 0, 0, 0); }, u"GxPlaySETrack/"},
        {"effect track -1", [] { return GxStopSETrack(-1, 0); }, u"GxStopSETrack/"},
        {"voice track 4", [] { return GxPlayVoiceTrack(4, 5, u"voice/v1.wav", false); },
         u"GxPlayVoiceTrack/"},
        {"voice track -1", [] { return GxStopVoiceTrack(-1); }, u"GxStopVoiceTrack/"},
        {"replay of track 9", [] { return GxReplayVoiceTrack(9); }, u"GxReplayVoiceTrack/"},
        {"character 80", [] { return GxPlayVoiceTrack(0, 80, u"voice/v1.wav", false); }, u"(80)"},
        {"character of slot 40", [] { return GxPlayVoiceTrackUnrecorded(0, 6, u"voice/v1.wav"); }, u"(40)"},
        {"slot 32", [] { return GxPlayCharacterVoice(32, u"voice/test.wav"); }, u"GxPlayCharacterVoice/"},
        {"slot -1", [] { return GxPlayTestVoice(-1, u"voice/test.wav"); }, u"GxPlayTestVoice/"},
        {"UI sound 11", [] { return GxPlaySystemSound(11, 0); }, u"GxPlaySystemSound/"},
        {"UI sound -2", [] { return GxPlaySystemSound(-2, 0); }, u"(-2)"},
    };
    for (const Case& c : kCases) {
        EXPECT_FALSE(c.call()) << c.what;
        EXPECT_TRUE(log.HasSlightError(c.message)) << c.what;
    }
    // One slight error per case, so a refused call may not report the same argument twice on its
    // way down.
    EXPECT_EQ(log.SlightErrors().size(), std::size(kCases));
    EXPECT_TRUE(Playing().empty());
    // The refused characters were both tried on track 0, so its empty record shows that the check
    // comes before the recording.
    EXPECT_EQ(data->m_VoiceTracks[0], GxSoundTrackState{});
    EXPECT_EQ(GxSoundGetFrontState().m_TestedVoice, GxVoiceRecord{});
}

// The last argument of the play asks for recording alone. A replay then takes file and character
// from the record, so it plays the later file, of 170 ms, on the channel of track 0.
TEST_P(GxSoundFrontTest, ARecordedVoiceIsReplayedWithItsCharactersVolume) {
    EXPECT_FALSE(GxReplayVoiceTrack(0)) << "nothing recorded";
    ASSERT_TRUE(GxPlayVoiceTrack(0, 5, u"voice/v1.wav", false));
    ASSERT_TRUE(GxPlayVoiceTrack(0, 5, u"voice/test.wav", true));
    EXPECT_TRUE(Playing().empty()) << "recording only still stops the track's channel";
    EXPECT_EQ(data->m_VoiceTracks[0].m_FileName, u"voice/test.wav");
    ASSERT_TRUE(GxReplayVoiceTrack(0));
    EXPECT_EQ(Playing(), (std::set<int32_t>{10}));
    EXPECT_EQ(Length(10), 170u);
    ExpectVolume(10, kSlot3, "character 5 speaks in slot 3");
}

// Fills the eight channels 17 to 24 with slots 10 to 17, then tries a new slot, a slot already in
// the table, and a new slot after everything has stopped.
TEST_P(GxSoundFrontTest, CharacterVoicesKeepTheirSlotsChannelAndRefuseANinth) {
    const GxWString names[] = {u"sv/c0/hello.wav", u"sv/c1/hello.wav", u"sv/c2/hello.wav", u"bgm/a.wav",
                               u"bgm/b.wav",       u"bgm/c.wav",       u"se/rain.wav",     u"se/test.wav"};
    for (int32_t i = 0; i < 8; ++i) ASSERT_TRUE(GxPlayCharacterVoice(10 + i, names[i])) << i;
    std::set<int32_t> all;
    for (int32_t c = 17; c <= 24; ++c) all.insert(c);
    EXPECT_EQ(Playing(), all);
    EXPECT_FALSE(GxPlayCharacterVoice(20, u"voice/v1.wav")) << "a ninth slot while all eight play";
    // The ninth record is never assigned, so the refused voice must not spill into it.
    EXPECT_EQ(GxSoundGetFrontState().m_CharacterVoices[8], GxVoiceRecord{});

    // The slot already in the table: its own channel takes the new voice.
    clock.AdvanceMs(40);
    // Slot 13 was the fourth to play, so it has record 3 and channel 17 + 3 = 20. The length
    // changes from 100 to 160 ms, which shows that the new file replaced the old one there.
    ASSERT_TRUE(GxPlayCharacterVoice(13, u"voice/v1.wav"));
    EXPECT_EQ(Length(20), 160u);
    const GxVoiceRecord& record = GxSoundGetFrontState().m_CharacterVoices[3];
    EXPECT_EQ(record.m_FileName, u"voice/v1.wav");
    EXPECT_EQ(record.m_Slot, 13);
    EXPECT_TRUE(record.m_Playing);
    EXPECT_EQ(Playing(), all);

    // A finished voice frees its channel for another slot.
    ASSERT_TRUE(GxStopCharacterVoices());
    // The slot is 8, which was not used before. The stop left the channels idle, so it gets the
    // first of them, 17.
    ASSERT_TRUE(GxPlayCharacterVoice(25 - 17, u"voice/test.wav"));
    EXPECT_EQ(Playing(), (std::set<int32_t>{17}));
}

TEST_P(GxSoundFrontTest, TheSystemVoiceIsARandomPickAmongTheSwitchedOnCharacters) {
    // Kind 5 is spoken by characters 0, 1 and 2 (without the extension);
    // character 2 is switched off and character 3 has no voice of the kind.
    DBSystemVoice& table = tables.Tables().m_SystemVoice;
    for (int32_t row = 0; row < 4; ++row) {
        // Gives the rows the folders sv/c0 to sv/c3; the last has no files on disk and serves the
        // missing-file case below.
        table.GetRecord(row)->VoicePath = u"sv/c" + GxWString(1, static_cast<char16_t>(u'0' + row));
        if (row < 3) table.GetRecord(row)->VoiceFileName[5] = u"hello";
    }
    user->m_SystemVoice_Activated[2] = 0;
    const uint32_t lengths[] = {300, 310};
    std::set<uint32_t> heard;
    // Seeds the global generator and a private one alike, so the private one foretells the pick
    // among two candidates. This holds as long as the front draws exactly once per call, with the
    // number of candidates as its range.
    for (uint32_t seed = 1; seed <= 8; ++seed) {
        GxMTSeed(seed, GxGetGlobalMTState());
        GxMTState expected;
        GxMTSeed(seed, expected);
        const int32_t pick = GxRandomRange(2, expected);
        ASSERT_TRUE(GxPlaySystemVoice(5)) << seed;
        EXPECT_EQ(Length(15), lengths[pick]) << seed;
        ExpectVolume(15, kSystemVoice, "system voice");
        heard.insert(Length(15));
    }
    // Guards the loop itself: if all eight seeds led to the same character, the test would say
    // nothing about the choice.
    EXPECT_EQ(heard.size(), 2u) << "both characters were picked";

    GxStopSystemVoice(0);
    EXPECT_FALSE(GxPlaySystemVoice(0));
    EXPECT_FALSE(GxPlaySystemVoice(24)) << "beyond the 24 kinds";
    EXPECT_FALSE(GxPlaySystemVoice(-3));
    EXPECT_FALSE(GxPlaySystemVoice(6)) << "no character has it";
    user->m_UseSystemVoice = false;
    EXPECT_FALSE(GxPlaySystemVoice(5));
    user->m_UseSystemVoice = true;
    for (int32_t row = 0; row < 32; ++row) user->m_SystemVoice_Activated[row] = 0;
    EXPECT_FALSE(GxPlaySystemVoice(5)) << "every character switched off";
    EXPECT_TRUE(Playing().empty());
    EXPECT_TRUE(log.Errors().empty());

    // A missing file is reported only when the developer setting asks for it.
    user->m_SystemVoice_Activated[3] = 1;
    // Character 3 is now the only one switched on, so the pick is certain and the missing file is
    // sure to be reached.
    table.GetRecord(3)->VoiceFileName[5] = u"gone";
    EXPECT_FALSE(GxPlaySystemVoice(5));
    EXPECT_TRUE(log.Errors().empty());
    core.GetSystemConfig()->m_ErrorStopNotFound_VO = true;
    EXPECT_FALSE(GxPlaySystemVoice(5));
    ASSERT_EQ(log.Errors().size(), 1u);
    // The message gives the joined path as the tables hold it, without an extension.
    EXPECT_EQ(log.Errors()[0], u"システムボイスが見つかりません SystemVoiceID=5 (sv/c3/gone)\n");
}

TEST_P(GxSoundFrontTest, ThePushSoundFadesTheSystemVoiceOutOver200Ms) {
    tables.Tables().m_SystemVoice.GetRecord(0)->VoicePath = u"sv/c0";
    tables.Tables().m_SystemVoice.GetRecord(0)->VoiceFileName[2] = u"hello.wav";
    ASSERT_TRUE(GxPlaySystemVoice(2));
    // System voice 0 means none, so no new voice takes channel 15 and its fade can be watched.
    ASSERT_TRUE(GxPlaySystemSound(0, 0));
    EXPECT_EQ(Fade(15), 2);
    EXPECT_TRUE(OneShotPlayed(u"sounds/sys/push.wav"));
    // One millisecond short of the fade's end the voice must still play; the next millisecond ends
    // it.
    clock.AdvanceMs(199);
    Update();
    EXPECT_TRUE(Plays(15));
    clock.AdvanceMs(1);
    Update();
    EXPECT_FALSE(Plays(15));

    // Index -1 plays only the voice; another index does not fade it.
    ASSERT_TRUE(GxPlaySystemSound(-1, 2));
    EXPECT_EQ(Playing(), (std::set<int32_t>{15}));
    ASSERT_TRUE(GxPlaySystemSound(2, 0));
    EXPECT_EQ(Fade(15), 0);
    EXPECT_TRUE(OneShotPlayed(u"sounds/sys/open.wav"));
}

// Starts a sound of each kind, changes the settings and calls each kind's refresh. Track and test
// channels of one kind must end at the same volume.
TEST_P(GxSoundFrontTest, RefreshesGiveEachPlayingChannelItsKindsVolume) {
    ASSERT_TRUE(GxPlayBGM(u"bgm/a.wav", 0, 0, 0, 0, false));
    ASSERT_TRUE(GxPlayBGV(u"bgv/wind.wav", 0, 0, 0, 0));
    ASSERT_TRUE(GxPlaySETrack(0, u"se/rain.wav", 0, 0, 0, 0));
    ASSERT_TRUE(GxPlayTestSE(u"se/test.wav"));
    ASSERT_TRUE(GxPlayVoiceTrack(0, 5, u"voice/v1.wav", false));
    ASSERT_TRUE(GxPlayTestVoice(3, u"voice/test.wav"));
    ASSERT_TRUE(GxPlayTestSystemVoice(u"sv/test.wav"));
    ASSERT_TRUE(GxPlayCharacterVoice(3, u"voice/test.wav"));

    // The silent refresh mutes the background voice at once.
    GxApplyBGVVolume(true);
    ExpectVolume(2, kSilent, "silent background voice");

    // Master 40 halves every volume: levels 24 (background voice), 28
    // (effects), 18 (slot 3), 16 (system voices) and, with the restraint
    // factor 0 and the music restrained to 50 %, the music 10.
    user->m_Volume_Master = 40;
    user->m_Volume_RestrainBGM = 50;
    // Factor 0 applies the restraint in full: master 40 with music 50 gives 20, and 50 % of that
    // is 10.
    core.SetBGMRestraintFactor(0);
    GxApplyBGMVolume();
    GxApplyBGVVolume(false);
    GxApplySEVolume();
    GxApplyVoiceVolume();
    GxApplySystemVoiceVolume();
    GxApplyCharacterVoiceVolume();
    struct Expected {
        int32_t channel;
        Volume volume;
    };
    // Slot 3 for example: master 40, voice master 50 and slot volume 90 give 40 x 0.5 x 0.9 = 18,
    // thus 0.18, on channels 10, 14 and 17 alike.
    const Expected kExpected[] = {
        {0, {0.1f, -3456}},   {2, {0.24f, -2304}},  {4, {0.28f, -2112}},  {8, {0.28f, -2112}},
        {10, {0.18f, -2784}}, {14, {0.18f, -2784}}, {16, {0.16f, -2880}}, {17, {0.18f, -2784}},
    };
    for (const Expected& e : kExpected)
        ExpectVolume(e.channel, e.volume, "channel " + std::to_string(e.channel));
}

}  // namespace
