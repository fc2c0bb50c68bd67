/*
 * Builds one card battle's task tree, resets it for each duel and steps it, handing what is shown
 * to a staging object. Update swaps in the duel's own generator state and runs the logic steps; a
 * step judges defeats, takes UI events, lets the current state act, then moves draws and buttons
 * on. States are changed through ChangeBattleState, which can refuse a choice, undo it and stay.
 * InitBattle has to run before a duel's first step, because it fills the decks, places the cards
 * and takes the generator state the steps draw from. GetNextWake and OnFramesSlept let idle frames
 * be skipped without the counters falling behind.
 */
#include "game/battle/seq_vos_battle.h"

#include <algorithm>
#include <functional>
#include <utility>

#include "core/task_folder.h"
#include "core/task_layer.h"
#include "core/ui_widget_base.h"
#include "foundation/log.h"
#include "foundation/random.h"
#include "foundation/text_convert.h"
#include "game/battle/battle_states_field_effect.h"
#include "game/battle/battle_states_fight.h"
#include "game/battle/battle_states_flow.h"
#include "game/battle/battle_states_judge.h"
#include "game/battle/battle_states_select.h"
#include "game/battle/battle_states_skill.h"
#include "game/battle/battle_states_target.h"
#include "game/battle/vos_battle_helpers.h"
#include "game/battle/vos_battle_scene_parts.h"
#include "game/battle/vos_card_param.h"
#include "game/battle/vos_duel_log.h"
#include "game/battle/vos_mana_gauge.h"
#include "game/battle/vos_task_battle_card.h"
#include "game/battle/vos_user_data.h"
#include "game/battle/vos_user_settings.h"
#include "game/core/vos_tables.h"
#include "platform/sys/crt_random.h"
#include "ui/ui_button.h"

namespace {

constexpr int32_t kTrapZones = 3;
// Position 0 is the leader and positions 1 to 3 are field slots 0 to 2, so a battle card's slot
// index is its position minus 1.
constexpr int32_t kBattleCards = 4;

}  // namespace

// Null scene parts are allowed: the view folder then stays empty and the default headless staging
// serves, so the rules can run with nothing drawn. m_CardFolder must exist before BuildCardTasks,
// which makes its tasks inside it, and SetDuelLog can hook states only once the calls below have
// added them.
SeqVosBattle::SeqVosBattle(GxTaskBase* parent) : SeqVosBase(parent, u"SeqVosBattle") {
    VosBattleSceneParts* parts = VosGetBattleSceneParts();
    auto* root = new GxTaskFolder(this, u"$ROOT:SeqVosBattle", nullptr, 0);
    auto* view = new GxTaskFolder(root, u"$VIEW:SeqVosBattle", nullptr, 0);
    if (parts != nullptr) parts->BuildView(*this, *view);
    m_CardFolder = new GxTaskFolder(root, u"$CARD:SeqVosBattle", nullptr, 0);
    m_UIFolder = new GxTaskFolder(root, u"$UI:SeqVosBattle", nullptr, 0);
    m_InputManagerTask = parts != nullptr ? parts->BuildInputManager(*this, *root) : nullptr;
    // With parts, the drawing library may make the manager when it installs its view.
    if (m_InputManagerTask == nullptr && parts == nullptr) NoteMissingWidget(u"$BATMAN:SeqVosBattle");
    BuildCardTasks();
    m_EffectFolder = new GxTaskFolder(root, u"$EFFECT:SeqVosBattle", nullptr, 0);
    m_EffectOnceFolder = new GxTaskFolder(root, u"$EFFECT_ONCE:SeqVosBattle", nullptr, 0);
    m_BGLayer = new GxTaskLayer(root, u"$BGLAYER:SeqVosBattle", nullptr, 0);
    m_BGLayer->SetOrderZ(-10.0f);
    SetAcceptUIEventFlag(true);
    VosAddDuelFlowStates(*this);
    VosAddSelectStates(*this);
    VosAddTargetStates(*this);
    VosAddSkillStates(*this);
    VosAddJudgeStates(*this);
    VosAddFieldEffectStates(*this);
    VosAddFightStates(*this);
    BuildUI();
    for (auto& ai : m_DuelAI) ai = std::make_unique<VosDuelPlayerAI>(this);
    // The clock makes the voices differ from run to run until SeedVoices or SeedDuel sets them.
    // This state is separate from the rules' generators, so voice draws never shift a duel.
    GxMTSeed(GxRandomClockSeed(), m_VoiceRandom);
    m_RemoveQueue.reserve(8);
    // The card-information filter: guardians, leaders, set traps and hand cards of the player,
    // and the enemy's guardians and leader.
    m_TargetFilters[1].m_CategoryMask =
        (1u << 2) | (1u << 6) | (1u << 8) | (1u << 10) | (1u << 13) | (1u << 17);
}

SeqVosBattle::~SeqVosBattle() = default;

// The tasks are made once and reused by later duels, which InitBattle starts by resetting them.
// Each side gets 3 trap, 4 battle and 30 deck tasks, 37 in all, so both sides and the pop-up card
// make 75.
void SeqVosBattle::BuildCardTasks() {
    for (int32_t side = 0; side < kVosSides; ++side) {
        const GxWString trapName = VosGetSetTrapCardLayerName(side);
        for (int32_t i = 0; i < kTrapZones; ++i) {
            auto* card = VosCreateBattleCard(m_CardFolder, trapName.c_str(), i, this);
            card->m_DisplayState = kVosDisplayField;
            card->m_SlotIndex = i;
            card->SetPos(VosCalcSetTrapSlotPos(side, i));
        }
        const GxWString battleName = VosGetBattleCardLayerName(side);
        for (int32_t i = 0; i < kBattleCards; ++i) {
            auto* card = VosCreateBattleCard(m_CardFolder, battleName.c_str(), i, this);
            card->m_DisplayState = kVosDisplayField;
            // The leader at position 0 gets slot -1, outside the field slots, and position 3 gets
            // slot 2. The screen position below is still computed from i, not from the slot.
            card->m_SlotIndex = i - 1;
            card->SetPos(VosCalcFieldSlotPos(side, i));
        }
        const GxWString deckName = VosGetDeckCardLayerName(side);
        for (int32_t i = 0; i < kVosDeckCardTasks; ++i) {
            auto* card = VosCreateBattleCard(m_CardFolder, deckName.c_str(), i, this);
            // A deck card has no place on the board yet, so it gets no slot or position here and
            // waits paused.
            card->Pause();
        }
    }
    m_PopUpCard = VosCreateBattleCard(m_CardFolder, u"vos_battle_popupcard", 0, this);
    m_PopUpCard->m_IsPopUp = true;
    m_PopUpCard->SetOrderZ(12000.0f);
    m_PopUpCard->m_pBattleSeq = this;
    m_PopUpCard->Pause();
}

// m_pStaging is never left null, which is why its users call it without a test. A staging passed
// here is not owned and must outlive its use by the scene.
void SeqVosBattle::SetStaging(VosBattleStaging* staging) {
    m_pStaging = staging != nullptr ? staging : &m_HeadlessStaging;
}

void SeqVosBattle::AdoptStaging(std::unique_ptr<VosBattleStaging> staging) {
    // The pointer is switched before the old owned staging is destroyed by the move, so m_pStaging
    // never refers to a dead object. Adopting null falls back to the headless form and frees the
    // previous one.
    SetStaging(staging.get());
    m_pOwnedStaging = std::move(staging);
}

void SeqVosBattle::SeedVoices(uint32_t seed) {
    GxMTSeed(seed, m_VoiceRandom);
}

void SeqVosBattle::SetCrtRandom(GxSysCrtRandom* random) {
    m_pCrtRandom = random;
}

// Call this before InitBattle, which copies the shared state for the duel's steps; between updates
// of a running duel it would seed the shared state and not the copy. A seed given to SetRulesSeed
// takes precedence at the set-up.
void SeqVosBattle::SeedDuel(uint32_t seed) {
    GxMTSeed(seed, GxGetGlobalMTState());
    CrtRandom().Seed(seed);
    SeedVoices(seed);
}

void SeqVosBattle::SetDuelLog(VosDuelLog* log) {
    m_pDuelLog = log;
    // With a null log the hook is an empty function, so the same pass that installs the callbacks
    // also removes them. The stored callback keeps the kind pointer, which must therefore outlive
    // it, as the string literals passed below do.
    const auto hook = [this, log](const char* kind) -> std::function<void(const GxWString&)> {
        if (log == nullptr) return nullptr;
        return [this, kind](const GxWString& name) { LogDuel(kind + GxWideToUtf8(name)); };
    };
    GetStateMachine()->m_OnEnter = hook("state ");
    GetStateMachine()->ForEachState([&](const GxWString& /*name*/, VosStateBase<SeqVosBase>& state) {
        // Some states run a phase machine of their own; its changes do not pass through the outer
        // machine's hook, so it needs one too. States without such a machine are passed over.
        auto* withPhases = dynamic_cast<BattleStateBase*>(&state);
        if (withPhases != nullptr && withPhases->m_pStateMachine != nullptr)
            withPhases->m_pStateMachine->m_OnEnter = hook("phase ");
    });
    if (log != nullptr) log->Observe(*this);
}

void SeqVosBattle::LogDuel(const std::string& line) {
    if (m_pDuelLog != nullptr) m_pDuelLog->Add(line);
}

// Writes one line: side, decision, main and follow-up action, then the selection as it stands at
// the call. It has to be called after the AI has made its selection; skill=-1 or deck=-1 means
// none is chosen.
void SeqVosBattle::LogAIDecision(int32_t side, const char* decision) {
    if (m_pDuelLog == nullptr) return;
    const VosDuelPlayerAI& ai = *m_DuelAI[side != 0 ? 1 : 0];
    std::string line = std::string("ai ") + VosDuelLog::SideName(side) + " " + decision + " " +
                       GxWideToUtf8(VosAIActionName(ai.m_MainAction)) + " " +
                       GxWideToUtf8(VosAIActionName(ai.m_FollowUpAction)) +
                       " skill=" + std::to_string(m_SelectedSkillIndex) +
                       " deck=" + std::to_string(m_SelectedDeckSlot) + " slots=";
    for (int32_t slot = 0; slot < kVosSelectSlots; ++slot)
        line += (slot == 0 ? "" : ",") + VosDuelLog::TaskName(m_BattleManage.FindSelectTask(slot));
    m_pDuelLog->Add(line);
}

// Resolved at each call, so a generator lent or taken back by SetCrtRandom counts from the next
// draw; null means the process-wide one.
GxSysCrtRandom& SeqVosBattle::CrtRandom() const {
    return m_pCrtRandom != nullptr ? *m_pCrtRandom : GxSysGlobalCrtRandom();
}

// Held at 1 or more so that callers can divide by it. Update loops on the raw setting instead, so
// a setting of 0 runs no logic step although this returns 1.
int32_t SeqVosBattle::GetBattleSpeed() {
    return std::max(1, VosGetUserConfig().m_Battle_GameSpeed);
}

int32_t SeqVosBattle::Update(int32_t /*step*/, int64_t /*elapsed*/) {
    CountUpdate();
    m_pStaging->UpdateStatusBarPositions();
    // The rules draw from the shared generator, which the system scene moves
    // on once a frame: its steps run with the duel's own state of it, taken
    // at the set-up, so what a duel draws follows from its start and its
    // steps, not from the frames that went by (loads, a cursor at rest).
    std::swap(GxGetGlobalMTState(), m_RulesRandom);
    // The setting is read again before every step: a state may change it.
    for (int32_t i = 0; i < VosGetUserConfig().m_Battle_GameSpeed; ++i) UpdateStep();
    // Gives the shared state back and keeps the duel's advanced state for the next update. Leaving
    // the function between the two swaps would leave the states exchanged.
    std::swap(GxGetGlobalMTState(), m_RulesRandom);
    // The wait counters rise once per update, not per step: at speed 3 a frame runs three steps
    // but adds 1 here, so a higher speed does not shorten waits counted in frames.
    for (auto& ai : m_DuelAI) ++ai->m_WaitCount;
    ++m_FrameCount;
    return 0;
}

// Looks for anything that would move on without the player and stays awake if it finds it;
// sleeping until input is the last resort. Anything new that advances by itself in an update needs
// a test here, or it would stand still until the next input.
int64_t SeqVosBattle::GetNextWake(int64_t /*frameUs*/) const {
    constexpr int64_t kAwake = kGxTaskWakeEveryFrame;
    if (FolderWake() == kAwake || IsTransiting()) return kAwake;
    const StateMachine* machine = GetStateMachine();
    if (machine == nullptr || m_IsTutorial) return kAwake;
    // Two waits on the player: the card selection, and an enemy's spell shown
    // until the player clicks (its phase only looks for the click; the spell
    // stays chosen meanwhile).
    if (!IsWaitClickAfterSpell()) {
        if (machine->GetCurrentStateName() != u"StateCardSelect") return kAwake;
        // The scene may sleep in card selection only when the choice is the player's by hand;
        // auto-play and the enemy's turn are driven by steps, not by input.
        if (!m_IsManualInput || m_IsAutoPlay || m_CurrentSide != 0 || m_WaitPopUpClick) return kAwake;
        // A choice made is carried out at the next step.
        if (m_SelectFlags != 0 || m_SelectedDeckSlot != -1 || m_BattleManage.FindSelectTask(0) != nullptr)
            return kAwake;
    }
    // A set result and queued removals are both dealt with by UpdateBattleJudge, which runs only
    // inside a step.
    if (VosGetUserData().m_BattleParam.m_BattleResult != 0 || !m_RemoveQueue.empty()) return kAwake;
    if (!AreEffectsIdle() || !AreOnceEffectsIdle() || HasPendingDamage() || HasPendingShieldBreak() ||
        IsDrawingCards())
        return kAwake;
    // Counts still owed are looked at as well as running draws, since UpdateCardDraw needs further
    // steps to work them off.
    for (int32_t side = 0; side < kVosSides; ++side) {
        if (m_PendingDraw[side] > 0 || m_PendingTrashReturn[side] > 0) return kAwake;
    }
    // The pulses of the turn-end and special-skill buttons (UpdateButtons).
    const GxTaskUIButtonIs* turnEnd = m_Widgets.m_TurnEndButton;
    const GxTaskUIButtonIs* special = m_Widgets.m_SpecialExecButton;
    // The turn-end button pulses only while ending the turn is suggested, the special-skill button
    // whenever it is enabled. A null widget cannot pulse and does not keep the scene awake.
    if ((m_IsTurnEndSuggested && turnEnd != nullptr && turnEnd->IsEnabled()) ||
        (special != nullptr && special->IsEnabled()))
        return kAwake;
    return kGxTaskWakeOnInput;
}

// Makes up what the skipped updates would have counted. A sleep of 10 updates at speed 2 adds 10
// to the frame count and the AI counters but 20 to the draw timers, as UpdateCardDraw runs once
// per logic step.
void SeqVosBattle::OnFramesSlept(int32_t /*frames*/, int32_t steps, int64_t /*us*/) {
    // The floor is 0, not the 1 of GetBattleSpeed, because Update runs no step at a setting of 0
    // or less and the draw timers must not gain any then.
    const int32_t speed = std::max(0, VosGetUserConfig().m_Battle_GameSpeed);
    for (auto& ai : m_DuelAI) ai->m_WaitCount += steps;
    m_FrameCount += steps;
    for (int32_t side = 0; side < kVosSides; ++side) m_DrawTimer[side] += steps * speed;
}

// The judge comes first, so a defeat or result left by the previous step is settled before a state
// acts on it. The transition test follows the events so that a transition begun by one of them
// already holds the state back.
void SeqVosBattle::UpdateStep() {
    UpdateBattleJudge();
    ProcessUIEvents(nullptr);
    if (!IsTransiting()) ExecuteCurrentState();
    UpdateHelpText();
    UpdateCardDraw();
    m_pStaging->ShowCardInfo(IsCardInfoShown());
    UpdateButtons();
    // Observed last, so the log sees the whole outcome of the step, draws included.
    if (m_pDuelLog != nullptr) m_pDuelLog->Observe(*this);
}

// Resets the scene for a new duel while keeping the tasks built by the constructor. Much of the
// order is binding: generators before the shuffles, decks before deck counts and battle cards,
// flags before the navigation buttons.
void SeqVosBattle::InitBattle() {
    VosUserDataBattleParam& params = VosGetUserData().m_BattleParam;
    ResetCardTasks();
    m_IsManualInput = true;
    m_DeckIndex = params.m_BattleUseDeck;
    if (m_DeckIndex < 0 || m_DeckIndex > 9) {
        // Decks 10 and 11 are the enemy's and the editor's, and an index
        // past the card's deck entries would read nothing.
        GxPrintError(u"%s/%s[%d]", u"SeqVosBattle::InitBattle", u"deck index out of range", m_DeckIndex);
        m_DeckIndex = 0;
    }
    m_TurnCount = 1;
    m_TutorialStep = 0;
    // Must precede SetupDeck, whose shuffle draws from CrtRandom. With a seed both rule generators
    // restart from it; without one the duel copies the shared state as it stands and the 15-bit
    // generator simply runs on.
    if (m_RulesSeed) {
        GxMTSeed(*m_RulesSeed, m_RulesRandom);
        CrtRandom().Seed(*m_RulesSeed);
    } else {
        m_RulesRandom = GxGetGlobalMTState();
    }
    m_pStaging->SetupBattleCamera();
    m_IsTutorial = params.m_BattleKind == 3;
    if (m_IsTutorial) {
        m_TutorialKind = params.FindBattleTutorial(u"Tutorial_Advance_DescHandCard") ? 1 : 0;
        // Replaces the player's deck choice. It is set after the range check because this deck
        // lies above 9 and the check would have put it back to 0.
        m_DeckIndex = kVosEditDeck;
    }
    SetupBattleCondText();
    m_SelectFlags = 0;
    m_SelectedSkillIndex = -1;
    m_SelectedDeckSlot = -1;
    for (int32_t side = 0; side < kVosSides; ++side) {
        m_HandCards[side].clear();
        m_HandCards[side].reserve(kVosHandLimit);
        m_TrashCards[side].clear();
        m_TrashCards[side].reserve(kVosDeckCardTasks);
        m_PendingDraw[side] = 0;
        m_DrawTimer[side] = 0;
        m_DrawInterval[side] = 0;
        m_EffectDraw[side] = 0;
        m_PendingTrashReturn[side] = 0;
        // A tutorial's deck is not shuffled, so its cards keep the order of the deck.
        SetupDeck(side, !m_IsTutorial);
        // Taken from the list that SetupDeck has just filled, so it has to follow that call.
        m_DeckCount[side] = static_cast<int32_t>(m_DeckList[side].m_Elements.size());
        // The leaders are not placed yet, so the forced reset below finds no
        // special skill: the last battle's gauge would stay without this.
        m_SpecialGauge[side] = 0;
        SetSpecialGauge(side, 0, true);
    }
    // A second loop, so that both sides' decks, counts and gauges are ready before the first
    // battle card is placed.
    for (int32_t side = 0; side < kVosSides; ++side) {
        SetupBattleCards(side);
        m_GuardianDeckPanel[side]->SetupFromBattleDeck(side, this);
    }
    ApplyDeckCorrections();
    m_ManaGauge[0]->SetupFromDeck(m_DeckIndex, true);
    m_ManaGauge[1]->SetupFromDeck(kVosEnemyDeck, false);
    // The player's side, played by its AI under auto-play, takes a fixed table row found by name;
    // the enemy's AI is set up from the opponent's name.
    m_DuelAI[0]->m_AIRowIndex = VosGetGameTables().m_DuelAI.FindIDByName(u"プレイヤーAI", 0);
    m_DuelAI[1]->SetupForEnemy(params.m_EnemyName);
    for (auto& ai : m_DuelAI) ai->ClearDecision();
    ClearTrapTriggerMarks();
    SetupSpecialSkillTexts();
    // An effect left from the last duel would keep AreEffectsIdle false and so hold back the
    // judging of defeats and the result.
    m_EffectFolder->KillChildren();
    m_EffectOnceFolder->KillChildren();
    // The machine is left without a current state, so whoever starts the duel has to enter the
    // first one.
    if (StateMachine* machine = GetStateMachine()) machine->ClearCurrent();
    // Card tasks are reused, so one still queued from the last duel would have its new card taken
    // away by the next judge step.
    m_RemoveQueue.clear();
    m_BattleManage.Clear();
    UpdateEscapeButton();
    for (GxTaskUIBase* item : m_ActionMenuButtons) {
        if (item != nullptr) item->Pause();
    }
    m_WaitPopUpClick = false;
    m_IsTurnEndAttack = false;
    m_TutorialMask.Clear();
    m_IsPlayerTurn = false;
    m_IsAutoPlay = false;
    m_AutoPlayStopRequested = false;
    m_IsTurnEndSuggested = false;
    m_IsManualInput = true;
    m_CurrentSide = 0;
    m_TurnStartExtraMana = 0;
    UpdateNaviButtons();
}

// Takes back a chosen deck slot and a chosen special skill of the acting side, each only if
// present. The target filter depends on the selection and is therefore rebuilt after each change.
void SeqVosBattle::UndoSummonAndSpecialChoice() {
    if (m_SelectedDeckSlot != -1) {
        m_SelectedDeckSlot = -1;
        SetupTargetFilter();
    }
    if (IsSpecialSkillSelected(m_CurrentSide)) {
        // The sacrifice bit belongs to the special choice and goes with it, while other choices
        // stay: flags 0x46 become 0x4, leaving the move bit.
        m_SelectFlags &= ~(kVosSelSpecial | kVosSelSacrifice);
        m_BattleManage.SetSelectTask(0, nullptr);
        SetupTargetFilter();
    }
}

// A use state needs a usable skill and a target state needs at least one target. On failure the
// player is told why, the choice is undone and the machine stays where it is, so a caller must not
// assume that the state has changed.
void SeqVosBattle::ChangeBattleState(const GxWString& name) {
    StateMachine* machine = GetStateMachine();
    if (machine == nullptr) return;
    const GxWString current = machine->GetCurrentStateName();
    const int32_t acting = m_CurrentSide != 0 ? 1 : 0;
    VosCardParam* card = m_BattleManage.FindSelectCardParam(0);
    // The card is the one in selection slot 0 at entry; with that slot empty no skill counts as
    // usable.
    const auto usable = [this, card](const VosSkillParam* skill) {
        return card != nullptr && card->IsUsableActiveSkill(skill, this, true);
    };
    if (name == u"StateUseSpecialPhase" || name == u"StateUseSkill" || name == u"StateUseSpell") {
        const VosSkillParam* skill = GetSelectedSkillParam();
        // With no skill chosen there is nothing to use, so the duel goes straight to the judging
        // state, without the UI slide or tutorial entry further down.
        if (skill == nullptr) {
            machine->ChangeState(u"StateJudgeAction");
            return;
        }
        // A skill with a sacrifice type other than 0 passes without the usability test here.
        if (skill->GetSacrificeType() == 0 && !usable(skill)) {
            ShowTargetErrorMessage();
            // The skill was picked in this state, so it is dropped for the player to pick again; a
            // refusal from another state keeps the skill index.
            if (current == u"StateActionSelect") {
                m_SelectedSkillIndex = -1;
                m_SelectFlags &= ~kVosSelSacrifice;
            }
            UndoSummonAndSpecialChoice();
            return;
        }
    } else if (name == u"StateTargetSelect" || name == u"StateHandCardAction") {
        // Filter 0 has to be rebuilt for the chosen action first, since the target search below
        // reads it.
        SetupActionTargetFilter();
        const VosSkillParam* skill = GetSelectedSkillParam();
        // The trap belongs to the side that is not acting: with side 0 acting, side 1 is asked.
        // Such a trap needs no further target test.
        bool hasTarget = IsUseTrapSelected(1 - acting);
        // Target kinds 13 and 16 are looked up by CollectHandCardTargets, not through the target
        // filter. Skill effect 6 may go on even with no candidate, provided the skill is usable.
        if (!hasTarget && skill != nullptr && (skill->GetTarget() == 16 || skill->GetTarget() == 13)) {
            VosCardList candidates;
            CollectHandCardTargets(candidates, skill->GetTarget(), card == nullptr || card->m_IsPlayerCard);
            hasTarget = !candidates.m_Elements.empty() || (skill->GetSkillEffect() == 6 && usable(skill));
            // The side's guardian-deck panel is switched to revive selection only for a card's own
            // skill, not for a special skill.
            if (hasTarget && !IsSpecialSkillSelected(acting) && card != nullptr) {
                VosTaskUIGuardianDeckPanelFx* panel = m_GuardianDeckPanel[SideOf(card)];
                panel->m_IsReviveSelect = true;
                panel->RefreshSlotMarks();
            }
        } else if (!hasTarget && skill != nullptr) {
            // A trap passes without a usability test; any other card's skill must be usable.
            hasTarget = (card != nullptr && card->GetCardType() == kVosCardTrap) || usable(skill);
        } else if (!hasTarget) {
            // No skill means a plain action such as a move, so one card passing filter 0 is
            // enough.
            VosCardList targets;
            CollectTargetCards(targets, m_TargetFilters[0], false);
            hasTarget = !targets.m_Elements.empty();
        }
        if (!hasTarget) {
            ShowTargetErrorMessage();
            if (current == u"StateActionSelect") {
                m_SelectedSkillIndex = -1;
                m_SelectFlags &= ~kVosSelSacrifice;
                if (IsMoveGuardianSelected()) m_SelectFlags &= ~kVosSelMove;
            }
            if (name == u"StateHandCardAction") {
                m_BattleManage.SetSelectTask(0, nullptr);
                SetupTargetFilter();
            }
            UndoSummonAndSpecialChoice();
            // Slot 0 is read again because the undo steps above may have emptied it. A spell still
            // there is let go, and for skill group 17 its side's panel leaves revive selection.
            VosCardParam* spell = m_BattleManage.FindSelectCardParam(0);
            const VosSkillParam* spellSkill = spell != nullptr ? spell->GetSkillParam(0) : nullptr;
            if (spell != nullptr && spell->GetCardType() == kVosCardSpell && spellSkill != nullptr) {
                if (spellSkill->GetSkillGroup() == 17)
                    m_GuardianDeckPanel[SideOf(spell)]->m_IsReviveSelect = false;
                m_BattleManage.SetSelectTask(0, nullptr);
            }
            return;
        }
    }
    if (current == u"StateCardSelect") {
        // Leaving card selection: the battle UI slides away, a revive skill
        // keeping its side's guardian deck in view.
        const VosSkillParam* skill = GetSelectedSkillParam();
        const bool revive = skill != nullptr && skill->GetSkillGroup() == 17;
        m_pStaging->SlideOutBattleUI(250, (m_SelectFlags & kVosSelTurnEnd) != 0, !revive);
        if (revive) m_GuardianDeckPanel[acting]->RefreshSlotMarks();
        // Cleared only after the slide has read it, since a turn end also hides the help tips.
        // Flags 0x5 become 0x4, so a move choice survives.
        m_SelectFlags &= ~kVosSelTurnEnd;
    }
    // The checks passed: the tutorial's entry of the new state shows before the machine changes.
    if (m_TutorialKind == 0) {
        ShowBasicTutorialForState(name);
    } else {
        ShowAdvancedTutorialForState(name);
    }
    machine->ChangeState(name);
}

// Defeated guardians are queued before the leaders are judged, and cards leave the board last.
// None of this runs during a fight phase or while an effect plays, so a fight is judged once it is
// over.
void SeqVosBattle::UpdateBattleJudge() {
    StateMachine* machine = GetStateMachine();
    const GxWString current = machine != nullptr ? machine->GetCurrentStateName() : GxWString();
    const bool effectsDone = AreEffectsIdle();
    if (current != u"StateFightPhase" && effectsDone) {
        QueueDefeatedGuardians();
        JudgeLeaderDown();
        // Cards whose motions have ended leave the board; the others wait, in order.
        auto ended = [](VosTaskBattleCard* task) {
            // The predicate also detaches the card from its task, which works because remove_if
            // tests each element exactly once and keeps the order of the rest. With A and C idle
            // and B moving, A and C lose their cards and B stays queued.
            if (task == nullptr || !task->IsMotionIdle()) return false;
            task->m_pCardParam = nullptr;
            return true;
        };
        m_RemoveQueue.erase(std::remove_if(m_RemoveQueue.begin(), m_RemoveQueue.end(), ended),
                            m_RemoveQueue.end());
    }
    // A result set by the leader judge just above is acted on in the same step. The state test
    // keeps the result phase from being entered again on later steps.
    if (current != u"StateResultPhase" && VosGetUserData().m_BattleParam.m_BattleResult != 0 && effectsDone) {
        ChangeBattleState(u"StateResultPhase");
    }
}

// Looks at the hit-point animation flag of positions 0 to 3 on both sides, leaders included.
// Positions without a task or card count as settled.
bool SeqVosBattle::HasPendingDamage() const {
    for (int32_t side = 0; side < kVosSides; ++side) {
        for (int32_t i = 0; i < kBattleCards; ++i) {
            const VosTaskBattleCard* task = GetBattleCardTask(i, side);
            if (task != nullptr && task->m_pCardParam != nullptr && task->m_pCardParam->m_HPAnimActive)
                return true;
        }
    }
    return false;
}

// The same walk as HasPendingDamage, over the shield animation flag.
bool SeqVosBattle::HasPendingShieldBreak() const {
    for (int32_t side = 0; side < kVosSides; ++side) {
        for (int32_t i = 0; i < kBattleCards; ++i) {
            const VosTaskBattleCard* task = GetBattleCardTask(i, side);
            if (task != nullptr && task->m_pCardParam != nullptr && task->m_pCardParam->m_ShieldAnimActive) {
                return true;
            }
        }
    }
    return false;
}

GxVector3 SeqVosBattle::CardWorldPos(const VosCardParam* card) const {
    const VosTaskBattleCard* task = FindBattleCardTask(card);
    return task != nullptr ? task->GetWorldPos() : GxVector3();
}

GxVector3 SeqVosBattle::GetBattleCardCameraLookAt(const VosTaskBattleCard* task) const {
    if (task == nullptr) {
        GxPrintError(u"%s/%s", u"SeqVosBattle::GetBattleCardCameraLookAt", u"未找到战斗卡牌");
        return GxVector3();
    }
    const GxVector3 pos = task->GetWorldPos();
    // The view point depends on the card's x and z, while its height is fixed: a card at (300, 0,
    // 50) gives (200, -20, -120).
    return GxVector3(pos.x - 100.0f, -20.0f, pos.z - 170.0f);
}

// Shifts the leader's view point along z, in opposite directions for the two sides: from -120 to
// -170 for side 0 and to -70 for side 1.
GxVector3 SeqVosBattle::GetLeaderCameraLookAt(int32_t side) const {
    GxVector3 point = GetBattleCardCameraLookAt(GetBattleCardTask(0, side));
    point.z += side == 0 ? -50.0f : 50.0f;
    return point;
}

// A running staged effect makes both this and AreOnceEffectsIdle false; they differ only in the
// folder they count. The judge step waits for this one alone, GetNextWake for both.
bool SeqVosBattle::AreEffectsIdle() const {
    return m_EffectFolder->GetChildCount() == 0 && !m_pStaging->IsEffectRunning();
}

bool SeqVosBattle::AreOnceEffectsIdle() const {
    return m_EffectOnceFolder->GetChildCount() == 0 && !m_pStaging->IsEffectRunning();
}

// The source is filled anew at each call, so a changed voice setting counts at once. The generator
// goes by pointer, so each draw moves m_VoiceRandom on.
void SeqVosBattle::PlayBattleVoice(int32_t kind) {
    VosBattleVoiceSource source;
    source.m_Voices = &VosGetGameTables().m_Voice;
    source.m_Enabled = VosGetUserConfig().m_EnableBattleVoice;
    source.m_Random = &m_VoiceRandom;
    source.m_Play = [this](int32_t slot, const GxWString& file) {
        return m_pStaging->PlayCharacterVoice(slot, file);
    };
    VosPlayBattleVoice(source, VosGetUserData().m_BattleParam.m_EnemyName, kind);
}
