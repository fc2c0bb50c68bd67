// The standing picture built-ins run from a script through the main novel
// scene, with pictures in the characters' StandPath folders.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/anim2d_test_fixture.h"
#include "core/ui_test_fixture.h"
#include "support/novel/vyn_picture_test_fixture.h"
#include "support/platform/gpu_draw_fixture.h"

namespace {

// Plays whole scripts through the novel scene and checks the characters' layers at each stop.
// Frame runs the script up to a pause(), a hold or an error, and Click lets it go on after a
// pause, so the checks between them see the state at that point. mark() counts how far the script
// came, which tells a skipped failure from a stop. SetUp writes small pictures of known size, from
// which the expected positions can be worked out.
class VynStandBuiltinTest : public VynPictureFixture {
protected:
    void SetUp() override {
        VynPictureFixture::SetUp();
        // Only "body" has a "_w" partner, so "arm" serves for the case without a knockout variant.
        Png("cg/stand/taro/body.png", 400, 700, 0xFFFF0000u);
        Png("cg/stand/taro/body_w.png", 400, 700, 0xFFFFFFFFu);
        Png("cg/stand/taro/arm.png", 40, 70, 0xFF00FF00u);
        Png("cg/stand/hanako/arm.png", 40, 70, 0xFF00FF00u);
    }
    GxTaskLayer* Taro() const { return Stand(u"太郎"); }
    GxTaskLayer* Hanako() const { return Stand(u"花子"); }

    // Outlives the scene, whose layers give their projects back to it.
    GxFakeAnim2DScope m_Anim;
};

TEST_F(VynStandBuiltinTest, APicturePlacedByLettersAndFadedOutByName) {
    Start({u"*start", u"SP.LCG(\"太郎\", \"body\", \"M\", \"B\", 4000, 0)", u"pause()",
           u"SP.LCG(\"太郎\", \"arm\", 10)", u"pause()", u"SP.LCG(\"太郎\")", u"pause()"});
    Frame();
    ASSERT_NE(Taro(), nullptr);
    EXPECT_EQ(Files(Taro()), std::vector<GxWString>{u"cg/stand/taro/body.png"});
    // Centred, (1280 - 400) / 2 = 440; on the line below, at the bottom edge, 720 - 700 = 20.
    EXPECT_FLOAT_EQ(Taro()->GetPos().x, 440.0f);
    EXPECT_FLOAT_EQ(Taro()->GetPos().y, 20.0f);
    EXPECT_FLOAT_EQ(Taro()->GetOrderZ(), 4000.0f);
    EXPECT_FALSE(Taro()->IsTransiting()) << "a time of 0 changes at once";
    GxSubLayerContent* knockout = Taro()->GetCurrentContent().GetSubLayer(0);
    ASSERT_NE(knockout, nullptr);
    EXPECT_EQ(knockout->m_ContentFileName, u"cg/stand/taro/body_w.png");
    EXPECT_FALSE(knockout->m_Visible) << "the knockout variant stays hidden";

    Click();
    Frame();
    EXPECT_FLOAT_EQ(Taro()->GetPos().x, 10.0f);
    EXPECT_FLOAT_EQ(Taro()->GetPos().y, 0.0f) << "y not given: the top";
    EXPECT_TRUE(Taro()->IsTransiting());
    // The statement gives no time, so the 600 comes from the local transit time of the settings.
    EXPECT_EQ(Taro()->GetTransit().m_TransitTimeTotal, 600);
    EXPECT_EQ(Taro()->GetCurrentContent().GetSubLayer(0)->m_ContentFileName, u"")
        << "no arm_w: the knockout is emptied";

    // Ends the change to the arm by hand, so that the fade-out starts from a settled layer.
    Taro()->EndTransit();
    Click();
    Frame();
    EXPECT_FALSE(Taro()->HasContent());
    EXPECT_EQ(Taro()->GetTransit().m_TransitTimeTotal, 600) << "the picture fades out over the local time";
    EXPECT_FLOAT_EQ(Taro()->GetPos().x, 10.0f) << "and stays where it was";
}

TEST_F(VynStandBuiltinTest, StandBlocksLoadTheirListOrClearTheLayer) {
    Start({u"*start", u"STAND(\"太郎\", \"M\", \"B\", \"\", 0)", u"\"body\" \"arm\"", u"endstand", u"mark()",
           u"pause()", u"STAND(\"太郎\")", u"endstand", u"mark()", u"pause()", u"STAND(\"nobody\")",
           u"endstand", u"mark()"});
    Frame();
    // The mark stands after endstand, so it shows that the block was read as a list and the script
    // went on behind it.
    EXPECT_EQ(Marks(), 1);
    EXPECT_EQ(Files(Taro()), (std::vector<GxWString>{u"cg/stand/taro/body.png", u"cg/stand/taro/arm.png"}))
        << "body at the back";
    // By the arm alone x would be (1280 - 40) / 2 = 620; 440 comes from the body, the wider of the
    // two.
    EXPECT_FLOAT_EQ(Taro()->GetPos().x, 440.0f) << "placed by the size of the composed picture";
    EXPECT_FLOAT_EQ(Taro()->GetPos().y, 20.0f);
    EXPECT_EQ(Taro()->GetCurrentContent().GetSubLayer(0)->m_ContentFileName, u"cg/stand/taro/body_w.png");

    Click();
    Frame();
    EXPECT_EQ(Marks(), 2);
    EXPECT_FALSE(Taro()->HasContent()) << "an empty block clears the picture";
    EXPECT_FLOAT_EQ(Taro()->GetPos().x, 440.0f) << "where it stood";

    Click();
    Frame();
    EXPECT_TRUE(m_Log.HasError(u"图层未找到。角色名[nobody]未指定"));
    EXPECT_TRUE(Stopped());
}

TEST_F(VynStandBuiltinTest, TheWaitHoldsOnlyWhileTheLayerMoves) {
    // The picture is loaded with a time of 0, so nothing is running at the first wait. The move
    // then gives the second wait something to hold for.
    Start({u"*start", u"SP.LCG(\"太郎\", \"arm\", 0, 0, \"\", 0)", u"SP.WA(\"太郎\", 1)", u"mark()",
           u"SP.ACT_MOVE(\"太郎\", \"R\", \"N\", 500)", u"SP.WA(\"太郎\")", u"mark()", u"pause()"});
    Frame();
    EXPECT_EQ(Marks(), 1) << "an idle layer does not hold";
    // Only the first wait has the argument 1, so a hidden window here could only come from the
    // idle layer.
    EXPECT_FALSE(m_Data.m_HiddenByCommand) << "nor hide the window";
    EXPECT_EQ(m_Data.m_Holds.m_Hold_EndOfLayerActionSeparate_LayerName, u"太郎");
    // 400 of the 500 ms have passed and the wait still holds; the 200 ms after that go past the
    // end of the move.
    Run(400);
    EXPECT_EQ(Marks(), 1);
    Run(200);
    EXPECT_EQ(Marks(), 2) << "500 ms of move";
    // The right edge for a picture 40 wide: 1280 - 40.
    EXPECT_FLOAT_EQ(Taro()->GetPos().x, 1240.0f);
}

TEST_F(VynStandBuiltinTest, LayerEditsWithTheirDefaults) {
    Start({u"*start", u"SP.ORDER(\"太郎\")", u"SP.COLOR(\"太郎\", 8421504)", u"SP.ALPHA(\"太郎\", 100)",
           u"SP.BLEND(\"太郎\", 3)", u"pause()", u"SP.COLOR(\"太郎\")", u"SP.ALPHA(\"太郎\")",
           u"SP.BLEND(\"太郎\")", u"pause()"});
    Frame();
    EXPECT_FLOAT_EQ(Taro()->GetOrderZ(), 1000.0f) << "behind the others, in front of the background";
    // The other character keeps its own order, as the statement touches only the named layer.
    EXPECT_FLOAT_EQ(Hanako()->GetOrderZ(), 5000.0f);
    // 8421504 is 0x808080, so each channel is 128 of 255. The number has no alpha part, and the
    // colour is opaque all the same.
    EXPECT_FLOAT_EQ(Taro()->GetColor0().r, 128.0f / 255.0f);
    EXPECT_FLOAT_EQ(Taro()->GetColor0().a, 1.0f);
    EXPECT_EQ(Taro()->GetAlpha(), 100);
    EXPECT_EQ(Taro()->GetBlendMode(), 3);

    Click();
    Frame();
    // From here on the second group of statements has run without values, which sets white, full
    // alpha and alpha blending again.
    EXPECT_FLOAT_EQ(Taro()->GetColor0().r, 1.0f);
    EXPECT_EQ(Taro()->GetAlpha(), 255);
    EXPECT_EQ(Taro()->GetBlendMode(), 2);
}

TEST_F(VynStandBuiltinTest, ALayerThatIsNotThereStopsWithItsMessage) {
    // Three labels in one script, each with a failing statement and a mark behind it; the loop
    // below starts them one at a time.
    Start({u"*start", u"SP.ORDER(\"nobody\")", u"mark()", u"*shake", u"SP.SHAKE(\"nobody\")", u"mark()",
           u"*empty", u"SP.LCG(\"\", \"body\")", u"mark()"});
    const struct {
        const GxWChar* label;
        const GxWChar* message;
    } cases[] = {
        {u"start", u"图层未找到。图层名[nobody]未指定"},
        {u"shake", u"图层未找到。命令错误或图层名[nobody]未指定"},
        {u"empty", u"图层名未找到"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(GxWideToUtf8(c.label));
        // The case before stopped the script, so its run state is reset before the next label can
        // start.
        GxGetKivSystem().GetKiv()->ResetRunState();
        ASSERT_TRUE(GxGetKivSystem().GetWorker()->Start(c.label));
        Frame();
        EXPECT_TRUE(m_Log.HasError(c.message));
        EXPECT_TRUE(Stopped());
        // The count runs over all cases, so 0 shows that no statement after a failure was reached
        // under any label.
        EXPECT_EQ(Marks(), 0);
    }
}

TEST_F(VynStandBuiltinTest, AShakeOfMinusOneLastsUntilItsEnd) {
    Start({u"*start", u"SP.SHAKE(\"花子\", -1, 8, 4)", u"pause()", u"SP.SHAKE_END(\"花子\")", u"pause()"});
    Frame();
    // Far longer than the usual 600 ms, so a shake that took the default time would have ended by
    // now.
    Run(3000);
    EXPECT_TRUE(Hanako()->IsShaking());
    EXPECT_FLOAT_EQ(Hanako()->GetShakeAmplitude().x, 8.0f);
    // The shake belongs to the named layer and does not spread to its neighbour.
    EXPECT_FALSE(Taro()->IsShaking());
    Click();
    Frame();
    EXPECT_FALSE(Hanako()->IsShaking());
}

TEST_F(VynStandBuiltinTest, ASubLayerLoadsHiddenAndAnIndexItLacksStops) {
    Png("cg/stand/taro/tear.png", 10, 10, 0xFF0000FFu);
    // The arm has no knockout variant, so sub-layer 0 is empty until SP.SUB loads the tear into
    // it.
    Start({u"*start", u"SP.LCG(\"太郎\", \"arm\", 0, 0, \"\", 0)", u"SP.SUB(\"太郎\", 0, \"tear\")",
           u"pause()", u"SP.SUB(\"太郎\", 0)", u"pause()", u"SP.SUB(\"太郎\", 1, \"tear\")", u"mark()"});
    Frame();
    // The reference is used again after later frames. That works because no later statement in
    // this script loads a new picture into the layer.
    GxLayerContent& content = Taro()->GetCurrentContent();
    EXPECT_EQ(content.GetSubLayer(0)->m_ContentFileName, u"cg/stand/taro/tear.png");
    EXPECT_EQ(content.GetSubLayer(0)->m_Width, 10);
    EXPECT_FALSE(content.GetSubLayer(0)->m_Visible);

    Click();
    Frame();
    EXPECT_EQ(content.GetSubLayer(0)->m_ContentFileName, u"") << "without a name: cleared";

    Click();
    Frame();
    // The content has one sub-layer, index 0, so index 1 is refused, although tear.png exists.
    EXPECT_TRUE(m_Log.HasError(u"子图层[1]不存在"));
    EXPECT_TRUE(Stopped());
    EXPECT_EQ(content.GetSubLayerCount(), 1) << "the sub-layer list is untouched";
    EXPECT_EQ(Marks(), 0);
}

TEST_F(VynStandBuiltinTest, AMoveByLettersAndTheClearingOfEveryStand) {
    Start({u"*start", u"SP.LCG(\"太郎\", \"arm\", 0, 0, \"\", 0)",
           u"SP.LCG(\"花子\", \"arm\", 0, 0, \"\", 0)", u"SP.ACT_MOVE(\"太郎\", \"R\", \"N\", 500)",
           u"pause()", u"SP.ACT_END(\"太郎\")", u"SP.CLEARALL(300)", u"pause()"});
    Frame();
    EXPECT_FALSE(Taro()->IsActionIdle());
    Run(250);
    // Half of the 500 ms has passed, so x is about halfway to 1240, near 620; the wide limits
    // leave room for the frame steps.
    EXPECT_GT(Taro()->GetPos().x, 100.0f);
    EXPECT_LT(Taro()->GetPos().x, 1240.0f);

    Click();
    Frame();
    // The rest of the move was not waited for: SP.ACT_END put the layer at its target before the
    // clearing, and the fade-out leaves it there.
    EXPECT_FLOAT_EQ(Taro()->GetPos().x, 1240.0f) << "the move ran to its end: 1280 - 40";
    EXPECT_FALSE(Taro()->HasContent());
    EXPECT_FALSE(Hanako()->HasContent());
    // The time comes from the argument of SP.CLEARALL and not from the 600 of the settings.
    EXPECT_EQ(Hanako()->GetTransit().m_TransitTimeTotal, 300);
}

// Without the developer switch the story goes on past a missing picture; the
// player is told which file it is instead of meeting a character silently
// absent. With the switch the script stops and the error overlay tells.
TEST_F(VynStandBuiltinTest, AMissingPictureIsNamedToThePlayerAndTheStoryGoesOn) {
    GxTestCalls notices;
    // Takes the place of the overlay and writes each notice it is asked for into the list.
    new GxFakeOverlay(m_World.root, notices);
    Start({u"*start", u"SP.LCG(\"太郎\", \"body\")", u"SP.LCG(\"太郎\", \"gone\")", u"mark()", u"pause()",
           u"SP.LCG(\"太郎\", \"lost\")", u"mark()"});
    Frame();
    EXPECT_TRUE(m_Log.HasError(u"图像文件未找到[cg/stand/taro/gone]"));
    // The path has no extension, because no file was found that could have completed it.
    EXPECT_EQ(notices, GxTestCalls{"SystemNotice 图像文件未找到[cg/stand/taro/gone]  1 FFFFFF00"});
    EXPECT_EQ(Marks(), 1);
    EXPECT_EQ(Files(Taro()), std::vector<GxWString>{u"cg/stand/taro/body.png"}) << "the old picture stays";

    // Emptied, so that the check at the end concerns only the second missing picture.
    notices.clear();
    m_World.config->m_ErrorStopNotFound_STAND = true;
    Click();
    Frame();
    EXPECT_TRUE(Stopped());
    EXPECT_EQ(Marks(), 1);
    EXPECT_TRUE(notices.empty());
}

TEST_F(VynStandBuiltinTest, ALayeredAnimationPlaysItsMotion) {
    m_Anim.service.AddProject(u"gnc/taro.gnc").groups.push_back({u"main", {{u"walk", {10}}}});
    m_Characters = VynTestCharacters();
    // The 15 characters replaced are the voice folder, a tab, the 1 and a tab. They are written
    // back with "taro" behind them, which fills the next field, the project name of this
    // character.
    m_Characters.replace(m_Characters.find("voices/taro/\t1\t"), 15, "voices/taro/\t1\ttaro");
    m_Game.Write("gnc/taro.gnc", "project");
    // "gnc/" and "taro" make the path of the project. The empty fifth argument leaves y as it is,
    // and the last 0 changes the layer at once.
    Start({u"*start", u"SP.LNC(\"太郎\", \"gnc/\", \"walk\", 30, \"\", 7000, 0)", u"pause()",
           u"SP.LNC(\"太郎\", \"nope/\", \"walk\")", u"mark()"});
    Frame();
    const GxLayerContent& content = Taro()->GetCurrentContent();
    EXPECT_EQ(content.m_ContentType, kGxLayerContentNcAnimation);
    EXPECT_EQ(content.m_ContentFileName, u"gnc/taro.gnc");
    EXPECT_EQ(content.m_MotionName, u"walk");
    EXPECT_FLOAT_EQ(Taro()->GetPos().x, 30.0f);
    EXPECT_FLOAT_EQ(Taro()->GetOrderZ(), 7000.0f);

    Click();
    Frame();
    EXPECT_TRUE(m_Log.HasError(u"NCProj文件未找到[nope/taro]"));
    // The mark behind the missing project was reached, so the failure was reported and passed
    // over.
    EXPECT_EQ(Marks(), 1) << "the stand switch is off in the fixture";
}

TEST_F(VynStandBuiltinTest, AStandingPictureIsDrawnAtItsPlaceOverTheBackground) {
    Png("cg/bg/wall.png", 320, 180, 0xFF808080u);
    Start({u"*start", u"BG.SW(\"wall\", 0)", u"SP.LCG(\"太郎\", \"arm\", 100, 20, \"\", 0)", u"pause()"});
    Frame();
    DrawScene();
    // The arm is 40 by 70 at (100, 20), so it covers x 100 to 139 and y 20 to 89. This point and
    // the next are its opposite corners; the other three lie one pixel outside the left, right and
    // bottom edges.
    EXPECT_TRUE(GxGpuColorNear(At(100, 20), 0xFF00FF00u)) << std::hex << At(100, 20);
    EXPECT_TRUE(GxGpuColorNear(At(139, 89), 0xFF00FF00u)) << std::hex << At(139, 89);
    EXPECT_TRUE(GxGpuColorNear(At(99, 50), 0xFF808080u, 2)) << std::hex << At(99, 50);
    EXPECT_TRUE(GxGpuColorNear(At(140, 50), 0xFF808080u, 2)) << std::hex << At(140, 50);
    EXPECT_TRUE(GxGpuColorNear(At(120, 90), 0xFF808080u, 2)) << "below the picture";
}

}  // namespace
