/*
 * Mounts a pack by reading its header and index once, then answers name lookups from memory. Open
 * checks the sizes, ReadIndex descrambles and checks the entries, and BuildNameMap turns the names
 * that were kept into a hash map whose values are positions in m_Entries. Names and entries must
 * therefore stay in step until the map is built. Find returns pointers into m_Entries, which hold
 * until the next Close or Open. File data is not read here, only its bounds are checked.
 */
#include "foundation/pack_file.h"

#include <cstring>

#include "foundation/byte_order.h"
#include "foundation/log.h"
#include "foundation/text_convert.h"
#include "platform/sys/char_case.h"
#include "platform/sys/file.h"
#include "platform/sys/path_lookup.h"

namespace {

// Header fields.
constexpr size_t kWideNamesAt = 12;
constexpr size_t kScrambledAt = 20;
constexpr size_t kEntryCountAt = 24;
constexpr size_t kIndexSizeAt = 28;
constexpr size_t kDataBaseAt = 40;
// Entry fields.
constexpr size_t kEntryFileSizeAt = 4;
constexpr size_t kEntryTimeAt = 16;
constexpr size_t kEntryOffsetAt = 24;

// The name stored in [begin, end), up to its NUL; false when it has none.
bool ReadName(const uint8_t* begin, const uint8_t* end, bool wide, GxWString* name) {
    // Units are put together from single bytes, so the name needs no alignment, and an odd last
    // byte is ignored. An entry of exactly 32 bytes has no name bytes and fails in both branches.
    if (wide) {
        GxWString text;
        for (const uint8_t* p = begin; p + 2 <= end; p += 2) {
            auto c = static_cast<GxWChar>(p[0] | p[1] << 8);
            if (c == 0) {
                *name = std::move(text);
                return true;
            }
            text.push_back(c);
        }
        return false;
    }
    const void* nul = std::memchr(begin, 0, static_cast<size_t>(end - begin));
    if (!nul) return false;
    *name = GxAnsiToWide(std::string_view(reinterpret_cast<const char*>(begin),
                                          static_cast<size_t>(static_cast<const uint8_t*>(nul) - begin)));
    return true;
}

// The form index names and looked-up paths are compared in. Only the path
// asked for has its '\\' turned into '/'; index names stay as written.
GxWString LookupKey(GxWStringView name, bool isQuery) {
    size_t nul = name.find(u'\0');
    if (nul != GxWStringView::npos) name = name.substr(0, nul);
    GxWString key = GxSysToLowerFull(name);
    // An index name holding a backslash therefore matches no query: it is stored as dir\a, while a
    // query for it becomes dir/a.
    if (isQuery) {
        for (GxWChar& c : key) {
            if (c == u'\\') c = u'/';
        }
    }
    return key;
}

}  // namespace

bool GxPackFileHeaderCache::Open(const GxWString& path) {
    // The old pack is given up before the new one is looked for, so a failed reopen leaves nothing
    // mounted.
    if (m_Loaded) Close();

    std::string native;
    if (GxSysFindPath(path, &native) != GxSysPathKind::File) return false;
    GxSysFile file;
    GxSysFileInfo info;
    if (!file.OpenRead(native) || !file.GetInfo(&info)) return false;

    uint8_t header[kGxPackHeaderSize];
    if (info.size < kGxPackHeaderSize || file.Read(header, sizeof header) != sizeof header) {
        GxPrintDebug(u"GxPackFileHeaderCache::Open/pack header is cut short (%s)\n", path);
        return false;
    }
    uint32_t indexSize = GxLoadLE<uint32_t>(header + kIndexSizeAt);
    if (indexSize == 0) {
        GxPrintDebug(u"GxPackFileHeaderCache::Open/pack index is empty (%s)\n", path);
        return false;
    }
    // Checked before the buffer is allocated, so a false size cannot request up to 4 GiB. The
    // subtraction cannot wrap because the file holds at least 48 bytes: one of 100 bytes allows an
    // index of 52.
    if (indexSize > info.size - kGxPackHeaderSize) {
        GxPrintDebug(u"GxPackFileHeaderCache::Open/pack index (%u bytes) is larger than the file (%s)\n",
                     indexSize, path);
        return false;
    }
    std::vector<uint8_t> index(indexSize);
    if (file.Read(index.data(), indexSize) != indexSize) {
        GxPrintDebug(u"GxPackFileHeaderCache::Open/pack index cannot be read (%s)\n", path);
        return false;
    }
    file.Close();

    // Set before ReadIndex, whose damage message names m_Path; Close clears both again when the
    // index is refused.
    m_Path = path;
    m_NativePath = native;
    std::vector<GxWString> names;
    if (!ReadIndex(header, index, info.size, names)) {
        Close();
        return false;
    }
    BuildNameMap(names);
    m_Loaded = true;
    return true;
}

bool GxPackFileHeaderCache::ReadIndex(const uint8_t* header, std::vector<uint8_t>& index, uint64_t fileSize,
                                      std::vector<GxWString>& names) {
    const bool wide = GxLoadLE<uint32_t>(header + kWideNamesAt) != 0;
    m_Scrambled = GxLoadLE<uint32_t>(header + kScrambledAt) != 0;
    const uint32_t count = GxLoadLE<uint32_t>(header + kEntryCountAt);
    const uint64_t dataBase = GxLoadLE<uint64_t>(header + kDataBaseAt);
    const size_t indexSize = index.size();

    // No entry is shorter than its fixed part, so the index bounds what the
    // count may claim.
    size_t room = indexSize / kGxPackEntryMinSize;
    m_Entries.reserve(count < room ? count : room);
    names.reserve(count < room ? count : room);

    const char16_t* problem = nullptr;
    uint32_t problemEntry = 0;
    // Only the first problem is kept, so a badly damaged pack logs one line rather than one per
    // entry.
    auto note = [&](const char16_t* what, uint32_t i) {
        if (!problem) {
            problem = what;
            problemEntry = i;
        }
    };

    size_t pos = 0;
    uint32_t i = 0;
    for (; i < count; ++i) {
        if (indexSize - pos < 4) {
            note(u"entry runs past the index", i);
            break;
        }
        uint8_t* entry = index.data() + pos;
        // The length word is descrambled alone, since it tells how far the rest of the entry
        // reaches. The last argument is the position within the entry: it starts at 0 for each
        // entry and goes on at 4 for the remainder.
        if (m_Scrambled) GxPackDescramble(entry, 4, 0);
        uint32_t length = GxLoadLE<uint32_t>(entry);
        // Without a usable length the start of the next entry is unknown, so the walk ends here
        // instead of skipping one entry.
        if (length < kGxPackEntryMinSize) {
            note(u"entry length below 32", i);
            break;
        }
        if (length > indexSize - pos) {
            note(u"entry runs past the index", i);
            break;
        }
        if (m_Scrambled) GxPackDescramble(entry + 4, length - 4, 4);
        // Moved on before the contents are checked, so each continue below resumes at the next
        // entry.
        pos += length;

        GxPackEntry e;
        e.size = GxLoadLE<uint32_t>(entry + kEntryFileSizeAt);
        e.timeStamp = GxLoadLE<uint64_t>(entry + kEntryTimeAt);
        uint64_t offset = GxLoadLE<uint64_t>(entry + kEntryOffsetAt);
        GxWString name;
        if (!ReadName(entry + kGxPackEntryMinSize, entry + length, wide, &name)) {
            note(u"name runs past its entry", i);
            continue;
        }
        // Tested before adding: a base of 100 with an offset of UINT64_MAX - 10 would wrap to 89
        // and look valid.
        if (offset > UINT64_MAX - dataBase) {
            note(u"data offset overflows", i);
            continue;
        }
        e.dataStart = dataBase + offset;
        // The first test keeps the subtraction from wrapping. In a file of 1000 bytes, data at 990
        // may have size 10 but not 11.
        if (e.dataStart > fileSize || e.size > fileSize - e.dataStart) {
            note(u"data runs past the end of the file", i);
            continue;
        }
        // An empty name, or one longer than any lookup can be, is not an
        // error, only unreachable.
        if (name.empty() || name.size() > kGxPackMaxNameLength) continue;
        m_Entries.push_back(e);
        names.push_back(std::move(name));
    }

    if (problem) {
        GxPrintDebug(
            u"GxPackFileHeaderCache::Open/damaged pack index: %s (entry %u); %u of %u entries kept (%s)\n",
            GxWString(problem), problemEntry, static_cast<uint32_t>(m_Entries.size()), count, m_Path);
        if (m_Entries.empty()) return false;
    }
    return true;
}

void GxPackFileHeaderCache::BuildNameMap(std::vector<GxWString>& names) {
    m_NameMap.clear();
    m_NameMap.reserve(names.size());
    for (size_t i = 0; i < names.size(); ++i) {
        // A later duplicate stays in m_Entries and in the entry count, but no lookup reaches it.
        m_NameMap.emplace(LookupKey(names[i], false),
                          static_cast<uint32_t>(i));  // keeps the first of equal names
    }
}

void GxPackFileHeaderCache::Close() {
    m_Loaded = false;
    m_Scrambled = false;
    m_Path.clear();
    m_NativePath.clear();
    m_Entries.clear();
    m_NameMap.clear();
}

const GxPackEntry* GxPackFileHeaderCache::Find(const GxWString& path) const {
    if (!m_Loaded) return nullptr;
    GxWString key = LookupKey(path, true);
    // Measured after the cut at the NUL and the lower-casing.
    if (key.size() > kGxPackMaxNameLength) return nullptr;
    auto it = m_NameMap.find(key);
    return it == m_NameMap.end() ? nullptr : &m_Entries[it->second];
}
