/*
 * Keeps a second holder of the same key out by means of flock on a file whose name is derived from
 * the key. Acquire drops its earlier lock, opens the file and keeps the descriptor in m_Fd; the
 * lock lasts as long as that descriptor stays open.
 */
#include "platform/sys/instance_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>

#include "platform/sys/text_codec.h"
#include "platform/sys/text_file.h"

namespace {

std::string RuntimeFolder() {
    const std::string runtime = GxSysFromWide(GxSysGetEnv("XDG_RUNTIME_DIR"), GxSysCodePage::Utf8);
    struct stat st {};
    if (!runtime.empty() && runtime[0] == '/' && ::stat(runtime.c_str(), &st) == 0 && S_ISDIR(st.st_mode))
        return runtime;
    const std::string temp = GxSysFromWide(GxSysGetEnv("TMPDIR"), GxSysCodePage::Utf8);
    return !temp.empty() && temp[0] == '/' ? temp : "/tmp";
}

}  // namespace

std::string GxSysInstanceLock::LockPath(GxWStringView key) {
    // The key may hold any character: the file is named by its FNV-1a hash,
    // with the user's id so that users of a shared temporary folder never meet.
    uint64_t hash = 1469598103934665603ull;
    for (unsigned char c : GxSysFromWide(key, GxSysCodePage::Utf8)) {
        hash ^= c;
        hash *= 1099511628211ull;
    }
    char name[64];
    std::snprintf(name, sizeof(name), "/gxplayer-%u-%016llx.lock", static_cast<unsigned>(::getuid()),
                  static_cast<unsigned long long>(hash));
    return RuntimeFolder() + name;
}

bool GxSysInstanceLock::Acquire(GxWStringView key) {
    Release();
    const std::string path = LockPath(key);
    // O_CLOEXEC keeps the descriptor out of programs started by exec, where an inherited copy
    // would keep the lock alive after this process ends.
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) return true;
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        // errno is read before close, which may overwrite it.
        const bool held = errno == EWOULDBLOCK;
        ::close(fd);
        return !held;
    }
    m_Fd = fd;
    return true;
}

// The file itself stays on disk: removing it could let two processes lock different files under
// one name.
void GxSysInstanceLock::Release() {
    if (m_Fd < 0) return;
    ::flock(m_Fd, LOCK_UN);
    ::close(m_Fd);
    m_Fd = -1;
}
