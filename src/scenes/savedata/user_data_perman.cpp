/*
 * Sets and tests the permanent record in memory; nothing here touches the disk. Read lines and
 * taken choices share two helpers that pack bits into 32-bit words under a string key, while
 * replay labels form a set and pictures a map. The bulk operations copy names out of the engine
 * tables, so their result depends on what the tables hold at the time of the call. Marking
 * something twice has no further effect.
 */
#include "scenes/savedata/user_data_perman.h"

#include "core/db_engine_tables.h"
#include "foundation/path_util.h"
#include "foundation/string_util.h"

namespace {

constexpr int32_t kBitsPerWord = 32;

bool SetFlagBit(GxUserDataPerman::FlagMap& flags, const GxWString& key, int32_t bit) {
    // Checked before flags[key], which would otherwise create an empty entry for a refused bit.
    if (bit < 0) return false;
    const size_t words = static_cast<size_t>(bit / kBitsPerWord) + 1;
    std::vector<uint32_t>& vector = flags[key];
    if (vector.size() < words) vector.resize(words, 0);
    // For bit 40, 40 / 32 + 1 gives two words and 40 % 32 gives 8, so word 1 gains 0x100.
    vector[words - 1] |= 1u << (bit % kBitsPerWord);
    return true;
}

bool IsFlagBit(const GxUserDataPerman::FlagMap& flags, const GxWString& key, int32_t bit) {
    if (bit < 0) return false;
    // find is used because operator[] would add the key merely by testing it.
    const auto found = flags.find(key);
    if (found == flags.end()) return false;
    const size_t word = static_cast<size_t>(bit / kBitsPerWord);
    if (word >= found->second.size()) return false;
    return (found->second[word] >> (bit % kBitsPerWord) & 1u) != 0;
}

}  // namespace

GxUserDataPerman::GxUserDataPerman(GxCore* core) : m_Core(core) {}

bool GxUserDataPerman::SetReadMessageFlag(const GxWString& key, int32_t bit) {
    return SetFlagBit(m_ReadMessageFlags, key, bit);
}

bool GxUserDataPerman::IsReadMessageFlag(const GxWString& key, int32_t bit) const {
    return IsFlagBit(m_ReadMessageFlags, key, bit);
}

bool GxUserDataPerman::SetSelectedMenuFlag(const GxWString& key, int32_t bit) {
    return SetFlagBit(m_SelectedMenuFlags, key, bit);
}

bool GxUserDataPerman::IsSelectedMenuFlag(const GxWString& key, int32_t bit) const {
    return IsFlagBit(m_SelectedMenuFlags, key, bit);
}

bool GxUserDataPerman::IsReplayLabelPassed(const GxWString& label) const {
    return m_PassedReplayLabels.contains(label);
}

void GxUserDataPerman::PassAllReplayLabels() {
    m_PassedReplayLabels.clear();
    const DBRPMode& table = GxGetEngineTables().m_RPMode;
    for (int32_t id = 0; id < DBRPMode::kCapacity; ++id) {
        const DBRPModeRecord* row = table.PeekRecord(id);
        if (row != nullptr && !row->Label.empty()) m_PassedReplayLabels.insert(row->Label);
    }
}

void GxUserDataPerman::SetCGShown(const GxWString& fileName) {
    // emplace leaves an existing entry alone, so a picture stored with another value keeps it.
    m_ShowedCGFlags.emplace(GxPathGetFileTitle(fileName), 1);
}

bool GxUserDataPerman::IsCGShown(const GxWString& fileName) const {
    return m_ShowedCGFlags.contains(GxPathGetFileTitle(fileName));
}

bool GxUserDataPerman::SetCGGroupShown(const GxWString& fileName) {
    const GxWString title = GxPathGetFileTitle(fileName);
    // An empty name would match the first empty cell.
    if (title.empty()) return false;
    const DBCGMode& table = GxGetEngineTables().m_CGMode;
    for (int32_t id = 0; id < DBCGMode::kCapacity; ++id) {
        const DBCGModeRecord* record = table.PeekRecord(id);
        if (record == nullptr) continue;
        const DBCGModeRecord& row = *record;
        for (const GxWString& cell : row.FileName) {
            if (GxStringCompareNoCase(cell, title) != 0) continue;
            // The first row holding the picture decides; a count of 0 ends the search even if a
            // later row holds it too.
            if (row.Count == 0) return false;
            for (const GxWString& picture : row.FileName) {
                // Names go in with the table's spelling, not the caller's, which matters because
                // IsCGShown compares case exactly.
                if (!picture.empty()) m_ShowedCGFlags.emplace(picture, 1);
            }
            return true;
        }
    }
    return false;
}

void GxUserDataPerman::SetAllCGShown() {
    m_ShowedCGFlags.clear();
    const DBCGMode& table = GxGetEngineTables().m_CGMode;
    for (int32_t id = 0; id < DBCGMode::kCapacity; ++id) {
        const DBCGModeRecord* row = table.PeekRecord(id);
        if (row == nullptr) continue;
        // The row's Count is not consulted here, unlike in SetCGGroupShown.
        for (const GxWString& picture : row->FileName) {
            if (!picture.empty()) m_ShowedCGFlags.emplace(picture, 1);
        }
    }
}
