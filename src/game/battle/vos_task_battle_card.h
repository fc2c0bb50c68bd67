// The battle's card actors and where they stand:
//   VosTaskBattleCard      - one card the battle shows (battle card, trap zone,
//                            deck/hand/trash card, pop-up card): its card,
//                            display state, slot, hit reaction, and the
//                            hit-point and shield animations it steps
//   VosCalcFieldSlotPos, VosCalcSetTrapSlotPos, VosCalcHandSlotPos,
//   VosCalcDeckPileTopPos, VosCalcTrashPileTopPos - board positions
//   VosSetBattleCardCreator - which class the battle makes its card actors of
// By file: vos_task_battle_card.cpp (state, update step, motions),
// vos_card_actor_rules.cpp (the rules applied through a card actor).
// Motions change the card's state here and are shown through the battle's
// staging (vos_battle_staging.h); the drawn actor of the battle's view derives
// from this one and adds drawing, the hit test and the texture requests.
#pragma once

#include <cstdint>

#include "core/task_actor.h"
#include "foundation/math_matrix.h"
#include "game/battle/vos_battle_staging.h"

class SeqVosBattle;
class VosCardParam;
class VosSkillParam;
class VosTaskUIMiniCardBase;

// Display states of a card actor.
enum VosCardDisplayState : int32_t {
    kVosDisplayDeck = 0,
    kVosDisplayHand = 1,
    kVosDisplayTrash = 2,
    kVosDisplayField = 3,
    kVosDisplaySetTrap = 4,
};

GxVector3 VosCalcFieldSlotPos(int32_t side, int32_t slot);
GxVector3 VosCalcSetTrapSlotPos(int32_t side, int32_t trapSlot);
GxVector3 VosCalcHandSlotPos(int32_t handSlot, int32_t side);
GxVector3 VosCalcDeckPileTopPos(int32_t side, int32_t count);
GxVector3 VosCalcTrashPileTopPos(int32_t side, int32_t count);

class VosTaskBattleCard : public GxTaskActor {
public:
    // `battle` is the scene the card's rules and staging go through; it may be null.
    VosTaskBattleCard(GxTaskBase* parent, const GxWChar* localName, int32_t localIndex, SeqVosBattle* battle);

    // The step below, as many times as the battle speed asks; returns 0.
    int32_t Update(int32_t step, int64_t elapsed) override;
    int64_t GetNextWake(int64_t frameUs) const override;
    // One logic step with `ms` milliseconds for the actions.
    void UpdateStep(int32_t ms);

    // --- card and state ---

    // The card, or null with a report.
    VosCardParam* FindCardParam();
    void Reset();
    // False without a card; the drawn actor also requests the card's image.
    virtual bool PreloadCardImage();
    // Whether the card's quad lies under a point of the logical screen; the
    // distance along the pointer's ray on a hit. Only the drawn actor has a quad.
    virtual bool HitTestScreenPoint(float x, float y, float* distance);
    // The card's per-turn action state (0 ready, 1 moved, 2 done for the
    // turn), whatever the card's kind: a leader whose row is no guardian
    // acts once a turn all the same.
    void SetGuardianActState(int32_t state);
    // Both action lists are empty and the staging has finished the card's motions.
    bool IsMotionIdle() const;

    // --- motions ---

    void StartHandMotion(int32_t side, int32_t handSlot);
    void StartHoverMotion(int32_t handSlot);
    void StartUnhoverMotion(int32_t handSlot);
    void StartShowCardMotion(int32_t side, bool large);
    void StartUsePopUp(SeqVosBattle* battle);
    void StartSetFieldMotion(SeqVosBattle* battle);
    void StartTrashMotion(int32_t side, int32_t trashCount);
    void StartSetTrapMotion(int32_t side, int32_t trapSlot);
    void StartOpenTrapMotion();
    void StartMoveGuardianMotion(int32_t side, VosTaskBattleCard* other, SeqVosBattle* battle);
    // The hit reaction the fight phase starts: shake and white flash.
    void StartHitReaction();

    // --- rules (vos_card_actor_rules.cpp) ---

    bool AttackCard(VosTaskBattleCard* target, const VosSkillParam* skill, int32_t delay, int32_t* damage,
                    int32_t* shieldDamage, SeqVosBattle* battle, bool play);
    int32_t UseSkill(VosTaskBattleCard* target, const VosSkillParam* skill, SeqVosBattle* battle,
                     int32_t delay, int32_t* damage, int32_t* shieldDamage, bool playEffect);
    void ExecManaSkill(const VosSkillParam* skill, SeqVosBattle* battle);
    void ApplyTurnStartEffects(SeqVosBattle* battle);
    void AddCondEffectExec(VosTaskBattleCard* target, const VosSkillParam* skill, SeqVosBattle* battle,
                           int32_t delay);

    SeqVosBattle* GetBattle() const { return m_pBattle; }

    bool m_IsHoverHighlight = false;
    bool m_IsTargetHighlight = false;
    VosCardParam* m_pCardParam = nullptr;  // not owned; null = empty actor
    bool m_IsPopUp = false;
    float m_BaseOrderZ = 500.0f;
    int32_t m_DisplayState = kVosDisplayDeck;
    int32_t m_SlotIndex = -1;
    bool m_IsTrashTop = false;
    bool m_IsTrapTriggered = false;
    bool m_IsShaking = false;
    int32_t m_ShakeCount = 0;
    GxVector4 m_ShakeAmplitude;
    int32_t m_ShakeLength = 0;  // negative: never ends by count
    bool m_IsFlashing = false;
    int32_t m_FlashCount = 0;
    int32_t m_FlashTimeLeft = 0;
    int32_t m_FlashPeriod = 1;
    GxFColor m_FlashColor{1.0f, 1.0f, 1.0f, 1.0f};
    bool m_IsCloseUp = false;
    bool m_IsHovered = false;
    SeqVosBattle* m_pBattleSeq = nullptr;  // only on the pop-up card, for its face drawing
    int32_t m_FrameCount = 0;
    // Scale, rotations about y, z and x, then the position lifted by 0.5;
    // rebuilt every update step. The shake offset is not in it.
    GxMatrix m_WorldMatrix;

private:
    void StartMotion(const VosCardMotion& motion);
    void RebuildWorldMatrix();
    void StepShake();
    void StepFlash(int32_t ms);

    SeqVosBattle* m_pBattle;
};

using VosBattleCardCreateFunc = VosTaskBattleCard* (*)(GxTaskBase* parent, const GxWChar* localName,
                                                       int32_t localIndex, SeqVosBattle* battle);
// Installs the class the battle makes its card actors of (null: this plain
// one); returns the previous.
VosBattleCardCreateFunc VosSetBattleCardCreator(VosBattleCardCreateFunc create);
VosTaskBattleCard* VosCreateBattleCard(GxTaskBase* parent, const GxWChar* localName, int32_t localIndex,
                                       SeqVosBattle* battle);

// The revive skills of the field-effect state act on a guardian-deck slot.
void VosExecReviveSkill(VosTaskUIMiniCardBase* slot, const VosSkillParam* skill, SeqVosBattle* battle);
