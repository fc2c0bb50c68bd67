/*
 * Describes five tables to the generic table base: effects, heroine events, particle emitters,
 * shops and card candidate lists. For each, a column list names the row's members in order, a
 * constant layout joins that list with the table's capacity and its range error text, and the
 * constructor hands the layout to the base. There is no lookup or linking code here, so a shop's
 * candidate list and the cards in such a list stay plain names.
 */
#include "game/core/vos_effect_tables.h"

namespace {

// The macro carries the row type, so it is defined anew for each list. The #undef after each list
// is needed because a second definition with a different body would not be valid.
#define COL(member) GX_DB_COLUMN(DBEffectRow, member)
constexpr GxDBColumn kEffectColumns[] = {
    COL(ID),           COL(Name),       COL(GNCName),     COL(MotionGroup), COL(Motion),
    COL(AttackTiming), COL(FieldScale), COL(BattleScale), COL(Descript),
};
#undef COL

#define COL(member) GX_DB_COLUMN(DBVosHeroineEventRow, member)
// StateIconImage is an array of two, so these 7 columns make 8 cells.
constexpr GxDBColumn kHeroineEventColumns[] = {
    COL(ID), COL(Name), COL(CharName), COL(Label), COL(IconImage), COL(StateIconImage), COL(Descript),
};
#undef COL

#define COL(member) GX_DB_COLUMN(DBParticleRow, member)
// Every member of this row is a single value, so columns and cells are equal in number. Position
// 1, where the other lists have Name, holds ParentName here.
constexpr GxDBColumn kParticleColumns[] = {
    COL(ID),
    COL(ParentName),
    COL(EffectName),
    COL(NodeName),
    COL(NodeType),
    COL(BlendMode),
    COL(DrawType),
    COL(LifeTime),
    COL(RandomLifeTime),
    COL(CreateStartTime),
    COL(RandomCreateStartTime),
    COL(StartFrame),
    COL(EndFrame),
    COL(AffectRot),
    COL(AffectRootPos),
    COL(AffectRootRot),
    COL(AffectRootScale),
    COL(FadeInTime),
    COL(FadeOutTime),
    COL(SoundFrame),
    COL(SoundName),
    COL(CreateNum),
    COL(CreateTime),
    COL(RepeatNum),
    COL(RepeatInterval),
    COL(RandomRepeatInterval),
    COL(ImageSetName),
    COL(ImageName),
    COL(AnimFrame),
    COL(CenterPosX),
    COL(CenterPosY),
    COL(PosX),
    COL(PosY),
    COL(PosZ),
    COL(RandomPosX),
    COL(RandomPosY),
    COL(RandomPosZ),
    COL(PosVelX),
    COL(PosVelY),
    COL(PosVelZ),
    COL(RandomPosVelX),
    COL(RandomPosVelY),
    COL(RandomPosVelZ),
    COL(PosAccX),
    COL(PosAccY),
    COL(PosAccZ),
    COL(RandomPosAccX),
    COL(RandomPosAccY),
    COL(RandomPosAccZ),
    COL(RotX),
    COL(RotY),
    COL(RotZ),
    COL(RandomRotX),
    COL(RandomRotY),
    COL(RandomRotZ),
    COL(RotVelX),
    COL(RotVelY),
    COL(RotVelZ),
    COL(RandomRotVelX),
    COL(RandomRotVelY),
    COL(RandomRotVelZ),
    COL(RotAccX),
    COL(RotAccY),
    COL(RotAccZ),
    COL(RandomRotAccX),
    COL(RandomRotAccY),
    COL(RandomRotAccZ),
    COL(ScaleX),
    COL(ScaleY),
    COL(RandomScaleX),
    COL(RandomScaleY),
    COL(ScaleVelX),
    COL(ScaleVelY),
    COL(RandomScaleVelX),
    COL(RandomScaleVelY),
    COL(ScaleAccX),
    COL(ScaleAccY),
    COL(RandomScaleAccX),
    COL(RandomScaleAccY),
    COL(Alpha),
    COL(ColorR),
    COL(ColorG),
    COL(ColorB),
    COL(RandomColorR),
    COL(RandomColorG),
    COL(RandomColorB),
    COL(Force),
    COL(DirX),
    COL(DirY),
    COL(DirZ),
    COL(EffectType),
    COL(BSRadius),
    COL(BSAdjPosX),
    COL(BSAdjPosY),
    COL(BSAdjPosZ),
    COL(PitchRate),
};
#undef COL

#define COL(member) GX_DB_COLUMN(DBVosShopRow, member)
constexpr GxDBColumn kShopColumns[] = {COL(ID), COL(Name), COL(ShowName), COL(CardCand), COL(Descript)};
#undef COL

#define COL(member) GX_DB_COLUMN(DBVosCardCandRow, member)
// Cards takes 16 cells, one per array element, which with ID and Name makes 18.
constexpr GxDBColumn kCardCandColumns[] = {COL(ID), COL(Name), COL(Cards)};
#undef COL

// The capacity is read from the table class, so the layout follows when the class changes. The 1
// matches the position of Name in the list; keep Name there when adding columns.
constexpr GxDBTableLayout kEffectLayout{kEffectColumns, DBEffect::kCapacity, 1,
                                        u"DBEffect/ID out of range[%s/%d]\n"};
constexpr GxDBTableLayout kHeroineEventLayout{kHeroineEventColumns, DBVosHeroineEvent::kCapacity, 1,
                                              u"DBVosHeroineEvent/ID out of range[%s/%d]\n"};
// Emitters are found by their effect and node names, not through a name index.
constexpr GxDBTableLayout kParticleLayout{kParticleColumns, DBParticle::kCapacity, -1,
                                          u"DBParticle/ID out of range[%s/%d]\n"};
constexpr GxDBTableLayout kShopLayout{kShopColumns, DBVosShop::kCapacity, 1,
                                      u"DBVosShop/ID out of range[%s/%d]\n"};
constexpr GxDBTableLayout kCardCandLayout{kCardCandColumns, DBVosCardCand::kCapacity, 1,
                                          u"DBVosCardCand/ID out of range[%s/%d]\n"};

// These counts stop the build when a column is added to or dropped from a list, or an array
// changes length, without the number here being changed on purpose. They do not notice two columns
// that have swapped places.
static_assert(kEffectLayout.CellsPerRow() == 9);
static_assert(kHeroineEventLayout.CellsPerRow() == 8);
static_assert(kParticleLayout.CellsPerRow() == 96);
static_assert(kShopLayout.CellsPerRow() == 5);
static_assert(kCardCandLayout.CellsPerRow() == 18);

}  // namespace

// The layouts are constants with static storage, so they remain valid for as long as a table built
// from them is in use.
DBEffect::DBEffect() : GxDBTable(kEffectLayout) {}
DBVosHeroineEvent::DBVosHeroineEvent() : GxDBTable(kHeroineEventLayout) {}
DBParticle::DBParticle() : GxDBTable(kParticleLayout) {}
DBVosShop::DBVosShop() : GxDBTable(kShopLayout) {}
DBVosCardCand::DBVosCardCand() : GxDBTable(kCardCandLayout) {}
