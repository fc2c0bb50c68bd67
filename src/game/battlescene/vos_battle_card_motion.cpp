/*
 * Turns a card motion into timed actions that are appended to the card's two action lists, and
 * works out where a close-up hangs before the camera. A switch on the motion's kind queues the
 * short motions itself and hands the longer ones to a helper. Nothing moves here: the card plays
 * the lists in its own updates, both at the same time, and counts as idle once they are empty.
 * Targets are fixed at queueing, from the camera, position and slots of that moment, so those must
 * be right before the call.
 */
#include "game/battlescene/vos_battle_card_motion.h"

#include <cmath>

#include "core/actor_params.h"
#include "game/battle/vos_card_param.h"
#include "game/battle/vos_task_battle_card.h"
#include "graphics/camera.h"
#include "graphics/render_state.h"

namespace {

constexpr float kRadiansToDegrees = 57.29578f;
constexpr int32_t kList0 = 0;
constexpr int32_t kList1 = 1;

GxVector3 Plus(const GxVector3& a, float x, float y, float z) {
    return GxVector3(a.x + x, a.y + y, a.z + z);
}

// An alpha fade in the mode a new action has (0, linear).
void AddFade(VosTaskBattleCard& card, int32_t list, int32_t alpha, int32_t ms) {
    // The time left starts equal to the total, so the whole fade is still ahead. The target alpha
    // travels in the x of the end vector.
    GxActionParam fade;
    fade.m_ActionType = kGxActionAlpha;
    fade.m_TimeLeft = fade.m_TimeTotal = ms;
    fade.m_End = GxVector3(static_cast<float>(alpha), 0.0f, 0.0f);
    fade.m_InterMode = 0;
    card.AddAction(list, fade);
}

// A card without a card record counts as false and gets the ordinary turn.
bool IsEnemyNotReversed(const VosTaskBattleCard& card) {
    return card.m_pCardParam != nullptr && card.m_pCardParam->IsEnemyNotReversed();
}

void QueueShowCard(VosTaskBattleCard& card, const VosCardMotion& motion) {
    card.AddMoveTo(VosCalcPopUpPos(motion.m_Side, motion.m_Large), 450, kGxInterEaseOut);
    // Holds the close-up: list 0 runs 450 + 250 = 700 ms, so the card is not idle when its turn
    // ends at 450.
    card.AddWait(kList0, 250);
    // Face the camera: tilt by the view direction's pitch, turn by its heading.
    const GxVector3& d = GxGraphics::GetCamera().GetDirection();
    // For a view direction of (0, -0.707, -0.707) the pitch is -135 + 180 = 45 and the heading -90
    // + 90 = 0.
    const float pitch = std::atan2(d.z, d.y) * kRadiansToDegrees + 180.0f;
    const float heading = std::atan2(d.z, d.x) * kRadiansToDegrees + 90.0f;
    card.AddRotateTo(GxVector3(pitch, 0.0f, heading), 450);
}

void QueueSetField(VosTaskBattleCard& card, const VosCardMotion& motion) {
    const VosCardParam* param = card.m_pCardParam;
    // A guardian that is no leader goes to place slot + 1, so slot 2 takes place 3. Any other
    // card, or one without a record, goes to place 0.
    const bool guardian = param != nullptr && !param->m_IsLeader && param->GetCardType() == kVosCardGuardian;
    card.AddMoveTo(VosCalcFieldSlotPos(motion.m_Side, guardian ? motion.m_Slot + 1 : 0), 500,
                   kGxInterEaseOut);
    card.AddRotateTo(IsEnemyNotReversed(card) ? GxVector3(0.0f, 180.0f, 0.0f) : GxVector3(), 500);
}

void QueueTrash(VosTaskBattleCard& card, const VosCardMotion& motion) {
    // For this motion m_Slot carries the number of cards in the pile, not a slot.
    const int32_t count = motion.m_Slot;
    const GxVector3 now = card.GetPos();
    // Half turns about all three axes cancel out, so this faces the same way as no turn at all but
    // gets there by turning over. Leaving out the y turn, as for the unreversed enemy, equals a
    // half turn about y.
    GxVector3 turn(180.0f, 180.0f, 180.0f);
    const VosCardParam* param = card.m_pCardParam;
    if (param != nullptr && param->m_IsPlayerCard) {
        // A face-down trap (turned over in x) lands face up the other way round.
        if (card.GetRot().x != 180.0f) turn = GxVector3();
    } else if (IsEnemyNotReversed(card)) {
        turn = GxVector3(180.0f, 0.0f, 180.0f);
    }
    // Goes straight to 0.2 above the pile's top before gliding across: for 7 cards to 0.4 * 7 +
    // 0.2 = 3.0. The turn on the other list starts with this first move.
    card.AddMoveTo(GxVector3(now.x, 0.4f * static_cast<float>(count) + 0.2f, now.z), 100, kGxInterEaseIn);
    card.AddMoveTo(VosCalcTrashPileTopPos(motion.m_Side, count), 500, kGxInterEaseOut);
    card.AddRotateTo(turn, 500);
}

void QueueSetTrap(VosTaskBattleCard& card, const VosCardMotion& motion) {
    const bool unreversed = motion.m_Side != 0 && IsEnemyNotReversed(card);
    card.AddMoveTo(VosCalcSetTrapSlotPos(motion.m_Side, motion.m_Slot), 500, kGxInterEaseOut);
    card.AddRotateTo(unreversed ? GxVector3(180.0f, 0.0f, 0.0f) : GxVector3(180.0f, 180.0f, 0.0f), 500);
}

void QueueOpenTrap(VosTaskBattleCard& card) {
    const VosCardParam* param = card.m_pCardParam;
    if (param == nullptr) return;
    const GxVector3 p = card.GetWorldPos();
    const GxVector3 low = Plus(p, 0.0f, 3.0f, 0.0f);
    const GxVector3 high = Plus(p, 0.0f, 50.0f, param->m_IsPlayerCard ? 30.0f : -10.0f);
    card.AddMoveTo(low, 300, kGxInterEaseOut);
    card.AddMoveTo(high, 300, kGxInterEaseOut);
    card.AddMoveTo(low, 300, kGxInterEaseOut);
    // The two waits start the turn at 450 ms, so it runs to 750 around the top of the hop, which
    // is reached at 600.
    card.AddWait(kList1, 300);
    card.AddWait(kList1, 150);
    card.AddRotateTo(
        IsEnemyNotReversed(card) ? GxVector3(180.0f, 0.0f, 180.0f) : GxVector3(180.0f, 180.0f, 180.0f), 300);
}

void QueueMoveGuardian(VosTaskBattleCard& card, const VosCardMotion& motion) {
    VosTaskBattleCard* other = motion.m_pOther;
    if (other == nullptr) return;
    // Queued before the two slot indices are exchanged.
    const int32_t mine = card.m_SlotIndex;
    card.AddMoveTo(VosCalcFieldSlotPos(motion.m_Side, other->m_SlotIndex + 1), 300, kGxInterEaseOut);
    other->AddMoveTo(VosCalcFieldSlotPos(motion.m_Side, mine + 1), 300, kGxInterEaseOut);
}

}  // namespace

// Uses the camera as it stands at the call; a close-up already queued does not follow a later
// camera move.
GxVector3 VosCalcPopUpPos(int32_t side, bool large) {
    GxCamera& camera = GxGraphics::GetCamera();
    GxVector3 offset = large ? GxVector3(-105.0f, -4.0f, 0.0f) : GxVector3(-45.0f, 0.0f, 0.0f);
    if (side == 1) offset.x = -offset.x;
    const float distance = large ? 300.0f : 278.0f;
    const GxVector3& eye = camera.GetEye();
    const GxVector3& d = camera.GetDirection();
    return GxVector3(eye.x + offset.x + d.x * distance, eye.y + offset.y + d.y * distance,
                     eye.z + offset.z + d.z * distance);
}

// m_Slot changes its meaning with the kind: a hand, field or trap slot, the pile's count for
// kTrash and milliseconds for kWithdraw. A kind without a case queues nothing.
void VosQueueCardMotion(VosTaskBattleCard& card, const VosCardMotion& motion) {
    switch (motion.m_Kind) {
        case VosCardMotionKind::kHand:
            card.AddMoveTo(VosCalcHandSlotPos(motion.m_Slot, motion.m_Side), 500, kGxInterEaseOut);
            // The turn lasts from 166 to 416 ms, inside the 500 ms move.
            card.AddWait(kList1, 166);
            card.AddRotateTo(
                motion.m_Side == 1 ? GxVector3(120.0f, 0.0f, 180.0f) : GxVector3(30.0f, 0.0f, 0.0f), 250);
            break;
        case VosCardMotionKind::kHover:
            card.AddMoveTo(Plus(VosCalcHandSlotPos(motion.m_Slot, 0), 0.0f, 5.0f, -5.0f), 50, kGxInterEaseIn);
            break;
        case VosCardMotionKind::kUnhover:
            card.AddMoveTo(VosCalcHandSlotPos(motion.m_Slot, 0), 50, kGxInterEaseOut);
            card.AddRotateTo(GxVector3(30.0f, 0.0f, 0.0f), 25);
            break;
        case VosCardMotionKind::kShowCard:
            QueueShowCard(card, motion);
            break;
        case VosCardMotionKind::kUsePopUp:
            card.AddMoveTo(GxVector3(510.0f, 179.0f, 0.0f), 500, kGxInterEaseOut);
            AddFade(card, kList1, 255, 500);
            break;
        case VosCardMotionKind::kSetField:
            QueueSetField(card, motion);
            break;
        case VosCardMotionKind::kTrash:
            QueueTrash(card, motion);
            break;
        case VosCardMotionKind::kSetTrap:
            QueueSetTrap(card, motion);
            break;
        case VosCardMotionKind::kOpenTrap:
            QueueOpenTrap(card);
            break;
        case VosCardMotionKind::kMoveGuardian:
            QueueMoveGuardian(card, motion);
            break;
        case VosCardMotionKind::kWithdraw:
            // While a revive shift shows the card stays, then it fades out.
            if (motion.m_Slot > 0) card.AddWait(kList0, motion.m_Slot);
            // On list 0, unlike the pop-up's fade, so that it follows the wait; on list 1 it would
            // start at once.
            AddFade(card, kList0, 0, 250);
            break;
    }
}

void VosBattleCardStaging::StartCardMotion(VosTaskBattleCard& card, const VosCardMotion& motion) {
    VosQueueCardMotion(card, motion);
}

bool VosBattleCardStaging::IsCardIdle(const VosTaskBattleCard& card) const {
    return card.IsActionIdle();
}
