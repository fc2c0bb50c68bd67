// The deck editor's tests: a card of the pool put into a deck at a
// guardian-deck position, as a saved deck holds it.
//   VosPutInTestDeck
#pragma once

#include <gtest/gtest.h>

#include <cstdint>

#include "game/battle/vos_card_param.h"
#include "game/battle/vos_card_pool.h"

// The card joins the deck: position -1 as its leader, -2 as a spell or trap,
// 0-5 at that guardian-deck position (0-2 on the field).
inline VosCardParam* VosPutInTestDeck(VosCardPool& pool, VosCardParam* card, int32_t deck, int32_t position) {
    card->m_IsLeader = position == -1;
    EXPECT_EQ(pool.AddToDeck(card->m_CardEntityID, deck, card->m_IsLeader, false), kVosCardOk);
    VosCardDeckEntry& entry = card->GetDeckEntry(deck);
    entry.m_GuardianDeckIndex = position >= 0 ? position : -1;
    entry.m_FieldSet = position >= 0 && position < 3 ? position : -1;
    return card;
}
