// What changes a card's battle state from outside the card: healing.
// The card's own changes are VosCardParam members (vos_card_param.h).
#pragma once

#include <cstdint>

class VosCardParam;
class SeqVosBattle;

// Heals `amount` (30 % of it under a curse); `healed` gets what the damage
// allowed. Returns the heal effect's length in frames, 0 without a scene.
int32_t VosHealCard(VosCardParam* card, int32_t amount, int32_t* healed, SeqVosBattle* scene, int32_t delay,
                    bool popup);
