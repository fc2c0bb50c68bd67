// The battle tutorials: the window's messages and the mask they leave, the
// step of the shown page, entries shown at state changes, and the navigation
// buttons of tutorial and ordinary battles.
#include <gtest/gtest.h>

#include <functional>
#include <span>
#include <utility>

#include "core/system_overlay.h"
#include "core/task_message.h"
#include "game/battle/battle_state_base.h"
#include "game/battle/seq_vos_battle.h"
#include "game/battle/vos_battle_test_fixture.h"
#include "game/battle/vos_card_param.h"
#include "game/battle/vos_task_battle_card.h"
#include "game/battle/vos_user_data.h"
#include "scenes/savedata/user_data.h"
#include "scenes/system/seq_system.h"
#include "support/game/battle/vos_battle_layout_fixture.h"
#include "support/scenes/system/seq_system_test_fixture.h"
#include "ui/ui_button.h"

namespace {

class TutorialStandInState : public BattleStateBase {
public:
    using BattleStateBase::BattleStateBase;
    void Enter() override {}
    void Execute() override {}
    void Leave() override {}
};

constexpr int64_t kOpened = 1;
constexpr int64_t kClosed = 2;
constexpr int64_t kNextPage = 3;
constexpr int64_t kPreviousPage = 4;

uint32_t Bits(std::initializer_list<int32_t> bits) {
    uint32_t word = 0;
    for (int32_t bit : bits) word |= 1u << bit;
    return word;
}

// An entry's message and the bits of the mask it sets and clears.
struct TutorialMaskRow {
    const GxWChar* name;
    int64_t kind;
    uint32_t set;
    uint32_t cleared;
};

class SeqVosBattleTutorialTest : public VosBattleTestBase {
protected:
    SeqVosBattleTutorialTest() : m_Layouts(m_World) {
        m_Battle = VosRebuildBattleScene(m_Battle, m_World.root);
        m_Battle->SetStaging(&m_Staging);
        m_Battle->SetCrtRandom(&m_Crt);
        m_Overlay = new GxFakeOverlay(m_World.root, m_Journal);
        MakeFullDecks(kVosEditDeck);  // a tutorial battle plays deck 11
        Params().m_BattleKind = 3;
        m_Battle->InitBattle();
        m_Journal.clear();
    }
    static VosUserDataBattleParam& Params() { return VosGetUserData().m_BattleParam; }
    // An entry of the battle parameters with one page per step number.
    static void Register(const GxWString& name, std::initializer_list<int32_t> steps) {
        for (int32_t step : steps) Params().AddBattleTutorialPage(step, name, u"page", u"", GxVector2());
    }
    void Send(int64_t kind, const GxWString& name, int64_t page = 0) {
        GxTaskMessage message;
        message.m_Kind = kind;
        message.m_Text = name;
        message.m_Value = page;
        EXPECT_EQ(m_Battle->OnMessage(&message), 0);
    }
    uint32_t Mask() const { return m_Battle->m_TutorialMask.m_Words[0]; }
    void SetMask(uint32_t low) {
        m_Battle->m_TutorialMask.m_Words[0] = low;
        m_Battle->m_TutorialMask.m_Words[1] = 0;
    }
    // Each row sent from an empty mask and from a full one, so sets and clears
    // both show; a closing is sent after its opening. `also` checks more of a row.
    void CheckMaskRows(std::span<const TutorialMaskRow> rows,
                       const std::function<void(const TutorialMaskRow&)>& also = {}) {
        for (const uint32_t start : {0u, 0x0FFFFFFFu}) {
            for (const TutorialMaskRow& row : rows) {
                SCOPED_TRACE(GxWideToUtf8(row.name) + " kind " + std::to_string(row.kind) + " from " +
                             std::to_string(start));
                if (row.kind == kClosed) Send(kOpened, row.name);
                SetMask(start);
                Send(row.kind, row.name);
                EXPECT_EQ(Mask(), (start & ~row.cleared) | row.set);
                if (also) also(row);
            }
        }
    }
    // The named states made stand-ins that do nothing on entry.
    void StandIn(std::initializer_list<const GxWChar*> names) {
        SeqVosBase::StateMachine& machine = *m_Battle->GetStateMachine();
        for (const GxWChar* name : names) {
            machine.RemoveState(name);
            machine.AddState(std::make_unique<TutorialStandInState>(m_Battle), name);
        }
    }
    GxTestCalls TakeJournal() { return std::exchange(m_Journal, {}); }
    bool Enabled(GxTaskUIButtonIs* button) const { return button != nullptr && button->IsEnabled(); }

    VosBattleLayoutScope m_Layouts;
    GxTestCalls m_Journal;
    GxFakeOverlay* m_Overlay = nullptr;
};

// ---- the window's messages ----

TEST_F(SeqVosBattleTutorialTest, EachBasicEntryChangesItsBitsOnOpeningAndClosing) {
    ASSERT_EQ(m_Battle->m_TutorialKind, 0);
    const TutorialMaskRow rows[] = {
        {u"Tutorial_Basic_DescField", kOpened, Bits({7, 0}), 0},
        {u"Tutorial_Basic_DescMenu_Atk", kOpened, Bits({20}), 0},
        {u"Tutorial_Basic_DescMenu_DoubleAtk", kOpened, Bits({11, 22}), 0},
        {u"Tutorial_Basic_DescMenu_Leader", kOpened, Bits({24}), 0},
        {u"Tutorial_Basic_AttackCard1", kOpened, Bits({3}), 0},
        {u"Tutorial_Basic_DamageGuardian", kOpened, Bits({1}), Bits({0})},
        {u"Tutorial_Basic_ShieldBreak", kOpened, Bits({2}), Bits({1})},
        {u"Tutorial_Basic_AttackCard3", kOpened, Bits({14}), 0},
        {u"Tutorial_Basic_TurnEnd", kOpened, Bits({9}), Bits({14, 2})},
        {u"Tutorial_Basic_TurnStart", kOpened, Bits({0}), Bits({9, 12})},
        {u"Tutorial_Basic_SummonGuardianAfter", kOpened, Bits({1, 20}), Bits({4, 13, 0})},
        {u"Tutorial_Basic_AttackCard_Leader", kOpened, Bits({5}), 0},
        {u"Tutorial_Basic_AttackCard_DyingGuardian", kOpened, Bits({8}), 0},
        {u"Tutorial_Basic_DeadGuardian", kOpened, 0, Bits({8})},
        {u"Tutorial_Basic_AttackCard2", kOpened, 0, 0},
        {u"Tutorial_Basic_DescMenu_Atk", kClosed, 0, Bits({20})},
        {u"Tutorial_Basic_DescMenu_DoubleAtk", kClosed, 0, Bits({22})},
        {u"Tutorial_Basic_DescMenu_Leader", kClosed, 0, Bits({24})},
        {u"Tutorial_Basic_SummonGuardianAfter", kClosed, Bits({3}), 0},
        {u"Tutorial_Basic_DescField", kClosed, 0, 0},
    };
    CheckMaskRows(rows, [this](const TutorialMaskRow& row) {
        EXPECT_EQ(m_Battle->m_TutorialMask.m_Words[1], 0u);
        EXPECT_EQ(m_Battle->m_TutorialName, row.name);
    });
}

TEST_F(SeqVosBattleTutorialTest, TheFieldEntryRebuildsTheTargetFilterAndTheEndLeavesItsExactMask) {
    m_Battle->m_TargetFilters[0].m_ClassMask = 0x77;  // stale: the rebuild clears it
    Send(kOpened, u"Tutorial_Basic_DescField");
    const VosTargetFilter& filter = m_Battle->m_TargetFilters[0];
    EXPECT_EQ(filter.m_CategoryMask, 1u) << "ready guardians of the player";
    EXPECT_EQ(filter.m_FieldSlotMask, 0x2u) << "field slot 1 only";
    EXPECT_EQ(filter.m_ClassMask, 0u);
    EXPECT_EQ(filter.m_HandMask, 0u);

    // Closing the last entry: the mask is exactly 9, 11, 12, 13 and 16.
    Send(kOpened, u"Tutorial_Basic_End");
    SetMask(0x0FFFFFFF);
    Send(kClosed, u"Tutorial_Basic_End");
    EXPECT_EQ(Mask(), 0x13A00u);
    EXPECT_TRUE(Enabled(m_Battle->GetWidgets().m_TurnEndButton)) << "bit 9 enables the turn end";
    // Every card of the player has acted: nothing is admitted, the turn end is suggested.
    m_Battle->m_IsTurnEndSuggested = false;
    for (int32_t position = 0; position < 4; ++position) {
        if (VosCardParam* card = BattleCard(position, 0)->m_pCardParam) card->m_ActionState = 2;
    }
    Send(kOpened, u"Tutorial_Basic_End");
    Send(kClosed, u"Tutorial_Basic_End");
    EXPECT_EQ(Mask(), 0x13A00u);
    EXPECT_TRUE(m_Battle->m_IsTurnEndSuggested);
}

TEST_F(SeqVosBattleTutorialTest, PageElevenOfTheTurnStartSetsBitFourAndPageTenClearsIt) {
    Send(kOpened, u"Tutorial_Basic_TurnStart");
    const uint32_t opened = Mask();
    Send(kNextPage, u"Tutorial_Basic_TurnStart", 11);
    EXPECT_EQ(Mask(), opened | Bits({4}));
    Send(kPreviousPage, u"Tutorial_Basic_TurnStart", 10);
    EXPECT_EQ(Mask(), opened);
    // Page 10 going forward, or page 11 of another entry, changes nothing.
    Send(kNextPage, u"Tutorial_Basic_TurnStart", 10);
    EXPECT_EQ(Mask(), opened);
    Send(kOpened, u"Tutorial_Basic_AttackCard2");
    Send(kNextPage, u"Tutorial_Basic_AttackCard2", 11);
    EXPECT_EQ(Mask(), opened);
    // The rule holds after any message, a kind the window never sends included.
    Send(kOpened, u"Tutorial_Basic_TurnStart");
    SetMask(0);
    Send(9, u"Tutorial_Basic_TurnStart", 11);
    EXPECT_EQ(Mask(), Bits({4}));
}

TEST_F(SeqVosBattleTutorialTest, AMessageWithAHighWordSetChangesNothing) {
    Register(u"Tutorial_Basic_DescField", {3, 4});
    m_Overlay->m_MiniWindow = m_Battle;
    m_Overlay->m_TutorialState = kGxTutorialStateOpen;
    Send(kOpened, u"Tutorial_Basic_TurnStart");
    SetMask(0);
    m_Battle->m_TutorialStep = 6;
    const struct {
        int64_t kind;
        int64_t page;
    } rows[] = {{kOpened | (int64_t{1} << 32), 0},
                {kClosed | (int64_t{1} << 40), 0},
                {kNextPage, 11 | (int64_t{1} << 32)},
                {kOpened, -1}};
    for (const auto& row : rows) {
        Send(row.kind, u"Tutorial_Basic_DescField", row.page);
        EXPECT_EQ(Mask(), 0u) << row.kind << " " << row.page;
        EXPECT_EQ(m_Battle->m_TutorialName, u"Tutorial_Basic_TurnStart");
        EXPECT_EQ(m_Battle->m_TutorialStep, 6);
    }
    EXPECT_FALSE(Params().FindBattleTutorial(u"Tutorial_Basic_DescField")->m_IsShown);
}

TEST_F(SeqVosBattleTutorialTest, EachAdvancedEntryChangesItsBitsAndTheSpecialEntryFillsTheGauge) {
    m_Battle->m_TutorialKind = 1;
    const TutorialMaskRow rows[] = {
        {u"Tutorial_Advance_DescHandCard", kOpened, Bits({7, 25}), 0},
        {u"Tutorial_Advance_DescSetTrap", kOpened, Bits({6, 26}), Bits({25})},
        {u"Tutorial_Advance_SetTrapAfter", kOpened, Bits({27, 9}), Bits({6, 26})},
        {u"Tutorial_Advance_DescUseTrap", kOpened, Bits({18}), 0},
        {u"Tutorial_Advance_UseTrapTargetSelect", kOpened, Bits({19}), 0},
        {u"Tutorial_Advance_DescUseSpecial", kOpened, Bits({10, 27}), Bits({9, 13})},
        {u"Tutorial_Advance_DescUseTrapAfter", kClosed, 0, Bits({19, 18})},
        {u"Tutorial_Advance_DescHandCard", kClosed, 0, 0},
        // The basic tutorial's entries mean nothing in the advanced one.
        {u"Tutorial_Basic_DescField", kOpened, 0, 0},
    };
    CheckMaskRows(rows);
    Send(kOpened, u"Tutorial_Advance_UseSpecialAfter");
    EXPECT_EQ(Mask(), 0x13E00u);
    EXPECT_EQ(m_Battle->m_TargetFilters[0].m_CategoryMask, Bits({0, 4, 10})) << "the player's usual choices";

    // The gauge is frozen in a tutorial until bit 10; the special entry fills
    // it on opening and again on closing.
    SetMask(0);
    m_Battle->SetSpecialGauge(0, 0, true);
    Send(kOpened, u"Tutorial_Advance_DescUseSpecial");
    EXPECT_EQ(m_Battle->m_SpecialGauge[0], 100);
    m_Battle->SetSpecialGauge(0, 0, true);
    Send(kClosed, u"Tutorial_Advance_DescUseSpecial");
    EXPECT_EQ(m_Battle->m_SpecialGauge[0], 100);
    EXPECT_EQ(m_Battle->m_SpecialGauge[1], 0);
}

// ---- steps and shown flags ----

TEST_F(SeqVosBattleTutorialTest, TheStepIsThePagesOwnAndAPageOutsideTheEntryKeepsIt) {
    Register(u"Tutorial_Basic_DescField", {3, 0, 7});
    m_Overlay->m_MiniWindow = m_Battle;
    m_Overlay->m_TutorialState = kGxTutorialStateOpen;
    Send(kOpened, u"Tutorial_Basic_DescField", 0);
    EXPECT_EQ(m_Battle->m_TutorialStep, 3);
    Send(kNextPage, u"Tutorial_Basic_DescField", 2);
    EXPECT_EQ(m_Battle->m_TutorialStep, 7);
    for (const int64_t page : {int64_t{3}, int64_t{1000000}, int64_t{0xFFFFFFFF}}) {
        Send(kNextPage, u"Tutorial_Basic_DescField", page);
        EXPECT_EQ(m_Battle->m_TutorialStep, 7) << page;
    }
    // An entry the parameters lack still changes the mask on opening, never a step.
    SetMask(0);
    Send(kOpened, u"Tutorial_Basic_AttackCard1", 0);
    EXPECT_EQ(Mask(), Bits({3}));
    Send(kNextPage, u"Tutorial_Basic_AttackCard1", 1);
    EXPECT_EQ(m_Battle->m_TutorialStep, 0);
    // Without the window's state no step is taken.
    Send(kOpened, u"Tutorial_Basic_DescField", 0);
    EXPECT_EQ(m_Battle->m_TutorialStep, 3);
    m_Overlay->m_TutorialState = 0;
    Send(kNextPage, u"Tutorial_Basic_DescField", 2);
    EXPECT_EQ(m_Battle->m_TutorialStep, 3);
}

TEST_F(SeqVosBattleTutorialTest, ClosingMarksTheEntryShownAndTheMarkOutlivesTheBattle) {
    Register(u"Tutorial_Basic_DescField", {1});
    Register(u"Tutorial_Basic_DamageGuardian", {1});
    Send(kOpened, u"Tutorial_Basic_DescField");
    // A close naming another entry, or none, marks nothing.
    Send(kClosed, u"Tutorial_Basic_DamageGuardian");
    Send(kClosed, u"");
    EXPECT_FALSE(Params().FindBattleTutorial(u"Tutorial_Basic_DescField")->m_IsShown);
    EXPECT_FALSE(Params().FindBattleTutorial(u"Tutorial_Basic_DamageGuardian")->m_IsShown);
    Send(kClosed, u"Tutorial_Basic_DescField");
    EXPECT_TRUE(Params().FindBattleTutorial(u"Tutorial_Basic_DescField")->m_IsShown);
    m_Battle->InitBattle();
    EXPECT_TRUE(Params().FindBattleTutorial(u"Tutorial_Basic_DescField")->m_IsShown);
}

// ---- entries shown at state changes ----

TEST_F(SeqVosBattleTutorialTest, AStateChangeShowsTheFirstFittingEntryOnceAndOnlyOnThePlayersTurn) {
    StandIn({u"StateCardSelect", u"StateActionSelect", u"StateTargetSelect", u"StateUseSkill",
             u"StateJudgeAction"});
    // Registered twice over, one page twice: still one window.
    Register(u"Tutorial_Basic_ShieldBreak", {1});
    Register(u"Tutorial_Basic_TurnEnd", {1, 1});
    Register(u"Tutorial_Basic_TurnEnd", {1});
    Register(u"Tutorial_Basic_DescMenu_DoubleAtk", {1});
    EXPECT_EQ(Params().FindBattleTutorial(u"Tutorial_Basic_TurnEnd")->m_Numbers.size(), 3u);
    // While the enemy acts the basic tutorial shows nothing.
    m_Battle->m_CurrentSide = 1;
    m_Battle->ChangeBattleState(u"StateCardSelect");
    EXPECT_EQ(TakeJournal(), GxTestCalls{});
    m_Battle->m_CurrentSide = 0;
    // The shield entry waits for bit 17; the turn end is next, in window position 2.
    m_Battle->ChangeBattleState(u"StateCardSelect");
    EXPECT_EQ(TakeJournal(), GxTestCalls{"OpenTutorial Tutorial_Basic_TurnEnd 400,500,13000"});
    Send(kOpened, u"Tutorial_Basic_TurnEnd");
    // While its window is open it does not open again.
    m_Battle->ChangeBattleState(u"StateCardSelect");
    EXPECT_EQ(TakeJournal(), GxTestCalls{});
    Send(kClosed, u"Tutorial_Basic_TurnEnd");
    m_Overlay->m_TutorialState = 0;
    m_Battle->ChangeBattleState(u"StateCardSelect");
    EXPECT_EQ(TakeJournal(), GxTestCalls{}) << "shown";
    m_Battle->m_TutorialMask.Set(17, true);
    m_Battle->ChangeBattleState(u"StateCardSelect");
    EXPECT_EQ(TakeJournal(), GxTestCalls{"OpenTutorial Tutorial_Basic_ShieldBreak 400,300,13000"});
    Params().FindBattleTutorial(u"Tutorial_Basic_ShieldBreak")->m_IsShown = true;
    m_Overlay->m_TutorialState = 0;
    m_Battle->ChangeBattleState(u"StateActionSelect");
    EXPECT_EQ(TakeJournal(), GxTestCalls{"OpenTutorial Tutorial_Basic_DescMenu_DoubleAtk 400,300,13000"});

    // A refused change shows nothing: the guardian's skill wants more mana than it has.
    m_Overlay->m_TutorialState = 0;
    Register(u"Tutorial_Basic_AttackCard1", {1});
    Skill(kAttackSkill, u"Strike").Cost = 5;
    GiveMana(0, 0);
    m_Battle->m_BattleManage.SetSelectTask(0, BattleCard(2, 0));
    m_Battle->m_SelectedSkillIndex = 0;
    m_Battle->ChangeBattleState(u"StateTargetSelect");
    EXPECT_EQ(TakeJournal(), GxTestCalls{});
    EXPECT_EQ(m_Battle->GetStateMachine()->GetCurrentStateName(), u"StateActionSelect");
    // A change that goes on (the side not acting uses a trap) shows the entry.
    m_Battle->m_SelectedSkillIndex = -1;
    m_Battle->m_BattleManage.SetSelectTask(0, nullptr);
    m_Battle->m_SelectFlags = kVosSelUseTrap;
    m_Battle->ChangeBattleState(u"StateTargetSelect");
    EXPECT_EQ(TakeJournal(), GxTestCalls{"OpenTutorial Tutorial_Basic_AttackCard1 400,300,13000"});
    EXPECT_EQ(m_Battle->GetStateMachine()->GetCurrentStateName(), u"StateTargetSelect");
    // A skill use without a skill goes to judging.
    m_Battle->m_SelectFlags = 0;
    m_Battle->ChangeBattleState(u"StateUseSkill");
    EXPECT_EQ(m_Battle->GetStateMachine()->GetCurrentStateName(), u"StateJudgeAction");
    EXPECT_EQ(TakeJournal(), GxTestCalls{});
    // Outside a tutorial battle nothing shows.
    m_Battle->m_IsTutorial = false;
    m_Battle->ChangeBattleState(u"StateCardSelect");
    EXPECT_EQ(TakeJournal(), GxTestCalls{});
}

TEST_F(SeqVosBattleTutorialTest, AdvancedTargetEntriesAlsoShowOnTheEnemysTurn) {
    StandIn({u"StateCardSelect", u"StateTargetSelect"});
    m_Battle->m_TutorialKind = 1;
    Register(u"Tutorial_Advance_UseTrapTargetSelect", {1});
    Register(u"Tutorial_Advance_DescSpell", {1});
    m_Battle->m_CurrentSide = 1;
    m_Battle->ChangeBattleState(u"StateCardSelect");
    EXPECT_EQ(TakeJournal(), GxTestCalls{}) << "card selection is the player's only";
    // The player (the side not acting) chose to use a trap.
    m_Battle->m_IsManualInput = true;
    m_Battle->m_SelectFlags = kVosSelUseTrap;
    m_Battle->ChangeBattleState(u"StateTargetSelect");
    EXPECT_EQ(TakeJournal(), GxTestCalls{"OpenTutorial Tutorial_Advance_UseTrapTargetSelect 400,500,13000"});
    EXPECT_EQ(m_Battle->GetStateMachine()->GetCurrentStateName(), u"StateTargetSelect");
    m_Overlay->m_TutorialState = 0;
    m_Battle->m_CurrentSide = 0;
    m_Battle->m_SelectFlags = 0;
    m_Battle->ChangeBattleState(u"StateCardSelect");
    EXPECT_EQ(TakeJournal(), GxTestCalls{"OpenTutorial Tutorial_Advance_DescSpell 400,500,13000"});
}

// ---- navigation buttons ----

TEST_F(SeqVosBattleTutorialTest, NavigationButtonsFollowTheTutorialBitsAndOrdinaryBattlesEnableThem) {
    const SeqVosBattle::Widgets& w = m_Battle->GetWidgets();
    ASSERT_NE(w.m_AutoPlayButton, nullptr);
    // After the set-up of a tutorial: all five disabled.
    EXPECT_FALSE(Enabled(w.m_AutoPlayButton));
    EXPECT_FALSE(Enabled(w.m_EscapeButton));
    EXPECT_FALSE(Enabled(w.m_TurnEndButton));
    EXPECT_FALSE(Enabled(w.m_SpecialDetailButton[0]));
    EXPECT_FALSE(Enabled(w.m_SpecialDetailButton[1]));
    m_Battle->m_TutorialMask.Set(9, true);
    m_Battle->UpdateNaviButtons();
    EXPECT_TRUE(Enabled(w.m_TurnEndButton));
    EXPECT_FALSE(Enabled(w.m_SpecialDetailButton[0]));
    m_Battle->m_TutorialMask.Set(10, true);
    m_Battle->UpdateNaviButtons();
    EXPECT_TRUE(Enabled(w.m_SpecialDetailButton[0]));
    EXPECT_TRUE(Enabled(w.m_SpecialDetailButton[1]));
    EXPECT_FALSE(Enabled(w.m_AutoPlayButton));

    // Ordinary battles: detail, auto-play and turn end on; escape as the kind says.
    for (const int32_t kind : {2, 0}) {
        Params().m_BattleKind = kind;
        m_Battle->InitBattle();
        EXPECT_FALSE(m_Battle->m_IsTutorial);
        EXPECT_TRUE(Enabled(w.m_AutoPlayButton));
        EXPECT_TRUE(Enabled(w.m_TurnEndButton));
        EXPECT_TRUE(Enabled(w.m_SpecialDetailButton[0]));
        EXPECT_EQ(Enabled(w.m_EscapeButton), kind != 2) << kind;
        m_Battle->UpdateNaviButtons();
        EXPECT_EQ(Enabled(w.m_EscapeButton), kind != 2) << "left as the set-up set it";
    }
}

// ---- the system's own tutorial window ----

// The battle current in worker 0 under the system overlay with its real
// tutorial window: the pages, the messages and the modal level are the
// overlay's own.
class SeqVosBattleTutorialWindowTest : public SeqVosBattleTutorialTest {
protected:
    SeqVosBattleTutorialWindowTest() {
        m_World.core.SetUserData(std::make_unique<GxUserData>(m_World.core));
        GxEngineTables& tables = m_Layouts.Tables();
        DBUIModuleRecord* module = tables.m_UIModule.GetRecord(20);
        module->ID = 20;
        module->Name = u"miniwin";
        module->UIType = 11;
        tables.m_UIModule.AddNameMap(u"miniwin", 20);
        const struct {
            const GxWChar* parent;
            const GxWChar* module;
            const GxWChar* task;
        } rows[] = {{u"$TUTOROOT:SeqSystem", u"miniwin", u"$MINIWIN:SeqSystem"},
                    {u"$MINIWIN:SeqSystem", u"button", u"btn_mini_prev"},
                    {u"$MINIWIN:SeqSystem", u"button", u"btn_mini_next"},
                    {u"$MINIWIN:SeqSystem", u"button", u"btn_mini_close"}};
        int32_t id = 200;
        for (const auto& row : rows) {
            DBUILayoutRecord* record = tables.m_UILayout.GetRecord(id);
            record->ID = id++;
            record->ParentName = row.parent;
            record->ModuleName = row.module;
            record->TaskName = row.task;
            record->Create = 1;
            record->Visible = 1;
            record->Enabled = 1;
        }
        m_System = new SeqSystem(m_World.root);
        m_World.manager->SetSystemTask(m_System);
        m_System->SetSound(&m_Sound);
        m_World.MakeCurrent(0, m_Battle);
    }
    ~SeqVosBattleTutorialWindowTest() override {
        m_System->SetSound(nullptr);
        m_World.core.SetUserData(nullptr);
    }
    GxTutorialState& Window() {
        return dynamic_cast<GxUserData*>(m_World.core.GetUserData())->m_TutorialState;
    }

    GxTestOverlaySound m_Sound;
    SeqSystem* m_System = nullptr;
};

TEST_F(SeqVosBattleTutorialWindowTest, TheFieldEntryOpensAtTheFirstCardSelectionAndClosingMarksItShown) {
    // The pages as the script's built-in adds them: text, step, no picture.
    Params().AddBattleTutorialPage(3, u"Tutorial_Basic_DescField", u"This is the field.", u"", GxVector2());
    Params().AddBattleTutorialPage(4, u"Tutorial_Basic_DescField", u"Pick the middle guardian.", u"",
                                   GxVector2());
    Params().AddBattleTutorialPage(1, u"Tutorial_Basic_DamageGuardian", u"Later.", u"", GxVector2());
    m_Battle->InitBattle();
    m_Battle->ChangeBattleState(u"StateCardSelect");
    EXPECT_EQ(m_Battle->GetStateMachine()->GetCurrentStateName(), u"StateCardSelect");
    // The window opened with the entry's two pages and told the scene.
    ASSERT_EQ(Window().m_State, kGxTutorialStateOpen);
    EXPECT_EQ(Window().m_TutorialName, u"Tutorial_Basic_DescField");
    ASSERT_EQ(Window().m_MacroElements.size(), 2u);
    EXPECT_EQ(Window().m_MacroElements[1].m_Text, u"Pick the middle guardian.");
    EXPECT_EQ(Window().m_Pos.y, 100.0f) << "position mode 0";
    EXPECT_EQ(m_Battle->m_TutorialName, u"Tutorial_Basic_DescField");
    EXPECT_EQ(m_Battle->m_TutorialStep, 3);
    EXPECT_EQ(Mask(), Bits({7, 0}));
    // Only the guardian in field slot 1 may be chosen now.
    const VosTargetFilter& filter = m_Battle->m_TargetFilters[0];
    EXPECT_TRUE(m_Battle->CanTargetCard(BattleCard(2, 0), filter));
    for (const int32_t other : {0, 1, 3}) EXPECT_FALSE(m_Battle->CanTargetCard(BattleCard(other, 0), filter));
    // The next page's step; then the close marks the entry shown.
    ASSERT_TRUE(m_System->TutorialNextPage());
    EXPECT_EQ(m_Battle->m_TutorialStep, 4);
    EXPECT_FALSE(Params().FindBattleTutorial(u"Tutorial_Basic_DescField")->m_IsShown);
    m_System->CloseTutorial(true);
    EXPECT_TRUE(Params().FindBattleTutorial(u"Tutorial_Basic_DescField")->m_IsShown);
    EXPECT_FALSE(Params().FindBattleTutorial(u"Tutorial_Basic_DamageGuardian")->m_IsShown);
    EXPECT_EQ(Window().m_State, 0);
    EXPECT_EQ(m_World.ui->m_InputLevel, 0);
}

}  // namespace
