// The player record, as far as the card rules need it:
//   VosCommonPartyParam     - a party member's shared level and experience
//   VosUserData             - the player record: money, the card pool, the
//                             card entity counter, the shared party records,
//                             what the hub shows, the battle parameters, the
//                             list positions, the dungeon record and the
//                             sub-records of vos_user_records.h; saved in the
//                             game data files
//   VosGetUserData          - the record the card rules read and change
//   VosClampMoney           - money after a change, within its range
// Reset, Write, Read and the new-game set-up are in vos_user_data_record.cpp.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "game/battle/vos_card_pool.h"
#include "game/battle/vos_user_battle_param.h"
#include "game/battle/vos_user_dungeon_link.h"
#include "game/battle/vos_user_records.h"
#include "game/battle/vos_user_ui_setting.h"

// The most money the player holds; below, only the type bounds it.
constexpr int32_t kVosMaxMoney = 999999;
// The leaders' reinforcement level runs 0-5.
constexpr int32_t kVosMaxLeaderReinforceLv = 5;

// An amount of money (a sum taken wide, so that no change overflows) within
// the type's lower limit and kVosMaxMoney.
int32_t VosClampMoney(int64_t amount);

struct VosCommonPartyParam {
    int32_t m_LV = 1;
    int32_t m_EXP = 0;
};

class VosUserData {
public:
    // The stage a new game starts on.
    static constexpr const GxWChar* kTestDungeonStage = u"测试地图01";
    // The floor-change scene the new game hands that stage to.
    static constexpr const GxWChar* kFloorChangeScene = u"SeqVosDungeonChange";
    static constexpr int32_t kMaxDeckNum = 10;

    VosUserData();
    ~VosUserData();
    VosUserData(const VosUserData&) = delete;
    VosUserData& operator=(const VosUserData&) = delete;

    VosCommonPartyParam* FindCommonPartyParam(const GxWString& name);
    void SetCommonPartyLV(const GxWString& name, int32_t level);
    void SetCommonPartyEXP(const GxWString& name, int32_t exp);
    void SetCommonPartyParam(const GxWString& name, int32_t level, int32_t exp);
    // Every owned leader or guardian card of each listed member takes the
    // member's EXP and level (kept to 1-99).
    void ApplyCommonPartyParams();
    // Lists a party member, so that its cards share one level; new members start at level 1.
    void AddCommonPartyMember(const GxWString& name);

    // Hands out the next card entity id.
    uint64_t TakeCardEntityID() { return m_NextCardEntityID++; }

    // Back to a new game's values; the hub message, the shared party levels,
    // the card pool, the scene texts and the reserved values stay.
    void Reset();
    // The fresh-game set-up after Reset: money, the card pool's catalogue,
    // the first shop stock, the shared party levels, the player at the start
    // of the first stage, and that stage handed to the floor-change scene.
    void StartTestDungeon();
    // True when the stream counted no error; a failed value is counted and
    // the rest still written or read. The dungeon record goes in its place
    // between the battle parameters and the shop level.
    bool Write(GxContentWriterBase& writer) const;
    bool Read(GxContentReaderBase& reader);
    // One entry at level 1 per distinct ShowName of the card rows whose Name starts with 'P'.
    void InitCommonPartyParams();
    // Kept to 0-kVosMaxLeaderReinforceLv and given to every owned leader
    // card; wide, so that a script's level plus its change cannot overflow.
    void SetLeaderReinforceLv(int64_t level);

    GxWString GetCharaMessage() const { return m_CharaMessage; }
    GxWString GetDeckEditReturnScene() const { return m_DeckEditReturnScene; }
    GxWString GetResultLabel() const { return m_ResultNextLabel; }
    void SetShopSellReturnScene(const GxWString& scene) { m_ShopSellReturnScene = scene; }

    // The dungeon record; the dungeon puts its own in place (null puts the
    // empty one back). The player record owns it.
    VosUserDungeonBase& GetDungeon() const { return *m_pDungeon; }
    void SetDungeon(std::unique_ptr<VosUserDungeonBase> dungeon);

    int32_t m_Money = 0;
    uint64_t m_NextCardEntityID = 1;
    std::map<GxWString, VosCommonPartyParam> m_CommonPartyParams;
    VosUserDataBattleParam m_BattleParam;
    std::unique_ptr<VosCardPool> m_CardPool;
    VosUserDataEnemy m_Enemy;
    VosUserDataHeroineEvent m_HeroineEvent;
    VosUserDataShop m_Shop;
    VosUISetting m_UISetting;
    int32_t m_HasDeckNum = kMaxDeckNum;  // 0-10
    GxWString m_CharaMessage;
    std::vector<GxWString> m_MainStandLayerNames;  // character, base picture, face picture
    bool m_IsStoryBtnEnable = true;
    bool m_IsCompositeAndDeckEditBtnEnable = true;
    bool m_IsDummy[5] = {};
    int32_t m_Dummy[5] = {};
    // Not saved.
    int32_t m_LeaderReinforceLv = 0;
    GxWString m_DeckEditReturnScene;  // the scene that opened the deck editor
    GxWString m_ResultNextLabel;      // the label the result scenes hand back to the script
    GxWString m_EncountSceneName;
    GxWString m_ShopSellReturnScene;  // the scene that opened the sell screen
    int32_t m_SelectDeckPreset = 0;

private:
    // The record's own values after its sub-records, in stored order.
    template <typename Sync, typename Self>
    static bool SyncFields(Sync& sync, Self& self);

    std::unique_ptr<VosUserDungeonBase> m_pDungeon;
    // The shared party levels the last Read found stored; -1 before the list.
    int64_t m_SavedPartyCount = -1;
};

// The player record the card rules use. The module core puts its own in place;
// tests put theirs (null puts the built-in one back). Returns the previous one.
VosUserData& VosGetUserData();
VosUserData* VosSetUserData(VosUserData* data);
