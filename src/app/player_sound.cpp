#include "app/player_sound.h"

#include "sound/dsound/sound_manager.h"
#include "sound/movie/movie_manager.h"
#include "sound/sound_front.h"
#include "sound/xaudio2/audio_manager.h"

bool GxPlayerSound::AudioInit() {
    return GxAudioInit(false);
}

bool GxPlayerSound::SoundInit(GxWindowHandle window) {
    return GxSoundInit(window, false);
}

bool GxPlayerSound::MovieInit() {
    return GxMovieInit();
}

void GxPlayerSound::AudioUpdate() {
    GxAudioUpdate();
}

void GxPlayerSound::SoundUpdate() {
    GxSoundUpdate();
}

void GxPlayerSound::AudioUpdate3D() {
    GxAudioUpdate3D();
}

void GxPlayerSound::SoundUpdate3D() {
    GxSoundUpdate3D();
}

void GxPlayerSound::MovieUpdateAll() {
    GxMovieUpdateAll();
}

bool GxPlayerSound::ChangesByItself() {
    return GxAudioUpdateHasWork() || GxSoundUpdateHasWork() || GxMovieAnyOpen();
}

void GxPlayerSound::ResetFrontGlobals() {
    GxResetCharacterVoiceTable();
    GxSoundGetFrontState().m_TestedVoice = GxVoiceRecord{};
}

void GxPlayerSound::SoundTerm() {
    GxSoundTerm();
}

void GxPlayerSound::AudioTerm() {
    GxAudioTerm();
}

void GxPlayerSound::MovieTerm() {
    GxMovieTerm();
}
