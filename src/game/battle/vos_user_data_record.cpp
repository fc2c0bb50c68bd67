// The player record's reset, its new-game set-up and its place in the game
// data files.
#include <algorithm>
#include <climits>

#include "core/core.h"
#include "core/task_base.h"
#include "core/task_manage.h"
#include "foundation/content_sync.h"
#include "foundation/log.h"
#include "game/battle/vos_user_data.h"
#include "game/core/vos_tables.h"

// ---- player record

int32_t VosClampMoney(int64_t amount) {
    return static_cast<int32_t>(std::clamp<int64_t>(amount, INT32_MIN, kVosMaxMoney));
}

void VosUserData::Reset() {
    m_NextCardEntityID = 1;
    m_Money = 0;
    m_MainStandLayerNames.clear();
    m_MainStandLayerNames.reserve(3);
    m_SelectDeckPreset = 0;
    m_HasDeckNum = 10;
    m_IsStoryBtnEnable = true;
    m_IsCompositeAndDeckEditBtnEnable = true;
    m_LeaderReinforceLv = 0;
    m_Enemy.ResetFlags();
    m_HeroineEvent.Reset();
    m_UISetting.Reset();
    m_BattleParam.Reset();
    m_pDungeon->Reset();
    m_Shop.Reset();
}

void VosUserData::StartTestDungeon() {
    m_Money = 1000;
    m_CardPool->Clear();
    m_CardPool->InitCatalog();
    m_CardPool->BuildCatalogCards();
    m_Shop.AddStockForLevel(*m_CardPool, 1);
    InitCommonPartyParams();
    m_pDungeon->EnterStageAtStart(kTestDungeonStage);
    // The floor-change scene records the stage for its next run; it is not started here.
    GxTaskManage* manager = GxCore::GetInstance()->GetTaskManage();
    GxTaskBase* scene = manager != nullptr ? manager->FindTaskByName(kFloorChangeScene) : nullptr;
    if (auto* change = dynamic_cast<VosFloorChangeDestination*>(scene)) {
        change->SetDestinationStage(kTestDungeonStage);
    } else {
        GxPrintDebug(u"%s/%s(%s)\n", u"VosUserData::StartTestDungeon", u"floor-change scene not found",
                     kFloorChangeScene);
    }
}

void VosUserData::InitCommonPartyParams() {
    m_CommonPartyParams.clear();
    const DBVosCard& cards = VosGetGameTables().m_Card;
    for (int32_t id = 1; id < DBVosCard::kCapacity; ++id) {
        const DBVosCardRow& row = *cards.GetRecord(id);
        if (row.Name.empty() || row.Name[0] != u'P') continue;
        m_CommonPartyParams.try_emplace(row.ShowName, VosCommonPartyParam{1, 0});
    }
}

void VosUserData::SetLeaderReinforceLv(int64_t level) {
    m_LeaderReinforceLv = static_cast<int32_t>(std::clamp<int64_t>(level, 0, kVosMaxLeaderReinforceLv));
    for (const VosCardListElement& e : m_CardPool->GetOwnedList().m_Elements) {
        if (e.m_pCard->m_IsLeader) e.m_pCard->m_ReinforceLv = m_LeaderReinforceLv;
    }
}

template <typename Sync, typename Self>
bool VosUserData::SyncFields(Sync& sync, Self& self) {
    sync.Value("m_ShopLevel", self.m_Shop.m_ShopLevel);
    sync.Value("m_NextCardEntityID", self.m_NextCardEntityID);
    sync.Value("m_Money", self.m_Money);
    // A damaged save's money is kept to the range every change keeps it to.
    if constexpr (!Sync::kWriting) self.m_Money = VosClampMoney(self.m_Money);
    sync.Value("m_HasDeckNum", self.m_HasDeckNum);
    if constexpr (!Sync::kWriting) {
        // The deck count bounds every deck index of the scenes.
        if (self.m_HasDeckNum < 0 || self.m_HasDeckNum > kMaxDeckNum) self.m_HasDeckNum = kMaxDeckNum;
    }
    sync.Value("m_CharaMessage", self.m_CharaMessage);
    sync.List("m_MainStandLayerNames", "", self.m_MainStandLayerNames,
              [&](auto& name) { sync.Value("m_StandLayerName", name); });
    sync.Value("m_IsStoryBtnEnable", self.m_IsStoryBtnEnable);
    sync.Value("m_IsCompositeAndDeckEditBtnEnable", self.m_IsCompositeAndDeckEditBtnEnable);
    if constexpr (Sync::kWriting) {
        sync.List("m_CommonPartyParams", "", GxContentMapValues(self.m_CommonPartyParams),
                  [&](const auto& party) {
                      sync.Value("m_LV", party.m_LV);
                      sync.Value("m_EXP", party.m_EXP);
                  });
    } else {
        // The members come from the card table; the stored count is not used
        // to read, so a save of other tables goes out of step: Read refuses
        // it as made with other game data. A pair that fails to read leaves
        // its member at level 1 with no EXP (a level of 0 is no level a card
        // can have).
        self.InitCommonPartyParams();
        GxContentReaderBase& reader = sync.GetReader();
        uint32_t count = 0;
        reader.ListBegin("m_CommonPartyParams", &count);
        self.m_SavedPartyCount = count;
        for (auto& [name, party] : self.m_CommonPartyParams) {
            reader.ListItemBegin();
            VosCommonPartyParam read{1, 0};
            reader.ReadS32("m_LV", &read.m_LV);
            reader.ReadS32("m_EXP", &read.m_EXP);
            party = read;
            reader.ListItemEnd();
        }
        reader.ListEnd();
    }
    for (auto& flag : self.m_IsDummy) sync.Value("m_IsDummy", flag);
    for (auto& value : self.m_Dummy) sync.Value("m_Dummy", value);
    return sync.Ok();
}

bool VosUserData::Write(GxContentWriterBase& writer) const {
    m_Enemy.Write(writer);
    m_HeroineEvent.Write(writer);
    m_CardPool->WriteRecord(writer);
    m_UISetting.Write(writer);
    m_BattleParam.Write(writer);
    m_pDungeon->Write(writer);
    GxContentSyncWriter sync(writer);
    SyncFields(sync, *this);
    return writer.GetErrorCount() == 0;
}

bool VosUserData::Read(GxContentReaderBase& reader) {
    m_Enemy.Read(reader);
    m_HeroineEvent.Read(reader);
    m_CardPool->ReadRecord(reader);
    m_UISetting.Read(reader);
    m_BattleParam.Read(reader);
    m_pDungeon->Read(reader);
    GxContentSyncReader sync(reader);
    m_SavedPartyCount = -1;
    SyncFields(sync, *this);
    // A card table that gained or lost a party member since the save: the
    // save is whole, only not for this game's data.
    if (m_SavedPartyCount >= 0 && m_SavedPartyCount != static_cast<int64_t>(m_CommonPartyParams.size())) {
        GxPrintError(
            u"%s/%s(%lld, %d)\n", u"VosUserData::Read",
            u"the player record was made with other game data: party members saved, in the card table",
            static_cast<long long>(m_SavedPartyCount), static_cast<int32_t>(m_CommonPartyParams.size()));
        return false;
    }
    if (reader.GetErrorCount() == 0) return true;
    GxPrintError(u"%s/%s(%d)\n", u"VosUserData::Read", u"the player record is damaged: read errors",
                 reader.GetErrorCount());
    return false;
}
