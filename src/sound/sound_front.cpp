// The sound front's recorded tracks (music, background voice, sound-effect
// and voice tracks), their stops and the queries.
#include "sound/sound_front.h"

#include "sound/sound_front_internal.h"

namespace {

// The fields a play records; the speaking character stays.
void Record(GxSoundTrackState* track, const GxWString& name, int32_t loop, uint32_t start, int32_t fadeIn,
            uint32_t loopPos) {
    // Null means there is no game data; the sound is still played, just not recorded.
    if (!track) return;
    track->m_FileName = name;
    track->m_Loop = loop;
    track->m_StartSeekPosTime = start;
    track->m_LoopPosTime = loopPos;
    track->m_FadeInTime = fadeIn;
}

void Clear(GxSoundTrackState* track) {
    if (track) track->Clear();
}

// Null while the core has no game data. The pointer leads into that data, so fetch it for each
// call and do not keep it.
GxSoundTrackState* BGMRecord() {
    GxUserDataBase* data = GxFrontData();
    return data ? &data->m_BGMTrack : nullptr;
}

GxSoundTrackState* BGVRecord() {
    GxUserDataBase* data = GxFrontData();
    return data ? &data->m_BGVTrack : nullptr;
}

// The index is not checked here: callers pass it through GxFrontCheckTrack first or loop below
// kGxSoundTrackCount.
GxSoundTrackState* SERecord(int32_t track) {
    GxUserDataBase* data = GxFrontData();
    return data ? &data->m_SETracks[track] : nullptr;
}

GxSoundTrackState* VoiceRecord(int32_t track) {
    GxUserDataBase* data = GxFrontData();
    return data ? &data->m_VoiceTracks[track] : nullptr;
}

// Both ends of the range count. One back end is chosen for the whole scan, and with sound disabled
// it reports every channel as not playing.
bool AnyPlays(int32_t first, int32_t last) {
    const GxFrontBackEnd backEnd = GxFrontBackEnd::Active();
    for (int32_t channel = first; channel <= last; ++channel) {
        if (backEnd.IsPlaying(channel)) return true;
    }
    return false;
}

}  // namespace

bool GxPlayBGM(const GxWString& name, int32_t loop, uint32_t startSeekPosTime, int32_t fadeInTime,
               uint32_t loopPosTime, bool skipIfSame) {
    GxSoundTrackState* record = BGMRecord();
    // Must run before Record overwrites the name. Only the name is compared, so a skipped call
    // leaves the recorded loop, seek and fade values as they were, even if the new ones differ.
    if (skipIfSame && record && record->m_FileName == name) return true;
    Record(record, name, loop, startSeekPosTime, fadeInTime, loopPosTime);
    const GxFrontBackEnd backEnd = GxFrontBackEnd::Active();
    // Answered here because the back end's own play returns false when sound is disabled.
    if (!backEnd.IsEnabled()) return true;
    return backEnd.PlayBGM(name, GxFrontLoopCount(loop), startSeekPosTime, GxFrontTime(fadeInTime),
                           GxFrontBGMVolume(), loopPosTime);
}

bool GxPlayBGV(const GxWString& name, int32_t loop, uint32_t startSeekPosTime, int32_t fadeInTime,
               uint32_t loopPosTime) {
    Record(BGVRecord(), name, loop, startSeekPosTime, fadeInTime, loopPosTime);
    const GxFrontBackEnd backEnd = GxFrontBackEnd::Active();
    if (!backEnd.IsEnabled()) return true;
    // The record keeps the number of plays as given, while the back end gets the converted count:
    // 3 plays are recorded as 3 and passed on as 2.
    return backEnd.PlayStream(kGxChannelBGV, name, GxFrontLoopCount(loop), startSeekPosTime,
                              GxFrontTime(fadeInTime), GxFrontBGVVolume(false), loopPosTime);
}

bool GxPlaySETrack(int32_t track, const GxWString& name, int32_t loop, uint32_t startSeekPosTime,
                   int32_t fadeInTime, uint32_t loopPosTime) {
    if (!GxFrontCheckTrack(track, u"GxPlaySETrack")) return false;
    Record(SERecord(track), name, loop, startSeekPosTime, fadeInTime, loopPosTime);
    const GxFrontBackEnd backEnd = GxFrontBackEnd::Active();
    if (!backEnd.IsEnabled()) return true;
    const int32_t channel = kGxChannelSETrack + track;
    // Stopping first means that a play which then fails leaves the track silent, not sounding the
    // old effect under the new record.
    backEnd.Stop(channel);
    return backEnd.PlayStream(channel, name, GxFrontLoopCount(loop), startSeekPosTime,
                              GxFrontTime(fadeInTime), GxFrontSEVolume(), loopPosTime);
}

// Both checks come before any change, so a bad track or character leaves the record and the
// channel as they were.
bool GxPlayVoiceTrack(int32_t track, int32_t charID, const GxWString& name, bool recordOnly) {
    int32_t slot = 0;
    if (!GxFrontCheckTrack(track, u"GxPlayVoiceTrack") ||
        !GxUserConfigBase::GetCharVoiceSlot(charID, &slot, u"GxPlayVoiceTrack"))
        return false;
    if (GxSoundTrackState* record = VoiceRecord(track)) {
        Record(record, name, 1, 0, 0, 0);
        // Record does not touch the character, and GxReplayVoiceTrack needs it to find the volume
        // slot.
        record->m_CharID = charID;
    }
    const GxFrontBackEnd backEnd = GxFrontBackEnd::Active();
    if (!backEnd.IsEnabled()) return true;
    const int32_t channel = kGxChannelVoiceTrack + track;
    // Comes before the recordOnly exit: a record-only call also silences the track's previous
    // voice, and GxReplayVoiceTrack can play the new one later.
    backEnd.Stop(channel);
    if (recordOnly) return true;
    return backEnd.PlayOnce(channel, name, GxFrontSlotVolume(slot));
}

bool GxReplayVoiceTrack(int32_t track) {
    if (!GxFrontCheckTrack(track, u"GxReplayVoiceTrack")) return false;
    const GxFrontBackEnd backEnd = GxFrontBackEnd::Active();
    // With sound disabled the answer is true even if the track has no recorded voice.
    if (!backEnd.IsEnabled()) return true;
    const GxSoundTrackState* record = VoiceRecord(track);
    if (!record || record->m_FileName.empty()) return false;
    int32_t slot = 0;
    // The slot is looked up again from the recorded character, so the replay uses the volume set
    // now, not the one at the first play.
    if (!GxUserConfigBase::GetCharVoiceSlot(record->m_CharID, &slot, u"GxReplayVoiceTrack")) return false;
    return backEnd.PlayOnce(kGxChannelVoiceTrack + track, record->m_FileName, GxFrontSlotVolume(slot));
}

// Leaves the track's record alone, so a later GxReplayVoiceTrack plays the voice recorded before,
// not this one. Unlike GxPlayVoiceTrack it does not stop the channel itself first.
bool GxPlayVoiceTrackUnrecorded(int32_t track, int32_t charID, const GxWString& name) {
    int32_t slot = 0;
    if (!GxFrontCheckTrack(track, u"GxPlayVoiceTrackUnrecorded") ||
        !GxUserConfigBase::GetCharVoiceSlot(charID, &slot, u"GxPlayVoiceTrackUnrecorded"))
        return false;
    const GxFrontBackEnd backEnd = GxFrontBackEnd::Active();
    if (!backEnd.IsEnabled()) return true;
    return backEnd.PlayOnce(kGxChannelVoiceTrack + track, name, GxFrontSlotVolume(slot));
}

bool GxStopBGM(int32_t fadeOutTime) {
    // The record goes at once, not when the fade ends, so a game saved during the fade does not
    // resume this music.
    Clear(BGMRecord());
    GxFrontBackEnd::Active().StopBGM(GxFrontTime(fadeOutTime));
    return true;
}

bool GxStopBGV(int32_t fadeOutTime) {
    Clear(BGVRecord());
    GxFrontBackEnd::Active().FadeOut(kGxChannelBGV, GxFrontTime(fadeOutTime));
    return true;
}

bool GxStopSETrack(int32_t track, int32_t fadeOutTime) {
    if (!GxFrontCheckTrack(track, u"GxStopSETrack")) return false;
    Clear(SERecord(track));
    GxFrontBackEnd::Active().FadeOut(kGxChannelSETrack + track, GxFrontTime(fadeOutTime));
    return true;
}

bool GxStopAllSETracks() {
    const GxFrontBackEnd backEnd = GxFrontBackEnd::Active();
    // kGxSoundTrackCount must agree with GxUserDataBase::kTrackCount, the limit GxFrontCheckTrack
    // uses; otherwise the stop-all loops and the single-track calls cover different tracks.
    for (int32_t track = 0; track < kGxSoundTrackCount; ++track) {
        Clear(SERecord(track));
        backEnd.FadeOut(kGxChannelSETrack + track, 0);
    }
    return true;
}

bool GxStopVoiceTrack(int32_t track) {
    // Must return before the record is indexed and the channel number is formed from the track.
    if (!GxFrontCheckTrack(track, u"GxStopVoiceTrack")) return false;
    Clear(VoiceRecord(track));
    GxFrontBackEnd::Active().FadeOut(kGxChannelVoiceTrack + track, 0);
    return true;
}

bool GxStopAllVoiceTracks() {
    const GxFrontBackEnd backEnd = GxFrontBackEnd::Active();
    for (int32_t track = 0; track < kGxSoundTrackCount; ++track) {
        Clear(VoiceRecord(track));
        backEnd.FadeOut(kGxChannelVoiceTrack + track, 0);
    }
    return true;
}

// As the records stay, GxReplayVoiceTrack can bring a faded voice back.
bool GxFadeOutVoiceTracks(int32_t fadeOutTime) {
    const GxFrontBackEnd backEnd = GxFrontBackEnd::Active();
    for (int32_t track = 0; track < kGxSoundTrackCount; ++track)
        backEnd.FadeOut(kGxChannelVoiceTrack + track, GxFrontTime(fadeOutTime));
    return true;
}

bool GxIsBGMPlaying() {
    // Either channel of the cross-fade pair is enough, so music still fading out counts while its
    // channel plays.
    return AnyPlays(0, 1);
}

bool GxIsBGVPlaying() {
    return AnyPlays(kGxChannelBGV, kGxChannelBGV2);
}

bool GxIsSEPlaying() {
    // Channels 4 to 8, so the settings' test effect counts too; one-shots have no channel and do
    // not.
    return AnyPlays(kGxChannelSETrack, kGxChannelSETest);
}

bool GxIsVoicePlaying() {
    // Channels 10 to 14: the voice tracks and the voice test. System voices and character voices
    // lie above and are not counted.
    return AnyPlays(kGxChannelVoiceTrack, kGxChannelVoiceTest);
}
