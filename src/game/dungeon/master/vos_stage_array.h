// VosStageArray: the game module's master stages, one per slot of the dungeon
// table (its row index is the stage's), each made empty when first asked for
// (a game uses a few of the table's slots, and an empty stage's layers and
// region names are some 30 KiB) and destroyed with the array, and their
// preload when the module loads its resources. The module core owns one for
// the whole run.
#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "game/core/vos_stage_tables.h"
#include "game/dungeon/master/vos_stage.h"

class VosStageArray {
public:
    static constexpr int32_t kCapacity = DBVosDungeon::kCapacity;

    VosStageArray();
    ~VosStageArray();
    VosStageArray(const VosStageArray&) = delete;
    VosStageArray& operator=(const VosStageArray&) = delete;

    // The stage of a dungeon row, made empty on the first request; null for
    // an index outside the table.
    VosStage* GetStage(int32_t index) const;
    // The stage of a dungeon row if one was made; null otherwise. For walks
    // over every row, which would make all of them: a stage never asked for
    // is empty.
    const VosStage* PeekStage(int32_t index) const;
    // For every row from 1 up whose IsPreload is set, reads "stages/" + Name +
    // ".vstg" into the stage of that row when the file exists (on disk or in
    // a pack). A stage whose internal name differs from the row's is reported
    // as a slight error. Answers how many stages were read.
    int32_t Preload(const DBVosDungeon& dungeons);

private:
    mutable std::array<std::unique_ptr<VosStage>, kCapacity> m_Stages;
};
