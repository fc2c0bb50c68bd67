/*
 * Turns what the battle asks to show into tasks and widget changes on screen. Pooled effects
 * mostly pass through PlayEffect2D, which finds an effect by name, starts a task under the
 * battle's effect folder and returns a length that callers can use as a later delay. Staging
 * motions and versus effects load from files and go under a separate once folder, where the versus
 * ones are found again by task name. The camera, panels, bars and overlay are raw pointers that
 * may be null, and calls that need them then skip that work or use a zero origin.
 * VosInstallBattleView wires everything and hands the view to the battle last.
 */
#include "game/battlescene/vos_battle_staging_view.h"

#include <memory>

#include "core/anim2d_service.h"
#include "core/core.h"
#include "core/image_set_pool.h"
#include "core/system_config.h"
#include "core/system_overlay.h"
#include "core/task_folder.h"
#include "core/task_manage.h"
#include "foundation/format.h"
#include "game/battle/seq_vos_battle.h"
#include "game/battle/vos_battle_helpers.h"
#include "game/battle/vos_card_param.h"
#include "game/battle/vos_mana_gauge.h"
#include "game/battle/vos_task_battle_card.h"
#include "game/battle/vos_user_settings.h"
#include "game/battlescene/vos_battle_arrows.h"
#include "game/battlescene/vos_battle_camera.h"
#include "game/battlescene/vos_battle_effects_2d.h"
#include "game/battlescene/vos_battle_input.h"
#include "game/battlescene/vos_battle_overlay.h"
#include "game/battlescene/vos_battle_scene_view.h"
#include "game/battlescene/vos_effect_pool.h"
#include "game/core/vos_effect_tables.h"
#include "graphics/camera.h"
#include "graphics/render_state.h"
#include "sound/sound_front.h"
#include "ui/ui_value_widgets.h"

namespace {

// Effects placed here are played without projection, so these are screen coordinates: half of 1280
// x 720.
constexpr float kScreenCentreX = 640.0f;
constexpr float kScreenCentreY = 360.0f;
// The photon's flight is drawn at half size.
constexpr float kPhotonScale = 0.5f;
// The special bar's range and the time its value takes to move.
constexpr int32_t kSpecialBarMax = 100;
constexpr int32_t kSpecialBarMs = 240;
constexpr float kCameraMoveSpeed = 128.0f;

// m_Down selects both the opening effect and the overlap formula in PlayCardConditionEffect. The
// row order is the key, so a new row belongs at the end unless the condition numbers move with it.
struct ConditionEffect {
    const GxWChar* m_Name;
    bool m_Down;
};

// By condition number - 1.
constexpr ConditionEffect kConditionEffects[] = {
    {u"EFE_CHANGE_STUN", true},
    {u"EFE_CHANGE_DISSOLVE", true},
    {u"EFE_CHANGE_CURSE", true},
    {u"EFE_CHANGE_POISON", true},
    {u"EFE_CHANGE_ATKUP", false},
    {u"EFE_CHANGE_DEFUP", false},
    {u"EFE_CHANGE_STEALTH", false},
    {u"EFE_CHANGE_ICESHIELD", false},
    {u"EFE_CHANGE_MIRAGE", false},
    {u"EFE_CHANGE_PREVENT_DOUBLEATK", true},
    {u"EFE_CHANGE_SEAL_TRAP", true},
    {u"EFE_CHANGE_PREVENT_REVIVE", true},
    {u"EFE_CHANGE_FORWARD_REVIVE", false},
    {u"EFE_CHANGE_DELAY_REVIVE", true},
};

// Condition 1 gives row 0 and condition 14 gives row 13; 0, negative numbers and 15 or more give
// null. The upper limit comes from the table's size, so it follows when a row is added.
const ConditionEffect* FindConditionEffect(int32_t condition) {
    constexpr int32_t count = static_cast<int32_t>(std::size(kConditionEffects));
    return condition >= 1 && condition <= count ? &kConditionEffects[condition - 1] : nullptr;
}

GxVector2 Xy(const GxVector3& v) {
    return GxVector2(v.x, v.y);
}

}  // namespace

// Indexed by the number of VosPopupKind, so the rows must stay in the enum's order. Where a row
// moves, the y velocity and y acceleration have opposite signs, so the number slows down as it
// travels.
const std::array<VosPopupStyle, 4> kVosPopupStyles = {{
    {45, GxFColor(1.0f, 1.0f, 1.0f, 1.0f), 1.0f, GxVector4(0.0f, -2.5f, 0.0f, 0.0f),
     GxVector4(0.0f, 0.05f, 0.0f, 0.0f)},
    // The shield-damage number grows from 1 to 2 (set after the set-up).
    {30, GxFColor(0.8f, 0.0f, 0.0f, 1.0f), 2.0f, GxVector4(), GxVector4()},
    {45, GxFColor(0.0f, 0.8f, 0.0f, 1.0f), 1.0f, GxVector4(0.0f, -2.5f, 0.0f, 0.0f),
     GxVector4(0.0f, 0.05f, 0.0f, 0.0f)},
    {45, GxFColor(0.0f, 0.6f, 0.6f, 1.0f), 1.0f, GxVector4(0.0f, -1.5f, 0.0f, 0.0f),
     GxVector4(0.0f, 0.02f, 0.0f, 0.0f)},
}};

GxWString VosConditionEffectName(int32_t condition) {
    const ConditionEffect* effect = FindConditionEffect(condition);
    return effect != nullptr ? GxWString(effect->m_Name) : GxWString();
}

// An unknown condition answers false, just like one that strengthens a card; test
// VosConditionEffectName for empty to tell them apart.
bool VosIsDownCondition(int32_t condition) {
    const ConditionEffect* effect = FindConditionEffect(condition);
    return effect != nullptr && effect->m_Down;
}

VosBattleStagingView::VosBattleStagingView(SeqVosBattle& battle) : m_Battle(battle) {}

// Any side other than 0 and 1 is ignored. Passing null takes the panel back, and
// PanelEffectScreenPos then counts from the screen origin.
void VosBattleStagingView::SetInfoPanel(int32_t side, GxTaskBase* panel) {
    if (side == 0 || side == 1) m_pInfoPanels[side] = panel;
}

void VosBattleStagingView::SetSpecialBarWidget(int32_t side, GxTaskUIHBarIs* bar) {
    if (side == 0 || side == 1) m_pSpecialBars[side] = bar;
}

void VosBattleStagingView::SetStatusBar(int32_t side, int32_t position, GxTaskActor* bar) {
    if ((side == 0 || side == 1) && position >= 0 && position < 4) m_pStatusBars[side][position] = bar;
}

// Chosen at each call, so a pool lent or withdrawn later takes effect from the next lookup.
GxNcEffectPool& VosBattleStagingView::Pool() const {
    return m_pPool != nullptr ? *m_pPool : GxGetNcEffectPool();
}

// Compares the current state's name, so renaming that state would silently turn this off. Without
// a state machine the answer is false: effects use FieldScale and UpdateEnemyCardFacing skips no
// fighting card.
bool VosBattleStagingView::IsFightPhase() const {
    const auto* machine = m_Battle.GetStateMachine();
    return machine != nullptr && machine->GetCurrentStateName() == u"StateFightPhase";
}

// Uses the camera as it stands at the call. The result is a fixed point and does not follow later
// camera moves.
GxVector3 VosBattleStagingView::ProjectToScreen(const GxVector3& world) {
    GxVector3 screen;
    world.TransformCoord(screen, GxGraphics::GetCamera().GetWorldToScreenMatrix());
    return screen;
}

// ---- effects ----

GxVector4 VosBattleStagingView::GetEffectScale(const GxWString& name) const {
    const DBEffectRow& row = VosGetEffectData(name);
    const float s = IsFightPhase() ? row.BattleScale : row.FieldScale;
    return GxVector4(s, s, s, 0.0f);
}

// Returns 0 when the pool has no such effect, otherwise the length including the delay, divided as
// integers by the battle speed. For example, 50 frames with a delay of 21 at speed 2 give 71 / 2 =
// 35. The task itself receives the delay undivided.
int32_t VosBattleStagingView::PlayEffect2D(const GxVector3& pos, int32_t delay, bool project,
                                           const GxWString& name, float orderZ) {
    const GxNcEffectEntry* entry = Pool().Find(name);
    if (entry == nullptr) return 0;
    // Projected once, before the task starts, so the effect stays at this screen point even if its
    // card moves on.
    const GxVector3 screen = project ? ProjectToScreen(pos) : pos;
    auto* effect = new VosTaskBattleNcEffect2D(m_Battle.m_EffectFolder);
    effect->Start(entry->m_Project, entry->m_Motion, screen.x, screen.y, orderZ, GetEffectScale(name), delay);
    const int32_t frames = GxGetAnim2DService().GetMotionFrameCount(entry->m_Motion);
    return (frames + delay) / SeqVosBattle::GetBattleSpeed();
}

int32_t VosBattleStagingView::PlayFieldAttackEffect(const GxWString& name, float orderZ) {
    if (!VosIsFieldAttackEffect(name)) return 0;
    return PlayEffect2D(GxVector3(kScreenCentreX, kScreenCentreY, 0.0f), 0, false, name, orderZ);
}

// Plays two effects: a power-up or power-down opening, then the condition's own effect, which
// starts before the opening is over. The result is the second effect's length, which already
// contains its start delay. For example, at speed 1 with no delay, a 60-frame power-down and a
// 50-frame condition effect give start = 60 - 40 = 20 and a result of 70.
int32_t VosBattleStagingView::PlayCardConditionEffect(int32_t condition, const GxVector3& pos, int32_t delay,
                                                      float orderZ) {
    const ConditionEffect* effect = FindConditionEffect(condition);
    if (effect == nullptr) return 0;
    const int32_t speed = SeqVosBattle::GetBattleSpeed();
    int32_t start = delay;
    if (effect->m_Down) {
        start += PlayEffect2D(pos, delay, true, u"EFE_POWERDOWN", orderZ) + (-40 / speed);
    } else {
        // With no delay, speeds 1 and 2 give 40 and 20, the same overlap as the power-down branch.
        // A positive delay raises it to 80, except at speed 2, where it stays 20.
        const int32_t overlap = speed == 2 ? 20 : (delay > 0 ? 80 : 40);
        start += PlayEffect2D(pos, delay, true, u"EFE_POWERUP", orderZ) - overlap;
    }
    return PlayEffect2D(pos, start, true, effect->m_Name, orderZ);
}

// Flies from the leader card to a gauge icon, or the other way with toLeader, which also selects a
// different effect. The result is the fixed flight length without the delay, unlike PlayEffect2D,
// or 0 when the effect is not in the pool.
int32_t VosBattleStagingView::PlayManaPhoton(int32_t side, int32_t delay, bool toLeader, int32_t icon) {
    const GxNcEffectEntry* entry = Pool().Find(toLeader ? u"EFE_MANA_PHOTON2" : u"EFE_MANA_PHOTON");
    if (entry == nullptr) return 0;
    const GxVector2 leader = Xy(ProjectToScreen(m_Battle.CardWorldPos(m_Battle.GetLeaderCardParam(side))));
    // Only the leader's place is a world point and needs projecting; the gauge icon is already in
    // screen coordinates.
    const GxVector2 gauge = Xy(ManaIconScreenPos(side, icon));
    auto* photon = new VosTaskBattleNcEffect2DLocus(m_Battle.m_EffectFolder);
    photon->Setup(entry->m_Project, entry->m_Motion, toLeader ? gauge : leader, toLeader ? leader : gauge,
                  kVosScreenEffectZ, GxVector4(kPhotonScale, kPhotonScale, kPhotonScale, 0.0f), delay);
    return VosTaskBattleNcEffect2DLocus::kFlightSteps;
}

int32_t VosBattleStagingView::PlayManaIconEffect(int32_t side, int32_t icon, int32_t delay,
                                                 const GxWString& name) {
    // The icon's place is already on screen, so project is false; projecting it again would move
    // the effect elsewhere.
    return PlayEffect2D(ManaIconScreenPos(side, icon), delay, false, name, kVosScreenEffectZ);
}

int32_t VosBattleStagingView::PlayPanelEffect(int32_t side, const GxWString& name, int32_t delay) {
    return PlayEffect2D(PanelEffectScreenPos(side), delay, false, name, kVosScreenEffectZ);
}

void VosBattleStagingView::PlayOnceAtScreenCentre(const GxWString& file, const GxWString& group,
                                                  const GxWString& motion) {
    const GxSystemConfig& config = GxCore::GetInstance()->GetSystemConfigOrDefaults();
    auto* once = new VosTaskBattleNcEffectInstant2D(m_Battle.m_EffectOnceFolder);
    if (!once->Setup(config.m_DirGnc + file, config.m_DirGncGis, group, motion, kScreenCentreX,
                     kScreenCentreY, kVosScreenEffectZ, GxVector4(1.0f, 1.0f, 1.0f, 0.0f),
                     GxVector2(1.0f, 1.0f), GxVector4(), GxVector4())) {
        // The task was created under the once folder before its set-up could fail, so it has to be
        // removed here; otherwise a task with nothing to play would stay there.
        once->Kill();
    }
}

// The 0 says nothing about the length: whoever must wait for the motion has to watch the once
// folder instead.
int32_t VosBattleStagingView::PlayStagingEffect(const GxWString& motion) {
    PlayOnceAtScreenCentre(u"EFE_STAGING.gnc", u"00", motion);
    return 0;
}

int32_t VosBattleStagingView::PlayCutIn(const GxWString& file, const GxWString& group,
                                        const GxWString& motion) {
    PlayOnceAtScreenCentre(file, group, motion);
    return 0;
}

// The name and the number 0 given to the task are what FindVersusEffect searches for, so both must
// agree with it. On failure the task is killed and null is returned, so callers must test the
// result before setting it up further.
VosTaskBattleNcEffectInstant2D* VosBattleStagingView::MakeVersusEffect(const GxWChar* name,
                                                                       const GxWChar* motion, float orderZ,
                                                                       float scaleY) {
    const GxSystemConfig& config = GxCore::GetInstance()->GetSystemConfigOrDefaults();
    auto* effect = new VosTaskBattleNcEffectInstant2D(m_Battle.m_EffectOnceFolder, name, 0);
    if (!effect->Setup(config.m_DirGnc + u"EFE_STAGING.gnc", config.m_DirGncGis, u"01", motion,
                       kScreenCentreX, kScreenCentreY, orderZ, GxVector4(1.0f, scaleY, 1.0f, 0.0f),
                       GxVector2(1.0f, 1.0f), GxVector4(), GxVector4())) {
        effect->Kill();
        return nullptr;
    }
    // The fight's states close it; it does not end with its motion.
    effect->m_IsKillAtEnd = false;
    return effect;
}

// A task that is found but already dead counts as absent, so callers never restart or kill one
// that is on its way out.
VosTaskBattleNcEffectInstant2D* VosBattleStagingView::FindVersusEffect(const GxWChar* name) const {
    auto* effect =
        dynamic_cast<VosTaskBattleNcEffectInstant2D*>(m_Battle.m_EffectOnceFolder->FindTaskLocal(name, 0));
    return effect != nullptr && !effect->IsDead() ? effect : nullptr;
}

void VosBattleStagingView::PlayVersusPanel() {
    // The panel opens vertically: its height grows from 0 by a tenth a step.
    MakeVersusEffect(u"effect_versuspanel", u"EFE_VERSUS", 10010.0f, 0.0f);
    // Played whether or not the panel could be made, so a missing motion does not silence the
    // opening.
    PlaySound(u"sounds/battle/24_VS背景パネルOPEN_01.wav");
}

void VosBattleStagingView::PlayVersusEffect() {
    if (VosTaskBattleNcEffectInstant2D* effect =
            MakeVersusEffect(u"effect_versus", u"EFE_VERSUS02", 14010.0f, 1.0f)) {
        // Holds the effect between frames 60 and 100 until CloseVersusPanel releases it. The close
        // jumps to the same frame 100, so the two numbers must change together.
        effect->m_IsLoop = true;
        effect->m_LoopStart = 60;
        effect->m_LoopEnd = 100;
    }
}

// The panel goes at once, while the effect still plays its remaining frames. Either may be
// missing, and the sound plays regardless.
void VosBattleStagingView::CloseVersusPanel() {
    if (VosTaskBattleNcEffectInstant2D* panel = FindVersusEffect(u"effect_versuspanel")) panel->Kill();
    PlaySound(u"sounds/battle/26_VS背景パネルが消える_02(低音のヴンッ追加).wav");
    if (VosTaskBattleNcEffectInstant2D* effect = FindVersusEffect(u"effect_versus")) {
        // The loop is lifted before the jump because frame 100 is its end, from which the effect
        // could be sent back to 60. Killing at the end must be switched on again, since
        // MakeVersusEffect turned it off and the task would otherwise remain in the folder.
        effect->m_IsLoop = false;
        effect->JumpToFrame(100);
        effect->m_IsKillAtEnd = true;
    }
}

// Returns -1 when no live effect exists, which a caller can tell from frame 0. After the close it
// still reports frames until the effect has died.
int32_t VosBattleStagingView::GetVersusEffectFrame() const {
    const VosTaskBattleNcEffectInstant2D* effect = FindVersusEffect(u"effect_versus");
    return effect != nullptr ? effect->GetFrame() : -1;
}

// ---- numbers and messages ----

VosTaskBattleCastString2D* VosBattleStagingView::ShowPopup(VosPopupKind kind, int32_t value,
                                                           const GxVector3& pos, int32_t delay) {
    // Only shield damage is dropped at zero or below; ordinary damage or healing of 0 still shows
    // a "0".
    if (kind == VosPopupKind::kShieldDamage && value <= 0) return nullptr;
    // The kind is used as an index without a range check, so it must be one of the four enum
    // values.
    const VosPopupStyle& style = kVosPopupStyles[static_cast<size_t>(kind)];
    const GxVector3 screen = ProjectToScreen(pos);
    auto* number = new VosTaskBattleCastString2D(m_Battle.m_EffectFolder);
    const bool grows = kind == VosPopupKind::kShieldDamage;
    const float scale = grows ? 1.0f : style.m_Scale;
    number->Setup(GxFormatString(u"%d", value), screen.x, screen.y, kVosMessageZ, GxVector2(scale, scale),
                  kVosPopupLifetime, delay, style.m_Color, style.m_Velocity, style.m_Acceleration);
    if (grows) {
        // For shield damage the table's scale of 2 is the size to reach, not the size to start
        // from; Setup was given 1 above.
        number->m_TargetScale = GxVector4(style.m_Scale, style.m_Scale, style.m_Scale, 0.0f);
        number->m_ScaleSpeed = 0.05f;
        number->m_ScaleAccel = 0.02f;
    }
    return number;
}

// This and the next three calls differ only in the kind. They drop the returned task, so code that
// wants to adjust a number must call ShowPopup itself.
void VosBattleStagingView::ShowDamagePopup(int32_t value, const GxVector3& pos, int32_t delay) {
    ShowPopup(VosPopupKind::kDamage, value, pos, delay);
}

void VosBattleStagingView::ShowShieldDamagePopup(int32_t value, const GxVector3& pos, int32_t delay) {
    ShowPopup(VosPopupKind::kShieldDamage, value, pos, delay);
}

void VosBattleStagingView::ShowHealPopup(int32_t value, const GxVector3& pos, int32_t delay) {
    ShowPopup(VosPopupKind::kHeal, value, pos, delay);
}

void VosBattleStagingView::ShowShieldRecoverPopup(int32_t value, const GxVector3& pos, int32_t delay) {
    ShowPopup(VosPopupKind::kShieldRecover, value, pos, delay);
}

// Takes a screen point, unlike the number pop-ups, which project a world point. Its z is not used:
// the depth is kVosMessageZ.
void VosBattleStagingView::ShowMessageString(const GxVector3& screenPos, const GxWString& text) {
    auto* message = new VosTaskMessageString2D(m_Battle.m_EffectFolder);
    message->Setup(text, screenPos.x, screenPos.y, GxVector4(), kVosMessageZ);
}

void VosBattleStagingView::OpenUserDialog(int32_t buttonKind, const GxWString& dialogId,
                                          const GxWString& text) {
    // Messages for the player never hold up the enemy's turn or auto-play.
    if (!m_Battle.m_IsManualInput) return;
    // Without a system overlay the message is dropped silently, so a caller must not count on an
    // answer. The overlay takes the button kind last, while this method takes it first.
    if (GxSystemOverlayBase* overlay = GxFindSystemOverlay(m_Battle.GetTaskManage()))
        overlay->OpenUserDialog(&m_Battle, dialogId, text, buttonKind);
}

// ---- camera ----

void VosBattleStagingView::ShakeCamera(const GxVector3& amplitude, int32_t lengthMs, int32_t delay) {
    if (m_pCamera == nullptr) return;
    // A new shake replaces a running one: elapsed time returns to 0 and amplitude, length and
    // delay are overwritten, so shakes do not add up.
    m_pCamera->m_IsShaking = true;
    m_pCamera->m_ShakeElapsed = 0;
    m_pCamera->m_ShakeAmplitude = GxVector4(amplitude.x, amplitude.y, amplitude.z, 0.0f);
    m_pCamera->m_ShakeLength = lengthMs;
    m_pCamera->m_ShakeDelay = delay;
}

void VosBattleStagingView::MoveCameraToPosition(const GxVector3& lookAt) {
    if (m_pCamera == nullptr) return;
    // Only the look-at point is filled in; the rest of the move keeps the defaults of a new
    // VosBattleCameraMove.
    VosBattleCameraMove move;
    move.SetLookAt(GxVector4(lookAt.x, lookAt.y, lookAt.z, 0.0f));
    m_pCamera->StartMove(move, kCameraMoveSpeed);
}

// No camera counts as not moving, so a state that waits for the move to end is not held up.
bool VosBattleStagingView::IsCameraMoving() const {
    return m_pCamera != nullptr && m_pCamera->IsMoving();
}

bool VosBattleStagingView::IsTutorialWindowActive() const {
    return VosIsTutorialWindowActive(m_Battle.GetTaskManage());
}

// ---- bars and the scene's own steps ----

void VosBattleStagingView::SetSpecialBar(int32_t side, int32_t value) {
    GxTaskUIHBarIs* bar = side == 0 || side == 1 ? m_pSpecialBars[side] : nullptr;
    if (bar == nullptr) return;
    // The widget comes from the scene, so its range is set on every call before the value starts
    // moving.
    bar->SetMax(kSpecialBarMax);
    bar->SetValueAnimatedInt(value, kSpecialBarMs);
}

// Reads the cards' present places, so it must run again after cards have moved. A position without
// a card leaves its bar where it was.
void VosBattleStagingView::UpdateStatusBarPositions() {
    for (int32_t side = 0; side < 2; ++side) {
        for (int32_t position = 0; position < 4; ++position) {
            GxTaskActor* bar = m_pStatusBars[side][position];
            // The battle takes the position first and the side second, the reverse of the
            // m_pStatusBars indices; both are plain integers, so a swap would compile.
            const VosTaskBattleCard* card = m_Battle.GetBattleCardTask(position, side);
            if (bar == nullptr || card == nullptr) continue;
            const GxVector4 at = VosCalcCardInfoScreenPos(card);
            bar->SetPos(GxVector3(at.x, at.y, 0.0f));
        }
    }
}

// The flag is kept only by the overlay, so a call made before one is lent is lost.
void VosBattleStagingView::ShowCardInfo(bool shown) {
    if (m_pOverlay != nullptr) m_pOverlay->m_IsShowCardInfo = shown;
}

// Sets the rotation of side 1's cards from IsEnemyNotReversed, first for the four battle
// positions, then for deck cards that lie as set traps or in the trash. Rotations are absolute, so
// repeated calls do not accumulate.
void VosBattleStagingView::UpdateEnemyCardFacing() {
    const bool fight = IsFightPhase();
    constexpr int32_t kEnemy = 1;
    for (int32_t position = 0; position < 4; ++position) {
        VosTaskBattleCard* task = m_Battle.GetBattleCardTask(position, kEnemy);
        if (task == nullptr || task->m_pCardParam == nullptr) continue;
        // The fighting cards keep the facing their motions gave them.
        if (fight && (task == m_Battle.m_BattleManage.FindSelectTask(0) ||
                      task == m_Battle.m_BattleManage.FindSelectTask(1) ||
                      task == m_Battle.m_BattleManage.FindSelectTask(2)))
            continue;
        // The two results differ by half a turn about the y axis, the same rule the trash cards
        // follow below.
        const bool notReversed = task->m_pCardParam->IsEnemyNotReversed();
        task->SetRot(GxVector3(0.0f, notReversed ? 180.0f : 0.0f, 0.0f));
    }
    const int32_t deckCards = m_Battle.m_DeckList[kEnemy].GetCount();
    // Bounded twice: the deck may hold fewer cards than there are tasks, and a count above
    // kVosDeckCardTasks must not index past them.
    for (int32_t i = 0; i < deckCards && i < kVosDeckCardTasks; ++i) {
        VosTaskBattleCard* task = m_Battle.GetDeckCardTask(kEnemy, i);
        // Cards still in the deck are left alone. Any display state other than set trap and trash
        // also passes through below without a new rotation.
        if (task == nullptr || task->m_pCardParam == nullptr || task->m_DisplayState == kVosDisplayDeck)
            continue;
        const bool notReversed = task->m_pCardParam->IsEnemyNotReversed();
        if (task->m_DisplayState == kVosDisplaySetTrap) {
            task->SetRot(notReversed ? GxVector3(180.0f, 0.0f, 0.0f) : GxVector3(0.0f, 180.0f, 180.0f));
        } else if (task->m_DisplayState == kVosDisplayTrash) {
            task->SetRot(notReversed ? GxVector3(0.0f, 180.0f, 0.0f) : GxVector3(0.0f, 0.0f, 0.0f));
        }
    }
}

// ---- the card actors' view ----

void VosBattleStagingView::SetupBattleCamera() {
    if (m_pCamera == nullptr) return;
    m_pCamera->MoveTo(GxVector4(-100.0f, 415.0f, 370.0f, 0.0f), 0.0f);
    m_pCamera->MoveLookAt(GxVector4(-100.0f, -20.0f, -80.0f, 0.0f), 0.0f);
    // The zoom is written to start, target and current alike, so a blend between them has nothing
    // to change. The progress of 1 and speed of 0 below then leave no zoom under way.
    for (VosBattleCameraMove* move : {&m_pCamera->m_Start, &m_pCamera->m_Target, &m_pCamera->m_Current})
        move->m_Zoom = 1.4f;
    m_pCamera->m_Current.m_ZoomProgress = 1.0f;
    m_pCamera->m_Current.m_ZoomSpeed = 0.0f;
}

// Any mode other than 0 goes back to 0, so this only ever switches between 0 and 1.
void VosBattleStagingView::ToggleCameraFollow() {
    if (m_pCamera != nullptr) m_pCamera->m_FollowMode = m_pCamera->m_FollowMode == 0 ? 1 : 0;
}

void VosBattleStagingView::OpenCardActionMenu(VosCardParam* card) {
    VosOpenCardActionMenu(m_Battle, card);
}

void VosBattleStagingView::LayoutCardActionMenu() {
    VosLayoutCardActionMenu(m_Battle);
}

// The battle UI's widgets are the scene's: it slides them.
void VosBattleStagingView::SlideInBattleUI() {
    // The battle UI and guardian deck slides go to the battle itself and not through Cards(), so a
    // staging lent with SetCardStaging does not receive them.
    m_Battle.SlideInBattleUI();
}

void VosBattleStagingView::SlideOutBattleUI(int32_t durationMs, bool hideHelpTips, bool allPanels) {
    m_Battle.SlideOutBattleUI(durationMs, hideHelpTips, allPanels);
}

void VosBattleStagingView::SlideInGuardianDeckPanel(int32_t side) {
    m_Battle.SlideInGuardianDeckPanel(side);
}

void VosBattleStagingView::SlideOutGuardianDeckPanel(int32_t side) {
    m_Battle.SlideOutGuardianDeckPanel(side);
}

namespace {

// The cast gives null both for a null widget and for one of another type, so callers may pass
// whatever a search returned. The value is set directly, without the timed move that SetSpecialBar
// uses.
void SetBar(GxTaskBase* widget, int32_t value, int32_t max) {
    auto* bar = dynamic_cast<GxTaskUIHBarIs*>(widget);
    if (bar == nullptr) return;
    bar->SetMax(max);
    bar->SetValueInt(value);
}

}  // namespace

// Updates the widget known here, then forwards the same values to the card staging. A lent bar
// comes first; failing that, the battle's own status widget at that position is used if its list
// is long enough.
void VosBattleStagingView::SetHPBar(int32_t side, int32_t position, int32_t value, int32_t max) {
    if ((side == 0 || side == 1) && position >= 0 && position < 4) {
        GxTaskActor* bar = m_pStatusBars[side][position];
        if (bar == nullptr && static_cast<size_t>(position) < m_Battle.m_StatusWidgets[side].size())
            bar = m_Battle.m_StatusWidgets[side][position];
        SetBar(bar, value, max);
    }
    // Outside the range check on purpose of forwarding: the card staging receives even a side or
    // position that was skipped above.
    Cards().SetHPBar(side, position, value, max);
}

void VosBattleStagingView::SetLeaderHPBar(int32_t side, int32_t value, int32_t max) {
    // Taken from the battle's widgets, not from the panel lent by SetInfoPanel, so lending another
    // panel does not redirect this bar.
    GxTaskUIBase* panel = side == 0 || side == 1 ? m_Battle.GetWidgets().m_InfoPanel[side] : nullptr;
    if (panel != nullptr)
        SetBar(panel->FindTaskLocal(side == 0 ? u"vos_hbar_hp_player" : u"vos_hbar_hp_enemy", 0), value, max);
    Cards().SetLeaderHPBar(side, value, max);
}

// Motions and IsCardIdle go to the same staging. If another one is lent while a motion runs, the
// idle test asks the new one, which was not given that motion.
void VosBattleStagingView::StartCardMotion(VosTaskBattleCard& card, const VosCardMotion& motion) {
    Cards().StartCardMotion(card, motion);
}

bool VosBattleStagingView::IsCardIdle(const VosTaskBattleCard& card) const {
    return Cards().IsCardIdle(card);
}

// ---- sound ----

void VosBattleStagingView::PlaySound(const GxWString& file) {
    GxPlaySE(file);
}

bool VosBattleStagingView::PlayCharacterVoice(int32_t slot, const GxWString& file) {
    return GxPlayCharacterVoice(slot, file);
}

// ---- places on screen ----

int32_t VosBattleStagingView::ManaIconWidth() {
    return VosTaskManaGauge::IconWidth();
}

// For example, with the gauge at (100, 600) and icons 24 wide, icon 3 sits at (100 + 72 + 12, 612)
// = (184, 612). Without a gauge, or for another side, the origin is (0, 0).
GxVector3 VosBattleStagingView::ManaIconScreenPos(int32_t side, int32_t icon) const {
    const VosTaskManaGauge* gauge = side == 0 || side == 1 ? m_Battle.m_ManaGauge[side] : nullptr;
    const GxVector3 origin = gauge != nullptr ? gauge->GetWorldPos() : GxVector3();
    return GxVector3(origin.x + static_cast<float>(ManaIconWidth() * icon) + 12.0f, origin.y + 12.0f, 0.0f);
}

GxVector3 VosBattleStagingView::PanelEffectScreenPos(int32_t side) const {
    const GxTaskBase* panel = side == 0 || side == 1 ? m_pInfoPanels[side] : nullptr;
    const GxVector3 origin = panel != nullptr ? panel->GetWorldPos() : GxVector3();
    // With both panels at (0, 0), side 0 gives (150, 25) and side 1 gives (1130, 25).
    return GxVector3(origin.x + 150.0f + (side == 1 ? 980.0f : 0.0f), origin.y + 25.0f, 0.0f);
}

// ---- installing ----

namespace {

// The scene's view folder, a child of its root folder.
GxTaskBase* FindViewFolder(SeqVosBattle& battle) {
    // Looks exactly two levels down and returns the first match; a folder nested deeper is not
    // found.
    for (GxTaskBase* root = battle.GetFirstChild(); root != nullptr; root = root->GetNextSibling()) {
        for (GxTaskBase* child = root->GetFirstChild(); child != nullptr; child = child->GetNextSibling()) {
            if (child->GetTaskName() == u"$VIEW:SeqVosBattle") return child;
        }
    }
    return nullptr;
}

}  // namespace

// Builds the view, then connects it in dependency order: camera, widgets, input, overlays and
// finally ownership. It also works without a view folder, in which case new parts are made instead
// of reused.
VosBattleStagingView* VosInstallBattleView(SeqVosBattle& battle) {
    GxTaskBase* folder = FindViewFolder(battle);
    auto view = std::make_unique<VosBattleStagingView>(battle);
    // Kept because the unique_ptr is moved away at the end. The pointer stays valid only as long
    // as the battle keeps this staging.
    VosBattleStagingView* installed = view.get();
    // The camera and overlays the scene's parts built, else ones made now.
    VosTaskBattleCamera* camera = nullptr;
    VosTaskBattleOverlay* overlay = nullptr;
    VosTaskBattleUIOverlay* uiOverlay = nullptr;
    for (GxTaskBase* child = folder != nullptr ? folder->GetFirstChild() : nullptr; child != nullptr;
         child = child->GetNextSibling()) {
        // Each search stops at its first match, so later children of the same type are ignored.
        if (camera == nullptr) camera = dynamic_cast<VosTaskBattleCamera*>(child);
        if (overlay == nullptr) overlay = dynamic_cast<VosTaskBattleOverlay*>(child);
        if (uiOverlay == nullptr) uiOverlay = dynamic_cast<VosTaskBattleUIOverlay*>(child);
    }
    // Must come before the input step, which takes its camera from view->GetCamera(). Without a
    // folder the new camera hangs directly under the battle.
    view->SetCamera(camera != nullptr ? camera
                                      : new VosTaskBattleCamera(folder != nullptr ? folder : &battle));
    for (int32_t side = 0; side < 2; ++side) {
        if (GxTaskUIBase* panel = battle.GetWidgets().m_InfoPanel[side]) {
            view->SetInfoPanel(side, panel);
            // The bar may be missing or of another type; null is then lent and SetSpecialBar does
            // nothing for this side.
            view->SetSpecialBarWidget(
                side, dynamic_cast<GxTaskUIHBarIs*>(
                          panel->FindTaskLocal(side == 0 ? u"vos_hbar_sp_player" : u"vos_hbar_sp_enemy", 0)));
        }
        // The view has four positions per side, so further status widgets are left out.
        for (size_t i = 0; i < battle.m_StatusWidgets[side].size() && i < 4; ++i)
            view->SetStatusBar(side, static_cast<int32_t>(i), battle.m_StatusWidgets[side][i]);
    }
    // An input manager that already exists is kept and only given the camera; otherwise one is
    // installed with it.
    if (auto* input = dynamic_cast<VosTaskUIBattleManage*>(battle.GetInputManagerTask())) {
        input->SetCamera(view->GetCamera());
    } else {
        VosInstallBattleInput(battle, view->GetCamera());
    }
    // The overlays are reused only as a pair; if either is missing, VosInstallBattleOverlays is
    // called with the view instead.
    if (overlay != nullptr && uiOverlay != nullptr) {
        overlay->SetView(installed);
        uiOverlay->SetView(installed);
        view->SetOverlay(overlay);
    } else {
        VosInstallBattleOverlays(battle, installed);
    }
    // Has to be last: after the move view is null, and only installed still reaches the object.
    battle.AdoptStaging(std::move(view));
    return installed;
}
