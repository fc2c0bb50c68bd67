// The stage actions: their classes and texts by type code, the saved form of
// each class, and the wait that resumes where a save left it.
#include "game/dungeon/runtime/vos_user_stage_action.h"

#include <gtest/gtest.h>

#include "support/foundation/content_fixture.h"

namespace {

// Each action comes from the factory by its code, gets sample values in whichever fields its class
// has, and is then compared as text.
TEST(VosUserStageActionTest, TypeCodesMakeTheirClassesWithTheirTexts) {
    struct Case {
        int32_t type;
        const char16_t* text;
    };
    // Code 5 gets no values in the loop, so its expected text stops after the colon. The parts
    // after the colon for codes 1, 4, 6 and 9 come from values assigned below.
    const Case cases[] = {
        {0, u"STGACTTYPE_NONE : ---"},
        {1, u"STGACTTYPE_EXEC_SCRIPT : L_OPEN"},
        {2, u"STGACTTYPE_CHANGE_SELF : 状態のON/OFFを互いに切り替え"},
        {3, u"STGACTTYPE_CHANGE_STATE : 表示をOFF"},
        {4, u"STGACTTYPE_JUMP_STAGE : B2F(12,-3)"},
        {5, u"STGACTTYPE_ADD_ITEM : "},
        {6, u"STGACTTYPE_ENCOUNT_ENEMY : slime"},
        {7, u"STGACTTYPE_ABORT_DUNGEON : ---"},
        {8, u"STGACTTYPE_WAIT_PLAYERMOVE : ---"},
        {9, u"STGACTTYPE_WAIT_TIME : 40/120"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        std::unique_ptr<VosUserStageActionBase> action = VosCreateUserStageAction(c.type);
        // A fatal check, because the lines below dereference the pointer.
        ASSERT_NE(action, nullptr);
        EXPECT_EQ(action->GetType(), c.type);
        // The factory answers a base pointer, so the cast finds the concrete class. A failed cast
        // gives null and skips the assignment, which lets one loop body serve all the codes.
        if (auto* script = dynamic_cast<VosUserStageActionScript*>(action.get()))
            script->m_Script.m_LabelName = u"L_OPEN";
        if (auto* self = dynamic_cast<VosUserStageActionChangeSelf*>(action.get()))
            self->m_ChangeSelf.m_ChangeStateType = kVosChangeToggle;
        if (auto* state = dynamic_cast<VosUserStageActionChangeState*>(action.get()))
            state->m_ChangeState.m_ChangeStateType = kVosChangeHide;
        if (auto* jump = dynamic_cast<VosUserStageActionJump*>(action.get())) {
            jump->m_Jump.m_StageName = u"B2F";
            // The negative coordinate makes the text prove that the sign is kept: "B2F(12,-3)".
            jump->m_Jump.m_Pos = GxPoint2(12, -3);
        }
        if (auto* encount = dynamic_cast<VosUserStageActionEncountEnemy*>(action.get()))
            encount->m_Preset.m_EncounterName = u"slime";
        if (auto* wait = dynamic_cast<VosUserStageActionWaitTime*>(action.get())) {
            wait->m_Elapsed = 40;
            wait->m_Total = 120;
        }
        EXPECT_EQ(action->Describe(), c.text);
    }
    // The codes just outside 0 to 9 must give null rather than some default action, so callers
    // have to check the result.
    EXPECT_EQ(VosCreateUserStageAction(10), nullptr);
    EXPECT_EQ(VosCreateUserStageAction(-1), nullptr);
}

// The last three preset fields are filled so that copying the whole preset would fail here. Only
// the name, boss flag, level offset and property flags may arrive.
TEST(VosUserStageActionTest, EncounterTakesOnlyTheEncounterPartOfThePreset) {
    VosStageEnemyPreset preset;
    preset.m_EncounterName = u"boss";
    preset.m_IsBoss = true;
    preset.m_OffsetLV = 2;
    preset.m_EnemyPropertyFlags = 0x8;
    preset.m_Movable = false;
    preset.m_NcProjectName = u"bat";
    preset.m_WalkSteps = {u"U"};
    VosUserStageActionEncountEnemy action;
    action.SetFromPreset(preset);
    EXPECT_EQ(action.m_Preset.m_EncounterName, u"boss");
    EXPECT_TRUE(action.m_Preset.m_IsBoss);
    EXPECT_EQ(action.m_Preset.m_OffsetLV, 2);
    EXPECT_EQ(action.m_Preset.m_EnemyPropertyFlags, 0x8u);
    // The preset says false, so true shows that the action kept its own default.
    EXPECT_TRUE(action.m_Preset.m_Movable);
    EXPECT_TRUE(action.m_Preset.m_NcProjectName.empty());
    EXPECT_TRUE(action.m_Preset.m_WalkSteps.empty());
}

// Four actions share one stored stream, so the reads below must follow the order of the writes.
TEST(VosUserStageActionTest, EveryClassRoundTripsAndTheWaitResumes) {
    VosUserStageActionScript script;
    script.m_DungeonID = 3;
    script.m_OwnerObjectName = u"扉";
    script.m_Script.m_LabelName = u"L_DOOR";
    script.m_FirstCalled = true;
    VosUserStageActionChangeState state;
    state.m_ChangeState.m_ChangeStateType = kVosChangeShow;
    state.m_ChangeState.m_TargetNames = {u"a", u"b"};
    VosUserStageActionEncountEnemy encount;
    encount.m_Preset.m_EncounterName = u"slime";
    encount.m_Preset.m_OffsetLV = 4;
    encount.m_IsFinished = true;
    VosUserStageActionWaitTime wait;
    wait.m_Elapsed = 40;
    wait.m_Total = 120;
    wait.m_Param0 = 7;
    for (const GxTestContentForm& form : kGxTestSaveForms) {
        SCOPED_TRACE(GxTestContentWriterName(form.writer));
        GxTestStoredContent stored(form.writer, form.reader, "ACT", [&](GxContentWriterBase& w) {
            EXPECT_TRUE(script.Write(w));
            EXPECT_TRUE(state.Write(w));
            EXPECT_TRUE(encount.Write(w));
            EXPECT_TRUE(wait.Write(w));
        });
        // Fresh objects, so the values checked below can only have come from the stored data.
        VosUserStageActionScript script2;
        VosUserStageActionChangeState state2;
        VosUserStageActionEncountEnemy encount2;
        VosUserStageActionWaitTime wait2;
        EXPECT_TRUE(script2.Read(stored.Reader()));
        EXPECT_TRUE(state2.Read(stored.Reader()));
        EXPECT_TRUE(encount2.Read(stored.Reader()));
        EXPECT_TRUE(wait2.Read(stored.Reader()));
        EXPECT_EQ(script2.m_DungeonID, 3);
        EXPECT_EQ(script2.m_OwnerObjectName, u"扉");
        EXPECT_EQ(script2.m_Script.m_LabelName, u"L_DOOR");
        EXPECT_TRUE(script2.m_FirstCalled);
        EXPECT_EQ(state2.m_ChangeState.m_TargetNames, state.m_ChangeState.m_TargetNames);
        EXPECT_EQ(encount2.m_Preset.m_OffsetLV, 4);
        EXPECT_TRUE(encount2.IsFinished());
        EXPECT_EQ(wait2.m_Param0, 7);
        // The call that answers true ends the loop uncounted, which is why 1 is added below: 79
        // unfinished calls take 40 to 119, and the 80th reaches 120. The limit of 1000 keeps a
        // wait that never ends from hanging the test.
        int32_t updates = 0;
        while (!wait2.Execute(nullptr, nullptr) && updates < 1000) ++updates;
        EXPECT_EQ(updates + 1, 80) << "40 of 120 waits 80 more updates";
        EXPECT_EQ(wait2.m_Elapsed, 120);
    }
}

// Saved counters may lie outside the range from 0 to the total, and the wait must still finish
// soon.
TEST(VosUserStageActionTest, AWaitWithAnOddSavedStateStillEnds) {
    VosUserStageActionWaitTime negative;
    negative.m_Elapsed = -50;
    negative.m_Total = 2;
    // The negative count is taken as 0, not worked off: the first call leaves the wait at 1 of 2
    // and the second completes it. Counting up from -50 would need 52 calls.
    EXPECT_FALSE(negative.Execute(nullptr, nullptr));
    EXPECT_TRUE(negative.Execute(nullptr, nullptr));
    VosUserStageActionWaitTime over;
    // Adding 1 to this value would overflow a signed integer, so the wait has to limit it first.
    // It finishes on the first call with the elapsed time brought back to the total, 5.
    over.m_Elapsed = INT32_MAX;
    over.m_Total = 5;
    EXPECT_TRUE(over.Execute(nullptr, nullptr));
    EXPECT_EQ(over.m_Elapsed, 5);
}

}  // namespace
