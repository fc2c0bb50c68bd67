// The background and event picture built-ins run from a script through the
// main novel scene, with fixture pictures in "cg/bg/", "cg/ev/" and "cg/tr/".
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "support/novel/vyn_picture_test_fixture.h"

namespace {

// Scripts of a few BG, EV and stand commands are run against small pictures, and the tests then
// read what the background layer, the knockout layer, the gallery records and the error log hold.
// SetUp writes the pictures before a test hands its script to Start. Frame steps the scene, Run
// lets time pass and Click releases a pause(). The script calls mark() behind the command under
// test, so a mark count that stands still shows a script that waits or has stopped.
class VynBGBuiltinTest : public VynPictureFixture {
protected:
    void SetUp() override {
        VynPictureFixture::SetUp();
        Png("cg/bg/room.png", 16, 9, 0xFF808080u);
        Png("cg/bg/street.png", 16, 9, 0xFF8080FFu);
        Png("cg/stand/taro/arm.png", 40, 70, 0xFF00FF00u);
        Png("cg/ev/ev01.png", 16, 9, 0xFFFF8080u);
        // LoadKnockout adds "_w" to the event picture's title, so ev01 finds this file without
        // naming it. ev00 has no such partner and serves the case where the knockout layer is
        // emptied.
        Png("cg/ev/ev01_w.png", 16, 9, 0xFFFFFFFFu);
        Png("cg/ev/ev00.png", 16, 9, 0xFFFF8080u);
    }
    GxTaskLayer* Background() const { return Layer(kVynBGLayerName); }
    GxTaskLayer* Knockout() const { return Layer(kVynBGWLayerName); }
    GxTaskLayer* Taro() const { return Stand(u"太郎"); }
};

TEST_F(VynBGBuiltinTest, ANameAloneWipesOverASecondAndClearsTheStands) {
    // BG.ACT_MOVE has no time here and aims at 5, 6. BG must finish that move before it sets its
    // own place, or the move could still carry the new picture away from 0, 0.
    Start({u"*start", u"SP.LCG(\"太郎\", \"arm\", 0, 0, \"\", 0)", u"BG.ACT_MOVE(5, 6)", u"pause()",
           u"BG(\"room\")", u"mark()", u"pause()"});
    Frame();
    ASSERT_TRUE(Taro()->HasContent());
    Click();
    Frame();
    EXPECT_TRUE(m_Data.m_HiddenByCommand) << "BG hides the message window";
    EXPECT_TRUE(m_Novel->IsBGTransiting());
    // BG names no time, so the total is the configured m_BGTransitTime.
    EXPECT_EQ(m_Novel->GetBGTransit().m_TransitTimeTotal, 1000);
    // The layer already holds the new picture while the wipe is still running.
    EXPECT_EQ(Files(Background()), std::vector<GxWString>{u"cg/bg/room.png"});
    EXPECT_FLOAT_EQ(Background()->GetPos().x, 0.0f) << "the move was run to its end, then the place set";
    EXPECT_FLOAT_EQ(Background()->GetPos().y, 0.0f);
    EXPECT_FLOAT_EQ(Background()->GetColor0().g, 1.0f);
    EXPECT_FALSE(Taro()->HasContent()) << "the stands are cleared";
    EXPECT_EQ(Marks(), 0) << "the script waits for the wipe";
    Run(1000);
    Frame();
    EXPECT_EQ(Marks(), 1);
}

TEST_F(VynBGBuiltinTest, TimeZeroChangesAtOnceAndKeepKeepsTheStands) {
    // The seventh argument, 1, makes clearStands false, so the stand outlives the change to
    // street. The later BG.SW leaves it out, and the stand goes.
    Start({u"*start", u"SP.LCG(\"太郎\", \"arm\", 0, 0, \"\", 0)",
           u"BG.SW(\"street\", \"\", \"\", 20, 30, \"\", 1)", u"mark()", u"pause()", u"BG.SW(\"room\", 0)",
           u"mark()", u"pause()"});
    Frame();
    EXPECT_EQ(Marks(), 1) << "an empty time is 0: no wipe";
    EXPECT_FALSE(m_Data.m_HiddenByCommand) << "the switch form leaves the window";
    EXPECT_EQ(Files(Background()), std::vector<GxWString>{u"cg/bg/street.png"});
    EXPECT_FLOAT_EQ(Background()->GetPos().x, 20.0f);
    EXPECT_TRUE(Taro()->HasContent());

    Click();
    Frame();
    EXPECT_EQ(Marks(), 2);
    EXPECT_FALSE(Taro()->HasContent());
    // The second command gives no place, so y falls from 30 back to 0: a place isn't carried over
    // from the picture before.
    EXPECT_FLOAT_EQ(Background()->GetPos().y, 0.0f);
}

TEST_F(VynBGBuiltinTest, AMissingRuleStopsEvenWithoutAWipe) {
    // The first command puts up a picture that the failing one can leave in place. The rule is
    // looked up before the layer is moved or loaded, which is why nothing has changed when the
    // script stops.
    Start({u"*start", u"BG.SW(\"room\", 0)", u"BG.SW(\"street\", 0, \"wipe\")", u"mark()"});
    Frame();
    EXPECT_TRUE(m_Log.HasError(u"过渡图像文件未找到"));
    EXPECT_TRUE(Stopped());
    EXPECT_EQ(Files(Background()), std::vector<GxWString>{u"cg/bg/room.png"}) << "the old picture stays";
}

// A missing background is named to the player as a missing standing picture
// is (a notice, a line in the error log), and the story goes on.
TEST_F(VynBGBuiltinTest, AMissingPictureShowsTheErrorPictureUnlessTheSwitchStops) {
    GxTestCalls notices;
    new GxFakeOverlay(m_World.root, notices);
    Start({u"*start", u"BG.SW(\"gone\", 0)", u"mark()", u"pause()", u"BG.SW(\"gone\", 0)", u"mark()",
           u"*noname", u"BG.SW()", u"mark()"});
    Frame();
    EXPECT_EQ(Marks(), 1);
    EXPECT_TRUE(Background()->IsShowingPlaceholder());
    EXPECT_TRUE(m_Log.HasError(u"图像文件未找到[cg/bg/gone]"));
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_NE(notices[0].find("图像文件未找到[cg/bg/gone]"), std::string::npos) << notices[0];

    // ChangePicture reads the switch at each call, so turning it on during the pause affects the
    // second BG.SW alone.
    m_World.config->m_ErrorStopNotFound_BG = true;
    Click();
    Frame();
    EXPECT_TRUE(m_Log.HasError(u"图像文件未找到"));
    EXPECT_TRUE(Stopped());
    EXPECT_EQ(Marks(), 1);

    // The stopped run has to be reset before the worker can start afresh at the label noname,
    // where BG.SW is called without a picture.
    GxGetKivSystem().GetKiv()->ResetRunState();
    ASSERT_TRUE(GxGetKivSystem().GetWorker()->Start(u"noname"));
    Frame();
    EXPECT_TRUE(m_Log.HasError(u"请指定图像文件"));
    EXPECT_EQ(Marks(), 1);
}

// A picture that is there but does not decode (bytes that are no picture,
// a picture cut short) is reported as a missing standing picture is: the
// error log's line with the script's place and a notice naming the file;
// the story goes on, whatever the stop switches for files not found say.
TEST_F(VynBGBuiltinTest, ADamagedPictureIsNamedInTheLogAndANoticeAndTheStoryGoesOn) {
    // The file starts with the PNG signature and goes on with plain text: it is found by name, yet
    // cannot be decoded.
    m_Game.Write("cg/bg/broken.png", std::string("\x89PNG\r\n\x1a\n", 8) + "no picture here");
    Png("cg/stand/taro/whole.png", 40, 70, 0xFF00FF00u);
    std::ifstream whole("cg/stand/taro/whole.png", std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(whole)), std::istreambuf_iterator<char>());
    // With 60 bytes or fewer, substr would return the whole file and cut.png would be a sound
    // picture.
    ASSERT_GT(bytes.size(), 60u);
    m_Game.Write("cg/stand/taro/cut.png", bytes.substr(0, 60));
    GxTestCalls notices;
    new GxFakeOverlay(m_World.root, notices);
    // Both stop switches are on to show that they govern files not found and have no say over
    // files that are found but damaged.
    m_World.config->m_ErrorStopNotFound_BG = true;
    m_World.config->m_ErrorStopNotFound_STAND = true;
    Start({u"*start", u"BG(\"broken\", 0)", u"mark()", u"SP.LCG(\"太郎\", \"cut\", 0, 0, \"\", 0)", u"mark()",
           u"pause()"});
    Frame();
    EXPECT_FALSE(Stopped());
    EXPECT_EQ(Marks(), 2);
    EXPECT_TRUE(m_Log.HasError(u"图像文件已损坏[cg/bg/broken.png]"));
    EXPECT_TRUE(m_Log.HasError(u"图像文件已损坏[cg/stand/taro/cut.png]"));
    ASSERT_EQ(notices.size(), 2u);
    EXPECT_NE(notices[0].find("图像文件已损坏[cg/bg/broken.png]"), std::string::npos) << notices[0];
    EXPECT_NE(notices[1].find("图像文件已损坏[cg/stand/taro/cut.png]"), std::string::npos) << notices[1];
}

TEST_F(VynBGBuiltinTest, AnEventPictureLoadsItsKnockoutAndMarksItsGalleryCell) {
    Png("cg/ev/ev02.png", 16, 9, 0xFFFF8080u);
    // The cell names differ from the file names in case, EV01 against ev01.png, and "Gone" has no
    // file at all.
    m_Gallery = VynTestRow({"0", "0", "thumb.png", "EV00", "EV01", "Gone"});
    Start({u"*start", u"EV(\"ev01\", 0)", u"pause()", u"EV.SW(\"ev00\", 0)", u"pause()",
           u"EV.SW(\"gone\", 0)", u"mark()", u"EV.SW(\"ev02\", 0)", u"mark()"});
    Frame();
    EXPECT_TRUE(m_Data.m_HiddenByCommand);
    EXPECT_EQ(m_Records.m_Pictures, std::set<GxWString>{u"EV01"}) << "the cell's own name, found in any case";
    EXPECT_EQ(Files(Background()), std::vector<GxWString>{u"cg/ev/ev01.png"});
    EXPECT_EQ(Files(Knockout()), std::vector<GxWString>{u"cg/ev/ev01_w.png"});
    // The knockout is loaded beside the visible picture but hidden right after.
    EXPECT_FALSE(Knockout()->IsVisible());

    Click();
    Frame();
    EXPECT_FALSE(Knockout()->HasContent()) << "no ev00_w: the knockout layer is emptied";

    Click();
    Frame();
    EXPECT_EQ(Marks(), 2) << "a missing event picture goes on while the switch is off";
    EXPECT_EQ(Files(Background()), std::vector<GxWString>{u"cg/ev/ev02.png"});
    EXPECT_EQ(m_Records.m_Pictures, (std::set<GxWString>{u"EV00", u"EV01", u"Gone"}))
        << "a missing picture that went on is marked too; ev02 is in no gallery cell";
}

TEST_F(VynBGBuiltinTest, TheWaitForAMoveHoldsUntilItEndsOrAClick) {
    // The EV forms of move and wait act on the same background layer as the BG forms, so the
    // second move brings the picture back from -200 to 0.
    Start({u"*start", u"BG.ACT_MOVE(-200, 0, 3000)", u"BG.WA()", u"mark()", u"EV.ACT_MOVE(0, 0, 3000)",
           u"EV.WA(1)", u"mark()", u"pause()"});
    Frame();
    EXPECT_EQ(m_Data.m_Holds.m_Hold_EndOfLayerActionSeparate, 15);
    EXPECT_EQ(m_Data.m_Holds.m_Hold_EndOfLayerActionSeparate_LayerName, kVynBGLayerName);
    Run(2900);
    EXPECT_EQ(Marks(), 0);
    // 2900 and 200 make 3100 ms, just past the move's 3000.
    Run(200);
    EXPECT_EQ(Marks(), 1) << "three seconds, then the script goes on";
    EXPECT_TRUE(m_Data.m_HiddenByCommand) << "the second wait hides the window";

    // After about a third of the 3000 ms the picture is still well short of 0, so only the click
    // can have brought it there.
    Run(1000);
    Click();
    EXPECT_FLOAT_EQ(Background()->GetPos().x, 0.0f) << "the click puts the picture at its target";
    Frame();
    EXPECT_EQ(Marks(), 2);
}

TEST_F(VynBGBuiltinTest, ColourAndMoveOfTheBackground) {
    // 8421504 is 0x808080, so each colour channel is 128 of 255.
    Start({u"*start", u"BG.COLOR(8421504)", u"EV.ACT_MOVE(-200, 0, 3000)", u"pause()", u"EV.COLOR()",
           u"pause()"});
    Frame();
    const GxFColor grey = Background()->GetColor0();
    EXPECT_FLOAT_EQ(grey.r, 128.0f / 255.0f);
    EXPECT_FLOAT_EQ(grey.b, 128.0f / 255.0f);
    EXPECT_FLOAT_EQ(grey.a, 1.0f) << "full opacity";
    Run(1500);
    // Half of the 3000 ms gives half of -200. The tolerance of 2 stands for 30 ms of movement,
    // which leaves room for the frame steps.
    EXPECT_NEAR(Background()->GetPos().x, -100.0f, 2.0f) << "linear";
    Run(1600);
    EXPECT_FLOAT_EQ(Background()->GetPos().x, -200.0f);

    Click();
    Frame();
    // EV.COLOR() without a colour turns the grey back to white.
    EXPECT_FLOAT_EQ(Background()->GetColor0().g, 1.0f);
}

}  // namespace
