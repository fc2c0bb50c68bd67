/*
 * Stores and restores the list positions of the card screens. Write and Read both run the same
 * field list, SyncFields, so the two cannot drift apart in keys or order. That order is part of
 * the stored form, because array elements and the two composite lists repeat their keys. Read
 * finishes with CheckRanges, which corrects the values in place.
 */
#include "game/battle/vos_user_ui_setting.h"

#include <span>

#include "foundation/content_sync.h"

namespace {

// A sort tab is read by value: a failed read leaves 0 there.
template <typename Sync>
void SyncOrderTab(Sync& sync, const char* key, auto& tab) {
    // The branch must be chosen at compile time: Write passes a const object, for which the
    // assignment in the other branch would not compile.
    if constexpr (Sync::kWriting) {
        sync.Value(key, tab);
    } else {
        tab = sync.GetReader().GetS32(key);
    }
}

template <typename Sync, typename Values>
void SyncEach(Sync& sync, const char* key, Values& values) {
    // All elements go under one key, so only their order tells them apart.
    for (auto& value : values) sync.Value(key, value);
}

void KeepPage(int32_t& page, int32_t last) {
    // Pages count from 1. With last = 3, page 3 stays, while 0 and 4 both become 1.
    if (page < 1 || page > last) page = 1;
}

void KeepTops(std::span<int32_t> tops) {
    // Only the lower bound is enforced, since the length of the list is not known here; 80 stays
    // 80.
    for (int32_t& top : tops) {
        if (top < 0) top = 0;
    }
}

}  // namespace

// Self is deduced as const for Write and as mutable for Read, which lets one body serve both.
template <typename Sync, typename Self>
bool VosUISetting::SyncFields(Sync& sync, Self& self) {
    sync.Value("m_DeckEdit_StockListCardTabPage", self.m_DeckEdit_StockListCardTabPage);
    sync.Value("m_DeckEdit_StockListElemFilterTabPage", self.m_DeckEdit_StockListElemFilterTabPage);
    SyncEach(sync, "m_DeckEdit_StockListTopIndexes", self.m_DeckEdit_StockListTopIndexes);
    SyncOrderTab(sync, "m_DeckEdit_StockListOrderTab", self.m_DeckEdit_StockListOrderTab);
    sync.Value("m_DeckEdit_IsStockListOrderReverse", self.m_DeckEdit_IsStockListOrderReverse);
    sync.Value("m_DeckEdit_DeckListTopIndex", self.m_DeckEdit_DeckListTopIndex);
    SyncOrderTab(sync, "m_DeckEdit_DeckListOrderTab", self.m_DeckEdit_DeckListOrderTab);
    sync.Value("m_DeckEdit_IsDeckListOrderReverse", self.m_DeckEdit_IsDeckListOrderReverse);
    sync.Value("m_Encount_DeckPresetTopIndex", self.m_Encount_DeckPresetTopIndex);
    sync.Value("m_ShopBuy_CardListTabPage", self.m_ShopBuy_CardListTabPage);
    SyncEach(sync, "m_ShopBuy_CardListTopIndexes", self.m_ShopBuy_CardListTopIndexes);
    sync.Value("m_ShopSell_CardListTabPage", self.m_ShopSell_CardListTabPage);
    SyncEach(sync, "m_ShopSell_CardListTopIndexes", self.m_ShopSell_CardListTopIndexes);
    SyncOrderTab(sync, "m_ShopSell_CardListOrderTab", self.m_ShopSell_CardListOrderTab);
    sync.Value("m_ShopSell_IsCardListOrderReverse", self.m_ShopSell_IsCardListOrderReverse);
    sync.Value("m_ShopSell_IsShowLockBtnState", self.m_ShopSell_IsShowLockBtnState);
    sync.Value("m_Composite_IsShowLockBtnState", self.m_Composite_IsShowLockBtnState);
    // Eight values per list, the whole first list before the second, under identical keys.
    for (auto& list : self.m_Composite_StockLists) {
        sync.Value("m_Composite_StockListCardTabPage", list.m_CardTabPage);
        SyncEach(sync, "m_Composite_StockListTopIndexes", list.m_TopIndexes);
        SyncOrderTab(sync, "m_Composite_StockListOrderTab", list.m_OrderTab);
        sync.Value("m_Composite_IsStockListOrderReverse", list.m_IsOrderReverse);
    }
    sync.Value("m_Collection_CardListCardTabPage", self.m_Collection_CardListCardTabPage);
    SyncEach(sync, "m_Collection_CardListTopIndexes", self.m_Collection_CardListTopIndexes);
    return sync.Ok();
}

void VosUISetting::CheckRanges() {
    KeepPage(m_DeckEdit_StockListCardTabPage, 3);
    KeepPage(m_ShopBuy_CardListTabPage, 3);
    KeepPage(m_ShopSell_CardListTabPage, 4);
    KeepPage(m_Collection_CardListCardTabPage, 6);
    KeepTops(m_DeckEdit_StockListTopIndexes);
    // A single field is passed as a span of one element, so it is corrected in place like the
    // arrays.
    KeepTops({&m_DeckEdit_DeckListTopIndex, 1});
    KeepTops({&m_Encount_DeckPresetTopIndex, 1});
    KeepTops(m_ShopBuy_CardListTopIndexes);
    KeepTops(m_ShopSell_CardListTopIndexes);
    KeepTops(m_Collection_CardListTopIndexes);
    for (CompositeStockList& list : m_Composite_StockLists) {
        KeepPage(list.m_CardTabPage, 5);
        KeepTops(list.m_TopIndexes);
    }
}

bool VosUISetting::Write(GxContentWriterBase& writer) const {
    GxContentSyncWriter sync(writer);
    SyncFields(sync, *this);
    return writer.GetErrorCount() == 0;
}

bool VosUISetting::Read(GxContentReaderBase& reader) {
    GxContentSyncReader sync(reader);
    SyncFields(sync, *this);
    // Runs after a failed read too, so the checked fields are in range whatever the stream held. A
    // corrected value does not count as an error.
    CheckRanges();
    return reader.GetErrorCount() == 0;
}
