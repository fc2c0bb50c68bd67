// The battle's staging on screen: what the rules ask to show becomes effect,
// number and message tasks under the scene's effect folders, camera moves and
// shakes, bar changes, dialogs, voices and sounds.
//   VosBattleStagingView - the on-screen form of the staging interface
//   VosPopupKind, VosPopupStyle, kVosPopupStyles - the four number pop-ups
//   VosConditionEffectName, VosIsDownCondition   - the condition change effects
//   VosInstallBattleView - gives a battle scene its camera and on-screen staging
// Lengths are logic steps: (motion frames + delay) / battle speed. Calls that
// move cards (motions, their idle test, slides, hit-point bars) go to the card
// actors' staging (VosBattleCardStaging: the actors' own action lists) unless
// another card staging is lent.
// Main thread only.
#pragma once

#include <array>
#include <cstdint>

#include "game/battle/vos_battle_staging.h"
#include "game/battlescene/vos_battle_card_motion.h"
#include "platform/sys/wide_string.h"

class GxNcEffectPool;
class GxTaskActor;
class GxTaskBase;
class GxTaskUIHBarIs;
class SeqVosBattle;
class VosTaskBattleCamera;
class VosTaskBattleCastString2D;
class VosTaskBattleNcEffectInstant2D;
class VosTaskBattleOverlay;

// The four number pop-ups live this many frames (at battle speed 1): long
// enough to read, and the states that wait for an empty effect folder go on.
constexpr int32_t kVosPopupLifetime = 60;

enum class VosPopupKind : int32_t { kDamage, kShieldDamage, kHeal, kShieldRecover };

struct VosPopupStyle {
    int32_t m_FontSize;  // the size the number is meant to show at (the bitmap font is fixed)
    GxFColor m_Color;
    float m_Scale;
    GxVector4 m_Velocity;
    GxVector4 m_Acceleration;
};

// By VosPopupKind.
extern const std::array<VosPopupStyle, 4> kVosPopupStyles;

// The change effect of a condition 1-14; empty for any other.
GxWString VosConditionEffectName(int32_t condition);
// Conditions that weaken a card (their effect opens with "EFE_POWERDOWN").
bool VosIsDownCondition(int32_t condition);

class VosBattleStagingView : public VosBattleStaging {
public:
    explicit VosBattleStagingView(SeqVosBattle& battle);

    // --- what the view is given ---

    // Null: the program's pool.
    void SetEffectPool(GxNcEffectPool* pool) { m_pPool = pool; }
    void SetCamera(VosTaskBattleCamera* camera) { m_pCamera = camera; }
    VosTaskBattleCamera* GetCamera() const { return m_pCamera; }
    // A side's information panel (its damage effect plays on it) and its special bar.
    void SetInfoPanel(int32_t side, GxTaskBase* panel);
    void SetSpecialBarWidget(int32_t side, GxTaskUIHBarIs* bar);
    // The hit-point bar of battle-card position 0-3 of a side.
    void SetStatusBar(int32_t side, int32_t position, GxTaskActor* bar);
    // What was lent, for the overlays; null outside the sides and positions.
    GxTaskBase* GetInfoPanel(int32_t side) const { return IsSide(side) ? m_pInfoPanels[side] : nullptr; }
    GxTaskUIHBarIs* GetSpecialBarWidget(int32_t side) const {
        return IsSide(side) ? m_pSpecialBars[side] : nullptr;
    }
    GxTaskActor* GetStatusBar(int32_t side, int32_t position) const {
        return IsSide(side) && position >= 0 && position < 4 ? m_pStatusBars[side][position] : nullptr;
    }
    // The card overlay whose information plates follow ShowCardInfo.
    void SetOverlay(VosTaskBattleOverlay* overlay) { m_pOverlay = overlay; }
    // Another card staging in place of the card actors' own (null: theirs again):
    // card motions, their idle test, slides and hit-point bars go there.
    void SetCardStaging(VosBattleStaging* cards) { m_pCards = cards; }

    // --- effects ---

    int32_t PlayEffect2D(const GxVector3& pos, int32_t delay, bool project, const GxWString& name,
                         float orderZ) override;
    // The effect table's FieldScale of the name, or its BattleScale during the fight phase, as (s, s, s).
    GxVector4 GetEffectScale(const GxWString& name) const;
    // A field attack at the screen centre; 0 for any other name.
    int32_t PlayFieldAttackEffect(const GxWString& name, float orderZ) override;
    int32_t PlayCardConditionEffect(int32_t condition, const GxVector3& pos, int32_t delay,
                                    float orderZ) override;
    int32_t PlayManaPhoton(int32_t side, int32_t delay, bool toLeader, int32_t icon) override;
    int32_t PlayManaIconEffect(int32_t side, int32_t icon, int32_t delay, const GxWString& name) override;
    int32_t PlayPanelEffect(int32_t side, const GxWString& name, int32_t delay) override;
    // The one-shot staging motion of "EFE_STAGING.gnc" at the screen centre; 0.
    int32_t PlayStagingEffect(const GxWString& motion) override;
    // The special skill's cut-in, one-shot at the screen centre like the
    // staging motions, so the state that plays it waits for it; 0.
    int32_t PlayCutIn(const GxWString& file, const GxWString& group, const GxWString& motion) override;
    // The fight's versus panel opening vertically at the screen centre, its
    // effect looping frames 60-100, and the close: the panel gone, the effect
    // played out from frame 100. A missing motion or task shows nothing.
    void PlayVersusPanel() override;
    void PlayVersusEffect() override;
    void CloseVersusPanel() override;
    int32_t GetVersusEffectFrame() const override;

    // --- numbers and messages ---

    void ShowDamagePopup(int32_t value, const GxVector3& pos, int32_t delay) override;
    void ShowShieldDamagePopup(int32_t value, const GxVector3& pos, int32_t delay) override;
    void ShowHealPopup(int32_t value, const GxVector3& pos, int32_t delay) override;
    void ShowShieldRecoverPopup(int32_t value, const GxVector3& pos, int32_t delay) override;
    // The number task of a pop-up (none for a shield damage of 0 or less).
    VosTaskBattleCastString2D* ShowPopup(VosPopupKind kind, int32_t value, const GxVector3& pos,
                                         int32_t delay);
    void ShowMessageString(const GxVector3& screenPos, const GxWString& text) override;
    // The system's user dialog, answering to the battle scene; only under manual input.
    void OpenUserDialog(int32_t buttonKind, const GxWString& dialogId, const GxWString& text) override;

    // --- camera ---

    void ShakeCamera(const GxVector3& amplitude, int32_t lengthMs, int32_t delay) override;
    void MoveCameraToPosition(const GxVector3& lookAt) override;
    bool IsCameraMoving() const override;
    // The system overlay's tutorial mini-window is running.
    bool IsTutorialWindowActive() const override;

    // --- bars, the scene's own steps ---

    void SetSpecialBar(int32_t side, int32_t value) override;
    void UpdateStatusBarPositions() override;
    void UpdateEnemyCardFacing() override;
    void ShowCardInfo(bool shown) override;

    // --- the card actors' view ---

    void SetupBattleCamera() override;
    void ToggleCameraFollow() override;
    void OpenCardActionMenu(VosCardParam* card) override;
    void LayoutCardActionMenu() override;
    void SlideInBattleUI() override;
    void SlideOutBattleUI(int32_t durationMs, bool hideHelpTips, bool allPanels) override;
    void SlideInGuardianDeckPanel(int32_t side) override;
    void SlideOutGuardianDeckPanel(int32_t side) override;
    void SetHPBar(int32_t side, int32_t position, int32_t value, int32_t max) override;
    void SetLeaderHPBar(int32_t side, int32_t value, int32_t max) override;
    void StartCardMotion(VosTaskBattleCard& card, const VosCardMotion& motion) override;
    bool IsCardIdle(const VosTaskBattleCard& card) const override;

    // --- sound ---

    void PlaySound(const GxWString& file) override;
    bool PlayCharacterVoice(int32_t slot, const GxWString& file) override;

    // --- places on screen ---

    // A world point on the logical screen through the global camera (z the depth).
    static GxVector3 ProjectToScreen(const GxVector3& world);
    // Where icon `icon` of a side's mana gauge sits: the gauge + (icon x icon width + 12, 12).
    GxVector3 ManaIconScreenPos(int32_t side, int32_t icon) const;
    // The width of the mana icon image ("icon_mana_using"); 0 without it.
    static int32_t ManaIconWidth();
    // Where a side's damage effect plays: its panel + (150, 25), 980 further right for the enemy.
    GxVector3 PanelEffectScreenPos(int32_t side) const;

private:
    static bool IsSide(int32_t side) { return side == 0 || side == 1; }
    GxNcEffectPool& Pool() const;
    VosBattleStaging& Cards() const { return m_pCards != nullptr ? *m_pCards : m_CardActors; }
    bool IsFightPhase() const;
    // A motion of an animation project played once at the screen centre in
    // the once folder, which holds it until it ends; a missing one shows nothing.
    void PlayOnceAtScreenCentre(const GxWString& file, const GxWString& group, const GxWString& motion);
    // A one-shot staging effect of "EFE_STAGING.gnc" in the once folder; null without its motion.
    VosTaskBattleNcEffectInstant2D* MakeVersusEffect(const GxWChar* name, const GxWChar* motion, float orderZ,
                                                     float scaleY);
    VosTaskBattleNcEffectInstant2D* FindVersusEffect(const GxWChar* name) const;

    SeqVosBattle& m_Battle;
    GxNcEffectPool* m_pPool = nullptr;
    VosTaskBattleCamera* m_pCamera = nullptr;
    VosBattleStaging* m_pCards = nullptr;
    VosTaskBattleOverlay* m_pOverlay = nullptr;
    mutable VosBattleCardStaging m_CardActors;
    std::array<GxTaskBase*, 2> m_pInfoPanels{};
    std::array<GxTaskUIHBarIs*, 2> m_pSpecialBars{};
    std::array<std::array<GxTaskActor*, 4>, 2> m_pStatusBars{};
};

// Makes the battle camera under the scene's view folder and the input manager
// (vos_battle_input.h), and lends the scene an on-screen staging that it owns
// from then on; returns the staging.
VosBattleStagingView* VosInstallBattleView(SeqVosBattle& battle);
