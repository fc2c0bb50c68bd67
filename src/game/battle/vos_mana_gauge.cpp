/*
 * Keeps one side's mana counts consistent, applies delayed changes to them and draws them as a row
 * of icons. SetupFromDeck fills the counts from the cards, and SetPendingChange stores a change
 * that Update later passes to CalcManaCost. That method splits the upkeep in m_UsableCount into a
 * paid part, m_UsingCount, and an unpaid part, m_DamagedCount, and limits the free mana. Drawing
 * only reads the result through GetSlotIcon.
 */
#include "game/battle/vos_mana_gauge.h"

#include <algorithm>

#include "core/anim2d_service.h"
#include "core/core.h"
#include "core/image_set_pool.h"
#include "core/render_list.h"
#include "core/task_manage.h"
#include "game/battle/vos_card_pool.h"
#include "game/battle/vos_user_data.h"
#include "game/battle/vos_user_settings.h"
#include "graphics/graphics_device.h"
#include "graphics/render_state.h"

VosTaskManaGauge::VosTaskManaGauge(GxTaskBase* parent, const GxWChar* localName, int32_t localIndex)
    : GxTaskBase(parent, nullptr, localName, localIndex) {}

int32_t VosTaskManaGauge::Update(int32_t /*step*/, int64_t /*elapsed*/) {
    CountUpdate();
    if (m_PendingDelay > 0) {
        // A speed below 1 would hold the change forever.
        m_PendingDelay -= std::max(1, VosGetUserConfig().m_Battle_GameSpeed);
        return 0;
    }
    if (m_PendingAmount > 0) {
        // A lowering may pass a negative value, which CalcManaCost turns into unpaid upkeep.
        CalcManaCost(m_PendingRaise != 0 ? m_CurrentMana + m_PendingAmount : m_CurrentMana - m_PendingAmount);
        m_PendingAmount = 0;
    }
    ++m_FrameCount;
    return 0;
}

int64_t VosTaskManaGauge::GetNextWake(int64_t /*frameUs*/) const {
    // The delay is counted in Update calls, so the loop must stay awake until the change is
    // applied.
    return m_PendingAmount > 0 ? kGxTaskWakeEveryFrame : kGxTaskWakeOnInput;
}

GxVector3 VosTaskManaGauge::GetWorldPos() const {
    GxVector3 pos = m_Pos;
    if (GetParent() != nullptr) pos.AddSelf(GetParent()->GetWorldPos());
    pos.w = 0.0f;
    return pos;
}

int32_t VosTaskManaGauge::SubmitDraw(int32_t /*step*/, int64_t /*elapsed*/) {
    GxSubmitTaskDraw(this, m_RenderList, m_DrawOrderZ);
    return 0;
}

int32_t VosTaskManaGauge::IconWidth() {
    GxAnim2DPattern pattern;
    const GxNcOriginImage* icon = GxIconPoolGetImage(u"icon_mana_using");
    return icon != nullptr && GxGetAnim2DService().GetPattern(icon, 0, &pattern) ? pattern.m_Width : 0;
}

const GxWChar* VosTaskManaGauge::GetSlotIcon(int32_t slot) const {
    if (slot < 0 || slot >= m_MaxMana) return nullptr;
    // Counts that do not fit into the row are not shown.
    int32_t end = std::max(0, m_UsingCount);
    if (slot < end) return u"icon_mana_using";
    end += std::max(0, m_CurrentMana);
    if (slot < end) return u"icon_mana_usable";
    end += std::max(0, m_DamagedCount);
    if (slot < end) return u"icon_mana_damage";
    return u"icon_mana_disable";
}

int32_t VosTaskManaGauge::Draw(int32_t /*drawParam*/, int32_t /*listIndex*/) {
    if (GxIconPoolGetImage(u"icon_mana_using") == nullptr) return 0;
    // A task of a render list draws in a scene of its own: outside one the
    // icons draw nothing.
    const bool scene = GxGraphics::BeginScene();
    if (scene) GxGraphics::ResetRenderState();
    const float width = static_cast<float>(IconWidth());
    const GxVector3 origin = GetWorldPos();
    for (int32_t slot = 0; slot < m_MaxMana; ++slot) {
        GxVector3 at = origin;
        at.x += static_cast<float>(slot) * width;
        GxIconPoolDraw(GetSlotIcon(slot), at, GxVector2(1.0f, 1.0f), 0, 0xFFFFFFFF);
    }
    // Ends only a scene that this call began.
    if (scene) GxGraphics::EndScene();
    return 0;
}

// Example with upkeep 5, damage 2 and no free mana: a new value of 1 leaves -1, so damage becomes
// 1 and using 4; a value of 3 clears the damage and leaves 1 free.
int32_t VosTaskManaGauge::CalcManaCost(int32_t current) {
    // Damage is paid back before mana becomes free again.
    if (m_DamagedCount > 0) current -= m_DamagedCount;
    if (current < 0) {
        m_DamagedCount = std::min(-current, m_UsableCount);
    } else {
        m_DamagedCount = m_UsableCount < 0 ? m_UsableCount : 0;
    }
    m_UsingCount = m_UsableCount - m_DamagedCount;
    // Free mana gets only the slots the upkeep leaves over. If upkeep exceeds the maximum, this
    // limit is negative and the next line raises it to 0.
    m_CurrentMana = std::min(current, m_MaxMana - m_UsableCount);
    if (m_CurrentMana <= 0) m_CurrentMana = 0;
    return m_MaxMana - m_UsableCount;
}

void VosTaskManaGauge::SetupFromDeck(int32_t deckIndex, bool playerDeck) {
    VosCardList list;
    VosCardFilter filter;
    filter.m_KindMask = 3;
    VosCardPool& pool = *VosGetUserData().m_CardPool;
    if (playerDeck) {
        pool.QueryDeckCards(list, filter, deckIndex);
    } else {
        pool.QueryEnemyDeckCards(list, filter);
    }
    if (list.m_Elements.empty()) {
        m_MaxMana = 0;
        m_UsingCount = 0;
        m_UsableCount = 0;
        // With maximum and upkeep at 0, this also brings current and damaged to 0, even if damage
        // was left from before.
        CalcManaCost(0);
        return;
    }
    int32_t recover = 0;
    int32_t max = 0;
    int32_t upkeep = 0;
    for (const VosCardListElement& e : list.m_Elements) {
        const VosCardParam& card = *e.m_pCard;
        if (card.m_IsLeader) {
            recover = card.CalcRecoverMP();
            max = card.CalcMaxMP();
        } else if (card.GetDeckEntry(deckIndex).m_FieldSet != -1) {
            upkeep += card.GetEffectiveCost();
        }
    }
    // Subtracted after the loop, so the leader may stand anywhere in the list.
    const int32_t free = recover - upkeep;
    m_UsingCount = upkeep;
    m_UsableCount = upkeep;
    m_MaxMana = max;
    CalcManaCost(free > 0 ? free : 0);
    // CalcManaCost was given at least 0 and could not see a shortage, so it is entered here:
    // recovery 5 against upkeep 7 gives damage 2 and using 5.
    m_DamagedCount = free < 0 ? std::min(upkeep - recover, m_UsableCount) : 0;
    m_UsingCount = m_UsableCount - m_DamagedCount;
}

// The amount is a size and `raise` its direction. A pending raise of 3 followed by a lowering of 5
// becomes a lowering of 2; equal opposites leave 0, which Update takes as no change.
void VosTaskManaGauge::SetPendingChange(int32_t delay, int32_t amount, bool raise) {
    if (m_PendingAmount > 0 && (m_PendingRaise != 0) != raise) {
        // Opposite changes net out into one.
        const int32_t net =
            (m_PendingRaise != 0 ? m_PendingAmount : -m_PendingAmount) + (raise ? amount : -amount);
        m_PendingAmount = net < 0 ? -net : net;
        m_PendingRaise = net >= 0 ? 1 : 0;
    } else {
        m_PendingAmount += amount;
        m_PendingRaise = raise ? 1 : 0;
    }
    m_PendingDelay = delay;
}
