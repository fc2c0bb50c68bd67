/*
 * Folder and path operations on wide paths, each turned into a native path with forward slashes
 * before a system call sees it. An empty path is refused in each of them. Moving without replacing
 * tries the strongest method first and falls back only where the file system lacks it. Relative
 * paths depend on the current directory, which belongs to the whole process and not to one thread.
 */
#include "platform/sys/folders.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/sys/text_codec.h"

namespace {

std::string ToNative(GxWStringView path) {
    std::string native = GxSysNativePath(path);
    std::replace(native.begin(), native.end(), '\\', '/');
    return native;
}

bool IsFolder(const std::string& native) {
    struct stat st {};
    return ::stat(native.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// A lone "/" is kept, since trimming it would turn the root into an empty path.
void TrimTrailingSeparators(std::string& path) {
    while (path.size() > 1 && path.back() == '/') path.pop_back();
}

// File systems without the no-replace rename (some network and FUSE mounts)
// still offer hard links, which refuse an existing target just as well.
bool MoveByLink(const std::string& from, const std::string& to) {
    // For a moment the file has both names; removing the old one completes the move.
    if (::link(from.c_str(), to.c_str()) != 0) {
        if (errno == EEXIST) return false;
        // No hard links either: the last resort checks first; the window between
        // the check and the rename is the best such a file system allows.
        struct stat st {};
        // Only a clear "no such file" lets the rename go on. Any other error leaves open whether
        // the target exists. The check does not follow links, so a dangling link counts as a
        // target.
        if (::lstat(to.c_str(), &st) == 0 || errno != ENOENT) return false;
        return std::rename(from.c_str(), to.c_str()) == 0;
    }
    // When the old name cannot be removed, the new one is taken back, so that a failed move does
    // not leave two names.
    if (::unlink(from.c_str()) != 0) {
        ::unlink(to.c_str());
        return false;
    }
    return true;
}

}  // namespace

bool GxSysCreateDirectories(GxWStringView path) {
    std::string native = ToNative(path);
    TrimTrailingSeparators(native);
    if (native.empty()) return false;

    // Every parent first; one that exists (as a folder) is fine.
    for (size_t i = 1; i < native.size(); ++i) {
        // Starting at 1 skips the root, and the second test skips doubled separators: "/a//b/c"
        // makes "/a" and "/a//b" here, then the whole path below.
        if (native[i] != '/' || native[i - 1] == '/') continue;
        std::string parent = native.substr(0, i);
        if (::mkdir(parent.c_str(), 0755) != 0 && !(errno == EEXIST && IsFolder(parent))) return false;
    }
    // Unlike the parents, the last folder must be new: one that already exists gives false.
    return ::mkdir(native.c_str(), 0755) == 0;
}

bool GxSysIsDirectory(GxWStringView path) {
    std::string native = ToNative(path);
    return !native.empty() && IsFolder(native);
}

bool GxSysIsReadableFile(GxWStringView path) {
    std::string native = ToNative(path);
    if (native.empty()) return false;
    // Really opens the file, so the system itself decides whether this process may read it.
    int fd = ::open(native.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat st {};
    bool file = ::fstat(fd, &st) == 0 && !S_ISDIR(st.st_mode);
    ::close(fd);
    return file;
}

bool GxSysPathExists(GxWStringView path) {
    std::string native = ToNative(path);
    struct stat st {};
    // Looks at the name itself, so a link with a missing target exists here, while
    // GxSysIsDirectory follows links.
    return !native.empty() && ::lstat(native.c_str(), &st) == 0;
}

bool GxSysMoveFileNoReplace(GxWStringView from, GxWStringView to) {
    std::string src = ToNative(from);
    std::string dst = ToNative(to);
    if (src.empty() || dst.empty()) return false;
    if (::renameat2(AT_FDCWD, src.c_str(), AT_FDCWD, dst.c_str(), RENAME_NOREPLACE) == 0) return true;
    // These errors mean that the flag or call is not supported. Others, such as an existing
    // target, are final.
    if (errno == EINVAL || errno == ENOSYS || errno == ENOTSUP) return MoveByLink(src, dst);
    return false;
}

GxWString GxSysGetCurrentDirectory() {
    std::vector<char> buf(4096);
    while (::getcwd(buf.data(), buf.size()) == nullptr) {
        // Only a buffer that is too small is worth another try; doubling from 4096 bytes stops at
        // 1 MiB.
        if (errno != ERANGE || buf.size() >= (1u << 20)) return {};
        buf.resize(buf.size() * 2);
    }
    return GxSysToWide(buf.data(), GxSysCodePage::Utf8);
}

bool GxSysSetCurrentDirectory(GxWStringView path) {
    std::string native = ToNative(path);
    return !native.empty() && ::chdir(native.c_str()) == 0;
}

GxWString GxSysGetDocumentsFolder() {
    std::string folder;
    const char* xdg = std::getenv("XDG_DOCUMENTS_DIR");
    // A relative value is ignored, and the folder below HOME is used.
    if (xdg && xdg[0] == '/') {
        folder = xdg;
    } else {
        const char* home = std::getenv("HOME");
        if (!home || home[0] == '\0') return {};
        folder = home;
        TrimTrailingSeparators(folder);
        // With HOME as "/" this gives "/Documents" and not "//Documents".
        if (folder != "/") folder += '/';
        folder += "Documents";
    }
    TrimTrailingSeparators(folder);
    return GxSysToWide(folder, GxSysCodePage::Utf8);
}
