// Master action records turned into the actions an owner queues, and the state
// changes those actions make on their stage when they run.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <set>
#include <vector>

#include "core/ui_test_fixture.h"
#include "game/battle/vos_card_test_fixture.h"
#include "game/battle/vos_user_battle_param.h"
#include "game/battle/vos_user_data.h"
#include "game/dungeon/master/vos_stage_array.h"
#include "game/dungeon/master/vos_stage_test_fixture.h"
#include "game/dungeon/runtime/vos_dungeon_scene_fake.h"
#include "game/dungeon/runtime/vos_object_sound.h"
#include "game/dungeon/runtime/vos_user_dungeon.h"
#include "game/dungeon/runtime/vos_user_stage.h"
#include "game/dungeon/runtime/vos_user_stage_enemy.h"
#include "scenes/savedata/user_data.h"
#include "script/kiv.h"
#include "script/script_host.h"
#include "script/worker.h"
#include "support/foundation/content_fixture.h"
#include "support/foundation/log_capture.h"
#include "support/game/dungeon/object_sound_fixture.h"
#include "support/script/kiv_program_builder.h"

namespace {

// One converted action reduced to two numbers, so that a whole list can be compared with a braced
// table.
struct Made {
    int32_t type;
    int32_t code;  // the change code of ChangeSelf and ChangeState, else 0
};

// The two casts pick out the action kinds that carry a change code. An action matching neither
// keeps code 0, so a Script shows as {kVosActionScript, 0}. The list is only read, so it can still
// be run afterwards.
std::vector<Made> Summary(const VosUserStageActionList& list) {
    std::vector<Made> made;
    for (const auto& action : list) {
        int32_t code = 0;
        if (const auto* self = dynamic_cast<const VosUserStageActionChangeSelf*>(action.get()))
            code = self->m_ChangeSelf.m_ChangeStateType;
        if (const auto* state = dynamic_cast<const VosUserStageActionChangeState*>(action.get()))
            code = state->m_ChangeState.m_ChangeStateType;
        made.push_back({action->GetType(), code});
    }
    return made;
}

// A size mismatch ends this helper but not the test that called it, because ASSERT returns from
// the current function. A caller that then indexes into the list needs its own size check.
void ExpectSummary(const VosUserStageActionList& list, const std::vector<Made>& expected) {
    const std::vector<Made> made = Summary(list);
    ASSERT_EQ(made.size(), expected.size());
    for (size_t i = 0; i < made.size(); ++i) {
        EXPECT_EQ(made[i].type, expected[i].type) << i;
        EXPECT_EQ(made[i].code, expected[i].code) << i;
    }
}

// Gives the map ownership and returns a reference that stays valid, since moving the unique_ptr
// does not move the object. The reference has the map's base type, so callers cast it down to the
// class they passed in. Every entity sits at y 10, so a different x is enough to keep blocks
// apart.
template <typename T>
T& Add(std::map<GxWString, std::unique_ptr<T>>& map, std::unique_ptr<T> entity, const char16_t* name,
       int32_t x) {
    entity->m_Name = name;
    entity->m_BlockPos = GxPoint2(x, 10);
    T& added = *entity;
    map[added.m_Name] = std::move(entity);  // keys only need to differ here
    return added;
}

// The script system, started for a test and ended with it.
struct KivSystemScope {
    KivSystemScope() { GxKivSystemInit(nullptr); }
    ~KivSystemScope() { GxKivSystemTerm(); }
    // A copy would end the script system a second time when it was destroyed.
    KivSystemScope(const KivSystemScope&) = delete;
    KivSystemScope& operator=(const KivSystemScope&) = delete;
};

// Fills master stage 1 with owners that each show a different case, then builds its user stage.
// Tests find the built twins by name through User() and change the master records where they need
// more.
class VosStageActionConvertTest : public VosStageTablesTest {
protected:
    VosStageActionConvertTest() {
        // The player in use before is kept and put back by the destructor, so later tests do not
        // inherit the silent one.
        m_PreviousSound = VosSetObjectSoundPlayer(&GxTestSilentObjectSound);
        // Table row, master stage and user stage share one index, so row 1 has to carry the name
        // of stage 1 for a lookup of "cave" to reach this stage.
        Name(m_Tables->m_Dungeon, 1, u"cave");
        VosStage& stage = *m_Stages.GetStage(1);
        stage.m_BasicInfo.m_StageName = u"cave";
        stage.m_BasicInfo.m_StartPos.m_StageName = u"cave";
        stage.m_BasicInfo.m_StartPos.m_Pos = GxPoint2(2, 2);

        auto& door = static_cast<VosStageDoor&>(
            Add<VosStageObject>(stage.m_Objects, std::make_unique<VosStageDoor>(), u"door", 4));
        // The door has one source for each of its three actions: the once-only flag, the script
        // label and its own change.
        door.m_OnlyOnceTime = true;
        door.m_Script.m_LabelName = u"L_DOOR";
        door.m_ChangeSelf.m_ChangeStateType = kVosChangeToggle;

        auto& box = static_cast<VosStageTreasure&>(
            Add<VosStageObject>(stage.m_Objects, std::make_unique<VosStageTreasure>(), u"box", 8));
        box.m_Script.m_LabelName = u"L_BOX";
        box.m_AddItem.m_Items = {u"PLmira", u"fire"};
        box.m_ChangeState.m_ChangeStateType = kVosChangeHide;  // no target: no action
        box.m_Jump.m_StageName = u"tower";

        // Has no script, change or jump, so it converts to nothing. It is also the target that the
        // region "pit" shows.
        Add<VosStageObject>(stage.m_Objects, std::make_unique<VosStageDecal>(), u"mark", 12);

        Add<VosStageActor>(stage.m_Actors, std::make_unique<VosStageActor>(), u"guard", 16)
            .m_Script.m_LabelName = u"L_TALK";
        Add<VosStageActor>(stage.m_Actors, std::make_unique<VosStageActor>(), u"mute", 18);

        auto& slime = static_cast<VosStageEnemy&>(
            Add<VosStageActor>(stage.m_Actors, std::make_unique<VosStageEnemy>(), u"slime", 20));
        slime.m_Script.m_LabelName = u"L_GROWL";
        // Preset 0 gets the name "wrong" and preset 1 the real data, so an encounter made from the
        // wrong preset is seen at once by its name.
        slime.m_UsePreset0 = false;
        slime.m_Presets[0].m_EncounterName = u"wrong";
        slime.m_Presets[1].m_EncounterName = u"slime";
        slime.m_Presets[1].m_OffsetLV = 2;
        slime.m_Presets[1].m_EnemyPropertyFlags = 0x8;
        // Set so that the encounter test can tell that the action's preset leaves the walk steps
        // out.
        slime.m_Presets[1].m_WalkSteps = {u"U"};

        // An enemy with neither a script nor a named encounter in its presets, so being an enemy
        // is not enough to produce an encounter action.
        Add<VosStageActor>(stage.m_Actors, std::make_unique<VosStageEnemy>(), u"shade", 24);

        VosStageRegionParam& region = stage.m_RegionParams[3];
        region.m_RegionName = u"pit";
        region.m_OnlyOnceTime = true;
        region.m_Script.m_LabelName = u"L_PIT";
        region.m_ChangeState.m_ChangeStateType = kVosChangeShow;
        region.m_ChangeState.m_TargetNames = {u"mark"};
        region.m_Jump.m_StageName = u"tower";

        // Comes last because the twins are made from the masters present at this moment. An entity
        // added to the stage later would have no twin for FindObject or FindActor to return.
        User().Build(stage);
    }
    ~VosStageActionConvertTest() override { VosSetObjectSoundPlayer(m_PreviousSound); }

    // Index 1 is in range and every slot holds a stage from construction on, so the pointer is not
    // null. A reference kept from here ends with VosUserDungeon::Reset, which replaces all user
    // stages.
    VosUserStage& User() { return *m_Dungeon.GetUserStage(1); }
    // Passes no scene and expects each action to finish on its first call, so it does not suit an
    // action that waits. The actions stay in the list afterwards.
    void RunAll(VosUserStageActionList& list) {
        for (auto& action : list) EXPECT_TRUE(action->Execute(nullptr, &m_Dungeon));
    }

    VosObjectSoundPlayer m_PreviousSound = nullptr;
    // Declared before m_Dungeon, which keeps a plain pointer to it, so the stages are destroyed
    // after the dungeon that uses them.
    VosStageArray m_Stages;
    VosUserDungeon m_Dungeon{&m_Stages};
};

TEST_F(VosStageActionConvertTest, OnceOnlyDoorSwitchesItselfOffAndToggles) {
    VosUserStageObject& door = *User().FindObject(u"door");
    ASSERT_EQ(door.m_ObjectState, kVosObjectOffClose);
    VosUserStageActionList list;
    door.ConvertStageActionList(list, 1);
    // The door is disabled first, yet its toggle still applies two actions later: the disabled
    // flag does not block a change that is already queued.
    ExpectSummary(list, {{kVosActionChangeSelf, kVosChangeDisableAction},
                         {kVosActionScript, 0},
                         {kVosActionChangeSelf, kVosChangeToggle}});
    for (const auto& action : list) {
        EXPECT_EQ(action->m_DungeonID, 1);
        EXPECT_EQ(action->m_OwnerObjectName, u"door");
    }
    EXPECT_EQ(static_cast<VosUserStageActionScript&>(**std::next(list.begin())).m_Script.m_LabelName,
              u"L_DOOR");

    GxTestLogCapture log;
    RunAll(list);
    EXPECT_EQ(door.m_ObjectState, kVosObjectOnOpen);
    EXPECT_FALSE(door.m_ActionEnabled);
    // Looks for the apply error alone. The Script action runs here without a started script
    // system, and a warning about that would not concern the door's state.
    EXPECT_FALSE(log.HasSlightError(u"適用エラー"));
}

TEST_F(VosStageActionConvertTest, EachOwnerKindMakesItsActionsInOrder) {
    VosUserStageActionList list;
    User().FindObject(u"box")->ConvertStageActionList(list, 1);
    // A treasure opens once by default: the items come between the Script and
    // its own change.
    ExpectSummary(list, {{kVosActionChangeSelf, kVosChangeDisableAction},
                         {kVosActionScript, 0},
                         {kVosActionAddItem, 0},
                         {kVosActionChangeSelf, kVosChangeOnOpen},
                         {kVosActionJump, 0}});
    // Stops the test before std::next or back() could reach past a short list, which ExpectSummary
    // cannot do for it.
    ASSERT_EQ(list.size(), 5u);
    // One action carries the whole item list, here "PLmira" and "fire", instead of one action per
    // item.
    EXPECT_EQ(static_cast<VosUserStageActionAddItem&>(**std::next(list.begin(), 2)).m_AddItem.m_Items.size(),
              2u);
    EXPECT_EQ(static_cast<VosUserStageActionJump&>(*list.back()).m_Jump.m_StageName, u"tower");

    // Conversion appends, so the treasure's five actions must go before three owners in a row can
    // be shown to add nothing.
    list.clear();
    User().FindObject(u"mark")->ConvertStageActionList(list, 1);
    User().FindActor(u"mute")->ConvertStageActionList(list, 1);
    User().FindActor(u"shade")->ConvertStageActionList(list, 1);
    EXPECT_TRUE(list.empty());

    User().FindActor(u"guard")->ConvertStageActionList(list, 1);
    ExpectSummary(list, {{kVosActionScript, 0}});

    // The preset in use, not preset 0, makes the encounter.
    list.clear();
    VosUserStageActor& slime = *User().FindActor(u"slime");
    // Chosen by hand, so the result does not depend on how a preset is picked when the stage is
    // built.
    static_cast<VosUserStageEnemy&>(slime).m_UsingPresetIndex = 1;
    slime.ConvertStageActionList(list, 1);
    ExpectSummary(list, {{kVosActionScript, 0}, {kVosActionEncountEnemy, 0}});
    const auto& encount = static_cast<VosUserStageActionEncountEnemy&>(*list.back());
    EXPECT_EQ(encount.m_Preset.m_EncounterName, u"slime");
    EXPECT_EQ(encount.m_Preset.m_OffsetLV, 2);
    EXPECT_EQ(encount.m_Preset.m_EnemyPropertyFlags, 0x8u);
    EXPECT_TRUE(encount.m_Preset.m_WalkSteps.empty());
    EXPECT_EQ(encount.m_OwnerObjectName, u"slime");

    list.clear();
    User().GetRegion(3).ConvertStageActionList(list, 1);
    ExpectSummary(list, {{kVosActionChangeSelf, kVosChangeDisableAction},
                         {kVosActionScript, 0},
                         {kVosActionChangeState, kVosChangeShow},
                         {kVosActionJump, 0}});
    EXPECT_EQ(list.front()->m_OwnerObjectName, u"pit");
    // Switching itself off is on the region's enabled flag.
    ASSERT_TRUE(User().GetRegion(3).m_Enabled);
    // Runs the first action alone. Its owner name "pit" is a region's, so the self change has to
    // find regions by name as well as objects and actors.
    list.front()->Execute(nullptr, &m_Dungeon);
    EXPECT_FALSE(User().GetRegion(3).m_Enabled);
}

TEST_F(VosStageActionConvertTest, OwnersWithoutMasterReportAndAppendNothing) {
    GxTestLogCapture log;
    VosUserStageActionList list;
    // Built directly rather than by a stage, so none of these three owners has a master record.
    // Each must log under its own class name and leave the shared list as it was.
    VosUserStageTreasure treasure;
    treasure.ConvertStageActionList(list, 1);
    VosUserStageEnemy enemy;
    enemy.ConvertStageActionList(list, 1);
    VosUserStageRegionParam region;
    region.ConvertStageActionList(list, 1);
    EXPECT_TRUE(list.empty());
    EXPECT_TRUE(log.HasError(u"VosUserStageTreasure::ConvertStageActionList/マスターデータがNULLです"));
    EXPECT_TRUE(log.HasError(u"VosUserStageEnemy::ConvertStageActionList/マスターデータがNULLです"));
    EXPECT_TRUE(log.HasError(u"VosUserStageRegionParam::ConvertStageActionList/マスターデータがNULLです"));
}

TEST_F(VosStageActionConvertTest, FailedChangesAreWarnedAndTheRestStillApplies) {
    GxTestLogCapture log;
    auto state = std::make_unique<VosUserStageActionChangeState>();
    state->m_DungeonID = 1;
    state->m_ChangeState.m_ChangeStateType = kVosChangeHide;
    // The missing name comes first, so hiding "guard" proves that the loop goes on after a failed
    // target.
    state->m_ChangeState.m_TargetNames = {u"gone", u"guard"};
    EXPECT_TRUE(state->Execute(nullptr, &m_Dungeon));
    // A failed target still counts as finished. Otherwise the action would stay in its owner's
    // queue and hold back those behind it.
    EXPECT_TRUE(state->IsFinished());
    EXPECT_FALSE(User().FindActor(u"guard")->m_Visible);
    EXPECT_EQ(log.SlightErrors().size(), 1u);
    EXPECT_TRUE(log.HasSlightError(u"STGACTTYPE_CHANGE_STATE 適用エラー gone"));

    // An owner that is gone, a stage index from a damaged save, no record.
    for (int32_t stage : {1, 500, -1}) {
        SCOPED_TRACE(stage);
        VosUserStageActionChangeSelf self;
        self.m_DungeonID = stage;
        // With stage 1 the owner is what cannot be found. With 500 and -1 the name is a real one,
        // so the stage index is what fails.
        self.m_OwnerObjectName = stage == 1 ? u"gone" : u"door";
        self.m_ChangeSelf.m_ChangeStateType = kVosChangeToggle;
        EXPECT_TRUE(self.Execute(nullptr, &m_Dungeon));
        EXPECT_TRUE(
            log.HasSlightError(GxWString(u"STGACTTYPE_CHANGE_SELF 適用エラー ") + self.m_OwnerObjectName));
    }
    VosUserStageActionChangeSelf unbound;
    unbound.m_OwnerObjectName = u"door";
    unbound.m_ChangeSelf.m_ChangeStateType = kVosChangeToggle;
    EXPECT_TRUE(unbound.Execute(nullptr, nullptr));
    // None of the failed toggles reached the door, which still has the state it was built with.
    EXPECT_EQ(User().FindObject(u"door")->m_ObjectState, kVosObjectOffClose);
}

TEST_F(VosStageActionConvertTest, ScriptRunsTheLabelOfTheStageFileUntilTheWorkerStops) {
    // The row name now differs in case from the script's file name, and the worker must still
    // report map/cave.txt.
    m_Tables->m_Dungeon.GetRow(1).Name = u"Cave";
    KivSystemScope started;
    GxKivSystem& system = GxGetKivSystem();
    GxTestKivScriptBuilder script(*system.GetKiv(), u"map/cave.txt");
    script.Label(u"L_DOOR").Text(u"one").Text(u"two");
    system.GetKiv()->InitExternVariables();
    system.GetWorker()->InitVariables();
    GxTestLogCapture log;

    VosUserStageActionScript run;
    run.m_DungeonID = 1;
    run.m_OwnerObjectName = u"door";
    run.m_Script.m_LabelName = u"L_DOOR";
    // The first call starts the label and returns false. Later calls do not start it again: they
    // return false while the worker runs and true once it has stopped.
    EXPECT_FALSE(run.Execute(nullptr, &m_Dungeon));
    EXPECT_TRUE(run.m_FirstCalled);
    GxKivWorker& worker = *system.GetWorker();
    ASSERT_TRUE(worker.IsRunning());
    EXPECT_EQ(worker.GetScriptName(), u"map/cave.txt");
    // The owner's name reaches the script as the local variable "objname". The pointer is checked
    // here because the next check reads through it.
    ASSERT_NE(worker.GetExecStack().back().m_LocalTable.Find(u"objname"), nullptr);
    EXPECT_EQ(worker.GetExecStack().back().m_LocalTable.Find(u"objname")->m_Value.GetText(), u"door");
    // Caps the loop at 100 steps, so a script that never ends fails the check below instead of
    // hanging the test.
    int32_t steps = 0;
    while (worker.Step(system.GetBinder()) && ++steps < 100) EXPECT_FALSE(run.Execute(nullptr, &m_Dungeon));
    EXPECT_LT(steps, 100);
    EXPECT_TRUE(run.Execute(nullptr, &m_Dungeon));
    EXPECT_TRUE(log.SlightErrors().empty());

    // A label the file lacks: warned once, finished on the first call.
    VosUserStageActionScript missing;
    missing.m_DungeonID = 1;
    missing.m_Script.m_LabelName = u"L_NONE";
    EXPECT_TRUE(missing.Execute(nullptr, &m_Dungeon));
    // The second call finishes too but adds no warning, so the count below stays at one.
    EXPECT_TRUE(missing.Execute(nullptr, &m_Dungeon));
    ASSERT_EQ(log.SlightErrors().size(), 1u);
    EXPECT_TRUE(log.HasSlightError(u"スクリプトファイルまたはラベルが見つからない map/cave.txt:L_NONE"));
}

TEST_F(VosStageActionConvertTest, EncounterRecordTakesTheEnemysLabelsAndLevelOffset) {
    m_Tables->m_Dungeon.GetRow(1).OffsetLV = 5;
    auto& slime = static_cast<VosStageEnemy&>(*m_Stages.GetStage(1)->m_Actors.at(u"slime"));
    slime.m_VictoryScript.m_LabelName = u"L_WON";
    slime.m_DefeatScript.m_LabelName = u"L_LOST";
    slime.m_EscapeScript.m_LabelName = u"L_FLED";
    m_Dungeon.EnterStageAtStart(u"cave");
    VosUserStageActionList list;
    auto& twin = static_cast<VosUserStageEnemy&>(*User().FindActor(u"slime"));
    twin.m_UsingPresetIndex = 1;
    twin.ConvertStageActionList(list, 1);
    const auto& encount = static_cast<VosUserStageActionEncountEnemy&>(*list.back());
    VosUserStageEncountInfo info;
    // A leftover value that the fill must overwrite. The same record is filled again further down,
    // where the labels of "slime" must be cleared in turn.
    info.m_VictoryLabel = u"stale";
    encount.FillEncountInfo(m_Dungeon, info);
    EXPECT_TRUE(info.m_IsEncountBattle);
    EXPECT_FALSE(info.m_IsAllowEscape);
    EXPECT_TRUE(info.m_IsReturnToDungeon);
    // One less than the sum of the two offsets: 5 from the dungeon row plus 2 from the preset
    // gives 7, less 1 is 6.
    EXPECT_EQ(info.m_OffsetLV, 6);
    EXPECT_EQ(info.m_VictoryLabel, u"L_WON");
    EXPECT_EQ(info.m_DefeatedLabel, u"L_LOST");
    EXPECT_EQ(info.m_EscapeLabel, u"L_FLED");
    EXPECT_EQ(info.m_ScriptName, u"map/cave.txt");
    // The stage and object names are what OnReturnFromBattle later looks up to find the beaten
    // enemy and hide it.
    EXPECT_EQ(info.m_StageName, u"cave");
    EXPECT_EQ(info.m_ObjectName, u"slime");
    EXPECT_EQ(info.m_EnemyName, u"slime");

    // An owner that is no enemy leaves the labels empty.
    VosUserStageActionEncountEnemy other;
    other.m_DungeonID = 1;
    other.m_OwnerObjectName = u"guard";
    other.FillEncountInfo(m_Dungeon, info);
    EXPECT_TRUE(info.m_VictoryLabel.empty());
    EXPECT_TRUE(info.m_IsAllowEscape);
    EXPECT_EQ(info.m_OffsetLV, 4);
}

TEST_F(VosStageActionConvertTest, EncounterPlaysItsEffectOnceThenStartsTheBattleScene) {
    m_Tables->m_Dungeon.GetRow(1).OffsetLV = 5;
    static_cast<VosStageEnemy&>(*m_Stages.GetStage(1)->m_Actors.at(u"slime")).m_VictoryScript.m_LabelName =
        u"L_WON";
    m_Dungeon.EnterStageAtStart(u"cave");
    VosUserData user;
    VosUserData* previousUser = VosSetUserData(&user);
    // Puts the previous user data back on every way out, a failed ASSERT included. It is declared
    // after the local `user` and so runs before that is destroyed, which keeps the global pointer
    // from dangling.
    struct Restore {
        VosUserData* previous;
        ~Restore() { VosSetUserData(previous == &VosGetUserData() ? nullptr : previous); }
    } restore{previousUser};

    VosUserStageActionList list;
    auto& twin = static_cast<VosUserStageEnemy&>(*User().FindActor(u"slime"));
    twin.m_UsingPresetIndex = 1;
    twin.ConvertStageActionList(list, 1);
    auto& encount = static_cast<VosUserStageActionEncountEnemy&>(*list.back());

    VosDungeonSceneFake scene;
    // Two effect frames give three calls: the first stages the effect, the second finds one frame
    // left and returns false, the third finds none and starts the battle scene.
    scene.m_EffectFrames = 2;
    EXPECT_FALSE(encount.Execute(&scene, &m_Dungeon));
    const std::vector<std::string> staged = {"effect EFE_ENCOUNTER 01 encounter", "flash",
                                             "prepare SeqVosEncount"};
    EXPECT_EQ(scene.m_Calls, staged);
    // The battle record is filled when the scene starts, not when the effect is staged.
    EXPECT_FALSE(user.m_BattleParam.m_EncountInfo.m_IsEncountBattle);

    // Saved while the effect plays: the copy read back does not stage it again.
    VosUserStageActionEncountEnemy restored;
    GxTestStoredContent stored(kGxTestSaveForms[0].writer, kGxTestSaveForms[0].reader, "ACT",
                               [&](GxContentWriterBase& w) { EXPECT_TRUE(encount.Write(w)); });
    // The copy was written after the first call, so it must carry the fact that the effect has
    // already been staged.
    ASSERT_TRUE(restored.Read(stored.Reader()));

    scene.StepEffect();
    EXPECT_FALSE(encount.Execute(&scene, &m_Dungeon));
    scene.StepEffect();
    EXPECT_TRUE(encount.Execute(&scene, &m_Dungeon));
    // Three staging calls plus the scene change. The second and third Execute did not repeat the
    // effect, the flash or the preparation.
    EXPECT_EQ(scene.m_Calls.size(), 4u);
    EXPECT_EQ(scene.m_Calls.back(), "scene SeqVosEncount");
    const VosUserStageEncountInfo& info = user.m_BattleParam.m_EncountInfo;
    EXPECT_TRUE(info.m_IsEncountBattle);
    EXPECT_FALSE(info.m_IsAllowEscape);
    EXPECT_EQ(info.m_OffsetLV, 6);
    EXPECT_EQ(info.m_VictoryLabel, u"L_WON");
    EXPECT_EQ(info.m_EnemyName, u"slime");

    VosDungeonSceneFake reloaded;
    // One frame is left on the new screen, so the restored action still waits for the effect
    // although it did not stage it.
    reloaded.m_EffectFrames = 1;
    EXPECT_FALSE(restored.Execute(&reloaded, &m_Dungeon));
    reloaded.StepEffect();
    EXPECT_TRUE(restored.Execute(&reloaded, &m_Dungeon));
    EXPECT_EQ(reloaded.m_Calls, std::vector<std::string>{"scene SeqVosEncount"});
}

TEST_F(VosStageActionConvertTest, JumpAndAbortLeaveThroughTheScreenOrReportWithoutIt) {
    VosUserStageActionJump jump;
    jump.m_Jump.m_StageName = u"tower";
    jump.m_Jump.m_Pos = GxPoint2(3, 4);
    jump.m_Jump.m_DirType = 2;
    VosUserStageActionAbortDungeon abort;
    abort.m_OwnerObjectName = u"gate";
    VosDungeonSceneFake scene;
    EXPECT_TRUE(jump.Execute(&scene, &m_Dungeon));
    EXPECT_TRUE(abort.Execute(&scene, &m_Dungeon));
    EXPECT_EQ(scene.m_Calls, (std::vector<std::string>{"floor tower 3,4 2", "abort"}));

    GxTestLogCapture log;
    // Without a screen both actions report the failure and still finish, so neither can block its
    // queue.
    EXPECT_TRUE(jump.Execute(nullptr, &m_Dungeon));
    EXPECT_TRUE(abort.Execute(nullptr, &m_Dungeon));
    EXPECT_TRUE(log.HasError(u"遷移先のシーケンスが見つかりません(SeqVosDungeonChange)"));
    EXPECT_TRUE(log.HasSlightError(u"STGACTTYPE_ABORT_DUNGEON gate"));
}

TEST_F(VosStageActionConvertTest, WaitThenScriptStartsTheLabelInTheCallTheWaitEnds) {
    KivSystemScope started;
    GxKivSystem& system = GxGetKivSystem();
    GxTestKivScriptBuilder script(*system.GetKiv(), u"map/cave.txt");
    script.Label(u"L_DOOR").Text(u"one");
    system.GetKiv()->InitExternVariables();
    system.GetWorker()->InitVariables();

    VosUserStagePlayer& player = m_Dungeon.GetPlayer();
    auto wait = std::make_unique<VosUserStageActionWaitTime>();
    // Calls 1 to 59 leave the wait unfinished. Call 60 completes it and goes straight on to the
    // script in the same RunActions.
    wait->m_Total = 60;
    player.AddAction(std::move(wait));
    auto run = std::make_unique<VosUserStageActionScript>();
    run->m_DungeonID = 1;
    run->m_Script.m_LabelName = u"L_DOOR";
    player.AddAction(std::move(run));

    VosDungeonSceneFake scene;
    GxKivWorker& worker = *system.GetWorker();
    for (int call = 1; call < 60; ++call) {
        ASSERT_EQ(player.RunActions(&scene, &m_Dungeon), 0) << call;
        ASSERT_FALSE(worker.IsRunning()) << call;
    }
    // The result fits the number of actions finished in the call: the wait is done and gone, while
    // the script has started and remains as the single queued action.
    EXPECT_EQ(player.RunActions(&scene, &m_Dungeon), 1);
    EXPECT_TRUE(worker.IsRunning());
    EXPECT_EQ(player.GetActions().size(), 1u);
    int32_t steps = 0;
    // Steps the worker to its end without touching the queue, so the script action is still there
    // for the next RunActions to finish and remove.
    while (worker.Step(system.GetBinder()) && ++steps < 100) {
    }
    EXPECT_EQ(player.RunActions(&scene, &m_Dungeon), 1);
    EXPECT_TRUE(player.GetActions().empty());
}

// Needs no stage: the action gets neither scene nor dungeon and works on the user data's card pool
// and the notice queue.
TEST(VosStageActionAddItemTest, MembersJoinCardsAreAddedUnknownNamesWarned) {
    GxUITestWorld world;  // the notices' queue
    world.core.SetUserData(std::make_unique<GxUserData>(world.core));
    VosTestCardGame game;
    game.Card(1, u"mira", 1).LeaderEnableFlag = 1;
    game.Card(2, u"PLmira", 1).LeaderEnableFlag = 1;
    game.Card(2, u"PLmira", 1).ShowName = u"Mira";
    game.Card(3, u"fire", 2).ShowName = u"Fire";
    GxTestLogCapture log;
    VosUserStageActionAddItem add;
    add.m_OwnerObjectName = u"box";
    // The unknown name stands between two known ones, so "fire" arriving shows that it is skipped
    // without ending the list.
    add.m_AddItem.m_Items = {u"PLmira", u"ghost", u"fire"};
    EXPECT_TRUE(add.Execute(nullptr, nullptr));
    EXPECT_TRUE(add.IsFinished());

    // A multiset keeps duplicates, so a card added twice would show up as an extra row.
    std::multiset<int32_t> rows;
    for (const auto& [id, card] : VosGetUserData().m_CardPool->GetCards()) rows.insert(card->m_CardID);
    // The member brings its player-side card and its plain one; "fire" is one card.
    EXPECT_EQ(rows, (std::multiset<int32_t>{1, 2, 3}));
    ASSERT_EQ(log.SlightErrors().size(), 1u);
    EXPECT_TRUE(log.HasSlightError(u"STGACTTYPE_ADD_ITEM 追加するアイテム名が不明 box:ghost"));
    const auto& notices = static_cast<GxUserData*>(world.core.GetUserData())->m_Notices;
    // Two notices for three cards: the member's pair shares one, "fire" has its own and "ghost"
    // gets none. They follow the item order and use the ShowName, with a different text for a
    // member than for a plain card.
    ASSERT_EQ(notices.size(), 2u);
    EXPECT_EQ(notices[0].m_Text, u"Mira成为了同伴");
    EXPECT_EQ(notices[1].m_Text, u"Fire到手了");
    EXPECT_EQ(notices[1].m_IconName, u"icon_info");
}

}  // namespace
