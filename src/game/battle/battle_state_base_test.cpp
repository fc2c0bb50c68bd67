// The named-state machine and the battle state base with its nested phases.
#include "game/battle/battle_state_base.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/battle/vos_card_param.h"
#include "game/battle/vos_card_test_fixture.h"
#include "support/foundation/log_capture.h"

namespace {

// Where the recording states write their calls. It is set only while a VosStateMachineTest fixture
// lives, so those states must not be entered, run or left outside one.
std::vector<std::string>* g_Calls = nullptr;

// Logs each call as its tag and the method, for example "a.Enter", so that a test can compare the
// exact order of calls across several states.
class RecordingState : public VosStateBase<SeqVosBase> {
public:
    explicit RecordingState(std::string tag, bool* destroyed = nullptr)
        : m_Tag(std::move(tag)), m_Destroyed(destroyed) {}
    ~RecordingState() override {
        // The flag lives outside the state, so a test can still read it after the state is gone;
        // it must outlive the state.
        if (m_Destroyed != nullptr) *m_Destroyed = true;
    }
    void Enter() override { g_Calls->push_back(m_Tag + ".Enter"); }
    void Execute() override { g_Calls->push_back(m_Tag + ".Execute"); }
    void Leave() override { g_Calls->push_back(m_Tag + ".Leave"); }

private:
    std::string m_Tag;
    bool* m_Destroyed;
};

// A battle state with two phases, the first changing to the second.
class PhasedState : public BattleStateBase {
public:
    // No battle is needed, since the base's Enter and Execute touch only the nested machine.
    PhasedState() : BattleStateBase(nullptr) {
        Machine& phases = MakePhaseMachine(nullptr);
        phases.AddState(std::make_unique<RecordingState>("p1"), u"Phase1");
        phases.AddState(std::make_unique<RecordingState>("p2"), u"Phase2");
    }
};

class VosStateMachineTest : public ::testing::Test {
protected:
    VosStateMachineTest() { g_Calls = &m_Calls; }
    ~VosStateMachineTest() override { g_Calls = nullptr; }
    // Hands over the calls and empties the list, so each expectation sees only what happened since
    // the last one.
    std::vector<std::string> Take() { return std::exchange(m_Calls, {}); }

    std::vector<std::string> m_Calls;
    GxTestLogCapture m_Log;
};

using Calls = std::vector<std::string>;

TEST_F(VosStateMachineTest, ChangesLeaveAndEnterByName) {
    VosStateMachine<SeqVosBase> machine(nullptr);
    ASSERT_TRUE(machine.AddState(std::make_unique<RecordingState>("a"), u"A"));
    ASSERT_TRUE(machine.AddState(std::make_unique<RecordingState>("b"), u"StateCardSelect"));
    EXPECT_EQ(machine.GetCurrentStateName(), u"");
    EXPECT_EQ(machine.FindState(u"A")->GetStateName(), u"A");
    // Names are matched by case.
    EXPECT_EQ(machine.FindState(u"a"), nullptr);

    machine.ChangeState(u"StateCardSelect");
    EXPECT_EQ(Take(), (Calls{"b.Enter"}));  // the first change leaves nothing
    machine.ChangeState(u"Nowhere");
    // An unknown name still leaves the current state, and the machine is then in none; the name
    // left is kept as the previous one.
    EXPECT_EQ(Take(), (Calls{"b.Leave"}));
    EXPECT_EQ(machine.GetCurrentStateName(), u"");
    EXPECT_EQ(machine.GetPreviousStateName(), u"StateCardSelect");
    EXPECT_TRUE(m_Log.HasError(u"VosStateMachine::ChangeState/unknown state[Nowhere]"));

    // A change to the current state leaves and enters it, and the machine goes on changing.
    machine.ChangeState(u"A");
    machine.ChangeState(u"A");
    EXPECT_EQ(Take(), (Calls{"a.Enter", "a.Leave", "a.Enter"}));
    // A change from A to A makes A its own previous state.
    EXPECT_EQ(machine.GetPreviousStateName(), u"A");
    machine.ChangeState(u"StateCardSelect");
    EXPECT_EQ(Take(), (Calls{"a.Leave", "b.Enter"}));
    EXPECT_EQ(machine.GetCurrentStateName(), u"StateCardSelect");
    EXPECT_EQ(machine.GetPreviousStateName(), u"A");

    // The machine's own name is apart from its states: no state called StateTurnEnd was added
    // here.
    machine.SetName(u"StateTurnEnd");
    EXPECT_EQ(machine.GetName(), u"StateTurnEnd");
}

TEST_F(VosStateMachineTest, ATakenNameKeepsItsFirstStateAndDeletesTheSecond) {
    // Declared outside the inner block so that they can be read once the machine has been
    // destroyed.
    bool firstGone = false, secondGone = false;
    {
        VosStateMachine<SeqVosBase> machine(nullptr);
        ASSERT_TRUE(machine.AddState(std::make_unique<RecordingState>("first", &firstGone), u"A"));
        auto second = std::make_unique<RecordingState>("second", &secondGone);
        EXPECT_FALSE(machine.AddState(std::move(second), u"A"));
        // Ownership passed into the call, so the refused state is destroyed there and not handed
        // back.
        EXPECT_TRUE(secondGone);
        EXPECT_TRUE(m_Log.HasError(u"VosStateMachine::AddState/state name already registered[A]"));
        machine.ChangeState(u"A");
        EXPECT_EQ(Take(), (Calls{"first.Enter"}));
        EXPECT_FALSE(firstGone);
    }
    EXPECT_TRUE(firstGone);  // the machine owns its states
}

TEST_F(VosStateMachineTest, BattleStatesStepTheirPhasesAndStartThemAfresh) {
    PhasedState state;
    state.Execute();  // no phase yet: nothing
    EXPECT_TRUE(Take().empty());
    // Without a nested machine all three calls must do nothing, rather than reach through the null
    // pointer.
    BattleStateBase plain(nullptr);
    plain.Enter();
    plain.Execute();
    plain.Leave();

    state.m_pStateMachine->ChangeState(u"Phase1");
    state.Execute();
    state.m_pStateMachine->ChangeState(u"Phase2");
    // Phase2 is entered but has no Execute in the list, because the state was not stepped after
    // the change.
    EXPECT_EQ(Take(), (Calls{"p1.Enter", "p1.Execute", "p1.Leave", "p2.Enter"}));
    // Entering the state again clears its phases without leaving the old one.
    state.Enter();
    EXPECT_EQ(state.m_pStateMachine->GetCurrentStateName(), u"");
    EXPECT_EQ(state.m_pStateMachine->GetPreviousStateName(), u"");
    state.Execute();
    state.m_pStateMachine->ChangeState(u"Phase1");
    // A lone p1.Enter shows three things: Phase2 was not left, the Execute with no current phase
    // ran nothing, and Phase1 could be entered again.
    EXPECT_EQ(Take(), (Calls{"p1.Enter"}));
}

class VosNextStateTest : public VosCardTestBase {};

// The rows pin down the order of the tests. The leader, the spell and the trap all come with a
// double attack on offer, and still go to their own states; the guardian rows then show that a
// double attack goes before a chosen skill, and a chosen skill before the passive ones.
TEST_F(VosNextStateTest, TheSelectedCardsKindAndTheBattlesAnswersPickTheNextState) {
    Card(1, u"knight", kVosCardGuardian);
    Card(2, u"fire", kVosCardSpell);
    Card(3, u"snare", kVosCardTrap);
    const struct {
        int32_t card;
        bool leader;
        bool doubleAttack;
        int32_t skill;
        const GxWChar* next;
    } rows[] = {
        {1, true, true, 0, u"StateUseSkill"},  // a leader, even on a guardian row
        {2, false, true, 1, u"StateUseSpell"},
        {3, false, true, 1, u"StateSetTrap"},
        {1, false, true, 1, u"StateJudgeDoubleAtk"},
        {1, false, false, 2, u"StateUseSkill"},
        {1, false, false, 0, u"StateJudgeUsePassiveSkill"},
    };
    for (const auto& row : rows) {
        auto card = Make(row.card, 1, row.leader);
        EXPECT_EQ(VosNextStateForCard(*card, row.doubleAttack, row.skill), row.next)
            << row.card << " " << row.leader << " " << row.doubleAttack << " " << row.skill;
    }
}

}  // namespace
