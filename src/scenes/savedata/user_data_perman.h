// GxUserDataPerman: what the game remembers across every play-through and
// save slot, kept in "permanent.dat" in the save folder: the read lines of
// each script, the choices taken in each choice menu, the replay labels
// reached, the pictures seen, a word of extra flags, the script's permanent
// variables and each module's permanent record.
//   by file: user_data_perman.cpp (flags, replay labels, pictures),
//   user_data_perman_file.cpp (the file)
#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <vector>

#include "core/user_config_base.h"
#include "platform/sys/wide_string.h"

class GxCore;

class GxUserDataPerman : public GxUserDataPermanBase {
public:
    // Bit b of a key is bit b mod 32 of word b / 32; a vector never shrinks.
    using FlagMap = std::map<GxWString, std::vector<uint32_t>>;

    // The core's module slots are asked for their records when the file is
    // written and read; without a core there are none.
    explicit GxUserDataPerman(GxCore* core);

    // Read-message flags: key = script name, bit = statement line index + 1.
    // Selected-menu flags: key = the choice menu's hash, bit = choice number.
    // A negative bit is refused (false) and never set; a test of one is false.
    bool SetReadMessageFlag(const GxWString& key, int32_t bit);
    bool IsReadMessageFlag(const GxWString& key, int32_t bit) const;
    bool SetSelectedMenuFlag(const GxWString& key, int32_t bit);
    bool IsSelectedMenuFlag(const GxWString& key, int32_t bit) const;

    bool IsReplayLabelPassed(const GxWString& label) const;
    // Exactly the non-empty labels of the replay table.
    void PassAllReplayLabels();

    // Pictures are kept by file title (no folder, no extension).
    void SetCGShown(const GxWString& fileName);
    bool IsCGShown(const GxWString& fileName) const;
    // Every picture of the gallery row holding this one (found ignoring
    // case); false, changing nothing, when no row holds it or its count is 0.
    bool SetCGGroupShown(const GxWString& fileName);
    // Exactly the pictures of the gallery table.
    void SetAllCGShown();

    // "permanent.dat": the binary ("BPD") or the text form ("TPD"), written to
    // a temporary file and put in place. Write: true when the stream is whole
    // and every module record was written. Read: false, changing nothing, for
    // a missing or empty file or a foreign header; otherwise the containers
    // are replaced by what could be read, true when nothing failed.
    bool Write(const GxWString& path, bool binary) const;
    bool Read(const GxWString& path);

    // The saved form after the header, for both directions (user_data_perman_file.cpp).
    template <typename Sync, typename Self>
    static bool SyncFields(Sync& sync, Self& self);

    FlagMap m_ReadMessageFlags;
    FlagMap m_SelectedMenuFlags;
    std::set<GxWString> m_PassedReplayLabels;
    std::map<GxWString, int32_t> m_ShowedCGFlags;  // 1 when set by the operations above
    uint32_t m_ExtraOption = 0;                    // 32 flags for the game's own use

private:
    GxCore* m_Core;
};
