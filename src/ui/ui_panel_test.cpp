// The panels over the fixture tables and image set: hover and press by the
// bounds, the flip-book, the auto-hide fade, images by name and the saved keys.
#include "ui/ui_panel.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/core_lookups.h"
#include "support/foundation/content_fixture.h"
#include "support/foundation/log_capture.h"
#include "support/ui/ui_fixture.h"

namespace {

using Codes = std::vector<int32_t>;

class GxUIPanelTest : public GxUIFixture {
protected:
    void SetUp() override {
        GxUIFixture::SetUp();
        BuildScene();
        frame = Widget<GxTaskUIPanelIs>(u"frame");
        anim = Widget<GxTaskUIAnimePanelIs>(u"anim");
        autoHide = Widget<GxTaskUIAutoHidePanelFx>(u"autohide");
        ASSERT_TRUE(frame && anim && autoHide);
    }

    GxTaskUIPanelIs* frame = nullptr;
    GxTaskUIAnimePanelIs* anim = nullptr;
    GxTaskUIAutoHidePanelFx* autoHide = nullptr;
};

TEST_F(GxUIPanelTest, APanelTakesTheHoverAndThePressByItsBoundsAndHoldsTheMoveThere) {
    // "frame" stands at (100, 400), 100 by 40.
    EXPECT_EQ(MoveTo(150, 420), 1) << "the move is the panel's";
    EXPECT_EQ(MoveTo(99, 420), 0);
    EXPECT_EQ(Click(199, 439), 1);
    Step();
    EXPECT_EQ(Events(), (Codes{kUIEventMouseEnter, kUIEventLButtonDown}));

    // No leave while the drag state is pressed.
    frame->GetDragState().m_Pressed = 1;
    MoveTo(10, 10);
    Step();
    EXPECT_EQ(frame->GetHoverCount(), 1);
    frame->GetDragState().m_Pressed = 0;
    Step(2);  // the leave of one step is handled in the next
    EXPECT_EQ(frame->GetHoverCount(), 0);
    EXPECT_EQ(Events(), Codes{kUIEventMouseLeave});

    Drawn();
    frame->Draw(0, GxTaskUIBase::kRenderList);
    EXPECT_EQ(Drawn(), std::vector<std::string>{"frame.png"});
}

TEST_F(GxUIPanelTest, AFlipBookShowsEachCellForItsAnimeSpeedAndStopsAtZero) {
    ASSERT_EQ(anim->GetPatternCount(), 4);
    std::vector<int32_t> cells;
    for (int32_t n = 0; n < 13; ++n) {
        Step();
        cells.push_back(anim->GetPatternIndex());
    }
    EXPECT_EQ(cells, (std::vector<int32_t>{1, 1, 1, 2, 2, 2, 3, 3, 3, 0, 0, 0, 1}));
    anim->SetAnimeSpeed(0);
    Step(7);
    EXPECT_EQ(anim->GetPatternIndex(), 1);

    // A loaded cell index outside the image comes back into it.
    anim->SetAnimeSpeed(1);
    anim->SetPatternIndex(-7);
    Step();
    EXPECT_GE(anim->GetPatternIndex(), 0);
    EXPECT_LT(anim->GetPatternIndex(), 4);
}

TEST_F(GxUIPanelTest, AnAutoHidePanelFadesByItsModeAsTheCursorComesAndGoes) {
    // "autohide" stands at (500, 400), 300 by 100, without a texture.
    struct Row {
        int32_t mode;
        int32_t startAlpha;
        std::vector<int32_t> over;  // alpha after each update with the cursor over it
        std::vector<int32_t> away;  // then with the cursor away
    };
    const Row rows[] = {
        {1, 255, {223, 191, 159, 127, 95, 63, 31, 0, 0}, {32, 64}},
        {2, 0, {32, 64}, {32, 0, 0}},
        {3, 77, {77}, {77}},
    };
    for (const Row& row : rows) {
        autoHide->SetAutoHideMode(row.mode);
        autoHide->SetAlpha(row.startAlpha);
        m_Cursor.MoveTo(600, 450);
        for (int32_t expected : row.over) {
            Step();
            EXPECT_EQ(autoHide->GetAlpha(), expected) << "mode " << row.mode;
        }
        m_Cursor.MoveTo(10, 10);
        for (int32_t expected : row.away) {
            Step();
            EXPECT_EQ(autoHide->GetAlpha(), expected) << "mode " << row.mode;
        }
    }
    // Its presses are raised but pass on; its hover is never cleared by a leave.
    Events();
    EXPECT_EQ(Click(600, 450), 0);
    MoveTo(10, 10);
    Step();
    EXPECT_EQ(Events(), (Codes{kUIEventMouseEnter, kUIEventLButtonDown}));
    EXPECT_EQ(autoHide->GetHoverCount(), 1);
}

// A panel answers the loop's wake for its own class only: a still image-set
// panel lets the loop sleep, while the auto-hide panel, whose fade follows
// the cursor with no event to wake for, stays awake every frame.
TEST_F(GxUIPanelTest, AStillPanelSleepsAndTheAutoHidePanelStaysAwake) {
    MoveTo(10, 10);
    Step(2);
    EXPECT_NE(frame->GetNextWake(16667), kGxTaskWakeEveryFrame);
    EXPECT_EQ(autoHide->GetNextWake(16667), kGxTaskWakeEveryFrame);
}

TEST_F(GxUIPanelTest, ImagesAreFoundByNameWithTheirClassesMessages) {
    // A panel without an image name keeps the size its module gave it.
    auto* box = Widget<GxTaskUIPanelIs>(u"box");
    EXPECT_EQ(box->GetImage(), nullptr);
    EXPECT_EQ(box->GetContentWidth(), 200);
    EXPECT_EQ(box->GetClientHeight(), 80);
    EXPECT_EQ(frame->GetContentWidth(), 100) << "from its image";

    GxTestLogCapture log;
    EXPECT_TRUE(box->LoadImage());
    ASSERT_TRUE(anim->SetImagePath(u"uigis/test/nothing"));
    EXPECT_FALSE(anim->LoadImage());
    ASSERT_TRUE(frame->SetImagePath(u"uigis/other/frame"));
    EXPECT_FALSE(frame->LoadImage());
    EXPECT_EQ(log.Errors(), (std::vector<GxWString>{
                                u"GxTaskUIAnimePanelIs/Image not found:nothing.png[/anim[0]:16]\n",
                                u"GxTaskUIPanelIs/ImageSet wasn't Loaded:uigis/other.gis [/frame[0]:15]\n"}));
    EXPECT_EQ(anim->GetImage(), nullptr);
    Step();
    EXPECT_EQ(anim->GetPatternIndex(), 0) << "no image, no flip";
}

TEST_F(GxUIPanelTest, AFreeTexturePanelWithoutAFileLoadsNothingAndSaysNothing) {
    const DBUIModuleRecord* module = GxFindUIModule(u"picture", u"SeqTest", false);
    ASSERT_NE(module, nullptr);
    auto* picture =
        static_cast<GxTaskUIPanelFx*>(m_Scene->CreateUIWidgetFromModule(m_Scene, module, u"pic", 0));
    EXPECT_EQ(picture->GetImageName(), u"gfx/bg.png") << "the set name is the folder";
    picture->SetClientRect(3, 4, 0, 0);
    EXPECT_FALSE(picture->LoadImage()) << "no such file (and no device)";
    EXPECT_EQ(picture->GetContentWidth(), 0);
    EXPECT_EQ(picture->GetClientWidth(), -6);

    GxTestLogCapture log;
    EXPECT_FALSE(autoHide->LoadImage());
    EXPECT_TRUE(log.Errors().empty());
    EXPECT_EQ(autoHide->GetContentWidth(), 300) << "an empty name leaves the size";
}

TEST_F(GxUIPanelTest, EachPanelSavesItsKeysAfterTheWidgetsAndLoadsWithoutItsImage) {
    struct Row {
        GxTaskUIBase* panel;
        std::vector<std::string> ownKeys;
    };
    const Row rows[] = {
        {autoHide, {"m_LockCount", "m_ImageName", "m_AutoHideMode"}},
        {frame, {"m_LockCount", "m_ImageName", "m_ImageSetName", "m_PatternIndex"}},
        {anim, {"m_LockCount", "m_ImageName", "m_ImageSetName", "m_PatternIndex"}},
    };
    autoHide->SetAutoHideMode(2);
    anim->SetPatternIndex(3);
    for (const Row& row : rows) {
        EXPECT_EQ(SaveAndLoad(row.panel, row.ownKeys.size()), row.ownKeys)
            << GxWideToUtf8(row.panel->GetTaskLocalName());
    }
    EXPECT_EQ(autoHide->GetAutoHideMode(), 2);
    EXPECT_EQ(anim->GetPatternIndex(), 3);
    EXPECT_EQ(anim->GetImage(), nullptr);
    EXPECT_TRUE(anim->LoadImage());
}

}  // namespace
