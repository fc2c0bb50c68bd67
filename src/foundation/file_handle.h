// The file layer: every engine file, loose or packed, is opened, read and
// sought through a GxFileHandle. A path is looked up as a loose file first
// (case-insensitively, '\' or '/'), then in the mounted packs in mount order,
// so a loose file replaces a packed one and an earlier pack wins.
//   GxFileHandle                                    - one open file or pack entry
//   GxMountPackFile, GxUnmountAllPackFiles          - the mounted-pack list
//   GxFindPackEntry, GxFileExists, GxGetFileSize    - lookups
//   GxFileOpen, GxFileRead, GxFileSeek, GxFileClose - the handle's operations
//   GxGetFileLayerMutex                             - the lock of all the above
#pragma once

#include <cstdint>

#include "foundation/object_base.h"
#include "foundation/pack_file.h"
#include "platform/sys/file.h"
#include "platform/sys/wide_string.h"

class GxFileHandle {
public:
    GxFileHandle() = default;
    virtual ~GxFileHandle() { Close(); }
    GxFileHandle(const GxFileHandle&) = delete;
    GxFileHandle& operator=(const GxFileHandle&) = delete;

    // Closes the system file and resets every field; takes no lock (GxFileClose does).
    void Close();

    bool IsOpen() const { return m_Open; }
    bool IsEndOfFile() const { return m_EndOfFile; }
    // The file's or entry's size; a disk file keeps only the low 32 bits.
    uint32_t GetSize() const { return m_Size; }
    int64_t GetPosition() const { return m_Position; }
    // Disk file: its modification time; pack entry: the entry's time field.
    uint64_t GetTimeStamp() const { return m_TimeStamp; }

private:
    friend bool GxFileOpen(GxFileHandle& handle, const GxWString& path);
    friend uint32_t GxFileRead(void* buffer, uint32_t count, GxFileHandle& handle);
    friend bool GxFileSeek(GxFileHandle& handle, int64_t offset, int32_t origin);

    GxSysFile m_File;
    uint32_t m_Size = 0;
    bool m_Open = false;
    bool m_EndOfFile = false;
    uint64_t m_TimeStamp = 0;
    int64_t m_Position = 0;
    const GxPackFileHeaderCache* m_Pack = nullptr;  // null for a disk file
    const GxPackEntry* m_PackEntry = nullptr;
};

// Lives for the whole process, so a worker never meets a destroyed lock.
// Lock order: this before the file cache's mutex.
GxMutex& GxGetFileLayerMutex();

// Appends the pack to the mounted list; false (list unchanged) when it does not open.
bool GxMountPackFile(const GxWString& path);
// Only at shut-down, after every handle is closed and the file cache cleared.
void GxUnmountAllPackFiles();

// The first mounted pack that holds the path; either out argument may be null.
const GxPackEntry* GxFindPackEntry(const GxPackFileHeaderCache** pack, const GxPackEntry** entry,
                                   const GxWString& path);

// 1: on disk (a file or a folder), 2: in a mounted pack, 0: nowhere.
int32_t GxFileExists(const GxWString& path);
// The low 32 bits of a disk file's size, else the pack entry's size, else 0.
uint32_t GxGetFileSize(const GxWString& path);

bool GxFileOpen(GxFileHandle& handle, const GxWString& path);
// Reads at most `count` bytes from the current position (no lock: a handle
// belongs to one reader at a time); returns the bytes read.
uint32_t GxFileRead(void* buffer, uint32_t count, GxFileHandle& handle);
// origin 0: from the start, 1: from the position, 2: from the end. The result
// is clamped to 0..size. False for another origin or when the system refuses.
bool GxFileSeek(GxFileHandle& handle, int64_t offset, int32_t origin);
void GxFileClose(GxFileHandle& handle);
