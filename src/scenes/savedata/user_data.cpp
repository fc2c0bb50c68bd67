/*
 * Puts the record of the game in progress back to its start at several depths and fills its
 * backlog. ResetSelectMenu is part of ResetGameState, which in turn is part of ResetPlayState;
 * that one also reaches the sound, the movies, the novel scene and the script. ResetForScene is a
 * separate, lighter path. Both look the novel scene up when called and do without it when there is
 * none.
 */
#include "scenes/savedata/user_data.h"

#include <algorithm>

#include "core/core.h"
#include "core/novel_scene.h"
#include "core/system_config.h"
#include "scenes/savedata/script_state.h"
#include "sound/movie/movie_manager.h"
#include "sound/sound_front.h"

GxUserData::GxUserData(GxCore& core) : m_Core(core) {
    ResetGameState();
}

void GxUserData::ResetGameState() {
    const GxSystemConfig& config = m_Core.GetSystemConfigOrDefaults();
    // A choice count of 10 gives items 0 to 10. A negative count is held to 0 and leaves item 0.
    // ResetSelectMenu below then resets old and new items alike.
    m_SelectMenuItems.resize(static_cast<size_t>(std::max(config.m_ChoiceCount, 0)) + 1);
    m_GameDataTitle.clear();
    m_RestoreSequence.clear();
    m_RestoreSubParam.clear();
    ResetSelectMenu();
    m_LastSelectNum = 0;
    m_Holds = GxUserDataHolds();
    m_MessageCharName.clear();
    m_MessageSyncLayerName.clear();
    m_NameIdentifyMode = 0;
    m_IgnoreKinsoku = false;
    m_FaceSyncMode = 0;
    m_NamewinPos_NofaceX = config.m_NamewinPosNofaceX;
    m_NamewinPos_NofaceY = config.m_NamewinPosNofaceY;
    m_NamewinPos_WithfaceX = config.m_NamewinPosWithfaceX;
    m_NamewinPos_WithfaceY = config.m_NamewinPosWithfaceY;
    m_LastDialogResult = 0;
    m_MessageLog.clear();
    m_Notices.clear();
    m_TutorialState.Clear();
    ClearSoundTracks();
    m_ReplayMode = false;
    m_HideWindowByCommandFlag = false;
}

int32_t GxUserData::ResetSelectMenu() {
    m_IsSelecting = false;
    m_CancelSelectNum = 0;
    m_SelectHash.clear();
    for (GxSelectMenuItem& item : m_SelectMenuItems) item.Reset();
    return static_cast<int32_t>(m_SelectMenuItems.size());
}

GxWString GxUserData::GetOptionString(int32_t index) const {
    if (index < 0 || index >= kGxGameDataOptionCount) return {};
    return m_OptionStrings[static_cast<size_t>(index)];
}

void GxUserData::AddMessageLog(const GxWString& name, const GxWString& message, bool ignoreKinsoku,
                               bool disableAutoNewline) {
    GxMessageLogElement& entry = m_MessageLog.emplace_back();
    entry.m_Name = name;
    entry.m_Message = message;
    entry.m_IgnoreKinsoku = ignoreKinsoku;
    entry.m_DisenableAutoNewline = disableAutoNewline;
    entry.m_ShowNameByText = true;
    // The voices are taken from the records as they stand now, so a line's voice must be recorded
    // there before this call.
    for (int32_t i = 0; i < GxMessageLogElement::kVoiceCount; ++i) {
        entry.m_VoiceFileName[i] = m_VoiceTracks[i].m_FileName;
        entry.m_VoiceCharID[i] = m_VoiceTracks[i].m_CharID;
    }
    // With a limit of 0 or less even the entry just added is dropped.
    const auto limit = static_cast<size_t>(std::max(m_Core.GetSystemConfigOrDefaults().m_BacklogLimit, 0));
    while (m_MessageLog.size() > limit) m_MessageLog.pop_front();
}

void GxUserData::ResetPlayState(bool stopBGM) {
    if (stopBGM) GxStopBGM(0);
    GxStopBGV(0);
    GxStopAllSETracks();
    GxStopAllVoiceTracks();
    GxStopCharacterVoices();
    m_Core.SetBGMRestraintFactor(100);
    GxMovieStopAll();
    ResetGameState();
    GxNovelSceneBase* scene = GxFindNovelScene(m_Core.GetTaskManage());
    if (scene) scene->ResetWindows();
    GxResetScriptPlayState();
    // This has to come after ResetGameState, which sets the flag to false.
    m_HideWindowByCommandFlag = true;
    if (scene) scene->GlobalFadeOut(0);
}

void GxUserData::ResetForScene(bool stopSETracks) {
    GxStopBGV(0);
    if (stopSETracks) GxStopAllSETracks();
    m_Holds = GxUserDataHolds();
    ClearVoiceTrackRecords();
    // The flag is false while ResetVisual runs and true afterwards, whether or not there is a
    // scene.
    m_HideWindowByCommandFlag = false;
    if (GxNovelSceneBase* scene = GxFindNovelScene(m_Core.GetTaskManage())) scene->ResetVisual(true, true);
    m_HideWindowByCommandFlag = true;
}
