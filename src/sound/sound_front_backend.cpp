// The sound front's way to the two back ends, its volumes and its checks.
#include <algorithm>

#include "core/core.h"
#include "core/system_config.h"
#include "foundation/log.h"
#include "sound/dsound/sound_manager.h"
#include "sound/sound_front_internal.h"
#include "sound/xaudio2/audio_manager.h"

// Copies the two flags, so one object keeps to the same back end over several calls even if the
// configuration changes. The core instance must exist by then.
GxFrontBackEnd GxFrontBackEnd::Active() {
    const GxSystemConfig& config = GxCore::GetInstance()->GetSystemConfigOrDefaults();
    GxFrontBackEnd backEnd;
    backEnd.m_Enabled = !config.m_NoSound;
    backEnd.m_Voice = config.m_UseXAudio2;
    return backEnd;
}

bool GxFrontBackEnd::IsPlaying(int32_t channel) const {
    if (!m_Enabled) return false;
    return m_Voice ? GxAudioIsPlaying(static_cast<uint32_t>(channel)) : GxSoundIsPlaying(channel);
}

// The volume carries both units: the voice back end takes the linear gain, the ring-buffer back
// end the attenuation.
bool GxFrontBackEnd::PlayStream(int32_t channel, const GxWString& name, int32_t loop, uint32_t startMs,
                                uint32_t fadeInMs, const GxFrontVolume& volume, uint32_t loopMs) const {
    if (!m_Enabled) return false;
    if (m_Voice) {
        return GxAudioPlayStream(static_cast<uint32_t>(channel), name, loop, startMs, fadeInMs,
                                 volume.m_Linear, 0, loopMs);
    }
    return GxSoundPlayStream(channel, name, loop, static_cast<int32_t>(startMs), fadeInMs,
                             volume.m_Attenuation, 0, static_cast<int32_t>(loopMs));
}

bool GxFrontBackEnd::PlayOnce(int32_t channel, const GxWString& name, const GxFrontVolume& volume) const {
    // The 0 after the name is already a back-end count, meaning no repeat after the first play. It
    // is not the front's 0, which means endless, and must not go through GxFrontLoopCount.
    return PlayStream(channel, name, 0, 0, 0, volume, 0);
}

// Takes no channel, unlike PlayStream: the back end's music call handles the cross-fade pair
// itself.
bool GxFrontBackEnd::PlayBGM(const GxWString& name, int32_t loop, uint32_t startMs, uint32_t fadeInMs,
                             const GxFrontVolume& volume, uint32_t loopMs) const {
    if (!m_Enabled) return false;
    if (m_Voice) return GxAudioPlayBGM(name, loop, startMs, fadeInMs, volume.m_Linear, 0, loopMs);
    return GxSoundPlayBGM(name, loop, static_cast<int32_t>(startMs), fadeInMs, volume.m_Attenuation, 0,
                          static_cast<int32_t>(loopMs));
}

bool GxFrontBackEnd::PlayOneShot(const GxWString& name, const GxFrontVolume& volume) const {
    if (!m_Enabled) return false;
    if (m_Voice) return GxAudioPlayOneShot(nullptr, name, 0, 0, 0, volume.m_Linear, 0);
    return GxSoundPlayOneShot(nullptr, name, 0, 0, 0, volume.m_Attenuation, 0);
}

bool GxFrontBackEnd::SetVolume(int32_t channel, const GxFrontVolume& volume) const {
    if (!m_Enabled) return false;
    if (m_Voice) return GxAudioSetVolume(static_cast<uint32_t>(channel), volume.m_Linear);
    return GxSoundSetVolume(channel, volume.m_Attenuation);
}

// An idle channel can be skipped because every play passes its own volume. With sound disabled
// IsPlaying is false, so nothing happens.
void GxFrontBackEnd::RefreshVolume(int32_t channel, const GxFrontVolume& volume) const {
    if (IsPlaying(channel)) SetVolume(channel, volume);
}

bool GxFrontBackEnd::Stop(int32_t channel) const {
    if (!m_Enabled) return false;
    return m_Voice ? GxAudioStop(static_cast<uint32_t>(channel)) : GxSoundStop(channel);
}

// False when sound is disabled; the front's stop functions drop this result and answer true.
bool GxFrontBackEnd::FadeOut(int32_t channel, uint32_t ms) const {
    if (!m_Enabled) return false;
    return m_Voice ? GxAudioFadeOut(static_cast<uint32_t>(channel), ms) : GxSoundFadeOut(channel, ms);
}

bool GxFrontBackEnd::StopBGM(uint32_t ms) const {
    if (!m_Enabled) return false;
    return m_Voice ? GxAudioStopBGM(ms) : GxSoundStopBGM(ms);
}

bool GxFrontBackEnd::StopOneShots() const {
    if (!m_Enabled) return false;
    return m_Voice ? GxAudioStopOneShots() : GxSoundStopOneShots();
}

// Stands in default settings while the core has no user configuration. The defaults are static, so
// that reference stays valid, but the other one belongs to the core: use it at once and do not
// store it.
const GxUserConfigBase& GxFrontConfig() {
    static const GxUserConfigBase kDefaults;
    const GxUserConfigBase* config = GxCore::GetInstance()->GetUserConfig();
    return config ? *config : kDefaults;
}

// May be null; each caller has to check before it reads or records a track.
GxUserDataBase* GxFrontData() {
    return GxCore::GetInstance()->GetUserData();
}

// Both units are filled in because the back end is not known here. The order, linear gain then
// attenuation, must match the fields of GxFrontVolume.
GxFrontVolume GxFrontBGMVolume() {
    const GxUserConfigBase& config = GxFrontConfig();
    return {config.GetBGMVolume(), config.GetBGMAttenuation()};
}

GxFrontVolume GxFrontBGVVolume(bool silent) {
    const GxUserConfigBase& config = GxFrontConfig();
    // The silent flag has to go to both getters, or the two back ends would differ in when they
    // mute.
    return {config.GetBGVVolume(silent), config.GetBGVAttenuation(silent)};
}

GxFrontVolume GxFrontSEVolume() {
    const GxUserConfigBase& config = GxFrontConfig();
    return {config.GetSEVolume(), config.GetSEAttenuation()};
}

GxFrontVolume GxFrontSystemVoiceVolume() {
    const GxUserConfigBase& config = GxFrontConfig();
    return {config.GetSystemVoiceVolume(), config.GetSystemVoiceAttenuation()};
}

// Takes a voice-volume slot, not a character: the voice-track functions convert with
// GetCharVoiceSlot first and give up if that fails.
GxFrontVolume GxFrontSlotVolume(int32_t slot) {
    const GxUserConfigBase& config = GxFrontConfig();
    return {config.GetVoiceSlotVolume(slot), config.GetVoiceSlotAttenuation(slot)};
}

// Callers must stop on false. Sound-effect track 4, for example, would lie outside the four
// records and land on channel 8, the effect test.
bool GxFrontCheckTrack(int32_t track, GxWStringView caller) {
    if (track >= 0 && track < GxUserDataBase::kTrackCount) return true;
    GxPrintSlightError(u"%s/トラック番号が範囲外です (%d)\n", caller, track);
    return false;
}

// Turns a number of plays into repeats after the first: 1 gives 0, 3 gives 2, and 0 or less gives
// -1 for endless.
int32_t GxFrontLoopCount(int32_t plays) {
    return plays <= 0 ? -1 : plays - 1;
}

// Negative times become 0. A plain cast would turn -1 into 4294967295 ms, a fade of about 49 days.
uint32_t GxFrontTime(int32_t ms) {
    return static_cast<uint32_t>(std::max(ms, 0));
}
