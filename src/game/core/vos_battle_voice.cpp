/*
 * Picks one recorded line for a battle event and hands it to the player callback. The kind selects
 * a run of entries in the speaker's row, a random draw selects one entry in that run, and the
 * row's path and volume slot complete the call. The run starts are summed at compile time, so
 * lookup and playback share one table.
 */
#include "game/core/vos_battle_voice.h"

#include <array>

#include "foundation/log.h"
#include "foundation/random.h"

namespace {

// Kinds 0-3, 13 and 16 have three variants, the others six: 96 entries in all.
constexpr int32_t Variants(int32_t kind) {
    return (kind <= 3 || kind == 13 || kind == 16) ? 3 : 6;
}

// Running sum: kinds 0-3 add 3 each, so kind 4 starts at 12; the extra last element holds the
// total.
constexpr auto kStarts = [] {
    std::array<int32_t, kVosVoiceKinds + 1> starts{};
    for (int32_t kind = 0; kind < kVosVoiceKinds; ++kind) starts[kind + 1] = starts[kind] + Variants(kind);
    return starts;
}();
static_assert(kStarts[kVosVoiceKinds] == kVosVoiceEntries);

bool IsKind(int32_t kind) {
    return kind >= 0 && kind < kVosVoiceKinds;
}

}  // namespace

int32_t VosBattleVoiceStart(int32_t kind) {
    return IsKind(kind) ? kStarts[kind] : -1;
}

int32_t VosBattleVoiceVariants(int32_t kind) {
    return IsKind(kind) ? Variants(kind) : 0;
}

void VosPlayBattleVoice(const VosBattleVoiceSource& source, const GxWString& name, int32_t kind) {
    if (!source.m_Enabled || source.m_Voices == nullptr || source.m_Random == nullptr) return;
    if (!IsKind(kind)) {
        // Kinds come from the battle code; one past the table must not read past the row.
        GxPrintSlightError(u"VosPlayBattleVoice/unknown voice kind[%d]\n", kind);
        return;
    }
    const DBVosVoice& voices = *source.m_Voices;
    const DBVosVoiceRow& row = voices.GetRow(voices.FindIDByName(name, 0));
    const int32_t index = kStarts[kind] + GxRandomRange(32767, *source.m_Random) % Variants(kind);
    const GxWString& file = row.Voice[index];
    // The draw is already spent here, so an empty variant still advances the generator.
    if (file.empty() || !source.m_Play) return;
    source.m_Play(row.VoiceVolumeID, row.VoicePath + file + u".ogg");
}
