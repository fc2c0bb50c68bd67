// The battle parameters of the player record:
//   VosUserStageEncountInfo - what a dungeon encounter hands to the battle's end
//                             (labels, stage and object of the encounter)
//   VosBattleRuleFacts      - what the battle scene tells the rule text
//   VosBattleKind           - the kinds of battle the parameters describe
//   VosBattleResult         - what a battle's result code says of its end
//   VosUserDataBattleParam  - the next or last battle: opponent, kind, deck,
//                             turn limit, fixed members, tutorial pages, the
//                             result and the EXP each card of the deck earned
#pragma once

#include <cstdint>
#include <map>
#include <vector>

#include "game/battle/vos_user_records.h"

struct DBVosEnemyRow;

class VosUserStageEncountInfo {
public:
    virtual ~VosUserStageEncountInfo() = default;
    void Reset() { *this = VosUserStageEncountInfo{}; }
    // The twelve values in their order; true when the stream counted no error.
    virtual bool Write(GxContentWriterBase& writer) const;
    virtual bool Read(GxContentReaderBase& reader);

    bool m_IsEncountBattle = false;
    bool m_IsBoss = false;
    bool m_IsAllowEscape = true;
    bool m_IsReturnToDungeon = false;
    int32_t m_OffsetLV = 0;  // added to every enemy card's level in an encounter battle
    GxWString m_VictoryLabel;
    GxWString m_DefeatedLabel;
    GxWString m_EscapeLabel;
    GxWString m_ScriptName;
    GxWString m_StageName;
    GxWString m_ObjectName;
    GxWString m_EnemyName;

private:
    template <typename Sync, typename Self>
    static bool SyncFields(Sync& sync, Self& self);
};

// The battle scene's own answers for the rule text.
struct VosBattleRuleFacts {
    bool m_IsTutorialBattle = false;    // battle kind 3
    bool m_IsAdvancedTutorial = false;  // the hand-card tutorial runs
};

// The kind of the next or last battle (m_BattleKind): where it was started
// and so where its outcome leads.
enum VosBattleKind : int32_t {
    kVosBattleKindFree = 0,      // a free duel: the enemy row's "Sim" labels
    kVosBattleKindDungeon = 1,   // a dungeon encounter: the encounter record's labels
    kVosBattleKindStory = 2,     // a duel the story starts: the enemy row's labels
    kVosBattleKindTutorial = 3,  // the tutorial duel
};

// What a battle's result code says of its end (m_BattleResult; 0 while none).
enum VosBattleResult : int32_t {
    kVosBattleWon = 1,
    kVosBattleLost = 2,
    kVosBattleEscaped = 3,
};

struct VosUserDataBattleParam {
    static constexpr int32_t kResultEXPCount = 7;  // the leader, then guardian slots 0-5
    static constexpr int32_t kUseDeckCount = 10;   // the player's decks 0-9

    GxWString m_EnemyName;
    int32_t m_BattleResult = 0;  // 0 none, else a VosBattleResult
    int32_t m_BattleKind =
        kVosBattleKindStory;  // a VosBattleKind (a free duel's EXP ignores the enemy's ExpRate)
    int32_t m_TurnLimit = -1;
    int32_t m_BattleUseDeck = 0;
    VosUserStageEncountInfo m_EncountInfo;  // not saved with the battle parameters
    std::vector<int32_t> m_ResultEXP = std::vector<int32_t>(kResultEXPCount, 0);
    int32_t m_RewardMoney = 0;
    std::map<GxWString, VosBattleTutorial> m_BattleTutorials;  // not saved
    std::vector<VosFixMember> m_FixMembers;                    // not saved

    void GetEnemyName(GxWString& name) const { name = m_EnemyName; }
    // The enemy's row; row 0 for a name the table does not hold.
    const DBVosEnemyRow& GetEnemyRow() const;
    void GetAfterVictoryLabel(GxWString& label) const;
    void GetAfterDefeatedLabel(GxWString& label) const;
    void GetAfterSimVictoryLabel(GxWString& label) const;
    void GetAfterSimDefeatedLabel(GxWString& label) const;
    void GetAfterSimEscapeLabel(GxWString& label) const;

    void Reset();
    // The enemy name, the deck used and the seven result EXP values. A stored
    // deck outside 0-9 reads as 0: it indexes the card pool's decks.
    bool Write(GxContentWriterBase& writer) const;
    bool Read(GxContentReaderBase& reader);

    // Before every battle: no result, every tutorial may show again.
    void ClearForBattle();
    void AddFixMember(const GxWString& name, bool needsLeader) {
        m_FixMembers.push_back({name, needsLeader});
    }
    // True when the used deck holds every fixed member (as a leader where one
    // is needed); the missing ones are appended to `missing`. Without a list
    // it reports and answers false.
    bool IsExistFixMemberInUseDeck(std::vector<VosFixMember>* missing) const;
    // Appends a page to the named tutorial, making the tutorial when it is new.
    void AddBattleTutorialPage(int32_t number, const GxWString& tutorial, const GxWString& text,
                               const GxWString& image, const GxVector2& position);
    VosBattleTutorial* FindBattleTutorial(const GxWString& name);
    // Opens the named tutorial's pages over the battle scene, once a battle:
    // at (400, 100) for mode 0, (400, 300) for 1, (400, 500) otherwise.
    void ShowBattleTutorial(int32_t mode, const GxWString& name);
    // The victory and defeat conditions, lines parted by "|"; without the
    // scene's facts the fixed members are listed too.
    const GxWString& BuildBattleRuleText(GxWString& out, const VosBattleRuleFacts* scene) const;
    // The EXP the leader and each guardian slot of the used deck earned against
    // the enemy's leaders; slots without a guardian keep their values.
    void StoreBattleUseDeck();
    void SetRewardFromEnemy();
};
