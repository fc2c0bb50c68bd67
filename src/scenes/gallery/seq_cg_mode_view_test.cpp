// The picture viewer on a graphics device: the seen pictures in order, the
// pan codes and the pan's actions, dragging with its limits and cursors, what
// a click, a drag and a key do while a picture fades in or pans, and a
// missing picture.
#include "scenes/gallery/seq_cg_mode_view.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "core/core.h"
#include "core/db_engine_tables.h"
#include "core/system_config.h"
#include "core/task_layer.h"
#include "core/task_manage.h"
#include "core/ui_test_fixture.h"
#include "graphics/image_file.h"
#include "platform/window/cursor.h"
#include "scenes/savedata/user_data_perman.h"
#include "support/core/engine_tables_scope.h"
#include "support/foundation/log_capture.h"
#include "support/graphics/graphics_device_fixture.h"
#include "support/platform/working_folder.h"
#include "ui/ui_widget_registry.h"

namespace {

// The table row all tests fill and open; Cell writes to this row and Enter starts the view with
// it.
constexpr int32_t kEntry = 12;
constexpr uint32_t kSpace = 0x20;

// Runs the real viewer on a graphics device with tables, saved data and picture files made per
// test. A test writes its pictures and cells first and calls Enter last, because entering already
// picks the first seen picture. The two scene pointers are made with plain new under world.root,
// and the fixture never deletes them itself.
class SeqCGModeViewTest : public GxGraphicsDeviceFixture {
protected:
    // The working folder is set because the viewer loads relative names such as cg/ev/p1.png,
    // while Picture writes below m_Folder. A failed ASSERT here makes googletest skip the test
    // body, yet TearDown still runs.
    void SetUp() override {
        GxGraphicsDeviceFixture::SetUp();
        ASSERT_TRUE(Start());
        m_Working = std::make_unique<GxTestWorkingFolder>(m_Folder.Native());
        ASSERT_TRUE(GxRegisterUIWidgets(world.core.GetUIWidgetFactory()));
        world.core.SetUserDataPerman(std::make_unique<GxUserDataPerman>(&world.core));
        // A bare scene with the gallery's name is enough as the way back, since the tests only
        // read which scene is pending.
        gallery = new GxSeqBase(world.root, u"SeqCGMode");
        view = new SeqCGModeView(world.root);
    }
    // Takes things down in the reverse order of SetUp: the tasks go first, while the permanent
    // data and the graphics device they may use still exist.
    void TearDown() override {
        world.core.DeleteTaskManage();
        world.core.SetUserDataPerman(nullptr);
        m_Working.reset();
        GxGraphicsDeviceFixture::TearDown();
    }

    // A one-colour picture of the size in "cg/ev/", written once.
    void Picture(const std::string& name, uint32_t width, uint32_t height) {
        // The name alone decides, so a second call with another size keeps the first file. A test
        // that needs another size must use another name.
        if (std::filesystem::exists(m_Folder.Native() / "cg/ev" / (name + ".png"))) return;
        m_Folder.MakeFolder("cg/ev");
        const std::vector<uint32_t> pixels(size_t{width} * height, 0xFF336699u);
        // A failed ASSERT leaves only this helper; the calling test goes on.
        ASSERT_EQ(GxSavePngFile(m_Folder.Join(u"cg/ev/" + GxUtf8ToWide(name) + u".png"), width, height,
                                pixels.data()),
                  1);
    }
    // Cell k of the entry: the picture and its pan codes as the two tables hold them.
    void Cell(int32_t k, const GxWString& picture, const GxWString& pan = u"|", bool seen = true) {
        // The name and the pan codes sit in two tables and belong together only through the same
        // row and the same index k.
        tables.Tables().m_CGMode.GetRecord(kEntry)->FileName[k] = picture;
        tables.Tables().m_CGModeViewer.GetRecord(kEntry)->FileName[k] = pan;
        // The seen mark is kept by picture name and not by cell, so two cells with the same
        // picture share it.
        if (seen) Perman().SetCGShown(picture);
    }
    void Enter() {
        // ChangeSequence only asks for the change and ApplyPendingSequences carries it out, so
        // after these calls the view is current and its layer can be read.
        world.manager->ChangeSequence(0, view, kEntry, 0);
        world.manager->ApplyPendingSequences();
        world.manager->SetSeqMainStarted(0);
    }
    // Logic steps, the elapsed time in milliseconds.
    void Step(int32_t ms = 16) { world.manager->UpdateAll(0, int64_t{ms} * 1000); }
    void Press(float x, float y) { world.manager->DispatchMouseLeftDown(GxVector2(x, y), 0); }
    void Move(float x, float y) { world.manager->OnMouseMove(GxVector2(x, y), 0); }
    // The release is followed by a 16 ms step, so the viewer has had an update before the test
    // looks at it. Fades and pans move on by that time too.
    void Release(float x, float y) {
        world.manager->OnMouseLeftUp(GxVector2(x, y), 0);
        Step();
    }
    // There is no move between press and release, which is what sets a click apart from a drag.
    void Click(float x = 400, float y = 300) {
        Press(x, y);
        Release(x, y);
    }
    void Key(uint32_t key) {
        // 1 means the key was consumed, which holds for every key these tests send.
        EXPECT_EQ(world.manager->OnKeyDown(key, 0), 1);
        Step();
    }
    // The name counts only while a change is waiting; an empty result means none is. The tests
    // here never apply that change, so the viewer stays current.
    GxWString Pending() const {
        const GxSeqWorker* worker = world.manager->GetSeqWorker(0);
        return worker->m_Pending ? worker->m_PendingName : GxWString();
    }
    GxTaskLayer* Layer() const { return view->GetBGLayer(); }
    GxVector3 LayerPos() const { return Layer()->GetPos(); }
    GxUserDataPerman& Perman() { return *dynamic_cast<GxUserDataPerman*>(world.core.GetUserDataPerman()); }

    // Members are destroyed from last to first, so the tables outlive the world whose scenes read
    // them.
    GxTestEngineTablesScope tables;
    GxUITestWorld world;
    GxTestLogCapture log;
    std::unique_ptr<GxTestWorkingFolder> m_Working;
    GxSeqBase* gallery = nullptr;
    SeqCGModeView* view = nullptr;
};

// Of the cells 0 to 3 only 1 and 3 are seen, so the index goes 1, 3 and then past the end, which
// asks for the gallery.
TEST_F(SeqCGModeViewTest, OnlySeenPicturesShowInOrderThenTheGalleryComesBack) {
    for (const char* name : {"p0", "p1", "p2", "p3"}) Picture(name, 16, 9);
    Cell(0, u"p0", u"|", false);
    Cell(1, u"p1");
    Cell(2, u"p2", u"|", false);
    Cell(3, u"p3");
    Enter();
    EXPECT_EQ(view->GetPictureIndex(), 1);
    EXPECT_FALSE(Layer()->IsTransiting()) << "the first picture shows without a fade";
    EXPECT_EQ(Layer()->GetCurrentContent().m_ContentFileName, u"cg/ev/p1.png");
    Key(kSpace);
    EXPECT_EQ(view->GetPictureIndex(), 3);
    Key(kSpace);
    EXPECT_EQ(Pending(), u"SeqCGMode");
}

TEST_F(SeqCGModeViewTest, TheSceneTakesItsPlaceAmongTheLayersDraws) {
    Picture("p0", 16, 9);
    Cell(0, u"p0");
    Enter();
    // Emptied first, so that the entries counted below come from this one draw pass.
    world.core.ClearRenderLists();
    world.manager->SubmitDrawAll(0, 0);
    int32_t entries = 0;
    for (const GxTaskRenderEntry& entry : world.core.GetRenderList(kGxLayerRenderList)->GetEntries()) {
        // Other tasks put entries into the same list, so only the viewer's own are checked.
        if (entry.m_Task != view) continue;
        ++entries;
        EXPECT_EQ(entry.m_Z, 13000.0f);
        EXPECT_EQ(entry.m_DrawParam, 2);
    }
    // Without the count the test would pass when the viewer submits nothing, as the loop would
    // then check nothing.
    EXPECT_EQ(entries, 1);
}

TEST_F(SeqCGModeViewTest, PanCodesPlaceThePictureOnTheScreen) {
    struct Case {
        const char16_t* code;
        int32_t width, height;
        int32_t x, y;
    };
    // The offsets are the screen size less the picture size. For 1600 x 900 on 1280 x 720, "RB"
    // gives 1280 - 1600 = -320 and 720 - 900 = -180, and "MM" gives half of each. For 1281 the
    // difference is -1, and half of it in whole numbers is 0.
    const Case cases[] = {
        {u"LT", 1600, 900, 0, 0},      {u"RB", 1600, 900, -320, -180},
        {u"MM", 1600, 900, -160, -90}, {u"MM", 1281, 721, 0, 0},  // toward zero, not -0.5
        {u"M", 1281, 900, 0, 0},                                  // no second letter: the top
        {u"XB", 1600, 900, 0, -180},                              // an unknown first letter: the left
        {u"", 1600, 900, 0, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(SeqCGModeView::AlignX(c.code, c.width), c.x) << GxWideToUtf8(c.code);
        EXPECT_EQ(SeqCGModeView::AlignY(c.code, c.height), c.y) << GxWideToUtf8(c.code);
    }
}

TEST_F(SeqCGModeViewTest, APanWaitsHalfASecondThenMovesAtEightMillisecondsAPixel) {
    Picture("wide", 1600, 900);
    Cell(0, u"wide", u"LT|RB");
    Enter();
    EXPECT_EQ(view->GetStartPos(), GxVector3(0, 0, 0));
    EXPECT_EQ(view->GetEndPos(), GxVector3(-320, -180, 0));
    // This refers to the layer's own list, so its entries are checked before the steps below run
    // the actions.
    const std::deque<GxActionParam>& actions = Layer()->GetActionList(0);
    // An ASSERT, because the lines below index both entries.
    ASSERT_EQ(actions.size(), 2u);
    EXPECT_EQ(actions[0].m_ActionType, kGxActionWait);
    EXPECT_EQ(actions[0].m_TimeTotal, 500);
    EXPECT_EQ(actions[1].m_ActionType, kGxActionMoveTo);
    EXPECT_EQ(actions[1].m_InterMode, kGxInterLinear);
    // The way is the diagonal: the root of 320 x 320 + 180 x 180 is about 367.15, times 8 is 2937
    // after truncation, plus 30 is 2967.
    EXPECT_EQ(actions[1].m_TimeTotal, 2967);  // 30 + trunc(8 x 367.15...)
    // The first step uses up the wait exactly and the second the whole move, so the picture must
    // stand precisely at its end.
    Step(500);
    Step(2967);
    EXPECT_EQ(LayerPos(), GxVector3(-320, -180, 0));
}

TEST_F(SeqCGModeViewTest, ACellWithoutPanCodesShowsThePictureAtTheCornerWithoutAPan) {
    Picture("small", 16, 9);
    Cell(0, u"small", u"|");  // what the table makes of a cell with a file name alone
    Enter();
    EXPECT_EQ(LayerPos(), GxVector3(0, 0, 0));
    // Both sides of the bar are empty, and an empty code aligns to 0 on both axes, so start and
    // end are the same place and there is nothing to move.
    EXPECT_TRUE(Layer()->IsActionIdle());
}

TEST_F(SeqCGModeViewTest, DraggingKeepsThePictureOnTheScreenAndShowsWhichWayItScrolls) {
    struct Case {
        uint32_t width, height;
        float toX, toY;  // the pointer, pressed at (600, 300)
        float x, y;      // where the picture ends
        GxSysCursorShape cursor;
    };
    // A drag to (100, 100) is a way of (-500, -200), and each axis is held between screen size
    // less picture size and 0. For 2560 x 720 that leaves (-500, 0). A way of -2500 stops at
    // -1280, and one of +300 stops at 0. The cursor names the axes that have room to scroll.
    const Case cases[] = {
        {1280, 720, 100, 100, 0, 0, GxSysCursorShape::No},
        {2560, 720, 100, 100, -500, 0, GxSysCursorShape::SizeWE},
        {2560, 720, -1900, 100, -1280, 0, GxSysCursorShape::SizeWE},
        {2560, 720, 900, 100, 0, 0, GxSysCursorShape::SizeWE},
        {1280, 1440, 100, 100, 0, -200, GxSysCursorShape::SizeNS},
        {1600, 900, 0, 0, -320, -180, GxSysCursorShape::Move},
    };
    int32_t k = 0;
    for (const Case& c : cases) {
        const std::string name = std::to_string(c.width) + "x" + std::to_string(c.height);
        Picture(name, c.width, c.height);
        Cell(k, GxUtf8ToWide(name));
        // The scene is entered once, when the first cell is filled; after that ShowPicture goes
        // straight to each case's cell.
        if (k == 0) Enter();
        view->ShowPicture(kEntry, k++, 0);
        Press(600, 300);
        Move(c.toX, c.toY);
        EXPECT_EQ(LayerPos(), GxVector3(c.x, c.y, 0)) << name << " to " << c.toX;
        EXPECT_EQ(GxSysGetCursorShape(), c.cursor) << name;
        Release(c.toX, c.toY);
        // Checked in each case, so the next one starts without a cursor left over from this drag.
        EXPECT_EQ(GxSysGetCursorShape(), GxSysCursorShape::Arrow);
    }
}

TEST_F(SeqCGModeViewTest, APressAndReleaseAdvancesButADragDoesNot) {
    Picture("a", 16, 9);
    Picture("b", 16, 9);
    Cell(0, u"a");
    Cell(1, u"b");
    Enter();
    Press(400, 300);
    Move(401, 300);
    Release(401, 300);
    EXPECT_EQ(view->GetPictureIndex(), 0) << "one pixel of drag: no advance";
    // The same point without a move does advance, so the drag before it left nothing behind that
    // would block a click.
    Click(400, 300);
    EXPECT_EQ(view->GetPictureIndex(), 1);
}

TEST_F(SeqCGModeViewTest, AClickFinishesTheFadeWhileAKeyAdvancesAtOnce) {
    for (const char* name : {"a", "b", "c"}) Picture(name, 16, 9);
    Cell(0, u"a");
    Cell(1, u"b");
    Cell(2, u"c");
    Enter();
    Key(kSpace);
    ASSERT_EQ(view->GetPictureIndex(), 1);
    // Key has already run a 16 ms step, so the fade is still going when the click arrives.
    ASSERT_TRUE(Layer()->IsTransiting()) << "the next picture fades in";
    Click();
    EXPECT_EQ(view->GetPictureIndex(), 1);
    EXPECT_FALSE(Layer()->IsTransiting()) << "the click finished the fade";
    // With the fade over, the same click now advances, and the next picture starts a fade of its
    // own.
    Click();
    EXPECT_EQ(view->GetPictureIndex(), 2);
    ASSERT_TRUE(Layer()->IsTransiting());
    Key(kSpace);
    EXPECT_EQ(Pending(), u"SeqCGMode") << "a key goes on even while the picture fades in";
}

TEST_F(SeqCGModeViewTest, ADragStopsARunningPanWhereItStands) {
    Picture("wide", 1600, 900);
    Cell(0, u"wide", u"LT|RT");
    Enter();
    Step(500);   // the wait
    // The way is 320 pixels, so by the pan's timing the move takes 30 + 8 x 320 = 2590 ms, and
    // 1000 ms leaves it partway.
    Step(1000);  // a part of the move
    const float panned = LayerPos().x;
    ASSERT_LT(panned, 0.0f);
    ASSERT_GT(panned, -320.0f);
    Press(600, 300);
    Move(650, 300);
    EXPECT_TRUE(Layer()->IsActionIdle());
    // The drag counts from where the pan stood. About -123 plus 50 stays below 0, so the limit at
    // the left edge doesn't cut it short.
    EXPECT_EQ(LayerPos().x, panned + 50.0f);
    Release(650, 300);
    // Longer than the rest of the pan, so a pan that was only paused would show here.
    Step(5000);
    EXPECT_EQ(LayerPos().x, panned + 50.0f) << "the picture stays where the drag left it";
}

TEST_F(SeqCGModeViewTest, AMissingPictureIsReportedAndTheNextClickGoesOn) {
    Picture("a", 16, 9);
    Picture("c", 16, 9);
    Cell(0, u"a");
    Cell(1, u"gone");
    Cell(2, u"c");
    Enter();
    Key(kSpace);
    EXPECT_TRUE(log.HasError(u"画像がありません gone\n"));
    EXPECT_EQ(Layer()->GetCurrentContent().m_ContentFileName, u"cg/ev/a.png") << "the picture before stays";
    // One click is enough. A fade still running would have used it up, so the failed load started
    // none.
    Click();
    EXPECT_EQ(view->GetPictureIndex(), 2);
}

TEST_F(SeqCGModeViewTest, AnEntryWithoutSeenPicturesGoesBackOnTheFirstClick) {
    Picture("a", 16, 9);
    Cell(0, u"a", u"|", false);
    Enter();
    // -1 stands for no picture at all; the entry still opens and waits for input.
    EXPECT_EQ(view->GetPictureIndex(), -1);
    Click();
    EXPECT_EQ(Pending(), u"SeqCGMode");
}

}  // namespace
