// What the battle shows and plays without changing a rule:
//   VosCardMotionKind, VosCardMotion - a card actor's motion to start
//   VosBattleStaging                 - the one interface the battle rules show
//                                      through: effects, pop-ups, messages,
//                                      camera, slides, card motions, bars,
//                                      dialogs, voices and sounds
// The base class is the headless form: every call shows nothing, lasts 0
// logic steps, and everything is idle at once. The battle scene's drawing side
// derives from it and shows what the calls ask for; tests record the calls.
// Lengths are in logic steps at the current battle speed, as the rules add
// them up to time what follows.
#pragma once

#include <cstdint>

#include "foundation/math_vector.h"
#include "platform/sys/wide_string.h"

class VosCardParam;
class VosTaskBattleCard;

// Draw orders of the staging: effects on cards and leaders, numbers and
// messages, and field-wide, screen-centre and panel effects.
constexpr float kVosCardEffectZ = 11010.0f;
constexpr float kVosMessageZ = 11020.0f;
constexpr float kVosScreenEffectZ = 14010.0f;

enum class VosCardMotionKind : int32_t {
    kHand,          // dealt to hand slot m_Slot
    kHover,         // a hand card raised under the pointer
    kUnhover,       // lowered again
    kShowCard,      // lifted face up in front of the camera (m_Large)
    kUsePopUp,      // the pop-up card of a used spell, trap or skill
    kSetField,      // back to its field slot
    kTrash,         // onto the trash pile, m_Slot cards already there
    kSetTrap,       // face down into trap slot m_Slot
    kOpenTrap,      // a set trap turned up
    kMoveGuardian,  // two guardians exchange field slots (m_pOther)
    kWithdraw,      // a guardian leaves the field: waits m_Slot frames, then fades
};

struct VosCardMotion {
    VosCardMotionKind m_Kind = VosCardMotionKind::kHand;
    int32_t m_Side = 0;
    int32_t m_Slot = 0;
    bool m_Large = false;
    VosTaskBattleCard* m_pOther = nullptr;
};

class VosBattleStaging {
public:
    virtual ~VosBattleStaging() = default;

    // --- effects (positions are world points, projected to the screen when asked) ---

    // A named 2D effect after `delay` steps; its length with the delay.
    virtual int32_t PlayEffect2D(const GxVector3& /*pos*/, int32_t /*delay*/, bool /*project*/,
                                 const GxWString& /*name*/, float /*orderZ*/) {
        return 0;
    }
    // The change effect of a condition (with its power-up or power-down lead-in).
    virtual int32_t PlayCardConditionEffect(int32_t /*condition*/, const GxVector3& /*pos*/,
                                            int32_t /*delay*/, float /*orderZ*/) {
        return 0;
    }
    // The photon that flies between a side's leader and icon `icon` of its mana gauge.
    virtual int32_t PlayManaPhoton(int32_t /*side*/, int32_t /*delay*/, bool /*toLeader*/, int32_t /*icon*/) {
        return 0;
    }
    // An effect on icon `icon` of a side's mana gauge.
    virtual int32_t PlayManaIconEffect(int32_t /*side*/, int32_t /*icon*/, int32_t /*delay*/,
                                       const GxWString& /*name*/) {
        return 0;
    }
    // An effect on a side's information panel (its player's damage or recovery).
    virtual int32_t PlayPanelEffect(int32_t /*side*/, const GxWString& /*name*/, int32_t /*delay*/) {
        return 0;
    }
    virtual int32_t PlayStagingEffect(const GxWString& /*motion*/) { return 0; }
    // The special skill's cut-in: a one-shot animation file played at the
    // screen centre like the staging effects; its length.
    virtual int32_t PlayCutIn(const GxWString& /*file*/, const GxWString& /*group*/,
                              const GxWString& /*motion*/) {
        return 0;
    }

    // A field attack at the screen centre; its length (0 for a name that is none).
    virtual int32_t PlayFieldAttackEffect(const GxWString& /*name*/, float /*orderZ*/) { return 0; }
    // The fight's versus panel behind the two cards, its effect, and the panel's close.
    virtual void PlayVersusPanel() {}
    virtual void PlayVersusEffect() {}
    virtual void CloseVersusPanel() {}
    // The versus effect's motion frame; -1 when no such effect runs.
    virtual int32_t GetVersusEffectFrame() const { return -1; }

    // --- numbers and messages ---

    virtual void ShowDamagePopup(int32_t /*value*/, const GxVector3& /*pos*/, int32_t /*delay*/) {}
    virtual void ShowShieldDamagePopup(int32_t /*value*/, const GxVector3& /*pos*/, int32_t /*delay*/) {}
    virtual void ShowHealPopup(int32_t /*value*/, const GxVector3& /*pos*/, int32_t /*delay*/) {}
    virtual void ShowShieldRecoverPopup(int32_t /*value*/, const GxVector3& /*pos*/, int32_t /*delay*/) {}
    virtual void ShowMessageString(const GxVector3& /*screenPos*/, const GxWString& /*text*/) {}
    // Only the player's manual input opens dialogs; the rules check that first.
    virtual void OpenUserDialog(int32_t /*buttonKind*/, const GxWString& /*dialogId*/,
                                const GxWString& /*text*/) {}

    // --- camera and slides ---

    virtual void ShakeCamera(const GxVector3& /*amplitude*/, int32_t /*lengthMs*/, int32_t /*delay*/) {}
    virtual void MoveCameraToPosition(const GxVector3& /*lookAt*/) {}
    // Whether a camera move is still under way.
    virtual bool IsCameraMoving() const { return false; }
    // A battle's first view: the camera placed at once, zoom finished.
    virtual void SetupBattleCamera() {}
    // The developer's switch of the camera's turning toward the hovered card.
    virtual void ToggleCameraFollow() {}
    virtual void SlideInBattleUI() {}
    virtual void SlideOutBattleUI(int32_t /*durationMs*/, bool /*hideHelpTips*/, bool /*allPanels*/) {}
    virtual void SlideInGuardianDeckPanel(int32_t /*side*/) {}
    virtual void SlideOutGuardianDeckPanel(int32_t /*side*/) {}

    // --- bars (hit points of battle-card positions 0-3 and the leader's panel, special gauge) ---

    virtual void SetHPBar(int32_t /*side*/, int32_t /*position*/, int32_t /*value*/, int32_t /*max*/) {}
    virtual void SetLeaderHPBar(int32_t /*side*/, int32_t /*value*/, int32_t /*max*/) {}
    virtual void SetSpecialBar(int32_t /*side*/, int32_t /*value*/) {}

    // --- the scene's own steps ---

    // At the start of every scene update: the hit-point bars follow their cards.
    virtual void UpdateStatusBarPositions() {}
    // When the scene is entered: the enemy's cards face as the card-reverse setting says.
    virtual void UpdateEnemyCardFacing() {}
    // Every logic step: whether the card-information plate shows.
    virtual void ShowCardInfo(bool /*shown*/) {}

    // --- the action menu ---

    // Fills the five items for the selected card (shown, hidden, enabled by its state).
    virtual void OpenCardActionMenu(VosCardParam* /*card*/) {}
    // Places the visible items and starts them.
    virtual void LayoutCardActionMenu() {}

    // --- card actors ---

    virtual void StartCardMotion(VosTaskBattleCard& /*card*/, const VosCardMotion& /*motion*/) {}
    // Whether a card actor's motions have ended.
    virtual bool IsCardIdle(const VosTaskBattleCard& /*card*/) const { return true; }
    // Whether a battle effect still runs (the judges and the result wait for none).
    virtual bool IsEffectRunning() const { return false; }
    // Whether the system's tutorial window is open: the computer's moves wait
    // until the player has read it.
    virtual bool IsTutorialWindowActive() const { return false; }

    // --- sound ---

    virtual void PlaySound(const GxWString& /*file*/) {}
    // A character voice on a voice-volume slot; whether it plays.
    virtual bool PlayCharacterVoice(int32_t /*slot*/, const GxWString& /*file*/) { return false; }
};
