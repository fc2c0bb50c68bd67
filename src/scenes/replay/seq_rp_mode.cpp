/*
 * Gives the shared page screen what is particular to replays: which rows exist, which are
 * unlocked, and what happens on entering, going back and choosing. CollectEntries fills the seen
 * mask and the counts once from the table and the permanent data, and IsEntrySeen later answers
 * from that mask alone. Choosing an entry starts the script worker first and changes the scene
 * after it. The replay flag stays set across that change, and only OnBack clears it here.
 */
#include "scenes/replay/seq_rp_mode.h"

#include "core/core.h"
#include "core/db_engine_tables.h"
#include "core/novel_scene.h"
#include "core/system_config.h"
#include "core/task_manage.h"
#include "foundation/log.h"
#include "novel/vyn_core.h"
#include "scenes/savedata/user_data.h"
#include "scenes/savedata/user_data_perman.h"
#include "script/script_host.h"
#include "script/worker.h"

namespace {

constexpr GxExtrasPagesNames kNames{
    u"SeqRPMode",
    u"th_rpmode.gis",
    u"btn_rpselect",
    u"tip_rpplate.png",
    u"リプレイモードサムネイル %s (ID=%d)が見つかりません\n",
    13000.0f,
};
constexpr int32_t kReplayFadeInMs = 200;
// The start value that tells the novel scene it was started by the replay list.
constexpr int32_t kNovelStartFromReplay = 1;

const DBRPModeRecord* Row(int32_t row) {
    return GxGetEngineTables().m_RPMode.GetRecord(row);
}

const GxSystemConfig& Config() {
    return GxCore::GetInstance()->GetSystemConfigOrDefaults();
}

GxUserData* GameData() {
    return dynamic_cast<GxUserData*>(GxCore::GetInstance()->GetUserData());
}

}  // namespace

SeqRPMode::SeqRPMode(GxTaskBase* parent) : GxSeqExtrasPagesBase(parent, kNames) {}

SeqRPMode::~SeqRPMode() = default;

void SeqRPMode::CollectEntries() {
    const auto* perman = dynamic_cast<const GxUserDataPerman*>(GxCore::GetInstance()->GetUserDataPerman());
    for (int32_t row = 0; row < kRowCount; ++row) {
        const DBRPModeRecord* record = Row(row);
        // Noted before the label is tested, so a page whose rows all lack labels still counts as a
        // page.
        NotePageOf(record->Group);
        if (record->Label.empty()) continue;
        CheckThumbnail(row, record->Thumbnail);
        // The total takes in each row with a label, unlocked or not; without permanent data none
        // of them is unlocked.
        ++m_TotalCount;
        if (!perman || !perman->IsReplayLabelPassed(record->Label)) continue;
        m_SeenMask[static_cast<size_t>(row)] = 1u;
        ++m_SeenCount;
    }
}

bool SeqRPMode::IsOnPage(int32_t row, int32_t page) const {
    const DBRPModeRecord* record = Row(row);
    return record && record->Group == page;
}

bool SeqRPMode::IsEntrySeen(int32_t row) const {
    // The range is tested first, because the row is used as an index into the mask.
    return row >= 0 && row < kRowCount && (m_SeenMask[static_cast<size_t>(row)] & 1u) != 0;
}

GxWString SeqRPMode::GetThumbnailName(int32_t row) const {
    const DBRPModeRecord* record = Row(row);
    return record ? record->Thumbnail : GxWString();
}

void SeqRPMode::OnEntered() {
    GxUserData* data = GameData();
    if (!data) return;
    // The reset empties every sound record, the music's too, although the
    // music goes on: without its record the screen's music would start over
    // instead of playing on.
    const GxSoundTrackState music = data->m_BGMTrack;
    data->ResetPlayState(false);
    data->m_BGMTrack = music;
    // Set after the reset, so nothing the reset does can undo it.
    data->m_ReplayMode = true;
}

GxWString SeqRPMode::GetBackgroundName() const {
    return Config().m_BgRPMode;
}

GxWString SeqRPMode::GetMusicName() const {
    return Config().m_BgmNameRPMode;
}

int32_t SeqRPMode::GetMusicLoopPos() const {
    return Config().m_BgmLoopRPMode;
}

void SeqRPMode::OnBack() {
    // Left set, the flag would bring a later ordinary run of the novel scene back to this list
    // when its script stops.
    if (GxUserData* data = GameData()) data->m_ReplayMode = false;
}

void SeqRPMode::OnEntryChosen(int32_t row) {
    const DBRPModeRecord* record = Row(row);
    const GxWString label = record ? record->Label : GxWString();
    VynGlobalFadeIn(kReplayFadeInMs);
    GxKivWorker* worker = GxGetKivSystem().GetWorker();
    // The script is started before the scene change, so it is already running when the novel scene
    // takes over. A missing worker and a failed start end in the same message.
    if (!worker || !worker->Start(label)) GxPrintError(u"因脚本中不存在 %s 标签无法执行\n", label);
    GetTaskManage()->ChangeSequenceByName(0, kGxNovelSceneName, kNovelStartFromReplay, 0);
}
