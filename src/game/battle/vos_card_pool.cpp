/*
 * Owns the card objects in one map keyed by entity ID and answers questions about decks, shop,
 * catalogue and enemies by filtering them. A deck is no container: membership is a flag in a
 * card's deck entry, and m_OwnedList and m_EnemyList are raw-pointer views that RebuildLists
 * derives from the map. Deck building checks the table row, creates cards, inserts them, then
 * assigns them, which refreshes the views. Insert alone does not refresh them. Deletion takes two
 * steps, a mark on the card and then PurgeDeletedCards, which clears the views before it destroys
 * the cards.
 */
#include "game/battle/vos_card_pool.h"

#include <algorithm>

#include "foundation/log.h"
#include "foundation/text_convert.h"
#include "game/battle/vos_user_data.h"

namespace {

const DBVosCard& Cards() {
    return VosGetGameTables().m_Card;
}

// Whether the card row of this name may lead (a party member).
bool IsLeaderCapable(const GxWString& name) {
    // A name that is not found falls back to row 0, whose flag then decides.
    return Cards().GetRow(Cards().FindIDByName(name, 0)).LeaderEnableFlag != 0;
}

std::string Quoted(const GxWString& name) {
    return "\"" + GxWideToUtf8(name) + "\"";
}

}  // namespace

// Returns the reason a deck row cannot be used, or an empty string if it can. The checks run from
// the row itself to leader, guardians and deck cards, and the first failure is the one reported.
std::string VosDeckRowRefusal(const GxWString& deckName, const std::string& whose) {
    const DBVosDeck& decks = VosGetGameTables().m_Deck;
    // An empty name is turned away without a lookup, and the test below also refuses row 0.
    const int32_t id = deckName.empty() ? -1 : decks.FindIDByName(deckName, -1);
    const std::string row = "deck row " + Quoted(deckName) + " (" + whose + ")";
    if (id <= 0) return "unknown " + row;
    const DBVosDeckRow& deck = decks.GetRow(id);
    if (deck.Leader.ID <= 0) return row + " has no leader";
    if (Cards().GetRow(deck.Leader.ID).CardType != kVosCardGuardian)
        return row + " has a leader that cannot lead: " + Quoted(deck.Leader.Name) + " is no guardian card";
    // An empty name marks an unused slot and passes. A name whose ID was not resolved is the
    // failure.
    const auto unknown = [&](const DBNameRef& card) { return !card.Name.empty() && card.ID <= 0; };
    for (const DBNameRef& guardian : deck.Guardian) {
        if (unknown(guardian)) return row + " names the guardian " + Quoted(guardian.Name) + ", no card row";
        // A spell's or a trap's row on the field acts as no guardian can.
        if (guardian.ID > 0 && Cards().GetRow(guardian.ID).CardType != kVosCardGuardian)
            return row + " names the guardian " + Quoted(guardian.Name) + ", which is no guardian card";
    }
    // Deck cards need to exist but may be of another type than guardian, unlike the entries above.
    for (const DBNameRef& card : deck.DeckCard) {
        if (unknown(card)) return row + " names the card " + Quoted(card.Name) + ", no card row";
    }
    return std::string();
}

// Resolves the enemy to its deck row and hands over to VosDeckRowRefusal, so an empty result means
// both the enemy and its deck can be used.
std::string VosEnemyDeckRefusal(const GxWString& enemyName) {
    const DBVosEnemy& enemies = VosGetGameTables().m_Enemy;
    const int32_t id = enemyName.empty() ? -1 : enemies.FindIDByName(enemyName, -1);
    if (id <= 0) return "unknown enemy row " + Quoted(enemyName);
    return VosDeckRowRefusal(enemies.GetRow(id).UseDeck, "the deck of enemy " + GxWideToUtf8(enemyName));
}

// The caller owns the result, and the pool does not know it until Insert. The entity ID is taken
// here, so a card that is later refused has still used one up.
std::unique_ptr<VosCardParam> VosCreateCardParam(int32_t cardId, int32_t level) {
    auto card = std::make_unique<VosCardParam>();
    card->m_CardEntityID = VosGetUserData().TakeCardEntityID();
    card->m_CardID = cardId;
    // The level is set directly and not through SetLevel, so nothing is written to a party
    // member's shared level yet. A level of 0 becomes 1.
    card->m_LV = std::clamp(level, 1, kVosMaxLevel);
    card->m_HPBias = 2.0f;
    card->m_AtkBias = 1.0f;
    card->BuildCardParam();
    return card;
}

VosCardPool::VosCardPool() {
    // One record per possible card ID lets the ID serve as the index.
    m_Catalog.resize(static_cast<size_t>(DBVosCard::kCapacity));
}

VosCardParam* VosCardPool::Insert(std::unique_ptr<VosCardParam> card) {
    // The pointer is taken before the move, since the unique_ptr is empty afterwards. The object
    // itself does not move, so the pointer holds until the card is erased from the map.
    VosCardParam* raw = card.get();
    m_Cards[raw->m_CardEntityID] = std::move(card);
    return raw;
}

// Gives null for an ID outside the table, which callers test before they touch the record.
VosCardCollect* VosCardPool::CatalogRecord(int32_t cardId) {
    if (cardId < 0 || static_cast<size_t>(cardId) >= m_Catalog.size()) return nullptr;
    return &m_Catalog[static_cast<size_t>(cardId)];
}

VosCardParam* VosCardPool::FindByEntityID(uint64_t entityId) const {
    auto found = m_Cards.find(entityId);
    return found == m_Cards.end() ? nullptr : found->second.get();
}

VosCardParam* VosCardPool::AddCatalogCard(int32_t cardId) {
    std::unique_ptr<VosCardParam> card = VosCreateCardParam(cardId, 1);
    card->m_IsLeader = IsLeaderCapable(card->GetData().Name);
    // This mark is what QueryCatalogCards selects by. The card sits in the same map as the
    // playable ones.
    card->m_CardAssign = kVosAssignCatalog;
    return Insert(std::move(card));
}

VosCardParam* VosCardPool::AddShopCard(int32_t cardId, int32_t level) {
    std::unique_ptr<VosCardParam> card = VosCreateCardParam(cardId, level);
    // QueryShopCards and PurgeShopCards find the card by this mark.
    card->m_CardAssign = kVosAssignShop;
    return Insert(std::move(card));
}

// Adds a card to the player's collection, or returns null if a party member is already owned or
// the collection is full. A refused candidate is destroyed on return, since it has not been
// inserted yet.
VosCardParam* VosCardPool::AddCard(int32_t cardId, int32_t level, bool temporary) {
    std::unique_ptr<VosCardParam> card = VosCreateCardParam(cardId, level);
    card->m_IsTempCard = temporary;
    const DBVosCardRow& row = card->GetData();
    const bool leaderCapable = IsLeaderCapable(row.Name);
    // A party member exists once.
    if (leaderCapable && m_OwnedList.FindByName(row.Name) != nullptr) return nullptr;
    // Temporary cards and rows with the omit flag get in even when the collection is full.
    if (row.OmitCardLimitFlag == 0 && !temporary && IsOverCardLimit(false, true)) return nullptr;
    if (leaderCapable) {
        card->m_IsLeader = true;
        // Unlike the direct assignment at creation, SetLevel also updates the party's shared
        // level, as a party member's card needs.
        card->SetLevel(level);
    }
    card->BuildCardParam();
    VosCardParam* added = Insert(std::move(card));
    if (VosCardCollect* record = CatalogRecord(cardId)) record->m_IsCollect = true;
    // A new card is in no deck, but this call also marks it as owned by the player and rebuilds
    // the lists. Without it the card would not be entered in m_OwnedList here.
    RemoveFromDeck(added->m_CardEntityID, kVosEditDeck);
    return added;
}

// A member is represented by two cards, one under the plain name and one with the PL prefix. The
// result is 0 on success, otherwise a code telling which step failed.
int32_t VosCardPool::AddMember(int32_t level, int32_t exp, const GxWString& memberName) {
    const int32_t playerRow = Cards().FindIDByName(u"PL" + memberName, 0);
    if (playerRow == 0) return kVosCardNoRow;
    VosCardParam* playerCard = AddCard(playerRow, level, false);
    if (playerCard == nullptr) return kVosCardNone;
    // AddCard marks the record as collected but leaves the new-card mark alone, so it is cleared
    // here for both cards.
    if (VosCardCollect* record = CatalogRecord(playerRow)) record->m_IsNewCard = false;
    const int32_t plainRow = Cards().FindIDByName(memberName, 0);
    VosCardParam* plainCard = AddCard(plainRow, level, false);
    if (plainCard == nullptr) return kVosCardLimit;
    if (VosCardCollect* record = CatalogRecord(plainRow)) record->m_IsNewCard = false;
    // Zero experience leaves the cards as created and skips the save to the party.
    if (exp != 0) {
        for (VosCardParam* card : {playerCard, plainCard}) {
            card->m_EXP = exp;
            if (card->m_IsPlayerCard) card->SaveCommonPartyEXP();
        }
    }
    return 0;
}

// Puts a card into a player deck by one of two ways: a party member's existing card is reused,
// anything else gets a new object. The edit deck takes the second way even for party members.
VosCardParam* VosCardPool::CreateCard_PlayerDeck(int32_t cardId, int32_t deckIndex, int32_t level,
                                                 bool leader) {
    VosUserData& user = VosGetUserData();
    VosCardParam* card = nullptr;
    const VosCommonPartyParam* party = user.FindCommonPartyParam(Cards().GetRow(cardId).ShowName);
    if (party != nullptr && deckIndex != kVosEditDeck) {
        // A party member's card is the one the player owns, at the member's level.
        card = m_OwnedList.FindByCardID(cardId);
        // A party member's card is not created on demand here, so a missing one is reported and
        // ends the call.
        if (card == nullptr) {
            GxPrintError(u"%s/%s", u"VosCardPool::CreateCard_PlayerDeck", u"未找到队员的卡牌");
            return nullptr;
        }
        // The higher level wins at this step: 10 asked for and 42 stored gives 42.
        card->SetLevel(std::max(level, party->m_LV));
        user.ApplyCommonPartyParams();
    } else {
        std::unique_ptr<VosCardParam> created = VosCreateCardParam(cardId, level);
        created->m_IsTempCard = false;
        created->BuildCardParam();
        card = Insert(std::move(created));
        if (VosCardCollect* record = CatalogRecord(cardId)) record->m_IsCollect = true;
    }
    // Of the decks, just deck 0 clears the new-card mark.
    if (deckIndex == 0) {
        if (VosCardCollect* record = CatalogRecord(cardId)) record->m_IsNewCard = false;
    }
    // If a reused card is already in this deck, AddToDeck leaves it unchanged, and the card is
    // still returned.
    AddToDeck(card->m_CardEntityID, deckIndex, leader, true);
    return card;
}

VosCardParam* VosCardPool::CreateCard_EnemyDeck(int32_t cardId, int32_t level, bool leader) {
    std::unique_ptr<VosCardParam> card = VosCreateCardParam(cardId, level);
    // Set before the card enters the map, so DeleteEnemyCards can find it even if the deck limit
    // keeps it out of the deck.
    card->m_IsPlayerCard = false;
    card->m_IsLeader = IsLeaderCapable(card->GetData().ShowName);
    card->BuildCardParam();
    VosCardParam* added = Insert(std::move(card));
    // AddToEnemyDeck replaces the leader flag taken from the row with the role asked for, so a
    // card able to lead can also serve as a guardian.
    AddToEnemyDeck(added->m_CardEntityID, leader);
    return added;
}

// Starts at 1 because row 0 is the fallback row. Existing catalogue cards are not looked for, so a
// second call on the same pool would add them all again.
void VosCardPool::BuildCatalogCards() {
    for (int32_t id = 1; id < DBVosCard::kCapacity; ++id) {
        const DBVosCardRow& row = Cards().GetRow(id);
        if (!row.Name.empty() && row.OmitCollectionFlag == 0) AddCatalogCard(row.ID);
    }
}

void VosCardPool::InitCatalog() {
    // Replaces the records as a whole, so earlier collection progress is lost. Slot 0 keeps a
    // default record.
    m_Catalog.assign(static_cast<size_t>(DBVosCard::kCapacity), VosCardCollect{});
    for (int32_t id = 1; id < DBVosCard::kCapacity; ++id) {
        const DBVosCardRow& row = Cards().GetRow(id);
        m_Catalog[static_cast<size_t>(id)] = VosCardCollect{row.ID, row.Name, false, true};
    }
}

// Turns a pooled card into an owned one in the given deck. An unknown card, a bad index or a card
// already there gives kVosCardNone, a full name count gives kVosCardLimit, and none of these
// changes the card.
int32_t VosCardPool::AddToDeck(uint64_t entityId, int32_t deckIndex, bool leader, bool checkLimit) {
    VosCardParam* card = FindByEntityID(entityId);
    if (card == nullptr || deckIndex < 0 || deckIndex >= kVosDeckEntries) return kVosCardNone;
    if (card->m_IsPlayerCard && card->IsAssignDeck(deckIndex)) return kVosCardNone;
    // Counted before the flag is set, so the card does not count itself. With a limit of 3, the
    // third copy gets in and the fourth does not.
    if (checkLimit && IsDeckCardLimitReached(card, deckIndex, true)) return kVosCardLimit;
    card->GetDeckEntry(deckIndex).m_IsAssignDeck = true;
    // RebuildLists takes a player card into m_OwnedList just for this assignment, so it has to be
    // set before the rebuild below.
    card->m_CardAssign = kVosAssignOwned;
    card->m_IsPlayerCard = true;
    card->m_IsLeader = leader;
    // Runs after the leader flag changes, because skills and level values depend on it.
    card->BuildCardParam();
    RebuildLists();
    return kVosCardOk;
}

// The enemy counterpart of AddToDeck, with one fixed deck and the card limit checked on each call.
int32_t VosCardPool::AddToEnemyDeck(uint64_t entityId, bool leader) {
    VosCardParam* card = FindByEntityID(entityId);
    if (card == nullptr) return kVosCardNone;
    if (!card->m_IsPlayerCard && card->IsAssignDeck(kVosEnemyDeck)) return kVosCardNone;
    if (IsDeckCardLimitReached(card, kVosEnemyDeck, false)) return kVosCardLimit;
    card->GetDeckEntry(kVosEnemyDeck).m_IsAssignDeck = true;
    card->m_IsPlayerCard = false;
    card->m_IsLeader = leader;
    card->BuildCardParam();
    RebuildLists();
    return kVosCardOk;
}

// deckIndex must be a valid entry, as it is used directly. The card need not be in that deck: the
// call then still makes it an owned player card, which AddCard relies on.
int32_t VosCardPool::RemoveFromDeck(uint64_t entityId, int32_t deckIndex) {
    VosCardParam* card = FindByEntityID(entityId);
    if (card == nullptr) return kVosCardNone;
    // Resets the whole entry, so guardian position and field slot go together with the membership.
    card->GetDeckEntry(deckIndex) = VosCardDeckEntry{};
    card->m_CardAssign = kVosAssignOwned;
    card->m_IsPlayerCard = true;
    RebuildLists();
    return kVosCardOk;
}

void VosCardPool::ResetDeck(int32_t deckIndex) {
    // The cards are gathered in a local list first, because RemoveFromDeck rebuilds m_OwnedList
    // and would upset a loop running over it.
    VosCardList list;
    QueryDeckCards(list, VosCardFilter{}, deckIndex);
    for (const VosCardListElement& e : list.m_Elements) RemoveFromDeck(e.m_CardEntityID, deckIndex);
}

// Exchanges two cards' guardian positions in the edit deck, then brings membership into line. With
// a at position 2 and b at -1, a leaves the deck and b joins it at 2. AddToDeck does not touch the
// position, so the swapped value stays.
void VosCardPool::SwapGuardianDeckIndex(VosCardParam* a, VosCardParam* b) {
    if (a == nullptr || b == nullptr) return;
    std::swap(a->GetDeckEntry(kVosEditDeck).m_GuardianDeckIndex,
              b->GetDeckEntry(kVosEditDeck).m_GuardianDeckIndex);
    for (VosCardParam* card : {a, b}) {
        const int32_t index = card->GetDeckEntry(kVosEditDeck).m_GuardianDeckIndex;
        if (index == -1) {
            RemoveFromDeck(card->m_CardEntityID, kVosEditDeck);
        } else if (!card->IsAssignDeck(kVosEditDeck)) {
            AddToDeck(card->m_CardEntityID, kVosEditDeck, card->m_IsLeader, true);
        }
    }
}

// Builds a deck from its table row, for the enemy or for one of the player's decks. The row is
// checked before existing cards are touched, so a refused row leaves the present deck as it was.
bool VosCardPool::BuildDeck(int32_t deckIndex, bool enemy, int32_t levelBonus, const GxWString& deckName) {
    const std::string refusal = VosDeckRowRefusal(deckName, enemy ? "an enemy's" : "the player's");
    if (!refusal.empty()) {
        GxPrintError(u"%s/%s\n", u"VosCardPool::BuildDeck", GxUtf8ToWide(refusal));
        return false;
    }
    // Enemy cards are thrown away and the edit deck is emptied, whereas another player deck keeps
    // the cards it already holds.
    if (enemy) {
        DeleteEnemyCards();
    } else if (deckIndex == kVosEditDeck) {
        ResetDeck(kVosEditDeck);
    }
    const DBVosDeck& decks = VosGetGameTables().m_Deck;
    const DBVosDeckRow& deck = decks.GetRow(decks.FindIDByName(deckName, 0));
    auto create = [&](int32_t cardId, int32_t level, bool leader) {
        return enemy ? CreateCard_EnemyDeck(cardId, level, leader)
                     : CreateCard_PlayerDeck(cardId, deckIndex, level, leader);
    };
    const int32_t entryDeck = enemy ? kVosEnemyDeck : deckIndex;
    // The bonus is added to the row's level, so 10 with a bonus of 5 asks for 15. The player path
    // can return null, hence the test.
    if (VosCardParam* leader = create(deck.Leader.ID, deck.LeaderLV + levelBonus, true)) {
        leader->SetLevel(deck.LeaderLV + levelBonus);
    }
    for (int32_t g = 0; g < kVosDeckGuardians; ++g) {
        // An unused slot is skipped without closing the gap, so later guardians keep their row
        // positions.
        if (deck.Guardian[g].ID == 0) continue;
        const int32_t level = deck.GuardianLV[g] + levelBonus;
        VosCardParam* guardian = create(deck.Guardian[g].ID, level, false);
        if (guardian == nullptr) continue;
        guardian->SetLevel(level);
        VosCardDeckEntry& entry = guardian->GetDeckEntry(entryDeck);
        entry.m_GuardianDeckIndex = g;
        entry.m_FieldSet = -1;
        for (int32_t slot = 0; slot < kVosDeckFieldSlots; ++slot) {
            // The row counts guardians from 1, and 0 matches none. If FieldCardIndex[2] is 1,
            // guardian 0 goes to field slot 2. The first match wins, and a guardian without one
            // keeps -1.
            if (deck.FieldCardIndex[slot] - 1 == g) {
                entry.m_FieldSet = slot;
                break;
            }
        }
    }
    for (const DBNameRef& card : deck.DeckCard) {
        // These cards are created at level 1, without the level bonus.
        if (!card.Name.empty()) create(card.ID, 1, false);
    }
    return true;
}

bool VosCardPool::BuildEnemyDeck(const GxWString& enemyName) {
    // Old enemies go before the name is checked, so after a failure the pool holds no enemy cards
    // at all.
    DeleteEnemyCards();
    const std::string refusal = VosEnemyDeckRefusal(enemyName);
    if (!refusal.empty()) {
        GxPrintError(u"%s/%s\n", u"VosCardPool::BuildEnemyDeck", GxUtf8ToWide(refusal));
        return false;
    }
    const DBVosEnemy& enemies = VosGetGameTables().m_Enemy;
    const DBVosEnemyRow& enemy = enemies.GetRow(enemies.FindIDByName(enemyName, 0));
    const VosUserStageEncountInfo& encount = VosGetUserData().m_BattleParam.m_EncountInfo;
    // The level offset counts in encounter battles alone. Elsewhere the deck row's levels are used
    // as they are.
    return BuildDeck(kVosEnemyDeck, true, encount.m_IsEncountBattle ? encount.m_OffsetLV : 0, enemy.UseDeck);
}

void VosCardPool::QueryCards(VosCardList& list, const VosCardFilter& filter, int32_t excludedDeck,
                             bool includeLocked) {
    for (const VosCardListElement& e : m_OwnedList.m_Elements) {
        const VosCardParam& card = *e.m_pCard;
        if (card.m_IsLock && !includeLocked) continue;
        // Zero means that no deck is excluded, so deck 0 cannot be excluded through this argument.
        if (excludedDeck != 0 && card.m_IsPlayerCard && card.IsAssignDeck(excludedDeck)) continue;
        VosCardFilterAccept(e, list, filter);
    }
    VosSortCardList(list, filter);
}

// For the enemy side deckIndex is ignored, since there is one enemy deck.
void VosCardPool::QueryDeck(VosCardList& list, const VosCardFilter& filter, int32_t deckIndex,
                            bool playerDeck) {
    if (playerDeck) {
        QueryDeckCards(list, filter, deckIndex);
    } else {
        QueryEnemyDeckCards(list, filter);
    }
}

void VosCardPool::QueryDeckCards(VosCardList& list, const VosCardFilter& filter, int32_t deckIndex) {
    for (const VosCardListElement& e : m_OwnedList.m_Elements) {
        if (e.m_pCard->m_IsPlayerCard && e.m_pCard->IsAssignDeck(deckIndex))
            VosCardFilterAccept(e, list, filter);
    }
    VosSortCardList(list, filter);
}

void VosCardPool::QueryEnemyDeckCards(VosCardList& list, const VosCardFilter& filter) {
    // The filter works on list elements, so the matching cards are wrapped in a temporary list
    // first. The pointers remain owned by m_Cards.
    VosCardList all;
    for (const auto& [id, card] : m_Cards) {
        if (!card->m_IsPlayerCard && card->IsAssignDeck(kVosEnemyDeck)) all.Add(card.get());
    }
    for (const VosCardListElement& e : all.m_Elements) VosCardFilterAccept(e, list, filter);
    VosSortCardList(list, filter);
}

// Not sorted, unlike the other queries: the result follows the order of m_Cards.
void VosCardPool::QueryCatalogCards(VosCardList& list, const VosCardFilter& filter) {
    VosCardList all;
    for (const auto& [id, card] : m_Cards) {
        if (card->m_CardAssign == kVosAssignCatalog) all.Add(card.get());
    }
    for (const VosCardListElement& e : all.m_Elements) VosCardFilterAccept(e, list, filter);
}

void VosCardPool::QueryShopCards(VosCardList& list, const VosCardFilter& filter) {
    VosCardList all;
    for (const auto& [id, card] : m_Cards) {
        if (card->m_CardAssign != kVosAssignShop) continue;
        // Guardians the player already owns leave the shop; leaders never do.
        const bool owned = m_OwnedList.FindByCardID(card->m_CardID) != nullptr;
        // Spells and traps stay on offer even when a copy is owned.
        if (!card->m_IsLeader && card->GetCardType() == kVosCardGuardian && owned) continue;
        all.Add(card.get());
    }
    for (const VosCardListElement& e : all.m_Elements) VosCardFilterAccept(e, list, filter);
    VosSortCardList(list, filter);
}

VosCardParam* VosCardPool::FindDeckLeader(int32_t deckIndex, bool playerDeck) {
    VosCardFilter filter;
    filter.m_KindMask = 1;
    VosCardList list;
    QueryDeck(list, filter, deckIndex, playerDeck);
    for (const VosCardListElement& e : list.m_Elements) {
        // The kind filter just narrows the search; the leader flag on the card decides. Null means
        // the deck has no leader.
        if (e.m_pCard->m_IsLeader) return e.m_pCard;
    }
    return nullptr;
}

int32_t VosCardPool::CountCardsNamed(const GxWString& name) {
    VosCardList list;
    // Locked cards are included and no deck is left out, so the count covers the whole collection.
    QueryCards(list, VosCardFilter{}, 0, true);
    return list.CountByName(name);
}

int32_t VosCardPool::CountCardsNamedInDeck(int32_t deckIndex, bool playerDeck, const GxWString& name) {
    VosCardList list;
    QueryDeck(list, VosCardFilter{}, deckIndex, playerDeck);
    return list.CountByName(name);
}

bool VosCardPool::IsDeckCardLimitReached(const VosCardParam* card, int32_t deckIndex, bool playerDeck) {
    if (card == nullptr) return false;
    const DBVosCardRow& row = card->GetData();
    // Compares by row name, so different objects of one card count together. A limit of 0 is
    // reached even by an empty deck.
    return CountCardsNamedInDeck(deckIndex, playerDeck, row.Name) >= row.CardLimit;
}

void VosCardPool::QueryDeckCardsOfKinds(VosCardList& list, int32_t deckIndex, int32_t kindMask) {
    VosCardFilter filter;
    filter.m_KindMask = kindMask;
    QueryDeckCards(list, filter, deckIndex);
}

int32_t VosCardPool::CountDeckSpellTrapCards(int32_t deckIndex) {
    VosCardList list;
    // 12 sets two bits, 4 and 8, so a single query takes in two kinds.
    QueryDeckCardsOfKinds(list, deckIndex, 12);
    return list.GetCount();
}

int32_t VosCardPool::CountDeckGuardianCards(int32_t deckIndex) {
    VosCardList list;
    QueryDeckCardsOfKinds(list, deckIndex, 2);
    return list.GetCount();
}

bool VosCardPool::HasFieldSetGuardian(int32_t deckIndex) {
    VosCardList list;
    QueryDeckCardsOfKinds(list, deckIndex, 2);
    return std::any_of(list.m_Elements.begin(), list.m_Elements.end(),
                       [deckIndex](const VosCardListElement& e) {
                           // -1 stands for a guardian without a field slot, the value BuildDeck
                           // starts from.
                           return e.m_pCard->GetDeckEntry(deckIndex).m_FieldSet != -1;
                       });
}

bool VosCardPool::HasLeaderInDeck11() {
    return FindDeckLeader(kVosEditDeck, true) != nullptr;
}

bool VosCardPool::HasLeaderInDeck11Except(const VosCardParam* card) {
    // A card that is itself flagged as leader gives false, as does null, so the question is put
    // just for other cards.
    if (card == nullptr || card->m_IsLeader) return false;
    return HasLeaderInDeck11();
}

// With countAll unset the size of m_OwnedList is compared and adding has no effect. Otherwise
// adding moves the threshold by one: a collection exactly at the limit is over it for a new card,
// but not for the cards already held.
bool VosCardPool::IsOverCardLimit(bool countAll, bool adding) {
    if (!countAll) return m_OwnedList.GetCount() > kVosOwnedCardLimit - 1;
    VosCardList list(kVosOwnedCardLimit);
    QueryCards(list, VosCardFilter{}, 0, true);
    return list.GetCount() > (adding ? kVosOwnedCardLimit - 1 : kVosOwnedCardLimit);
}

int32_t VosCardPool::GetCollectionRate() {
    VosCardList list;
    QueryCatalogCards(list, VosCardFilter{});
    // Without catalogue cards the division below would be by zero.
    if (list.GetCount() == 0) return 0;
    int32_t collected = 0;
    for (const VosCardListElement& e : list.m_Elements) {
        const VosCardCollect* record = CatalogRecord(e.m_pCard->m_CardID);
        if (record != nullptr && record->m_IsCollect) ++collected;
    }
    // The fraction is cut off, so 1 of 3 gives 33 and 199 of 200 gives 99.
    return static_cast<int32_t>(static_cast<float>(collected) / static_cast<float>(list.GetCount()) * 100.0f);
}

void VosCardPool::PurgeDeletedCards() {
    // The lists are cleaned while the cards still exist, since the mark is read through their
    // pointers. Erasing from the map first would destroy the cards and leave the lists pointing at
    // freed memory.
    for (VosCardList* list : {&m_OwnedList, &m_EnemyList}) {
        list->m_Elements.erase(VosRemoveDeletedElements(list->m_Elements.begin(), list->m_Elements.end()),
                               list->m_Elements.end());
    }
    std::erase_if(m_Cards, [](const auto& entry) { return entry.second->m_IsDeleted; });
}

void VosCardPool::PurgeTempCards() {
    // Cards are marked in one pass and erased afterwards, so the map does not change under this
    // loop.
    for (auto& [id, card] : m_Cards) {
        if (card->m_IsTempCard) card->m_IsDeleted = true;
    }
    PurgeDeletedCards();
}

void VosCardPool::PurgeShopCards() {
    for (auto& [id, card] : m_Cards) {
        if (card->m_CardAssign == kVosAssignShop) card->m_IsDeleted = true;
    }
    PurgeDeletedCards();
}

void VosCardPool::DeleteEnemyCards() {
    for (auto& [id, card] : m_Cards) {
        // Goes by owner and not by deck, so an enemy card that never got into the deck is removed
        // too.
        if (!card->m_IsPlayerCard) card->m_IsDeleted = true;
    }
    PurgeDeletedCards();
}

// Marks both of a member's cards, or neither if one is missing. The cards stay in the lists and
// the map until the next PurgeDeletedCards.
bool VosCardPool::DeleteMemberCards(const GxWString& memberName) {
    VosCardParam* player = m_OwnedList.FindByName(u"PL" + memberName);
    VosCardParam* plain = m_OwnedList.FindByName(memberName);
    if (player == nullptr || plain == nullptr) return false;
    player->m_IsDeleted = true;
    plain->m_IsDeleted = true;
    return true;
}

void VosCardPool::CommitTempCards() {
    // With the flag gone, a later PurgeTempCards leaves these cards in place.
    for (const VosCardListElement& e : m_OwnedList.m_Elements) e.m_pCard->m_IsTempCard = false;
}

// Must follow a change of owner or assignment, as the owned-card queries read the list and not the
// map. A player card assigned to shop or catalogue goes into neither list.
void VosCardPool::RebuildLists() {
    m_OwnedList.Clear();
    m_EnemyList.Clear();
    for (const auto& [id, card] : m_Cards) {
        if (!card->m_IsPlayerCard) {
            m_EnemyList.Add(card.get());
        } else if (card->m_CardAssign == kVosAssignOwned) {
            m_OwnedList.Add(card.get());
        }
    }
}

// The lists are emptied before the cards they point to are destroyed. m_Catalog is left alone, so
// the collection record outlives the cards.
void VosCardPool::Clear() {
    m_OwnedList.Clear();
    m_EnemyList.Clear();
    m_Cards.clear();
}
