// The tables of the card battle's opponents and voices:
//   DBVosEnemy       (every opponent: deck, duel AI, rewards, pictures, music, labels)
//   DBVosDuelAI      (parameter sets of the duel AI)
//   DBVosBattleCond  (battle conditions; kept complete, though no file fills it)
//   DBVosVoice       (per character, the voice files of each kind of battle event)
#pragma once

#include <cstdint>

#include "core/db_base.h"

struct DBVosEnemyRow : GxDBRecord {
    int32_t ID = 0;
    GxWString Name;
    GxWString ShowName;
    int32_t IsFreeBattle = 0;
    int32_t Lv = 0;
    GxWString ButtonName;
    GxWString BattleFace;
    GxWString BattleName;
    GxWString EncountFace;
    GxWString UseDeck;  // a DBVosDeck name
    GxWString AIType;   // a DBVosDuelAI name
    GxWString BGMName;
    int32_t Gold = 0;
    float ExpRate = 0.0f;
    int32_t CardCand = 0;
    GxWString CutinMotionGroup;
    GxWString CutinMotion;
    GxWString BeforeBattleLabel;
    GxWString AfterVictoryLabel;
    GxWString AfterDefeatedLabel;
    GxWString BeforeSimBattleLabel;
    GxWString AfterSimVictoryLabel;
    GxWString AfterSimDefeatedLabel;
    GxWString AfterSimEscapeLabel;
    GxWString Descript;
};

// Thresholds and rates are percentages.
struct DBVosDuelAIRow : GxDBRecord {
    int32_t ID = 0;
    GxWString Name;
    GxWString ShowName;
    int32_t AttackTarget = 0;
    int32_t PowerUpTarget = 0;
    int32_t BreakCard = 0;
    int32_t RecoverPattern = 0;
    int32_t PriorityCard = 0;
    int32_t RecoverHPThreshold = 0;
    int32_t RecoverShieldThreshold = 0;
    int32_t RecoverManaThreshold = 0;
    int32_t ReactThreshold = 0;
    int32_t ReviveThreshold = 0;
    int32_t DrawCardThreshold = 0;
    int32_t BreakCardThreshold = 0;
    int32_t DoubleAtkEnemyShieldThreshold = 0;
    int32_t TrapCautionRate = 0;
    int32_t UseTrapType = 0;
    int32_t UseSpecialType = 0;
    GxWString Descript;
};

struct DBVosBattleCondRow : GxDBRecord {
    int32_t ID = 0;
    GxWString Name;
    GxWString ShowName;
    GxWString Descript;
};

// Voice kinds 0-18 keep their variants one after another in Voice.
constexpr int32_t kVosVoiceKinds = 19;
constexpr int32_t kVosVoiceEntries = 96;

struct DBVosVoiceRow : GxDBRecord {
    int32_t ID = 0;
    GxWString Name;
    GxWString VoicePath;  // put in front of the file name as it stands
    int32_t VoiceVolumeID = 0;
    GxWString Voice[kVosVoiceEntries];  // file names without ".ogg"
};

class DBVosEnemy : public GxDBTable<DBVosEnemyRow, 320> {
public:
    using Record = DBVosEnemyRow;
    DBVosEnemy();
};

class DBVosDuelAI : public GxDBTable<DBVosDuelAIRow, 256> {
public:
    using Record = DBVosDuelAIRow;
    DBVosDuelAI();
};

class DBVosBattleCond : public GxDBTable<DBVosBattleCondRow, 256> {
public:
    using Record = DBVosBattleCondRow;
    DBVosBattleCond();
};

class DBVosVoice : public GxDBTable<DBVosVoiceRow, 200> {
public:
    using Record = DBVosVoiceRow;
    DBVosVoice();
};
