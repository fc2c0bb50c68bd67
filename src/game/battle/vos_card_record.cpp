// The saved records of a card and of the card pool, inside the player record.
#include <algorithm>
#include <vector>

#include "foundation/content_sync.h"
#include "foundation/log.h"
#include "game/battle/vos_card_pool.h"
#include "game/battle/vos_user_data.h"

template <typename Sync, typename Self>
bool VosCardParam::SyncFields(Sync& sync, Self& self) {
    sync.Value("m_CardEntityID", self.m_CardEntityID);
    sync.Value("m_CardID", self.m_CardID);
    sync.Value("m_LV", self.m_LV);
    sync.Value("m_EXP", self.m_EXP);
    sync.Value("m_HPBias", self.m_HPBias);
    sync.Value("m_AtkBias", self.m_AtkBias);
    sync.Value("m_CardAssign", self.m_CardAssign);
    if constexpr (!Sync::kWriting) self.m_DeckEntries.fill(VosCardDeckEntry{});
    for (auto& entry : self.m_DeckEntries) {
        sync.Value("m_IsAssignDeck", entry.m_IsAssignDeck);
        // The field slot is stored before the guardian index.
        sync.Value("m_FieldSet", entry.m_FieldSet);
        sync.Value("m_GuardianDeckIndex", entry.m_GuardianDeckIndex);
    }
    // Skills come from the card's row; their old slots stay in the record as zeros.
    for (int i = 0; i < 3; ++i) {
        int32_t skillId = 0;
        sync.Value("m_SkillID", skillId);
    }
    bool lock = false;
    if constexpr (Sync::kWriting) lock = self.m_IsLock;
    sync.Value("m_IsLock", lock);
    sync.Value("m_IsLeader", self.m_IsLeader);
    sync.Value("m_IsDeleted", self.m_IsDeleted);
    sync.Value("m_IsTempCard", self.m_IsTempCard);
    sync.Value("m_ReinforceLv", self.m_ReinforceLv);
    // A damaged save's level is kept to the range the leaders' level keeps.
    if constexpr (!Sync::kWriting)
        self.m_ReinforceLv = std::clamp(self.m_ReinforceLv, 0, kVosMaxLeaderReinforceLv);
    sync.Value("m_IsNewShopCard", self.m_IsNewShopCard);
    if constexpr (!Sync::kWriting) {
        // Records older than the lock kept it elsewhere: only the current
        // mark (2.0) carries it, the one before (1.0) can only clear it.
        if (self.m_HPBias > 1.9f && self.m_HPBias < 2.1f) {
            self.m_IsLock = lock;
        } else if (self.m_HPBias > 0.9f && self.m_HPBias < 1.1f && self.m_IsLock) {
            self.m_IsLock = lock;
        }
    }
    sync.Value("m_DummyBool1", self.m_DummyBool1);
    sync.Value("m_DummyBool2", self.m_DummyBool2);
    sync.Value("m_DummyBool3", self.m_DummyBool3);
    sync.Value("m_DummyBool4", self.m_DummyBool4);
    sync.Value("m_DummyBool5", self.m_DummyBool5);
    sync.Value("m_DummyS32_1", self.m_DummyS32_1);
    sync.Value("m_DummyS32_2", self.m_DummyS32_2);
    sync.Value("m_DummyS32_3", self.m_DummyS32_3);
    sync.Value("m_DummyS32_4", self.m_DummyS32_4);
    sync.Value("m_DummyS32_5", self.m_DummyS32_5);
    return sync.Ok();
}

bool VosCardParam::WriteRecord(GxContentWriterBase& writer) {
    m_HPBias = 2.0f;
    GxContentSyncWriter sync(writer);
    return SyncFields(sync, *this);
}

bool VosCardParam::ReadRecord(GxContentReaderBase& reader) {
    GxContentSyncReader sync(reader);
    bool ok = SyncFields(sync, *this);
    // A card id from a damaged save must not index the card table.
    if (!DBVosCard::IsValidID(m_CardID)) {
        GxPrintError(u"%s/%s[%d]\n", u"VosCardParam::ReadRecord", u"m_CardID out of range", m_CardID);
        m_CardID = 0;
        return false;
    }
    if (m_CardID != 0) BuildSkillParams();
    m_IsPlayerCard = true;
    return ok;
}

bool VosCardPool::WriteRecord(GxContentWriterBase& writer) const {
    // The enemy's deck lives from the battle's loader to the next battle: it
    // is no card of the player's, and read back it would be one for good.
    std::vector<VosCardParam*> playerCards;
    for (const auto& [id, card] : m_Cards) {
        if (card->m_IsPlayerCard) playerCards.push_back(card.get());
    }
    GxContentSyncWriter sync(writer);
    sync.List("m_Cards", "", playerCards, [&](VosCardParam* card) { sync.Note(card->WriteRecord(writer)); });
    sync.List("m_CardCollect", "", m_Catalog, [&](const VosCardCollect& record) {
        sync.Value("m_CardID", record.m_CardID);
        sync.Value("m_IsCollect", record.m_IsCollect);
        sync.Value("m_IsNewCard", record.m_IsNewCard);
    });
    return sync.Ok();
}

bool VosCardPool::ReadRecord(GxContentReaderBase& reader) {
    Clear();
    GxContentSyncReader sync(reader);
    VosUserData& user = VosGetUserData();
    sync.ListEach("m_Cards", [&] {
        auto card = std::make_unique<VosCardParam>();
        const bool read = card->ReadRecord(reader);
        if (!read || m_Cards.count(card->m_CardEntityID) != 0) {
            // A damaged or repeated card is left out; the record reports the damage.
            if (read) {
                GxPrintError(u"%s/%s[%llu]\n", u"VosCardPool::ReadRecord", u"m_CardEntityID repeated",
                             card->m_CardEntityID);
            }
            sync.Note(false);
            return;
        }
        card->BuildSkillParams();
        // New cards must never take an id a saved card holds.
        user.m_NextCardEntityID = std::max(user.m_NextCardEntityID, card->m_CardEntityID + 1);
        Insert(std::move(card));
    });
    // The catalogue stays one record per card row; stored records past the
    // table are read and dropped.
    m_Catalog.assign(static_cast<size_t>(DBVosCard::kCapacity), VosCardCollect{});
    size_t next = 0;
    sync.ListEach("m_CardCollect", [&] {
        VosCardCollect spare;
        VosCardCollect& record = next < m_Catalog.size() ? m_Catalog[next] : spare;
        ++next;
        sync.Value("m_CardID", record.m_CardID);
        sync.Value("m_IsCollect", record.m_IsCollect);
        sync.Value("m_IsNewCard", record.m_IsNewCard);
    });
    RebuildLists();
    return sync.Ok();
}
