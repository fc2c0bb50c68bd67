// The battle's voices: one voice of a kind of battle event, chosen at random
// among the kind's variants in the speaker's DBVosVoice row.
//   VosBattleVoiceStart, VosBattleVoiceVariants - where a kind's variants lie
//   VosPlayBattleVoice                          - plays one of them
#pragma once

#include <cstdint>
#include <functional>

#include "game/core/vos_opponent_tables.h"

struct GxMTState;

// First Voice entry of a kind (0-18) and its number of variants (3 or 6);
// -1 and 0 for a kind outside 0-18.
int32_t VosBattleVoiceStart(int32_t kind);
int32_t VosBattleVoiceVariants(int32_t kind);

// Plays a voice file as a character voice on a voice-volume slot; the game
// passes GxPlayCharacterVoice, tests a recorder.
using VosVoicePlayer = std::function<bool(int32_t slot, const GxWString& file)>;

struct VosBattleVoiceSource {
    const DBVosVoice* m_Voices = nullptr;
    bool m_Enabled = false;  // the player's battle-voice setting
    GxMTState* m_Random = nullptr;
    VosVoicePlayer m_Play;
};

// Plays one variant of the kind from the voice set `name` (row 0, normally
// empty, when the name is unknown). With voices off nothing is drawn from the
// generator; a chosen variant that is empty plays nothing, and the others are
// not tried. A kind outside 0-18 plays nothing and is reported.
void VosPlayBattleVoice(const VosBattleVoiceSource& source, const GxWString& name, int32_t kind);
