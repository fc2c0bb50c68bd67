// The battle scene's cards: the battle cards laid out from the decks, the
// deck piles, the draw step, and the hand and trash.
#include <algorithm>

#include "foundation/log.h"
#include "game/battle/seq_vos_battle.h"
#include "game/battle/vos_battle_helpers.h"
#include "game/battle/vos_card_param.h"
#include "game/battle/vos_card_pool.h"
#include "game/battle/vos_duel_log.h"
#include "game/battle/vos_task_battle_card.h"
#include "game/battle/vos_user_data.h"
#include "platform/sys/crt_random.h"

namespace {

// Lays out the cards of a duel on the board and moves them between deck pile, hand and trash.
// Setup binds card params to tasks found under m_CardFolder. SetDrawCount and SetTrashReturnCount
// schedule moves, and UpdateCardDraw carries them out one card at a time against a timer per side.
// The hand and trash lists hold task pointers, and a task's display state decides whether a list
// keeps it when compacted. A card's motion out of a list is therefore started before that list is
// compacted.
constexpr const GxWChar* kDrawSound = u"sounds/battle/15_カードを引く_01.wav";
constexpr const GxWChar* kDiscardSound = u"sounds/battle/17_カードを捨てる_01.wav";

// A draw in 0..k, as the C runtime's shuffle drew it: values above the
// largest multiple of k + 1 are drawn again, and for a k past the generator's
// range several draws are combined.
uint32_t DrawIndex(GxSysCrtRandom& random, uint32_t k) {
    constexpr uint64_t kRange = GxSysCrtRandom::kMax + 1ull;
    const uint64_t span = uint64_t{k} + 1;
    // limit counts the equally likely values one round of draws can give: kRange for one draw,
    // kRange squared for two. It grows until it covers span.
    uint64_t limit = kRange;
    while (limit < span) limit *= kRange;
    // Cutting at a multiple of span gives each remainder the same chance. If kRange were 32768 and
    // span 10, bound would be 32760, and the values 32760 to 32767 would be drawn again.
    const uint64_t bound = limit - limit % span;
    for (;;) {
        uint64_t value = 0;
        // Builds value as digits in base kRange, with as many draws as it took factors of kRange
        // to make limit.
        for (uint64_t reach = 1; reach < limit; reach *= kRange) value = value * kRange + random.Next();
        if (value < bound) return static_cast<uint32_t>(value % span);
    }
}

template <typename T>
void Shuffle(std::vector<T>& items, GxSysCrtRandom& random) {
    // Item k swaps with one of 0..k, itself included, which makes each order equally likely. Lists
    // of zero or one item use no random number. The order of the draws decides the result, so
    // changing the loop changes what a given generator state deals.
    for (size_t k = 1; k < items.size(); ++k) {
        const uint32_t r = DrawIndex(random, static_cast<uint32_t>(k));
        std::swap(items[k], items[r]);
    }
}

// Signed, so that the hand limit minus a hand size can go below zero and be clamped, instead of
// wrapping round.
int32_t Size(const std::vector<VosTaskBattleCard*>& tasks) {
    return static_cast<int32_t>(tasks.size());
}

// Side 1 has its own query, so deckIndex has no effect there.
void QueryBattleDeck(VosCardList& list, int32_t side, int32_t deckIndex, int32_t kindMask) {
    VosCardFilter filter;
    filter.m_KindMask = kindMask;
    VosCardPool& pool = *VosGetUserData().m_CardPool;
    if (side == 1) {
        pool.QueryEnemyDeckCards(list, filter);
    } else {
        pool.QueryDeckCards(list, filter, deckIndex);
    }
}

}  // namespace

void SeqVosBattle::ResetCardTasks() {
    // The layer names are built once here and compared with each child in the loop.
    const GxWString battle[2] = {VosGetBattleCardLayerName(0), VosGetBattleCardLayerName(1)};
    const GxWString traps[2] = {VosGetSetTrapCardLayerName(0), VosGetSetTrapCardLayerName(1)};
    for (GxTaskBase* child = m_CardFolder->GetFirstChild(); child != nullptr;
         child = child->GetNextSibling()) {
        auto* task = dynamic_cast<VosTaskBattleCard*>(child);
        if (task == nullptr) continue;
        // Reset comes first, so the display state set below is the one that stays.
        task->Reset();
        const GxWString& name = task->GetTaskLocalName();
        if (name == battle[0] || name == battle[1]) task->m_DisplayState = kVosDisplayField;
        if (name == traps[0] || name == traps[1]) {
            // A running trap-zone task is a free trap zone.
            task->m_DisplayState = kVosDisplayField;
            task->Resume();
        }
    }
}

// Empties the four field positions of a side. Position 0 is the leader; positions 1 to 3 are
// guardians with slot indexes 0 to 2, so slot is position minus one throughout.
void SeqVosBattle::ResetBattleCards(int32_t side) {
    for (int32_t position = 0; position < 4; ++position) {
        VosTaskBattleCard* task = GetBattleCardTask(position, side);
        if (task == nullptr) continue;
        task->m_pCardParam = nullptr;
        if (position > 0) {
            task->m_SlotIndex = position - 1;
            m_pStaging->SetHPBar(side, position, 0, 0);
        }
        task->SetPos(VosCalcFieldSlotPos(side, position));
    }
}

// Clears the field, then seats the leader and up to three guardians from the deck. A card without
// a valid slot is reset and restored too, but gets no task.
void SeqVosBattle::SetupBattleCards(int32_t side) {
    ResetBattleCards(side);
    const int32_t deck = side == 1 ? kVosEnemyDeck : m_DeckIndex;
    VosCardList list;
    QueryBattleDeck(list, side, deck, 3);
    for (const VosCardListElement& e : list.m_Elements) {
        VosCardParam& card = *e.m_pCard;
        card.ResetBattleState();
        // The enemy's m_FieldSet is left alone because it is the input that places its guardians
        // below. The player's is an output, cleared here and written again once a slot is known.
        if (side == 0) card.GetDeckEntry(deck).m_FieldSet = -1;
        card.RestoreAll();
        // Read after RestoreAll, so the bars show the state the duel starts with.
        const int32_t hp = card.CalcMaxHP() - card.m_Damage;
        if (card.m_IsLeader) {
            VosTaskBattleCard* task = GetBattleCardTask(0, side);
            if (task == nullptr) continue;
            task->m_pCardParam = &card;
            task->PreloadCardImage();
            task->SetGuardianActState(0);
            m_pStaging->SetHPBar(side, 0, hp, card.CalcMaxHP());
            m_pStaging->SetLeaderHPBar(side, hp, card.CalcMaxHP());
            continue;
        }
        if (card.GetCardType() != kVosCardGuardian) continue;
        VosCardDeckEntry& entry = card.GetDeckEntry(deck);
        // The player's slot comes from the deck's guardian order, the enemy's from its preset
        // field slot. A player guardian with m_GuardianDeckIndex 1 gets m_FieldSet 1, the task at
        // position 2 and slot index 1.
        const int32_t index = side == 0 ? entry.m_GuardianDeckIndex : entry.m_FieldSet;
        if (index < 0 || index > 2) continue;
        if (side == 0) entry.m_FieldSet = index;
        VosTaskBattleCard* task = GetBattleCardTask(index + 1, side);
        if (task == nullptr) continue;
        task->SetPos(VosCalcFieldSlotPos(side, index + 1));
        task->m_pCardParam = &card;
        task->PreloadCardImage();
        task->SetGuardianActState(0);
        task->m_SlotIndex = index;
        m_pStaging->SetHPBar(side, index + 1, hp, card.CalcMaxHP());
    }
}

// Fills m_DeckList and binds entry i to deck-card task i. The last entry is the top of the pile,
// since UpdateCardDraw takes from the end.
void SeqVosBattle::SetupDeck(int32_t side, bool shuffle) {
    VosCardList& list = m_DeckList[side];
    list.Clear();
    const int32_t deck = side == 1 ? kVosEnemyDeck : m_DeckIndex;
    QueryBattleDeck(list, side, deck, 12);
    if (static_cast<int32_t>(list.m_Elements.size()) > kVosDeckCardTasks) {
        // Only 30 deck-card tasks exist to hold them.
        GxPrintError(u"%s/%s[%d]", u"SeqVosBattle::SetupDeck", u"deck holds more cards than the board",
                     static_cast<int32_t>(list.m_Elements.size()));
        // Cut before the shuffle, so the cards left out are the last in query order and not a
        // random choice.
        list.m_Elements.resize(kVosDeckCardTasks);
    }
    if (shuffle) ShuffleDeck(side);
    for (size_t i = 0; i < list.m_Elements.size(); ++i) {
        VosTaskBattleCard* task = GetDeckCardTask(side, static_cast<int32_t>(i));
        if (task == nullptr) continue;
        VosCardParam& card = *list.m_Elements[i].m_pCard;
        task->Resume();
        card.ResetBattleState();
        card.GetDeckEntry(deck).m_FieldSet = -1;
        task->SetPos(VosCalcDeckPileTopPos(side, static_cast<int32_t>(i)));
        task->SetRot(side == 0 ? GxVector3(0.0f, 0.0f, 180.0f) : GxVector3(0.0f, 180.0f, 180.0f));
        task->m_pCardParam = &card;
        task->PreloadCardImage();
    }
}

// Reorders the list only. Tasks keep the params they had, which is why UpdateCardDraw binds the
// param again as a card is drawn.
void SeqVosBattle::ShuffleDeck(int32_t side) {
    Shuffle(m_DeckList[side].m_Elements, CrtRandom());
}

// Works out the HP rate and cost corrections for all cards of both decks, with the skill selected
// at the time of the call. That skill may be null and is passed on as it is.
void SeqVosBattle::ApplyDeckCorrections() {
    VosCardPool& pool = *VosGetUserData().m_CardPool;
    VosCardList lists[2];
    pool.QueryDeckCards(lists[0], VosCardFilter{}, m_DeckIndex);
    pool.QueryEnemyDeckCards(lists[1], VosCardFilter{});
    const VosSkillParam* skill = GetSelectedSkillParam();
    for (VosCardList& list : lists) {
        for (const VosCardListElement& e : list.m_Elements) {
            VosCardParam& card = *e.m_pCard;
            // Cleared first, so a card with neither effect 82 nor 83 ends with a rate of 0.
            card.m_Corrections[kVosCorrHPRate] = 0.0f;
            // One total for the three queries: what 82 and 83 gave counts in the cost reduction too.
            float total = 0.0f;
            if (card.ApplyCondEffects(82, this, skill, &total)) card.m_Corrections[kVosCorrHPRate] = total;
            if (card.ApplyCondEffects(83, this, skill, &total)) card.m_Corrections[kVosCorrHPRate] = total;
            if (card.ApplyCondEffects(96, this, skill, &total))
                card.m_Corrections[kVosCorrCostReduction] = total;
        }
    }
}

// Replaces the scheduled draws of a side; it does not add to them. The count is cut to the room in
// the hand, then to the cards left in the deck. With three cards in hand and a count of 3, one
// draw is scheduled.
void SeqVosBattle::SetDrawCount(int32_t side, int32_t count) {
    const int32_t hand = Size(m_HandCards[side]);
    // The hand never grows past four; a hand already past it draws nothing.
    if (count + hand > kVosHandLimit - 1) count = std::max(0, kVosHandLimit - hand);
    m_DrawInterval[side] = kVosDrawInterval;
    m_PendingDraw[side] = m_DeckCount[side] <= 0 ? 0 : std::min(count, m_DeckCount[side]);
}

// Schedules cards to come back from trash to hand, cut to the trash size and the room in the hand.
// The kind is one value for both sides, so a later call for the other side replaces it.
void SeqVosBattle::SetTrashReturnCount(int32_t side, int32_t kind, int32_t count) {
    const int32_t hand = Size(m_HandCards[side]);
    int32_t n = std::min(count, Size(m_TrashCards[side]));
    if (n + hand > kVosHandLimit - 1) n = std::max(0, kVosHandLimit - hand);
    m_TrashReturnKind = kind;
    // The pick serves only as a test that a card of the kind exists; its result is dropped, and
    // UpdateCardDraw picks again. It still uses up random numbers from the shared generator.
    m_PendingTrashReturn[side] = PickTrashCard(side, kind) != nullptr ? n : 0;
    m_DrawInterval[side] = kVosDrawInterval;
}

// Returns a random trash card of the kind: 0 takes spells, 1 takes traps, any other value takes
// either. The card stays in the trash list; the caller has to move it.
VosTaskBattleCard* SeqVosBattle::PickTrashCard(int32_t side, int32_t kind) {
    if (m_TrashCards[side].empty()) return nullptr;
    // A copy is shuffled, because the order of the real list is the order of the pile.
    std::vector<VosTaskBattleCard*> shuffled = m_TrashCards[side];
    Shuffle(shuffled, CrtRandom());
    for (VosTaskBattleCard* task : shuffled) {
        if (task == nullptr || task->m_pCardParam == nullptr) continue;
        const int32_t type = task->m_pCardParam->GetCardType();
        if (kind == 0 && type != kVosCardSpell) continue;
        if (kind == 1 && type != kVosCardTrap) continue;
        return task;
    }
    return nullptr;
}

// Each call moves at most one drawn and one returned card per side, then advances that side's
// timer by one.
void SeqVosBattle::UpdateCardDraw() {
    for (int32_t side = 0; side < kVosSides; ++side) {
        if (m_PendingDraw[side] > 0 && m_DrawTimer[side] >= m_DrawInterval[side] && m_DeckCount[side] > 0) {
            m_pStaging->PlaySound(kDrawSound);
            // m_DeckCount marks the top of the pile. A draw lowers it and leaves m_DeckList whole,
            // so list index and task index keep matching.
            const int32_t top = m_DeckCount[side] - 1;
            VosTaskBattleCard* task = GetDeckCardTask(side, top);
            if (task != nullptr) {
                // The hand size before the push is the new card's position: with two cards in hand
                // it goes to position 2.
                task->StartHandMotion(side, Size(m_HandCards[side]));
                if (top < static_cast<int32_t>(m_DeckList[side].m_Elements.size())) {
                    task->m_pCardParam = m_DeckList[side].m_Elements[top].m_pCard;
                    task->PreloadCardImage();
                }
                m_HandCards[side].push_back(task);
                LogDuel(std::string("draw ") + VosDuelLog::SideName(side) + " " + VosDuelLog::TaskName(task));
            }
            --m_DeckCount[side];
            m_PendingDraw[side] = std::max(0, m_PendingDraw[side] - 1);
            m_DrawTimer[side] = 0;
        }
        // Shares the timer with the draw above, so a draw made in this pass has already set it
        // back to 0.
        if (m_PendingTrashReturn[side] > 0 && m_DrawTimer[side] >= m_DrawInterval[side]) {
            VosTaskBattleCard* task = PickTrashCard(side, m_TrashReturnKind);
            if (task == nullptr) {
                // No card of the kind is left: the scheduled returns end.
                m_PendingTrashReturn[side] = 0;
            } else {
                task->StartHandMotion(side, Size(m_HandCards[side]));
                m_HandCards[side].push_back(task);
                LogDuel(std::string("return ") + VosDuelLog::SideName(side) + " " +
                        VosDuelLog::TaskName(task));
                --m_PendingTrashReturn[side];
                // Drops the returned card from the trash by its display state, so it has to follow
                // StartHandMotion.
                CompactTrashList(side);
            }
        }
        ++m_DrawTimer[side];
    }
}

bool SeqVosBattle::IsDrawingCards() const {
    for (int32_t side = 0; side < kVosSides; ++side) {
        if (m_PendingDraw[side] > 0) return true;
        for (const VosTaskBattleCard* task : m_HandCards[side]) {
            if (task != nullptr && task->m_DisplayState == kVosDisplayHand && !task->IsMotionIdle())
                return true;
        }
    }
    return false;
}

bool SeqVosBattle::IsDeckCardsIdle(int32_t side) const {
    // Uses the full list size, so tasks of cards already drawn are checked as well.
    const int32_t count = static_cast<int32_t>(m_DeckList[side].m_Elements.size());
    for (int32_t i = 0; i < count; ++i) {
        const VosTaskBattleCard* task = GetDeckCardTask(side, i);
        if (task != nullptr && !task->IsMotionIdle()) return false;
    }
    return true;
}

// Also takes a set trap, whose zone is freed first. With closeUp false the card stays in the hand
// list until CompactHandList next runs for that side.
void SeqVosBattle::DiscardHandCard(int32_t side, VosTaskBattleCard* task, bool closeUp) {
    if (task == nullptr) return;
    if (task->m_DisplayState == kVosDisplaySetTrap) {
        // The trap zone is free again.
        if (VosTaskBattleCard* zone = GetSetTrapCardTask(side, task->m_SlotIndex)) zone->Resume();
        task->m_SlotIndex = -1;
        if (task->m_pCardParam != nullptr) {
            task->m_pCardParam->GetDeckEntry(side == 1 ? kVosEnemyDeck : m_DeckIndex).m_FieldSet = -1;
        }
    }
    task->StartTrashMotion(side, Size(m_TrashCards[side]));
    if (closeUp) CompactHandList(side);
    m_pStaging->PlaySound(kDiscardSound);
    m_TrashCards[side].push_back(task);
    MarkTrashTop(side);
}

void SeqVosBattle::CompactHandList(int32_t side) {
    std::vector<VosTaskBattleCard*>& hand = m_HandCards[side];
    // Removes cards whose state is no longer hand. If the second of three was discarded, the third
    // moves from position 2 to 1. Null entries stay in the list but take no position.
    hand.erase(std::remove_if(hand.begin(), hand.end(),
                              [](const VosTaskBattleCard* t) {
                                  return t != nullptr && t->m_DisplayState != kVosDisplayHand;
                              }),
               hand.end());
    int32_t k = 0;
    for (VosTaskBattleCard* task : hand) {
        if (task != nullptr) task->StartHandMotion(side, k++);
    }
}

void SeqVosBattle::CompactTrashList(int32_t side) {
    std::vector<VosTaskBattleCard*>& trash = m_TrashCards[side];
    trash.erase(std::remove_if(trash.begin(), trash.end(),
                               [](const VosTaskBattleCard* t) {
                                   return t != nullptr && t->m_DisplayState != kVosDisplayTrash;
                               }),
                trash.end());
    int32_t k = 0;
    for (VosTaskBattleCard* task : trash) {
        if (task != nullptr) task->StartTrashMotion(side, k++);
    }
    // The last entry may have changed, so the top mark is set anew.
    MarkTrashTop(side);
}

void SeqVosBattle::MarkTrashTop(int32_t side) {
    std::vector<VosTaskBattleCard*>& trash = m_TrashCards[side];
    for (size_t i = 0; i < trash.size(); ++i) {
        if (trash[i] != nullptr) trash[i]->m_IsTrashTop = i + 1 == trash.size();
    }
}

void SeqVosBattle::AddEffectDraw(int32_t side, int32_t count) {
    // The sum is capped, not the added count: 3 waiting plus 2 more gives 4.
    m_EffectDraw[side] = std::min(m_EffectDraw[side] + count, kVosHandLimit);
}
