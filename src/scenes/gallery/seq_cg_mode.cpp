/*
 * Builds the picture gallery's entries from the gallery table and the player's record of seen
 * pictures. CollectEntries goes over the table rows once, noting pages, checking thumbnails,
 * adding to the totals and setting one bit per seen cell in m_SeenMask. The seen count, an entry's
 * enabled state and the text under it are all derived from that mask, so they mean something only
 * after the collection has run. Choosing an entry hands its row to the viewer sequence.
 */
#include "scenes/gallery/seq_cg_mode.h"

#include <algorithm>
#include <bit>

#include "core/core.h"
#include "core/core_lookups.h"
#include "core/db_engine_tables.h"
#include "core/system_config.h"
#include "core/task_manage.h"
#include "foundation/format.h"
#include "scenes/savedata/user_data_perman.h"

namespace {

constexpr GxExtrasPagesNames kNames{
    u"SeqCGMode",
    u"th_cgmode.gis",
    u"btn_cgselect",
    u"tip_cgplate.png",
    u"CGモードサムネイル %s (ID=%d)が見つかりません\n",
    10000.0f,
};

const DBCGModeRecord* Row(int32_t row) {
    return GxGetEngineTables().m_CGMode.GetRecord(row);
}

const GxSystemConfig& Config() {
    return GxCore::GetInstance()->GetSystemConfigOrDefaults();
}

}  // namespace

SeqCGMode::SeqCGMode(GxTaskBase* parent) : GxSeqExtrasPagesBase(parent, kNames) {}

SeqCGMode::~SeqCGMode() = default;

int32_t SeqCGMode::GetShownCount(int32_t row) const {
    if (row < 0 || row >= kRowCount) return 0;
    // Each set bit is one seen cell, so a mask of binary 101 (cells 0 and 2) gives 2.
    return std::popcount(m_SeenMask[static_cast<size_t>(row)]);
}

void SeqCGMode::CollectEntries() {
    // Has to come before the loop: a Count still at 0 would give no cells to test.
    GxFillCGCounts();
    const auto* perman = dynamic_cast<const GxUserDataPerman*>(GxCore::GetInstance()->GetUserDataPerman());
    for (int32_t row = 0; row < kRowCount; ++row) {
        const DBCGModeRecord* record = Row(row);
        if (record->FileName[0].empty()) continue;
        NotePageOf(record->Group);
        CheckThumbnail(row, record->Thumbnail);
        // A Count larger than the row's cells counts the cells the row has.
        const int32_t cells = std::min(record->Count, kPictureCells);
        for (int32_t cell = 0; cell < cells; ++cell) {
            const GxWString& picture = record->FileName[cell];
            if (picture.empty()) continue;
            ++m_TotalCount;
            // The total is raised before this test, so unseen pictures still weigh in the
            // percentage; without a player record everything stays unseen.
            if (!perman || !perman->m_ShowedCGFlags.contains(picture)) continue;
            // The cell is at most 31 here, which keeps the shift within 32 bits.
            m_SeenMask[static_cast<size_t>(row)] |= 1u << cell;
            ++m_SeenCount;
        }
    }
}

bool SeqCGMode::IsOnPage(int32_t row, int32_t page) const {
    const DBCGModeRecord* record = Row(row);
    return record && record->Group == page && record->Count != 0;
}

GxWString SeqCGMode::GetThumbnailName(int32_t row) const {
    const DBCGModeRecord* record = Row(row);
    return record ? record->Thumbnail : GxWString();
}

GxWString SeqCGMode::GetEntryText(int32_t row) const {
    const DBCGModeRecord* record = Row(row);
    if (!record || record->Count <= 0) return GxWString();
    // Shows the table's own Count, not the capped number of cells.
    return GxFormatString(u"%d/%d", GetShownCount(row), record->Count);
}

GxWString SeqCGMode::GetBackgroundName() const {
    return Config().m_BgCGMode;
}

GxWString SeqCGMode::GetMusicName() const {
    return Config().m_BgmNameCGMode;
}

int32_t SeqCGMode::GetMusicLoopPos() const {
    return Config().m_BgmLoopCGMode;
}

void SeqCGMode::OnEntryChosen(int32_t row) {
    GetTaskManage()->ChangeSequenceByName(0, u"SeqCGModeView", row, 0);
}
