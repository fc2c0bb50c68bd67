// The sound front's voices and one-shots: the system voice with its random
// pick, the UI sounds, the character voices with their table, the settings
// scene's tests and the one-shot effects.
#include <vector>

#include "core/core.h"
#include "core/db_engine_tables.h"
#include "core/file_name_lookups.h"
#include "core/system_config.h"
#include "foundation/log.h"
#include "foundation/path_util.h"
#include "foundation/random.h"
#include "platform/sys/clock.h"
#include "sound/sound_front.h"
#include "sound/sound_front_internal.h"

namespace {

// The push sound fades the system voice out over this many ms.
constexpr uint32_t kPushFadeMs = 200;

const GxVoiceRecord kClearedVoice{};

}  // namespace

// Created on the first call and shared by all callers, who get a reference and change the records
// in place.
GxSoundFrontState& GxSoundGetFrontState() {
    static GxSoundFrontState state;
    return state;
}

// Clears the ninth record too, which the disabled branch of GxPlayCharacterVoice leaves alone.
void GxResetCharacterVoiceTable() {
    for (GxVoiceRecord& record : GxSoundGetFrontState().m_CharacterVoices) record = kClearedVoice;
}

// Gathers a path for each switched-on character that has this kind of voice, then plays one of
// them at random. While sound is disabled it answers true before looking at the ID, so even an
// unknown ID succeeds then.
bool GxPlaySystemVoice(int32_t systemVoiceID) {
    const GxFrontBackEnd backEnd = GxFrontBackEnd::Active();
    if (!backEnd.IsEnabled()) return true;
    const GxUserConfigBase& config = GxFrontConfig();
    if (systemVoiceID == 0 || !config.m_UseSystemVoice) return false;
    const DBSystemVoice& table = GxGetEngineTables().m_SystemVoice;
    // Must come before the loop, which uses the ID as an index into VoiceFileName. With 24 kinds
    // the last valid ID is 23.
    if (systemVoiceID < 0 || systemVoiceID >= table.GetColumnRepeat(u"VoiceFileName")) return false;
    std::vector<GxWString> candidates;
    for (int32_t row = 0; row < GxUserConfigBase::kVoiceSwitchCount; ++row) {
        const DBSystemVoiceRecord* record = table.GetRecord(row);
        if (!record || config.m_SystemVoice_Activated[row] == 0) continue;
        const GxWString& file = record->VoiceFileName[systemVoiceID];
        if (!file.empty()) candidates.push_back(GxPathCombine(record->VoicePath, file, u'/'));
    }
    if (candidates.empty()) return false;
    // Drawn once, and only when there is a candidate, so a call that finds none does not advance
    // the global random sequence.
    const int32_t pick = GxRandomRange(static_cast<int32_t>(candidates.size()), GxGetGlobalMTState());
    GxWString name = candidates[static_cast<size_t>(pick)];
    if (!GxResolveSoundFileName(name)) {
        if (GxCore::GetInstance()->GetSystemConfigOrDefaults().m_ErrorStopNotFound_VO)
            GxPrintError(u"システムボイスが見つかりません SystemVoiceID=%d (%s)\n", systemVoiceID, name);
        return false;
    }
    backEnd.PlayOnce(kGxChannelSystemVoice, name, GxFrontSystemVoiceVolume());
    return true;
}

bool GxStopSystemVoice(int32_t fadeOutTime) {
    GxFrontBackEnd::Active().FadeOut(kGxChannelSystemVoice, GxFrontTime(fadeOutTime));
    return true;
}

bool GxPlaySystemSound(int32_t soundIndex, int32_t systemVoiceID) {
    if (soundIndex < -1 || soundIndex >= kGxSystemSoundCount) {
        GxPrintSlightError(u"GxPlaySystemSound/システムサウンド番号が範囲外です (%d)\n", soundIndex);
        return false;
    }
    const GxFrontBackEnd backEnd = GxFrontBackEnd::Active();
    if (!backEnd.IsEnabled()) return true;
    // Comes before the new system voice is played, so that the fade meets the old voice and not
    // its successor.
    if (soundIndex == 0) backEnd.FadeOut(kGxChannelSystemVoice, kPushFadeMs);
    // The result is left aside: an ID of 0 or a voice that cannot be found does not keep the UI
    // sound from playing.
    GxPlaySystemVoice(systemVoiceID);
    if (soundIndex == -1) return true;
    const GxSystemConfig& config = GxCore::GetInstance()->GetSystemConfigOrDefaults();
    // The two settings are joined as they stand, so the folder has to end with its own separator.
    return backEnd.PlayOneShot(config.m_DirSystemSounds + config.m_SystemSoundFile[soundIndex],
                               GxFrontSEVolume());
}

// A slot keeps its channel: the first pass looks for a record with the same slot, and if there is
// none the second takes the first idle channel. Record i always belongs to channel 17 + i, so
// record 3 plays on channel 20.
bool GxPlayCharacterVoice(int32_t slot, const GxWString& name) {
    if (!GxUserConfigBase::CheckVoiceSlot(slot, u"GxPlayCharacterVoice")) return false;
    GxVoiceRecord* records = GxSoundGetFrontState().m_CharacterVoices;
    const GxFrontBackEnd backEnd = GxFrontBackEnd::Active();
    if (!backEnd.IsEnabled()) {
        for (int32_t i = 0; i < kGxAssignedCharacterVoices; ++i) records[i] = kClearedVoice;
        return true;
    }
    int32_t index = -1;
    for (int32_t i = 0; i < kGxAssignedCharacterVoices && index < 0; ++i) {
        if (records[i].m_Slot == slot) index = i;
    }
    for (int32_t i = 0; i < kGxAssignedCharacterVoices && index < 0; ++i) {
        if (!backEnd.IsPlaying(kGxChannelCharacterVoice + i)) index = i;
    }
    // All eight channels play for other slots. The call ends here before any record or channel is
    // touched.
    if (index < 0) return false;
    records[index] = GxVoiceRecord{name, true, slot, GxSysTimeMs()};
    const int32_t channel = kGxChannelCharacterVoice + index;
    // A slot found in the table may still be speaking on this channel, so the old voice is stopped
    // before the new one starts.
    backEnd.Stop(channel);
    return backEnd.PlayOnce(channel, name, GxFrontSlotVolume(slot));
}

bool GxStopCharacterVoices() {
    const GxFrontBackEnd backEnd = GxFrontBackEnd::Active();
    // A fade of 0 ms ends the voice at once. The table is cleared afterwards even while sound is
    // disabled, when the fades do nothing.
    for (int32_t i = 0; i < kGxAssignedCharacterVoices; ++i) backEnd.FadeOut(kGxChannelCharacterVoice + i, 0);
    GxResetCharacterVoiceTable();
    return true;
}

bool GxPlaySE(const GxWString& name) {
    const GxFrontBackEnd backEnd = GxFrontBackEnd::Active();
    if (!backEnd.IsEnabled()) return true;
    return backEnd.PlayOneShot(name, GxFrontSEVolume());
}

bool GxStopAllOneShotSE() {
    GxFrontBackEnd::Active().StopOneShots();
    return true;
}

bool GxPlayTestSE(const GxWString& name) {
    const GxFrontBackEnd backEnd = GxFrontBackEnd::Active();
    if (!backEnd.IsEnabled()) return true;
    backEnd.Stop(kGxChannelSETest);
    return backEnd.PlayOnce(kGxChannelSETest, name, GxFrontSEVolume());
}

bool GxPlayTestVoice(int32_t slot, const GxWString& name) {
    if (!GxUserConfigBase::CheckVoiceSlot(slot, u"GxPlayTestVoice")) return false;
    // Recorded before the back end is looked at, so the tested voice is kept even while sound is
    // disabled; a slot outside its range has already been turned away.
    GxSoundGetFrontState().m_TestedVoice = GxVoiceRecord{name, true, slot, GxSysTimeMs()};
    const GxFrontBackEnd backEnd = GxFrontBackEnd::Active();
    if (!backEnd.IsEnabled()) return true;
    return backEnd.PlayOnce(kGxChannelVoiceTest, name, GxFrontSlotVolume(slot));
}

bool GxPlayTestSystemVoice(const GxWString& name) {
    const GxFrontBackEnd backEnd = GxFrontBackEnd::Active();
    if (!backEnd.IsEnabled()) return true;
    return backEnd.PlayOnce(kGxChannelSystemVoiceTest, name, GxFrontSystemVoiceVolume());
}

bool GxStopTestSounds() {
    const GxFrontBackEnd backEnd = GxFrontBackEnd::Active();
    // Besides the channels that the test functions here play on, this stops the second
    // background-voice channel and channel 25, which belongs to the ninth, unassigned character
    // voice.
    for (const int32_t channel :
         {kGxChannelBGV2, kGxChannelSETest, kGxChannelVoiceTest, kGxChannelSystemVoiceTest,
          kGxChannelCharacterVoice + kGxAssignedCharacterVoices})
        backEnd.Stop(channel);
    GxSoundGetFrontState().m_TestedVoice = kClearedVoice;
    return true;
}
