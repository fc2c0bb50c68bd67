/*
 * Wraps the POSIX calls for reading files and folders and reports failure through return values.
 * An open file is one descriptor owned by one object: moving hands it over, and closing or
 * reopening releases it. Information by path and by open file goes through the same conversion, so
 * the two can be compared.
 */
#include "platform/sys/file.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace {

// Seconds between 1601-01-01 and 1970-01-01.
constexpr int64_t kEpochDelta1601 = 11644473600;

void FillInfo(const struct stat& st, GxSysFileInfo* info) {
    // Whatever is not a folder is reported as a file, devices and pipes included.
    info->kind = S_ISDIR(st.st_mode) ? GxSysPathKind::Folder : GxSysPathKind::File;
    info->size = st.st_size > 0 ? static_cast<uint64_t>(st.st_size) : 0;
    // Seconds are shifted to 1601 and turned into 100 ns steps: the start of 1970 gives
    // 116444736000000000.
    int64_t ticks = (static_cast<int64_t>(st.st_mtim.tv_sec) + kEpochDelta1601) * 10'000'000 +
                    static_cast<int64_t>(st.st_mtim.tv_nsec) / 100;
    info->modifiedTime = static_cast<uint64_t>(ticks);
}

}  // namespace

bool GxSysGetFileInfo(const std::string& native, GxSysFileInfo* info) {
    if (native.empty()) return false;
    struct stat st {};
    // Follows symbolic links, so a link to a folder counts as a folder. A null info turns the call
    // into a plain test for existence.
    if (::stat(native.c_str(), &st) != 0) return false;
    if (info) FillInfo(st, info);
    return true;
}

GxSysFile::GxSysFile(GxSysFile&& other) noexcept : m_Fd(other.m_Fd) {
    // The source must give up the descriptor, or its destructor would close it a second time.
    other.m_Fd = -1;
}

GxSysFile& GxSysFile::operator=(GxSysFile&& other) noexcept {
    if (this != &other) {
        Close();
        m_Fd = other.m_Fd;
        other.m_Fd = -1;
    }
    return *this;
}

bool GxSysFile::OpenRead(const std::string& native) {
    // The old file is closed first, so after a failed open the object is closed and does not still
    // hold the former file.
    Close();
    if (native.empty()) return false;
    int fd;
    do {
        fd = ::open(native.c_str(), O_RDONLY | O_CLOEXEC);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) return false;
    struct stat st {};
    // Asks the descriptor and not the path, so the answer is about the very file that was opened.
    // Opening a folder read-only succeeds on Linux, hence the test.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return false;
    }
    m_Fd = fd;
    return true;
}

void GxSysFile::Close() {
    if (m_Fd >= 0) {
        ::close(m_Fd);
        m_Fd = -1;
    }
}

size_t GxSysFile::Read(void* buffer, size_t count) {
    if (m_Fd < 0 || !buffer) return 0;
    auto* out = static_cast<unsigned char*>(buffer);
    size_t done = 0;
    while (done < count) {
        // One call may deliver less than was asked for, so the loop goes on until the end. After
        // an error the bytes that did arrive are still returned.
        ssize_t n = ::read(m_Fd, out + done, count - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            break;
        }
        if (n == 0) break;
        done += static_cast<size_t>(n);
    }
    return done;
}

bool GxSysFile::Seek(int64_t offset, int64_t* position) {
    if (m_Fd < 0) return false;
    off_t r = ::lseek(m_Fd, static_cast<off_t>(offset), SEEK_SET);
    if (r < 0) return false;
    if (position) *position = static_cast<int64_t>(r);
    return true;
}

bool GxSysFile::GetInfo(GxSysFileInfo* info) const {
    if (m_Fd < 0) return false;
    struct stat st {};
    if (::fstat(m_Fd, &st) != 0) return false;
    if (info) FillInfo(st, info);
    return true;
}

bool GxSysListFolder(const std::string& native, std::vector<GxSysFolderEntry>* entries) {
    if (!entries) return false;
    entries->clear();
    // An empty path means the current folder, and the prefix below is then empty too.
    DIR* dir = ::opendir(native.empty() ? "." : native.c_str());
    if (!dir) return false;
    std::string prefix = native.empty() ? std::string() : native + "/";
    while (struct dirent* e = ::readdir(dir)) {
        if (std::strcmp(e->d_name, ".") == 0 || std::strcmp(e->d_name, "..") == 0) continue;
        GxSysFolderEntry entry;
        entry.name = e->d_name;
        // The entry type saves a stat for most names. Links and file systems that give no type
        // need one; a link whose target is missing is listed as no folder.
        if (e->d_type == DT_DIR) {
            entry.isFolder = true;
        } else if (e->d_type == DT_UNKNOWN || e->d_type == DT_LNK) {
            struct stat st {};
            entry.isFolder = ::stat((prefix + entry.name).c_str(), &st) == 0 && S_ISDIR(st.st_mode);
        }
        entries->push_back(std::move(entry));
    }
    ::closedir(dir);
    return true;
}
