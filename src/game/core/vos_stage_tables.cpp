/*
 * Maps the cells of the dungeon and stage part files to their row structs, by the same chain for
 * each table: column list, layout, constructor. Array members stand once in a list yet take one
 * cell per element, so a list is usually shorter than the line it describes. The build-time cell
 * counts guard that width, but not the order: two swapped columns of equal width would still pass.
 */
#include "game/core/vos_stage_tables.h"

namespace {

#define COL(member) GX_DB_COLUMN(DBVosDungeonRow, member)
constexpr GxDBColumn kDungeonColumns[] = {
    COL(ID),         COL(Name),       COL(ShowName),    COL(OffsetLV),   COL(IsFreeMap),
    COL(IsPreload),  COL(BGFileName), COL(BGMFileName), COL(WalkSound),  COL(ActorColor),
    COL(StartLabel), COL(ExitLabel),  COL(AbortLabel),  COL(RewardCard), COL(Descript),
};
#undef COL

#define COL(member) GX_DB_COLUMN(DBVosStageTextureRow, member)
constexpr GxDBColumn kStageTextureColumns[] = {
    COL(ID),  COL(Name),  COL(FileName), COL(UseType),  COL(Left),
    COL(Top), COL(Width), COL(Height),   COL(Descript),
};
#undef COL

#define COL(member) GX_DB_COLUMN(DBVosStageNcProjRow, member)
// The elements of an array lie side by side in the line: the four Motion cells come first, then
// the four UseType cells.
constexpr GxDBColumn kStageNcProjColumns[] = {
    COL(ID),       COL(Name),          COL(GNCName),     COL(MotionGroup),      COL(Motion),
    COL(UseType),  COL(ActorViewType), COL(ShadowScale), COL(ShadowRenderType), COL(ShadowColor),
    COL(Descript),
};
#undef COL

#define COL(member) GX_DB_COLUMN(DBVosStageModelRow, member)
constexpr GxDBColumn kStageModelColumns[] = {
    COL(ID),          COL(Name),       COL(FileName),      COL(ObjectType), COL(SecretDoor),
    COL(AlwaysAnime), COL(AnimeStart), COL(AnimeDuration), COL(Sound),      COL(Descript),
};
#undef COL

#define COL(member) GX_DB_COLUMN(DBVosStageWallRow, member)
constexpr GxDBColumn kStageWallColumns[] = {
    COL(ID),      COL(Name),       COL(FileName),      COL(GroupName),
    COL(Wallset), COL(Individual), COL(AllowRotation), COL(PatternIndex),
    COL(WBlockX), COL(WBlockZ),    COL(Descript),
};
#undef COL

// The capacity is taken from the table class, so resizing the class needs no second edit here.
constexpr GxDBTableLayout kDungeonLayout{kDungeonColumns, DBVosDungeon::kCapacity, 1,
                                         u"DBVosDungeon/ID out of range[%s/%d]\n"};
constexpr GxDBTableLayout kStageTextureLayout{kStageTextureColumns, DBVosStageTexture::kCapacity, 1,
                                              u"DBVosStageTexture/ID out of range[%s/%d]\n"};
constexpr GxDBTableLayout kStageNcProjLayout{kStageNcProjColumns, DBVosStageNcProj::kCapacity, 1,
                                             u"DBVosStageNcProj/ID out of range[%s/%d]\n"};
constexpr GxDBTableLayout kStageModelLayout{kStageModelColumns, DBVosStageModel::kCapacity, 1,
                                            u"DBVosStageModel/ID out of range[%s/%d]\n"};
constexpr GxDBTableLayout kStageWallLayout{kStageWallColumns, DBVosStageWall::kCapacity, 1,
                                           u"DBVosStageWall/ID out of range[%s/%d]\n"};

// 15 entries make 20 cells: BGFileName adds one more, WalkSound and RewardCard two more each.
// ActorColor is a single cell.
static_assert(kDungeonLayout.CellsPerRow() == 20);
static_assert(kStageTextureLayout.CellsPerRow() == 12);
// 9 single cells + 4 for Motion + 4 for UseType = 17.
static_assert(kStageNcProjLayout.CellsPerRow() == 17);
// 6 single cells + 4 each for FileName, AnimeStart and AnimeDuration + 2 for Sound = 20.
static_assert(kStageModelLayout.CellsPerRow() == 20);
static_assert(kStageWallLayout.CellsPerRow() == 11);

}  // namespace

DBVosDungeon::DBVosDungeon() : GxDBTable(kDungeonLayout) {}
DBVosStageTexture::DBVosStageTexture() : GxDBTable(kStageTextureLayout) {}
DBVosStageNcProj::DBVosStageNcProj() : GxDBTable(kStageNcProjLayout) {}
DBVosStageModel::DBVosStageModel() : GxDBTable(kStageModelLayout) {}
DBVosStageWall::DBVosStageWall() : GxDBTable(kStageWallLayout) {}
