/*
 * Turns a stage grid into stored values and back, count first and then the cells in storage order.
 * Write and Read go through the shared record helpers, and SyncFields gives the order for both
 * directions.
 */
#include "game/dungeon/master/vos_stage_layer.h"

#include "game/dungeon/master/vos_stage_record.h"

template <typename Cell>
template <typename Sync, typename Self>
bool VosStageLayer<Cell>::SyncFields(Sync& sync, Self& self) {
    // Must precede the loop, which walks whatever cells this leaves. A 40 by 40 wall grid has 1600
    // cells of 4 values, so 6400 values.
    if (!VosSyncGridCount(sync, self.m_Count, self.m_Cells, Cell::kValues, u"VosStageLayer::Read",
                          Cell::Blank())) {
        return false;
    }
    for (auto& cell : self.m_Cells) {
        Cell::SyncCell(sync, cell);
        if (!sync.Ok()) return false;
    }
    return sync.Ok();
}

template <typename Cell>
bool VosStageLayer<Cell>::Write(GxContentWriterBase& writer) const {
    return VosWriteStageRecord(*this, writer);
}

template <typename Cell>
bool VosStageLayer<Cell>::Read(GxContentReaderBase& reader) {
    return VosReadStageRecord(*this, reader);
}

// The template bodies are in this source file, so a new cell type needs its own line here to link.
template class VosStageLayer<VosStageWallCell>;
template class VosStageLayer<VosStageFloorCell>;
template class VosStageLayer<VosStageCeilingCell>;
template class VosStageLayer<VosStageRegionCell>;
