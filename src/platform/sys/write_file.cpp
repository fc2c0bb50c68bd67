/*
 * Gathers bytes in a buffer, writes them to a temporary file and renames that over the target.
 * Open starts a round, Write and Flush pass the bytes to WriteOut, and Commit or Discard ends it.
 * m_Fd is negative between rounds; m_Failed blocks further writes until an Open succeeds. The name
 * test matches the pattern Open uses, which lets the sweep find leftovers.
 */
#include "platform/sys/write_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// Large enough that the content writers' many small records cost few system calls.
constexpr size_t kBufferSize = 64 * 1024;
constexpr char kTemporaryMark[] = ".tmp";
constexpr size_t kTemporaryLetters = 6;  // the X's of mkostemp's pattern

}  // namespace

bool GxSysIsWriteFileTemporary(const std::string& fileName) {
    const size_t mark = sizeof(kTemporaryMark) - 1;
    // At least one character must stand before the mark: ".tmpABCDEF" has just the 10 of mark and
    // letters and is refused.
    if (fileName.size() <= mark + kTemporaryLetters) return false;
    const size_t letters = fileName.size() - kTemporaryLetters;
    if (fileName.compare(letters - mark, mark, kTemporaryMark) != 0) return false;
    for (size_t i = letters; i < fileName.size(); ++i) {
        // The cast matters: isalnum is undefined for negative values, which UTF-8 bytes can be in
        // a signed char.
        if (!std::isalnum(static_cast<unsigned char>(fileName[i]))) return false;
    }
    return true;
}

int GxSysRemoveLeftWriteFiles(const std::string& nativeFolder) {
    const std::string folder = nativeFolder.empty() ? std::string(".") : nativeFolder;
    DIR* dir = ::opendir(folder.c_str());
    if (!dir) return 0;
    int removed = 0;
    while (const dirent* entry = ::readdir(dir)) {
        if (!GxSysIsWriteFileTemporary(entry->d_name)) continue;
        const std::string path = folder + (folder.back() == '/' ? "" : "/") + entry->d_name;
        struct stat info;
        // Regular files only: a folder or a link of that name is not ours.
        if (::lstat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) continue;
        // A file that cannot be deleted is left uncounted and does not stop the sweep.
        if (::unlink(path.c_str()) == 0) ++removed;
    }
    ::closedir(dir);
    return removed;
}

bool GxSysWriteFile::Open(const std::string& native) {
    Discard();
    if (native.empty()) return false;
    std::string pattern = native + ".tmpXXXXXX";
    // mkostemp writes the chosen letters over the X's, so it needs a writable, zero-ended copy.
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    int fd = ::mkostemp(name.data(), O_CLOEXEC);
    if (fd < 0) return false;
    // mkostemp creates the file for its owner alone; a save is an ordinary file.
    ::fchmod(fd, 0644);
    m_Fd = fd;
    m_Failed = false;
    m_Target = native;
    m_TempPath = name.data();
    m_Buffer.clear();
    m_Buffer.reserve(kBufferSize);
    return true;
}

bool GxSysWriteFile::WriteOut(const unsigned char* data, size_t size) {
    while (size > 0) {
        ssize_t n = ::write(m_Fd, data, size);
        if (n < 0) {
            if (errno == EINTR) continue;
            m_Failed = true;
            return false;
        }
        // The system may take fewer bytes than asked; the loop goes on with the rest.
        data += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

bool GxSysWriteFile::Write(const void* data, size_t size) {
    if (m_Fd < 0 || m_Failed) return false;
    const auto* bytes = static_cast<const unsigned char*>(data);
    if (m_Buffer.size() + size <= kBufferSize) {
        m_Buffer.insert(m_Buffer.end(), bytes, bytes + size);
        return true;
    }
    // The buffered bytes go out first to keep the order. With 4 bytes waiting, a write of 200000
    // flushes those 4, then bypasses the buffer.
    if (!Flush()) return false;
    if (size >= kBufferSize) return WriteOut(bytes, size);
    m_Buffer.insert(m_Buffer.end(), bytes, bytes + size);
    return true;
}

bool GxSysWriteFile::Flush() {
    if (m_Fd < 0 || m_Failed) return false;
    bool ok = WriteOut(m_Buffer.data(), m_Buffer.size());
    m_Buffer.clear();
    return ok;
}

bool GxSysWriteFile::Commit() {
    if (m_Fd < 0) return false;
    // Synced before the rename, so the target's name is not given to data the system has yet to
    // store.
    bool ok = Flush() && ::fsync(m_Fd) == 0;
    if (::close(m_Fd) != 0) ok = false;
    // Marks the round as ended, so the destructor's Discard does nothing.
    m_Fd = -1;
    if (ok && std::rename(m_TempPath.c_str(), m_Target.c_str()) != 0) ok = false;
    if (!ok) ::unlink(m_TempPath.c_str());
    m_TempPath.clear();
    m_Buffer.clear();
    return ok;
}

void GxSysWriteFile::Discard() {
    if (m_Fd < 0) return;
    ::close(m_Fd);
    ::unlink(m_TempPath.c_str());
    m_Fd = -1;
    m_TempPath.clear();
    m_Buffer.clear();
}
