#include "app/player_novel.h"

#include "core/core.h"
#include "scenes/savedata/user_data.h"
#include "sound/movie/movie_manager.h"
#include "sound/sound_front.h"

namespace {

// The core's game data record; null before the set-up made it.
GxUserData* GameData() {
    return dynamic_cast<GxUserData*>(GxCore::GetInstance()->GetUserData());
}

}  // namespace

GxUserDataHolds GxPlayerNovelGameData::GetHolds() const {
    const GxUserData* data = GameData();
    return data ? data->m_Holds : GxUserDataHolds();
}

void GxPlayerNovelGameData::SetHolds(const GxUserDataHolds& holds) {
    if (GxUserData* data = GameData()) data->m_Holds = holds;
}

bool GxPlayerNovelGameData::IsSelecting() const {
    const GxUserData* data = GameData();
    return data && data->m_IsSelecting;
}

bool GxPlayerNovelGameData::IsWindowHiddenByCommand() const {
    const GxUserData* data = GameData();
    return data && data->m_HideWindowByCommandFlag;
}

void GxPlayerNovelGameData::SetWindowHiddenByCommand(bool hidden) {
    if (GxUserData* data = GameData()) data->m_HideWindowByCommandFlag = hidden;
}

bool GxPlayerNovelGameData::IsReplayMode() const {
    const GxUserData* data = GameData();
    return data && data->m_ReplayMode;
}

void GxPlayerNovelGameData::SetRestoreSequence(const GxWString& name) {
    if (GxUserData* data = GameData()) data->m_RestoreSequence = name;
}

void GxPlayerNovelGameData::GetNameWindowPos(bool withFace, int32_t* x, int32_t* y) const {
    const GxUserData* data = GameData();
    if (!data) return;
    *x = withFace ? data->m_NamewinPos_WithfaceX : data->m_NamewinPos_NofaceX;
    *y = withFace ? data->m_NamewinPos_WithfaceY : data->m_NamewinPos_NofaceY;
}

void GxPlayerNovelGameData::ClearSpeaker() {
    GxUserData* data = GameData();
    if (!data) return;
    data->m_MessageCharName.clear();
    data->m_MessageSyncLayerName.clear();
}

bool GxPlayerNovelGameData::WriteGameData(bool binary, const GxWString& path) {
    GxUserData* data = GameData();
    return data && data->Write(binary, path);
}

int32_t GxPlayerNovelGameData::GetMessageLogCount() const {
    const GxUserData* data = GameData();
    return data ? static_cast<int32_t>(data->m_MessageLog.size()) : 0;
}

bool GxPlayerNovelGameData::GetMessageLog(int32_t index, VynLogEntry* entry) const {
    const GxUserData* data = GameData();
    if (!data || index < 0 || index >= static_cast<int32_t>(data->m_MessageLog.size())) return false;
    const GxMessageLogElement& element = data->m_MessageLog[static_cast<size_t>(index)];
    entry->m_Name = element.m_Name;
    entry->m_Message = element.m_Message;
    entry->m_IgnoreKinsoku = element.m_IgnoreKinsoku;
    entry->m_DisenableAutoNewline = element.m_DisenableAutoNewline;
    for (int32_t track = 0; track < VynLogEntry::kVoiceCount; ++track) {
        entry->m_VoiceFileName[track] = element.m_VoiceFileName[track];
        entry->m_VoiceCharID[track] = element.m_VoiceCharID[track];
    }
    return true;
}

bool GxPlayerNovelSound::IsBGMPlaying() {
    return GxIsBGMPlaying();
}

bool GxPlayerNovelSound::IsBGVPlaying() {
    return GxIsBGVPlaying();
}

bool GxPlayerNovelSound::IsSEPlaying() {
    return GxIsSEPlaying();
}

bool GxPlayerNovelSound::IsVoicePlaying() {
    return GxIsVoicePlaying();
}

void GxPlayerNovelSound::StopBGM(int32_t fadeMilliseconds) {
    GxStopBGM(fadeMilliseconds);
}

void GxPlayerNovelSound::StopBGV(int32_t fadeMilliseconds) {
    GxStopBGV(fadeMilliseconds);
}

void GxPlayerNovelSound::StopAllSETracks() {
    GxStopAllSETracks();
}

void GxPlayerNovelSound::StopAllVoiceTracks() {
    GxStopAllVoiceTracks();
}

void GxPlayerNovelSound::FadeOutVoiceTracks(int32_t fadeMilliseconds) {
    GxFadeOutVoiceTracks(fadeMilliseconds);
}

bool GxPlayerNovelSound::ReplayVoiceTrack(int32_t track) {
    return GxReplayVoiceTrack(track);
}

void GxPlayerNovelSound::StopAllMovies() {
    GxMovieStopAll();
}

void GxPlayerNovelSound::PlayVoiceTrackUnrecorded(int32_t track, int32_t charID, const GxWString& path) {
    GxPlayVoiceTrackUnrecorded(track, charID, path);
}
