// Native read access to files and folders for the engine's file layer:
//   GxSysFile          - a file opened for reading (read, seek, size, time stamp)
//   GxSysGetFileInfo   - kind, size and modification time of a path
//   GxSysListFolder    - the names in a folder
// Paths here are native (UTF-8, '/' separators, exact case); the case-insensitive
// lookup of data paths is in path_lookup.h.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

enum class GxSysPathKind { None, File, Folder };

struct GxSysFileInfo {
    GxSysPathKind kind = GxSysPathKind::None;
    uint64_t size = 0;
    // The modification time counted in 100 ns steps from 1601, the unit the pack
    // files use for their entries' time stamps. Only ever compared for equality.
    uint64_t modifiedTime = 0;
};

// False (and *info untouched) when the path does not exist.
bool GxSysGetFileInfo(const std::string& native, GxSysFileInfo* info);

class GxSysFile {
public:
    GxSysFile() = default;
    ~GxSysFile() { Close(); }
    GxSysFile(GxSysFile&& other) noexcept;
    GxSysFile& operator=(GxSysFile&& other) noexcept;
    GxSysFile(const GxSysFile&) = delete;
    GxSysFile& operator=(const GxSysFile&) = delete;

    // Opens an existing regular file for reading; a folder does not open.
    // Other readers and writers may use the file at the same time.
    bool OpenRead(const std::string& native);
    void Close();
    bool IsOpen() const { return m_Fd >= 0; }

    // Reads until `count` bytes arrived, the file ended or the system failed;
    // returns the bytes read.
    size_t Read(void* buffer, size_t count);
    // Moves to an absolute position; *position receives the system's answer.
    bool Seek(int64_t offset, int64_t* position);
    bool GetInfo(GxSysFileInfo* info) const;

private:
    int m_Fd = -1;
};

struct GxSysFolderEntry {
    std::string name;
    bool isFolder = false;
};

// The entries of a folder without "." and "..", in the order the system gives
// them. False when the folder cannot be read.
bool GxSysListFolder(const std::string& native, std::vector<GxSysFolderEntry>* entries);
