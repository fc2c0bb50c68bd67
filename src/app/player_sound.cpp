/*
 * Forwards the core's sound calls to the free functions of the voice, ring-buffer and movie
 * libraries. The class has no fields, so what is open or playing lives in those libraries, and two
 * GxPlayerSound objects would act on the same sound.
 */
#include "app/player_sound.h"

#include "platform/audio/mixer.h"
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
    // One source is enough: an open movie gives true even when neither back end has work.
    return GxAudioUpdateHasWork() || GxSoundUpdateHasWork() || GxMovieAnyOpen();
}

int32_t GxPlayerSound::SuspendIdleOutput() {
    // Two seconds of silence: voices that follow each other closely (a line
    // and the next click) keep the device open and start without delay.
    constexpr uint32_t kIdleMs = 2000;
    return GxSysAudioGetMixer().SuspendIfIdle(kIdleMs);
}

void GxPlayerSound::ResetFrontGlobals() {
    GxResetCharacterVoiceTable();
    // A default record holds an empty string, false, -1 and 0, so its third field does not become
    // zero.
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
