// VosUISetting: where the player left the card screens (tab pages, scroll
// positions, sort tabs and directions of the deck-edit, encounter, shop,
// composite and collection lists). Saved inside the player record; the scenes
// read and change the fields directly.
#pragma once

#include <cstdint>

class GxContentReaderBase;
class GxContentWriterBase;

class VosUISetting {
public:
    // One of the composite screen's two stock lists.
    struct CompositeStockList {
        int32_t m_CardTabPage = 1;
        int32_t m_TopIndexes[5] = {};
        int32_t m_OrderTab = 2;
        bool m_IsOrderReverse = false;
    };

    VosUISetting() = default;
    virtual ~VosUISetting() = default;

    void Reset() { *this = VosUISetting{}; }
    // True when the stream counted no error. The five sort tabs become 0 when
    // their read fails; any other failed read keeps its field. A stored tab
    // page outside its list's tabs reads as 1 and a negative top index as 0,
    // so the scenes can index with them.
    bool Write(GxContentWriterBase& writer) const;
    bool Read(GxContentReaderBase& reader);

    int32_t m_DeckEdit_StockListCardTabPage = 1;  // 1-3
    int32_t m_DeckEdit_StockListElemFilterTabPage = 2;
    int32_t m_DeckEdit_StockListTopIndexes[3] = {};
    int32_t m_DeckEdit_StockListOrderTab = 5;
    bool m_DeckEdit_IsStockListOrderReverse = false;
    int32_t m_DeckEdit_DeckListTopIndex = 0;
    int32_t m_DeckEdit_DeckListOrderTab = 1;
    bool m_DeckEdit_IsDeckListOrderReverse = false;
    int32_t m_Encount_DeckPresetTopIndex = 0;
    int32_t m_ShopBuy_CardListTabPage = 1;  // 1-3
    int32_t m_ShopBuy_CardListTopIndexes[3] = {};
    int32_t m_ShopSell_CardListTabPage = 1;  // 1-4
    int32_t m_ShopSell_CardListTopIndexes[4] = {};
    int32_t m_ShopSell_CardListOrderTab = 5;
    bool m_ShopSell_IsCardListOrderReverse = false;
    bool m_ShopSell_IsShowLockBtnState = false;
    bool m_Composite_IsShowLockBtnState = false;
    CompositeStockList m_Composite_StockLists[2];  // tab pages 1-5
    int32_t m_Collection_CardListCardTabPage = 1;  // 1-6
    int32_t m_Collection_CardListTopIndexes[6] = {};

private:
    template <typename Sync, typename Self>
    static bool SyncFields(Sync& sync, Self& self);
    void CheckRanges();
};
