/*
 * Makes the stages of the dungeon table when first asked for and fills the marked ones from their
 * files; GetStage makes a missing stage, PeekStage only looks.
 */
#include "game/dungeon/master/vos_stage_array.h"

#include "foundation/file_handle.h"
#include "foundation/log.h"

VosStageArray::VosStageArray() = default;

VosStageArray::~VosStageArray() = default;

VosStage* VosStageArray::GetStage(int32_t index) const {
    if (!DBVosDungeon::IsValidID(index)) return nullptr;
    std::unique_ptr<VosStage>& stage = m_Stages[static_cast<size_t>(index)];
    // The slots are mutable, so a const array can still make a stage here.
    if (!stage) stage = std::make_unique<VosStage>();
    return stage.get();
}

const VosStage* VosStageArray::PeekStage(int32_t index) const {
    return DBVosDungeon::IsValidID(index) ? m_Stages[static_cast<size_t>(index)].get() : nullptr;
}

int32_t VosStageArray::Preload(const DBVosDungeon& dungeons) {
    int32_t read = 0;
    for (int32_t id = 1; id < kCapacity; ++id) {
        const DBVosDungeonRow& row = dungeons.GetRow(id);
        if (row.IsPreload == 0 || row.Name.empty()) continue;
        const GxWString path = u"stages/" + row.Name + u".vstg";
        if (GxFileExists(path) == 0) continue;
        // Asked for only once the file is known to exist, so rows without one make no stage.
        VosStage& stage = *GetStage(id);
        // A stage that did not read keeps what it held; the reader said why.
        if (!stage.LoadStageFile(path)) continue;
        // Counted before the name check: a stage with a differing internal name is reported but
        // still counts as read.
        ++read;
        if (stage.m_BasicInfo.m_StageName != row.Name) {
            GxPrintSlightError(u"警告:ステージデータ[%s]の内部名とDB上での名前が一致していません\n", path);
        }
    }
    return read;
}
