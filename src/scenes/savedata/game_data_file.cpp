/*
 * Reads the leading values of a save file so that a slot can be shown without loading the game,
 * and shifts the auto-save files so that the newest slot becomes free.
 */
#include "scenes/savedata/game_data_file.h"

#include "core/system_config.h"
#include "foundation/content_file.h"
#include "foundation/system_files.h"
#include "scenes/savedata/game_data_internal.h"

void GxGameDataHeader::Clear() {
    *this = GxGameDataHeader();
}

bool GxReadGameDataHeader(const GxWString& path, GxGameDataHeader& header) {
    // Cleared before the open, because a failed open returns at once and nothing later would reset
    // it.
    header.m_Valid = false;
    GxContentFileReader file;
    if (!file.Open(path, kGxGameDataBinaryMagic, kGxGameDataTextMagic)) return false;
    GxContentSyncReader sync(file.Reader());
    GxSyncGameDataLead(sync, header.m_SaveTime, header.m_GameDataTitle, header.m_RestoreSequence,
                       header.m_RestoreSubParam, header.m_OptionFlags, header.m_OptionStrings);
    header.m_Valid = sync.Ok();
    if (!header.m_Valid) header.m_GameDataTitle = kGxDamagedGameDataTitle;
    return header.m_Valid;
}

bool GxRotateAutoSaves(const GxSystemConfig& config) {
    if (config.GetSaveFolder().empty()) return false;
    const int32_t newest = GxSystemConfig::kFirstAutoSlot;
    const int32_t oldest = GxSystemConfig::kLastAutoSlot;
    const GxWString oldestPath = config.GetSaveFilePath(oldest);
    if (GxFileExistsOnDisk(oldestPath)) GxDeleteFile(oldestPath);
    // Runs from the oldest slot down so that each target is already empty: 163 to 164, 162 to 163,
    // 161 to 162.
    for (int32_t slot = oldest - 1; slot >= newest; --slot) {
        const GxWString from = config.GetSaveFilePath(slot);
        if (GxFileExistsOnDisk(from)) GxMoveFile(from, config.GetSaveFilePath(slot + 1));
    }
    return true;
}
