// The battle's mouse: picking, highlights, hand hover, camera follow, the
// card-info tip and the click into the selection slots.
#include "game/battlescene/vos_battle_input.h"

#include <limits>

#include "core/core.h"
#include "core/system_overlay.h"
#include "core/task_folder.h"
#include "core/task_manage.h"
#include "core/ui_manage.h"
#include "foundation/log.h"
#include "foundation/random.h"
#include "game/battle/battle_state_base.h"
#include "game/battle/seq_vos_battle.h"
#include "game/battle/vos_battle_helpers.h"
#include "game/battle/vos_card_param.h"
#include "game/battle/vos_guardian_deck_panel.h"
#include "game/battle/vos_mini_card_base.h"
#include "game/battle/vos_task_battle_card.h"
#include "game/battle/vos_user_settings.h"
#include "game/battlescene/vos_battle_camera.h"

namespace {

// These names are compared with the state machine's current state name. Any other name, or the
// empty one used when there is no machine, matches none of them and leaves picking off.
constexpr GxWChar kCardSelect[] = u"StateCardSelect";
constexpr GxWChar kTargetSelect[] = u"StateTargetSelect";
constexpr GxWChar kActionSelect[] = u"StateActionSelect";
// The deck the tip's title lines are written for.
constexpr int32_t kTipDeckIndex = 11;
constexpr float kCameraSpeed = 128.0f;
const GxVector4 kHandHoverEye(-100.0f, 310.0f, 405.0f, 0.0f);
const GxVector4 kCardSelectEye(-100.0f, 415.0f, 370.0f, 0.0f);
const GxVector3 kBoardLookAt(-100.0f, -20.0f, -80.0f);

// Compares x, y and z exactly, without a tolerance, and leaves out w. It tells whether the
// camera's target already is the wanted point, so that the same move is not ordered again.
bool SameVector(const GxVector4& a, const GxVector4& b) {
    return a.x == b.x && a.y == b.y && a.z == b.z;
}

// Null means either no actor or an actor without a card, such as an empty position or a trap zone.
// Code that must tell the two apart has to test the actor itself.
VosCardParam* CardOf(const VosTaskBattleCard* task) {
    return task != nullptr ? task->m_pCardParam : nullptr;
}

// In the card selection a set trap stands for the player's trap zone it lies
// in (the zone's actor, without a card); null for any other card or state.
VosTaskBattleCard* SetTrapIn(SeqVosBattle& battle, VosTaskBattleCard* zone, const GxWString& state) {
    if (state != kCardSelect || zone == nullptr || zone->m_pCardParam != nullptr ||
        zone->m_DisplayState != kVosDisplayField || zone->GetTaskLocalName() != VosGetSetTrapCardLayerName(0))
        return nullptr;
    return battle.FindTrapCardAtSlot(zone);
}

}  // namespace

VosTaskUIBattleManage::VosTaskUIBattleManage(GxTaskFolder* parent)
    : GxTaskUINull(parent, u"$BATMAN:SeqVosBattle", nullptr, 0) {
    SetTaskType(1);
}

int32_t VosTaskUIBattleManage::Update(int32_t step, int64_t elapsed) {
    GxTaskUINull::Update(step, elapsed);
    if (step == 0) OnUpdateMain();
    return 0;
}

int64_t VosTaskUIBattleManage::GetNextWake(int64_t /*frameUs*/) const {
    return ActorWake();
}

bool VosTaskUIBattleManage::IsInPickArea(const GxVector2& pos) {
    // Lower bounds are inside and upper bounds outside: with bars of 51 rows, y = 51 can be picked
    // and y = kScreenHeight - 51 cannot.
    return pos.x >= 0.0f && pos.x < static_cast<float>(kScreenWidth) && pos.y >= kBarRows &&
           pos.y < static_cast<float>(kScreenHeight) - kBarRows;
}

// ---- the frame ----

void VosTaskUIBattleManage::OnUpdateMain() {
    const GxVector2 cursor = ReadCursor();
    // Cleared ahead of the early return, so a manager without a battle never hands out the card of
    // an earlier frame.
    m_pHoverCard = nullptr;
    if (m_pBattleSeq == nullptr) {
        if (!m_IsNoSceneReported) {
            m_IsNoSceneReported = true;
            GxPrintError(u"%s/%s", u"VosTaskUIBattleManage::OnUpdateMain", u"m_pBattleSeqがNULLです");
        }
        return;
    }
    SeqVosBattle& battle = *m_pBattleSeq;
    const auto* machine = battle.GetStateMachine();
    const GxWString state = machine != nullptr ? machine->GetCurrentStateName() : GxWString();
    // Picked before the blocked test because the same pass refreshes the highlights: target lights
    // stay right even in a frame where no card may count as hovered.
    m_pHoverCard = PickCards(cursor, state, true);
    // Under a widget, a dialog or a chosen turn end no card counts as under
    // the cursor: a click on a widget must not also choose the card behind it.
    const bool blocked = IsManualChoiceBlocked() || VosIsTurnEndChosen(battle);
    if (blocked) m_pHoverCard = nullptr;
    // Written before the blocked return, so the scene's copy drops last frame's card in a blocked
    // frame too. That return leaves the hand, the camera and the tip as they are.
    battle.m_BattleManage.m_pHoverCard = m_pHoverCard;
    if (blocked) return;
    if (state == kCardSelect) UpdateHandHover();
    // In card selection PickCards does not ask the filter, so the card under the cursor may be one
    // that cannot be chosen; it stays hovered for the tip and the camera but gets no light.
    if (m_pHoverCard != nullptr && battle.CanTargetCard(m_pHoverCard, battle.m_TargetFilters[0]))
        m_pHoverCard->m_IsHoverHighlight = true;
    UpdateCardSelectCamera(state);
    UpdateCardInfoTip(state);
    // Written a second time because FindTipCard may have replaced a hovered trap zone with the set
    // trap lying in it.
    battle.m_BattleManage.m_pHoverCard = m_pHoverCard;
}

bool VosTaskUIBattleManage::IsManualChoiceBlocked() const {
    GxTaskManage* manager = GetTaskManage();
    const GxUIManage* ui = manager != nullptr ? manager->GetCore()->GetUIManage() : nullptr;
    if (ui != nullptr && ui->m_HoverCount > 0) return true;
    const GxSystemOverlayBase* overlay = GxFindSystemOverlay(manager);
    return overlay != nullptr && (overlay->IsUserDialogActive() || overlay->IsShutdownDialogActive());
}

// Walks all children of the card folder without stopping at the first hit: each card needs its
// lights reset, and the nearest hit is known only at the end. A cursor off the pick area or an
// inactive window prevents a pick but not the target lights.
VosTaskBattleCard* VosTaskUIBattleManage::PickCards(const GxVector2& at, const GxWString& state, bool light) {
    if (m_pCardFolder == nullptr) return nullptr;
    SeqVosBattle& battle = *m_pBattleSeq;
    const bool choosing = battle.m_IsManualInput && (state == kCardSelect || state == kTargetSelect);
    const bool targeting = state == kTargetSelect;
    GxTaskManage* manager = GetTaskManage();
    const bool active = manager != nullptr && manager->GetCore()->IsWindowActive();
    const bool inArea = active && IsInPickArea(at);
    VosTaskBattleCard* picked = nullptr;
    float best = std::numeric_limits<float>::max();
    for (GxTaskBase* child = m_pCardFolder->GetFirstChild(); child != nullptr;
         child = child->GetNextSibling()) {
        auto* card = dynamic_cast<VosTaskBattleCard*>(child);
        if (card == nullptr) continue;
        // Done before any of the skips below, so a card that has since been paused, or a board
        // where nothing is being chosen any more, does not keep the lights of the frame before.
        if (light) card->m_IsHoverHighlight = card->m_IsTargetHighlight = false;
        if (!choosing || card->IsPaused() || card->m_DisplayState == kVosDisplayDeck) continue;
        if (targeting) {
            // A refused card is dropped before the hit test, so it cannot cover an admitted card
            // lying behind it.
            const bool admitted = battle.CanTargetCard(card, battle.m_TargetFilters[0]);
            if (light) card->m_IsTargetHighlight = admitted;
            if (!admitted) continue;
        }
        if (!inArea) continue;
        float distance = 0.0f;
        // The strict comparison keeps the earlier child on a tie: hits at 12, 7 and 7 pick the
        // second card.
        if (card->HitTestScreenPoint(at.x, at.y, &distance) && distance < best) {
            best = distance;
            picked = card;
        }
    }
    return picked;
}

void VosTaskUIBattleManage::UpdateHandHover() {
    SeqVosBattle& battle = *m_pBattleSeq;
    const std::vector<VosTaskBattleCard*>& hand = battle.m_HandCards[0];
    // The slot is the index in the hand, null entries included: in a hand of A, null, B the card B
    // moves in slot 2.
    for (size_t i = 0; i < hand.size(); ++i) {
        VosTaskBattleCard* card = hand[i];
        // A card still in motion is passed over and looked at again in a later card-selection
        // frame, so a hover motion does not cut into a running action.
        if (card == nullptr || !card->IsActionIdle()) continue;
        const auto slot = static_cast<int32_t>(i);
        if (card == m_pHoverCard) {
            // Only a card not yet marked as hovered moves the camera and plays the sound; the
            // motion below is asked for regardless of the mark.
            if (!card->m_IsHovered) {
                if (m_pCamera != nullptr) m_pCamera->MoveTo(kHandHoverEye, kCameraSpeed);
                PlaySound(kVosSelectCardSound);
            }
            // Again each frame while idle: a hand that closed up under the
            // cursor lifts the card at its new place.
            card->StartHoverMotion(slot);
        } else if (card->m_IsHovered) {
            // A card that is not raised already rests in its hand slot.
            card->StartUnhoverMotion(slot);
        }
    }
}

// Three aims in order of rank: the card in slot 5, then the hand view that UpdateHandHover has
// set, then the card-selection view.
void VosTaskUIBattleManage::UpdateCardSelectCamera(const GxWString& state) {
    if (m_pCamera == nullptr || m_pCamera->m_FollowMode <= 0 || state != kCardSelect) return;
    SeqVosBattle& battle = *m_pBattleSeq;
    if (VosTaskBattleCard* shown = battle.m_BattleManage.FindSelectTask(5)) {
        const GxVector3 at = battle.GetBattleCardCameraLookAt(shown);
        // A camera already heading there keeps its move (a new one each frame never arrives).
        if (!SameVector(m_pCamera->m_Target.m_LookAt, GxVector4(at.x, at.y, at.z, 0.0f)))
            battle.GetStaging().MoveCameraToPosition(at);
        return;
    }
    // Over a hand card of the player the camera is left alone; otherwise the move back below would
    // undo the one UpdateHandHover ordered in the same frame.
    const VosCardParam* hovered = CardOf(m_pHoverCard);
    if (hovered != nullptr && hovered->m_IsPlayerCard && m_pHoverCard->m_DisplayState == kVosDisplayHand)
        return;
    // Compared with the target and not with the present position, so the move is ordered once and
    // not again while the camera is under way.
    if (!SameVector(m_pCamera->m_Target.m_CameraPos, kCardSelectEye))
        m_pCamera->MoveTo(kCardSelectEye, kCameraSpeed);
}

// ---- the card-info tip ----

void VosTaskUIBattleManage::UpdateCardInfoTip(const GxWString& state) {
    VosCardParam* card = FindTipCard(state);
    if (card == nullptr) {
        m_TipScratch.clear();
    } else {
        // The title's numbers are read, never rolled: the rules' generator
        // must not move because a tip is shown.
        const GxMTState saved = GxGetGlobalMTState();
        card->BuildTitleText(m_TipScratch, m_pBattleSeq, kTipDeckIndex);
        GxGetGlobalMTState() = saved;
    }
    SetTipText(m_TipScratch);
}

VosCardParam* VosTaskUIBattleManage::FindHoveredDeckSlotCard() const {
    SeqVosBattle& battle = *m_pBattleSeq;
    VosCardParam* card = nullptr;
    // Neither loop stops at a match, so a later slot or panel overrides an earlier one.
    for (VosTaskUIGuardianDeckPanelFx* panel : battle.m_GuardianDeckPanel) {
        if (panel == nullptr) continue;
        for (VosTaskUIMiniCardBase* slot : panel->m_Slots) {
            VosCardParam* held = slot != nullptr ? slot->GetCard() : nullptr;
            if (held == nullptr || !slot->IsInspecting()) continue;
            if (held->GetDeckEntry(battle.BattleDeckOf(held)).m_FieldSet != -1) continue;
            card = held;
        }
    }
    return card;
}

VosCardParam* VosTaskUIBattleManage::SlotZeroCardForTip() {
    VosTaskBattleCard* task = FindSelectCard(0);
    if (task == nullptr) return nullptr;
    // Remembers just the last actor reported, and only to compare pointers: A, A, B gives one
    // message for A and one for B.
    if (task->m_pCardParam == nullptr && m_pReportedNoCard != task) {
        m_pReportedNoCard = task;
        GxPrintError(u"%s/%s", u"VosTaskBattleCard::FindCardParam", u"m_pCardParamがNULLです");
    }
    return task->m_pCardParam;
}

// Candidates are assigned in rising rank, each later one overriding those before it, so the order
// of the steps is the priority. It also changes m_pHoverCard when a set trap is found, which is
// why OnUpdateMain publishes the hovered card after the tip.
VosCardParam* VosTaskUIBattleManage::FindTipCard(const GxWString& state) {
    SeqVosBattle& battle = *m_pBattleSeq;
    const int32_t acting = VosActingSide(battle);
    VosCardParam* deckSlot = FindHoveredDeckSlotCard();
    const VosCardParam* acted = battle.m_BattleManage.FindSelectCardParam(0);
    // Aiming means choosing the target of a spell or trap held in slot 0, unless the other side is
    // using a trap; sides are 0 and 1, so 1 - acting is the opponent.
    const bool aiming = state == kTargetSelect && acted != nullptr && acted->IsSpellOrTrap() &&
                        !battle.IsUseTrapSelected(1 - acting);
    const bool popUpWaits = battle.IsWaitClickAfterSpell() && CardOf(battle.m_PopUpCard)->IsSpellOrTrap();
    VosTaskBattleCard* shown = battle.m_BattleManage.FindSelectTask(5);
    if (m_pHoverCard == nullptr && deckSlot == nullptr && state != kActionSelect && shown == nullptr &&
        !aiming && !popUpWaits)
        return nullptr;

    VosCardParam* card = deckSlot;
    // The tip asks filter 1 while choosing and lighting ask filter 0, so which cards can be read
    // and which can be chosen are set apart.
    if (card == nullptr && m_pHoverCard != nullptr &&
        battle.CanTargetCard(m_pHoverCard, battle.m_TargetFilters[1]))
        card = m_pHoverCard->m_pCardParam;
    if (state == kActionSelect || aiming) {
        // Drops the candidate found so far, even a deck slot's, in favour of the card being
        // played.
        card = SlotZeroCardForTip();
        // A hovered card of the player takes the place of slot 0's card, and one of the opponent
        // empties the tip. A hovered actor without a card changes nothing.
        if (const VosCardParam* hovered = CardOf(m_pHoverCard))
            card = hovered->m_IsPlayerCard ? m_pHoverCard->m_pCardParam : nullptr;
        // The panel is looked up on the side of the card found, or on the acting side when there
        // is none. During a revive choice the deck slot under the cursor wins again.
        const int32_t side = card != nullptr ? SeqVosBattle::SideOf(card) : acting;
        const VosTaskUIGuardianDeckPanelFx* panel = battle.m_GuardianDeckPanel[side];
        if (panel != nullptr && panel->m_IsReviveSelect && deckSlot != nullptr) card = deckSlot;
    }
    if (popUpWaits) card = battle.m_PopUpCard->m_pCardParam;
    // The card in slot 5 is shown only while nothing is hovered; pointing at another card takes
    // the tip over without clearing the slot.
    if (state == kCardSelect && shown != nullptr && m_pHoverCard == nullptr) card = shown->m_pCardParam;
    if (VosTaskBattleCard* trap = SetTrapIn(battle, m_pHoverCard, state)) {
        m_pHoverCard = trap;
        card = trap->m_pCardParam;
    }
    return card;
}

void VosTaskUIBattleManage::SetTipText(const GxWString& text) {
    GxTaskManage* manager = GetTaskManage();
    // Looked up by name on every call and not kept, so no pointer can outlive the tip widget.
    auto* folder = manager != nullptr
                       ? dynamic_cast<GxTaskFolder*>(manager->FindTaskByName(u"$UIHELP:SeqVosBattle"))
                       : nullptr;
    auto* tip = folder != nullptr
                    ? dynamic_cast<GxTaskUIBase*>(folder->FindTaskLocal(u"vos_tip_cardinfo_battle", 0))
                    : nullptr;
    if (tip == nullptr) {
        if (!m_IsNoTipReported) {
            m_IsNoTipReported = true;
            GxPrintError(u"%s/%s", u"VosTaskUIBattleManage::UpdateCardInfoTip",
                         u"vos_tip_cardinfo_battleがNULLです");
        }
        return;
    }
    // An unchanged text is not set again: a still board stays still.
    if (tip->GetText() != text) tip->SetText(text);
}

// ---- the click ----

int32_t VosTaskUIBattleManage::OnMouseLeftDown(const GxVector2& pos, uint32_t /*keys*/,
                                               bool /*doubleClick*/) {
    OnClick(pos);
    return 0;
}

void VosTaskUIBattleManage::OnClick(const GxVector2& pos) {
    if (m_pBattleSeq == nullptr) return;
    SeqVosBattle& battle = *m_pBattleSeq;
    if (!battle.m_IsManualInput || battle.m_IsAutoPlay) return;
    // A press that closes one of the scene's information windows chooses
    // nothing: the scene, which sees the press after this manager, closes it.
    if (battle.IsInfoWindowOpen()) return;
    // Tested here as well as in IsManualChoiceBlocked: that one only makes the card null, and in
    // card selection a null card would still clear slot 5 and move the camera behind the dialog.
    const GxSystemOverlayBase* overlay = GxFindSystemOverlay(GetTaskManage());
    if (overlay != nullptr && (overlay->IsUserDialogActive() || overlay->IsShutdownDialogActive())) return;
    const auto* machine = battle.GetStateMachine();
    const GxWString state = machine != nullptr ? machine->GetCurrentStateName() : GxWString();
    // The card under the press itself, as the frame would pick it there: the
    // pointer may have moved since the frame's pick (a move and a press in one
    // frame), and a press must not choose the card the pointer just left.
    const bool blocked = IsManualChoiceBlocked() || VosIsTurnEndChosen(battle);
    // Passes false for the lights, which belong to the frame's own pass; a press only reads.
    VosTaskBattleCard* card = blocked ? nullptr : PickCards(pos, state, false);
    if (VosTaskBattleCard* trap = SetTrapIn(battle, card, state)) card = trap;
    VosBattleSelection& slots = battle.m_BattleManage;
    if (state == kCardSelect) {
        const VosCardParam* param = CardOf(card);
        // Slot 5 holds the opponent's field card being looked at, which the camera follow and the
        // tip read in later frames. A press on no card clears it and returns to the board; a press
        // on a player's card or an empty zone leaves it as it was.
        if (param != nullptr && !param->m_IsPlayerCard && card->m_DisplayState == kVosDisplayField) {
            slots.SetSelectTask(5, card);
        } else if (card == nullptr) {
            slots.SetSelectTask(5, nullptr);
            battle.GetStaging().MoveCameraToPosition(kBoardLookAt);
        }
    }
    // Empty positions and trap zones (actors without a card) are chosen only
    // where the filter asks for them (a summon, a trap to set).
    if (card == nullptr || card->IsPaused() || !battle.CanTargetCard(card, battle.m_TargetFilters[0])) return;
    int32_t slot = -1;
    if (state == kCardSelect) {
        slot = 0;
    } else if (state == kTargetSelect) {
        const int32_t acting = VosActingSide(battle);
        // The first match decides, so answering with a trap goes before a double attack, and that
        // before a sacrifice. With side 0 acting, the trap test asks side 1; if none applies, the
        // card is the plain target in slot 1.
        if (battle.IsUseTrapSelected(1 - acting)) {
            slot = 3;
        } else if (battle.IsDoubleAttackSelected(acting)) {
            slot = 2;
            if (card->m_pCardParam != nullptr) card->m_pCardParam->m_IsDoubleAttack = true;
        } else if (battle.IsSacrificeSelected(acting)) {
            slot = 4;
        } else {
            slot = 1;
        }
    }
    if (slot < 0) return;
    // Read before the slot is written, since afterwards it would no longer look empty. Only a
    // first choice makes a sound; replacing one is silent.
    const bool wasEmpty = slots.FindSelectTask(slot) == nullptr;
    slots.SetSelectTask(slot, card);
    if (wasEmpty) PlaySound(slot == 1 ? kVosTargetLockSound : kVosSelectCardSound);
}

// ---- slots and developer keys ----

VosTaskBattleCard* VosTaskUIBattleManage::FindSelectCard(int32_t slot) const {
    return m_pBattleSeq != nullptr ? m_pBattleSeq->m_BattleManage.FindSelectCard(slot) : nullptr;
}

bool VosTaskUIBattleManage::IsSelectCardDown(int32_t slot) const {
    // Without a battle the slot counts as down, while FindSelectCard gives null.
    return m_pBattleSeq == nullptr || m_pBattleSeq->m_BattleManage.IsSelectCardDown(slot);
}

void VosTaskUIBattleManage::SetHoverCardDamageRatio(float ratio) {
    VosBattleSelection::SetCardDamageRatio(m_pHoverCard, ratio);
}

void VosTaskUIBattleManage::PlaySound(const GxWChar* file) {
    if (m_pBattleSeq != nullptr) m_pBattleSeq->GetStaging().PlaySound(file);
}

// ---- installing ----

VosTaskUIBattleManage* VosInstallBattleInput(SeqVosBattle& battle, VosTaskBattleCamera* camera) {
    GxTaskFolder* root = &battle;
    for (GxTaskBase* child = battle.GetFirstChild(); child != nullptr; child = child->GetNextSibling()) {
        if (child->GetTaskName() != u"$ROOT:SeqVosBattle") continue;
        if (auto* folder = dynamic_cast<GxTaskFolder*>(child)) root = folder;
        // Only the first child of that name is considered; if it is not a folder, the scene itself
        // stays the root.
        break;
    }
    auto* manager = new VosTaskUIBattleManage(root);
    manager->SetBattle(&battle);
    // The folder is copied once, so the scene must have made it before this call; with a null
    // folder PickCards finds nothing.
    manager->SetCardFolder(battle.m_CardFolder);
    manager->SetCamera(camera);
    return manager;
}
