// The sound front: the free functions through which the rest of the program
// makes sound. Each maps a game sound onto one of the 32 stream channels of
// the chosen back end (or onto a one-shot player), takes its volume from the
// user settings and the core's two runtime factors, and records in the game
// data (GxUserDataBase) what a saved game must resume. The back end is
// chosen anew on every call from the system configuration's flags: sound
// disabled wins, else the voice back end or the ring-buffer back end. With
// sound disabled every function still updates the records; plays and stops
// answer true, the queries false. Main thread only.
//
// Channels:
//   0, 1    music cross-fade pair        10-13  voice tracks 0-3
//   2       background voice (BGV)       14     voice test
//   3       second BGV channel (silent)  15     system voice
//   4-7     sound-effect tracks 0-3      16     system-voice test
//   8       sound-effect test            17-24  character voices (records 0-7)
//   9       free                         25     ninth character-voice record
//                                        26-31  free
// Loop counts are numbers of plays (0 endless); times are milliseconds.
// Track, slot, character and UI-sound arguments outside their ranges are
// reported as slight errors and answered with false.
//   GxVoiceRecord, GxSoundFrontState, GxSoundGetFrontState,
//   GxPlayBGM ... GxIsVoicePlaying             (sound_front.cpp: tracks, stops, queries)
//   GxPlaySystemVoice, GxPlaySystemSound,
//   GxPlayCharacterVoice, the tests, GxPlaySE  (sound_front_voice.cpp)
//   GxApplyBGMVolume ... GxApplyCharacterVoiceVolume (sound_front_volume.cpp)
#pragma once

#include <cstdint>

#include "platform/sys/wide_string.h"

inline constexpr int32_t kGxSoundTrackCount = 4;
inline constexpr int32_t kGxCharacterVoiceRecords = 9;
inline constexpr int32_t kGxSystemSoundCount = 11;

// A character voice in its channel, or the voice of the settings' test.
struct GxVoiceRecord {
    GxWString m_FileName;
    bool m_Playing = false;
    int32_t m_Slot = -1;       // voice-volume slot; -1 free
    uint32_t m_StartTime = 0;  // clock milliseconds of the start (kept, never read)

    bool operator==(const GxVoiceRecord&) const = default;
};

// What the front keeps of its own: record i of the character-voice table
// belongs to channel 17 + i (records 0-7 are assigned, record 8 only ever
// cleared), and the voice the settings scene tests.
struct GxSoundFrontState {
    GxVoiceRecord m_CharacterVoices[kGxCharacterVoiceRecords];
    GxVoiceRecord m_TestedVoice;
};

GxSoundFrontState& GxSoundGetFrontState();

// Clears the nine character-voice records (set-up and shut-down).
void GxResetCharacterVoiceTable();

// --- recorded tracks ---

// Skips (true) when skipIfSame is set and the name equals the recorded music
// exactly; else records and cross-fades over fadeInTime on channels 0/1.
bool GxPlayBGM(const GxWString& name, int32_t loop, uint32_t startSeekPosTime, int32_t fadeInTime,
               uint32_t loopPosTime, bool skipIfSame);
bool GxPlayBGV(const GxWString& name, int32_t loop, uint32_t startSeekPosTime, int32_t fadeInTime,
               uint32_t loopPosTime);
bool GxPlaySETrack(int32_t track, const GxWString& name, int32_t loop, uint32_t startSeekPosTime,
                   int32_t fadeInTime, uint32_t loopPosTime);
// Records the voice with its character; stops the track's channel; plays it
// once unless recordOnly.
bool GxPlayVoiceTrack(int32_t track, int32_t charID, const GxWString& name, bool recordOnly);
// Plays the track's recorded voice once; false when none is recorded.
bool GxReplayVoiceTrack(int32_t track);
bool GxPlayVoiceTrackUnrecorded(int32_t track, int32_t charID, const GxWString& name);

bool GxStopBGM(int32_t fadeOutTime);
bool GxStopBGV(int32_t fadeOutTime);
bool GxStopSETrack(int32_t track, int32_t fadeOutTime);
bool GxStopAllSETracks();
bool GxStopVoiceTrack(int32_t track);
bool GxStopAllVoiceTracks();
// Fades channels 10-13 out; the records stay.
bool GxFadeOutVoiceTracks(int32_t fadeOutTime);

bool GxIsBGMPlaying();
bool GxIsBGVPlaying();
bool GxIsSEPlaying();
bool GxIsVoicePlaying();

// --- voices, UI sounds and one-shots (sound_front_voice.cpp) ---

// A random one of the system voices of this kind among the characters whose
// switch is on; false for kind 0, with system voices off, or when there is none.
bool GxPlaySystemVoice(int32_t systemVoiceID);
bool GxStopSystemVoice(int32_t fadeOutTime);
// UI sound soundIndex (0-10, -1 none) of the system configuration as a
// one-shot, with the system voice of systemVoiceID; index 0 (push) first
// fades the system voice out over 200 ms.
bool GxPlaySystemSound(int32_t soundIndex, int32_t systemVoiceID);
// A voice of a voice-volume slot on one of channels 17-24: the slot's own
// channel when the table has it, else a free one; false when all play.
bool GxPlayCharacterVoice(int32_t slot, const GxWString& name);
// Stops channels 17-24 and clears the table.
bool GxStopCharacterVoices();
bool GxPlaySE(const GxWString& name);
bool GxStopAllOneShotSE();
// The settings scene's tests: an effect (channel 8), a voice of a slot (14),
// a system voice (16); GxStopTestSounds stops 3, 8, 14, 16 and 25.
bool GxPlayTestSE(const GxWString& name);
bool GxPlayTestVoice(int32_t slot, const GxWString& name);
bool GxPlayTestSystemVoice(const GxWString& name);
bool GxStopTestSounds();

// --- volume refreshes after a change of the settings or the factors (sound_front_volume.cpp) ---

void GxApplyBGMVolume();
// silent: the background voice at silence (while a voice plays).
void GxApplyBGVVolume(bool silent);
// Every playing movie at the movie volume (an attenuation on either back end).
void GxApplyMovieVolume();
void GxApplySEVolume();
void GxApplyVoiceVolume();
void GxApplySystemVoiceVolume();
void GxApplyCharacterVoiceVolume();
