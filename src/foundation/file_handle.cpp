/*
 * Resolves a path to a loose file or a mounted pack's entry, opens it into a handle, and reads and
 * seeks within it. One mutex guards the list of packs; reads and seeks work on the handle alone
 * and do not take it. A packed file is a window into the pack's own file: opening seeks to the
 * entry's start, seeks add that start, and reads stop at the entry's size. Functions that hold the
 * mutex call others that take it again, so GxMutex must let its owner lock it more than once.
 */
#include "foundation/file_handle.h"

#include <memory>
#include <string>
#include <vector>

#include "platform/sys/path_lookup.h"

namespace {

// Scrambled reads pass through a staging buffer of this size, small enough to
// stay in the processor's cache between the read and the descrambling. Reads
// of kLargeRead bytes or more cannot stay cached at all and are written
// around the cache.
constexpr uint32_t kStagingSize = 256 * 1024;
constexpr uint32_t kLargeRead = 4 * 1024 * 1024;

// Each pack is held by pointer, so its address stays the same when the vector grows; open handles
// keep that address.
struct FileLayer {
    GxMutex mutex;
    std::vector<std::unique_ptr<GxPackFileHeaderCache>> packs;  // in mount order
};

FileLayer& Layer() {
    // Never destroyed: a static destructor may still open or close a file.
    static FileLayer* layer = new FileLayer;
    return *layer;
}

// GxFileExists, also giving the disk path it found.
int32_t Locate(const GxWString& path, std::string* native) {
    GxMutexScopedLock lock(Layer().mutex);
    // A folder of that name also gives 1 and so hides a packed file with the same path.
    if (GxSysFindPath(path, native) != GxSysPathKind::None) return 1;
    return GxFindPackEntry(nullptr, nullptr, path) ? 2 : 0;
}

}  // namespace

// GxFileOpen does not set the pack pointers for a loose file. Clearing them here keeps a reused
// handle from descrambling loose bytes or adding an old entry's start to its seeks.
void GxFileHandle::Close() {
    m_File.Close();
    m_Size = 0;
    m_Open = false;
    m_EndOfFile = false;
    m_TimeStamp = 0;
    m_Position = 0;
    m_Pack = nullptr;
    m_PackEntry = nullptr;
}

GxMutex& GxGetFileLayerMutex() {
    return Layer().mutex;
}

bool GxMountPackFile(const GxWString& path) {
    GxMutexScopedLock lock(Layer().mutex);
    auto pack = std::make_unique<GxPackFileHeaderCache>();
    if (!pack->Open(path)) return false;
    Layer().packs.push_back(std::move(pack));
    return true;
}

// Destroys the pack objects, so the m_Pack of a handle still open would dangle.
void GxUnmountAllPackFiles() {
    GxMutexScopedLock lock(Layer().mutex);
    Layer().packs.clear();
}

// On a miss the out arguments are left as they were, so callers must test the result.
const GxPackEntry* GxFindPackEntry(const GxPackFileHeaderCache** pack, const GxPackEntry** entry,
                                   const GxWString& path) {
    GxMutexScopedLock lock(Layer().mutex);
    for (const auto& p : Layer().packs) {
        if (const GxPackEntry* e = p->Find(path)) {
            if (pack) *pack = p.get();
            if (entry) *entry = e;
            return e;
        }
    }
    return nullptr;
}

int32_t GxFileExists(const GxWString& path) {
    return Locate(path, nullptr);
}

// 0 stands for an empty file as well as for one that is missing or does not open.
uint32_t GxGetFileSize(const GxWString& path) {
    GxMutexScopedLock lock(Layer().mutex);
    std::string native;
    int32_t kind = Locate(path, &native);
    if (kind == 1) {
        GxSysFile file;
        GxSysFileInfo info;
        if (!file.OpenRead(native)) return 0;
        return file.GetInfo(&info) ? static_cast<uint32_t>(info.size) : 0;
    }
    if (kind == 2) {
        const GxPackEntry* entry = GxFindPackEntry(nullptr, nullptr, path);
        return entry ? entry->size : 0;
    }
    return 0;
}

bool GxFileOpen(GxFileHandle& handle, const GxWString& path) {
    GxMutexScopedLock lock(Layer().mutex);
    std::string native;
    int32_t kind = Locate(path, &native);
    if (kind == 0) return false;
    // A path found nowhere has returned by now and left the handle on its old file; a failure
    // after this line leaves it closed.
    if (handle.m_Open) handle.Close();

    if (kind == 1) {
        GxSysFileInfo info;
        if (!handle.m_File.OpenRead(native)) return false;
        handle.m_Open = true;
        handle.m_Position = 0;
        if (handle.m_File.GetInfo(&info)) {
            handle.m_Size = static_cast<uint32_t>(info.size);  // files of 4 GiB or more are not supported
            handle.m_TimeStamp = info.modifiedTime;
        }
        return true;
    }

    const GxPackFileHeaderCache* pack = nullptr;
    const GxPackEntry* entry = nullptr;
    if (!GxFindPackEntry(&pack, &entry, path)) return false;
    // Each handle opens the pack file anew and so has its own system position; handles on one pack
    // do not move each other.
    if (!handle.m_File.OpenRead(pack->GetNativePath())) return false;
    handle.m_Open = true;
    handle.m_Size = entry->size;
    handle.m_TimeStamp = entry->timeStamp;
    handle.m_Position = 0;
    handle.m_Pack = pack;
    handle.m_PackEntry = entry;
    int64_t ignored = 0;
    if (!handle.m_File.Seek(static_cast<int64_t>(entry->dataStart), &ignored)) {
        handle.Close();
        return false;
    }
    return true;
}

uint32_t GxFileRead(void* buffer, uint32_t count, GxFileHandle& handle) {
    if (!buffer || !handle.m_Open || handle.m_EndOfFile || !handle.m_File.IsOpen()) return 0;
    int64_t left = static_cast<int64_t>(handle.m_Size) - handle.m_Position;
    if (left <= 0) return 0;
    // Without this cut a packed read would run on into the bytes behind the entry. With size
    // 20000, position 19999 and count 100, one byte is read.
    if (static_cast<int64_t>(count) > left) count = static_cast<uint32_t>(left);
    uint32_t read = 0;
    if (handle.m_Pack && handle.m_Pack->IsScrambled()) {
        // Read through a small buffer that stays in the processor's cache and
        // descramble from it into the caller's buffer, so the caller's memory
        // is written once, as a plain read writes it.
        thread_local std::vector<uint8_t> staging;
        if (staging.empty()) staging.resize(kStagingSize);
        // Judged by the whole request, since a single piece is at most 256 KiB and would never
        // reach the limit.
        const bool large = count >= kLargeRead;
        auto* out = static_cast<uint8_t*>(buffer);
        while (read < count) {
            uint32_t piece = count - read < kStagingSize ? count - read : kStagingSize;
            auto got = static_cast<uint32_t>(handle.m_File.Read(staging.data(), piece));
            // Descrambling depends on the offset inside the entry. m_Position moves only after the
            // loop, so the bytes already read are added to it.
            GxPackDescrambleCopy(out + read, staging.data(), got,
                                 static_cast<uint32_t>(handle.m_Position + read), large);
            read += got;
            if (got < piece) break;
        }
    } else {
        read = static_cast<uint32_t>(handle.m_File.Read(buffer, count));
    }
    handle.m_Position += read;
    // Set as soon as the last byte is read, not by the next attempt. A short read leaves it false;
    // the caller sees the smaller count.
    handle.m_EndOfFile = handle.m_Position >= handle.m_Size;
    return read;
}

bool GxFileSeek(GxFileHandle& handle, int64_t offset, int32_t origin) {
    int64_t base;
    switch (origin) {
        case 0:
            base = 0;
            break;
        case 1:
            base = handle.m_Position;
            break;
        case 2:
            base = handle.m_Size;
            break;
        default:
            return false;
    }
    int64_t target;
    // From position 3, an offset of INT64_MAX overflows; the target becomes INT64_MAX and is then
    // cut to the file size.
    if (__builtin_add_overflow(base, offset, &target)) target = offset < 0 ? 0 : INT64_MAX;
    if (target < 0) target = 0;
    if (target > static_cast<int64_t>(handle.m_Size)) target = handle.m_Size;

    const int64_t dataStart = handle.m_PackEntry ? static_cast<int64_t>(handle.m_PackEntry->dataStart) : 0;
    int64_t systemPosition = 0;
    bool ok = handle.m_File.Seek(dataStart + target, &systemPosition);
    // Positions are kept relative to the entry: with data starting at 100 and target 4, the system
    // reports 104 and 4 is stored.
    if (ok) handle.m_Position = systemPosition - dataStart;
    // Recomputed so that seeking back from the end lets GxFileRead deliver bytes again.
    handle.m_EndOfFile = handle.m_Position >= handle.m_Size;
    return ok;
}

// Takes the file-layer mutex, so it must not be called while the file cache's mutex is held.
void GxFileClose(GxFileHandle& handle) {
    GxMutexScopedLock lock(Layer().mutex);
    handle.Close();
}
