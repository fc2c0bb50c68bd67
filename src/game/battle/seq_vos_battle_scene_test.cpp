// The battle scene as a whole: the tree it builds from its layouts, its
// set-up of the widgets, the slides and windows, the per-step displays, and
// its answers to buttons, dialogs, mouse buttons and developer keys.
#include <gtest/gtest.h>

#include <cmath>

#include "core/task_layer.h"
#include "game/battle/battle_state_base.h"
#include "game/battle/seq_vos_battle.h"
#include "game/battle/vos_battle_test_fixture.h"
#include "game/battle/vos_user_data.h"
#include "scenes/savedata/user_data.h"
#include "support/foundation/log_capture.h"
#include "support/game/battle/vos_battle_layout_fixture.h"
#include "ui/ui_button.h"
#include "ui/ui_value_widgets.h"

namespace {

// A state without behaviour. The scene compares the current state by name, so a test can put it in
// any named state without the real one's Enter or Execute changing flags or cards.
class SceneStandInState : public BattleStateBase {
public:
    using BattleStateBase::BattleStateBase;
    void Enter() override {}
    void Execute() override {}
    void Leave() override {}
};

// Builds the scene over layouts a test can alter, and gives access to its widgets, sounds and
// states. The scene made by the base fixture is replaced in the constructor's body, when the
// layouts and the log capture already exist.
class SeqVosBattleSceneTest : public VosBattleTestBase {
protected:
    SeqVosBattleSceneTest() : m_Layouts(m_World) { Rebuild(); }

    // The scene built again over the current layouts.
    void Rebuild() {
        // The rebuilt scene is a new object without the test's doubles, so the staging recorder
        // and the random source are set again. Pointers to widgets taken before a rebuild must be
        // looked up anew.
        m_Battle = VosRebuildBattleScene(m_Battle, m_World.root);
        m_Battle->SetStaging(&m_Staging);
        m_Battle->SetCrtRandom(&m_Crt);
    }
    // Gives null both for a name that is not found and for a task that is no UI widget, since a
    // dynamic_cast of null is null.
    GxTaskUIBase* Widget(GxTaskFolder* folder, const GxWChar* name, int32_t index = 0) const {
        return dynamic_cast<GxTaskUIBase*>(folder->FindTaskLocal(name, index));
    }
    GxTaskUIBase* UI(const GxWChar* name, int32_t index = 0) const {
        return Widget(m_Battle->m_UIFolder, name, index);
    }
    GxTaskUIBase* Navi(const GxWChar* name) const {
        return Widget(m_Battle->GetWidgets().m_NaviWindow, name);
    }
    // Sends a button event from the widget; the handler's answer.
    int32_t Press(GxTaskUIBase* sender, int32_t value = 0) {
        GxUIEvent event;
        event.m_Sender = sender;
        event.m_Code = kUIEventLButtonDown;
        event.m_Value = value;
        return m_Battle->OnUIButtonEvent(sender, &event);
    }
    // Takes the sound numbers in the order they were played and empties the record, so the next
    // check sees just the sounds made after it. The second half of each entry, the sound ID, is
    // dropped.
    std::vector<int32_t> TakeSounds() {
        std::vector<int32_t> sounds;
        for (const auto& played : m_World.sound.m_Played) sounds.push_back(played.first);
        m_World.sound.m_Played.clear();
        return sounds;
    }
    // The named state made current through a stand-in that does nothing.
    void EnterState(const GxWChar* name) {
        SeqVosBase::StateMachine& machine = *m_Battle->GetStateMachine();
        machine.RemoveState(name);
        machine.AddState(std::make_unique<SceneStandInState>(m_Battle), name);
        machine.ChangeState(name);
    }

    VosBattleLayoutScope m_Layouts;
    GxTestLogCapture m_Log;
};

// ---- the tree ----

TEST_F(SeqVosBattleSceneTest, TheTreeHoldsItsFoldersCardsGaugesBarsAndMenuInOrder) {
    GxTaskBase* root = m_Battle->GetFirstChild();
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->GetTaskName(), u"$ROOT:SeqVosBattle");
    std::vector<GxWString> folders;
    for (GxTaskBase* child = root->GetFirstChild(); child != nullptr; child = child->GetNextSibling())
        folders.push_back(child->GetTaskName());
    // Without the drawing library's parts the input manager is a gap.
    const std::vector<GxWString> expected = {u"$VIEW:SeqVosBattle",        u"$CARD:SeqVosBattle",
                                             u"$UI:SeqVosBattle",          u"$EFFECT:SeqVosBattle",
                                             u"$EFFECT_ONCE:SeqVosBattle", u"$BGLAYER:SeqVosBattle",
                                             u"$UIINFO:SeqVosBattle",      u"$UIHELP:SeqVosBattle"};
    EXPECT_EQ(folders, expected);
    EXPECT_EQ(m_Battle->GetBGLayer()->GetOrderZ(), -10.0f);
    // The input manager missing from the folder list has to be reported as missing, and nothing
    // else may be.
    EXPECT_EQ(m_Battle->GetMissingWidgets(), std::vector<GxWString>{u"$BATMAN:SeqVosBattle"});

    // 3 trap zones, 4 battle cards, 30 deck cards a side, then the pop-up card.
    std::vector<std::string> cards;
    // Folds a run of equal names into one entry, so 30 deck cards become a single line. A group
    // split by other cards would show up twice and fail the comparison.
    for (GxTaskBase* child = m_Battle->m_CardFolder->GetFirstChild(); child != nullptr;
         child = child->GetNextSibling()) {
        if (cards.empty() || cards.back().rfind(GxWideToUtf8(child->GetTaskLocalName()), 0) != 0)
            cards.push_back(GxWideToUtf8(child->GetTaskLocalName()));
    }
    EXPECT_EQ(cards, (std::vector<std::string>{"vos_settrapcard_player", "vos_battlecard_player",
                                               "vos_deckcard_player", "vos_settrapcard_enemy",
                                               "vos_battlecard_enemy", "vos_deckcard_enemy",
                                               "vos_battle_popupcard"}));
    // Two sides with 3 + 4 + 30 cards make 74, and the pop-up card makes 75.
    EXPECT_EQ(m_Battle->m_CardFolder->GetChildCount(), 75);
    const struct {
        int32_t position;
        GxVector3 player;
    } battleCards[] = {{0, {0, 0, 145}}, {1, {-65, 0, 125}}, {2, {0, 0, 50}}, {3, {65, 0, 125}}};
    for (const auto& row : battleCards) {
        SCOPED_TRACE(row.position);
        // The enemy's board is the player's turned about the origin: position 1 stands at (-65, 0,
        // 125) for the player and at (65, 0, -125) for the enemy.
        EXPECT_EQ(BattleCard(row.position, 0)->GetPos(), row.player);
        EXPECT_EQ(BattleCard(row.position, 1)->GetPos(),
                  GxVector3(-row.player.x, -row.player.y, -row.player.z));
        // The slot index is one less than the position, which gives the leader at position 0 the
        // slot -1.
        EXPECT_EQ(BattleCard(row.position, 0)->m_SlotIndex, row.position - 1);
        EXPECT_EQ(BattleCard(row.position, 0)->m_DisplayState, kVosDisplayField);
    }
    for (int32_t i = 0; i < 3; ++i) {
        const GxVector3 player = m_Battle->GetSetTrapCardTask(0, i)->GetPos();
        // The trap zones lie slightly below the cards, which stand at height 0.
        EXPECT_FLOAT_EQ(player.y, -0.1f);
        EXPECT_FLOAT_EQ(m_Battle->GetSetTrapCardTask(1, i)->GetPos().y, -0.1f);
        // Each trap zone belongs to the guardian one position further on and lies 20 behind it:
        // zone 1 goes with position 2 at z 50 and so stands at 70.
        EXPECT_EQ(player.z, BattleCard(i + 1, 0)->GetPos().z + 20.0f);
    }
    // Index 29 is the last of the 30 deck cards. It and the pop-up card have to start paused, as
    // neither is on display yet.
    EXPECT_TRUE(m_Battle->GetDeckCardTask(0, 29)->IsPaused());
    EXPECT_TRUE(m_Battle->m_PopUpCard->IsPaused());
    EXPECT_EQ(m_Battle->m_PopUpCard->GetOrderZ(), 12000.0f);

    // The gauges on the side panels, one above them.
    for (int32_t side = 0; side < 2; ++side) {
        SCOPED_TRACE(side);
        GxTaskUIBase* panel = m_Battle->GetWidgets().m_InfoPanel[side];
        ASSERT_NE(panel, nullptr);
        EXPECT_EQ(Gauge(side).GetParent(), panel);
        EXPECT_EQ(Gauge(side).m_Pos, side == 0 ? GxVector3(840, 13, 0) : GxVector3(56, 13, 0));
        // Gauge and panel overlap, so the gauge's order is derived from the panel's and not
        // written as a fixed number.
        EXPECT_EQ(Gauge(side).m_DrawOrderZ, panel->GetOrderZ() + 1.0f);
        ASSERT_EQ(m_Battle->m_StatusWidgets[side].size(), 4u);
        for (int32_t i = 0; i < 4; ++i) {
            GxTaskUIBase* bar = m_Battle->m_StatusWidgets[side][i];
            ASSERT_NE(dynamic_cast<GxTaskUIHBarIs*>(bar), nullptr);
            EXPECT_EQ(bar->GetParent(), m_Battle->GetUIInfoFolder());
            EXPECT_EQ(bar->GetTaskLocalIndex(), i);
            EXPECT_EQ(bar->GetOrderZ(), 900.0f);
            EXPECT_TRUE(bar->IsPaused());
        }
    }
    // The buttons share one name and are told apart by local index, the same index the scene's
    // button handler uses to choose a skill or a flag.
    ASSERT_EQ(m_Battle->m_ActionMenuButtons.size(), 5u);
    for (int32_t i = 0; i < 5; ++i) {
        EXPECT_EQ(m_Battle->m_ActionMenuButtons[i], UI(u"vos_btn_actmenu", i));
        EXPECT_TRUE(m_Battle->m_ActionMenuButtons[i]->IsPaused());
    }
    // The panels of the layout are the battle's guardian-deck panels.
    EXPECT_EQ(m_Battle->m_GuardianDeckPanel[0], UI(u"vos_tip_guardiandeck_player"));
    EXPECT_EQ(m_Battle->m_GuardianDeckPanel[1], UI(u"vos_tip_guardiandeck_enemy"));
    EXPECT_TRUE(m_Battle->GetWidgets().m_BattleCondWindow->IsPaused());
    EXPECT_NE(m_Battle->GetWidgets().m_EscapeButton, nullptr);

    // States are reached by their names as strings, so a misspelt or forgotten registration would
    // not fail to compile. The list finds it here.
    const GxWChar* const states[] = {u"StateDuelStart",       u"StateDrawFirstCards",
                                     u"StatePlayerPhase",     u"StateEnemyPhase",
                                     u"StateTurnStart",       u"StateTurnEnd",
                                     u"StateCardSelect",      u"StateActionSelect",
                                     u"StateMoveGuardian",    u"StateReturnGuardian",
                                     u"StateSummonGuardian",  u"StateHandCardAction",
                                     u"StateTargetSelect",    u"StateJudgeDoubleAtk",
                                     u"StateUseSpell",        u"StateSetTrap",
                                     u"StateFightPhase",      u"StateUseTrap",
                                     u"StateUseSkill",        u"StateJudgeUseSacrifice",
                                     u"StateJudgeUseTrap",    u"StateJudgeUsePassiveSkill",
                                     u"StateUseSpecialPhase", u"StateEntireEffectField",
                                     u"StateJudgeAction",     u"StateResultPhase"};
    for (const GxWChar* state : states)
        EXPECT_NE(m_Battle->GetStateMachine()->FindState(state), nullptr) << GxWideToUtf8(state);
}

// A layout with gaps must cost one message and not the battle. Three widgets are dropped, one is
// given the wrong type, and then the usual path of set-up, updates, slides and presses is run over
// the holes.
TEST_F(SeqVosBattleSceneTest, MissingOrMistypedWidgetsAreReportedOnceAndTheBattleStillPlays) {
    m_Layouts.Drop(u"vos_tip_playerinfo");
    m_Layouts.Drop(u"vos_tip_guardiandeck_enemy");
    // The escape button still exists by name here but as a panel, so the scene has to check the
    // type and not merely whether something was found.
    m_Layouts.Retype(u"vos_btn_escape", u"panel");
    m_Layouts.Drop(u"vos_btn_actmenu");
    // Building the first scene may already have logged errors, so the test counts from this point
    // on.
    const size_t before = m_Log.Errors().size();
    Rebuild();
    ASSERT_EQ(m_Log.Errors().size(), before + 1);
    for (const char* name :
         {"vos_tip_playerinfo", "vos_tip_guardiandeck_enemy", "vos_btn_escape", "vos_btn_actmenu"}) {
        // The four names have to stand together in the last message, which goes with the count
        // having risen by one.
        EXPECT_NE(GxWideToUtf8(m_Log.Errors().back()).find(name), std::string::npos) << name;
    }
    // The rules' widgets exist all the same: the gauge on the info folder, a panel made.
    EXPECT_EQ(Gauge(0).GetParent(), m_Battle->GetUIInfoFolder());
    ASSERT_NE(m_Battle->m_GuardianDeckPanel[1], nullptr);
    MakeFullDecks();
    m_Battle->InitBattle();
    for (int32_t frame = 0; frame < 5; ++frame) m_Battle->Update(0, 16);
    m_Battle->SlideInBattleUI();
    m_Battle->SlideOutBattleUI(250, true, true);
    EXPECT_EQ(Press(UI(u"vos_btn_battleend_condition")), 1);
    // The right button reads the action menu's buttons, which this layout does not have, so the
    // call shows that the handler copes without them.
    EXPECT_EQ(m_Battle->OnMouseRightDown(GxVector2(), 0, false), 0);
    EXPECT_EQ(m_Log.Errors().size(), before + 1);  // nothing more per frame
}

// ---- set-up ----

TEST_F(SeqVosBattleSceneTest, SetUpWritesTheWindowTextsAndTheEscapeButtonByBattleKind) {
    MakeFullDecks();
    m_Battle->InitBattle();
    EXPECT_EQ(m_Battle->GetSpecialSkillWindow(0)->GetText(),
              u"|" + m_Tables->m_Skill.GetRecord(kSpecialSkill)->ShowName + u"|" +
                  m_Tables->m_Skill.GetRecord(kSpecialSkill)->Descript);
    EXPECT_TRUE(m_Battle->GetBattleCondWindow()->GetModalFlag());
    EXPECT_FALSE(m_Battle->GetBattleCondWindow()->GetText().empty());

    VosUserDataBattleParam& params = VosGetUserData().m_BattleParam;
    const struct {
        int32_t kind;
        bool allowEscape;
        bool enabled;
    } cases[] = {{2, true, false}, {1, false, false}, {1, true, true}, {0, false, true}, {4, false, true}};
    // Kind 1 follows the encounter's permission, kind 2 stays disabled even with it, and kinds 0
    // and 4 are enabled without it. InitBattle runs again for each row, since the button is set
    // there and not when the parameters change.
    for (const auto& c : cases) {
        params.m_BattleKind = c.kind;
        params.m_EncountInfo.m_IsAllowEscape = c.allowEscape;
        m_Battle->InitBattle();
        EXPECT_EQ(m_Battle->GetWidgets().m_EscapeButton->IsEnabled(), c.enabled) << c.kind << c.allowEscape;
    }
}

// ---- slides and windows ----

TEST_F(SeqVosBattleSceneTest, SlidesMoveTheirWidgetsAlongXOnlyInTime) {
    m_Battle->SlideInBattleUI();
    GxTaskUIBase* navi = UI(u"vos_tip_navi_window");
    // Mode 3 after half the time: 0.5^2.6 of the way.
    navi->RunActions(0, 125);
    EXPECT_NEAR(navi->GetPos().x, 1780.0f + (960.0f - 1780.0f) * std::pow(0.5f, 2.6f), 0.5f);
    EXPECT_EQ(navi->GetPos().y, 20.0f);
    const struct {
        const GxWChar* name;
        float x;
    } rest[] = {{u"vos_tip_guardiandeck_player", 6},
                {u"vos_tip_navi_window", 960},
                {u"vos_tip_guardiandeck_enemy", 958},
                {u"vos_btn_battleend_condition", 1084}};
    for (const auto& r : rest) {
        // The navigation window has already run for 125, so this step goes beyond its end. It must
        // stop exactly at its rest position.
        UI(r.name)->RunActions(0, 250);
        EXPECT_EQ(UI(r.name)->GetPos().x, r.x) << GxWideToUtf8(r.name);
    }
    // The action menu takes no part in the slide-in, so its first button must have no action
    // waiting.
    EXPECT_TRUE(UI(u"vos_btn_actmenu", 0)->IsActionIdle());
    // Resting places of the help tips in the order they stand in the help folder, which is why the
    // loop steps through siblings and table together.
    const float tips[] = {22, 7, 21};
    int32_t i = 0;
    for (GxTaskBase* tip = m_Battle->GetUIHelpFolder()->GetFirstChild(); tip != nullptr;
         tip = tip->GetNextSibling()) {
        auto* widget = dynamic_cast<GxTaskUIBase*>(tip);
        widget->RunActions(0, 250);
        EXPECT_EQ(widget->GetPos().x, tips[i++]);
    }

    // Out: the panels by side, then paused; the rest to 1780, still running; tips to -500.
    m_Battle->m_CurrentSide = 1;
    m_Battle->SlideOutBattleUI(250, true, false);
    for (const GxWChar* name : {u"vos_tip_navi_window", u"vos_btn_battleend_condition",
                                u"vos_tip_guardiandeck_player", u"vos_tip_guardiandeck_enemy"}) {
        // Finishes the waiting actions at once. The pause at the end of a panel's slide is among
        // them, so the running state can be checked straight away.
        UI(name)->FlushActions();
    }
    EXPECT_EQ(UI(u"vos_tip_navi_window")->GetPos().x, 1780.0f);
    EXPECT_TRUE(UI(u"vos_tip_navi_window")->IsRunning());
    EXPECT_EQ(UI(u"vos_tip_guardiandeck_player")->GetPos().x, -500.0f);
    EXPECT_TRUE(UI(u"vos_tip_guardiandeck_player")->IsPaused());
    EXPECT_EQ(UI(u"vos_tip_guardiandeck_enemy")->GetPos().x, 958.0f);  // the acting side's stays
    auto* help = dynamic_cast<GxTaskUIBase*>(m_Battle->GetUIHelpFolder()->GetFirstChild());
    help->RunActions(0, 250);
    EXPECT_EQ(help->GetPos().x, -500.0f);

    // This call names the side itself, so it also removes the panel the general slide-out had
    // spared. Sliding it in again has to wake the paused widget.
    m_Battle->SlideOutGuardianDeckPanel(1);
    UI(u"vos_tip_guardiandeck_enemy")->FlushActions();
    EXPECT_EQ(UI(u"vos_tip_guardiandeck_enemy")->GetPos().x, 1780.0f);
    EXPECT_TRUE(UI(u"vos_tip_guardiandeck_enemy")->IsPaused());
    m_Battle->SlideInGuardianDeckPanel(1);
    EXPECT_TRUE(UI(u"vos_tip_guardiandeck_enemy")->IsRunning());
}

// Follows the input level through two windows: each one opened raises it by one, and the window
// takes the level reached as its priority. The second window therefore stands at 2.
TEST_F(SeqVosBattleSceneTest, OpenWindowsHoldTheModalLevelUntilAClickClosesThem) {
    EXPECT_EQ(Press(Widget(m_Battle->GetWidgets().m_InfoPanel[0], u"vos_btn_spskill_detail_player")), 1);
    EXPECT_EQ(Press(Widget(m_Battle->GetWidgets().m_InfoPanel[1], u"vos_btn_spskill_detail_enemy")), 1);
    EXPECT_EQ(TakeSounds(), (std::vector<int32_t>{2, 2}));
    EXPECT_EQ(m_World.ui->m_InputLevel, 2);
    EXPECT_EQ(m_Battle->GetSpecialSkillWindow(1)->GetModalPriority(), 2);
    EXPECT_TRUE(m_Battle->GetSpecialSkillWindow(0)->IsRunning());
    // One click has to close both windows and give back both levels, from 2 to 0.
    EXPECT_EQ(m_Battle->OnMouseLeftDown(GxVector2(), 0, false), 0);
    EXPECT_EQ(m_World.ui->m_InputLevel, 0);
    EXPECT_TRUE(m_Battle->GetSpecialSkillWindow(0)->IsPaused());
    EXPECT_EQ(m_Battle->GetSpecialSkillWindow(1)->GetModalPriority(), 0);
    // A second click has nothing left to close and does not lower the level below 0.
    m_World.ui->m_InputLevel = 1;
    m_Battle->OnMouseLeftDown(GxVector2(), 0, false);
    EXPECT_EQ(m_World.ui->m_InputLevel, 1);
}

// A press that closes a window does only that: in the target selection the
// right button that closes the conditions' window does not also go back,
// nor does the left one ask auto-play to stop; the next presses do.
TEST_F(SeqVosBattleSceneTest, APressThatClosesAWindowDoesNothingElse) {
    EnterState(u"StateTargetSelect");
    m_Battle->m_IsManualInput = true;
    // Cleared so that the back flag can come from nowhere but the two presses below.
    m_Battle->m_SelectFlags = 0;
    EXPECT_EQ(Press(UI(u"vos_btn_battleend_condition")), 1);
    ASSERT_TRUE(m_Battle->IsInfoWindowOpen());
    m_Battle->OnMouseRightDown(GxVector2(), 0, false);
    EXPECT_FALSE(m_Battle->IsInfoWindowOpen());
    EXPECT_EQ(m_Battle->m_SelectFlags & kVosSelBack, 0u);
    // The same press again, now without a window in the way. With no target in slot 1 and nothing
    // else to cancel, it reaches the last branch and goes back.
    m_Battle->OnMouseRightDown(GxVector2(), 0, false);
    EXPECT_NE(m_Battle->m_SelectFlags & kVosSelBack, 0u);

    // The same rule for the left button, where the effect held back is the request to stop
    // auto-play.
    m_Battle->m_IsAutoPlay = true;
    EXPECT_EQ(Press(Widget(m_Battle->GetWidgets().m_InfoPanel[0], u"vos_btn_spskill_detail_player")), 1);
    m_Battle->OnMouseLeftDown(GxVector2(), 0, false);
    EXPECT_FALSE(m_Battle->IsInfoWindowOpen());
    EXPECT_FALSE(m_Battle->m_AutoPlayStopRequested);
    m_Battle->OnMouseLeftDown(GxVector2(), 0, false);
    EXPECT_TRUE(m_Battle->m_AutoPlayStopRequested);
}

// ---- per-step displays ----

TEST_F(SeqVosBattleSceneTest, ButtonsPulseAndTheSpecialSkillOpensOnlyAtAFullGaugeInCardSelection) {
    MakeFullDecks();
    m_Battle->InitBattle();
    auto* special = dynamic_cast<GxTaskUIButtonIs*>(m_Battle->GetWidgets().m_SpecialExecButton);
    auto* turnEnd = m_Battle->GetWidgets().m_TurnEndButton;
    EnterState(u"StateCardSelect");
    const struct {
        int32_t gauge;
        int32_t side;
        bool enabled;
    } cases[] = {{100, 0, true}, {99, 0, false}, {100, 1, false}};
    for (const auto& c : cases) {
        m_Battle->m_SpecialGauge[0] = c.gauge;
        m_Battle->m_CurrentSide = c.side;
        m_Battle->UpdateButtons();
        EXPECT_EQ(special->IsEnabled(), c.enabled) << c.gauge << " " << c.side;
    }
    m_Battle->m_CurrentSide = 0;
    m_Battle->m_SpecialGauge[0] = 100;
    m_Battle->m_IsTurnEndSuggested = true;
    m_Battle->m_FrameCount = 45;
    // The colour follows the enabling of the step before.
    m_Battle->UpdateButtons();
    m_Battle->UpdateButtons();
    const GxFColor pulse = turnEnd->GetVisual().m_Color1;
    EXPECT_NEAR(pulse.r, 0.3f, 1e-4f);
    EXPECT_NEAR(pulse.g, 0.3f, 1e-4f);
    EXPECT_NEAR(pulse.b, 0.1f, 1e-4f);
    EXPECT_EQ(pulse.a, 1.0f);
    EXPECT_NEAR(special->GetVisual().m_Color1.r, 0.3f, 1e-4f);
    m_Battle->m_IsTurnEndSuggested = false;
    m_Battle->UpdateButtons();
    // With the suggestion gone, one step is enough to take the colour back to 0.
    EXPECT_EQ(turnEnd->GetVisual().m_Color1.r, 0.0f);
    // Gauge and side still fulfil their conditions, so it is the state alone that disables the
    // button.
    EnterState(u"StateTargetSelect");
    m_Battle->UpdateButtons();
    EXPECT_FALSE(special->IsEnabled());
}

// The help text is worked out anew on each call from state, flags and selected skill. The test
// therefore changes one of them at a time and calls again without another set-up.
TEST_F(SeqVosBattleSceneTest, TheHelpTextFollowsTheStateAndTheSacrificeKind) {
    MakeFullDecks();
    m_Battle->InitBattle();
    GxTaskUIBase* help = m_Battle->GetWidgets().m_HelpWindow;
    EnterState(u"StateCardSelect");
    m_Battle->UpdateHelpText();
    EXPECT_EQ(help->GetText(), u"请选择行动");
    EnterState(u"StateTargetSelect");
    m_Battle->UpdateHelpText();
    EXPECT_EQ(help->GetText(), u"请选择目标");
    m_Battle->m_SelectFlags = kVosSelDoubleAttack;
    m_Battle->UpdateHelpText();
    EXPECT_EQ(help->GetText(), u"请选择进行追击的Warden");

    // A sacrifice of the leader's attack skill, by its SacrificeType.
    m_Battle->m_SelectFlags = kVosSelSacrifice;
    // The sacrifice text needs a selected skill. The leader in slot 0 together with skill index 0
    // makes it the attack skill whose record the loop below rewrites.
    m_Battle->m_BattleManage.SetSelectTask(0, BattleCard(0, 0));
    m_Battle->m_SelectedSkillIndex = 0;
    const struct {
        int32_t type;
        const char16_t* text;
    } cases[] = {{2, u"请选择要献祭的亡灵"}, {1, u"请选择要弃置的手牌"}, {3, u"请选择要弃置的手牌"}};
    for (const auto& c : cases) {
        // Changes the type in the skill table itself, so the next update reads it through the same
        // selection. Type 2 asks for a card on the field, while 1 and 3 share the text for the
        // hand.
        Skill(kAttackSkill, u"Strike").SacrificeType = c.type;
        m_Battle->UpdateHelpText();
        EXPECT_EQ(help->GetText(), c.text) << c.type;
    }
    // The sacrifice flag is still set, so an empty text shows that the state is looked at before
    // the flags.
    EnterState(u"StateFightPhase");
    m_Battle->UpdateHelpText();
    EXPECT_EQ(help->GetText(), u"");
}

// Tells the states apart by whether they need hand input. The entire-effect state shows the plate
// without it, card selection requires it, and the fight phase hides the plate even with it.
TEST_F(SeqVosBattleSceneTest, TheCardInfoPlateShowsByStateAndManualInput) {
    const struct {
        const GxWChar* state;
        bool manual;
        bool shown;
    } cases[] = {{u"StateEntireEffectField", false, true},
                 {u"StateCardSelect", true, true},
                 {u"StateTargetSelect", true, true},
                 {u"StateCardSelect", false, false},
                 {u"StateFightPhase", true, false}};
    for (const auto& c : cases) {
        EnterState(c.state);
        m_Battle->m_IsManualInput = c.manual;
        EXPECT_EQ(m_Battle->IsCardInfoShown(), c.shown) << GxWideToUtf8(c.state) << c.manual;
    }
}

}  // namespace

namespace {

// ---- buttons, dialogs, mouse and keys ----

using Calls = std::vector<std::string>;

// Adds a full battle and a recording overlay to the scene fixture. The staging calls and sounds of
// InitBattle are thrown away in the constructor, so the tests see only what their own events
// cause.
class SeqVosBattleInputTest : public SeqVosBattleSceneTest {
protected:
    SeqVosBattleInputTest() : m_Overlay(new GxFakeOverlay(m_World.root, m_Journal)) {
        MakeFullDecks();
        m_Battle->InitBattle();
        m_Staging.Take();
        TakeSounds();
    }
    // A button of the shared user dialog pressed while the named dialog is open.
    int32_t Answer(const GxWChar* dialog, const GxWChar* button) {
        m_Overlay->m_UserDialogOpen = true;
        m_Overlay->m_UserDialogID = dialog;
        auto* sender = new GxFakeWidget(m_Battle->GetUIHelpFolder(), nullptr, button, 0);
        const int32_t taken = Press(sender);
        // The sender hangs in the help folder like a real widget, so it is taken out again after
        // the press and the buttons do not pile up.
        sender->Kill();
        return taken;
    }
    GxTestCalls TakeJournal() { return std::exchange(m_Journal, {}); }

    // Declared before the overlay because members are initialised in order of declaration and the
    // overlay is given the journal when it is made.
    GxTestCalls m_Journal;
    GxFakeOverlay* m_Overlay;
};

// One row per button, with the flag, skill index, sounds and answer it must leave. Escape and the
// special skill also write outside these columns, so their effects are checked after the loop.
TEST_F(SeqVosBattleInputTest, ButtonsSetTheirChoicesWithTheirSoundsAndAnswers) {
    // The special-skill button is a child of the side panel, not of the UI folder, and so is
    // looked up there.
    GxTaskUIBase* info0 = m_Battle->GetWidgets().m_InfoPanel[0];
    const struct {
        GxTaskUIBase* sender;
        int32_t value;
        uint32_t flags;
        int32_t skill;
        std::vector<int32_t> sounds;
        int32_t taken;
    } rows[] = {
        {Widget(info0, u"vos_btn_spskill_exec"), 0, kVosSelSpecial, -1, {}, 1},
        {UI(u"vos_btn_actmenu", 0), 0, 0, 0, {0}, 0},
        {UI(u"vos_btn_actmenu", 1), 0, 0, 1, {0}, 0},
        {UI(u"vos_btn_actmenu", 2), 0, kVosSelMove, -1, {0}, 0},
        {UI(u"vos_btn_actmenu", 3), 0, kVosSelReturn, -1, {0}, 0},
        {UI(u"vos_btn_actmenu", 4), 0, kVosSelBack, -1, {1}, 0},
        {UI(u"vos_tip_guardiandeck_player"), 0, 0, -1, {}, 1},
        {UI(u"vos_tip_guardiandeck_player"), 7, 0, -1, {}, 1},
        {UI(u"vos_tip_guardiandeck_player"), -3, 0, -1, {}, 1},
        {Navi(u"vos_btn_escape"), 0, 0, -1, {0}, 1},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(GxWideToUtf8(row.sender->GetTaskLocalName()) + " " + std::to_string(row.value));
        // Flags and choices pile up over presses, so they are put back before each row. Otherwise
        // a flag from an earlier row would pass for the effect of the present one.
        m_Battle->m_SelectFlags = 0;
        m_Battle->m_SelectedSkillIndex = -1;
        m_Battle->m_SelectedDeckSlot = -1;
        EXPECT_EQ(Press(row.sender, row.value), row.taken);
        EXPECT_EQ(m_Battle->m_SelectFlags, row.flags);
        EXPECT_EQ(m_Battle->m_SelectedSkillIndex, row.skill);
        // The panel rows report 0, 7 and -3, which lie outside 1 to 6. They are taken with answer
        // 1 but must choose no slot.
        EXPECT_EQ(m_Battle->m_SelectedDeckSlot, -1);
        EXPECT_EQ(TakeSounds(), row.sounds);
    }
    EXPECT_EQ(m_Battle->m_BattleManage.FindSelectTask(0), BattleCard(0, 0));
    EXPECT_EQ(VosGetUserData().m_BattleParam.m_BattleResult, 3);
    // The result lives in the user data and not in the scene, so it is cleared by hand.
    VosGetUserData().m_BattleParam.m_BattleResult = 0;

    // A clickable slot of the panel is chosen with the decide sound.
    m_Battle->m_GuardianDeckPanel[0]->GetSlot(4)->m_IsClickable = true;
    EXPECT_EQ(Press(UI(u"vos_tip_guardiandeck_player"), 5), 1);
    EXPECT_EQ(m_Battle->m_SelectedDeckSlot, 4);
    EXPECT_EQ(TakeSounds(), std::vector<int32_t>{6});

    // Auto-play: the player's AI takes over and the UI slides away.
    EXPECT_EQ(Press(Navi(u"vos_btn_autoplay")), 1);
    EXPECT_FALSE(m_Battle->m_IsManualInput);
    EXPECT_TRUE(m_Battle->m_IsAutoPlay && m_Battle->m_IsPlayerTurn);
    EXPECT_EQ(m_Staging.TakeStarting("SlideOut"), Calls{"SlideOut 250 1 1"});

    // An event from a sender the scene does not know changes nothing.
    auto* stranger = new GxFakeWidget(m_Battle->GetUIHelpFolder(), nullptr, u"vos_btn_unknown", 0);
    m_Battle->m_SelectFlags = 0;
    EXPECT_EQ(Press(stranger), 0);
    EXPECT_EQ(m_Battle->m_SelectFlags, 0u);
}

// The turn count is 1 here. A limit of 1 therefore brings the warning, 3 does not, and -1 means no
// limit. The last row has the same limit of 1 but a suggested turn end, which skips dialog and
// warning together.
TEST_F(SeqVosBattleInputTest, TheTurnEndButtonAsksUnlessSuggestedAndWarnsOnTheLastLimitedTurn) {
    VosUserDataBattleParam& params = VosGetUserData().m_BattleParam;
    const struct {
        bool suggested;
        int32_t limit;
        const char* dialog;
        uint32_t flags;
    } cases[] = {
        {false, -1, "Dialog 3 SeqVosBattle_TURNEND 要结束回合吗？", 0},
        {false, 1, "Dialog 3 SeqVosBattle_TURNEND 要结束回合吗？|※结束回合的话会判为失败", 0},
        {false, 3, "Dialog 3 SeqVosBattle_TURNEND 要结束回合吗？", 0},
        {true, 1, nullptr, kVosSelTurnEnd},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.limit);
        params.m_TurnLimit = c.limit;
        m_Battle->m_IsTurnEndSuggested = c.suggested;
        m_Battle->m_SelectFlags = 0;
        EXPECT_EQ(Press(Navi(u"vos_btn_turnend")), 1);
        EXPECT_EQ(m_Staging.TakeStarting("Dialog"), c.dialog != nullptr ? Calls{c.dialog} : Calls{});
        EXPECT_EQ(m_Battle->m_SelectFlags, c.flags);
    }
    // Puts back the value for no limit, since the parameters belong to the user data and not to
    // the scene.
    params.m_TurnLimit = -1;
}

// The first part answers the dialogs by table, the second repeats the double attack and trap
// questions under the tutorial mask. The flags before the answer are chosen so that a no has
// something to clear.
TEST_F(SeqVosBattleInputTest, DialogAnswersSetTheirFlagsCloseAndRefuseUnderTheTutorial) {
    const struct {
        const GxWChar* dialog;
        const GxWChar* button;
        uint32_t before;
        uint32_t after;
        int32_t taken;
    } rows[] = {
        {u"SeqVosBattle_ERROR", u"btn_dlguser_ok", 0, 0, 1},
        {u"SeqVosBattle_TARGETERROR", u"btn_dlguser_ok", 0, 0, 1},
        {u"SeqVosBattle_SELECTDOUBLEATK", u"btn_dlguser_yes", 0, kVosSelDoubleAttack, 1},
        {u"SeqVosBattle_SELECTDOUBLEATK", u"btn_dlguser_no", kVosSelDoubleAttack, 0, 1},
        {u"SeqVosBattle_USETRAP", u"btn_dlguser_yes", 0, kVosSelUseTrap, 1},
        {u"SeqVosBattle_USETRAP", u"btn_dlguser_no", kVosSelUseTrap, 0, 1},
        {u"SeqVosBattle_CANCELDOUBLEATK", u"btn_dlguser_yes", 0, kVosSelSkipDoubleAttack, 1},
        {u"SeqVosBattle_CANCELDOUBLEATK", u"btn_dlguser_no", kVosSelSkipDoubleAttack, 0, 1},
        {u"SeqVosBattle_CANCELUSETRAP", u"btn_dlguser_yes", kVosSelUseTrap, kVosSelSkipTrap, 1},
        {u"SeqVosBattle_CANCELUSETRAP", u"btn_dlguser_no", kVosSelSkipTrap, 0, 1},
        {u"SeqVosBattle_TURNEND", u"btn_dlguser_yes", 0, kVosSelTurnEnd, 1},
        {u"SeqVosBattle_TURNEND", u"btn_dlguser_no", 0, 0, 1},
        {u"SeqVosBattle_RETURNGUARDIAN", u"btn_dlguser_no", 0, kVosSelBack, 0},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(GxWideToUtf8(row.dialog) + " " + GxWideToUtf8(row.button));
        m_Battle->m_SelectFlags = row.before;
        EXPECT_EQ(Answer(row.dialog, row.button), row.taken);
        EXPECT_EQ(m_Battle->m_SelectFlags, row.after);
        // Exactly one closing per answer and no tutorial window touched, as the tutorial is still
        // off.
        EXPECT_EQ(TakeJournal(), GxTestCalls{"CloseUser(sound)"});
    }
    EXPECT_EQ(m_Battle->m_SelectedDeckSlot, -1);

    // Without an open dialog, or with a dialog of another scene's name, nothing is taken.
    m_Battle->m_SelectFlags = 0;
    m_Overlay->m_UserDialogOpen = false;
    auto* yes = new GxFakeWidget(m_Battle->GetUIHelpFolder(), nullptr, u"btn_dlguser_yes", 0);
    EXPECT_EQ(Press(yes), 0);
    // A yes has the right button name but the wrong dialog. It must neither set a flag nor close
    // the other scene's dialog, hence the empty journal below.
    EXPECT_EQ(Answer(u"SeqOther_QUESTION", u"btn_dlguser_yes"), 0);
    EXPECT_EQ(m_Battle->m_SelectFlags, 0u);
    EXPECT_EQ(TakeJournal(), GxTestCalls{});

    // Under tutorial bit 8 a "yes" to the double attack is refused: the dialog stays,
    // and the hint page asks for the other answer.
    m_World.core.SetUserData(std::make_unique<GxUserData>(m_World.core));
    const auto lastHint = [&] {
        const auto& pages =
            dynamic_cast<GxUserData*>(m_World.core.GetUserData())->m_TutorialState.m_MacroElements;
        return pages.empty() ? GxWString() : pages.back().m_Text;
    };
    m_Battle->m_IsTutorial = true;
    m_Battle->m_TutorialMask.Set(8, true);
    EXPECT_EQ(Answer(u"SeqVosBattle_SELECTDOUBLEATK", u"btn_dlguser_yes"), 1);
    EXPECT_EQ(m_Battle->m_SelectFlags, 0u);
    EXPECT_EQ(TakeJournal(), GxTestCalls{"OpenTutorial Error_DoubleAtk 400,350,13000"});
    EXPECT_EQ(lastHint(), u"请选择NO按钮");
    // A "no" is refused only with bits 11 and 3 as well.
    EXPECT_EQ(Answer(u"SeqVosBattle_SELECTDOUBLEATK", u"btn_dlguser_no"), 1);
    EXPECT_EQ(TakeJournal(), (GxTestCalls{"CloseUser(sound)", "CloseTutorial(sound)"}));
    m_Battle->m_TutorialMask.Set(11, true);
    m_Battle->m_TutorialMask.Set(3, true);
    EXPECT_EQ(Answer(u"SeqVosBattle_SELECTDOUBLEATK", u"btn_dlguser_no"), 1);
    EXPECT_EQ(TakeJournal(), GxTestCalls{"OpenTutorial Error_DoubleAtk 400,350,13000"});
    EXPECT_EQ(lastHint(), u"请选择Yes按钮");
    m_Battle->m_TutorialMask.Set(18, true);
    EXPECT_EQ(Answer(u"SeqVosBattle_SELECTDOUBLEATK", u"btn_dlguser_yes"), 1);
    EXPECT_EQ(lastHint(), u"请选择NO按钮");
    // Throws away the record of the refusal just made, so the next comparison holds the trap's
    // window alone.
    TakeJournal();
    EXPECT_EQ(Answer(u"SeqVosBattle_USETRAP", u"btn_dlguser_no"), 1);
    EXPECT_EQ(TakeJournal(), GxTestCalls{"OpenTutorial Error_UseTrap 400,350,13000"});
    EXPECT_EQ(lastHint(), u"请选择Yes按钮");
    // A "yes" to the trap closes the tutorial window with the question; an
    // allowed "no" closes the question only.
    EXPECT_EQ(Answer(u"SeqVosBattle_USETRAP", u"btn_dlguser_yes"), 1);
    EXPECT_EQ(TakeJournal(), (GxTestCalls{"CloseUser(sound)", "CloseTutorial(sound)"}));
    m_Battle->m_TutorialMask.Set(18, false);
    EXPECT_EQ(Answer(u"SeqVosBattle_USETRAP", u"btn_dlguser_no"), 1);
    EXPECT_EQ(TakeJournal(), GxTestCalls{"CloseUser(sound)"});
    m_World.core.SetUserData(nullptr);
}

// Goes through the branches of the right click by filling and emptying selection slots. The state
// stays at target selection throughout, so the differences come from slots, flags and the overlay.
TEST_F(SeqVosBattleInputTest, RightClickInTargetSelectionAsksToCancelTheDoubleAttackOnlyWhileSlotTwoIsEmpty) {
    EnterState(u"StateTargetSelect");
    m_Battle->m_SelectFlags = kVosSelDoubleAttack;
    EXPECT_EQ(m_Battle->OnMouseRightDown(GxVector2(), 0, false), 0);
    EXPECT_EQ(m_Staging.TakeStarting("Dialog"),
              Calls{"Dialog 3 SeqVosBattle_CANCELDOUBLEATK 要取消追击吗？"});
    // With the partner and the target both chosen there is nothing to ask and no reason to go
    // back, so flags and dialogs stay unchanged.
    m_Battle->m_BattleManage.SetSelectTask(2, BattleCard(2, 0));
    m_Battle->m_BattleManage.SetSelectTask(1, BattleCard(1, 1));
    m_Battle->OnMouseRightDown(GxVector2(), 0, false);
    EXPECT_EQ(m_Staging.TakeStarting("Dialog"), Calls{});
    EXPECT_EQ(m_Battle->m_SelectFlags, kVosSelDoubleAttack);
    // No target yet and nothing else to cancel: back.
    m_Battle->m_BattleManage.SetSelectTask(1, nullptr);
    m_Battle->OnMouseRightDown(GxVector2(), 0, false);
    EXPECT_EQ(m_Battle->m_SelectFlags, kVosSelDoubleAttack | kVosSelBack);
    // The camera turned to a card turns home first.
    m_Battle->m_BattleManage.SetSelectTask(5, BattleCard(0, 1));
    m_Battle->OnMouseRightDown(GxVector2(), 0, false);
    EXPECT_EQ(m_Staging.TakeStarting("Camera"), Calls{"Camera -100 -20 -80"});
    // While the shared dialog is open the click is not the battle's.
    m_Overlay->m_UserDialogOpen = true;
    m_Battle->m_BattleManage.SetSelectTask(5, BattleCard(0, 1));
    m_Battle->OnMouseRightDown(GxVector2(), 0, false);
    EXPECT_EQ(m_Staging.TakeStarting("Camera"), Calls{});
    // An open action menu is closed by a right click.
    m_Overlay->m_UserDialogOpen = false;
    m_Battle->m_SelectFlags = 0;
    // A running menu button is enough to count as an open menu. Clearing the flags first matters,
    // because an empty target slot would also raise the back flag; the cancel sound is what proves
    // the menu's branch.
    m_Battle->m_ActionMenuButtons[2]->Resume();
    m_Battle->OnMouseRightDown(GxVector2(), 0, false);
    EXPECT_EQ(m_Battle->m_SelectFlags, kVosSelBack);
    EXPECT_EQ(TakeSounds(), std::vector<int32_t>{1});
}

// The same left click has two meanings, depending on auto-play. The test uses one enemy card in
// the pop-up for both, and changes the mode between them.
TEST_F(SeqVosBattleInputTest, ALeftClickAsksAutoPlayToStopAndByHandIsTheEnemySpellsClick) {
    m_Battle->m_IsAutoPlay = true;
    m_Battle->OnMouseLeftDown(GxVector2(), 0, false);
    EXPECT_TRUE(m_Battle->m_AutoPlayStopRequested);
    m_Battle->m_AutoPlayStopRequested = false;
    // Auto-play does not wait for the click after an enemy spell: a click
    // while the spell shows asks auto-play to stop.
    m_Config.m_EnableWaitClickUsingSpell = true;
    // The card must belong to side 1, as a card of the player's does not wait for a click.
    m_Battle->m_PopUpCard->m_pCardParam = m_Battle->GetDeckCardTask(1, 0)->m_pCardParam;
    m_Battle->m_WaitPopUpClick = true;
    EXPECT_FALSE(m_Battle->IsWaitClickAfterSpell());
    m_Battle->OnMouseLeftDown(GxVector2(), 0, false);
    EXPECT_TRUE(m_Battle->m_AutoPlayStopRequested);
    // By hand the enemy spell waits for its click: the click is the spell's.
    m_Battle->m_IsAutoPlay = false;
    m_Battle->m_AutoPlayStopRequested = false;
    // Set again because the click under auto-play has already ended the earlier wait.
    m_Battle->m_WaitPopUpClick = true;
    EXPECT_TRUE(m_Battle->IsWaitClickAfterSpell());
    m_Battle->OnMouseLeftDown(GxVector2(), 0, false);
    EXPECT_FALSE(m_Battle->m_AutoPlayStopRequested);
    EXPECT_FALSE(m_Battle->m_WaitPopUpClick);
    // The pop-up shares this card with a deck task, so the link is removed before the scene is
    // taken down.
    m_Battle->m_PopUpCard->m_pCardParam = nullptr;
}

// Each key is called directly on the scene, first with debug mode off to show that even key 0 does
// nothing then. Keys that act but return 0 are checked by their effect.
TEST_F(SeqVosBattleInputTest, DeveloperKeysActOnlyInDebugModeAndOnlyZeroIsConsumed) {
    m_Battle->m_IsManualInput = false;
    EXPECT_EQ(m_Battle->OnKeyDown('0', 0), 0);
    EXPECT_FALSE(m_Battle->m_IsManualInput);
    m_World.config->m_DebugModeFlag = true;
    EXPECT_EQ(m_Battle->OnKeyDown('0', 0), 1);
    EXPECT_TRUE(m_Battle->m_IsManualInput);
    EXPECT_EQ(m_Battle->OnKeyDown('1', 0), 0);
    EXPECT_EQ(VosGetUserData().m_BattleParam.m_BattleResult, 1);
    VosGetUserData().m_BattleParam.m_BattleResult = 0;
    EXPECT_EQ(m_Battle->OnKeyDown('4', 0), 0);
    // Key 4 adds 100, and the cap makes it exactly 100 whatever the gauge held before, as long as
    // that was not negative.
    EXPECT_EQ(m_Battle->m_SpecialGauge[0], 100);
    // Shields of the card under the cursor, never of a leader.
    VosCardParam* guardian = BattleCard(1, 0)->m_pCardParam;
    m_Battle->m_BattleManage.m_pHoverCard = BattleCard(1, 0);
    m_Battle->OnKeyDown('Z', 0);
    EXPECT_TRUE(guardian->m_ShieldAnimActive);
    m_Battle->m_BattleManage.m_pHoverCard = BattleCard(0, 0);
    m_Battle->OnKeyDown('Z', 0);
    EXPECT_FALSE(BattleCard(0, 0)->m_pCardParam->m_ShieldAnimActive);
    // C, V and B set the hovered card's damage to none, half and nine tenths
    // of its maximum hit points; with nothing hovered they do nothing.
    m_Battle->m_BattleManage.m_pHoverCard = BattleCard(1, 0);
    const int32_t maxHP = guardian->CalcMaxHP();
    ASSERT_GT(maxHP, 0);
    const struct {
        int32_t key;
        float ratio;
    } damageKeys[] = {{'V', 0.5f}, {'B', 0.9f}, {'C', 0.0f}};
    for (const auto& row : damageKeys) {
        m_Battle->OnKeyDown(row.key, 0);
        // The expected damage is cut to a whole number in the same way, from float to int. With a
        // maximum of 15, half is 7 and not 8.
        EXPECT_EQ(guardian->m_Damage, static_cast<int32_t>(static_cast<float>(maxHP) * row.ratio))
            << static_cast<char>(row.key);
    }
    // An arbitrary value that a stray write by key B would replace, so it shows that nothing was
    // touched without a hovered card.
    guardian->m_Damage = 7;
    m_Battle->m_BattleManage.m_pHoverCard = nullptr;
    m_Battle->OnKeyDown('B', 0);
    EXPECT_EQ(guardian->m_Damage, 7);
    m_Battle->OnKeyDown('P', 0);
    m_Battle->OnKeyDown(0x09, 0);
    // The mask is reduced to the two bits before comparing, so other categories already in the
    // filter do not matter.
    EXPECT_EQ(m_Battle->m_TargetFilters[1].m_CategoryMask & ((1u << 19) | (1u << 21)),
              (1u << 19) | (1u << 21));
    m_World.config->m_DebugModeFlag = false;
}

}  // namespace
