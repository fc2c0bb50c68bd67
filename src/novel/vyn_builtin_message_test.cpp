// The message built-ins run from text-form compiled images through the main scene.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "core/system_config.h"
#include "support/novel/vyn_script_fixture.h"

namespace {

// Runs small scripts frame by frame and checks what the message statements leave behind: window
// text and layout, name plate, backlog, read flags, and the sound, overlay and log calls. Each
// script is given to Run as one string per line, and the position of a string matters because read
// flags are keyed by it. Frame drives the scene, Advance carries the script from one message line
// to the next, and tests that need no window step the worker alone.
class VynBuiltinMessageTest : public VynScriptFixture {
protected:
    // Frames until the window waits for the click, then the click and one frame.
    void Advance() {
        // The limit of ten frames keeps a window that never waits for a click from hanging the
        // test.
        for (int32_t i = 0; i < 10 && !Window()->IsClickWaiting(); ++i) Frame();
        Next();
        Frame();
    }
};

TEST_F(VynBuiltinMessageTest, LinesWithAndWithoutASpeakerGoToTheWindowAndTheBacklog) {
    // The full-width ＠ splits the speaker text: the first part goes on the plate, the second
    // becomes the sync name, and the third appears in neither.
    Run({u"*start", u"MSGN(\"太郎＠花子＠余り\", \"「やあ」\")", u"MSG(\"地の文\")",
         u"MSGN(\"＠花子\", \"……\")", u"EXIT()"});
    Frame();
    EXPECT_EQ(Shown(), u"「やあ」");
    EXPECT_EQ(Plate(), u"太郎") << "no name picture: the text plate";
    EXPECT_EQ(m_Data.m_SpeakerSyncName, u"花子") << "the face follows the sync name";
    Advance();
    EXPECT_EQ(Shown(), u"地の文");
    EXPECT_FALSE(PlateShown()) << "a line without a speaker clears the plate";
    Advance();
    EXPECT_FALSE(PlateShown()) << "a speaker text that begins with the separator has no name";
    // The third line has been shown but not clicked away, yet it is already in the backlog and the
    // read set, so both are written when a line appears.
    ASSERT_EQ(m_Data.m_Log.size(), 3u);
    EXPECT_EQ(m_Data.m_Log[0].m_Name, u"太郎");
    EXPECT_EQ(m_Data.m_Log[0].m_Message, u"「やあ」");
    EXPECT_EQ(m_Data.m_Log[1].m_Name, u"");
    EXPECT_FALSE(m_Data.m_Log[1].m_DisenableAutoNewline);
    // Read flags: bit = line index + 1.
    EXPECT_EQ(m_Perman.m_Read,
              (std::set<std::pair<GxWString, int32_t>>{{u"main", 2}, {u"main", 3}, {u"main", 4}}));
}

TEST_F(VynBuiltinMessageTest, TheSameLineIsUnreadOnceAndReadAfter) {
    Run({u"*start", u"MSG(\"一\")", u"GO(\"start\")"});
    Frame();
    // The flag tells whether the line was read before this showing. The first showing marks the
    // line itself, so the flag has to be taken before that mark is made.
    EXPECT_FALSE(Window()->GetReadFlag());
    Advance();
    EXPECT_TRUE(Window()->GetReadFlag()) << "the second pass";
}

TEST_F(VynBuiltinMessageTest, TextJoinsItsBlockIntoFixedLines) {
    Run({u"*start", u"TEXT(\"太郎\")", u"'一行目", u"'二行目", u"'三行目", u"endtext", u"MSG(\"次\")"});
    Frame();
    // Three quoted lines give two %r breaks, with none after the last.
    EXPECT_EQ(Shown(), u"一行目%r二行目%r三行目");
    EXPECT_TRUE(Window()->GetLayout().m_IgnoreKinsoku);
    EXPECT_TRUE(Window()->GetLayout().m_DisenableAutoNewline);
    EXPECT_EQ(Plate(), u"太郎");
    ASSERT_EQ(m_Data.m_Log.size(), 1u);
    EXPECT_EQ(m_Data.m_Log[0].m_Message, u"一行目%r二行目%r三行目");
    // The backlog entry carries the same two layout flags as the window, so the block keeps its
    // fixed line breaks there too.
    EXPECT_TRUE(m_Data.m_Log[0].m_IgnoreKinsoku && m_Data.m_Log[0].m_DisenableAutoNewline);
    EXPECT_EQ(m_Perman.m_Read.count({u"main", 2}), 1u) << "the TEXT statement's line";
    Advance();
    EXPECT_EQ(Shown(), u"次") << "the script goes on after endtext";
}

TEST_F(VynBuiltinMessageTest, TextWithoutEndTakesTheRestAndAStatementInsideStops) {
    // Without endtext the block runs to the end of the script.
    Run({u"*start", u"TEXT(\"\")", u"'a", u"'b"});
    Frame();
    EXPECT_EQ(Shown(), u"a%rb");

    Run({u"*start", u"TEXT(\"\")", u"'a", u"MSG(\"x\")", u"endtext"});
    Frame();
    EXPECT_TRUE(Kiv()->GetErrorFlag());
    // The report is checked in two pieces; the second shows the token in lower case although the
    // script wrote MSG.
    EXPECT_TRUE(m_Log.HasError(u"ENDTEXT前有未处理的token[")) << "naming the statement";
    EXPECT_TRUE(m_Log.HasError(u"String:msg]"));
}

TEST_F(VynBuiltinMessageTest, TheVoiceOfATextBlockIsRecordedButSilentWhileSkippingARead) {
    m_Game.Write("voices/hanako/v01.ogg", "voice");
    // TEXT is at index 1, so its read key is 2. Setting it beforehand makes the block count as
    // read at its first showing.
    m_Perman.m_Read.insert({u"main", 2});
    m_World.ui->m_SkipMode = true;
    Run({u"*start", u"TEXT(\"花子\", \"v01\")", u"'声", u"endtext"});
    Frame();
    EXPECT_EQ(m_Sound.m_Calls.back(), "PlayVoice 0 3 voices/hanako/v01.ogg record");

    // Only skip mode changes between the two runs, so it alone accounts for the missing "record"
    // mark.
    m_World.ui->m_SkipMode = false;
    Run({u"*start", u"TEXT(\"花子\", \"v01\")", u"'声", u"endtext"});
    Frame();
    EXPECT_EQ(m_Sound.m_Calls.back(), "PlayVoice 0 3 voices/hanako/v01.ogg");

    // A missing voice: the line shows without one, or stops the script when asked.
    Run({u"*start", u"TEXT(\"花子\", \"none\")", u"'声", u"endtext"});
    Frame();
    EXPECT_EQ(Shown(), u"声");
    // This setting turns a missing voice from something the line tolerates into a script error,
    // which quotes the name as the script wrote it.
    m_World.config->m_ErrorStopNotFound_VO = true;
    Run({u"*start", u"TEXT(\"花子\", \"none\")", u"'声", u"endtext"});
    Frame();
    EXPECT_TRUE(m_Log.HasError(u"语音文件未找到[none]"));
}

TEST_F(VynBuiltinMessageTest, TheWindowAndThePlateTakeTheirDefaults) {
    // An empty string counts as an argument not given, so MSG.POS("", 300) sets y alone. The later
    // MSG.ORDER(12) replaces the default order set by the bare MSG.ORDER().
    Run({u"*start", u"MSG.HIDE()", u"MSG.ORDER()", u"MSG.POS(\"\", 300)", u"NAME.ORDER(\"\")",
         u"NAME.POS_NOFACE(\"\", 600)", u"NAME.MODE(2)", u"MSG.ORDER(12)", u"MSG(\"shown\")"});
    // The position is set before the first Frame runs the script, so that a kept x can be told
    // from a default.
    m_Scene->GetMessageWindow()->SetPos(GxVector3(40.0f, 20.0f, 5.0f));
    Frame();
    GxTaskUIMessageWindowFx* window = Window();
    EXPECT_EQ(window->GetOrderZ(), 12.0f);
    EXPECT_EQ(window->GetPos().x, 40.0f) << "x not given: kept";
    EXPECT_EQ(window->GetPos().y, 300.0f);
    EXPECT_EQ(m_Scene->GetNameWindow()->GetOrderZ(), 10010.0f);
    EXPECT_EQ(m_Scene->GetNameImageLayer()->GetOrderZ(), 10010.0f);
    EXPECT_EQ(m_Data.m_NamePos[0], 8) << "x not given";
    EXPECT_EQ(m_Data.m_NamePos[1], 600);
    EXPECT_EQ(m_Scene->GetNameWindow()->GetPos().y, 600.0f) << "the plate moved at once";
    EXPECT_EQ(m_Data.m_NameIdentifyMode, 2);
    EXPECT_FALSE(m_Data.m_HiddenByCommand) << "hidden by MSG.HIDE until the line";

    // No message line follows here, so the hidden flag stays set, and the bare MSG.ORDER() takes
    // the order from 12 back to 10010.
    Run({u"*start", u"MSG.HIDE()", u"MSG.ORDER()"});
    Frame();
    EXPECT_TRUE(m_Data.m_HiddenByCommand);
    EXPECT_EQ(window->GetOrderZ(), 10010.0f);
}

TEST_F(VynBuiltinMessageTest, NoticesTakeFullAlphaAndWhiteByDefault) {
    // Alpha is forced to FF whatever the script gives: 0x112233 becomes FF112233 and 0x80445566
    // becomes FF445566.
    Run({u"*start", u"NOTICE.SYS(\"保存しました\", \"icon\", \"\", 0x112233)", u"NOTICE.SYS(\"白\", \"\")",
         u"NOTICE.USER(\"u\", \"i\", 2, 0x80445566)"});
    for (int32_t i = 0; i < 3; ++i) Worker()->Step(GxGetKivSystem().GetBinder());
    const std::vector<std::string> expected = {"SystemNotice 保存しました icon 1 FF112233",
                                               "SystemNotice 白  1 FFFFFFFF"};
    // Comparing the last two calls also shows that NOTICE.USER made no overlay call; its notice
    // goes to the game data instead.
    EXPECT_EQ(std::vector<std::string>(m_OverlayCalls.end() - 2, m_OverlayCalls.end()), expected);
    ASSERT_EQ(m_Data.m_UserNotices.size(), 1u);
    EXPECT_EQ(m_Data.m_UserNotices[0].m_Align, 2);
    EXPECT_EQ(m_Data.m_UserNotices[0].m_Color, 0xFF445566u);
}

TEST_F(VynBuiltinMessageTest, PrintAndDebugWriteOnlyInDeveloperMode) {
    // The percent signs check that script text is logged as it stands and not taken as a format
    // string.
    Run({u"*start", u"Print(\"p 100%\")", u"Debug(\"d %s\")", u"GO(\"start\")"});
    for (int32_t i = 0; i < 2; ++i) Worker()->Step(GxGetKivSystem().GetBinder());
    EXPECT_FALSE(m_Log.HasDebug(u"p 100%"));
    EXPECT_FALSE(m_Log.HasDebug(u"d %s"));
    m_World.config->m_DebugModeFlag = true;
    // Two steps covered Print and Debug with the mode off; these three cover GO and both
    // statements again. The script is not restarted, so the setting must be read at each call.
    for (int32_t i = 0; i < 3; ++i) Worker()->Step(GxGetKivSystem().GetBinder());
    EXPECT_TRUE(m_Log.HasDebug(u"p 100%"));
    EXPECT_TRUE(m_Log.HasDebug(u"d %s\n"));
}

TEST_F(VynBuiltinMessageTest, TheWindowImageComesFromTheUIFolderOrItsModule) {
    m_Modules += VynTestModuleRow("8", "9", "tip_msgwindow");
    // A name that is given must be found as an image; the module added above does not stand in for
    // it.
    Run({u"*start", u"MSG.IMG(\"none\")"});
    Frame();
    EXPECT_TRUE(m_Log.HasError(u"图像文件未找到"));
    EXPECT_TRUE(Kiv()->GetErrorFlag());

    // Without a name the module supplies the image, and the new run starts clear of the earlier
    // error.
    Run({u"*start", u"MSG.IMG()", u"EXIT()"});
    Frame();
    EXPECT_FALSE(Kiv()->GetErrorFlag());
    EXPECT_EQ(Window()->GetContentWidth(), 200) << "the module's size";
}

}  // namespace
