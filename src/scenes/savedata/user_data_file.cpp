// The game data files: the record's own values, the script's in-game state,
// the ten sound records, the novel scene's tasks and each module's record.
#include <algorithm>
#include <cstdint>

#include "core/core.h"
#include "core/novel_scene.h"
#include "core/system_config.h"
#include "foundation/content_file.h"
#include "foundation/content_sync.h"
#include "foundation/format.h"
#include "platform/sys/calendar.h"
#include "scenes/savedata/game_data_internal.h"
#include "scenes/savedata/novel_scene_state.h"
#include "scenes/savedata/script_state.h"
#include "scenes/savedata/user_data.h"
#include "scenes/savedata/user_data_perman.h"
#include "script/variable_table.h"
#include "sound/movie/movie_manager.h"
#include "sound/sound_front.h"
#include "ui/ui_button.h"

namespace {

// Saving and loading the script's variables both pass this kind, so each side deals with the same
// group of variables.
constexpr int kInGameKind = static_cast<int>(GxKivSaveKind::InGame);

// "YYYY/MM/DD hh:mm:ss" in local time.
GxWString CurrentSaveTime() {
    GxSysDateFields now;
    GxSysLocalTime(GxSysCalendarNow(), now);
    // Each part is zero-padded to a fixed width, as in "2024/03/05 07:08:09", so with four-digit
    // years comparing two such strings also compares their times.
    return GxFormatString(u"%04d/%02d/%02d %02d:%02d:%02d", now.year, now.month, now.day, now.hour,
                          now.minute, now.second);
}

// The stored choice items go into the record's items in order; any beyond
// them are read into a scratch item and dropped.
template <typename Sync, typename Items>
void SyncSelectMenuItems(Sync& sync, Items& items) {
    constexpr char kKey[] = "m_SelectMenuItemList";
    if constexpr (Sync::kWriting) {
        sync.List(kKey, "", items, [&](const GxSelectMenuItem& item) { sync.Record(item); });
    } else {
        // Counts the stored items, not the record's. With three stored and two in the record, the
        // third still goes through sync.Record, so its values are consumed and the next field
        // starts in the right place. With fewer stored, the record's remaining items keep the
        // values they had.
        size_t index = 0;
        sync.ListEach(kKey, [&] {
            GxSelectMenuItem scratch;
            sync.Record(index < items.size() ? items[index] : scratch);
            ++index;
        });
    }
}

}  // namespace

// One template serves both directions, so the order of the calls below is the order in which
// values are written and read back. Moving or adding a call changes the file for both sides at
// once. When writing, Self and Time are const types; the save time is a parameter because the
// record keeps no copy of it.
template <typename Sync, typename Self, typename Time>
bool GxUserData::SyncFields(Sync& sync, Self& self, Time& saveTime) {
    GxSyncGameDataLead(sync, saveTime, self.m_GameDataTitle, self.m_RestoreSequence, self.m_RestoreSubParam,
                       self.m_OptionFlags, self.m_OptionStrings);
    sync.Value("m_IsSelecting", self.m_IsSelecting);
    sync.Value("m_LastSelectNum", self.m_LastSelectNum);
    sync.Value("m_CancelSelectNum", self.m_CancelSelectNum);
    sync.Value("m_SelectHash", self.m_SelectHash);
    SyncSelectMenuItems(sync, self.m_SelectMenuItems);
    sync.Value("m_Hold_WaitClick", self.m_Holds.m_Hold_WaitClick);
    sync.Value("m_Hold_WaitTime", self.m_Holds.m_Hold_WaitTime);
    sync.Value("m_Hold_WaitTime_TimeLeft", self.m_Holds.m_Hold_WaitTime_TimeLeft);
    sync.Value("m_Hold_EndOfMovie", self.m_Holds.m_Hold_EndOfMovie);
    sync.Value("m_Hold_EndOfLayerActionAll", self.m_Holds.m_Hold_EndOfLayerActionAll);
    sync.Value("m_Hold_EndOfLayerActionSeparate", self.m_Holds.m_Hold_EndOfLayerActionSeparate);
    sync.Value("m_Hold_EndOfLayerActionSeparate_LayerName",
               self.m_Holds.m_Hold_EndOfLayerActionSeparate_LayerName);
    sync.Value("m_Hold_EndOfBGM", self.m_Holds.m_Hold_EndOfBGM);
    sync.Value("m_Hold_EndOfBGV", self.m_Holds.m_Hold_EndOfBGV);
    sync.Value("m_Hold_EndOfSE", self.m_Holds.m_Hold_EndOfSE);
    sync.Value("m_Hold_EndOfVoice", self.m_Holds.m_Hold_EndOfVoice);
    sync.Value("m_MessageCharName", self.m_MessageCharName);
    sync.Value("m_MessageSyncLayerName", self.m_MessageSyncLayerName);
    sync.Value("m_NameIdentifyMode", self.m_NameIdentifyMode);
    sync.Value("m_IgnoreKinsoku", self.m_IgnoreKinsoku);
    sync.Value("m_FaceSyncMode", self.m_FaceSyncMode);
    sync.Value("m_NamewinPos_NofaceX", self.m_NamewinPos_NofaceX);
    sync.Value("m_NamewinPos_NofaceY", self.m_NamewinPos_NofaceY);
    sync.Value("m_NamewinPos_WithfaceX", self.m_NamewinPos_WithfaceX);
    sync.Value("m_NamewinPos_WithfaceY", self.m_NamewinPos_WithfaceY);
    sync.Value("m_LastDialogResult", self.m_LastDialogResult);
    // The auto& parameter lets one lambda take const entries when writing and changeable ones when
    // reading.
    sync.List("GxMessageLogElement", "", self.m_MessageLog, [&](auto& entry) { sync.Record(entry); });
    sync.List("GxNoticeParam", "", self.m_Notices, [&](auto& notice) { sync.Record(notice); });
    sync.Record(self.m_TutorialState);
    sync.Value("m_HideWindowByCommandFlag", self.m_HideWindowByCommandFlag);
    return sync.Ok();
}

// The writing form is also used to compare records.
template bool GxUserData::SyncFields(GxContentSyncWriter&, const GxUserData&, const GxWString&);

// Write and ReadPlayState both go through here, which keeps the sound records in the same order on
// each side: BGM, BGV, sound effects, voices.
template <typename Each>
void GxUserData::ForEachSoundTrack(Each&& each) {
    each(m_BGMTrack);
    each(m_BGVTrack);
    for (GxSoundTrackState& track : m_SETracks) each(track);
    for (GxSoundTrackState& track : m_VoiceTracks) each(track);
}

// Two results are kept apart. "whole" says whether the stream can be read back, and decides
// between keeping and discarding the file. "complete" only lowers the return value. A false result
// can therefore still leave a newly written file in place. Saving also alters this object, because
// tracks that should not resume are cleared in the record itself.
bool GxUserData::Write(bool binary, const GxWString& path) {
    // The modules come first so that whatever they change in the record is still picked up by
    // SyncFields. They are called even if the file then cannot be opened.
    m_Core.ForEachModule([&](GxModuleCoreBase& module) { module.OnBeforeSave(this); });
    GxContentFileWriter file;
    if (!file.Open(path, binary, binary ? kGxGameDataBinaryMagic : kGxGameDataTextMagic, kGxGameDataVersion))
        return false;
    GxContentWriterBase& writer = file.Writer();
    GxContentSyncWriter sync(writer);
    const GxWString saveTime = CurrentSaveTime();
    bool whole = SyncFields(sync, *this, saveTime);
    // A script value too deep to store is reported by the script and cut; the
    // stream stays whole, as it does when a module reports a failure.
    bool complete = GxSaveScriptVariables(writer, kInGameKind);
    // The call stands left of && so that it runs even after an earlier failure; the track and
    // module loops below do the same.
    whole = GxSaveScriptRunState(writer) && whole;

    // Only what still plays is resumed by a load.
    if (!GxIsBGMPlaying()) m_BGMTrack.Clear();
    if (!GxIsBGVPlaying()) m_BGVTrack.Clear();
    // Sound effects are judged by m_Loop alone, not by whether they are playing: a value above 0
    // clears the track, 0 or less keeps it. Voice tracks are saved as they stand.
    for (GxSoundTrackState& track : m_SETracks) {
        if (track.m_Loop > 0) track.Clear();
    }
    ForEachSoundTrack([&](const GxSoundTrackState& track) { whole = track.Save(writer) && whole; });

    const GxTaskManage* manager = m_Core.GetTaskManage();
    // Here a failure does skip the remaining parts, which costs nothing because the file is then
    // discarded. The button count is one less than the item list, so 10 items give 9;
    // ReadPlayState computes it the same way and the two must agree.
    whole = manager && GxSaveNovelLayers(writer, *manager) && GxSaveNovelWindows(writer, *manager) &&
            GxSaveNovelSelectButtons(writer, *manager, static_cast<int32_t>(m_SelectMenuItems.size()) - 1) &&
            whole;
    m_Core.ForEachModule(
        [&](GxModuleCoreBase& module) { complete = module.SaveUserData(&writer, path) && complete; });
    if (!whole || !file.IsIntact()) {
        file.Discard();
        return false;
    }
    // Commit comes first in the condition, so the file is put in place even when "complete" is
    // false.
    return file.Commit() && complete;
}

// With "full" false only the record's fields are read, and the script, sound and scene stay as
// they are. A file that cannot be opened changes nothing, but after that there is no rollback: a
// later failure returns false with the fields already overwritten.
bool GxUserData::Read(bool full, const GxWString& path) {
    GxContentFileReader file;
    if (!file.Open(path, kGxGameDataBinaryMagic, kGxGameDataTextMagic)) return false;
    GxContentReaderBase& reader = file.Reader();
    GxContentSyncReader sync(reader);
    // Read only to get past the value in the stream; nothing uses it afterwards.
    GxWString saveTime;
    bool ok = SyncFields(sync, *this, saveTime);
    if (full) ok = ReadPlayState(reader) && ok;
    // Modules are called even after a failed restore. They need "full" because without it the
    // reader still stands right after the record's fields, before the play state. The error count
    // is taken after this loop, so errors the reader counts during it also fail the load.
    m_Core.ForEachModule([&](GxModuleCoreBase& module) { module.LoadUserData(&reader, path, full); });
    return ok && reader.GetErrorCount() == 0;
}

// Reads the parts in the order Write stored them: variables, run state, sound tracks, layers,
// windows, buttons. It relies on SyncFields having run, since the choice items and menu state come
// from there.
bool GxUserData::ReadPlayState(GxContentReaderBase& reader) {
    bool ok = GxResetAndLoadScriptVariables(reader, kInGameKind);
    ok = GxLoadScriptRunState(reader) && ok;

    // Everything is silenced before the stored tracks are loaded, so no sound of the scene being
    // left plays on into the restored one.
    GxStopBGM(0);
    GxStopBGV(0);
    GxStopAllSETracks();
    GxStopAllVoiceTracks();
    GxStopCharacterVoices();
    GxStopAllOneShotSE();
    ForEachSoundTrack([&](GxSoundTrackState& track) { ok = track.Load(reader) && ok; });
    // An empty file name marks a track with nothing to play. Voice tracks are loaded above but not
    // started here.
    if (!m_BGMTrack.m_FileName.empty()) {
        GxPlayBGM(m_BGMTrack.m_FileName, m_BGMTrack.m_Loop, m_BGMTrack.m_StartSeekPosTime, 1000,
                  m_BGMTrack.m_LoopPosTime, false);
    }
    if (!m_BGVTrack.m_FileName.empty()) {
        GxPlayBGV(m_BGVTrack.m_FileName, m_BGVTrack.m_Loop, m_BGVTrack.m_StartSeekPosTime, 1000,
                  m_BGVTrack.m_LoopPosTime);
    }
    // The index is also the track number, so each effect returns to the slot it was saved from.
    for (int32_t i = 0; i < kTrackCount; ++i) {
        const GxSoundTrackState& track = m_SETracks[i];
        if (!track.m_FileName.empty())
            GxPlaySETrack(i, track.m_FileName, track.m_Loop, track.m_StartSeekPosTime, 0,
                          track.m_LoopPosTime);
    }

    const GxTaskManage* manager = m_Core.GetTaskManage();
    if (!manager) return false;
    GxMovieStopAll();
    // Layers come before windows, as they were written. A failure ends the restore here, leaving
    // the window look and the choice buttons untouched.
    if (!GxLoadNovelLayers(reader, *manager) || !GxLoadNovelWindows(reader, *manager)) return false;
    const GxSystemConfig& config = m_Core.GetSystemConfigOrDefaults();
    const GxUserConfigBase* settings = m_Core.GetUserConfig();
    if (GxNovelSceneBase* scene = GxFindNovelScene(manager)) {
        // Applied after the windows are loaded, so they take the margin and opacity of the current
        // settings.
        if (settings) scene->ApplyWindowLook(config.m_MeswinLetterMarginWidth, settings->m_TextWindowOpacity);
        scene->UpdateNameWindowPos();
    }

    const auto buttonCount = static_cast<int32_t>(m_SelectMenuItems.size()) - 1;
    return GxLoadNovelSelectButtons(
               reader, *manager, buttonCount,
               [&](int32_t index, GxTaskBase& task) { ColorChoiceButton(index, task); }) &&
           ok;
}

void GxUserData::ColorChoiceButton(int32_t index, GxTaskBase& task) const {
    auto* button = dynamic_cast<GxTaskUITextButtonIs*>(&task);
    // The order matters: a negative index is refused before the cast to size_t, and the range is
    // checked before the item is looked at.
    if (!button || !m_IsSelecting || index < 0 || static_cast<size_t>(index) >= m_SelectMenuItems.size() ||
        !m_SelectMenuItems[static_cast<size_t>(index)].m_Visible)
        return;
    // An open menu shows the choices taken before in their own colour.
    const GxSystemConfig& config = m_Core.GetSystemConfigOrDefaults();
    const GxUserConfigBase* settings = m_Core.GetUserConfig();
    const auto* perman = dynamic_cast<const GxUserDataPerman*>(m_Core.GetUserDataPerman());
    // The menu's hash is the key and the button's index the bit, so index 2 tests bit 2 of word 0.
    // Without settings or a permanent record the choice counts as not taken.
    const bool taken = settings && settings->m_ChangeColorSelectedMenu && perman &&
                       perman->IsSelectedMenuFlag(m_SelectHash, index);
    button->SetTextColor(taken ? config.m_SelectTextColor1 : config.m_SelectTextColor0);
}

bool GxUserData::AutoSave() {
    const GxSystemConfig& config = m_Core.GetSystemConfigOrDefaults();
    // The older autosaves are moved along before the first slot is written. If that fails nothing
    // is written, so the save in the first slot is not overwritten.
    if (!GxRotateAutoSaves(config)) return false;
    return Write(true, config.GetSaveFilePath(GxSystemConfig::kFirstAutoSlot));
}
