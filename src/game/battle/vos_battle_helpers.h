// Small rules the battle code shares:
//   VosGetBattleCardLayerName, VosGetDeckCardLayerName,
//   VosGetSetTrapCardLayerName - the local names a side's card actors go by
//   VosCalcCardInfoScreenPos   - where a card's information plate and
//                                hit-point bar sit on the screen
//   VosGetEffectData, VosGetEffectAttackTiming - a battle effect's row
//   VosPlayVoiceVariant        - one entry of a battle-voice row
//   VosIsFieldAttackEffect     - the five effects that play over the whole field
//   VosCountBits32             - the set bits of a mask
#pragma once

#include <cstdint>

#include "foundation/math_matrix.h"
#include "foundation/math_vector.h"
#include "game/core/vos_battle_voice.h"
#include "game/core/vos_effect_tables.h"

class VosTaskBattleCard;

// Side 1 is the enemy's; every other value the player's.
GxWString VosGetBattleCardLayerName(int32_t side);
GxWString VosGetDeckCardLayerName(int32_t side);
GxWString VosGetSetTrapCardLayerName(int32_t side);

// Through the graphics device's current camera.
GxVector4 VosCalcCardInfoScreenPos(const VosTaskBattleCard* card);
// Through a given world-to-screen matrix.
GxVector4 VosCalcCardInfoScreenPosWith(const VosTaskBattleCard* card, const GxMatrix& worldToScreen);

// Row 0 for an unknown name.
const DBEffectRow& VosGetEffectData(const GxWString& name);
int32_t VosGetEffectAttackTiming(const GxWString& name);

// False when the entry is empty; else whether the player played the file
// VoicePath + entry + ".ogg".
bool VosPlayVoiceVariant(const DBVosVoiceRow& row, int32_t index, const VosVoicePlayer& play);

bool VosIsFieldAttackEffect(const GxWString& name);

// The number of set bits of the word.
int32_t VosCountBits32(uint32_t word);
