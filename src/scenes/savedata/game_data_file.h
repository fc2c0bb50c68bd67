// The game data files of the save slots, apart from the record they carry
// (user_data.h):
//   GxGameDataHeader     - what a slot list shows of one file
//   GxReadGameDataHeader - reads a file's leading values only
//   GxRotateAutoSaves    - moves the four auto-saves down one place
// Slots 1-160 are the player's, 161-164 the auto-saves (161 the newest), 165
// the quick save; their paths come from the system configuration.
#pragma once

#include <array>
#include <cstdint>

#include "platform/sys/wide_string.h"

class GxSystemConfig;

inline constexpr char kGxGameDataBinaryMagic[] = "BGD";
inline constexpr char kGxGameDataTextMagic[] = "TGD";
inline constexpr uint32_t kGxGameDataVersion = 100;
inline constexpr int32_t kGxGameDataOptionCount = 16;
// The title a header shows when its file could not be read whole.
inline constexpr GxWChar kGxDamagedGameDataTitle[] = u"破損データの可能性があります";

using GxGameDataOptionStrings = std::array<GxWString, kGxGameDataOptionCount>;

struct GxGameDataHeader {
    bool m_Valid = false;
    GxWString m_SaveTime;  // "YYYY/MM/DD hh:mm:ss", local time of writing
    GxWString m_GameDataTitle;
    GxWString m_RestoreSequence;
    GxWString m_RestoreSubParam;
    uint32_t m_OptionFlags = 0;
    GxGameDataOptionStrings m_OptionStrings;

    // Not valid, every text empty, flags 0.
    void Clear();
};

// Reads the save time, title, restore scene and parameter, option flags and
// option strings into the header. False, leaving the header as it was but
// m_Valid false, for a missing or empty file or a foreign header; false with
// the damaged-data title (and whatever could be read) when the values do not
// read whole. Sets and returns m_Valid.
bool GxReadGameDataHeader(const GxWString& path, GxGameDataHeader& header);

// Deletes slot 164's file, then moves 163 to 164, 162 to 163 and 161 to 162,
// each only when its file exists; a failed delete or move is not reported.
// False, touching nothing, when the save folder is not known.
bool GxRotateAutoSaves(const GxSystemConfig& config);
