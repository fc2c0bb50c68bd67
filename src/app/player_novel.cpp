/*
 * Hands the novel module's story, permanent-data and sound calls on to the core's two save-data
 * records and to the sound and movie functions. The adapters keep no state: a call that needs a
 * record looks it up again through GxPlayerGameData or GxPlayerPerman, so a record replaced in the
 * core is used from the next call on. Without a record, writes are dropped and value-returning
 * reads give false, zero or an empty or default value, so a caller cannot tell a missing record
 * from one that holds that value. Sound calls need no record and pass their arguments and results
 * through unchanged.
 */
#include "app/player_novel.h"

#include <algorithm>

#include "app/player_novel_internal.h"
#include "core/core.h"
#include "scenes/system/seq_system.h"
#include "sound/movie/movie_manager.h"
#include "sound/sound_front.h"

// The holds come back as a copy. To change one of them, a caller reads the set here, edits it and
// hands the whole set back through SetHolds, which replaces them all.
GxUserDataHolds GxPlayerNovelGameData::GetHolds() const {
    const GxUserData* data = GxPlayerGameData();
    return data ? data->m_Holds : GxUserDataHolds();
}

void GxPlayerNovelGameData::SetHolds(const GxUserDataHolds& holds) {
    if (GxUserData* data = GxPlayerGameData()) data->m_Holds = holds;
}

// Reads the flag that SetSelectState writes and ResetSelectMenu clears.
bool GxPlayerNovelGameData::IsSelecting() const {
    const GxUserData* data = GxPlayerGameData();
    return data && data->m_IsSelecting;
}

bool GxPlayerNovelGameData::IsWindowHiddenByCommand() const {
    const GxUserData* data = GxPlayerGameData();
    return data && data->m_HideWindowByCommandFlag;
}

bool GxPlayerNovelGameData::IsReplayMode() const {
    const GxUserData* data = GxPlayerGameData();
    return data && data->m_ReplayMode;
}

// Only stores the name in the record; no sequence is started or looked up here.
void GxPlayerNovelGameData::SetRestoreSequence(const GxWString& name) {
    if (GxUserData* data = GxPlayerGameData()) data->m_RestoreSequence = name;
}

// The record keeps two separate positions, and withFace picks the one used for both axes. A
// position set with withFace true is therefore not seen by a read with false.
void GxPlayerNovelGameData::GetNameWindowPos(bool withFace, int32_t* x, int32_t* y) const {
    const GxUserData* data = GxPlayerGameData();
    if (!data) return;
    *x = withFace ? data->m_NamewinPos_WithfaceX : data->m_NamewinPos_NofaceX;
    *y = withFace ? data->m_NamewinPos_WithfaceY : data->m_NamewinPos_NofaceY;
}

// Empties both strings that SetSpeaker fills, so a sync name cannot stay behind from the previous
// speaker.
void GxPlayerNovelGameData::ClearSpeaker() {
    GxUserData* data = GxPlayerGameData();
    if (!data) return;
    data->m_MessageCharName.clear();
    data->m_MessageSyncLayerName.clear();
}

// False means either that there is no record or that its Write failed; the caller gets no hint
// which.
bool GxPlayerNovelGameData::WriteGameData(bool binary, const GxWString& path) {
    GxUserData* data = GxPlayerGameData();
    return data && data->Write(binary, path);
}

void GxPlayerNovelGameData::SetSpeaker(const GxWString& name, const GxWString& syncName) {
    GxUserData* data = GxPlayerGameData();
    if (!data) return;
    data->m_MessageCharName = name;
    data->m_MessageSyncLayerName = syncName;
}

GxWString GxPlayerNovelGameData::GetSpeakerName() const {
    const GxUserData* data = GxPlayerGameData();
    return data ? data->m_MessageCharName : GxWString();
}

GxWString GxPlayerNovelGameData::GetSpeakerSyncName() const {
    const GxUserData* data = GxPlayerGameData();
    return data ? data->m_MessageSyncLayerName : GxWString();
}

int32_t GxPlayerNovelGameData::GetNameIdentifyMode() const {
    const GxUserData* data = GxPlayerGameData();
    return data ? data->m_NameIdentifyMode : 0;
}

void GxPlayerNovelGameData::SetNameIdentifyMode(int32_t mode) {
    if (GxUserData* data = GxPlayerGameData()) data->m_NameIdentifyMode = mode;
}

bool GxPlayerNovelGameData::IsIgnoreKinsoku() const {
    const GxUserData* data = GxPlayerGameData();
    return data && data->m_IgnoreKinsoku;
}

int32_t GxPlayerNovelGameData::GetFaceSyncMode() const {
    const GxUserData* data = GxPlayerGameData();
    return data ? data->m_FaceSyncMode : 0;
}

void GxPlayerNovelGameData::SetFaceSyncMode(int32_t mode) {
    if (GxUserData* data = GxPlayerGameData()) data->m_FaceSyncMode = mode;
}

void GxPlayerNovelGameData::SetWindowHiddenByCommand(bool hidden) {
    if (GxUserData* data = GxPlayerGameData()) data->m_HideWindowByCommandFlag = hidden;
}

// Each axis is written only if its pointer is given. The conditional yields the field itself, not
// a copy, so the assignment lands in the record: with withFace true, x pointing to 40 and y null,
// m_NamewinPos_WithfaceX becomes 40 and the other three fields stay.
void GxPlayerNovelGameData::SetNameWindowPos(bool withFace, const int32_t* x, const int32_t* y) {
    GxUserData* data = GxPlayerGameData();
    if (!data) return;
    if (x) (withFace ? data->m_NamewinPos_WithfaceX : data->m_NamewinPos_NofaceX) = *x;
    if (y) (withFace ? data->m_NamewinPos_WithfaceY : data->m_NamewinPos_NofaceY) = *y;
}

// No voice is passed in: the record's own AddMessageLog takes the file names and character IDs
// from its voice tracks. A line's voices must therefore be on the tracks before this call, or its
// entry lacks them.
void GxPlayerNovelGameData::AddMessageLog(const GxWString& name, const GxWString& message, bool ignoreKinsoku,
                                          bool disableAutoNewline) {
    if (GxUserData* data = GxPlayerGameData())
        data->AddMessageLog(name, message, ignoreKinsoku, disableAutoNewline);
}

// A notice goes to a free function and not through GxPlayerGameData, so the null check of the
// neighbouring methods has no place here.
void GxPlayerNovelGameData::AddUserNotice(const GxWString& text, const GxWString& iconName, int32_t iconAlign,
                                          uint32_t argb) {
    GxAddUserNotice(text, iconName, iconAlign, argb);
}

// Copies every slot of the record, unused ones too, so index i in the result is slot i in the
// record. Changes to the copy reach the record only through SetSelectMenuItems.
std::vector<VynSelectItem> GxPlayerNovelGameData::GetSelectMenuItems() const {
    std::vector<VynSelectItem> items;
    const GxUserData* data = GxPlayerGameData();
    if (!data) return items;
    for (const GxSelectMenuItem& item : data->m_SelectMenuItems) {
        // The values are matched to the fields of VynSelectItem by position. Keep the order equal
        // to its declaration: swapping two neighbours of the same type still compiles but mixes up
        // the menu.
        items.push_back({item.m_Text, item.m_Label, item.m_Help, item.m_IconName, item.m_Enable,
                         item.m_Visible, item.m_BeforeSelected, item.m_UseGosub});
    }
    return items;
}

GxWString GxPlayerNovelGameData::GetSelectHash() const {
    const GxUserData* data = GxPlayerGameData();
    return data ? data->m_SelectHash : GxWString();
}

// Both values are written on each call, so starting a selection also overwrites the last choice:
// SetSelectState(true, 0) leaves 0 for GetLastSelectNum.
void GxPlayerNovelGameData::SetSelectState(bool selecting, int32_t lastSelectNum) {
    GxUserData* data = GxPlayerGameData();
    if (!data) return;
    data->m_IsSelecting = selecting;
    data->m_LastSelectNum = lastSelectNum;
}

// The record's reset also ends the selecting state and empties the select hash, so set those after
// this call, not before it.
void GxPlayerNovelGameData::ResetSelectMenu() {
    if (GxUserData* data = GxPlayerGameData()) data->ResetSelectMenu();
}

// Never resizes the record's list. With 10 slots, a list of 3 fills slots 0 to 2 and leaves 3 to 9
// as they were, while a list of 12 loses its last two items.
void GxPlayerNovelGameData::SetSelectMenuItems(const std::vector<VynSelectItem>& items) {
    GxUserData* data = GxPlayerGameData();
    if (!data) return;
    // The game data keeps as many items as it was made with.
    const size_t count = std::min(items.size(), data->m_SelectMenuItems.size());
    // The two item types are separate, so each field is copied by hand. A field added to them
    // needs a line here and a place in GetSelectMenuItems, or it is lost on the way.
    for (size_t i = 0; i < count; ++i) {
        const VynSelectItem& from = items[i];
        GxSelectMenuItem& to = data->m_SelectMenuItems[i];
        to.m_Text = from.m_Text;
        to.m_Label = from.m_Label;
        to.m_Help = from.m_Help;
        to.m_IconName = from.m_IconName;
        to.m_Enable = from.m_Enable;
        to.m_Visible = from.m_Visible;
        to.m_BeforeSelected = from.m_BeforeSelected;
        to.m_UseGosub = from.m_UseGosub;
    }
}

void GxPlayerNovelGameData::SetSelectHash(const GxWString& hash) {
    if (GxUserData* data = GxPlayerGameData()) data->m_SelectHash = hash;
}

void GxPlayerNovelGameData::SetCancelSelectNum(int32_t item) {
    if (GxUserData* data = GxPlayerGameData()) data->m_CancelSelectNum = item;
}

int32_t GxPlayerNovelGameData::GetLastSelectNum() const {
    const GxUserData* data = GxPlayerGameData();
    return data ? data->m_LastSelectNum : 0;
}

// The count is narrowed to int32_t to match the index of GetMessageLog, whose valid range is 0 to
// count - 1.
int32_t GxPlayerNovelGameData::GetMessageLogCount() const {
    const GxUserData* data = GxPlayerGameData();
    return data ? static_cast<int32_t>(data->m_MessageLog.size()) : 0;
}

// Copies one backlog entry out, so the result stays usable when the log changes later.
bool GxPlayerNovelGameData::GetMessageLog(int32_t index, VynLogEntry* entry) const {
    const GxUserData* data = GxPlayerGameData();
    // Both bounds are tested as signed numbers before the cast below; a -1 cast first would become
    // a huge size_t. With three entries, 0 to 2 pass and 3 is refused.
    if (!data || index < 0 || index >= static_cast<int32_t>(data->m_MessageLog.size())) return false;
    const GxMessageLogElement& element = data->m_MessageLog[static_cast<size_t>(index)];
    entry->m_Name = element.m_Name;
    entry->m_Message = element.m_Message;
    entry->m_IgnoreKinsoku = element.m_IgnoreKinsoku;
    entry->m_DisenableAutoNewline = element.m_DisenableAutoNewline;
    // The novel's kVoiceCount sets the number of tracks copied, so the arrays of the log element
    // must hold at least that many.
    for (int32_t track = 0; track < VynLogEntry::kVoiceCount; ++track) {
        entry->m_VoiceFileName[track] = element.m_VoiceFileName[track];
        entry->m_VoiceCharID[track] = element.m_VoiceCharID[track];
    }
    return true;
}

// Without the permanent record every line counts as unread.
bool GxPlayerNovelPerman::IsReadMessageFlag(const GxWString& script, int32_t bit) const {
    const GxUserDataPerman* perman = GxPlayerPerman();
    return perman && perman->IsReadMessageFlag(script, bit);
}

void GxPlayerNovelPerman::SetReadMessageFlag(const GxWString& script, int32_t bit) {
    if (GxUserDataPerman* perman = GxPlayerPerman()) perman->SetReadMessageFlag(script, bit);
}

// A choice is found by key and item together, so both must be the same values that
// SetSelectedMenuFlag was given.
bool GxPlayerNovelPerman::IsSelectedMenuFlag(const GxWString& key, int32_t item) const {
    const GxUserDataPerman* perman = GxPlayerPerman();
    return perman && perman->IsSelectedMenuFlag(key, item);
}

void GxPlayerNovelPerman::SetSelectedMenuFlag(const GxWString& key, int32_t item) {
    if (GxUserDataPerman* perman = GxPlayerPerman()) perman->SetSelectedMenuFlag(key, item);
}

// The answer comes from the sound front at each call, so nothing here has to be kept in step with
// it.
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

// Takes a fade time, which StopAllVoiceTracks has no parameter for.
void GxPlayerNovelSound::FadeOutVoiceTracks(int32_t fadeMilliseconds) {
    GxFadeOutVoiceTracks(fadeMilliseconds);
}

bool GxPlayerNovelSound::ReplayVoiceTrack(int32_t track) {
    return GxReplayVoiceTrack(track);
}

void GxPlayerNovelSound::StopAllMovies() {
    GxMovieStopAll();
}

// Of the play calls here, this one alone has skipIfSame; the decision about what counts as the
// same music is left to the front.
bool GxPlayerNovelSound::PlayBGM(const GxWString& path, int32_t loop, uint32_t start, int32_t fadeIn,
                                 uint32_t loopPos, bool skipIfSame) {
    return GxPlayBGM(path, loop, start, fadeIn, loopPos, skipIfSame);
}

bool GxPlayerNovelSound::PlayBGV(const GxWString& path, int32_t loop, uint32_t start, int32_t fadeIn,
                                 uint32_t loopPos) {
    return GxPlayBGV(path, loop, start, fadeIn, loopPos);
}

bool GxPlayerNovelSound::PlaySETrack(int32_t track, const GxWString& path, int32_t loop, uint32_t start,
                                     int32_t fadeIn, uint32_t loopPos) {
    return GxPlaySETrack(track, path, loop, start, fadeIn, loopPos);
}

void GxPlayerNovelSound::StopSETrack(int32_t track, int32_t fadeOut) {
    GxStopSETrack(track, fadeOut);
}

bool GxPlayerNovelSound::PlayVoiceTrack(int32_t track, int32_t charID, const GxWString& path,
                                        bool recordOnly) {
    return GxPlayVoiceTrack(track, charID, path, recordOnly);
}

void GxPlayerNovelSound::StopVoiceTrack(int32_t track) {
    GxStopVoiceTrack(track);
}

// Unlike PlayVoiceTrack this gives no result, so a caller cannot learn from it whether the voice
// started.
void GxPlayerNovelSound::PlayVoiceTrackUnrecorded(int32_t track, int32_t charID, const GxWString& path) {
    GxPlayVoiceTrackUnrecorded(track, charID, path);
}
