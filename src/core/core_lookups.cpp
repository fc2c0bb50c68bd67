/*
 * Searches the engine tables by name and finishes two gallery fields once the tables are loaded.
 * The scans run in ID order and stop at the first match, so the lowest ID wins among equal names.
 * PeekRecord gives null for a record never reached; the scans step over it, except the music one.
 * File names are compared ignoring case, other names exactly. GxSplitCGFileNames has to run before
 * GxDBLookupFileName, which compares whole cells: "a|b|c" would not match the title "a".
 */
#include "core/core_lookups.h"

#include <vector>

#include "foundation/log.h"
#include "foundation/path_util.h"
#include "foundation/string_util.h"
#include "foundation/text_table.h"

int32_t GxFindVynCharIndex(const GxWString& name) {
    const DBVynChar& table = GxGetEngineTables().m_VynChar;
    for (int32_t id = 0; id < DBVynChar::kCapacity; ++id) {
        const DBVynCharRecord* record = table.PeekRecord(id);
        if (record == nullptr) continue;
        if (!record->CharName.empty() && record->CharName == name) return id;
    }
    return -1;
}

const DBUIModuleRecord* GxFindUIModule(const GxWString& name, const GxWString& context, bool quiet) {
    const DBUIModule& table = GxGetEngineTables().m_UIModule;
    int32_t id = table.FindIDByName(name, 0);
    // ID 0 means a miss and becomes null before a record is fetched; a null from GetRecord is
    // reported the same way.
    const DBUIModuleRecord* record = id != 0 ? table.GetRecord(id) : nullptr;
    if (record == nullptr && !quiet) {
        GxPrintError(u"UIモジュールデータ[%s]が見つかりません:%s\n", name, context);
    }
    return record;
}

const DBUILayoutRecord* GxFindUILayout(const GxWString& name, const GxWString& context, bool quiet) {
    const DBUILayout& table = GxGetEngineTables().m_UILayout;
    for (int32_t id = 0; id < DBUILayout::kCapacity; ++id) {
        const DBUILayoutRecord* record = table.PeekRecord(id);
        if (record == nullptr) continue;
        if (!record->TaskName.empty() && record->TaskName == name) return record;
    }
    if (!quiet) GxPrintError(u"UIレイアウトデータ[%s]が見つかりません:%s\n", name, context);
    return nullptr;
}

uint32_t GxGetBGMLoopPos(const GxWString& path) {
    const GxWString fileName = GxPathGetFileName(path);
    const DBBGMMode& table = GxGetEngineTables().m_BGMMode;
    // A record never reached is empty, and an empty name matches it.
    static const DBBGMModeRecord kEmpty;
    // A path ending in a separator has an empty file name, so it takes the LoopPosTime of the
    // first record whose FileName is blank.
    for (int32_t id = 0; id < DBBGMMode::kCapacity; ++id) {
        const DBBGMModeRecord* record = table.PeekRecord(id);
        if (record == nullptr) record = &kEmpty;
        if (GxStringCompareNoCase(fileName, record->FileName) == 0) return record->LoopPosTime;
    }
    return 0;
}

bool GxDBLookupFileName(const GxWString& pictureName, int32_t* recordIndex, int32_t* slot) {
    const GxWString title = GxPathGetFileTitle(pictureName);
    const DBCGMode& table = GxGetEngineTables().m_CGMode;
    for (int32_t id = 0; id < DBCGMode::kCapacity; ++id) {
        const DBCGModeRecord* record = table.PeekRecord(id);
        if (record == nullptr) continue;
        for (int32_t cell = 0; cell < 32; ++cell) {
            const GxWString& fileName = record->FileName[cell];
            if (fileName.empty() || GxStringCompareNoCase(title, fileName) != 0) continue;
            if (recordIndex) *recordIndex = id;
            if (slot) *slot = cell;
            return true;
        }
    }
    // A match in cell 0 of record 0 gives the same outputs as a miss, so only the return value
    // tells them apart.
    if (recordIndex) *recordIndex = 0;
    if (slot) *slot = 0;
    return false;
}

bool GxIsRPModeLabel(const GxWString& name) {
    const DBRPMode& table = GxGetEngineTables().m_RPMode;
    for (int32_t id = 0; id < DBRPMode::kCapacity; ++id) {
        const DBRPModeRecord* record = table.PeekRecord(id);
        if (record == nullptr) continue;
        // Blank labels are skipped, so an empty name is not taken for a label.
        if (!record->Label.empty() && record->Label == name) return true;
    }
    return false;
}

void GxFillCGCounts() {
    DBCGMode& table = GxGetEngineTables().m_CGMode;
    for (int32_t id = 0; id < DBCGMode::kCapacity; ++id) {
        DBCGModeRecord* record = table.PeekRecord(id);
        // A Count already given stands, and an entry whose first cell is blank stays at 0 even
        // when later cells hold names.
        if (record == nullptr || record->FileName[0].empty() || record->Count != 0) continue;
        int32_t count = 0;
        for (const GxWString& fileName : record->FileName) {
            if (!fileName.empty()) ++count;
        }
        record->Count = count;
    }
}

void GxSplitCGFileNames() {
    GxEngineTables& tables = GxGetEngineTables();
    std::vector<GxWString> parts;
    for (int32_t id = 0; id < DBCGMode::kCapacity; ++id) {
        DBCGModeRecord* listed = tables.m_CGMode.PeekRecord(id);
        if (listed == nullptr) continue;
        DBCGModeRecord* viewed = nullptr;
        for (int32_t cell = 0; cell < 32; ++cell) {
            if (listed->FileName[cell].empty()) continue;
            // Fetched at the first filled cell, so an entry without pictures leaves the viewer's
            // table alone.
            if (viewed == nullptr) viewed = tables.m_CGModeViewer.GetRecord(id);
            // A third "|" and what follows it are dropped.
            GxSplitStringFixed(parts, listed->FileName[cell], u"|", 3);
            // "ev01|x|y" leaves "ev01" here and puts "x|y" in the viewer's same cell. A second run
            // would find only "ev01" and overwrite "x|y".
            listed->FileName[cell] = parts[0];
            viewed->FileName[cell] = parts[1] + u"|" + parts[2];
        }
    }
}

void GxInitSystemVoiceSwitches(std::span<uint8_t, 32> switches) {
    const DBVoiceVolume& table = GxGetEngineTables().m_VoiceVolume;
    for (int32_t i = 0; i < 32; ++i) {
        const DBVoiceVolumeRecord* record = table.GetRecord(i);
        // A record can exist above the highest loaded ID, so the ID is checked as well as the
        // pointer. Non-zero flags count as set.
        bool on = record != nullptr && i <= table.GetMaxID() && record->SystemVoiceExist != 0 &&
                  record->SystemVoiceEnabled != 0;
        switches[i] = on ? 1 : 0;
    }
}
