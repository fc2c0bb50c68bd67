// One card of the game and its skills:
//   VosSkillParam  - a skill slot: the DBVosSkill row and its shown name, the
//                    invoke roll, the cost test, the duel AI's effect class
//   VosCardParam   - a card instance: row, level, experience, deck entries,
//                    flags, and the state it carries through a battle
// By file: vos_card_param.cpp (rows, skills, levels, stat formulas),
// vos_card_text.cpp (title and debug texts), vos_card_record.cpp (the saved
// record), vos_card_condition.cpp (conditions, passive effects, skill checks),
// vos_card_battle_state.cpp (damage, healing, shields, animations, experience).
//
// Operations that ask the battle scene take it as an argument that may be
// null; without a scene they give what a card alone gives (no passive
// effects, no staging).
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "foundation/math_vector.h"
#include "game/core/vos_tables.h"

class SeqVosBattle;
class GxContentWriterBase;
class GxContentReaderBase;
class VosCardList;

constexpr int32_t kVosMaxLevel = 99;
constexpr int32_t kVosDeckEntries = 12;  // decks 0-9 the player's, 10 the enemy's, 11 the one being edited
constexpr int32_t kVosEnemyDeck = 10;
constexpr int32_t kVosEditDeck = 11;
constexpr int32_t kVosConditions = 15;
constexpr int32_t kVosCorrections = 11;

// The card's role in the card pool (m_CardAssign).
enum VosCardAssign : int32_t {
    kVosAssignNew = 0,  // new, or an enemy card
    kVosAssignOwned = 1,
    kVosAssignCatalog = 3,
    kVosAssignShop = 4,
};

// Correction values, by index.
enum VosCorrection : int32_t {
    kVosCorrHPRate = 0,
    kVosCorrAttackRate = 1,
    kVosCorrDoubleAttackRate = 2,
    kVosCorrDamageReduction = 3,
    kVosCorrConditionRate = 4,
    kVosCorrAttackAdd1 = 5,
    kVosCorrAttackAdd2 = 6,
    kVosCorrAttackMultiplier = 7,  // consumed by skill effect 50
    kVosCorrAttackReduction = 8,
    kVosCorrCostReduction = 9,
    kVosCorrReviveTurn = 10,
};

// Conditions, by index (0 is none).
enum VosCondition : int32_t {
    kVosCondStun = 1,
    kVosCondDissolve = 2,
    kVosCondCurse = 3,
    kVosCondPoison = 4,
    kVosCondAttackUp = 5,
    kVosCondDefenceUp = 6,
    kVosCondStealth = 7,
    kVosCondIceShield = 8,
    kVosCondMirage = 9,
    kVosCondPreventDoubleAttack = 10,
    kVosCondSealTrap = 11,
    kVosCondPreventRevive = 12,
    kVosCondForwardRevive = 13,
    kVosCondDelayRevive = 14,
};

class VosSkillParam {
public:
    virtual ~VosSkillParam() = default;

    // The skill's row; row 0 for no skill or an ID outside the table.
    const DBVosSkillRow& GetData() const;
    void GetShowName(GxWString& text) const { text = m_ShowName; }
    int32_t GetSkillType() const { return GetData().SkillType; }
    int32_t GetSkillGroup() const { return GetData().SkillGroup; }
    int32_t GetSkillEffect() const { return GetData().SkillEffect; }
    int32_t GetSacrificeType() const { return GetData().SacrificeType; }
    int32_t GetTarget() const { return GetData().Target; }
    int32_t GetTargetRange() const { return GetData().TargetRange; }
    int32_t GetUseTimingType() const { return GetData().UseTimingType; }
    int32_t GetEffectPower() const { return GetData().EffectPower; }
    int32_t GetEffectTurn() const { return GetData().EffectTurn; }
    bool IsActive() const { return GetSkillType() == 1; }
    // A single-target skill that does not aim at a leader needs a chosen target.
    bool NeedsTargetSelect() const {
        const DBVosSkillRow& row = GetData();
        return row.TargetRange == 0 && row.Target != 2 && row.Target != 6;
    }

    // A new roll on the game's generator each call.
    bool IsInvoked() const;
    bool CanPayCost(float costCorrection, int32_t mana) const;
    // SkillEffect folded to the classes the duel AI scores.
    int32_t GetEffectClass() const;
    float GetAttackRate() const { return static_cast<float>(GetData().ATKRate) / 100.0f; }
    float GetDoubleAttackRate() const { return static_cast<float>(GetData().DoubleATKRate) / 100.0f; }

    int32_t m_SkillID = 0;  // 0: no skill
    GxWString m_ShowName;
};

struct VosCardCondition {
    bool m_Active = false;
    int32_t m_Turns = -1;  // -1: lasts until cured
    float m_Power = 0.0f;
    int32_t m_Spare = 0;
};

struct VosCardDeckEntry {
    bool m_IsAssignDeck = false;
    int32_t m_GuardianDeckIndex = -1;
    int32_t m_FieldSet = -1;  // field slot 0-2; -1 not on the field
};

class VosCardParam {
public:
    VosCardParam();
    virtual ~VosCardParam() = default;

    // --- rows, skills and levels (vos_card_param.cpp) ---

    // The card's row; with no card (ID 0) an error, and row 0 all the same.
    const DBVosCardRow& GetData() const;
    void BuildCardParam();
    void BuildSkillParams();
    // Slots 0 and 1 when they hold a skill; slot 2 (the special skill) for a leader.
    VosSkillParam* GetSkillParam(int32_t slot);
    const VosSkillParam* GetSkillParam(int32_t slot) const;
    bool FindSkillSlot(const VosSkillParam* skill, int32_t& slot) const;
    void SetLevel(int32_t level);
    void SaveCommonPartyEXP() const;
    // Deck -1 asks whether any deck holds the card.
    bool IsAssignDeck(int32_t deckIndex) const;
    // An index outside 0-11 gives a blank entry that belongs to no deck.
    VosCardDeckEntry& GetDeckEntry(int32_t deckIndex);
    const VosCardDeckEntry& GetDeckEntry(int32_t deckIndex) const;
    bool IsLeaderCard() const { return m_IsLeader; }
    bool IsPlayerCard() const { return m_IsPlayerCard; }
    // An enemy card while the enemy's cards are not turned to face the player
    // (the card-reverse setting off); the motions turn such cards differently.
    bool IsEnemyNotReversed() const;
    int32_t GetCardType() const { return GetData().CardType; }

    // --- stat formulas (vos_card_param.cpp) ---

    int32_t CalcMaxHP(int32_t level) const;
    int32_t CalcMaxHP() const { return CalcMaxHP(m_LV); }
    int32_t GetHP() const { return CalcMaxHP() - m_Damage; }
    // The damage the rules have settled on: the hit-point animation's target
    // while it runs down, else the damage shown.
    int32_t GetSettledDamage() const { return m_HPAnimActive ? m_TargetDamage : m_Damage; }
    // No hit points left as shown (the damage the HP animation has reached so far).
    bool ShowsNoHP() const { return GetHP() <= 0; }
    bool IsSpellOrTrap() const { return GetCardType() == kVosCardSpell || GetCardType() == kVosCardTrap; }
    // A spell or trap that does not lead: it is played from the hand, while
    // leaders and guardians act from the board, whatever their row's kind.
    bool IsPlayedFromHand() const { return !m_IsLeader && IsSpellOrTrap(); }
    int32_t CalcRecoverMP() const;
    int32_t CalcMaxMP() const;
    float GetHPRatio() const;
    // The attack at the card's level before any skill or correction.
    float CalcBaseAttack() const;
    int32_t CalcAttack(const VosSkillParam* skill, bool doubleAttack, SeqVosBattle* scene);
    int32_t CalcAttackWithSkill(int32_t slot, SeqVosBattle* scene);
    int32_t CalcSpellPower(VosCardParam* leader, SeqVosBattle* scene);
    int32_t CalcSpellBasePower(VosCardParam* leader, SeqVosBattle* scene);
    int32_t CalcShownAttack(SeqVosBattle* scene, int32_t deckIndex);
    // The leader a spell's power comes from: in a battle the acting side's,
    // outside one the leader of the deck given; null when there is none.
    VosCardParam* FindSpellLeader(SeqVosBattle* scene, int32_t deckIndex) const;
    int32_t CalcShieldDamage(const VosSkillParam* skill, bool doubleAttack, SeqVosBattle* scene);
    int32_t CalcDamage(VosCardParam* target, const VosSkillParam* skill, SeqVosBattle* scene);
    int32_t CalcTurnShieldRecovery(SeqVosBattle* scene);
    int32_t CalcBattleExp(const VosCardList* defeated) const;
    int32_t GetEffectiveCost() const;
    void GetShowName(GxWString& text) const { text = GetData().ShowName; }
    void GetCardImagePath(GxWString& text) const;

    // --- texts (vos_card_text.cpp) ---

    void BuildTitleText(GxWString& text, SeqVosBattle* scene, int32_t deckIndex);
    GxWString BuildDebugText(SeqVosBattle* scene);

    // --- the saved record (vos_card_record.cpp) ---

    bool WriteRecord(GxContentWriterBase& writer);
    bool ReadRecord(GxContentReaderBase& reader);

    // --- conditions, passive effects, skill checks (vos_card_condition.cpp) ---

    void SetCondition(float power, int32_t index, int32_t turns);
    void ClearConditionValues();
    void CureConditions();
    int32_t CureCondition(int32_t index, SeqVosBattle* scene, int32_t delay);
    int32_t CureAllConditions(SeqVosBattle* scene);
    bool HasCurableCondition() const;
    int32_t TickConditions(SeqVosBattle* scene, int32_t delay);
    void BuildConditionLetters(GxWString& text) const;
    void BuildConditionTurns(GxWString& text) const;
    bool IsConditionActive(int32_t index) const;
    int32_t GetShieldMax() const;
    int32_t GetShieldLeft();
    // -1 without a scene; the scene gives the player's deck index.
    int32_t GetFieldDistance(const VosCardParam* other, SeqVosBattle* scene) const;
    // The distance when the player's cards stand in deck `playerDeck`.
    int32_t GetFieldDistanceIn(const VosCardParam* other, int32_t playerDeck) const;
    bool IsWeakToSkillElement(const VosSkillParam* skill, int32_t elementSlot) const;
    bool IsResistantToSkillElement(const VosSkillParam* skill, int32_t elementSlot) const;
    void BuildPassiveList(SeqVosBattle* scene);
    bool IsSkillEffectTarget(const VosSkillParam* skill, SeqVosBattle* scene);
    // The passive-effect query over the list BuildPassiveList makes.
    bool ApplyCondEffects(int32_t code, SeqVosBattle* scene, const VosSkillParam* skillInUse, float* amount);
    // The same query over a given list of passive skills.
    bool ApplyPassiveEffects(const std::vector<VosSkillParam*>& passives, int32_t code, SeqVosBattle* scene,
                             const VosSkillParam* skillInUse, float* amount);
    bool HasUsableActiveSkill(SeqVosBattle* scene);
    bool IsUsableActiveSkill(const VosSkillParam* skill, SeqVosBattle* scene, bool quick);

    // --- battle-state changes (vos_card_battle_state.cpp) ---

    // Adds damage to the pending damage and starts the HP animation; true
    // when the card is knocked out by it.
    bool TakeDamage(int32_t damage, int32_t delay);
    // This card attacks `target` with `skill`: damage, shields, pop-ups,
    // voices and what a knock-out sets off. True when the target is knocked out.
    bool ApplyAttack(VosCardParam* target, const VosSkillParam* skill, int32_t* damage,
                     int32_t* shieldsBroken, SeqVosBattle* scene, int32_t delay, bool popups);
    bool CanDoubleAttack(SeqVosBattle* scene);
    int32_t ApplyPoisonDamage();
    int32_t CalcConditionChance(const VosSkillParam* skill, int32_t condition, SeqVosBattle* scene);
    void StartShieldBreak(int32_t count, int32_t delay);
    void RestoreShields();
    int32_t RecoverShields(int32_t count, SeqVosBattle* scene, int32_t delay, bool popup);
    void RestoreAll();
    void UpdateHPAnimation();
    void UpdateShieldAnimation();
    // A guardian leaves the field; the scene's staging and mana gauge come with the scene.
    void WithdrawFromField(SeqVosBattle* scene, int32_t delay, bool withdraw);
    void WithdrawFromDeck(int32_t deckIndex, bool withdraw);
    bool ReviveGuardian(SeqVosBattle* scene) { return ReviveGuardian(scene, GxVector3()); }
    // `position` is where the revive effect plays (the guardian-deck slot).
    bool ReviveGuardian(SeqVosBattle* scene, const GxVector3& position);
    void ResetBattleState();
    // Arms the experience gauge of the result screen with the battle's reward.
    void StartExpGain(int32_t reward, int32_t totalMs);
    // elapsed in microseconds; bar gets the gauge's value and maximum when given.
    bool StepExpGain(int64_t elapsedUs, int32_t* barValue, int32_t* barMax);
    bool FinishExpGain(int32_t* barValue, int32_t* barMax);

    uint64_t m_CardEntityID = 0;
    int32_t m_CardID = 0;
    int32_t m_LV = 1;
    int32_t m_EXP = 0;
    int32_t m_Damage = 0;
    float m_HPBias = 2.0f;
    float m_AtkBias = 1.0f;
    std::array<float, kVosCorrections> m_Corrections{};
    int32_t m_CardAssign = kVosAssignNew;
    int32_t m_BrokenShields = 0;
    std::vector<VosCardCondition> m_Conditions;
    int32_t m_ReviveCount = -1;
    int32_t m_ActionState = 0;  // 0 ready, 1 moved, 2 acted this turn
    std::array<VosCardDeckEntry, kVosDeckEntries> m_DeckEntries{};
    std::array<VosSkillParam, 2> m_Skills{};
    VosSkillParam m_SpecialSkill;
    bool m_IsPlayerCard = true;
    bool m_IsLeader = false;
    bool m_IsDeleted = false;
    bool m_IsWithdrawn = false;
    bool m_IsTempCard = false;
    bool m_IsLock = false;
    // HP animation
    int32_t m_TargetDamage = 0;
    bool m_HPAnimActive = false;
    bool m_HPAnimHurt = false;
    bool m_HPAnimHeal = false;
    int32_t m_HPAnimDelay = 0;
    // shield animation
    int32_t m_TargetBroken = 0;
    bool m_ShieldAnimActive = false;
    int32_t m_ShieldAnimDelay = 0;
    // experience animation (milliseconds)
    bool m_ExpAnimActive = false;
    int32_t m_ExpTarget = 0;
    int32_t m_ExpStart = 0;
    int64_t m_ExpTimeLeft = 0;
    int64_t m_ExpTimeTotal = 0;
    bool m_IsDoubleAttack = false;
    // Set when the target of an attack will strike back; the fight phase reads and clears it.
    uint8_t m_CounterPending = 0;
    bool m_IsShieldsGone = false;
    bool m_FieldEffectMark = false;
    int32_t m_StoredAmount = 0;
    bool m_BattleFlag = false;
    std::vector<VosSkillParam*> m_PassiveEffects;
    bool m_ReservedFlag1 = false;
    bool m_ReservedFlag2 = false;
    int32_t m_ReinforceLv = 0;
    uint8_t m_Spare = 0;
    bool m_IsNewShopCard = false;
    bool m_IsShopSelect = false;  // picked in a shop screen; run-time only, never saved
    bool m_DummyBool1 = false;
    bool m_DummyBool2 = false;
    bool m_DummyBool3 = false;
    bool m_DummyBool4 = false;
    bool m_DummyBool5 = false;
    int32_t m_DummyS32_1 = 0;
    int32_t m_DummyS32_2 = 0;
    int32_t m_DummyS32_3 = 0;
    int32_t m_DummyS32_4 = 0;
    int32_t m_DummyS32_5 = 0;

private:
    mutable VosCardDeckEntry m_NoDeck;
    template <typename Sync, typename Self>
    static bool SyncFields(Sync& sync, Self& self);
};

// Stun, dissolve, curse, poison, no double attack and trap seal.
bool VosIsCurableCondition(int32_t index);
// A float truncated towards zero, as the card formulas take their results.
int32_t VosTruncate(float value);
// x = (level - 1) / 98: 0 at level 1, 1 at level 99.
float VosLevelRatio(int32_t level);
// Names shown for classes, elements and card kinds; empty outside their range.
GxWString VosClassName(int32_t cardClass);
GxWString VosElementName(int32_t element);
GxWString VosCardKindName(int32_t cardType, bool leader);
// The folder card images are read from ("cg/card/" unless the module sets another).
const GxWString& VosGetCardImageFolder();
void VosSetCardImageFolder(const GxWString& folder);
