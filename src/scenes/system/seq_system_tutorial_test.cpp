// The tutorial window: pages, buttons, the catcher's clicks and wheel steps,
// the messages to the scene, the picture layers and the modal count.
#include <gtest/gtest.h>

#include "core/task_layer.h"
#include "support/scenes/system/seq_system_test_fixture.h"

namespace {

// Builds the overlay with the mini window's layouts present and holds its window and catcher.
// Pages go in through the public functions or straight through State().
class GxTutorialWindowTest : public GxSeqSystemFixture {
protected:
    void SetUp() override {
        // The overlay looks the layout up while it is built, so the records must be there before
        // Build.
        AddMiniWindowLayouts();
        Build();
        miniWindow = Widget(u"$MINIWIN:SeqSystem");
        screen = Widget(u"$TUTOSCR:SeqSystem");
        ASSERT_NE(miniWindow, nullptr);
        ASSERT_NE(screen, nullptr);
    }
    // "prev next close" as shown now.
    std::string Buttons() {
        std::string shown;
        for (const GxWChar* name : {u"btn_mini_prev", u"btn_mini_next", u"btn_mini_close"}) {
            GxTaskUIBase* button = Local(u"$MINIWIN:SeqSystem", name);
            // The prefix btn_mini_ has nine characters, so substr(9) turns btn_mini_prev into
            // prev.
            if (button && button->IsVisible())
                shown += (shown.empty() ? "" : " ") + GxWideToUtf8(name).substr(9);
        }
        return shown;
    }
    // One digit is made from n, so count may be 9 at most; n = 3 gives "page 3".
    void AddPages(int32_t count) {
        for (int32_t n = 1; n <= count; ++n)
            GxAddTutorialPage((u"page " + std::u16string(1, u'0' + n)).c_str());
    }
    // Drops the sound and the message of the opening, so a test reads only what comes after.
    void Open() {
        overlay->OpenTutorial(scene, u"intro", 100.0f, 500.0f, 13000.0f);
        sound.Take();
        scene->TakeMessages();
    }
    int32_t Wheel(int32_t value) {
        GxUIEvent event;
        event.Init(screen, kUIEventWheel, value);
        return screen->DeliverEvent(&event) ? 1 : 0;
    }
    GxTaskLayer* Layer(int32_t n) {
        return dynamic_cast<GxTaskLayer*>(
            world.manager->FindTaskByName(n == 0 ? u"$SYSLAYER_0:SeqSystem" : u"$SYSLAYER_1:SeqSystem"));
    }
    GxTutorialState& State() { return Data().m_TutorialState; }

    GxTaskUIBase* miniWindow = nullptr;
    GxTaskUIBase* screen = nullptr;
};

TEST_F(GxTutorialWindowTest, OnePageShowsOnlyCloseAndAClickAnywhereClosesIt) {
    EXPECT_TRUE(miniWindow->IsPaused());
    EXPECT_TRUE(screen->IsPaused());
    AddPages(1);
    overlay->OpenTutorial(scene, u"intro", 100.0f, 500.0f, 13000.0f);
    EXPECT_EQ(sound.Take(), GxTestCalls{"sound 2 0"});
    // A message reads as kind, tutorial name and value: opened, intro, page index 0.
    EXPECT_EQ(scene->TakeMessages(), GxTestCalls{"1 intro 0"});
    EXPECT_EQ(State().m_State, 1);
    EXPECT_EQ(miniWindow->GetPos().y, 500.0f);
    EXPECT_EQ(miniWindow->GetOrderZ(), 13000.0f);
    EXPECT_EQ(miniWindow->GetText(), u"page 1");
    EXPECT_TRUE(miniWindow->IsVisible());
    EXPECT_EQ(Buttons(), "close");
    EXPECT_EQ(Level(), 1);

    // The click reaches the scene, whose base handler presses close.
    screen->RaiseEvent(kUIEventLButtonDown);
    EXPECT_EQ(sound.Take(), GxTestCalls{"sound 3 0"});
    EXPECT_EQ(scene->TakeMessages(), GxTestCalls{"2 intro 0"});
    EXPECT_TRUE(screen->IsPaused());
    EXPECT_TRUE(miniWindow->IsPaused());
    EXPECT_TRUE(State().m_MacroElements.empty());
    EXPECT_EQ(State().m_State, 0);
    EXPECT_EQ(Level(), 0);
}

TEST_F(GxTutorialWindowTest, ThreePagesTurnByButtonsAndWheelWithTheirMessages) {
    AddPages(3);
    Open();
    EXPECT_EQ(Buttons(), "next");
    // A refused turn must be silent: no sound and no message, though the window is refreshed.
    EXPECT_FALSE(overlay->TutorialPrevPage()) << "the first page has no previous";
    EXPECT_TRUE(sound.Take().empty());
    EXPECT_TRUE(scene->TakeMessages().empty());

    Local(u"$MINIWIN:SeqSystem", u"btn_mini_next")->RaiseEvent(kUIEventLButtonDown);
    EXPECT_EQ(Buttons(), "prev next");
    EXPECT_EQ(miniWindow->GetText(), u"page 2");
    EXPECT_EQ(sound.Take(), GxTestCalls{"sound 10 0"});
    EXPECT_EQ(scene->TakeMessages(), GxTestCalls{"3 intro 1"});

    // Down (negative) pages on, up pages back, zero does nothing; all are taken.
    EXPECT_EQ(Wheel(-120), 1);
    EXPECT_EQ(Buttons(), "prev close");
    EXPECT_EQ(scene->TakeMessages(), GxTestCalls{"3 intro 2"});
    // Index 2 of three pages is the last, as 2 >= 3 - 1, so nothing is sent.
    EXPECT_FALSE(overlay->TutorialNextPage());
    EXPECT_TRUE(scene->TakeMessages().empty());
    EXPECT_EQ(Wheel(0), 1);
    EXPECT_EQ(Wheel(120), 1);
    EXPECT_EQ(scene->TakeMessages(), GxTestCalls{"4 intro 1"});
    Local(u"$MINIWIN:SeqSystem", u"btn_mini_prev")->RaiseEvent(kUIEventLButtonDown);
    EXPECT_EQ(scene->TakeMessages(), GxTestCalls{"4 intro 0"});
    sound.Take();

    // A click on the catcher pages on until the last page, then closes.
    screen->RaiseEvent(kUIEventLButtonDown);
    screen->RaiseEvent(kUIEventLButtonDown);
    screen->RaiseEvent(kUIEventLButtonDown);
    // From index 0 the first two clicks turn to 1 and 2; the third finds the last page and closes,
    // and its message still carries 2.
    EXPECT_EQ(scene->TakeMessages(), (GxTestCalls{"3 intro 1", "3 intro 2", "2 intro 2"}));
    EXPECT_EQ(sound.Take(), (GxTestCalls{"sound 10 0", "sound 10 0", "sound 3 0"}));
}

// The null text leaves the page empty, which hides the window; the picture is on a layer of its
// own and shows with its own place and order.
TEST_F(GxTutorialWindowTest, APageWithoutTextHidesTheWindowButKeepsItsPicture) {
    GxAddTutorialPage(nullptr);
    GxAddTutorialImage(u"cg/tuto/a.png", 10.0f, 20.0f, 12600.0f);
    Open();
    EXPECT_FALSE(miniWindow->IsVisible());
    GxTaskLayer* layer = Layer(0);
    EXPECT_EQ(layer->GetCurrentContent().m_MultiContentFileName, std::vector<GxWString>{u"cg/tuto/a.png"});
    EXPECT_EQ(layer->GetPos().x, 10.0f);
    EXPECT_EQ(layer->GetOrderZ(), 12600.0f);
    EXPECT_FALSE(layer->IsPaused());
}

TEST_F(GxTutorialWindowTest, TheSamePictureOnTheNextPageStaysWithoutANewCrossFade) {
    AddPages(3);
    // Written straight into the data, so that the first two pages share a list and the third alone
    // differs.
    for (auto& page : State().m_MacroElements) page.m_ContentElements[0].m_MultiContentFileName = {u"a.png"};
    State().m_MacroElements[2].m_ContentElements[0].m_MultiContentFileName = {u"b.png"};
    Open();
    GxTaskLayer* layer = Layer(0);
    ASSERT_TRUE(layer->IsTransiting());
    // The opening started a cross-fade from no picture to a.png. It is ended here, so one running
    // after the page turn could only be new.
    layer->EndTransit();
    overlay->TutorialNextPage();
    EXPECT_FALSE(layer->IsTransiting()) << "the same list is kept";
    overlay->TutorialNextPage();
    EXPECT_TRUE(layer->IsTransiting());
    EXPECT_EQ(layer->GetCurrentContent().m_MultiContentFileName, std::vector<GxWString>{u"b.png"});
}

TEST_F(GxTutorialWindowTest, TheSecondPictureNeedsTwoNames) {
    AddPages(2);
    State().m_MacroElements[0].m_ContentElements[1].m_MultiContentFileName = {u"one.png"};
    State().m_MacroElements[1].m_ContentElements[1].m_MultiContentFileName = {u"one.png", u"two.png"};
    Open();
    // The first page has one name where the second layer asks for two, so the layer stays empty;
    // the next page has two and shows them.
    EXPECT_TRUE(Layer(1)->GetCurrentContent().m_MultiContentFileName.empty());
    EXPECT_TRUE(Layer(0)->GetCurrentContent().m_MultiContentFileName.empty());
    overlay->TutorialNextPage();
    EXPECT_EQ(Layer(1)->GetCurrentContent().m_MultiContentFileName,
              (std::vector<GxWString>{u"one.png", u"two.png"}));
}

TEST_F(GxTutorialWindowTest, PagesAndPicturesGoIntoTheGameData) {
    // No page exists yet, so there is nothing to hold the picture and the call is dropped.
    GxAddTutorialImage(u"early.png", 1.0f, 2.0f, 3.0f);
    EXPECT_TRUE(State().m_MacroElements.empty());
    GxAddTutorialPage(u"text");
    State().m_MacroElements[0].m_ContentElements[0].m_Alpha = 128;
    GxAddTutorialImage(u"late.png", 4.0f, 5.0f, 6.0f);
    // The reference stays valid, because the calls below change this element and add no page to
    // the vector.
    const GxTutorialContentElement& element = State().m_MacroElements[0].m_ContentElements[0];
    EXPECT_EQ(element.m_MultiContentFileName, std::vector<GxWString>{u"late.png"});
    EXPECT_EQ(element.m_Pos.y, 5.0f);
    EXPECT_EQ(element.m_OrderZ, 6.0f);
    EXPECT_EQ(element.m_Alpha, 128) << "alpha stays";
    GxAddTutorialImage(u"", 0.0f, 0.0f, 0.0f);
    EXPECT_TRUE(element.m_MultiContentFileName.empty());
}

TEST_F(GxTutorialWindowTest, AnIndexOutsideThePagesShowsTheEmptyWindow) {
    AddPages(2);
    Open();
    // With two pages the valid indices are 0 and 1; 5 takes the branch that empties the window and
    // offers close alone.
    State().m_PageIndex = 5;
    overlay->RefreshTutorialWindow();
    EXPECT_EQ(Buttons(), "close");
    EXPECT_TRUE(miniWindow->GetText().empty());
    EXPECT_FALSE(miniWindow->IsVisible());
}

TEST_F(GxTutorialWindowTest, TheModalCountMovesOnlyForAWindowThatOpens) {
    AddPages(1);
    world.ui->RaiseInputLevel();  // a game scene's dialog
    overlay->CloseTutorial(false);
    // The dialog above put the level at 1; a step given back for a window that never opened would
    // show here as 0.
    EXPECT_EQ(Level(), 1) << "closing a closed window";
    Open();
    // Opening raised the level from 1 to 2, and the root took 2 as its priority.
    EXPECT_EQ(Widget(u"$TUTOROOT:SeqSystem")->GetModalPriority(), 2);
    // The window is still open: a second raise would give 3, and the single close below would end
    // at 2 and not at 1.
    overlay->OpenTutorial(scene, u"again", 0.0f, 0.0f, 0.0f);
    EXPECT_EQ(Level(), 2);
    overlay->CloseTutorial(true);
    EXPECT_EQ(Level(), 1);
    EXPECT_EQ(Widget(u"$TUTOROOT:SeqSystem")->GetModalPriority(), 0);

    // A restored open state shows nothing; the next scene change closes it.
    AddPages(1);
    // Sets the state as a loaded game would, with the catcher still paused. The close on the scene
    // change therefore drops the pages but gives no level back, which stays 1.
    State().m_State = 1;
    scene->TakeMessages();
    world.MakeCurrent(0, new GxSeqBase(world.root, u"SeqNext"));
    EXPECT_EQ(Level(), 1);
    EXPECT_TRUE(State().m_MacroElements.empty());
}

using GxTutorialWithoutWindowTest = GxSeqSystemFixture;

// Leaves out AddMiniWindowLayouts, so neither window nor catcher exists. Opening must change no
// state, level or sound, while closing still empties the page list.
TEST_F(GxTutorialWithoutWindowTest, WithoutTheMiniWindowLayoutNothingOpens) {
    Build();
    EXPECT_EQ(overlay->GetTutorialMiniWindow(), nullptr);
    GxAddTutorialPage(u"kept");
    overlay->OpenTutorial(scene, u"x", 0.0f, 0.0f, 0.0f);
    EXPECT_EQ(Data().m_TutorialState.m_State, 0);
    EXPECT_FALSE(overlay->TutorialNextPage());
    EXPECT_EQ(Level(), 0);
    EXPECT_TRUE(sound.Take().empty());
    overlay->CloseTutorial(true);
    EXPECT_TRUE(Data().m_TutorialState.m_MacroElements.empty());
    EXPECT_TRUE(sound.Take().empty());
}

}  // namespace
