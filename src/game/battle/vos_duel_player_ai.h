// The duel AI: the decisions of a side whose input the player does not give
// (the enemy, and the player's side under auto-play).
//   VosAIAction       - the action codes of a decision
//   VosAITargetRecord - a scored candidate card
//   VosDuelPlayerAI   - one side's AI: scores actions, cards and targets and
//                       writes its choices into the scene's selection slots
//                       where the player's clicks would land
// Every choice is a score; equal scores keep candidate order (a stable sort),
// so the game's seeded generator alone decides every choice.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/sys/wide_string.h"

class SeqVosBattle;
class VosCardList;
class VosCardParam;
class VosSkillParam;
class VosTaskBattleCard;
class VosTaskUIGuardianDeckPanelFx;
class VosTaskUIMiniCardBase;
struct DBVosDuelAIRow;

enum VosAIAction : int32_t {
    kVosAIActionNone = -1,
    kVosAIActionUseSpecial = 0,
    kVosAIActionSummonGuardian = 1,
    kVosAIActionSelectCard = 2,
    kVosAIActionAttack = 3,
    kVosAIActionUseSkill = 4,
    kVosAIActionMoveGuardian = 5,
    kVosAIActionReturnGuardian = 6,
    kVosAIActionUseSpell = 7,
    kVosAIActionSetTrap = 8,
    kVosAIActionUseTrap = 9,
    kVosAIActionSelDoubleAttack = 10,
    kVosAIActionSelSacrifice = 11,
    kVosAIActionTurnEnd = 12,
};
constexpr int32_t kVosAIActions = 13;

// "AIACTION_NONE" to "AIACTION_TURNEND"; empty for a code outside -1..12.
const GxWChar* VosAIActionName(int32_t code);

struct VosAITargetRecord {
    GxWString m_SortText;
    uint64_t m_CardEntityID = 0;
    VosCardParam* m_pCard = nullptr;  // not owned
    int32_t m_Score = 0;
};

class VosDuelPlayerAI {
public:
    explicit VosDuelPlayerAI(SeqVosBattle* battle);
    virtual ~VosDuelPlayerAI() = default;

    // The row of the enemy's AIType (row 0 for an unknown enemy or type).
    void SetupForEnemy(const GxWString& enemyName);
    void SetAIType(const GxWString& name);
    const DBVosDuelAIRow& GetAIRow() const;
    int32_t GetRecoverPattern() const;
    // Forgets the last decision.
    void ClearDecision();

    // Which action, and for a card or a summon which one (selection slot 0,
    // the scene's deck slot).
    void DecideAction();
    // Which skill the card in selection slot 0 uses.
    void DecideCardAction();
    // The target the side's choice needs, into its selection slot.
    void DecideTarget(int32_t side);
    // Sets the double-attack follow-up unless the first blow alone takes the
    // target down; returns the hit points it would leave.
    int32_t DecideDoubleAttack();
    // "PStateName:<action>" for side 0, "EStateName:<action>" for side 1.
    GxWString FormatDebugText(int32_t side) const;

    // --- the scoring steps ---

    int32_t ScoreActions();
    void ScoreCards();
    int32_t ScoreSkill(const VosSkillParam* skill);
    // Scores the list's cards by a mode (1-10) into m_TargetCandidates, best first.
    void SortTargetScore(const VosCardList& list, int32_t mode);
    VosTaskBattleCard* FindAttackTarget(int32_t mode);
    VosTaskBattleCard* FindRecoverTarget();
    VosTaskBattleCard* FindSacrificeHandCard();
    VosTaskBattleCard* FindPowerUpTarget(const VosSkillParam* skill) const;
    VosTaskBattleCard* FindReadyGuardian() const;
    VosTaskBattleCard* FindEmptyFieldSlot() const;
    bool HasEmptyFieldSlot() const { return FindEmptyFieldSlot() != nullptr; }
    VosTaskBattleCard* PickBestCard();
    VosTaskBattleCard* FindReactingTrap() const;
    VosTaskBattleCard* PickFreeTrapZone(int32_t side);
    bool CanSummonGuardian() const;
    VosTaskUIMiniCardBase* ChooseSummonSlot();
    VosTaskUIMiniCardBase* ChooseReviveSlot();

    std::vector<int32_t> m_ActionScores;
    std::vector<VosAITargetRecord> m_CardCandidates;
    std::vector<VosAITargetRecord> m_TargetCandidates;
    int32_t m_MainAction = kVosAIActionNone;
    int32_t m_FollowUpAction = kVosAIActionNone;
    int32_t m_AIRowIndex = 0;
    int32_t m_WaitCount = 0;  // frames since the AI last decided
    int32_t m_ThinkDelay = 20;

private:
    int32_t OwnSide() const;
    // The own battle card at position 1-3 (null when missing, without a report).
    VosTaskBattleCard* OwnBattleCard(int32_t position) const;
    // The candidates of the scene's target filter 0.
    void CollectCandidates(VosCardList& list, bool includeAll) const;
    // Whether the empty field slot is among the fields a guardian-deck slot may summon to.
    bool MaySummonTo(int32_t deckSlot, int32_t field) const;
    // The panel slot of the list's card that scores best by attack (mode 5), or null.
    VosTaskUIMiniCardBase* BestSlot(const VosCardList& list, const VosTaskUIGuardianDeckPanelFx& panel);

    SeqVosBattle* m_pBattle;  // not owned
};
