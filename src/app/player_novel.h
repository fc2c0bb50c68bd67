// How gxplayer lends the novel module (novel/vyn_services.h) the game data of
// the save-data library and the sound front:
//   GxPlayerNovelGameData - the story state of the core's game data record
//   GxPlayerNovelSound    - the sound front's music, voices and effects
#pragma once

#include "novel/vyn_services.h"

class GxPlayerNovelGameData final : public VynGameDataBase {
public:
    GxUserDataHolds GetHolds() const override;
    void SetHolds(const GxUserDataHolds& holds) override;
    bool IsSelecting() const override;
    bool IsWindowHiddenByCommand() const override;
    void SetWindowHiddenByCommand(bool hidden) override;
    bool IsReplayMode() const override;
    void SetRestoreSequence(const GxWString& name) override;
    void GetNameWindowPos(bool withFace, int32_t* x, int32_t* y) const override;
    void ClearSpeaker() override;
    bool WriteGameData(bool binary, const GxWString& path) override;
    int32_t GetMessageLogCount() const override;
    bool GetMessageLog(int32_t index, VynLogEntry* entry) const override;
};

class GxPlayerNovelSound final : public VynSoundBase {
public:
    bool IsBGMPlaying() override;
    bool IsBGVPlaying() override;
    bool IsSEPlaying() override;
    bool IsVoicePlaying() override;
    void StopBGM(int32_t fadeMilliseconds) override;
    void StopBGV(int32_t fadeMilliseconds) override;
    void StopAllSETracks() override;
    void StopAllVoiceTracks() override;
    void FadeOutVoiceTracks(int32_t fadeMilliseconds) override;
    bool ReplayVoiceTrack(int32_t track) override;
    void StopAllMovies() override;
    void PlayVoiceTrackUnrecorded(int32_t track, int32_t charID, const GxWString& path) override;
};
