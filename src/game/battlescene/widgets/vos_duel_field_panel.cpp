/*
 * Shows the edited deck's leader and guardians in seven mini cards and decides where a dragged
 * card may go. RefreshFromDeck fills the slots from the pool's deck entries, CanPlaceCard applies
 * the placement rules, and SetSlotCard writes an accepted guardian move to the deck entries alone,
 * so the slots show it only after another RefreshFromDeck. The mouse handlers raise events for the
 * slots under the dragged box, and Update raises the matching leaves. Hit tests and fills share
 * the rectangles given to SetSlotRect.
 */
#include "game/battlescene/widgets/vos_duel_field_panel.h"

#include "core/ui_event.h"
#include "foundation/log.h"
#include "game/battle/vos_card_list.h"
#include "game/battle/vos_card_param.h"
#include "game/battle/vos_card_pool.h"
#include "game/battle/vos_mana_gauge.h"
#include "game/battle/vos_user_data.h"
#include "game/battlescene/widgets/vos_mini_card.h"
#include "ui/ui_image_widget.h"
#include "ui/ui_menu.h"

namespace {

// Serves as the number of front positions (0-2) and as the last front slot (1-3). Positions are
// therefore compared with < and slots with <=; mixing the two shifts the row by one.
constexpr int32_t kFrontRow = 3;
constexpr int32_t kGuardianPositions = 6;
constexpr uint32_t kKindLeadersAndGuardians = 3;
constexpr uint32_t kKindGuardians = 2;

// Grows the rectangle by one unit on each side: {0, 50, 88, 174} becomes {-1, 49, 89, 175}.
GxFRect Enlarged(const GxFRect& r) {
    return GxFRect{r.left - 1.0f, r.top - 1.0f, r.right + 1.0f, r.bottom + 1.0f};
}

VosCardDeckEntry& EditEntry(VosCardParam& card) {
    return card.GetDeckEntry(kVosEditDeck);
}
const VosCardDeckEntry& EditEntry(const VosCardParam& card) {
    return card.GetDeckEntry(kVosEditDeck);
}

}  // namespace

VosTaskUIDuelFieldPanelFx::VosTaskUIDuelFieldPanelFx(GxTaskFolder* parent, const GxWChar* taskName,
                                                     const GxWChar* localName, int32_t localIndex)
    : GxTaskUIPanelFx(parent, taskName, localName, localIndex) {
    SetTaskType(kUIType);
    m_MouseMoveBlockFlag = false;
    // Each slot has a widget from here on; an empty slot is a widget whose GetCard() is null. The
    // other methods rely on this and use m_SlotCards without a null check.
    for (int32_t i = 0; i < kSlots; ++i)
        m_SlotCards[i] = new VosTaskUIMiniCardIs(this, u"vos_duelfield_card", i);
}

VosTaskUIDuelFieldPanelFx::~VosTaskUIDuelFieldPanelFx() = default;

bool VosTaskUIDuelFieldPanelFx::CheckSlot(int32_t slot, const GxWChar* method) const {
    if (slot >= 0 && slot < kSlots) return true;
    GxPrintError(u"%s/%s (%d)\n", method, u"スロット番号が範囲外です", slot);
    return false;
}

VosTaskUIMiniCardIs* VosTaskUIDuelFieldPanelFx::GetSlotCard(int32_t slot) const {
    return slot >= 0 && slot < kSlots ? m_SlotCards[slot] : nullptr;
}

const GxFRect& VosTaskUIDuelFieldPanelFx::GetSlotRect(int32_t slot) const {
    // The result is a reference, so an index out of range needs an object that outlives the call.
    static const GxFRect kNone;
    return slot >= 0 && slot < kSlots ? m_SlotRects[slot] : kNone;
}

int32_t VosTaskUIDuelFieldPanelFx::GetSlotHover(int32_t slot) const {
    return slot >= 0 && slot < kSlots ? m_SlotHover[slot] : 0;
}

int32_t VosTaskUIDuelFieldPanelFx::CostLimit() const {
    // Without a gauge nothing fits a cost: the front row takes no new guardian.
    return m_pManaGauge != nullptr ? m_pManaGauge->m_MaxMana : 0;
}

void VosTaskUIDuelFieldPanelFx::SetSlotRect(int32_t slot, const GxFRect& rect) {
    if (!CheckSlot(slot, u"VosTaskUIDuelFieldPanelFx::SetSlotRect")) return;
    m_SlotRects[slot] = rect;
    // The rectangle is in screen units but the card's position is relative to the panel: with the
    // panel at x -8, a left edge of 96 gives 104. After the panel moves, the slots must be set
    // again, because m_SlotRects does not follow it.
    const GxVector3 world = GetWorldPos();
    m_SlotCards[slot]->SetOrderZ(GetOrderZ() + 10.0f);
    m_SlotCards[slot]->SetPos(GxVector3(rect.left - world.x, rect.top - world.y, 0.0f));
}

void VosTaskUIDuelFieldPanelFx::ClearSlots() {
    // Setting no card lets an inspected card's full picture go.
    for (VosTaskUIMiniCardIs* card : m_SlotCards) {
        card->SetCard(nullptr);
        card->m_IsClickable = false;
    }
}

void VosTaskUIDuelFieldPanelFx::RefreshFromDeck() {
    VosCardPool& pool = *VosGetUserData().m_CardPool;
    VosCardList list;
    VosCardFilter filter;
    filter.m_KindMask = kKindLeadersAndGuardians;
    pool.QueryDeckCards(list, filter, kVosEditDeck);
    // The loop below touches occupied slots only, so without this a card that has left its slot
    // would remain shown.
    ClearSlots();
    bool reported = false;
    for (const VosCardListElement& e : list.m_Elements) {
        VosCardParam& card = *e.m_pCard;
        card.m_Corrections.fill(0.0f);
        if (card.m_IsLeader) {
            m_SlotCards[0]->SetCard(&card);
            m_SlotCards[0]->m_IsClickable = true;
            continue;
        }
        VosCardDeckEntry& entry = EditEntry(card);
        const int32_t g = entry.m_GuardianDeckIndex;
        if (g == -1) continue;
        if (g < 0 || g >= kGuardianPositions) {
            // Shown as far as it goes: the card stays off the field, told once per refresh.
            if (!reported)
                GxPrintSlightError(u"Warning/%s/%s (%s: %d)\n", u"VosTaskUIDuelFieldPanelFx::RefreshFromDeck",
                                   u"ガーディアンデッキ番号が範囲外です", card.GetData().Name, g);
            reported = true;
            continue;
        }
        // Derives the front-row mark from the position: 2 stays 2, while 3 becomes -1.
        // CanPlaceCard and FindFreeGuardianSlot read this mark, so they depend on a refresh after
        // positions change.
        entry.m_FieldSet = g < kFrontRow ? g : -1;
        m_SlotCards[g + 1]->SetCard(&card);
        m_SlotCards[g + 1]->m_IsClickable = true;
    }
    // Asked after the loop, which has just rewritten the front-row marks.
    m_IsFrontRowUsed = pool.HasFieldSetGuardian(kVosEditDeck);
}

bool VosTaskUIDuelFieldPanelFx::CanPlaceCard(int32_t slot, const VosCardParam* card) const {
    if (!CheckSlot(slot, u"VosTaskUIDuelFieldPanelFx::CanPlaceCard")) return false;
    const VosTaskUIMiniCardIs& target = *m_SlotCards[slot];
    if (card == nullptr || target.GetCard() == card) return false;
    if (slot == 0) return card->m_IsLeader;
    if (card->m_IsLeader || card->GetCardType() != kVosCardGuardian) return false;
    const VosCardDeckEntry& entry = EditEntry(*card);
    if (slot <= kFrontRow) {
        // A guardian already in front may change places there without a cost check. One from
        // outside must fit together with those that stay: with a limit of 6 and three guardians of
        // cost 2, a card of cost 3 gives 2 + 2 + 3 = 7 and is refused.
        return target.IsEnabled() &&
               (entry.m_FieldSet != -1 ||
                VosCalcDeckFieldCost(slot - 1, kVosEditDeck, card, true) <= CostLimit());
    }
    const int32_t from = entry.m_GuardianDeckIndex;
    // From the front row: the card in the slot comes forward in exchange and must fit.
    if (from >= 0 && from < kFrontRow &&
        VosCalcDeckFieldCost(from, kVosEditDeck, target.GetCard(), true) > CostLimit())
        return false;
    return entry.m_FieldSet != -1 || target.IsEnabled();
}

// Returns true only for an accepted move, but false does not mean nothing changed: a null card
// empties the slot and still gives false. That clears the widget and not the deck entry, so the
// next RefreshFromDeck can bring the card back.
bool VosTaskUIDuelFieldPanelFx::SetSlotCard(int32_t slot, VosCardParam* card) {
    if (!CheckSlot(slot, u"VosTaskUIDuelFieldPanelFx::SetSlotCard")) return false;
    VosTaskUIMiniCardIs& target = *m_SlotCards[slot];
    if (card == nullptr) {
        target.SetCard(nullptr);
        target.m_IsClickable = false;
        return false;
    }
    if (!CanPlaceCard(slot, card)) return false;
    // Slot 0 only confirms that the leader may stand there; no deck entry is written.
    if (slot == 0) return true;
    if (VosCardParam* occupant = target.GetCard()) {
        occupant->m_Corrections.fill(0.0f);
        // The positions are exchanged, not overwritten. Two cards with the same position would
        // compete for one slot, and RefreshFromDeck would show whichever came later in the list.
        VosGetUserData().m_CardPool->SwapGuardianDeckIndex(occupant, card);
        return true;
    }
    card->m_Corrections.fill(0.0f);
    EditEntry(*card).m_GuardianDeckIndex = slot - 1;
    return true;
}

// Returns a guardian-deck position, not a slot, so the slot is the result plus one. The card's
// cost is added to that of all guardians in front, which suits a card coming from outside that
// row. With three of cost 2 in front, a card of cost 3 makes 9; over a limit of 6 the front is
// skipped and position 3 is the first candidate.
int32_t VosTaskUIDuelFieldPanelFx::FindFreeGuardianSlot(const VosCardParam* card) const {
    int32_t total = card != nullptr ? card->GetEffectiveCost() : 0;
    VosCardList list;
    VosCardFilter filter;
    filter.m_KindMask = kKindGuardians;
    VosGetUserData().m_CardPool->QueryDeckCards(list, filter, kVosEditDeck);
    for (const VosCardListElement& e : list.m_Elements) {
        if (EditEntry(*e.m_pCard).m_FieldSet != -1) total += e.m_pCard->GetEffectiveCost();
    }
    for (int32_t r = 0; r < kGuardianPositions; ++r) {
        if (r < kFrontRow && total > CostLimit()) continue;
        if (m_SlotCards[r + 1]->GetCard() == nullptr) return r;
    }
    return -1;
}

void VosTaskUIDuelFieldPanelFx::DrawPlaceHighlights(const VosCardParam* card) {
    // A card without a guardian-deck position (-1) leaves out slot 0.
    const int32_t own = (card != nullptr ? EditEntry(*card).m_GuardianDeckIndex : -1) + 1;
    const GxFColor white(1.0f, 1.0f, 1.0f, m_Pulse * 0.5f);
    const GxFColor red(1.0f, 0.0f, 0.0f, 0.5f);
    GxUIDrawScope scope;
    for (int32_t s = 0; s < kSlots; ++s) {
        if (s == own) continue;
        const GxFColor& fill = CanPlaceCard(s, card) ? white : red;
        GxDrawColorRect(Enlarged(m_SlotRects[s]), fill.ToARGB(), 0, kFillBlend);
    }
}

bool VosTaskUIDuelFieldPanelFx::BoxOverlaps(int32_t slot, const GxVector2& p) const {
    const GxFRect& r = m_SlotRects[slot];
    // The pointer is the box's top left corner, and edges that merely touch do not count. At (100,
    // 60) the box spans x 100 to 188, which overlaps a slot at 96 to 184 but not the next one at
    // 192.
    return p.x + kBoxWidth > r.left && p.x < r.right && p.y + kBoxHeight > r.top && p.y < r.bottom;
}

void VosTaskUIDuelFieldPanelFx::RaiseSlotEvent(int32_t code, int32_t slot, const GxVector2& pointer) {
    GxUIEvent event;
    event.Init(this, code, slot);
    event.m_CursorPos = pointer;
    event.m_SenderPos = GetWorldPos();
    DeliverEvent(&event);
}

// The box can cover two slots at once, and they are served in ascending order. Once
// m_EventBlockFlag is set the loop ends, so later slots get neither the event nor a hover mark:
// over slots 2 and 3, a move consumed at slot 2 leaves slot 3 unmarked.
int32_t VosTaskUIDuelFieldPanelFx::RaiseSlotEvents(int32_t code, const GxVector2& pointer, bool markHover) {
    if (!IsInputAllowed()) return 0;
    for (int32_t s = 0; s < kSlots; ++s) {
        if (!BoxOverlaps(s, pointer)) continue;
        m_EventState = code;
        if (!CanRaiseEvents(code)) continue;
        // Marked before the event goes out, so a handler that asks GetSlotHover already sees it.
        if (markHover) m_SlotHover[s] = 1;
        RaiseSlotEvent(code, s, pointer);
        if (m_EventBlockFlag) return 1;
    }
    return 0;
}

int32_t VosTaskUIDuelFieldPanelFx::OnMouseMove(const GxVector2& pos, uint32_t /*keys*/) {
    return RaiseSlotEvents(kUIEventMouseEnter, pos, true);
}

int32_t VosTaskUIDuelFieldPanelFx::OnMouseLeftUp(const GxVector2& pos, uint32_t /*keys*/) {
    return RaiseSlotEvents(kUIEventLButtonUp, pos, false);
}

int32_t VosTaskUIDuelFieldPanelFx::Update(int32_t step, int64_t elapsed) {
    GxTaskUIPanelFx::Update(step, elapsed);
    const GxVector2 pointer = ReadCursor();
    for (int32_t s = 0; s < kSlots; ++s) {
        if (m_SlotHover[s] == 0 || BoxOverlaps(s, pointer)) continue;
        // Cleared even when input is not allowed; otherwise the leave would be raised late, once
        // input returns.
        m_SlotHover[s] = 0;
        m_EventState = kUIEventMouseLeave;
        if (IsInputAllowed() && CanRaiseEvents(kUIEventMouseLeave))
            RaiseSlotEvent(kUIEventMouseLeave, s, pointer);
    }
    StepPulse();
    return 0;
}

// The direction turns after the step, so the pulse can slightly overshoot: 67 steps of 0.015 reach
// 1.005. Rising and falling together take about 134 steps.
void VosTaskUIDuelFieldPanelFx::StepPulse() {
    ++m_FrameCount;
    m_Pulse += m_IsPulseFalling ? -kPulseStep : kPulseStep;
    if (m_Pulse >= 1.0f) m_IsPulseFalling = true;
    if (m_Pulse <= 0.0f) m_IsPulseFalling = false;
}

int64_t VosTaskUIDuelFieldPanelFx::GetNextWake(int64_t frameUs) const {
    // A derived class may have work of its own in each frame, so only this exact type is allowed
    // to sleep.
    return IsExactly<VosTaskUIDuelFieldPanelFx>() ? WidgetWake(frameUs) : kGxTaskWakeEveryFrame;
}

void VosTaskUIDuelFieldPanelFx::OnFramesSlept(int32_t /*frames*/, int32_t steps, int64_t us) {
    WidgetStepsSlept(us);
    // Stepped one by one, not multiplied out, because the pulse may turn several times during a
    // long sleep.
    for (int32_t step = 0; step < steps; ++step) StepPulse();
}

int32_t VosTaskUIDuelFieldPanelFx::Draw(int32_t drawParam, int32_t listIndex) {
    GxTaskUIPanelFx::Draw(drawParam, listIndex);
    if (!IsActiveInScene()) return 0;
    GxUIDrawScope scope;
    for (int32_t s = 0; s < kSlots; ++s) {
        if (m_SlotCards[s]->GetCard() != nullptr) continue;
        // Slot 0 is handled before this can apply, so an empty leader slot is still filled when
        // the front row is in use.
        if (s >= 1 && m_IsFrontRowUsed) break;
        GxDrawColorRect(Enlarged(m_SlotRects[s]), kEmptySlotFill, 0, kFillBlend);
    }
    return 0;
}
