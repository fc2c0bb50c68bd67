// The tables of the dungeons and of the parts their stages are built from:
//   DBVosDungeon       (one row per dungeon; its ID is also its master stage's slot)
//   DBVosStageTexture  (textures and rectangles of stage surfaces)
//   DBVosStageNcProj   (2D-animation actors placed on stages)
//   DBVosStageModel    (3D models placed on stages, per object state)
//   DBVosStageWall     (wall sets)
// Stage files name their parts by the rows' Name.
#pragma once

#include <cstdint>

#include "core/db_base.h"

struct DBVosDungeonRow : GxDBRecord {
    int32_t ID = 0;
    GxWString Name;  // stage "stages/<Name>.vstg", script "map/<Name>.txt"
    GxWString ShowName;
    int32_t OffsetLV = 0;
    int32_t IsFreeMap = 0;
    int32_t IsPreload = 0;  // non-zero: the stage is read at start-up
    GxWString BGFileName[2];
    GxWString BGMFileName;
    GxWString WalkSound[3];
    GxDBColor ActorColor;
    GxWString StartLabel;
    GxWString ExitLabel;
    GxWString AbortLabel;
    GxWString RewardCard[3];
    GxWString Descript;
};

struct DBVosStageTextureRow : GxDBRecord {
    int32_t ID = 0;
    GxWString Name;
    GxWString FileName;
    int32_t UseType[4] = {};
    float Left = 0.0f;
    float Top = 0.0f;
    float Width = 0.0f;
    float Height = 0.0f;
    GxWString Descript;
};

struct DBVosStageNcProjRow : GxDBRecord {
    int32_t ID = 0;
    GxWString Name;
    GxWString GNCName;
    GxWString MotionGroup;
    GxWString Motion[4];  // by the actor's facing direction
    int32_t UseType[4] = {};
    int32_t ActorViewType = 0;
    float ShadowScale = 0.0f;
    int32_t ShadowRenderType = 0;
    GxDBColor ShadowColor;
    GxWString Descript;
};

struct DBVosStageModelRow : GxDBRecord {
    int32_t ID = 0;
    GxWString Name;
    GxWString FileName[4];  // by object state 0-3
    int32_t ObjectType = 0;
    int32_t SecretDoor = 0;
    int32_t AlwaysAnime = 0;
    int32_t AnimeStart[4] = {};
    int32_t AnimeDuration[4] = {};
    GxWString Sound[2];
    GxWString Descript;
};

struct DBVosStageWallRow : GxDBRecord {
    int32_t ID = 0;
    GxWString Name;
    GxWString FileName;
    GxWString GroupName;
    int32_t Wallset = 0;
    int32_t Individual = 0;  // non-zero: one model spanning WBlockX by WBlockZ blocks
    int32_t AllowRotation = 0;
    int32_t PatternIndex = 0;
    int32_t WBlockX = 0;
    int32_t WBlockZ = 0;
    GxWString Descript;
};

class DBVosDungeon : public GxDBTable<DBVosDungeonRow, 128> {
public:
    using Record = DBVosDungeonRow;
    DBVosDungeon();
};

class DBVosStageTexture : public GxDBTable<DBVosStageTextureRow, 256> {
public:
    using Record = DBVosStageTextureRow;
    DBVosStageTexture();
};

class DBVosStageNcProj : public GxDBTable<DBVosStageNcProjRow, 256> {
public:
    using Record = DBVosStageNcProjRow;
    DBVosStageNcProj();
};

class DBVosStageModel : public GxDBTable<DBVosStageModelRow, 256> {
public:
    using Record = DBVosStageModelRow;
    DBVosStageModel();
};

class DBVosStageWall : public GxDBTable<DBVosStageWallRow, 256> {
public:
    using Record = DBVosStageWallRow;
    DBVosStageWall();
};
