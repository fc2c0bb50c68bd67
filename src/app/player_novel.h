// How gxplayer lends the novel module (novel/vyn_services.h) the game data of
// the save-data library and the sound front:
//   GxPlayerNovelGameData - the story state of the core's game data record
//   GxPlayerNovelPerman   - the read lines and taken choices of the permanent data
//   GxPlayerNovelSound    - the sound front's music, voices and effects
#pragma once

#include "novel/vyn_services.h"

// Declares no fields, so several of these objects act on the same record: a speaker set through
// one is read back through another. The record belongs to the core and may be absent at any call.
class GxPlayerNovelGameData final : public VynGameDataBase {
public:
    GxUserDataHolds GetHolds() const override;
    void SetHolds(const GxUserDataHolds& holds) override;
    bool IsSelecting() const override;
    bool IsWindowHiddenByCommand() const override;
    bool IsReplayMode() const override;
    void SetRestoreSequence(const GxWString& name) override;
    // Both pointers must be valid once there is a record. Without one neither is written, so give
    // both variables a value before the call.
    void GetNameWindowPos(bool withFace, int32_t* x, int32_t* y) const override;
    void ClearSpeaker() override;
    bool WriteGameData(bool binary, const GxWString& path) override;
    void SetSpeaker(const GxWString& name, const GxWString& syncName) override;
    GxWString GetSpeakerName() const override;
    GxWString GetSpeakerSyncName() const override;
    int32_t GetNameIdentifyMode() const override;
    void SetNameIdentifyMode(int32_t mode) override;
    bool IsIgnoreKinsoku() const override;
    int32_t GetFaceSyncMode() const override;
    void SetFaceSyncMode(int32_t mode) override;
    void SetWindowHiddenByCommand(bool hidden) override;
    // Here a null pointer is allowed and means that this coordinate stays as it is.
    void SetNameWindowPos(bool withFace, const int32_t* x, const int32_t* y) override;
    void AddMessageLog(const GxWString& name, const GxWString& message, bool ignoreKinsoku,
                       bool disableAutoNewline) override;
    void AddUserNotice(const GxWString& text, const GxWString& iconName, int32_t iconAlign,
                       uint32_t argb) override;
    // The list is as long as the record's slot list, not as the number of choices on show.
    std::vector<VynSelectItem> GetSelectMenuItems() const override;
    GxWString GetSelectHash() const override;
    void SetSelectState(bool selecting, int32_t lastSelectNum) override;
    void ResetSelectMenu() override;
    void SetSelectMenuItems(const std::vector<VynSelectItem>& items) override;
    void SetSelectHash(const GxWString& hash) override;
    void SetCancelSelectNum(int32_t item) override;
    int32_t GetLastSelectNum() const override;
    int32_t GetMessageLogCount() const override;
    // Returns false for an index out of range or without a record, and then leaves the entry
    // untouched; otherwise the entry must be a valid pointer.
    bool GetMessageLog(int32_t index, VynLogEntry* entry) const override;
};

// Works on the permanent record alone, which is looked up apart from the game data: either can be
// missing while the other still answers.
class GxPlayerNovelPerman final : public VynPermanentDataBase {
public:
    bool IsReadMessageFlag(const GxWString& script, int32_t bit) const override;
    // There is no counterpart that clears a single flag in this interface.
    void SetReadMessageFlag(const GxWString& script, int32_t bit) override;
    bool IsSelectedMenuFlag(const GxWString& key, int32_t item) const override;
    void SetSelectedMenuFlag(const GxWString& key, int32_t item) override;
};

// Keeps no handle to what is playing. Tracks are named by number and the number is passed on
// unchecked, so the range is the sound front's matter. The boolean results are the front's own
// answers.
class GxPlayerNovelSound final : public VynSoundBase {
public:
    bool IsBGMPlaying() override;
    bool IsBGVPlaying() override;
    bool IsSEPlaying() override;
    bool IsVoicePlaying() override;
    // The fade time is in milliseconds, and goes to the front as given.
    void StopBGM(int32_t fadeMilliseconds) override;
    void StopBGV(int32_t fadeMilliseconds) override;
    void StopAllSETracks() override;
    void StopAllVoiceTracks() override;
    void FadeOutVoiceTracks(int32_t fadeMilliseconds) override;
    bool ReplayVoiceTrack(int32_t track) override;
    void StopAllMovies() override;
    bool PlayBGM(const GxWString& path, int32_t loop, uint32_t start, int32_t fadeIn, uint32_t loopPos,
                 bool skipIfSame) override;
    bool PlayBGV(const GxWString& path, int32_t loop, uint32_t start, int32_t fadeIn,
                 uint32_t loopPos) override;
    bool PlaySETrack(int32_t track, const GxWString& path, int32_t loop, uint32_t start, int32_t fadeIn,
                     uint32_t loopPos) override;
    void StopSETrack(int32_t track, int32_t fadeOut) override;
    // The track comes before the character ID. Both are int32_t, so the compiler does not notice
    // if they are swapped.
    bool PlayVoiceTrack(int32_t track, int32_t charID, const GxWString& path, bool recordOnly) override;
    void StopVoiceTrack(int32_t track) override;
    void PlayVoiceTrackUnrecorded(int32_t track, int32_t charID, const GxWString& path) override;
};
