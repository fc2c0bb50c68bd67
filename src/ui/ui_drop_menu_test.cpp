// The drop menu: the unfolding and folding of its items, the clicks that close
// it, its input level and the item's refusal while the shutdown dialog is open.
#include "ui/ui_drop_menu.h"

#include <gtest/gtest.h>

#include <vector>

#include "support/ui/ui_fixture.h"

namespace {

using Codes = std::vector<int32_t>;

class GxUIDropMenuTest : public GxUIFixture {
protected:
    void SetUp() override {
        GxUIFixture::SetUp();
        menu = new GxTaskUIDropMenuIs(m_Scene, nullptr, u"menu", 0);
        menu->SetPos(GxVector3(100.0f, 100.0f, 0.0f));
        for (int32_t i = 0; i < 3; ++i) {
            auto* item = new GxTaskUIDropMenuItemIs(menu, nullptr, u"item", i);
            item->SetImagePath(u"uigis/test/btn");
            item->SetHomePos(GxVector2(0.0f, 100.0f));
            item->SetPos(GxVector3(0.0f, 100.0f, 0.0f));
            menu->GetItems().push_back(item);
        }
        menu->SetImagePath(u"uigis/test/btn");
        m_World.MakeCurrent(0, m_Scene);  // loads the images: each is 100 by 40
        menu->PauseChildren();
    }
    int32_t Level() const { return m_World.ui->m_InputLevel; }
    std::vector<float> ItemYs() const {
        std::vector<float> ys;
        for (GxTaskUIDropMenuItemIs* item : menu->GetItems()) ys.push_back(item->GetPos().y);
        return ys;
    }
    std::vector<int32_t> ItemAlphas() const {
        std::vector<int32_t> alphas;
        for (GxTaskUIDropMenuItemIs* item : menu->GetItems()) alphas.push_back(item->GetAlpha());
        return alphas;
    }

    GxTaskUIDropMenuIs* menu = nullptr;
};

TEST_F(GxUIDropMenuTest, OpeningSlidesTheItemsDownAndAnyClickFoldsThemBack) {
    EXPECT_TRUE(menu->HasKind(kGxTaskKindPushSound) == false) << "the menu plays no push sound";
    EXPECT_TRUE(menu->GetItems()[0]->HasKind(kGxTaskKindPushSound));

    EXPECT_EQ(Click(150, 120), 1);
    Step();
    EXPECT_EQ(Events(), (Codes{kUIEventMouseEnter, kUIEventLButtonDown}));
    menu->Open();
    EXPECT_TRUE(menu->IsOpen());
    EXPECT_EQ(Level(), 1);
    EXPECT_EQ(menu->GetModalPriority(), 1);
    EXPECT_FALSE(menu->GetItems()[2]->IsPaused()) << "the children are resumed";
    EXPECT_EQ(ItemYs(), (std::vector<float>{100.0f, 100.0f, 100.0f}));
    EXPECT_EQ(ItemAlphas(), (std::vector<int32_t>{0, 0, 0}));

    Step(10);  // 167 ms: both slides and fades are over
    EXPECT_EQ(ItemYs(), (std::vector<float>{100.0f, 140.0f, 180.0f}));
    EXPECT_EQ(ItemAlphas(), (std::vector<int32_t>{255, 255, 255}));
    MoveTo(1000, 600);
    Step();
    EXPECT_EQ(menu->GetImageIndex(), GxTaskUIButtonIs::kOn) << "on while open, wherever the cursor is";
    Events();

    // A left click anywhere folds it, without an event and unconsumed.
    EXPECT_EQ(Click(1000, 600), 0);
    EXPECT_FALSE(menu->IsOpen());
    EXPECT_EQ(Level(), 0);
    EXPECT_EQ(menu->GetModalPriority(), 0);
    Step(10);
    EXPECT_EQ(Events(), Codes{kUIEventMouseLeave}) << "only the leave of the earlier move; no press";
    // The pause at the fold's end lands in the step the slides end in: the
    // items stop within a pixel of home.
    for (float y : ItemYs()) EXPECT_NEAR(y, 100.0f, 0.5f);
    EXPECT_EQ(ItemAlphas(), (std::vector<int32_t>{255, 255, 255})) << "folding keeps the alpha";
    EXPECT_TRUE(menu->GetItems()[0]->IsPaused()) << "paused once the fold is over";

    // A right click folds it too.
    menu->Open();
    EXPECT_EQ(m_World.manager->DispatchMouseRightDown(GxVector2(5, 5), 0), 0);
    EXPECT_FALSE(menu->IsOpen());
    EXPECT_EQ(Level(), 0);
}

TEST_F(GxUIDropMenuTest, ReopeningDuringAFoldStartsFromWhereTheItemsAre) {
    menu->Open();
    Step(10);
    menu->Close(GxTaskUIDropMenuIs::kCloseMs);
    Step(3);  // part of the way home
    const float midway = ItemYs()[2];
    EXPECT_GT(midway, 100.0f);
    EXPECT_LT(midway, 180.0f);

    menu->Open();
    EXPECT_EQ(ItemYs()[2], 100.0f) << "each item starts again from its home";
    Step(20);
    EXPECT_FALSE(menu->GetItems()[2]->IsPaused()) << "the dropped fold pauses nothing";
    EXPECT_EQ(ItemYs(), (std::vector<float>{100.0f, 140.0f, 180.0f}));
}

TEST_F(GxUIDropMenuTest, OnlyAnOpenMenuGivesItsInputLevelBack) {
    m_World.ui->RaiseInputLevel();  // a system dialog is open
    menu->Close(GxTaskUIDropMenuIs::kCloseMs);
    EXPECT_EQ(Level(), 1) << "the dialog's level stays";

    menu->Open();
    EXPECT_EQ(Level(), 2);
    EXPECT_EQ(menu->GetModalPriority(), 2);
    menu->Close(GxTaskUIDropMenuIs::kCloseMs);
    menu->Close(GxTaskUIDropMenuIs::kCloseMs);
    EXPECT_EQ(Level(), 1);

    // An empty list only makes the menu modal.
    menu->GetItems().clear();
    menu->Open();
    EXPECT_EQ(Level(), 2);
    menu->Close(0);
    EXPECT_EQ(Level(), 1);
}

TEST_F(GxUIDropMenuTest, AnItemRefusesPressesWhileTheShutdownDialogIsOpen) {
    GxTestCalls journal;
    auto* overlay = new GxFakeOverlay(m_World.root, journal);
    menu->Open();
    EXPECT_EQ(journal, GxTestCalls{"HideHelpTip"});
    Step(11);
    Events();                                            // the items' slides have ended (event 25)
    GxTaskUIDropMenuItemIs* item = menu->GetItems()[1];  // at (100, 240) on the screen
    overlay->m_ShutdownOpen = true;
    EXPECT_EQ(item->OnMouseLeftDown(GxVector2(150, 250), 0, false), 0);
    overlay->m_ShutdownOpen = false;
    EXPECT_EQ(item->OnMouseLeftDown(GxVector2(150, 250), 0, false), 1);
    Step();
    ASSERT_EQ(m_Scene->handled.size(), 1u);
    EXPECT_EQ(m_Scene->handled[0].m_Code, kUIEventLButtonDown);
    EXPECT_EQ(m_Scene->handled[0].m_Sender, item);
}

}  // namespace
