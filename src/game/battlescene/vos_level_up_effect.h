// VosPlayLevelUpEffect: the level-up staging of a card (the result screen's
// experience gauge): the level-up sound, and a one-shot "effect_levelup" effect
// per card slot under a folder; effects still playing start again together.
#pragma once

#include <cstdint>

#include "foundation/math_vector.h"

class GxTaskFolder;

// The level-up effects of the folder's slots 0-6.
constexpr int32_t kVosLevelUpEffectSlots = 7;

// Plays the level-up of slot `index` at `position`: the upper form
// ("EFE_LEVELUP01" at position + (130, 181)) or the lower one ("EFE_LEVELUP02"
// at position + (44, 62)), drawn at 13000. A slot whose effect still plays is
// not started twice; every playing slot restarts from its first frame.
void VosPlayLevelUpEffect(GxTaskFolder* folder, const GxVector3& position, int32_t index, bool upper);
