/*
 * Describes to the shared row reader how the cells of an opponent, duel AI, battle condition or
 * voice line become a row struct. A column list names the struct's members in cell order, a layout
 * joins that list with the table's capacity and its out-of-range message, and each constructor
 * hands its layout to GxDBTable. Column order is therefore part of the file format: moving an
 * entry sends cells to the wrong members.
 */
#include "game/core/vos_opponent_tables.h"

namespace {

// COL carries the row struct's name, so it is defined anew before each list and undefined after
// it.
#define COL(member) GX_DB_COLUMN(DBVosEnemyRow, member)
constexpr GxDBColumn kEnemyColumns[] = {
    COL(ID),
    COL(Name),
    COL(ShowName),
    COL(IsFreeBattle),
    COL(Lv),
    COL(ButtonName),
    COL(BattleFace),
    COL(BattleName),
    COL(EncountFace),
    COL(UseDeck),
    COL(AIType),
    COL(BGMName),
    COL(Gold),
    COL(ExpRate),
    COL(CardCand),
    COL(CutinMotionGroup),
    COL(CutinMotion),
    COL(BeforeBattleLabel),
    COL(AfterVictoryLabel),
    COL(AfterDefeatedLabel),
    COL(BeforeSimBattleLabel),
    COL(AfterSimVictoryLabel),
    COL(AfterSimDefeatedLabel),
    COL(AfterSimEscapeLabel),
    COL(Descript),
};
#undef COL

#define COL(member) GX_DB_COLUMN(DBVosDuelAIRow, member)
constexpr GxDBColumn kDuelAIColumns[] = {
    COL(ID),
    COL(Name),
    COL(ShowName),
    COL(AttackTarget),
    COL(PowerUpTarget),
    COL(BreakCard),
    COL(RecoverPattern),
    COL(PriorityCard),
    COL(RecoverHPThreshold),
    COL(RecoverShieldThreshold),
    COL(RecoverManaThreshold),
    COL(ReactThreshold),
    COL(ReviveThreshold),
    COL(DrawCardThreshold),
    COL(BreakCardThreshold),
    COL(DoubleAtkEnemyShieldThreshold),
    COL(TrapCautionRate),
    COL(UseTrapType),
    COL(UseSpecialType),
    COL(Descript),
};
#undef COL

#define COL(member) GX_DB_COLUMN(DBVosBattleCondRow, member)
constexpr GxDBColumn kBattleCondColumns[] = {COL(ID), COL(Name), COL(ShowName), COL(Descript)};
#undef COL

#define COL(member) GX_DB_COLUMN(DBVosVoiceRow, member)
// Voice is one entry here but an array of 96 elements, and each element takes its own cell.
constexpr GxDBColumn kVoiceColumns[] = {COL(ID), COL(Name), COL(VoicePath), COL(VoiceVolumeID), COL(Voice)};
#undef COL

constexpr GxDBTableLayout kEnemyLayout{kEnemyColumns, DBVosEnemy::kCapacity, 1,
                                       u"DBVosEnemy/ID out of range[%s/%d]\n"};
constexpr GxDBTableLayout kDuelAILayout{kDuelAIColumns, DBVosDuelAI::kCapacity, 1,
                                        u"DBVosDuelAI/ID out of range[%s/%d]\n"};
constexpr GxDBTableLayout kBattleCondLayout{kBattleCondColumns, DBVosBattleCond::kCapacity, 1,
                                            u"DBVosBattleCond/ID out of range[%s/%d]\n"};
constexpr GxDBTableLayout kVoiceLayout{kVoiceColumns, DBVosVoice::kCapacity, 1,
                                       u"DBVosVoice/ID out of range[%s/%d]\n"};

static_assert(kEnemyLayout.CellsPerRow() == 25);
static_assert(kDuelAILayout.CellsPerRow() == 20);
static_assert(kBattleCondLayout.CellsPerRow() == 4);
// 4 single cells + 96 for Voice = 100. Changing kVosVoiceEntries alone stops the build here.
static_assert(kVoiceLayout.CellsPerRow() == 100);

}  // namespace

DBVosEnemy::DBVosEnemy() : GxDBTable(kEnemyLayout) {}
DBVosDuelAI::DBVosDuelAI() : GxDBTable(kDuelAILayout) {}
DBVosBattleCond::DBVosBattleCond() : GxDBTable(kBattleCondLayout) {}
DBVosVoice::DBVosVoice() : GxDBTable(kVoiceLayout) {}
