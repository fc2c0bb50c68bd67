// The face built-ins run from a script through the main novel scene, with
// face pictures in the characters' FacePath folders.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/ui_widget_base.h"
#include "novel/vyn_tasks.h"
#include "support/novel/vyn_picture_test_fixture.h"

namespace {

// Runs the face built-ins from scripts and checks the face layer's files, the face window and the
// error log. Scripts wait at pause(), and Click followed by Frame takes them to the next step.
// Marks() counts the mark() statements reached, which shows whether a script went on after a
// built-in or stopped there.
class VynFaceBuiltinTest : public VynPictureFixture {
protected:
    void SetUp() override {
        VynPictureFixture::SetUp();
        // Scripts name a part without folder or extension; "smile" resolves to this file through
        // the character's FacePath.
        Png("cg/face/taro/smile.png", 8, 8, 0xFFFFFF00u);
        Png("cg/face/taro/brow.png", 8, 8, 0xFF00FF00u);
    }
    VynTaskFaceLayer* Face() const { return m_Novel->GetFaceLayer(); }
    GxTaskUIBase* Window() const { return m_Novel->GetFaceWindow(); }
};

TEST_F(VynFaceBuiltinTest, TheOneLineFormLoadsTheGivenPartsAndClearsWithoutThem) {
    Start({u"*start", u"FC(\"太郎\", \"smile\", \"\", \"brow\")", u"pause()", u"FC(\"nobody\")", u"pause()",
           u"FC(\"nobody\", \"smile\")", u"mark()"});
    Frame();
    ASSERT_NE(Face(), nullptr);
    // The empty second part is skipped and leaves no gap in the list.
    EXPECT_EQ(Files(Face()), (std::vector<GxWString>{u"cg/face/taro/smile.png", u"cg/face/taro/brow.png"}))
        << "parts 1 and 3, part 1 at the back";
    EXPECT_TRUE(Face()->HasContent());
    EXPECT_TRUE(Window()->IsVisible());

    Click();
    Frame();
    // FC tests for an empty part list before it looks the name up, so an unknown name is no error
    // here.
    EXPECT_FALSE(Face()->HasContent()) << "no parts: cleared, whatever the name";
    EXPECT_FALSE(Window()->IsVisible());

    Click();
    Frame();
    // With a part given the name is looked up, and the failure stops the script before mark().
    EXPECT_TRUE(m_Log.HasError(u"角色名[nobody]未指定"));
    EXPECT_TRUE(Stopped());
    EXPECT_EQ(Marks(), 0);
}

// Covers the four ways through FACE: a filled block, an empty block, an empty name and an unknown
// name.
TEST_F(VynFaceBuiltinTest, TheBlockFormLoadsItsListAndNeedsAKnownCharacter) {
    Start({u"*start", u"FACE(\"太郎\")", u"\"smile\"", u"\"brow\"", u"endface", u"mark()", u"pause()",
           u"FACE(\"太郎\")", u"endface", u"mark()", u"pause()", u"FACE(\"\")", u"mark()", u"pause()",
           u"FACE(\"nobody\")", u"\"smile\"", u"endface", u"mark()"});
    Frame();
    EXPECT_EQ(Marks(), 1) << "the script goes on after the end word";
    EXPECT_EQ(Files(Face()), (std::vector<GxWString>{u"cg/face/taro/smile.png", u"cg/face/taro/brow.png"}));
    EXPECT_TRUE(Window()->IsVisible());

    Click();
    Frame();
    EXPECT_EQ(Marks(), 2);
    // The block is read through to its end word first, so the script goes on and the second mark
    // is reached.
    EXPECT_FALSE(Face()->HasContent()) << "an empty block clears the face";

    Click();
    Frame();
    // An empty name returns before any block is read, so the statement after FACE is simply the
    // next one to run.
    EXPECT_EQ(Marks(), 3) << "without a name the block is not read";

    Click();
    Frame();
    EXPECT_TRUE(m_Log.HasError(u"角色名[nobody]未指定"));
    EXPECT_TRUE(Stopped());
    EXPECT_EQ(Marks(), 3);
}

TEST_F(VynFaceBuiltinTest, TheSyncModeIsKeptInTheGameData) {
    Start({u"*start", u"FC.SYNC(4)", u"pause()"});
    Frame();
    EXPECT_EQ(m_Data.m_FaceSyncMode, 4);
}

TEST_F(VynFaceBuiltinTest, AMissingFaceIsReportedAndStopsOnlyWithTheSwitch) {
    Start({u"*start", u"FC(\"太郎\", \"smile\")", u"FC(\"太郎\", \"smile\", \"tears\")", u"mark()",
           u"pause()", u"FC(\"太郎\", \"tears\")", u"mark()"});
    Frame();
    // The reported path has no extension, because no file was found to supply one.
    EXPECT_TRUE(m_Log.HasError(u"图像文件未找到[cg/face/taro/tears]"));
    EXPECT_EQ(Marks(), 1) << "with the switch off the script goes on";
    // All parts are resolved before anything loads, so one missing part leaves the layer as it
    // was.
    EXPECT_EQ(Files(Face()), std::vector<GxWString>{u"cg/face/taro/smile.png"}) << "the old face stays";

    // From here the same kind of miss stops the script, and the mark count stays at 1.
    m_World.config->m_ErrorStopNotFound_FACE = true;
    Click();
    Frame();
    EXPECT_TRUE(Stopped());
    EXPECT_EQ(Marks(), 1);
}

// The player's setting decides only whether the window shows; the pictures load all the same.
TEST_F(VynFaceBuiltinTest, AFaceLoadsButStaysHiddenWhileThePlayerTurnedFacesOff) {
    m_Settings->m_ShowFaceWindow = false;
    Start({u"*start", u"FC(\"太郎\", \"smile\")", u"pause()"});
    Frame();
    EXPECT_TRUE(Face()->HasContent());
    EXPECT_FALSE(Window()->IsVisible());
}

TEST_F(VynFaceBuiltinTest, OrderAndPositionHaveTheirDefaults) {
    Start({u"*start", u"FC.ORDER()", u"FC.POS(300)", u"pause()", u"FC.ORDER(500)", u"FC.POS(\"\", 40)",
           u"pause()"});
    // Taken before the script runs, to compare with the y that FC.POS(300) must keep.
    const GxVector3 before = Window()->GetPos();
    Frame();
    EXPECT_FLOAT_EQ(Window()->GetOrderZ(), 12000.0f);
    EXPECT_FLOAT_EQ(Face()->GetOrderZ(), 12001.0f) << "the face stays above its window";
    EXPECT_FLOAT_EQ(Window()->GetPos().x, 300.0f);
    EXPECT_FLOAT_EQ(Window()->GetPos().y, before.y) << "y not given: kept";

    Click();
    Frame();
    // The face follows the order given: 500 for the window, 501 for the face.
    EXPECT_FLOAT_EQ(Face()->GetOrderZ(), 501.0f);
    EXPECT_FLOAT_EQ(Window()->GetPos().x, 300.0f) << "an empty x counts as not given";
    EXPECT_FLOAT_EQ(Window()->GetPos().y, 40.0f);
    EXPECT_FLOAT_EQ(Window()->GetPos().z, 0.0f);
}

TEST_F(VynFaceBuiltinTest, WithoutAFaceWindowTheFaceBuiltinsFail) {
    m_Layouts = VynTestLayouts();
    // The layouts must be changed before Start, so that the scene comes up without a face window
    // and FC.POS fails.
    m_Layouts.erase(m_Layouts.find("26\t"));
    Start({u"*start", u"FC.POS(1, 2)", u"mark()"});
    Frame();
    EXPECT_TRUE(m_Log.HasError(u"表面图层未生成"));
    EXPECT_TRUE(Stopped());
    EXPECT_EQ(Marks(), 0);
}

}  // namespace
