// The ring-buffer sound back end behind the sound front: free functions over
// global state that start and stop the sound device, own the fixed player
// pools (16 static players, 32 stream players by channel, up to 16 one-shot
// players), run the update of every fourth main-loop pass, and perform the
// front's operations on a stream channel or on the one-shot list. Volumes are
// attenuations in hundredths of a decibel (0 full, -6400 silent for the
// players); times are milliseconds; loop counts are further passes (0 once,
// negative without end). Every operation answers false while the back end is
// not started. Main thread only.
//   GxSoundInit, GxSoundTerm, GxSoundUpdate, GxSoundUpdate3D, GxSoundIsPlaying,
//   GxSoundPlayOneShot, GxSoundPlayStream, GxSoundPlayBGM, GxSoundSetVolume,
//   GxSoundStop, GxSoundFadeOut, GxSoundStopBGM, GxSoundStopOneShots,
//   GxSoundGetCache, GxSoundGetStreamPlayer
#pragma once

#include <cstdint>

#include "platform/gpu/gpu_types.h"
#include "platform/sys/wide_string.h"

class GxSoundCache;
class GxSoundPlayerStream;

inline constexpr int32_t kGxSoundStreamChannels = 32;
inline constexpr int32_t kGxSoundStaticPlayers = 16;
inline constexpr int32_t kGxSoundMaxOneShots = 16;

// Opens the sound device on the installed mixer, reports it to the device log
// and sets it up; true when the back end is ready. The positional path is
// built but the game starts it off.
bool GxSoundInit(GxWindowHandle window, bool use3D);
// Stops every player, lets go of the device and empties the cache; the back
// end is not ready afterwards.
void GxSoundTerm();
// Steps the fades of every player and deletes the one-shots that ended.
bool GxSoundUpdate();
// Hands the listener's and the players' positions to the device (only when
// started with 3D).
bool GxSoundUpdate3D();
// Whether the next update has work of its own: a fade runs or a one-shot plays.
bool GxSoundUpdateHasWork();

bool GxSoundIsPlaying(int32_t channel);
// Plays a sound through the cache on a new one-shot player; `serial` (may be
// null) gets the player's number. Refused when 16 one-shots are alive or the
// same sound was used less than 4 ms ago.
bool GxSoundPlayOneShot(uint32_t* serial, const GxWString& name, int32_t loop, int32_t startMs,
                        uint32_t fadeInMs, int32_t volume, int32_t pan);
// The channel's player streams the file.
bool GxSoundPlayStream(int32_t channel, const GxWString& name, int32_t loop, int32_t startMs,
                       uint32_t fadeInMs, int32_t volume, int32_t pan, int32_t loopMs);
// Plays on whichever of channels 0 and 1 is free, fading the other one out
// over the fade-in time (a cross-fade).
bool GxSoundPlayBGM(const GxWString& name, int32_t loop, int32_t startMs, uint32_t fadeInMs, int32_t volume,
                    int32_t pan, int32_t loopMs);
// Respects a running fade (see GxSoundPlayerBase::SetVolume).
bool GxSoundSetVolume(int32_t channel, int32_t volume);
bool GxSoundStop(int32_t channel);
// 0 stops at once.
bool GxSoundFadeOut(int32_t channel, uint32_t ms);
// Fades out each of channels 0 and 1 that plays.
bool GxSoundStopBGM(uint32_t ms);
// Deletes every one-shot player.
bool GxSoundStopOneShots();

// The back end's own cache of decoded sounds.
GxSoundCache& GxSoundGetCache();
// The channel's player; null for a channel outside 0..31.
GxSoundPlayerStream* GxSoundGetStreamPlayer(int32_t channel);
