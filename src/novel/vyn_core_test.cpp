/*
 * Checks that the module core binds its commands and builds its scenes, that fades and label jumps
 * leave the screen, the script worker and the scene slot as promised, and that the scene's proxy
 * and face layer act only under their conditions. The jump tests load a small compiled program
 * first, since a worker without scripts has no label to start at, and then build the scenes. They
 * advance the fade layer by itself and read a scene change from the slot's pending fields, because
 * the change is only requested at that point.
 */
#include "novel/vyn_core.h"

#include <gtest/gtest.h>

#include <string>

#include "core/shared_asset.h"
#include "core/task_layer.h"
#include "foundation/content_writer.h"
#include "novel/seq_vyn_log.h"
#include "novel/vyn_tasks.h"
#include "script/kiv.h"
#include "script/script_host.h"
#include "script/worker.h"
#include "support/foundation/content_fixture.h"
#include "support/novel/vyn_test_fixture.h"
#include "support/script/kiv_image_fixture.h"
#include "support/script/kiv_program_builder.h"

namespace {

class VynCoreTest : public VynSceneFixture {
protected:
    // The script host belongs to the whole process, so it is ended after each test; otherwise
    // bound functions and loaded scripts would reach the next one. This also runs after tests that
    // never started the host.
    ~VynCoreTest() override { GxKivSystemTerm(); }

    GxTaskLayer* Fade() const { return TaskAs<GxTaskLayer>(u"$GLOBALFADE:SeqVynMain"); }
    // The fade layer's actions advanced by the milliseconds.
    void RunFade(int32_t milliseconds) { Fade()->Update(0, static_cast<int64_t>(milliseconds) * 1000); }

    // A compiled image with the script "main" (label "start" and the local
    // label "@here") and the script "side" (its own "@here"), loaded into the script host.
    void LoadScripts() {
        GxKiv program;
        GxTestKivScriptBuilder main(program, u"main");
        main.Label(u"start").Text(u"one");
        main.Label(u"@here").Text(u"two");
        // "@here" exists in both scripts on purpose: only the script name can tell the two apart,
        // which the local-label jumps rely on.
        GxTestKivScriptBuilder side(program, u"side");
        side.Text(u"zero").Label(u"@here").Text(u"three");
        // The image has to be on disk before GxKivLoadBinCode runs, and the host has to be started
        // before it can take the scripts.
        m_Game.Write("bincode/kivcode.qvb", GxTestSaveKivImage(program, GxTestContentWriter::Text));
        GxKivSystemInit(nullptr);
        // A failed assertion here leaves only this helper, not the test that called it.
        ASSERT_TRUE(GxKivLoadBinCode());
    }
    GxKivWorker* Worker() const { return GxGetKivSystem().GetWorker(); }
};

TEST_F(VynCoreTest, TheModuleCoreMakesItsBuiltinsAndScenes) {
    VynCore* core = VynCore::GetInstance();
    EXPECT_EQ(core, VynCore::GetInstance());
    EXPECT_EQ(core->GetModuleName(), u"VYN");
    core->Init(&m_World.core);
    ASSERT_NE(core->GetBuiltin(), nullptr);
    EXPECT_EQ(core->GetBuiltin()->GetCore(), &m_World.core);

    // The default set's "Print" and "Debug" stay bound until the novel set has its own.
    GxKivSystemInit(nullptr);
    GxKivFunctionBinder* binder = GxGetKivSystem().GetBinder();
    const size_t before = binder->GetFunctions().size();
    core->RegisterBuiltins(binder);
    // The novel set's own "Print" and "Debug" take the default ones' places.
    size_t replaced = 0;
    // Counts with the same name match that Register uses before it removes a default, so the sum
    // below follows what was really removed.
    for (const char16_t* name : VynBuiltin::GetReplacedNames()) {
        for (const GxKivBuiltinEntry<VynBuiltin>& entry : VynBuiltin::GetTable())
            replaced += GxWStringView(entry.name) == name ? 1 : 0;
    }
    EXPECT_EQ(replaced, 2u);
    // Each replaced name is removed once and bound again from the table. With 10 functions before
    // and a table of 5 that replaces 2, 13 would remain. A table name bound twice would make the
    // count fall short.
    EXPECT_EQ(binder->GetFunctions().size(), before + VynBuiltin::GetTable().size() - replaced);
    for (const char16_t* name : VynBuiltin::GetReplacedNames()) {
        GxWString lower = name;
        // The lookup is made with the lower-case name, so A to Z are lowered by hand; other
        // characters stay as they are.
        for (GxWChar& c : lower) c = static_cast<GxWChar>(c >= u'A' && c <= u'Z' ? c - u'A' + u'a' : c);
        EXPECT_NE(binder->FindFunction(lower), nullptr) << GxWideToUtf8(lower);
    }
    for (const GxKivBuiltinEntry<VynBuiltin>& entry : VynBuiltin::GetTable()) {
        EXPECT_NE(entry.handler, nullptr) << GxWideToUtf8(entry.name);
    }
    // The binder reports a name that is already bound, so an empty log also shows that no other
    // table name collides with a default one.
    EXPECT_TRUE(m_Log.Errors().empty());

    // The records of the save files are the engine's: the module writes and reads none.
    EXPECT_TRUE(core->SaveUserData(nullptr, u"slot"));
    // A null reader will do because the module returns true without touching it.
    EXPECT_TRUE(core->LoadPermanentData(nullptr));
    EXPECT_EQ(core->OnAfterLoad(), 0);

    core->Term();
    EXPECT_EQ(core->GetBuiltin(), nullptr);
    // With the built-in object gone, the second Term has nothing to free and the registration
    // after it must pass without a crash.
    core->Term();
    core->RegisterBuiltins(binder);
}

TEST_F(VynCoreTest, CreatingTheScenesNamesTheSharedScope) {
    // CreateSequences skips the scope when there is no asset manager, so it has to exist first.
    m_World.core.CreateSharedAssetManage();
    Build();
    VynCore core;
    core.Init(&m_World.core);
    core.CreateSequences(m_World.root);
    GxSharedScope* scope = m_World.core.GetSharedAssetManage()->GetScope(VynCore::kSharedScope);
    ASSERT_NE(scope, nullptr);
    for (const char16_t* name :
         {u"SeqConfig", u"SeqSave", u"SeqLoad", u"SeqVynMain", u"SeqVynLog", u"SeqDebug"})
        EXPECT_TRUE(scope->HasSequenceName(name)) << GxWideToUtf8(name);
    // A scene outside the list shows that the scope names particular scenes and does not simply
    // accept any name.
    EXPECT_FALSE(scope->HasSequenceName(u"SeqTitle"));
    EXPECT_NE(dynamic_cast<SeqVynMain*>(Task(u"SeqVynMain")), nullptr);
    EXPECT_NE(dynamic_cast<SeqVynLog*>(Task(u"SeqVynLog")), nullptr);
    core.Term();
}

// A fade in or out: at once for 0 and below, else linear from the alpha the
// layer has, replacing a fade that runs.
TEST_F(VynCoreTest, GlobalFadesRunFromTheCurrentAlpha) {
    Build();
    struct Case {
        int32_t start;
        bool out;
        int32_t milliseconds;
        int32_t half;  // alpha after half the time
        int32_t end;
    };
    // The half values follow the straight line: from 100 to 255 the midpoint is 177.5, hence 177
    // with a tolerance of 1. For 0 and -5 ms the end is reached at once, so half and end are
    // equal.
    const Case cases[] = {
        {0, true, 0, 255, 255},     {255, false, 0, 0, 0},     {0, true, -5, 255, 255},
        {255, false, 1000, 127, 0}, {0, true, 1000, 127, 255}, {100, true, 400, 177, 255},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.start) + (c.out ? " out " : " in ") + std::to_string(c.milliseconds));
        // A case must not inherit the fade of the one before; the start alpha is set only once
        // nothing can change it.
        Fade()->ClearActions();
        Fade()->SetAlpha(c.start);
        if (c.out) {
            VynGlobalFadeOut(c.milliseconds);
        } else {
            VynGlobalFadeIn(c.milliseconds);
        }
        RunFade(c.milliseconds / 2);
        EXPECT_NEAR(Fade()->GetAlpha(), c.half, 1);
        // Half the time is already spent, so this runs past the end and shows that the alpha stops
        // at its target.
        RunFade(c.milliseconds);
        EXPECT_EQ(Fade()->GetAlpha(), c.end);
        EXPECT_TRUE(Fade()->IsActionIdle());
    }

    Fade()->SetAlpha(0);
    VynGlobalFadeOut(1000);
    RunFade(500);
    // The fade-out stands at about 127 here. The fade-in takes over from there and, after half of
    // its own time, is near 64; starting from 255 it would be near 127.
    VynGlobalFadeIn(1000);
    EXPECT_NEAR(Fade()->GetAlpha(), 127, 1) << "the new fade starts where the old one stood";
    // One action in the list proves that the old fade was replaced and not queued behind the new
    // one.
    EXPECT_EQ(Fade()->GetActionList(0).size(), 1u);
    RunFade(500);
    EXPECT_NEAR(Fade()->GetAlpha(), 64, 1);
}

TEST_F(VynCoreTest, JumpingToALabelResetsTheBackgroundFadesInAndChangesTheScene) {
    LoadScripts();
    Build();
    auto* background = TaskAs<GxTaskLayer>(u"$BGLAYER:SeqVynMain");
    // A colour instead of the default picture and a layer that is not clear make both effects of
    // the jump visible; at alpha 0 no fade would start.
    background->LoadSolidColor(0xFF102030u, 0);
    Fade()->SetAlpha(200);

    VynJumpToLabel(0, u"start");
    EXPECT_TRUE(Worker()->IsRunning());
    EXPECT_EQ(background->GetCurrentContent().m_ContentFileName, u"cg/bg/黒.png");
    EXPECT_FALSE(background->IsTransiting()) << "no cross-fade";
    // The jump only starts the fade. The alpha moves with the layer's updates: 500 of the default
    // 1000 ms bring 200 down to 100.
    EXPECT_EQ(Fade()->GetAlpha(), 200);
    RunFade(500);
    EXPECT_NEAR(Fade()->GetAlpha(), 100, 1);
    const GxSeqWorker* worker = m_World.manager->GetSeqWorker(0);
    // The manager has only noted the request in slot 0, with the novel scene as its target.
    EXPECT_TRUE(worker->m_Pending);
    EXPECT_EQ(worker->m_PendingSeq, m_Scene);
    EXPECT_FALSE(m_Log.HasError(u"标签"));

    // A missing label is reported and changes nothing: the caller's screen
    // stays (no black novel scene), the background, the fade and the running
    // story are as they were.
    m_World.manager->CancelPendingSequences();
    // Ends the first jump's fade and puts the colour back, so whatever the refused jump might
    // change would show.
    RunFade(1000);
    background->LoadSolidColor(0xFF102030u, 0);
    // Slot 1 has had no request so far, so a pending change there could come only from this jump.
    EXPECT_FALSE(VynJumpToLabel(1, u"nowhere"));
    EXPECT_TRUE(m_Log.HasError(u"因脚本中不存在 nowhere 标签无法执行\n"));
    EXPECT_TRUE(Worker()->IsRunning());
    EXPECT_FALSE(m_World.manager->GetSeqWorker(1)->m_Pending);
    EXPECT_NE(background->GetCurrentContent().m_ContentFileName, u"cg/bg/黒.png");
    EXPECT_EQ(Fade()->GetAlpha(), 0);
    EXPECT_TRUE(Fade()->IsActionIdle());
}

// On a screen that is not faded out there is nothing to fade in: the fade
// stays idle, so the story runs from its first step. A fade still running
// (to any alpha) is taken over by the jump's fade-in, as from a faded-out screen.
TEST_F(VynCoreTest, AJumpOnAScreenNotFadedOutStartsNoFade) {
    LoadScripts();
    Build();
    Fade()->SetAlpha(0);
    VynJumpToLabel(0, u"start");
    EXPECT_EQ(Fade()->GetAlpha(), 0);
    EXPECT_TRUE(Fade()->IsActionIdle()) << "no fade for the story to wait on";
    // The jump to a local label applies the same rule, although it does not pass through
    // VynJumpToLabel.
    VynJumpToScriptLabel(0, nullptr, u"@here", u"SIDE");
    EXPECT_TRUE(Fade()->IsActionIdle());

    VynGlobalFadeOut(1000);
    // The layer is half dark with its fade still running, so neither condition for skipping the
    // fade-in holds.
    RunFade(500);
    VynJumpToLabel(0, u"start");
    EXPECT_EQ(Fade()->GetActionList(0).size(), 1u) << "a fade running turns into the jump's fade-in";
    RunFade(1000);
    EXPECT_EQ(Fade()->GetAlpha(), 0);
    EXPECT_TRUE(Fade()->IsActionIdle());
}

TEST_F(VynCoreTest, AScriptLabelJumpTakesTheScriptForLocalLabelsOnly) {
    LoadScripts();
    Build();
    VynJumpToScriptLabel(0, nullptr, u"start", u"nosuchscript");
    EXPECT_TRUE(Worker()->IsRunning()) << "a global label ignores the script name";

    VynJumpToScriptLabel(0, nullptr, u"@here", u"SIDE");
    ASSERT_TRUE(Worker()->IsRunning());
    EXPECT_FALSE(m_Log.HasError(u"标签"));

    // An empty label also goes to the named script, whose worker finds no
    // such label: reported, and the slot keeps its scene.
    m_World.manager->RequestSeqReset(0);
    // The earlier jumps left a change pending in slot 0; it has to go, or the checks below could
    // not tell whether a refused jump had asked for one.
    m_World.manager->CancelPendingSequences();
    ASSERT_FALSE(m_World.manager->GetSeqWorker(0)->m_Pending);
    EXPECT_FALSE(VynJumpToScriptLabel(0, nullptr, u"", u"Side"));
    // The text has two spaces in a row because the empty label is printed between them, and "Side"
    // appears lower-cased.
    EXPECT_TRUE(m_Log.HasError(u"脚本 side 中不存在  标签无法执行\n"));

    EXPECT_FALSE(VynJumpToScriptLabel(0, nullptr, u"@there", u"Main"));
    EXPECT_TRUE(m_Log.HasError(u"脚本 main 中不存在 @there 标签无法执行\n"));
    EXPECT_FALSE(m_World.manager->GetSeqWorker(0)->m_Pending);
    // The same slot takes a valid jump right after the refusals, so those came from the labels and
    // not from the slot's state.
    EXPECT_TRUE(VynJumpToScriptLabel(0, nullptr, u"@here", u"SIDE"));
    EXPECT_TRUE(m_World.manager->GetSeqWorker(0)->m_Pending);
}

TEST_F(VynCoreTest, AJumpWithoutTheNovelSceneIsReported) {
    // The scenes are left unbuilt on purpose. The background and fade steps find no layer and do
    // nothing, so the jump gets as far as looking up the scene.
    LoadScripts();
    VynJumpToLabel(0, u"start");
    EXPECT_TRUE(m_Log.HasError(u"遷移先のシーケンスが見つかりません(SeqVynMain)\n"));
    EXPECT_FALSE(m_World.manager->GetSeqWorker(0)->m_Pending);
}

// A task of another scene that counts its updates and draws.
class CountingTask : public GxTaskBase {
public:
    using GxTaskBase::GxTaskBase;
    int32_t Update(int32_t, int64_t elapsed) override {
        m_Elapsed += elapsed;
        return 0;
    }
    int32_t SubmitDraw(int32_t, int64_t) override {
        ++m_Draws;
        return 0;
    }
    void OnSequenceEnter(int32_t workIndex) override { m_Enters.push_back(workIndex); }
    // A sum, not the last value: a target run twice in one update would show 33334 instead of
    // 16667.
    int64_t m_Elapsed = 0;
    int32_t m_Draws = 0;
    std::vector<int32_t> m_Enters;
};

TEST_F(VynCoreTest, TheProxyRunsItsTargetOnlyWhenBothNamesAreFound) {
    Build();
    auto* other = new GxSeqBase(m_World.root, u"SeqOther");
    auto* target = new CountingTask(other, u"$TARGET:SeqOther", nullptr, 0);
    auto* child = new CountingTask(target, nullptr, u"child", 0);
    VynTaskProxyMain* proxy = m_Scene->GetProxy();
    EXPECT_EQ(proxy->GetTargetTask(), nullptr) << "no target at the start";

    proxy->SetTarget(u"SeqOther", u"$TARGET:SeqOther");
    EXPECT_EQ(proxy->GetTargetTask(), target);
    proxy->Update(0, 16667);
    proxy->SubmitDraw(0, 16667);
    proxy->NotifyEnter();
    EXPECT_EQ(target->m_Elapsed, 16667);
    EXPECT_EQ(child->m_Elapsed, 16667) << "and its subtree";
    EXPECT_EQ(child->m_Draws, 1);
    // The target is entered with -1 and not with a slot number, and exactly once.
    EXPECT_EQ(target->m_Enters, std::vector<int32_t>{-1});

    // Saved and loaded: the names come back and set the target again.
    const std::string text = GxTestWriteContent(
        GxTestContentWriter::String, [&](GxContentWriterBase& w) { EXPECT_TRUE(proxy->SaveState(w)); });
    EXPECT_NE(text.find("m_ReceiveTaskName"), std::string::npos);
    // The target is cleared before loading, so the one found afterwards can come only from the
    // saved names.
    proxy->ClearTarget();
    GxTestContentSource reader(GxTestContentReader::String, text);
    EXPECT_TRUE(proxy->LoadState(*reader));
    EXPECT_EQ(proxy->GetTargetTask(), target);
    EXPECT_EQ(proxy->GetReceiveSequenceName(), u"SeqOther");

    for (const auto& [sequence, task] : {std::pair<const char16_t*, const char16_t*>{u"SeqOther", u"$NONE"},
                                         {u"SeqNone", u"$TARGET:SeqOther"}}) {
        // A valid target is set first each time, so the null below proves that a failed lookup
        // also drops the former target.
        proxy->SetTarget(u"SeqOther", u"$TARGET:SeqOther");
        proxy->SetTarget(sequence, task);
        EXPECT_EQ(proxy->GetTargetTask(), nullptr);
        EXPECT_TRUE(proxy->GetReceiveTaskName().empty());
    }
    EXPECT_TRUE(m_Log.HasError(u"无法向VynTaskProxyMain指定任务(SeqOther/$NONE)\n"));
    const size_t errors = m_Log.Errors().size();
    proxy->SetTarget(u"", u"");
    EXPECT_EQ(m_Log.Errors().size(), errors) << "two empty names clear it quietly";
    proxy->Update(0, 16667);
    EXPECT_EQ(target->m_Elapsed, 16667) << "without a target nothing runs";
}

TEST_F(VynCoreTest, TheFaceLayerDrawsOnlyWhileTheMessageWindowIsActive) {
    BuildAndEnter();
    VynTaskFaceLayer* face = m_Scene->GetFaceLayer();
    face->LoadImage(u"cg/face/taro.png", 0);
    auto drawn = [&] {
        // Clearing the lists makes the count that of this one draw. Adding up all lists keeps the
        // test independent of the one the layer draws into.
        m_World.core.ClearRenderLists();
        face->SubmitDraw(0, 16667);
        int32_t entries = 0;
        for (int32_t n = 0; n < GxCore::kRenderListCount; ++n)
            entries += static_cast<int32_t>(m_World.core.GetRenderList(n)->GetEntries().size());
        return entries;
    };
    EXPECT_GT(drawn(), 0);
    m_World.ui->m_WindowHidden = true;
    EXPECT_EQ(drawn(), 0);
    // Each flag has to hide the face by itself, so the UI manager's is taken back before the one
    // in the game data is set.
    m_World.ui->m_WindowHidden = false;
    m_Data.m_HiddenByCommand = true;
    EXPECT_EQ(drawn(), 0);
    m_Data.m_HiddenByCommand = false;
    // The face returns once both flags are clear, so the zero after the next step is due to the
    // user setting alone.
    EXPECT_GT(drawn(), 0);
    m_World.core.CreateUserConfig()->m_ShowFaceWindow = false;
    EXPECT_EQ(drawn(), 0) << "the player switched faces off";
    EXPECT_TRUE(face->HasContent()) << "its content stays";
}

}  // namespace
