// The mouse on the battle board:
//   VosTaskUIBattleManage - every frame finds the card under the cursor among
//                           those that may be picked now, lights the cards the
//                           target filter admits, raises the hovered hand card,
//                           follows card selection with the camera and keeps the
//                           card-info tip; a left click writes the clicked card
//                           into the selection slot the current choice needs
//   VosInstallBattleInput - makes the manager for a battle scene
// The selection slots themselves are the scene's (SeqVosBattle::m_BattleManage),
// so the rules, the duel AI and this manager share one set.
// Main thread only.
#pragma once

#include <cstdint>

#include "foundation/math_vector.h"
#include "ui/ui_null.h"

class GxTaskFolder;
class SeqVosBattle;
class VosCardParam;
class VosTaskBattleCamera;
class VosTaskBattleCard;

// The sounds of a choice.
inline constexpr GxWChar kVosSelectCardSound[] = u"sounds/battle/16_カードを選ぶ_01.wav";
inline constexpr GxWChar kVosTargetLockSound[] = u"sounds/battle/21_ターゲットロック_01.wav";

class VosTaskUIBattleManage : public GxTaskUINull {
public:
    // The top and bottom rows of the logical screen that belong to the bars.
    static constexpr float kBarRows = 51.0f;

    explicit VosTaskUIBattleManage(GxTaskFolder* parent);

    // The widget's update, then the manager's frame (once a frame, at step 0).
    int32_t Update(int32_t step, int64_t elapsed) override;
    // Nothing of its own changes by itself: the cursor and the battle wake it.
    int64_t GetNextWake(int64_t frameUs) const override;
    // The click; never consumed.
    int32_t OnMouseLeftDown(const GxVector2& pos, uint32_t keys, bool doubleClick) override;

    // The frame's picking, highlights, hand hover, camera follow and tip.
    void OnUpdateMain();
    // The click at a point of the logical screen: it chooses the card under
    // that point, not the one the last frame found under the cursor.
    void OnClick(const GxVector2& pos);

    // The scene's slots, reporting an empty one once (see VosBattleSelection).
    VosTaskBattleCard* FindSelectCard(int32_t slot) const;
    bool IsSelectCardDown(int32_t slot) const;
    // The hovered card (unless a spell or trap) takes damage of `ratio` of its
    // maximum hit points: the developer keys' 0, 0.5 and 0.9.
    void SetHoverCardDamageRatio(float ratio);

    void SetBattle(SeqVosBattle* battle) { m_pBattleSeq = battle; }
    void SetCardFolder(GxTaskFolder* folder) { m_pCardFolder = folder; }
    // The camera the hand hover and the card-select follow move (null: none).
    void SetCamera(VosTaskBattleCamera* camera) { m_pCamera = camera; }
    VosTaskBattleCard* GetHoverCard() const { return m_pHoverCard; }

    // Whether a point of the logical screen lies where cards may be picked:
    // inside the screen and off the two bars.
    static bool IsInPickArea(const GxVector2& pos);

private:
    // The nearest card at a point of the logical screen that may be picked
    // now; `light` also sets the cards' highlights for the frame.
    VosTaskBattleCard* PickCards(const GxVector2& at, const GxWString& state, bool light);
    void UpdateHandHover();
    void UpdateCardSelectCamera(const GxWString& state);
    void UpdateCardInfoTip(const GxWString& state);
    // The card the tip shows; null for none (empty text).
    VosCardParam* FindTipCard(const GxWString& state);
    // The card of the last guardian-deck slot under the cursor that is not on the field.
    VosCardParam* FindHoveredDeckSlotCard() const;
    // The card of slot 0 for the tip; an actor without a card is reported once.
    VosCardParam* SlotZeroCardForTip();
    void SetTipText(const GxWString& text);
    bool IsManualChoiceBlocked() const;
    void PlaySound(const GxWChar* file);

    GxTaskFolder* m_pCardFolder = nullptr;
    VosTaskBattleCard* m_pHoverCard = nullptr;
    SeqVosBattle* m_pBattleSeq = nullptr;
    VosTaskBattleCamera* m_pCamera = nullptr;
    // Reported once, not every frame.
    bool m_IsNoSceneReported = false;
    bool m_IsNoTipReported = false;
    const VosTaskBattleCard* m_pReportedNoCard = nullptr;
    // The tip's title lines are built into these, reused from frame to frame.
    GxWString m_TipScratch;
};

// Makes the input manager "$BATMAN:SeqVosBattle" under the scene's root folder
// (the scene itself when it has none), knowing the scene, its card folder and
// the camera; returns it.
VosTaskUIBattleManage* VosInstallBattleInput(SeqVosBattle& battle, VosTaskBattleCamera* camera);
