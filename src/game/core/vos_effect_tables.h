// The remaining game tables:
//   DBEffect           (the battle's 2D-animation effects; the effect pool loads them)
//   DBVosHeroineEvent  (heroine events shown as buttons on the hub screen)
//   DBParticle         (particle emitters; no Name column, so no name index)
//   DBVosShop          (shops)
//   DBVosCardCand      (card candidate lists)
// No file fills the last three; they stay complete tables all the same, so a
// file can be given to them.
#pragma once

#include <cstdint>

#include "core/db_base.h"

struct DBEffectRow : GxDBRecord {
    int32_t ID = 0;
    GxWString Name;  // the effect pool's key
    GxWString GNCName;
    GxWString MotionGroup;
    GxWString Motion;
    int32_t AttackTiming = 0;  // the moment of the effect at which the hit is dealt
    float FieldScale = 0.0f;
    float BattleScale = 0.0f;  // the scale while the fight phase runs
    GxWString Descript;
};

struct DBVosHeroineEventRow : GxDBRecord {
    int32_t ID = 0;
    GxWString Name;
    GxWString CharName;
    GxWString Label;  // the hub button's text
    GxWString IconImage;
    GxWString StateIconImage[2];  // drawn while the event is not completed
    GxWString Descript;           // the hub button's help text
};

// One emitter node of a particle effect.
struct DBParticleRow : GxDBRecord {
    int32_t ID = 0;
    GxWString ParentName;
    GxWString EffectName;
    GxWString NodeName;
    int32_t NodeType = 0;
    int32_t BlendMode = 0;
    int32_t DrawType = 0;
    int32_t LifeTime = 0;
    int32_t RandomLifeTime = 0;
    int32_t CreateStartTime = 0;
    int32_t RandomCreateStartTime = 0;
    int32_t StartFrame = 0;
    int32_t EndFrame = 0;
    int32_t AffectRot = 0;
    int32_t AffectRootPos = 0;
    int32_t AffectRootRot = 0;
    int32_t AffectRootScale = 0;
    int32_t FadeInTime = 0;
    int32_t FadeOutTime = 0;
    int32_t SoundFrame = 0;
    GxWString SoundName;
    int32_t CreateNum = 0;
    int32_t CreateTime = 0;
    int32_t RepeatNum = 0;
    int32_t RepeatInterval = 0;
    int32_t RandomRepeatInterval = 0;
    GxWString ImageSetName;
    GxWString ImageName;
    int32_t AnimFrame = 0;
    float CenterPosX = 0.0f;
    float CenterPosY = 0.0f;
    float PosX = 0.0f;
    float PosY = 0.0f;
    float PosZ = 0.0f;
    float RandomPosX = 0.0f;
    float RandomPosY = 0.0f;
    float RandomPosZ = 0.0f;
    float PosVelX = 0.0f;
    float PosVelY = 0.0f;
    float PosVelZ = 0.0f;
    float RandomPosVelX = 0.0f;
    float RandomPosVelY = 0.0f;
    float RandomPosVelZ = 0.0f;
    float PosAccX = 0.0f;
    float PosAccY = 0.0f;
    float PosAccZ = 0.0f;
    float RandomPosAccX = 0.0f;
    float RandomPosAccY = 0.0f;
    float RandomPosAccZ = 0.0f;
    float RotX = 0.0f;
    float RotY = 0.0f;
    float RotZ = 0.0f;
    float RandomRotX = 0.0f;
    float RandomRotY = 0.0f;
    float RandomRotZ = 0.0f;
    float RotVelX = 0.0f;
    float RotVelY = 0.0f;
    float RotVelZ = 0.0f;
    float RandomRotVelX = 0.0f;
    float RandomRotVelY = 0.0f;
    float RandomRotVelZ = 0.0f;
    float RotAccX = 0.0f;
    float RotAccY = 0.0f;
    float RotAccZ = 0.0f;
    float RandomRotAccX = 0.0f;
    float RandomRotAccY = 0.0f;
    float RandomRotAccZ = 0.0f;
    float ScaleX = 0.0f;
    float ScaleY = 0.0f;
    float RandomScaleX = 0.0f;
    float RandomScaleY = 0.0f;
    float ScaleVelX = 0.0f;
    float ScaleVelY = 0.0f;
    float RandomScaleVelX = 0.0f;
    float RandomScaleVelY = 0.0f;
    float ScaleAccX = 0.0f;
    float ScaleAccY = 0.0f;
    float RandomScaleAccX = 0.0f;
    float RandomScaleAccY = 0.0f;
    float Alpha = 0.0f;
    float ColorR = 0.0f;
    float ColorG = 0.0f;
    float ColorB = 0.0f;
    float RandomColorR = 0.0f;
    float RandomColorG = 0.0f;
    float RandomColorB = 0.0f;
    float Force = 0.0f;
    float DirX = 0.0f;
    float DirY = 0.0f;
    float DirZ = 0.0f;
    int32_t EffectType = 0;
    float BSRadius = 0.0f;
    float BSAdjPosX = 0.0f;
    float BSAdjPosY = 0.0f;
    float BSAdjPosZ = 0.0f;
    float PitchRate = 0.0f;
};

struct DBVosShopRow : GxDBRecord {
    int32_t ID = 0;
    GxWString Name;
    GxWString ShowName;
    GxWString CardCand;  // a DBVosCardCand name
    GxWString Descript;
};

struct DBVosCardCandRow : GxDBRecord {
    int32_t ID = 0;
    GxWString Name;
    GxWString Cards[16];  // card names
};

class DBEffect : public GxDBTable<DBEffectRow, 80> {
public:
    using Record = DBEffectRow;
    DBEffect();
};

class DBVosHeroineEvent : public GxDBTable<DBVosHeroineEventRow, 256> {
public:
    using Record = DBVosHeroineEventRow;
    DBVosHeroineEvent();
};

class DBParticle : public GxDBTable<DBParticleRow, 200> {
public:
    using Record = DBParticleRow;
    DBParticle();
};

class DBVosShop : public GxDBTable<DBVosShopRow, 320> {
public:
    using Record = DBVosShopRow;
    DBVosShop();
};

class DBVosCardCand : public GxDBTable<DBVosCardCandRow, 32> {
public:
    using Record = DBVosCardCandRow;
    DBVosCardCand();
};
