// The player record, as far as the card rules need it:
//   VosCommonPartyParam     - a party member's shared level and experience
//   VosUserDataBattleParam  - the current battle's opponent and kind
//   VosUserData             - the card pool, the card entity counter, the
//                             shared party records
//   VosGetUserData          - the record the card rules read and change
// The game scenes' record grows around these.
#pragma once

#include <cstdint>
#include <map>
#include <memory>

#include "game/battle/vos_card_pool.h"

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
    std::map<GxWString, bool> m_BattleTutorials;  // the battle tutorials this battle shows, by name

    void GetEnemyName(GxWString& name) const { name = m_EnemyName; }
    bool* FindBattleTutorial(const GxWString& name) {
        auto found = m_BattleTutorials.find(name);
        return found == m_BattleTutorials.end() ? nullptr : &found->second;
    }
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

    int32_t m_Money = 0;
    uint64_t m_NextCardEntityID = 1;
    std::map<GxWString, VosCommonPartyParam> m_CommonPartyParams;
    VosUserDataBattleParam m_BattleParam;
    std::unique_ptr<VosCardPool> m_CardPool;
};

// The player record the card rules use. The module core puts its own in place;
// tests put theirs (null puts the built-in one back). Returns the previous one.
VosUserData& VosGetUserData();
VosUserData* VosSetUserData(VosUserData* data);
