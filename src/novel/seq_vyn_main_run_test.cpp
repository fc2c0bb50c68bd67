// The main novel scene running: the statement loop, the proceed test, the
// holds, skip and auto mode, over the real message window and a text-form
// compiled image.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/input.h"
#include "core/task_layer.h"
#include "core/ui_manage.h"
#include "novel/seq_vyn_main.h"
#include "platform/input/scan_code.h"
#include "script/function_binder.h"
#include "script/kiv.h"
#include "script/kiv_codes.h"
#include "script/script_host.h"
#include "script/worker.h"
#include "support/foundation/content_fixture.h"
#include "support/novel/vyn_test_fixture.h"
#include "support/platform/fake_input_source.h"
#include "support/script/kiv_image_fixture.h"
#include "support/script/kiv_test_source.h"
#include "ui/ui_message_window.h"

namespace {

// Built-ins of the test scripts: count a statement, show a line, set a hold.
class TestBuiltins {
public:
    // The scene is taken as a reference to the fixture's pointer, because the scene itself is
    // built later, in StartScript. Say reads the pointer when the script calls it.
    TestBuiltins(VynFakeGameData& data, SeqVynMain*& scene) : m_Data(data), m_Scene(scene) {}

    bool Count(const GxWString&, int32_t, GxKivVariable&, GxKivWorker*, GxKivScriptEntity*, GxKivExecStack*,
               GxKivVariable*) {
        ++m_Count;
        return true;
    }
    bool Say(const GxWString&, int32_t, GxKivVariable& args, GxKivWorker*, GxKivScriptEntity*,
             GxKivExecStack*, GxKivVariable*) {
        auto* window = dynamic_cast<GxTaskUIMessageWindowFx*>(m_Scene->GetMessageWindow());
        // The text set here leaves characters to type, so IsUIReady turns false and the statement
        // loop stops after this call.
        window->SetMessageText(GxKivArgument(args, 0).ToStr(), true, m_Read, false, false);
        return true;
    }
    bool WaitClick(const GxWString&, int32_t, GxKivVariable&, GxKivWorker*, GxKivScriptEntity*,
                   GxKivExecStack*, GxKivVariable*) {
        // 15 has the four lowest bits set, so a release mask with any of them drops the hold. It
        // is written straight into the fake game data the scene reads.
        m_Data.m_Holds.m_Hold_WaitClick = 15;
        return true;
    }

    // The delegates keep a pointer to this object, so it has to outlive the binder that holds
    // them.
    void Bind(GxKivFunctionBinder& binder) {
        binder.AddFunction(u"testcount",
                           std::make_unique<GxKivDelegate<TestBuiltins>>(this, &TestBuiltins::Count));
        binder.AddFunction(u"testsay",
                           std::make_unique<GxKivDelegate<TestBuiltins>>(this, &TestBuiltins::Say));
        binder.AddFunction(u"testwaitclick",
                           std::make_unique<GxKivDelegate<TestBuiltins>>(this, &TestBuiltins::WaitClick));
    }

    // The tests read this to see how far the script has come.
    int32_t m_Count = 0;
    bool m_Read = false;

private:
    VynFakeGameData& m_Data;
    SeqVynMain*& m_Scene;
};

class SeqVynMainRunTest : public VynSceneFixture {
protected:
    // The built-ins bind to the data and scene members of the base class, which exist by the time
    // this member is made.
    SeqVynMainRunTest() : m_Builtins(m_Data, m_Scene) {
        m_Config = m_World.core.CreateUserConfig();
        // Not zero, so a line takes several frames and the tests can catch it while it types.
        m_Config->m_TextWaitTime = 20;
    }
    // The script system ends here, while m_Builtins, which its delegates point to, is still alive.
    ~SeqVynMainRunTest() override { GxKivSystemTerm(); }

    // The scene entered with the script loaded and started at "start".
    void StartScript(std::initializer_list<GxWStringView> lines) {
        // The order matters: the image is written before it is loaded, the built-ins are bound
        // before the script starts, and the scene is entered before the worker has anything to
        // run. A failed ASSERT leaves this helper only, and the test body carries on.
        GxKiv program;
        GxTestKivScriptBuilder main(program, u"main");
        // The counter that the loop script uses as $i.
        main.Variable(u"i", GxKivScope::GlobalInGame, GxKivVariable());
        GxTestKivSource(main, lines);
        m_Game.Write("bincode/kivcode.qvb", GxTestSaveKivImage(program, GxTestContentWriter::Text));
        GxKivSystemInit(nullptr);
        ASSERT_TRUE(GxKivLoadBinCode());
        m_Builtins.Bind(*GxGetKivSystem().GetBinder());
        BuildAndEnter();
        ASSERT_TRUE(GxGetKivSystem().GetWorker()->Start(u"start"));
    }
    GxTaskUIMessageWindowFx* Window() const {
        return dynamic_cast<GxTaskUIMessageWindowFx*>(m_Scene->GetMessageWindow());
    }
    // One frame of `steps` logic steps of a 60th of a second each (catch-up steps carry no time).
    void Frame(int32_t steps = 1, int64_t elapsed = 16667) {
        // Time goes to step 0 alone, so Frame(10) is ten steps but still one 60th of a second.
        for (int32_t step = 0; step < steps; ++step)
            m_World.manager->UpdateAll(step, step == 0 ? elapsed : 0);
    }
    // Returns what the dispatch reports: 1 when the click was consumed, 0 when it was not.
    int32_t Click() { return m_World.manager->DispatchMouseLeftDown(GxVector2(640.0f, 360.0f), 0); }
    bool Running() const { return GxGetKivSystem().GetWorker()->IsRunning(); }

    GxUserConfigBase* m_Config = nullptr;
    TestBuiltins m_Builtins;
};

TEST_F(SeqVynMainRunTest, StatementsRunWithoutLimitUntilOneBlocks) {
    // The counts mark the stops: two before the line, a third between the line and the click hold,
    // and a fourth after the hold.
    StartScript({u"*start", u"testcount()", u"testcount()", u"testsay(\"Hello\")", u"testcount()",
                 u"testwaitclick()", u"testcount()", u"EXIT()"});
    Frame();
    EXPECT_EQ(m_Builtins.m_Count, 2) << "the line stops the loop";
    EXPECT_FALSE(m_Scene->IsUIReady());

    Frame(10);
    EXPECT_EQ(m_Builtins.m_Count, 2) << "catch-up steps type nothing, so the line still types";
    // Thirty frames of 16667 make about half a second, enough for the five letters to finish.
    for (int32_t i = 0; i < 30; ++i) Frame();
    EXPECT_TRUE(Window()->IsClickWaiting());
    EXPECT_EQ(m_Builtins.m_Count, 2);

    EXPECT_EQ(Click(), 0) << "a click that advances is not consumed";
    Frame();
    EXPECT_EQ(m_Builtins.m_Count, 3) << "up to the click hold";
    EXPECT_EQ(m_Data.m_Holds.m_Hold_WaitClick, 15);
    Frame(3);
    EXPECT_EQ(m_Builtins.m_Count, 3);

    // Releasing the hold runs no statement by itself; the fourth count comes with the next frame.
    EXPECT_EQ(Click(), 1) << "the click releases the hold only";
    EXPECT_EQ(m_Data.m_Holds.m_Hold_WaitClick, 0);
    Frame();
    EXPECT_EQ(m_Builtins.m_Count, 4);
    EXPECT_FALSE(Running());
}

TEST_F(SeqVynMainRunTest, OneUpdateRunsEveryStatementUpToTheBlockingOne) {
    // $i is raised before the test, so the jump back is taken for 1 to 499 and not at 500, which
    // gives 500 counts. The last testcount lies behind the click hold and must not add to them.
    StartScript({u"*start", u"$i = 0", u"*@loop", u"$i = $i + 1", u"testcount()",
                 u"GOIF($i < 500, \"@loop\")", u"testwaitclick()", u"testcount()"});
    Frame();
    EXPECT_EQ(m_Builtins.m_Count, 500) << "no count limit within one step";
    EXPECT_TRUE(Running());
}

// Each condition of the proceed test alone stops the script.
TEST_F(SeqVynMainRunTest, EachConditionOfTheProceedTestStopsTheScript) {
    // The script is there just to bring the scene up. No frame is run, and IsUIReady is asked
    // directly.
    StartScript({u"*start", u"EXIT()"});
    GxUIManage* ui = m_World.ui;
    auto* select = TaskAs<GxTaskFolder>(u"$SELECT:SeqVynMain");
    auto* choice = dynamic_cast<GxTaskActor*>(select->FindTaskLocal(u"btn_select", 1));
    auto* fade = TaskAs<GxTaskActor>(u"$GLOBALFADE:SeqVynMain");
    GxActionParam wait;
    // The scene is not updated between set and clear, so this time does not run down and the
    // action stays pending until it is cleared.
    wait.m_TimeLeft = wait.m_TimeTotal = 100;
    auto* other = new GxSeqBase(m_World.root, u"SeqOther");
    auto* another = new GxSeqBase(m_World.root, u"SeqAnother");
    // One way to block the script, with the step that brings it about and the one that undoes it.
    struct Condition {
        const char* name;
        std::function<void()> set;
        std::function<void()> clear;
    };
    using H = GxUserDataHolds;
    // Makes a condition from a pointer to a hold member. The inner lambdas copy that pointer,
    // because the parameter is gone by the time they run. Any nonzero value blocks, and 3 is one
    // such value.
    auto hold = [&](int32_t H::*member) -> Condition {
        return {"hold", [=, this] { m_Data.m_Holds.*member = 3; }, [=, this] { m_Data.m_Holds.*member = 0; }};
    };
    std::vector<Condition> conditions = {
        {"windows hidden", [&] { ui->m_WindowHidden = true; }, [&] { ui->m_WindowHidden = false; }},
        {"a dialog", [&] { ui->RaiseInputLevel(); }, [&] { ui->LowerInputLevel(); }},
        {"a choice menu", [&] { m_Data.m_Selecting = true; }, [&] { m_Data.m_Selecting = false; }},
        {"a choice button's action", [&] { choice->AddAction(1, wait); }, [&] { choice->ClearActions(); }},
        {"a global fade", [&] { fade->AddAction(0, wait); }, [&] { fade->ClearActions(); }},
        {"a change in slot 0", [&] { m_World.manager->ChangeSequence(0, other, 0, 0); },
         [&] {
             // The change has to be carried out to stop being pending, which puts the other
             // sequence in slot 0; the scene is then made current again for the conditions that
             // follow.
             m_World.manager->ApplyPendingSequences();
             m_World.MakeCurrent(0, m_Scene);
         }},
        {"a change in slot 1", [&] { m_World.manager->ChangeSequence(1, another, 0, 0); },
         [&] { m_World.manager->ApplyPendingSequences(); }},
        {"slot 0 not started",
         [&] {
             m_World.MakeCurrent(0, other);
             // Passing false leaves the slot's main part not started, which is the state under
             // test.
             m_World.MakeCurrent(0, m_Scene, false);
         },
         [&] { m_World.manager->SetSeqMainStarted(0); }},
        {"the scene's transition", [&] { m_Scene->StartTransitIn(400); }, [&] { m_Scene->EndTransit(); }},
        {"the BG transit", [&] { m_Scene->StartBGTransit(u"", u"", 500, false); },
         [&] { m_Scene->EndBGTransit(); }},
        {"a line types", [&] { Window()->SetMessageText(u"AB", false, false, false, false); },
         [&] {
             // Showing the rest is not enough on its own; the update with a full second lets the
             // window finish the line.
             Window()->ShowAll(true, false);
             Window()->Update(0, 1000000);
         }},
        {"a %w wait",
         [&] { Window()->SetMessageText(u"%w", false, false, false, false), Window()->Update(0, 0); },
         [&] {
             Window()->ClearText();
             Window()->Update(0, 1000000);
         }},
        {"a click wait", [&] { Window()->SetMessageText(u"A", true, true, false, false); },
         [&] { Window()->Advance(); }},
        hold(&H::m_Hold_WaitClick),
        hold(&H::m_Hold_WaitTime),
        hold(&H::m_Hold_EndOfMovie),
        hold(&H::m_Hold_EndOfLayerActionAll),
        hold(&H::m_Hold_EndOfLayerActionSeparate),
        hold(&H::m_Hold_EndOfBGM),
        hold(&H::m_Hold_EndOfBGV),
        hold(&H::m_Hold_EndOfSE),
        hold(&H::m_Hold_EndOfVoice),
    };
    // The starting point must be ready, or a false below would prove nothing about the condition
    // being set.
    EXPECT_TRUE(m_Scene->IsUIReady());
    int32_t n = 0;
    for (const Condition& condition : conditions) {
        // The number tells apart the nine entries that are all named "hold": they run from #13 for
        // the click hold to #21 for the voice hold.
        SCOPED_TRACE(std::string(condition.name) + " #" + std::to_string(n++));
        condition.set();
        EXPECT_FALSE(m_Scene->IsUIReady());
        condition.clear();
        // Checked after each clear, so a condition that leaves something behind fails under its
        // own name and not under the next one.
        EXPECT_TRUE(m_Scene->IsUIReady());
    }
}

}  // namespace
