/*
 * Carries money, owned cards and collected flags from one play-through to the next by way of a
 * file. Saving pulls the values from the user data and the card pool into the file, while loading
 * fills this record alone and leaves the user data untouched. Reading has to follow the order of
 * writing: money, cards, collection.
 */
#include "game/battle/vos_round_data.h"

#include "foundation/content_file.h"
#include "foundation/content_sync.h"
#include "foundation/log.h"
#include "game/battle/vos_user_data.h"

namespace {

constexpr uint32_t kRoundDataVersion = 100;

std::vector<VosCardCollect> FreshCollection() {
    return std::vector<VosCardCollect>(static_cast<size_t>(DBVosCard::kCapacity));
}

}  // namespace

VosUserRoundData::VosUserRoundData() : m_Collection(FreshCollection()) {
    // Room for the full limit is reserved once, and clear keeps it, so reading up to the limit
    // never moves the list.
    m_Cards.reserve(kVosOwnedCardLimit);
}

bool VosUserRoundData::WriteRecord(GxContentWriterBase& writer) {
    VosUserData& user = VosGetUserData();
    GxContentSyncWriter sync(writer);
    // The money comes from the user data; this record's own m_Money is neither written nor changed
    // here.
    sync.Value("m_Money", user.m_Money);
    VosCardList owned(kVosOwnedCardLimit);
    user.m_CardPool->QueryCards(owned, VosCardFilter{}, 0, true);
    m_Cards.clear();
    for (const VosCardListElement& e : owned.m_Elements)
        m_Cards.push_back({e.m_pCard->m_CardID, e.m_pCard->m_LV});
    sync.List("m_RoundDataCards", "", m_Cards, [&sync](const VosRoundDataCard& card) {
        sync.Value("m_CardID", card.m_CardID);
        sync.Value("m_Lv", card.m_Lv);
    });
    const std::vector<VosCardCollect>& catalog = user.m_CardPool->GetCatalog();
    // Only the collected flag is taken over, while ids and new flags stay the record's own. The
    // shorter list ends the loop.
    for (size_t i = 0; i < m_Collection.size() && i < catalog.size(); ++i) {
        m_Collection[i].m_IsCollect = catalog[i].m_IsCollect;
    }
    sync.List("m_RoundDataCollection", "", m_Collection, [&sync](const VosCardCollect& entry) {
        sync.Value("m_CardID", entry.m_CardID);
        sync.Value("m_IsCollect", entry.m_IsCollect);
        sync.Value("m_IsNewCard", entry.m_IsNewCard);
    });
    return sync.Ok();
}

// The members are filled while reading, so after a false result they may hold part of the file's
// values.
bool VosUserRoundData::ReadRecord(GxContentReaderBase& reader) {
    GxContentSyncReader sync(reader);
    sync.Value("m_Money", m_Money);
    // The stored count sizes nothing: entries are read while the data lasts,
    // and those past the owned-card limit are read and dropped.
    m_Cards.clear();
    sync.ListEach("m_RoundDataCards", [&] {
        VosRoundDataCard card;
        sync.Value("m_CardID", card.m_CardID);
        sync.Value("m_Lv", card.m_Lv);
        if (m_Cards.size() < static_cast<size_t>(kVosOwnedCardLimit)) m_Cards.push_back(card);
    });
    // One entry per card row whatever the file holds: entries past the table are read and dropped.
    m_Collection = FreshCollection();
    size_t next = 0;
    sync.ListEach("m_RoundDataCollection", [&] {
        VosCardCollect spare;
        VosCardCollect& entry = next < m_Collection.size() ? m_Collection[next] : spare;
        ++next;
        sync.Value("m_CardID", entry.m_CardID);
        sync.Value("m_IsCollect", entry.m_IsCollect);
        sync.Value("m_IsNewCard", entry.m_IsNewCard);
    });
    return sync.Ok();
}

bool VosUserRoundData::SaveFile(bool binary, const GxWString& path) {
    GxContentFileWriter file;
    if (!file.Open(path, binary, binary ? "BVOS" : "TVOS", kRoundDataVersion)) return false;
    if (!WriteRecord(file.Writer()) || !file.IsIntact()) {
        file.Discard();
        return false;
    }
    return file.Commit();
}

bool VosUserRoundData::LoadFile(const GxWString& path) {
    GxContentFileReader file;
    if (!file.Open(path, "BVOS", "TVOS")) return false;
    // The message below is for a file that opened but could not be read through; a failed Open
    // returns without it.
    if (ReadRecord(file.Reader())) return true;
    GxPrintError(u"%s/%s(%s)\n", u"VosUserRoundData::LoadFile", u"the round data is damaged", path);
    return false;
}
