// The sound front's volume refreshes: after a change of the user's volumes or
// of the core's two runtime factors, each playing channel of a kind gets the
// kind's volume again.
#include <algorithm>

#include "sound/movie/movie_manager.h"
#include "sound/sound_front.h"
#include "sound/sound_front_internal.h"

namespace {

// A stored slot as the refreshes read it: a negative one (-1, free) is slot 0.
int32_t RefreshSlot(int32_t slot) {
    return std::max(slot, 0);
}

}  // namespace

// Each call writes one of the two music channels: channel 0 directly when it plays, and otherwise
// channel 1, through a refresh. Channel 1 is therefore reached only while channel 0 is silent.
void GxApplyBGMVolume() {
    const GxFrontBackEnd backEnd = GxFrontBackEnd::Active();
    if (!backEnd.IsEnabled()) return;
    const GxFrontVolume volume = GxFrontBGMVolume();
    if (backEnd.IsPlaying(0)) {
        backEnd.SetVolume(0, volume);
    } else {
        backEnd.RefreshVolume(1, volume);
    }
}

void GxApplyBGVVolume(bool silent) {
    const GxFrontBackEnd backEnd = GxFrontBackEnd::Active();
    if (!backEnd.IsEnabled()) return;
    const GxFrontVolume volume = GxFrontBGVVolume(silent);
    // Both channels take the value worked out once above, so a silent request reaches the second
    // one as well.
    backEnd.RefreshVolume(kGxChannelBGV, volume);
    backEnd.RefreshVolume(kGxChannelBGV2, volume);
}

void GxApplyMovieVolume() {
    if (!GxFrontBackEnd::Active().IsEnabled()) return;
    // Movies take an attenuation whichever back end plays the other sounds.
    const int32_t attenuation = GxFrontConfig().GetMovieAttenuation();
    // A slot may have no player, so the pointer is tested before use. A player that is not playing
    // is passed over and not given the new attenuation here.
    for (int32_t slot = 0; slot < GxMovieManager::kSlots; ++slot) {
        GxMoviePlayerBase* player = GxMovieGetPlayer(slot);
        if (player && player->IsPlaying()) player->SetVolume(attenuation);
    }
}

void GxApplySEVolume() {
    const GxFrontBackEnd backEnd = GxFrontBackEnd::Active();
    if (!backEnd.IsEnabled()) return;
    const GxFrontVolume volume = GxFrontSEVolume();
    // The range includes both ends and relies on the channel numbers between the two constants: a
    // channel numbered in between also gets the effects' volume.
    for (int32_t channel = kGxChannelSETrack; channel <= kGxChannelSETest; ++channel)
        backEnd.RefreshVolume(channel, volume);
}

// Voices have no single volume. Each playing track's character ID is turned into a configuration
// slot, and that slot's volume goes to the track's channel.
void GxApplyVoiceVolume() {
    const GxFrontBackEnd backEnd = GxFrontBackEnd::Active();
    if (!backEnd.IsEnabled()) return;
    const GxUserDataBase* data = GxFrontData();
    for (int32_t track = 0; track < kGxSoundTrackCount; ++track) {
        const int32_t channel = kGxChannelVoiceTrack + track;
        int32_t slot = 0;
        // The data pointer has to be tested first, because the lookup reads the track through it.
        // Without user data the tracks are passed over, but the test voice below is still
        // refreshed.
        if (!data || !backEnd.IsPlaying(channel) ||
            !GxUserConfigBase::GetCharVoiceSlot(data->m_VoiceTracks[track].m_CharID, &slot,
                                                u"GxApplyVoiceVolume"))
            continue;
        backEnd.SetVolume(channel, GxFrontSlotVolume(slot));
    }
    // A free test voice (-1) is read as slot 0 and so refreshes with that slot's volume, provided
    // the slot check passes.
    const int32_t tested = RefreshSlot(GxSoundGetFrontState().m_TestedVoice.m_Slot);
    if (GxUserConfigBase::CheckVoiceSlot(tested, u"GxApplyVoiceVolume"))
        backEnd.RefreshVolume(kGxChannelVoiceTest, GxFrontSlotVolume(tested));
}

void GxApplySystemVoiceVolume() {
    const GxFrontBackEnd backEnd = GxFrontBackEnd::Active();
    if (!backEnd.IsEnabled()) return;
    const GxFrontVolume volume = GxFrontSystemVoiceVolume();
    backEnd.RefreshVolume(kGxChannelSystemVoice, volume);
    backEnd.RefreshVolume(kGxChannelSystemVoiceTest, volume);
}

void GxApplyCharacterVoiceVolume() {
    const GxFrontBackEnd backEnd = GxFrontBackEnd::Active();
    if (!backEnd.IsEnabled()) return;
    const GxVoiceRecord* records = GxSoundGetFrontState().m_CharacterVoices;
    for (int32_t i = 0; i < kGxCharacterVoiceRecords; ++i) {
        // Record i belongs to channel kGxChannelCharacterVoice + i, so the order of the records
        // must match that of the channels.
        const int32_t slot = RefreshSlot(records[i].m_Slot);
        if (GxUserConfigBase::CheckVoiceSlot(slot, u"GxApplyCharacterVoiceVolume"))
            backEnd.RefreshVolume(kGxChannelCharacterVoice + i, GxFrontSlotVolume(slot));
    }
}
