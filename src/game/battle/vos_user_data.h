// The player record, as far as the card rules need it:
//   VosCommonPartyParam     - a party member's shared level and experience
//   VosUserDataBattleParam  - the next or last battle: opponent, kind, deck,
//                             turn limit, fixed members, tutorial pages
//   VosUserData             - the player record: money, the card pool, the
//                             card entity counter, the shared party records,
//                             what the hub shows, and the sub-records of
//                             vos_user_records.h; saved in the game data files
//   VosGetUserData          - the record the card rules read and change
// Reset, Write, Read and the new-game set-up are in vos_user_data_record.cpp.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "game/battle/vos_card_pool.h"
#include "game/battle/vos_user_records.h"

struct VosCommonPartyParam {
    int32_t m_LV = 1;
    int32_t m_EXP = 0;
};

struct VosUserStageEncountInfo {
    uint8_t m_IsAllowEscape = 0;
    bool m_IsEncountBattle = false;
    int32_t m_OffsetLV = 0;  // added to every enemy card's level in an encounter battle
};

struct VosUserDataBattleParam {
    GxWString m_EnemyName;
    int32_t m_BattleResult = 0;
    int32_t m_BattleKind = 2;  // 0: experience ignores the enemy's ExpRate
    int32_t m_TurnLimit = -1;
    int32_t m_BattleUseDeck = 0;
    VosUserStageEncountInfo m_EncountInfo;
    std::vector<int32_t> m_ResultEXP = std::vector<int32_t>(kResultEXPCount, 0);
    int32_t m_RewardMoney = 0;
    std::map<GxWString, VosBattleTutorial> m_BattleTutorials;  // not saved
    std::vector<VosFixMember> m_FixMembers;                    // not saved

    static constexpr int32_t kResultEXPCount = 7;  // the leader, then guardian slots 0-5

    void GetEnemyName(GxWString& name) const { name = m_EnemyName; }
    void Reset();
    // The enemy name, the deck used and the seven result EXP values.
    bool Write(GxContentWriterBase& writer) const;
    bool Read(GxContentReaderBase& reader);
    void AddFixMember(const GxWString& name, bool needsLeader) {
        m_FixMembers.push_back({name, needsLeader});
    }
    // Appends a page to the named tutorial, making the tutorial when it is new.
    void AddBattleTutorialPage(int32_t number, const GxWString& tutorial, const GxWString& text,
                               const GxWString& image, const GxVector2& position);
    VosBattleTutorial* FindBattleTutorial(const GxWString& name);
};

class VosUserData {
public:
    VosUserData();
    ~VosUserData();
    VosUserData(const VosUserData&) = delete;
    VosUserData& operator=(const VosUserData&) = delete;

    VosCommonPartyParam* FindCommonPartyParam(const GxWString& name);
    void SetCommonPartyLV(const GxWString& name, int32_t level);
    void SetCommonPartyEXP(const GxWString& name, int32_t exp);
    void SetCommonPartyParam(const GxWString& name, int32_t level, int32_t exp);
    // Every owned card of each listed member takes the member's level and experience.
    void ApplyCommonPartyParams();
    // Lists a party member, so that its cards share one level; new members start at level 1.
    void AddCommonPartyMember(const GxWString& name);

    // Hands out the next card entity id.
    uint64_t TakeCardEntityID() { return m_NextCardEntityID++; }

    // Back to a new game's values; the hub message, the shared party levels,
    // the card pool and the scene texts stay.
    void Reset();
    // The fresh-game set-up after Reset: money, the card pool's catalogue,
    // the first shop stock, the shared party levels.
    void StartTestDungeon();
    // True when the stream counted no error; a failed value is counted and
    // the rest still written or read.
    bool Write(GxContentWriterBase& writer) const;
    bool Read(GxContentReaderBase& reader);
    // One entry at level 1 per distinct ShowName of the card rows whose Name starts with 'P'.
    void InitCommonPartyParams();
    // Kept to 0-5 and given to every owned leader card.
    void SetLeaderReinforceLv(int32_t level);

    int32_t m_Money = 0;
    uint64_t m_NextCardEntityID = 1;
    std::map<GxWString, VosCommonPartyParam> m_CommonPartyParams;
    VosUserDataBattleParam m_BattleParam;
    std::unique_ptr<VosCardPool> m_CardPool;
    VosUserDataEnemy m_Enemy;
    VosUserDataHeroineEvent m_HeroineEvent;
    VosUserDataShop m_Shop;
    int32_t m_HasDeckNum = 10;
    GxWString m_CharaMessage;
    std::vector<GxWString> m_MainStandLayerNames;  // character, base picture, face picture
    bool m_IsStoryBtnEnable = true;
    bool m_IsCompositeAndDeckEditBtnEnable = true;
    bool m_IsDummy[5] = {};
    int32_t m_Dummy[5] = {};
    // Not saved.
    int32_t m_LeaderReinforceLv = 0;
    GxWString m_ResultNextLabel;  // the label the result scenes hand back to the script
    int32_t m_SelectDeckPreset = 0;

private:
    // The record's own values after its sub-records, in stored order.
    template <typename Sync, typename Self>
    static bool SyncFields(Sync& sync, Self& self);
};

// The player record the card rules use. The module core puts its own in place;
// tests put theirs (null puts the built-in one back). Returns the previous one.
VosUserData& VosGetUserData();
VosUserData* VosSetUserData(VosUserData* data);
