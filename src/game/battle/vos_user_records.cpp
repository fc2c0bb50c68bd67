/*
 * Keeps the parts of the player record that follow the game tables: one record per enemy row, the
 * heroine events with their hub buttons, and the shop's new stock. The enemy and event lists are
 * built from the tables by their Init methods, and saving writes the records without a count, so
 * the same tables must have built the list before a read. Event records hold only flags and a
 * scene name; labels, icons and the button itself are looked up through that scene each time. The
 * shop adds cards to the pool and remembers them as new stock.
 */
#include "game/battle/vos_user_records.h"

#include <algorithm>

#include "core/image_set_pool.h"
#include "core/task_folder.h"
#include "core/ui_widget_base.h"
#include "foundation/content_sync.h"
#include "game/battle/vos_card_pool.h"
#include "game/core/vos_tables.h"

// ---- enemy records

void VosUserDataEnemy::InitEnemyRecords() {
    // The sharing flag is worked out before the record is added, so the search sees earlier rows
    // only. If rows 4 and 9 name the same button, 9 is flagged and 4 is not. Rows are taken from
    // id 0 on, so a record's index equals its row id.
    const DBVosEnemy& table = VosGetGameTables().m_Enemy;
    m_Records.clear();
    m_Records.reserve(DBVosEnemy::kCapacity);
    for (int32_t id = 0; id < DBVosEnemy::kCapacity; ++id) {
        const DBVosEnemyRow& row = *table.GetRecord(id);
        Record record{row.Name};
        record.m_SharesButton = FindEnemy(false, row.ButtonName) != nullptr;
        m_Records.push_back(std::move(record));
    }
}

// Returns the first match as a pointer into m_Records, which a new InitEnemyRecords makes invalid.
// Button names are not stored in the record, so that search looks up the table row of each record.
VosUserDataEnemy::Record* VosUserDataEnemy::FindEnemy(bool byName, const GxWString& text) {
    for (Record& record : m_Records) {
        const GxWString& key = byName ? record.m_CharName : FindEnemyRow(record.m_CharName).ButtonName;
        if (key == text) return &record;
    }
    return nullptr;
}

bool VosUserDataEnemy::IsFreeDuelEnable(const GxWString& name) {
    const Record* record = FindEnemy(true, name);
    return record != nullptr && record->m_IsFreeDuelEnable;
}

const DBVosEnemyRow& VosUserDataEnemy::FindEnemyRow(const GxWString& name) {
    const DBVosEnemy& table = VosGetGameTables().m_Enemy;
    return *table.GetRecord(table.FindIDByName(name, 0));
}

void VosUserDataEnemy::ResetFlags() {
    for (Record& record : m_Records) record.m_IsFreeDuelEnable = false;
}

bool VosUserDataEnemy::Write(GxContentWriterBase& writer) const {
    for (const Record& record : m_Records) {
        writer.WriteBool("m_IsFreeDuelEnable", record.m_IsFreeDuelEnable);
        writer.WriteString("m_CharName", record.m_CharName);
    }
    return writer.GetErrorCount() == 0;
}

bool VosUserDataEnemy::Read(GxContentReaderBase& reader) {
    for (Record& record : m_Records) {
        reader.ReadBool("m_IsFreeDuelEnable", &record.m_IsFreeDuelEnable);
        // The stored name is read only to move the stream on; the name from the table stays, and
        // records are matched by position.
        GxWString dropped;
        reader.ReadString("m_CharName", dropped);
    }
    return reader.GetErrorCount() == 0;
}

// ---- heroine events

const DBVosHeroineEventRow& VosUserDataHeroineEvent::GetEventRow(const Record& record) {
    // The row follows the record's current scene, so moving a record to another scene also changes
    // its label, icons and possibly its button.
    const DBVosHeroineEvent& table = VosGetGameTables().m_HeroineEvent;
    return *table.GetRecord(table.FindIDByName(record.m_CurSceneName, 0));
}

GxTaskUIBase* VosUserDataHeroineEvent::FindButton(const Record& record) const {
    // Null is an ordinary result here, for a missing hub, a row without an icon or a task that is
    // no widget, so callers test for it and the flags work without a hub.
    if (m_pHub == nullptr) return nullptr;
    const GxWString& name = GetEventRow(record).IconImage;
    if (name.empty()) return nullptr;
    return dynamic_cast<GxTaskUIBase*>(m_pHub->FindTaskLocalByString(name, 0));
}

void VosUserDataHeroineEvent::InitEvents(GxTaskFolder* hub) {
    // Set before the loop, which already looks for buttons to pause.
    m_pHub = hub;
    m_Records.clear();
    const DBVosHeroineEvent& table = VosGetGameTables().m_HeroineEvent;
    for (int32_t id = 1; id < DBVosHeroineEvent::kCapacity; ++id) {
        const DBVosHeroineEventRow& row = *table.GetRecord(id);
        if (row.CharName.empty()) continue;
        const Record* found = FindEvent(kByButton, row.IconImage);
        // Several scenes of one character on one button share a record, which starts at the first
        // scene's name. A different character on that button gets a record of its own.
        if (found != nullptr && GetEventRow(*found).CharName == row.CharName) continue;
        m_Records.push_back(Record{0, 0, 0, row.Name});
        if (GxTaskUIBase* button = FindButton(m_Records.back())) button->Pause();
    }
}

// Clears the flags and hides the buttons but leaves each record at the scene it had reached.
void VosUserDataHeroineEvent::Reset() {
    for (Record& record : m_Records) {
        record.m_IsVisible = 0;
        record.m_IsEnable = 0;
        record.m_IsComplete = 0;
        if (GxTaskUIBase* button = FindButton(record)) button->Pause();
    }
}

VosUserDataHeroineEvent::Record* VosUserDataHeroineEvent::FindEvent(int32_t mode, const GxWString& text) {
    for (Record& record : m_Records) {
        const GxWString& key = mode == kByButton  ? GetEventRow(record).IconImage
                               : mode == kByChara ? GetEventRow(record).CharName
                                                  : record.m_CurSceneName;
        if (key == text) return &record;
    }
    return nullptr;
}

// The event name leads to its row, the row to the character, and the character to the record, so
// an event can be named before its record has reached it. Only the record changes here; the button
// shows it after UpdateEventButton.
void VosUserDataHeroineEvent::SetField(int32_t Record::*field, bool flag, int32_t mode,
                                       const GxWString& eventName) {
    const DBVosHeroineEvent& table = VosGetGameTables().m_HeroineEvent;
    const DBVosHeroineEventRow& row = *table.GetRecord(table.FindIDByName(eventName, 0));
    Record* record = FindEvent(kByChara, row.CharName);
    if (record == nullptr) return;
    record->*field = flag ? 1 : 0;
    // Only switching a flag on in scene mode moves the record to the named event; switching one
    // off leaves the scene alone.
    if (flag && mode == kByScene) record->m_CurSceneName = eventName;
}

void VosUserDataHeroineEvent::SetBtnEnable(bool flag, int32_t mode, const GxWString& eventName) {
    SetField(&Record::m_IsEnable, flag, mode, eventName);
}

void VosUserDataHeroineEvent::SetBtnVisible(bool flag, int32_t mode, const GxWString& eventName) {
    SetField(&Record::m_IsVisible, flag, mode, eventName);
}

void VosUserDataHeroineEvent::UpdateEventButton(const Record* record) {
    if (record == nullptr) return;
    GxTaskUIBase* button = FindButton(*record);
    if (button == nullptr) return;
    const DBVosHeroineEventRow& row = GetEventRow(*record);
    button->SetLabel(row.Label);
    button->SetDescript(row.Descript);
    button->SetEnabled(record->m_IsEnable != 0);
    if (record->m_IsVisible != 0) {
        button->Resume();
    } else {
        button->Pause();
    }
}

bool VosUserDataHeroineEvent::Write(GxContentWriterBase& writer) const {
    for (const Record& record : m_Records) {
        writer.WriteS32("m_IsVisible", record.m_IsVisible);
        writer.WriteS32("m_IsEnable", record.m_IsEnable);
        writer.WriteS32("m_IsComplete", record.m_IsComplete);
        writer.WriteString("m_CurSceneName", record.m_CurSceneName);
    }
    return writer.GetErrorCount() == 0;
}

bool VosUserDataHeroineEvent::Read(GxContentReaderBase& reader) {
    for (Record& record : m_Records) {
        reader.ReadS32("m_IsVisible", &record.m_IsVisible);
        reader.ReadS32("m_IsEnable", &record.m_IsEnable);
        reader.ReadS32("m_IsComplete", &record.m_IsComplete);
        reader.ReadString("m_CurSceneName", record.m_CurSceneName);
        // Looked up after the scene name is read, since the button depends on it. All four values
        // are already taken from the stream, so skipping a missing button keeps the next record in
        // step.
        GxTaskUIBase* button = FindButton(record);
        if (button == nullptr) continue;
        if (record.m_IsVisible != 0) {
            button->Resume();
        } else {
            button->Pause();
        }
        button->SetEnabled(record.m_IsEnable > 0);
        if (!button->IsPaused()) UpdateEventButton(&record);
    }
    return reader.GetErrorCount() == 0;
}

void VosUserDataHeroineEvent::DrawIcon(const GxWString& icon, const GxVector3& position) {
    GxIconPoolDrawByString(icon, position, GxVector2(1.0f, 1.0f), 0, 0xFFFFFFFF, 0);
}

void VosUserDataHeroineEvent::DrawEventIcons(const IconDraw& draw) const {
    for (const Record& record : m_Records) {
        const GxTaskUIBase* button = FindButton(record);
        if (button == nullptr || button->IsPaused()) continue;
        const GxVector3 at = button->GetWorldPos();
        // Completion wins over the state icons. For a button at (100, 50) the complete icon goes
        // to (136, 86); otherwise an enabled event gets its two icons at (100, 50) and (116, 50).
        if (record.m_IsComplete != 0) {
            draw(u"vos_icon_chara_complete", GxVector3(at.x + 36.0f, at.y + 36.0f, at.z));
        } else if (record.m_IsEnable != 0) {
            const DBVosHeroineEventRow& row = GetEventRow(record);
            draw(row.StateIconImage[0], at);
            draw(row.StateIconImage[1], GxVector3(at.x + 16.0f, at.y, at.z));
        }
    }
}

// ---- shop

void VosUserDataShop::AddStockForLevel(VosCardPool& pool, int32_t level) {
    const DBVosCard& cards = VosGetGameTables().m_Card;
    for (int32_t id = 1; id < DBVosCard::kCapacity; ++id) {
        const DBVosCardRow& row = *cards.GetRecord(id);
        // The level must match exactly, so each shop level brings only its own cards and a call
        // for level 2 does not add level 1 again.
        if (row.Name.empty() || row.ShopLevel == 0 || row.ShopLevel != level || row.StockLimit == 0) continue;
        const VosCardParam* owned = pool.GetOwnedList().FindByCardID(id);
        // A guardian already owned as an ordinary card is not offered, but one found as a leader
        // does not block the sale.
        if (owned != nullptr && !owned->m_IsLeader && row.CardType == kVosCardGuardian) continue;
        for (int32_t n = 0; n < row.StockLimit; ++n) {
            VosCardParam* card = pool.AddShopCard(id, row.BaseLV == 0 ? 1 : row.BaseLV);
            if (card == nullptr) continue;
            if (level > 1) card->m_IsNewShopCard = true;
            m_NewStock.Add(card);
        }
    }
}

void VosUserDataShop::RecoverShopCardStock(VosCardPool& pool) {
    VosCardList stock;
    // The stock is counted once before anything is added, and by name, so cards added below do not
    // alter the counts.
    pool.QueryShopCards(stock, VosCardFilter());
    const DBVosCard& cards = VosGetGameTables().m_Card;
    for (int32_t id = 1; id < DBVosCard::kCapacity; ++id) {
        const DBVosCardRow& row = *cards.GetRecord(id);
        if (row.Name.empty() || row.ShopLevel == 0 || row.ShopLevel > m_ShopLevel) continue;
        if (row.StockLimit == 0 || row.StockSupply == 0) continue;
        const int32_t held = stock.CountByName(row.Name);
        if (held >= row.StockLimit) continue;
        // Refills by the supply but never past the limit: with limit 5 and supply 2, holding 1
        // adds 2 and holding 4 adds 1. These cards come in at level 1, not at the row's base
        // level.
        for (int32_t n = std::min(row.StockSupply, row.StockLimit - held); n > 0; --n) {
            if (VosCardParam* card = pool.AddShopCard(id, 1)) m_NewStock.Add(card);
        }
    }
}

void VosUserDataShop::Reset() {
    // Only the list of new stock is emptied; the pool is not touched here.
    m_NewStock.Clear();
    m_ShopLevel = 1;
}
