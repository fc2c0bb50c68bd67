// GxSysWriteFile: a file written whole and put in place only when complete.
//
// The bytes go to a temporary file in the target's folder; Commit renames it over
// the target, so a crash, a full disk or a failed write never leaves a half-written
// save where the old one stood. A file that is not committed is deleted.
// Paths are native (UTF-8, '/' separators).
#pragma once

#include <cstddef>
#include <string>
#include <vector>

// The temporary name of a file being written: the target's name, ".tmp" and
// six letters or digits.
bool GxSysIsWriteFileTemporary(const std::string& fileName);
// Deletes what writers killed part way (a crash, a forced end) left in one
// folder, not its subfolders: the files with a temporary name. Only while no
// other writer can be at work there (the program holds its instance lock).
// An empty folder is the working folder. Returns how many went.
int GxSysRemoveLeftWriteFiles(const std::string& nativeFolder);

class GxSysWriteFile {
public:
    GxSysWriteFile() = default;
    ~GxSysWriteFile() { Discard(); }
    GxSysWriteFile(const GxSysWriteFile&) = delete;
    GxSysWriteFile& operator=(const GxSysWriteFile&) = delete;

    // Creates the temporary file beside `native`; false when the folder is not writable.
    bool Open(const std::string& native);
    bool IsOpen() const { return m_Fd >= 0; }

    // Buffered; false once any write has failed (a failure is sticky, so a caller
    // that checks only Commit still learns of it).
    bool Write(const void* data, size_t size);
    // Hands the buffered bytes to the system.
    bool Flush();
    // Flushes, syncs and closes the temporary file and renames it over the target.
    // False on any failure, in which case the target is left as it was.
    bool Commit();
    // Closes and deletes the temporary file without touching the target.
    void Discard();

    bool HasFailed() const { return m_Failed; }

private:
    bool WriteOut(const unsigned char* data, size_t size);

    int m_Fd = -1;
    bool m_Failed = false;
    std::string m_Target;
    std::string m_TempPath;
    std::vector<unsigned char> m_Buffer;
};
