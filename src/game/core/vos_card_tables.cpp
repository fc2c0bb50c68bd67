/*
 * Describes the card, skill and deck tables to the generic table base and links their rows by
 * name. Each column list feeds a constant layout, which the table's constructor passes to its
 * base. After loading, ResolveSkills must run with a filled skill table and ResolveCards with a
 * filled card table, because a name that is not found gets ID 0. Both go through
 * VosResolveNameRef, which writes only the ID and keeps the name, so they can be run again when
 * the other table changes.
 */
#include "game/core/vos_card_tables.h"

#include <array>

namespace {

#define COL(member) GX_DB_COLUMN(DBVosCardRow, member)
constexpr GxDBColumn kCardColumns[] = {
    COL(ID),
    COL(Name),
    COL(ShowName),
    COL(CardType),
    COL(LeaderEnableFlag),
    COL(Class),
    COL(CardImage),
    COL(CardImageSmall),
    COL(StandImage),
    COL(BuyMoney),
    COL(SellMoney),
    COL(ShopLevel),
    COL(StockLimit),
    COL(StockSupply),
    COL(OmitCardLimitFlag),
    COL(OmitCollectionFlag),
    COL(Rarerity),
    COL(GettableLv),
    COL(ELM),
    COL(BaseLV),
    COL(ReviveTurn),
    COL(HPMax),
    COL(ATK),
    COL(RecoverMP),
    COL(GrownRecoverMP),
    COL(MPMax),
    COL(GrownMPMax),
    COL(ShieldMax),
    COL(Cost),
    COL(CardLimit),
    COL(Skill),
    COL(LeaderSkill),
    COL(RewardCard),
    COL(DescriptCard),
};
#undef COL

#define COL(member) GX_DB_COLUMN(DBVosSkillRow, member)
constexpr GxDBColumn kSkillColumns[] = {
    COL(ID),
    COL(Name),
    COL(ShowName),
    COL(SkillType),
    COL(SkillGroup),
    COL(ATKRate),
    COL(HPMaxRate),
    COL(DoubleATKRate),
    COL(ShieldDamage),
    COL(SkillEffect),
    COL(InvokeRate),
    COL(EffectPower),
    COL(EffectTurn),
    COL(ELM),
    COL(Cost),
    COL(TargetRange),
    COL(Target),
    COL(TargetClass),
    COL(TargetELM),
    COL(UseTimingType),
    COL(UseTimingValue),
    COL(SacrificeType),
    COL(ShowEffect),
    COL(ShowParticle),
    COL(CutinGNCName),
    COL(CutinMotionGroup),
    COL(CutinMotion),
    COL(Descript),
};
#undef COL

#define COL(member) GX_DB_COLUMN(DBVosDeckRow, member)
constexpr GxDBColumn kDeckColumns[] = {
    COL(ID),       COL(Name),       COL(ShowName),       COL(SpecialSkill), COL(Leader),   COL(LeaderLV),
    COL(Guardian), COL(GuardianLV), COL(FieldCardIndex), COL(DeckCard),     COL(Descript), COL(DeckCount),
};
#undef COL

// Positions in kDeckColumns, where ID is 0. A column inserted or moved there must be inserted or
// moved here too, or cells land in the wrong members.
enum DeckColumn : int16_t {
    kDeckName = 1,
    kDeckShowName,
    kDeckSpecialSkill,
    kDeckLeader,
    kDeckLeaderLV,
    kDeckGuardian,
    kDeckGuardianLV,
    kDeckFieldCardIndex,
    kDeckDeckCard,
    kDeckDescript,
    kDeckDeckCount,
};

// The deck file pairs each guardian's name with its level; every other column
// is in column order.
constexpr auto kDeckCellOrder = [] {
    // 52 cells: 5 single columns, 6 guardians with 2 cells each, 3 field slots, 30 deck cards,
    // then the description and the count. ID has no place in this list.
    std::array<GxDBCellPlace, 52> order{};
    size_t next = 0;
    for (int16_t column = kDeckName; column <= kDeckLeaderLV; ++column) order[next++] = {column, 0};
    // Interleaves two array columns: places 5 and 6 are guardian 0's name and level, 7 and 8
    // guardian 1's, up to place 16.
    for (int16_t g = 0; g < kVosDeckGuardians; ++g) {
        order[next++] = {kDeckGuardian, g};
        order[next++] = {kDeckGuardianLV, g};
    }
    for (int16_t s = 0; s < kVosDeckFieldSlots; ++s) order[next++] = {kDeckFieldCardIndex, s};
    for (int16_t c = 0; c < kVosDeckCards; ++c) order[next++] = {kDeckDeckCard, c};
    order[next++] = {kDeckDescript, 0};
    order[next++] = {kDeckDeckCount, 0};
    return order;
}();

constexpr GxDBTableLayout kCardLayout{kCardColumns, DBVosCard::kCapacity, 1,
                                      u"DBVosCard/ID out of range[%s/%d]\n"};
constexpr GxDBTableLayout kSkillLayout{kSkillColumns, DBVosSkill::kCapacity, 1,
                                       u"DBVosSkill/ID out of range[%s/%d]\n"};
constexpr GxDBTableLayout kDeckLayout{kDeckColumns, DBVosDeck::kCapacity, 1,
                                      u"DBVosDeck/ID out of range[%s/%d]\n", kDeckCellOrder};

// An array member takes one cell per element: 34 columns, plus 1 more for ELM, 1 for Skill, 2 for
// LeaderSkill and 2 for RewardCard, make 40.
static_assert(kCardLayout.CellsPerRow() == 40);
static_assert(kSkillLayout.CellsPerRow() == 28);
// 8 single columns and 6 + 6 + 3 + 30 array cells.
static_assert(kDeckLayout.CellsPerRow() == 53);
// The 1 added is the ID cell, which the order above leaves out.
static_assert(kDeckCellOrder.size() + 1 == kDeckLayout.CellsPerRow());

}  // namespace

DBVosSkill::DBVosSkill() : GxDBTable(kSkillLayout) {}
DBVosCard::DBVosCard() : GxDBTable(kCardLayout) {}
DBVosDeck::DBVosDeck() : GxDBTable(kDeckLayout) {}

void VosResolveNameRef(DBNameRef& ref, const GxDBBase& table) {
    if (!ref.Name.empty()) ref.ID = table.FindIDByName(ref.Name, 0);
}

// Columns not set here keep what the row already held. The name is not entered in the name index
// here; a lookup by name needs AddNameMap as well. The id must be one for which GetRecord returns
// a row, since the result is dereferenced at once.
DBVosCardRow& DBVosCard::SetRow(int32_t id, const GxWString& name, int32_t type, int32_t hp, int32_t atk) {
    DBVosCardRow& row = *GetRecord(id);
    row.ID = id;
    row.Name = name;
    row.ShowName = name;
    row.CardType = type;
    row.HPMax = hp;
    row.ATK = atk;
    row.CardLimit = 3;
    return row;
}

void DBVosCard::ResolveSkills(const DBVosSkill& skills) {
    // Row 0 is "none": walks start at 1 and pass over unnamed rows.
    for (int32_t id = 1; id < kCapacity; ++id) {
        DBVosCardRow& card = GetRow(id);
        if (card.Name.empty()) continue;
        for (DBNameRef& skill : card.Skill) VosResolveNameRef(skill, skills);
        for (DBNameRef& skill : card.LeaderSkill) VosResolveNameRef(skill, skills);
    }
}

void DBVosDeck::ResolveCards(const DBVosCard& cards) {
    for (int32_t id = 1; id < kCapacity; ++id) {
        DBVosDeckRow& deck = GetRow(id);
        if (deck.Name.empty()) continue;
        VosResolveNameRef(deck.Leader, cards);
        for (DBNameRef& guardian : deck.Guardian) VosResolveNameRef(guardian, cards);
        // Starts from zero so that a count read from the file, or left by an earlier run, is not
        // added to.
        deck.DeckCount = 0;
        for (DBNameRef& card : deck.DeckCard) {
            // Gaps are allowed: with names only in entries 0 and 2 the count is 2, so DeckCount is
            // not a bound for walking DeckCard.
            if (card.Name.empty()) continue;
            VosResolveNameRef(card, cards);
            // Counts names, not matches: a card whose name is unknown has ID 0 but is still
            // counted.
            ++deck.DeckCount;
        }
    }
}
