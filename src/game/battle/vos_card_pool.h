// The one store of every card of the game: the player's owned cards and
// decks, the catalogue, the shop's stock, the cards got in the last battle and
// the enemy's deck. It creates cards with fresh entity ids, assigns them to
// decks, answers filtered and sorted queries, removes cards marked deleted,
// and is saved inside the player record.
//   VosCreateCardParam - a new card with the next entity id (not yet in a pool)
//   VosCardPool        - the store
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "game/battle/vos_card_list.h"
#include "game/battle/vos_card_param.h"

// The most cards the player may own.
constexpr int32_t kVosOwnedCardLimit = 2000;

// Card operations answer 1 on success, -1 at a limit, -2 for no such card or
// one already there, -3 for no such row.
enum VosCardResult : int32_t {
    kVosCardOk = 1,
    kVosCardLimit = -1,
    kVosCardNone = -2,
    kVosCardNoRow = -3,
};

// Level kept within 1-99.
std::unique_ptr<VosCardParam> VosCreateCardParam(int32_t cardId, int32_t level);

// Why no duel can be played with the deck row, naming it, or empty when one
// can: an unknown row, a row without a leader (a leader named in no card row
// counts as none), a leader whose card row cannot lead (no guardian-kind
// card), a guardian whose card row is no guardian-kind card, or a guardian or
// deck card named in no card row. Such a row would
// give cards of ID 0, which is no card. `whose` (the player's, an enemy's)
// follows the row's name in brackets.
std::string VosDeckRowRefusal(const GxWString& deckName, const std::string& whose);
// The same for an enemy: an unknown enemy row, or its deck row's refusal.
std::string VosEnemyDeckRefusal(const GxWString& enemyName);

struct VosCardCollect {
    int32_t m_CardID = 0;
    GxWString m_Name;
    bool m_IsCollect = false;
    bool m_IsNewCard = true;
};

class VosCardPool {
public:
    // The catalogue holds one record per card-table row, indexed by card id.
    VosCardPool();
    virtual ~VosCardPool() = default;
    VosCardPool(const VosCardPool&) = delete;
    VosCardPool& operator=(const VosCardPool&) = delete;

    VosCardParam* AddCatalogCard(int32_t cardId);
    VosCardParam* AddShopCard(int32_t cardId, int32_t level);
    VosCardParam* AddCard(int32_t cardId, int32_t level, bool temporary);
    int32_t AddMember(int32_t level, int32_t exp, const GxWString& memberName);
    VosCardParam* CreateCard_PlayerDeck(int32_t cardId, int32_t deckIndex, int32_t level, bool leader);
    VosCardParam* CreateCard_EnemyDeck(int32_t cardId, int32_t level, bool leader);
    void BuildCatalogCards();
    void InitCatalog();

    int32_t AddToDeck(uint64_t entityId, int32_t deckIndex, bool leader, bool checkLimit);
    int32_t AddToEnemyDeck(uint64_t entityId, bool leader);
    int32_t RemoveFromDeck(uint64_t entityId, int32_t deckIndex);
    void ResetDeck(int32_t deckIndex);
    void SwapGuardianDeckIndex(VosCardParam* a, VosCardParam* b);
    // False, with the refusal in "error.log" and nothing built, for a row
    // VosDeckRowRefusal refuses.
    bool BuildDeck(int32_t deckIndex, bool enemy, int32_t levelBonus, const GxWString& deckName);
    // False, with the refusal in "error.log" and no enemy cards left, for an
    // enemy VosEnemyDeckRefusal refuses.
    bool BuildEnemyDeck(const GxWString& enemyName);

    void QueryCards(VosCardList& list, const VosCardFilter& filter, int32_t excludedDeck, bool includeLocked);
    void QueryDeckCards(VosCardList& list, const VosCardFilter& filter, int32_t deckIndex);
    // The deck's cards whose kind is in the mask (2 guardians, 12 spells and traps).
    void QueryDeckCardsOfKinds(VosCardList& list, int32_t deckIndex, int32_t kindMask);
    void QueryEnemyDeckCards(VosCardList& list, const VosCardFilter& filter);
    void QueryCatalogCards(VosCardList& list, const VosCardFilter& filter);
    void QueryShopCards(VosCardList& list, const VosCardFilter& filter);
    VosCardParam* FindDeckLeader(int32_t deckIndex, bool playerDeck);
    VosCardParam* FindCardByName(const GxWString& name) const { return m_OwnedList.FindByName(name); }
    int32_t CountCardsNamed(const GxWString& name);
    int32_t CountCardsNamedInDeck(int32_t deckIndex, bool playerDeck, const GxWString& name);
    bool IsDeckCardLimitReached(const VosCardParam* card, int32_t deckIndex, bool playerDeck);
    int32_t CountDeckSpellTrapCards(int32_t deckIndex);
    int32_t CountDeckGuardianCards(int32_t deckIndex);
    bool HasFieldSetGuardian(int32_t deckIndex);
    bool HasLeaderInDeck11();
    bool HasLeaderInDeck11Except(const VosCardParam* card);
    bool IsOverCardLimit(bool countAll, bool adding);
    int32_t GetCollectionRate();

    void PurgeDeletedCards();
    void PurgeTempCards();
    void PurgeShopCards();
    void DeleteEnemyCards();
    bool DeleteMemberCards(const GxWString& memberName);
    void CommitTempCards();
    void RebuildLists();
    void Clear();

    bool WriteRecord(GxContentWriterBase& writer) const;
    bool ReadRecord(GxContentReaderBase& reader);

    VosCardParam* FindByEntityID(uint64_t entityId) const;
    const std::map<uint64_t, std::unique_ptr<VosCardParam>>& GetCards() const { return m_Cards; }
    const VosCardList& GetOwnedList() const { return m_OwnedList; }
    const VosCardList& GetEnemyList() const { return m_EnemyList; }
    std::vector<VosCardCollect>& GetCatalog() { return m_Catalog; }

private:
    VosCardParam* Insert(std::unique_ptr<VosCardParam> card);
    VosCardCollect* CatalogRecord(int32_t cardId);
    void QueryDeck(VosCardList& list, const VosCardFilter& filter, int32_t deckIndex, bool playerDeck);

    std::map<uint64_t, std::unique_ptr<VosCardParam>> m_Cards;
    VosCardList m_OwnedList{kVosOwnedCardLimit};
    std::vector<VosCardCollect> m_Catalog;
    VosCardList m_EnemyList;
};
