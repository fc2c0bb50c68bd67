// The small sub-records of the player record:
//   VosUserDataEnemy        - one record per opponent row: the free-duel flag
//   VosUserDataHeroineEvent - one record per heroine-event chain: its hub
//                             button's shown, enabled and complete states and
//                             the chain's current row
//   VosUserDataShop         - the shop level and the cards newly stocked
//   VosFixMember, VosBattleTutorial - the fixed members and the tutorial
//                             pages a battle is prepared with
// The hub scene builds the enemy and heroine-event records when it is made;
// saves hold no counts, so a save is read back record by record against the
// current tables.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "foundation/math_vector.h"
#include "game/battle/vos_card_list.h"

class GxContentReaderBase;
class GxContentWriterBase;
class GxTaskFolder;
class GxTaskUIBase;
class VosCardPool;
struct DBVosEnemyRow;
struct DBVosHeroineEventRow;

class VosUserDataEnemy {
public:
    struct Record {
        GxWString m_CharName;  // the row's Name
        bool m_IsFreeDuelEnable = false;
        bool m_SharesButton = false;  // an earlier row has the same ButtonName
    };

    // One record per enemy row, row 0 included, in row order.
    void InitEnemyRecords();
    // By name: the first record of the enemy name; else the first whose row's ButtonName is the text.
    Record* FindEnemy(bool byName, const GxWString& text);
    bool IsFreeDuelEnable(const GxWString& name);
    static const DBVosEnemyRow& FindEnemyRow(const GxWString& name);
    void ResetFlags();
    bool Write(GxContentWriterBase& writer) const;
    // The flag of each existing record in order; the stored name is dropped.
    bool Read(GxContentReaderBase& reader);
    const std::vector<Record>& GetRecords() const { return m_Records; }

private:
    std::vector<Record> m_Records;
};

class VosUserDataHeroineEvent {
public:
    struct Record {
        int32_t m_IsEnable = 0;
        int32_t m_IsVisible = 0;
        int32_t m_IsComplete = 0;
        GxWString m_CurSceneName;  // the Name of the chain's current row
    };
    // What FindEvent compares: the current row's IconImage, its CharName, or the current scene name.
    enum FindMode : int32_t { kByButton = 0, kByChara = 1, kByScene = 2 };

    // One record per chain (first row of each distinct button and character);
    // their buttons, found in the hub by the row's IconImage, are hidden.
    void InitEvents(GxTaskFolder* hub);
    // Every record hidden, disabled, not complete; the current rows stay.
    void Reset();
    Record* FindEvent(int32_t mode, const GxWString& text);
    // The record of the event's character gets the flag; with the flag set
    // and mode 2 the event becomes its current row.
    void SetBtnEnable(bool flag, int32_t mode, const GxWString& eventName);
    void SetBtnVisible(bool flag, int32_t mode, const GxWString& eventName);
    // The record's button takes the row's label and description, its enabled
    // state and its visibility; nothing without a record or a button.
    void UpdateEventButton(const Record* record);
    bool Write(GxContentWriterBase& writer) const;
    bool Read(GxContentReaderBase& reader);
    // Draws an icon by name at a place (the icon pool's, by default).
    using IconDraw = std::function<void(const GxWString& icon, const GxVector3& position)>;
    // Over every shown button: the completion icon at its place + (36, 36);
    // else, when enabled, the row's two state icons at its place and 16 to the right.
    void DrawEventIcons(const IconDraw& draw = DrawIcon) const;
    static void DrawIcon(const GxWString& icon, const GxVector3& position);

    static const DBVosHeroineEventRow& GetEventRow(const Record& record);
    GxTaskUIBase* FindButton(const Record& record) const;
    std::vector<Record>& GetRecords() { return m_Records; }

private:
    void SetField(int32_t Record::*field, bool flag, int32_t mode, const GxWString& eventName);

    GxTaskFolder* m_pHub = nullptr;
    std::vector<Record> m_Records;
};

class VosUserDataShop {
public:
    // Every card row of that shop level with a stock limit gets its stock,
    // unless the player owns a plain guardian of it; above level 1 the copies
    // are marked new.
    void AddStockForLevel(VosCardPool& pool, int32_t level);
    // Every stocked row up to the shop level is refilled by its supply, up to its limit.
    void RecoverShopCardStock(VosCardPool& pool);
    void Reset();

    int32_t m_ShopLevel = 1;
    VosCardList m_NewStock;  // not saved
};

struct VosFixMember {
    GxWString m_Name;  // a card ShowName
    bool m_NeedsLeader = false;
};

struct VosBattleTutorial {
    GxWString m_Name;  // set when shown
    std::vector<GxWString> m_Texts;
    std::vector<int32_t> m_Numbers;
    std::vector<GxWString> m_Images;
    std::vector<GxVector2> m_ImagePositions;
    bool m_IsShown = false;
};
