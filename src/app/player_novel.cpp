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
