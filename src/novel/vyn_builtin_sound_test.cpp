// The sound built-ins run from text-form compiled images: what they ask of
// the sound front, the missing-file rule and the voice look-ahead.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/system_config.h"
#include "support/novel/vyn_script_fixture.h"

namespace {

// Feeds sound statements to the script worker and compares the calls that reach a recording sound
// front, written as text lines such as "PlayBGM bgms/theme.ogg 0 0 0 4321". Most tests go through
// Calls, which loads a script and steps the worker by hand, so no scene frame is run. The tests on
// skipping use Run and Frame instead, because the skip state and the read marks come from the
// scene and its message line. The call list grows until a test or Calls clears it.
class VynBuiltinSoundTest : public VynScriptFixture {
protected:
    // Runs the statements (one step each) and gives the sound front's calls.
    std::vector<std::string> Calls(std::initializer_list<GxWStringView> lines) {
        // A test may call this several times; clearing first keeps the calls of an earlier script
        // out of the result.
        m_Sound.m_Calls.clear();
        std::vector<GxWStringView> script = {u"*start"};
        script.insert(script.end(), lines.begin(), lines.end());
        Load([&](GxKiv& program) {
            GxTestKivScriptBuilder main(program, u"main");
            for (GxWStringView line : script) GxTestKivSource(main, {line});
        });
        // The steps are counted from the statements passed in, without the added label: two
        // statements give two steps.
        for (size_t i = 0; i < lines.size(); ++i) Worker()->Step(GxGetKivSystem().GetBinder());
        return m_Sound.m_Calls;
    }
    using Calls_ = std::vector<std::string>;
};

TEST_F(VynBuiltinSoundTest, MusicStopsFadesLoopsAndSkipsTheSameFile) {
    m_Game.Write("bgms/theme.ogg", "music");
    m_Game.Write("bgms/rain.wav", "music");
    // The table row spells the file in capitals and without its folder; the 4321 expected below
    // shows that the look-up still finds it for bgms/theme.ogg.
    m_Game.WriteAnsi("data/db_bgmmode.txt",
                     "#music room\n" + VynTestRow({"1", "テーマ", "THEME.OGG", "4321", "0"}));
    ASSERT_TRUE(m_Tables.Tables().m_BGMMode.Load(u"data/db_bgmmode.txt"));
    // An empty name counts as not given, so the second statement is also a stop, with 2000 as its
    // fade.
    EXPECT_EQ(Calls({u"BGM()", u"BGM(\"\", 2000)"}), (Calls_{"StopBGM 0", "StopBGM 2000"}));
    EXPECT_EQ(Calls({u"BGM(\"theme\")"}), (Calls_{"PlayBGM bgms/theme.ogg 0 0 0 4321"}))
        << "endless, the loop position from the music room";
    // The record has another order than the statement: loop 2, a fixed 0, fade 500, loop position
    // 100, then "same" when argument 4 is not 0.
    EXPECT_EQ(Calls({u"BGM(\"rain\", 500, 2, 100, 1)"}), (Calls_{"PlayBGM bgms/rain.wav 2 0 500 100 same"}));
    EXPECT_EQ(Calls({u"BGM(\"theme\", \"\", 0, \"\", 1)"}),
              (Calls_{"PlayBGM bgms/theme.ogg 0 0 0 4321 same"}))
        << "an empty loop position still reads the table";
}

TEST_F(VynBuiltinSoundTest, EffectsPlayOnceUnlessToldAndBackgroundVoicesLoop) {
    m_Game.Write("sounds/se/door.ogg", "se");
    m_Game.Write("sounds/bgvs/crowd.ogg", "bgv");
    // The plain SE acts on track 0. Without argument 2 the loop count is 1, so the door sounds
    // once, while the explicit 0 on track 2 makes it endless.
    EXPECT_EQ(Calls({u"SE(\"door\")", u"SE_2(\"door\", 100, 0, 50)", u"SE_3()", u"SE(\"\", 300)"}),
              (Calls_{"PlaySE 0 sounds/se/door.ogg 1 0 0 0", "PlaySE 2 sounds/se/door.ogg 0 0 100 50",
                      "StopSE 3 0", "StopSE 0 300"}));
    EXPECT_EQ(Calls({u"BGV(\"crowd\", 200, 0, 10)", u"BGV(\"\", 700)"}),
              (Calls_{"PlayBGV sounds/bgvs/crowd.ogg 0 0 200 10", "StopBGV 700"}));
}

TEST_F(VynBuiltinSoundTest, AMissingSoundIsSkippedOrStopsTheScriptByItsSwitch) {
    // All four switches are off here, so each statement is passed over before it reaches the sound
    // front, which leaves the list empty.
    EXPECT_EQ(Calls({u"BGM(\"none\")", u"SE(\"none\")", u"BGV(\"../none\")", u"VO(\"none\")"}), Calls_{});
    EXPECT_FALSE(Kiv()->GetErrorFlag());
    // A missing voice is named, as a missing picture is; music and effects are not.
    EXPECT_TRUE(m_Log.HasError(u"语音文件未找到[none]"));
    for (const GxWChar* silent : {u"BGM文件未找到", u"SE文件未找到", u"BGV文件未找到"})
        EXPECT_FALSE(m_Log.HasError(silent)) << GxWideToUtf8(silent);
    // For music, background voices and effects the message shows the folder and the name. The
    // voice message shows the bare name, because a voice is looked for through the characters and
    // not in one folder.
    const struct {
        bool GxSystemConfig::*flag;
        GxWStringView statement;
        GxWStringView message;
    } cases[] = {
        {&GxSystemConfig::m_ErrorStopNotFound_BGM, u"BGM(\"none\")", u"BGM文件未找到[bgms/none]"},
        {&GxSystemConfig::m_ErrorStopNotFound_BGV, u"BGV(\"none\")", u"BGV文件未找到[sounds/bgvs/none]"},
        {&GxSystemConfig::m_ErrorStopNotFound_SE, u"SE_1(\"none\")", u"SE文件未找到[sounds/se/none]"},
        {&GxSystemConfig::m_ErrorStopNotFound_VO, u"VO_2(\"none\")", u"语音文件未找到[none]"},
    };
    for (const auto& c : cases) {
        // A switch stays on for the following cases, which does no harm: each statement fails on
        // its own kind of file.
        m_World.config->*c.flag = true;
        Calls({c.statement});
        EXPECT_TRUE(Kiv()->GetErrorFlag()) << GxWideToUtf8(c.statement);
        EXPECT_TRUE(m_Log.HasError(c.message)) << GxWideToUtf8(c.message);
    }
}

TEST_F(VynBuiltinSoundTest, AVoiceBelongsToTheCharacterOfTheLowerRecord) {
    m_Game.Write("voices/taro/v01.ogg", "voice");
    m_Game.Write("voices/hanako/v01.ogg", "voice");
    m_Game.Write("voices/hanako/v02.wav", "voice");
    // The second number is the character. v01 lies in both folders and goes to character 1, whose
    // record comes first; v02 exists only for hanako and gives 3.
    EXPECT_EQ(
        Calls({u"VO(\"v01\")", u"VO_3(\"v02\")", u"VO_1()"}),
        (Calls_{"PlayVoice 0 1 voices/taro/v01.ogg", "PlayVoice 3 3 voices/hanako/v02.wav", "StopVoice 1"}));
}

TEST_F(VynBuiltinSoundTest, WhileSkippingTheVoiceOfAReadLineIsRecordedButSilent) {
    m_Game.Write("voices/taro/v01.ogg", "voice");
    m_World.ui->m_SkipMode = true;
    const std::initializer_list<GxWStringView> script = {u"*start", u"VO(\"v01\")", u"'声"};
    // The voice statement runs before its line is shown, so on this first pass the line is not yet
    // marked as read.
    Run(script);
    Frame();
    EXPECT_EQ(m_Sound.m_Calls.back(), "PlayVoice 0 1 voices/taro/v01.ogg") << "an unread line is heard";

    m_Sound.m_Calls.clear();
    Run(script);
    Frame();
    EXPECT_EQ(m_Sound.m_Calls.back(), "PlayVoice 0 1 voices/taro/v01.ogg record") << "read on the first pass";

    // With this setting off, neither skipping nor a read line can silence the voice.
    m_Config->m_NoVoiceSkipMode = false;
    Run(script);
    Frame();
    EXPECT_EQ(m_Sound.m_Calls.back(), "PlayVoice 0 1 voices/taro/v01.ogg")
        << "the player hears voices while skipping";

    // With both settings on, the result no longer depends on the read mark: skipping alone is
    // enough to record the voice without playing it.
    m_Config->m_NoVoiceSkipMode = true;
    m_Config->m_AllowSkipUnreadText = true;
    Run({u"*start", u"VO(\"v01\")", u"'別の行"});
    Frame();
    EXPECT_EQ(m_Sound.m_Calls.back(), "PlayVoice 0 1 voices/taro/v01.ogg record")
        << "unread lines are skipped too";
}

TEST_F(VynBuiltinSoundTest, AVoiceFindsItsLinePastTheOtherVoicesAndInAMessageCommand) {
    m_Game.Write("voices/taro/v01.ogg", "voice");
    m_World.ui->m_SkipMode = true;
    // A bound case is one where the look-ahead from VO reaches the message line. In the last case
    // SE_1 lies between them, so no line is found, the voice never counts as read, and the second
    // pass plays it again.
    const struct {
        const char* what;
        std::initializer_list<GxWStringView> script;
        bool bound;
    } cases[] = {
        {"past another voice", {u"*start", u"VO(\"v01\")", u"VO_1()", u"'声"}, true},
        {"a message command", {u"*start", u"VO(\"v01\")", u"MSG(\"声\")"}, true},
        {"a message command without its name", {u"*start", u"VO(\"v01\")", u"MSGN(\"声\")"}, true},
        {"not past another command", {u"*start", u"VO(\"v01\")", u"SE_1()", u"'声"}, false},
    };
    const std::string heard = "PlayVoice 0 1 voices/taro/v01.ogg";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The marks left by the case before are dropped, so that each case begins with an unread
        // line.
        m_Perman.m_Read.clear();
        const auto voiceCall = [&] {
            m_Sound.m_Calls.clear();
            Run(c.script);
            Frame();
            for (const std::string& call : m_Sound.m_Calls) {
                // A prefix match takes the call with or without " record" and passes over the stop
                // calls that VO_1 and SE_1 add.
                if (call.starts_with(heard)) return call;
            }
            return std::string("no voice");
        };
        EXPECT_EQ(voiceCall(), heard) << "an unread line is heard";
        // The line is read now: skipping past it again records its voice only.
        EXPECT_EQ(voiceCall(), c.bound ? heard + " record" : heard);
    }
}

TEST_F(VynBuiltinSoundTest, WaitsHoldUntilTheirSoundEndsAndTheVoiceWaitForgetsTheRecords) {
    m_Sound.m_BGM = true;
    Run({u"*start", u"BGM.WA(1)", u"MSG(\"after\")"});
    Frame();
    EXPECT_EQ(m_Data.m_Holds.m_Hold_EndOfBGM, 15);
    EXPECT_TRUE(m_Data.m_HiddenByCommand);
    Frame();
    EXPECT_EQ(Shown(), u"") << "held while the music plays";
    m_Sound.m_BGM = false;
    Frame();
    Frame();
    EXPECT_EQ(Shown(), u"after");

    // No voice is played in this script, so a record is put in by hand; finding it empty at the
    // end shows that VO.WA removed it.
    m_World.core.GetUserData()->m_VoiceTracks[2].m_FileName = u"voices/taro/v01.ogg";
    Run({u"*start", u"VO.WA(0, 0)", u"SE.WA()", u"BGV.WA()"});
    // Stepping the worker directly runs all three waits, although the first has already set its
    // hold; this way every hold can be checked together.
    for (int32_t i = 0; i < 3; ++i) Worker()->Step(GxGetKivSystem().GetBinder());
    EXPECT_EQ(m_Data.m_Holds.m_Hold_EndOfVoice, 1) << "only its own end releases it";
    EXPECT_EQ(m_Data.m_Holds.m_Hold_EndOfSE, 15);
    EXPECT_EQ(m_Data.m_Holds.m_Hold_EndOfBGV, 15);
    EXPECT_TRUE(m_World.core.GetUserData()->m_VoiceTracks[2].m_FileName.empty());
}

}  // namespace
