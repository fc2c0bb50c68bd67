// Pack files (".gxp"): an index of named files in front of their data, the
// index entries and the data optionally scrambled (pack_scramble.h).
//   GxPackEntry             - one checked index entry
//   GxPackFileHeaderCache   - one mounted pack: header, index and name lookup
//
// Layout (little-endian). Header, 48 bytes, never scrambled: +12 names are
// UTF-16LE when non-zero, else 8-bit (code page 932); +20 scrambled flag;
// +24 entry count; +28 index byte size; +40 data base offset (64-bit); the
// index follows at 48. Entry: +0 entry length (this word included), +4 file
// size, +16 time stamp (64-bit), +24 data offset from the data base (64-bit),
// +32 NUL-terminated name, padding up to the entry length.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "foundation/pack_scramble.h"
#include "platform/sys/wide_string.h"

constexpr uint32_t kGxPackHeaderSize = 48;
constexpr uint32_t kGxPackEntryMinSize = 32;
// Longest path a lookup copies; longer names cannot be found.
constexpr size_t kGxPackMaxNameLength = 521;

struct GxPackEntry {
    uint32_t size = 0;       // bytes of the file
    uint64_t timeStamp = 0;  // becomes the file handle's (and file cache's) stamp
    uint64_t dataStart = 0;  // absolute offset in the pack, checked against its size
};

class GxPackFileHeaderCache {
public:
    GxPackFileHeaderCache() = default;
    virtual ~GxPackFileHeaderCache() = default;
    GxPackFileHeaderCache(const GxPackFileHeaderCache&) = delete;
    GxPackFileHeaderCache& operator=(const GxPackFileHeaderCache&) = delete;

    // Reads and checks the header and the index. Entries that are damaged (a
    // name without its end, data outside the file) are dropped; a broken entry
    // length ends the index there, keeping the whole entries before it. The
    // pack is refused when its header is broken or no entry survives; every
    // damage is logged. A file that cannot be opened fails silently.
    bool Open(const GxWString& path);
    void Close();
    // Looks a path up ignoring case ('\' and '/' alike); null when absent.
    const GxPackEntry* Find(const GxWString& path) const;

    bool IsLoaded() const { return m_Loaded; }
    bool IsScrambled() const { return m_Scrambled; }
    const GxWString& GetPath() const { return m_Path; }
    // The pack's file as found on disk; every file opened from it reopens this.
    const std::string& GetNativePath() const { return m_NativePath; }
    size_t GetEntryCount() const { return m_Entries.size(); }

private:
    // Walks the (descrambled) index, checking every entry against the index
    // and the file; fills m_Entries and their names. False when nothing usable.
    bool ReadIndex(const uint8_t* header, std::vector<uint8_t>& index, uint64_t fileSize,
                   std::vector<GxWString>& names);
    // Lower-cases the names read by ReadIndex into the lookup map; the first of
    // two equal names stays.
    void BuildNameMap(std::vector<GxWString>& names);

    bool m_Loaded = false;
    bool m_Scrambled = false;
    GxWString m_Path;
    std::string m_NativePath;
    std::vector<GxPackEntry> m_Entries;
    // Hashing the lower-cased name keeps a lookup as cheap among 100,000
    // entries as among ten.
    std::unordered_map<GxWString, uint32_t> m_NameMap;
};
