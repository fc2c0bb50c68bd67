/*
 * Builds a SeqVynMain scene through the fixture and checks both the task tree its constructor
 * makes and its behaviour when entered, left, locked and reset. The tests find tasks by their full
 * or local names and compare parents, order, visibility and content. The scene reads its UI tables
 * while it is being constructed, so a test that alters m_Layouts or m_Modules does so before Build
 * or BuildAndEnter. Game state is faked by writing m_Data and the UI manager's flags directly, and
 * results come back through the tasks, m_Log and m_Sound. Leaving a scene takes two calls:
 * ChangeSequence queues the change and ApplyPendingSequences carries it out.
 */
#include "novel/seq_vyn_main.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/core.h"
#include "core/layer_content.h"
#include "core/novel_scene.h"
#include "core/task_layer.h"
#include "core/ui_manage.h"
#include "core/user_config_base.h"
#include "novel/vyn_tasks.h"
#include "support/novel/vyn_test_fixture.h"
#include "ui/ui_message_window.h"

namespace {

using SeqVynMainTest = VynSceneFixture;

// One expected row of the layer tree. The parent is given by task name and resolved when the row
// is checked, so the table needs no pointers.
struct LayerExpectation {
    const GxWChar* name;
    const GxWChar* parent;
    float z;
    int32_t blend;
    bool visible;
};

TEST_F(SeqVynMainTest, TheTreeHoldsTheLayersWithTheirOrderBlendAndVisibility) {
    Build();
    // Blend 2 matches the scene's kBlendAlpha and 3 its kBlendAdd, which the flash alone uses. The
    // two rows marked false start hidden because the scene shows them just for a thumbnail capture
    // or while a background transition runs.
    const LayerExpectation layers[] = {
        {u"$BGLAYER:SeqVynMain", u"$VISUAL:SeqVynMain", -100.0f, 2, true},
        {u"$BGWLAYER:SeqVynMain", u"$BGLAYER:SeqVynMain", -10.0f, 2, false},
        {u"$MOVIELAYER:SeqVynMain", u"$VISUAL:SeqVynMain", -20.0f, 2, true},
        {u"$GLOBALFLASH:SeqVynMain", u"$VISUAL:SeqVynMain", 10000.0f, 3, true},
        {u"$GLOBALFADE:SeqVynMain", u"$VISUAL:SeqVynMain", 10001.0f, 2, true},
        {u"$BGTRANSIT:SeqVynMain", u"$ROOT:SeqVynMain", 20000.0f, 2, false},
    };
    for (const LayerExpectation& expected : layers) {
        // Adds the layer's name to a failure message, since the checks below share their line
        // numbers across the rows.
        SCOPED_TRACE(GxWideToUtf8(expected.name));
        auto* layer = TaskAs<GxTaskLayer>(expected.name);
        // An ASSERT, because the following lines dereference the layer; a missing one ends the
        // test here instead of crashing it.
        ASSERT_NE(layer, nullptr);
        EXPECT_EQ(layer->GetParent(), Task(expected.parent));
        EXPECT_EQ(layer->GetOrderZ(), expected.z);
        EXPECT_EQ(layer->GetBlendMode(), expected.blend);
        EXPECT_EQ(layer->IsVisible(), expected.visible);
    }
    EXPECT_EQ(Task(u"$VISUAL:SeqVynMain")->GetParent(), Task(u"$ROOT:SeqVynMain"));
    EXPECT_EQ(Task(u"$ROOT:SeqVynMain")->GetParent(), m_Scene);
    // The constructor copies m_LocalTransitTime from the system settings into the movie layer, so
    // 600 is that setting's value under the fixture.
    EXPECT_EQ(TaskAs<GxTaskLayer>(u"$MOVIELAYER:SeqVynMain")->GetMovieAutoDisappearTime(), 600);
    // Both overlays hold an opaque colour on a fully transparent layer. The layer's alpha is then
    // the one value a flash or fade has to move.
    for (const GxWChar* name : {u"$GLOBALFLASH:SeqVynMain", u"$GLOBALFADE:SeqVynMain"}) {
        auto* layer = TaskAs<GxTaskLayer>(name);
        EXPECT_EQ(layer->GetAlpha(), 0);
        EXPECT_EQ(layer->GetCurrentContent().m_ContentType, kGxLayerContentSolidColor);
        EXPECT_EQ(layer->GetCurrentContent().m_SolidColor.a, 1.0f);
    }
    // The red channel is enough to tell the two colours apart: 0xFFFFFFFF gives 1.0 for the white
    // flash and 0xFF000000 gives 0.0 for the black fade.
    EXPECT_EQ(TaskAs<GxTaskLayer>(u"$GLOBALFLASH:SeqVynMain")->GetCurrentContent().m_SolidColor.r, 1.0f);
    EXPECT_EQ(TaskAs<GxTaskLayer>(u"$GLOBALFADE:SeqVynMain")->GetCurrentContent().m_SolidColor.r, 0.0f);

    // The folders and tasks in their places.
    EXPECT_EQ(Task(u"$STAND:SeqVynMain")->GetParent(), Task(u"$VISUAL:SeqVynMain"));
    EXPECT_EQ(Task(u"$UI:SeqVynMain")->GetParent(), Task(u"$ROOT:SeqVynMain"));
    EXPECT_EQ(Task(u"$SYSBTN:SeqVynMain")->GetParent(), Task(u"$ROOT:SeqVynMain"));
    EXPECT_EQ(Task(u"$SELECT:SeqVynMain")->GetParent(), Task(u"$UI:SeqVynMain"));
    ASSERT_NE(m_Scene->GetProxy(), nullptr);
    EXPECT_EQ(m_Scene->GetProxy()->GetParent(), Task(u"$ROOT:SeqVynMain"));
    EXPECT_EQ(m_Scene->GetProxy()->GetTaskName(), u"$PROXY:SeqVynMain");
    EXPECT_TRUE(m_Scene->GetAcceptUIEventFlag());
}

TEST_F(SeqVynMainTest, StandingPicturesComeFromTheCharacterTable) {
    Build();
    auto* stand = TaskAs<GxTaskFolder>(u"$STAND:SeqVynMain");
    ASSERT_NE(stand, nullptr);
    std::vector<GxWString> names;
    // Walks the folder's children instead of looking names up, so that an unwanted extra layer
    // also shows up in the comparison below.
    for (GxTaskBase* child = stand->GetFirstChild(); child; child = child->GetNextSibling()) {
        names.push_back(child->GetTaskLocalName());
        auto* layer = dynamic_cast<GxTaskLayer*>(child);
        ASSERT_NE(layer, nullptr);
        // Standing layers are created with a null task name and the character's name as local
        // name, so they can be reached through their folder but not by a global lookup.
        EXPECT_TRUE(layer->GetTaskName().empty());
        EXPECT_EQ(layer->GetOrderZ(), 5000.0f);
        EXPECT_EQ(layer->GetBlendMode(), 2);
        // Both the current and the other content are given a sub-layer, so index 0 is valid in
        // either of them.
        EXPECT_EQ(layer->GetCurrentContent().GetSubLayerCount(), 1);
        EXPECT_EQ(layer->GetOtherContent().GetSubLayerCount(), 1);
        EXPECT_FALSE(layer->IsSubLayerVisible(0)) << "the knockout overlay starts hidden";
    }
    EXPECT_EQ(names, (std::vector<GxWString>{u"太郎", u"花子"})) << "none for \"*\" or an empty name";
    // A second record with a name already in the folder adds no layer and logs one error. The
    // first record keeps the name.
    ASSERT_EQ(m_Log.Errors().size(), 1u);
    EXPECT_EQ(m_Log.Errors()[0], u"立绘图层名 [太郎] 已被占用无法生成\n");
}

TEST_F(SeqVynMainTest, TheWindowsAndButtonsComeFromTheUITables) {
    Build();
    GxTaskUIBase* message = m_Scene->GetMessageWindow();
    ASSERT_NE(message, nullptr);
    EXPECT_EQ(message, Task(u"$MESWIN:SeqVynMain"));
    EXPECT_EQ(message->GetParent(), Task(u"$UI:SeqVynMain"));
    // The constructor takes the window's image alpha from the user's m_TextWindowOpacity, which is
    // 255 here.
    EXPECT_EQ(message->GetImageAlpha(), 255);
    EXPECT_FALSE(message->GetEventBlockFlag());
    // The window's own widgets are made from the layout rows filed under its name, after the
    // window itself exists. They are single widgets, so they are looked up with index 0.
    for (const GxWChar* child : {u"btn_auto", u"btn_skip", u"btn_log", u"btn_hide", u"icon_wait"}) {
        auto* widget = message->FindTaskLocal(child, 0);
        EXPECT_NE(widget, nullptr) << GxWideToUtf8(child);
    }

    GxTaskUIBase* name = m_Scene->GetNameWindow();
    ASSERT_NE(name, nullptr);
    EXPECT_FALSE(name->IsVisible());
    EXPECT_FALSE(name->GetEventBlockFlag());
    GxTaskLayer* nameImage = m_Scene->GetNameImageLayer();
    ASSERT_NE(nameImage, nullptr);
    EXPECT_EQ(nameImage->GetParent(), name);
    // The name image's order is derived from its window's, so it stays one step above whatever
    // order the layout table gives the window.
    EXPECT_EQ(nameImage->GetOrderZ(), name->GetOrderZ() + 1.0f);
    EXPECT_FALSE(nameImage->IsVisible());

    GxTaskUIBase* face = m_Scene->GetFaceWindow();
    ASSERT_NE(face, nullptr);
    EXPECT_EQ(face->GetParent(), message);
    EXPECT_FALSE(face->IsVisible());
    EXPECT_EQ(Task(u"tip_facewindow"), face) << "a saved game finds it by its task name";
    ASSERT_NE(m_Scene->GetFaceLayer(), nullptr);
    EXPECT_EQ(m_Scene->GetFaceLayer(), Task(u"$FACELAYER:SeqVynMain"));
    EXPECT_EQ(m_Scene->GetFaceLayer()->GetParent(), face);
    EXPECT_EQ(m_Scene->GetFaceLayer()->GetOrderZ(), face->GetOrderZ() + 1.0f);

    auto* select = TaskAs<GxTaskFolder>(u"$SELECT:SeqVynMain");
    // The ten buttons share one local name and differ by index, which runs from 1 to 10 and not
    // from 0.
    for (int32_t i = 1; i <= 10; ++i) {
        auto* button = dynamic_cast<GxTaskUIBase*>(select->FindTaskLocal(u"btn_select", i));
        ASSERT_NE(button, nullptr) << i;
        EXPECT_EQ(button->GetTaskType(), 21);
        EXPECT_EQ(button->GetOrderZ(), 16000.0f);
        EXPECT_FALSE(button->IsVisible());
    }
    // Rules out an eleventh child, such as a button made with index 0, which the loop above would
    // not notice.
    EXPECT_EQ(select->GetChildCount(), 10);
    for (const GxWChar* button : {u"btn_save", u"btn_load", u"btn_qsave", u"btn_qload", u"btn_rend"})
        EXPECT_EQ(Button(button)->GetParent(), Task(u"$SYSBTN:SeqVynMain"));
    // The fixture's tables are complete, so no layout or module lookup may add an error to the one
    // from the character table.
    EXPECT_TRUE(m_Log.Errors().size() == 1) << "only the duplicate character is reported";
}

// The data may lack the windows and the choice buttons: the scene is built
// without them, reports each lookup, and every test that uses them still answers.
TEST_F(SeqVynMainTest, MissingRecordsLeaveTheirWindowsOutAndTheSceneRuns) {
    // One system button and its module are the whole UI data here. Both strings have to be
    // replaced before the scene is built, as the constructor reads them once.
    m_Layouts = "#layouts\n" + VynTestLayoutRow("0", "$SYSBTN:SeqVynMain", "btn", "btn_save", "0", "100");
    m_Modules = "#modules\n" + VynTestModuleRow("1", "18", "btn");
    BuildAndEnter();
    EXPECT_EQ(m_Scene->GetMessageWindow(), nullptr);
    EXPECT_EQ(m_Scene->GetNameWindow(), nullptr);
    EXPECT_EQ(m_Scene->GetNameImageLayer(), nullptr);
    EXPECT_EQ(m_Scene->GetFaceWindow(), nullptr);
    EXPECT_EQ(m_Scene->GetFaceLayer(), nullptr);
    // The choice folder is made even when its module record is missing. Code that looks the folder
    // up still finds it, just without children.
    EXPECT_EQ(Task(u"$SELECT:SeqVynMain")->GetChildCount(), 0);
    EXPECT_TRUE(m_Log.HasError(u"UIレイアウトデータ[$MESWIN:SeqVynMain]が見つかりません:SeqVynMain"));
    EXPECT_TRUE(m_Log.HasError(u"UIレイアウトデータ[$NAMEWIN:SeqVynMain]が見つかりません:SeqVynMain"));
    EXPECT_TRUE(m_Log.HasError(u"UIモジュールデータ[btn_select0]が見つかりません:SeqVynMain"));

    EXPECT_TRUE(m_Scene->IsUIReady());
    // A null widget counts as inactive, so a caller may pass a window pointer without testing it
    // first.
    EXPECT_FALSE(m_Scene->IsWidgetActive(nullptr));
    // These calls meet null window pointers and a button that is in neither the message window nor
    // the system folder. They have to return without doing anything.
    m_Scene->UpdateNameWindowPos();
    m_Scene->SetSystemButtonVisible(u"btn_log", false);
    m_Scene->SkipMessage();
    m_World.ui->m_AutoMode = true;
    for (int32_t step = 0; step < 3; ++step) m_World.manager->UpdateAll(step, 16667);
    // The first click is used up by ending auto mode and returns 1. The same click repeated finds
    // the mode off and nothing else to act on, so it returns 0.
    EXPECT_EQ(m_World.manager->DispatchMouseLeftDown(GxVector2(10.0f, 10.0f), 0), 1) << "stops auto mode";
    EXPECT_EQ(m_World.manager->DispatchMouseLeftDown(GxVector2(10.0f, 10.0f), 0), 0);
    EXPECT_EQ(m_World.manager->OnMouseWheel(GxVector2(10.0f, 10.0f), 120, 0), 0) << "no log button";
    EXPECT_EQ(m_World.manager->DispatchMouseRightDown(GxVector2(10.0f, 10.0f), 0), 0) << "no hide button";
    // Leaving also has to work with an empty choice folder, where the first child passed to the
    // action flush is null.
    m_World.manager->ChangeSequence(0, m_Overlay, 0, 0);
    m_World.manager->ApplyPendingSequences();
}

TEST_F(SeqVynMainTest, EnteringShowsTheSaveButtonsOrTheReplayEnd) {
    Build();
    // The same scene is entered twice, first as a story and then as a replay, which also shows
    // that the second entry undoes the visibility set by the first.
    for (const bool replay : {false, true}) {
        SCOPED_TRACE(replay ? "replay" : "story");
        m_Data.m_ReplayMode = replay;
        // Cleared on each pass, so the check below proves that this entry wrote the name and not
        // the one before.
        m_Data.m_RestoreSequence.clear();
        m_World.MakeCurrent(0, m_Scene);
        EXPECT_EQ(m_Data.m_RestoreSequence, u"SeqVynMain");
        for (const GxWChar* name : {u"btn_save", u"btn_load", u"btn_qsave", u"btn_qload"})
            EXPECT_EQ(Button(name)->IsVisible(), !replay) << GxWideToUtf8(name);
        EXPECT_EQ(Button(u"btn_rend")->IsVisible(), replay);
        // The config button belongs to neither group that entering switches, so it stays visible
        // in both modes.
        EXPECT_TRUE(Button(u"btn_config")->IsVisible());
        // Switches slot 0 to the overlay, so that the next pass enters the scene afresh.
        m_World.manager->ChangeSequence(0, m_Overlay, 0, 0);
        m_World.manager->ApplyPendingSequences();
    }
}

TEST_F(SeqVynMainTest, WidgetsAreActiveUnlessHiddenByThePlayerOrTheScriptOrPaused) {
    BuildAndEnter();
    GxTaskUIBase* message = m_Scene->GetMessageWindow();
    GxTaskUIBase* name = m_Scene->GetNameWindow();
    GxTaskUIBase* log = Button(u"btn_log");
    GxTaskUIBase* save = Button(u"btn_save");
    // The name window is built hidden and would count as inactive for that reason alone, which
    // would hide what the later checks are about.
    name->Show();
    for (GxTaskUIBase* widget : {message, name, log, save}) EXPECT_TRUE(m_Scene->IsWidgetActive(widget));

    // The player's hiding is tested ahead of any window name, so it also takes the save button,
    // which the script's hiding further down leaves active.
    m_World.ui->m_WindowHidden = true;
    for (GxTaskUIBase* widget : {message, name, log, save}) EXPECT_FALSE(m_Scene->IsWidgetActive(widget));
    m_World.ui->m_WindowHidden = false;

    // The script's hiding takes the two windows and their direct children, not the system buttons.
    m_Data.m_HiddenByCommand = true;
    EXPECT_FALSE(m_Scene->IsWidgetActive(message));
    EXPECT_FALSE(m_Scene->IsWidgetActive(name));
    EXPECT_FALSE(m_Scene->IsWidgetActive(log));
    EXPECT_TRUE(m_Scene->IsWidgetActive(save));
    m_Data.m_HiddenByCommand = false;

    save->Pause();
    EXPECT_FALSE(m_Scene->IsWidgetActive(save));
    save->Resume();
    save->Hide();
    EXPECT_FALSE(m_Scene->IsWidgetActive(save)) << "an invisible widget";
    // The log button itself is still shown. It turns inactive because its parent is hidden, as
    // visibility is judged along the whole tree.
    message->Hide();
    EXPECT_FALSE(m_Scene->IsWidgetActive(log)) << "invisible in its tree";
}

// Each condition alone closes all three lock tests.
TEST_F(SeqVynMainTest, TheLockTestsCloseForEachCondition) {
    BuildAndEnter();
    // Two helpers are needed because the opposite of "all clear" is too weak: expecting anyClear
    // to be false demands that all three tests are closed, not just one.
    auto allClear = [&] {
        return m_Scene->IsUILockClear1() && m_Scene->IsUILockClear2() && m_Scene->IsUILockClear3();
    };
    auto anyClear = [&] {
        return m_Scene->IsUILockClear1() || m_Scene->IsUILockClear2() || m_Scene->IsUILockClear3();
    };
    EXPECT_TRUE(allClear());

    m_World.ui->m_WindowHidden = true;
    EXPECT_FALSE(anyClear()) << "windows hidden";
    m_World.ui->m_WindowHidden = false;

    // The scene asks for an input level of exactly 0, so one raised level is enough to lock it and
    // lowering it again unlocks it.
    m_World.ui->RaiseInputLevel();
    EXPECT_FALSE(anyClear()) << "a dialog is open";
    m_World.ui->LowerInputLevel();

    m_Data.m_Holds.m_Hold_WaitTime = 3;
    EXPECT_FALSE(anyClear()) << "a time wait";
    m_Data.m_Holds.m_Hold_WaitTime = 0;
    // The click wait gets the same value as the time wait before it, which shows that the field
    // decides and not the number.
    m_Data.m_Holds.m_Hold_WaitClick = 3;
    EXPECT_TRUE(allClear()) << "only the time wait locks";
    m_Data.m_Holds.m_Hold_WaitClick = 0;

    m_Scene->StartTransitIn(400);
    EXPECT_FALSE(anyClear()) << "the scene fades in";
    m_Scene->EndTransit();

    // The change is queued in slot 1 although the scene runs in slot 0. A pending change in any
    // worker slot has to lock the UI.
    m_World.manager->ChangeSequence(1, m_Overlay, 0, 0);
    EXPECT_FALSE(anyClear()) << "a scene change waits";
    m_World.manager->ApplyPendingSequences();
    EXPECT_TRUE(allClear());

    // The lock word closes the second test but leaves the first open, so the three tests are not
    // interchangeable.
    m_World.ui->m_LockWords[1] = 1;
    EXPECT_TRUE(m_Scene->IsUILockClear1());
    EXPECT_FALSE(m_Scene->IsUILockClear2()) << "the base's lock word";
    m_World.ui->m_LockWords[1] = 0;

    // Another sequence takes slot 0 first, then the scene is made current again with false as the
    // last argument, which leaves its main phase unstarted.
    m_World.MakeCurrent(0, new GxSeqBase(m_World.root, u"SeqOther"));
    m_World.MakeCurrent(0, m_Scene, false);
    EXPECT_FALSE(anyClear()) << "the main phase has not started";
}

TEST_F(SeqVynMainTest, LeavingShowsTheWindowsAndEndsTheChoiceButtonsActions) {
    BuildAndEnter();
    auto* button = dynamic_cast<GxTaskUIBase*>(
        TaskAs<GxTaskFolder>(u"$SELECT:SeqVynMain")->FindTaskLocal(u"btn_select", 1));
    // The button is caught at the start of a fade from alpha 0 to 255 over 200. Merely dropping
    // the action would leave it invisible, while flushing it applies the end value.
    button->SetAlpha(0);
    GxActionParam fade;
    fade.m_ActionType = kGxActionAlpha;
    fade.m_TimeLeft = fade.m_TimeTotal = 200;
    fade.m_End = GxVector3(255.0f, 0.0f, 0.0f);
    button->AddAction(0, fade);
    m_World.ui->m_WindowHidden = true;

    m_World.manager->ChangeSequence(0, m_Overlay, 0, 0);
    m_World.manager->ApplyPendingSequences();
    // The hidden flag belongs to the UI manager, not the scene, so it would outlast the scene if
    // leaving did not reset it.
    EXPECT_FALSE(m_World.ui->m_WindowHidden);
    EXPECT_TRUE(button->IsActionIdle());
    EXPECT_EQ(button->GetAlpha(), 255);
}

TEST_F(SeqVynMainTest, TheNamePlateFollowsTheFace) {
    BuildAndEnter();
    m_Scene->UpdateNameWindowPos();
    // The name window has one position for a line without a face and another for a line with one.
    // Loading a face picture moves it from 8, 510 to 264, 530.
    EXPECT_EQ(m_Scene->GetNameWindow()->GetPos().x, 8.0f);
    EXPECT_EQ(m_Scene->GetNameWindow()->GetPos().y, 510.0f);
    m_Scene->GetFaceLayer()->LoadImage(u"cg/face/taro.png", 0);
    m_Scene->UpdateNameWindowPos();
    EXPECT_EQ(m_Scene->GetNameWindow()->GetPos().x, 264.0f);
    EXPECT_EQ(m_Scene->GetNameWindow()->GetPos().y, 530.0f);
}

// The text stands beside a shown face; a line shown without one (a
// narrator's, a speaker without a face picture, faces turned off by the
// player) starts where the face window stands instead of keeping the face's
// indent, with the same line length.
TEST_F(SeqVynMainTest, WithoutAShownFaceTheTextStartsWhereTheFaceWindowStands) {
    // The message window's text region beside the face: from 80, 200 wide.
    const std::string faceless = "\t300\t100\t0\t0\t300\t100\t";
    const size_t at = m_Modules.find(faceless);
    // Stops the test if the fixture's module row no longer has this text. Otherwise the replace
    // would have no valid position to work on.
    ASSERT_NE(at, std::string::npos);
    m_Modules.replace(at, faceless.size(), "\t300\t100\t80\t0\t200\t100\t");
    BuildAndEnter();
    GxTaskUIMessageWindowFx* window = m_Scene->GetMessageWindow();
    ASSERT_NE(window, nullptr);
    // Reads the region afresh at each call. The width is returned with the left edge to show that
    // moving the text does not change the line length.
    const auto region = [window] {
        const GxMessageLayout& layout = window->GetLayout();
        return std::vector<int32_t>{layout.m_TextRegionLeft, layout.m_TextRegionWidth};
    };
    // The face window stands at 10 in the message window, as "FC.POS" puts it.
    ASSERT_NE(m_Scene->GetFaceWindow(), nullptr);
    // 10 lies left of the module's text start at 80, which is the condition for the text to move
    // there.
    m_Scene->GetFaceWindow()->SetPos(GxVector3(10.0f, 4.0f, 0.0f));
    m_Scene->UpdateNameWindowPos();
    EXPECT_EQ(region(), (std::vector<int32_t>{10, 200})) << "no face: a narrator's line";
    m_Scene->GetFaceLayer()->LoadImage(u"cg/face/taro.png", 0);
    m_Scene->UpdateNameWindowPos();
    EXPECT_EQ(region(), (std::vector<int32_t>{80, 200})) << "beside the face";
    GxUserConfigBase* settings = m_World.core.CreateUserConfig();
    // The face layer keeps its picture here, so the setting alone makes the face count as not
    // shown.
    settings->m_ShowFaceWindow = false;
    m_Scene->UpdateNameWindowPos();
    EXPECT_EQ(region(), (std::vector<int32_t>{10, 200})) << "faces turned off";
    settings->m_ShowFaceWindow = true;
    m_Scene->UpdateNameWindowPos();
    // Makes sure the indent is back at 80, so that the 10 expected after ClearFace can come from
    // nothing but that call.
    ASSERT_EQ(region()[0], 80);
    // No UpdateNameWindowPos follows: ClearFace has to move the text back by itself.
    m_Scene->ClearFace();
    EXPECT_EQ(region(), (std::vector<int32_t>{10, 200})) << "the face cleared: at once";
}

}  // namespace

namespace {

// The save data reaches the scene by name to reset it and to fade it out.
TEST_F(SeqVynMainTest, TheSaveDataFindsTheSceneAndResetsIt) {
    BuildAndEnter();
    ASSERT_EQ(GxFindNovelScene(m_World.manager), m_Scene);
    auto* background = TaskAs<GxTaskLayer>(u"$BGLAYER:SeqVynMain");
    auto* fade = TaskAs<GxTaskLayer>(u"$GLOBALFADE:SeqVynMain");
    auto* stand =
        dynamic_cast<GxTaskLayer*>(TaskAs<GxTaskFolder>(u"$STAND:SeqVynMain")->FindTaskLocal(u"太郎", 0));
    auto* choice = dynamic_cast<GxTaskUIBase*>(
        TaskAs<GxTaskFolder>(u"$SELECT:SeqVynMain")->FindTaskLocal(u"btn_select", 3));
    // Serves just to keep a task busy, so that IsActionIdle can tell afterwards whether the reset
    // ended it.
    GxActionParam wait;
    wait.m_TimeLeft = wait.m_TimeTotal = 500;

    // From here to the reset, the state it must undo is first set to something else. Without this
    // the checks would pass on a freshly built scene.
    background->LoadImage(u"cg/bg/room.png", 0);
    background->SetOrderZ(3.0f);
    background->AddAction(0, wait);
    stand->LoadImage(u"cg/stand/taro/a.png", 0);
    stand->ShowSubLayer(0);
    fade->SetAlpha(255);
    fade->AddAction(0, wait);
    choice->Show();
    choice->SetOrderZ(1.0f);
    choice->AddAction(0, wait);
    m_Scene->GetNameWindow()->Show();
    m_Scene->GetFaceLayer()->LoadImage(u"cg/face/taro/a.png", 0);
    m_Scene->GetFaceWindow()->Show();
    m_World.ui->m_AutoMode = true;
    m_World.ui->m_SkipMode = true;
    auto* other = new GxSeqBase(m_World.root, u"SeqOther");
    // The proxy gets a target that really exists in another sequence, so a null target afterwards
    // means the link was dropped and not that the lookup failed.
    new GxTaskBase(other, u"$TARGET:SeqOther", nullptr, 0);
    m_Scene->GetProxy()->SetTarget(u"SeqOther", u"$TARGET:SeqOther");
    m_Scene->GetMessageWindow()->SetMessageText(u"line", true, false, false, false);

    GxFindNovelScene(m_World.manager)->ResetWindows();
    EXPECT_FALSE(background->HasContent());
    EXPECT_TRUE(background->IsActionIdle());
    EXPECT_EQ(background->GetOrderZ(), -100.0f);
    EXPECT_FALSE(stand->HasContent());
    EXPECT_FALSE(stand->IsSubLayerVisible(0));
    EXPECT_EQ(fade->GetAlpha(), 0) << "the screen is visible again";
    EXPECT_TRUE(fade->IsActionIdle());
    // The colour is loaded when the tree is built. The reset clears the pictures of other layers
    // but has to leave this one for later fades.
    EXPECT_EQ(fade->GetCurrentContent().m_ContentType, kGxLayerContentSolidColor) << "its colour stays";
    EXPECT_FALSE(choice->IsVisible());
    EXPECT_EQ(choice->GetOrderZ(), 16000.0f);
    EXPECT_TRUE(choice->IsActionIdle());
    EXPECT_FALSE(m_Scene->GetNameWindow()->IsVisible());
    EXPECT_FALSE(m_Scene->GetFaceLayer()->HasContent());
    EXPECT_FALSE(m_Scene->GetFaceWindow()->IsVisible());
    EXPECT_FALSE(m_World.ui->m_AutoMode);
    EXPECT_FALSE(m_World.ui->m_SkipMode);
    EXPECT_EQ(m_Scene->GetProxy()->GetTargetTask(), nullptr);
    EXPECT_EQ(m_Scene->GetMessageWindow()->GetTextLength(), 0);
    EXPECT_EQ(m_Data.m_SpeakerClears, 1);
    // Compares the whole list of recorded calls, so a second stop or any other sound call during
    // the reset would fail too.
    EXPECT_EQ(m_Sound.m_Calls, GxTestCalls{"StopAllMovies"});

    // The visual reset alone keeps the modes it is not asked to stop.
    m_World.ui->m_AutoMode = true;
    m_World.ui->m_SkipMode = true;
    // The first argument stops auto mode and the second skip mode. With false and true, auto mode
    // survives and skip mode ends.
    GxFindNovelScene(m_World.manager)->ResetVisual(false, true);
    EXPECT_TRUE(m_World.ui->m_AutoMode);
    EXPECT_FALSE(m_World.ui->m_SkipMode);

    // With a time of 0 the fade is complete on return, so its alpha is 255 without any update
    // step.
    GxFindNovelScene(m_World.manager)->GlobalFadeOut(0);
    EXPECT_EQ(fade->GetAlpha(), 255);

    // The letter margin is checked on the message window, the opacity of 128 on both windows.
    GxFindNovelScene(m_World.manager)->ApplyWindowLook(6, 128);
    EXPECT_EQ(m_Scene->GetMessageWindow()->GetLetterMarginWidth(), 6);
    EXPECT_EQ(m_Scene->GetMessageWindow()->GetImageAlpha(), 128);
    EXPECT_EQ(m_Scene->GetNameWindow()->GetImageAlpha(), 128);
}

}  // namespace
