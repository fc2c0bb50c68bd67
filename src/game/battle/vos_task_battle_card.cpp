/*
 * Advances a battle card's shake, flash and number animations, and turns each requested motion
 * into state changes here plus a VosCardMotion for the battle's staging. Update repeats UpdateStep
 * as often as the game speed asks; a step runs both action lists first, so the matrix is built
 * from the position they leave. When the actor has no battle, StartMotion drops the motion, while
 * the caller's state changes still happen. The board position functions depend on nothing but
 * their arguments.
 */
#include "game/battle/vos_task_battle_card.h"

#include <algorithm>
#include <cmath>

#include "foundation/log.h"
#include "game/battle/seq_vos_battle.h"
#include "game/battle/vos_card_param.h"
#include "game/battle/vos_user_data.h"
#include "game/battle/vos_user_settings.h"

namespace {

constexpr float kHandOrderZ = 1000.0f;
constexpr float kEnemyHandOrderZ = -2.0f;
constexpr float kCloseUpOrderZ = 11000.0f;
constexpr float kPopUpOrderZ = 12000.0f;
constexpr float kSetTrapOrderZ = 499.0f;

constexpr float kDegreesToRadians = 0.017453292f;

GxVector3 Negated(const GxVector3& v) {
    return GxVector3(-v.x, -v.y, -v.z);
}

VosTaskBattleCard* CreatePlainBattleCard(GxTaskBase* parent, const GxWChar* localName, int32_t localIndex,
                                         SeqVosBattle* battle) {
    return new VosTaskBattleCard(parent, localName, localIndex, battle);
}

VosBattleCardCreateFunc g_CreateBattleCard = &CreatePlainBattleCard;

}  // namespace

// Null puts the plain creator back, so the pointer is never null and VosCreateBattleCard can call
// through it unchecked. The returned previous creator lets a caller restore what it replaced.
VosBattleCardCreateFunc VosSetBattleCardCreator(VosBattleCardCreateFunc create) {
    const VosBattleCardCreateFunc previous = g_CreateBattleCard;
    g_CreateBattleCard = create != nullptr ? create : &CreatePlainBattleCard;
    return previous;
}

VosTaskBattleCard* VosCreateBattleCard(GxTaskBase* parent, const GxWChar* localName, int32_t localIndex,
                                       SeqVosBattle* battle) {
    return g_CreateBattleCard(parent, localName, localIndex, battle);
}

// The slot is clamped to 0..3, so -1 gives slot 0 and 7 gives slot 3. Every z gains 10 before the
// enemy's side is mirrored through the origin: side 1, slot 3 goes from (65, 0, 125) to (-65, 0,
// -125).
GxVector3 VosCalcFieldSlotPos(int32_t side, int32_t slot) {
    static constexpr float kSlots[4][3] = {{0, 0, 135}, {-65, 0, 115}, {0, 0, 40}, {65, 0, 115}};
    const int32_t s = std::clamp(slot, 0, 3);
    const GxVector3 pos(kSlots[s][0], kSlots[s][1], kSlots[s][2] + 10.0f);
    return side == 1 ? Negated(pos) : pos;
}

// Trap slots 0 to 2 lie behind field slots 1 to 3. The offset is added after the mirroring, so y
// drops by 0.1 on both sides while z moves 20 away from the centre. Side 1, trap slot 1: field
// slot 2 gives z -50, and the result is -70.
GxVector3 VosCalcSetTrapSlotPos(int32_t side, int32_t trapSlot) {
    GxVector3 pos = VosCalcFieldSlotPos(side, trapSlot + 1);
    pos.AddSelf(GxVector3(0.0f, -0.1f, side == 0 ? 20.0f : -20.0f));
    return pos;
}

// Unlike the field slots, the hand slot is not clamped, so the row runs on for as many cards as
// asked. The enemy's row goes the other way in x, but has its own height and depth instead of
// mirrored ones. Side 0, slot 3: -60 + 154.5 = 94.5.
GxVector3 VosCalcHandSlotPos(int32_t handSlot, int32_t side) {
    const float n = static_cast<float>(handSlot);
    if (side == 0) return GxVector3(-60.0f + 51.5f * n, 21.0f, 240.0f);
    return GxVector3(60.0f - 51.5f * n, 33.0f, -165.0f);
}

// Only side 0's pile grows with the count, 0.3 a card, so ten cards reach a height of 3; side 1
// stays at height 0.
GxVector3 VosCalcDeckPileTopPos(int32_t side, int32_t count) {
    if (side == 0) return GxVector3(120.0f, 0.3f * static_cast<float>(count), 40.0f);
    return GxVector3(-120.0f, 0.0f, -40.0f);
}

GxVector3 VosCalcTrashPileTopPos(int32_t side, int32_t count) {
    const float y = 0.4f * static_cast<float>(count);
    return side == 0 ? GxVector3(130.0f, y, 130.0f) : GxVector3(-130.0f, y, -130.0f);
}

VosTaskBattleCard::VosTaskBattleCard(GxTaskBase* parent, const GxWChar* localName, int32_t localIndex,
                                     SeqVosBattle* battle)
    : GxTaskActor(parent, nullptr, localName, localIndex), m_pBattle(battle) {
    GxActorVisualParam& visual = GetVisual();
    visual.m_OrderZ = 500.0f;
    visual.m_Pos = GxVector3();
    visual.m_Rot = GxVector3();
    visual.m_Scale = GxVector3(0.2f, 0.2f, 0.2f);
}

int32_t VosTaskBattleCard::Update(int32_t /*step*/, int64_t elapsed) {
    CountUpdate();
    // Microseconds become whole milliseconds, so 16667 gives 16. Clamping comes before the cast
    // because a negative or very long time would not survive the narrowing to 32 bits.
    const int32_t ms = static_cast<int32_t>(std::clamp<int64_t>(elapsed / 1000, 0, INT32_MAX));
    // Every repetition uses the same elapsed time: a faster battle plays faster.
    for (int32_t i = 0; i < VosGetUserConfig().m_Battle_GameSpeed; ++i) UpdateStep(ms);
    return 0;
}

int64_t VosTaskBattleCard::GetNextWake(int64_t /*frameUs*/) const {
    // UpdateStep advances these animations itself instead of through the action lists, so they are
    // asked for here. Without this the loop could sleep in the middle of a shake or a hit-point
    // count.
    const bool animating =
        m_IsShaking || m_IsFlashing ||
        (m_pCardParam != nullptr && (m_pCardParam->m_HPAnimActive || m_pCardParam->m_ShieldAnimActive));
    if (animating) return kGxTaskWakeEveryFrame;
    return GxTaskActor::ActorWake();
}

void VosTaskBattleCard::UpdateStep(int32_t ms) {
    // The actions come before the matrix because they may move the actor; the other way round the
    // matrix would trail by a step.
    RunActions(0, ms);
    RunActions(1, ms);
    RebuildWorldMatrix();
    ++m_FrameCount;
    StepShake();
    StepFlash(ms);
    if (m_pCardParam != nullptr) {
        m_pCardParam->UpdateHPAnimation();
        m_pCardParam->UpdateShieldAnimation();
    }
}

void VosTaskBattleCard::RebuildWorldMatrix() {
    const GxActorVisualParam& visual = GetVisual();
    m_WorldMatrix.SetScaling(visual.m_Scale);
    m_WorldMatrix.RotateY(visual.m_Rot.y * kDegreesToRadians);
    m_WorldMatrix.RotateZ(visual.m_Rot.z * kDegreesToRadians);
    m_WorldMatrix.RotateX(visual.m_Rot.x * kDegreesToRadians);
    m_WorldMatrix.TranslateXYZ(visual.m_Pos.x, visual.m_Pos.y + 0.5f, visual.m_Pos.z);
}

void VosTaskBattleCard::StepShake() {
    if (!m_IsShaking) return;
    const int32_t n = m_ShakeCount;
    // A cosine that fades with the step count, not with time. At n = 0 it is 1 and both signs are
    // positive, so an amplitude of 18 gives the full 18. At n = 1 it is about -0.38, both signs
    // are negative, and 6.9 is cut to 6.
    const float a = static_cast<float>(std::cos(2.0 * n) * std::exp(-0.08 * n));
    const float sx = n % 2 == 0 ? 1.0f : -1.0f;
    const float sy = n % 3 == 0 ? 1.0f : -1.0f;
    GxVector3& offset = GetVisual().m_ShakeOffsetPos;
    offset.x = std::trunc(sx * a * m_ShakeAmplitude.x);
    offset.y = std::trunc(sy * a * m_ShakeAmplitude.y);
    if (m_ShakeLength < 0) return;
    m_ShakeCount = n + 1;
    const float size =
        std::sqrt(m_ShakeAmplitude.x * m_ShakeAmplitude.x + m_ShakeAmplitude.y * m_ShakeAmplitude.y +
                  m_ShakeAmplitude.z * m_ShakeAmplitude.z);
    // With a length of 90 the ninetieth step, n = 89, ends the shake. The amplitude itself is not
    // reduced along the way, so the size test only catches a shake that was started with next to
    // none. The offset must be cleared, or the card would stay displaced.
    if (n + 1 >= m_ShakeLength || size <= 0.1f) {
        m_IsShaking = false;
        m_ShakeAmplitude = GxVector4();
        m_ShakeCount = 0;
        m_ShakeLength = 0;
        offset = GxVector3();
    }
}

void VosTaskBattleCard::StepFlash(int32_t ms) {
    // A negative time left is not counted down, so such a flash stays on until something else
    // changes it.
    if (!m_IsFlashing || m_FlashTimeLeft < 0) return;
    m_FlashTimeLeft -= ms;
    if (m_FlashTimeLeft > 0) return;
    // A period of 0 or less has no length to repeat: the flash ends (the
    // drawing divides the time left by it).
    if (--m_FlashCount <= 0 || m_FlashPeriod <= 0) {
        m_IsFlashing = false;
        m_FlashTimeLeft = 0;
    } else {
        // The next flash gets a whole period; time by which the last one overran is not carried
        // over.
        m_FlashTimeLeft = m_FlashPeriod;
    }
}

// Restarts a reaction that is still running, since the counters are set afresh. The shake lasts 90
// steps whatever their length, while the single flash lasts 200 milliseconds.
void VosTaskBattleCard::StartHitReaction() {
    m_IsShaking = true;
    m_ShakeCount = 0;
    m_ShakeAmplitude = GxVector4(18.0f, 18.0f, 0.0f, 0.0f);
    m_ShakeLength = 90;
    m_IsFlashing = true;
    m_FlashTimeLeft = 200;
    m_FlashPeriod = 200;
    m_FlashCount = 1;
    m_FlashColor = GxFColor{1.0f, 1.0f, 1.0f, 1.0f};
}

VosCardParam* VosTaskBattleCard::FindCardParam() {
    if (m_pCardParam == nullptr) {
        GxPrintError(u"%s/%s", u"VosTaskBattleCard::FindCardParam", u"m_pCardParamがNULLです");
    }
    return m_pCardParam;
}

void VosTaskBattleCard::Reset() {
    // The card is not owned, so the pointer is only dropped. The slot index, the position and the
    // rotation about y keep their values.
    m_pCardParam = nullptr;
    GxActorVisualParam& visual = GetVisual();
    visual.m_Rot.x = 0.0f;
    visual.m_Rot.z = 0.0f;
    m_IsPopUp = false;
    // Undoes the order a pop-up, close-up or hand motion may have left behind.
    visual.m_OrderZ = m_BaseOrderZ;
    m_IsCloseUp = false;
    m_DisplayState = kVosDisplayDeck;
    visual.m_Alpha = 255;
    m_FrameCount = 0;
    ClearActions();
}

bool VosTaskBattleCard::PreloadCardImage() {
    return m_pCardParam != nullptr;
}

bool VosTaskBattleCard::HitTestScreenPoint(float /*x*/, float /*y*/, float* /*distance*/) {
    return false;
}

void VosTaskBattleCard::SetGuardianActState(int32_t state) {
    if (m_pCardParam != nullptr) m_pCardParam->m_ActionState = state;
}

// Without a battle there is no staging to wait for, and the action lists alone decide.
bool VosTaskBattleCard::IsMotionIdle() const {
    if (!IsActionIdle()) return false;
    return m_pBattle == nullptr || m_pBattle->GetStaging().IsCardIdle(*this);
}

void VosTaskBattleCard::StartMotion(const VosCardMotion& motion) {
    if (m_pBattle != nullptr) m_pBattle->GetStaging().StartCardMotion(*this, motion);
}

void VosTaskBattleCard::StartHandMotion(int32_t side, int32_t handSlot) {
    // The enemy's hand is ordered below the 500 of a card at rest, the player's above it.
    SetOrderZ(side == 1 ? kEnemyHandOrderZ : kHandOrderZ);
    StartMotion({VosCardMotionKind::kHand, side, handSlot});
    m_DisplayState = kVosDisplayHand;
}

void VosTaskBattleCard::StartHoverMotion(int32_t handSlot) {
    StartMotion({VosCardMotionKind::kHover, 0, handSlot});
    m_IsHovered = true;
}

void VosTaskBattleCard::StartUnhoverMotion(int32_t handSlot) {
    StartMotion({VosCardMotionKind::kUnhover, 0, handSlot});
    m_IsHovered = false;
}

void VosTaskBattleCard::StartShowCardMotion(int32_t side, bool large) {
    if (m_pCardParam == nullptr) return;
    m_IsCloseUp = true;
    SetOrderZ(kCloseUpOrderZ);
    // Clearing has to come before the motion starts: it stops leftovers of an earlier move, and
    // done later it would also wipe whatever the staging had queued for this one.
    ClearActions();
    StartMotion({VosCardMotionKind::kShowCard, side, 0, large});
}

// Runs on the pop-up actor, but the message describes the card in the scene's m_PopUpCard, which
// must be set beforehand. The effect and the motion start before the checks that can return early,
// so a missing card or skill costs only the message.
void VosTaskBattleCard::StartUsePopUp(SeqVosBattle* battle) {
    SetPos(GxVector3(510.0f, 360.0f, 0.0f));
    m_IsPopUp = true;
    SetOrderZ(kPopUpOrderZ);
    SetAlpha(0);
    SeqVosBattle* scene = battle != nullptr ? battle : m_pBattle;
    if (scene != nullptr) {
        scene->GetStaging().PlayEffect2D(GxVector3(640.0f, 360.0f, 0.0f), 25, false, u"EFE_USE_SKILL",
                                         kVosScreenEffectZ);
    }
    Resume();
    StartMotion({VosCardMotionKind::kUsePopUp});
    if (scene == nullptr || scene->m_PopUpCard == nullptr) return;
    const VosCardParam* card = scene->m_PopUpCard->m_pCardParam;
    if (card == nullptr) return;
    const VosSkillParam* skill = scene->GetSelectedSkillParam();
    // For a trap the message names its own first skill, not the selected one.
    if (card->GetCardType() == kVosCardTrap) skill = card->GetSkillParam(0);
    // The player's own cards get no message.
    if (skill == nullptr || card->m_IsPlayerCard) return;
    // The cast line of an enemy card: who used what.
    GxWString user;
    card->GetShowName(user);
    // A spell or trap is announced under the enemy's name, since the card's own name is not who
    // used it; other kinds keep the card's name.
    if (card->GetCardType() == kVosCardSpell || card->GetCardType() == kVosCardTrap) {
        const DBVosEnemy& enemies = VosGetGameTables().m_Enemy;
        user = enemies.GetRow(enemies.FindIDByName(VosGetUserData().m_BattleParam.m_EnemyName, 0)).ShowName;
    }
    const GxWString kind = card->GetCardType() == kVosCardSpell  ? GxWString(u"法术")
                           : card->GetCardType() == kVosCardTrap ? GxWString(u"陷阱")
                                                                 : GxWString();
    GxWString name;
    skill->GetShowName(name);
    // A spell reads as user, 使用, 法术 and the skill's name in brackets. For a guardian or leader the
    // kind is empty and the brackets follow 使用 directly.
    scene->GetStaging().ShowMessageString(GxVector3(460.0f, 60.0f, 0.0f),
                                          user + u"使用" + kind + u"【" + name + u"】");
}

void VosTaskBattleCard::StartSetFieldMotion(SeqVosBattle* battle) {
    if (m_pCardParam == nullptr || battle == nullptr) return;
    // The target is the actor's current slot, so m_SlotIndex has to be set before this call; the
    // side comes from the card's owner.
    StartMotion({VosCardMotionKind::kSetField, m_pCardParam->m_IsPlayerCard ? 0 : 1, m_SlotIndex});
    m_IsPopUp = false;
    SetOrderZ(m_BaseOrderZ);
    m_IsCloseUp = false;
}

void VosTaskBattleCard::StartTrashMotion(int32_t side, int32_t trashCount) {
    StartMotion({VosCardMotionKind::kTrash, side, trashCount});
    // Each further card in the pile gets a higher order: a count of 3 gives 503.
    SetOrderZ(static_cast<float>(trashCount) + 500.0f);
    m_DisplayState = kVosDisplayTrash;
}

void VosTaskBattleCard::StartSetTrapMotion(int32_t side, int32_t trapSlot) {
    // One below the resting 500, matching the slot's position slightly under the field.
    SetOrderZ(kSetTrapOrderZ);
    StartMotion({VosCardMotionKind::kSetTrap, side, trapSlot});
    if (m_pBattle != nullptr) m_pBattle->GetStaging().PlaySound(u"sounds/battle/15_カードを引く_01.wav");
    m_DisplayState = kVosDisplaySetTrap;
}

void VosTaskBattleCard::StartOpenTrapMotion() {
    if (m_pCardParam == nullptr) return;
    StartMotion({VosCardMotionKind::kOpenTrap, m_pCardParam->m_IsPlayerCard ? 0 : 1});
}

void VosTaskBattleCard::StartMoveGuardianMotion(int32_t side, VosTaskBattleCard* other,
                                                SeqVosBattle* battle) {
    if (other == nullptr || battle == nullptr) return;
    battle->GetStaging().PlaySound(u"sounds/battle/17_カードを捨てる_01.wav");
    // Both slots are read before anything changes. The motion is started with the old indices
    // still in place, and the swap comes last.
    const int32_t a = m_SlotIndex;
    const int32_t b = other->m_SlotIndex;
    StartMotion({VosCardMotionKind::kMoveGuardian, side, b, false, other});
    const int32_t deck = side == 1 ? kVosEnemyDeck : battle->m_DeckIndex;
    // The deck entry has to follow the actor's slot. Moving from slot 0 to 2 stores 2 for this
    // card and 0 for the other. An actor without a card still swaps its index, so a guardian can
    // move to an empty slot.
    if (m_pCardParam != nullptr) m_pCardParam->GetDeckEntry(deck).m_FieldSet = b;
    if (other->m_pCardParam != nullptr) other->m_pCardParam->GetDeckEntry(deck).m_FieldSet = a;
    std::swap(m_SlotIndex, other->m_SlotIndex);
}
