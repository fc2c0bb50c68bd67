// SeqVosBattle: the scene that runs one card battle - its rule side. It holds
// the duel (acting side, turn, selections, decks, hands, trash, gauges), builds
// the card actors, mana gauges and guardian-deck panels once, steps the
// current battle state as many times a frame as the battle speed asks, and
// offers the operations the battle states, the duel AI and the card rules
// call. Everything it only shows goes through its staging
// (vos_battle_staging.h): the headless form unless the view lends another.
// By file: seq_vos_battle.cpp (construction, update, set-up, judge step),
// seq_vos_battle_context.cpp (sides, lookups, action choice, use checks),
// seq_vos_battle_cards.cpp (battle cards, decks, draws, hand and trash),
// seq_vos_battle_mana.cpp (mana, special gauge, damage, judges, turn change),
// seq_vos_battle_target.cpp (targeting), seq_vos_battle_tutorial.cpp (battle
// tutorials), seq_vos_battle_debug.cpp (developer dumps); the duel AIs are in
// vos_duel_player_ai.cpp.
#pragma once

#include <array>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "foundation/random.h"
#include "game/battle/vos_battle_select.h"
#include "game/battle/vos_battle_staging.h"
#include "game/battle/vos_card_list.h"
#include "game/battle/vos_duel_player_ai.h"
#include "game/battle/vos_guardian_deck_panel.h"
#include "game/core/seq_vos_base.h"

class GxSysCrtRandom;
class GxTaskFolder;
class GxTaskLayer;
class GxTaskMessage;
class GxTaskUIBase;
class GxTaskUIButtonIs;
class VosDuelLog;
class VosCardParam;
class VosSkillParam;
class VosTaskBattleCard;
class VosTaskManaGauge;
class VosTaskUIGuardianDeckPanelFx;

constexpr int32_t kVosSides = 2;
constexpr int32_t kVosDeckCardTasks = 30;
constexpr int32_t kVosHandLimit = 4;
constexpr int32_t kVosDrawInterval = 15;

// Bits of SeqVosBattle::m_SelectFlags.
enum VosSelectFlag : uint32_t {
    kVosSelTurnEnd = 0x1,
    kVosSelSpecial = 0x2,
    kVosSelMove = 0x4,
    kVosSelReturn = 0x8,
    kVosSelDoubleAttack = 0x10,
    kVosSelUseTrap = 0x20,
    kVosSelSacrifice = 0x40,
    kVosSelBack = 0x80,
    kVosSelSkipDoubleAttack = 0x200,
    kVosSelSkipTrap = 0x400,
};

// Which card tasks may be picked: a word of 0 does not restrict.
struct VosTargetFilter {
    uint32_t m_CategoryMask = 0;   // kinds of card task, the player's bit then the enemy's 11 higher
    uint32_t m_ElementMask = 0;    // bit n: first element n
    uint32_t m_ClassMask = 0;      // bit n: class n
    uint32_t m_HandMask = 0;       // bit n: position n of the side's hand
    uint32_t m_FieldSlotMask = 0;  // bits 0-2: field slots 0-2

    void Clear() { *this = VosTargetFilter{}; }
};

// Kinds of SeqVosBattle::Enum_BattleCardIndexFromState.
enum VosBattleCardQuery : int32_t {
    kVosQueryCurable = 0,
    kVosQueryDamaged = 1,
    kVosQueryDamagedNotGuardian = 2,
    kVosQueryBrokenShields = 3,
};

class SeqVosBattle : public SeqVosBase {
public:
    explicit SeqVosBattle(GxTaskBase* parent);
    ~SeqVosBattle() override;

    // The battle speed's logic steps, then the duel AIs' wait counters; returns 0.
    int32_t Update(int32_t step, int64_t elapsed) override;
    // On input only while the player chooses a card by hand and nothing of
    // the duel is under way (no choice made, no draw, effect, damage or
    // judge pending, no pulsing button); every frame otherwise.
    int64_t GetNextWake(int64_t frameUs) const override;
    // The steps slept through count as the updates they stand for: the
    // frame count the pulses read, the AIs' wait counters, the draw timers.
    void OnFramesSlept(int32_t frames, int32_t steps, int64_t us) override;
    // One logic step: judge, UI events, the current state, the card draw.
    void UpdateStep();
    // Prepares a fresh battle from the battle parameters; starts nothing.
    void InitBattle();

    // Enters the scene: the background and the battle's image set are
    // loaded, the enemy's cards take the card-reverse setting.
    void OnSequenceEnter(int32_t workIndex) override;
    // Leaves it: the background and the image set are given back.
    void OnSequenceLeave(int32_t workIndex) override;

    // --- input (seq_vos_battle_input.cpp) ---

    // Buttons of the battle's widgets and answers of the shared user dialog;
    // 1 when the event was taken.
    int32_t OnUIButtonEvent(GxTaskUIBase* sender, const GxUIEvent* event) override;
    // The screen behind the widgets: a click there means "back".
    int32_t OnUIRightClickEvent(GxTaskUIBase* sender, const GxUIEvent* event) override;
    int32_t OnMouseLeftDown(const GxVector2& pos, uint32_t keys, bool doubleClick) override;
    int32_t OnMouseRightDown(const GxVector2& pos, uint32_t keys, bool doubleClick) override;
    // Developer keys, only in debug mode; 1 for the key "0".
    int32_t OnKeyDown(uint32_t virtualKey, uint32_t keyData) override;

    // --- the battle's widgets (seq_vos_battle_ui.cpp) ---

    // The widgets the scene works with, found once when the tree is built;
    // a widget the layouts lack is null (reported once, at the build).
    struct Widgets {
        std::array<GxTaskUIBase*, kVosSides> m_InfoPanel{};
        GxTaskUIBase* m_NaviWindow = nullptr;
        GxTaskUIButtonIs* m_TurnEndButton = nullptr;
        GxTaskUIButtonIs* m_EscapeButton = nullptr;
        GxTaskUIButtonIs* m_AutoPlayButton = nullptr;
        GxTaskUIButtonIs* m_SpecialExecButton = nullptr;
        std::array<GxTaskUIButtonIs*, kVosSides> m_SpecialDetailButton{};
        GxTaskUIBase* m_BattleCondWindow = nullptr;
        std::array<GxTaskUIBase*, kVosSides> m_SpecialSkillWindow{};
        GxTaskUIBase* m_HelpWindow = nullptr;
        GxTaskUIBase* m_CardInfoHelp = nullptr;
    };
    const Widgets& GetWidgets() const { return m_Widgets; }
    // The names looked up and not found (or of another class) while the tree was built.
    const std::vector<GxWString>& GetMissingWidgets() const { return m_MissingWidgets; }
    GxTaskFolder* GetUIInfoFolder() const { return m_UIInfoFolder; }
    GxTaskFolder* GetUIHelpFolder() const { return m_UIHelpFolder; }
    GxTaskLayer* GetBGLayer() const { return m_BGLayer; }
    // The card and target input manager's task, or null while none is built.
    GxTaskBase* GetInputManagerTask() const { return m_InputManagerTask; }

    // Per logic step: the pulsing buttons and which are enabled; the help text.
    void UpdateButtons();
    void UpdateHelpText();
    // One of the five action-menu items is visible and running.
    bool IsActionMenuOpen() const;
    // Whether the card-information plate should show now.
    bool IsCardInfoShown() const;

    // Slides of the battle UI, the help tips and the guardian-deck panels.
    void SlideInBattleUI();
    void SlideOutBattleUI(int32_t durationMs, bool hideHelpTips, bool allPanels);
    void ShowHelpTips();
    void HideHelpTips(int32_t durationMs);
    void SlideInGuardianDeckPanel(int32_t side);
    void SlideOutGuardianDeckPanel(int32_t side);

    // Information windows: paused while closed; an open one holds the modal level.
    GxTaskUIBase* GetBattleCondWindow() const { return m_Widgets.m_BattleCondWindow; }
    GxTaskUIBase* GetSpecialSkillWindow(int32_t side) const;
    void OpenBattleCondWindow();
    void CloseBattleCondWindow();
    void OpenSpecialSkillWindow(int32_t side);
    void CloseSpecialSkillWindow(int32_t side);
    // Whether one of those windows is open: a mouse press then only closes it.
    bool IsInfoWindowOpen() const;
    // The battle-condition window's text, and the special skills' texts.
    void SetupBattleCondText();
    void SetupSpecialSkillTexts();
    // The escape button by the battle kind and the encounter.
    void UpdateEscapeButton();

    // The game module's folder of UI images (the background is read from it).
    GxWString m_UIImageFolder = u"cg/uivos/";

    // The staging the scene shows through; null puts the headless form back.
    void SetStaging(VosBattleStaging* staging);
    // The same with a staging the scene keeps until it goes or adopts another.
    void AdoptStaging(std::unique_ptr<VosBattleStaging> staging);
    VosBattleStaging& GetStaging() const { return *m_pStaging; }
    // The generator of the shuffles and trash picks (the C runtime's by default).
    void SetCrtRandom(GxSysCrtRandom* random);
    // Seeds every generator the duel's rules draw from (the game's shared one
    // and this battle's 15-bit one) and the voices' from one seed, so a duel
    // started from it plays the same again.
    void SeedDuel(uint32_t seed);
    // Every duel set up from now on starts its rules' generators from the
    // seed (null: the shared one as it stands at the set-up, which the frames
    // before the duel move on, and the 15-bit one as it stands). A seeded
    // run's duels repeat however many frames its loads took.
    void SetRulesSeed(std::optional<uint32_t> seed) { m_RulesSeed = seed; }
    // Lends a log that is told every rule event of the duel (see
    // vos_duel_log.h); null stops it. Lend it once the states are in place.
    void SetDuelLog(VosDuelLog* log);
    // A line into the lent log; nothing without one.
    void LogDuel(const std::string& line);
    // The AI's decision and the selection it left, into the lent log.
    void LogAIDecision(int32_t side, const char* decision);
    // The battle speed, at least 1 where it divides.
    static int32_t GetBattleSpeed();

    // --- tutorials (seq_vos_battle_tutorial.cpp) ---

    // The tutorial window's messages: opened (1), closed (2), next (3) and
    // previous page (4), the entry's name and the page index; 0.
    int32_t OnMessage(const GxTaskMessage* message) override;
    void OnBasicTutorialMessage(const GxTaskMessage& message);
    void OnAdvancedTutorialMessage(const GxTaskMessage& message);
    // The closed entry's shown flag, kept in the battle parameters.
    void MarkTutorialShown(const GxTaskMessage& message);
    // At a state change of a tutorial battle: the first registered, unshown
    // entry of the state whose condition holds opens; at most one.
    void ShowBasicTutorialForState(const GxWString& state);
    void ShowAdvancedTutorialForState(const GxWString& state);
    // Turn end, auto-play, escape and the detail buttons by the tutorial state.
    void UpdateNaviButtons();

    // --- the guarded state change ---

    // Changes state only when the chosen action can be carried out; else it
    // explains, undoes the choice and stays.
    void ChangeBattleState(const GxWString& name);

    // --- developer dumps to the debug log (seq_vos_battle_debug.cpp) ---

    // The cards on the field and in the hands of both sides.
    void DumpFieldDebug();
    // The cards of the fight in progress; only while a fight, trap or skill runs.
    void DumpFightDebug();

    // --- sides, lookups, action choice, use checks (seq_vos_battle_context.cpp) ---

    bool IsPlayerSide(const VosCardParam* card) const;
    bool IsEnemySide(const VosCardParam* card) const;
    // 0 for a player card, 1 for an enemy card.
    static int32_t SideOf(const VosCardParam* card);
    VosTaskBattleCard* GetBattleCardTask(int32_t index, int32_t side) const;
    VosCardParam* GetLeaderCardParam(int32_t side) const;
    VosTaskBattleCard* FindBattleCardTask(const VosCardParam* card) const;
    VosTaskBattleCard* FindTrapCardAtSlot(const VosTaskBattleCard* task) const;
    VosTaskBattleCard* GetSetTrapCardTask(int32_t side, int32_t index) const;
    VosTaskBattleCard* GetDeckCardTask(int32_t side, int32_t index) const;
    // The opposing battle card that faces the card (field distance 0), or null.
    VosCardParam* FindMirrorSlotCard(const VosCardParam* card) const;
    bool IsMoveGuardianSelected() const;
    bool IsSpecialSkillSelected(int32_t side) const;
    bool IsUseTrapSelected(int32_t side) const;
    bool IsDoubleAttackSelected(int32_t side) const;
    bool IsSacrificeSelected(int32_t side) const;
    int32_t GetSelectedSkillIndex() const;
    const VosSkillParam* GetSelectedSkillParam() const;
    bool HasDoubleAttackCandidate();
    void Enum_BattleCardIndexFromState(std::vector<int32_t>* result, int32_t kind, int32_t side) const;
    int32_t CheckUseSpell(const VosCardParam* card) const;
    int32_t CheckSetTrap(const VosCardParam* card) const;
    bool IsTrapZoneFull(int32_t side) const;
    bool IsAnyTrapSlotPaused(int32_t side) const;
    bool IsWaitClickAfterSpell() const;
    void ClearTrapTriggerMarks();
    // The battle deck entry of a card: the player's deck, or 10 for the enemy.
    int32_t BattleDeckOf(const VosCardParam* card) const;

    // --- targeting (seq_vos_battle_target.cpp) ---

    // Record 0 the selection filter, 1 the card-information filter, 2 the
    // passive-reach scratch filter; null outside 0-2.
    VosTargetFilter* GetTargetFilter(int32_t index);
    bool CanTargetCard(const VosTaskBattleCard* task, const VosTargetFilter& filter);
    void CollectTargetCards(VosCardList& list, const VosTargetFilter& filter, bool includeAll);
    void CollectHandCardTargets(VosCardList& list, int32_t target, bool casterIsPlayer) const;
    void CollectReactingTraps(VosCardList& list) const;
    bool HasReactingTrap();
    void SetupTargetFilter();
    void SetupActionTargetFilter();
    void SetupTarget_ClassElemFilter(const VosSkillParam* skill, VosTargetFilter& filter) const;
    void SetupTarget_RangeFlags(const VosSkillParam* skill, VosTargetFilter& filter, bool casterIsEnemy);
    void SetupTarget_SacrificeFlags(const VosSkillParam* skill, VosTargetFilter& filter,
                                    bool casterIsEnemy) const;
    bool HasSkillTargets(const VosSkillParam* skill, VosTargetFilter& filter, bool casterIsEnemy) const;
    bool IsLeaderExposed(int32_t side) const;
    // Tells the player why the current action has no target.
    void ShowTargetErrorMessage();
    void BuildTargetErrorText(GxWString& text, const VosSkillParam* skill) const;
    // Only under the player's manual input, so the AI is never held up.
    void OpenUserDialog(int32_t buttonKind, const GxWString& dialogId, const GxWString& text);

    // --- battle cards, decks, draws, hand and trash (seq_vos_battle_cards.cpp) ---

    void ResetCardTasks();
    void ResetBattleCards(int32_t side);
    void SetupBattleCards(int32_t side);
    void SetupDeck(int32_t side, bool shuffle);
    void ShuffleDeck(int32_t side);
    void ApplyDeckCorrections();
    void UpdateCardDraw();
    void SetDrawCount(int32_t side, int32_t count);
    void SetTrashReturnCount(int32_t side, int32_t kind, int32_t count);
    VosTaskBattleCard* PickTrashCard(int32_t side, int32_t kind);
    bool IsDrawingCards() const;
    bool IsDeckCardsIdle(int32_t side) const;
    void DiscardHandCard(int32_t side, VosTaskBattleCard* task, bool closeUp);
    void CompactHandList(int32_t side);
    void CompactTrashList(int32_t side);
    void MarkTrashTop(int32_t side);
    void AddEffectDraw(int32_t side, int32_t count);

    // --- mana, gauges, damage, judges, turn (seq_vos_battle_mana.cpp) ---

    void SetSpecialGauge(int32_t side, int32_t value, bool force);
    void DecreaseMana(int32_t side, int32_t amount);
    void RecoverMana(int32_t side, int32_t amount);
    void ShowPlayerDamage(int32_t side, int32_t delay);
    void SacrificeSelectedCard();
    void ExecCounterDamage(bool fromPartner);
    void QueueDefeatedGuardians();
    void MarkFieldEffectCards(int32_t delay);
    bool IsLeaderInDanger(int32_t side) const;
    bool JudgeLeaderDown();
    void JudgeTurnLimit();
    void JudgeDeckOut();
    bool IsGuardianDeckDown(int32_t side) const;
    void SwitchTurnSide();
    // The judge step: defeated guardians, downed leaders, the remove queue,
    // then the result phase once every effect has ended.
    void UpdateBattleJudge();
    bool HasPendingDamage() const;
    bool HasPendingShieldBreak() const;
    // Refreshes a side's mana upkeep after a guardian left the field.
    void RefreshManaUpkeep(int32_t side);
    // Plays a battle voice of the current opponent; the variant is drawn from
    // the voices' own generator, so staging never moves the rules' draws.
    void PlayBattleVoice(int32_t kind);
    void SeedVoices(uint32_t seed);

    // --- staging through the battle's rules ---

    // A card's world position (the battle-card task's, else the origin).
    GxVector3 CardWorldPos(const VosCardParam* card) const;
    // Where the camera looks to show a card task (the origin, reported, for none), or a side's leader.
    GxVector3 GetBattleCardCameraLookAt(const VosTaskBattleCard* task) const;
    GxVector3 GetLeaderCameraLookAt(int32_t side) const;
    // No effect task and no staged effect runs; the one-shot form looks at the one-shot folder.
    bool AreEffectsIdle() const;
    bool AreOnceEffectsIdle() const;

    // --- the duel ---

    GxTaskFolder* m_CardFolder = nullptr;
    GxTaskFolder* m_UIFolder = nullptr;
    GxTaskFolder* m_EffectFolder = nullptr;
    GxTaskFolder* m_EffectOnceFolder = nullptr;
    VosBattleSelection m_BattleManage;
    std::array<VosTaskUIGuardianDeckPanelFx*, kVosSides> m_GuardianDeckPanel{};
    bool m_IsManualInput = false;
    bool m_IsPlayerTurn = false;
    bool m_IsAutoPlay = false;
    bool m_AutoPlayStopRequested = false;
    int32_t m_DeckIndex = 0;
    int32_t m_TurnCount = 1;
    std::array<VosCardList, kVosSides> m_DeckList;
    int32_t m_CurrentSide = 0;
    int32_t m_SelectedSkillIndex = -1;
    int32_t m_SelectedDeckSlot = -1;
    uint32_t m_SelectFlags = 0;
    std::array<std::vector<VosTaskBattleCard*>, kVosSides> m_HandCards;
    std::array<std::vector<VosTaskBattleCard*>, kVosSides> m_TrashCards;
    std::array<int32_t, kVosSides> m_DeckCount{};
    std::array<int32_t, kVosSides> m_SpecialGauge{};
    std::array<int32_t, kVosSides> m_PendingDraw{};
    std::array<int32_t, kVosSides> m_DrawTimer{};
    std::array<int32_t, kVosSides> m_DrawInterval{};
    std::array<int32_t, kVosSides> m_EffectDraw{};
    std::array<int32_t, kVosSides> m_PendingTrashReturn{};
    std::array<VosTaskManaGauge*, kVosSides> m_ManaGauge{};
    VosTaskBattleCard* m_PopUpCard = nullptr;
    // Index 0 plays the player's side under auto-play, 1 the enemy.
    std::array<std::unique_ptr<VosDuelPlayerAI>, kVosSides> m_DuelAI;
    std::array<VosTargetFilter, 3> m_TargetFilters{};
    bool m_IsTutorial = false;
    int32_t m_TutorialStep = 0;
    bool m_IsTurnEndSuggested = false;
    bool m_WaitPopUpClick = false;
    bool m_IsTurnEndAttack = false;
    std::vector<VosTaskBattleCard*> m_RemoveQueue;
    // Each side's hit-point bars of battle-card positions 0-3 (null where none was built).
    std::array<std::vector<GxTaskUIBase*>, kVosSides> m_StatusWidgets;
    // The five action-menu items (null where the layout lacks one).
    std::vector<GxTaskUIBase*> m_ActionMenuButtons;
    int32_t m_TrashReturnKind = 0;
    VosBitMask64 m_TutorialMask;
    GxWString m_TutorialName;
    int32_t m_TutorialKind = 0;
    // Added by the turn-start guardian effects (mirror-slot mana).
    int32_t m_TurnStartExtraMana = 0;
    // Nesting of passive-reach tests: a reach test inside another reaches nothing.
    int32_t m_ReachTestDepth = 0;
    // Frames counted once per update.
    int32_t m_FrameCount = 0;

private:
    void BuildCardTasks();
    // The widgets of the layouts and what the scene keeps of them.
    void BuildUI();
    // A widget of a folder by name, of the class asked; null (noted as
    // missing) when there is none or it is of another class.
    template <typename T>
    T* FindWidget(GxTaskFolder* folder, const GxWChar* name, int32_t index = 0);
    void NoteMissingWidget(const GxWString& name);
    void ReportMissingWidgets() const;
    // The dialog answers of the button handler; -1 when the event is none of them.
    int32_t OnDialogAnswer(const GxWString& sender);
    // A refused tutorial answer: the hint page and the mini-window.
    void RefuseTutorialAnswer(const GxWChar* hint, const GxWChar* windowName);
    // Opens the shared user dialog for the player (whatever the input mode).
    void OpenPlayerDialog(const GxWString& dialogId, const GxWString& text);
    void CloseUserDialog();
    void PlayUISound(int32_t sound, const GxTaskUIBase* sender) const;
    // The information windows: the conditions' and the two special skills'
    // (null where the layouts lack one).
    std::array<GxTaskUIBase*, 3> InfoWindows() const;
    // What a press of either mouse button does first: it closes the open
    // information windows and then does nothing else (false); with none open,
    // auto-play is asked to stop and the press goes on (true).
    bool OnAnyMouseDown();
    // A window that opens and closes with the modal level.
    void OpenWindow(GxTaskUIBase* window);
    void CloseWindow(GxTaskUIBase* window);
    // Slides a widget along x, its queued actions dropped first.
    static void SlideX(GxTaskUIBase* widget, float x, int32_t durationMs, int32_t mode);

    Widgets m_Widgets;
    std::vector<GxWString> m_MissingWidgets;
    GxTaskFolder* m_UIInfoFolder = nullptr;
    GxTaskFolder* m_UIHelpFolder = nullptr;
    GxTaskLayer* m_BGLayer = nullptr;
    GxTaskBase* m_InputManagerTask = nullptr;
    void ShowTutorialForState(const GxWString& state, bool advanced);
    bool IsTutorialWindowOpenFor(const GxWString& name) const;
    void ApplyTutorialMask(std::initializer_list<std::pair<int32_t, bool>> changes);
    void SetTutorialMaskExactly(std::initializer_list<int32_t> bits);
    void RefreshPlayerPanelMarks();
    // The undoing of a failed skill or target choice that both guards share.
    void UndoSummonAndSpecialChoice();
    GxSysCrtRandom& CrtRandom() const;

    VosBattleStaging m_HeadlessStaging;
    VosBattleStaging* m_pStaging = &m_HeadlessStaging;
    std::unique_ptr<VosBattleStaging> m_pOwnedStaging;
    GxMTState m_VoiceRandom;
    // The shared generator's state while the duel's steps run (see Update).
    GxMTState m_RulesRandom;
    std::optional<uint32_t> m_RulesSeed;
    GxSysCrtRandom* m_pCrtRandom = nullptr;
    VosDuelLog* m_pDuelLog = nullptr;
};
