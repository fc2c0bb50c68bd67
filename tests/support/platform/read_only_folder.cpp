/*
 * Makes a folder read-only by clearing its write bits and, where needed, dropping the calling
 * thread's capabilities. Both old values are kept in the object for the destructor, which must run
 * on the same thread.
 */
#include "support/platform/read_only_folder.h"

#include <fcntl.h>
#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <string>

namespace {

// The rights that let the superuser write where the mode forbids it.
constexpr uint32_t kPassOverPermissions =
    (1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH) | (1u << CAP_FOWNER);

// capget/capset on the calling thread alone (the system calls, not a
// library's process-wide wrapper): only the thread that writes is limited.
bool ThreadRights(__user_cap_data_struct (&data)[2]) {
    // A pid of 0 means the calling thread, and version 3 of the interface fills two 32-bit halves,
    // hence the array of two.
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    return syscall(SYS_capget, &header, data) == 0;
}
bool SetThreadRights(__user_cap_data_struct (&data)[2]) {
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    return syscall(SYS_capset, &header, data) == 0;
}

}  // namespace

GxTestReadOnlyFolder::GxTestReadOnlyFolder(std::filesystem::path folder) : m_Folder(std::move(folder)) {
    namespace fs = std::filesystem;
    m_Mode = fs::status(m_Folder).permissions();
    fs::permissions(m_Folder, fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                    fs::perm_options::remove);
    __user_cap_data_struct data[2] = {};
    if (ThreadRights(data) && (data[0].effective & kPassOverPermissions) != 0) {
        m_Effective[0] = data[0].effective;
        m_Effective[1] = data[1].effective;
        // Only the effective set shrinks. The permitted set keeps these rights, which is what
        // allows the destructor to raise them again.
        data[0].effective &= ~kPassOverPermissions;
        m_Dropped = SetThreadRights(data);
    }
}

GxTestReadOnlyFolder::~GxTestReadOnlyFolder() {
    // Rights come back before the mode, since changing the mode of a folder owned by someone else
    // needs CAP_FOWNER.
    if (m_Dropped) {
        __user_cap_data_struct data[2] = {};
        if (ThreadRights(data)) {
            data[0].effective = m_Effective[0];
            data[1].effective = m_Effective[1];
            SetThreadRights(data);
        }
    }
    std::error_code ignored;
    // The overload with an error code keeps a failure from throwing out of the destructor.
    std::filesystem::permissions(m_Folder, m_Mode, ignored);
}

bool GxTestReadOnlyFolder::Holds() const {
    const std::string probe = (m_Folder / "probe.tmp").string();
    // O_EXCL accepts only a new file, so the unlink below never removes one that was already
    // there.
    const int fd = ::open(probe.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0) return true;
    ::close(fd);
    ::unlink(probe.c_str());
    return false;
}
